/*
 * Runs the daily scanner with a follow-up opened on the position journal and checks the result:
 * held symbols are flagged and kept out of the selection, closed positions are left aside, and the
 * open ones are priced and turned into sizing limits. The follow-up is also driven on its own,
 * from a quote provider or from the price store alone. Opening it is tested with no journal and
 * with a file that is not a journal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/Core.h"
#include "positions/Positions.h"
#include "scanner/Scanner.h"
#include "support/OfflineQuotes.h"

namespace cotalys {
namespace {

// Rounds to whole cents so that amounts built from floating sums compare exactly.
long long Cents(double AEuros) {
    return std::llround(AEuros * 100);
}

// Buys on day ADay of February 2021 with default sizing parameters, then sets the stop at the
// level each case needs.
TPosition Bought(const char* ASymbol, int ADay, double APrice, std::int64_t AShares, double AStop) {
    TPosition position =
        TPosition::Bought(ASymbol, EncodeDate(2021, 2, ADay), APrice, AShares, TSizingParams());
    position.StopPrice = AStop;
    return position;
}

// Finds the scan row of ASymbol and reports a missing symbol by name.
const TScanRow& RowOf(const std::vector<TScanRow>& ARows, const std::string& ASymbol) {
    const auto row = std::find_if(ARows.begin(), ARows.end(),
                                  [&](const TScanRow& R) { return R.Symbol == ASymbol; });
    EXPECT_NE(row, ARows.end()) << ASymbol;
    return *row;
}

// On 22 February 2021 Kering and Unibail give a signal, Air Liquide does not (the bundled
// histories); the user holds Kering, Danone (which the scan's list does not name) and a symbol
// the quote service does not know.
TEST(JournalFollowUp, TheScanFollowsTheHeldSymbolsAndSizesWhatIsLeft) {
    // Only these symbols have bundled histories, so the ZZZ.PA position cannot be priced.
    const test::TOfflineQuotes quotes({"AI.PA", "KER.PA", "URW.PA", "BN.PA", "^FCHI"});
    TPositionJournal journal;
    journal.Add(Bought("KER.PA", 10, 540, 10, 500));
    journal.Add(Bought("BN.PA", 1, 55, 100, 50));
    journal.Add(Bought("ZZZ.PA", 15, 20, 10, 18));
    // With an exit date and price this position is closed: it is neither followed nor marked held.
    TPosition closed = Bought("AI.PA", 1, 136.10, 10, 133);
    closed.ExitDate = EncodeDate(2021, 2, 5);
    closed.ExitPrice = 137;
    journal.Add(closed);

    TSizingParams sizing;
    // Three open positions against a cap of four leave exactly one place for a new signal.
    sizing.MaxPositions = 4;
    const std::unique_ptr<TJournalFollowUp> followUp =
        OpenJournalFollowUp(sizing, TStopMode::smIntraday);
    // OpenJournalFollowUp yields nothing without a journal, so the positions added above must be
    // found here.
    ASSERT_TRUE(followUp);
    TDailyScanner scanner({"AI.PA", "KER.PA", "URW.PA"});
    // No pause between requests and no stored prices: every history comes from the offline quotes.
    scanner.SetDelayMs(0);
    scanner.SetUseStore(false);
    scanner.SetSizing(sizing);
    scanner.SetFollowUp(followUp.get());
    // BN.PA and ZZZ.PA are held but not in the scanner's list; they are priced by the follow-up
    // without adding rows.
    const std::vector<TScanRow> rows = scanner.Run({}, {});

    // Kering is not bought twice; three positions held leave one place, which Unibail takes.
    const TScanRow& kering = RowOf(rows, "KER.PA");
    EXPECT_EQ(kering.Status, TScanStatus::ssSignal);
    EXPECT_TRUE(kering.Held);
    EXPECT_FALSE(kering.Selected);
    EXPECT_EQ(kering.SelectionNote, "deja en portefeuille");
    EXPECT_TRUE(RowOf(rows, "URW.PA").Selected) << RowOf(rows, "URW.PA").SelectionNote;
    EXPECT_FALSE(RowOf(rows, "AI.PA").Held);
    EXPECT_EQ(rows.size(), 3u) << "the held symbols add no row";

    // The followed positions are not in journal order. BN.PA, bought on Monday 1 February, counts
    // 15 sessions to 22 February: 4 that week, 5 in each of the next two, and the Monday.
    const std::vector<TFollowedPosition> followed = followUp->Followed();
    ASSERT_EQ(followed.size(), 3u);
    EXPECT_EQ(followed[0].Position.Symbol, "BN.PA");
    EXPECT_EQ(followed[0].LastDate, EncodeDate(2021, 2, 22));
    EXPECT_EQ(followed[0].Sessions, 15);
    EXPECT_EQ(followed[1].Position.Symbol, "KER.PA");
    EXPECT_EQ(followed[1].LastDate, EncodeDate(2021, 2, 22));
    EXPECT_EQ(followed[1].LastClose, kering.LastClose);
    EXPECT_EQ(followed[2].Action, TFollowAction::faNoPrice);
    EXPECT_NE(followed[2].ActionText().find("cours indisponible : "), std::string::npos);

    // The limits are what the three positions commit at those closes, recomputed here.
    double risk = 0;
    double value = 0;
    // Each position is valued at its last close, or at its entry price when unpriced; its risk is
    // the fall to the stop times the slippage factor, never below zero.
    for (const TFollowedPosition& position : followed) {
        const double close = position.Action == TFollowAction::faNoPrice
                                 ? position.Position.EntryPrice
                                 : position.LastClose;
        risk += std::max(0.0, position.Position.Shares * (close - position.Position.StopPrice) *
                                  sizing.SlippageFactor);
        value += position.Position.Shares * close;
    }
    // The given sizing comes back with positions, invested amount and open risk as a percentage of
    // capital filled in; the capital is unchanged.
    const TSizingParams limits = followUp->Limits(sizing);
    EXPECT_EQ(limits.OpenPositions, 3);
    EXPECT_EQ(Cents(limits.InvestedAmount), Cents(value));
    EXPECT_NEAR(limits.OpenRiskPct, risk / sizing.Capital * 100, 1e-9);
    EXPECT_EQ(limits.Capital, sizing.Capital);

    // A fourth position fills the portfolio: Unibail is out of the limits.
    journal.Add(Bought("OR.PA", 15, 300, 5, 290));
    const std::unique_ptr<TJournalFollowUp> full =
        OpenJournalFollowUp(sizing, TStopMode::smIntraday);
    scanner.SetFollowUp(full.get());
    EXPECT_EQ(RowOf(scanner.Run({}, {}), "URW.PA").SelectionNote,
              "hors limite : nombre de positions atteint");
}

TEST(JournalFollowUp, ThePositionsFollowedOnTheirOwn) {
    const test::TOfflineQuotes quotes({"AI.PA"});
    TStoredQuoteProvider provider;
    provider.SetUseStore(false);
    // Air Liquide, bought on 1 February with a stop at 133: the low of 17/02 is 133 exactly, that
    // of 19/02 132.15.
    TJournalFollowUp followUp({Bought("AI.PA", 1, 136.10, 10, 133)}, TSizingParams(),
                              TStopMode::smIntraday);
    // Until FollowFrom runs, the position is unpriced with the reason "non suivie".
    EXPECT_EQ(followUp.Followed().front().ActionText(), "cours indisponible : non suivie");
    followUp.FollowFrom(provider, EncodeDate(2021, 2, 19));
    const TFollowedPosition followed = followUp.Followed().front();
    // A low equal to the stop counts as reaching it; the 14 sessions are the weekdays from 2 to 19
    // February.
    EXPECT_EQ(followed.Action, TFollowAction::faStopHit);
    EXPECT_EQ(followed.StopDate, EncodeDate(2021, 2, 17));
    EXPECT_EQ(followed.LastClose, 132.15);
    EXPECT_EQ(followed.Sessions, 14);
}

TEST(JournalFollowUp, BetweenTwoScansThePricesComeFromTheStoreAlone) {
    const test::TempDir cache;
    TPriceStore store(cache.Path());
    TStoredHistory history;
    history.FirstDay = EncodeDate(2021, 2, 1);
    history.LastDay = EncodeDate(2021, 2, 3);
    // Three bars closing at 135, 136 and 137, every low at 134, above the 133 stop.
    for (int day = 1; day <= 3; ++day) {
        history.Bars.push_back(
            TPriceBar::New(EncodeDate(2021, 2, day), 135, 137, 134, 134 + day, 1000));
    }
    store.Write("AI.PA", history, true);
    TJournalFollowUp followUp(
        {Bought("AI.PA", 1, 136.10, 10, 133), Bought("OR.PA", 1, 300, 2, 290)}, TSizingParams(),
        TStopMode::smIntraday);
    // Only the store is read: the history ends on 3 February although the evening is the 19th, so
    // two sessions follow the entry.
    followUp.FollowFromStore(store, EncodeDate(2021, 2, 19));
    const std::vector<TFollowedPosition> followed = followUp.Followed();
    EXPECT_EQ(followed[0].Action, TFollowAction::faHold) << followed[0].ActionText();
    EXPECT_EQ(followed[0].LastClose, 137);
    EXPECT_EQ(followed[0].LastDate, EncodeDate(2021, 2, 3));
    EXPECT_EQ(followed[0].Sessions, 2);
    // OR.PA has no stored history, so it is unpriced with that reason.
    EXPECT_EQ(followed[1].ActionText(), "cours indisponible : pas de cours en cache");
}

TEST(JournalFollowUp, NoJournalNoFollowUpAndAnUnreadableOneStops) {
    const test::TempDir folder;
    // No journal, no follow-up, and opening does not create the file.
    EXPECT_FALSE(OpenJournalFollowUp(TSizingParams(), TStopMode::smIntraday, folder.Path()));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / TPositionJournal::FileName))
        << "the scan does not make a journal";
    const std::string bytes = "pas une base";
    const std::filesystem::path file = folder.Write(TPositionJournal::FileName, bytes);
    // A file that is not a journal raises EPositionError and is left byte for byte as it was.
    EXPECT_THROW(OpenJournalFollowUp(TSizingParams(), TStopMode::smIntraday, folder.Path()),
                 EPositionError);
    EXPECT_EQ(test::ReadAll(file), bytes);
}

}  // namespace
}  // namespace cotalys
