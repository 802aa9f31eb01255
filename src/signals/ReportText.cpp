/*
 * Text helpers shared by the reports: lines joined with CR LF, and one-decimal signed percentages
 * in French number format.
 */
#include "signals/ReportText.h"

#include <cmath>

#include "core/Core.h"

namespace cotalys {

std::string JoinLines(const std::vector<std::string>& ALines) {
    std::string text;
    for (std::size_t i = 0; i < ALines.size(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += ALines[i];
    }
    return text;
}

std::string Pct1(double AValue) {
    if (std::isnan(AValue)) {
        return "-";
    }
    // Built on the first call only, then reused by every later call.
    static const TFormatSettings fr = FrenchFormatSettings();
    return FormatFloat("+0.0;-0.0;0.0", AValue, fr) + " %";
}

}  // namespace cotalys
