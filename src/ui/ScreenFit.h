#pragma once

#include <QMargins>
#include <QRect>

namespace cotalys {

// The geometry of a window (AGeometry, its client area) whose frame, AGeometry grown by AFrame,
// lies within AArea: shrunk to the area when larger, then moved into it. A window that already
// fits keeps its place and size.
QRect FitFrameInArea(const QRect& AGeometry, const QMargins& AFrame, const QRect& AArea);

}  // namespace cotalys
