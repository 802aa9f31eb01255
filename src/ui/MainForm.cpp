/*
 * The main window. A top strip holds the symbol, end day, source and run buttons; a vertical
 * splitter holds the chart and a read-only log; a status bar holds a progress bar. The constructor
 * places the strip's controls at fixed first places. Once the window is visible, LayoutTopPanel
 * re-places them from font metrics whenever the strip resizes, the font changes or the window
 * moves to another screen. FBusy, FLoading, FBacktestRunning and FScanRunning decide through
 * SetBusy which controls stay enabled, and closeEvent uses them to stop runs and to postpone
 * closing. Sizing settings come from an ini file, are saved back to it and are handed to an open
 * positions window.
 */
#include "ui/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "backtest/Backtest.h"
#include "chart/ChartView.h"
#include "ui/Captions.h"
#include "ui/DateBox.h"
#include "ui/FocusMark.h"
#include "ui/MessageBox.h"
#include "ui/PngSaveDialog.h"
#include "ui/PositionsForm.h"
#include "ui/ScannerResultsForm.h"
#include "ui/ScreenFit.h"
#include "ui/SizingSettingsForm.h"
#include "ui/TopStripLayout.h"
#include "ui/UiText.h"
#include "ui/WindowFont.h"
#include "ui/WindowState.h"

namespace cotalys {

namespace {

// A push button of the top strip at its first place, with its tooltip and click handler.
QPushButton* AddButton(QWidget* AParent, const QString& ACaption, const QRect& ABounds,
                       const QString& AToolTip, std::function<void()> AOnClick) {
    auto* button = new QPushButton(ACaption, AParent);
    button->setGeometry(ABounds);
    // Enter on the focused button activates it, as Space does.
    button->setAutoDefault(true);
    if (!AToolTip.isEmpty()) {
        button->setToolTip(AToolTip);
    }
    // AParent is the connection's context, so the handler is disconnected when the parent is
    // destroyed.
    QObject::connect(button, &QPushButton::clicked, AParent, std::move(AOnClick));
    return button;
}

QLabel* AddLabel(QWidget* AParent, const QString& ACaption, int ALeft, int ATop) {
    auto* label = new QLabel(ACaption, AParent);
    label->move(ALeft, ATop);
    // Only the label's top-left corner is given, so adjustSize fits its size to the caption.
    label->adjustSize();
    return label;
}

QComboBox* AddList(QWidget* AParent, const QStringList& AItems, int ASelected,
                   const QRect& ABounds) {
    auto* list = new QComboBox(AParent);
    list->addItems(AItems);
    list->setCurrentIndex(ASelected);
    list->setGeometry(ABounds);
    return list;
}

// SetBusy sets this on entering the busy state and does not reset it on leaving, so the next
// status is up to the caller.
const QString BusyStatus = QStringLiteral("Chargement en cours...");

}  // namespace

TMainForm::TMainForm(QWidget* AOwner) : QMainWindow(AOwner) {
    setWindowTitle(QStringLiteral("Analyse technique - MACD / RSI / Volumes"));
    ApplyWindowFont(this);
    // A first size, centred on the primary screen. FitToScreen then pulls the window inside the
    // screen, and does so again at the first show, when the frame is known.
    resize(1280, 860);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    FSymbolListFile = SymbolListFile();
    // Loaded before the controls exist, so every later run and dialog starts from the saved
    // sizing.
    FSizing.LoadFromIni(TSizingParams::IniFileName());
    BuildControls();
    BuildMenus();
    SetUpKeyboard();
    RestoreState();
    FitToScreen(this);
    // The empty first chart says what to do, and the symbol box takes what is typed.
    FChart->ClearData(EmptyChartHint);
    FEditSymbol->setFocus();
    NoteScheduledScan();
    // FUIReady is set last, so LayoutTopPanel does nothing while the constructor is still
    // building. The filter is installed after it, so only later resizes and keys of the strip
    // reach eventFilter.
    FUIReady = true;
    FTopPanel->installEventFilter(this);
}

TMainForm::~TMainForm() {
    // The chart is cleared and the review and market data freed in this body, before Qt deletes
    // the child widgets with the window.
    if (FChart != nullptr) {
        FChart->ClearData("");
    }
    FReview.reset();
    FMarket.reset();
    // The override cursor is an application-wide stack, so a window destroyed while busy would
    // otherwise leave the busy cursor in place.
    if (FBusyCursor) {
        QApplication::restoreOverrideCursor();
    }
}

void TMainForm::BuildControls() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    FTopPanel = new QWidget(central);
    FTopPanel->setObjectName(QStringLiteral("topPanel"));
    // 44 px is only the first height; LayoutTopPanel replaces it with the layout's strip height.
    FTopPanel->setFixedHeight(44);
    column->addWidget(FTopPanel);
    BuildTopStrip();

    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("status"));
    statusBar()->addWidget(FStatus, 1);
    FProgress = new QProgressBar(this);
    FProgress->setObjectName(QStringLiteral("runProgress"));
    FProgress->setFormat(QStringLiteral("titre %v sur %m"));
    FProgress->setMaximumWidth(220);
    FProgress->hide();
    statusBar()->addPermanentWidget(FProgress);

    FSplitter = new QSplitter(Qt::Vertical, central);
    FSplitter->setHandleWidth(4);
    FSplitter->setChildrenCollapsible(false);
    column->addWidget(FSplitter, 1);
    FChart = new TStockChartView(FSplitter);
    FLog = new QPlainTextEdit(FSplitter);
    FLog->setObjectName(QStringLiteral("log"));
    FLog->setReadOnly(true);
    FLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    ApplyLogFont(FLog);
    FSplitter->addWidget(FChart);
    FSplitter->addWidget(FLog);
    FSplitter->setStretchFactor(0, 1);
    FSplitter->setStretchFactor(1, 0);
    // height() is already 860 after the resize, so the chart gets 860 - 44 - 150 = 666 px and the
    // log 150 px. The stretch factors give any later growth to the chart only.
    FSplitter->setSizes({height() - 44 - 150, 150});
}

