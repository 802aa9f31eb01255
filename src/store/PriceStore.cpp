/*
 * Keeps fetched price histories in a SQLite file: per-symbol metadata, daily bars with their
 * source, and dividends, each keyed by symbol and day number. Open brings the file up to the
 * latest layout through the numbered Steps and records each one in user_version. A file of an
 * unknown layout, or a damaged one, is renamed by SetAside and replaced by a fresh file. Each
 * public operation runs inside Guarded, which turns SQLite errors into EPriceStoreError. When
 * damage is found mid-operation, Guarded sets the file aside and runs the operation once more.
 */
#include "store/PriceStore.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <iterator>
#include <system_error>

namespace cotalys {
namespace {

// One step of the store's layout: the statements that bring a file of version ToVersion - 1 to
// ToVersion. The first step creates the tables in an empty file; files of the versions before
// it are set aside.
struct TStoreStep {
    // Open applies the steps in array order and skips any step whose ToVersion the file has
    // already reached.
    int ToVersion;
    // May hold several statements; Database::exec runs all of them.
    const char* Sql;
};

// The layout is kept in the file's header (PRAGMA user_version): a file of a version these steps
// do not lead from, or of none, is set aside rather than read with the wrong columns.
constexpr TStoreStep Steps[] = {
    {2, R"(
CREATE TABLE symbols (
    symbol TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    currency TEXT NOT NULL,
    first_day INTEGER NOT NULL,
    last_day INTEGER NOT NULL,
    fetched_at INTEGER NOT NULL,
    verified_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE bars (
    symbol TEXT NOT NULL,
    day INTEGER NOT NULL,
    open REAL,
    high REAL,
    low REAL,
    close REAL NOT NULL,
    volume INTEGER NOT NULL,
    PRIMARY KEY (symbol, day)
) WITHOUT ROWID;
CREATE TABLE dividends (
    symbol TEXT NOT NULL,
    day INTEGER NOT NULL,
    amount REAL NOT NULL,
    PRIMARY KEY (symbol, day)
) WITHOUT ROWID;
)"},
    // Where each bar came from: 0 the quote service, 1 the exchange's download.
    {3, "ALTER TABLE bars ADD COLUMN source INTEGER NOT NULL DEFAULT 0;"},
};

// The last step's version, currently 3, so adding a step raises the version Open requires.
constexpr int SchemaVersion = Steps[std::size(Steps) - 1].ToVersion;

int UserVersion(SQLite::Database& ADb) {
    // A new SQLite file reports 0.
    return ADb.execAndGet("PRAGMA user_version").getInt();
}

// Whether the file has no table at all: a new file, version 0.
bool IsEmpty(SQLite::Database& ADb) {
    // Both checks are needed: a file at version 0 that has tables is a foreign layout, not a new
    // file, and Open refuses it.
    return UserVersion(ADb) == 0 &&
           ADb.execAndGet("SELECT COUNT(*) FROM sqlite_master").getInt() == 0;
}

// The bar's source as the store keeps it.
int SourceCode(const TStoredHistory& AHistory, TDateTime ADay) {
    // 1 for days listed in ExchangeDays, otherwise 0. Read turns any nonzero value back into an
    // ExchangeDays entry.
    return AHistory.ExchangeDays.count(ADay) > 0 ? 1 : 0;
}

bool IsDamaged(const SQLite::Exception& AError) {
    // Only corruption, or a file that is not a database, counts as damage worth setting aside;
    // every other error is reported instead.
    const int code = AError.getErrorCode();
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

std::string ReasonOf(const SQLite::Exception& AError) {
    const int code = AError.getErrorCode();
    // A lock held by another program gets no SQLite detail; the other known causes keep it after a
    // French label.
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        return "base verrouillee par un autre programme";
    }
    if (code == SQLITE_FULL) {
        return Format("disque plein (%s)", AError.what());
    }
    if (code == SQLITE_IOERR) {
        return Format("erreur d'entree-sortie sur le disque (%s)", AError.what());
    }
    if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM) {
        return Format("ecriture impossible (%s)", AError.what());
    }
    return AError.what();
}

// A missing value (NULL) reads as NaN.
double RealOf(const SQLite::Column& AColumn) {
    return AColumn.isNull() ? NaN : AColumn.getDouble();
}

void DeleteSymbol(SQLite::Database& ADb, const char* ATable, const std::string& ASymbol) {
    // The table name is pasted into the SQL because it cannot be a bound parameter; every caller
    // here passes a literal table name.
    SQLite::Statement drop(ADb, std::string("DELETE FROM ") + ATable + " WHERE symbol = ?");
    drop.bind(1, ASymbol);
    drop.exec();
}

int DayNumber(TDateTime ADate) {
    // Days are stored as integers, and Read converts the stored integer straight back to a
    // TDateTime.
    return static_cast<int>(DayOf(ADate));
}

}  // namespace

TPriceStore::TPriceStore(const std::filesystem::path& AFolder, int ABusyTimeoutMs)
    : FFile(AFolder / FileName), FBusyTimeoutMs(ABusyTimeoutMs) {
    std::error_code error;
    // An existing folder is not an error. The error code is used instead of an exception so the
    // message can be worded here.
    std::filesystem::create_directories(AFolder, error);
    if (error) {
        throw EPriceStoreError(
            Format("dossier %s inutilisable : %s", AFolder.string(), SystemErrorText(error)));
    }
    try {
        // Open returns false for a foreign layout. That case and a damaged-file exception both
        // fall through to SetAside, while any other SQLite error ends the constructor.
        if (Open()) {
            return;
        }
    } catch (const SQLite::Exception& e) {
        if (!IsDamaged(e)) {
            throw EPriceStoreError(ReasonOf(e));
        }
    }
    SetAside();
}

TPriceStore::~TPriceStore() = default;

bool TPriceStore::Open() {
    // Closes any earlier connection before the file is opened again.
    FDb.reset();
    FDb = std::make_unique<SQLite::Database>(
        FFile.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, FBusyTimeoutMs);
    // The write-ahead log lets a reader go on while another process writes; a commit survives
    // the end of the process that made it.
    FDb->exec("PRAGMA journal_mode=WAL");
    // In WAL mode this syncs less often; a power loss may drop the latest commits without damaging
    // the file.
    FDb->exec("PRAGMA synchronous=NORMAL");
    // A file with tables and no format number is one of another layout too.
    const int found = UserVersion(*FDb);
    // A file at version 1, or at 4 from a later layout, is refused. Version 0 with no table passes
    // and receives every step.
    if (!IsEmpty(*FDb) && (found < Steps[0].ToVersion || found > SchemaVersion)) {
        FDb.reset();
        return false;
    }
    for (const TStoreStep& step : Steps) {
        // Steps the file already has are skipped, so a version-2 file gets only the step to 3.
        if (UserVersion(*FDb) >= step.ToVersion) {
            continue;
        }
        // Asked again under the write lock: of two programs opening the file, one makes the step.
        SQLite::Transaction transaction(*FDb, SQLite::TransactionBehavior::IMMEDIATE);
        if (UserVersion(*FDb) < step.ToVersion) {
            FDb->exec(step.Sql);
            FDb->exec(Format("PRAGMA user_version = %d", step.ToVersion));
        }
        // Each step commits on its own, so a failing step rolls back alone and the earlier steps
        // stay.
        transaction.commit();
    }
    // A file still below SchemaVersion after the steps is refused, like a foreign one.
    if (UserVersion(*FDb) != SchemaVersion) {
        FDb.reset();
        return false;
    }
    return true;
}

void TPriceStore::SetAside() {
    FDb.reset();
    // The day it actually happens, whatever day the program is told it is (--as-of).
    const std::string stamp = FormatDateTime("yyyymmdd", SystemToday(), DefaultFormatSettings());
    std::filesystem::path aside = FFile;
    aside += ".corrompu-" + stamp;
    // A second setting-aside on the same day gets "-2", then "-3" and so on, so no earlier copy is
    // overwritten.
    for (int n = 2; std::filesystem::exists(aside); ++n) {
        aside = FFile;
        aside += Format(".corrompu-%s-%d", stamp, n);
    }
    std::error_code error;
    // The connection was closed at the start, so the file can be renamed.
    std::filesystem::rename(FFile, aside, error);
    if (error) {
        throw EPriceStoreError(
            Format("cache endommage, impossible de le renommer : %s", SystemErrorText(error)));
    }
    // The journal files belonged to the damaged file: they go with it.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path journal = FFile;
        journal += suffix;
        std::filesystem::path journalAside = aside;
        journalAside += suffix;
        // The error is not checked here, so a missing journal file does not undo the rename above.
        std::filesystem::rename(journal, journalAside, error);
    }
    // The notice is stored rather than thrown, so construction and the running operation can go on
    // with the new file.
    FNotice = Format("Cache des cotations endommage, renomme en %s ; nouveau cache cree",
                     aside.filename().string());
    try {
        // A failure on the new file is reported instead of set aside again, so damage cannot start
        // a loop of renames.
        if (!Open()) {
            throw EPriceStoreError("nouveau cache d'un autre format");
        }
    } catch (const SQLite::Exception& e) {
        throw EPriceStoreError(ReasonOf(e));
    }
}

