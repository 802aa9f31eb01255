#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace cotalys {

// The geometry of a window (AGeometry, its client area) whose frame, AGeometry grown by AFrame,
// lies within AArea: shrunk to the area when larger, then moved into it. A window that already
// fits keeps its place and size.
QRect FitFrameInArea(const QRect& AGeometry, const QMargins& AFrame, const QRect& AArea);

// Brings the top-level AWindow, title bar and borders included, within the available area of its
// screen; until the window manager has framed it, room is kept for a title bar and borders. A
// maximised or full-screen window is left to the screen.
void FitToScreen(QWidget* AWindow);

}  // namespace cotalys
