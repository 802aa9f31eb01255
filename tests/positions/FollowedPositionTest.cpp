#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Core.h"
#include "positions/Positions.h"
#include "sizing/PositionSizing.h"
#include "support/OfflineQuotes.h"

namespace cotalys {
namespace {

long long Cents(double AEuros) {
    return std::llround(AEuros * 100);
}

// Monday 1 February 2021, the entry day of the positions below.
const TDateTime EntryDay = EncodeDate(2021, 2, 1);

TDateTime NextWeekday(TDateTime ADay) {
    do {
        ADay += 1;
    } while (IsoDayOfWeek(ADay) > 5);
    return ADay;
}

// A session of the hand-made histories: its low and close (open and high around them).
struct TSession {
    double Low;
    double Close;
};

// A history of ASymbol: the Friday before the entry, the entry day (whose low is below every
// stop: the user bought after it), then ASessions on the weekdays after it.
TPriceSeries History(const std::vector<TSession>& ASessions, const char* ASymbol = "TST.PA") {
    TPriceSeries series(ASymbol);
    series.Add(TPriceBar::New(EntryDay - 3, 104, 106, 103, 105, 1000));
    series.Add(TPriceBar::New(EntryDay, 104, 106, 90, 105, 1000));
    TDateTime day = EntryDay;
    for (const TSession& session : ASessions) {
        day = NextWeekday(day);
        series.Add(TPriceBar::New(day, session.Close, session.Close + 1, session.Low, session.Close,
                                  1000));
    }
    return series;
}

// 100 shares bought at 105 with 2.50 EUR of brokerage and 42 EUR of tax, stop at 100.
TPosition Held(const char* ASymbol = "TST.PA") {
    TPosition position;
    position.Id = 7;
    position.Symbol = ASymbol;
    position.EntryDate = EntryDay;
    position.EntryPrice = 105;
    position.Shares = 100;
    position.Brokerage = 2.5;
    position.TTF = 42;
    position.StopPrice = 100;
    position.PlannedExit = PlannedExitDate(EntryDay);
    return position;
}

// A flat fee of 2.50 EUR per order and a slippage of 1.25.
TSizingParams Fees() {
    TSizingParams sizing;
    sizing.FeeFixed = 2.5;
    return sizing;
}

std::vector<TSession> Quiet(int ACount) {
    return std::vector<TSession>(ACount, TSession{102, 104});
}

TEST(FollowedPosition, StopsExitsAndQuietDays) {
    std::vector<TSession> nineteen = Quiet(19);
    std::vector<TSession> twenty = Quiet(20);
    const struct {
        const char* Case;
        std::vector<TSession> Sessions;
        TStopMode Mode;
        TFollowAction Action;
        int StopSession;  // 1-based session after the entry that reached the stop; 0 for none
    } cases[] = {
        {"the low at the stop",
         {{101, 103}, {100, 102}, {101, 103}},
         TStopMode::smIntraday,
         TFollowAction::faStopHit,
         2},
        {"a low under the stop, a close above it, on the close",
         {{101, 103}, {99, 102}},
         TStopMode::smClose,
         TFollowAction::faHold,
         0},
        {"a close at the stop",
         {{101, 103}, {99, 102}, {98, 100}},
         TStopMode::smClose,
         TFollowAction::faStopHit,
         3},
        {"a gap below the stop",
         {{101, 103}, {94, 96}},
         TStopMode::smIntraday,
         TFollowAction::faStopHit,
         2},
        {"the entry day's low does not count",
         {{101, 103}},
         TStopMode::smIntraday,
         TFollowAction::faHold,
         0},
        {"the 19th session", nineteen, TStopMode::smIntraday, TFollowAction::faHold, 0},
        {"the 20th session", twenty, TStopMode::smIntraday, TFollowAction::faPlannedExit, 0},
        {"a stop before the 20th session comes first",
         [&] {
             std::vector<TSession> sessions = twenty;
             sessions[4] = {99.5, 101};
             return sessions;
         }(),
         TStopMode::smIntraday, TFollowAction::faStopHit, 5},
    };
    for (const auto& c : cases) {
        const TPriceSeries series = History(c.Sessions);
        const TFollowedPosition followed = FollowPosition(Held(), series, c.Mode, Fees());
        EXPECT_EQ(followed.Action, c.Action) << c.Case;
        EXPECT_EQ(followed.Sessions, static_cast<int>(c.Sessions.size())) << c.Case;
        EXPECT_EQ(followed.StopDate, c.StopSession == 0 ? 0 : series.GetBar(1 + c.StopSession).Date)
            << c.Case;
        const double close = c.Sessions.back().Close;
        EXPECT_EQ(followed.LastClose, close) << c.Case;
        // Sold at the close with 2.50 EUR of brokerage, against 10 500 + 2.50 + 42 paid.
        EXPECT_EQ(Cents(followed.Result.Euros), Cents(100 * close - 2.5 - 10544.5)) << c.Case;
        EXPECT_EQ(Cents(followed.Value), Cents(100 * close)) << c.Case;
        EXPECT_EQ(Cents(followed.Risk), Cents(std::max(0.0, 100 * (close - 100) * 1.25))) << c.Case;
    }
}

TEST(FollowedPosition, TheActionsInWords) {
    const TPriceSeries stopped = History({{99, 101}});
    EXPECT_EQ(FollowPosition(Held(), stopped, TStopMode::smIntraday, Fees()).ActionText(),
              "stop touche : vendre a l'ouverture");
    EXPECT_EQ(
        FollowPosition(Held(), History(Quiet(20)), TStopMode::smIntraday, Fees()).ActionText(),
        "20 seances : sortie prevue");
    EXPECT_EQ(FollowPosition(Held(), History(Quiet(3)), TStopMode::smIntraday, Fees()).ActionText(),
              "en cours");
    const TFollowedPosition unpriced = UnpricedPosition(Held(), "service injoignable", Fees());
    EXPECT_EQ(unpriced.ActionText(), "cours indisponible : service injoignable");
    EXPECT_TRUE(std::isnan(unpriced.Result.Euros));
    // Without a history, the position is taken at its entry price: 100 x 5 x 1.25 at risk.
    EXPECT_EQ(Cents(unpriced.Risk), Cents(625));
    EXPECT_EQ(Cents(unpriced.Value), Cents(10500));
}

TEST(FollowedPosition, ASymbolWithoutABarThatDayKeepsItsLastSession) {
    // The history stops on the third session; the evening is later.
    const TPriceSeries series = History(Quiet(3));
    const TFollowedPosition followed =
        FollowPosition(Held(), series, TStopMode::smIntraday, Fees());
    EXPECT_EQ(followed.LastDate, series.GetBar(series.Count() - 1).Date);
    EXPECT_EQ(followed.Sessions, 3);
    EXPECT_EQ(followed.Action, TFollowAction::faHold);
    EXPECT_NE(FollowedLines({followed})[2].find(FrenchDate(followed.LastDate)), std::string::npos);
}

TEST(FollowedPosition, TheSectionAndItsTotalsReconcile) {
    TPosition second = Held("AUTRE.PA");
    second.Id = 8;
    second.StopPrice = NaN;
    const std::vector<TFollowedPosition> followed = {
        FollowPosition(Held(), History({{99, 101}}), TStopMode::smIntraday, Fees()),
        FollowPosition(second, History(Quiet(20), "AUTRE.PA"), TStopMode::smIntraday, Fees()),
    };
    const TFollowTotals totals = FollowTotals(followed);
    EXPECT_EQ(totals.Positions, 2);
    EXPECT_EQ(totals.StopsHit, 1);
    EXPECT_EQ(totals.PlannedExits, 1);
    EXPECT_EQ(totals.Actions(), 2);
    // 100 x 101 - 2.50 - 10 544.50 = -447; 100 x 104 - 2.50 - 10 544.50 = -147.
    EXPECT_EQ(Cents(totals.Result), Cents(-594));
    // The first closed back above its stop: 100 x 1 x 1.25; the second, without stop, risks all.
    EXPECT_EQ(Cents(totals.Risk), Cents(125 + 10400));
    EXPECT_EQ(Cents(totals.Value), Cents(20500));
    const std::vector<std::string> lines = FollowedLines(followed);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Mes positions");
    test::ExpectInOrder(
        lines[2], {"7", "TST.PA", "01/02/2021", "105,00", "100", "101,00", "02/02/2021", "-447,00",
                   "-4,24", "1,0 %", "1", "stop touche : vendre a l'ouverture"});
    test::ExpectInOrder(lines[3], {"8", "AUTRE.PA", "104,00", "-147,00", " - ", "20",
                                   "20 seances : sortie prevue"});
    EXPECT_EQ(lines[4],
              "  Mes positions : 2 ouverte(s), 1 stop(s) touche(s), 1 sortie(s) prevue(s) | "
              "valeur 20 500,00 EUR, resultat apres frais -594,00 EUR, risque aux stops "
              "10 525,00 EUR");
}

}  // namespace
}  // namespace cotalys
