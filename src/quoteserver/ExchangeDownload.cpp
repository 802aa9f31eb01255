/*
 * Renders a price series as the exchange's semicolon-separated history text with CRLF line ends,
 * limited to two years ending on AEnd's day.
 */
#include "quoteserver/ExchangeDownload.h"

#include <cmath>
#include <cstdio>

namespace cotalys {
namespace {

// A price with "." as decimal separator and no more digits than it holds.
std::string Decimal(double AValue) {
    // NaN becomes an empty field, and %.10g drops trailing zeros, so 12.50 prints 12.5.
    if (std::isnan(AValue)) {
        return "";
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", AValue);
    return buffer;
}

}  // namespace

std::string ExchangeDownload(const TPriceSeries* ASeries, const std::string& AIsin,
                             TDateTime AEnd) {
    const TDateTime last = DayOf(AEnd);
    // The exchange keeps about two years of sessions in this download.
    const TDateTime first = IncMonth(last, -24) + 1;
    std::string text = Format("\"Historical Data\"\r\n\"From %s to %s\"\r\n%s\r\n",
                              FrenchDate(first), FrenchDate(last), AIsin);
    text += "Date;Open;High;Low;Last;Close;Number of Shares;Number of Trades;Turnover;VWAP\r\n";
    if (ASeries == nullptr) {
        return text;
    }
    // Walks the bars from the last one back. Last and Close both carry the close, trades and VWAP
    // stay empty, and turnover is close times volume rounded, so 10.25 × 1000 gives 10250.
    for (int i = ASeries->Count() - 1; i >= 0; --i) {
        const TPriceBar& bar = ASeries->Bars()[static_cast<std::size_t>(i)];
        if (bar.Date < first || bar.Date > last) {
            continue;
        }
        text += Format("%s;%s;%s;%s;%s;%s;%d;;%s;\r\n", FrenchDate(bar.Date), Decimal(bar.Open),
                       Decimal(bar.High), Decimal(bar.Low), Decimal(bar.Close), Decimal(bar.Close),
                       bar.Volume, Decimal(std::round(bar.Close * bar.Volume)));
    }
    return text;
}

}  // namespace cotalys
