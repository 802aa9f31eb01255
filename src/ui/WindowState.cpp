/*
 * Keeps the start folder of each kind of file dialog in the window-state INI file, under one key
 * per kind. Each call opens that file afresh through QSettings.
 */
#include "ui/WindowState.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "core/Core.h"

namespace cotalys {

namespace {

QString FolderKey(TFileFolder AKind) {
    // Any kind other than ffPriceFiles uses the images key.
    return AKind == TFileFolder::ffPriceFiles ? QStringLiteral("dossiers/cours")
                                              : QStringLiteral("dossiers/images");
}

}  // namespace

QString WindowStateFile() {
    return QString::fromStdString((StateDir() / "window.ini").string());
}

std::filesystem::path LastFolder(TFileFolder AKind) {
    const QSettings state(WindowStateFile(), QSettings::IniFormat);
    const QString folder = state.value(FolderKey(AKind)).toString();
    // A folder that was never stored, or has since been deleted, falls back to DocumentsDir.
    if (!folder.isEmpty() && QDir(folder).exists()) {
        return folder.toStdString();
    }
    return DocumentsDir();
}

void RememberFolder(TFileFolder AKind, const QString& AFile) {
    // A state that cannot be written costs only the next dialog's folder: nothing is reported.
    QSettings state(WindowStateFile(), QSettings::IniFormat);
    // Stores the absolute directory containing AFile, not the file itself.
    state.setValue(FolderKey(AKind), QFileInfo(AFile).absolutePath());
}

}  // namespace cotalys
