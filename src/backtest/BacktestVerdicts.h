#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "backtest/BacktestReport.h"
#include "signals/EntrySignals.h"

namespace cotalys {

// What a run's evidence supports once the number of settings and stops tried is counted and
// the setting is chosen before the year it is judged on.
struct TBacktestVerdicts {
    // The settings compared with the reference, as ConfidenceRows keeps them: their places in
    // the run's settings and their names.
    std::vector<std::size_t> Settings;
    std::vector<std::string> Names;
    TRealityCheck SettingsCheck;  // in the order of Settings
    TRealityCheck StopsCheck;     // the default setting's signals, per standard stop
    // Chosen year by year from the years before, for runs of WalkForwardMinYears years or more.
    bool HasWalkForward = false;
    TWalkForward Blind;  // its settings are places in Settings
};

// Runs shorter than this have too few years to choose a setting from the past and judge it after.
inline constexpr int WalkForwardMinYears = 3;

// The verdicts of a run over APeriod. Both checks draw with the seed of the first row of the
// confidence table, so the default setting's differences come from the very draws of its
// interval.
TBacktestVerdicts BacktestVerdicts(const TBacktestResults& AResults,
                                   const std::vector<TSignalParams>& AVariants,
                                   const TBacktestPeriod& APeriod);

// The setting chosen blind for each year of a run over APeriod, as its walk-forward line
// chooses it, as places in AVariants (-1 for none); none for runs shorter than
// WalkForwardMinYears.
std::vector<TBlindYear> BlindSettings(const TBacktestResults& AResults,
                                      const std::vector<TSignalParams>& AVariants,
                                      const TBacktestPeriod& APeriod);

// One sentence on what the evidence of a run of AYears years supports, from a fixed set of
// cases: whether a setting stays better than the reference with the settings tried counted
// (AConfidence giving each compared setting's own verdict), and whether the setting chosen
// blind did better out of sample.
std::string BacktestConclusion(const TBacktestVerdicts& AVerdicts,
                               const std::vector<TConfidenceRow>& AConfidence, int AYears);

}  // namespace cotalys
