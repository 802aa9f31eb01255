/*
 * Holds a TChartScene (the series shown, the displayed bar range, hover, zones, signals and
 * position lines) and hands it to RenderChart on each paint. The mouse and key handlers turn
 * drags, wheel turns and keys into calls to ShowBars, which clamps the range to the series and
 * repaints only on a change. ZoomAt picks the new bar count, and ZoomAround keeps the anchored bar
 * under the same pixel column. Axis rebuilds the time axis from the widget's current size on every
 * call, so pixel-to-bar conversions follow resizes. FHomeFirst keeps SetData's first bar for
 * ResetZoom, and SetHover repaints only when the hover changes.
 */
#include "chart/StockChartView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart/ChartExport.h"
#include "chart/ChartRender.h"
#include "chart/ChartScales.h"

namespace cotalys {

namespace {

// One zoom step shows this many times fewer, or more, bars.
constexpr double ZoomFactor = 1.25;
// One wheel notch, in eighths of a degree.
constexpr int WheelNotch = 120;
// Left and Right move the view by a tenth of its bars.
constexpr int PanDivisor = 10;

}  // namespace

TStockChartView::TStockChartView(QWidget* AOwner) : QWidget(AOwner) {
    FScene.Message = "Aucune donnee chargee";
    // Qt does not clear the background before paintEvent, so Render must cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    // Tracking reports moves with no button held, so the hover follows the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(ChartFont());
    resize(800, 600);
}

void TStockChartView::SetData(const TPriceSeries* ASeries, const TTechnicalAnalysis* AAnalysis,
                              const TVolumeColorizer* AColorizer, TDateTime ADisplayFrom) {
    // A null or empty series clears the chart without throwing.
    if (ASeries == nullptr || ASeries->Count() == 0) {
        ClearData("Serie vide");
        return;
    }
    if (AAnalysis == nullptr || AColorizer == nullptr) {
        // The throw comes before FScene is touched, so the chart on screen stays as it was.
        throw EFinanceError("Analyse ou coloriseur non calcules");
    }
    FScene = TChartScene::Of(*ASeries, *AAnalysis, *AColorizer, ADisplayFrom);
    FHomeFirst = FScene.First;
    // Any drag in progress is dropped, so it cannot pan the new series from the old start bar.
    FDragX = -1;
    update();
}

void TStockChartView::ClearData(const std::string& AMessage) {
    // A default scene drops the series and everything drawn over it.
    FScene = TChartScene{};
    FScene.Message = AMessage;
    FHomeFirst = 0;
    FDragX = -1;
    update();
}

void TStockChartView::SetZones(const std::vector<TPriceZone>& AZones) {
    FScene.Zones = AZones;
    update();
}

void TStockChartView::SetPositionLines(double AEntry, double AStop) {
    FScene.PositionEntry = AEntry;
    FScene.PositionStop = AStop;
    update();
}

void TStockChartView::SetSignals(const std::vector<TEntrySignal>& ASignals) {
    FScene.Signals = ASignals;
    update();
}

void TStockChartView::ResetZoom() {
    if (FScene.HasData()) {
        // The view runs from the home bar to the last one: with 500 bars and home 380,
        // ShowBars(380, 120).
        ShowBars(FHomeFirst, FScene.Series->Count() - FHomeFirst);
    }
}

void TStockChartView::SaveToPng(const std::string& AFileName, int AWidth, int AHeight) const {
    SaveChartToPng(FScene, AFileName, AWidth, AHeight, font());
}

void TStockChartView::Render(QPainter& APainter, int AWidth, int AHeight) const {
    RenderChart(APainter, FScene, AWidth, AHeight, font());
}

void TStockChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, width(), height());
}

void TStockChartView::mousePressEvent(QMouseEvent* AEvent) {
    if (!FScene.HasData() || AEvent->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(AEvent);
        return;
    }
    // The drag's start x and first bar are kept; each move then pans from them, not from the
    // previous move.
    FDragX = AEvent->position().toPoint().x();
    FDragFirst = FScene.First;
    setCursor(Qt::ClosedHandCursor);
}