template <class Action>
auto TPriceStore::Guarded(const char* AWhat, Action AAction) {
    try {
        return AAction();
    } catch (const SQLite::Exception& e) {
        if (!IsDamaged(e)) {
            throw EPriceStoreError(Format("%s : %s", AWhat, ReasonOf(e)));
        }
    }
    // A damaged file found on the way is set aside, and the step runs again on a new one.
    SetAside();
    try {
        return AAction();
    } catch (const SQLite::Exception& e) {
        throw EPriceStoreError(Format("%s : %s", AWhat, ReasonOf(e)));
    }
}

std::optional<TStoredHistory> TPriceStore::Read(const std::string& ASymbol, TDateTime AFromDay,
                                                TDateTime AToDay, int ALastSessions) {
    return Guarded("lecture du cache", [&]() -> std::optional<TStoredHistory> {
        // One read transaction gives the three queries a single consistent view while another
        // process writes.
        SQLite::Transaction snapshot(*FDb);
        SQLite::Statement meta(
            *FDb,
            "SELECT name, currency, first_day, last_day, fetched_at, verified_at FROM symbols "
            "WHERE symbol = ?");
        meta.bind(1, ASymbol);
        // With no symbols row, the symbol counts as never stored, even if bars exist for it.
        if (!meta.executeStep()) {
            return std::nullopt;
        }
        TStoredHistory history;
        history.Name = meta.getColumn(0).getString();
        history.Currency = meta.getColumn(1).getString();
        history.FirstDay = meta.getColumn(2).getInt();
        history.LastDay = meta.getColumn(3).getInt();
        history.FetchedAt = meta.getColumn(4).getInt64();
        history.VerifiedAt = meta.getColumn(5).getInt64();
        // The days asked, then the last sessions: the union of two ranges, in day order.
        SQLite::Statement bars(
            *FDb,
            "SELECT day, open, high, low, close, volume, source FROM bars WHERE symbol = ?1 AND "
            "(day "
            "BETWEEN ?2 AND ?3 OR day >= (SELECT MIN(day) FROM (SELECT day FROM bars WHERE "
            "symbol = ?1 ORDER BY day DESC LIMIT ?4))) ORDER BY day");
        bars.bind(1, ASymbol);
        bars.bind(2, DayNumber(AFromDay));
        bars.bind(3, DayNumber(AToDay));
        // The inner query takes the ALastSessions latest days, and every day from the oldest of
        // them on is kept. With 3 and stored days 10, 11, 14 and 15, days 11, 14 and 15 come back,
        // along with any days between the two bounds. A count of 0 adds nothing; a negative one,
        // which SQLite treats as no limit, takes every day.
        bars.bind(4, ALastSessions);
        while (bars.executeStep()) {
            TPriceBar bar;
            bar.Date = bars.getColumn(0).getInt();
            bar.Open = RealOf(bars.getColumn(1));
            bar.High = RealOf(bars.getColumn(2));
            bar.Low = RealOf(bars.getColumn(3));
            bar.Close = RealOf(bars.getColumn(4));
            bar.Volume = bars.getColumn(5).getInt64();
            // Any nonzero source marks an exchange day.
            if (bars.getColumn(6).getInt() != 0) {
                history.ExchangeDays.insert(bar.Date);
            }
            history.Bars.push_back(bar);
        }
        SQLite::Statement dividends(
            *FDb, "SELECT day, amount FROM dividends WHERE symbol = ? ORDER BY day");
        dividends.bind(1, ASymbol);
        while (dividends.executeStep()) {
            history.Dividends.push_back({static_cast<TDateTime>(dividends.getColumn(0).getInt()),
                                         dividends.getColumn(1).getDouble()});
        }
        return history;
    });
}

