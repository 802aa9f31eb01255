/*
 * Tests fee accumulation and the backtest text report. Signal builds an entry at 100 with a given
 * stop and measured returns, and TenEuroFees gives the default sizing with a 10 EUR fixed fee. The
 * fixture sets up empty results for the standard variants and stops, the four fee plans and a
 * one-year period. Each test fills some results and checks exact report lines, which end in CR LF,
 * in their expected order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "backtest/BacktestReport.h"
#include "backtest/FeeAccumulator.h"
#include "core/Formatting.h"
#include "support/OfflineQuotes.h"

namespace cotalys {
namespace {

// Stands for a result not yet measured, as in the signals below.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Entry price is always 100; the stop defaults to 95.
TEntrySignal Signal(TDateTime ADate, double APerf10, double APerf20, double APerf20Stop,
                    double AStop = 95) {
    TEntrySignal signal;
    signal.Date = ADate;
    signal.Price = 100;
    signal.StopPrice = AStop;
    signal.Perf10 = APerf10;
    signal.Perf20 = APerf20;
    signal.Perf20Stop = APerf20Stop;
    return signal;
}

// A fixed fee of 10 EUR an order and a symbol outside the tax: an entry at 100 with a stop at
// 95 (6,25 EUR of risk a share with the slippage) buys 156 shares, 15 600 EUR, 20 EUR of fees
// for the round trip.
TSizingParams TenEuroFees() {
    TSizingParams sizing = TSizingParams::Default();
    sizing.FeeFixed = 10;
    return sizing;
}

// Count, amount and fee sums cover only the two signals with a 20-session result: 2 × 15 600 = 31
// 200. Each pays 20 EUR on 15 600, about 0,128 %. Winners counts only the +5, since -1 is a loss
// even before fees. Only the first signal has a stop result, so CountStop is 1 and SumNetStop is
// -6,25 minus one fee share.
TEST(FeeAccumulator, AddsNetResultsOfSizedSignalsOnly) {
    TFeeAccumulator fees;
    const TSizingParams sizing = TenEuroFees();
    const TDateTime day = EncodeDate(2020, 6, 1);
    fees.Add(sizing, Signal(day, 2, 5, -6.25), "MT.AS");
    fees.Add(sizing, Signal(day, 0, -1, NaN), "MT.AS");
    fees.Add(sizing, Signal(day, 3, 8, 8, 0), "MT.AS");     // no stop: cannot be sized
    fees.Add(sizing, Signal(day, NaN, NaN, NaN), "MT.AS");  // sized, nothing measured yet
    EXPECT_EQ(fees.Count, 2);
    EXPECT_EQ(fees.Winners, 1);
    EXPECT_EQ(fees.CountStop, 1);
    EXPECT_NEAR(fees.SumAmount, 31200, 1e-9);
    EXPECT_NEAR(fees.SumFeesPct, 2 * 20 / 15600.0 * 100, 1e-9);
    EXPECT_NEAR(fees.SumNet20, 5 - 1 - 2 * 20 / 15600.0 * 100, 1e-9);
    EXPECT_NEAR(fees.SumNetStop, -6.25 - 20 / 15600.0 * 100, 1e-9);
}

// The accumulator's Ultimate plan replaces the sizing's 10 EUR fixed fee.
TEST(FeeAccumulator, UsesItsOwnPlan) {
    TFeeAccumulator fees;
    fees.Plan = TFeePlan::fpBoursoUltimate;
    fees.Add(TenEuroFees(), Signal(EncodeDate(2020, 6, 1), 2, 5, NaN), "MT.AS");
    // 154 shares: the Ultimate rate of 0,12 % above 10 000 EUR, on the buy and on the sale.
    ASSERT_EQ(fees.Count, 1);
    EXPECT_NEAR(fees.SumAmount, 15400, 1e-9);
    // The sale is valued at the +5 % twenty-session price, 15 400 × 1,05 = 16 170, so the fees are
    // 31 570 × 0,12 %, about 37,88 EUR.
    EXPECT_NEAR(fees.SumFeesPct, (15400 + 16170) * 0.0012 / 15400 * 100, 1e-9);
}

class BacktestReportTest : public ::testing::Test {
protected:
    // BySetting and ByStop get one empty list per variant and per stop, and Fees[i] gets the i-th
    // plan in list order.
    BacktestReportTest() {
        Variants = StandardVariants();
        Results.BySetting.resize(Variants.size());
        Results.ByStop.resize(StandardStops().size());
        Results.Analysed = 2;
        const TFeePlan plans[] = {TFeePlan::fpCustom, TFeePlan::fpBoursoDecouverte,
                                  TFeePlan::fpBoursoTrader, TFeePlan::fpBoursoUltimate};
        for (int i = 0; i < 4; ++i) {
            Results.Fees[i].Plan = plans[i];
        }
        Period.Years = 1;
        Period.Start = EncodeDate(2020, 3, 15);
        Period.Today = EncodeDate(2021, 3, 15);
    }

    // 3 is the number of symbols tried; the header reads "2 titre(s) analyse(s) sur 3".
    std::string Report(const std::vector<std::string>& AFailed = {}) const {
        return BacktestReport(Results, Variants, ConfidenceRows(Results, Variants), 3, AFailed,
                              Period, TenEuroFees());
    }

    std::vector<TSignalParams> Variants;
    TBacktestResults Results;
    TBacktestPeriod Period;
};

// Interrupted appends "(INTERROMPU)" to the header line. Failed symbols are listed with their
// count near the end.
TEST_F(BacktestReportTest, SectionsComeInOrder) {
    Results.Interrupted = true;
    Results.HasRegime = true;
    const std::string report = Report({"XX.PA : 119 seances seulement", "YY.PA : HTTP 404"});
    EXPECT_EQ(report.substr(0, report.find("\r\n")),
              "Backtest sur 2 titre(s) analyse(s) sur 3, 1 an(s) : 15/03/2020 - 15/03/2021, stop "
              "par defaut = borne basse - 1,5 ATR en seance (INTERROMPU)");
    test::ExpectInOrder(
        report,
        {StatsHeader(32) + "\r\n",
         FormatStatsLine("RSI obligatoire (defaut)", Statistics({}), 32) + "\r\n",
         FormatStatsLine("Reference : chaque seance", Statistics({}), 32) + "\r\n",
         "Comparaison des stops (signaux du reglage RSI obligatoire (defaut))\r\n",
         "Resultats par gain/risque au jour du signal (reglage RSI obligatoire (defaut), stop "
         "borne basse - 1,5 ATR en seance)\r\n",
         "Achat differe (reglage RSI obligatoire (defaut), meme stop, entree a la cloture de J+1 "
         "ou J+2)\r\n",
         FormatStatsLine("Achat le jour du signal", Statistics({})) + "\r\n",
         FormatStatsLine("Achat a J+2, rebond tenu", Statistics({})) + "\r\n",
         "Resultat net de frais a 20 seances (reglage RSI obligatoire (defaut), capital 100 000 "
         "EUR, risque 1,0 % par position, compte-titres)\r\n"
         "  Forfait                          Signaux  Ordre moyen  Frais A/R  Net +20 s.  Net "
         "avec stop  Gagnants net\r\n"
         "  Brut avant frais : voir la ligne du reglage par defaut ci-dessus. Ultimate Trader "
         "exige 30 ordres par mois (119 EUR de frais mensuels sinon).\r\n\r\n"
         "Resultats par ecart au plus haut sur un an (reglage RSI obligatoire (defaut), chaque "
         "tranche comparee a la reference de la meme tranche)\r\n",
         "Par annee (signaux dates de l'annee, resultat sans stop)\r\n"
         "  Annee  Reglage                          Sig.     +10 s.     +20 s.  Gagnants "
         "20 s.\r\n",
         "  2020   RSI obligatoire (defaut)", "  2021   Reference",
         "  Titres ignores (2) : XX.PA : 119 seances seulement | YY.PA : HTTP 404\r\n"});
    // The report always ends with CR LF.
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
}

// Only Fees[0] got signals, so the custom line comes directly after the column header. Tracing it:
// 2 signals, an average order of 15 600 EUR and 0,13 % fees. Net +20 is (5 - 1) / 2 - 0,128 = +1,9
// %. Net with stop is -6,25 - 0,128 = -6,4 % over the one stop result. Winners are 1 of 2.
TEST_F(BacktestReportTest, FeeLinesShowOnlyPlansWithSizedSignals) {
    const TSizingParams sizing = TenEuroFees();
    for (const TEntrySignal& signal : {Signal(EncodeDate(2020, 6, 1), 2, 5, -6.25),
                                       Signal(EncodeDate(2020, 6, 1), 0, -1, NaN)}) {
        Results.Fees[0].Add(sizing, signal, "MT.AS");
    }
    const std::string report = Report();
    EXPECT_NE(report.find("Gagnants net\r\n"
                          "  Vos reglages : frais personnalises       2    15 600 EUR   0,13 %  "
                          "    +1,9 %         -6,4 %        50 %\r\n"
                          "  Brut avant frais"),
              std::string::npos);
}

// Without HasRegime, both market settings print "indice indisponible". With nothing failed and no
// interruption, neither the ignored list nor INTERROMPU appears.
TEST_F(BacktestReportTest, WithoutIndexMarketSettingsAreUnavailable) {
    const std::string report = Report();
    for (const char* name : {"RSI oblig. + marche > MM50", "RSI oblig. + phase CAC favorable"}) {
        EXPECT_NE(report.find(Format("  %-32s indice indisponible\r\n", name)), std::string::npos)
            << name;
        // Nor in the per-year table.
        EXPECT_EQ(report.find(std::string("   ") + name), std::string::npos) << name;
    }
    EXPECT_EQ(report.find("Titres ignores"), std::string::npos);
    EXPECT_EQ(report.find("INTERROMPU"), std::string::npos);
}

// The reference signal of 15/03/2021 has no results yet, yet it still counts in 2021, shown with
// dashes.
TEST_F(BacktestReportTest, PerYearTableCoversEveryCalendarYearOfThePeriod) {
    Results.HasRegime = true;
    // Dated in 2020, measured into 2021: it counts in 2020.
    Results.BySetting[0] = {Signal(EncodeDate(2020, 12, 28), 2, 4, NaN)};
    Results.Reference = {Signal(EncodeDate(2020, 3, 16), 1, -2, NaN),
                         Signal(EncodeDate(2021, 3, 15), NaN, NaN, NaN)};
    const std::string report = Report();
    test::ExpectInOrder(
        report,
        // The name column is as wide as the longest name: every figure stays in its column.
        {"  2020   RSI obligatoire (defaut)             1     +2,0 %     +4,0 %  1/1 (100 %)     "
         "\r\n",
         "  2020   RSI oblig. + marche > MM50           0          -          -  -               "
         "\r\n",
         "  2020   RSI oblig. + phase CAC favorable     0          -          -  -               "
         "\r\n",
         "  2020   Reference                            1     +1,0 %     -2,0 %  0/1 (0 %)       "
         "\r\n",
         "  2021   RSI obligatoire (defaut)             0          -          -  -               "
         "\r\n",
         "  2021   Reference                            1          -          -  -               "
         "\r\n"});
}

TEST_F(BacktestReportTest, VerdictsCountTheSettingsAndStopsTried) {
    // Twelve months of the period: the reference and seven settings alike, the default setting
    // six points better, as are its signals with any stop.
    for (int m = 0; m < 12; ++m) {
        const TDateTime month = IncMonth(EncodeDate(2020, 3, 16), m);
        for (int k = 0; k < 10; ++k) {
            // (k % 5) - 2 runs from -2 to 2 twice per month, so the reference averages 0.
            Results.Reference.push_back(Signal(month + k, 0, (k % 5) - 2, NaN));
        }
        for (int k = 0; k < 2; ++k) {
            // Over 12 months and 2 signals, (m + k) % 3 - 1 takes each of -1, 0 and 1 eight times,
            // averaging 0. The default setting therefore averages +6 at 20 sessions and +5 with
            // its stop.
            const double alike = ((m + k) % 3) - 1;
            Results.BySetting[0].push_back(Signal(month + k, 0, 6 + alike, 5 + alike));
            for (std::size_t v = 1; v < Variants.size(); ++v) {
                Results.BySetting[v].push_back(Signal(month + k, 0, alike, NaN));
            }
        }
    }
    // Every stop gets the default setting's signals, so each stop's line shows +5,0 % against the
    // reference.
    for (std::vector<TEntrySignal>& stop : Results.ByStop) {
        stop = Results.BySetting[0];
    }
    const std::string report = Report();
    // The conclusion follows the header at once.
    const std::size_t second = report.find("\r\n") + 2;
    EXPECT_EQ(report.substr(second, report.find("\r\n", second) + 2 - second),
              "Le reglage RSI obligatoire (defaut) fait mieux que la reference, meme apres 8 "
              "essais.\r\n");
    // The statistics table starts right after the verdict line.
    EXPECT_EQ(report.find(StatsHeader(32)), report.find("\r\n", second) + 2);
    test::ExpectInOrder(
        report,
        {"Ecart a la reference (IC 95 %, reechantillonnage par mois)\r\n",
         "Verdicts tenant compte des 8 reglages essayes (seuil du plus grand ecart standardise : ",
         "  Reglage                          Ecart/ET  Verdict\r\n", "  RSI obligatoire (defaut)  ",
         "  mieux, meme apres 8 essais\r\n", "  Ancien reglage 3/4  ", "  indecis\r\n",
         "Comparaison des stops (signaux du reglage RSI obligatoire (defaut))\r\n",
         "Ecart des stops a la reference (IC 95 %, meme tirage de mois pour tous), tenant compte "
         "des 9 stops essayes (seuil du plus grand ecart standardise : ",
         "  Stop                     Ecart +20 s. stop            Ecart/ET  Verdict\r\n",
         Format("  %-24s +5,0 %% [", StandardStops().front().Name), "mieux, meme apres 9 essais",
         "Resultats par gain/risque"});
    // The market settings were not run without the index: neither counted nor listed.
    const std::size_t from = report.find("Verdicts tenant compte");
    const std::string section = report.substr(from, report.find("Comparaison des stops") - from);
    EXPECT_EQ(section.find("marche > MM50"), std::string::npos);
    // One year leaves no year to choose a setting for.
    EXPECT_EQ(report.find("Choix a l'aveugle"), std::string::npos);
}

// The default setting earns +2 in 2018–2019 and -1 in 2020, while the next setting earns +1 and
// then +3.
TEST_F(BacktestReportTest, ThreeYearsChooseASettingBlindForEachYearAfterTheFirstTwo) {
    Period.Years = 3;
    Period.Start = EncodeDate(2018, 3, 15);
    // The default setting leads in the first two years, the next one in 2020: each year's choice
    // comes a year late.
    for (int year = 2018; year <= 2020; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const TDateTime day = EncodeDate(year, month, 10);
            Results.Reference.push_back(Signal(day, 0, 0, NaN));
            Results.BySetting[0].push_back(Signal(day, 0, year < 2020 ? 2 : -1, NaN));
            Results.BySetting[1].push_back(Signal(day, 0, year < 2020 ? 1 : 3, NaN));
        }
    }
    // The 2020 choice is the default setting, which then scores -1. The 2021 choice is the setting
    // that led in 2020; it has no 2021 signals, hence "(-)". Out of sample, the result is
    // therefore -1,0 %.
    const std::string report = Report();
    test::ExpectInOrder(
        report,
        {"Verdicts tenant compte des 8 reglages essayes", "  RSI oblig. + < 10 % du plus haut",
         "\r\nChoix a l'aveugle : 2020 RSI obligatoire (defaut) (-1,0 %), 2021 "
         "Ancien reglage 3/4 (-) ; ensemble hors echantillon : -1,0 % [-1,0 ; "
         "-1,0] moins bien\r\n",
         "Comparaison des stops"});
}

}  // namespace
}  // namespace cotalys
