#pragma once

#include <string>

#include "providers/BaseProvider.h"

namespace cotalys {

// The exchange's own history download of a Paris share, asked by the share's ISIN (CAC 40 list):
// about two years of sessions, without a key, on the configured second host.
class TEuronextProvider : public TBaseProvider {
public:
    std::string Name() const override { return "Euronext (CSV)"; }
    // EDataProviderError "Symbole vide", or "Pas d'ISIN connu pour SYMBOL : ..." for a symbol
    // without one; otherwise fetch, parse, finish.
    void Load(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo, TPriceSeries& ASeries,
              TParseReport& AReport) const override;
    // The download for ASymbol over AFrom .. ATo parsed into ASeries as it came (the exchange may
    // send more days than asked; not sorted nor cut), its tally added to AReport.
    void Fetch(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo, TPriceSeries& ASeries,
               TParseReport& AReport) const;

    // The download's address for AIsin on the Paris market between the days of AFrom and ATo.
    static std::string DownloadUrl(const std::string& AIsin, TDateTime AFrom, TDateTime ATo);
    // The path of that address before the ISIN, which the offline quote service serves too.
    static constexpr const char* DownloadPath = "/en/ajax/AwlHistoricalPrice/getFullDownloadAjax/";
    // The market the ISIN is asked on, after a dash: Euronext Paris.
    static constexpr const char* Market = "XPAR";
};

}  // namespace cotalys
