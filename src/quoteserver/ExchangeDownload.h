#pragma once

#include <string>

#include "core/Core.h"

namespace cotalys {

// The exchange's history download of AIsin as the exchange sends it: the preamble (title,
// period, ISIN), the header line, then the sessions of ASeries in the two years up to AEnd's
// day, newest first, with dd/mm/yyyy dates and "." decimals. No series (an ISIN the service
// does not know) gives the preamble and the header alone, as the exchange answers such an ISIN.
std::string ExchangeDownload(const TPriceSeries* ASeries, const std::string& AIsin, TDateTime AEnd);

}  // namespace cotalys
