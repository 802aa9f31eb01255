#pragma once

#include <string>
#include <vector>

#include "core/Core.h"
#include "store/Store.h"

namespace cotalys {

// What a run's report says about stored data it rested on because the service could not be
// reached, and about a store it could not use: for each stand-in whose data stop before
// APeriodEnd "SYMBOL : donnees en cache jusqu'au dd/mm/yyyy, N seance(s) manquante(s)" (weekdays
// standing in for sessions), then the summary line of the run's own symbols (StaleDataSummary),
// then each store note. Lines without line breaks; empty when the run rested on fresh data.
std::vector<std::string> StaleDataLines(const std::vector<TStandIn>& AStandIns,
                                        const std::vector<std::string>& AStoreNotes,
                                        const std::vector<std::string>& ASymbols,
                                        TDateTime APeriodEnd);

// "N titre(s) sur donnees en cache, derniere seance dd/mm/yyyy : service injoignable" for the
// stand-ins of ASymbols whose data stop before APeriodEnd, with the oldest last session among
// them and the first one's reason (StandInReason); empty when there is none (stored data that miss
// nothing are what the service would send).
std::string StaleDataSummary(const std::vector<TStandIn>& AStandIns,
                             const std::vector<std::string>& ASymbols, TDateTime APeriodEnd);

}  // namespace cotalys
