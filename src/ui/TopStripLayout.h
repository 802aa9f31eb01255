#pragma once

#include <array>

class QFontMetrics;

namespace cotalys {

// The controls of the main window's top strip, in their order on screen.
enum class TStripItem {
    siSymbolLabel,
    siSymbol,
    siEndLabel,
    siEndDate,
    siSourceLabel,
    siSource,
    siLocation,
    siBrowse,
    siLoad,
    siExport,
    siScan,
    siSizing,
    siBacktest,
    siYears
};

inline constexpr int StripItemCount = 14;

// Place of one control: its row, from 0 at the top, and its span in that row.
struct TStripSlot {
    int Row = 0;
    int Left = 0;
    int Width = 0;
};

// Where the top strip's controls go for one font and one strip width. Everything derives from
// text measures, so a larger font gives a taller strip and wider buttons.
struct TTopStripLayout {
    int Gap = 0;            // half the width of "M", at least 4
    int ControlHeight = 0;  // edit boxes and buttons
    int Rows = 1;
    int StripHeight = 0;  // each row's ControlHeight with a gap above and below it
    std::array<TStripSlot, StripItemCount> Slots;

    const TStripSlot& Slot(TStripItem AItem) const { return Slots[static_cast<int>(AItem)]; }
    // The top of row ARow in the strip.
    int RowTop(int ARow) const { return Gap + ARow * (ControlHeight + Gap); }
    // True for the controls whose height follows ControlHeight (not labels or lists; the end
    // date box is an edit box).
    static bool TakesControlHeight(TStripItem AItem);
};

// Lays the strip out from left to right, a label always beside its control and the period beside
// the backtest button; what the width cannot hold goes to a next row, so no control is ever cut.
// The location box takes the spare width of its row, never less than twelve "W".
TTopStripLayout LayoutTopStrip(const QFontMetrics& AMetrics, int AClientWidth);

}  // namespace cotalys
