/*
 * Runs the multi-symbol backtest. Run derives the period from today and the clamped year count,
 * loads the index regime, then loads each symbol through a store-backed, paced provider and passes
 * each series to Analyse, which appends to one shared TBacktestResults and to the detail CSV
 * lines. AnalyseKept wraps Analyse when an extension needs the whole run: it keeps a longer
 * history per symbol and records the days a daily scan would have found a signal on, including the
 * early days before the zone windows reach full length. Report turns the results into figures, the
 * text report and files written under one unused stem. Analyse indexes BySetting, ByStop and Fees
 * by place, so its results must come from EmptyResults.
 */
#include "backtest/BacktestRunner.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <set>

#include "backtest/BacktestCsv.h"
#include "backtest/BacktestReport.h"
#include "backtest/BacktestVerdicts.h"
#include "backtest/StaleData.h"
#include "core/Core.h"
#include "indicators/Indicators.h"

namespace cotalys {
namespace {

// One year of warm-up for the indicators and the zones.
TDateTime WarmUpStart(const TBacktestPeriod& APeriod) {
    // One year of warm-up: a period starting 22 February 2016 loads from 22 February 2015.
    return IncMonth(APeriod.Start, -12);
}

bool NeedsMarket(const TSignalParams& AParams) {
    return AParams.RequireMarketUptrend || AParams.RequireFavorablePhase;
}

// A share of the period in percent with no decimal, "-" when nothing was known.
std::string SharePct(double AValue) {
    // NaN marks an unknown share; otherwise the percentage is rounded to a whole number.
    return std::isnan(AValue) ? std::string("-") : FormatFloat("0", AValue, FrenchFormatSettings());
}

// ASignals moved to the end of ATarget, into the room reserved for them when there is some.
void Append(std::vector<TEntrySignal>& ATarget, std::vector<TEntrySignal> ASignals) {
    // A target with no capacity takes the whole vector without moving elements one by one; a
    // target with reserved room, such as Reference, gets the elements moved into that room so its
    // buffer is kept.
    if (ATarget.capacity() == 0) {
        ATarget = std::move(ASignals);
        return;
    }
    ATarget.insert(ATarget.end(), std::make_move_iterator(ASignals.begin()),
                   std::make_move_iterator(ASignals.end()));
}

// The index regime over the run, or none (with a progress line saying why).
// The index series is kept in AIndex when asked for.
std::unique_ptr<TMarketRegime> LoadRegime(const IHistoricalDataProvider& AProvider,
                                          const std::string& AIndexSymbol, TDateTime AFrom,
                                          const TBacktestPeriod& APeriod,
                                          const TBatchProgress& AProgress,
                                          std::optional<TPriceSeries>* AIndex) {
    // Any std::exception from loading the index or building the regime leaves no regime and a line
    // giving the reason; either line goes to AProgress when one is set.
    std::string line;
    std::unique_ptr<TMarketRegime> regime;
    try {
        TPriceSeries index = LoadHistory(AProvider, AIndexSymbol, AFrom, APeriod.Today);
        regime = std::make_unique<TMarketRegime>(&index, MarketAveragePeriod);
        line = Format(
            "Indice %s : %d seances, au-dessus de sa MM50 %s %% du temps, en phase favorable (RSI "
            "< 40 ou repli de plus de 8 %%) %s %% du temps sur la periode",
            AIndexSymbol, index.Count(),
            SharePct(regime->FavorableShare(APeriod.Start, APeriod.Today)),
            SharePct(regime->PhaseFavorableShare(APeriod.Start, APeriod.Today)));
        // The index series is kept only when loading and building the regime both succeeded.
        if (AIndex != nullptr) {
            AIndex->emplace(std::move(index));
        }
    } catch (const std::exception& e) {
        regime.reset();
        line = MarketFilterSkippedText(AIndexSymbol, e.what());
    }
    if (AProgress) {
        AProgress(line);
    }
    return regime;
}

}  // namespace

TBacktestRunner::TBacktestRunner(std::vector<std::string> ASymbols,
                                 std::vector<TSignalParams> AVariants)
    : FSymbols(std::move(ASymbols)),
      FVariants(std::move(AVariants)),
      FSRParams(TSRParams::Default()),
      FSizing(TSizingParams::Default()) {
    // An empty symbol list or variant list is refused at once; the report relies on
    // AVariants.front() being the default setting.
    if (FSymbols.empty()) {
        throw EFinanceError("Backtest : liste de symboles vide");
    }
    if (FVariants.empty()) {
        throw EFinanceError("Backtest : aucun reglage");
    }
}

std::string TBacktestRunner::Run(const TBatchProgress& AProgress, const TCancelQuery& ACancel) {
    // The year count is clamped to 1..MaxYears and the period reaches back that many times twelve
    // months from today.
    FYears = std::clamp(FYears, 1, MaxYears);
    TBacktestPeriod period;
    period.Years = FYears;
    period.Today = Today();
    period.Start = IncMonth(period.Today, -12 * FYears);
    const TDateTime loadFrom = WarmUpStart(period);
    // What a run killed while writing its files left behind goes before this one writes.
    RemoveAbandonedTemporaryFiles(ReportFolder());
    TStoredQuoteProvider provider;
    provider.SetUseStore(FUseStore);
    // Refusals from the service are retried through the provider before the pacer wraps it.
    RetryRefusals(provider, AProgress, FRefusalWait);
    TRequestPacer pacer(provider, FDelayMs);
    FFailed.clear();

    TBacktestResults results = EmptyResults();
    // The reference holds every weekday of the period for every symbol: room for it at once.
    const auto weekdays = static_cast<std::size_t>(period.Today - period.Start) * 5 / 7 + 1;
    results.Reference.reserve(FSymbols.size() * weekdays);
    std::vector<std::string> csvLines = {BacktestCsvHeader()};
    // An analysis of the whole run keeps the histories, loaded as far back as the daily scan
    // looks on the period's first evening; the backtest itself still sees them from loadFrom.
    std::optional<TRunHistory> history;
    // The history is kept only when an extension will consume it.
    if (FExtension) {
        history.emplace();
        history->Period = period;
        history->Setting = FVariants.front();
        history->Settings = FVariants;
        history->Sizing = FSizing;
    }
    const TDateTime keepFrom = IncMonth(period.Start, -TRunHistory::HistoryMonthsBeforePeriod);
    // The index is loaded three months earlier than the symbols' warm-up start.
    const std::unique_ptr<TMarketRegime> regime =
        LoadRegime(provider, FIndexSymbol, IncMonth(loadFrom, -3), period, AProgress,
                   history ? &history->Index : nullptr);
    results.HasRegime = regime != nullptr;

    const int count = static_cast<int>(FSymbols.size());
    // With a kept history, each symbol is loaded from keepFrom and analysed through AnalyseKept,
    // then moved into the history; otherwise it is loaded only from the warm-up start.
    const auto analyse = [&](int AIndex) {
        const std::string& symbol = FSymbols[AIndex];
        TSignalStats stats;
        if (history) {
            TRunSymbol kept{LoadHistory(provider, symbol, keepFrom, period.Today), {}, {}};
            stats = AnalyseKept(kept, period, regime.get(), results, csvLines);
            history->Symbols.push_back(std::move(kept));
        } else {
            stats = Analyse(LoadHistory(provider, symbol, loadFrom, period.Today), period,
                            regime.get(), results, csvLines);
        }
        if (AProgress) {
            AProgress(Format("[%d/%d] %s : %d signal(aux), moyenne +20 s. %s", AIndex + 1, count,
                             symbol, stats.Count, Pct1(stats.AvgPerf20)));
        }
    };
    // Records a skipped symbol with its message in FFailed, which the report lists at its end.
    const auto skip = [&](int AIndex, const std::string& AMessage) {
        FFailed.push_back(FSymbols[AIndex] + " : " + AMessage);
    };
    // ForEachSymbol's result marks the run as interrupted; symbols analysed before the stop remain
    // in results.
    results.Interrupted = ForEachSymbol(FSymbols, pacer, AProgress, ACancel, analyse, skip);
    results.DataNotes =
        StaleDataLines(provider.StandIns(), provider.StoreNotes(), FSymbols, period.Today);
    // A set, so a symbol fetched from the exchange several times counts once; uses for symbols
    // outside the list, such as the index, are left out.
    std::set<std::string> fromExchange;
    for (const TExchangeUse& use : provider.ExchangeUses()) {
        if (std::find(FSymbols.begin(), FSymbols.end(), use.Symbol) != FSymbols.end()) {
            fromExchange.insert(use.Symbol);
        }
    }
    if (!fromExchange.empty()) {
        results.DataNotes.push_back(
            Format("%s : %d titre(s)", ExchangeSourceNote, static_cast<int>(fromExchange.size())));
    }
    FStaleDataNote = StaleDataSummary(provider.StandIns(), FSymbols, period.Today);
    TReportAddition addition;
    if (history) {
        history->Interrupted = results.Interrupted;
        // Blind year-by-year choices are made only for runs of at least WalkForwardMinYears years.
        if (period.Years >= WalkForwardMinYears) {
            history->BlindYears = BlindSettings(results, FVariants, period);
        }
        // The extension sees the whole kept history, interruption flag included; its text and
        // files join the report.
        addition = FExtension(*history);
    }
    return Report(results, csvLines, period, addition);
}

// Fees hold the user's plan, then three broker plans; the user's plan may also be one of those
// three.
TBacktestResults TBacktestRunner::EmptyResults() const {
    TBacktestResults results;
    results.BySetting.resize(FVariants.size());
    results.ByStop.resize(StandardStops().size());
    const TFeePlan plans[] = {FSizing.FeePlan, TFeePlan::fpBoursoDecouverte,
                              TFeePlan::fpBoursoTrader, TFeePlan::fpBoursoUltimate};
    for (std::size_t i = 0; i < results.Fees.size(); ++i) {
        results.Fees[i].Plan = plans[i];
    }
    return results;
}

TSignalStats TBacktestRunner::Analyse(const TPriceSeries& ASeries, const TBacktestPeriod& APeriod,
                                      const TMarketRegime* ARegime, TBacktestResults& AResults,
                                      std::vector<std::string>& ACsvLines,
                                      std::vector<std::vector<TDateTime>>* ASignalDays) const {
    const std::string& symbol = ASeries.Symbol();
    // A series shorter than BatchMinimumBars throws, so the symbol is neither counted nor added to
    // any list.
    if (ASeries.Count() < BatchMinimumBars) {
        throw EFinanceError(Format("%d seances seulement", ASeries.Count()));
    }
    TTechnicalAnalysis analysis(&ASeries, TMACDParams::Default(), RsiPeriod);
    analysis.Compute();
    // Bars before fromIndex only warm up the indicators and zones; signals start at fromIndex.
    const int fromIndex = ASeries.IndexOfFirstOnOrAfter(APeriod.Start);
    const std::vector<TSRResult> history =
        TEntrySignalDetector::BuildZoneHistory(ASeries, FSRParams, fromIndex, ZoneWindowBars);
    const std::vector<TStopConfig>& stops = StandardStops();
    TSignalStats defaultStats;
    for (std::size_t v = 0; v < FVariants.size(); ++v) {
        // Settings that need the market are skipped silently without an index.
        if (NeedsMarket(FVariants[v]) && ARegime == nullptr) {
            continue;
        }
        TEntrySignalDetector detector(FVariants[v], FSRParams);
        detector.SetMarket(ARegime);
        // Every setting that runs writes one CSV line per signal.
        std::vector<TEntrySignal> signals = detector.Scan(ASeries, analysis, fromIndex, history);
        for (const TEntrySignal& signal : signals) {
            ACsvLines.push_back(BacktestCsvLine(symbol, FVariants[v].Name, signal));
        }
        // Only the default setting feeds the stop comparisons, the delayed entries, the fees and
        // the statistics returned.
        if (v == 0) {
            for (std::size_t s = 0; s < stops.size(); ++s) {
                Append(AResults.ByStop[s], WithStop(ASeries, signals, stops[s]));
            }
            for (std::size_t d = 0; d < DelayedEntryKinds().size(); ++d) {
                const TDelayedEntryKind& kind = DelayedEntryKinds()[d];
                Append(AResults.Delayed[d],
                       DelayedEntries(ASeries, signals, kind.Delay, kind.OnlyValid));
            }
            for (const TEntrySignal& signal : signals) {
                // Each default signal is counted once in every fee plan.
                for (TFeeAccumulator& fees : AResults.Fees) {
                    fees.Add(FSizing, signal, symbol);
                }
            }
            defaultStats = Statistics(signals);
        }
        // The signals are moved last, after the default setting's other uses have read them.
        Append(AResults.BySetting[v], std::move(signals));
    }
    if (ASignalDays != nullptr) {
        // Fills only as many day lists as both the caller provided and there are variants, with
        // the same market rule as the scan above.
        for (std::size_t v = 0; v < ASignalDays->size() && v < FVariants.size(); ++v) {
            if (!NeedsMarket(FVariants[v]) || ARegime != nullptr) {
                (*ASignalDays)[v] =
                    ScanSignalDays(ASeries, analysis, fromIndex, history, ARegime, &FVariants[v]);
            }
        }
    }
    // The reference covers every session from fromIndex of each analysed symbol.
    Append(AResults.Reference, BaselineSignals(ASeries, fromIndex));
    AResults.Analysed += 1;
    return defaultStats;
}

TSignalStats TBacktestRunner::AnalyseKept(TRunSymbol& ASymbol, const TBacktestPeriod& APeriod,
                                          const TMarketRegime* ARegime, TBacktestResults& AResults,
                                          std::vector<std::string>& ACsvLines) const {
    const TPriceSeries& kept = ASymbol.Series;
    const TDateTime loadFrom = WarmUpStart(APeriod);
    // A run that chooses a setting blind year by year replays every setting on a portfolio.
    std::vector<std::vector<TDateTime>> days(APeriod.Years >= WalkForwardMinYears ? FVariants.size()
                                                                                  : 1);
    // The analysis itself sees the kept series only from the warm-up start, as a plain backtest
    // would.
    const TSignalStats stats = Analyse(kept.Between(loadFrom, APeriod.Today), APeriod, ARegime,
                                       AResults, ACsvLines, &days);
    // The backtest's zone windows are as long as the scan's from this bar on.
    const int full = kept.IndexOfFirstOnOrAfter(loadFrom) + ZoneWindowBars - 1;
    for (std::vector<TDateTime>& setting : days) {
        // Signal days before that bar are dropped, and every day is dropped when the kept series
        // does not reach it; early days come from EarlySignalDays instead.
        std::erase_if(setting, [&](TDateTime ADay) {
            return full >= kept.Count() || ADay < kept.Bars()[full].Date;
        });
    }
    // SignalDates holds the early days first, then the default setting's later days, so it stays
    // in date order.
    ASymbol.SignalDates = EarlySignalDays(kept, full, APeriod, ARegime);
    ASymbol.SignalDates.insert(ASymbol.SignalDates.end(), days[0].begin(), days[0].end());
    // Per-setting days are kept only when every setting was scanned.
    if (days.size() > 1) {
        ASymbol.SettingSignalDates = std::move(days);
    }
    return stats;
}

std::vector<TDateTime> TBacktestRunner::ScanSignalDays(const TPriceSeries& ASeries,
                                                       const TTechnicalAnalysis& AAnalysis,
                                                       int AFromIndex,
                                                       const std::vector<TSRResult>& AHistory,
                                                       const TMarketRegime* ARegime,
                                                       const TSignalParams* ASetting) const {
    // A scan of the last bars alone knows no earlier signal, so no cooldown holds one back.
    TSignalParams params = ASetting != nullptr ? *ASetting : FVariants.front();
    params.CooldownBars = 0;
    TEntrySignalDetector detector(params, FSRParams);
    detector.SetMarket(ARegime);
    std::vector<TDateTime> days;
    for (const TEntrySignal& signal : detector.Scan(ASeries, AAnalysis, AFromIndex, AHistory)) {
        days.push_back(signal.Date);
    }
    return days;
}

std::vector<TDateTime> TBacktestRunner::EarlySignalDays(const TPriceSeries& AKept, int AFullBar,
                                                        const TBacktestPeriod& APeriod,
                                                        const TMarketRegime* ARegime) const {
    // Nothing is returned when the period starts at or after the full bar or past the end of the
    // kept series.
    const int start = AKept.IndexOfFirstOnOrAfter(APeriod.Start);
    if (start >= std::min(AFullBar, AKept.Count())) {
        return {};
    }
    // The early series runs from the first kept bar to the bar before the full one, so its zones
    // are built from the longer history the scan sees.
    const TPriceSeries early =
        AKept.Between(AKept.First().Date, AKept.Bars()[std::min(AFullBar, AKept.Count()) - 1].Date);
    TTechnicalAnalysis analysis(&early, TMACDParams::Default(), RsiPeriod);
    analysis.Compute();
    return ScanSignalDays(
        early, analysis, start,
        TEntrySignalDetector::BuildZoneHistory(early, FSRParams, start, ZoneWindowBars), ARegime);
}

std::filesystem::path TBacktestRunner::ReportFolder() const {
    // Without an output folder the files go to the application folder.
    return FOutputDir.empty() ? CotalysDir() : FOutputDir;
}

std::string TBacktestRunner::Report(const TBacktestResults& AResults,
                                    const std::vector<std::string>& ACsvLines,
                                    const TBacktestPeriod& APeriod,
                                    const TReportAddition& AAddition) {
    // The rows are computed once and used by the figures, the report and the confidence CSV.
    const std::vector<TConfidenceRow> confidence = ConfidenceRows(AResults, FVariants);
    FFigures = FiguresFromResults(AResults, FVariants, confidence,
                                  static_cast<int>(FSymbols.size()), APeriod);
    std::string report =
        BacktestReport(AResults, FVariants, confidence, static_cast<int>(FSymbols.size()), FFailed,
                       APeriod, FSizing, AAddition.Text);
    // The stamp has minute resolution; UnusedFileStem picks a stem free for every suffix, so two
    // runs in the same minute do not overwrite each other.
    const std::string stamp = FormatDateTime("yyyymmdd_hhnn", Now(), DefaultFormatSettings());
    const auto folder = ReportFolder();
    std::vector<std::string> suffixes = {".csv", "_confiance.csv"};
    for (const TReportFile& file : AAddition.Files) {
        suffixes.push_back(file.Suffix);
    }
    const std::string stem =
        UnusedFileStem(folder, Format("backtest_%dans_%s", FYears, stamp), suffixes);
    FCsvFileName = folder / (stem + ".csv");
    FConfidenceFileName = folder / (stem + "_confiance.csv");
    // The detail file is in place before the files beside it that refer to it; its line ends the
    // report.
    std::string detailLine;
    // When the detail CSV cannot be written, its name is cleared and the last report line says
    // why.
    try {
        WriteFileAtomically(FCsvFileName, Utf8BomText(ACsvLines));
        detailLine = "  Detail des signaux : " + FCsvFileName.string();
    } catch (const std::exception& e) {
        detailLine = "  CSV non ecrit : " + std::string(e.what());
        FCsvFileName.clear();
    }
    try {
        // A failed confidence CSV leaves its name empty and adds a line to the report.
        WriteFileAtomically(FConfidenceFileName, Utf8BomText(ConfidenceCsvLines(confidence)));
    } catch (const std::exception& e) {
        // Written, the file goes unnamed beside the detail file; lost, it is said.
        report += "  CSV de confiance non ecrit : " + std::string(e.what()) + "\r\n";
        FConfidenceFileName.clear();
    }
    FAdditionFileNames.clear();
    // A failed addition file adds an empty path, so FAdditionFileNames keeps one entry per
    // addition file in order.
    for (const TReportFile& file : AAddition.Files) {
        const std::filesystem::path path = folder / (stem + file.Suffix);
        try {
            WriteFileAtomically(path, Utf8BomText(file.Lines));
            report += "  " + file.Caption + " : " + path.string() + "\r\n";
            FAdditionFileNames.push_back(path);
        } catch (const std::exception& e) {
            report += "  " + file.Caption + " non ecrit : " + e.what() + "\r\n";
            FAdditionFileNames.emplace_back();
        }
    }
    // The detail line always ends the report, after any addition lines.
    return report + detailLine;
}

}  // namespace cotalys
