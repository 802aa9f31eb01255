/*
 * Runs a backtest or a daily scan from a snapshot taken at the click, on the run's thread, and
 * packs what the window needs into an outcome. Both tasks tie the snapshot's cancel flag to
 * downloads for the whole run. Each then configures its runner from the snapshot and passes it the
 * progress line callback and a cancel query. Results are copied out only after Run returns. Any
 * std::exception becomes the report line and leaves every other field at its default.
 */
#include "ui/BatchTasks.h"

#include <memory>

#include "backtest/Backtest.h"
#include "core/Core.h"
#include "portfolio/Portfolio.h"
#include "providers/Providers.h"
#include "signals/EntrySignals.h"

namespace cotalys {

namespace {

// The runners ask once per symbol whether to stop; each question also marks the next symbol.
TCancelQuery CancelQuery(const TBatchSnapshot& ASnapshot, const TBatchFeedback& AFeedback) {
    // The counter sits in a shared_ptr so every copy of the returned lambda updates one count. The
    // first query that does not stop reports symbol 1, the next 2, and so on. Once a stop is
    // asked, the count no longer moves.
    auto started = std::make_shared<int>(0);
    return [cancel = ASnapshot.Cancel, started, AFeedback]() {
        // A null Cancel pointer means the run cannot be stopped from outside, so every query
        // answers false.
        const bool stop = cancel && cancel->load();
        if (!stop && AFeedback.SymbolStarted) {
            AFeedback.SymbolStarted(++*started);
        }
        return stop;
    };
}

// Builds the prefix, the exception's class name, " : " and its message, which is the report form
// the header promises for a failure.
std::string Interrupted(const char* APrefix, const std::exception& AError) {
    return std::string(APrefix) + ExceptionClassName(AError) + " : " + AError.what();
}

}  // namespace

TBacktestOutcome RunBacktestTask(const TBatchSnapshot& ASnapshot, const TBatchFeedback& AFeedback) {
    // A stop also ends the download in progress at once.
    const TTransferCancelScope cancelTransfers(ASnapshot.Cancel.get());
    TBacktestOutcome outcome;
    try {
        TBacktestRunner runner(ASnapshot.Symbols, StandardVariants());
        runner.SetYears(ASnapshot.Years);
        runner.SetSizing(ASnapshot.Sizing);
        runner.SetUseStore(ASnapshot.UseStore);
        if (ASnapshot.DelayMs >= 0) {
            runner.SetDelayMs(ASnapshot.DelayMs);
        }
        // The simulation is shared with the runner's extension and is read through
        // PortfolioFiguresOf only after Run has returned.
        const auto simulation = std::make_shared<TPortfolioSimulation>();
        runner.SetExtension(PortfolioExtension(simulation));
        outcome.Report = runner.Run(AFeedback.Line, CancelQuery(ASnapshot, AFeedback));
        // These are read after Run. If Run or a setter throws, the catch leaves Figures,
        // Portfolio, CsvFile and StaleDataNote empty.
        outcome.Figures = runner.Figures();
        outcome.Portfolio = PortfolioFiguresOf(*simulation);
        outcome.CsvFile = runner.CsvFileName().string();
        outcome.StaleDataNote = runner.StaleDataNote();
    } catch (const std::exception& e) {
        outcome.Report = Interrupted("Backtest interrompu : ", e);
    }
    return outcome;
}

TScanOutcome RunScanTask(const TBatchSnapshot& ASnapshot, const TBatchFeedback& AFeedback) {
    const TTransferCancelScope cancelTransfers(ASnapshot.Cancel.get());
    TScanOutcome outcome;
    // Set before the try, so a failure still hands back a market context marked invalid with this
    // reason instead of a default one.
    outcome.Market = InvalidMarketContext(MarketIndexSymbol, "scanner interrompu");
    try {
        TDailyScanner scanner(ASnapshot.Symbols);
        scanner.SetSizing(ASnapshot.Sizing);
        scanner.SetUseStore(ASnapshot.UseStore);
        if (ASnapshot.DelayMs >= 0) {
            scanner.SetDelayMs(ASnapshot.DelayMs);
        }
        // The follow-up may be null. The scanner then gets a null pointer, Positions stays empty
        // and the report gets an empty list of followed lines.
        const std::unique_ptr<TJournalFollowUp> followUp =
            OpenJournalFollowUp(ASnapshot.Sizing, scanner.SignalParams().StopMode);
        scanner.SetFollowUp(followUp.get());
        outcome.Rows = scanner.Run(AFeedback.Line, CancelQuery(ASnapshot, AFeedback));
        outcome.Market = scanner.Market();
        if (followUp) {
            outcome.Positions = followUp->Followed();
        }
        // The report is formatted after Positions is filled, so its followed lines come from the
        // same list the window receives.
        outcome.Report = TDailyScanner::FormatReport(
            outcome.Rows, outcome.Market, scanner.Interrupted(),
            followUp ? FollowedLines(outcome.Positions) : std::vector<std::string>());
        outcome.CsvFile = scanner.CsvFileName().string();
        outcome.CsvError = scanner.CsvError();
    } catch (const std::exception& e) {
        outcome.Report = Interrupted("Scanner interrompu : ", e);
    }
    return outcome;
}

}  // namespace cotalys