void TStockChartView::mouseMoveEvent(QMouseEvent* AEvent) {
    if (!FScene.HasData()) {
        return;
    }
    const QPoint at = AEvent->position().toPoint();
    if (FDragX >= 0 && (AEvent->buttons() & Qt::LeftButton) != 0) {
        // The bars follow the mouse: a drag to the right brings earlier sessions into view.
        const int count = FScene.VisibleCount();
        const int plotWidth = Axis().PlotWidth;
        // For 100 bars on an 800-pixel plot, dragging 40 pixels right gives round(-40 * 100 / 800)
        // = -5, or five bars earlier. Measuring from the drag's start keeps rounding errors from
        // adding up, and the max guards a zero-width plot.
        const auto shift =
            std::lround(static_cast<double>(FDragX - at.x()) * count / std::max(plotWidth, 1));
        ShowBars(FDragFirst + static_cast<int>(shift), count);
    }
    TrackMouse(at);
}

void TStockChartView::mouseReleaseEvent(QMouseEvent* AEvent) {
    // Only a left-button release ends the drag.
    if (AEvent->button() == Qt::LeftButton && FDragX >= 0) {
        FDragX = -1;
        unsetCursor();
    }
}

void TStockChartView::mouseDoubleClickEvent(QMouseEvent*) {
    ResetZoom();
}

void TStockChartView::wheelEvent(QWheelEvent* AEvent) {
    if (!FScene.HasData()) {
        QWidget::wheelEvent(AEvent);
        return;
    }
    // A touchpad turns in small steps: they add up to whole notches.
    FWheelRemainder += AEvent->angleDelta().y();
    const int x = AEvent->position().toPoint().x();
    // A large delta zooms several steps: 240 gives two steps. Three touchpad deltas of 50 give one
    // step and leave 30 for later.
    while (std::abs(FWheelRemainder) >= WheelNotch) {
        const bool zoomIn = FWheelRemainder > 0;
        ZoomAt(x, zoomIn);
        FWheelRemainder += zoomIn ? -WheelNotch : WheelNotch;
    }
    TrackMouse(AEvent->position().toPoint());
    AEvent->accept();
}

void TStockChartView::leaveEvent(QEvent*) {
    SetHover(-1, -1);
}

void TStockChartView::keyPressEvent(QKeyEvent* AEvent) {
    if (!FScene.HasData()) {
        QWidget::keyPressEvent(AEvent);
        return;
    }
    const int first = FScene.First;
    const int last = FScene.Last;
    const int count = FScene.VisibleCount();
    const int hover = FScene.HoverIndex;
    const bool hovering = hover >= first && hover <= last;
    // The pan step is a tenth of the shown bars but at least one: 25 bars pan by 2.
    const int step = std::max(count / PanDivisor, 1);
    const bool shift = (AEvent->modifiers() & Qt::ShiftModifier) != 0;
    const TTimeAxis axis = Axis();
    // The keyboard zooms around the hovered bar, or keeps the latest sessions in view.
    const int zoomX = hovering ? axis.IndexToX(hover) : axis.PlotLeft + axis.PlotWidth - 1;
    switch (AEvent->key()) {
        case Qt::Key_Plus:
            ZoomAt(zoomX, true);
            break;
        case Qt::Key_Minus:
            ZoomAt(zoomX, false);
            break;
        case Qt::Key_Left:
            if (shift) {
                // With no bar hovered, Shift+Left starts at the last shown bar. A hovered bar
                // moves left but stops at the first shown bar.
                SetHover(hovering ? std::max(hover - 1, first) : last, -1);
            } else {
                ShowBars(first - step, count);
            }
            break;
        case Qt::Key_Right:
            if (shift) {
                SetHover(hovering ? std::min(hover + 1, last) : first, -1);
            } else {
                ShowBars(first + step, count);
            }
            break;
        case Qt::Key_Home:
            ResetZoom();
            break;
        case Qt::Key_End:
            // ShowBars clamps the start, so this shows the last count bars of the series.
            ShowBars(FScene.Series->Count() - count, count);
            break;
        case Qt::Key_Escape:
            SetHover(-1, -1);
            break;
        default:
            QWidget::keyPressEvent(AEvent);
    }
}

