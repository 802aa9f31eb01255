/*
 * Tests quotes read through the local price store when the quote service is distant, stopped or
 * refusing with HTTP 429, for both the daily scanner and the backtest runner. Each test starts the
 * offline quote service, then changes the host with SetQuoteHost, the clock with SetClock, or the
 * service itself, and checks the resulting rows, progress lines and report header. The tests also
 * check the request pacer, the waits between refused requests, and the lines that describe stale
 * stored data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "backtest/Backtest.h"
#include "backtest/StaleData.h"
#include "scanner/Scanner.h"
#include "support/OfflineQuotes.h"
#include "support/RefusingService.h"

namespace cotalys {
namespace {

// The first load of three months goes to the service: exactly one request.
TEST(RequestPacerTest, PausesOnlyAfterARequestAndNeverOnThisMachine) {
    const test::TOfflineQuotes quotes({"AI.PA"});
    TStoredQuoteProvider provider;
    TPriceSeries series("AI.PA");
    TParseReport report;
    provider.Load("AI.PA", IncMonth(Today(), -3), Today(), series, report);
    const int sent = provider.RequestsSent();
    EXPECT_EQ(sent, 1);

    // A distant host: a request sent (even one that failed) is followed by the pause, a load
    // the store answered alone is not.
    SetQuoteHost("http://quotes.invalid");
    // Once a pacer with a pause of 1 exists, only a load that sent a request makes it pause.
    TRequestPacer pacer(provider, 1);
    provider.Load("AI.PA", IncMonth(Today(), -3), Today(), series, report);
    // The second load is answered from the store, so the request count does not move and the pause
    // that follows is skipped.
    EXPECT_EQ(provider.RequestsSent(), sent) << "the store knew the day whole";
    pacer.Pause();
    EXPECT_EQ(pacer.Pauses(), 0);
    TPriceSeries unknown("BNP.PA");
    // BNP.PA is unknown and the load throws, but a request was sent, so the next Pause() counts
    // once. A second Pause() without a new request adds nothing.
    EXPECT_THROW(provider.Load("BNP.PA", IncMonth(Today(), -3), Today(), unknown, report),
                 EDataProviderError);
    pacer.Pause();
    EXPECT_EQ(pacer.Pauses(), 1);
    pacer.Pause();
    EXPECT_EQ(pacer.Pauses(), 1) << "one pause per request";

    // The offline quote service on this machine needs none.
    SetQuoteHost("http://127.0.0.1:1");
    // With the host on this machine, no pause is counted even with a pause of 400.
    TRequestPacer local(provider, 400);
    EXPECT_THROW(provider.Load("BNP.PA", IncMonth(Today(), -3), Today(), unknown, report),
                 EDataProviderError);
    local.Pause();
    EXPECT_EQ(local.Pauses(), 0);
}

TEST(StoredQuotesScanTest, WithTheServiceDownStaleDataMakesErrorRows) {
    test::TOfflineQuotes quotes({"AI.PA", "BNP.PA", "^FCHI"});
    TDailyScanner scanner({"AI.PA", "BNP.PA"});
    scanner.SetDelayMs(0);
    const std::vector<TScanRow> fresh = scanner.Run(nullptr, nullptr);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_NE(fresh[0].Status, TScanStatus::ssError);

    // The service stops after the first scan has filled the store.
    quotes.StopService();
    // The same evening, the stored day is today's: the scan works on it.
    const std::vector<TScanRow> evening = scanner.Run(nullptr, nullptr);
    EXPECT_NE(evening[0].Status, TScanStatus::ssError) << evening[0].ErrorText;
    // Two days later, data of 22 February cannot stand for the last weekday before today.
    SetClock([] { return EncodeDate(2021, 2, 24) + 0.4; });
    const std::vector<TScanRow> stale = scanner.Run(nullptr, nullptr);
    for (const TScanRow& row : stale) {
        EXPECT_EQ(row.Status, TScanStatus::ssError) << row.Symbol;
        EXPECT_EQ(row.ErrorText, "donnees en cache du 22/02/2021, service injoignable");
    }
}

TEST(StoredQuotesScanTest, WithTheServiceRefusingTheExchangeGivesTheSessions) {
    test::TOfflineQuotes quotes({"AI.PA", "BNP.PA", "^FCHI"});
    quotes.ServeSecondSource();
    // The refusing service answers 1000 times before it would forward, so for this test every
    // request to the main service is refused. The second source supplies the sessions.
    test::TRefusingService busy(QuoteServiceBaseUrl(), 1000);
    SetQuoteHost(busy.Url());
    TDailyScanner scanner({"AI.PA", "BNP.PA", "ZZ.PA"});
    scanner.SetDelayMs(0);
    // The refusal wait does nothing, so the test does not sleep.
    scanner.SetRefusalWait([](int) {});
    std::vector<std::string> progress;
    const std::vector<TScanRow> rows =
        scanner.Run([&](const std::string& ALine) { progress.push_back(ALine); }, nullptr);
    EXPECT_TRUE(scanner.Market().Valid) << scanner.Market().ErrorText;
    ASSERT_EQ(rows.size(), 3u);
    for (const TScanRow& row : rows) {
        // ZZ.PA is the only error row. The two known symbols carry the exchange's last session,
        // 22/02/2021, and ZZ.PA has date 0.
        EXPECT_EQ(row.Status == TScanStatus::ssError, row.Symbol == "ZZ.PA") << row.Symbol;
        EXPECT_EQ(row.FromExchange, row.Symbol != "ZZ.PA") << row.Symbol;
        EXPECT_EQ(row.LastDate, row.Symbol != "ZZ.PA" ? EncodeDate(2021, 2, 22) : 0);
    }
    EXPECT_NE(std::find(progress.begin(), progress.end(),
                        "[1/3] AI.PA : 320 seance(s) via Euronext (22/11/2019 -> 22/02/2021), "
                        "rien en cache pour les controler"),
              progress.end());
    // The report puts the error symbol first, then the line counting symbols served by the
    // exchange, then the G/R section.
    test::ExpectInOrder(TDailyScanner::FormatReport(rows),
                        {"    ZZ.PA (Trop de requetes (HTTP 429) : ",
                         "  Cotations recentes via Euronext (service principal indisponible) : 2 "
                         "titre(s)\r\n",
                         "  G/R : "});
}

TEST(StoredQuotesBacktestTest, SessionsFromTheExchangeAreSaidInTheHeader) {
    test::TOfflineQuotes quotes({"AI.PA", "BNP.PA", "^FCHI"});
    // Thursday 18 February: a normal run, with no note about the exchange.
    SetClock([] { return EncodeDate(2021, 2, 18) + 0.8; });
    TBacktestRunner runner({"AI.PA", "BNP.PA"}, StandardVariants());
    runner.SetDelayMs(0);
    const std::string note = "Cotations recentes via Euronext (service principal indisponible)";
    EXPECT_EQ(runner.Run(nullptr, nullptr).find(note), std::string::npos);

    // The next Monday the service refuses: the exchange gives the two sessions the store lacks.
    quotes.ServeSecondSource();
    // On Monday the service refuses everything. The exchange supplies 19 and 22 February, the two
    // sessions the store is missing.
    test::TRefusingService busy(QuoteServiceBaseUrl(), 1000);
    SetQuoteHost(busy.Url());
    SetClock([] { return EncodeDate(2021, 2, 22) + 0.8; });
    runner.SetRefusalWait([](int) {});
    const std::string report = runner.Run(nullptr, nullptr);
    EXPECT_TRUE(runner.Failed().empty());
    // The index's sessions came from it too, but the line counts the run's symbols.
    const auto at = report.find("\r\n  " + note + " : 2 titre(s)\r\n");
    ASSERT_NE(at, std::string::npos) << report.substr(0, 600);
    EXPECT_LT(at, report.find(StatsHeader())) << "in the header";
    // The data are complete, so there is no stale-data note.
    EXPECT_EQ(runner.StaleDataNote(), "");
}

TEST(StoredQuotesBacktestTest, StoredDataStandingInForTheServiceIsSaidInTheHeader) {
    test::TOfflineQuotes quotes({"AI.PA", "BNP.PA", "^FCHI"});
    TBacktestRunner runner({"AI.PA", "BNP.PA"}, StandardVariants());
    runner.SetDelayMs(0);
    const std::string fresh = runner.Run(nullptr, nullptr);
    EXPECT_EQ(fresh.find("donnees en cache"), std::string::npos);
    EXPECT_EQ(runner.StaleDataNote(), "");

    quotes.StopService();
    // The service is stopped and the clock is on Wednesday 24 February. Each series stops on
    // Monday the 22nd, which leaves 23 and 24 missing: 2 sessions.
    SetClock([] { return EncodeDate(2021, 2, 24) + 0.4; });
    const std::string stale = runner.Run(nullptr, nullptr);
    // A line for the index and one for each symbol, then a summary that counts only the 2 symbols.
    // All of it comes before the statistics header.
    test::ExpectInOrder(
        stale, {"Backtest sur 2 titre(s) analyse(s) sur 2, 1 an(s) : 24/02/2020 - 24/02/2021",
                "\r\n  ^FCHI : donnees en cache jusqu'au 22/02/2021, 2 seance(s) manquante(s)\r\n"
                "  AI.PA : donnees en cache jusqu'au 22/02/2021, 2 seance(s) manquante(s)\r\n"
                "  BNP.PA : donnees en cache jusqu'au 22/02/2021, 2 seance(s) manquante(s)\r\n"
                "  2 titre(s) sur donnees en cache, derniere seance 22/02/2021 : service "
                "injoignable\r\n",
                StatsHeader()});
    EXPECT_EQ(runner.StaleDataNote(),
              "2 titre(s) sur donnees en cache, derniere seance 22/02/2021 : service injoignable");
}

TEST(StoredQuotesBacktestTest, AStoreThatCannotBeWrittenIsSaidOnce) {
    const test::TOfflineQuotes quotes({"AI.PA", "BNP.PA", "^FCHI"});
    { const TPriceStore create; }
    TBacktestRunner runner({"AI.PA", "BNP.PA"}, StandardVariants());
    runner.SetDelayMs(0);
    std::string report;
    {
        // Room for the store's journal, not for a year of bars; the report's files may fail too.
        const test::FileSizeLimit full(40 * 1024);
        report = runner.Run(nullptr, nullptr);
    }
    const std::string note = "\r\n  Cache des cotations non mis a jour : ";
    const auto at = report.find(note);
    ASSERT_NE(at, std::string::npos) << report.substr(0, 400);
    // Three loads fail to update the store, and the note must appear only once.
    EXPECT_EQ(report.find(note, at + 1), std::string::npos) << "said once for three loads";
    EXPECT_LT(at, report.find(StatsHeader())) << "in the header";
    EXPECT_EQ(runner.StaleDataNote(), "");
}

// Each case gives a number of refusals, an optional Retry-After value, and the waits expected. By
// default the wait triples, 5, 15 and 45 seconds. A given Retry-After is used as it stands, and
// 3600 is capped at 300.
TEST(RefusedRequestsTest, ABatchRunWaitsAndAsksAgain) {
    const struct {
        int Refusals;
        std::string RetryAfter;
        std::vector<int> Waits;
    } cases[] = {
        {2, "", {5, 15}},
        {3, "", {5, 15, 45}},
        {2, "7", {7, 7}},
        {1, "3600", {300}},
    };
    for (const auto& c : cases) {
        // A fresh empty store for each case, so every load has to reach the service.
        const test::TempDir store;
        setenv("COTALYS_CACHE_DIR", store.Path().c_str(), 1);
        test::TOfflineQuotes quotes({"AI.PA", "BNP.PA", "^FCHI"});
        test::TRefusingService busy(QuoteServiceBaseUrl(), c.Refusals, c.RetryAfter);
        SetQuoteHost(busy.Url());
        TBacktestRunner runner({"AI.PA", "BNP.PA"}, StandardVariants());
        runner.SetDelayMs(0);
        std::vector<int> waits;
        runner.SetRefusalWait([&](int ASeconds) { waits.push_back(ASeconds); });
        std::vector<std::string> progress;
        const std::string report =
            runner.Run([&](const std::string& ALine) { progress.push_back(ALine); }, nullptr);
        EXPECT_EQ(waits, c.Waits) << c.Refusals;
        EXPECT_TRUE(runner.Failed().empty()) << c.Refusals;
        EXPECT_EQ(report.rfind("Backtest sur 2 titre(s) analyse(s) sur 2", 0), 0u);
        EXPECT_EQ(report.find("donnees en cache"), std::string::npos);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress[0], Format("^FCHI : trop de requetes (HTTP 429), nouvel essai dans %d s",
                                      c.Waits[0]));
        // The refused requests, plus one successful request each for ^FCHI and the two symbols:
        // Refusals + 3.
        EXPECT_EQ(busy.Requests(), c.Refusals + 3);
    }
}

// The stop flag is already set, so a pause of an hour must return at once. Otherwise the test
// hangs.
TEST(RefusedRequestsTest, AStoppedRunDoesNotWaitOutItsPause) {
    const std::atomic<bool> stopped = true;
    const TTransferCancelScope scope(&stopped);
    PauseSeconds(3600);
}

TEST(RefusedRequestsTest, AfterThreeRetriesStoredDataServeTheRestOfTheRun) {
    test::TOfflineQuotes quotes({"AI.PA", "BNP.PA", "^FCHI"});
    TBacktestRunner runner({"AI.PA", "BNP.PA", "OR.PA"}, StandardVariants());
    runner.SetDelayMs(0);
    // The first run fills the store for ^FCHI, AI.PA and BNP.PA. OR.PA has no offline data.
    runner.Run(nullptr, nullptr);

    test::TRefusingService busy(QuoteServiceBaseUrl(), 1000);
    SetQuoteHost(busy.Url());
    SetClock([] { return EncodeDate(2021, 2, 24) + 0.4; });
    std::vector<int> waits;
    runner.SetRefusalWait([&](int ASeconds) { waits.push_back(ASeconds); });
    std::vector<std::string> progress;
    const std::string report =
        runner.Run([&](const std::string& ALine) { progress.push_back(ALine); }, nullptr);
    // One refusal and three retries, waiting 5, 15 and 45 seconds. After that the service is no
    // longer asked, and the stored data serve the rest of the run.
    EXPECT_EQ(waits, (std::vector<int>{5, 15, 45}));
    // 1 + 3 = 4 requests, all made for ^FCHI.
    EXPECT_EQ(busy.Requests(), 4) << "nothing asked once the service refused four times";
    // The progress lines are joined with "\n" so that they can be searched in order.
    test::ExpectInOrder(
        std::accumulate(progress.begin(), progress.end(), std::string(),
                        [](std::string A, const std::string& B) { return A + B + "\n"; }),
        {"^FCHI : trop de requetes (HTTP 429), nouvel essai dans 45 s\n",
         "^FCHI : trop de requetes (HTTP 429) apres 3 nouveaux essais, donnees en cache pour la "
         "suite\n",
         "[3/3] OR.PA ignore : Trop de requetes (HTTP 429) : service de cotations plus interroge "
         "pour ce traitement\n"});
    test::ExpectInOrder(report,
                        {"  AI.PA : donnees en cache jusqu'au 22/02/2021, 2 seance(s) manquante(s)",
                         "  2 titre(s) sur donnees en cache, derniere seance 22/02/2021 : trop de "
                         "requetes (HTTP 429)\r\n"});
}

TEST(StaleDataLinesTest, CountsWeekdaysMissingAndTheRunsOwnSymbols) {
    const TDateTime friday = EncodeDate(2021, 2, 19);
    // Friday's data count one missing weekday on Monday. AI.PA has Monday's session, so it gets no
    // line.
    const std::vector<TStandIn> standIns = {
        {"^FCHI", friday}, {"AI.PA", EncodeDate(2021, 2, 22)}, {"BNP.PA", friday}};
    // Monday 22 February: one weekday after Friday's session, none after Monday's.
    EXPECT_EQ(StaleDataLines(standIns, {"Cache des cotations non mis a jour : x"},
                             {"AI.PA", "BNP.PA"}, EncodeDate(2021, 2, 22) + 0.75),
              (std::vector<std::string>{
                  "^FCHI : donnees en cache jusqu'au 19/02/2021, 1 seance(s) manquante(s)",
                  "BNP.PA : donnees en cache jusqu'au 19/02/2021, 1 seance(s) manquante(s)",
                  "1 titre(s) sur donnees en cache, derniere seance 19/02/2021 : service "
                  "injoignable",
                  "Cache des cotations non mis a jour : x"}));
    // The index alone on stored data makes no summary of the run's symbols, nor stored data
    // that miss no session.
    EXPECT_EQ(StaleDataSummary({{"^FCHI", friday}}, {"AI.PA"}, friday + 3), "");
    // friday + 2 is Sunday, so no weekday is missing and there is no summary.
    EXPECT_EQ(StaleDataSummary({{"AI.PA", friday}}, {"AI.PA"}, friday + 2), "");
    // With nothing standing in and no extra note, there are no lines.
    EXPECT_TRUE(StaleDataLines({}, {}, {"AI.PA"}, friday).empty());
}

}  // namespace
}  // namespace cotalys
