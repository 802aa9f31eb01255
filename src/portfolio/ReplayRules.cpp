/*
 * Applies the portfolio rules shared by evening-scan replays to a ledger over a session tape.
 * During each session, SellAtStopsAndPlannedExits closes positions. Each evening, EveningSizing
 * rebuilds the sizing settings from the ledger's open positions, and HasRoomForAnEntry decides
 * whether any entry could be retained. SeriesOf gives the series pointers a tape is built from,
 * and they point into AHistory.
 */
#include "portfolio/ReplayRules.h"

#include <algorithm>

#include "scanner/Scanner.h"

namespace cotalys {

std::vector<const TPriceSeries*> SeriesOf(const TRunHistory& AHistory) {
    std::vector<const TPriceSeries*> series;
    for (const TRunSymbol& symbol : AHistory.Symbols) {
        series.push_back(&symbol.Series);
    }
    return series;
}

void SellAtStopsAndPlannedExits(TPortfolioLedger& ALedger, const TSessionTape& ATape,
                                TStopMode AMode) {
    // Counts down from the last index, so a sale that removes entry p leaves the lower indices
    // still to visit in place.
    for (std::size_t p = ALedger.Open().size(); p-- > 0;) {
        const TOpenPosition& position = ALedger.Open()[p];
        const int bar = ATape.BarOn(position.Symbol);
        // Skips symbols without a bar this session and positions bought during this very session.
        if (bar < 0 || position.EntryBar == bar) {
            continue;
        }
        const TPriceBar& today = ATape.Bar(position.Symbol, bar);
        const double stop = position.Trade.StopPrice;
        if (AMode == TStopMode::smIntraday && today.Low <= stop) {
            // A session that opens below the stop cannot be sold at the stop.
            ALedger.Sell(p, std::min(today.Open, stop), TExitReason::erStop);
        } else if (AMode == TStopMode::smClose && today.Close <= stop) {
            ALedger.Sell(p, today.Close, TExitReason::erStop);
        } else if (bar - position.EntryBar >= SignalHorizonSessions) {
            ALedger.Sell(p, today.Close, TExitReason::erHorizon);
        }
    }
}

TSizingParams EveningSizing(const TSizingParams& ASizing, const TPortfolioLedger& ALedger,
                            const TSessionTape& ATape, double AValue) {
    TSizingParams sizing = ASizing;
    sizing.Capital = AValue;
    sizing.OpenPositions = static_cast<int>(ALedger.Open().size());
    sizing.InvestedAmount = ALedger.Invested();
    double risk = 0;
    for (const TOpenPosition& position : ALedger.Open()) {
        const double distance = ATape.LastClose(position.Symbol) - position.Trade.StopPrice;
        // A last close already under the stop adds zero risk, not a negative amount.
        risk += std::max(0.0, position.Trade.Shares * distance * sizing.SlippageFactor);
    }
    // E.g. 300 at risk on a value of 10000 gives 3, a percentage.
    sizing.OpenRiskPct = risk / AValue * 100;
    return sizing;
}

bool HasRoomForAnEntry(const TSizingParams& ASizing) {
    return ASizing.MaxPositions - ASizing.OpenPositions > 0 &&
           ASizing.MaxTotalRiskPct - ASizing.OpenRiskPct >= TDailyScanner::MinRiskLeftPct &&
           ASizing.Capital - ASizing.InvestedAmount > 0;
}

}  // namespace cotalys
