/*
 * Chooses which grid value labels, beside each panel's right edge, can be drawn without
 * collisions. ValueLabels first gathers boxes that take precedence: the month labels, the
 * last-close tag, zone tags placed in the margin and the hover tag. It then walks the panels in
 * PanelKinds order and their grid values, keeping a label only if it touches none of those boxes
 * and none of the labels already kept, so earlier labels win. DrawValueLabels draws the result.
 */
#include <algorithm>

#include "chart/ChartDrawing.h"
#include "chart/ChartFormat.h"
#include "chart/ChartPalette.h"

namespace cotalys {

namespace {

// Pixels between the panel's right edge and its value labels.
constexpr int LabelIndent = 4;

bool OverlapsAny(const TPixelRect& ABox, const std::vector<TTextBox>& ABoxes) {
    return std::any_of(ABoxes.begin(), ABoxes.end(),
                       [&ABox](const TTextBox& AOther) { return ABox.Intersects(AOther.Box); });
}

}  // namespace

std::vector<TTextBox> ValueLabels(const TChartPainter& AP) {
    const std::vector<TTextBox> months = MonthLabels(AP);
    // The tags in the margin hide the values beside them: the last close, the zones' tags and
    // the value at the mouse.
    std::vector<TPixelRect> tags = {LastCloseTagBox(AP)};
    for (const TZoneLabel& label : PlaceZoneLabels(AP)) {
        if (label.InMargin) {
            tags.push_back(label.Box);
        }
    }
    if (HoverTagShown(AP)) {
        tags.push_back(MarginTagBox(AP, AP.Scene.HoverY));
    }
    // The font size is set before measuring, so the boxes match the size-8 text DrawValueLabels
    // draws.
    AP.Canvas.SetFontSize(8);
    const int textHeight = AP.Canvas.TextHeight();
    std::vector<TTextBox> kept;
    for (const TPanelKind panelKind : PanelKinds) {
        const TChartPanel& panel = AP.Panel(panelKind);
        const double step = GridStep(panel.MinValue, panel.MaxValue);
        for (const double value : GridValues(panel)) {
            const std::string text = GridLabel(panelKind, value, step, AP.FS);
            const int left = panel.Rect.Right + LabelIndent;
            // The box is centred vertically on the value's row.
            const int top = panel.ValueToY(value) - textHeight / 2;
            const TPixelRect box = {left, top, left + AP.Canvas.TextWidth(text), top + textHeight};
            const bool hidden = std::any_of(tags.begin(), tags.end(), [&box](const TPixelRect& r) {
                return box.Intersects(r);
            });
            // A label overlapping one kept earlier is dropped, not moved.
            if (!hidden && !OverlapsAny(box, kept) && !OverlapsAny(box, months)) {
                kept.push_back({box, text});
            }
        }
    }
    return kept;
}

void DrawValueLabels(const TChartPainter& AP) {
    const std::vector<TTextBox> labels = ValueLabels(AP);
    AP.Canvas.SetFontSize(8);
    for (const TTextBox& label : labels) {
        AP.Canvas.TextOut(label.Box.Left, label.Box.Top, label.Text, chart_palette::Label);
    }
}

}  // namespace cotalys
