// The replay of the evening scan over bundled histories, run as a backtest runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "portfolio/Portfolio.h"
#include "support/OfflineQuotes.h"

namespace cotalys {
namespace {

// Twelve bundled stocks over the three years to 22 February 2021.
const std::vector<std::string> Symbols = {"AI.PA",  "BNP.PA", "CAP.PA", "DG.PA",
                                          "EN.PA",  "GLE.PA", "KER.PA", "MC.PA",
                                          "ORA.PA", "RNO.PA", "SAN.PA", "SU.PA"};

// The bundled symbols plus the market index, which the offline quotes must also serve.
std::vector<std::string> WithIndex() {
    std::vector<std::string> all = Symbols;
    all.push_back(MarketIndexSymbol);
    return all;
}

// The histories a three-year backtest keeps, and the user's settings: 30,000 EUR, three
// positions, BoursoBank Trader in a PEA.
TRunHistory RunHistory() {
    // Runs the three-year backtest on the standard variants, with no delay and no store. The
    // extension callback copies the history the runner hands it into the local variable, which is
    // returned only after Run has finished. The callback contributes nothing to the report.
    TRunHistory history;
    TBacktestRunner runner(Symbols, StandardVariants());
    runner.SetYears(3);
    runner.SetDelayMs(0);
    runner.SetUseStore(false);
    TSizingParams sizing = TSizingParams::Default();
    sizing.Capital = 30000;
    sizing.MaxPositions = 3;
    sizing.FeePlan = TFeePlan::fpBoursoTrader;
    sizing.IsPEA = true;
    runner.SetSizing(sizing);
    runner.SetExtension([&](const TRunHistory& AHistory) {
        history = AHistory;
        return TReportAddition{};
    });
    runner.Run({}, {});
    return history;
}

class PortfolioReplay : public testing::Test {
protected:
    // The history is built and the strategy simulated once for the whole suite. The callback
    // appends each scan evening the simulation reports to Evenings, so later tests can rerun the
    // scanner on them.
    static void SetUpTestSuite() {
        Quotes = std::make_unique<test::TOfflineQuotes>(WithIndex());
        History = std::make_unique<TRunHistory>(RunHistory());
        Sessions = PeriodSessions(*History);
        Book = SimulateStrategy(*History, Sessions,
                                [](const TScanEvening& AEvening) { Evenings.push_back(AEvening); });
    }
    static void TearDownTestSuite() {
        Quotes.reset();
        History.reset();
        Evenings.clear();
    }

    static const TPriceSeries& SeriesOf(const std::string& ASymbol) {
        for (const TRunSymbol& symbol : History->Symbols) {
            if (symbol.Series.Symbol() == ASymbol) {
                return symbol.Series;
            }
        }
        throw std::runtime_error("no history of " + ASymbol);
    }
    // The close of ASymbol on ADay or the session before it.
    static double CloseOn(const std::string& ASymbol, TDateTime ADay) {
        const TPriceSeries& series = SeriesOf(ASymbol);
        return series.Bars()[series.IndexOfFirstOnOrAfter(ADay + 1) - 1].Close;
    }

