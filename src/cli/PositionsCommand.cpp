/*
 * Runs the "positions" subcommand against the positions journal. PositionsCommand opens the
 * journal, names its file on the error stream and dispatches on the action to list, add, close,
 * remove, export or import. Position refusals while building a new position or parsing a close
 * reason go through AsUsage and so end with the bad-arguments code. Errors outside those wrappers
 * propagate to the caller. Amounts are printed in French number format, with "-" for NaN.
 */
#include <algorithm>
#include <cmath>
#include <ostream>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/PositionsCsv.h"
#include "cli/UserSizing.h"
#include "core/Core.h"
#include "portfolio/Portfolio.h"
#include "positions/Positions.h"
#include "store/Store.h"

namespace cotalys {
namespace {

// The largest positions file imported: a journal of a lifetime is a few hundred kilobytes.
constexpr std::size_t MaxImportBytes = 16u << 20;

// NaN marks an amount that is absent, such as a result before closing, and is printed as "-".
std::string Euros(double AValue) {
    return std::isnan(AValue) ? "-" : FormatFloat("0.00", AValue, FrenchFormatSettings());
}

// Same as Euros but with the price pattern "0.00##", which has two more '#' places.
std::string Price(double AValue) {
    return std::isnan(AValue) ? "-" : FormatFloat("0.00##", AValue, FrenchFormatSettings());
}

// Turns an option's "YYYY-MM-DD" text into a day value, starting from 0 before the parse.
TDateTime DayOption(const std::string& AText) {
    TDateTime day = 0;
    TryParseIsoDate(AText, day);
    return day;
}

// A position the journal would refuse is a bad argument of the command, not a failure of it.
template <class Action>
auto AsUsage(Action AAction) {
    // The return type is deduced from AAction, so the wrapper passes through a TPosition or a
    // TExitReason. Only EPositionError is converted, keeping its message; other exceptions pass
    // unchanged.
    try {
        return AAction();
    } catch (const EPositionError& e) {
        throw EUsageError(e.Message());
    }
}

// A row of the list, without the padding of its last cell.
void PrintRow(std::ostream& AOut, const std::string& ARow) {
    // Trailing spaces are cut from the fixed-width row. "  5  AI.PA     " becomes "  5  AI.PA". An
    // all-space row gives npos+1 = 0 and so an empty line.
    AOut << ARow.substr(0, ARow.find_last_not_of(' ') + 1) << "\n";
}

// The open positions followed at the last closes the store or the quote service gives, as the
// evening scan reports them.
int ListOpen(TPositionJournal& AJournal, const TCommonOptions& ACommon, std::ostream& AOut,
             std::ostream& AErr) {
    // Prices come through the local store unless --no-store was given.
    TStoredQuoteProvider provider;
    provider.SetUseStore(!ACommon.NoStore);
    // The stop mode comes from the default signal parameters, not from the user's sizing file.
    TJournalFollowUp followUp(AJournal.Open(), LoadUserSizing(AErr),
                              TSignalParams::Default().StopMode);
    followUp.FollowFrom(provider, Today());
    for (const std::string& line : FollowedLines(followUp.Followed())) {
        PrintRow(AOut, line);
    }
    return ExitSuccess;
}

// Closed positions are taken from All() in the journal's order; open ones are dropped.
int ListClosed(TPositionJournal& AJournal, std::ostream& AOut, std::ostream& AErr) {
    std::vector<TPosition> closed;
    for (const TPosition& position : AJournal.All()) {
        if (position.IsClosed()) {
            closed.push_back(position);
        }
    }
    // The header uses the same widths as the rows below, e.g. %5s over the %5d id, so columns line
    // up.
    PrintRow(AOut, Format("%5s  %-10s %-10s %11s %8s %11s %-13s %-10s %11s %-10s %12s %8s", "N",
                          "Symbole", "Entree", "Prix entree", "Actions", "Stop", "Sortie prevue",
                          "Sortie", "Prix sortie", "Motif", "Resultat EUR", "%"));
    for (const TPosition& position : closed) {
        const TPositionResult result = position.Result();
        PrintRow(
            AOut,
            Format("%5d  %-10s %-10s %11s %8d %11s %-13s %-10s %11s %-10s %12s %8s", position.Id,
                   position.Symbol, FrenchDate(position.EntryDate), Price(position.EntryPrice),
                   position.Shares, Price(position.StopPrice), FrenchDate(position.PlannedExit),
                   FrenchDate(position.ExitDate), Price(position.ExitPrice),
                   ExitReasonText(position.ExitReason), Euros(result.Euros), Euros(result.Pct)));
    }
    // The summary is printed even with no closed position. The line comparing against the
    // simulation needs at least one trade for its first entry and last exit dates.
    AOut << ClosedSummary(closed) << "\n";
    const TClosedRecord record = ClosedRecord(closed);
    if (record.Trades > 0) {
        AOut << AgainstSimulationLine(
                    record.Result, LoadUserSizing(AErr).Capital, record.FirstEntry, record.LastExit,
                    SimulatedPeriod(CotalysDir(), record.FirstEntry, record.LastExit))
             << "\n";
    }
    return ExitSuccess;
}

int Add(TPositionJournal& AJournal, const TPositionsOptions& AOptions, std::ostream& AOut,
        std::ostream& AErr) {
    // Sizing is loaded before the position is built because Bought takes it.
    const TSizingParams sizing = LoadUserSizing(AErr);
    TPosition position = AsUsage([&] {
        // Everything inside, up to Validate, runs under AsUsage, so a position the journal's rules
        // refuse exits with code 2.
        TPosition bought = TPosition::Bought(AOptions.Symbol, DayOption(AOptions.Date),
                                             AOptions.Price, AOptions.Shares, sizing);
        bought.StopPrice = AOptions.Stop;
        bought.Note = AOptions.Note;
        // NaN means the option was not given, so the value Bought derived from the sizing settings
        // stays.
        if (!std::isnan(AOptions.Brokerage)) {
            bought.Brokerage = AOptions.Brokerage;
        }
        if (!std::isnan(AOptions.TTF)) {
            bought.TTF = AOptions.TTF;
        }
        bought.Validate();
        return bought;
    });
    // The journal assigns the id; it is stored so the confirmation line can show it. This call is
    // outside AsUsage.
    position.Id = AJournal.Add(position);
    AOut << Format(
                "Position %d ajoutee : %s, %d action(s) a %s EUR le %s, courtage %s EUR, TTF "
                "%s EUR, cout %s EUR, sortie prevue le %s",
                position.Id, position.Symbol, position.Shares, Price(position.EntryPrice),
                FrenchDate(position.EntryDate), Euros(position.Brokerage), Euros(position.TTF),
                Euros(position.Cost()), FrenchDate(position.PlannedExit))
         << "\n";
    return ExitSuccess;
}

int Close(TPositionJournal& AJournal, const TPositionsOptions& AOptions, std::ostream& AOut,
          std::ostream& AErr) {
    // The reason is parsed first, so a bad --reason is refused before the journal is looked up.
    const TExitReason reason = AsUsage([&] { return ExitReasonFromName(AOptions.Reason); });
    const TSizingParams sizing = LoadUserSizing(AErr);
    const TPosition open = AJournal.Find(AOptions.Id);
    // Without --brokerage, the sale brokerage is derived from the open position at the exit price
    // and the sizing settings.
    const double brokerage = std::isnan(AOptions.Brokerage)
                                 ? open.SaleBrokerage(AOptions.Price, sizing)
                                 : AOptions.Brokerage;
    // Close returns the updated position, whose result and exit fields the message reports.
    const TPosition closed =
        AJournal.Close(AOptions.Id, DayOption(AOptions.Date), AOptions.Price, brokerage, reason);
    const TPositionResult result = closed.Result();
    AOut << Format(
                "Position %d cloturee : %s le %s a %s EUR (%s), courtage %s EUR, resultat %s "
                "EUR (%s %%)",
                closed.Id, closed.Symbol, FrenchDate(closed.ExitDate), Price(closed.ExitPrice),
                ExitReasonText(closed.ExitReason), Euros(closed.ExitBrokerage), Euros(result.Euros),
                Euros(result.Pct))
         << "\n";
    return ExitSuccess;
}

int Import(TPositionJournal& AJournal, const std::string& AFile, std::ostream& AOut) {
    // A position the journal already holds (the same file imported twice, an export of this
    // journal) is not added a second time.
    const std::vector<TPosition> held = AJournal.All();
    const std::vector<TPosition> imported =
        ReadPositionsCsv(ReadRegularFile(AFile, MaxImportBytes), AFile);
    std::vector<TPosition> added;
    for (const TPosition& position : imported) {
        if (std::none_of(held.begin(), held.end(),
                         [&](const TPosition& P) { return P.SameTrade(position); })) {
            added.push_back(position);
        }
    }
    // Example: a file of 5 positions, 2 of them already held, prints "3 position(s) importee(s) de
    // F, 2 deja dans le journal (ignoree(s))".
    const std::size_t skipped = imported.size() - added.size();
    AJournal.AddAll(added);
    AOut << Format("%d position(s) importee(s) de %s", static_cast<int>(added.size()), AFile);
    if (skipped > 0) {
        AOut << Format(", %d deja dans le journal (ignoree(s))", static_cast<int>(skipped));
    }
    AOut << "\n";
    return ExitSuccess;
}

}  // namespace

int PositionsCommand(const TCommonOptions& ACommon, const TPositionsOptions& AOptions,
                     std::ostream& AOut, std::ostream& AErr) {
    TPositionJournal journal;
    // The journal's path goes to the error stream so the standard output holds only results.
    AErr << "Journal des positions : " << journal.File().string() << "\n";
    switch (AOptions.Action) {
        case TPositionsAction::paList:
            // --closed picks the closed list; without it the open positions are followed at
            // current prices.
            return AOptions.Closed ? ListClosed(journal, AOut, AErr)
                                   : ListOpen(journal, ACommon, AOut, AErr);
        case TPositionsAction::paAdd:
            return Add(journal, AOptions, AOut, AErr);
        case TPositionsAction::paClose:
            return Close(journal, AOptions, AOut, AErr);
        case TPositionsAction::paRemove:
            journal.Remove(AOptions.Id);
            AOut << Format("Position %d supprimee", AOptions.Id) << "\n";
            return ExitSuccess;
        case TPositionsAction::paExport: {
            const std::vector<TPosition> positions = journal.All();
            // The export holds every position, open and closed, as returned by All().
            WriteFileAtomically(AOptions.File, PositionsCsvText(positions));
            AOut << Format("%d position(s) exportee(s) dans %s", static_cast<int>(positions.size()),
                           AOptions.File)
                 << "\n";
            return ExitSuccess;
        }
        case TPositionsAction::paImport:
            return Import(journal, AOptions.File, AOut);
    }
    // Reached only for a value outside the six enumerators, which ends with the failure code.
    return ExitFailure;
}

}  // namespace cotalys
