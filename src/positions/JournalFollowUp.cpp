/*
 * Keeps the journal's open positions and, beside each, what following its symbol's history gave.
 * The constructor drops closed positions and sizes FFollowed to match, so index i names the same
 * position in both vectors. Follow and FollowFailed fill the slots of every position of one
 * symbol, and FollowEach drives them from a loader that FollowFrom takes from a provider and
 * FollowFromStore from the price store. Followed turns slots still empty into unpriced rows, and
 * Limits reads the last closes of the priced slots to measure the open exposure.
 */
#include "positions/JournalFollowUp.h"

#include <algorithm>

#include "backtest/BatchRun.h"
#include "positions/OpenExposure.h"
#include "positions/PositionJournal.h"

namespace cotalys {
namespace {

// Days loaded before the first entry, so that the entry day is in the history.
constexpr int DaysBeforeEntry = 7;

}  // namespace

TJournalFollowUp::TJournalFollowUp(const std::vector<TPosition>& APositions,
                                   const TSizingParams& ASizing, TStopMode AStopMode)
    : FSizing(ASizing), FStopMode(AStopMode) {
    // The filter keeps the journal's order, and FFollowed is resized only after it, because
    // Follow, FollowFailed and Followed index both vectors with the same i.
    std::copy_if(APositions.begin(), APositions.end(), std::back_inserter(FPositions),
                 [](const TPosition& P) { return !P.IsClosed(); });
    FFollowed.resize(FPositions.size());
}

std::vector<std::string> TJournalFollowUp::HeldSymbols() const {
    std::vector<std::string> symbols;
    for (const TPosition& position : FPositions) {
        // The linear search drops duplicates and keeps first-seen order: two purchases of AI.PA
        // give one symbol, so its history is loaded once and serves both.
        if (std::find(symbols.begin(), symbols.end(), position.Symbol) == symbols.end()) {
            symbols.push_back(position.Symbol);
        }
    }
    return symbols;
}

void TJournalFollowUp::Follow(const TPriceSeries& ASeries) {
    for (std::size_t i = 0; i < FPositions.size(); ++i) {
        // Every position of the series' symbol is updated from the same series; a series whose
        // symbol no position holds changes nothing.
        if (FPositions[i].Symbol == ASeries.Symbol()) {
            FFollowed[i] = FollowPosition(FPositions[i], ASeries, FStopMode, FSizing);
        }
    }
}

void TJournalFollowUp::FollowFailed(const std::string& ASymbol, const std::string& AMessage) {
    for (std::size_t i = 0; i < FPositions.size(); ++i) {
        if (FPositions[i].Symbol == ASymbol) {
            // This replaces any earlier result of these positions, a priced one included.
            FFollowed[i] = UnpricedPosition(FPositions[i], AMessage, FSizing);
        }
    }
}

TSizingParams TJournalFollowUp::Limits(const TSizingParams& ASizing) const {
    std::map<std::string, double> lastCloses;
    for (const std::optional<TFollowedPosition>& followed : FFollowed) {
        // Unpriced positions give no close; two positions of one symbol write the same close, so
        // the map holds one value per symbol.
        if (followed && followed->Action != TFollowAction::faNoPrice) {
            lastCloses[followed->Position.Symbol] = followed->LastClose;
        }
    }
    const TOpenExposure exposure = OpenExposure(FPositions, lastCloses, ASizing.SlippageFactor);
    TSizingParams limits = ASizing;
    limits.OpenPositions = exposure.Positions;
    // The risk in % of the capital: 300 EUR at risk with a capital of 10 000 gives 3.
    limits.OpenRiskPct = exposure.Risk / ASizing.Capital * 100;
    limits.InvestedAmount = exposure.Invested;
    return limits;
}

void TJournalFollowUp::FollowEach(
    const std::function<TPriceSeries(const std::string&, TDateTime, TDateTime)>& ALoad,
    TDateTime AToday) {
    // With no position there is no entry to start the history from, and nothing to load.
    if (FPositions.empty()) {
        return;
    }
    // Starting at AToday and taking the minimum gives the earliest entry of all positions; the
    // load then begins DaysBeforeEntry days before it, e.g. the Monday before an entry made on a
    // Monday.
    TDateTime from = AToday;
    for (const TPosition& position : FPositions) {
        from = std::min(from, position.EntryDate);
    }
    for (const std::string& symbol : HeldSymbols()) {
        // The catch is per symbol, so a failed load turns only that symbol's positions unpriced
        // and the loop goes on with the others.
        try {
            Follow(ALoad(symbol, from - DaysBeforeEntry, AToday));
        } catch (const std::exception& e) {
            FollowFailed(symbol, e.what());
        }
    }
}

void TJournalFollowUp::FollowFrom(const IHistoricalDataProvider& AProvider, TDateTime AToday) {
    FollowEach([&AProvider](const std::string& ASymbol, TDateTime AFrom,
                            TDateTime ATo) { return LoadHistory(AProvider, ASymbol, AFrom, ATo); },
               AToday);
}

void TJournalFollowUp::FollowFromStore(TPriceStore& AStore, TDateTime AToday) {
    FollowEach(
        [&AStore](const std::string& ASymbol, TDateTime AFrom, TDateTime ATo) {
            const std::optional<TStoredHistory> stored = AStore.Read(ASymbol, AFrom, ATo);
            // An absent or empty stored history is thrown like a load failure, so FollowEach makes
            // this text the reason shown for the position.
            if (!stored || stored->Bars.empty()) {
                throw EFinanceError("pas de cours en cache");
            }
            TPriceSeries series(ASymbol);
            for (const TPriceBar& bar : stored->Bars) {
                series.Add(bar);
            }
            return series;
        },
        AToday);
}

std::vector<TFollowedPosition> TJournalFollowUp::Followed() const {
    std::vector<TFollowedPosition> followed;
    for (std::size_t i = 0; i < FPositions.size(); ++i) {
        // A slot neither followed nor failed still gives a row, so the result always has one entry
        // per open position, in journal order.
        followed.push_back(FFollowed[i] ? *FFollowed[i]
                                        : UnpricedPosition(FPositions[i], "non suivie", FSizing));
    }
    return followed;
}

std::unique_ptr<TJournalFollowUp> OpenJournalFollowUp(const TSizingParams& ASizing,
                                                      TStopMode AStopMode,
                                                      const std::filesystem::path& AFolder) {
    // Testing first keeps a missing journal from being created, as the TPositionJournal
    // constructor opens with OPEN_CREATE when the file is absent.
    if (!TPositionJournal::Exists(AFolder)) {
        return nullptr;
    }
    TPositionJournal journal(AFolder);
    return std::make_unique<TJournalFollowUp>(journal.Open(), ASizing, AStopMode);
}

}  // namespace cotalys
