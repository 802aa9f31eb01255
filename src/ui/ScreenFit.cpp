#include "ui/ScreenFit.h"

#include <algorithm>

namespace cotalys {

QRect FitFrameInArea(const QRect& AGeometry, const QMargins& AFrame, const QRect& AArea) {
    const QRect room = AArea.marginsRemoved(AFrame);
    QRect fitted(AGeometry.topLeft(), AGeometry.size().boundedTo(room.size()));
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() + 1 - fitted.height()));
    return fitted;
}

}  // namespace cotalys
