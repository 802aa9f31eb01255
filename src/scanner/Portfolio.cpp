/*
 * Orders the scan rows and decides which signal rows fit the portfolio limits left by the
 * positions already open. RowBefore gives the order SortRows applies. ApplyPortfolio then walks
 * the rows in their current order and lets ConsiderRow decide each signal against one shared
 * TBudget. Earlier rows therefore take slots, risk and cash before later ones, so the sort should
 * run first. The market overload wraps that selection with the CAC 40 phase filter.
 * PortfolioSummary totals what was retained.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Core.h"
#include "scanner/DailyScanner.h"

namespace cotalys {
namespace {

// The distance to support as a sort key: a row without support goes last in its group.
double DistanceKey(const TScanRow& ARow) {
    // NaN marks a row without support, and max() puts it after every real distance: 0.8 sorts
    // before NaN. Two NaN rows both map to max(), compare as the same distance and fall through to
    // the symbol.
    return std::isnan(ARow.DistSupportPct) ? std::numeric_limits<double>::max()
                                           : ARow.DistSupportPct;
}

// Distances differing by no more than a relative 1e-12 (at least 1e-12) are the same.
bool SameDistance(double A, double B) {
    // The tolerance scales with the smaller magnitude, floored at ZeroTolerance itself. For 200
    // against 200.0000000001, the tolerance is 200 × ZeroTolerance.
    const double tolerance =
        std::max(std::min(std::fabs(A), std::fabs(B)) * ZeroTolerance, ZeroTolerance);
    return std::fabs(A - B) <= tolerance;
}

// ASCII case-insensitive comparison: negative, zero or positive.
int CompareSymbols(const std::string& A, const std::string& B) {
    // Only A–Z are folded to lower case; any other byte, including non-ASCII ones, is compared by
    // its unsigned value.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    const std::size_t n = std::min(A.size(), B.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int a = lower(static_cast<unsigned char>(A[i]));
        const int b = lower(static_cast<unsigned char>(B[i]));
        if (a != b) {
            // Returns the difference of the folded bytes: "ab" against "AC" gives 'b' − 'c' = −1.
            return a - b;
        }
    }
    // On a common prefix the shorter symbol comes first: "AB" before "ABC".
    return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

// Orders by status enumerator order first. Within signals, rows whose rebound held come before
// invalidated ones, then younger before older, then higher score first. Every row, then, is
// ordered by distance to support and finally by symbol.
bool RowBefore(const TScanRow& A, const TScanRow& B) {
    if (A.Status != B.Status) {
        return A.Status < B.Status;
    }
    if (A.Status == TScanStatus::ssSignal) {
        if (A.Invalidated != B.Invalidated) {
            return !A.Invalidated;
        }
        if (A.SignalAge != B.SignalAge) {
            return A.SignalAge < B.SignalAge;
        }
        if (A.Score != B.Score) {
            return A.Score > B.Score;
        }
    }
    // Non-signal rows, and signals tied on the keys above, are ordered by closeness to support.
    const double a = DistanceKey(A);
    const double b = DistanceKey(B);
    if (!SameDistance(a, b)) {
        return a < b;
    }
    return CompareSymbols(A.Symbol, B.Symbol) < 0;
}

// What is left of the portfolio limits while the signals are walked down.
struct TBudget {
    // Can start at zero or below when the open positions already reach MaxPositions; every signal
    // is then refused.
    int SlotsLeft;
    // In percent of capital, reduced by each retained row's RiskPctOfCapital.
    double RiskLeftPct;
    // Can go negative; it is clamped to 0 where it caps a position.
    double CashLeft;
};

// Decides one signal row against the budget and, when it is retained, takes its share.
void ConsiderRow(TScanRow& ARow, const TSizingParams& ASizing, TBudget& ABudget,
                 bool AReboundFailed) {
    // A held symbol is never retained and takes nothing from the budget.
    if (ARow.Held) {
        ARow.SelectionNote = HeldNote;
        return;
    }
    // The full-size computation already failed, so the row is set aside with the reason from its
    // own limit.
    if (!ARow.Size.Valid) {
        ARow.SelectionNote = "ecarte : " + ARow.Size.LimitText();
        return;
    }
    if (ABudget.SlotsLeft <= 0) {
        ARow.SelectionNote = "hors limite : nombre de positions atteint";
        return;
    }
    if (ABudget.RiskLeftPct < TDailyScanner::MinRiskLeftPct) {
        ARow.SelectionNote = "hors limite : risque total atteint";
        return;
    }
    // Recomputes the size with caps cut to what is left. With Capital 10000, CashLeft 1500 and
    // MaxPositionPct 20, the cap becomes min(20, 15) = 15 %. With RiskPct 1 and RiskLeftPct 0.4,
    // the risk becomes 0.4 %.
    TSizingParams left = ASizing;
    left.RiskPct = std::min(ASizing.RiskPct, ABudget.RiskLeftPct);
    left.MaxPositionPct =
        std::min(ASizing.MaxPositionPct, std::max(ABudget.CashLeft, 0.0) / ASizing.Capital * 100);
    if (left.MaxPositionPct <= 0) {
        ARow.SelectionNote = "hors limite : capital entierement investi";
        return;
    }
    const TPositionSize size =
        ComputePositionSize(left, ARow.LastClose, ARow.StopPrice, ARow.Symbol);
    if (!size.Valid) {
        ARow.SelectionNote = "hors limite : budget restant insuffisant";
        return;
    }
    // Fewer shares than the unconstrained size means the remaining budget bound it, and the note
    // says by how much.
    ARow.SelectionNote = size.Shares < ARow.Size.Shares
                             ? Format("retenu, reduit de %d a %d titres (budget restant)",
                                      ARow.Size.Shares, size.Shares)
                             : std::string("retenu");
    if (AReboundFailed) {
        ARow.SelectionNote += ", rebond non tenu";
    }
    // The reduced size replaces the stored one, so the CSV and the report show what is actually
    // retained.
    ARow.Size = size;
    ARow.Selected = true;
    // Deducting here is what makes later rows in the walk see a smaller budget.
    ABudget.SlotsLeft -= 1;
    ABudget.RiskLeftPct -= size.RiskPctOfCapital;
    ABudget.CashLeft -= size.Amount;
}

}  // namespace

void TDailyScanner::SortRows(std::vector<TScanRow>& ARows) {
    // The distance tolerance makes "same distance" non-transitive; a merge sort stays within the
    // array whatever the comparison says, where std::sort's unguarded partition may not.
    std::stable_sort(ARows.begin(), ARows.end(), RowBefore);
}

void TDailyScanner::ApplyPortfolio(std::vector<TScanRow>& ARows, const TSizingParams& ASizing) {
    // Starts from the limits minus what the open positions already use.
    TBudget budget{ASizing.MaxPositions - ASizing.OpenPositions,
                   ASizing.MaxTotalRiskPct - ASizing.OpenRiskPct,
                   ASizing.Capital - ASizing.InvestedAmount};
    // Clears any earlier selection, so non-signal rows end with an empty note and a second call
    // starts fresh.
    for (TScanRow& row : ARows) {
        row.Selected = false;
        row.SelectionNote.clear();
    }
    // Signals whose rebound did not hold are only considered once every other has been served.
    for (const bool reboundFailed : {false, true}) {
        for (TScanRow& row : ARows) {
            // Each pass keeps the array order, so the sort still ranks rows within each group.
            if (row.Status == TScanStatus::ssSignal && row.Invalidated == reboundFailed) {
                ConsiderRow(row, ASizing, budget, reboundFailed);
            }
        }
    }
}

void TDailyScanner::ApplyPortfolio(std::vector<TScanRow>& ARows, const TSizingParams& ASizing,
                                   const TMarketContext& AMarket) {
    // The phase filter is off, so the selection runs plainly.
    if (!ASizing.OnlyFavorablePhase) {
        ApplyPortfolio(ARows, ASizing);
        return;
    }
    // Without index data the selection runs unfiltered, and each signal's note records that the
    // filter did not apply.
    if (!AMarket.Valid) {
        ApplyPortfolio(ARows, ASizing);
        for (TScanRow& row : ARows) {
            if (row.Status == TScanStatus::ssSignal) {
                row.SelectionNote += " (filtre de phase inactif : CAC 40 indisponible)";
            }
        }
        return;
    }
    if (AMarket.IsFavorable()) {
        ApplyPortfolio(ARows, ASizing);
        for (TScanRow& row : ARows) {
            if (row.Selected) {
                row.SelectionNote += ", phase CAC 40 favorable";
            }
        }
        return;
    }
    // In an unfavourable phase nothing is retained and no budget is spent. Held signals keep their
    // held note, other signals name the phase, and other rows get an empty note.
    for (TScanRow& row : ARows) {
        row.Selected = false;
        if (row.Status != TScanStatus::ssSignal) {
            row.SelectionNote.clear();
        } else if (row.Held) {
            row.SelectionNote = HeldNote;
        } else {
            row.SelectionNote = "ecarte : " + AMarket.PhaseText() + " (filtre de phase)";
        }
    }
}

std::string TDailyScanner::PortfolioSummary(const std::vector<TScanRow>& ARows) {
    int retained = 0;
    int reboundFailed = 0;
    double amount = 0;
    double risk = 0;
    for (const TScanRow& row : ARows) {
        if (row.Selected) {
            ++retained;
            amount += row.Size.Amount;
            risk += row.Size.RiskAmount;
        }
        // Counts every invalidated signal, retained or not.
        if (row.Status == TScanStatus::ssSignal && row.Invalidated) {
            ++reboundFailed;
        }
    }
    // The amounts are shown rounded to whole euros with French grouping.
    const TFormatSettings fs = FrenchFormatSettings();
    return Format(
        "Portefeuille : %d signal(aux) retenu(s), %s EUR a investir, perte totale prevue aux "
        "stops %s EUR, %d signal(aux) dont le rebond n'a pas tenu (traites en second)",
        retained, FormatFloat("#,##0", amount, fs), FormatFloat("#,##0", risk, fs), reboundFailed);
}

}  // namespace cotalys
