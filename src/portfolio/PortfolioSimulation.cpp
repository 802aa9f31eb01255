/*
 * Replays the strategy, the equal-weighted portfolio and the index over the run's sessions, then
 * compares the strategy with the equal-weighted portfolio and ranks it among random entries. When
 * the run has blind years, it also replays the blind choice from the first such year.
 * SimulatePortfolios builds the TPortfolioSimulation once; the report section, both CSV exports
 * and the figures only read it. PortfolioExtension runs the simulation, keeps it in the shared
 * object for the pictures, and returns the section and files, or just a one-line message if the
 * simulation throws. Numbers use French formatting, unknown values print as "-", and lines end
 * with CR LF.
 */
#include "portfolio/PortfolioSimulation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "portfolio/SimulateStrategy.h"

namespace cotalys {
namespace {

constexpr const char* LineBreak = "\r\n";

// The settings are built once, on the first call, and shared by every number this file formats.
const TFormatSettings& French() {
    static const TFormatSettings fs = FrenchFormatSettings();
    return fs;
}

// AValue with APattern, "-" when it is not known.
std::string Number(const char* APattern, double AValue, const std::string& AUnit = "") {
    // The unit is appended only to a known value, so a NaN prints as a bare "-" and never as "-
    // EUR".
    return std::isnan(AValue) ? std::string("-") : FormatFloat(APattern, AValue, French()) + AUnit;
}

std::string PortfolioStatsHeader() {
    // Each column width here must match the same column in PortfolioStatsLine's pattern, or the
    // figures no longer line up under their headings.
    return Format("  %-13s %14s %8s %8s %8s %-21s %7s %6s %5s %7s %5s %5s %9s %10s %8s %6s %7s %6s",
                  "Portefeuille", "Valeur finale", "Total", "Annuel", "Baisse", "du ... au",
                  "Volat.", "Sharpe", "Expo", "Investi", "Ops", "Gagn.", "Gain moy.", "Perte moy.",
                  "Courtage", "TTF", "Divid.", "Duree");
}

std::string PortfolioStatsLine(const TPortfolioBook& ABook) {
    // A book without sessions, such as a missing index, gets a message instead of figures, so
    // PortfolioStats is never computed on an empty book.
    if (ABook.Empty()) {
        return Format("  %-13s indice indisponible", ABook.Name);
    }
    const TPortfolioStats s = PortfolioStats(ABook);
    // The peak and trough dates are shown only when there was a fall; a drawdown of 0 prints "-".
    const std::string fall = s.MaxDrawdownPct < 0
                                 ? FrenchDate(s.PeakDate) + "-" + FrenchDate(s.TroughDate)
                                 : std::string("-");
    return Format("  %-13s %14s %8s %8s %8s %-21s %7s %6s %5s %7s %5d %5s %9s %10s %8s %6s %7s %6s",
                  ABook.Name, Number("#,##0", s.FinalValue, " EUR"), Pct1(s.TotalReturnPct),
                  Pct1(s.AnnualReturnPct), Pct1(s.MaxDrawdownPct), fall,
                  Number("0.0", s.VolatilityPct, " %"), Number("0.00", s.Sharpe),
                  Number("0", s.ExposurePct, " %"), Number("0", s.AvgInvestedPct, " %"), s.Trades,
                  Number("0", s.WinnersPct, " %"), Pct1(s.AvgWinPct), Pct1(s.AvgLossPct),
                  Number("#,##0", s.Brokerage), Number("#,##0", s.TTF),
                  Number("#,##0", s.Dividends), Number("0.0", s.AvgSessions));
}

std::string ComparisonLine(const TPortfolioComparison& AComparison) {
    // The three-section pattern always writes the sign: 3.24 gives "+3,2", -3.24 gives "-3,2" and
    // zero gives "0,0".
    const auto points = [](double AValue) { return Number("+0.0;-0.0;0.0", AValue); };
    return Format(
        "  Ecart de rendement annualise avec Egal-pondere : %s pts [IC 95 %% %s ; %s] sur %d "
        "mois, reechantillonnage par mois : %s",
        points(AComparison.Diff), points(AComparison.Low), points(AComparison.High),
        AComparison.Months, AComparison.Verdict);
}

// The return of ABook in each calendar year, from its value at the end of the year before (its
// capital for the first).
std::map<int, double> YearReturnsPct(const TPortfolioBook& ABook) {
    std::map<int, double> returns;
    double start = ABook.Capital;
    // The days must be in date order, since a year is closed when the next day's year differs or
    // when the last day is reached. For example, with a capital of 10,000 and 10,500 on the last
    // 2018 session, 2018 gives +5 and 2019 is measured from 10,500.
    for (std::size_t i = 0; i < ABook.Days.size(); ++i) {
        const double value = ABook.Days[i].Value();
        if (i + 1 == ABook.Days.size() ||
            YearOf(ABook.Days[i + 1].Date) != YearOf(ABook.Days[i].Date)) {
            // The last day of the book closes the final year even if that year is partial; an
            // empty book gives an empty map.
            returns[YearOf(ABook.Days[i].Date)] = (value / start - 1) * 100;
            start = value;
        }
    }
    return returns;
}

// "  Choix a l'aveugle, portefeuille (rendement de chaque annee) : 2018 X (+4,1 %), ... ;
// ensemble hors echantillon : ecart de rendement annualise avec Egal-pondere -3,2 pts [IC 95 %
// -12,0 ; +5,1] sur 37 mois : indecis"
std::string BlindLine(const TPortfolioSimulation& ASimulation) {
    const std::map<int, double> returns = YearReturnsPct(ASimulation.Blind);
    std::string years;
    for (const TBlindYear& year : ASimulation.BlindYears) {
        years += years.empty() ? "" : ", ";
        const auto found = returns.find(year.Year);
        // A year with no session in the blind book is passed to Pct1 as NaN.
        const std::string result = Pct1(found == returns.end() ? NaN : found->second);
        // A negative Setting means no setting was chosen that year, so only "aucun" is printed.
        // Any other value indexes SettingNames, which holds the run's settings in order.
        years +=
            year.Setting < 0
                ? Format("%d aucun", year.Year)
                : Format("%d %s (%s)", year.Year,
                         ASimulation.SettingNames[static_cast<std::size_t>(year.Setting)], result);
    }
    const TPortfolioComparison& c = ASimulation.BlindAgainstEqualWeight;
    const auto points = [](double AValue) { return Number("+0.0;-0.0;0.0", AValue); };
    return Format(
        "  Choix a l'aveugle, portefeuille (rendement de chaque annee) : %s ; ensemble hors "
        "echantillon : ecart de rendement annualise avec Egal-pondere %s pts [IC 95 %% %s ; %s] "
        "sur %d mois : %s",
        years, points(c.Diff), points(c.Low), points(c.High), c.Months, c.Verdict);
}

// A price with the decimals it needs, up to six.
std::string CsvPrice(double AValue) {
    // "0.######" drops trailing zeros, so 12.5 gives "12,5". A non-finite price leaves the CSV
    // field empty.
    return std::isfinite(AValue) ? FormatFloat("0.######", AValue, French()) : std::string();
}

// The value of ABook on each session, NaN for a book without sessions.
double ValueOn(const TPortfolioBook& ABook, std::size_t ASession) {
    // Benchmarks are matched by session position, not by date, which holds because every book is
    // replayed over the same session list. Past the end, as for an empty index, the value is NaN.
    return ASession < ABook.Days.size() ? ABook.Days[ASession].Value() : NaN;
}

}  // namespace

std::uint64_t PortfolioComparisonSeed() {
    // A fixed seed makes the resampled interval the same from one run to the next; the blind
    // comparison reuses it.
    return ConfidenceSeed(3, 0);
}

TPortfolioSimulation SimulatePortfolios(const TRunHistory& AHistory) {
    TPortfolioSimulation simulation;
    simulation.Setting = AHistory.Setting;
    simulation.Sizing = AHistory.Sizing;
    // Every replay below, including the random entries, uses this one session list. That shared
    // list is what lets ValueOn pair the books by position.
    const std::vector<TDateTime> sessions = PeriodSessions(AHistory);
    simulation.Strategy = SimulateStrategy(AHistory, sessions);
    simulation.EqualWeight = SimulateEqualWeight(AHistory, sessions);
    simulation.Index = SimulateIndex(AHistory, sessions);
    simulation.AgainstEqualWeight =
        ComparePortfolios(simulation.Strategy, simulation.EqualWeight, PortfolioComparisonSeed());
    simulation.AgainstRandomEntries =
        RankAmongRandomEntries(AHistory, sessions, simulation.Strategy);
    if (!AHistory.BlindYears.empty()) {
        // The blind replay starts on 1 January of the first blind year. lower_bound needs the
        // sessions in ascending order and keeps the first session on or after that day.
        const TDateTime from = EncodeDate(AHistory.BlindYears.front().Year, 1, 1);
        const std::vector<TDateTime> later(std::lower_bound(sessions.begin(), sessions.end(), from),
                                           sessions.end());
        simulation.BlindYears = AHistory.BlindYears;
        for (const TSignalParams& setting : AHistory.Settings) {
            simulation.SettingNames.push_back(setting.Name);
        }
        simulation.Blind = SimulateBlindStrategy(AHistory, later);
        // The equal-weighted benchmark is replayed again over the later sessions only, so both
        // sides cover the same months. This second book is not stored.
        simulation.BlindAgainstEqualWeight = ComparePortfolios(
            simulation.Blind, SimulateEqualWeight(AHistory, later), PortfolioComparisonSeed());
    }
    return simulation;
}

std::string PortfolioSection(const TPortfolioSimulation& ASimulation) {
    const TSizingParams& sizing = ASimulation.Sizing;
    std::string text =
        Format("Simulation du portefeuille : reglage %s, capital %s EUR, %s, %s",
               ASimulation.Setting.Name, FormatFloat("#,##0", sizing.Capital, French()),
               TSizingParams::PlanName(sizing.FeePlan),
               sizing.IsPEA ? "PEA (courtage plafonne a 0,5 %)" : "compte-titres") +
        LineBreak;
    // With no session to simulate, the section is the title plus one message, with no header.
    if (ASimulation.Empty()) {
        return text + "  Aucune seance a simuler" + LineBreak;
    }
    text += PortfolioStatsHeader() + LineBreak;
    // Books gives the strategy, the equal-weighted portfolio and the index in that order, so the
    // index line comes last.
    for (const TPortfolioBook* book : ASimulation.Books()) {
        text += PortfolioStatsLine(*book) + LineBreak;
    }
    text += ComparisonLine(ASimulation.AgainstEqualWeight) + LineBreak;
    text += RandomEntriesLine(ASimulation.AgainstRandomEntries) + LineBreak;
    // The blind line appears only when the blind replay has sessions.
    if (!ASimulation.Blind.Empty()) {
        text += BlindLine(ASimulation) + LineBreak;
    }
    text +=
        "  Achat a l'ouverture qui suit le signal, vente au stop ou a la cloture de la 20e seance "
        "; "
        "positions encore ouvertes a la fin valorisees a la derniere cloture, sans frais de vente";
    text += LineBreak;
    text += "  Dividendes bruts, impots non deduits ; CAC 40 : indice de prix, sans dividendes";
    text += LineBreak;
    text +=
        "  Titres : composition actuelle du CAC 40 ; les titres sortis de l'indice pendant la "
        "periode ne sont pas testes (biais du survivant)";
    return text + LineBreak;
}

std::vector<std::string> PortfolioCsvLines(const TPortfolioSimulation& ASimulation) {
    std::vector<std::string> lines = {
        "Date;Liquidites;Investi;Valeur;BaisseDepuisSommet;Positions;EgalPondere;CAC40"};
    // DrawdownsPct is indexed with the same i as the strategy's days, so it is expected to give
    // one value per day.
    const std::vector<double> drawdowns = DrawdownsPct(ASimulation.Strategy);
    for (std::size_t i = 0; i < ASimulation.Strategy.Days.size(); ++i) {
        const TPortfolioDay& day = ASimulation.Strategy.Days[i];
        lines.push_back(
            CsvLine({CsvDate(day.Date), CsvNumber(day.Cash), CsvNumber(day.Invested),
                     CsvNumber(day.Value()), CsvNumber(drawdowns[i]), std::to_string(day.Positions),
                     CsvNumber(ValueOn(ASimulation.EqualWeight, i)),
                     CsvNumber(ValueOn(ASimulation.Index, i))}));
    }
    return lines;
}

std::vector<std::string> TradesCsvLines(const TPortfolioSimulation& ASimulation) {
    std::vector<std::string> lines = {
        "Symbole;Signal;Entree;PrixEntree;Titres;Courtage;TTF;Sortie;PrixSortie;CourtageSortie;"
        "Motif;Dividendes;ResultatEUR;ResultatPct"};
    for (const TTrade& trade : ASimulation.Strategy.Trades) {
        lines.push_back(CsvLine(
            {CsvOutsideText(trade.Symbol), CsvDate(trade.SignalDate), CsvDate(trade.EntryDate),
             CsvPrice(trade.EntryPrice), FormatFloat("0", trade.Shares, French()),
             CsvNumber(trade.Brokerage), CsvNumber(trade.TTF), CsvDate(trade.ExitDate),
             CsvPrice(trade.ExitPrice), CsvNumber(trade.ExitBrokerage),
             ExitReasonText(trade.Reason), CsvNumber(trade.Dividends), CsvNumber(trade.ResultEur()),
             CsvNumber(trade.ResultPct())}));
    }
    return lines;
}

TPortfolioFigures PortfolioFiguresOf(const TPortfolioSimulation& ASimulation) {
    TPortfolioFigures figures;
    figures.Capital = ASimulation.Sizing.Capital;
    figures.Title =
        Format("Simulation du portefeuille : reglage %s, capital %s EUR, %s",
               ASimulation.Setting.Name, FormatFloat("#,##0", ASimulation.Sizing.Capital, French()),
               TSizingParams::PlanName(ASimulation.Sizing.FeePlan));
    // Dates and years come from the strategy alone. With ascending dates, Years lists each
    // calendar year once, in order.
    for (const TPortfolioDay& day : ASimulation.Strategy.Days) {
        figures.Dates.push_back(day.Date);
        if (figures.Years.empty() || figures.Years.back() != YearOf(day.Date)) {
            figures.Years.push_back(YearOf(day.Date));
        }
    }
    for (const TPortfolioBook* book : ASimulation.Books()) {
        // A missing index is skipped, so Curves holds two or three curves.
        if (book->Empty()) {
            continue;
        }
        TPortfolioCurve curve;
        curve.Name = book->Name;
        curve.DrawdownPct = DrawdownsPct(*book);
        double yearStart = book->Capital;
        for (std::size_t i = 0; i < book->Days.size(); ++i) {
            const double value = book->Days[i].Value();
            curve.Values.push_back(value);
            // A year ends on its last session, or on the period's.
            if (i + 1 == book->Days.size() ||
                YearOf(book->Days[i + 1].Date) != YearOf(book->Days[i].Date)) {
                // This uses the same yearly rule as YearReturnsPct: each year is measured from the
                // value at the end of the previous one, and the first from the capital.
                curve.YearReturnPct.push_back((value / yearStart - 1) * 100);
                yearStart = value;
            }
        }
        figures.Curves.push_back(std::move(curve));
    }
    return figures;
}

TReportExtension PortfolioExtension(std::shared_ptr<TPortfolioSimulation> AKeep) {
    // The lambda holds a copy of the shared pointer, so the simulation outlives the extension call
    // and can be read afterwards for the pictures.
    return [AKeep](const TRunHistory& AHistory) {
        TReportAddition addition;
        try {
            *AKeep = SimulatePortfolios(AHistory);
        } catch (const std::exception& e) {
            // The backtest's own results stand without the simulation.
            *AKeep = TPortfolioSimulation{};
            // The kept simulation is reset to empty so the pictures show nothing stale, and no
            // files are returned.
            addition.Text =
                "Simulation du portefeuille impossible : " + std::string(e.what()) + LineBreak;
            return addition;
        }
        addition.Text = PortfolioSection(*AKeep);
        addition.Files = {
            {"_portefeuille.csv", "Portefeuille jour par jour", PortfolioCsvLines(*AKeep)},
            {"_operations.csv", "Operations du portefeuille", TradesCsvLines(*AKeep)}};
        return addition;
    };
}

}  // namespace cotalys
