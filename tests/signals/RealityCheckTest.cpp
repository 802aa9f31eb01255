/*
 * Checks the adjustment for many trials in RealityCheck, using made-up signal lists drawn from a
 * seeded generator so every run gives the same draws. Spread builds the lists and Pointers hands
 * them over as pointers. The tests cover ten settings with no true difference, one with a real
 * edge, agreement with CompareWithReference, lists too small to take part, and the wording of
 * AdjustedVerdict.
 */
#include <gtest/gtest.h>

#include <random>

#include "signals/EntrySignals.h"

namespace cotalys {
namespace {

// AEach signals a month for AMonths months from January 2019, results uniformly drawn within 8
// points of AMean in steps of 1/8 (sums stay exact); the result with stop a point lower.
std::vector<TEntrySignal> Spread(int AMonths, int AEach, double AMean, std::uint64_t ASeed) {
    std::mt19937_64 generator(ASeed);
    std::vector<TEntrySignal> signals;
    for (int m = 0; m < AMonths; ++m) {
        for (int k = 0; k < AEach; ++k) {
            TEntrySignal signal;
            // k % 25 adds at most 24 days to the 2nd of the month, so every signal stays in month
            // m; k = 24 falls on the 26th.
            signal.Date = IncMonth(EncodeDate(2019, 1, 2), m) + k % 25;
            // A draw d gives AMean + d / 8 - 8: d = 0 gives AMean - 8 and d = 64 gives AMean, in
            // steps of 0.125 that doubles hold exactly.
            signal.Perf20 = AMean + static_cast<double>(UniformBelow(generator, 129)) / 8 - 8;
            signal.Perf20Stop = signal.Perf20 - 1;
            signals.push_back(signal);
        }
    }
    return signals;
}

// The returned pointers point into ALists, which must outlive them.
std::vector<const std::vector<TEntrySignal>*> Pointers(
    const std::vector<std::vector<TEntrySignal>>& ALists) {
    std::vector<const std::vector<TEntrySignal>*> pointers;
    for (const std::vector<TEntrySignal>& list : ALists) {
        pointers.push_back(&list);
    }
    return pointers;
}

// Only better or worse counts as finding a difference; undecided and too few do not.
bool Called(TConfidenceVerdict AVerdict) {
    return AVerdict == TConfidenceVerdict::cvBetter || AVerdict == TConfidenceVerdict::cvWorse;
}

TEST(RealityCheckTest, TenSettingsWithoutDifferenceLookDifferentOneByOneButNotAfterAdjustment) {
    constexpr int Seeds = 200;
    int oneByOne = 0;
    int adjusted = 0;
    // Each seed builds one world: 480 reference signals (24 months of 20) and ten settings of 48
    // signals, all centred on 0, so any difference found is chance.
    for (int seed = 0; seed < Seeds; ++seed) {
        // The factor 1000 keeps worlds apart: seed 3 uses 3000 for the reference and 3001 to 3010
        // for the settings.
        const std::uint64_t base = 1000 * static_cast<std::uint64_t>(seed);
        const std::vector<TEntrySignal> reference = Spread(24, 20, 0, base);
        std::vector<std::vector<TEntrySignal>> settings;
        for (int k = 0; k < 10; ++k) {
            settings.push_back(Spread(24, 2, 0, base + 1 + k));
        }
        const TRealityCheck check = RealityCheck(Pointers(settings), TJudgedResult::jrPlain,
                                                 reference, ConfidenceSeed(2, 0));
        ASSERT_EQ(check.Tried, 10);
        bool calledOne = false;
        bool stoodOne = false;
        for (std::size_t k = 0; k < settings.size(); ++k) {
            const TConfidenceVerdict verdict = check.Trials[k].Verdict;
            calledOne = calledOne || Called(verdict);
            stoodOne = stoodOne || (Called(verdict) && check.Stands(k, verdict));
        }
        oneByOne += calledOne ? 1 : 0;
        adjusted += stoodOne ? 1 : 0;
    }
    // One by one, ten chances of 5 % each; adjusted, about 5 % in all.
    EXPECT_GT(oneByOne, Seeds / 4);
    // Seeds * 7 / 100 allows 14 of the 200 worlds, some room above the 10 that 5 % would give.
    EXPECT_LE(adjusted, Seeds * 7 / 100);
}

TEST(RealityCheckTest, ATrueDifferenceOfTwoPointsOnFourHundredSignalsStands) {
    for (std::uint64_t seed = 0; seed < 5; ++seed) {
        // The first setting has 25 months of 16 signals, 400 in all, centred 2 points above a
        // reference of 500; the other nine carry no difference.
        std::vector<std::vector<TEntrySignal>> settings = {Spread(25, 16, 2, 10 * seed + 1)};
        for (int k = 1; k < 10; ++k) {
            settings.push_back(Spread(24, 2, 0, 10 * seed + 1 + k));
        }
        ASSERT_EQ(settings[0].size(), 400u);
        const TRealityCheck check =
            RealityCheck(Pointers(settings), TJudgedResult::jrPlain, Spread(25, 20, 0, 10 * seed),
                         ConfidenceSeed(2, 0));
        EXPECT_EQ(check.Trials[0].Verdict, TConfidenceVerdict::cvBetter) << seed;
        EXPECT_EQ(check.AdjustedVerdict(0, check.Trials[0].Verdict), "mieux, meme apres 10 essais")
            << seed;
    }
}

TEST(RealityCheckTest, AListAloneHasTheIntervalOfTheConfidenceTable) {
    // The same seed and the same months give the same draws: the check and the table agree.
    const std::vector<TEntrySignal> reference = Spread(24, 20, 0, 1);
    const std::vector<TEntrySignal> signals = Spread(24, 2, 1, 2);
    // The check and the table get the same lists and the same ConfidenceSeed(2, 0), so their
    // figures must agree to double precision.
    const TConfidenceRow row = CompareWithReference("A", signals, reference, ConfidenceSeed(2, 0));
    const TRealityCheck plain =
        RealityCheck({&signals}, TJudgedResult::jrPlain, reference, ConfidenceSeed(2, 0));
    EXPECT_DOUBLE_EQ(plain.Trials[0].Diff, row.Diff20);
    EXPECT_DOUBLE_EQ(plain.Trials[0].Low, row.Low20);
    EXPECT_DOUBLE_EQ(plain.Trials[0].High, row.High20);
    EXPECT_EQ(plain.Trials[0].Verdict, row.Verdict);
    EXPECT_EQ(plain.Trials[0].Signals, row.Signals);
    EXPECT_EQ(plain.Trials[0].Months, row.Months);
    const TRealityCheck stop =
        RealityCheck({&signals}, TJudgedResult::jrStop, reference, ConfidenceSeed(2, 0));
    EXPECT_DOUBLE_EQ(stop.Trials[0].Diff, row.DiffStop);
    EXPECT_DOUBLE_EQ(stop.Trials[0].Low, row.LowStop);
    EXPECT_DOUBLE_EQ(stop.Trials[0].High, row.HighStop);
}

TEST(RealityCheckTest, ListsWithTooFewSignalsTakeNoPart) {
    const std::vector<TEntrySignal> reference = Spread(24, 20, 0, 1);
    const std::vector<TEntrySignal> enough = Spread(24, 2, 0, 2);
    // Five months of four signals, 20 in all, are too few to take part, while 48 over 24 months
    // are enough.
    const std::vector<TEntrySignal> fewMonths = Spread(5, 4, 0, 3);
    const std::vector<TEntrySignal> none;
    const TRealityCheck check =
        RealityCheck({&enough, &fewMonths, &none}, TJudgedResult::jrPlain, reference, 9);
    // Only the list with enough signals is counted for the threshold.
    EXPECT_EQ(check.Tried, 1);
    EXPECT_FALSE(std::isnan(check.Threshold));
    EXPECT_EQ(check.Trials[1].Verdict, TConfidenceVerdict::cvTooFew);
    EXPECT_TRUE(std::isnan(check.Trials[1].Standardised));
    EXPECT_EQ(check.Trials[2].Signals, 0);
    EXPECT_TRUE(std::isnan(check.Trials[2].Diff));
    EXPECT_EQ(check.AdjustedVerdict(2, check.Trials[2].Verdict), "trop peu");
    // All three were tried: the texts count them, even those that could not look different.
    EXPECT_EQ(check.AdjustedVerdict(0, TConfidenceVerdict::cvWorse),
              "moins bien (hasard possible sur 3 essais)");

    // With an empty list and an empty reference nothing is tried, so there is no threshold and
    // even the list's interval is NaN.
    const TRealityCheck empty = RealityCheck({&none}, TJudgedResult::jrStop, {}, 9);
    EXPECT_EQ(empty.Tried, 0);
    EXPECT_TRUE(std::isnan(empty.Threshold));
    EXPECT_TRUE(std::isnan(empty.Trials[0].Low));
}

TEST(RealityCheckTest, AdjustedVerdictsWordTheNumberOfTrials) {
    // Filled by hand so that only Standardised and the verdict one by one decide each text: with
    // Threshold 2.5, 3.0 stands and 2.0 does not.
    TRealityCheck check;
    check.Tried = 10;
    check.Threshold = 2.5;
    const struct {
        double Standardised;
        TConfidenceVerdict OneByOne;
        const char* Expected;
    } cases[] = {
        {3.0, TConfidenceVerdict::cvBetter, "mieux, meme apres 10 essais"},
        {2.0, TConfidenceVerdict::cvBetter, "mieux (hasard possible sur 10 essais)"},
        {NaN, TConfidenceVerdict::cvBetter, "mieux (hasard possible sur 10 essais)"},
        {-3.0, TConfidenceVerdict::cvWorse, "moins bien, meme apres 10 essais"},
        {-2.0, TConfidenceVerdict::cvWorse, "moins bien (hasard possible sur 10 essais)"},
        // Its own interval decides the side: a large difference of the other sign stands not.
        {3.0, TConfidenceVerdict::cvWorse, "moins bien (hasard possible sur 10 essais)"},
        {0.5, TConfidenceVerdict::cvUndecided, "indecis"},
        {NaN, TConfidenceVerdict::cvTooFew, "trop peu"},
    };
    for (const auto& c : cases) {
        // Resetting all ten trials for each case keeps one case's Standardised out of the next.
        check.Trials.assign(10, TTrialFigures{});
        check.Trials[0].Standardised = c.Standardised;
        EXPECT_EQ(check.AdjustedVerdict(0, c.OneByOne), c.Expected) << c.Expected;
    }
}

}  // namespace
}  // namespace cotalys
