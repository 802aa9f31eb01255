/*
 * Judges a run's settings and stops against the reference with the number tried counted, and, for
 * runs of WalkForwardMinYears years or more, a setting chosen each year from the years before.
 * BacktestVerdicts gathers the compared settings from ComparedSettings as pointer lists into
 * AResults and hands them to RealityCheck and WalkForward. BlindSettings repeats the yearly choice
 * and maps it back to places in AVariants. BacktestConclusion turns the verdicts into one
 * sentence.
 */
#include "backtest/BacktestVerdicts.h"

#include "core/Core.h"

namespace cotalys {

std::string BacktestConclusion(const TBacktestVerdicts& AVerdicts,
                               const std::vector<TConfidenceRow>& AConfidence, int AYears) {
    // Without walk-forward the outcome stays boNone; with it, only an overall cvBetter counts as
    // better.
    TBlindOutcome blind = TBlindOutcome::boNone;
    if (AVerdicts.HasWalkForward) {
        blind = AVerdicts.Blind.Overall.Verdict == TConfidenceVerdict::cvBetter
                    ? TBlindOutcome::boBetter
                    : TBlindOutcome::boNotBetter;
    }
    // One year takes the singular phrase; five years give "Sur ces 5 ans".
    return EvidenceConclusion(AYears == 1 ? "Sur cette annee" : Format("Sur ces %d ans", AYears),
                              AVerdicts.Names, AVerdicts.SettingsCheck, AConfidence, blind);
}

std::vector<TBlindYear> BlindSettings(const TBacktestResults& AResults,
                                      const std::vector<TSignalParams>& AVariants,
                                      const TBacktestPeriod& APeriod) {
    if (APeriod.Years < WalkForwardMinYears) {
        return {};
    }
    const std::vector<std::size_t> settings = ComparedSettings(AResults, AVariants);
    std::vector<const std::vector<TEntrySignal>*> lists;
    for (std::size_t v : settings) {
        // The pointers point into AResults, so the lists are only valid while AResults lives.
        lists.push_back(&AResults.BySetting[v]);
    }
    std::vector<TBlindYear> years =
        BlindChoices(lists, AResults.Reference, YearOf(APeriod.Start), YearOf(APeriod.Today));
    // BlindChoices answers with places in lists; with settings {0, 2, 5}, a year's 1 becomes
    // variant 2, while -1 stays -1.
    for (TBlindYear& year : years) {
        if (year.Setting >= 0) {
            year.Setting = static_cast<int>(settings[year.Setting]);
        }
    }
    return years;
}

TBacktestVerdicts BacktestVerdicts(const TBacktestResults& AResults,
                                   const std::vector<TSignalParams>& AVariants,
                                   const TBacktestPeriod& APeriod) {
    TBacktestVerdicts verdicts;
    verdicts.Settings = ComparedSettings(AResults, AVariants);
    std::vector<const std::vector<TEntrySignal>*> lists;
    for (std::size_t v : verdicts.Settings) {
        verdicts.Names.push_back(AVariants[v].Name);
        lists.push_back(&AResults.BySetting[v]);
    }
    verdicts.SettingsCheck =
        RealityCheck(lists, TJudgedResult::jrPlain, AResults.Reference, ConfidenceSeed(2, 0));
    std::vector<const std::vector<TEntrySignal>*> stops;
    for (const std::vector<TEntrySignal>& signals : AResults.ByStop) {
        stops.push_back(&signals);
    }
    verdicts.StopsCheck =
        RealityCheck(stops, TJudgedResult::jrStop, AResults.Reference, ConfidenceSeed(2, 0));
    verdicts.HasWalkForward = APeriod.Years >= WalkForwardMinYears;
    if (verdicts.HasWalkForward) {
        // The walk-forward draws with its own seed, apart from the two checks.
        verdicts.Blind = WalkForward(lists, AResults.Reference, YearOf(APeriod.Start),
                                     YearOf(APeriod.Today), ConfidenceSeed(4, 0));
    }
    return verdicts;
}

}  // namespace cotalys
