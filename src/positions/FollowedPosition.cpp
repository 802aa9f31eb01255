/*
 * Follows each open position through the sessions after its entry day, tells the user what to do
 * with it, and then totals and prints the list as text lines. FollowPosition counts those
 * sessions, records the first one that reached the stop, values the position at the last close and
 * picks an action. UnpricedPosition stands in when no price is available and values the position
 * at its entry price. FollowTotals sums the list, and FollowedLines prints one row per position
 * followed by those totals.
 */
#include "positions/FollowedPosition.h"

#include <cmath>

#include "sizing/PositionSizing.h"

namespace cotalys {
namespace {

// NaN fields print as a dash, so an unpriced position still fills its column.
std::string Amount(double AValue) {
    return std::isnan(AValue) ? "-" : FormatFloat("0.00", AValue, FrenchFormatSettings());
}

std::string Price(double AValue) {
    return std::isnan(AValue) ? "-" : FormatFloat("0.00##", AValue, FrenchFormatSettings());
}

std::string Percent(double AValue) {
    return std::isnan(AValue) ? "-" : FormatFloat("0.0", AValue, FrenchFormatSettings()) + " %";
}

// The price a session reached for the stop: its low, or its close for a stop on the close (and
// when the source gave no low).
double StopTestPrice(const TPriceBar& ABar, TStopMode AMode) {
    return AMode == TStopMode::smClose || std::isnan(ABar.Low) ? ABar.Close : ABar.Low;
}

}  // namespace

std::string TFollowedPosition::ActionText() const {
    switch (Action) {
        case TFollowAction::faStopHit:
            return "stop touche : vendre a l'ouverture";
        case TFollowAction::faPlannedExit:
            return Format("%d seances : sortie prevue", PlannedSessions);
        case TFollowAction::faHold:
            return "en cours";
        case TFollowAction::faNoPrice:
            break;
    }
    // faNoPrice falls out of the switch to append the stored Error, when there is one, after the
    // fixed text.
    return "cours indisponible" + (Error.empty() ? std::string() : " : " + Error);
}

TFollowedPosition FollowPosition(const TPosition& APosition, const TPriceSeries& ASeries,
                                 TStopMode AStopMode, const TSizingParams& ASizing) {
    if (ASeries.Count() == 0) {
        // An empty series gives no last close, so the position is reported unpriced.
        return UnpricedPosition(APosition, "aucune seance", ASizing);
    }
    TFollowedPosition followed;
    followed.Position = APosition;
    const TPriceBar last = ASeries.GetBar(ASeries.Count() - 1);
    followed.LastDate = last.Date;
    followed.LastClose = last.Close;
    const bool hasStop = !std::isnan(APosition.StopPrice);
    for (int i = 0; i < ASeries.Count(); ++i) {
        const TPriceBar bar = ASeries.GetBar(i);
        // Only sessions strictly after the entry day count. Comparing days ignores the time, so
        // the entry session is neither counted nor tested against the stop.
        if (DayOf(bar.Date) <= DayOf(APosition.EntryDate)) {
            continue;
        }
        ++followed.Sessions;
        // StopDate == 0 keeps the first session that reached the stop, and later ones don't move
        // it. A NaN stop is never tested.
        if (hasStop && followed.StopDate == 0 &&
            StopTestPrice(bar, AStopMode) <= APosition.StopPrice) {
            followed.StopDate = bar.Date;
        }
    }
    followed.Result = APosition.ResultAt(last.Close, APosition.SaleBrokerage(last.Close, ASizing));
    followed.Value = APosition.InvestedAt(last.Close);
    followed.Risk = APosition.RiskAt(last.Close, ASizing.SlippageFactor);
    if (hasStop) {
        // E.g. a last close of 50 and a stop of 46 give 8 %. The figure turns negative once the
        // close is under the stop.
        followed.StopDistancePct = (last.Close - APosition.StopPrice) / last.Close * 100;
    }
    // A stop hit outranks the planned exit: a position past PlannedSessions that also touched its
    // stop is reported as a stop hit.
    if (followed.StopDate > 0) {
        followed.Action = TFollowAction::faStopHit;
    } else if (followed.Sessions >= PlannedSessions) {
        followed.Action = TFollowAction::faPlannedExit;
    } else {
        followed.Action = TFollowAction::faHold;
    }
    return followed;
}

TFollowedPosition UnpricedPosition(const TPosition& APosition, const std::string& AError,
                                   const TSizingParams& ASizing) {
    TFollowedPosition followed;
    followed.Position = APosition;
    // Without a current price the result is NaN, so totals leave it out and the lines show a dash,
    // while value and risk fall back on the entry price.
    followed.Result = {NaN, NaN};
    followed.Value = APosition.InvestedAt(APosition.EntryPrice);
    followed.Risk = APosition.RiskAt(APosition.EntryPrice, ASizing.SlippageFactor);
    followed.Action = TFollowAction::faNoPrice;
    followed.Error = AError;
    return followed;
}

TFollowTotals FollowTotals(const std::vector<TFollowedPosition>& APositions) {
    TFollowTotals totals;
    for (const TFollowedPosition& followed : APositions) {
        ++totals.Positions;
        totals.StopsHit += followed.Action == TFollowAction::faStopHit ? 1 : 0;
        totals.PlannedExits += followed.Action == TFollowAction::faPlannedExit ? 1 : 0;
        totals.Value += followed.Value;
        totals.Risk += followed.Risk;
        // Unpriced positions still count in the value and risk totals, but not in the result.
        if (!std::isnan(followed.Result.Euros)) {
            totals.Result += followed.Result.Euros;
        }
    }
    return totals;
}

std::vector<std::string> FollowedLines(const std::vector<TFollowedPosition>& APositions) {
    std::vector<std::string> lines{"Mes positions"};
    // These header widths match the row format below, so both must change together.
    lines.push_back(Format("  %5s  %-9s %-10s %11s %8s %11s %-10s %12s %8s %10s %7s  %s", "N",
                           "Symbole", "Entree", "Prix entree", "Actions", "Cloture", "Le",
                           "Resultat EUR", "%", "Dist. stop", "Seances", "A faire"));
    for (const TFollowedPosition& followed : APositions) {
        const TPosition& position = followed.Position;
        lines.push_back(
            Format("  %5d  %-9s %-10s %11s %8d %11s %-10s %12s %8s %10s %7d  %s", position.Id,
                   position.Symbol, FrenchDate(position.EntryDate), Price(position.EntryPrice),
                   position.Shares, Price(followed.LastClose),
                   followed.LastDate > 0 ? FrenchDate(followed.LastDate) : "-",
                   Amount(followed.Result.Euros), Amount(followed.Result.Pct),
                   Percent(followed.StopDistancePct), followed.Sessions, followed.ActionText()));
    }
    const TFollowTotals totals = FollowTotals(APositions);
    const TFormatSettings fs = FrenchFormatSettings();
    // Totals use thousands separators, unlike the rows' plain 0.00 amounts.
    lines.push_back(Format(
        "  Mes positions : %d ouverte(s), %d stop(s) touche(s), %d sortie(s) prevue(s) | valeur "
        "%s EUR, resultat apres frais %s EUR, risque aux stops %s EUR",
        totals.Positions, totals.StopsHit, totals.PlannedExits,
        FormatFloat("#,##0.00", totals.Value, fs), FormatFloat("#,##0.00", totals.Result, fs),
        FormatFloat("#,##0.00", totals.Risk, fs)));
    return lines;
}

}  // namespace cotalys
