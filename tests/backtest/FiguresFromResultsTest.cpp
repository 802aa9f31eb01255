/*
 * Checks FiguresFromResults, which turns a run's results into the figures for a picture: a title,
 * a per-year table of the default setting beside the reference, the confidence rows, the measured
 * 20-session results and the conclusion. The first test builds results by hand and traces them
 * through. The second checks that a runner keeps the figures of its last run and that their
 * headline matches the report's conclusion line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backtest/Backtest.h"
#include "support/OfflineQuotes.h"

namespace cotalys {
namespace {

// Builds a signal with only a date and a 20-session result set. Every other field keeps its
// default.
TEntrySignal Result(TDateTime ADate, double APerf20) {
    TEntrySignal signal;
    signal.Date = ADate;
    signal.Perf20 = APerf20;
    return signal;
}

// The years of the period, the default setting's signals and means beside the reference's, and
// the measured results only.
TEST(FiguresFromResults, YearsOfThePeriodAndMeasuredResults) {
    const std::vector<TSignalParams> variants = StandardVariants();
    TBacktestResults results;
    // BySetting has one list per standard setting. The figures read only the first one, so setting
    // 1's signal of 9 shows up in no mean.
    results.BySetting.resize(variants.size());
    results.BySetting[0] = {Result(EncodeDate(2020, 3, 2), 4), Result(EncodeDate(2020, 9, 1), -1),
                            Result(EncodeDate(2021, 2, 19), TEntrySignal::NotMeasured)};
    results.BySetting[1] = {Result(EncodeDate(2020, 5, 4), 9)};
    results.Reference = {Result(EncodeDate(2020, 3, 2), 1), Result(EncodeDate(2020, 3, 3), 2),
                         Result(EncodeDate(2021, 2, 1), -0.5)};
    // Analysed = 2 together with the 3 passed below gives "2 titre(s) analyse(s) sur 3".
    results.Analysed = 2;
    TBacktestPeriod period;
    period.Start = EncodeDate(2020, 2, 22);
    period.Today = EncodeDate(2021, 2, 22);
    TConfidenceRow row;
    row.Name = variants[0].Name;
    row.Signals = 3;
    const std::vector<TConfidenceRow> rows = {row};

    // The 3 passed here is the symbol count quoted in the title.
    const TBacktestFigures figures = FiguresFromResults(results, variants, rows, 3, period);
    EXPECT_EQ(figures.SettingName, variants[0].Name);
    EXPECT_EQ(figures.Title.rfind("Backtest sur 1 an(s), du 22/02/2020 au 22/02/2021 : 2 titre(s) "
                                  "analyse(s) sur 3",
                                  0),
              0u)
        << figures.Title;
    ASSERT_EQ(figures.Years.size(), 2u);
    EXPECT_EQ(figures.Years[0].Year, 2020);
    EXPECT_EQ(figures.Years[0].SettingSignals, 2);
    // In 2020 the setting has 4 and -1, so the mean is (4 - 1) / 2 = 1.5. The reference's 2020
    // results are 1 and 2, so its mean is (1 + 2) / 2 = 1.5.
    EXPECT_DOUBLE_EQ(figures.Years[0].SettingMean20, 1.5);
    EXPECT_DOUBLE_EQ(figures.Years[0].ReferenceMean20, 1.5);
    // A signal too recent to be measured counts, but makes no mean.
    EXPECT_EQ(figures.Years[1].SettingSignals, 1);
    EXPECT_TRUE(std::isnan(figures.Years[1].SettingMean20));
    // The reference's only 2021 result, -0.5, is its mean.
    EXPECT_DOUBLE_EQ(figures.Years[1].ReferenceMean20, -0.5);
    EXPECT_EQ(figures.Confidence.size(), 1u);
    // The measured results are kept in signal order, and the NotMeasured one is dropped.
    EXPECT_EQ(figures.SettingResults20, (std::vector<double>{4, -1}));
    EXPECT_EQ(figures.ReferenceResults20, (std::vector<double>{1, 2, -0.5}));
    // The conclusion is computed from the given rows and the one-year period.
    EXPECT_EQ(figures.Conclusion, "Sur cette annee, trop peu de signaux pour conclure.");

    // An interrupted run only adds a suffix to the title.
    results.Interrupted = true;
    EXPECT_TRUE(
        FiguresFromResults(results, variants, rows, 3, period).Title.ends_with(" (INTERROMPU)"));
    // Nothing analysed: nothing to draw, even with rows of "trop peu".
    results = TBacktestResults{};
    results.BySetting.resize(variants.size());
    EXPECT_TRUE(FiguresFromResults(results, variants, rows, 3, period).Empty());
}

TEST(FiguresFromResults, TheRunnerKeepsThoseOfItsLastRun) {
    const test::TOfflineQuotes quotes({"AI.PA", "OR.PA", "^FCHI"});
    TBacktestRunner runner({"AI.PA", "OR.PA"}, StandardVariants());
    // A runner that has never run has empty figures.
    EXPECT_TRUE(runner.Figures().Empty());
    runner.SetDelayMs(0);
    // No progress callback and no cancel query.
    const std::string report = runner.Run(nullptr, nullptr);
    const TBacktestFigures& figures = runner.Figures();
    // The picture's headline is the report's conclusion.
    const std::size_t second = report.find("\r\n") + 2;
    EXPECT_EQ(figures.Conclusion, report.substr(second, report.find("\r\n", second) - second));
    ASSERT_EQ(figures.Years.size(), 2u);
    EXPECT_EQ(figures.Years[0].Year, 2020);
    EXPECT_EQ(figures.Confidence.size(), StandardVariants().size());
    // Two symbols, a year of sessions each, the last 20 not yet measured.
    EXPECT_GT(figures.ReferenceResults20.size(), 400u);
    // The setting's results are expected never to outnumber the reference's.
    EXPECT_LE(figures.SettingResults20.size(), figures.ReferenceResults20.size());
}

}  // namespace
}  // namespace cotalys
