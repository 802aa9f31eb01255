/*
 * Builds the menu bar, the keyboard's tab order and the About box, keeps the menu actions' enabled
 * state in step with the running work, and saves and restores the window's layout and last
 * request. Each menu action calls one of the window's click methods. UpdateActions reads the busy,
 * loading and run flags together with the buttons' enabled state, so it is called again whenever
 * these change. RestoreState and SaveState share one INI file and a per-source list of locations,
 * which SourceChange also keeps in step with the location box.
 */
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <array>
#include <functional>

#include "chart/ChartView.h"
#include "core/Core.h"
#include "ui/DateBox.h"
#include "ui/FocusMark.h"
#include "ui/MainForm.h"
#include "ui/MessageBox.h"
#include "ui/WindowState.h"

namespace cotalys {

namespace {

// A menu entry with its mnemonic in ACaption and an optional shortcut.
QAction* AddAction(QMenu* AMenu, const QString& ACaption, const QKeySequence& AShortcut,
                   std::function<void()> AOnTrigger) {
    // An empty key sequence leaves the entry without a shortcut.
    QAction* action = AMenu->addAction(ACaption);
    action->setShortcut(AShortcut);
    // With the menu as context object, the connection ends when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, AMenu, std::move(AOnTrigger));
    return action;
}

// Keys of the INI state file, grouped into the window's layout ("fenetre") and the last request
// ("demande").
const QString GeometryKey = QStringLiteral("fenetre/geometrie");
const QString SplitterKey = QStringLiteral("fenetre/separateur");
const QString SymbolKey = QStringLiteral("demande/symbole");
const QString SourceKey = QStringLiteral("demande/source");
// One location per source; a state written before kept only the shown source's.
const QString LocationsKey = QStringLiteral("demande/emplacements");
// Read only when the list key is absent; SaveState removes it, so it is only met in a state file
// written before the list existed.
const QString LocationKey = QStringLiteral("demande/emplacement");

}  // namespace

void TMainForm::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Fichier"));
    FActOpen = AddAction(file, QStringLiteral("&Ouvrir un fichier de cours..."),
                         QKeySequence(QStringLiteral("Ctrl+O")), [this]() { OpenFileClick(); });
    FActExport = AddAction(file, QStringLiteral("&Exporter le graphique en PNG..."),
                           QKeySequence(QStringLiteral("Ctrl+E")), [this]() { ExportClick(); });
    file->addSeparator();
    AddAction(file, QStringLiteral("&Quitter"), QKeySequence(QStringLiteral("Ctrl+Q")),
              [this]() { close(); });

