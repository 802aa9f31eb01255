/*
 * Keeps a window and its frame inside the screen's available area, shrinking it first and then
 * sliding it in.
 */
#include "ui/ScreenFit.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace cotalys {

QRect FitFrameInArea(const QRect& AGeometry, const QMargins& AFrame, const QRect& AArea) {
    const QRect room = AArea.marginsRemoved(AFrame);
    QRect fitted(AGeometry.topLeft(), AGeometry.size().boundedTo(room.size()));
    // The upper bound is the last left edge at which the window still ends inside the room: a room
    // 300 wide at 0 and a window 200 wide allow 0 to 100.
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() + 1 - fitted.height()));
    return fitted;
}

void FitToScreen(QWidget* AWindow) {
    const QScreen* screen = AWindow->screen();
    if (screen == nullptr || AWindow->isMaximized() || AWindow->isFullScreen()) {
        return;
    }
    const QRect inner = AWindow->geometry();
    const QRect outer = AWindow->frameGeometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                   outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // An unknown frame leaves both geometries equal, so it is estimated from the font, with two
    // and a half lines on top.
    if (frame.isNull()) {
        const int line = AWindow->fontMetrics().height();
        frame = QMargins(line / 2, 2 * line + line / 2, line / 2, line / 2);
    }
    AWindow->setGeometry(FitFrameInArea(inner, frame, screen->availableGeometry()));
}

}  // namespace cotalys
