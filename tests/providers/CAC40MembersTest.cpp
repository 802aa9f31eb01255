/*
 * Checks the bundled list of the forty index members, whose non-empty ISINs must be valid, unique
 * and map both ways with their symbols, and how the validator treats malformed or mistyped codes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "providers/Providers.h"

namespace cotalys {
namespace {

TEST(CAC40Members, EveryIsinIsWellFormedWithItsCheckDigit) {
    std::set<std::string> seen;
    for (const TListedShare& share : CAC40Members()) {
        const std::string isin = share.Isin;
        // A member may have no ISIN; it is skipped here but still counted among the forty.
        if (isin.empty()) {
            continue;
        }
        EXPECT_TRUE(IsValidIsin(isin)) << share.Symbol << " " << isin;
        EXPECT_TRUE(seen.insert(isin).second) << "twice: " << isin;
        EXPECT_EQ(SymbolOfIsin(isin), share.Symbol);
        EXPECT_EQ(IsinOf(share.Symbol), isin);
    }
    EXPECT_EQ(CAC40Members().size(), 40u);
    EXPECT_TRUE(IsValidIsin(IsinOf("^FCHI")));
    // Lookup trims spaces and ignores case; an unknown symbol or code gives an empty string.
    EXPECT_EQ(IsinOf(" ai.pa "), "FR0000120073");
    EXPECT_EQ(IsinOf("ZZ.PA"), "");
    EXPECT_EQ(SymbolOfIsin("FR0000000000"), "");
}

TEST(CAC40Members, TheCheckDigitCatchesSlips) {
    const struct {
        const char* Isin;
        bool Valid;
    } cases[] = {
        {"US0378331005", true},   // digits only
        {"NL00150001Q9", true},   // a letter among the digits
        {"FR0000120074", false},  // the last digit wrong
        {"FR0000210073", false},  // two digits swapped
        {"FR000012007", false},   // too short
        {"fr0000120073", false},  // lower case
        {"FR00001200-3", false}, {"FR000012007X", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidIsin(c.Isin), c.Valid) << c.Isin;
    }
}

}  // namespace
}  // namespace cotalys
