/*
 * Per-year counts of signals and totals of their measured +20-session results, indexed from the
 * first year. Means over any run of years then come from these sums without scanning the signals
 * again.
 */
#include "signals/YearSums.h"

#include <cmath>

namespace cotalys {

TYearSums::TYearSums(int AFirst, int ALast, const std::vector<TEntrySignal>& ASignals) {
    const auto count = static_cast<std::size_t>(ALast - AFirst + 1);
    Signals.assign(count, 0);
    Sums.assign(count, 0);
    Measured.assign(count, 0);
    for (const TEntrySignal& signal : ASignals) {
        const int offset = YearOf(signal.Date) - AFirst;
        if (offset < 0 || offset >= static_cast<int>(count)) {
            continue;
        }
        const auto i = static_cast<std::size_t>(offset);
        Signals[i] += 1;
        // A NaN result still counts as a signal but is left out of Sums and Measured, so means use
        // measured signals only.
        if (!std::isnan(signal.Perf20)) {
            Sums[i] += signal.Perf20;
            Measured[i] += 1;
        }
    }
}

double TYearSums::Mean(std::size_t AFrom, std::size_t ATo) const {
    double sum = 0;
    int measured = 0;
    for (std::size_t i = AFrom; i < ATo; ++i) {
        sum += Sums[i];
        measured += Measured[i];
    }
    return measured > 0 ? sum / measured : NaN;
}

}  // namespace cotalys
