#pragma once

#include <string>
#include <vector>

namespace cotalys {

// One share of the CAC 40: its quote-service symbol and its ISIN, the code the exchange's own
// history download is asked by (empty when not known: the share then has no second source).
struct TListedShare {
    const char* Symbol;
    const char* Isin;
};

// The 40 constituents of the CAC 40 in their usual order, with their ISINs.
const std::vector<TListedShare>& CAC40Members();

// The ISIN of ASymbol (a CAC 40 share or the index itself, case ignored), or empty.
std::string IsinOf(const std::string& ASymbol);
// The symbol of the share or index whose ISIN is AIsin, or empty.
std::string SymbolOfIsin(const std::string& AIsin);

// Whether AIsin is an ISIN of the right form (two letters, nine letters or digits, a digit)
// whose last digit is the check digit of the first eleven characters (ISO 6166).
bool IsValidIsin(const std::string& AIsin);

}  // namespace cotalys