void TMainForm::BuildTopStrip() {
    QWidget* strip = FTopPanel;
    FLblSymbol = AddLabel(strip, SymbolCaption, 8, 14);
    // These geometries are first places only; LayoutTopPanel moves every strip control once the
    // window is visible.
    FEditSymbol = new QLineEdit(QStringLiteral("RNO.PA"), strip);
    FEditSymbol->setObjectName(QStringLiteral("symbol"));
    FEditSymbol->setGeometry(60, 10, 100, 23);
    FLblEndDate = AddLabel(strip, EndDateCaption, 164, 14);
    FEditEndDate = new TDateBox(strip);
    FEditEndDate->setObjectName(QStringLiteral("endDate"));
    FEditEndDate->setToolTip(
        QStringLiteral("Dernier jour charge : aujourd'hui, ou un jour passe a revoir"));
    // Today is kept, so the shown end day and the calendar's maximum are the same day.
    FEndDateToday = ToQDate(Today());
    FEditEndDate->SetDate(FEndDateToday);
    FEditEndDate->SetCalendarMaximum(FEndDateToday);
    FLblSource = AddLabel(strip, SourceCaption, 172, 14);
    FComboSource = AddList(strip, SourceCaptions, 0, QRect(216, 10, 170, 23));
    FComboSource->setObjectName(QStringLiteral("source"));
    FLocationSource = FComboSource->currentIndex();
    connect(FComboSource, &QComboBox::currentIndexChanged, this, &TMainForm::SourceChange);
    FEditLocation = new QLineEdit(strip);
    FEditLocation->setObjectName(QStringLiteral("location"));
    FEditLocation->setGeometry(396, 10, 480, 23);
    FEditLocation->setPlaceholderText(
        QStringLiteral("URL de secours (optionnelle) avec {SYMBOL}, {FROM}, {TO}"));
    FBtnBrowse = AddButton(strip, BrowseCaption, QRect(882, 9, 32, 25), QString(),
                           [this]() { BrowseClick(); });
    FBtnBrowse->setObjectName(QStringLiteral("browse"));
    FBtnBrowse->setEnabled(false);
    // While a load runs the load button is its stop button.
    FBtnLoad = AddButton(strip, LoadCaption, QRect(924, 9, 100, 25), QString(), [this]() {
        // FLoading decides the role of the click, so one button both starts and stops a load.
        if (FLoading) {
            StopClick();
        } else {
            LoadClick();
        }
    });
    FBtnLoad->setObjectName(QStringLiteral("load"));
    FBtnExport = AddButton(strip, ExportCaption, QRect(1030, 9, 100, 25), QString(),
                           [this]() { ExportClick(); });
    FBtnExport->setObjectName(QStringLiteral("export"));
    FBtnExport->setEnabled(false);
    FBtnBacktest =
        AddButton(strip, BacktestCaption, QRect(1136, 9, 120, 25),
                  QStringLiteral("Teste les reglages du signal sur toutes les valeurs du "
                                 "CAC 40 (cac40.txt pres de l'exe pour une autre liste)"),
                  [this]() { BacktestClick(); });
    FBtnBacktest->setObjectName(QStringLiteral("backtest"));
    FBtnScan = AddButton(strip, ScanCaption, QRect(1340, 9, 120, 25),
                         QStringLiteral("Signaux et titres proches d'un support aujourd'hui sur le "
                                        "CAC 40"),
                         [this]() { ScanClick(); });
    FBtnScan->setObjectName(QStringLiteral("scan"));
    FBtnSizing = AddButton(strip, SizingCaption, QRect(1470, 9, 90, 25),
                           QStringLiteral("Capital, risque par position et frais pour le calcul de "
                                          "la taille des positions"),
                           [this]() { SizingClick(); });
    FBtnSizing->setObjectName(QStringLiteral("sizing"));
    // Built last, but its place in the controls array of LayoutTopPanel follows TStripItem, not
    // this build order.
    FComboYears = AddList(strip, YearsCaptions, DefaultYearsIndex, QRect(1260, 10, 70, 23));
    FComboYears->setObjectName(QStringLiteral("years"));
    FComboYears->setToolTip(QStringLiteral("Periode du backtest"));
}

