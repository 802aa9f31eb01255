/*
 * Checks SimulatedPeriod and AgainstSimulationLine. SimulatedPeriod picks, among a folder's
 * backtest day-by-day files, the newest one covering a span and gives the strategy's return across
 * it; AgainstSimulationLine prints that return beside the result of closed positions. DayByDay
 * writes files by hand so the choice between files can be controlled, and the second test reads
 * back what PortfolioCsvLines writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "backtest/Backtest.h"
#include "core/Core.h"
#include "portfolio/Portfolio.h"
#include "support/TestSupport.h"

namespace cotalys {
namespace {

// A day-by-day file as the simulation writes it: the strategy's value in the fourth column.
std::string DayByDay(const std::vector<std::pair<int, const char*>>& ADaysAndValues) {
    std::string text =
        "\xEF\xBB\xBF"
        "Date;Liquidites;Investi;Valeur;BaisseDepuisSommet;Positions;"
        "EgalPondere;CAC40\r\n";
    // Each value goes into the fourth column with a comma as decimal mark; every other column
    // holds fixed filler.
    for (const auto& [day, value] : ADaysAndValues) {
        text += (day < 10 ? "0" : "") + std::to_string(day) + "/02/2021;0,00;0,00;" + value +
                ";0,00;0;100000,00;100000,00\r\n";
    }
    return text;
}

TEST(SimulatedPeriod, TheNewestBacktestThatCoversTheSpan) {
    const test::TempDir folder;
    // The oldest covers the span; a newer one ends too early; the newest is not a day-by-day file.
    folder.Write("backtest_20210219_1800_portefeuille.csv", DayByDay({{1, "100000,00"},
                                                                      {2, "101000,00"},
                                                                      {5, "99000,00"},
                                                                      {18, "102010,00"},
                                                                      {19, "103000,00"}}));
    folder.Write("backtest_20210219_1900_portefeuille.csv",
                 DayByDay({{1, "100000,00"}, {5, "90000,00"}}));
    folder.Write("backtest_20210219_2000_portefeuille.csv", "Symbole;Signal\r\n");
    // This file is the newest and covers the span, and would give 2 / 1 - 1 = +100 %. Its name
    // starts with scanner_ rather than backtest_, and the 1800 backtest is expected instead.
    folder.Write("scanner_20210219_2100_portefeuille.csv", DayByDay({{1, "1,00"}, {19, "2,00"}}));

    // From the session on or before 03/02 (02/02, 101 000) to 18/02 (102 010): +1 %.
    const auto period =
        SimulatedPeriod(folder.Path(), EncodeDate(2021, 2, 3), EncodeDate(2021, 2, 18));
    ASSERT_TRUE(period);
    EXPECT_EQ(period->File.filename(), "backtest_20210219_1800_portefeuille.csv");
    EXPECT_EQ(period->From, EncodeDate(2021, 2, 2));
    EXPECT_EQ(period->To, EncodeDate(2021, 2, 18));
    EXPECT_NEAR(period->ReturnPct, 1.0, 1e-9);
    // -94.74 against a capital of 100,000 is -0.09474 %, printed with one decimal as -0,1 %.
    EXPECT_EQ(AgainstSimulationLine(-94.74, 100000, EncodeDate(2021, 2, 3), EncodeDate(2021, 2, 18),
                                    period),
              "Simulation du scanner sur la meme periode (du 03/02/2021 au 18/02/2021) : +1,0 % "
              "du capital ; mes positions cloturees : -0,1 % (-94,74 EUR)");

    // A span beyond every file, or before its first session: nothing to compare with.
    EXPECT_FALSE(SimulatedPeriod(folder.Path(), EncodeDate(2021, 2, 3), EncodeDate(2021, 2, 22)));
    EXPECT_FALSE(SimulatedPeriod(folder.Path(), EncodeDate(2021, 1, 29), EncodeDate(2021, 2, 18)));
    EXPECT_FALSE(
        SimulatedPeriod(folder.Path() / "absent", EncodeDate(2021, 2, 3), EncodeDate(2021, 2, 18)));
    EXPECT_EQ(AgainstSimulationLine(10, 100000, EncodeDate(2021, 2, 3), EncodeDate(2021, 2, 22),
                                    std::nullopt),
              "Simulation du scanner sur la meme periode (du 03/02/2021 au 22/02/2021) : aucun "
              "backtest ne la couvre ; lancer un backtest qui la contient pour comparer");
}

TEST(SimulatedPeriod, ReadsWhatTheSimulationWrites) {
    // The lines of a real simulation's file give back its own values.
    TPortfolioSimulation simulation;
    simulation.Strategy.Capital = 100000;
    for (int day = 1; day <= 4; ++day) {
        TPortfolioDay session;
        session.Date = EncodeDate(2021, 2, day);
        // Cash rises from 100,250 to 101,000 over four sessions. The expected return, 101000 /
        // 100250 - 1, starts from the first session's value, not from the capital of 100,000, and
        // takes each day's value as its cash alone.
        session.Cash = 100000 + day * 250;
        simulation.Strategy.Days.push_back(session);
    }
    const test::TempDir folder;
    // The same leading bytes and line ends as DayByDay, so the file matches that layout.
    std::string text = "\xEF\xBB\xBF";
    for (const std::string& line : PortfolioCsvLines(simulation)) {
        text += line + "\r\n";
    }
    folder.Write("backtest_20210204_1800_portefeuille.csv", text);
    const auto period =
        SimulatedPeriod(folder.Path(), EncodeDate(2021, 2, 1), EncodeDate(2021, 2, 4));
    ASSERT_TRUE(period);
    EXPECT_NEAR(period->ReturnPct, (101000.0 / 100250.0 - 1) * 100, 1e-9);
}

}  // namespace
}  // namespace cotalys
