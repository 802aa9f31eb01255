#pragma once

#include <string>
#include <vector>

#include "positions/Positions.h"
#include "scanner/Scanner.h"

namespace cotalys {

// The title and body of the notification that ends a scan, in plain text.
struct TScanNotice {
    std::string Title;
    std::string Body;
    bool Critical = false;  // the scan failed: shown with critical urgency
};

// How many of ARows have the status AStatus.
int RowsWithStatus(const std::vector<TScanRow>& ARows, TScanStatus AStatus);

// "Cotalys : N signal(s) ce soir" over the signal rows; the body names the signals retained in
// the portfolio with their quantity ("AI.PA : 12 titre(s)", one a line) and those on a symbol
// already held ("KER.PA : deja en portefeuille"), says when none of the
// signals was retained, or without signal reads "Aucun signal ; K titre(s) a surveiller". The
// positions of APositions that ask for an action come first, in the title ("Cotalys : 1 stop
// touche, 2 signal(s) ce soir") and in the body, one a line ("AI.PA : stop touche : vendre a
// l'ouverture").
// A scan where more than half of the stocks failed (all of them included) is no quiet evening:
// "Cotalys : scan en echec (40 erreur(s))", critical, the first failure's reason as the body,
// the positions' actions still first. Fewer failures add "; 3 erreur(s)" to the usual title.
TScanNotice ScanNotice(const std::vector<TScanRow>& ARows,
                       const std::vector<TFollowedPosition>& APositions = {});

}  // namespace cotalys
