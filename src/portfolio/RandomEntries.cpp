/*
 * Tests whether the strategy's entry timing matters by replaying portfolios that enter at random
 * sessions, with the strategy's monthly entry counts and stop distances. It then ranks the
 * strategy's annualised return and largest fall among theirs. TRandomReplay plans every entry when
 * it is constructed. Run then walks the sessions in order: fill the previous evening's orders,
 * credit dividends, apply stops and exits, close the session, and draw that evening's entries.
 * Each portfolio's seed comes from its number, so the ranking can be reproduced.
 */
#include "portfolio/RandomEntries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "portfolio/PortfolioLedger.h"
#include "portfolio/PortfolioStats.h"
#include "portfolio/ReplayRules.h"
#include "scanner/Scanner.h"

namespace cotalys {
namespace {

// The stop distance of a strategy trade, as a fraction of its signal evening's close.
double StopDistance(const TTrade& ATrade, const TPriceSeries& ASeries) {
    // The signal evening's bar is looked up by day; without a bar on that day, the entry price
    // stands in for the close. For example, a close of 50 and a stop of 46 give 0.08.
    const int bar = ASeries.IndexOfFirstOnOrAfter(ATrade.SignalDate);
    const bool found = bar >= 0 && bar < ASeries.Count() &&
                       std::trunc(ASeries.Bars()[bar].Date) == std::trunc(ATrade.SignalDate);
    const double close = found ? ASeries.Bars()[bar].Close : ATrade.EntryPrice;
    return 1 - ATrade.StopPrice / close;
}

// The replay of one portfolio of random entries.
class TRandomReplay {
public:
    TRandomReplay(const TRunHistory& AHistory, const std::vector<TDateTime>& ASessions,
                  const TPortfolioBook& AStrategy, std::uint64_t ASeed)
        : FHistory(AHistory),
          FSessions(ASessions),
          FTape(SeriesOf(AHistory)),
          FLedger("Hasard", AHistory.Sizing.Capital, AHistory.Sizing, FTape),
          FGenerator(ASeed),
          FPlan(ASessions.size()) {
        // Members are built in declaration order, so FTape exists before FLedger receives it, and
        // FGenerator is seeded before PlanEntries draws from it.
        PlanEntries(AStrategy);
    }

    TPortfolioBook Run() {
        // previous is passed to CreditDividends as the prior session's date; before the first
        // session it is minus infinity.
        TDateTime previous = -std::numeric_limits<double>::infinity();
        for (std::size_t t = 0; t < FSessions.size(); ++t) {
            FTape.MoveTo(FSessions[t]);
            // Orders decided the previous evening are placed before the day's dividends, stops and
            // exits are applied.
            for (const TScanRow& order : FOrders) {
                // at cannot miss, because orders only name symbols taken from FTape.
                FLedger.Buy(FSymbolIndex.at(order.Symbol), order.Size.Shares, order.StopPrice,
                            order.SignalDate);
            }
            FOrders.clear();
            FLedger.CreditDividends(previous);
            SellAtStopsAndPlannedExits(FLedger, FTape, FHistory.Setting.StopMode);
            FLedger.CloseSession();
            // Entries are drawn after the session closes, and their orders are filled on the next
            // pass of the loop.
            if (!FPlan[t].empty()) {
                Evening(FPlan[t]);
            }
            previous = FTape.Today();
        }
        return FLedger.Finish();
    }

private:
    // For each strategy entry, an entry session drawn among the sessions of its month that
    // follow an evening of the period; its stop distance goes to that evening's plan.
    void PlanEntries(const TPortfolioBook& AStrategy) {
        std::map<int, std::vector<std::size_t>> sessionsOfMonth;
        // Session 0 is left out because an entry needs an evening before it within the period.
        for (std::size_t t = 1; t < FSessions.size(); ++t) {
            sessionsOfMonth[MonthNumber(FSessions[t])].push_back(t);
        }
        for (int s = 0; s < FTape.SymbolCount(); ++s) {
            FSymbolIndex[FTape.Series(s).Symbol()] = s;
        }
        for (const TTrade& trade : AStrategy.Trades) {
            const auto month = sessionsOfMonth.find(MonthNumber(trade.EntryDate));
            const auto symbol = FSymbolIndex.find(trade.Symbol);
            // Trades whose month has no eligible session, or whose symbol is not on the tape, are
            // dropped, so a random portfolio can make fewer entries than the strategy.
            if (month == sessionsOfMonth.end() || symbol == FSymbolIndex.end()) {
                continue;
            }
            const std::vector<std::size_t>& sessions = month->second;
            // Each month's list is nonempty, since it was created by a push_back.
            const std::size_t entry = sessions[UniformBelow(FGenerator, sessions.size())];
            // entry is at least 1, so entry - 1 is the evening before it and cannot wrap.
            FPlan[entry - 1].push_back(StopDistance(trade, FTape.Series(symbol->second)));
        }
    }

    bool SignalToday(int ASymbol) const {
        const std::vector<TDateTime>& days = FHistory.Symbols[ASymbol].SignalDates;
        const TDateTime today = std::trunc(FTape.Today());
        // lower_bound needs SignalDates in ascending order; trunc compares days without their
        // time.
        const auto found = std::lower_bound(days.begin(), days.end(), today);
        return found != days.end() && std::trunc(*found) == today;
    }

