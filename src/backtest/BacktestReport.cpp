/*
 * Builds the text report of a backtest run from one TBacktestResults, section by section, every
 * line ended by CR LF. BacktestReport computes the verdicts once through BacktestVerdicts and
 * hands them to the conclusion, the adjusted-verdict section, the stops section and the
 * walk-forward line; the other sections read the results directly. ComparedSettings decides which
 * settings take part in the comparison: those that need the market drop out when no index regime
 * was loaded. ConfidenceRows then gives one comparison with the reference per compared setting.
 * The name column width comes from the whole variant list, so every table lines up.
 */
#include "backtest/BacktestReport.h"

#include <algorithm>
#include <cmath>

#include "backtest/BacktestVerdicts.h"
#include "core/Core.h"

namespace cotalys {
namespace {

// Every report line ends with CR LF, including the lines of tables built elsewhere and joined
// here.
constexpr const char* LineBreak = "\r\n";

// Characters of a settings-table line after its name column, kept by the per-year table: the
// count, +10, +20 and winners columns and the two characters after them.
constexpr std::size_t YearFiguresWidth = 46;

// A setting needs the market when it asks for an index uptrend or a favourable phase; such a
// setting has results only when the index regime was loaded (HasRegime).
bool NeedsMarket(const TSignalParams& AParams) {
    return AParams.RequireMarketUptrend || AParams.RequireFavorablePhase;
}

// The statistics of the signals of AYear, without copying them out of the list.
TSignalStats StatisticsOfYear(const std::vector<TEntrySignal>& ASignals, int AYear) {
    // Filters by the calendar year of each signal's date as it goes; a year without signals gives
    // the builder's result for nothing added.
    TSignalStatsBuilder builder;
    for (const TEntrySignal& signal : ASignals) {
        if (YearOf(signal.Date) == AYear) {
            builder.Add(signal);
        }
    }
    return builder.Result();
}

// One line of the per-year table: the year, then the leading columns of the settings line with
// its name column ANameWidth wide.
std::string YearLine(int AYear, const std::string& AName, const std::vector<TEntrySignal>& ASignals,
                     std::size_t ANameWidth) {
    // Reuses the settings-table line: it drops its first two characters and keeps the name column
    // plus YearFiguresWidth characters, so the columns after the winners column are cut. With
    // ANameWidth 20, 66 characters are kept from the third one on.
    const std::string line = FormatStatsLine(AName, StatisticsOfYear(ASignals, AYear), ANameWidth);
    return Format("  %d   %s", AYear, line.substr(2, ANameWidth + YearFiguresWidth));
}

std::string SettingsSection(const TBacktestResults& AResults,
                            const std::vector<TSignalParams>& AVariants) {
    // The width is taken over all variants, so a placeholder line for a skipped setting aligns
    // with the others.
    const std::size_t width = NameColumnWidth(AVariants);
    std::string text = StatsHeader(width) + LineBreak;
    for (std::size_t v = 0; v < AVariants.size(); ++v) {
        // Without the index, a market setting still gets its line, saying the index is
        // unavailable, so the table keeps one line per variant in AVariants order.
        if (NeedsMarket(AVariants[v]) && !AResults.HasRegime) {
            text += Format("  %s indice indisponible", NameCell(AVariants[v].Name, width));
        } else {
            text += FormatStatsLine(AVariants[v].Name, Statistics(AResults.BySetting[v]), width);
        }
        text += LineBreak;
    }
    // The reference line comes last, at the same width as the setting lines above it.
    text += FormatStatsLine("Reference : chaque seance", Statistics(AResults.Reference), width);
    return text + LineBreak;
}

// A standardised difference with two decimals, "-" when it takes no part in the check.
std::string Standardised(double AValue) {
    // NaN marks a difference outside the check; other values always carry a sign and two decimals,
    // and zero prints unsigned.
    return std::isnan(AValue) ? std::string("-")
                              : FormatFloat("+0.00;-0.00;0.00", AValue, FrenchFormatSettings());
}

// The threshold of a check, "-" when nothing was tried.
std::string Threshold(const TRealityCheck& ACheck) {
    return std::isnan(ACheck.Threshold)
               ? std::string("-")
               : FormatFloat("0.00", ACheck.Threshold, FrenchFormatSettings());
}

// Each compared setting's verdict, its own interval's as the table above gives it, once the
// settings tried are counted.
std::string AdjustedSection(const TBacktestVerdicts& AVerdicts,
                            const std::vector<TConfidenceRow>& AConfidence) {
    // The heading counts every trial of the settings check, not only the lines printed below.
    const TRealityCheck& check = AVerdicts.SettingsCheck;
    std::string text =
        Format(
            "Verdicts tenant compte des %d reglages essayes (seuil du plus grand ecart "
            "standardise : %s)",
            static_cast<int>(check.Trials.size()), Threshold(check)) +
        LineBreak;
    const std::size_t width = NameColumnWidth(AVerdicts.Names);
    text += "  " + NameCell("Reglage", width) + " Ecart/ET  Verdict" + LineBreak;
    for (std::size_t i = 0; i < AVerdicts.Names.size(); ++i) {
        // When AConfidence has exactly one row per verdict name, each setting's own verdict is
        // taken from its confidence row, matching the table above; otherwise the trial's own
        // verdict is used. AdjustedVerdict then weighs it against the check at the same place i.
        const TConfidenceVerdict oneByOne = AConfidence.size() == AVerdicts.Names.size()
                                                ? AConfidence[i].Verdict
                                                : check.Trials[i].Verdict;
        text +=
            Format("  %s %8s  %s", NameCell(AVerdicts.Names[i], width),
                   Standardised(check.Trials[i].Standardised), check.AdjustedVerdict(i, oneByOne)) +
            LineBreak;
    }
    return text;
}

std::string StopsSection(const TBacktestResults& AResults, const TBacktestVerdicts& AVerdicts,
                         const std::string& ADefaultName) {
    // One statistics entry per ByStop list, which EmptyResults sizes to the standard stops, so
    // stats follows StandardStops order.
    std::vector<TSignalStats> stats;
    for (const std::vector<TEntrySignal>& signals : AResults.ByStop) {
        stats.push_back(Statistics(signals));
    }
    const TRealityCheck& check = AVerdicts.StopsCheck;
    std::string text = Format("Comparaison des stops (signaux du reglage %s)", ADefaultName) +
                       LineBreak + StopsTable(StandardStops(), stats) + LineBreak;
    text += Format(
                "Ecart des stops a la reference (IC 95 %%, meme tirage de mois pour tous), tenant "
                "compte des %d stops essayes (seuil du plus grand ecart standardise : %s)",
                static_cast<int>(check.Trials.size()), Threshold(check)) +
            LineBreak +
            "  Stop                     Ecart +20 s. stop            Ecart/ET  Verdict" + LineBreak;
    // Prints only as many lines as both the standard stops and the check's trials have; 6 stops
    // with 5 trials give 5 lines.
    const std::size_t count = std::min(StandardStops().size(), check.Trials.size());
    for (std::size_t i = 0; i < count; ++i) {
        const TTrialFigures& trial = check.Trials[i];
        text += Format("  %-24s %-27s %8s  %s", StandardStops()[i].Name,
                       DifferenceWithInterval(trial.Diff, trial.Low, trial.High),
                       Standardised(trial.Standardised), check.AdjustedVerdict(i, trial.Verdict)) +
                LineBreak;
    }
    return text;
}

// Compares the default setting (BySetting[0]) bought on the signal's day with each delayed entry;
// Delayed follows DelayedEntryKinds order, so index i matches label i.
std::string DelayedSection(const TBacktestResults& AResults, const std::string& ADefaultName) {
    std::string text =
        Format("Achat differe (reglage %s, meme stop, entree a la cloture de J+1 ou J+2)",
               ADefaultName) +
        LineBreak + StatsHeader() + LineBreak;
    text += FormatStatsLine("Achat le jour du signal", Statistics(AResults.BySetting[0]));
    text += LineBreak;
    for (std::size_t i = 0; i < DelayedEntryKinds().size(); ++i) {
        text += FormatStatsLine(DelayedEntryKinds()[i].Label, Statistics(AResults.Delayed[i]));
        text += LineBreak;
    }
    return text;
}

// One line per fee plan that saw at least one signal; the plans come in the order EmptyResults set
// them.
std::string FeesSection(const TBacktestResults& AResults, const std::string& ADefaultName,
                        const TSizingParams& ASizing, const TFormatSettings& AFS) {
    std::string text =
        Format(
            "Resultat net de frais a 20 seances (reglage %s, capital %s EUR, risque %s %% par "
            "position, %s)",
            ADefaultName, FormatFloat("#,##0", ASizing.Capital, AFS),
            FormatFloat("0.0#", ASizing.RiskPct, AFS),
            ASizing.IsPEA ? "PEA, courtage plafonne a 0,5 %" : "compte-titres") +
        LineBreak;
    text +=
        "  Forfait                          Signaux  Ordre moyen  Frais A/R  Net +20 s.  Net avec "
        "stop  Gagnants net";
    text += LineBreak;
    for (std::size_t i = 0; i < AResults.Fees.size(); ++i) {
        const TFeeAccumulator& fees = AResults.Fees[i];
        // Skipping empty plans also keeps the averages below from dividing by zero.
        if (fees.Count <= 0) {
            continue;
        }
        // The first accumulator is the user's own plan, labelled as such even when it is also one
        // of the three broker plans.
        const std::string name =
            (i == 0 ? "Vos reglages : " : "") + TSizingParams::PlanName(fees.Plan);
        // Averages are sums divided by Count; the net-with-stop average divides by CountStop
        // floored at 1, so a plan with no stopped trade shows its sum instead of dividing by zero.
        text += Format("  %-32s %7d  %8s EUR  %7s  %10s  %13s  %10s", name, fees.Count,
                       FormatFloat("#,##0", fees.SumAmount / fees.Count, AFS),
                       FormatFloat("0.00", fees.SumFeesPct / fees.Count, AFS) + " %",
                       Pct1(fees.SumNet20 / fees.Count),
                       Pct1(fees.SumNetStop / std::max(fees.CountStop, 1)),
                       FormatFloat("0", 100.0 * fees.Winners / fees.Count, AFS) + " %");
        text += LineBreak;
    }
    text +=
        "  Brut avant frais : voir la ligne du reglage par defaut ci-dessus. Ultimate Trader exige "
        "30 ordres par mois (119 EUR de frais mensuels sinon).";
    return text + LineBreak + LineBreak;
}

std::string YearsSection(const TBacktestResults& AResults,
                         const std::vector<TSignalParams>& AVariants,
                         const TBacktestPeriod& APeriod) {
    std::string text = "Par annee (signaux dates de l'annee, resultat sans stop)";
    text += LineBreak;
    const std::size_t width = NameColumnWidth(AVariants);
    text +=
        "  Annee  " + NameCell("Reglage", width) + " Sig.     +10 s.     +20 s.  Gagnants 20 s.";
    text += LineBreak;
    // Covers every calendar year from the start's through today's, both partial ones included: a
    // run from 22 February 2016 to 22 February 2021 lists 2016 to 2021, six years.
    for (int year = YearOf(APeriod.Start); year <= YearOf(APeriod.Today); ++year) {
        for (std::size_t v = 0; v < AVariants.size(); ++v) {
            // Only the default setting and, when the index was loaded, the settings that need the
            // market get a per-year line; the other settings are left out of this table.
            if (v == 0 || (NeedsMarket(AVariants[v]) && AResults.HasRegime)) {
                text += YearLine(year, AVariants[v].Name, AResults.BySetting[v], width) + LineBreak;
            }
        }
        // Each year ends with the reference line for the same year.
        text += YearLine(year, "Reference", AResults.Reference, width) + LineBreak;
    }
    return text;
}

}  // namespace

// The seed depends on the setting's place v in AVariants, not on its place among the compared
// settings, so a setting keeps the same draw whether or not others are skipped.
std::vector<TConfidenceRow> ConfidenceRows(const TBacktestResults& AResults,
                                           const std::vector<TSignalParams>& AVariants) {
    std::vector<TConfidenceRow> rows;
    for (std::size_t v : ComparedSettings(AResults, AVariants)) {
        rows.push_back(CompareWithReference(AVariants[v].Name, AResults.BySetting[v],
                                            AResults.Reference,
                                            ConfidenceSeed(2, static_cast<int>(v))));
    }
    return rows;
}

// Returns positions in AVariants in ascending order; with the index loaded, every position is
// returned.
std::vector<std::size_t> ComparedSettings(const TBacktestResults& AResults,
                                          const std::vector<TSignalParams>& AVariants) {
    std::vector<std::size_t> settings;
    for (std::size_t v = 0; v < AVariants.size(); ++v) {
        if (!NeedsMarket(AVariants[v]) || AResults.HasRegime) {
            settings.push_back(v);
        }
    }
    return settings;
}

// Built once on first use; the runner fills AResults.Delayed and the report prints its lines in
// this same order.
const std::array<TDelayedEntryKind, 4>& DelayedEntryKinds() {
    static const std::array<TDelayedEntryKind, 4> kinds = {{
        {1, false, "Achat a J+1"},
        {1, true, "Achat a J+1, rebond tenu"},
        {2, false, "Achat a J+2"},
        {2, true, "Achat a J+2, rebond tenu"},
    }};
    return kinds;
}

std::string BacktestReport(const TBacktestResults& AResults,
                           const std::vector<TSignalParams>& AVariants,
                           const std::vector<TConfidenceRow>& AConfidence, int ASymbolCount,
                           const std::vector<std::string>& AFailed, const TBacktestPeriod& APeriod,
                           const TSizingParams& ASizing, const std::string& AAfterConfidence) {
    const TFormatSettings fs = FrenchFormatSettings();
    // AVariants must not be empty; the runner's constructor refuses an empty list.
    const std::string& defaultName = AVariants.front().Name;
    // Computed once and shared by the conclusion, the adjusted section, the stops section and the
    // walk-forward line.
    const TBacktestVerdicts verdicts = BacktestVerdicts(AResults, AVariants, APeriod);
    std::string text = Format(
        "Backtest sur %d titre(s) analyse(s) sur %d, %d an(s) : %s - %s, stop par defaut = %s",
        AResults.Analysed, ASymbolCount, APeriod.Years, FrenchDate(APeriod.Start),
        FrenchDate(APeriod.Today), DefaultStopText());
    // An interrupted run still gets a full report over the symbols analysed before the stop.
    if (AResults.Interrupted) {
        text += " (INTERROMPU)";
    }
    text += LineBreak;
    // The data notes belong to the header; the conclusion is the first line after it.
    for (const std::string& note : AResults.DataNotes) {
        text += "  " + note + LineBreak;
    }
    // The one-sentence conclusion follows the header and its notes directly.
    text += BacktestConclusion(verdicts, AConfidence, APeriod.Years) + LineBreak;
    text += SettingsSection(AResults, AVariants);
    text += ConfidenceTable(AConfidence) + LineBreak;
    text += AdjustedSection(verdicts, AConfidence);
    // The walk-forward line appears only when the verdicts carry a blind choice.
    if (verdicts.HasWalkForward) {
        text += WalkForwardLine(verdicts.Blind, verdicts.Names) + LineBreak;
    }
    // The caller's extra lines sit between the settings' verdicts and the stops comparison.
    text += AAfterConfidence;
    text += StopsSection(AResults, verdicts, defaultName);
    text += Format("Resultats par gain/risque au jour du signal (reglage %s, stop %s)", defaultName,
                   DefaultStopText()) +
            LineBreak + RewardRiskTable(AResults.BySetting[0]) + LineBreak;
    text += DelayedSection(AResults, defaultName);
    text += FeesSection(AResults, defaultName, ASizing, fs);
    text += Format(
                "Resultats par ecart au plus haut sur un an (reglage %s, chaque tranche comparee a "
                "la reference de la meme tranche)",
                defaultName) +
            LineBreak + DistHighTable(AResults.BySetting[0], AResults.Reference) + LineBreak;
    text += YearsSection(AResults, AVariants, APeriod);
    // Skipped symbols, each with its reason, come last on one line, joined by " | ".
    if (!AFailed.empty()) {
        std::string joined;
        for (std::size_t i = 0; i < AFailed.size(); ++i) {
            joined += (i > 0 ? " | " : "") + AFailed[i];
        }
        text += Format("  Titres ignores (%d) : %s", static_cast<int>(AFailed.size()), joined) +
                LineBreak;
    }
    return text;
}

}  // namespace cotalys
