#include <gtest/gtest.h>

#include "signals/EntrySignals.h"

namespace cotalys {
namespace {

// AEach entries in every month of AYear, each with the result APerf20 at +20 sessions.
void AddYear(std::vector<TEntrySignal>& ASignals, int AYear, int AEach, double APerf20) {
    for (int month = 1; month <= 12; ++month) {
        for (int k = 0; k < AEach; ++k) {
            TEntrySignal signal;
            signal.Date = EncodeDate(AYear, month, 2 + k);
            signal.Perf20 = APerf20;
            ASignals.push_back(signal);
        }
    }
}

// Six settings over 2015 .. 2020, setting k doing 3 + k points better than the reference in
// 2015 + k and as well as it in every other year: the best of the past is never the best of the
// year to come. The reference does 5 points better in the first two years than later.
struct TRotatingYears {
    std::vector<std::vector<TEntrySignal>> Settings;
    std::vector<TEntrySignal> Reference;

    TRotatingYears() {
        for (int year = 2015; year <= 2020; ++year) {
            AddYear(Reference, year, 10, year < 2017 ? 5 : 0);
        }
        for (int k = 0; k < 6; ++k) {
            std::vector<TEntrySignal> signals;
            for (int year = 2015; year <= 2020; ++year) {
                const double base = year < 2017 ? 5 : 0;
                AddYear(signals, year, 2, base + (year == 2015 + k ? 3 + k : 0));
            }
            Settings.push_back(signals);
        }
    }

    std::vector<const std::vector<TEntrySignal>*> Lists() const {
        std::vector<const std::vector<TEntrySignal>*> lists;
        for (const std::vector<TEntrySignal>& signals : Settings) {
            lists.push_back(&signals);
        }
        return lists;
    }
};

TEST(WalkForwardTest, TheBestOfThePastJudgedOnTheYearAfterFallsBelowTheBestInSample) {
    const TRotatingYears history;
    const TWalkForward walk = WalkForward(history.Lists(), history.Reference, 2015, 2020, 11);
    // Each year takes the latest year's winner, which does no better than the reference.
    ASSERT_EQ(walk.Years.size(), 4u);
    for (std::size_t i = 0; i < walk.Years.size(); ++i) {
        EXPECT_EQ(walk.Years[i].Year, 2017 + static_cast<int>(i));
        EXPECT_EQ(walk.Years[i].Setting, 1 + static_cast<int>(i));
        EXPECT_DOUBLE_EQ(walk.Years[i].Diff, 0);
    }
    // In sample, the best setting of the whole period shows 8 points in one year of six.
    double bestInSample = -1;
    for (const std::vector<TEntrySignal>* list : history.Lists()) {
        bestInSample = std::max(
            bestInSample,
            CompareWithReference("", *list, history.Reference, ConfidenceSeed(2, 0)).Diff20);
    }
    EXPECT_NEAR(bestInSample, 8.0 / 6, 1e-9);
    // Against the reference of the same four years only, not the richer first two.
    EXPECT_EQ(walk.Overall.Signals, 4 * 24);
    EXPECT_NEAR(walk.Overall.Diff20, 0, 1e-9);
    EXPECT_LT(walk.Overall.Diff20, bestInSample);
    EXPECT_EQ(walk.Overall.Verdict, TConfidenceVerdict::cvUndecided);
    const std::vector<std::string> names = {"A", "B", "C", "D", "E", "F"};
    EXPECT_EQ(WalkForwardLine(walk, names),
              "Choix a l'aveugle : 2017 B (0,0 %), 2018 C (0,0 %), 2019 D (0,0 %), 2020 E (0,0 "
              "%) ; ensemble hors echantillon : 0,0 % [0,0 ; 0,0] indecis");
}

TEST(WalkForwardTest, YearsWithoutAnythingToChooseFromSayNone) {
    std::vector<TEntrySignal> reference;
    for (int year = 2018; year <= 2021; ++year) {
        AddYear(reference, year, 5, 1);
    }
    std::vector<TEntrySignal> late;
    AddYear(late, 2021, 1, 4);
    const std::vector<const std::vector<TEntrySignal>*> lists = {&late};
    const TWalkForward walk = WalkForward(lists, reference, 2018, 2021, 3);
    ASSERT_EQ(walk.Years.size(), 2u);
    EXPECT_EQ(walk.Years[0].Setting, -1);
    // 2021 is chosen on 2018 .. 2020, where the setting had nothing either.
    EXPECT_EQ(walk.Years[1].Setting, -1);
    EXPECT_EQ(walk.Overall.Signals, 0);
    EXPECT_EQ(WalkForwardLine(walk, {"A"}),
              "Choix a l'aveugle : 2020 aucun, 2021 aucun ; ensemble hors echantillon : - trop "
              "peu");
    // Two calendar years leave nothing to judge after the choice.
    EXPECT_TRUE(WalkForward(lists, reference, 2020, 2021, 3).Years.empty());
}

}  // namespace
}  // namespace cotalys
