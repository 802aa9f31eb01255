#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "core/Core.h"
#include "providers/Providers.h"
#include "quoteserver/QuoteService.h"
#include "support/TestSupport.h"

namespace cotalys {
namespace {

// The message of the EFinanceError that AAction raises, or "aucune erreur".
template <class Action>
std::string ErrorOf(Action AAction) {
    // Only EFinanceError is caught. Any other exception leaves the test as an error, so a wrong
    // exception type cannot pass for the expected message.
    try {
        AAction();
    } catch (const EFinanceError& e) {
        return e.Message();
    }
    // When the action does not throw, this sentinel text makes an EXPECT_EQ against the expected
    // message fail and show why.
    return "aucune erreur";
}

// The quote service on 127.0.0.1 over data/demo plus a small file with dividends, the chart
// provider pointed at it, and the machine in Paris.
class QuoteServerTest : public ::testing::Test {
protected:
    // tzset makes the C library re-read TZ, so local-time conversions in every test use the Paris
    // offsets, including both sides of each clock change.
    static void SetUpTestSuite() {
        ::setenv("TZ", "Europe/Paris", 1);
        ::tzset();
    }
    // Unsetting TZ and calling tzset again returns later suites to the process's default zone.
    static void TearDownTestSuite() {
        ::unsetenv("TZ");
        ::tzset();
    }

    void SetUp() override {
        // Each demo history is copied under its symbol's file name, since every symbol loaded here
        // is found through a file of that name.
        for (const char* symbol : {"RNO.PA", "^FCHI"}) {
            const std::string name = std::string(symbol) + ".csv";
            FFolder.Write(name, test::ReadAll(test::DataPath("demo/" + name)));
        }
        // In the dividends file, only the 05/03 row has a non-zero dividend (0,8). The zero and
        // the empty cell both give no dividend, as ServesTheDividendsColumn expects exactly one.
        FFolder.Write("DIV.PA.csv",
                      "Date;Cloture;Volume;Dividendes\n"
                      "04/03/2024;10,5;100;0\n05/03/2024;10,75;120;0,8\n06/03/2024;11;90;\n");
        // The close of its second session is no price: the file's reader refuses that row.
        FFolder.Write("ODD.PA.csv",
                      "Date;Cloture\n04/03/2024;10,5\n05/03/2024;2e9\n06/03/2024;11\n");
        // The names file gives RNO.PA the display name that
        // ServesAYearOfSessionsToTheChartProvider reads back from the series.
        FFolder.Write(TQuoteStore::NamesFileName, "RNO.PA;Renault SA\n");
        // The store reads every file here, before the server starts, so the refused ODD.PA row is
        // already in RejectedLines when a test begins.
        FServer = std::make_unique<TQuoteServer>(TQuoteStore::Load({FFolder.Path(), false}));
        // Port 0 lets the system choose a free port. Start returns the port actually bound, which
        // the host URL and the taken-port test both need.
        FPort = FServer->Start("127.0.0.1", 0);
        SetQuoteHost("http://127.0.0.1:" + std::to_string(FPort));
    }
    // The host is reset to an empty string so no later suite keeps requesting this test's server.
    void TearDown() override { SetQuoteHost(""); }

    // Results accumulate in FSeries and FReport across calls, so a test that loads twice must
    // Clear whatever it checks in between.
    void Load(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo) {
        FProvider.Load(ASymbol, AFrom, ATo, FSeries, FReport);
    }

