#pragma once

#include <QDBusError>
#include <string>

#include "core/Core.h"
#include "notify/NotificationWatch.h"
#include "notify/ScanNotice.h"

namespace cotalys {

// The program's desktop entry (its file name without ".desktop", which is also the software
// centre's id of the program): the notification names it so that a click on it opens Cotalys.
extern const char* const DesktopEntryName;
// The icon of the program in the desktop's icon theme.
extern const char* const IconName;

// The desktop could not show the notification: no session bus, no service on it, or a refusal.
class ENotificationNotShown : public EFinanceError {
public:
    using EFinanceError::EFinanceError;
    const char* ClassName() const noexcept override { return "ENotificationNotShown"; }
};

// Why the notification service could not be reached or refused, in French: the bus's own texts
// are English. An error of no known kind is named by its D-Bus name.
std::string NotificationFailureCause(const QDBusError& AError);

// Shows ANotice through the freedesktop notification service on the session bus
// (org.freedesktop.Notifications, method Notify), the body's markup characters escaped, then
// waits up to AWaitSeconds for the user to click it or close it. Throws ENotificationNotShown
// with a French reason when there is no session bus, no service on it, or it refuses.
TNotificationEnd SendDesktopNotification(const TScanNotice& ANotice, int AWaitSeconds = 0);

}  // namespace cotalys
