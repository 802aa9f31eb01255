#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include "chart/ChartView.h"
#include "positions/Positions.h"
#include "ui/BackgroundTask.h"
#include "ui/Captions.h"
#include "ui/DateBox.h"
#include "ui/FileFilter.h"
#include "ui/MainForm.h"
#include "ui/MessageBox.h"
#include "ui/UiText.h"
#include "ui/WindowState.h"

namespace cotalys {

void TMainForm::SourceChange() {
    const int source = FComboSource->currentIndex();
    // Each source keeps its own location: a file's path is no fallback URL.
    if (FLocationSource >= 0 && FLocationSource < static_cast<int>(FLocations.size())) {
        FLocations[static_cast<std::size_t>(FLocationSource)] = FEditLocation->text();
    }
    FLocationSource = source;
    if (source >= 0 && source < static_cast<int>(FLocations.size())) {
        FEditLocation->setText(FLocations[static_cast<std::size_t>(source)]);
    }
    FBtnBrowse->setEnabled(source == static_cast<int>(TSourceKind::skLocalFile));
    switch (source) {
        case static_cast<int>(TSourceKind::skQuoteService):
            FEditLocation->setPlaceholderText(
                QStringLiteral("URL de secours (optionnelle) avec {SYMBOL}, {FROM}, {TO}"));
            break;
        case static_cast<int>(TSourceKind::skHtmlPage):
            FEditLocation->setPlaceholderText(
                QStringLiteral("URL de la page historique, ex. https://.../{SYMBOL}/historique"));
            break;
        case static_cast<int>(TSourceKind::skLocalFile):
            FEditLocation->setPlaceholderText(
                QStringLiteral("Chemin du fichier .csv, .htm ou .json"));
            break;
        case static_cast<int>(TSourceKind::skExchange):
            FEditLocation->setPlaceholderText(
                QStringLiteral("Historique de deux ans par le code ISIN (valeurs du CAC 40)"));
            break;
        default:
            break;
    }
}

QString TMainForm::PickPriceFile() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QtFileFilter(PriceFileFilter));
    dialog.setDirectory(ToQ(LastFolder(TFileFolder::ffPriceFiles).string()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString file = dialog.selectedFiles().constFirst();
    RememberFolder(TFileFolder::ffPriceFiles, file);
    return file;
}

void TMainForm::BrowseClick() {
    const QString file = PickPriceFile();
    if (!file.isEmpty()) {
        FEditLocation->setText(file);
    }
}

void TMainForm::OpenFileClick() {
    if (FBusy) {
        return;
    }
    const QString file = PickPriceFile();
    if (file.isEmpty()) {
        return;
    }
    FComboSource->setCurrentIndex(static_cast<int>(TSourceKind::skLocalFile));
    FEditLocation->setText(file);
    // The symbol typed for another load is not this file's: a file named after its symbol
    // ("BN.PA.csv") gives it, any other gives its own name.
    const QFileInfo info(file);
    const QString symbol = info.completeBaseName().toUpper();
    const bool named = symbol.contains(QLatin1Char('.')) && IsSymbolForm(FromQ(symbol));
    FEditSymbol->setText(named ? symbol : info.fileName());
    LoadClick();
}

TDateTime TMainForm::EndDate() {
    const QDate today = ToQDate(Today());
    if (FEditEndDate->Date() == FEndDateToday) {
        FEditEndDate->SetDate(today);
    }
    FEndDateToday = today;
    FEditEndDate->SetCalendarMaximum(today);
    return FromQDate(FEditEndDate->Date());
}

QString TMainForm::EndDateError() const {
    if (QString invalid = FEditEndDate->InvalidDayText(QStringLiteral("Date de fin"));
        !invalid.isEmpty()) {
        return invalid;
    }
    const QString typed = FEditEndDate->text().trimmed();
    const QDate day = FEditEndDate->Date();
    const QDate today = ToQDate(Today());
    if (day > today) {
        return QStringLiteral("Date de fin dans le futur : ") + typed +
               QStringLiteral("\nChoisir aujourd'hui, ") +
               today.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(", ou un jour passe");
    }
    return {};
}

void TMainForm::LoadClick() {
    if (FBusy) {
        return;
    }
    if (const QString error = EndDateError(); !error.isEmpty()) {
        Log("Configuration : " + FromQ(error.section(QLatin1Char('\n'), 0, 0)));
        ShowMessage(this, TMessageKind::mkWarning, error);
        return;
    }
    TLoadRequest request;
    IHistoricalDataProviderPtr provider;
    try {
        request = TLoadRequest::For(FromQ(FEditSymbol->text()),
                                    SourceKindAt(FComboSource->currentIndex()),
                                    FromQ(FEditLocation->text()), EndDate());
        request.UseStore = FUseStore;
        provider = BuildProvider(request);
    } catch (const std::exception& e) {
        Log(std::string("Configuration : ") + e.what());
        ShowMessage(this, TMessageKind::mkWarning, QString::fromUtf8(e.what()));
        return;
    }
    Log(request.StartLine(*provider));
    // Disabling the symbol box moves the focus on; it comes back when the load ends. The
    // window's own focus counts even while another window is active (a load started as the
    // window opens).
    FFocusBeforeLoad = focusWidget();
    FLoading = true;
    FBtnLoad->setText(StopCaption);
    SetBusy(true);
    StartLoad(request, std::move(provider));
}

void TMainForm::EndLoad() {
    FLoading = false;
    FBtnLoad->setText(LoadCaption);
    SetBusy(false);
    if (FFocusBeforeLoad && FFocusBeforeLoad->isEnabled()) {
        FFocusBeforeLoad->setFocus(Qt::OtherFocusReason);
    }
    FFocusBeforeLoad = nullptr;
    // The next symbol typed replaces this one.
    FEditSymbol->selectAll();
}

void TMainForm::StopClick() {
    if (FLoading) {
        // The load's completion, when it comes, is then stale and dropped.
        FCancelLoad->store(true);
        ++FLoadJob;
        EndLoad();
        Log("Chargement interrompu");
        SetStatus(QStringLiteral("Chargement interrompu"));
    } else if (FBacktestRunning && FBtnBacktest->isEnabled()) {
        BacktestClick();
    } else if (FScanRunning && FBtnScan->isEnabled()) {
        ScanClick();
    }
}

void TMainForm::StartLoad(const TLoadRequest& ARequest, IHistoricalDataProviderPtr AProvider) {
    const std::uint64_t job = ++FLoadJob;
    FCancelLoad = std::make_shared<std::atomic<bool>>(false);
    const QPointer<QObject> window(this);
    StartBackgroundTask([this, window, job, ARequest, AProvider, cancel = FCancelLoad]() {
        std::shared_ptr<TSymbolLoad> load;
        {
            // A stop ends the transfer in progress at once.
            const TTransferCancelScope cancelTransfers(cancel.get());
            load = std::make_shared<TSymbolLoad>(LoadSymbol(ARequest, *AProvider));
        }
        // A stopped load's completion is stale, and the guard drops it should the window be gone.
        PostToInterface(window, [this, job, load, displayFrom = ARequest.DisplayFrom]() {
            LoadFinished(job, *load, displayFrom);
        });
    });
}

void TMainForm::LoadFinished(std::uint64_t AJob, TSymbolLoad& ALoad, TDateTime ADisplayFrom) {
    // A completion for an older request than the last one started, or for a stopped one, is
    // stale.
    if (AJob != FLoadJob || !FLoading) {
        return;
    }
    EndLoad();
    FMarket = std::move(ALoad.Market);
    const TReviewLog log = [this](const std::string& AText) { Log(AText); };
    ALoad.LogReport(log);
    if (!ALoad.Succeeded()) {
        Log(ALoad.Error);
        SetStatus(QStringLiteral("Echec du chargement"));
        QString message = ToQ(ALoad.Error);
        if (ALoad.SystemError) {
            message.prepend(QStringLiteral("Erreur du systeme pendant le chargement :\n"));
        }
        if (!ALoad.Hint.empty()) {
            message += QLatin1Char('\n') + ToQ(ALoad.Hint);
        }
        ShowMessage(this, TMessageKind::mkError, message);
        return;
    }
    auto review = std::make_unique<TSymbolReview>(std::move(*ALoad.Series), ADisplayFrom,
                                                  FMarket.get(), FSizing);
    // The line the review starts on, which the log shows first once it is written.
    const int firstLine = FLog->blockCount();
    if (!review->Run(log)) {
        Log(review->ErrorText());
        SetStatus(QStringLiteral("Echec du calcul"));
        ShowMessage(this, TMessageKind::mkError, ToQ(review->ErrorMessage()));
        return;
    }
    ShowReview(std::move(review), firstLine);
}

void TMainForm::ShowReview(std::unique_ptr<TSymbolReview> AReview, int AFirstLine) {
    // The chart drops its references before the objects it draws are replaced.
    FChart->ClearData("");
    FReview = std::move(AReview);
    const TPriceSeries& series = FReview->Series();
    FChart->SetData(&series, &FReview->Analysis(), &FReview->Colorizer(), FReview->DisplayFrom());
    FChart->SetZones(FReview->Zones());
    FChart->SetSignals(FReview->Signals());
    ShowPositionLines(series.Symbol());
    FBtnExport->setEnabled(true);
    const int first = FReview->First();
    SetStatus(ToQ(Format("%s : %d seances affichees (%d chargees), du %s au %s", series.Symbol(),
                         series.Count() - first, series.Count(),
                         FrenchDate(series.GetBar(first).Date), FrenchDate(series.Last().Date))));
    setWindowTitle(ToQ(series.Symbol()) + QStringLiteral(" - Cotalys"));
    UpdateActions();
    // The summary, the filter's verdict and the sizing are read first, not the last table.
    FLog->setTextCursor(QTextCursor(FLog->document()->findBlockByNumber(AFirstLine)));
    FLog->verticalScrollBar()->setValue(AFirstLine);
}

void TMainForm::OpenSymbol(const std::string& ASymbol) {
    if (FBusy) {
        SetStatus(QStringLiteral("Chargement en cours, reessayer dans un instant"));
        return;
    }
    FEditSymbol->setText(ToQ(ASymbol));
    // The scan judged today, so the chart it opens ends today.
    FEditEndDate->SetDate(ToQDate(Today()));
    FComboSource->setCurrentIndex(static_cast<int>(TSourceKind::skQuoteService));
    SourceChange();
    show();
    raise();
    activateWindow();
    LoadClick();
}

}  // namespace cotalys
