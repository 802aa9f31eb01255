/*
 * Formats measured entry signals as fixed-width French text tables. StatisticsByBucket sorts
 * signals into slices with a slice function (reward/risk or distance from high) and builds one
 * statistics record per slice. FormatStatsLine prints each record under StatsHeader, and
 * NameColumnWidth and NameCell keep the name column aligned between them. StopsTable prints
 * per-stop statistics computed by its caller, and FormatReport lists each signal and then a
 * summary built by Statistics. Every multi-line text is put together with JoinLines.
 */
#include "signals/SignalReports.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/Core.h"
#include "signals/ReportText.h"
#include "signals/SignalBucket.h"
#include "signals/SignalParams.h"

namespace cotalys {

namespace {

// The French settings are built on the first call only and shared by the percentage and count
// helpers below.
std::string Number(const char* APattern, double AValue) {
    static const TFormatSettings fr = FrenchFormatSettings();
    return FormatFloat(APattern, AValue, fr);
}

// A signed percentage, or ANoValue for NaN.
std::string SignedPct(const char* APattern, double AValue, const char* ANoValue) {
    // NaN gives ANoValue with no " %" after it. Any other value gets the pattern and the suffix:
    // Pct2(1.5) gives "+1,50 %".
    return std::isnan(AValue) ? ANoValue : Number(APattern, AValue) + " %";
}

std::string Pct2(double AValue) {
    // Two decimals, with "-" for NaN; of the reports here, only StopsTable uses it.
    return SignedPct("+0.00;-0.00;0.00", AValue, "-");
}

std::string PctC(double AValue) {
    // One decimal, with "en cours" for NaN; FormatReport uses it for every per-signal result and
    // for its summary averages.
    return SignedPct("+0.0;-0.0;0.0", AValue, "en cours");
}

std::string Winners(int AWinners, int AMeasured, double ARate) {
    // "%%" is a literal percent sign, and the rate is rounded to a whole number. Winners(7, 12,
    // 58.3) gives "7/12 (58 %)".
    return Format("%d/%d (%s %%)", AWinners, AMeasured, Number("0", ARate));
}

// The statistics of each slice, its signals taken in their original order; signals of no slice
// (-1, NaN) are left out.
std::vector<TSignalStats> StatisticsByBucket(
    const std::vector<TEntrySignal>& ASignals, std::size_t ABucketCount,
    const std::function<int(const TEntrySignal&)>& ABucketOf) {
    // One builder per slice, indexed by slice number. ABucketOf must return -1 or a value below
    // ABucketCount, because the index is used without a bound check.
    std::vector<TSignalStatsBuilder> builders(ABucketCount);
    for (const TEntrySignal& signal : ASignals) {
        const int bucket = ABucketOf(signal);
        if (bucket >= 0) {
            builders[bucket].Add(signal);
        }
    }
    std::vector<TSignalStats> result;
    // Every slice yields a record, even one with no signal, so result[k] always belongs to bucket
    // k.
    for (const TSignalStatsBuilder& builder : builders) {
        result.push_back(builder.Result());
    }
    return result;
}

int DistHighBucketOf(const TEntrySignal& ASignal) {
    return DistHighBucket(ASignal.DistHighPct);
}

int RewardRiskBucketOf(const TEntrySignal& ASignal) {
    return RewardRiskBucket(ASignal.RewardRisk());
}

}  // namespace

// Starting from StatsNameWidth keeps the column at least as wide as its header. Names of 10 and 35
// characters give 35; names all under 28 give 28.
std::size_t NameColumnWidth(const std::vector<std::string>& ANames) {
    std::size_t width = StatsNameWidth;
    for (const std::string& name : ANames) {
        width = std::max(width, name.size());
    }
    return width;
}

std::size_t NameColumnWidth(const std::vector<TSignalParams>& AVariants) {
    std::vector<std::string> names;
    for (const TSignalParams& variant : AVariants) {
        names.push_back(variant.Name);
    }
    return NameColumnWidth(names);
}

std::string NameCell(const std::string& AName, std::size_t AWidth) {
    // A name is never cut. One at or over AWidth comes back unchanged and pushes the rest of its
    // line to the right.
    return AName.size() >= AWidth ? AName : AName + std::string(AWidth - AName.size(), ' ');
}

std::string StatsHeader(std::size_t ANameWidth) {
    // The two leading blanks and the name cell match the start of every FormatStatsLine line, and
    // the titles after them are spaced to that line's field widths.
    return "  " + NameCell("Reglage", ANameWidth) +
           " Sig.     +10 s.     +20 s.  Gagnants 20 s.  Baisse max  +20 s. stop  Stops  "
           "Gagnants stop";
}

std::string FormatStatsLine(const std::string& AName, const TSignalStats& ASt,
                            std::size_t ANameWidth) {
    // Nothing measured at +20 sessions means there is no rate, so the cell shows "-" rather than
    // "0/0".
    const std::string winners20 =
        ASt.Measured20 == 0 ? "-" : Winners(ASt.Winners20, ASt.Measured20, ASt.WinRate20());
    // Stop hits out of the signals measured with a stop, for example "3/12".
    const std::string stops =
        ASt.MeasuredStop <= 0 ? "-" : Format("%d/%d", ASt.StopHits, ASt.MeasuredStop);
    const std::string winnersStop =
        ASt.MeasuredStop == 0 ? "-" : Winners(ASt.WinnersStop, ASt.MeasuredStop, ASt.WinRateStop());
    // Field widths follow StatsHeader's titles. The winners cell is left-aligned; the other
    // figures are right-aligned.
    return Format("  %s %5d  %9s  %9s  %-14s %9s  %11s  %5s  %s", NameCell(AName, ANameWidth),
                  ASt.Count, Pct1(ASt.AvgPerf10), Pct1(ASt.AvgPerf20), winners20,
                  Pct1(ASt.AvgDrawdown20), Pct1(ASt.AvgPerf20Stop), stops, winnersStop);
}

std::string DefaultStopText() {
    const TSignalParams params = TSignalParams::Default();
    return Format("borne basse - %s ATR %s", Number("0.0", params.StopAtr),
                  StopModeName(params.StopMode));
}

std::string StopsTable(const std::vector<TStopConfig>& AStops,
                       const std::vector<TSignalStats>& AStats) {
    std::vector<std::string> lines = {
        "  Stop                     Resultat 20 s.  Gagnants            Stops touches    Pire     "
        "5 % pires  Pertes > 10 %"};
    // Taking the shorter length keeps the loop from reading past either vector.
    const std::size_t count = std::min(AStops.size(), AStats.size());
    for (std::size_t i = 0; i < count; ++i) {
        const TSignalStats& st = AStats[i];
        // A stop without measurable signals shows 0/0 (0 %), not a missing rate.
        const double rate = std::isnan(st.WinRateStop()) ? 0 : st.WinRateStop();
        lines.push_back(Format("  %-24s %14s  %-18s  %-14s %9s  %9s  %d", AStops[i].Name,
                               Pct2(st.AvgPerf20Stop),
                               Winners(st.WinnersStop, st.MeasuredStop, rate),
                               Format("%d/%d", st.StopHits, st.MeasuredStop), Pct2(st.WorstStop),
                               Pct2(st.P5Stop), st.BigLossesStop));
    }
    return JoinLines(lines);
}

std::string RewardRiskTable(const std::vector<TEntrySignal>& ASignals) {
    // stats is built from the same bucket list, so buckets[k].Label names stats[k].
    const std::vector<TSignalBucket>& buckets = RewardRiskBuckets();
    const auto stats = StatisticsByBucket(ASignals, buckets.size(), RewardRiskBucketOf);
    std::vector<std::string> lines = {StatsHeader()};
    for (std::size_t k = 0; k < buckets.size(); ++k) {
        lines.push_back(FormatStatsLine(buckets[k].Label, stats[k]));
    }
    return JoinLines(lines);
}

std::string DistHighTable(const std::vector<TEntrySignal>& ASignals,
                          const std::vector<TEntrySignal>& ABaseline) {
    const std::vector<TSignalBucket>& buckets = DistHighBuckets();
    // Signals and reference are sliced by the same function and bucket count, so each pair of
    // lines compares the same slice.
    const auto signalStats = StatisticsByBucket(ASignals, buckets.size(), DistHighBucketOf);
    const auto baselineStats = StatisticsByBucket(ABaseline, buckets.size(), DistHighBucketOf);
    std::vector<std::string> lines = {StatsHeader()};
    for (std::size_t k = 0; k < buckets.size(); ++k) {
        lines.push_back(FormatStatsLine("Signaux " + buckets[k].Label, signalStats[k]));
        // The extra blanks indent the reference line under its signals' line.
        lines.push_back(FormatStatsLine("  reference " + buckets[k].Label, baselineStats[k]));
    }
    return JoinLines(lines);
}

std::string FormatReport(const TPriceSeries& ASeries, const std::vector<TEntrySignal>& ASignals) {
    const std::string title = Format("Signaux d'entree %s sur la periode affichee : %d",
                                     ASeries.Symbol(), static_cast<int>(ASignals.size()));
    // An empty list gives the title alone, ending with a line break; every other text in this file
    // ends without one.
    if (ASignals.empty()) {
        return title + "\r\n";
    }
    std::vector<std::string> lines = {
        title,
        "  Date        Note  Zone  Cours    RSI   Conditions                    +10 s.    +20 s.  "
        "Baisse max     Stop  Resultat avec stop"};
    for (const TEntrySignal& s : ASignals) {
        // A stopped signal also shows the session the stop was hit at, for example "-4,2 % (stop a
        // 3 s.)".
        const std::string stopResult =
            s.StopHit ? Format("%s (stop a %d s.)", PctC(s.Perf20Stop), s.StopBar)
                      : PctC(s.Perf20Stop);
        // Widths follow the column titles above; the date is left-aligned on 10 characters and the
        // conditions on 28.
        lines.push_back(Format("  %-10s  %d/4   %-4s  %7s  %5s  %-28s  %8s  %8s  %8s  %7s  %s",
                               FrenchDate(s.Date), s.Score, s.ZoneLabel, Number("0.00", s.Price),
                               Number("0.0", s.RsiValue), s.Conditions(), PctC(s.Perf10),
                               PctC(s.Perf20), PctC(s.MaxDrawdown20), Number("0.00", s.StopPrice),
                               stopResult));
    }
    const TSignalStats st = Statistics(ASignals);
    std::string summary = Format(
        "  Bilan : %d signal(aux) dont %d complet(s) 4/4 | moyenne +10 s. %s | moyenne +20 s. %s "
        "| gagnants a +20 s. %d/%d",
        st.Count, st.CompleteCount, PctC(st.AvgPerf10), PctC(st.AvgPerf20), st.Winners20,
        st.Measured20);
    // The rate is added only when something was measured, so a zero count never shows a rate.
    if (st.Measured20 > 0) {
        summary += Format(" (%s %%)", Number("0", st.WinRate20()));
    }
    summary += Format(" | baisse max moyenne %s | avec stop %s, %d stop(s) touche(s)",
                      PctC(st.AvgDrawdown20), PctC(st.AvgPerf20Stop), st.StopHits);
    lines.push_back(summary);
    return JoinLines(lines);
}

}  // namespace cotalys
