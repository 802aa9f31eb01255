/*
 * GUI tests of the main form's batch runs over a symbol list: the daily scan and the backtest.
 * While one runs, its button becomes a stop button, the other run and the load are disabled, and a
 * progress bar shows. At the end the run logs its summary, sets a status line and restores its
 * button. The tests also cover a stopped scan, closing during a run, and a backtest on stored
 * quotes with the service down. They check the scan's positions section, an unreadable positions
 * journal, a scan where every stock fails, and a list with no symbols.
 */
#include <QCheckBox>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "positions/Positions.h"
#include "ui/MainFormFixture.h"
#include "ui/ScanCells.h"
#include "ui/ScanRowsModel.h"
#include "ui/ScannerResultsForm.h"

namespace cotalys {
namespace {

using test::TMainFormFixture;
using test::WaitFor;

class BatchRunTest : public TMainFormFixture {
protected:
    // A symbol list of its own, so runs stay short; returns its full path.
    std::string UseSymbols(const std::string& AContent) {
        // Each call overwrites the same cac40.txt, so a test's last list is the one in use.
        const auto file = FFiles.Write("cac40.txt", AContent);
        Form().SetSymbolListFile(file);
        return file.string();
    }
};

TEST_F(BatchRunTest, ScanShowsItsRowsAndOpensASymbolOnDoubleClick) {
    StartQuoteService();
    // The comment line is skipped and the text after the semicolon does not count as a symbol, so
    // three are read. ZZ.PA is the one that fails.
    const std::string list = UseSymbols("AI.PA\nBN.PA ; Danone\n# commentaire\nZZ.PA\n");
    auto* scan = Child<QPushButton>("scan");
    scan->click();
    // These checks run right after the click, without waiting: the run is already busy, and its
    // button, now reading "Arreter", stays enabled so it can stop the run.
    EXPECT_TRUE(Form().Busy());
    EXPECT_EQ(Form().StatusText(), "Scanner en cours...");
    EXPECT_EQ(scan->text(), "Arreter");
    EXPECT_TRUE(scan->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("backtest")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("load")->isEnabled());
    EXPECT_TRUE(Child<QProgressBar>("runProgress")->isVisible());
    WaitIdle();

    const QString log = Form().LogText();
    EXPECT_GE(log.indexOf(QString::fromStdString("  3 symbole(s) lus dans " + list)), 0);
    EXPECT_GE(log.indexOf("  Scanner du jour lance sur 3 titre(s)..."), 0);
    EXPECT_GE(log.indexOf("  Taille de position : capital "), 0);
    // The detail line must come after the log's line for ZZ.PA, the last symbol of the list.
    EXPECT_GT(log.indexOf("  Detail du scanner : "), log.indexOf("ZZ.PA"));
    EXPECT_EQ(Form().StatusText(), "Scanner termine");
    EXPECT_EQ(scan->text(), "Scanner du jour");
    EXPECT_TRUE(scan->isEnabled());
    EXPECT_FALSE(Child<QProgressBar>("runProgress")->isVisible());

    TScannerResultsForm* results = Form().ScanForm();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isVisible());
    EXPECT_TRUE(results->BannerShown());
    // The single error is ZZ.PA.
    EXPECT_TRUE(results->InfoText().contains("titre(s) a surveiller sur 3, 1 erreur(s)"))
        << results->InfoText().toStdString();
    // Checking showAll makes the model hold all three rows, not only those to watch.
    results->findChild<QCheckBox*>("showAll")->setChecked(true);
    TScanRowsModel* model = results->Model();
    ASSERT_EQ(model->rowCount(), 3);
    int errorLine = -1;
    int openLine = -1;
    for (int line = 0; line < model->rowCount(); ++line) {
        const TScanRow& row = model->Row(line);
        EXPECT_EQ(model->data(model->index(line, 0), TScanRowsModel::LineStyleRole).toInt(),
                  ScanLineStyle(row));
        if (row.Symbol == "ZZ.PA") {
            errorLine = line;
        } else if (row.Symbol == "AI.PA") {
            openLine = line;
        }
    }
    ASSERT_GE(errorLine, 0);
    EXPECT_EQ(model->Row(errorLine).Status, TScanStatus::ssError);
    ASSERT_GE(openLine, 0);