    static inline std::unique_ptr<test::TOfflineQuotes> Quotes;
    static inline std::unique_ptr<TRunHistory> History;
    static inline std::vector<TDateTime> Sessions;
    static inline TPortfolioBook Book;
    static inline std::vector<TScanEvening> Evenings;
};

TEST_F(PortfolioReplay, EveryFigureReconcilesWithTheTrades) {
    ASSERT_EQ(Book.Days.size(), Sessions.size());
    ASSERT_GT(Book.Trades.size(), 20u);
    double results = 0;
    for (const TTrade& trade : Book.Trades) {
        results += trade.ResultEur();
        // The evening of its signal's scan came before the purchase.
        EXPECT_GT(trade.EntryDate, trade.SignalDate) << trade.Symbol;
        EXPECT_EQ(trade.Shares, std::floor(trade.Shares));
    }
    // The book's final value must equal the capital plus the sum of trade results, to within half
    // a cent.
    EXPECT_NEAR(Book.FinalValue(), Book.Capital + results, 0.005);

    for (const TPortfolioDay& day : Book.Days) {
        SCOPED_TRACE(FrenchDate(day.Date));
        EXPECT_GE(day.Cash, -1e-9);
        int held = 0;
        double invested = 0;
        for (const TTrade& trade : Book.Trades) {
            // A trade counts as held from its entry day until the day before its exit. A trade
            // closed by the period's end stays held through the last day.
            const bool open =
                trade.EntryDate <= day.Date &&
                (day.Date < trade.ExitDate || trade.Reason == TExitReason::erPeriodEnd);
            if (open) {
                ++held;
                // Holdings are valued at each day's close, or at the previous session's close if
                // that symbol has no bar on the day.
                invested += trade.Shares * CloseOn(trade.Symbol, day.Date);
            }
        }
        EXPECT_EQ(day.Positions, held);
        EXPECT_LE(held, History->Sizing.MaxPositions);
        EXPECT_NEAR(day.Invested, invested, 1e-6);
    }
}

// Each evening's rows are those the daily scanner gives, run as of that evening over the same
// data on the stocks not held, with the settings of the portfolio of that evening.
TEST_F(PortfolioReplay, EveningRowsAreTheDailyScannersOwn) {
    std::vector<const TScanEvening*> chosen;
    // About twelve evenings are taken, spread evenly. With 750 evenings the step is 750 / 12 = 62,
    // which picks indices 0, 62, … 744, thirteen in all. With fewer than twelve evenings the step
    // is 1.
    for (std::size_t i = 0; i < Evenings.size();
         i += std::max<std::size_t>(1, Evenings.size() / 12)) {
        chosen.push_back(&Evenings[i]);
    }
    ASSERT_GE(chosen.size(), 10u);
    int compared = 0;
    for (const TScanEvening* evening : chosen) {
        SCOPED_TRACE(FrenchDate(evening->Date));
        std::vector<std::string> notHeld;
        for (const std::string& symbol : Symbols) {
            if (std::find(evening->Held.begin(), evening->Held.end(), symbol) ==
                evening->Held.end()) {
                notHeld.push_back(symbol);
            }
        }
        // The clock reads the evening's date plus 0.75 of a day, so the scanner runs as of that
        // evening.
        SetClock([evening] { return evening->Date + 0.75; });
        TDailyScanner scanner(notHeld);
        scanner.SetDelayMs(0);
        scanner.SetUseStore(false);
        scanner.SetSizing(evening->Sizing);
        std::vector<TScanRow> rows = scanner.Run({}, {});
        // Only signal rows are compared, on both sides.
        std::erase_if(rows, [](const TScanRow& R) { return R.Status != TScanStatus::ssSignal; });
        std::vector<TScanRow> mineRows = evening->Rows;
        std::erase_if(mineRows,
                      [](const TScanRow& R) { return R.Status != TScanStatus::ssSignal; });
        const auto names = [](const std::vector<TScanRow>& ARows) {
            std::string text;
            for (const TScanRow& row : ARows) {
                text += row.Symbol + " ";
            }
            return text;
        };
        // Comparing the symbol lists first stops the test before the loop indexes mineRows with
        // rows' positions, which would overrun if the counts differed.
        ASSERT_EQ(names(mineRows), names(rows));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const TScanRow& mine = mineRows[r];
            EXPECT_EQ(mine.Symbol, rows[r].Symbol);
            EXPECT_EQ(mine.SignalDate, rows[r].SignalDate);
            EXPECT_EQ(mine.Invalidated, rows[r].Invalidated);
            EXPECT_EQ(mine.Size.Valid, rows[r].Size.Valid);
            EXPECT_EQ(mine.Size.Shares, rows[r].Size.Shares);
            EXPECT_EQ(mine.Selected, rows[r].Selected);
            EXPECT_EQ(mine.SelectionNote, rows[r].SelectionNote);
            ++compared;
        }
    }
    ResetClock();
    EXPECT_GE(compared, 10);
}

// Histories cut at a session of the period give the same purchases up to that session.
TEST_F(PortfolioReplay, NoPurchaseDependsOnLaterSessions) {
    const TDateTime cut = Sessions[Sessions.size() / 2];
    TRunHistory shorter = *History;
    // The cut shortens everything the simulation reads: the period's end, every series, each
    // symbol's signal dates and the index.
    shorter.Period.Today = cut;
    for (TRunSymbol& symbol : shorter.Symbols) {
        symbol.Series = symbol.Series.Between(0, cut);
        std::erase_if(symbol.SignalDates, [&](TDateTime D) { return D > cut; });
    }
    shorter.Index = shorter.Index->Between(0, cut);
    const TPortfolioBook book = SimulateStrategy(shorter, PeriodSessions(shorter));

    // Entries are formatted and sorted, so trade order does not matter. Only purchases made up to
    // the cut are compared.
    const auto entries = [&](const TPortfolioBook& ABook) {
        std::vector<std::string> list;
        for (const TTrade& trade : ABook.Trades) {
            if (trade.EntryDate <= cut) {
                list.push_back(Format("%s %s %g x %g stop %g", trade.Symbol,
                                      FrenchDate(trade.EntryDate), trade.Shares, trade.EntryPrice,
                                      trade.StopPrice));
            }
        }
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_FALSE(entries(book).empty());
    EXPECT_EQ(entries(book), entries(Book));
}

TEST_F(PortfolioReplay, TheBenchmarksBuyOnTheFirstMorningAndHold) {
    const TPortfolioBook equal = SimulateEqualWeight(*History, Sessions);
    ASSERT_EQ(equal.Trades.size(), Symbols.size());
    double results = 0;
    for (const TTrade& trade : equal.Trades) {
        EXPECT_EQ(trade.EntryDate, Sessions.front());
        EXPECT_EQ(trade.Reason, TExitReason::erPeriodEnd);
        // With 30,000 EUR over twelve stocks each trade may cost at most 2,500 EUR. Brokerage is
        // 0.5% capped at 16.65, so a 2,500 EUR buy pays 12.50, and the cap applies only above
        // 3,330 EUR.
        EXPECT_LE(trade.Cost(), equal.Capital / static_cast<double>(Symbols.size()));
        EXPECT_NEAR(trade.Brokerage, std::min(0.005 * trade.Shares * trade.EntryPrice, 16.65),
                    1e-9);
        results += trade.ResultEur();
    }
    EXPECT_NEAR(equal.FinalValue(), equal.Capital + results, 0.005);

    const TPortfolioBook index = SimulateIndex(*History, Sessions);
    ASSERT_EQ(index.Trades.size(), 1u);
    EXPECT_EQ(index.Trades[0].TTF, 0) << "the index is not taxed";
    // The index trade puts the whole capital in, to within a cent, and pays no tax.
    EXPECT_NEAR(index.Trades[0].Cost(), index.Capital, 0.01) << "the whole capital is invested";
    EXPECT_NEAR(index.FinalValue(), index.Capital + index.Trades[0].ResultEur(), 0.005);
}

// A portfolio of random entries keeps the strategy's rules, months and stop distances, and
// enters only stocks that had no signal on the evening it chose them.
TEST_F(PortfolioReplay, RandomEntriesFollowTheStrategysRulesAndMonths) {
    const TPortfolioBook random =
        SimulateRandomEntries(*History, Sessions, Book, RandomEntriesSeed(0));
    ASSERT_EQ(random.Days.size(), Sessions.size());
    ASSERT_GT(random.Trades.size(), Book.Trades.size() / 2);

    std::map<int, int> strategyMonths;
    std::vector<double> strategyDistances;
    for (const TTrade& trade : Book.Trades) {
        ++strategyMonths[MonthNumber(trade.EntryDate)];
        // Each stop's distance is a fraction of the signal evening's close: a close of 100 with a
        // stop at 92 gives 0.08.
        strategyDistances.push_back(1 - trade.StopPrice / CloseOn(trade.Symbol, trade.SignalDate));
    }
    std::map<int, int> randomMonths;
    double results = 0;
    for (const TTrade& trade : random.Trades) {
        SCOPED_TRACE(trade.Symbol + " " + FrenchDate(trade.EntryDate));
        ++randomMonths[MonthNumber(trade.EntryDate)];
        // The result is rebuilt from its parts rather than taken from ResultEur, so the individual
        // fields are checked too.
        results += trade.Shares * trade.ExitPrice - trade.ExitBrokerage -
                   trade.Shares * trade.EntryPrice - trade.Brokerage - trade.TTF + trade.Dividends;
        // Chosen on the evening of the session before its entry, without a signal that evening.
        const auto session = std::find(Sessions.begin(), Sessions.end(), trade.EntryDate);
        // An entry on the first session would leave no evening before it, so this stops the test
        // before stepping back past the start.
        ASSERT_NE(session, Sessions.begin());
        EXPECT_EQ(trade.SignalDate, *(session - 1));
        for (const TRunSymbol& symbol : History->Symbols) {
            if (symbol.Series.Symbol() == trade.Symbol) {
                EXPECT_EQ(std::count(symbol.SignalDates.begin(), symbol.SignalDates.end(),
                                     trade.SignalDate),
                          0);
            }
        }
        // Every random stop distance must equal, within 1e-9, some distance the strategy itself
        // used.
        const double distance = 1 - trade.StopPrice / CloseOn(trade.Symbol, trade.SignalDate);
        EXPECT_TRUE(std::any_of(strategyDistances.begin(), strategyDistances.end(), [&](double D) {
            return std::abs(D - distance) < 1e-9;
        })) << distance;
    }
    for (const auto& [month, count] : randomMonths) {
        // No month holds more random entries than the strategy made that month.
        EXPECT_LE(count, strategyMonths[month]) << "month " << month;
    }
    EXPECT_NEAR(random.FinalValue(), random.Capital + results, 0.005);
    for (const TPortfolioDay& day : random.Days) {
        EXPECT_GE(day.Cash, -1e-9);
        EXPECT_LE(day.Positions, History->Sizing.MaxPositions);
    }

    // The draws are the seed's alone.
    const auto entries = [](const TPortfolioBook& ABook) {
        std::vector<std::string> list;
        for (const TTrade& trade : ABook.Trades) {
            list.push_back(trade.Symbol + FrenchDate(trade.EntryDate));
        }
        return list;
    };
    // The same seed must give the same entries, and another seed different ones.
    EXPECT_EQ(entries(SimulateRandomEntries(*History, Sessions, Book, RandomEntriesSeed(0))),
              entries(random));
    EXPECT_NE(entries(SimulateRandomEntries(*History, Sessions, Book, RandomEntriesSeed(1))),
              entries(random));
}

// The portfolio that follows the setting chosen blind each year buys only that setting's signals
// in that year; chosen the default setting every year, it is the strategy itself.
TEST_F(PortfolioReplay, BlindPortfolioFollowsEachYearsSetting) {
    ASSERT_EQ(History->Settings.size(), StandardVariants().size());
    ASSERT_FALSE(History->BlindYears.empty());
    const int firstYear = History->BlindYears.front().Year;
    // Only sessions from 1 January of the first blind year are simulated.
    const std::vector<TDateTime> later(
        std::lower_bound(Sessions.begin(), Sessions.end(), EncodeDate(firstYear, 1, 1)),
        Sessions.end());

    TRunHistory defaultEveryYear = *History;
    for (TBlindYear& year : defaultEveryYear.BlindYears) {
        // Setting 0 for every year must give the same trades as the plain strategy over the same
        // sessions.
        year.Setting = 0;
    }
    const auto entries = [](const TPortfolioBook& ABook) {
        std::vector<std::string> list;
        for (const TTrade& trade : ABook.Trades) {
            list.push_back(
                Format("%s %s %g", trade.Symbol, FrenchDate(trade.EntryDate), trade.Shares));
        }
        return list;
    };
    const TPortfolioBook asDefault = SimulateBlindStrategy(defaultEveryYear, later);
    EXPECT_FALSE(asDefault.Trades.empty());
    EXPECT_EQ(entries(asDefault), entries(SimulateStrategy(*History, later)));

    // A year without a choice makes no entry; the other year keeps its setting's signals.
    TRunHistory chosen = *History;
    // A setting of -1 for the first year must give no trades that year, while the last year trades
    // on setting 1.
    chosen.BlindYears.front().Setting = -1;
    chosen.BlindYears.back().Setting = 1;
    const TPortfolioBook book = SimulateBlindStrategy(chosen, later);
    EXPECT_FALSE(book.Trades.empty());
    // Its final value is the capital plus every trade's result, recomputed from the trades.
    double results = 0;
    for (const TTrade& trade : book.Trades) {
        results += trade.Shares * trade.ExitPrice - trade.ExitBrokerage -
                   trade.Shares * trade.EntryPrice - trade.Brokerage - trade.TTF + trade.Dividends;
    }
    EXPECT_NEAR(book.FinalValue(), book.Capital + results, 0.005);
    for (const TTrade& trade : book.Trades) {
        SCOPED_TRACE(trade.Symbol + " " + FrenchDate(trade.SignalDate));
        // Every trade's signal falls in the last blind year, so the year without a setting made
        // none.
        EXPECT_EQ(YearOf(trade.SignalDate), chosen.BlindYears.back().Year);
        const auto symbol =
            std::find_if(History->Symbols.begin(), History->Symbols.end(),
                         [&](const TRunSymbol& S) { return S.Series.Symbol() == trade.Symbol; });
        ASSERT_NE(symbol, History->Symbols.end());
        // SettingSignalDates is indexed by setting, so index 1 holds setting 1's signal dates for
        // this symbol.
        const std::vector<TDateTime>& days = symbol->SettingSignalDates[1];
        EXPECT_NE(std::find(days.begin(), days.end(), trade.SignalDate), days.end());
    }
}

// Ten years of the bundled histories, with their year of warm-up and the fifteen months the
// scan looks back on the first evening.
TEST(PortfolioReplayOfTenYears, StartsOnThePeriodsFirstSession) {
    const test::TOfflineQuotes quotes({"AI.PA", "OR.PA", "^FCHI"});
    TBacktestRunner runner({"AI.PA", "OR.PA"}, StandardVariants());
    runner.SetYears(10);
    runner.SetDelayMs(0);
    runner.SetUseStore(false);
    auto simulation = std::make_shared<TPortfolioSimulation>();
    runner.SetExtension(PortfolioExtension(simulation));
    const std::string report = runner.Run({}, {});
    // The report's headline names the two analysed stocks and a period ending on the histories'
    // last day.
    EXPECT_NE(report.find("Backtest sur 2 titre(s) analyse(s) sur 2, 10 an(s) : 22/02/2011 - "
                          "22/02/2021"),
              std::string::npos);
    ASSERT_FALSE(simulation->Empty());
    // The portfolio's days start on the period's first session, not during the warm-up before it.
    EXPECT_EQ(simulation->Strategy.Days.front().Date, EncodeDate(2011, 2, 22));
    EXPECT_EQ(simulation->Strategy.Days.back().Date, EncodeDate(2021, 2, 22));
    // The index benchmark runs over exactly the strategy's days.
    EXPECT_EQ(simulation->Index.Days.size(), simulation->Strategy.Days.size());
    EXPECT_FALSE(simulation->Strategy.Trades.empty());
    EXPECT_EQ(runner.AdditionFileNames().size(), 2u);
}

}  // namespace
}  // namespace cotalys
