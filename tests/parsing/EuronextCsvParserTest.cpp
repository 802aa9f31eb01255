/*
 * Tests the parser for the exchange's historical-data download, first on two layouts it must read
 * into identical bars, then on answers that are not that download at all. The readable layouts go
 * through Parse into a fresh series, which is sorted before its bars are checked. Each refusal
 * compares the whole message from ParseErrorOf, so the wording is pinned.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Core.h"
#include "parsing/Parsing.h"
#include "parsing/ParsingTestSupport.h"

namespace cotalys {
namespace {

// Three lines before the header: a title, a period and an ISIN. The second layout and the
// empty-history refusal share them.
const std::string Preamble =
    "\"Historical Data\"\n\"From 17/02/2021 to 19/02/2021\"\nFR0000120073\n";

// The first layout has CR LF endings, a quoted ISIN, apostrophe-prefixed numbers, a VWAP column
// and the newest row first. The second has plain numbers, no VWAP column, blank rows and the
// oldest row first.
TEST(EuronextCsvParser, ReadsTheDocumentedShapes) {
    const struct {
        const char* What;
        std::string Body;
    } cases[] = {
        {"apostrophes and a VWAP column, newest first, CR LF",
         "\"Historical Data\"\r\n\"From 17/02/2021 to 19/02/2021\"\r\n\"FR0000120073\"\r\n"
         "Date;Open;High;Low;Last;Close;Number of Shares;Number of Trades;Turnover;VWAP\r\n"
         "19/02/2021;'133.45;'133.65;'132.15;'132.10;'132.15;'782048;'4785;'103381025.6;'132.19\r\n"
         "18/02/2021;'133.15;'133.6;'132.4;'132.95;'133;'694327;'4125;'92345491;'133\r\n"},
        {"plain numbers, no VWAP, empty rows",
         Preamble + "Date;Open;High;Low;Last;Close;Number of Shares;Number of Trades;Turnover\n\n"
                    "18/02/2021;133.15;133.6;132.4;132.95;133;694327;4125;92345491\n"
                    "\n19/02/2021;133.45;133.65;132.15;132.10;132.15;782048;4785;103381025.6\n\n"},
    };
    for (const auto& c : cases) {
        TPriceSeries series("AI.PA");
        TParseReport report;
        EXPECT_EQ(TEuronextCsvParser().Parse(c.Body, series, report), 2) << c.What;
        // The sort gives both layouts the same bar order, whichever order the file used.
        series.SortAndDeduplicate();
        ASSERT_EQ(series.Count(), 2) << c.What;
        // The close is the official one, not the last trade; the volume the number of shares.
        test::ExpectBar(series[0], EncodeDate(2021, 2, 18), 133.15, 133.6, 132.4, 133, 694327);
        test::ExpectBar(series[1], EncodeDate(2021, 2, 19), 133.45, 133.65, 132.15, 132.15, 782048);
        EXPECT_EQ(report.SourceName(), "Euronext (CSV)") << c.What;
        EXPECT_TRUE(report.Issues().empty()) << c.What;
        EXPECT_TRUE(report.Warnings().empty()) << c.What;
    }
}

// A valid header with no rows means the exchange knows no history. An HTML page is quoted by its
// title when it has one, with the title's line breaks and indents collapsed to single spaces.
// Other text is quoted by its first line, and blank content is called an empty answer.
TEST(EuronextCsvParser, WhatIsNotTheDownloadIsSaidPlainly) {
    const struct {
        std::string Body;
        std::string Message;
    } cases[] = {
        // The exchange's answer to an ISIN it does not know.
        {Preamble + "Date;Open;High;Low;Last;Close;Number of Shares;Number of Trades;Turnover\n\n",
         "Euronext (CSV) : historique vide : ISIN inconnu de la bourse ou sans cotation"},
        {"<!DOCTYPE html>\n<html><head><title>\n  Page not found |\n Euronext</title></head>"
         "<body>404</body></html>",
         "Euronext (CSV) : page HTML recue au lieu de l'historique CSV (\"Page not found | "
         "Euronext\")"},
        {"<html><body>Access denied</body></html>",
         "Euronext (CSV) : page HTML recue au lieu de l'historique CSV"},
        {"{\"error\":\"rate limited\"}",
         "Euronext (CSV) : document JSON recu au lieu de "
         "l'historique CSV"},
        {"Service temporarily unavailable\n",
         "Euronext (CSV) : reponse non reconnue au lieu de l'historique CSV : \"Service "
         "temporarily unavailable\""},
        {" \n ", "Euronext (CSV) : reponse vide au lieu de l'historique CSV"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::ParseErrorOf(TEuronextCsvParser(), c.Body), c.Message) << c.Body;
    }
}

}  // namespace
}  // namespace cotalys
