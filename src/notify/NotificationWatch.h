#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <vector>

namespace cotalys {

// How a notification ended while the program waited for it.
enum class TNotificationEnd {
    neClicked,  // the user clicked it (its default action)
    neClosed,   // it expired or the user dismissed it
    neTimedOut  // the wait ended first (or there was no wait)
};

// Listens on ABus for the user's answers to notifications: the service's ActionInvoked and
// NotificationClosed signals. Made before the notification is sent, so that no answer is missed.
class TNotificationWatch : public QObject {
    Q_OBJECT

public:
    explicit TNotificationWatch(QDBusConnection ABus);

    // Runs an event loop until the notification AId is clicked or closed, or ASeconds have
    // passed.
    TNotificationEnd Wait(uint AId, int ASeconds);

private slots:
    void ActionInvoked(uint AId, const QString& AAction);
    void NotificationClosed(uint AId, uint AReason);

private:
    // The first answer to the notification AId so far.
    TNotificationEnd AnswerTo(uint AId) const;

    QDBusConnection FBus;
    std::vector<uint> FClicked;
    std::vector<uint> FClosed;
};

}  // namespace cotalys
