#pragma once

#include <cstddef>
#include <vector>

#include "signals/EntrySignal.h"

namespace cotalys {

// Per calendar year AFirst .. ALast of a list of signals: how many are dated in it, and the sum
// and count of their measured results at +20 sessions. Signals of other years are left out.
struct TYearSums {
    std::vector<int> Signals;
    std::vector<double> Sums;
    std::vector<int> Measured;

    TYearSums(int AFirst, int ALast, const std::vector<TEntrySignal>& ASignals);

    // The mean of the measured results of the years at indexes AFrom .. ATo - 1 (0 for AFirst),
    // NaN when none was measured.
    double Mean(std::size_t AFrom, std::size_t ATo) const;
    // The same for the year at AIndex alone.
    double Mean(std::size_t AIndex) const { return Mean(AIndex, AIndex + 1); }
};

}  // namespace cotalys
