/*
 * Tests the provider that keeps quotes in a local SQLite store, against the offline quote service
 * of StoreFixture. Each test loads through the store (FProvider or a TStoredQuoteProvider of its
 * own) and reads the requests the service received with TakeRequests, one line per request such as
 * "AI.PA 22/11/2019 23/02/2021 200". It then compares the series with a direct download. SetTime
 * moves the clock between loads, so the same store is seen before and after the close or a month
 * later. Other tests break the service, the store file or its folder and check the notes and
 * exceptions that follow.
 */
#include <SQLiteCpp/SQLiteCpp.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "StoreTestSupport.h"
#include "support/RefusingService.h"

namespace cotalys::test {
namespace {

using StoredQuoteProviderTest = StoreFixture;

const std::string StoreNote = "Cotations en cache : ";

TEST_F(StoredQuoteProviderTest, ASecondLoadAsksOnlyForTheLastSessions) {
    TParseReport first;
    const TPriceSeries downloaded = LoadThroughStore(first);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"AI.PA 22/11/2019 23/02/2021 200"});
    ExpectSameSeries(downloaded, LoadDirectly());
    // Drops the request made by LoadDirectly, so the next check sees only what the store asked.
    TakeRequests();
    ASSERT_EQ(first.Notes().size(), 1u);
    EXPECT_EQ(first.Notes()[0], Format("Cotations en cache : 0 seance(s) locales, %d "
                                       "telechargee(s)",
                                       downloaded.Count()));
    EXPECT_EQ(first.Accepted(), downloaded.Count()) << "the tally of what the service sent";

    // The same morning, 22 February's session is not over: its last sessions are asked again,
    // from the sixth last.
    TParseReport second;
    const TPriceSeries again = LoadThroughStore(second);
    // The six sessions from 15 to 22 February (15, 16, 17, 18, 19, 22) are asked again; the rest
    // comes from the store.
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"AI.PA 15/02/2021 23/02/2021 200"});
    ExpectSameSeries(again, downloaded);
    // With N sessions downloaded the first time, the note reads N - 6 local and 6 downloaded.
    EXPECT_EQ(second.Notes(), std::vector<std::string>{Format(
                                  "Cotations en cache : %d seance(s) locales, 6 telechargee(s)",
                                  downloaded.Count() - 6)});
    // The tally counts the sessions of the answer, the note where they came from.
    EXPECT_TRUE(second.Details(30).starts_with(
        Format("[Yahoo chart JSON] %d ligne(s) retenue(s)", downloaded.Count())));

    // Fetched after the close, the day is known whole: nothing is asked any more, even on the
    // weekend after it.
    SetTime(EncodeDate(2021, 2, 22) + 19.0 / 24);
    TParseReport third;
    LoadThroughStore(third);
    EXPECT_EQ(TakeRequests().size(), 1u);
    for (const TDateTime day :
         {EncodeDate(2021, 2, 22) + 20.0 / 24, EncodeDate(2021, 2, 23) + 0.3}) {
        SetTime(day);
        TParseReport report;
        TPriceSeries series("AI.PA");
        FProvider.Load("AI.PA", IncMonth(Today(), -15), EncodeDate(2021, 2, 22), series, report);
        EXPECT_TRUE(TakeRequests().empty());
        // Details(30) joins the tally and the store note, each ended by CR LF.
        EXPECT_EQ(report.Details(30),
                  Format("[Yahoo chart JSON] %d ligne(s) retenue(s), 0 rejetee(s), 0 "
                         "avertissement(s)\r\nCotations en cache : %d seance(s) locales, 0 "
                         "telechargee(s)\r\n",
                         series.Count(), series.Count()));
    }
}

TEST_F(StoredQuoteProviderTest, AnEarlierStartAsksOnlyForTheDaysBefore) {
    TParseReport report;
    LoadThroughStore(report);
    TakeRequests();
    SetTime(EncodeDate(2021, 2, 22) + 19.0 / 24);
    TPriceSeries longer("AI.PA");
    // Starts ten months before the stored first day, 22/11/2019; only the first of the two
    // requests is checked.
    FProvider.Load("AI.PA", EncodeDate(2019, 1, 2), Today(), longer, report);
    const std::vector<std::string> asked = TakeRequests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "AI.PA 02/01/2019 22/11/2019 200");
    TPriceSeries direct("AI.PA");
    TParseReport directReport;
    // A provider with no store serves as the reference for the same span.
    TYahooChartProvider().Load("AI.PA", EncodeDate(2019, 1, 2), Today(), direct, directReport);
    ExpectSameSeries(longer, direct);
}

