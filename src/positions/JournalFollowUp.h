#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "positions/FollowedPosition.h"
#include "providers/Providers.h"
#include "scanner/ScanFollowUp.h"
#include "sizing/PositionSizing.h"
#include "store/Store.h"

namespace cotalys {

// The open positions of the journal followed by a scan (or on their own): each position takes
// the history of its symbol, and the portfolio limits of the selection come from them.
class TJournalFollowUp final : public TScanFollowUp {
public:
    // Follows the open positions of APositions (closed ones are left out), with the fees and the
    // slippage of ASizing and stops reached as AStopMode says.
    TJournalFollowUp(const std::vector<TPosition>& APositions, const TSizingParams& ASizing,
                     TStopMode AStopMode);

    std::vector<std::string> HeldSymbols() const override;
    void Follow(const TPriceSeries& ASeries) override;
    void FollowFailed(const std::string& ASymbol, const std::string& AMessage) override;
    // ASizing with the open positions' count, their risk at the last closes in % of the capital
    // and their value at those closes.
    TSizingParams Limits(const TSizingParams& ASizing) const override;

    // Loads the history of each held symbol from AProvider, from a little before the first
    // entry up to AToday, and follows it.
    void FollowFrom(const IHistoricalDataProvider& AProvider, TDateTime AToday);
    // The same from the price store alone, without asking the quote service: what the window
    // shows between two scans. A symbol the store does not hold reads "pas de cours en cache".
    void FollowFromStore(TPriceStore& AStore, TDateTime AToday);

    // Every open position in the journal's order, as followed so far; one not followed yet
    // reads "cours indisponible : non suivie".
    std::vector<TFollowedPosition> Followed() const;

private:
    // Follows each held symbol with the history ALoad gives of it over the days from a little
    // before the first entry up to AToday; what ALoad throws becomes the reason of FollowFailed.
    void FollowEach(
        const std::function<TPriceSeries(const std::string&, TDateTime, TDateTime)>& ALoad,
        TDateTime AToday);

    std::vector<TPosition> FPositions;
    TSizingParams FSizing;
    TStopMode FStopMode;
    std::vector<std::optional<TFollowedPosition>> FFollowed;  // those of FPositions followed
};

// The follow-up of the open positions of the journal of AFolder, with ASizing and AStopMode;
// nothing when the user has no journal there. Throws EPositionError when the file exists but
// cannot be read.
std::unique_ptr<TJournalFollowUp> OpenJournalFollowUp(
    const TSizingParams& ASizing, TStopMode AStopMode,
    const std::filesystem::path& AFolder = DataDir());

}  // namespace cotalys
