/*
 * Builds, checks and values the positions the journal keeps, and sums up the closed ones. Bought
 * normalises the symbol, sets the entry day and planned exit, validates, then charges the purchase
 * fees rounded to the cent; Validate holds the rules every stored position keeps. Cost, ResultAt
 * and RiskAt derive money amounts from shares, prices and fees, and ClosedRecord totals the closed
 * positions that ClosedSummary puts into French words. SameTrade compares every field but the id,
 * with two NaN prices counted as equal.
 */
#include "positions/Position.h"

#include <algorithm>
#include <cmath>

#include "sizing/PositionSizing.h"

namespace cotalys {
namespace {

// The reasons a position of the journal may be closed for.
constexpr TExitReason JournalExitReasons[] = {TExitReason::erStop, TExitReason::erHorizon,
                                              TExitReason::erManual};

bool IsPositiveNumber(double AValue) {
    // isfinite rejects positive infinity, which AValue > 0 alone would accept; NaN fails both
    // tests.
    return std::isfinite(AValue) && AValue > 0;
}

bool IsSymbolChar(char AChar) {
    return (AChar >= 'A' && AChar <= 'Z') || (AChar >= '0' && AChar <= '9') || AChar == '-';
}

TPositionResult ResultOf(double AProceeds, double ACost) {
    const double euros = AProceeds - ACost;
    // Pct is NaN when the cost is not above zero, rather than a division by zero. Example:
    // proceeds 1 050 and cost 1 000 give 50 EUR and 5 %.
    return {euros, ACost > 0 ? euros / ACost * 100 : NaN};
}

// A price in a message, as the user reads prices: "136,10", "8,962".
std::string PriceText(double APrice) {
    return FormatFloat("0.00##", APrice, FrenchFormatSettings());
}

bool SameNumber(double A, double B) {
    // NaN never equals itself, so two "none" prices only compare equal through isnan.
    return A == B || (std::isnan(A) && std::isnan(B));
}

}  // namespace

TExitReason ExitReasonFromName(std::string_view AText) {
    // Blanks trimmed and case lowered, so " STOP " is compared as "stop" with the text of each
    // journal reason.
    const std::string name = LowerAscii(TrimBlanks(AText));
    for (const TExitReason reason : JournalExitReasons) {
        if (name == ExitReasonText(reason)) {
            return reason;
        }
    }
    // The message quotes AText as given, before trimming.
    throw EPositionError(
        Format("Motif de sortie inconnu : \"%s\" (attendu stop, 20 seances ou manuel)",
               std::string(AText)));
}

bool IsSymbolForm(std::string_view ASymbol) {
    std::string_view rest = ASymbol;
    // An index's leading caret is dropped before the checks, so "^FCHI" is checked as "FCHI".
    if (rest.starts_with('^')) {
        rest.remove_prefix(1);
    }
    // Only the first dot splits: "A.B.C" has base "A" and market "B.C", which fails the
    // letters-only test of the market.
    const std::size_t dot = rest.find('.');
    const std::string_view base = rest.substr(0, dot);
    const std::string_view market = dot == std::string_view::npos ? "" : rest.substr(dot + 1);
    const bool marketOk =
        dot == std::string_view::npos ||
        (!market.empty() && market.size() <= 3 &&
         std::all_of(market.begin(), market.end(), [](char C) { return C >= 'A' && C <= 'Z'; }));
    // The base takes 1 to 12 of A-Z, digits and "-", not starting with "-": "STLAP.PA" passes,
    // "ai.pa" fails on its lower case.
    return !base.empty() && base.size() <= 12 && base.front() != '-' &&
           std::all_of(base.begin(), base.end(), IsSymbolChar) && marketOk;
}

double RoundCents(double AValue) {
    // std::round takes halves away from zero: 0.125 gives 12.5 cents, rounded to 0.13; -0.125
    // gives -0.13.
    return std::round(AValue * 100) / 100;
}

TDateTime PlannedExitDate(TDateTime AEntry) {
    // The entry day itself is not counted; Saturdays and Sundays (ISO days 6 and 7) are skipped.
    // An entry on a Monday gives the Monday four weeks later: 4 weekdays that week, 15 over the
    // next three, then that Monday.
    TDateTime day = DayOf(AEntry);
    for (int sessions = 0; sessions < PlannedSessions;) {
        day += 1;
        if (IsoDayOfWeek(day) <= 5) {
            ++sessions;
        }
    }
    return day;
}

TPosition TPosition::Bought(std::string_view ASymbol, TDateTime ADate, double APrice,
                            std::int64_t AShares, const TSizingParams& ASizing) {
    TPosition position;
    // Normalised before Validate, so " ai.pa " is accepted and kept as "AI.PA".
    position.Symbol = UpperAscii(TrimBlanks(ASymbol));
    position.EntryDate = DayOf(ADate);
    position.EntryPrice = APrice;
    position.Shares = AShares;
    position.PlannedExit = PlannedExitDate(position.EntryDate);
    // Validation runs before the fees, so a bad price or share count throws before ASizing is
    // asked for an amount.
    position.Validate();
    const double amount = static_cast<double>(AShares) * APrice;
    position.Brokerage = RoundCents(ASizing.Brokerage(amount));
    // The tax is charged on the normalised symbol, the one stored.
    position.TTF = RoundCents(ASizing.TTF(amount, position.Symbol));
    return position;
}

void TPosition::Validate() const {
    if (!IsSymbolForm(Symbol)) {
        throw EPositionError(
            Format("Symbole invalide : \"%s\" (attendu par exemple AI.PA ou ^FCHI)", Symbol));
    }
    if (Shares <= 0) {
        throw EPositionError(
            Format("Nombre d'actions invalide pour %s : %d (attendu au moins 1)", Symbol, Shares));
    }
    if (!IsPositiveNumber(EntryPrice)) {
        throw EPositionError(Format("Prix d'entree invalide pour %s : %s (attendu au-dessus de 0)",
                                    Symbol, PriceText(EntryPrice)));
    }
    // A NaN stop means none and skips both stop checks; a stop that is set must be above zero and
    // below the entry.
    if (!std::isnan(StopPrice) && !IsPositiveNumber(StopPrice)) {
        throw EPositionError(Format("Stop invalide pour %s : %s (attendu au-dessus de 0)", Symbol,
                                    PriceText(StopPrice)));
    }
    if (!std::isnan(StopPrice) && StopPrice >= EntryPrice) {
        throw EPositionError(Format("Stop de %s a %s au niveau ou au-dessus de l'entree a %s",
                                    Symbol, PriceText(StopPrice), PriceText(EntryPrice)));
    }
    // The negated comparisons also catch NaN fees, since NaN >= 0 is false.
    if (!(Brokerage >= 0) || !(TTF >= 0) || !(ExitBrokerage >= 0)) {
        throw EPositionError(Format("Frais negatifs pour %s", Symbol));
    }
    if (EntryDate <= 0) {
        throw EPositionError(Format("Date d'entree manquante pour %s", Symbol));
    }
    // Today is read once so the three dates meet the same day; comparing by DayOf keeps a later
    // hour of today from counting as future, and a date of 0 never does.
    const TDateTime today = Today();
    for (const auto& [date, what] :
         {std::pair{EntryDate, "d'entree"}, std::pair{SignalDate, "du signal"},
          std::pair{ExitDate, "de sortie"}}) {
        if (DayOf(date) > DayOf(today)) {
            throw EPositionError(Format("Date %s de %s dans le futur : %s (nous sommes le %s)",
                                        what, Symbol, FrenchDate(date), FrenchDate(today)));
        }
    }
    // An open position has no exit to check, so its NaN exit price is allowed.
    if (!IsClosed()) {
        return;
    }
    if (ExitDate < EntryDate) {
        throw EPositionError(Format("Sortie de %s le %s avant son entree le %s", Symbol,
                                    FrenchDate(ExitDate), FrenchDate(EntryDate)));
    }
    // Tested apart so a missing exit price gets its own message rather than "invalide".
    if (std::isnan(ExitPrice)) {
        throw EPositionError(Format("Prix de sortie manquant pour %s", Symbol));
    }
    if (!IsPositiveNumber(ExitPrice)) {
        throw EPositionError(Format("Prix de sortie invalide pour %s : %s (attendu au-dessus de 0)",
                                    Symbol, PriceText(ExitPrice)));
    }
}

double TPosition::Cost() const {
    return static_cast<double>(Shares) * EntryPrice + Brokerage + TTF;
}

TPositionResult TPosition::Result() const {
    return ResultAt(ExitPrice, ExitBrokerage);
}

TPositionResult TPosition::ResultAt(double APrice, double AExitBrokerage) const {
    // The proceeds net of the exit brokerage against the full cost. Example: 10 shares at 100 with
    // 5 brokerage and 3 tax cost 1 008; sold at 110 with 5 brokerage they give 1 095, so 87 EUR
    // and about 8.63 %.
    return ResultOf(static_cast<double>(Shares) * APrice - AExitBrokerage, Cost());
}

double TPosition::SaleBrokerage(double APrice, const TSizingParams& ASizing) const {
    return RoundCents(ASizing.Brokerage(static_cast<double>(Shares) * APrice));
}

double TPosition::RiskAt(double AClose, double ASlippageFactor) const {
    if (std::isnan(StopPrice)) {
        // Without a stop the whole value is at risk, and the slippage factor is not applied.
        return InvestedAt(AClose);
    }
    // A close at or below the stop gives 0, never a negative risk. Example: 100 shares, close 50,
    // stop 45, factor 1.1 give 550.
    return std::max(0.0, static_cast<double>(Shares) * (AClose - StopPrice) * ASlippageFactor);
}

double TPosition::InvestedAt(double AClose) const {
    return static_cast<double>(Shares) * AClose;
}

TClosedRecord ClosedRecord(const std::vector<TPosition>& APositions) {
    TClosedRecord record;
    for (const TPosition& position : APositions) {
        if (!position.IsClosed()) {
            continue;
        }
        const double euros = position.Result().Euros;
        ++record.Trades;
        record.Winners += euros > 0 ? 1 : 0;
        record.Result += euros;
        // A FirstEntry of 0 means none yet, so the first closed position seeds it; LastExit can
        // start its maximum from 0 as every closed position's exit is above 0.
        record.FirstEntry = record.FirstEntry == 0
                                ? position.EntryDate
                                : std::min(record.FirstEntry, position.EntryDate);
        record.LastExit = std::max(record.LastExit, position.ExitDate);
    }
    return record;
}

std::string ClosedSummary(const std::vector<TPosition>& APositions) {
    const TClosedRecord record = ClosedRecord(APositions);
    const TFormatSettings fs = FrenchFormatSettings();
    std::string text = Format("%d position(s) cloturee(s)", record.Trades);
    // The share of winners is only written with a trade, which keeps the division away from zero:
    // 2 of 3 reads "66,7".
    if (record.Trades > 0) {
        text += Format(" : %d gagnante(s) (%s %%), resultat apres frais %s EUR", record.Winners,
                       FormatFloat("0.0", 100.0 * record.Winners / record.Trades, fs),
                       FormatFloat("#,##0.00", record.Result, fs));
    }
    return text;
}

bool TPosition::operator==(const TPosition& AOther) const {
    // Equality adds the id to SameTrade, so the same trade stored twice under two ids compares
    // unequal.
    return Id == AOther.Id && SameTrade(AOther);
}

bool TPosition::SameTrade(const TPosition& AOther) const {
    return Symbol == AOther.Symbol && EntryDate == AOther.EntryDate &&
           EntryPrice == AOther.EntryPrice && Shares == AOther.Shares &&
           Brokerage == AOther.Brokerage && TTF == AOther.TTF &&
           SameNumber(StopPrice, AOther.StopPrice) && PlannedExit == AOther.PlannedExit &&
           Setting == AOther.Setting && SignalDate == AOther.SignalDate && Note == AOther.Note &&
           ExitDate == AOther.ExitDate && SameNumber(ExitPrice, AOther.ExitPrice) &&
           ExitBrokerage == AOther.ExitBrokerage && ExitReason == AOther.ExitReason;
}

}  // namespace cotalys
