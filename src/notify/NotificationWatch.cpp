/*
 * Collects, for each notification id, the answers the notification service signals on the bus, and
 * waits for one of them. The constructor subscribes before any notification is sent. Wait pumps Qt
 * events so the slots can fill FClicked and FClosed, which AnswerTo reads.
 */
#include "notify/NotificationWatch.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>

namespace cotalys {
namespace {

const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

TNotificationWatch::TNotificationWatch(QDBusConnection ABus) : FBus(std::move(ABus)) {
    // An empty service name accepts these signals from any sender; the path and interface narrow
    // them to the notification service.
    FBus.connect(QString(), ObjectPath, ServiceName, QStringLiteral("ActionInvoked"), this,
                 SLOT(ActionInvoked(uint, QString)));
    FBus.connect(QString(), ObjectPath, ServiceName, QStringLiteral("NotificationClosed"), this,
                 SLOT(NotificationClosed(uint, uint)));
}

TNotificationEnd TNotificationWatch::AnswerTo(uint AId) const {
    // A click closes the notification too: the click stands.
    if (std::find(FClicked.begin(), FClicked.end(), AId) != FClicked.end()) {
        return TNotificationEnd::neClicked;
    }
    if (std::find(FClosed.begin(), FClosed.end(), AId) != FClosed.end()) {
        return TNotificationEnd::neClosed;
    }
    return TNotificationEnd::neTimedOut;
}

TNotificationEnd TNotificationWatch::Wait(uint AId, int ASeconds) {
    QElapsedTimer clock;
    clock.start();
    while (AnswerTo(AId) == TNotificationEnd::neTimedOut &&
           clock.elapsed() < static_cast<qint64>(ASeconds) * 1000) {
        // Each pass waits at most 200 ms for events, so the deadline is checked at least that
        // often. With ASeconds of 0 or less, the loop never runs.
        QEventLoop().processEvents(QEventLoop::WaitForMoreEvents, 200);
    }
    return AnswerTo(AId);
}

void TNotificationWatch::ActionInvoked(uint AId, const QString& AAction) {
    if (AAction == QStringLiteral("default")) {
        FClicked.push_back(AId);
    }
}

void TNotificationWatch::NotificationClosed(uint AId, uint) {
    FClosed.push_back(AId);
}

}  // namespace cotalys
