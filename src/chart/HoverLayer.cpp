/*
 * Draws what follows the mouse: a dashed vertical line through the hovered bar, a dashed
 * horizontal line across the hovered panel with that panel's value tagged in the right margin, and
 * the text line above the plot. HoverTagShown uses the same row test as DrawCrosshair, top row
 * included and bottom row excluded, so it is true exactly when a tag is drawn. ReadOut sets the
 * tag's precision per panel: prices two decimals, MACD three, RSI one, volumes in their units.
 */
#include <algorithm>

#include "chart/ChartDrawing.h"
#include "chart/ChartFormat.h"
#include "chart/ChartPalette.h"
#include "chart/ChartTexts.h"

namespace cotalys {

namespace {

// The value at the mouse with the precision of the line above the plot.
std::string ReadOut(const TChartPainter& AP, TPanelKind AKind, double AValue) {
    switch (AKind) {
        case TPanelKind::pkPrice:
            return FormatChartValue(AValue, "0.00", AP.FS);
        case TPanelKind::pkVolume:
            return FormatChartVolume(AValue, AP.FS);
        case TPanelKind::pkMACD:
            return FormatChartValue(AValue, "0.000", AP.FS);
        case TPanelKind::pkRSI:
            // RSI falls through to the one-decimal format after the switch.
            break;
    }
    return FormatChartValue(AValue, "0.0", AP.FS);
}

}  // namespace

bool HoverTagShown(const TChartPainter& AP) {
    const int y = AP.Scene.HoverY;
    return std::any_of(
        AP.Layout.Panels.begin(), AP.Layout.Panels.end(),
        [y](const TChartPanel& APanel) { return y >= APanel.Rect.Top && y < APanel.Rect.Bottom; });
}

void DrawCrosshair(const TChartPainter& AP) {
    const int hover = AP.Scene.HoverIndex;
    // A hover index outside the displayed bars, -1 included, draws no vertical line.
    if (hover >= AP.Scene.First && hover <= AP.Last()) {
        const int x = AP.Axis.IndexToX(hover);
        AP.Canvas.Line(x, AP.Layout.Plot.Top, x, AP.Layout.Plot.Bottom, chart_palette::Crosshair,
                       TLineStyle::lsDashed);
    }
    const int y = AP.Scene.HoverY;
    for (const TPanelKind kind : PanelKinds) {
        const TChartPanel& panel = AP.Panel(kind);
        if (y < panel.Rect.Top || y >= panel.Rect.Bottom) {
            continue;
        }
        // The line stops one pixel inside each side so the panel's border is not overdrawn.
        AP.Canvas.Line(panel.Rect.Left + 1, y, panel.Rect.Right - 1, y, chart_palette::Crosshair,
                       TLineStyle::lsDashed);
        DrawMarginTag(AP, y, chart_palette::Crosshair, ReadOut(AP, kind, panel.YToValue(y)));
    }
}

void DrawHoverText(const TChartPainter& AP) {
    // A zone whose band the mouse is over and whose label the plot shows only as a tag, or not
    // at all, is read first.
    std::string text = HoverLineText(AP.Scene, AP.FS);
    // The zone text is prepended, set off by three spaces, so it reads before the bar figures or
    // the signal summary.
    if (const std::string zone = HoveredZoneText(AP); !zone.empty()) {
        text = zone + "   " + text;
    }
    AP.Canvas.SetFontSize(9);
    AP.Canvas.TextInRect({PlotLeftMargin, 0, AP.Width - 4, HoverBandHeight}, text,
                         chart_palette::HoverText, TTextPlacement::tpMiddleLeft);
}

}  // namespace cotalys
