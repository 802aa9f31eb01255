/*
 * Draws one whole chart onto a caller's QPainter and leaves the painter's state as it found it.
 * The background is filled first; when the scene yields a message, only that message is drawn.
 * Otherwise the layout is built and the panels, axis, labels, titles, crosshair and hover line are
 * painted in a fixed order, each step over the ones before. An exception thrown while drawing
 * wipes the area and shows its text in place of the chart.
 */
#include "chart/ChartRender.h"

#include <mutex>

#include "chart/ChartDrawing.h"
#include "chart/ChartPalette.h"
#include "chart/ChartScales.h"
#include "chart/ChartTexts.h"

namespace cotalys {

namespace {

// Hands the caller's painter back with the pen, brush, font and clip it came with.
class TPainterStateGuard {
public:
    // The save here and the restore in the destructor bracket every exit, including a thrown
    // exception; copying is deleted so one save is never restored twice.
    explicit TPainterStateGuard(QPainter& APainter) : FPainter(APainter) { FPainter.save(); }
    ~TPainterStateGuard() { FPainter.restore(); }
    TPainterStateGuard(const TPainterStateGuard&) = delete;
    TPainterStateGuard& operator=(const TPainterStateGuard&) = delete;

private:
    QPainter& FPainter;
};

void DrawPanels(TChartCanvas& ACanvas, const TChartScene& AScene, int AWidth, int AHeight) {
    // The font size must be set before the layout is built, because its text height sizes the
    // title line and raises the price scale.
    ACanvas.SetFontSize(8);
    const TChartLayout layout = BuildChartLayout(AScene, AWidth, AHeight, ACanvas.TextHeight());
    const TChartPainter painter{
        ACanvas, AScene, layout, TimeAxisOf(layout, AScene), FrenchFormatSettings(),
        AWidth,  AHeight};
    DrawPricePanel(painter);
    DrawVolumePanel(painter);
    DrawMACDPanel(painter);
    DrawRSIPanel(painter);
    DrawDateAxis(painter);
    // Labels and titles over everything in the panels, separators included.
    DrawZoneLabels(painter);
    DrawPanelTitles(painter);
    DrawValueLabels(painter);
    // The crosshair and hover line come last so nothing covers them.
    DrawCrosshair(painter);
    DrawHoverText(painter);
}

void ShowError(TChartCanvas& ACanvas, int AWidth, int AHeight, const std::string& AMessage) {
    // Any clip left by the interrupted drawing is dropped so the fill wipes the whole area,
    // half-drawn panels included.
    ACanvas.RemoveClip();
    ACanvas.FillRect({0, 0, AWidth, AHeight}, chart_palette::Background);
    DrawMessage(ACanvas, AWidth, AHeight, "Erreur de rendu : " + AMessage);
}

}  // namespace

QFont ChartFont() {
    static std::once_flag substituted;
    // The substitutions are registered once even with several threads, giving fallback families
    // where "Segoe UI" is missing.
    std::call_once(substituted, [] {
        QFont::insertSubstitutions("Segoe UI", {"Noto Sans", "DejaVu Sans"});
    });
    return QFont("Segoe UI", 9);
}

void DrawMessage(TChartCanvas& ACanvas, int AWidth, int AHeight, const std::string& AText) {
    ACanvas.SetFontSize(10);
    ACanvas.TextInRect({0, 0, AWidth, AHeight}, AText, chart_palette::Label,
                       TTextPlacement::tpCentred);
}

void RenderChart(QPainter& APainter, const TChartScene& AScene, int AWidth, int AHeight,
                 const QFont& AFont) {
    const TPainterStateGuard guard(APainter);
    TChartCanvas canvas(APainter, AFont);
    canvas.FillRect({0, 0, AWidth, AHeight}, chart_palette::Background);
    const std::string message = ChartMessage(AScene, AWidth, AHeight);
    if (!message.empty()) {
        DrawMessage(canvas, AWidth, AHeight, message);
        return;
    }
    // A drawing fault must not take the window down with it: it is shown in place of the chart.
    try {
        DrawPanels(canvas, AScene, AWidth, AHeight);
    } catch (const std::exception& e) {
        ShowError(canvas, AWidth, AHeight, e.what());
    } catch (...) {
        ShowError(canvas, AWidth, AHeight, "erreur inconnue");
    }
}

}  // namespace cotalys
