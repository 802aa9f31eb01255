#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Core.h"
#include "signals/Confidence.h"
#include "signals/EntrySignal.h"

namespace cotalys {

// One year judged on the setting chosen from the years before it alone.
struct TBlindYear {
    int Year = 0;
    int Setting = -1;   // the chosen list; -1 when no list had a difference measured before
    double Diff = NaN;  // its mean result at +20 sessions over the reference's, in that year
};

// The choice of a setting made blind, as a user would make it: each year on what the years
// before it showed, then judged on that year alone.
struct TWalkForward {
    std::vector<TBlindYear> Years;
    // The chosen signals of those years, together, against the reference of the same years.
    TConfidenceRow Overall;
};

// For each calendar year Y of AFirstYear + 2 .. ALastYear, the list of ALists (each a setting's
// signals over the whole period) with the best mean difference of its results at +20 sessions to
// the reference's over the years AFirstYear .. Y - 1 (the first of equals), with its difference
// in year Y. None when the period spans fewer than three calendar years.
std::vector<TBlindYear> BlindChoices(const std::vector<const std::vector<TEntrySignal>*>& ALists,
                                     const std::vector<TEntrySignal>& AReference, int AFirstYear,
                                     int ALastYear);

// Calendar years AFirstYear + 2 .. ALastYear of ALists, each list a setting's signals over the
// whole period: for each year Y, the list with the best mean difference of its results at +20
// sessions to the reference's over the years AFirstYear .. Y - 1 (the first of equals), and its
// signals of year Y. Those signals, put together, are compared with the reference's entries of
// the same years as CompareWithReference compares one setting (seed ASeed), under the name
// "Choix a l'aveugle". No year when the period spans fewer than three calendar years.
TWalkForward WalkForward(const std::vector<const std::vector<TEntrySignal>*>& ALists,
                         const std::vector<TEntrySignal>& AReference, int AFirstYear, int ALastYear,
                         std::uint64_t ASeed);

// "Choix a l'aveugle : 2019 RSI oblig. + marge R >= 5 % (+0,4 %), 2020 ... ; ensemble hors
// echantillon : +0,1 % [-0,7 ; +0,9] indecis", ANames naming the lists; "aucun" for a year
// with no choice.
std::string WalkForwardLine(const TWalkForward& AWalk, const std::vector<std::string>& ANames);

}  // namespace cotalys
