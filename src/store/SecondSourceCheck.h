#pragma once

#include <string>
#include <vector>

#include "core/Core.h"

namespace cotalys {

// Relative difference of two closes of one session beyond which the quote service's history and
// the exchange's download disagree: a wrong ISIN or a differently adjusted series, not rounding.
constexpr double SecondSourceTolerance = 0.005;

// The bar of ADay in ABars (in ascending days), or null when there is none.
const TPriceBar* BarOn(const std::vector<TPriceBar>& ABars, TDateTime ADay);

// Whether AOther is within SecondSourceTolerance of AReference.
bool ClosesAgree(double AReference, double AOther);

// What differs between the stored history and the exchange's download on the days both cover.
struct TSourceDifference {
    enum class TKind { dkMissingInSecond, dkMissingInStore, dkClose, dkSplit };
    TKind Kind = TKind::dkClose;
    TDateTime FirstDay = 0;
    TDateTime LastDay = 0;  // the same day except for a split, which spans its sessions
    double Stored = NaN;    // the stored close (of the first day for a split)
    double Second = NaN;    // the exchange's close
    double Factor = NaN;    // a split: the stored closes over the exchange's, about a share ratio
    int Sessions = 1;

    // The French line that says it, without line break.
    std::string Text() const;
};

// The comparison of a stored history with the exchange's download of the same share.
struct TSecondSourceCheck {
    TDateTime FirstDay = 0;  // the days both cover, 0 when they share none
    TDateTime LastDay = 0;
    int Compared = 0;  // sessions both hold in those days
    std::vector<TSourceDifference> Differences;
};

// Compares AStored with ASecond (bars in ascending days) over the days both cover: a session
// missing in one, closes more than SecondSourceTolerance apart, and runs of sessions whose
// closes differ by a share ratio (2, 3, 1.5...), a split applied in one and not the other.
TSecondSourceCheck CheckSecondSource(const std::vector<TPriceBar>& AStored,
                                     const std::vector<TPriceBar>& ASecond);

}  // namespace cotalys