    test::TempDir FFolder;
    std::unique_ptr<TQuoteServer> FServer;
    int FPort = 0;
    TYahooChartProvider FProvider;
    // The series starts named "X". The server's answer replaces the name with the one from the
    // names file.
    TPriceSeries FSeries{"X"};
    TParseReport FReport;
};

TEST_F(QuoteServerTest, ASecondServiceOnATakenPortFails) {
    // Sharing the port would split the requests between the two services.
    TQuoteServer second(TQuoteStore::Load({FFolder.Path(), false}));
    // Starting a second server on the bound port must throw with that address in the message
    // rather than share it.
    EXPECT_EQ(ErrorOf([&] { second.Start("127.0.0.1", FPort); }),
              Format("Impossible d'ecouter sur 127.0.0.1:%d", FPort));
    // The first server must still answer after the failed start: a whole year still arrives.
    Load("RNO.PA", EncodeDate(2020, 1, 1), EncodeDate(2020, 12, 31));
    EXPECT_GT(FSeries.Count(), 250);
}

TEST_F(QuoteServerTest, ServesAYearOfSessionsToTheChartProvider) {
    Load("RNO.PA", EncodeDate(2020, 1, 1), EncodeDate(2020, 12, 31));
    const std::string file = test::ReadAll(test::DataPath("demo/RNO.PA.csv"));
    int rows2020 = 0;
    // This counts the lines that begin with "\n2020-", that is, every session row dated 2020 in
    // the demo file. The header line is never counted.
    for (size_t at = file.find("\n2020-"); at != std::string::npos;
         at = file.find("\n2020-", at + 1))
        ++rows2020;
    // Each 2020 row of the file must arrive, and none may be rejected on the way through JSON.
    EXPECT_EQ(FSeries.Count(), rows2020);
    EXPECT_EQ(FReport.Rejected(), 0);
    // 2020-01-02,42.73,43,41.69,41.9,1200455 and 2020-12-31,35.73,36.09,35.44,35.76,365507
    EXPECT_EQ(FSeries.First().Date, EncodeDate(2020, 1, 2));
    EXPECT_EQ(FSeries.First().Open, 42.73);
    EXPECT_EQ(FSeries.First().Volume, 1200455);
    EXPECT_EQ(FSeries.Last().Date, EncodeDate(2020, 12, 31));
    EXPECT_EQ(FSeries.Last().Close, 35.76);
    EXPECT_EQ(FSeries.Name(), "Renault SA");
    EXPECT_EQ(FSeries.Currency(), "EUR");
}

// Each window runs from a Friday to the following Monday around a weekend clock change. An hour's
// shift must not drop either boundary session.
TEST_F(QuoteServerTest, KeepsEverySessionAcrossClockChanges) {
    // Winter and summer days on both sides of the 2020 changes (29 March, 25 October).
    Load("^FCHI", EncodeDate(2020, 3, 27), EncodeDate(2020, 3, 30));
    EXPECT_EQ(FSeries.Count(), 2);
    FSeries.Clear();
    Load("^FCHI", EncodeDate(2020, 10, 23), EncodeDate(2020, 10, 26));
    EXPECT_EQ(FSeries.First().Date, EncodeDate(2020, 10, 23));
    EXPECT_EQ(FSeries.Last().Date, EncodeDate(2020, 10, 26));
}

TEST_F(QuoteServerTest, ServesTheDividendsColumn) {
    // Of the three rows, only 5 March carries a dividend, 0,8 in the file, read as 0.8.
    Load("DIV.PA", EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
    EXPECT_EQ(FSeries.Count(), 3);
    ASSERT_EQ(FSeries.DividendCount(), 1);
    EXPECT_EQ(FSeries.Dividends()[0].Date, EncodeDate(2024, 3, 5));
    EXPECT_EQ(FSeries.Dividends()[0].Amount, 0.8);
}

TEST_F(QuoteServerTest, TheRowsItsFileReaderRefusedAreSaidAndReachTheAnswersReport) {
    EXPECT_EQ(FServer->Store().RejectedLines(),
              std::vector<std::string>{"ODD.PA.csv : Ligne 3 ignoree : prix aberrant"});
    // The chart answer carries the store's refusal, so the provider's report counts it as rejected
    // with the same line number and message. The two readable rows are accepted.
    Load("ODD.PA", EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 8));
    EXPECT_EQ(FSeries.Count(), 2);
    EXPECT_EQ(FReport.Accepted(), 2);
    ASSERT_EQ(FReport.Rejected(), 1);
    EXPECT_EQ(FReport.Issues()[0].LineNo, 3);
    EXPECT_EQ(FReport.Issues()[0].Message, "prix aberrant");
    // A file read whole tells nothing more.
    FReport.Clear();
    Load("DIV.PA", EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 8));
    EXPECT_EQ(FReport.Rejected(), 0);
}

TEST_F(QuoteServerTest, AnswersAnUnknownSymbolWithTheErrorDocument) {
    // The provider turns the server's 404 into this message.
    EXPECT_EQ(ErrorOf([&] { Load("XXX.PA", EncodeDate(2020, 1, 1), EncodeDate(2020, 12, 31)); }),
              "Ressource introuvable (HTTP 404) : symbole ou URL errone");
    // A raw request shows what lies behind it: status 404 and a chart document with a null result
    // and an error object naming the symbol.
    httplib::Client client("127.0.0.1", FPort);
    const auto response = client.Get("/v8/finance/chart/XXX.PA?period1=0&period2=1&interval=1d");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
    EXPECT_EQ(response->body,
              "{\"chart\":{\"result\":null,\"error\":{\"code\":\"Not Found\","
              "\"description\":\"Aucune donnee pour le symbole XXX.PA\"}}}");
}

TEST_F(QuoteServerTest, RefusesABadQuery) {
    httplib::Client client("127.0.0.1", FPort);
    // The three queries are an interval other than 1d, a non-numeric period1, and a period2 with
    // trailing characters. Each must get a 400 Bad Request document.
    for (const char* query : {"?period1=0&period2=1&interval=1wk", "?period1=abc&period2=1",
                              "?period1=0&period2=12x"}) {
        const auto response = client.Get(std::string("/v8/finance/chart/RNO.PA") + query);
        ASSERT_TRUE(response) << query;
        EXPECT_EQ(response->status, 400) << query;
        EXPECT_THAT(response->body, ::testing::HasSubstr("\"code\":\"Bad Request\"")) << query;
    }
}

TEST_F(QuoteServerTest, AnswersAWindowBeyondTheCalendar) {
    httplib::Client client("127.0.0.1", FPort);
    // A window past the dates the server can represent is not an error. It gets a 200 answer that
    // carries no timestamp array.
    const auto response = client.Get(
        "/v8/finance/chart/RNO.PA?period1=253402300800&period2=9223372036854775807&interval=1d");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_THAT(response->body, ::testing::Not(::testing::HasSubstr("\"timestamp\"")));
}

TEST_F(QuoteServerTest, AnswersAnEmptyWindowWithoutTimestamps) {
    // The demo history has no row in this window, so the answer has no timestamps and the provider
    // raises this message instead of returning an empty series.
    EXPECT_EQ(ErrorOf([&] { Load("RNO.PA", EncodeDate(2022, 1, 3), EncodeDate(2022, 1, 7)); }),
              "Yahoo chart JSON : aucun horodatage (symbole inconnu ou periode vide)");
}

}  // namespace
}  // namespace cotalys
