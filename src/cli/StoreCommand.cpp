/*
 * Runs the store subcommand picked on the command line against the local price cache. It can list
 * the cache's status, clear symbols, import CSV files, or verify stored histories. Verifying
 * either downloads them again from the quote service or compares them with the exchange's own
 * download. Import and both verifications catch EFinanceError for each item, report it on AErr and
 * go on. They then print a summary count and return ExitFailure when at least one item failed.
 */
#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "backtest/Backtest.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "core/Core.h"
#include "providers/Providers.h"
#include "store/Store.h"

namespace cotalys {
namespace {

// The bytes the store takes on disk, its journal included.
std::uintmax_t SizeOnDisk(const std::filesystem::path& AFile) {
    // Each of the three files is sized separately; one that is absent or unreadable sets the error
    // and adds 0 instead of throwing. A 2 MiB store with a 1 MiB journal and no shared-memory file
    // gives 3 MiB.
    std::uintmax_t total = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path part = AFile;
        part += suffix;
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(part, error);
        total += error ? 0 : size;
    }
    return total;
}

int Status(TPriceStore& AStore, std::ostream& AOut) {
    const std::vector<TStoredSymbol> symbols = AStore.Symbols();
    // An int sum of every stored symbol's session count, shown in the total line.
    int bars = 0;
    for (const TStoredSymbol& symbol : symbols) {
        AOut << Format("%-10s %s -> %s %6d seance(s)", symbol.Symbol, FrenchDate(symbol.FirstBar),
                       FrenchDate(symbol.LastBar), symbol.Bars)
             << "\n";
        bars += symbol.Bars;
    }
    // The byte count is divided by 1024 squared, so 3,145,728 bytes print as 3 with one decimal.
    AOut << Format("%d symbole(s), %d seance(s), %s Mo sur le disque",
                   static_cast<int>(symbols.size()), bars,
                   FormatFloat("0.0", SizeOnDisk(AStore.File()) / (1024.0 * 1024.0),
                               FrenchFormatSettings()))
         << "\n";
    return ExitSuccess;
}

// Every SYMBOL.csv of the folder, read as the local file source reads it and stored as if the
// quote service had sent it now.
int Import(TPriceStore& AStore, const std::filesystem::path& AFolder, std::ostream& AOut,
           std::ostream& AErr) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // The error_code overload gives an empty loop instead of throwing when the folder cannot be
    // opened; the check below turns that into a usage error. Only regular files whose extension is
    // .csv in any case are kept, so AIR.CSV counts as well as air.csv.
    for (const auto& entry : std::filesystem::directory_iterator(AFolder, error)) {
        if (entry.is_regular_file() && LowerAscii(entry.path().extension().string()) == ".csv") {
            files.push_back(entry.path());
        }
    }
    if (error) {
        throw EUsageError(
            Format("Dossier illisible : %s (%s)", AFolder.string(), SystemErrorText(error)));
    }
    // Sorted so files are imported and reported in path order rather than in the order the
    // directory lists them.
    std::sort(files.begin(), files.end());
    int failures = 0;
    for (const auto& file : files) {
        // The file's stem, upper-cased, is the symbol: air.csv is stored as AIR.
        const std::string symbol = UpperAscii(file.stem().string());
        try {
            TPriceSeries series(symbol);
            TParseReport report;
            // Day zero to the last day of year 9999 takes every session in the file.
            TLocalFileProvider(file.string())
                .Load(symbol, 0, EncodeDate(9999, 12, 31), series, report);
            TStoredHistory history;
            history.FirstDay = series.First().Date;
            history.LastDay = series.Last().Date;
            // Both stamps are the local midnight of Today(), which follows the injected clock, so
            // --as-of decides them.
            history.FetchedAt = LocalMidnightToUnix(Today());
            history.VerifiedAt = history.FetchedAt;
            history.Bars = series.Bars();
            history.Dividends = series.Dividends();
            AStore.Write(symbol, history, true);
            AOut << Format("%s : %d seance(s) importee(s), du %s au %s", symbol, series.Count(),
                           FrenchDate(history.FirstDay), FrenchDate(history.LastDay))
                 << "\n";
        } catch (const EFinanceError& e) {
            ++failures;
            AErr << Format("%s non importe : %s", file.filename().string(), e.Message()) << "\n";
        }
    }
    // Imported is files minus failures: 5 files with 1 failure print 4 out of 5.
    AOut << Format("%d fichier(s) importe(s) sur %d", static_cast<int>(files.size()) - failures,
                   static_cast<int>(files.size()))
         << "\n";
    return failures == 0 ? ExitSuccess : ExitFailure;
}

