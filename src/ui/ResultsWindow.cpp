/*
 * Gives the scanner and backtest results windows their shared frame: placement over the owner, an
 * edge-to-edge column topped by a fixed-height info strip, a CSV button that starts disabled, and
 * a watched launch of xdg-open. BuildResultsLayout returns the pointers the window fills in, while
 * OpenWithDesktop runs on its own and reports a failure in a warning box.
 */
#include "ui/ResultsWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ui/MessageBox.h"
#include "ui/ScreenFit.h"

namespace cotalys {

void CentreOnOwner(QWidget* AWindow, const QWidget* AOwner) {
    if (AOwner != nullptr) {
        // Puts the window's centre on the owner's centre; FitToScreen then pulls it back inside
        // the screen if that placed it past an edge.
        AWindow->move(AOwner->geometry().center() - AWindow->rect().center());
    }
    FitToScreen(AWindow);
}

TResultsLayout BuildResultsLayout(QWidget* AWindow) {
    // Escape closes a results window as it closes a dialog.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), AWindow);
    QObject::connect(close, &QShortcut::activated, AWindow, &QWidget::close);
    auto* column = new QVBoxLayout(AWindow);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* panel = new QWidget(AWindow);
    panel->setFixedHeight(36);
    auto* strip = new QHBoxLayout(panel);
    strip->setContentsMargins(8, 0, 8, 0);
    auto* info = new QLabel(panel);
    info->setObjectName(QStringLiteral("info"));
    strip->addWidget(info, 1);
    column->addWidget(panel);
    return {column, info, strip};
}

QPushButton* NewOpenCsvButton(QWidget* AParent, const QString& AToolTip) {
    auto* button = new QPushButton(QStringLiteral("Ouvrir le CSV"), AParent);
    button->setObjectName(QStringLiteral("openCsv"));
    button->setToolTip(AToolTip);
    button->setEnabled(false);
    return button;
}

void OpenWithDesktop(QWidget* AParent, const QString& AFile) {
    // The desktop's opener says only once it has run whether an application took the file, so it
    // is watched rather than started and forgotten. It has no parent: closing the window must not
    // end the application it started.
    auto* opener = new QProcess;
    // The QPointer becomes null if the window is destroyed before xdg-open ends, so a late failure
    // shows no box instead of using a dead parent.
    const QPointer<QWidget> parent(AParent);
    const auto fail = [parent, AFile]() {
        if (parent) {
            ShowMessage(parent, TMessageKind::mkWarning,
                        QStringLiteral("Aucune application n'a ouvert le fichier :\n") + AFile);
        }
    };
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, fail](int AExitCode, QProcess::ExitStatus AStatus) {
                         opener->deleteLater();
                         if (AStatus != QProcess::NormalExit || AExitCode != 0) {
                             fail();
                         }
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, fail](QProcess::ProcessError AError) {
                         // Other errors such as a crash are followed by finished, which already
                         // deletes the opener and reports; a process that failed to start never
                         // emits finished, so it is handled here.
                         if (AError == QProcess::FailedToStart) {
                             opener->deleteLater();
                             fail();
                         }
                     });
    opener->start(QStringLiteral("xdg-open"), {AFile});
}

}  // namespace cotalys
