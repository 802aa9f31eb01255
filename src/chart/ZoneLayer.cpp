#include <algorithm>
#include <cstdlib>

#include "chart/ChartDrawing.h"
#include "chart/ChartPalette.h"
#include "chart/ChartTexts.h"

namespace cotalys {

namespace palette = chart_palette;

namespace {

// Pixels left between a label moved left and the data it makes way for.
constexpr int LabelGap = 2;
// Rows a tag in the margin may be moved from its band's middle, in tag heights.
constexpr int MarginShift = 2;

struct TZoneColors {
    TColor Fill;
    TColor Border;
};

// A zone holding the close is drawn as the support it is treated as.
TZoneColors ColorsOf(const TPriceZone& AZone) {
    if (AZone.Kind == TZoneKind::zkResistance) {
        return {palette::ResistanceFill, palette::ResistanceBorder};
    }
    return {palette::SupportFill, palette::SupportBorder};
}

// Inside the price scale and touched before the last displayed bar.
bool IsShown(const TChartPainter& AP, const TPriceZone& AZone) {
    const TChartPanel& panel = AP.Panel(TPanelKind::pkPrice);
    return AZone.Top >= panel.MinValue && AZone.Bottom <= panel.MaxValue &&
           AZone.FirstTouchIndex <= AP.Last();
}

// From the zone's first touch, or the left of the window, to the panel's right edge; at least 2
// pixels high, so a thin zone stays visible.
TPixelRect BandOf(const TChartPainter& AP, const TPriceZone& AZone) {
    const TChartPanel& panel = AP.Panel(TPanelKind::pkPrice);
    const int x0 = AP.Axis.IndexToX(std::max(AP.Scene.First, AZone.FirstTouchIndex)) - AP.HalfBar();
    const int y1 = panel.ValueToY(AZone.Top);
    const int y2 = std::max(panel.ValueToY(AZone.Bottom), y1 + 2);
    return {x0, y1, panel.Rect.Right - 1, y2};
}

// Inside the panel's border: where bands are drawn and labels may go.
TPixelRect LabelArea(const TChartPainter& AP) {
    const TPixelRect& r = AP.Panel(TPanelKind::pkPrice).Rect;
    return {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
}

// The zones drawn, nearest first: the nearest support and resistance are placed first and
// move least.
std::vector<const TPriceZone*> ShownZones(const TChartPainter& AP) {
    std::vector<const TPriceZone*> zones;
    for (const TPriceZone& zone : AP.Scene.Zones) {
        if (IsShown(AP, zone)) {
            zones.push_back(&zone);
        }
    }
    std::stable_sort(zones.begin(), zones.end(),
                     [](const TPriceZone* a, const TPriceZone* b) { return a->Rank < b->Rank; });
    return zones;
}

// What no label may cover: every displayed candle, every signal arrow shown and the panel
// titles.
std::vector<TPixelRect> ProtectedData(const TChartPainter& AP) {
    std::vector<TPixelRect> data = TitleBoxes(AP);
    for (int i = AP.Scene.First; i <= AP.Last(); ++i) {
        data.push_back(CandleOf(AP, i).Bounds());
    }
    for (const TEntrySignal& signal : AP.Scene.Signals) {
        if (IsDisplayed(AP, signal)) {
            data.push_back(ArrowOf(AP, signal).Bounds());
        }
    }
    return data;
}

bool HidesAny(const TPixelRect& ABox, const std::vector<TPixelRect>& AData) {
    return std::any_of(AData.begin(), AData.end(),
                       [&ABox](const TPixelRect& r) { return ABox.Intersects(r); });
}

// ABox moved left until it covers none of AData.
TPixelRect LeftOf(TPixelRect ABox, const std::vector<TPixelRect>& AData) {
    for (;;) {
        const auto hidden = std::find_if(AData.begin(), AData.end(), [&ABox](const TPixelRect& r) {
            return ABox.Intersects(r);
        });
        if (hidden == AData.end()) {
            return ABox;
        }
        ABox = ABox.Moved(hidden->Left - LabelGap - ABox.Right, 0);
    }
}

// Tops for a box of AHeight that would sit at ANatural, nearest first: there, aligned with
// ABand's edges inside and out, and just above or below each of AOthers.
std::vector<int> CandidateTops(int ANatural, int AHeight, const TPixelRect& ABand,
                               const std::vector<TPixelRect>& AOthers) {
    std::vector<int> tops = {ANatural, ABand.Top, ABand.Bottom + 1 - AHeight,
                             ABand.Top + 1 - AHeight, ABand.Bottom};
    for (const TPixelRect& other : AOthers) {
        tops.push_back(other.Top - AHeight);
        tops.push_back(other.Bottom);
    }
    std::stable_sort(tops.begin(), tops.end(), [ANatural](int a, int b) {
        return std::abs(a - ANatural) < std::abs(b - ANatural) ||
               (std::abs(a - ANatural) == std::abs(b - ANatural) && a < b);
    });
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    return tops;
}

// A box that has a row on ABand, whose dotted lines are its first and last rows.
bool Touches(const TPixelRect& ABox, const TPixelRect& ABand) {
    return ABox.Top <= ABand.Bottom && ABox.Bottom > ABand.Top;
}

// The box of AText on ABand, right-aligned against the panel edge and centred vertically.
TPixelRect NaturalBox(const TChartPainter& AP, const std::string& AText, const TPixelRect& ABand) {
    const int textWidth = AP.Canvas.TextWidth(AText);
    const int textHeight = AP.Canvas.TextHeight();
    const int right = AP.Panel(TPanelKind::pkPrice).Rect.Right;
    return {right - textWidth - 10, (ABand.Top + ABand.Bottom - textHeight) / 2 - 1, right - 3,
            (ABand.Top + ABand.Bottom + textHeight) / 2 + 1};
}

// AText's box on ABand nearest to its natural place that covers none of ATaken.
bool PlaceInPlot(const TChartPainter& AP, const std::string& AText, const TPixelRect& ABand,
                 const std::vector<TPixelRect>& ATaken, TPixelRect& ABox) {
    const TPixelRect area = LabelArea(AP);
    const TPixelRect natural = NaturalBox(AP, AText, ABand);
    for (int top : CandidateTops(natural.Top, natural.Height(), ABand, ATaken)) {
        const TPixelRect box = LeftOf(natural.Moved(0, top - natural.Top), ATaken);
        if (Touches(box, ABand) && box.Left >= ABand.Left && area.Contains(box)) {
            ABox = box;
            return true;
        }
    }
    return false;
}

// The tag AName in the margin beside the price values, level with ABand's middle or moved a
// little past ATaken, inside the price panel's rows.
bool PlaceInMargin(const TChartPainter& AP, const std::string& AName, const TPixelRect& ABand,
                   const std::vector<TPixelRect>& ATaken, TPixelRect& ABox) {
    const TPixelRect& panel = AP.Panel(TPanelKind::pkPrice).Rect;
    const int height = AP.Canvas.TextHeight() + 2;
    const int left = panel.Right + 2;
    const int natural = (ABand.Top + ABand.Bottom + 1) / 2 - height / 2;
    const TPixelRect tag = {left, natural, left + AP.Canvas.TextWidth(AName) + 7, natural + height};
    for (int top : CandidateTops(natural, height, ABand, ATaken)) {
        const TPixelRect box = tag.Moved(0, top - natural);
        if (std::abs(top - natural) <= MarginShift * height && box.Top >= panel.Top &&
            box.Bottom <= panel.Bottom && !HidesAny(box, ATaken)) {
            ABox = box;
            return true;
        }
    }
    return false;
}

}  // namespace

void DrawZoneBands(const TChartPainter& AP) {
    AP.Canvas.SetClip(LabelArea(AP));
    for (const TPriceZone& zone : AP.Scene.Zones) {
        if (!IsShown(AP, zone)) {
            continue;
        }
        const TPixelRect band = BandOf(AP, zone);
        const TZoneColors colors = ColorsOf(zone);
        AP.Canvas.FillRect(band, colors.Fill);
        for (int y : {band.Top, band.Bottom}) {
            AP.Canvas.Line(band.Left, y, band.Right, y, colors.Border, TLineStyle::lsDotted);
        }
    }
    AP.Canvas.RemoveClip();
}

std::vector<TZoneLabel> PlaceZoneLabels(const TChartPainter& AP) {
    const std::vector<const TPriceZone*> zones = ShownZones(AP);
    // The data, an arrow reaching into the margin, the last-close tag and the labels placed.
    std::vector<TPixelRect> taken = ProtectedData(AP);
    taken.push_back(LastCloseTagBox(AP));
    AP.Canvas.SetFontSize(8);
    std::vector<TZoneLabel> placed;
    for (const TPriceZone* zone : zones) {
        const TPixelRect band = BandOf(AP, *zone);
        const TColor color = ColorsOf(*zone).Border;
        const std::string text = ZoneLabelText(*zone, AP.FS);
        TPixelRect box;
        if (PlaceInPlot(AP, text, band, taken, box)) {
            placed.push_back({box, text, color, false});
        } else if (PlaceInMargin(AP, zone->Lab(), band, taken, box)) {
            placed.push_back({box, zone->Lab(), color, true});
        } else {
            continue;
        }
        taken.push_back(box);
    }
    return placed;
}

void DrawZoneLabels(const TChartPainter& AP) {
    AP.Canvas.SetFontSize(8);
    for (const TZoneLabel& label : PlaceZoneLabels(AP)) {
        AP.Canvas.FilledRectangle(label.Box, label.Color, palette::White);
        AP.Canvas.TextOut(label.Box.Left + 4, label.Box.Top + 1, label.Text, label.Color);
    }
}

std::string HoveredZoneText(const TChartPainter& AP) {
    const int hover = AP.Scene.HoverIndex;
    const int y = AP.Scene.HoverY;
    if (hover < AP.Scene.First || hover > AP.Last() || y < 0) {
        return "";
    }
    const std::vector<TZoneLabel> labels = PlaceZoneLabels(AP);
    for (const TPriceZone* zone : ShownZones(AP)) {
        const TPixelRect band = BandOf(AP, *zone);
        if (y < band.Top || y > band.Bottom || hover < zone->FirstTouchIndex) {
            continue;
        }
        const std::string text = ZoneLabelText(*zone, AP.FS);
        const bool inFull = std::any_of(
            labels.begin(), labels.end(),
            [&text](const TZoneLabel& ALabel) { return !ALabel.InMargin && ALabel.Text == text; });
        if (!inFull) {
            return text;
        }
    }
    return "";
}

}  // namespace cotalys
