/*
 * Turns a finished backtest run into the figures its picture draws: a title, one entry per
 * calendar year with the default setting's and the reference's mean result, the confidence rows, a
 * conclusion and the raw results at +20 sessions. MeasuredResults filters each signal list down to
 * the results that are known. FiguresFromResults reads the first variant and the first setting's
 * signals as the default setting. It stops after the title when no symbol was analysed.
 */
#include "backtest/FiguresFromResults.h"

#include <cmath>

#include "backtest/BacktestVerdicts.h"
#include "core/Core.h"

namespace cotalys {
namespace {

// Keeps each signal's Perf20 in signal order and drops those that are NaN, so the result can be
// shorter than ASignals.
std::vector<double> MeasuredResults(const std::vector<TEntrySignal>& ASignals) {
    std::vector<double> results;
    results.reserve(ASignals.size());
    for (const TEntrySignal& signal : ASignals) {
        if (!std::isnan(signal.Perf20)) {
            results.push_back(signal.Perf20);
        }
    }
    return results;
}

}  // namespace

TBacktestFigures FiguresFromResults(const TBacktestResults& AResults,
                                    const std::vector<TSignalParams>& AVariants,
                                    const std::vector<TConfidenceRow>& AConfidence,
                                    int ASymbolCount, const TBacktestPeriod& APeriod) {
    TBacktestFigures figures;
    figures.SettingName = AVariants.front().Name;
    figures.Title = Format(
        "Backtest sur %d an(s), du %s au %s : %d titre(s) analyse(s) sur %d, "
        "reglage %s compare a la reference (achat a chaque seance)",
        APeriod.Years, FrenchDate(APeriod.Start), FrenchDate(APeriod.Today), AResults.Analysed,
        ASymbolCount, figures.SettingName);
    // The suffix is added before the empty-run return, so even a run that analysed nothing shows
    // that it was cut short.
    if (AResults.Interrupted) {
        figures.Title += " (INTERROMPU)";
    }
    // With nothing analysed, only the title and setting name are filled; Years, Confidence,
    // Conclusion and the result lists stay empty.
    if (AResults.Analysed == 0) {
        return figures;
    }
    // An empty list used when no setting's signals were kept, so the year sums and MeasuredResults
    // see no signals at all.
    const std::vector<TEntrySignal> none;
    const std::vector<TEntrySignal>& setting =
        AResults.BySetting.empty() ? none : AResults.BySetting.front();
    const int first = YearOf(APeriod.Start);
    const int last = YearOf(APeriod.Today);
    const TYearSums settingYears(first, last, setting);
    const TYearSums referenceYears(first, last, AResults.Reference);
    // One entry per calendar year from the start's year to today's, both included: a start year Y
    // and an end year Y+4 give 5 entries at indexes 0 to 4.
    for (int year = first; year <= last; ++year) {
        const auto i = static_cast<std::size_t>(year - first);
        figures.Years.push_back(
            {year, settingYears.Mean(i), settingYears.Signals[i], referenceYears.Mean(i)});
    }
    figures.Confidence = AConfidence;
    figures.Conclusion = BacktestConclusion(BacktestVerdicts(AResults, AVariants, APeriod),
                                            AConfidence, APeriod.Years);
    figures.SettingResults20 = MeasuredResults(setting);
    figures.ReferenceResults20 = MeasuredResults(AResults.Reference);
    return figures;
}

}  // namespace cotalys