void TMainForm::LayoutTopPanel() {
    // Skipped until the constructor has finished and while the window is hidden; showEvent lays
    // the strip out once it is shown.
    if (!FUIReady || !isVisible()) {
        return;
    }
    // Places come from the font metrics and the strip's width, so a narrower window or a larger
    // font can move controls to another row and change the strip's height.
    const TTopStripLayout layout = LayoutTopStrip(QFontMetrics(font()), FTopPanel->width());
    FTopPanel->setFixedHeight(layout.StripHeight);
    // The order must match TStripItem, because item i is cast from the index and its slot is
    // applied to controls[i].
    const std::array<QWidget*, StripItemCount> controls = {
        FLblSymbol, FEditSymbol, FLblEndDate, FEditEndDate, FLblSource, FComboSource, FEditLocation,
        FBtnBrowse, FBtnLoad,    FBtnExport,  FBtnScan,     FBtnSizing, FBtnBacktest, FComboYears};
    for (int i = 0; i < StripItemCount; ++i) {
        const auto item = static_cast<TStripItem>(i);
        QWidget* control = controls[i];
        // A control that does not take the row's height keeps its own hint height and is centred
        // in the row. For example, a row height of 25 and a 17 px label give a top offset of (25 -
        // 17) / 2 = 4.
        const int controlHeight = TTopStripLayout::TakesControlHeight(item)
                                      ? layout.ControlHeight
                                      : control->sizeHint().height();
        const TStripSlot& slot = layout.Slot(item);
        control->setGeometry(slot.Left,
                             layout.RowTop(slot.Row) + (layout.ControlHeight - controlHeight) / 2,
                             slot.Width, controlHeight);
    }
}

bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == FTopPanel && AEvent->type() == QEvent::Resize) {
        LayoutTopPanel();
    }
    // Enter that a control of the top strip left (the buttons take it) loads, as the default
    // button of the window; the chart and the log keep theirs.
    if (AWatched == FTopPanel && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            LoadClick();
            // Returning true keeps the key from going further.
            return true;
        }
    }
    return QMainWindow::eventFilter(AWatched, AEvent);
}

void TMainForm::showEvent(QShowEvent* AEvent) {
    QMainWindow::showEvent(AEvent);
    // Only the first show made by the program refits. Spontaneous shows come from the window
    // system, such as a restore from minimized.
    if (!AEvent->spontaneous() && !FShownOnce) {
        FShownOnce = true;
        // The frame is known once shown: the title bar too must be on the screen.
        FitToScreen(this);
    }
    if (QWindow* window = windowHandle()) {
        // UniqueConnection keeps repeated shows from adding the same connection. A move to another
        // screen lays the strip out again.
        connect(window, &QWindow::screenChanged, this, &TMainForm::LayoutTopPanel,
                Qt::UniqueConnection);
    }
    // Laid out on every show, because LayoutTopPanel does nothing while the window is hidden.
    LayoutTopPanel();
}

void TMainForm::changeEvent(QEvent* AEvent) {
    QMainWindow::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange) {
        LayoutTopPanel();
    }
}

