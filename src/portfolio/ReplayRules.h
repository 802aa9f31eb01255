#pragma once

#include <vector>

#include "backtest/Backtest.h"
#include "portfolio/PortfolioLedger.h"
#include "signals/EntrySignals.h"
#include "sizing/PositionSizing.h"

namespace cotalys {

// The rules every replay of the evening scan follows on its portfolio, whatever chose its
// entries.

// The histories of AHistory's symbols, in its order, for a session tape.
std::vector<const TPriceSeries*> SeriesOf(const TRunHistory& AHistory);

// Sells the positions bought before today that trade today: at the stop (intraday: the stop, or
// the open when the session opens below it; at the close for a close stop), else at the close of
// the planned exit's session.
void SellAtStopsAndPlannedExits(TPortfolioLedger& ALedger, const TSessionTape& ATape,
                                TStopMode AMode);

// The scan's sizing settings holding the ledger's portfolio this evening, worth AValue: its
// open positions, their risk at the last close and the amount invested.
TSizingParams EveningSizing(const TSizingParams& ASizing, const TPortfolioLedger& ALedger,
                            const TSessionTape& ATape, double AValue);

// Whether the selection could retain anything, by its first rules: a free position, risk left
// to take and cash left.
bool HasRoomForAnEntry(const TSizingParams& ASizing);

}  // namespace cotalys
