/*
 * Tests where the chart puts its texts: zone labels, grid value labels, titles, the last-close tag
 * and hover readouts, checked against the pixels drawn and the boxes the chart's placement
 * functions report. TChartProbe gives access to the painter state computed for a scene and size;
 * TDemoChart loads a bundled history, optionally cut at a date. Most tests place labels, gather
 * the boxes of data (candles, arrows, titles, tags) and assert no overlap, then sample the
 * rendered image to confirm nothing was drawn over those boxes. One test runs over every bundled
 * history at six sizes and also checks that grid steps are round and values stay in range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <utility>

#include <QPainter>

#include "ChartTestSupport.h"
#include "DemoChart.h"
#include "chart/ChartPalette.h"
#include "chart/ChartTexts.h"

namespace cotalys::test {
namespace {

namespace palette = chart_palette;

constexpr int Width = 1600;
constexpr int Height = 1000;
// The number of most recent sessions whose candles no zone label may cover.
constexpr int ClearSessions = 15;

// Air Liquide as of 19 February 2021: six zones, three of them within a few euros of the last
// closes, and a signal four weeks before.
struct TCrowdedChart {
    // Image and Probe are both built from Chart.Scene, which works only because Chart is declared
    // before them and members initialise in declaration order.
    TCrowdedChart()
        : Chart("AI.PA", EncodeDate(2021, 2, 19)),
          Image(RenderChartImage(Chart.Scene, Width, Height, ChartFont())),
          Probe(Chart.Scene, Width, Height) {}

    const TChartPainter& P() const { return Probe.Chart(); }

    TDemoChart Chart;
    QImage Image;
    TChartProbe Probe;
};

// The colours found in ARect of AImage.
std::set<TColor> ColoursIn(const QImage& AImage, const TPixelRect& ARect) {
    std::set<TColor> colours;
    for (int y = ARect.Top; y < ARect.Bottom; ++y) {
        for (int x = ARect.Left; x < ARect.Right; ++x) {
            colours.insert(PixelAt(AImage, x, y));
        }
    }
    return colours;
}

TEST(ChartLabelsTest, ZoneLabelsNeitherOverlapNorHideTheLastSessions) {
    const TCrowdedChart f;
    ASSERT_EQ(f.Chart.Scene.Zones.size(), 6u);
    const std::vector<TZoneLabel> labels = PlaceZoneLabels(f.P());
    ASSERT_EQ(labels.size(), 6u) << "every label finds a place on a 1600 x 1000 chart";

    // Label boxes must be pairwise disjoint.
    for (std::size_t a = 0; a < labels.size(); ++a) {
        for (std::size_t b = a + 1; b < labels.size(); ++b) {
            EXPECT_FALSE(labels[a].Box.Intersects(labels[b].Box))
                << labels[a].Text << " / " << labels[b].Text;
        }
        // Its whole border is drawn: no other box was drawn over it.
        const TPixelRect& box = labels[a].Box;
        // Each one-pixel edge must show only the label's colour; another box drawn over it would
        // add a colour.
        for (const TPixelRect& edge : {TPixelRect{box.Left, box.Top, box.Right, box.Top + 1},
                                       TPixelRect{box.Left, box.Bottom - 1, box.Right, box.Bottom},
                                       TPixelRect{box.Left, box.Top, box.Left + 1, box.Bottom},
                                       TPixelRect{box.Right - 1, box.Top, box.Right, box.Bottom}}) {
            EXPECT_EQ(ColoursIn(f.Image, edge), std::set<TColor>{labels[a].Color})
                << labels[a].Text;
        }
    }

    // Each candle of the last sessions shows only its own colours (and a month separator).
    const TVolumeColorizer& colorizer = f.Chart.Colorizer;
    const int last = f.Chart.Scene.Last;
    // Covers the last ClearSessions bars, last included: for example, Last = 250 checks bars 236
    // to 250.
    for (int i = last - ClearSessions + 1; i <= last; ++i) {
        const TCandle candle = CandleOf(f.P(), i);
        const std::set<TColor> own = {colorizer.OutlineColor(i), colorizer.BarColor(i),
                                      palette::Grid};
        // The wick column plus the body must show only the bar's outline and fill colours and the
        // grid; any other colour means a label or tag was drawn over the candle.
        std::set<TColor> seen =
            ColoursIn(f.Image, {candle.X, candle.WickTop, candle.X + 1, candle.WickBottom});
        ASSERT_TRUE(candle.HasBody);
        seen.merge(ColoursIn(f.Image, candle.Body));
        for (TColor colour : seen) {
            EXPECT_TRUE(own.count(colour) == 1) << "bar " << i << ": " << RedOf(colour) << ","
                                                << GreenOf(colour) << "," << BlueOf(colour);
        }
    }
    // Every arrow shows whole (a month separator may cross one, as it crosses the candles).
    for (const TEntrySignal& signal : f.Chart.Scene.Signals) {
        const TSignalArrow arrow = ArrowOf(f.P(), signal);
        const TColor colour =
            signal.IsComplete() ? palette::CompleteSignal : palette::PartialSignal;
        // The sampled strip is the middle two thirds of the arrow's width, from Size to 2 * Size
        // rows below its top; the grid is removed, then only the arrow colour may remain.
        std::set<TColor> seen =
            ColoursIn(f.Image, {arrow.X - arrow.Size / 3, arrow.Top + arrow.Size,
                                arrow.X + arrow.Size / 3 + 1, arrow.Top + 2 * arrow.Size});
        seen.erase(palette::Grid);
        EXPECT_EQ(seen, std::set<TColor>{colour}) << "signal on bar " << signal.Index;
    }
}

// The symbols of every bundled history.
std::vector<std::string> DemoSymbols() {
    std::vector<std::string> symbols;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(COTALYS_DATA_DIR) + "/demo")) {
        if (entry.path().extension() == ".csv") {
            symbols.push_back(entry.path().stem().string());
        }
    }
    std::sort(symbols.begin(), symbols.end());
    return symbols;
}

// 1, 2, 2.5 or 5 times a power of ten.
bool IsRoundStep(double AStep) {
    static constexpr double Mantissas[] = {1, 2, 2.5, 5};
    const double mantissa = AStep / std::pow(10.0, std::floor(std::log10(AStep)));
    return std::any_of(std::begin(Mantissas), std::end(Mantissas),
                       [mantissa](double m) { return std::abs(mantissa - m) < 1e-9; });
}

TEST(ChartLabelsTest, OnEveryBundledHistoryLabelsKeepOffTheDataAndGridsAreRound) {
    const std::vector<std::string> symbols = DemoSymbols();
    ASSERT_GE(symbols.size(), 30u);
    int inMargin = 0;
    for (const std::string& symbol : symbols) {
        const TDemoChart chart(symbol);
        // The sizes of the export, of a window and of small windows where labels and titles
        // are crowded.
        for (const auto& [width, height] :
             {std::pair{1600, 1000}, std::pair{1000, 700}, std::pair{600, 600}, std::pair{680, 600},
              std::pair{360, 240}, std::pair{200, 200}}) {
            SCOPED_TRACE(symbol + " at " + std::to_string(width) + "x" + std::to_string(height));
            const TChartProbe probe(chart.Scene, width, height);
            const TChartPainter& p = probe.Chart();
            // The data boxes gather the titles, the last-close tag, every shown candle and each
            // displayed arrow; no zone label may touch any of them.
            std::vector<TPixelRect> data = TitleBoxes(p);
            data.push_back(LastCloseTagBox(p));
            for (int i = chart.Scene.First; i <= chart.Scene.Last; ++i) {
                data.push_back(CandleOf(p, i).Bounds());
            }
            for (const TEntrySignal& signal : chart.Scene.Signals) {
                if (IsDisplayed(p, signal)) {
                    data.push_back(ArrowOf(p, signal).Bounds());
                }
            }
            const std::vector<TZoneLabel> labels = PlaceZoneLabels(p);
            for (std::size_t a = 0; a < labels.size(); ++a) {
                for (const TPixelRect& r : data) {
                    // An ASSERT here ends the whole test at the first label found on data, so a
                    // single overlap is reported instead of a flood.
                    ASSERT_FALSE(labels[a].Box.Intersects(r)) << labels[a].Text;
                }
                for (std::size_t b = a + 1; b < labels.size(); ++b) {
                    EXPECT_FALSE(labels[a].Box.Intersects(labels[b].Box))
                        << labels[a].Text << " / " << labels[b].Text;
                }
                // Counted over all histories and sizes: at least one label must be sent to the
                // margin for the margin path to be tested at all.
                inMargin += labels[a].InMargin ? 1 : 0;
            }

            for (const TChartPanel& panel : p.Layout.Panels) {
                const double step = GridStep(panel.MinValue, panel.MaxValue);
                EXPECT_TRUE(IsRoundStep(step)) << panel.Title << ": " << step;
                // Between 4 and 6 grid values, each a whole multiple of the step and inside the
                // panel's range.
                const std::vector<double> values = GridValues(panel);
                EXPECT_GE(values.size(), 4u) << panel.Title;
                EXPECT_LE(values.size(), 6u) << panel.Title;
                for (const double value : values) {
                    EXPECT_NEAR(value / step, std::round(value / step), 1e-9) << panel.Title;
                    EXPECT_TRUE(value >= panel.MinValue && value <= panel.MaxValue) << value;
                }
            }
            // The price range still holds every candle, under the title line.
            const TChartPanel& price = p.Panel(TPanelKind::pkPrice);
            for (int i = chart.Scene.First; i <= chart.Scene.Last; ++i) {
                EXPECT_TRUE(chart.Series[i].Low >= price.MinValue &&
                            chart.Series[i].High <= price.MaxValue)
                    << "bar " << i;
                // The first entry of data is the first title box; no candle may reach it.
                EXPECT_FALSE(CandleOf(p, i).Bounds().Intersects(data.front())) << "bar " << i;
            }
        }
    }
    EXPECT_GT(inMargin, 0) << "some chart is crowded enough to send a label to the margin";
}

// AI.PA as of 19 February 2021 at 600 x 600 with the mouse on row AY over the last bar.
struct TSmallHoveredChart {
    // Hovering the last bar with HoverY at -1 by default, a row above the image; callers set a row
    // to read what lies under the mouse.
    explicit TSmallHoveredChart(int AY = -1) : Chart("AI.PA", EncodeDate(2021, 2, 19)) {
        Chart.Scene.HoverIndex = Chart.Scene.Last;
        Chart.Scene.HoverY = AY;
    }
    TDemoChart Chart;
};

TEST(ChartLabelsTest, AZoneTaggedInTheMarginIsReadInFullOverItsBand) {
    TSmallHoveredChart f;
    const TChartProbe probe(f.Chart.Scene, 600, 600);
    const std::vector<TZoneLabel> labels = PlaceZoneLabels(probe.Chart());
    const TChartPanel& price = probe.Chart().Panel(TPanelKind::pkPrice);
    int tags = 0;
    for (const TPriceZone& zone : f.Chart.Scene.Zones) {
        const auto label = std::find_if(labels.begin(), labels.end(), [&zone](const TZoneLabel& l) {
            // A label matches its zone when its text is the zone's Lab() alone or starts with
            // Lab() followed by two spaces; rfind at position 0 tests only for that prefix.
            return l.Text == zone.Lab() || l.Text.rfind(zone.Lab() + "  ", 0) == 0;
        });
        // Zones without a label, or first touched after the last shown bar, are not drawn and are
        // skipped.
        if (label == labels.end() || zone.FirstTouchIndex > f.Chart.Scene.Last) {
            continue;
        }
        // Putting the mouse on the band's middle row makes the probe report the text of the zone
        // under it.
        f.Chart.Scene.HoverY = price.ValueToY((zone.Top + zone.Bottom) / 2);
        const TChartProbe hovered(f.Chart.Scene, 600, 600);
        const std::string full = ZoneLabelText(zone, FrenchFormatSettings());
        // A zone tagged in the margin shows its full text only on hover, with its border colour
        // and beside the price values; a zone labelled in the plot already shows the full text, so
        // hovering adds nothing.
        if (label->InMargin) {
            ++tags;
            EXPECT_EQ(label->Color, zone.Kind == TZoneKind::zkResistance ? palette::ResistanceBorder
                                                                         : palette::SupportBorder);
            EXPECT_EQ(HoveredZoneText(hovered.Chart()), full);
            EXPECT_GE(label->Box.Left, price.Rect.Right) << "beside the price values";
        } else {
            EXPECT_EQ(label->Text, full);
            EXPECT_EQ(HoveredZoneText(hovered.Chart()), "") << "its label is read in the plot";
        }
    }
    EXPECT_GT(tags, 0) << "a 600 x 600 chart of Air Liquide has no room for every label";
    // Away from the bands the line above the plot shows the bar alone.
    f.Chart.Scene.HoverY = price.Rect.Bottom - 2;
    EXPECT_EQ(HoveredZoneText(TChartProbe(f.Chart.Scene, 600, 600).Chart()), "");
}

TEST(ChartLabelsTest, TheValueAtTheMouseHidesTheAxisValueItCovers) {
    const TSmallHoveredChart still;
    const TChartProbe before(still.Chart.Scene, 1600, 1000);
    const TChartPanel& macd = before.Chart().Panel(TPanelKind::pkMACD);
    // The row of the MACD's zero line; the second chart puts the mouse exactly there.
    const int y = macd.ValueToY(0);
    const TSmallHoveredChart f(y);
    const TChartProbe probe(f.Chart.Scene, 1600, 1000);
    const TPixelRect tag = MarginTagBox(probe.Chart(), y);
    const auto covered = [&tag](const std::vector<TTextBox>& ALabels) {
        return std::count_if(ALabels.begin(), ALabels.end(),
                             [&tag](const TTextBox& l) { return l.Box.Intersects(tag); });
    };
    // Without the mouse the tag's box covers exactly one value label, the MACD's 0; with the mouse
    // at that row the label must be hidden, leaving none.
    EXPECT_EQ(covered(ValueLabels(before.Chart())), 1) << "the MACD's 0 is shown without the mouse";
    EXPECT_EQ(covered(ValueLabels(probe.Chart())), 0);
}

// AChart drawn at AWidth x AHeight on a device of twice the pixels, as on a screen scaled by
// 2, and its title boxes there in device pixels.
std::pair<QImage, std::vector<TPixelRect>> RenderedTwiceTheScale(const TDemoChart& AChart,
                                                                 int AWidth, int AHeight) {
    // Two device pixels per logical pixel with ratio 2: RenderChart works in logical coordinates,
    // so the title boxes are doubled to compare the same areas.
    QImage image = BlankPngImage(2 * AWidth, 2 * AHeight);
    image.setDevicePixelRatio(2);
    {
        QPainter painter(&image);
        RenderChart(painter, AChart.Scene, AWidth, AHeight, ChartFont());
    }
    std::vector<TPixelRect> boxes;
    for (const TPixelRect& r : TitleBoxes(TChartProbe(AChart.Scene, AWidth, AHeight).Chart())) {
        boxes.push_back({2 * r.Left, 2 * r.Top, 2 * r.Right, 2 * r.Bottom});
    }
    return {image, boxes};
}

TEST(ChartLabelsTest, TitlesReadTheSameWhateverIsDrawnUnderThem) {
    // Two stocks whose volumes, MACD and RSI run apart, on small charts at twice the scale: the
    // lines of each cross where the titles are, and titles other than the price's are the same.
    const TDemoChart air("AI.PA");
    const TDemoChart kering("KER.PA");
    for (const auto& [width, height] : {std::pair{600, 430}, std::pair{500, 300}}) {
        const auto [airImage, airBoxes] = RenderedTwiceTheScale(air, width, height);
        const auto [keringImage, keringBoxes] = RenderedTwiceTheScale(kering, width, height);
        for (const TPanelKind kind :
             {TPanelKind::pkVolume, TPanelKind::pkMACD, TPanelKind::pkRSI}) {
            // The boxes are indexed by the panel kind's value, and the two charts must agree on
            // each box before the pixels inside are compared.
            const TPixelRect& box = airBoxes[static_cast<int>(kind)];
            ASSERT_EQ(box, keringBoxes[static_cast<int>(kind)]);
            const QRect rect(box.Left, box.Top, box.Width(), box.Height());
            // Same pixels in both charts: the lines of each chart crossing the title are kept out
            // of its box.
            EXPECT_EQ(airImage.copy(rect), keringImage.copy(rect))
                << width << "x" << height << ", panel " << static_cast<int>(kind);
        }
    }
}

TEST(ChartLabelsTest, ValueLabelsNeverOverlapAndTheTagsHideNone) {
    const TCrowdedChart f;
    const std::vector<TTextBox> labels = ValueLabels(f.P());
    std::vector<TPixelRect> tags = {LastCloseTagBox(f.P())};
    for (const TZoneLabel& label : PlaceZoneLabels(f.P())) {
        if (label.InMargin) {
            tags.push_back(label.Box);
        }
    }
    ASSERT_GT(tags.size(), 1u) << "a zone of this chart is tagged in the margin";
    // Here no grid value falls under a tag, a month label or a value of the next panel.
    std::size_t gridValues = 0;
    for (const TChartPanel& panel : f.P().Layout.Panels) {
        gridValues += GridValues(panel).size();
    }
    // One label for each grid value of every panel, so no value label was dropped here.
    EXPECT_EQ(labels.size(), gridValues);
    for (std::size_t a = 0; a < labels.size(); ++a) {
        for (const TPixelRect& tag : tags) {
            EXPECT_FALSE(labels[a].Box.Intersects(tag)) << labels[a].Text;
        }
        for (std::size_t b = a + 1; b < labels.size(); ++b) {
            EXPECT_FALSE(labels[a].Box.Intersects(labels[b].Box))
                << labels[a].Text << " / " << labels[b].Text;
        }
    }
    // Beside the plot, ink is found only on these labels (a glyph may reach a pixel past its
    // advance) and the tags.
    const TPixelRect& plot = f.P().Layout.Plot;
    for (int y = plot.Top; y < plot.Bottom; ++y) {
        for (int x = plot.Right + 1; x < Width; ++x) {
            // The probe is widened one pixel left and one right, so a glyph reaching a pixel past
            // its advance still counts as inside its label.
            const TPixelRect pixel = {x - 1, y, x + 2, y + 1};
            const bool boxed =
                std::any_of(tags.begin(), tags.end(),
                            [&pixel](const TPixelRect& ATag) { return ATag.Intersects(pixel); }) ||
                std::any_of(labels.begin(), labels.end(), [&pixel](const TTextBox& ALabel) {
                    return ALabel.Box.Intersects(pixel);
                });
            if (!boxed) {
                // An ASSERT here stops at the first stray pixel instead of reporting thousands.
                ASSERT_EQ(PixelAt(f.Image, x, y), palette::Background) << x << "," << y;
            }
        }
    }
}

TEST(ChartLabelsTest, APositionHeldDrawsItsEntryAndStop) {
    TDemoChart chart("AI.PA", EncodeDate(2021, 2, 19));
    const TChartProbe before(chart.Scene, 1600, 1000);
    // The price scale before the position is set, to show the entry and stop lines do not widen
    // it.
    const double minimum = before.Chart().Panel(TPanelKind::pkPrice).MinValue;
    // Air Liquide bought at 136.10 with a stop at 133: both inside the year's price range.
    chart.Scene.PositionEntry = 136.10;
    chart.Scene.PositionStop = 133;
    const QImage image = RenderChartImage(chart.Scene, 1600, 1000, ChartFont());
    const TChartProbe probe(chart.Scene, 1600, 1000);
    const TChartPanel& shown = probe.Chart().Panel(TPanelKind::pkPrice);
    EXPECT_EQ(shown.MinValue, minimum) << "the lines do not change the scale";
    for (const auto& [price, colour] :
         {std::pair{136.10, palette::MACDLine}, std::pair{133.0, palette::ResistanceBorder}}) {
        const int y = shown.ValueToY(price);
        EXPECT_TRUE(Holds(image, {shown.Rect.Left + 1, y, shown.Rect.Right - 1, y + 1}, colour))
            << price;
    }
    // A price outside the panel's range draws nothing.
    chart.Scene.PositionEntry = shown.MaxValue * 2;
    chart.Scene.PositionStop = NaN;
    const QImage outside = RenderChartImage(chart.Scene, 1600, 1000, ChartFont());
    chart.Scene.PositionEntry = NaN;
    EXPECT_EQ(outside, RenderChartImage(chart.Scene, 1600, 1000, ChartFont()));
}

TEST(ChartLabelsTest, MonthSeparatorsLeaveTheTitlesClear) {
    const TCrowdedChart f;
    const std::vector<TPixelRect> titles = TitleBoxes(f.P());
    int crossings = 0;
    for (int start : MonthStarts(f.P())) {
        const int x = f.P().Axis.IndexToX(start);
        for (const TPixelRect& title : titles) {
            // Only separators whose column falls inside a title box are checked.
            if (x < title.Left || x >= title.Right) {
                continue;
            }
            ++crossings;
            // No grid pixel on the separator's column within the title, but one again in the 20
            // rows below it, so only the title's rows are left clear.
            EXPECT_EQ(ColoursIn(f.Image, {x, title.Top, x + 1, title.Bottom}).count(palette::Grid),
                      0u)
                << "separator at " << x;
            // Below the title the separator goes on.
            EXPECT_EQ(ColoursIn(f.Image, {x, title.Bottom, x + 1, title.Bottom + 20})
                          .count(palette::Grid),
                      1u)
                << "separator at " << x;
        }
    }
    EXPECT_GE(crossings, 2) << "the March separator passes through the MACD and RSI titles";
}

}  // namespace
}  // namespace cotalys::test