    QMenu* analysis = menuBar()->addMenu(QStringLiteral("&Analyse"));
    FActLoad = AddAction(analysis, QStringLiteral("&Charger"), QKeySequence(Qt::Key_F5),
                         [this]() { LoadClick(); });
    FActBacktest = AddAction(analysis, QStringLiteral("&Backtest CAC 40"), QKeySequence(),
                             [this]() { BacktestClick(); });
    FActScan = AddAction(analysis, QStringLiteral("&Scanner du jour"), QKeySequence(),
                         [this]() { ScanClick(); });
    AddAction(analysis, QStringLiteral("&Ouvrir les resultats du scanner..."), QKeySequence(),
              [this]() { OpenScanResultsClick(); });
    AddAction(analysis, QStringLiteral("Mes &positions..."), QKeySequence(QStringLiteral("Ctrl+P")),
              [this]() { ShowPositions(); });
    analysis->addSeparator();
    FActStop = AddAction(analysis, QStringLiteral("A&rreter"), QKeySequence(Qt::Key_Escape),
                         [this]() { StopClick(); });

    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Reglages"));
    AddAction(settings, QStringLiteral("&Taille de position..."), QKeySequence(),
              [this]() { SizingClick(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("Ai&de"));
    AddAction(help, QStringLiteral("&A propos de Cotalys"), QKeySequence(),
              [this]() { AboutClick(); });
    // UpdateActions returns early until FActLoad exists, so this is the first call that sets the
    // actions' state.
    UpdateActions();
}

void TMainForm::SetUpKeyboard() {
    // The chart paints all of its surface, so its focus is drawn over it.
    FChartFocus = new TFocusMark(FChart);
    // The thirteen widgets in the order they appear on screen, from the symbol box down to the
    // log.
    const std::array<QWidget*, 13> screenOrder = {
        FEditSymbol, FEditEndDate, FComboSource, FEditLocation, FBtnBrowse, FBtnLoad, FBtnExport,
        FBtnScan,    FBtnSizing,   FBtnBacktest, FComboYears,   FChart,     FLog};
    // Links each widget to the next one, twelve calls in all; stopping at i + 1 keeps the last
    // index inside the array.
    for (std::size_t i = 0; i + 1 < screenOrder.size(); ++i) {
        setTabOrder(screenOrder[i], screenOrder[i + 1]);
    }
    // The keyboard moves in the log (Ctrl+Home, Ctrl+End, pages) as in any read-only text.
    FLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMainForm::UpdateActions() {
    // Busy and run changes can come before the menus are built; every action pointer is set
    // together in BuildMenus, so one check covers them all.
    if (FActLoad == nullptr) {
        return;
    }
    FActOpen->setEnabled(!FBusy);
    FActLoad->setEnabled(!FBusy);
    FActBacktest->setEnabled(!FBusy);
    FActScan->setEnabled(!FBusy);
    // Follows the export button, which ShowReview enables once a review is on display.
    FActExport->setEnabled(FBtnExport->isEnabled());
    // Escape reaches the other controls when there is nothing to stop.
    FActStop->setEnabled(FLoading || (FBacktestRunning && FBtnBacktest->isEnabled()) ||
                         (FScanRunning && FBtnScan->isEnabled()));
}

void TMainForm::AboutClick() {
    // The placeholders are numbered, so the version fills %1, the Qt version %2 and the escaped
    // licence text %3, whatever order they take in the HTML; each newline of the licence becomes a
    // line break.
    ShowMessage(
        this, TMessageKind::mkAbout,
        QStringLiteral(
            "<p><b>Cotalys %1</b><br>Analyse technique des valeurs du CAC 40 : graphique, signaux "
            "d'entree, backtest et scanner du jour.</p>"
            "<p>%3</p>"
            "<p>Bibliotheques utilisees :<br>"
            "Qt %2 (LGPL v3)<br>"
            "libcurl (licence curl, de type MIT)<br>"
            "PCRE2 (BSD)<br>"
            "nlohmann/json (MIT)<br>"
            "utf8proc (MIT)<br>"
            "SQLite (domaine public) et SQLiteCpp (MIT)<br>"
            "cpp-httplib (MIT)<br>"
            "CLI11 (BSD 3 clauses)<br>"
            "OpenSSL (Apache 2.0)</p>")
            .arg(QStringLiteral(COTALYS_VERSION), QString::fromLatin1(qVersion()),
                 QString::fromLatin1(LicenceNotice())
                     .toHtmlEscaped()
                     .replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
}

void TMainForm::RestoreState() {
    const QSettings state(WindowStateFile(), QSettings::IniFormat);
    // An absent key gives an empty array, which these calls reject, so the built layout stays.
    restoreGeometry(state.value(GeometryKey).toByteArray());
    FSplitter->restoreState(state.value(SplitterKey).toByteArray());
    if (state.contains(SymbolKey)) {
        FEditSymbol->setText(state.value(SymbolKey).toString());
    }
    // A missing source reads as 0; a stored index outside the combo or the list returns here,
    // before any location is read.
    const int source = state.value(SourceKey, 0).toInt();
    if (source < 0 || source >= FComboSource->count() ||
        source >= static_cast<int>(FLocations.size())) {
        return;
    }
    const QStringList locations = state.value(LocationsKey).toStringList();
    // value() gives an empty string past the end of the stored list, so a shorter list leaves the
    // remaining sources empty.
    for (std::size_t i = 0; i < FLocations.size(); ++i) {
        FLocations[i] = locations.value(static_cast<qsizetype>(i));
    }
    if (!state.contains(LocationsKey)) {
        FLocations[static_cast<std::size_t>(source)] = state.value(LocationKey).toString();
    }
    FEditLocation->setText(FLocations[static_cast<std::size_t>(FLocationSource)]);
    FComboSource->setCurrentIndex(source);
}

void TMainForm::SaveState() {
    // A state that cannot be written costs only the next start's layout: nothing is reported.
    QSettings state(WindowStateFile(), QSettings::IniFormat);
    state.setValue(GeometryKey, saveGeometry());
    state.setValue(SplitterKey, FSplitter->saveState());
    state.setValue(SymbolKey, FEditSymbol->text());
    state.setValue(SourceKey, FComboSource->currentIndex());
    // The location being edited is stored in its source's slot first; otherwise text typed since
    // the last source change would be lost.
    if (FLocationSource >= 0 && FLocationSource < static_cast<int>(FLocations.size())) {
        FLocations[static_cast<std::size_t>(FLocationSource)] = FEditLocation->text();
    }
    state.setValue(LocationsKey, QStringList(FLocations.begin(), FLocations.end()));
    // Once the list is written, the single-location key is dropped so that the next start reads
    // the list.
    state.remove(LocationKey);
}

}  // namespace cotalys