// Prices of AI.PA multiplied by AFactor before ADay, as a split rewrites a history.
std::string SplitHistory(const std::string& ACsv, const std::string& ADay, double AFactor) {
    std::istringstream in(ACsv);
    std::string line, out;
    // The header line is copied unchanged.
    std::getline(in, line);
    out = line + "\n";
    while (std::getline(in, line)) {
        // Dates are YYYY-MM-DD, so comparing the first ten characters as text orders them by day:
        // lines on or after ADay are kept.
        if (line.substr(0, 10) >= ADay) {
            out += line + "\n";
            continue;
        }
        std::istringstream cells(line);
        std::string cell, rewritten;
        for (int column = 0; std::getline(cells, cell, ','); ++column) {
            // Column 0 (the date) and any column past 5 are kept; an empty cell stays empty. With
            // AFactor 2, a cell "61.5" becomes "123" through %g.
            if (column >= 1 && column <= 5 && !cell.empty()) {
                cell = Format("%g", std::stod(cell) * AFactor);
            }
            rewritten += (column > 0 ? "," : "") + cell;
        }
        out += rewritten + "\n";
    }
    return out;
}

TEST_F(StoredQuoteProviderTest, ARevisedHistoryIsReplacedByAWholeDownload) {
    TParseReport report;
    LoadThroughStore(report);
    const std::string csv = ReadAll(FData.Path() / "AI.PA.csv");
    // Every session before 19 February is doubled, so the stored tail from 15 February no longer
    // matches the service's.
    FData.Write("AI.PA.csv", SplitHistory(csv, "2021-02-19", 2.0));
    StartService();
    TakeRequests();

    TParseReport revised;
    const TPriceSeries series = LoadThroughStore(revised);
    // The tail check finds the mismatch, and the whole span is downloaded again.
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"AI.PA 15/02/2021 23/02/2021 200",
                                                        "AI.PA 22/11/2019 23/02/2021 200"}));
    ExpectSameSeries(series, LoadDirectly());
    TakeRequests();
    // What is stored is the revised history: the next load agrees with it.
    TParseReport next;
    ExpectSameSeries(LoadThroughStore(next), series);
    // Only the tail is asked this time: the store holds the revised prices.
    EXPECT_EQ(TakeRequests().size(), 1u);
}

TEST_F(StoredQuoteProviderTest, WithTheServiceDownTheStoredDaysStandIn) {
    TParseReport report;
    const TPriceSeries stored = LoadThroughStore(report);
    StopService();
    // 10:00 on 23 February: the store ends on 22 February and the service cannot be reached.
    SetTime(EncodeDate(2021, 2, 23) + 10.0 / 24);

    TParseReport offline;
    TPriceSeries series("AI.PA");
    FProvider.Load("AI.PA", stored.First().Date, Today(), series, offline);
    ExpectSameSeries(series, stored);
    EXPECT_EQ(offline.Notes(),
              (std::vector<std::string>{
                  "Service de cotations injoignable : donnees en cache jusqu'au 22/02/2021",
                  Format("Cotations en cache : %d seance(s) locales, 0 telechargee(s)",
                         stored.Count())}));

    // Asked to judge today, stale data is refused.
    TStoredQuoteProvider scanner;
    // A provider that must have data from 23 February refuses a store ending on the 22nd and
    // throws instead of standing in.
    scanner.SetFreshFrom(EncodeDate(2021, 2, 23));
    TPriceSeries today("AI.PA");
    TParseReport refused;
    try {
        scanner.Load("AI.PA", stored.First().Date, Today(), today, refused);
        ADD_FAILURE() << "stale data accepted";
    } catch (const EDataProviderError& e) {
        EXPECT_EQ(e.Message(), "donnees en cache du 22/02/2021, service injoignable");
    }
    // A symbol never stored still fails as the service does.
    TPriceSeries other("BNP.PA");
    // With nothing stored, the service's failure reaches the caller unchanged.
    EXPECT_THROW(FProvider.Load("BNP.PA", From(), Today(), other, refused), EServiceUnreachable);
}

