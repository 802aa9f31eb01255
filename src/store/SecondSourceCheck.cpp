/*
 * Compares a stored daily history with the exchange's download on the days both cover, and turns
 * each difference into a French line. CheckSecondSource walks every day either side holds in that
 * span. It uses BarOn's binary search to pair the bars, and ClosesAgree to test each pair. When
 * two closes disagree, SplitFactor tells a share-ratio gap from a plain one. Runs of equal split
 * factors collapse into one difference.
 */
#include "store/SecondSourceCheck.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cotalys {
namespace {

// The ratios of the splits and share consolidations companies make.
constexpr std::array<double, 11> ShareRatios = {1.5, 2, 3, 4, 5, 8, 10, 20, 25, 50, 100};

// The share ratio AStored / ASecond stands for (above 1 or below 1), or NaN for none.
double SplitFactor(double AStored, double ASecond) {
    // The negated tests also turn away NaN closes, since NaN > 0 is false; a zero or negative
    // close has no ratio.
    if (!(AStored > 0) || !(ASecond > 0)) {
        return NaN;
    }
    const double ratio = AStored / ASecond;
    // Folds a ratio below 1 onto its inverse, so stored 10 against second 20 gives ratio 0.5 and
    // above 2. That matches share 2 and returns 0.5.
    const double above = std::max(ratio, 1 / ratio);
    for (const double share : ShareRatios) {
        // Allows twice the close tolerance, 1% of the ratio: 1.99 / 2 - 1 = -0.005, so 1.99 counts
        // as 2. Ratios are tried in ascending order and the first match wins.
        if (std::fabs(above / share - 1) <= 2 * SecondSourceTolerance) {
            return ratio >= 1 ? share : 1 / share;
        }
    }
    return NaN;
}

}  // namespace

const TPriceBar* BarOn(const std::vector<TPriceBar>& ABars, TDateTime ADay) {
    const auto at =
        std::lower_bound(ABars.begin(), ABars.end(), ADay,
                         [](const TPriceBar& ABar, TDateTime D) { return ABar.Date < D; });
    // lower_bound needs ABars sorted by ascending Date; the first bar not before ADay counts only
    // on an exact date.
    return at != ABars.end() && at->Date == ADay ? &*at : nullptr;
}

bool ClosesAgree(double AReference, double AOther) {
    // The tolerance scales with the reference close: against 100, a close of 100.5 agrees and
    // 100.6 does not.
    return std::fabs(AOther - AReference) <= SecondSourceTolerance * std::fabs(AReference);
}

std::string TSourceDifference::Text() const {
    const TFormatSettings fs = FrenchFormatSettings();
    switch (Kind) {
        case TKind::dkMissingInSecond:
            return Format("%s : seance en cache absente chez Euronext", FrenchDate(FirstDay));
        case TKind::dkMissingInStore:
            return Format("%s : seance Euronext absente du cache", FrenchDate(FirstDay));
        case TKind::dkClose:
            // The percentage is the exchange's close over the stored one: stored 10.00 and second
            // 10.20 give +2.0.
            return Format("%s : cloture %s en cache contre %s chez Euronext (%s %%)",
                          FrenchDate(FirstDay), FormatFloat("0.00", Stored, fs),
                          FormatFloat("0.00", Second, fs),
                          FormatFloat("+0.0;-0.0;0.0", (Second / Stored - 1) * 100, fs));
        case TKind::dkSplit:
            return Format(
                "du %s au %s (%d seance(s)) : cours en cache %s fois plus %s que chez Euronext, "
                "division du nominal appliquee dans une seule des deux sources",
                FrenchDate(FirstDay), FrenchDate(LastDay), Sessions,
                FormatFloat("0.##", Factor >= 1 ? Factor : 1 / Factor, fs),
                Factor >= 1 ? "hauts" : "bas");
    }
    return {};
}

TSecondSourceCheck CheckSecondSource(const std::vector<TPriceBar>& AStored,
                                     const std::vector<TPriceBar>& ASecond) {
    TSecondSourceCheck check;
    if (AStored.empty() || ASecond.empty()) {
        return check;
    }
    check.FirstDay = std::max(AStored.front().Date, ASecond.front().Date);
    check.LastDay = std::min(AStored.back().Date, ASecond.back().Date);
    // Disjoint spans reset both days to 0 and return no differences, with Compared left at 0.
    if (check.FirstDay > check.LastDay) {
        check.FirstDay = 0;
        check.LastDay = 0;
        return check;
    }
    using TKind = TSourceDifference::TKind;
    const auto inSpan = [&check](const TPriceBar& ABar) {
        return ABar.Date >= check.FirstDay && ABar.Date <= check.LastDay;
    };
    // Every day of the span either source holds, in order.
    std::vector<TDateTime> days;
    for (const auto* bars : {&AStored, &ASecond}) {
        for (const TPriceBar& bar : *bars) {
            if (inSpan(bar)) {
                days.push_back(bar.Date);
            }
        }
    }
    std::sort(days.begin(), days.end());
    // After sorting, a day both sources hold appears only once.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    for (const TDateTime day : days) {
        const TPriceBar* stored = BarOn(AStored, day);
        const TPriceBar* second = BarOn(ASecond, day);
        TSourceDifference difference;
        difference.FirstDay = day;
        difference.LastDay = day;
        // Every day comes from one of the two sides, so at most one of the two bars is null here.
        if (stored == nullptr || second == nullptr) {
            difference.Kind =
                stored == nullptr ? TKind::dkMissingInStore : TKind::dkMissingInSecond;
            check.Differences.push_back(difference);
            continue;
        }
        ++check.Compared;
        if (ClosesAgree(stored->Close, second->Close)) {
            continue;
        }
        difference.Stored = stored->Close;
        difference.Second = second->Close;
        difference.Factor = SplitFactor(stored->Close, second->Close);
        difference.Kind = std::isnan(difference.Factor) ? TKind::dkClose : TKind::dkSplit;
        // A split shows on every session on one side of it: one line for the run.
        if (difference.Kind == TKind::dkSplit && !check.Differences.empty()) {
            TSourceDifference& previous = check.Differences.back();
            // Only the difference just before can grow, so a missing day or a plain close gap in
            // between starts a new run. Factors compare exactly because SplitFactor returns a
            // table value or its inverse. The run keeps its first day's Stored and Second.
            if (previous.Kind == TKind::dkSplit && previous.Factor == difference.Factor) {
                previous.LastDay = day;
                ++previous.Sessions;
                continue;
            }
        }
        check.Differences.push_back(difference);
    }
    return check;
}

}  // namespace cotalys
