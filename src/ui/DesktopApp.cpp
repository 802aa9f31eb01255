/*
 * Starts the desktop program. It sets the application's names, desktop entry and icon, installs
 * French Qt texts and font substitutes, then builds the main window from the options, shows it and
 * runs the event loop. exec's result becomes the process exit code.
 */
#include "ui/DesktopApp.h"

#include <QApplication>
#include <QIcon>

#include "notify/Notify.h"
#include "ui/MainForm.h"
#include "ui/QtTexts.h"
#include "ui/WindowFont.h"

namespace cotalys {

int RunDesktopApp(int argc, char** argv, const TDesktopOptions& AOptions) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cotalys"));
    // The platform adds the display name to every window title that does not end with it.
    QApplication::setApplicationDisplayName(QStringLiteral("Cotalys"));
    QApplication::setDesktopFileName(QString::fromLatin1(DesktopEntryName));
    // Read from the Qt resource system, as the ':' prefix marks.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/cotalys.svg")));
    InstallFrenchQtTexts(&application);
    InstallFontSubstitutes();
    TMainForm window;
    window.SetBatchDelayMs(AOptions.BatchDelayMs);
    window.SetUseStore(AOptions.UseStore);
    window.show();
    // The window is already shown when the symbol is opened.
    if (!AOptions.Symbol.empty()) {
        window.OpenSymbol(AOptions.Symbol);
    }
    return QApplication::exec();
}

}  // namespace cotalys