TEST_F(StoredQuoteProviderTest, ASingleLoadRefusedByTheServiceSaysToWait) {
    // Refuses the first 1000 requests with HTTP 429 and "Retry-After: 30", far more than one load
    // makes.
    TRefusingService busy(QuoteServiceBaseUrl(), 1000, "30");
    SetQuoteHost(busy.Url());
    TParseReport report;
    try {
        LoadThroughStore(report);
        ADD_FAILURE() << "a refused request read as data";
    } catch (const ETooManyRequests& e) {
        // The message carries the Retry-After value in seconds.
        EXPECT_EQ(e.Message(), "Trop de requetes (HTTP 429) : reessayer dans 30 s");
    }
    EXPECT_EQ(busy.Requests(), 1) << "a single load is not asked again";

    // Once stored, the days stand in, as for an unreachable service.
    busy.RefuseNext(0);
    const TPriceSeries stored = LoadThroughStore(report);
    busy.RefuseNext(1000);
    SetTime(EncodeDate(2021, 2, 23) + 10.0 / 24);
    TParseReport refused;
    TPriceSeries series("AI.PA");
    FProvider.Load("AI.PA", stored.First().Date, Today(), series, refused);
    ExpectSameSeries(series, stored);
    ASSERT_FALSE(refused.Notes().empty());
    // With stored days standing in, the note gives no seconds, only "quelques minutes".
    EXPECT_EQ(refused.Notes()[0],
              "Trop de requetes (HTTP 429) : donnees en cache jusqu'au 22/02/2021, reessayer dans "
              "quelques minutes");
    ASSERT_EQ(FProvider.StandIns().size(), 1u);
    EXPECT_TRUE(FProvider.StandIns()[0].Refused);
}

TEST_F(StoredQuoteProviderTest, ARevisionOlderThanTheLastSessionsIsCaughtWithinAMonth) {
    TParseReport first;
    LoadThroughStore(first);
    // The service corrects a close of June 2020, long before the sessions a load compares.
    const std::string old = "2020-06-02,123.1,123.5,121.85,123.3,";
    std::string text = ReadAll(FData.Path() / "AI.PA.csv");
    ASSERT_NE(text.find(old), std::string::npos);
    text.replace(text.find(old), old.size(), "2020-06-02,123.1,123.5,121.85,122.9,");
    FData.Write("AI.PA.csv", text);
    StartService();
    TakeRequests();

    // A week after the first load, the tail check reaches nowhere near June 2020, so the old close
    // stays.
    SetTime(EncodeDate(2021, 3, 1) + 10.0 / 24);
    TParseReport next;
    const TPriceSeries unseen = LoadThroughStore(next);
    EXPECT_NE(unseen.Bars()[unseen.IndexOfFirstOnOrAfter(EncodeDate(2020, 6, 2))].Close, 122.9);

    // A month after the last whole download, the stored span is downloaded again.
    SetTime(EncodeDate(2021, 3, 24) + 10.0 / 24);
    TakeRequests();
    TParseReport monthly;
    ExpectSameSeries(LoadThroughStore(monthly), LoadDirectly());
    EXPECT_EQ(TakeRequests().size(), 2u) << "the whole span, then the direct download";
    EXPECT_THAT(
        monthly.Notes(),
        ::testing::Contains(
            "Verification du cache : cotations revisees par le service, historique remplace"));
    // Then the next load checks the last sessions only, and finds nothing to say.
    SetTime(EncodeDate(2021, 3, 25) + 10.0 / 24);
    TParseReport after;
    LoadThroughStore(after);
    EXPECT_THAT(
        after.Notes(),
        ::testing::Not(::testing::Contains(::testing::StartsWith("Verification du cache"))));

    // Asked for, the check runs whatever its age.
    TParseReport asked;
    // Verify returns false here: the history replaced above already matches the service.
    EXPECT_FALSE(FProvider.Verify("AI.PA", asked));
    try {
        FProvider.Verify("BNP.PA", asked);
        ADD_FAILURE() << "a symbol not stored verified";
    } catch (const EDataProviderError& e) {
        EXPECT_EQ(e.Message(), "absent du cache");
    }
    // The service down, the check fails rather than standing stored data in.
    StopService();
    EXPECT_THROW(FProvider.Verify("AI.PA", asked), EServiceUnreachable);
}