void TPriceStore::Write(const std::string& ASymbol, const TStoredHistory& AHistory,
                        bool AReplaceAll) {
    Guarded("ecriture du cache", [&]() {
        SQLite::Transaction transaction(*FDb);
        // With AReplaceAll, stored bars and dividends missing from AHistory are removed. Otherwise
        // they stay, and days present in both are overwritten.
        if (AReplaceAll) {
            for (const char* table : {"bars", "dividends"}) {
                DeleteSymbol(*FDb, table, ASymbol);
            }
        }
        // INSERT OR REPLACE rewrites the whole symbols row, so the metadata always matches the
        // latest write.
        SQLite::Statement meta(*FDb, "INSERT OR REPLACE INTO symbols VALUES (?, ?, ?, ?, ?, ?, ?)");
        meta.bind(1, ASymbol);
        meta.bind(2, AHistory.Name);
        meta.bind(3, AHistory.Currency);
        meta.bind(4, DayNumber(AHistory.FirstDay));
        meta.bind(5, DayNumber(AHistory.LastDay));
        meta.bind(6, static_cast<std::int64_t>(AHistory.FetchedAt));
        meta.bind(7, static_cast<std::int64_t>(AHistory.VerifiedAt));
        meta.exec();
        SQLite::Statement bar(*FDb,
                              "INSERT OR REPLACE INTO bars (symbol, day, open, high, low, close, "
                              "volume, source) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (const TPriceBar& b : AHistory.Bars) {
            bar.bind(1, ASymbol);
            bar.bind(2, DayNumber(b.Date));
            // SQLite stores a NaN double as NULL, which RealOf reads back as NaN; close is NOT
            // NULL, so a NaN close makes the write fail.
            bar.bind(3, b.Open);
            bar.bind(4, b.High);
            bar.bind(5, b.Low);
            bar.bind(6, b.Close);
            bar.bind(7, static_cast<std::int64_t>(b.Volume));
            bar.bind(8, SourceCode(AHistory, b.Date));
            bar.exec();
            // The statement is prepared once, and reset lets it run again with the next bar's
            // bindings.
            bar.reset();
        }
        SQLite::Statement dividend(*FDb, "INSERT OR REPLACE INTO dividends VALUES (?, ?, ?)");
        for (const TDividend& d : AHistory.Dividends) {
            dividend.bind(1, ASymbol);
            dividend.bind(2, DayNumber(d.Date));
            dividend.bind(3, d.Amount);
            dividend.exec();
            dividend.reset();
        }
        // Without this commit, the transaction's destructor rolls back, so a failure partway
        // through stores nothing from this call.
        transaction.commit();
    });
}

