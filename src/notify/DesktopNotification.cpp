#include "notify/DesktopNotification.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace cotalys {
namespace {

const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString ConnectionName = QStringLiteral("cotalys-notification");
// How long the service may take to answer, in milliseconds.
constexpr int ReplyTimeoutMs = 10000;

QString FromUtf8(const std::string& AText) {
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

}  // namespace

const char* const DesktopEntryName = "io.github.cotalys.Cotalys";
const char* const IconName = "cotalys";

std::string NotificationFailureCause(const QDBusError& AError) {
    switch (AError.type()) {
        case QDBusError::ServiceUnknown:
            return "service de notification absent du bus";
        case QDBusError::NoReply:
        case QDBusError::Timeout:
        case QDBusError::TimedOut:
            return "le service de notification ne repond pas";
        case QDBusError::AccessDenied:
            return "acces refuse par le bus de session";
        case QDBusError::Disconnected:
        case QDBusError::NoServer:
        case QDBusError::NoNetwork:
        case QDBusError::BadAddress:
            return "bus de session injoignable";
        case QDBusError::UnknownMethod:
        case QDBusError::UnknownInterface:
        case QDBusError::UnknownObject:
        case QDBusError::InvalidArgs:
        case QDBusError::InvalidSignature:
        case QDBusError::NotSupported:
            return "le service de notification refuse la demande";
        default:
            return "erreur D-Bus " + AError.name().toStdString();
    }
}

TNotificationEnd SendDesktopNotification(const TScanNotice& ANotice, int AWaitSeconds) {
    // The command line runs without a Qt application; the bus connection needs one.
    std::unique_ptr<QCoreApplication> application;
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "cotalys";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    std::string error;
    TNotificationEnd end = TNotificationEnd::neTimedOut;
    {
        // The address named now, read afresh: the bus library keeps the first one it saw.
        const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        QDBusConnection bus =
            address.isEmpty()
                ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName)
                : QDBusConnection::connectToBus(address, ConnectionName);
        if (!bus.isConnected()) {
            error = "Notification non affichee : pas de bus de session D-Bus";
        } else {
            // A plain method call: a QDBusInterface would introspect the service first, and Qt
            // keeps what it learns past the connection's end (a leak LeakSanitizer reports).
            QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, ServiceName,
                                                               QStringLiteral("Notify"));
            // Listening before the notification exists: a click cannot come before it.
            std::optional<TNotificationWatch> watch;
            if (AWaitSeconds > 0) {
                watch.emplace(bus);
            }
            QVariantMap hints;
            hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(DesktopEntryName));
            if (ANotice.Critical) {
                // The notification's urgency levels: 0 low, 1 normal, 2 critical (a byte).
                hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(2));
            }
            call << QStringLiteral("Cotalys") << 0u << QString::fromLatin1(IconName)
                 << FromUtf8(ANotice.Title) << FromUtf8(ANotice.Body).toHtmlEscaped()
                 << QStringList{QStringLiteral("default"), QStringLiteral("Ouvrir Cotalys")}
                 << hints << -1;
            const QDBusReply<uint> reply = bus.call(call, QDBus::Block, ReplyTimeoutMs);
            if (!reply.isValid()) {
                error = "Notification non affichee : " + NotificationFailureCause(reply.error());
            } else if (watch) {
                end = watch->Wait(reply.value(), AWaitSeconds);
            }
        }
    }
    QDBusConnection::disconnectFromBus(ConnectionName);
    if (!error.empty()) {
        throw ENotificationNotShown(error);
    }
    return end;
}

}  // namespace cotalys
