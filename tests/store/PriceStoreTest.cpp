/*
 * Tests the SQLite-backed price store: full and partial writes read back, the upgrade of an older
 * table layout, the default cache folder, and behaviour while another process holds the file or is
 * killed mid-write. Version builds a history whose every price equals its version, so a mix of two
 * writes shows as differing closes. Fork and WaitReady start a child that signals through a pipe
 * once it holds a lock or is writing, so the parent acts only then; the parent then kills the
 * child and reaps it with waitpid.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <set>
#include <thread>

#include "StoreTestSupport.h"

namespace cotalys::test {
namespace {

// ACount sessions of a made-up symbol whose every close is AVersion.
TStoredHistory Version(int AVersion, int ACount) {
    TStoredHistory history;
    history.Name = Format("Version %d", AVersion);
    history.Currency = "EUR";
    history.FirstDay = EncodeDate(2000, 1, 1);
    history.LastDay = history.FirstDay + ACount;
    history.FetchedAt = AVersion;
    // Bar i has every price equal to AVersion and volume i, so a read tells versions and positions
    // apart.
    for (int i = 0; i < ACount; ++i) {
        history.Bars.push_back(
            TPriceBar::New(history.FirstDay + i, AVersion, AVersion, AVersion, AVersion, i));
    }
    return history;
}

// Runs AChild in a process of its own; the child writes a byte on APipe when it is ready.
template <class Child>
pid_t Fork(int APipe, Child AChild) {
    // In the child, AChild gets a callback that writes one byte on APipe, and _exit ends the child
    // without returning into the test runner or running exit handlers.
    const pid_t pid = fork();
    if (pid == 0) {
        AChild([APipe] { (void)!write(APipe, "r", 1); });
        _exit(0);
    }
    return pid;
}

void WaitReady(int APipe) {
    char byte = 0;
    ASSERT_EQ(read(APipe, &byte, 1), 1);
}

TEST(PriceStoreTest, ReadsBackWhatItWroteAndForgetsOnRequest) {
    const TempDir folder;
    TPriceStore store(folder.Path());
    EXPECT_EQ(store.File(), folder.Path() / "quotes.sqlite3");
    EXPECT_FALSE(store.Read("X.PA").has_value());
    TStoredHistory written = Version(7, 3);
    // A NaN open and a dividend check that missing prices and dividends survive the round trip.
    written.Bars[1].Open = NaN;
    written.Dividends = {{EncodeDate(2000, 1, 2), 1.25}};
    store.Write("X.PA", written, true);
    store.Write("Y.PA", Version(1, 2), true);
    const auto read = store.Read("X.PA");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Name, "Version 7");
    EXPECT_EQ(read->LastDay, written.LastDay);
    EXPECT_EQ(read->FetchedAt, 7);
    ASSERT_EQ(read->Bars.size(), 3u);
    EXPECT_TRUE(std::isnan(read->Bars[1].Open));
    EXPECT_EQ(read->Bars[2].Volume, 2);
    ASSERT_EQ(read->Dividends.size(), 1u);
    EXPECT_EQ(read->Dividends[0].Amount, 1.25);

    // A partial write replaces its own days only.
    TStoredHistory update = Version(8, 1);
    update.Bars[0].Date = EncodeDate(2000, 1, 3);
    // false makes the write partial: only the day 2000-01-03 is replaced, with close 8, while the
    // other days keep 7 and the dividend stays.
    store.Write("X.PA", update, false);
    const auto merged = store.Read("X.PA");
    ASSERT_EQ(merged->Bars.size(), 3u);
    EXPECT_EQ(merged->Bars[0].Close, 7);
    EXPECT_EQ(merged->Bars[2].Close, 8);
    EXPECT_EQ(merged->Dividends.size(), 1u);

    const std::vector<TStoredSymbol> symbols = store.Symbols();
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].Symbol, "X.PA");
    EXPECT_EQ(symbols[0].Bars, 3);
    EXPECT_EQ(symbols[0].LastBar, EncodeDate(2000, 1, 3));
    // Clear with a list removes only those symbols; with an empty list it removes every symbol.
    store.Clear({"X.PA"});
    EXPECT_FALSE(store.Read("X.PA").has_value());
    EXPECT_TRUE(store.Read("Y.PA").has_value());
    store.Clear({});
    EXPECT_TRUE(store.Symbols().empty());
}

TEST(PriceStoreTest, AStoreOfTheFormerLayoutIsUpgradedWithItsData) {
    const TempDir folder;
    const std::string file = (folder.Path() / "quotes.sqlite3").string();
    {
        // The layout before the bars said where they came from.
        SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Builds the older layout by hand, with no source of the bars, and marks it user_version 2
        // so the store finds an older schema when it opens.
        db.exec(
            "CREATE TABLE symbols (symbol TEXT PRIMARY KEY, name TEXT NOT NULL, currency TEXT NOT "
            "NULL, first_day INTEGER NOT NULL, last_day INTEGER NOT NULL, fetched_at INTEGER NOT "
            "NULL, verified_at INTEGER NOT NULL) WITHOUT ROWID;"
            "CREATE TABLE bars (symbol TEXT NOT NULL, day INTEGER NOT NULL, open REAL, high REAL, "
            "low REAL, close REAL NOT NULL, volume INTEGER NOT NULL, PRIMARY KEY (symbol, day)) "
            "WITHOUT ROWID;"
            "CREATE TABLE dividends (symbol TEXT NOT NULL, day INTEGER NOT NULL, amount REAL NOT "
            "NULL, PRIMARY KEY (symbol, day)) WITHOUT ROWID;"
            "INSERT INTO symbols VALUES ('X.PA', 'Ancien', 'EUR', 36526, 36528, 5, 5);"
            "INSERT INTO bars VALUES ('X.PA', 36526, 1, 2, 0.5, 1.5, 100);"
            "INSERT INTO bars VALUES ('X.PA', 36527, 1, 2, 0.5, 1.75, 200);"
            "PRAGMA user_version = 2;");
    }
    TPriceStore store(folder.Path());
    EXPECT_TRUE(store.Notice().empty()) << "upgraded, not set aside";
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().string().find(".corrompu"), std::string::npos) << entry.path();
    }
    const auto read = store.Read("X.PA");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Name, "Ancien");
    ASSERT_EQ(read->Bars.size(), 2u);
    EXPECT_EQ(read->Bars[1].Close, 1.75);
    EXPECT_TRUE(read->ExchangeDays.empty()) << "the bars of before came from the quote service";

    // The bars written since say their source.
    TStoredHistory update = *read;
    update.Bars = {TPriceBar::New(36528, 2, 2, 2, 2, 300)};
    update.ExchangeDays = {36528};
    store.Write("X.PA", update, false);
    // A fresh store on the same folder reads the day back, so the source is stored in the file.
    EXPECT_EQ(TPriceStore(folder.Path()).Read("X.PA")->ExchangeDays, std::set<TDateTime>{36528});
}

TEST(PriceStoreTest, OpensInTheCacheFolderByDefault) {
    // The variable is copied and restored afterwards so later tests see the same environment.
    const char* saved = std::getenv("COTALYS_CACHE_DIR");
    const std::string keep = saved != nullptr ? saved : "";
    test::TempDir folder;
    setenv("COTALYS_CACHE_DIR", folder.Path().c_str(), 1);
    EXPECT_EQ(TPriceStore().File(), folder.Path() / "quotes.sqlite3");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "quotes.sqlite3"));
    if (saved != nullptr) {
        setenv("COTALYS_CACHE_DIR", keep.c_str(), 1);
    } else {
        unsetenv("COTALYS_CACHE_DIR");
    }
}

using StoreLockTest = StoreFixture;

TEST_F(StoreLockTest, AStoreLockedByAnotherProgramLeavesTheLoadAsWithoutIt) {
    { const TPriceStore create(FStoreDir.Path()); }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const std::string file = (FStoreDir.Path() / "quotes.sqlite3").string();
    const pid_t holder = Fork(ready[1], [&file](auto ASignalReady) {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        // BEGIN IMMEDIATE takes the write lock and the uncommitted DELETE keeps it; pause holds
        // the child there until it is killed.
        db.exec("BEGIN IMMEDIATE");
        db.exec("DELETE FROM bars");
        ASignalReady();
        pause();
    });
    WaitReady(ready[0]);
    // A 100 ms busy timeout makes the blocked cache write give up quickly.
    FProvider.SetBusyTimeoutMs(100);
    TParseReport report;
    const TPriceSeries series = LoadThroughStore(report);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    ExpectSameSeries(series, LoadDirectly());
    ASSERT_FALSE(report.Notes().empty());
    EXPECT_EQ(report.Notes()[0],
              "Cache des cotations non mis a jour : ecriture du cache : base verrouillee par un "
              "autre programme");
}

TEST(PriceStoreKillTest, AWriteKilledHalfwayLeavesTheStateBeforeOrAfterIt) {
    const TempDir folder;
    { TPriceStore(folder.Path()).Write("X.PA", Version(0, 3000), true); }
    double latest = 0;
    for (int round = 0; round < 6; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t writer = Fork(ready[1], [&folder](auto ASignalReady) {
            TPriceStore store(folder.Path());
            ASignalReady();
            // The child rewrites the whole history with rising versions until killed, so a kill
            // can land in the middle of a write.
            for (int version = 1;; ++version) {
                store.Write("X.PA", Version(version, 3000), true);
            }
        });
        WaitReady(ready[0]);
        // The wait grows by 37 ms a round, from 20 ms to 205 ms, so kills fall at different points
        // of the writes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 37 * round));
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        close(ready[0]);
        close(ready[1]);

        SQLite::Database db((folder.Path() / "quotes.sqlite3").string(), SQLite::OPEN_READONLY);
        EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
        const auto read = TPriceStore(folder.Path()).Read("X.PA");
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->Bars.size(), 3000u);
        const double version = read->Bars.front().Close;
        EXPECT_EQ(read->Name, Format("Version %d", static_cast<int>(version)));
        for (const TPriceBar& bar : read->Bars) {
            // Every close must equal the first: a killed write is either all there or not at all.
            ASSERT_EQ(bar.Close, version) << "a write seen in part";
        }
        latest = std::max(latest, version);
    }
    // Each round's child restarts at version 1, so the maximum is above 0 only if some rewrite
    // finished before its kill.
    EXPECT_GT(latest, 0) << "no write was ever completed before a kill";
}

}  // namespace
}  // namespace cotalys::test
