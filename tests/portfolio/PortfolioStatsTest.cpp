/*
 * Checks the figures drawn from a portfolio book: the summary statistics, daily drawdowns and
 * daily returns from PortfolioStats, DrawdownsPct and DailyReturns, the yearly curves from
 * PortfolioFiguresOf, the month-resampling verdict from ComparePortfolios, and the centile ranking
 * against random entries with its printed line. Each test builds a small book by hand through
 * BookOf or Growing, so every expected number can be worked out from the values given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "portfolio/Portfolio.h"

namespace cotalys {
namespace {

// A book of capital 100 whose values on successive dates are AValues, fully invested.
TPortfolioBook BookOf(const std::vector<TDateTime>& ADates, const std::vector<double>& AValues) {
    TPortfolioBook book;
    book.Capital = 100;
    // ADates is read at the same index as AValues, so it must hold at least as many dates.
    for (std::size_t i = 0; i < AValues.size(); ++i) {
        book.Days.push_back({ADates[i], 0, AValues[i], 1});
    }
    return book;
}

// Brokerage is charged on both the entry and the exit, so one trade's fees come to 2 x ABrokerage
// + ATTF; the share count is always 10.
TTrade TradeOf(double AEntry, double AExit, double ABrokerage, double ATTF, int ASessions) {
    TTrade trade;
    trade.Shares = 10;
    trade.EntryPrice = AEntry;
    trade.ExitPrice = AExit;
    trade.Brokerage = ABrokerage;
    trade.ExitBrokerage = ABrokerage;
    trade.TTF = ATTF;
    trade.Sessions = ASessions;
    return trade;
}

TEST(PortfolioStats, ReturnsFallsAndTradesOfASmallBook) {
    const TDateTime first = EncodeDate(2016, 1, 4);
    // Four years to the day, a leap day among them: 1,461 days, four years of 365.25 days.
    TPortfolioBook book =
        BookOf({first, first + 1, first + 2, first + 3, first + 1461}, {110, 99, 121, 88, 132});
    // Day 1 is turned into all cash, so one day in five is out of the market: exposure and average
    // invested share both come to 4 / 5 = 80 %.
    book.Days[1].Positions = 0;
    book.Days[1].Cash = 99;
    book.Days[1].Invested = 0;
    book.Trades = {TradeOf(10, 12, 1, 0.5, 10), TradeOf(10, 9, 1, 0.5, 30)};
    const TPortfolioStats stats = PortfolioStats(book);

    EXPECT_DOUBLE_EQ(stats.FinalValue, 132);
    // 132 is measured against the capital of 100, not against the first day's 110.
    EXPECT_NEAR(stats.TotalReturnPct, 32, 1e-9);
    EXPECT_NEAR(stats.AnnualReturnPct, (std::pow(1.32, 0.25) - 1) * 100, 1e-9);
    // From 121 down to 88, the deepest of the two falls (110 to 99 is the other).
    EXPECT_NEAR(stats.MaxDrawdownPct, (88.0 / 121 - 1) * 100, 1e-9);
    EXPECT_EQ(stats.PeakDate, first + 2);
    EXPECT_EQ(stats.TroughDate, first + 3);
    EXPECT_NEAR(stats.ExposurePct, 80, 1e-9);
    EXPECT_NEAR(stats.AvgInvestedPct, 80, 1e-9);
    EXPECT_EQ(stats.Trades, 2);
    EXPECT_NEAR(stats.WinnersPct, 50, 1e-9);
    // 20 EUR gained less 2.5 EUR of fees on a cost of 101.5 EUR; 10 EUR lost plus 2.5 EUR.
    EXPECT_NEAR(stats.AvgWinPct, 17.5 / 101.5 * 100, 1e-9);
    EXPECT_NEAR(stats.AvgLossPct, -12.5 / 101.5 * 100, 1e-9);
    // Brokerage 4 is two trades, each paying 1 on entry and 1 on exit; TTF 1 is 2 x 0.5; sessions
    // average (10 + 30) / 2 = 20.
    EXPECT_NEAR(stats.Brokerage, 4, 1e-9);
    EXPECT_NEAR(stats.TTF, 1, 1e-9);
    EXPECT_NEAR(stats.AvgSessions, 20, 1e-9);

    const std::vector<double> drawdowns = DrawdownsPct(book);
    ASSERT_EQ(drawdowns.size(), 5u);
    // Day 1 is 99 against the running peak of 110: 99 / 110 - 1 = -10 %; on the last day 132 is a
    // new peak, so its drawdown is 0.
    EXPECT_NEAR(drawdowns[1], -10, 1e-9);
    EXPECT_NEAR(drawdowns[4], 0, 1e-9);
    EXPECT_NEAR(DailyReturns(book)[0], 0.1, 1e-12) << "the first return counts from the capital";
}

// Each year's return starts from the previous year's last value, and the first year starts from
// the capital: 2019 ends at 110, so 110 / 100 - 1 = 10 %; 2020 runs from 110 to 121, also 10 %,
// whatever the 99 in between.
TEST(PortfolioFigures, YearReturnsChainFromTheCapital) {
    TPortfolioSimulation simulation;
    simulation.Sizing.Capital = 100;
    simulation.Strategy = BookOf({EncodeDate(2019, 12, 30), EncodeDate(2019, 12, 31),
                                  EncodeDate(2020, 1, 2), EncodeDate(2020, 6, 30)},
                                 {105, 110, 99, 121});
    simulation.EqualWeight = simulation.Strategy;
    simulation.EqualWeight.Name = "Egal-pondere";
    const TPortfolioFigures figures = PortfolioFiguresOf(simulation);
    EXPECT_EQ(figures.Years, (std::vector<int>{2019, 2020}));
    ASSERT_EQ(figures.Curves.size(), 2u) << "no index, no third curve";
    EXPECT_EQ(figures.Curves[1].Name, "Egal-pondere");
    ASSERT_EQ(figures.Curves[0].YearReturnPct.size(), 2u);
    EXPECT_NEAR(figures.Curves[0].YearReturnPct[0], 10, 1e-9);
    EXPECT_NEAR(figures.Curves[0].YearReturnPct[1], 10, 1e-9) << "from 110 to 121";
    EXPECT_EQ(figures.Curves[0].Values.size(), 4u);
}

// Weekdays of AMonths calendar months from January 2016.
std::vector<TDateTime> Weekdays(int AMonths) {
    std::vector<TDateTime> days;
    for (TDateTime day = EncodeDate(2016, 1, 1); day < IncMonth(EncodeDate(2016, 1, 1), AMonths);
         ++day) {
        if (IsoDayOfWeek(day) <= 5) {
            days.push_back(day);
        }
    }
    return days;
}

// A book over ADays whose daily return swings by 1 % around AExtra, so that months differ.
TPortfolioBook Growing(const std::vector<TDateTime>& ADays, double AExtra) {
    // With AExtra 0 each session moves by at most 1 % either way; a positive AExtra adds that much
    // to every session, so over the same days one book pulls steadily ahead of the other.
    std::vector<double> values;
    double value = 100;
    for (std::size_t i = 0; i < ADays.size(); ++i) {
        value *= 1 + 0.01 * std::sin(static_cast<double>(i)) + AExtra;
        values.push_back(value);
    }
    return BookOf(ADays, values);
}

// The first case compares a book with an identical one, and the last two differ only in length, so
// no verdict other than too few is expected before twelve months.
TEST(PortfolioComparison, VerdictFromTheIntervalOfMonthResamples) {
    const struct {
        const char* Name;
        int Months;
        double StrategyExtra;
        const char* Verdict;
    } cases[] = {
        {"the same returns", 36, 0, "indecis"},
        {"a tenth of a percent more every session", 36, 0.001, "mieux"},
        {"a tenth of a percent less every session", 36, -0.001, "moins bien"},
        {"eleven months tell nothing", 11, 0.001, "trop peu"},
        {"twelve months are enough", 12, 0.001, "mieux"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TDateTime> days = Weekdays(c.Months);
        const TPortfolioBook benchmark = Growing(days, 0);
        const TPortfolioBook strategy = Growing(days, c.StrategyExtra);
        // 7 seeds the month resampling, and Diff must lie within [Low, High].
        const TPortfolioComparison result = ComparePortfolios(strategy, benchmark, 7);
        EXPECT_EQ(result.Months, c.Months);
        EXPECT_EQ(result.Verdict, c.Verdict);
        EXPECT_LE(result.Low, result.Diff);
        EXPECT_GE(result.High, result.Diff);
        const TPortfolioComparison again = ComparePortfolios(strategy, benchmark, 7);
        EXPECT_EQ(again.Low, result.Low) << "the same seed draws the same months";
        EXPECT_EQ(again.High, result.High);
    }
}

// Samples below the value count whole and equal samples count half: 2 among {1, 2, 3, 4} gives (1
// + 0.5) / 4 = 37.5 %, and 2.5 gives 2 / 4 = 50 %. For -10 among {-20, -5}, one sample lies below,
// so 50 %. No samples, or a NaN value, give NaN.
TEST(RandomEntries, CentileIsTheShareOfSamplesBelowWithEqualsCountedHalf) {
    struct TCase {
        double Value;
        std::vector<double> Samples;
        double Centile;
    };
    const std::vector<TCase> cases = {
        {5, {1, 2, 3, 4}, 100},  {0, {1, 2, 3, 4}, 0}, {2.5, {1, 2, 3, 4}, 50},
        {2, {1, 2, 3, 4}, 37.5}, {-10, {-20, -5}, 50},  // falls: the larger one does worse
    };
    for (const TCase& c : cases) {
        EXPECT_DOUBLE_EQ(CentileAmong(c.Value, c.Samples), c.Centile) << c.Value;
    }
    EXPECT_TRUE(std::isnan(CentileAmong(1, {})));
    EXPECT_TRUE(std::isnan(CentileAmong(NaN, {1, 2})));
}

TEST(RandomEntries, LineGivesBothCentilesAsOrdinals) {
    TRandomEntries rank;
    rank.Portfolios = 200;
    rank.AnnualReturnCentile = 62.25;
    rank.MaxDrawdownCentile = 1;
    // 62.25 prints as the whole ordinal 62e and 1 as 1er; a NaN centile prints n.d. in its place.
    EXPECT_EQ(RandomEntriesLine(rank),
              "  Face aux entrees au hasard (200 portefeuilles aux memes regles et au meme nombre "
              "d'entrees par mois, centile : part qui fait moins bien) : rendement annualise : "
              "62e centile des entrees au hasard ; baisse maximale : 1er centile");
    rank.AnnualReturnCentile = NaN;
    EXPECT_NE(RandomEntriesLine(rank).find("rendement annualise : n.d. centile"),
              std::string::npos);
}

}  // namespace
}  // namespace cotalys