// The symbols of the command line, as the store keeps them.
std::vector<std::string> SymbolsOf(const TStoreOptions& AOptions) {
    std::vector<std::string> symbols;
    for (const std::string& symbol : AOptions.Symbols) {
        // Trimmed and upper-cased, so " air " on the command line matches the stored AIR.
        symbols.push_back(UpperAscii(TrimBlanks(symbol)));
    }
    return symbols;
}

// Downloads again the whole stored history of each of ASymbols (every stored symbol when empty)
// and says whether the service had revised it.
int Verify(TPriceStore& AStore, const std::vector<std::string>& ASymbols, std::ostream& AOut,
           std::ostream& AErr) {
    std::vector<std::string> symbols = ASymbols;
    // An empty list means every symbol the store holds.
    if (symbols.empty()) {
        for (const TStoredSymbol& stored : AStore.Symbols()) {
            symbols.push_back(stored.Symbol);
        }
    }
    // The provider works on the folder that holds the store file.
    TStoredQuoteProvider provider(AStore.File().parent_path());
    // The pause a backtest makes between two symbols.
    constexpr int DelayMs = 400;
    TRequestPacer pacer(provider, DelayMs);
    int revised = 0;
    int failures = 0;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        try {
            TParseReport report;
            const bool changed = provider.Verify(symbols[i], report);
            revised += changed ? 1 : 0;
            AOut << symbols[i]
                 << (changed ? " : revise par le service, remplace dans le cache"
                             : " : identique au service")
                 << "\n";
        } catch (const EFinanceError& e) {
            ++failures;
            AErr << Format("%s non verifie : %s", symbols[i], e.Message()) << "\n";
        }
        // The pause falls only between two symbols: three symbols make two pauses, none after the
        // last.
        if (i + 1 < symbols.size()) {
            pacer.Pause();
        }
    }
    AOut << Format("%d symbole(s) verifie(s) sur %d, %d revise(s)",
                   static_cast<int>(symbols.size()) - failures, static_cast<int>(symbols.size()),
                   revised)
         << "\n";
    return failures == 0 ? ExitSuccess : ExitFailure;
}

// Differences listed for one symbol before the rest is only counted: a wrong ISIN differs on
// every session.
constexpr std::size_t DifferenceLines = 10;

