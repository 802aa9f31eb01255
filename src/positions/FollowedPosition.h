#pragma once

#include <string>
#include <vector>

#include "core/Core.h"
#include "positions/Position.h"
#include "signals/StopConfig.h"

namespace cotalys {

struct TSizingParams;

// What an open position asks of the user this evening, most urgent first.
enum class TFollowAction {
    faStopHit,      // a session since the entry reached the stop: sell at the next open
    faPlannedExit,  // the planned sessions have closed: the planned exit is due
    faHold,         // nothing to do
    faNoPrice       // no history to follow it with
};

// An open position followed with its symbol's history: where it stands at the last close.
struct TFollowedPosition {
    TPosition Position;
    TDateTime LastDate = 0;        // the last session of the history
    double LastClose = NaN;        // that session's close
    TPositionResult Result;        // if sold at the last close, after the sale's brokerage
    double StopDistancePct = NaN;  // (last close - stop) / last close x 100; NaN without stop
    double Risk = 0;               // EUR at risk at the stop, as the sizing computes it
    double Value = 0;              // EUR, the shares at the last close
    int Sessions = 0;              // sessions closed since the entry day
    TDateTime StopDate = 0;        // the first session that reached the stop; 0 when none
    TFollowAction Action = TFollowAction::faNoPrice;
    std::string Error;  // faNoPrice: why there is no history

    // "stop touche : vendre a l'ouverture", "20 seances : sortie prevue", "en cours", or
    // "cours indisponible" followed by the reason.
    std::string ActionText() const;
};

// APosition followed with ASeries, its symbol's history up to the evening: the stop is reached by
// a session after the entry day whose low (for AStopMode smClose, whose close) is at or below the
// stop, a gap below it included; the planned exit once PlannedSessions sessions have closed after
// the entry day. The result deducts the sale's brokerage as ASizing charges it.
TFollowedPosition FollowPosition(const TPosition& APosition, const TPriceSeries& ASeries,
                                 TStopMode AStopMode, const TSizingParams& ASizing);
// APosition without history: valued, and its risk taken, at its entry price; no result; AError
// says why.
TFollowedPosition UnpricedPosition(const TPosition& APosition, const std::string& AError,
                                   const TSizingParams& ASizing);

// The totals of a set of followed positions.
struct TFollowTotals {
    int Positions = 0;
    int StopsHit = 0;
    int PlannedExits = 0;
    double Value = 0;
    double Result = 0;
    double Risk = 0;

    // The positions that ask for an action (a stop reached or an exit due).
    int Actions() const { return StopsHit + PlannedExits; }
};
TFollowTotals FollowTotals(const std::vector<TFollowedPosition>& APositions);

// The lines of the "Mes positions" section: its title, the column header, one row per position
// and the summary line, without line ends.
std::vector<std::string> FollowedLines(const std::vector<TFollowedPosition>& APositions);

}  // namespace cotalys