TEST_F(StoredQuoteProviderTest, TheTallyCountsTheSessionsOfTheAnswer) {
    const auto tally = [](const TPriceSeries& ASeries, const TParseReport& AReport) {
        EXPECT_EQ(AReport.Accepted(), ASeries.Count());
        // rfind(prefix, 0) == 0 holds only when Summary starts with that prefix.
        EXPECT_EQ(AReport.Summary().rfind(
                      Format("[Yahoo chart JSON] %d ligne(s) retenue(s), ", ASeries.Count()), 0),
                  0u)
            << AReport.Summary();
    };
    TParseReport whole;
    tally(LoadThroughStore(whole), whole);
    // The last sessions asked again, the rest from the store.
    SetTime(EncodeDate(2021, 2, 23) + 10.0 / 24);
    TParseReport tail;
    tally(LoadThroughStore(tail), tail);
    // Every session from the store.
    StopService();
    TParseReport stored;
    tally(LoadThroughStore(stored), stored);
}

TEST_F(StoredQuoteProviderTest, AnUnknownSymbolNeverFallsBackToTheStore) {
    TParseReport report;
    LoadThroughStore(report);
    // The service now answers 404 for AI.PA while the store still holds it.
    std::filesystem::remove(FData.Path() / "AI.PA.csv");
    StartService();
    SetTime(EncodeDate(2021, 2, 23) + 10.0 / 24);
    TParseReport unknown;
    try {
        LoadThroughStore(unknown);
        ADD_FAILURE() << "stored data used for an unknown symbol";
    } catch (const EServiceUnreachable&) {
        ADD_FAILURE() << "a 404 is not an unreachable service";
    } catch (const EDataProviderError& e) {
        EXPECT_EQ(e.Message(), "Ressource introuvable (HTTP 404) : symbole ou URL errone");
    }
}

// The system's day as YYYYMMDD: a file set aside is stamped with the day it happens, not with
// the day the program is told it is.
std::string SystemDayStamp() {
    // Reads the real clock, not the one SetClock replaced, since the renamed file carries the
    // actual day.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[16];
    // Eight digits and the terminator fit easily in 16 bytes.
    std::strftime(stamp, sizeof stamp, "%Y%m%d", &local);
    return stamp;
}

TEST_F(StoredQuoteProviderTest, ADamagedFileIsSetAsideAndRebuilt) {
    // 8 KiB of 'x' cannot be read as a SQLite database.
    const std::string garbage(8192, 'x');
    std::ofstream(FStoreDir.Path() / "quotes.sqlite3", std::ios::binary) << garbage;
    TParseReport report;
    const TPriceSeries series = LoadThroughStore(report);
    ExpectSameSeries(series, LoadDirectly());
    ASSERT_EQ(report.Notes().size(), 2u);
    EXPECT_EQ(report.Notes()[0],
              "Cache des cotations endommage, renomme en quotes.sqlite3.corrompu-" +
                  SystemDayStamp() + " ; nouveau cache cree");
    // The file set aside keeps every byte of the damaged one.
    EXPECT_EQ(ReadAll(FStoreDir.Path() / ("quotes.sqlite3.corrompu-" + SystemDayStamp())), garbage);
    TPriceStore store(FStoreDir.Path());
    // The rebuilt store holds the one symbol just loaded.
    EXPECT_EQ(store.Symbols().size(), 1u);
}

// The format number and the tables of a store file, as SQLite reads them.
std::string LayoutOf(const std::string& AFile) {
    SQLite::Database db(AFile, SQLite::OPEN_READONLY);
    // The format number comes first, then the SQL of each table and index, ordered by name, so
    // that two files with the same layout give the same text.
    std::string layout = db.execAndGet("PRAGMA user_version").getString();
    SQLite::Statement tables(db, "SELECT sql FROM sqlite_master ORDER BY name");
    while (tables.executeStep()) {
        layout += "\n" + tables.getColumn(0).getString();
    }
    return layout;
}

