/*
 * Installing HoldMessage as Qt's handler appends each message and a line break to Held under
 * HeldLock, and TakeHeldQtMessages hands that buffer over.
 */
#include "cli/QtMessages.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <mutex>

namespace cotalys {
namespace {

std::mutex HeldLock;
std::string Held;

void HoldMessage(QtMsgType AType, const QMessageLogContext&, const QString& AMessage) {
    const std::lock_guard<std::mutex> lock(HeldLock);
    Held += AMessage.toStdString() + "\n";
    if (AType == QtFatalMsg) {
        std::fputs(Held.c_str(), stderr);
        Held.clear();
    }
}

}  // namespace

void HoldQtMessages() {
    qInstallMessageHandler(HoldMessage);
}

std::string TakeHeldQtMessages() {
    const std::lock_guard<std::mutex> lock(HeldLock);
    std::string messages;
    // The swap leaves Held empty under the lock, so no message is returned twice.
    messages.swap(Held);
    return messages;
}

}  // namespace cotalys
