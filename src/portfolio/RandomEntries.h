#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backtest/Backtest.h"
#include "portfolio/PortfolioBook.h"

namespace cotalys {

// Where the strategy's figures stand among portfolios that follow its very rules (symbols, stops,
// sizing, limits, fees, exits) with entries at random sessions: whether the signal's timing adds
// anything to being invested in these stocks.
struct TRandomEntries {
    int Portfolios = 0;  // 0 when the strategy made no entry to draw again
    // The share of the random portfolios that did worse, in percent: a lower annualised return,
    // a larger fall (equals counted half).
    double AnnualReturnCentile = NaN;
    double MaxDrawdownCentile = NaN;
};

// Random portfolios drawn for the comparison.
inline constexpr int RandomEntryPortfolios = 200;

// The seed of random portfolio APortfolio.
std::uint64_t RandomEntriesSeed(int APortfolio);

// One portfolio of random entries over ASessions: each calendar month makes as many entries as
// AStrategy made in it, each on a session drawn at random in that month, decided the evening
// before on a stock drawn at random among those that traded that evening with no signal and
// are not held, with the stop distance of the matching strategy trade below that evening's
// close, sized and limited as the evening scan sizes and limits its rows; bought at the open
// and sold at the stop or at the 20th session's close as the strategy's positions are.
TPortfolioBook SimulateRandomEntries(const TRunHistory& AHistory,
                                     const std::vector<TDateTime>& ASessions,
                                     const TPortfolioBook& AStrategy, std::uint64_t ASeed);

// The share of ASamples below AValue, equals counted half, in percent; NaN without samples or
// for a NaN AValue.
double CentileAmong(double AValue, const std::vector<double>& ASamples);

// AStrategy among APortfolios random portfolios (seeds RandomEntriesSeed(0 ..)).
TRandomEntries RankAmongRandomEntries(const TRunHistory& AHistory,
                                      const std::vector<TDateTime>& ASessions,
                                      const TPortfolioBook& AStrategy,
                                      int APortfolios = RandomEntryPortfolios);

// "  Face aux entrees au hasard (200 portefeuilles ...) : rendement annualise : 62e centile des
// entrees au hasard ; baisse maximale : 40e centile", without a line break.
std::string RandomEntriesLine(const TRandomEntries& ARank);

}  // namespace cotalys