// Needs a series with at least one bar; every caller runs only after HasData. For 300 bars,
// ShowBars(290, 50) shows bars 250 to 299.
void TStockChartView::ShowBars(int AFirst, int ACount) {
    const int total = FScene.Series->Count();
    const int count = std::clamp(ACount, 1, total);
    const int first = std::clamp(AFirst, 0, total - count);
    if (first != FScene.First || first + count - 1 != FScene.Last) {
        FScene.First = first;
        FScene.Last = first + count - 1;
        update();
    }
}

// With the plot at left 50 and 800 wide, x = 450 and 100 bars give slot 50, so the view starts 50
// bars before the anchor. Clamping x keeps slot within 0 to ACount - 1, and the 64-bit product
// cannot overflow.
void TStockChartView::ZoomAround(int AAnchor, int AX, int ACount) {
    const TTimeAxis axis = Axis();
    const int x = std::clamp(AX, axis.PlotLeft, axis.PlotLeft + axis.PlotWidth - 1);
    // The slot under AX in the new view, counted from its left.
    const auto slot = static_cast<int>(static_cast<std::int64_t>(x - axis.PlotLeft) * ACount /
                                       std::max(axis.PlotWidth, 1));
    ShowBars(AAnchor - slot, ACount);
}

void TStockChartView::ZoomAt(int AX, bool AZoomIn) {
    const int count = FScene.VisibleCount();
    const int total = FScene.Series->Count();
    int target = 0;
    // Zooming in from 100 bars gives 80. From 15 bars, with 500 in the series, 12 is raised to
    // MinZoomBars (20) and then capped back to 15, so the view stays as it is.
    if (AZoomIn) {
        // Never below the minimum, and a view already under it stays as it is.
        target = static_cast<int>(std::lround(count / ZoomFactor));
        target = std::min(std::max(target, std::min(MinZoomBars, total)), count);
    } else {
        // lround alone could leave the count unchanged: from 1 it gives 1. The count + 1 floor
        // still widens it to 2, and 2 grows to 3.
        target = std::max(static_cast<int>(std::lround(count * ZoomFactor)), count + 1);
        target = std::min(target, total);
    }
    ZoomAround(BarNear(AX), AX, target);
}

// A negative index from XToIndex gives the first shown bar when AX is left of the plot, and the
// last one otherwise.
int TStockChartView::BarNear(int AX) const {
    const TTimeAxis axis = Axis();
    const int index = axis.XToIndex(AX);
    if (index >= 0) {
        return index;
    }
    return AX < axis.PlotLeft ? FScene.First : FScene.Last;
}

TTimeAxis TStockChartView::Axis() const {
    return TimeAxisOf(LayoutPanels(width(), height()), FScene);
}

void TStockChartView::TrackMouse(QPoint AAt) {
    const TChartLayout layout = LayoutPanels(width(), height());
    // Outside the plot's rows no bar is hovered.
    const bool inPlot = AAt.y() >= layout.Plot.Top && AAt.y() <= layout.Plot.Bottom;
    const int index = inPlot ? TimeAxisOf(layout, FScene).XToIndex(AAt.x()) : -1;
    int y = -1;
    for (const TChartPanel& panel : layout.Panels) {
        // The row is kept only over a panel, with its top row inclusive and its bottom exclusive;
        // between panels it stays -1.
        if (index >= 0 && AAt.y() >= panel.Rect.Top && AAt.y() < panel.Rect.Bottom) {
            y = AAt.y();
        }
    }
    SetHover(index, y);
}

void TStockChartView::SetHover(int AIndex, int AY) {
    // Repainting only on a change keeps mouse moves within one bar from redrawing the chart.
    if (AIndex != FScene.HoverIndex || AY != FScene.HoverY) {
        FScene.HoverIndex = AIndex;
        FScene.HoverY = AY;
        update();
    }
}

}  // namespace cotalys
