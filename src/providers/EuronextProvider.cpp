/*
 * Loads a Paris share's daily history from the exchange's CSV download. The symbol is mapped to
 * its ISIN through the CAC 40 table. The address is built from the second-source host, the
 * download path, the ISIN, the market and the day range. Fetch gets the body and parses it, and
 * Load then runs FinishLoad over the asked range.
 */
#include "providers/EuronextProvider.h"

#include "core/Core.h"
#include "parsing/Parsing.h"
#include "providers/CAC40Members.h"
#include "providers/QuoteServiceConfig.h"

namespace cotalys {
namespace {

std::string IsoDay(TDateTime ADay) {
    return FormatDateTime("yyyy-mm-dd", ADay, DefaultFormatSettings());
}

// Throws instead of returning empty, since an empty ISIN would yield an address naming no share.
std::string IsinFor(const std::string& ASymbol) {
    const std::string isin = IsinOf(ASymbol);
    if (isin.empty()) {
        throw EDataProviderError(
            Format("Pas d'ISIN connu pour %s : historique Euronext indisponible",
                   std::string(TrimBlanks(ASymbol))));
    }
    return isin;
}

}  // namespace

std::string TEuronextProvider::DownloadUrl(const std::string& AIsin, TDateTime AFrom,
                                           TDateTime ATo) {
    // For FR0000120404 the path ends in "getFullDownloadAjax/FR0000120404-XPAR?format=csv&..."
    // followed by both days.
    return SecondSourceBaseUrl() + DownloadPath + AIsin + "-" + Market +
           "?format=csv&decimal_separator=.&date_form=d/m/Y&adjusted=Y&startdate=" + IsoDay(AFrom) +
           "&enddate=" + IsoDay(ATo);
}

void TEuronextProvider::Load(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo,
                             TPriceSeries& ASeries, TParseReport& AReport) const {
    if (TrimBlanks(ASymbol).empty())
        throw EDataProviderError("Symbole vide");
    Fetch(ASymbol, AFrom, ATo, ASeries, AReport);
    FinishLoad(ASeries, AFrom, ATo);
}

void TEuronextProvider::Fetch(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo,
                              TPriceSeries& ASeries, TParseReport& AReport) const {
    // IsinFor runs first, so a symbol outside the list throws before any request is sent.
    const std::string body = FFetcher.Get(DownloadUrl(IsinFor(ASymbol), AFrom, ATo));
    TEuronextCsvParser().Parse(body, ASeries, AReport);
}

}  // namespace cotalys