    QTableView* view = results->List();
    const QRect cell = view->visualRect(model->index(openLine, 1));
    // A single click first selects the cell in column 1, and the double click then opens its
    // symbol, which starts a load (Busy).
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(Form().Busy());
    WaitIdle();
    ASSERT_NE(Form().Series(), nullptr);
    EXPECT_EQ(Form().Series()->Symbol(), "AI.PA");
    EXPECT_EQ(Child<QComboBox>("source")->currentIndex(), 0);
}

TEST_F(BatchRunTest, StoppedScanRestoresItsButtonAndShowsNoEmptyWindow) {
    StartQuoteService();
    UseSymbols("AI.PA\nBN.PA\n");
    auto* scan = Child<QPushButton>("scan");
    scan->click();
    // The second click asks for the stop; the button stays disabled until the run has really
    // ended.
    scan->click();
    EXPECT_FALSE(scan->isEnabled());
    EXPECT_TRUE(Form().LogText().endsWith("  Scanner : arret demande"));
    WaitIdle();
    EXPECT_EQ(Form().StatusText(), "Scanner interrompu");
    EXPECT_EQ(scan->text(), "Scanner du jour");
    EXPECT_TRUE(scan->isEnabled());
    // A stopped scan leaves no results window behind.
    EXPECT_EQ(Form().ScanForm(), nullptr);
}

TEST_F(BatchRunTest, BacktestRunsOverTheListForTheChosenPeriod) {
    StartQuoteService();
    UseSymbols("AI.PA\nBN.PA\n");
    Child<QComboBox>("years")->setCurrentIndex(0);
    auto* backtest = Child<QPushButton>("backtest");
    backtest->click();
    EXPECT_EQ(backtest->text(), "Arreter");
    EXPECT_EQ(Form().StatusText(), "Backtest en cours...");
    EXPECT_FALSE(Child<QPushButton>("scan")->isEnabled());
    // A scan requested while the backtest runs must start nothing, so its start line never appears
    // in the log.
    Form().ScanClick();
    EXPECT_EQ(Form().LogText().count("Scanner du jour lance"), 0);
    WaitIdle();
    const QString log = Form().LogText();
    EXPECT_GE(log.indexOf("  Backtest lance sur 2 titre(s) et 1 an(s), quelques minutes..."), 0);
    // The progress counters must appear in order, [1/2] before [2/2].
    EXPECT_GT(log.indexOf("[2/2]"), log.indexOf("[1/2]"));
    EXPECT_EQ(Form().StatusText(), "Backtest termine");
    EXPECT_EQ(backtest->text(), "Backtest CAC 40");
    EXPECT_TRUE(backtest->isEnabled());
}

TEST_F(BatchRunTest, ABacktestOnStoredDataSaysSoInTheStatusBar) {
    StartQuoteService();
    UseSymbols("AI.PA\nBN.PA\n");
    Child<QComboBox>("years")->setCurrentIndex(0);
    Form().BacktestClick();
    WaitIdle();
    EXPECT_EQ(Form().StatusText(), "Backtest termine");

    // The first run fills the store. Stopping the server and moving the clock two days past the
    // demo day makes this run use only stored quotes. The status gives the stock count, the last
    // stored session and the reason.
    FServer->Stop();
    SetClock([]() { return test::DemoToday() + 2; });
    Form().BacktestClick();
    WaitIdle();
    const QString line = QStringLiteral(
        "2 titre(s) sur donnees en cache, derniere seance 22/02/2021 : service injoignable");
    EXPECT_EQ(Form().StatusText(), QStringLiteral("Backtest : ") + line);
    EXPECT_TRUE(Form().LogText().contains(line));
}

TEST_F(BatchRunTest, ClosingDuringARunStopsItAndWaits) {
    StartQuoteService();
    UseSymbols("AI.PA\nBN.PA\n");
    Child<QPushButton>("backtest")->click();
    // close() refuses while a run is going and asks it to stop; once the run has ended as
    // interrupted, close succeeds.
    EXPECT_FALSE(Form().close());
    EXPECT_EQ(Form().StatusText(), "Chargement en cours : fermeture differee");
    WaitIdle();
    EXPECT_EQ(Form().StatusText(), "Backtest interrompu");
    EXPECT_TRUE(Form().close());
}

TEST_F(BatchRunTest, TheWindowsScanFollowsThePositionsAndAnUnreadableJournalStopsIt) {
    StartQuoteService();
    UseSymbols("AI.PA\nBN.PA\n");
    {
        TPositionJournal journal;
        TPosition position =
            TPosition::Bought("AI.PA", EncodeDate(2021, 2, 1), 136.10, 10, TSizingParams());
        // The stop at 133 is under the 136.10 buying price; the expected log line says this stop
        // was hit.
        position.StopPrice = 133;
        journal.Add(position);
    }
    Form().ScanClick();
    WaitIdle();
    const QString log = Form().LogText();
    const qsizetype section = log.indexOf("\nMes positions\n");
    ASSERT_GE(section, 0) << log.toStdString();
    // Both the position's line and the scan summary must follow the "Mes positions" heading.
    EXPECT_GT(log.indexOf("stop touche : vendre a l'ouverture"), section);
    EXPECT_GT(log.indexOf("Scanner du jour : 2 titre(s)"), section);

    // A journal the scan cannot read stops it, and is left as it was.
    const std::filesystem::path file = DataDir() / TPositionJournal::FileName;
    // The journal file is replaced with plain text. The scan must stop with the journal error and
    // leave those bytes as they were.
    std::filesystem::remove(file);
    std::ofstream(file) << "pas une base";
    Form().ScanClick();
    WaitIdle();
    EXPECT_TRUE(
        Form().LogText().contains("Scanner interrompu : EPositionError : Journal des "
                                  "positions illisible : "))
        << Form().LogText().toStdString();
    EXPECT_EQ(test::ReadAll(file), "pas une base");
}

TEST_F(BatchRunTest, AScanWhereEveryStockFailsSaysSo) {
    StartQuoteService();
    UseSymbols("ZZ.PA\nYY.PA\n");
    Form().ScanClick();
    WaitIdle();
    // When every stock fails, the status gives the error count, and the window still lists both
    // failed rows.
    EXPECT_EQ(Form().StatusText(), "Scanner : aucun titre n'a pu etre analyse (2 erreur(s))");
    ASSERT_NE(Form().ScanForm(), nullptr);
    EXPECT_EQ(Form().ScanForm()->Model()->rowCount(), 2);
}

TEST_F(BatchRunTest, UnreadableSymbolListStartsNothing) {
    // A list with only a comment has no symbols, so neither run starts. No quote service is
    // needed, and each run logs its own message.
    const std::string list = UseSymbols("# rien\n");
    Form().BacktestClick();
    EXPECT_FALSE(Form().Busy());
    EXPECT_TRUE(Form().LogText().contains("  Backtest : Aucun symbole dans"));
    Form().ScanClick();
    EXPECT_FALSE(Form().Busy());
    EXPECT_TRUE(Form().LogText().contains("  Scanner : Aucun symbole dans"));
}

}  // namespace
}  // namespace cotalys
