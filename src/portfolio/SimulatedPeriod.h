#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/Core.h"

namespace cotalys {

// What the portfolio simulation of the latest backtest did over a span of days: the file it was
// read from, the sessions it was read at and the strategy's change of value between them.
struct TSimulatedPeriod {
    std::filesystem::path File;
    TDateTime From = 0;  // the last session of the file on or before the span's first day
    TDateTime To = 0;    // the last session of the file on or before the span's last day
    double ReturnPct = 0;
};

// The day-by-day portfolio file ("..._portefeuille.csv") of the latest backtest in AFolder whose
// sessions cover AFrom .. ATo, read as the simulation wrote it; nothing when no file covers the
// span. A file that cannot be read is passed over.
std::optional<TSimulatedPeriod> SimulatedPeriod(const std::filesystem::path& AFolder,
                                                TDateTime AFrom, TDateTime ATo);

// The closed positions' result AResultEuros (from AFrom to ATo) beside what the simulation did,
// both in % of ACapital: "Simulation du scanner sur la meme periode (du 01/02/2021 au
// 18/02/2021) : +1,2 % du capital ; mes positions cloturees : -0,1 % (-94,74 EUR)", or, without
// a simulation covering the span, what to run to get one.
std::string AgainstSimulationLine(double AResultEuros, double ACapital, TDateTime AFrom,
                                  TDateTime ATo, const std::optional<TSimulatedPeriod>& ASimulated);

}  // namespace cotalys
