/*
 * GUI tests of the backtest results window that the main form opens after a backtest run. The
 * window must be non-modal and fit the screen, repeat the logged conclusion, and draw its curves
 * in the expected colours at any size. It saves both pictures at a fixed size through file
 * dialogs, warns when no application opens its CSV, and closes on Escape. The next run reuses it,
 * and no window is created when no symbol was analysed. Each test starts the fixture's quote
 * service and runs the backtest through RunBacktestOf.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "chart/ChartView.h"
#include "ui/BacktestResultsForm.h"
#include "ui/MainFormFixture.h"

namespace cotalys {
namespace {

using test::OnNextModal;
using test::TMainFormFixture;

class BacktestResultsFormTest : public TMainFormFixture {
protected:
    void RunBacktestOf(const std::string& ASymbols) {
        // The list is written as cac40.txt in the test's file folder, replacing any earlier one,
        // and the form reads its symbols from there.
        Form().SetSymbolListFile(FFiles.Write("cac40.txt", ASymbols));
        Child<QComboBox>("years")->setCurrentIndex(0);
        Child<QPushButton>("backtest")->click();
        // The click only starts the run, so the test waits for the form to become idle before
        // checking anything.
        WaitIdle();
    }
};

bool HoldsColour(const QImage& AImage, TColor AColor) {
    // The match is exact, so antialiased edges do not count; a curve needs at least one pixel
    // drawn in exactly this colour. The scan returns at the first match.
    const QRgb wanted = qRgb(RedOf(AColor), GreenOf(AColor), BlueOf(AColor));
    for (int y = 0; y < AImage.height(); ++y) {
        for (int x = 0; x < AImage.width(); ++x) {
            if (AImage.pixel(x, y) == wanted) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(BacktestResultsFormTest, OpensAfterARunRedrawsAtItsSizeAndSavesItsPicture) {
    StartQuoteService();
    RunBacktestOf("AI.PA\nBN.PA\n");
    // The report is logged as before the window existed.
    EXPECT_TRUE(Form().LogText().contains("Ecart a la reference (IC 95 %"));
    EXPECT_TRUE(Form().LogText().contains("  Detail des signaux : "));
    TBacktestResultsForm* results = Form().BacktestForm();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(results->windowTitle(), "Resultats du backtest");
    EXPECT_FALSE(results->isModal());
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->availableGeometry().contains(results->frameGeometry()));
    ASSERT_EQ(results->Figures().Years.size(), 2u);
    // Its first line is the report's conclusion.
    EXPECT_FALSE(results->Figures().Conclusion.empty());
    EXPECT_EQ(results->ConclusionText().toStdString(), results->Figures().Conclusion);
    EXPECT_TRUE(Form().LogText().contains(results->ConclusionText()));
    // The conclusion and the run's title head the window, wrapped to its width rather than cut
    // at the picture's.
    auto* title = results->findChild<QLabel*>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text().toStdString(), results->Figures().Title);
    EXPECT_TRUE(title->wordWrap());
    EXPECT_TRUE(results->findChild<QLabel*>("conclusion")->wordWrap());
    const QString info = results->InfoText();
    ASSERT_TRUE(info.startsWith("Detail : ")) << info.toStdString();
    // mid(9) drops the 9 characters of "Detail : ", which leaves the CSV path.
    const std::filesystem::path csv = info.mid(9).toStdString();
    EXPECT_TRUE(std::filesystem::exists(csv));
    EXPECT_TRUE(results->findChild<QPushButton*>("openCsv")->isEnabled());

    // Two sizes check that the picture is redrawn to fill the widget each time, not kept at its
    // first size.
    for (const QSize size : {QSize(900, 650), QSize(1300, 900)}) {
        results->resize(size);
        QCoreApplication::processEvents();
        const QImage shot = results->Picture()->grab().toImage();
        EXPECT_EQ(shot.size(), results->Picture()->size());
        EXPECT_TRUE(HoldsColour(shot, BacktestSettingColor));
        EXPECT_TRUE(HoldsColour(shot, BacktestReferenceColor));
    }

    const auto target = FFiles.Path() / "backtest.png";
    QString proposed;
    // The next file dialog is answered with target, and proposed receives the path the form
    // offered, which is checked below.
    test::OnNextFileDialog(target, proposed);
    results->findChild<QPushButton*>("savePng")->click();
    // Pictures go to the documents at first, then where the last one went.
    EXPECT_EQ(proposed.toStdString(),
              (FDocuments.Path() / (csv.stem().string() + ".png")).string());
    const QImage saved(QString::fromStdString(target.string()));
    // The saved picture is 1600x1000 whatever the window's size, which was 1300x900 at this point.
    EXPECT_EQ(saved.size(), QSize(1600, 1000));
    EXPECT_FALSE(saved.allGray());
    EXPECT_EQ(results->InfoText().toStdString(), "Graphique enregistre : " + target.string());

    // The second page: the portfolio simulation, with its own picture and button.
    QTabWidget* pages = results->Pages();
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(1), "&Portefeuille");
    EXPECT_FALSE(results->Portfolio().Empty());
    pages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(HoldsColour(results->PortfolioPicture()->grab().toImage(), PortfolioStrategyColor));
    const auto portfolioTarget = FFiles.Path() / "portefeuille.png";
    test::OnNextFileDialog(portfolioTarget, proposed);
    results->findChild<QPushButton*>("savePortfolioPng")->click();
    // After the first save, the proposal moves to the folder the last picture went to, with
    // "_portefeuille" added to the CSV's stem.
    EXPECT_EQ(proposed.toStdString(),
              (FFiles.Path() / (csv.stem().string() + "_portefeuille.png")).string());
    const QImage portfolio(QString::fromStdString(portfolioTarget.string()));
    EXPECT_EQ(portfolio.size(), QSize(1600, 1000));
    EXPECT_TRUE(HoldsColour(portfolio, PortfolioStrategyColor));
    pages->setCurrentIndex(0);

    // The next run shows its results in the same window.
    RunBacktestOf("AI.PA\n");
    // Pointer equality shows the second run filled the existing window rather than opening a new
    // one.
    EXPECT_EQ(Form().BacktestForm(), results);
    EXPECT_TRUE(results->InfoText().startsWith("Detail : "));
}

TEST_F(BacktestResultsFormTest, EscapeClosesItAndACsvNoApplicationOpensIsSaid) {
    StartQuoteService();
    RunBacktestOf("AI.PA\n");
    TBacktestResultsForm* results = Form().BacktestForm();
    ASSERT_NE(results, nullptr);
    // The same 9-character prefix is dropped to get the CSV path.
    const QString csv = results->InfoText().mid(9);
    // No desktop opener on the path: no application can open the file.
    const char* path = std::getenv("PATH");
    const std::string savedPath = path != nullptr ? path : "";
    // With PATH holding only the test's file folder, no desktop opener can be found. PATH is
    // restored before any ASSERT, so a failure cannot leave it changed for later tests.
    setenv("PATH", FFiles.Path().c_str(), 1);
    results->findChild<QPushButton*>("openCsv")->click();
    // The warning arrives after the click returns, so the test polls until a message is recorded.
    const bool said = test::WaitFor([this]() { return !Messages().empty(); });
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(said);
    EXPECT_EQ(Messages().back().Kind, TMessageKind::mkWarning);
    EXPECT_EQ(Messages().back().Text, "Aucune application n'a ouvert le fichier :\n" + csv);

    results->activateWindow();
    // Keys only reach the window once it is active, so Escape is sent after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(results));
    QTest::keyClick(results, Qt::Key_Escape);
    EXPECT_FALSE(results->isVisible());
}

TEST_F(BacktestResultsFormTest, NoWindowWhenNothingWasAnalysed) {
    StartQuoteService();
    // ZZ.PA is a symbol the quote service cannot supply, so the run analyses zero stocks and shows
    // no window.
    RunBacktestOf("ZZ.PA\n");
    EXPECT_TRUE(Form().LogText().contains("Backtest sur 0 titre(s)"));
    EXPECT_EQ(Form().BacktestForm(), nullptr);
}

}  // namespace
}  // namespace cotalys
