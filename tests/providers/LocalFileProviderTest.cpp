/*
 * Writes price files into a temporary folder and loads each with TLocalFileProvider over March
 * 2024. The tests check that the parser follows the file extension, that byte order marks and an
 * unmarked single-byte code page are decoded, and how missing or empty files, duplicated or
 * out-of-range days, and unreadable numbers are handled. Loops clear FSeries and FReport before
 * each case so that one case's bars and issues do not reach the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ProviderTestData.h"
#include "providers/Providers.h"
#include "support/TestSupport.h"

namespace cotalys {
namespace {

using test::Day;
using test::ProviderErrorOf;

const std::vector<test::TSession> Sessions = {
    {"2024-03-01", 30.0}, {"2024-03-04", 31.0}, {"2024-03-05", 32.0}};

// UTF-16 of ASCII text in the given byte order.
std::string Utf16(const std::string& AText, bool ABigEndian) {
    std::string bytes;
    for (char c : AText) {
        bytes += ABigEndian ? '\0' : c;
        bytes += ABigEndian ? c : '\0';
    }
    return bytes;
}

class LocalFileProviderTest : public ::testing::Test {
protected:
    // Loads the file written with AContent under AName over March 2024.
    void Load(const std::string& AName, const std::string& AContent) {
        const TLocalFileProvider provider(FFolder.Write(AName, AContent).string());
        // The symbol "ignored" still loads the file's bars; only those dated in March 2024 are
        // kept.
        provider.Load("ignored", Day("2024-03-01"), Day("2024-03-31"), FSeries, FReport);
    }

    test::TempDir FFolder;
    TPriceSeries FSeries{"RNO.PA"};
    TParseReport FReport;
};

TEST_F(LocalFileProviderTest, ChoosesTheParserByExtension) {
    const struct {
        const char* Name;
        std::string Content;
        const char* Parser;
    } cases[] = {
        {"PRICES.HTML", test::HtmlPage(Sessions), "HTML"},
        {"prices.htm", test::HtmlPage(Sessions), "HTML"},
        {"prices.json", test::ChartDocument(Sessions), "Yahoo chart JSON"},
        {"prices.Json", test::ChartDocument(Sessions), "Yahoo chart JSON"},
        {"prices.txt", test::CsvText(Sessions), "CSV"},
        {"prices.csv", test::CsvText(Sessions), "CSV"},
        {"prices", test::CsvText(Sessions), "CSV"},
    };
    // Extension matching ignores case; .txt and a name without an extension both fall to CSV.
    for (const auto& c : cases) {
        FSeries.Clear();
        FReport.Clear();
        Load(c.Name, c.Content);
        EXPECT_EQ(FReport.SourceName(), c.Parser) << c.Name;
        EXPECT_THAT(test::Days(FSeries),
                    ::testing::ElementsAre("2024-03-01", "2024-03-04", "2024-03-05"))
            << c.Name;
    }
}

TEST_F(LocalFileProviderTest, DecodesByteOrderMarksAndTheEightBitCodePage) {
    // Decimal commas are read: 30,5 becomes 30.5 in every case.
    const std::string csv = "Date;Cl\xC3\xB4ture;Volume\n01/03/2024;30,5;100\n";
    const std::string ascii = "Date;Close;Volume\n01/03/2024;30,5;100\n";
    const std::pair<const char*, std::string> cases[] = {
        {"utf8-bom.csv", "\xEF\xBB\xBF" + csv},
        {"utf16le.csv", "\xFF\xFE" + Utf16(ascii, false)},
        {"utf16be.csv", "\xFE\xFF" + Utf16(ascii, true)},
        // Windows-1252 without a mark: "Séance" and "Clôture" must still be recognised.
        {"cp1252.csv",
         "S\xE9"
         "ance;Cl\xF4ture;Volume\n01/03/2024;30,5;100\n"},
    };
    for (const auto& [name, content] : cases) {
        FSeries.Clear();
        FReport.Clear();
        Load(name, content);
        ASSERT_EQ(FSeries.Count(), 1) << name;
        EXPECT_EQ(FSeries[0].Close, 30.5) << name;
        EXPECT_EQ(FSeries[0].Volume, 100) << name;
    }
}

TEST_F(LocalFileProviderTest, ReportsMissingAndEmptyFiles) {
    // A missing file and a folder path give the same not-found message; an empty file has its own.
    const std::string missing = (FFolder.Path() / "absent.csv").string();
    EXPECT_EQ(ProviderErrorOf([&] {
                  TLocalFileProvider(missing).Load("", Day("2024-03-01"), Day("2024-03-31"),
                                                   FSeries, FReport);
              }),
              "Fichier introuvable : " + missing);
    const std::string folder = FFolder.Path().string();
    EXPECT_EQ(ProviderErrorOf([&] {
                  TLocalFileProvider(folder).Load("", Day("2024-03-01"), Day("2024-03-31"), FSeries,
                                                  FReport);
              }),
              "Fichier introuvable : " + folder);
    const std::string empty = FFolder.Write("empty.csv", "").string();
    EXPECT_EQ(ProviderErrorOf([&] {
                  TLocalFileProvider(empty).Load("", Day("2024-03-01"), Day("2024-03-31"), FSeries,
                                                 FReport);
              }),
              "Fichier vide : " + empty);
}

TEST_F(LocalFileProviderTest, KeepsTheLastBarOfADayAndOnlyTheRequestedDays) {
    // The rows come unsorted; 29 February and 2 April lie outside the range and are dropped, and
    // the later 4 March row, 31.5, replaces the earlier one.
    Load("prices.csv",
         "Date,Close\n2024-03-05,32\n2024-02-29,29\n2024-03-04,31\n2024-03-04,31.5\n"
         "2024-04-02,40\n");
    EXPECT_THAT(test::Days(FSeries), ::testing::ElementsAre("2024-03-04", "2024-03-05"));
    EXPECT_EQ(FSeries[0].Close, 31.5);
}

TEST_F(LocalFileProviderTest, ReadsNumbersWithAnExponentAndRefusesLettersBetweenDigits) {
    // As statistics tools export them.
    Load("prices.csv",
         "Date,Open,High,Low,Close,Volume\n2024-03-01,9.4e1,9.6e1,93,9.5e1,1.2E+06\n"
         "2024-03-04,95,96,94,12a34,1000\n2024-03-05,95,97,94,96,12a34\n");
    ASSERT_EQ(FSeries.Count(), 2);
    EXPECT_EQ(FSeries[0].Close, 95);
    EXPECT_EQ(FSeries[0].Open, 94);
    EXPECT_EQ(FSeries[0].Volume, 1'200'000);
    EXPECT_EQ(FSeries[1].Volume, 0);
    ASSERT_EQ(FReport.Issues().size(), 1u);
    EXPECT_EQ(FReport.Issues()[0].LineNo, 3);
    EXPECT_EQ(FReport.Issues()[0].Message, "cloture illisible \"12a34\"");
    EXPECT_THAT(FReport.Warnings(),
                ::testing::Contains("Volumes illisibles sur certaines lignes : remplaces par 0"));
}

TEST_F(LocalFileProviderTest, IsNamedAfterTheFileWithoutItsFolder) {
    // The name keeps the file name alone, after "Fichier".
    EXPECT_EQ(TLocalFileProvider((FFolder.Path() / "RNO.PA.csv").string()).Name(),
              "Fichier RNO.PA.csv");
}

}  // namespace
}  // namespace cotalys
