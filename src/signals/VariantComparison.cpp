/*
 * Builds the settings-comparison report for one series. The zone history is computed once and
 * given to each setting's detector scan. Each scan yields a statistics line and a confidence row
 * against the buy-every-session reference, and its signals are kept for the later sections. The
 * signals of the first setting actually scanned go through the standard stops, and every kept list
 * feeds RealityCheck and EvidenceConclusion. A setting that needs the market index when AMarket is
 * null gets a notice line and is left out of every later section.
 */
#include "signals/VariantComparison.h"

#include "core/Core.h"
#include "signals/BaselineSignals.h"
#include "signals/Confidence.h"
#include "signals/EntrySignalDetector.h"
#include "signals/EvidenceConclusion.h"
#include "signals/RealityCheck.h"
#include "signals/ReportText.h"
#include "signals/SignalOutcomes.h"
#include "signals/SignalReports.h"

namespace cotalys {

std::string CompareVariants(const TPriceSeries& ASeries, const TTechnicalAnalysis& AAnalysis,
                            int AFromIndex, const TSRParams& ASRParams,
                            const std::vector<TSignalParams>& AVariants,
                            const TMarketRegime* AMarket) {
    // The stops section is titled after the first setting: there must be one.
    if (AVariants.empty()) {
        throw EIndicatorError("Comparaison des reglages : aucun reglage a comparer");
    }
    // Built once: the zone analysis of every bar is the costly part and is the same for all.
    const std::vector<TSRResult> history =
        TEntrySignalDetector::BuildZoneHistory(ASeries, ASRParams, AFromIndex, 0);
    const std::size_t width = NameColumnWidth(AVariants);
    std::vector<std::string> lines = {
        Format("Comparaison des reglages du signal (%s, periode affichee, stop = %s)",
               ASeries.Symbol(), DefaultStopText()),
        StatsHeader(width)};

    // Computed once and compared with every setting, as well as printed as its own line.
    const std::vector<TEntrySignal> reference = BaselineSignals(ASeries, AFromIndex);
    std::vector<TConfidenceRow> confidence;
    std::vector<std::string> names;
    // The signals of each setting compared, the default setting's first.
    std::vector<std::vector<TEntrySignal>> compared;
    for (const TSignalParams& variant : AVariants) {
        // Either market filter needs AMarket. Without it the setting is not scanned, so it adds no
        // confidence row, name or signal list.
        const bool needsMarket = variant.RequireMarketUptrend || variant.RequireFavorablePhase;
        if (needsMarket && AMarket == nullptr) {
            lines.push_back(
                Format("  %s indice de marche indisponible", NameCell(variant.Name, width)));
            continue;
        }
        TEntrySignalDetector detector(variant, ASRParams);
        detector.SetMarket(AMarket);
        std::vector<TEntrySignal> signals = detector.Scan(ASeries, AAnalysis, AFromIndex, history);
        lines.push_back(FormatStatsLine(variant.Name, Statistics(signals), width));
        confidence.push_back(
            CompareWithReference(variant.Name, signals, reference,
                                 ConfidenceSeed(1, static_cast<int>(&variant - AVariants.data()))));
        names.push_back(variant.Name);
        compared.push_back(std::move(signals));
    }
    const std::vector<TEntrySignal> none;
    // If every setting was skipped, compared is empty and the stops are measured on an empty list.
    const std::vector<TEntrySignal>& defaultSignals = compared.empty() ? none : compared.front();
    lines.push_back(FormatStatsLine("Reference : chaque seance", Statistics(reference), width));

    std::vector<TSignalStats> stopStats;
    // StandardStops is called again below, and StopsTable pairs its entries with stopStats by
    // index, so both calls must list the same stops in the same order.
    for (const TStopConfig& stop : StandardStops()) {
        stopStats.push_back(Statistics(WithStop(ASeries, defaultSignals, stop)));
    }
    lines.push_back(Format("Comparaison des stops (%s, signaux du reglage par defaut)",
                           AVariants.front().Name));
    lines.push_back(StopsTable(StandardStops(), stopStats));
    lines.push_back(
        "  Un reglage n'apporte quelque chose que s'il fait nettement mieux que la reference, sur "
        "un nombre de signaux suffisant (au moins 10).");
    lines.push_back(ConfidenceTable(confidence));
    // These pointers go into compared, which is not resized after this point, so they stay valid
    // through RealityCheck.
    std::vector<const std::vector<TEntrySignal>*> lists;
    for (const std::vector<TEntrySignal>& signals : compared) {
        lists.push_back(&signals);
    }
    // names, lists and confidence were filled together, once per scanned setting, so their indexes
    // match.
    lines.push_back(EvidenceConclusion(
        "Sur un an et un titre", names,
        RealityCheck(lists, TJudgedResult::jrPlain, reference, ConfidenceSeed(1, 0)), confidence,
        TBlindOutcome::boNone));
    return JoinLines(lines);
}

}  // namespace cotalys
