/*
 * Simulates choosing a setting blind, year by year. BlindChoices totals each list's results and
 * the reference's per calendar year with TYearSums. From the third year on, it picks the list
 * whose mean lead over the reference across all earlier years is largest, then records that list's
 * lead in the year itself. WalkForward gathers the chosen lists' signals of those years and
 * compares them with the reference's entries of the same years. WalkForwardLine prints the choices
 * and the overall verdict.
 */
#include "signals/WalkForward.h"

#include <cmath>

#include "signals/ReportText.h"
#include "signals/YearSums.h"

namespace cotalys {

std::vector<TBlindYear> BlindChoices(const std::vector<const std::vector<TEntrySignal>*>& ALists,
                                     const std::vector<TEntrySignal>& AReference, int AFirstYear,
                                     int ALastYear) {
    const int years = ALastYear - AFirstYear + 1;
    std::vector<TBlindYear> choices;
    if (years < 3) {
        return choices;
    }
    const TYearSums reference(AFirstYear, ALastYear, AReference);
    std::vector<TYearSums> lists;
    for (const std::vector<TEntrySignal>* list : ALists) {
        lists.emplace_back(AFirstYear, ALastYear, *list);
    }
    // y is the index of the judged year; starting at 2 ensures two years come before it, since
    // Mean(0, y) covers indexes 0 to y - 1. For 2018 to 2021, 2020 is judged on 2018 and 2019, and
    // 2021 on 2018 to 2020.
    for (std::size_t y = 2; y < static_cast<std::size_t>(years); ++y) {
        TBlindYear year;
        year.Year = AFirstYear + static_cast<int>(y);
        double best = NaN;
        for (std::size_t k = 0; k < ALists.size(); ++k) {
            const double diff = lists[k].Mean(0, y) - reference.Mean(0, y);
            // Strict > keeps the first of equal lists. A NaN difference, from a list or a
            // reference with nothing measured, never wins.
            if (!std::isnan(diff) && (std::isnan(best) || diff > best)) {
                best = diff;
                year.Setting = static_cast<int>(k);
            }
        }
        // Diff stays NaN when no list was chosen, or when the chosen list or the reference has no
        // measured result in year y.
        if (year.Setting >= 0) {
            year.Diff = lists[year.Setting].Mean(y) - reference.Mean(y);
        }
        choices.push_back(year);
    }
    return choices;
}

TWalkForward WalkForward(const std::vector<const std::vector<TEntrySignal>*>& ALists,
                         const std::vector<TEntrySignal>& AReference, int AFirstYear, int ALastYear,
                         std::uint64_t ASeed) {
    TWalkForward walk;
    if (ALastYear - AFirstYear + 1 < 3) {
        // A period that is too short gives no years, and an Overall row built from two empty
        // lists.
        walk.Overall = CompareWithReference("Choix a l'aveugle", {}, {}, ASeed);
        return walk;
    }
    walk.Years = BlindChoices(ALists, AReference, AFirstYear, ALastYear);
    std::vector<TEntrySignal> chosen;
    for (const TBlindYear& year : walk.Years) {
        if (year.Setting >= 0) {
            for (const TEntrySignal& signal : *ALists[year.Setting]) {
                if (YearOf(signal.Date) == year.Year) {
                    chosen.push_back(signal);
                }
            }
        }
    }
    // Only the date and the result count for the reference: no zone label to copy.
    std::vector<TEntrySignal> later;
    // Starts on January 1 of the third year, the first year BlindChoices judges, and ends with
    // ALastYear like the chosen signals.
    const TDateTime from = EncodeDate(AFirstYear + 2, 1, 1);
    for (const TEntrySignal& entry : AReference) {
        if (entry.Date >= from && YearOf(entry.Date) <= ALastYear) {
            TEntrySignal kept;
            kept.Date = entry.Date;
            kept.Perf20 = entry.Perf20;
            later.push_back(kept);
        }
    }
    walk.Overall = CompareWithReference("Choix a l'aveugle", chosen, later, ASeed);
    return walk;
}

std::string WalkForwardLine(const TWalkForward& AWalk, const std::vector<std::string>& ANames) {
    std::string years;
    for (const TBlindYear& year : AWalk.Years) {
        // The comma goes only between years, never before the first.
        years += years.empty() ? "" : ", ";
        years += year.Setting < 0
                     ? Format("%d aucun", year.Year)
                     : Format("%d %s (%s)", year.Year, ANames[year.Setting], Pct1(year.Diff));
    }
    return Format(
        "Choix a l'aveugle : %s ; ensemble hors echantillon : %s %s", years,
        DifferenceWithInterval(AWalk.Overall.Diff20, AWalk.Overall.Low20, AWalk.Overall.High20),
        VerdictText(AWalk.Overall.Verdict));
}

}  // namespace cotalys
