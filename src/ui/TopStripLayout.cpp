/*
 * Computes where the top-strip controls go from font metrics and a client width, without touching
 * any widget. Widths come from measured captions and sample texts padded by multiples of the gap
 * g. Groups are then placed left to right, moving to a new row when a group would cross the right
 * margin. Finally the location box absorbs the free width of its row, and Rows and StripHeight
 * follow from the rows used.
 */
#include "ui/TopStripLayout.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <vector>

#include "ui/Captions.h"

namespace cotalys {

// Labels and the source and years lists keep their own heights; every other item, the end date box
// included, uses ControlHeight.
bool TTopStripLayout::TakesControlHeight(TStripItem AItem) {
    switch (AItem) {
        case TStripItem::siSymbolLabel:
        case TStripItem::siEndLabel:
        case TStripItem::siSourceLabel:
        case TStripItem::siSource:
        case TStripItem::siYears:
            return false;
        default:
            return true;
    }
}

TTopStripLayout LayoutTopStrip(const QFontMetrics& AMetrics, int AClientWidth) {
    const auto width = [&](const QString& AText) { return AMetrics.horizontalAdvance(AText); };
    TTopStripLayout layout;
    // With "M" 14 px wide, g = 7, and each button is its caption plus 21.
    const int g = std::max(width(QStringLiteral("M")) / 2, 4);
    layout.Gap = g;
    // The height of "Ag" covers ascenders and descenders; g + 4 adds the padding.
    layout.ControlHeight = AMetrics.size(0, QStringLiteral("Ag")).height() + g + 4;

    const auto button = [&](const QString& ACaption) { return width(ACaption) + 3 * g; };
    const auto set = [&](TStripItem AItem, int AWidth) {
        layout.Slots[static_cast<int>(AItem)].Width = AWidth;
    };
    set(TStripItem::siSymbolLabel, width(SymbolCaption));
    set(TStripItem::siSymbol, 2 * g + width(QStringLiteral("WWWW.WWW")));
    set(TStripItem::siEndLabel, width(EndDateCaption));
    // Room for the date and the calendar's arrow.
    set(TStripItem::siEndDate, 6 * g + width(QStringLiteral("00/00/0000")));
    set(TStripItem::siSourceLabel, width(SourceCaption));
    set(TStripItem::siSource, 6 * g + width(SourceCaptions.front()));
    set(TStripItem::siLocation, 12 * width(QStringLiteral("W")));
    set(TStripItem::siBrowse, button(BrowseCaption));
    set(TStripItem::siLoad, button(LoadCaption));
    set(TStripItem::siExport, button(ExportCaption));
    set(TStripItem::siScan, button(ScanCaption));
    set(TStripItem::siSizing, button(SizingCaption));
    set(TStripItem::siBacktest, button(BacktestCaption));
    set(TStripItem::siYears, 6 * g + width(YearsCaptions.back()));

    // The groups that stay on one row, in their order on screen: each is a run of items.
    using I = TStripItem;
    const std::vector<std::pair<I, I>> groups = {
        {I::siSymbolLabel, I::siSymbol}, {I::siEndLabel, I::siEndDate},
        {I::siSourceLabel, I::siSource}, {I::siLocation, I::siBrowse},
        {I::siLoad, I::siLoad},          {I::siExport, I::siExport},
        {I::siScan, I::siScan},          {I::siSizing, I::siSizing},
        {I::siBacktest, I::siYears}};
    // groupWidth starts at -g so that only the gaps between items are counted: items of 40 and 100
    // with g 7 give 147. A group moves to a new row when it would leave less than g at the right
    // edge. This never happens while it is first in its row (x == g), so every row holds at least
    // one group. For example, with width 600, x 500, group 100 and g 7: 500 + 100 + 7 > 600, so
    // the group wraps.
    int row = 0;
    int x = g;
    for (const auto& [first, last] : groups) {
        int groupWidth = -g;
        for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
            groupWidth += layout.Slots[i].Width + g;
        }
        if (x > g && x + groupWidth + g > AClientWidth) {
            ++row;
            x = g;
        }
        for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
            layout.Slots[i].Row = row;
            layout.Slots[i].Left = x;
            x += layout.Slots[i].Width + g;
        }
    }
    layout.Rows = row + 1;

    // The location box widens by what its row leaves free on the right, and the rest of its row
    // moves along.
    const TStripSlot location = layout.Slot(I::siLocation);
    // rowEnd is the right edge of the furthest item in the location box's row.
    int rowEnd = 0;
    for (const TStripSlot& slot : layout.Slots) {
        if (slot.Row == location.Row) {
            rowEnd = std::max(rowEnd, slot.Left + slot.Width);
        }
    }
    // Items to the right of the location box in its row shift by spare, and the box widens by
    // spare, so the row ends g from the right edge. Client 800, g 7 and rowEnd 700 give spare 93.
    const int spare = std::max(0, AClientWidth - g - rowEnd);
    for (TStripSlot& slot : layout.Slots) {
        if (slot.Row == location.Row && slot.Left > location.Left) {
            slot.Left += spare;
        }
    }
    layout.Slots[static_cast<int>(I::siLocation)].Width += spare;
    // For 2 rows with ControlHeight 27 and g 7: 7 + 2 × 34 = 75.
    layout.StripHeight = layout.RowTop(layout.Rows);
    return layout;
}

}  // namespace cotalys
