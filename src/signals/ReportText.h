#pragma once

#include <string>
#include <vector>

namespace cotalys {

// The lines of a text report joined by CR LF, with no break after the last one.
std::string JoinLines(const std::vector<std::string>& ALines);

// "-" for NaN, else a signed percentage with one decimal and " %" ("+1,5 %").
std::string Pct1(double AValue);

}  // namespace cotalys
