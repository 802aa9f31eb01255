/*
 * Runs the daily scan. Run loads the index, then each listed symbol, through the stored-quote
 * provider with a pause between requests. Evaluate turns each history into a row, and the failure
 * callback turns a failed symbol into an error row. Held positions are followed along the way,
 * including held symbols outside the list, which get no row. The rows are then sorted, matched to
 * the portfolio limits and written to a time-stamped CSV. Run leaves the market context, the
 * interruption flag and the CSV fields for the accessors to read.
 */
#include "scanner/DailyScanner.h"

#include <algorithm>
#include <cmath>

#include "core/Core.h"
#include "indicators/Indicators.h"
#include "scanner/ScanCsv.h"

namespace cotalys {
namespace {

// Months of history loaded per symbol and for the index.
constexpr int HistoryMonths = 15;

}  // namespace

// FMarket's initializer reads FIndexSymbol, which is declared earlier in the class and so is
// already set; reordering those members would break this.
TDailyScanner::TDailyScanner(std::vector<std::string> ASymbols)
    : FSymbols(std::move(ASymbols)),
      FSignalParams(TSignalParams::Default()),
      FSRParams(TSRParams::Default()),
      FFilter(TEntryFilter::Default()),
      FSizing(TSizingParams::Default()),
      FMarket(InvalidMarketContext(FIndexSymbol, "non calcule")) {
    if (FSymbols.empty()) {
        throw EFinanceError("Scanner : liste de symboles vide");
    }
}

TScanRow TDailyScanner::Evaluate(const TPriceSeries& ASeries) const {
    TScanRow row;
    row.Symbol = ASeries.Symbol();
    row.Name = ASeries.Name();
    if (ASeries.Count() < BatchMinimumBars) {
        throw EFinanceError(Format("%d seances seulement", ASeries.Count()));
    }
    const int last = ASeries.Count() - 1;
    const TPriceBar lastBar = ASeries.GetBar(last);
    row.LastDate = lastBar.Date;
    row.LastClose = lastBar.Close;

    TTechnicalAnalysis analysis(&ASeries, TMACDParams::Default(), RsiPeriod);
    analysis.Compute();
    const TSupportResistanceAnalyzer analyzer(FSRParams);
    // The scanner judges each stock on its own: the detector gets no market regime, unless a
    // replay gave one.
    TEntrySignalDetector detector(FSignalParams, FSRParams);
    detector.SetMarket(FMarketRegime);
    row.Rsi = analysis.RSI()[last];
    row.Macd = analysis.MACD().MACD[last];
    row.DistHighPct = YearHighDistance(ASeries)[last];

    const TSRResult zones = analyzer.Analyze(ASeries);
    row.DistSupportPct = zones.DistanceToSupportPct();
    row.MarginResPct = zones.MarginToResistancePct();
    // Only a non-negative NearestSupport indexes Zones; without one the row gets no zone or stop
    // here. Example: bottom 50, StopAtr 1.5, ATR 2 gives a stop of 47.
    if (zones.NearestSupport >= 0) {
        const TPriceZone& zone = zones.Zones[zones.NearestSupport];
        row.ZoneLabel = zone.Lab();
        row.ZoneBottom = zone.Bottom;
        row.ZoneTop = zone.Top;
        row.StopPrice = zone.Bottom - FSignalParams.StopAtr * zones.Atr;
    }

    // Signals are searched only in the last FRecentBars bars: with 250 bars and FRecentBars 5,
    // first is 245; with fewer bars than that it is 1.
    const int first = std::max(1, ASeries.Count() - FRecentBars);
    const std::vector<TEntrySignal> signals = detector.Scan(
        ASeries, analysis, first,
        TEntrySignalDetector::BuildZoneHistory(ASeries, FSRParams, first, ZoneWindowBars));
    if (!signals.empty()) {
        // Only the last signal returned is reported; SignalAge counts the bars from it to the last
        // bar.
        const TEntrySignal& signal = signals.back();
        row.Status = TScanStatus::ssSignal;
        row.SignalDate = signal.Date;
        row.SignalAge = last - signal.Index;
        row.SignalPrice = signal.Price;
        // A close of 105 after a signal at 100 gives (105 / 100 - 1) * 100 = 5 %.
        row.ChangeSinceSignalPct = (row.LastClose / signal.Price - 1) * 100;
        row.Score = signal.Score;
        row.Conditions = signal.Conditions();
        // The signal's own zone and stop replace those of the nearest support.
        row.ZoneLabel = signal.ZoneLabel;
        row.ZoneBottom = signal.ZoneBottom;
        row.ZoneTop = signal.ZoneTop;
        row.StopPrice = signal.StopPrice;
        row.Invalidated = signal.ZoneBottom >= row.LastClose;
    } else if (!std::isnan(row.DistSupportPct) && row.DistSupportPct <= FWatchDistancePct) {
        // Without a signal, a close within FWatchDistancePct of a support makes the row one to
        // watch; a NaN distance never does.
        row.Status = TScanStatus::ssWatch;
    }

    // Risk and size need a stop, which comes only from a zone or a signal; a close of 50 with a
    // stop of 47 gives a risk of 6 %.
    if (row.StopPrice > 0) {
        row.RiskPct = (row.LastClose - row.StopPrice) / row.LastClose * 100;
        row.Size = ComputePositionSize(FSizing, row.LastClose, row.StopPrice, row.Symbol);
    }
    row.OkSupport =
        !std::isnan(row.DistSupportPct) && row.DistSupportPct <= FFilter.MaxSupportDistancePct;
    // A NaN margin compares false, so it fails this test without an explicit check.
    row.OkMargin = row.MarginResPct >= FFilter.MinResistanceMarginPct;
    row.OkMacd = !std::isnan(row.Macd) && row.Macd > 0;
    row.YieldPct = ASeries.TrailingYieldPct(row.LastDate, row.LastClose);
    row.OkYield = !std::isnan(row.YieldPct) && row.YieldPct >= FMinYieldPct;
    return row;
}

std::vector<TScanRow> TDailyScanner::Run(const TBatchProgress& AProgress,
                                         const TCancelQuery& ACancel) {
    const TDateTime today = Today();
    TStoredQuoteProvider provider;
    provider.SetUseStore(FUseStore);
    // The scan judges today: stored data older than the last weekday before it will not do when
    // the service cannot be reached.
    provider.SetFreshFrom(LastWeekdayBefore(today));
    RetryRefusals(provider, AProgress, FRefusalWait);
    TRequestPacer pacer(provider, FDelayMs);
    const TDateTime from = IncMonth(today, -HistoryMonths);
    try {
        const TPriceSeries index = LoadHistory(provider, FIndexSymbol, from, today);
        FMarket = BuildMarketContext(&index);
    } catch (const std::exception& e) {
        FMarket = InvalidMarketContext(FIndexSymbol, e.what());
    }
    if (AProgress) {
        AProgress(FMarket.Summary() + " | " + FMarket.Advice());
    }
    pacer.Pause();

    // With no follow-up the held list is empty, so isHeld is always false and FFollowUp is never
    // dereferenced.
    const std::vector<std::string> held =
        FFollowUp != nullptr ? FFollowUp->HeldSymbols() : std::vector<std::string>();
    const auto isHeld = [&held](const std::string& ASymbol) {
        return std::find(held.begin(), held.end(), ASymbol) != held.end();
    };
    // Each held symbol is followed once, with its history or with why it has none.
    std::vector<std::string> followed;
    const auto follow = [&](const TPriceSeries& ASeries) {
        if (isHeld(ASeries.Symbol())) {
            FFollowUp->Follow(ASeries);
            followed.push_back(ASeries.Symbol());
        }
    };
    // followFailed skips symbols already followed, so a held symbol is reported once, with its
    // history or with its failure.
    const auto followFailed = [&](const std::string& ASymbol, const std::string& AMessage) {
        if (isHeld(ASymbol) &&
            std::find(followed.begin(), followed.end(), ASymbol) == followed.end()) {
            FFollowUp->FollowFailed(ASymbol, AMessage);
            followed.push_back(ASymbol);
        }
    };

    const int count = static_cast<int>(FSymbols.size());
    std::vector<TScanRow> rows;
    const auto evaluate = [&](int AIndex) {
        // The exchange-use count taken before the load is compared with the count after it, which
        // tells whether this history came through the exchange download.
        const std::size_t exchangeUses = provider.ExchangeUses().size();
        const TPriceSeries series = LoadHistory(provider, FSymbols[AIndex], from, today);
        const std::vector<TExchangeUse> uses = provider.ExchangeUses();
        if (uses.size() > exchangeUses && AProgress) {
            const TExchangeUse& use = uses.back();
            AProgress(Format("[%d/%d] %s : %d seance(s) via Euronext (%s -> %s)%s", AIndex + 1,
                             count, FSymbols[AIndex], use.Sessions, FrenchDate(use.FirstSession),
                             FrenchDate(use.LastSession),
                             use.Checked ? "" : ", rien en cache pour les controler"));
        }
        // Following before Evaluate keeps the follow-up of a held symbol whose history loaded even
        // if Evaluate then throws. If the failure callback then runs for it, followFailed skips
        // it.
        follow(series);
        TScanRow row = Evaluate(series);
        row.Held = isHeld(row.Symbol);
        row.FromExchange = uses.size() > exchangeUses;
        if (AProgress &&
            (row.Status == TScanStatus::ssSignal || row.Status == TScanStatus::ssWatch)) {
            AProgress(
                Format("[%d/%d] %s : %s", AIndex + 1, count, FSymbols[AIndex], row.StatusText()));
        }
        rows.push_back(row);
    };
    // A failed symbol still gets a row with status ssError, so the list keeps one row per symbol
    // that was reached.
    const auto failed = [&](int AIndex, const std::string& AMessage) {
        TScanRow row;
        row.Symbol = FSymbols[AIndex];
        row.Status = TScanStatus::ssError;
        row.ErrorText = AMessage;
        row.Held = isHeld(row.Symbol);
        rows.push_back(row);
        followFailed(row.Symbol, AMessage);
    };
    FInterrupted = ForEachSymbol(FSymbols, pacer, AProgress, ACancel, evaluate, failed);

    // The held symbols the list does not name are loaded for their follow-up alone.
    std::vector<std::string> others;
    for (const std::string& symbol : held) {
        if (std::find(FSymbols.begin(), FSymbols.end(), symbol) == FSymbols.end() &&
            std::find(others.begin(), others.end(), symbol) == others.end()) {
            others.push_back(symbol);
        }
    }
    // Held symbols outside the list are loaded only when the list scan was not stopped; they add
    // follow-up but no rows.
    if (!FInterrupted && !others.empty()) {
        pacer.Pause();
        FInterrupted = ForEachSymbol(
            others, pacer, AProgress, ACancel,
            [&](int AIndex) { follow(LoadHistory(provider, others[AIndex], from, today)); },
            [&](int AIndex, const std::string& AMessage) {
                followFailed(others[AIndex], AMessage);
            });
    }

    SortRows(rows);
    // Limits come from the follow-up, derived from FSizing, when there is one; otherwise FSizing
    // applies as it is.
    ApplyPortfolio(rows, FFollowUp != nullptr ? FFollowUp->Limits(FSizing) : FSizing, FMarket);
    const std::filesystem::path folder = FOutputDir.empty() ? CotalysDir() : FOutputDir;
    // What a run killed while writing its file left behind goes before this one writes.
    RemoveAbandonedTemporaryFiles(folder);
    // Both CSV fields are cleared so nothing from an earlier Run survives.
    FCsvFileName.clear();
    FCsvError.clear();
    // A scan stopped before any row writes no file; CsvError says why.
    if (FInterrupted && rows.empty()) {
        FCsvError = "scanner arrete avant le premier titre";
        return rows;
    }
    // A stopped scan's file says so in its name: it is never taken for the day's results.
    const std::string stamp = FormatDateTime("yyyymmdd_hhnn", Now(), DefaultFormatSettings()) +
                              (FInterrupted ? InterruptedScanMark : "");
    FCsvFileName = folder / (UnusedFileStem(folder, "scanner_" + stamp, {".csv"}) + ".csv");
    try {
        SaveCsv(rows, FMarket, FCsvFileName);
    } catch (const std::exception& e) {
        // A write failure keeps the rows; only the file name is dropped and the error kept.
        FCsvFileName.clear();
        FCsvError = e.what();
    }
    return rows;
}

}  // namespace cotalys