std::vector<TStoredSymbol> TPriceStore::Symbols() {
    return Guarded("lecture du cache", [&]() {
        std::vector<TStoredSymbol> symbols;
        // Symbols are listed from bars only, so a symbol with metadata and no bar does not appear;
        // MIN and MAX are stored day numbers.
        SQLite::Statement query(*FDb,
                                "SELECT symbol, MIN(day), MAX(day), COUNT(*) FROM bars GROUP BY "
                                "symbol ORDER BY symbol");
        while (query.executeStep()) {
            symbols.push_back({query.getColumn(0).getString(),
                               static_cast<TDateTime>(query.getColumn(1).getInt()),
                               static_cast<TDateTime>(query.getColumn(2).getInt()),
                               query.getColumn(3).getInt()});
        }
        return symbols;
    });
}

void TPriceStore::Clear(const std::vector<std::string>& ASymbols) {
    Guarded("effacement du cache", [&]() {
        SQLite::Transaction transaction(*FDb);
        for (const char* table : {"symbols", "bars", "dividends"}) {
            // An empty ASymbols clears every symbol from all three tables.
            if (ASymbols.empty()) {
                FDb->exec(std::string("DELETE FROM ") + table);
                continue;
            }
            for (const std::string& symbol : ASymbols) {
                DeleteSymbol(*FDb, table, symbol);
            }
        }
        // The whole clearing happens in one transaction, so a failure leaves every table as it
        // was.
        transaction.commit();
    });
}

}  // namespace cotalys
