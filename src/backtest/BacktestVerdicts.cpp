#include "backtest/BacktestVerdicts.h"

#include "core/Core.h"

namespace cotalys {
namespace {

// What the choice made blind showed out of sample.
enum class TBlindOutcome { boNone, boBetter, boNotBetter };

// The sentence of each case: whether a setting stands better even with the trials counted,
// and what the blind choice showed. Arguments, in order: the setting (when one stands) or the
// span of the run ("Sur ces 5 ans"), then the number of settings tried.
const char* ConclusionPattern(bool AStands, TBlindOutcome ABlind) {
    if (AStands) {
        switch (ABlind) {
            case TBlindOutcome::boBetter:
                return "Le reglage %s fait mieux que la reference, meme apres %d essais et hors "
                       "echantillon.";
            case TBlindOutcome::boNotBetter:
                return "Le reglage %s fait mieux que la reference, meme apres %d essais, mais le "
                       "choix a l'aveugle ne le confirme pas hors echantillon.";
            case TBlindOutcome::boNone:
                break;
        }
        return "Le reglage %s fait mieux que la reference, meme apres %d essais.";
    }
    if (ABlind == TBlindOutcome::boBetter) {
        return "%s, aucun reglage ne fait mieux que d'acheter a n'importe quelle seance une fois "
               "tenu compte des %d reglages essayes, mais le choix a l'aveugle fait mieux hors "
               "echantillon.";
    }
    return "%s, aucun reglage ne fait mieux que d'acheter a n'importe quelle seance, une fois "
           "tenu compte des %d reglages essayes.";
}

}  // namespace

std::string BacktestConclusion(const TBacktestVerdicts& AVerdicts,
                               const std::vector<TConfidenceRow>& AConfidence, int AYears) {
    const std::string span = AYears == 1 ? "Sur cette annee" : Format("Sur ces %d ans", AYears);
    const TRealityCheck& check = AVerdicts.SettingsCheck;
    if (check.Tried == 0) {
        return span + ", trop peu de signaux pour conclure.";
    }
    // The standing setting furthest from chance.
    int best = -1;
    for (std::size_t i = 0; i < AConfidence.size() && i < check.Trials.size(); ++i) {
        if (AConfidence[i].Verdict == TConfidenceVerdict::cvBetter &&
            check.Stands(i, TConfidenceVerdict::cvBetter) &&
            (best < 0 || check.Trials[i].Standardised > check.Trials[best].Standardised)) {
            best = static_cast<int>(i);
        }
    }
    TBlindOutcome blind = TBlindOutcome::boNone;
    if (AVerdicts.HasWalkForward) {
        blind = AVerdicts.Blind.Overall.Verdict == TConfidenceVerdict::cvBetter
                    ? TBlindOutcome::boBetter
                    : TBlindOutcome::boNotBetter;
    }
    return Format(ConclusionPattern(best >= 0, blind), best >= 0 ? AVerdicts.Names[best] : span,
                  check.Tried);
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
        verdicts.Blind = WalkForward(lists, AResults.Reference, YearOf(APeriod.Start),
                                     YearOf(APeriod.Today), ConfidenceSeed(4, 0));
    }
    return verdicts;
}

}  // namespace cotalys
