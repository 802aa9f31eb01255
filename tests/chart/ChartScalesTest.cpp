/*
 * Checks the value ranges that BuildChartLayout gives each panel of a scene, and the round grid
 * spacing that GridStep picks for a range. Each case builds a TAnalysedSeries from synthetic bars,
 * may narrow its window or add zones, and reads the panels through ExpectRange. The price range is
 * padded, widened when too few round lines fit, and lowered under a title line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "ChartTestSupport.h"
#include "chart/ChartScales.h"

namespace cotalys::test {
namespace {

// The expected bounds are decimals such as 49.95, which doubles cannot hold exactly, so every
// comparison allows this much error.
constexpr double Tolerance = 1e-9;
// The ranges before any room is made for a title line.
constexpr int NoTitle = 0;

// The panel kind is streamed as an integer so that a failure says which panel it was.
void ExpectRange(const TChartLayout& ALayout, TPanelKind AKind, double AMin, double AMax) {
    const TChartPanel& panel = ALayout.Panel(AKind);
    EXPECT_NEAR(panel.MinValue, AMin, Tolerance) << static_cast<int>(AKind);
    EXPECT_NEAR(panel.MaxValue, AMax, Tolerance) << static_cast<int>(AKind);
}

// Constant closes give the price a zero-width span, so a thousandth of the price is added on each
// side: 50 ± 0.05. The volume scale tops out a tenth above the 1000 volume, at 1100.
TEST(ChartScalesTest, ConstantSeriesGetsAThousandthOfThePriceAndAUnitMACDRange) {
    const TAnalysedSeries data(SeriesFromCloses(std::vector<double>(60, 50.0), 1000));
    const TChartLayout layout = BuildChartLayout(data.Scene(), 1000, 700, NoTitle);
    ExpectRange(layout, TPanelKind::pkPrice, 49.95, 50.05);
    ExpectRange(layout, TPanelKind::pkVolume, 0, 1100);
    ExpectRange(layout, TPanelKind::pkMACD, -1.16, 1.16);
    ExpectRange(layout, TPanelKind::pkRSI, 0, 100);
}

// With every volume at 0 the scale would have no width, so it falls back to 0..1.
TEST(ChartScalesTest, SeriesWithoutVolumeScalesVolumesFrom0To1) {
    const TAnalysedSeries data(SeriesFromCloses(std::vector<double>(60, 50.0), 0));
    ExpectRange(BuildChartLayout(data.Scene(), 1000, 700, NoTitle), TPanelKind::pkVolume, 0, 1);
}

TEST(ChartScalesTest, OnlyDisplayedBarsAndNearestZonesCount) {
    std::vector<TBarSpec> bars(60, TBarSpec{100, 110, 90, 100, 1000});
    // Before and after the window: they must not stretch any scale.
    bars[5] = {100, 400, 10, 100, 9000};
    // Bars 5 and 55 spike in price and volume. The window below runs from bar 10 to bar 50, so
    // both bars stay outside it.
    bars[55] = {100, 400, 10, 100, 9000};
    const TAnalysedSeries data(SeriesFromBars(bars));
    TChartScene scene = data.Scene(data.Series[10].Date);
    ASSERT_EQ(scene.First, 10);
    scene.Last = 50;

    TChartLayout layout = BuildChartLayout(scene, 1000, 700, NoTitle);
    // The displayed bars span 90..110, and 5 % of that 20-wide span adds 1 on each side.
    ExpectRange(layout, TPanelKind::pkPrice, 89, 111);  // pad 5 % of 20
    ExpectRange(layout, TPanelKind::pkVolume, 0, 1100);

    // The support zone below the bars widens the range down to 70. The resistance zone at 200..210
    // leaves the top as it was.
    scene.Zones = {MakeZone(TZoneKind::zkSupport, 70, 74, 1),
                   MakeZone(TZoneKind::zkResistance, 200, 210, 2)};
    layout = BuildChartLayout(scene, 1000, 700, NoTitle);
    ExpectRange(layout, TPanelKind::pkPrice, 68, 112);  // 70..110 padded by 2
}

// Each comment in the list shows the round lines that the expected step yields inside its range.
TEST(ChartScalesTest, GridStepsAreRoundAndGiveFourToSixLines) {
    struct TCase {
        double Min, Max, Step;
    };
    for (const TCase& c : {
             TCase{411.35, 508.63, 25},   // 425 .. 500
             TCase{-4.10, 9.88, 2.5},     // -2,5 .. 7,5
             TCase{0, 100, 25},           // the RSI: 0 .. 100
             TCase{0, 1100, 250},         // 0 .. 1 000
             TCase{49.95, 50.05, 0.025},  // a constant price, edges included
             TCase{-1.16, 1.16, 0.5},     // a flat MACD
             TCase{0, 3.52e6, 1e6},       // volumes: 0 .. 3 M
             TCase{0.7, 7.3, 2},          // three lines, seven with the next step: widened
             TCase{-0.0013, 0.0021, 0.001},
         }) {
        EXPECT_NEAR(GridStep(c.Min, c.Max), c.Step, c.Step * 1e-9) << c.Min << " .. " << c.Max;
    }
    // An empty range and a NaN bound both give NaN instead of a step.
    for (const auto& [min, max] : {std::pair{0.0, 0.0}, std::pair{1.0, NaN}}) {
        EXPECT_TRUE(std::isnan(GridStep(min, max))) << min << " .. " << max;
    }
}

TEST(ChartScalesTest, ARangeWithoutFourRoundLinesIsRaisedToTheNextOne) {
    // Prices from 1,05 to 6,9: padded to 0,7575 .. 7,1925, where steps of 2 give three lines and
    // steps of 1 seven; the range grows up to 8, though 0 is nearer below.
    const TAnalysedSeries data(SeriesFromBars(std::vector<TBarSpec>(60, {4, 6.9, 1.05, 4, 1000})));
    const TChartLayout layout = BuildChartLayout(data.Scene(), 1000, 700, NoTitle);
    // The lower bound keeps its 5 % padding, 1.05 − 0.2925 = 0.7575. Only the upper bound rises,
    // to the next line of step 2.
    ExpectRange(layout, TPanelKind::pkPrice, 0.7575, 8);
    const std::vector<double> values = GridValues(layout.Panel(TPanelKind::pkPrice));
    // Only lines inside the range are listed, so 0, which lies below 0.7575, is not one of them.
    EXPECT_EQ(values, (std::vector<double>{2, 4, 6, 8}));
}

TEST(ChartScalesTest, TheHighestPriceStaysUnderTheTitleLine) {
    // A 5 % margin of a 315-row panel is thinner than a title line of labels 15 pixels high.
    const TAnalysedSeries data(
        SeriesFromBars(std::vector<TBarSpec>(60, {100, 110, 90, 100, 1000})));
    for (const int labelHeight : {15, 30}) {
        const TChartPanel price =
            BuildChartLayout(data.Scene(), 1000, 700, labelHeight).Panel(TPanelKind::pkPrice);
        EXPECT_EQ(price.MinValue, 89) << labelHeight;
        // For both label heights, the highest price of 110 must land exactly on the first row
        // under the title line.
        EXPECT_EQ(price.ValueToY(110), price.Rect.Top + TitleLineRows(labelHeight)) << labelHeight;
    }
}

TEST(ChartScalesTest, TitlesNameTheSymbolAndThePeriods) {
    const TAnalysedSeries data(WaveSeries());
    const TChartLayout layout = BuildChartLayout(data.Scene(), 1000, 700, NoTitle);
    EXPECT_EQ(layout.Panel(TPanelKind::pkPrice).Title,
              "TEST.PA - quotidien, 1 an - couleur : sens de la seance, intensite : volume / "
              "moyenne 20 seances");
    EXPECT_EQ(layout.Panel(TPanelKind::pkVolume).Title, "Volume");
    EXPECT_EQ(layout.Panel(TPanelKind::pkMACD).Title, "MACD(12,26,9)");
    EXPECT_EQ(layout.Panel(TPanelKind::pkRSI).Title, "RSI(14)");
}

}  // namespace
}  // namespace cotalys::test
