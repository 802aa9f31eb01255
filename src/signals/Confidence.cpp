/*
 * Compares one setting's entry signals with the reference, which is buying at any session, using a
 * bootstrap over calendar months. CompareWithReference first sums each month's measured results
 * into TMonthSums. The observed difference comes from the pooled totals. Its intervals come from
 * resampled months, drawn through a seeded std::mt19937_64 and UniformBelow and cut by
 * Percentiles95. ConfidenceVerdict turns the +20 interval into a verdict, and ConfidenceTable,
 * DifferenceWithInterval and VerdictText turn rows into the French report text.
 */
#include "signals/Confidence.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/Core.h"
#include "signals/ReportText.h"
#include "signals/SignalReports.h"

namespace cotalys {
namespace {

// What one calendar month holds: the sums and counts of the measured results.
struct TMonthSums {
    double Signal20 = 0;
    int Signal20Count = 0;
    double SignalStop = 0;
    int SignalStopCount = 0;
    double Reference = 0;
    int ReferenceCount = 0;

    // Adding whole months keeps each month's signals and reference entries together, which is what
    // makes the resampling clustered.
    TMonthSums& operator+=(const TMonthSums& AOther) {
        Signal20 += AOther.Signal20;
        Signal20Count += AOther.Signal20Count;
        SignalStop += AOther.SignalStop;
        SignalStopCount += AOther.SignalStopCount;
        Reference += AOther.Reference;
        ReferenceCount += AOther.ReferenceCount;
        return *this;
    }
};

// The setting's mean over the reference's, NaN when either has nothing measured.
double Difference(double ASum, int ACount, double AReferenceSum, int AReferenceCount) {
    if (ACount == 0 || AReferenceCount == 0) {
        return NaN;
    }
    return ASum / ACount - AReferenceSum / AReferenceCount;
}

}  // namespace

// For year Y, December gives 12Y + 12 and January of Y + 1 gives 12(Y + 1) + 1, one more, so the
// numbers stay consecutive across years.
int MonthNumber(TDateTime ADate) {
    int year = 0, month = 0, day = 0;
    DecodeDate(ADate, year, month, day);
    return year * 12 + month;
}

std::string DifferenceWithInterval(double AValue, double ALow, double AHigh) {
    if (std::isnan(AValue)) {
        return "-";
    }
    // Built once, on first use. The three sections of the pattern are for positive, negative and
    // zero values, so 1.23 prints as "+1,2".
    static const TFormatSettings fr = FrenchFormatSettings();
    const auto number = [](double A) {
        return std::isnan(A) ? std::string("-") : FormatFloat("+0.0;-0.0;0.0", A, fr);
    };
    return Format("%s %% [%s ; %s]", number(AValue), number(ALow), number(AHigh));
}

TConfidenceVerdict ConfidenceVerdict(int ASignals, int AMonths, double ALow, double AHigh) {
    // Counts are checked first, so a small sample is "too few" even when its interval excludes 0.
    // NaN bounds fail both comparisons and give cvUndecided.
    if (ASignals < ConfidenceMinSignals || AMonths < ConfidenceMinMonths) {
        return TConfidenceVerdict::cvTooFew;
    }
    if (ALow > 0) {
        return TConfidenceVerdict::cvBetter;
    }
    if (AHigh < 0) {
        return TConfidenceVerdict::cvWorse;
    }
    return TConfidenceVerdict::cvUndecided;
}

void Percentiles95(std::vector<double> ADiffs, double& ALow, double& AHigh) {
    // Resamples that drew no measured signal or no measured reference give NaN and are dropped
    // here. The ranks then use only the measured ones.
    ADiffs.erase(std::remove_if(ADiffs.begin(), ADiffs.end(),
                                [](double AValue) { return std::isnan(AValue); }),
                 ADiffs.end());
    if (ADiffs.empty()) {
        ALow = AHigh = NaN;
        return;
    }
    std::sort(ADiffs.begin(), ADiffs.end());
    // With 2000 values, last is 1999, so the low bound is index floor(49.975) = 49 and the high
    // bound is index ceil(1949.025) = 1950.
    const double last = static_cast<double>(ADiffs.size() - 1);
    ALow = ADiffs[static_cast<std::size_t>(std::floor(0.025 * last))];
    AHigh = ADiffs[static_cast<std::size_t>(std::ceil(0.975 * last))];
}

std::uint64_t UniformBelow(std::mt19937_64& AGenerator, std::uint64_t ACount) {
    // limit is the largest multiple of ACount not above max(). Redrawing anything at or above it
    // gives each remainder the same chance. ACount must be positive.
    const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % ACount;
    std::uint64_t draw = AGenerator();
    while (draw >= limit) {
        draw = AGenerator();
    }
    return draw % ACount;
}

// The table weighs 100 and the row 1, so table 2, row 3 adds 203 to the base, and each row gets
// its own fixed draws.
std::uint64_t ConfidenceSeed(int ATable, int ARow) {
    return 20210222ULL * 1000 + static_cast<std::uint64_t>(ATable) * 100 +
           static_cast<std::uint64_t>(ARow);
}

TConfidenceRow CompareWithReference(const std::string& AName,
                                    const std::vector<TEntrySignal>& ASignals,
                                    const std::vector<TEntrySignal>& AReference,
                                    std::uint64_t ASeed) {
    std::map<int, TMonthSums> byMonth;
    for (const TEntrySignal& signal : ASignals) {
        // A signal creates its month even without a measured result, so Months counts every
        // signal's month.
        TMonthSums& month = byMonth[MonthNumber(signal.Date)];
        if (!std::isnan(signal.Perf20)) {
            month.Signal20 += signal.Perf20;
            ++month.Signal20Count;
        }
        if (!std::isnan(signal.Perf20Stop)) {
            month.SignalStop += signal.Perf20Stop;
            ++month.SignalStopCount;
        }
    }
    TConfidenceRow row;
    row.Name = AName;
    row.Signals = static_cast<int>(ASignals.size());
    row.Months = static_cast<int>(byMonth.size());
    // The reference comes session by session: one month's place, and the days it spans, serve
    // all its sessions.
    TDateTime monthStart = 0;
    TDateTime nextMonthStart = 0;
    TMonthSums* month = nullptr;
    for (const TEntrySignal& entry : AReference) {
        // Unmeasured reference sessions are skipped and create no month.
        if (std::isnan(entry.Perf20)) {
            continue;
        }
        // The month's date bounds are cached so that consecutive sessions of one month reuse the
        // same map slot. std::map insertions leave earlier element pointers valid.
        if (month == nullptr || entry.Date < monthStart || entry.Date >= nextMonthStart) {
            monthStart = EncodeDate(YearOf(entry.Date), MonthOf(entry.Date), 1);
            nextMonthStart = IncMonth(monthStart, 1);
            month = &byMonth[MonthNumber(entry.Date)];
        }
        month->Reference += entry.Perf20;
        ++month->ReferenceCount;
    }
    // Copied into a vector so that UniformBelow can pick months by index. total gives the observed
    // difference from the pooled means.
    std::vector<TMonthSums> months;
    TMonthSums total;
    for (const auto& [key, month] : byMonth) {
        months.push_back(month);
        total += month;
    }
    row.Diff20 =
        Difference(total.Signal20, total.Signal20Count, total.Reference, total.ReferenceCount);
    row.DiffStop =
        Difference(total.SignalStop, total.SignalStopCount, total.Reference, total.ReferenceCount);

    std::vector<double> diffs20;
    std::vector<double> diffsStop;
    // Without months there are no resamples, and the empty lists make all four bounds NaN.
    if (!months.empty()) {
        std::mt19937_64 generator(ASeed);
        for (int b = 0; b < ConfidenceResamples; ++b) {
            TMonthSums drawn;
            // Each resample draws as many months as there are, with replacement. The generator is
            // seeded with ASeed alone, so a row repeats exactly.
            for (std::size_t m = 0; m < months.size(); ++m) {
                drawn += months[UniformBelow(generator, months.size())];
            }
            diffs20.push_back(Difference(drawn.Signal20, drawn.Signal20Count, drawn.Reference,
                                         drawn.ReferenceCount));
            diffsStop.push_back(Difference(drawn.SignalStop, drawn.SignalStopCount, drawn.Reference,
                                           drawn.ReferenceCount));
        }
    }
    Percentiles95(diffs20, row.Low20, row.High20);
    Percentiles95(diffsStop, row.LowStop, row.HighStop);
    // Only the +20 interval decides the verdict; the stop interval is reported but ignored here.
    row.Verdict = ConfidenceVerdict(row.Signals, row.Months, row.Low20, row.High20);
    return row;
}

const char* VerdictText(TConfidenceVerdict AVerdict) {
    switch (AVerdict) {
        case TConfidenceVerdict::cvBetter:
            return "mieux";
        case TConfidenceVerdict::cvWorse:
            return "moins bien";
        case TConfidenceVerdict::cvUndecided:
            return "indecis";
        case TConfidenceVerdict::cvTooFew:
            break;
    }
    // cvTooFew, and any value outside the four cases, falls through to "trop peu".
    return "trop peu";
}

std::string ConfidenceTable(const std::vector<TConfidenceRow>& ARows) {
    std::vector<std::string> names;
    for (const TConfidenceRow& row : ARows) {
        names.push_back(row.Name);
    }
    // The name column is as wide as the longest name, and the two difference columns are padded to
    // 27 characters, so the lines align under the header.
    const std::size_t width = NameColumnWidth(names);
    std::vector<std::string> lines = {"Ecart a la reference (IC 95 %, reechantillonnage par mois)",
                                      "  " + NameCell("Reglage", width) +
                                          " Sig.  Ecart +20 s.                Ecart +20 s. stop    "
                                          "       Verdict"};
    for (const TConfidenceRow& row : ARows) {
        lines.push_back(Format("  %s %5d  %-27s %-27s %s", NameCell(row.Name, width), row.Signals,
                               DifferenceWithInterval(row.Diff20, row.Low20, row.High20),
                               DifferenceWithInterval(row.DiffStop, row.LowStop, row.HighStop),
                               VerdictText(row.Verdict)));
    }
    return JoinLines(lines);
}

}  // namespace cotalys