TEST_F(StoredQuoteProviderTest, AFileOfAnotherLayoutIsSetAsideAsADamagedOneIs) {
    const std::string file = (FStoreDir.Path() / "quotes.sqlite3").string();
    // Each case starts from a fresh store and changes its format number or its tables, giving a
    // file the provider must not use.
    const struct {
        const char* What;
        std::vector<std::string> Statements;
    } cases[] = {
        {"this layout with no format number", {"PRAGMA user_version = 0"}},
        {"an earlier format", {"PRAGMA user_version = 1"}},
        {"a later format", {"PRAGMA user_version = 4"}},
        {"tables of another program",
         {"DROP TABLE bars", "DROP TABLE symbols", "DROP TABLE dividends",
          "CREATE TABLE bars (symbol TEXT, day INTEGER, close REAL)", "PRAGMA user_version = 0"}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(FStoreDir.Path());
        std::filesystem::create_directories(FStoreDir.Path());
        { const TPriceStore create(FStoreDir.Path()); }
        {
            SQLite::Database db(file, SQLite::OPEN_READWRITE);
            // Keeps the edits in the main file rather than in a write-ahead log beside it, so the
            // renamed file is the whole database.
            db.exec("PRAGMA journal_mode=DELETE");
            for (const std::string& statement : c.Statements) {
                db.exec(statement);
            }
        }
        // Taken before the load, to show that the file set aside is exactly the one that was
        // there.
        const std::string before = LayoutOf(file);
        TStoredQuoteProvider provider(FStoreDir.Path());
        TParseReport report;
        TPriceSeries series("AI.PA");
        provider.Load("AI.PA", From(), Today(), series, report);
        ExpectSameSeries(series, LoadDirectly());
        ASSERT_FALSE(report.Notes().empty()) << c.What;
        EXPECT_EQ(report.Notes()[0],
                  "Cache des cotations endommage, renomme en quotes.sqlite3.corrompu-" +
                      SystemDayStamp() + " ; nouveau cache cree")
            << c.What;
        EXPECT_EQ(LayoutOf(file + ".corrompu-" + SystemDayStamp()), before) << c.What;
        TPriceStore store(FStoreDir.Path());
        // The new store has nothing to report, so it was built in the current layout.
        EXPECT_TRUE(store.Notice().empty()) << c.What;
        EXPECT_EQ(store.Symbols().size(), 1u) << c.What;
    }
}

TEST_F(StoredQuoteProviderTest, AnUnusableFolderLeavesTheLoadAsWithoutAStore) {
    // A plain file stands where a folder is needed, so the store folder beneath it cannot be
    // created.
    const auto file = FStoreDir.Write("plain-file", "x");
    TStoredQuoteProvider provider(file / "cotalys");
    TParseReport report;
    TPriceSeries series("AI.PA");
    provider.Load("AI.PA", From(), Today(), series, report);
    ExpectSameSeries(series, LoadDirectly());
    // The only note is the unusable store; the load itself behaves as if there were no store.
    ASSERT_EQ(report.Notes().size(), 1u);
    EXPECT_TRUE(report.Notes()[0].starts_with("Cache des cotations indisponible : dossier "))
        << report.Notes()[0];
}

TEST_F(StoredQuoteProviderTest, ADiskFullWhileWritingLeavesTheStoreAsItWas) {
    { const TPriceStore create(FStoreDir.Path()); }
    TParseReport report;
    TPriceSeries series("AI.PA");
    {
        // Room for the journal's index, not for five years of bars.
        const FileSizeLimit full(40 * 1024);
        FProvider.Load("AI.PA", EncodeDate(2016, 2, 22), Today(), series, report);
    }
    ASSERT_FALSE(report.Notes().empty());
    EXPECT_TRUE(report.Notes()[0].starts_with(
        "Cache des cotations non mis a jour : ecriture du cache : erreur d'entree-sortie sur le "
        "disque"))
        << report.Notes()[0];
    // Roughly five years of sessions, well over 1000, still reach the caller even though the write
    // failed.
    EXPECT_GT(series.Count(), 1000);
    TPriceStore store(FStoreDir.Path());
    // The failed write leaves no partial history for AI.PA.
    EXPECT_FALSE(store.Read("AI.PA").has_value());
}

}  // namespace
}  // namespace cotalys::test
