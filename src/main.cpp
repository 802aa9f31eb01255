#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/LineFeedBuffer.h"
#include "cli/QtMessages.h"
#include "ui/DesktopApp.h"

namespace {

const char* const NoDisplayMessage =
    "La fenetre de Cotalys demande une session graphique, et aucun affichage n'est joignable "
    "(DISPLAY, WAYLAND_DISPLAY).\n"
    "Sans fenetre, la ligne de commande fait le meme travail : cotalys --help\n";

// True when a display is named for the window: X11, Wayland, or a platform chosen by hand
// (QT_QPA_PLATFORM=offscreen, for instance).
bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

QtMessageHandler PreviousHandler = nullptr;

// Qt stops the program with an English message and an abort when the named display cannot be
// reached; this says it in French and exits as a command line that cannot run. Every other
// message goes where it went.
void ReportUnreachableDisplay(QtMsgType AType, const QMessageLogContext& AContext,
                              const QString& AMessage) {
    if (AType == QtFatalMsg && AMessage.contains(QStringLiteral("platform plugin"))) {
        std::fputs(NoDisplayMessage, stderr);
        std::_Exit(cotalys::ExitBadArguments);
    }
    PreviousHandler(AType, AContext, AMessage);
}

// Opens the desktop window when a display is named for it. Qt reads only the program's name:
// the options were the command line's.
int OpenWindow(char* AProgram, const cotalys::TDesktopOptions& AOptions) {
    if (!DisplayNamed()) {
        std::cerr << NoDisplayMessage;
        return cotalys::ExitBadArguments;
    }
    // Qt's messages go to the error stream as they come, whatever the command line held back.
    qInstallMessageHandler(nullptr);
    PreviousHandler = qInstallMessageHandler(ReportUnreachableDisplay);
    static int argc = 1;
    static char* argv[] = {AProgram, nullptr};
    return cotalys::RunDesktopApp(argc, argv, AOptions);
}

}  // namespace

// Without a subcommand the program opens its desktop window; with one, the command line runs it
// without a window.
int main(int argc, char** argv) {
    if (argc <= 1) {
        return OpenWindow(argv[0], {});
    }
    // Standard output is read by people and by other programs (grep, awk, cron mail): LF line
    // ends, while the report files keep theirs.
    cotalys::TLineFeedBuffer lineFeeds(std::cout.rdbuf());
    std::ostream out(&lineFeeds);
    cotalys::HoldQtMessages();
    const int exitCode = cotalys::RunCommandLine(
        argc, argv, out, std::cerr, [&argv](const cotalys::TCommonOptions& AOptions) {
            std::cerr << cotalys::TakeHeldQtMessages();
            return OpenWindow(argv[0], {AOptions.Symbol, AOptions.DelayMs, !AOptions.NoStore});
        });
    if (exitCode != cotalys::ExitSuccess) {
        std::cerr << cotalys::TakeHeldQtMessages();
    }
    return exitCode;
}
