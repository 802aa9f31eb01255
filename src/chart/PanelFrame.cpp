/*
 * Draws the parts shared by the panels: the outlined background with its grid, the text of grid
 * values, a series drawn as a polyline, and a horizontal level line. Grid labels take a panel's
 * usual decimals, two or none for RSI, and add more only when the grid step has finer digits.
 * Series lines start at the first displayed bar and break at each NaN into separate runs.
 */
#include <algorithm>
#include <cmath>

#include "chart/ChartDrawing.h"
#include "chart/ChartFormat.h"
#include "chart/ChartPalette.h"
#include "chart/ChartScales.h"

namespace cotalys {

namespace palette = chart_palette;

namespace {

// Decimals of each panel's value labels, volumes aside.
int PanelDecimals(TPanelKind AKind) {
    return AKind == TPanelKind::pkRSI ? 0 : 2;
}

// Fewest decimals, at least AFewest, that write every multiple of AStep exactly.
int DecimalsOf(double AStep, int AFewest) {
    // The cap keeps the loop finite for a step no power of ten makes whole.
    constexpr int MostDecimals = 9;
    int decimals = AFewest;
    while (decimals < MostDecimals) {
        const double scaled = AStep * std::pow(10.0, decimals);
        // The tolerance is relative, at least 1e-6, so float noise counts as whole: a step of 0.25
        // with two decimals gives 25, kept at 2; 0.005 gives 0.5, then 5, so 3.
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(scaled, 1.0)) {
            break;
        }
        ++decimals;
    }
    return decimals;
}

}  // namespace

std::string GridLabel(TPanelKind AKind, double AValue, double AStep, const TFormatSettings& AFS) {
    if (AKind == TPanelKind::pkVolume) {
        return FormatChartVolume(AValue, AFS);
    }
    const int decimals = DecimalsOf(AStep, PanelDecimals(AKind));
    // Three decimals give the pattern "0.000"; zero gives "0", with no separator.
    const std::string pattern = decimals == 0 ? "0" : "0." + std::string(decimals, '0');
    return FormatChartValue(AValue, pattern, AFS);
}

void DrawPanelFrame(const TChartPainter& AP, TPanelKind AKind) {
    const TChartPanel& panel = AP.Panel(AKind);
    const TPixelRect& r = panel.Rect;
    AP.Canvas.FilledRectangle(r, palette::PanelBorder, palette::Background);
    for (const double value : GridValues(panel)) {
        const int y = panel.ValueToY(value);
        // A line on the border's row or the one beside it would only thicken the border.
        if (y > r.Top + 1 && y < r.Bottom - 2) {
            AP.Canvas.Line(r.Left + 1, y, r.Right - 1, y, palette::Grid, TLineStyle::lsSolid);
        }
    }
}

void DrawSeriesLine(const TChartPainter& AP, const TChartPanel& APanel,
                    const std::vector<double>& AValues, TColor AColor, int AWidth) {
    std::vector<QPoint> run;
    // An analysis array shorter than the displayed bars ends the line at its last value.
    const int last = std::min(AP.Last(), static_cast<int>(AValues.size()) - 1);
    for (int i = AP.Scene.First; i <= last; ++i) {
        // A NaN flushes the run collected so far and starts a new one, leaving a gap.
        if (std::isnan(AValues[i])) {
            AP.Canvas.Polyline(run, AColor, AWidth);
            run.clear();
            continue;
        }
        run.emplace_back(AP.Axis.IndexToX(i), APanel.ValueToY(AValues[i]));
    }
    AP.Canvas.Polyline(run, AColor, AWidth);
}

void DrawLevelLine(const TChartPainter& AP, const TChartPanel& APanel, double AValue, TColor AColor,
                   TLineStyle AStyle) {
    const int y = APanel.ValueToY(AValue);
    AP.Canvas.Line(APanel.Rect.Left + 1, y, APanel.Rect.Right - 1, y, AColor, AStyle);
}

}  // namespace cotalys
