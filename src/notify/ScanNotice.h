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
TScanNotice ScanNotice(const std::vector<TScanRow>& ARows,
                       const std::vector<TFollowedPosition>& APositions = {});

}  // namespace cotalys
