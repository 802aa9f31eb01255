#pragma once

#include <string_view>

#include "parsing/CsvPriceParser.h"

namespace cotalys {

// The exchange's history download of one share: three lines of preamble (title, period, ISIN),
// the header "Date;Open;High;Low;Last;Close;Number of Shares;Number of Trades;Turnover" (a VWAP
// column may follow), one row per session with dd/mm/yyyy dates and "." decimals, numbers
// possibly behind an apostrophe. The close is the Close column, the volume Number of Shares.
class TEuronextCsvParser : public TCsvPriceParser {
public:
    std::string Name() const override { return "Euronext (CSV)"; }
    // As the CSV parser, with clear errors for what is not such a download: "page HTML recue au
    // lieu de l'historique CSV" (with the page's title when it has one), "document JSON recu...",
    // "reponse non reconnue...", and "historique vide" for a header without sessions (the
    // exchange's answer to an ISIN it does not know). Each is an EParseError.
    int Parse(std::string_view AContent, TPriceSeries& ASeries,
              TParseReport& AReport) const override;
};

}  // namespace cotalys
