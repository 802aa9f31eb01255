/*
 * Writes the report lines about symbols whose stored data end before the period does, and about
 * store notes. WeekdaysAfter counts the Monday-to-Friday days that are missing. StaleDataLines
 * gives one line per TStandIn that misses days, then the summary from StaleDataSummary, then the
 * store notes as given. Only the summary is limited to the run's own symbols.
 */
#include "backtest/StaleData.h"

#include <algorithm>
#include <set>

namespace cotalys {
namespace {

// Monday to Friday after AAfter's day up to ATo's day.
int WeekdaysAfter(TDateTime AAfter, TDateTime ATo) {
    // Counts days strictly after AAfter's day up to and including ATo's day. A Friday to the next
    // Monday covers Saturday, Sunday and Monday, giving 1. The same day gives 0.
    int count = 0;
    for (int day = DayOf(AAfter) + 1; day <= DayOf(ATo); ++day) {
        count += IsoDayOfWeek(day) <= 5 ? 1 : 0;
    }
    return count;
}

}  // namespace

std::string StaleDataSummary(const std::vector<TStandIn>& AStandIns,
                             const std::vector<std::string>& ASymbols, TDateTime APeriodEnd) {
    std::set<std::string> symbols;
    TDateTime oldest = 0;
    bool refused = false;
    for (const TStandIn& standIn : AStandIns) {
        // Skips any TStandIn that misses no weekday, and any whose symbol is not one of the run's
        // symbols.
        if (WeekdaysAfter(standIn.LastSession, APeriodEnd) == 0 ||
            std::find(ASymbols.begin(), ASymbols.end(), standIn.Symbol) == ASymbols.end()) {
            continue;
        }
        // The reason comes from the first kept TStandIn only; the Refused flag of later ones does
        // not change it.
        if (symbols.empty()) {
            refused = standIn.Refused;
        }
        // A set, so a symbol listed twice is counted once.
        symbols.insert(standIn.Symbol);
        // 0 means no session has been taken yet; after that the earliest last session is kept.
        oldest = oldest == 0 ? standIn.LastSession : std::min(oldest, standIn.LastSession);
    }
    if (symbols.empty()) {
        return {};
    }
    return Format("%d titre(s) sur donnees en cache, derniere seance %s : %s",
                  static_cast<int>(symbols.size()), FrenchDate(oldest), StandInReason(refused));
}

std::vector<std::string> StaleDataLines(const std::vector<TStandIn>& AStandIns,
                                        const std::vector<std::string>& AStoreNotes,
                                        const std::vector<std::string>& ASymbols,
                                        TDateTime APeriodEnd) {
    std::vector<std::string> lines;
    for (const TStandIn& standIn : AStandIns) {
        // This loop does not filter by ASymbols, so every TStandIn with missing weekdays gets its
        // own line, even one outside the run.
        const int missing = WeekdaysAfter(standIn.LastSession, APeriodEnd);
        if (missing > 0) {
            lines.push_back(Format("%s : donnees en cache jusqu'au %s, %d seance(s) manquante(s)",
                                   standIn.Symbol, FrenchDate(standIn.LastSession), missing));
        }
    }
    const std::string summary = StaleDataSummary(AStandIns, ASymbols, APeriodEnd);
    if (!summary.empty()) {
        lines.push_back(summary);
    }
    // Store notes come last and are copied unchanged.
    lines.insert(lines.end(), AStoreNotes.begin(), AStoreNotes.end());
    return lines;
}

}  // namespace cotalys
