/*
 * Draws the price panel of the chart: frame, zone bands, candles, position lines, signals and the
 * last-close tag, in that order, so each later layer paints over the earlier ones. Every function
 * reads one TChartPainter, which carries the scene, time axis, layout, number format and canvas.
 * CandleOf turns one bar into pixel geometry: a wick column, plus a body only when bars are wider
 * than 2 pixels. DrawCandles paints that geometry, and TCandle::Bounds reports the space it
 * covers. MarginTagBox gives the one tag box that both DrawMarginTag and LastCloseTagBox use, so
 * the drawn tag and the box reported for it match.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "chart/ChartDrawing.h"
#include "chart/ChartFormat.h"
#include "chart/ChartPalette.h"

namespace cotalys {

namespace {

// Wicks always; bodies only when a bar is more than 2 pixels wide.
void DrawCandles(const TChartPainter& AP) {
    // The scene must hold a colorizer here; it gives each bar's outline and body colour by index.
    const TVolumeColorizer& colorizer = *AP.Scene.Colorizer;
    for (int i = AP.Scene.First; i <= AP.Last(); ++i) {
        const TCandle candle = CandleOf(AP, i);
        const TColor outline = colorizer.OutlineColor(i);
        // The wick is drawn first, so a body filled afterwards covers its middle.
        AP.Canvas.Line(candle.X, candle.WickTop, candle.X, candle.WickBottom, outline,
                       TLineStyle::lsSolid);
        if (candle.HasBody) {
            AP.Canvas.FilledRectangle(candle.Body, outline, colorizer.BarColor(i));
        }
    }
}

// The last close in the right margin, on a tag of the last bar's colour.
void DrawLastCloseTag(const TChartPainter& AP) {
    const int last = AP.Last();
    const double close = AP.Bar(last).Close;
    DrawMarginTag(AP, AP.Panel(TPanelKind::pkPrice).ValueToY(close),
                  AP.Scene.Colorizer->OutlineColor(last), FormatChartValue(close, "0.00", AP.FS));
}

}  // namespace

// Without a body the candle covers a 1-pixel column; with one, it covers the body's width and
// whichever of wick or body reaches further up and down.
TPixelRect TCandle::Bounds() const {
    if (!HasBody) {
        return {X, WickTop, X + 1, WickBottom};
    }
    return {Body.Left, std::min(WickTop, Body.Top), Body.Right, std::max(WickBottom, Body.Bottom)};
}

TCandle CandleOf(const TChartPainter& AP, int AIndex) {
    const TChartPanel& panel = AP.Panel(TPanelKind::pkPrice);
    const TPriceBar& bar = AP.Bar(AIndex);
    TCandle candle;
    candle.X = AP.Axis.IndexToX(AIndex);
    candle.WickTop = panel.ValueToY(bar.High);
    // The bottom lies one row past the low, matching the exclusive X + 1 right edge that Bounds
    // uses for a wick.
    candle.WickBottom = panel.ValueToY(bar.Low) + 1;
    const int barWidth = AP.Axis.BarWidth();
    // A width of 2 gives a wick only; 3 or more adds a body.
    candle.HasBody = barWidth > 2;
    if (candle.HasBody) {
        const int yOpen = panel.ValueToY(bar.Open);
        const int yClose = panel.ValueToY(bar.Close);
        const int left = candle.X - AP.HalfBar();
        // The +2 keeps a flat bar visible: with open and close both on row 100, the body spans
        // rows 100 to 102.
        candle.Body = {left, std::min(yOpen, yClose), left + barWidth, std::max(yOpen, yClose) + 2};
    }
    return candle;
}

// The box is 67 pixels wide, starting just right of the plot, and 16 high, centred on AY: for AY =
// 200 it spans rows 192 to 208.
TPixelRect MarginTagBox(const TChartPainter& AP, int AY) {
    const int right = AP.Layout.Plot.Right;
    return {right + 1, AY - 8, right + 68, AY + 8};
}

void DrawMarginTag(const TChartPainter& AP, int AY, TColor AColor, const std::string& AText) {
    // The size is set before TextHeight is read, so the text is centred on AY at the size it is
    // drawn in.
    AP.Canvas.SetFontSize(8);
    AP.Canvas.FillRect(MarginTagBox(AP, AY), AColor);
    AP.Canvas.TextOut(AP.Layout.Plot.Right + 4, AY - AP.Canvas.TextHeight() / 2, AText,
                      chart_palette::White);
}

// This box must stay level with the one DrawLastCloseTag paints, so that other labels can avoid
// it.
TPixelRect LastCloseTagBox(const TChartPainter& AP) {
    return MarginTagBox(AP, AP.Panel(TPanelKind::pkPrice).ValueToY(AP.Bar(AP.Last()).Close));
}

// The entry (blue) and the stop (red) of the position held, dashed across the plot, each named
// at its left end; a price outside the panel's range is not drawn.
void DrawPositionLines(const TChartPainter& AP) {
    const TChartPanel& panel = AP.Panel(TPanelKind::pkPrice);
    for (const auto& [price, color, name] :
         {std::tuple{AP.Scene.PositionEntry, chart_palette::MACDLine, "Entree"},
          std::tuple{AP.Scene.PositionStop, chart_palette::ResistanceBorder, "Stop"}}) {
        // NaN marks an unset price and is skipped, as is any price outside the panel's value
        // range.
        if (std::isnan(price) || price < panel.MinValue || price > panel.MaxValue) {
            continue;
        }
        DrawLevelLine(AP, panel, price, color, TLineStyle::lsDashed);
        const int y = panel.ValueToY(price);
        AP.Canvas.SetFontSize(8);
        // The name's text ends one pixel above the line, so the dashes stay clear of it.
        AP.Canvas.TextOut(AP.Layout.Plot.Left + 4, y - AP.Canvas.TextHeight() - 1,
                          std::string(name) + " " + FormatChartValue(price, "0.00", AP.FS), color);
    }
}

void DrawPricePanel(const TChartPainter& AP) {
    // The frame and bands come first so that candles, lines, arrows and the tag are painted over
    // them.
    DrawPanelFrame(AP, TPanelKind::pkPrice);
    DrawZoneBands(AP);
    DrawCandles(AP);
    DrawPositionLines(AP);
    DrawSignals(AP);
    DrawLastCloseTag(AP);
}

}  // namespace cotalys
