#include "providers/CAC40Members.h"

#include "core/Core.h"

namespace cotalys {
namespace {

// The index has an ISIN too, and the exchange publishes its history the same way.
constexpr TListedShare CAC40Index = {"^FCHI", "FR0003500008"};

}  // namespace

const std::vector<TListedShare>& CAC40Members() {
    // The ISINs are today's: those of Dassault Systemes, Eurofins Scientific and Michelin changed
    // with their share splits, and the exchange's download knows the current code only.
    static const std::vector<TListedShare> members = {
        {"AC.PA", "FR0000120404"},    {"AI.PA", "FR0000120073"},    {"AIR.PA", "NL0000235190"},
        {"MT.AS", "LU1598757687"},    {"CS.PA", "FR0000120628"},    {"BNP.PA", "FR0000131104"},
        {"EN.PA", "FR0000120503"},    {"BVI.PA", "FR0006174348"},   {"CAP.PA", "FR0000125338"},
        {"CA.PA", "FR0000120172"},    {"ACA.PA", "FR0000045072"},   {"BN.PA", "FR0000120644"},
        {"DSY.PA", "FR0014003TT8"},   {"FGR.PA", "FR0000130452"},   {"ENGI.PA", "FR0010208488"},
        {"EL.PA", "FR0000121667"},    {"ERF.PA", "FR0014000MR3"},   {"ENX.PA", "NL0006294274"},
        {"RMS.PA", "FR0000052292"},   {"KER.PA", "FR0000121485"},   {"OR.PA", "FR0000120321"},
        {"LR.PA", "FR0010307819"},    {"MC.PA", "FR0000121014"},    {"ML.PA", "FR001400AJ45"},
        {"ORA.PA", "FR0000133308"},   {"RI.PA", "FR0000120693"},    {"PUB.PA", "FR0000130577"},
        {"RNO.PA", "FR0000131906"},   {"SAF.PA", "FR0000073272"},   {"SGO.PA", "FR0000125007"},
        {"SAN.PA", "FR0000120578"},   {"SU.PA", "FR0000121972"},    {"GLE.PA", "FR0000130809"},
        {"STLAP.PA", "NL00150001Q9"}, {"STMPA.PA", "NL0000226223"}, {"HO.PA", "FR0000121329"},
        {"TTE.PA", "FR0000120271"},   {"URW.PA", "FR0013326246"},   {"VIE.PA", "FR0000124141"},
        {"DG.PA", "FR0000125486"}};
    return members;
}

std::string IsinOf(const std::string& ASymbol) {
    const std::string symbol = UpperAscii(TrimBlanks(ASymbol));
    if (symbol == CAC40Index.Symbol) {
        return CAC40Index.Isin;
    }
    for (const TListedShare& share : CAC40Members()) {
        if (symbol == share.Symbol) {
            return share.Isin;
        }
    }
    return "";
}

std::string SymbolOfIsin(const std::string& AIsin) {
    const std::string isin = UpperAscii(TrimBlanks(AIsin));
    if (isin.empty()) {
        return "";
    }
    if (isin == CAC40Index.Isin) {
        return CAC40Index.Symbol;
    }
    for (const TListedShare& share : CAC40Members()) {
        if (isin == share.Isin) {
            return share.Symbol;
        }
    }
    return "";
}

bool IsValidIsin(const std::string& AIsin) {
    const auto isUpper = [](char C) { return C >= 'A' && C <= 'Z'; };
    const auto isDigit = [](char C) { return C >= '0' && C <= '9'; };
    if (AIsin.size() != 12 || !isUpper(AIsin[0]) || !isUpper(AIsin[1]) || !isDigit(AIsin[11])) {
        return false;
    }
    // Letters become their numbers (A = 10 ... Z = 35), then the Luhn sum runs over the digits
    // from the right, doubling every other one starting with the rightmost.
    std::string digits;
    for (std::size_t i = 0; i < 11; ++i) {
        const char c = AIsin[i];
        if (isDigit(c)) {
            digits += c;
        } else if (isUpper(c)) {
            digits += std::to_string(c - 'A' + 10);
        } else {
            return false;
        }
    }
    int sum = 0;
    bool doubled = true;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, doubled = !doubled) {
        int digit = *it - '0';
        if (doubled) {
            digit *= 2;
            digit -= digit > 9 ? 9 : 0;
        }
        sum += digit;
    }
    return (10 - sum % 10) % 10 == AIsin[11] - '0';
}

}  // namespace cotalys
