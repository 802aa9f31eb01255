/*
 * Runs the backtest and the scanner as background tasks, one click on a run's button starting it
 * and a second click asking it to stop. BeginRun sets the running flag, busy state, stop caption
 * and progress range, and returns a shared cancel flag that the window keeps and the task's
 * snapshot carries. The task reports log lines and progress through Feedback, which posts them
 * back to the interface; its outcome is posted to BacktestFinished or ScanFinished, which call
 * EndRun and fill a results window that is created once and reused. A start click is ignored while
 * FBusy is set.
 */
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <filesystem>

#include "backtest/Backtest.h"
#include "ui/BackgroundTask.h"
#include "ui/BacktestResultsForm.h"
#include "ui/BatchTasks.h"
#include "ui/Captions.h"
#include "ui/MainForm.h"
#include "ui/PositionsForm.h"
#include "ui/ScannerResultsForm.h"
#include "ui/UiText.h"

namespace cotalys {

namespace {

const QString BacktestName = QStringLiteral("Backtest");
const QString ScanName = QStringLiteral("Scanner");

}  // namespace

TScannerResultsForm* TMainForm::ScanForm() const {
    return FScanForm;
}

TBacktestResultsForm* TMainForm::BacktestForm() const {
    return FBacktestForm;
}

// Both callbacks are called from the background task, so they touch no widget themselves: each
// posts its work to the interface along with a guarded pointer to this window.
TBatchFeedback TMainForm::Feedback() {
    const QPointer<QObject> window(this);
    return {[this, window](const std::string& ALine) {
                PostToInterface(window, [this, ALine]() { Log(ALine); });
            },
            [this, window](int AStarted) {
                PostToInterface(window, [this, AStarted]() { RunProgress(AStarted); });
            }};
}

void TMainForm::RunProgress(int AStarted) {
    // QProgressBar ignores a value outside its range, so a count above the maximum is clamped; 12
    // titles started with a range of 0..10 shows 10, a full bar.
    FProgress->setValue(std::min(AStarted, FProgress->maximum()));
}

void TMainForm::RequestStop(std::atomic<bool>& ACancel, QPushButton* AButton,
                            const std::string& ALine) {
    // Sets the flag that the running task received through its snapshot; the task is only asked to
    // stop, and its completion step still runs as usual.
    ACancel.store(true);
    // The button stays disabled until the run's completion step restores it.
    AButton->setEnabled(false);
    Log(ALine);
    UpdateActions();
}

std::shared_ptr<std::atomic<bool>> TMainForm::BeginRun(bool& ARunning, QPushButton* AButton,
                                                       const QString& ARunName, int ACount) {
    // Held by a shared_ptr so the window's member and the snapshot copied into the task share one
    // flag, which lives as long as either holds it.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    ARunning = true;
    SetBusy(true);
    SetStatus(ARunName + QStringLiteral(" en cours..."));
    AButton->setText(StopCaption);
    AButton->setEnabled(true);
    // A range of at least 0..1, so an empty symbol list still gives a plain bar; QProgressBar
    // shows a busy indicator when minimum and maximum are both 0.
    FProgress->setRange(0, std::max(ACount, 1));
    FProgress->setValue(0);
    FProgress->show();
    return cancel;
}

void TMainForm::EndRun(bool& ARunning, QPushButton* AButton, const QString& ACaption,
                       const QString& ARunName, const std::atomic<bool>& ACancel) {
    ARunning = false;
    SetBusy(false);
    FProgress->hide();
    AButton->setText(ACaption);
    AButton->setEnabled(true);
    // Reads the cancel flag to tell a stopped run ("interrompu") from one that ran to its end
    // ("termine").
    SetStatus(ARunName +
              (ACancel.load() ? QStringLiteral(" interrompu") : QStringLiteral(" termine")));
    UpdateActions();
}

void TMainForm::BacktestClick() {
    TBatchSnapshot snapshot;
    snapshot.Sizing = FSizing;
    // While a backtest runs, the button carries the stop caption, so this click is a stop request.
    if (FBacktestRunning) {
        RequestStop(*FCancelBacktest, FBtnBacktest,
                    "Backtest : arret demande, fin apres le titre en cours");
        return;
    }
    if (FBusy) {
        return;
    }
    try {
        snapshot.Symbols = RunSymbols("Backtest : ");
    } catch (const std::exception& e) {
        Log(std::string("Backtest : ") + e.what());
        return;
    }
    snapshot.UseStore = FUseStore;
    // Clamps the combo's index into YearsChoices, so an index of -1 (no item chosen) takes the
    // first choice rather than reading outside the array.
    snapshot.Years = YearsChoices[static_cast<std::size_t>(
        std::clamp(FComboYears->currentIndex(), 0, static_cast<int>(YearsChoices.size()) - 1))];
    snapshot.DelayMs = FBatchDelayMs;
    Log(Format("Backtest lance sur %d titre(s) et %d an(s), quelques minutes...",
               snapshot.Symbols.size(), snapshot.Years));

    // The cancel flag is stored before the task starts, so a stop click arriving at any point
    // finds it.
    FCancelBacktest = BeginRun(FBacktestRunning, FBtnBacktest, BacktestName,
                               static_cast<int>(snapshot.Symbols.size()));
    snapshot.Cancel = FCancelBacktest;

    const QPointer<QObject> window(this);
    // The snapshot is captured by value, so the task works on its own copy of the symbols and
    // sizing; the outcome is put in a shared_ptr that the posted closure carries to the interface.
    StartBackgroundTask([this, window, snapshot, feedback = Feedback()]() {
        auto outcome = std::make_shared<TBacktestOutcome>(RunBacktestTask(snapshot, feedback));
        PostToInterface(window, [this, outcome]() { BacktestFinished(*outcome); });
    });
}

void TMainForm::BacktestFinished(TBacktestOutcome& AOutcome) {
    Log(AOutcome.Report);
    // EndRun comes before the stale-data note so that its "termine" or "interrompu" status does
    // not replace the note.
    EndRun(FBacktestRunning, FBtnBacktest, BacktestCaption, BacktestName, *FCancelBacktest);
    if (!AOutcome.StaleDataNote.empty()) {
        // The report says it among many lines; the status bar keeps it in sight.
        SetStatus(BacktestName + QStringLiteral(" : ") + ToQ(AOutcome.StaleDataNote));
    }
    // Without figures there is no results window; the report in the log is all the user gets.
    if (AOutcome.Figures.Empty()) {
        return;
    }
    if (!FBacktestForm) {
        FBacktestForm = new TBacktestResultsForm(this);
    }
    FBacktestForm->SetResults(AOutcome.Figures, AOutcome.Portfolio, AOutcome.CsvFile);
    FBacktestForm->show();
    FBacktestForm->raise();
}

// The note about the list is logged only when the list came from a file, behind APrefix;
// ChooseSymbolList may throw, which each caller catches and logs.
std::vector<std::string> TMainForm::RunSymbols(const std::string& APrefix) {
    TSymbolList list = ChooseSymbolList(FSymbolListFile);
    if (!list.File.empty()) {
        Log(APrefix + list.ReadNote());
    }
    return std::move(list.Symbols);
}

void TMainForm::ScanClick() {
    TBatchSnapshot snapshot;
    snapshot.Sizing = FSizing;
    if (FScanRunning) {
        RequestStop(*FCancelScan, FBtnScan, "Scanner : arret demande");
        return;
    }
    if (FBusy) {
        return;
    }
    try {
        snapshot.Symbols = RunSymbols("");
    } catch (const std::exception& e) {
        Log(std::string("Scanner : ") + e.what());
        return;
    }
    snapshot.DelayMs = FBatchDelayMs;
    snapshot.UseStore = FUseStore;
    Log(Format("Scanner du jour lance sur %d titre(s)...", snapshot.Symbols.size()));
    Log("Taille de position : " + FSizing.Summary());

    FCancelScan =
        BeginRun(FScanRunning, FBtnScan, ScanName, static_cast<int>(snapshot.Symbols.size()));
    snapshot.Cancel = FCancelScan;

    const QPointer<QObject> window(this);
    StartBackgroundTask([this, window, snapshot, feedback = Feedback()]() {
        auto outcome = std::make_shared<TScanOutcome>(RunScanTask(snapshot, feedback));
        PostToInterface(window, [this, outcome]() { ScanFinished(*outcome); });
    });
}

void TMainForm::ScanFinished(TScanOutcome& AOutcome) {
    Log(AOutcome.Report);
    if (!AOutcome.CsvFile.empty()) {
        Log("Detail du scanner : " + AOutcome.CsvFile);
    } else if (!AOutcome.CsvError.empty()) {
        Log("CSV non ecrit : " + AOutcome.CsvError);
    }
    EndRun(FScanRunning, FBtnScan, ScanCaption, ScanName, *FCancelScan);
    // The open positions window is reloaded after every scan, as its follow-up reads the local
    // price cache, which its own info line says the daily scanner updates.
    if (FPositionsForm) {
        FPositionsForm->Reload();
    }
    if (AOutcome.Rows.empty()) {
        return;
    }
    const auto errors =
        std::count_if(AOutcome.Rows.begin(), AOutcome.Rows.end(),
                      [](const TScanRow& R) { return R.Status == TScanStatus::ssError; });
    // When every row is an error, for example 5 rows and 5 errors, the status says no title could
    // be analysed; the rows are still shown so the errors can be read.
    if (errors == static_cast<std::ptrdiff_t>(AOutcome.Rows.size())) {
        SetStatus(ToQ(Format("Scanner : aucun titre n'a pu etre analyse (%d erreur(s))", errors)));
    }
    // Created by NewScanForm so that its open-symbol and add-position signals are connected.
    if (!FScanForm) {
        NewScanForm();
    }
    FScanForm->SetRows(AOutcome.Rows, AOutcome.CsvFile, AOutcome.Market);
    FScanForm->show();
    FScanForm->raise();
}

}  // namespace cotalys
