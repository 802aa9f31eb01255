/*
 * Builds the end-of-scan notification from the scan rows and the followed positions. ScanNotice
 * counts signals and errors, then chooses between a failure notice and the usual evening summary.
 * The ActionLines of positions that need an action come before either body, while Counted and
 * RowsWithStatus supply the title's numbers.
 */
#include "notify/ScanNotice.h"

#include <algorithm>

#include "core/Core.h"

namespace cotalys {

int RowsWithStatus(const std::vector<TScanRow>& ARows, TScanStatus AStatus) {
    return static_cast<int>(std::count_if(
        ARows.begin(), ARows.end(), [AStatus](const TScanRow& R) { return R.Status == AStatus; }));
}

namespace {

// "1 stop touche", "2 stops touches"; nothing for none.
std::string Counted(int ACount, const char* AOne, const char* AMany) {
    // Each non-empty count carries its own ", ", so joined counts read "1 stop touche, 2 signal(s)
    // ce soir".
    return ACount == 0 ? std::string() : Format(ACount == 1 ? AOne : AMany, ACount) + ", ";
}

// The lines of the positions asking for an action, stops first.
std::string ActionLines(const std::vector<TFollowedPosition>& APositions) {
    std::string lines;
    // Looping over the actions outside and the positions inside lists every stop hit before any
    // planned exit, each group in the order of APositions.
    for (const TFollowAction action : {TFollowAction::faStopHit, TFollowAction::faPlannedExit}) {
        for (const TFollowedPosition& followed : APositions) {
            if (followed.Action == action) {
                lines += followed.Position.Symbol + " : " + followed.ActionText() + "\n";
            }
        }
    }
    return lines;
}

}  // namespace

TScanNotice ScanNotice(const std::vector<TScanRow>& ARows,
                       const std::vector<TFollowedPosition>& APositions) {
    const int signals = RowsWithStatus(ARows, TScanStatus::ssSignal);
    const int errors = RowsWithStatus(ARows, TScanStatus::ssError);
    const TFollowTotals totals = FollowTotals(APositions);
    TScanNotice notice;
    // Failure needs strictly more than half: 3 errors in 6 rows gives 6 > 6, false, so the usual
    // notice is kept, while 4 of 6 gives 8 > 6. Because errors > 0, find_if always finds a row.
    if (errors > 0 && 2 * errors > static_cast<int>(ARows.size())) {
        const auto failed = std::find_if(ARows.begin(), ARows.end(), [](const TScanRow& R) {
            return R.Status == TScanStatus::ssError;
        });
        notice.Title = Format("Cotalys : scan en echec (%d erreur(s))", errors);
        notice.Body = ActionLines(APositions) + failed->Symbol + " : " + failed->ErrorText;
        notice.Critical = true;
        return notice;
    }
    notice.Title = "Cotalys : " + Counted(totals.StopsHit, "%d stop touche", "%d stops touches") +
                   Counted(totals.PlannedExits, "%d sortie prevue", "%d sorties prevues") +
                   Format("%d signal(s) ce soir", signals);
    std::string signalLines;
    for (const TScanRow& row : ARows) {
        if (row.Status != TScanStatus::ssSignal) {
            continue;
        }
        // A held symbol's note is shown whatever its sizing. Otherwise only selected rows with a
        // valid size are named, so a signal can leave no line.
        if (row.Held) {
            signalLines +=
                (signalLines.empty() ? "" : "\n") + row.Symbol + " : " + row.SelectionNote;
        } else if (row.Selected && row.Size.Valid) {
            signalLines += (signalLines.empty() ? "" : "\n") +
                           Format("%s : %d titre(s)", row.Symbol, row.Size.Shares);
        }
    }
    if (signals == 0) {
        signalLines = Format("Aucun signal ; %d titre(s) a surveiller",
                             RowsWithStatus(ARows, TScanStatus::ssWatch));
    } else if (signalLines.empty()) {
        signalLines = "Aucun signal retenu dans le portefeuille (reglages de taille)";
    }
    notice.Body = ActionLines(APositions) + signalLines;
    if (errors > 0) {
        notice.Title += Format("; %d erreur(s)", errors);
    }
    return notice;
}

}  // namespace cotalys