// Compares the whole stored history of each of ASymbols (every stored symbol when empty) with
// the exchange's download of the two years up to its last stored session, and lists what
// differs. Nothing is replaced: neither source is known to be the right one.
int VerifySecondSource(TPriceStore& AStore, const std::vector<std::string>& ASymbols,
                       std::ostream& AOut, std::ostream& AErr) {
    std::vector<std::string> symbols = ASymbols;
    if (symbols.empty()) {
        for (const TStoredSymbol& stored : AStore.Symbols()) {
            symbols.push_back(stored.Symbol);
        }
    }
    // Checked after the symbol list is built but before any request, so nothing is fetched when
    // the second source is off.
    if (!SecondSourceEnabled()) {
        AErr << "Seconde source desactivee : le service de cotations est sur cette machine et "
                "aucun --second-host n'est donne\n";
        return ExitFailure;
    }
    const TEuronextProvider exchange;
    int compared = 0;
    int differing = 0;
    int failures = 0;
    // Set once a request is about to be made, so the first request and any symbols skipped before
    // fetching make no pause.
    bool requested = false;
    for (const std::string& symbol : symbols) {
        try {
            // A symbol without an ISIN is reported and skipped; it counts neither as compared nor
            // as a failure.
            if (IsinOf(symbol).empty()) {
                AOut << symbol << " : pas d'ISIN connu, pas de seconde source\n";
                continue;
            }
            const std::optional<TStoredHistory> stored = AStore.Read(symbol);
            // A missing entry or one with no bars is a failure for this symbol, caught below.
            if (!stored || stored->Bars.empty()) {
                throw EDataProviderError("absent du cache");
            }
            // The sessions that came from the exchange would only agree with themselves.
            std::vector<TPriceBar> own;
            for (const TPriceBar& bar : stored->Bars) {
                if (!stored->ExchangeDays.contains(bar.Date)) {
                    own.push_back(bar);
                }
            }
            if (own.empty()) {
                throw EDataProviderError("seances du cache toutes venues d'Euronext");
            }
            // The pause a backtest makes between two requests, but for a service on this
            // machine.
            if (requested && !SecondHostIsLoopback()) {
                PauseMs(400);
            }
            requested = true;
            // The window ends at the last session not taken from the exchange and starts 24 months
            // earlier.
            const TDateTime last = own.back().Date;
            TPriceSeries download(symbol);
            TParseReport report;
            exchange.Fetch(symbol, IncMonth(last, -24), last, download, report);
            download.SortAndDeduplicate();
            const TSecondSourceCheck check = CheckSecondSource(own, download.Bars());
            ++compared;
            // Zero sessions in common counts the symbol among the differing ones and is reported
            // on its own line.
            if (check.Compared == 0) {
                ++differing;
                AOut << symbol << " : aucune seance commune avec Euronext\n";
                continue;
            }
            const std::string span =
                Format("%s : %d seance(s) comparee(s) du %s au %s", symbol, check.Compared,
                       FrenchDate(check.FirstDay), FrenchDate(check.LastDay));
            if (check.Differences.empty()) {
                AOut << span << ", identiques a Euronext a 0,5 % pres\n";
                continue;
            }
            ++differing;
            AOut << span << Format(", %d difference(s)", static_cast<int>(check.Differences.size()))
                 << "\n";
            // At most DifferenceLines are listed: 25 differences print 10 lines, then "... et 15
            // autre(s)".
            for (std::size_t i = 0; i < check.Differences.size() && i < DifferenceLines; ++i) {
                AOut << "  " << check.Differences[i].Text() << "\n";
            }
            if (check.Differences.size() > DifferenceLines) {
                AOut << Format("  ... et %d autre(s)",
                               static_cast<int>(check.Differences.size() - DifferenceLines))
                     << "\n";
            }
        } catch (const EFinanceError& e) {
            ++failures;
            AErr << Format("%s non compare : %s", symbol, e.Message()) << "\n";
        }
    }
    // compared counts only symbols that reached the comparison, so those without an ISIN or that
    // failed leave it below the total.
    AOut << Format("%d symbole(s) compare(s) a Euronext sur %d, %d avec des differences", compared,
                   static_cast<int>(symbols.size()), differing)
         << "\n";
    return failures == 0 ? ExitSuccess : ExitFailure;
}

}  // namespace

// Opens the store, passes any notice it has to AErr and always prints its file before acting.
// Status, clear and verify are matched explicitly; any other action falls through to an import
// from AOptions.Folder.
int StoreCommand(const TStoreOptions& AOptions, std::ostream& AOut, std::ostream& AErr) {
    TPriceStore store;
    if (!store.Notice().empty()) {
        AErr << store.Notice() << "\n";
    }
    AOut << "Cache des cotations : " << store.File().string() << "\n";
    if (AOptions.Action == TStoreAction::saStatus) {
        return Status(store, AOut);
    }
    if (AOptions.Action == TStoreAction::saClear) {
        store.Clear(SymbolsOf(AOptions));
        // The count is of the symbols given on the command line, not of those the store actually
        // held; with none given the message reports an emptied cache.
        AOut << (AOptions.Symbols.empty()
                     ? std::string("Cache vide")
                     : Format("%d symbole(s) efface(s)", static_cast<int>(AOptions.Symbols.size())))
             << "\n";
        return ExitSuccess;
    }
    if (AOptions.Action == TStoreAction::saVerify) {
        return AOptions.SecondSource ? VerifySecondSource(store, SymbolsOf(AOptions), AOut, AErr)
                                     : Verify(store, SymbolsOf(AOptions), AOut, AErr);
    }
    return Import(store, AOptions.Folder, AOut, AErr);
}

}  // namespace cotalys