    // This evening's entries: one stock drawn for each planned stop distance, sized, then
    // limited by the portfolio as the scan's rows are.
    void Evening(const std::vector<double>& ADistances) {
        const double value = FLedger.Cash() + FLedger.Invested();
        // The negated test also stops a NaN value.
        if (!(value > 0)) {
            return;
        }
        const TSizingParams sizing = EveningSizing(FHistory.Sizing, FLedger, FTape, value);
        if (!HasRoomForAnEntry(sizing)) {
            return;
        }
        std::vector<int> candidates;
        for (int s = 0; s < FTape.SymbolCount(); ++s) {
            if (FTape.BarOn(s) >= 0 && !FLedger.Holds(s) && !SignalToday(s)) {
                candidates.push_back(s);
            }
        }
        std::vector<TScanRow> rows;
        // Stocks are drawn without replacement, one per planned distance. If there are fewer
        // candidates than distances, the loop stops early.
        for (const double distance : ADistances) {
            if (candidates.empty()) {
                break;
            }
            const std::size_t drawn = UniformBelow(FGenerator, candidates.size());
            const int symbol = candidates[drawn];
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(drawn));
            TScanRow row;
            row.Symbol = FTape.Series(symbol).Symbol();
            row.Status = TScanStatus::ssSignal;
            row.LastClose = FTape.LastClose(symbol);
            row.SignalDate = FTape.Today();
            // For example, a close of 50 and a distance of 0.08 give a stop of 46.
            row.StopPrice = row.LastClose * (1 - distance);
            row.Size = ComputePositionSize(sizing, row.LastClose, row.StopPrice, row.Symbol);
            rows.push_back(std::move(row));
        }
        // Only the rows the portfolio limits leave selected become orders.
        TDailyScanner::ApplyPortfolio(rows, sizing);
        for (TScanRow& row : rows) {
            if (row.Selected) {
                FOrders.push_back(std::move(row));
            }
        }
    }

    const TRunHistory& FHistory;
    const std::vector<TDateTime>& FSessions;
    TSessionTape FTape;
    TPortfolioLedger FLedger;
    std::mt19937_64 FGenerator;
    std::map<std::string, int> FSymbolIndex;
    std::vector<std::vector<double>> FPlan;  // stop distances, by evening
    std::vector<TScanRow> FOrders;
};

// "62e", "1er"; "n.d." when it cannot be known.
std::string Ordinal(double ACentile) {
    if (std::isnan(ACentile)) {
        return "n.d.";
    }
    const long rounded = std::lround(ACentile);
    // 61.6 rounds to "62e", 1 gives "1er", and 0 gives "0e".
    return rounded == 1 ? std::string("1er") : std::to_string(rounded) + "e";
}

}  // namespace

std::uint64_t RandomEntriesSeed(int APortfolio) {
    // Each portfolio number gives its own seed, so portfolio p draws the same entries on every
    // run.
    return ConfidenceSeed(5, APortfolio);
}

TPortfolioBook SimulateRandomEntries(const TRunHistory& AHistory,
                                     const std::vector<TDateTime>& ASessions,
                                     const TPortfolioBook& AStrategy, std::uint64_t ASeed) {
    return TRandomReplay(AHistory, ASessions, AStrategy, ASeed).Run();
}

double CentileAmong(double AValue, const std::vector<double>& ASamples) {
    if (ASamples.empty() || std::isnan(AValue)) {
        return NaN;
    }
    double below = 0;
    for (const double sample : ASamples) {
        // For example, the samples {1, 2, 2, 3} with a value of 2 give 1 + 0.5 + 0.5 = 2, which is
        // 50.
        below += sample < AValue ? 1 : sample == AValue ? 0.5 : 0;
    }
    return below / static_cast<double>(ASamples.size()) * 100;
}

TRandomEntries RankAmongRandomEntries(const TRunHistory& AHistory,
                                      const std::vector<TDateTime>& ASessions,
                                      const TPortfolioBook& AStrategy, int APortfolios) {
    TRandomEntries rank;
    // With no trade or no portfolio requested, Portfolios stays 0 and both centiles stay NaN.
    if (AStrategy.Trades.empty() || APortfolios <= 0) {
        return rank;
    }
    std::vector<double> returns;
    std::vector<double> drawdowns;
    for (int p = 0; p < APortfolios; ++p) {
        const TPortfolioStats stats = PortfolioStats(
            SimulateRandomEntries(AHistory, ASessions, AStrategy, RandomEntriesSeed(p)));
        returns.push_back(stats.AnnualReturnPct);
        drawdowns.push_back(stats.MaxDrawdownPct);
    }
    const TPortfolioStats strategy = PortfolioStats(AStrategy);
    rank.Portfolios = APortfolios;
    rank.AnnualReturnCentile = CentileAmong(strategy.AnnualReturnPct, returns);
    // Falls are negative: a larger fall is a lower figure.
    rank.MaxDrawdownCentile = CentileAmong(strategy.MaxDrawdownPct, drawdowns);
    return rank;
}

std::string RandomEntriesLine(const TRandomEntries& ARank) {
    // This case covers both a strategy without trades and a call with no portfolios.
    if (ARank.Portfolios == 0) {
        return "  Face aux entrees au hasard : aucune entree de la strategie a tirer au hasard";
    }
    return Format(
        "  Face aux entrees au hasard (%d portefeuilles aux memes regles et au meme nombre "
        "d'entrees par mois, centile : part qui fait moins bien) : rendement annualise : %s "
        "centile des entrees au hasard ; baisse maximale : %s centile",
        ARank.Portfolios, Ordinal(ARank.AnnualReturnCentile), Ordinal(ARank.MaxDrawdownCentile));
}

}  // namespace cotalys