void TMainForm::Log(const std::string& AText) {
    // Each entry starts with the time of day, then the text as ReportLines gives it.
    const std::string stamp = FormatDateTime("hh:nn:ss", Now(), DefaultFormatSettings());
    FLog->appendPlainText(ToQ(stamp) + QStringLiteral("  ") + ReportLines(AText));
    // The new line shows even when the user had moved up in the log.
    FLog->moveCursor(QTextCursor::End);
}

QString TMainForm::LogText() const {
    return FLog->toPlainText();
}

QString TMainForm::StatusText() const {
    return FStatus->text();
}

void TMainForm::SetStatus(const QString& AText) {
    FStatus->setText(AText);
}

void TMainForm::SetBusy(bool ABusy) {
    FBusy = ABusy;
    // A running load keeps its button as the stop button.
    FBtnLoad->setEnabled(!ABusy || FLoading);
    FComboSource->setEnabled(!ABusy);
    FEditSymbol->setEnabled(!ABusy);
    FEditEndDate->setEnabled(!ABusy);
    // A running backtest or scan keeps its own button enabled, as it serves as the stop button.
    if (!FBacktestRunning) {
        FBtnBacktest->setEnabled(!ABusy);
    }
    if (!FScanRunning) {
        FBtnScan->setEnabled(!ABusy);
    }
    FComboYears->setEnabled(!ABusy);
    if (ABusy) {
        // FBusyCursor keeps at most one override on Qt's cursor stack, so each restore matches
        // exactly one set.
        if (!FBusyCursor) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            FBusyCursor = true;
        }
        SetStatus(BusyStatus);
    } else if (FBusyCursor) {
        QApplication::restoreOverrideCursor();
        FBusyCursor = false;
    }
    UpdateActions();
}

void TMainForm::closeEvent(QCloseEvent* AEvent) {
    // The stop flags are raised before the busy check. A close during a run therefore asks the run
    // to stop, and a later close can go through once the window is no longer busy.
    if (FScanRunning && FCancelScan) {
        FCancelScan->store(true);
    }
    if (FBacktestRunning && FCancelBacktest) {
        FCancelBacktest->store(true);
    }
    // While busy, the close is refused and the window stays open with this status.
    if (FBusy) {
        SetStatus(QStringLiteral("Chargement en cours : fermeture differee"));
        AEvent->ignore();
        return;
    }
    if (FScanForm) {
        FScanForm->close();
    }
    // Reached only when not busy, so the saved state is that of an idle window.
    SaveState();
    AEvent->accept();
}

void TMainForm::ExportClick() {
    if (!FReview) {
        return;
    }
    // The proposed name is the symbol, an underscore, today as yyyymmdd, then ".png".
    const QString fileName =
        AskPngFileName(this, Format("%s_%s.png", FReview->Series().Symbol(),
                                    FormatDateTime("yyyymmdd", Today(), DefaultFormatSettings())));
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty()) {
        return;
    }
    try {
        // Saved at ChartPngWidth x ChartPngHeight, not at the view's current size.
        FChart->SaveToPng(FromQ(fileName), ChartPngWidth, ChartPngHeight);
        Log("Graphique exporte : " + FromQ(fileName));
    } catch (const std::exception& e) {
        ShowMessage(this, TMessageKind::mkError,
                    QStringLiteral("Export impossible : ") + QString::fromUtf8(e.what()));
    }
}

void TMainForm::SizingClick() {
    // The dialog edits a copy. FSizing changes only after the ini file was written, so a failed
    // save leaves both this window and the positions window on the old settings.
    TSizingParams edited = FSizing;
    // The limits are passed as a possibly null raw pointer and stay alive until this method
    // returns, past the dialog.
    const std::unique_ptr<TSizingParams> limits = PositionLimits();
    if (!TSizingSettingsForm::Execute(this, edited, limits.get())) {
        return;
    }
    try {
        edited.SaveToIni(TSizingParams::IniFileName());
    } catch (const std::exception& e) {
        ShowMessage(this, TMessageKind::mkError,
                    QStringLiteral("Enregistrement impossible : ") + QString::fromUtf8(e.what()));
        return;
    }
    FSizing = edited;
    // Only a positions window that already exists is told; none is created here.
    if (FPositionsForm) {
        FPositionsForm->SetSizing(FSizing);
    }
    Log("Reglages de taille enregistres : " + FSizing.Summary());
}

}  // namespace cotalys
