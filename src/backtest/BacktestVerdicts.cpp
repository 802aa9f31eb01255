#include "backtest/BacktestVerdicts.h"

#include "core/Core.h"

namespace cotalys {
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
