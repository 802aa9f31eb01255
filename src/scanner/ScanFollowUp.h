#pragma once

#include <string>
#include <vector>

#include "core/Core.h"
#include "sizing/PositionSizing.h"

namespace cotalys {

// What a scan does, besides its own rows, for the positions the user already holds. The scan
// loads the history of every held symbol (also of one its list does not name) and hands it over,
// asks for the portfolio limits those positions leave before it selects the signals, and never
// retains a signal on a held symbol: that row's note reads "deja en portefeuille".
class TScanFollowUp {
public:
    virtual ~TScanFollowUp() = default;

    // The symbols of the positions held.
    virtual std::vector<std::string> HeldSymbols() const = 0;
    // The history the scan loaded of a held symbol, ending on the scan's day.
    virtual void Follow(const TPriceSeries& ASeries) = 0;
    // A held symbol whose history could not be loaded, and why.
    virtual void FollowFailed(const std::string& ASymbol, const std::string& AMessage) = 0;
    // The settings the selection uses once every held symbol is followed: ASizing with the
    // positions already open, the risk they carry and the amount they hold.
    virtual TSizingParams Limits(const TSizingParams& ASizing) const = 0;
};

}  // namespace cotalys
