/*
 * Drives the main window through the fixture and checks its captions, its source-dependent hints,
 * and the top strip's layout at three widths and two font sizes. It also covers how a load is
 * logged, its failure paths, the busy state, chart export and the saving of sizing settings. Most
 * tests start the local quote service and load a symbol with Load. They then read the log text,
 * the status text, the collected Messages() and the series the window keeps. Positions in the log
 * are compared with Find so that lines can be checked for order, not only for presence.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "chart/ChartView.h"
#include "ui/MainFormFixture.h"
#include "ui/TopStripLayout.h"

namespace cotalys {
namespace {

using test::DataPath;
using test::OnNextModal;
using test::ReadAll;
using test::TMainFormFixture;
using test::WaitFor;

// Position in the log of the first line holding AText after AFrom; -1 when none.
qsizetype Find(const QString& ALog, const QString& AText, qsizetype AFrom = 0) {
    // Chaining searches works because each search starts at the previous hit. A -1 propagated as
    // AFrom searches from the end, so it yields -1 or the last match, never an earlier one.
    return ALog.indexOf(AText, AFrom);
}

// The first AMonthsBack-month-old bars of a demo history as a CSV of ACount sessions.
std::string DemoCsv(int ASkipFromEnd, int ACount) {
    // SkipEmptyParts drops the final break, so a trailing newline adds no session.
    const QStringList lines =
        QString::fromStdString(ReadAll(DataPath("demo/AI.PA.csv"))).split('\n', Qt::SkipEmptyParts);
    // With ASkipFromEnd 0 and ACount 59 over N lines, last is N and lines N-59 to N-1 are kept:
    // the 59 most recent sessions.
    const qsizetype last = lines.size() - ASkipFromEnd;
    // The header line goes first so the result has the same columns as the demo file.
    return (QStringList{lines.front()} + lines.mid(last - ACount, ACount)).join('\n').toStdString();
}

using MainFormTest = TMainFormFixture;

TEST_F(MainFormTest, ControlsCarryTheirCaptionsAndTooltips) {
    TMainForm& form = Form();
    EXPECT_EQ(form.windowTitle(), "Analyse technique - MACD / RSI / Volumes");
    EXPECT_EQ(form.Chart()->Scene().Message, "Entrer un symbole (par exemple AI.PA) puis Entree");
    EXPECT_EQ(Child<QLineEdit>("symbol")->text(), "RNO.PA");
    auto* source = Child<QComboBox>("source");
    // Four sources. Index 1 is the HTML page source, as its hint below shows.
    ASSERT_EQ(source->count(), 4);
    EXPECT_EQ(source->itemText(0), "Yahoo Finance (JSON)");
    EXPECT_EQ(source->itemText(2), "Fichier local");
    EXPECT_EQ(source->itemText(3), "Euronext (CSV)");
    EXPECT_EQ(source->currentIndex(), 0);
    auto* years = Child<QComboBox>("years");
    EXPECT_EQ(years->currentText(), "3 ans");
    ASSERT_EQ(years->count(), 5);
    EXPECT_EQ(years->itemText(4), "10 ans");
    EXPECT_EQ(years->toolTip(), "Periode du backtest");
    EXPECT_EQ(Child<QPushButton>("load")->text(), "Charger 1 an");
    EXPECT_FALSE(Child<QPushButton>("export")->isEnabled());
    EXPECT_EQ(Child<QPushButton>("scan")->toolTip(),
              "Signaux et titres proches d'un support aujourd'hui sur le CAC 40");
    EXPECT_EQ(Child<QPushButton>("sizing")->text(), "Taille...");

    // The browse button and the hint follow the source; each source keeps its own location, so
    // a file's path never becomes the fallback URL.
    auto* location = Child<QLineEdit>("location");
    auto* browse = Child<QPushButton>("browse");
    struct TSourceCase {
        int Index;
        const char* Hint;
        // Shown is checked right after switching. Typed is then entered, to be checked when the
        // same source comes back.
        const char* Shown;  // the location shown on coming to it
        const char* Typed;
    };
    // File, page and service each start empty. Coming back to the file and then to the service
    // shows what was typed there before, so the page URL never reaches either.
    const TSourceCase sources[] = {
        {2, "Chemin du fichier .csv, .htm ou .json", "", "/donnees/AI.PA.csv"},
        {1, "URL de la page historique, ex. https://.../{SYMBOL}/historique", "",
         "https://exemple.fr/{SYMBOL}"},
        {0, "URL de secours (optionnelle) avec {SYMBOL}, {FROM}, {TO}", "", "gardé"},
        {2, "Chemin du fichier .csv, .htm ou .json", "/donnees/AI.PA.csv", "/donnees/AI.PA.csv"},
        {0, "URL de secours (optionnelle) avec {SYMBOL}, {FROM}, {TO}", "gardé", "gardé"}};
    for (const TSourceCase& c : sources) {
        source->setCurrentIndex(c.Index);
        EXPECT_EQ(location->placeholderText(), c.Hint);
        // Only the local file source (index 2) can be browsed.
        EXPECT_EQ(browse->isEnabled(), c.Index == 2);
        EXPECT_EQ(location->text(), c.Shown) << c.Index;
        location->setText(c.Typed);
    }
}

TEST_F(MainFormTest, TopStripCutsNoControlAndGivesTheSpareWidthToTheLocationBox) {
    TMainForm& form = Form();
    const QFontMetrics metrics(form.font());
    // On screen: symbol, end date, source, location, "...", load, export, scanner, sizing,
    // backtest, period; from left to right, then from one row to the next.
    const std::vector<QWidget*> order = {
        Child<QLineEdit>("symbol"),     Child<QWidget>("endDate"),    Child<QComboBox>("source"),
        Child<QLineEdit>("location"),   Child<QPushButton>("browse"), Child<QPushButton>("load"),
        Child<QPushButton>("export"),   Child<QPushButton>("scan"),   Child<QPushButton>("sizing"),
        Child<QPushButton>("backtest"), Child<QComboBox>("years")};
    // Panel width paired with the rows the strip should wrap to.
    const std::pair<int, int> widths[] = {{1800, 1}, {1024, 2}, {500, 3}};
    for (const auto& [width, rows] : widths) {
        SCOPED_TRACE(width);
        form.resize(width, 700);
        // Resizing is applied through events, so the test waits for the panel to reach the width
        // before reading geometries.
        ASSERT_TRUE(WaitFor([&]() { return form.TopPanel()->width() == width; }));
        // The layout computed with the window's font metrics is the reference the real widgets
        // must match.
        const TTopStripLayout layout = LayoutTopStrip(metrics, width);
        EXPECT_EQ(layout.Rows, rows);
        EXPECT_EQ(form.TopPanel()->height(), layout.StripHeight);
        const QRect strip = form.TopPanel()->rect();
        for (std::size_t i = 0; i < order.size(); ++i) {
            const QRect control = order[i]->geometry();
            EXPECT_TRUE(strip.contains(control)) << order[i]->objectName().toStdString();
            if (i > 0) {
                const QRect before = order[i - 1]->geometry();
                // Right of the previous control with no overlap, or wholly below it: the latter
                // allows a wrap to the next row.
                EXPECT_TRUE(before.right() < control.left() || before.bottom() < control.top())
                    << order[i]->objectName().toStdString();
            }
        }
        const QRect location = Child<QLineEdit>("location")->geometry();
        EXPECT_EQ(location.width(), layout.Slot(TStripItem::siLocation).Width);
        // The location box keeps room for at least twelve "W" characters.
        EXPECT_GE(location.width(), 12 * metrics.horizontalAdvance('W'));
        if (rows == 1) {
            // QRect::right() is inclusive, so right() + 1 is the edge. On one row the period box
            // ends one gap short of the panel's right border.
            EXPECT_EQ(Child<QComboBox>("years")->geometry().right() + 1, width - layout.Gap);
        }
        EXPECT_EQ(Child<QPushButton>("load")->height(), layout.ControlHeight);
    }
}

TEST_F(MainFormTest, LargerFontGivesATallerStripAndWiderButtons) {
    QFont small(QStringLiteral("Segoe UI"), 9);
    QFont large(QStringLiteral("Segoe UI"), 14);
    // At 4000 pixels the width is the same for both fonts, so only the font size differs between
    // the two layouts.
    const TTopStripLayout before = LayoutTopStrip(QFontMetrics(small), 4000);
    const TTopStripLayout after = LayoutTopStrip(QFontMetrics(large), 4000);
    EXPECT_GT(after.StripHeight, before.StripHeight);
    // The strip is one control high, with one gap above and one below.
    EXPECT_EQ(after.StripHeight, after.ControlHeight + 2 * after.Gap);
    EXPECT_GT(after.Slot(TStripItem::siLoad).Width, before.Slot(TStripItem::siLoad).Width);
    EXPECT_GE(before.Gap, 4);
}

TEST_F(MainFormTest, IncompleteSourceIsRefusedWithAWarning) {
    // Index -1 selects no source. The location is blanks only, which the window treats as missing.
    const std::pair<int, const char*> cases[] = {{1, "Indiquer l'URL de la page HTML"},
                                                 {2, "Choisir un fichier local"},
                                                 {-1, "Source inconnue"}};
    for (const auto& [source, message] : cases) {
        const std::size_t shown = Messages().size();
        Child<QComboBox>("source")->setCurrentIndex(source);
        Child<QLineEdit>("location")->setText("   ");
        // Return in the symbol box starts a load, which is refused before the window becomes busy.
        QTest::keyClick(Child<QLineEdit>("symbol"), Qt::Key_Return);
        EXPECT_FALSE(Form().Busy());
        ASSERT_EQ(Messages().size(), shown + 1);
        EXPECT_EQ(Messages().back().Kind, TMessageKind::mkWarning);
        EXPECT_EQ(Messages().back().Text, message);
        // The refusal is logged under "Configuration : " as the last line.
        EXPECT_TRUE(Form().LogText().endsWith(QStringLiteral("  Configuration : ") + message));
    }
    EXPECT_EQ(Form().Series(), nullptr);
}

TEST_F(MainFormTest, LocalFileLoadLogsTheWholeReviewInOrder) {
    StartQuoteService();
    const std::string file = DataPath("demo/AI.PA.csv").string();
    // The symbol is typed in lower case with spaces, yet the log shows "AI.PA": the window trims
    // and upper-cases it.
    Load(" ai.pa ", 2, file);
    ASSERT_TRUE(Messages().empty()) << Messages().front().Text.toStdString();
    ASSERT_NE(Form().Series(), nullptr);
    EXPECT_NE(Form().Market(), nullptr);
    EXPECT_TRUE(Child<QPushButton>("export")->isEnabled());

    const QString log = Form().LogText();
    // Order is checked by chaining: the request line, then a "[" detail after it, then the
    // technical criteria line, then a line break after that, so more lines follow.
    const qsizetype request =
        Find(log, "  Chargement AI.PA via Fichier AI.PA.csv (22/11/2019 -> 22/02/2021)");
    const qsizetype details = Find(log, "[", request);
    const qsizetype filter = Find(log, " => criteres techniques ", details);
    const qsizetype variants = Find(log, "\n", filter);
    EXPECT_GE(request, 0);
    EXPECT_GT(details, request);
    EXPECT_GT(filter, details);
    EXPECT_GT(variants, filter);
    // A full local history logs neither the index note nor the warm-up note.
    EXPECT_EQ(Find(log, "Indice ^FCHI"), -1);
    EXPECT_EQ(Find(log, "Note : historique plus court"), -1);
    // The log opens with a time-stamped loading line, with no blank or other line before it.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d  Chargement").match(log).hasMatch());

    const TPriceSeries& series = *Form().Series();
    // The chart starts its view at First, 24/02/2020, a year before the last session, while the
    // load covers from 22/11/2019.
    const int first = Form().Chart()->Scene().First;
    EXPECT_EQ(series.GetBar(first).Date, EncodeDate(2020, 2, 24));
    EXPECT_EQ(Form().StatusText(),
              QString("AI.PA : %1 seances affichees (%2 chargees), du 24/02/2020 au 22/02/2021")
                  .arg(series.Count() - first)
                  .arg(series.Count()));
    EXPECT_EQ(Form().windowTitle(), "AI.PA - Cotalys");
}

TEST_F(MainFormTest, FailedLoadKeepsThePreviousChartAndClearsTheRegime) {
    StartQuoteService();
    Load("AI.PA", 0);
    const TPriceSeries* shown = Form().Series();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(Form().Market(), nullptr);

    // A file that does not exist in the fixture's temporary folder makes the source fail.
    Load("AI.PA", 2, (FFiles.Path() / "absent.csv").string());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Kind, TMessageKind::mkError);
    EXPECT_TRUE(Messages()[0].Text.startsWith("Erreur de source : "))
        << Messages()[0].Text.toStdString();
    EXPECT_TRUE(Form().LogText().endsWith(Messages()[0].Text));
    EXPECT_EQ(Form().StatusText(), "Echec du chargement");
    // The very same series object stays held and drawn, and export stays enabled. Only the market
    // regime is dropped.
    EXPECT_EQ(Form().Series(), shown);
    EXPECT_EQ(Form().Chart()->Scene().Series, shown);
    EXPECT_TRUE(Child<QPushButton>("export")->isEnabled());
    EXPECT_EQ(Form().Market(), nullptr);
}

TEST_F(MainFormTest, TooShortHistoryIsRefused) {
    StartQuoteService();
    // 59 sessions, one below the minimum of 60 the message states.
    const auto file = FFiles.Write("short.csv", DemoCsv(0, 59));
    Load("AI.PA", 2, file.string());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Kind, TMessageKind::mkError);
    EXPECT_EQ(Messages()[0].Text, "Historique trop court : 59 seances (minimum 60)");
    EXPECT_TRUE(Form().LogText().endsWith(
        "  Calcul des indicateurs : Historique trop court : 59 seances (minimum 60)"));
    EXPECT_EQ(Form().StatusText(), "Echec du calcul");
    EXPECT_EQ(Form().Series(), nullptr);
}

TEST_F(MainFormTest, ShortHistoryGetsTheWarmUpNote) {
    StartQuoteService();
    // 150 sessions: enough to pass the minimum, short of the warm-up margin, and all of them
    // shown.
    const auto file = FFiles.Write("recent.csv", DemoCsv(0, 150));
    Load("AI.PA", 2, file.string());
    ASSERT_TRUE(Messages().empty());
    EXPECT_GE(Find(Form().LogText(),
                   "  Note : historique plus court que la marge de chauffe, les "
                   "premieres valeurs MACD sont moins fiables"),
              0);
    EXPECT_TRUE(Form().StatusText().startsWith("AI.PA : 150 seances affichees (150 chargees)"))
        << Form().StatusText().toStdString();
}

TEST_F(MainFormTest, IndexUnavailableIsNotedBeforeTheAnalysis) {
    // A service that knows the symbol but not the index.
    test::TempDir folder;
    folder.Write("AI.PA.csv", ReadAll(DataPath("demo/AI.PA.csv")));
    StartQuoteService(folder.Path());
    Load("AI.PA", 0);
    ASSERT_TRUE(Messages().empty());
    EXPECT_EQ(Form().Market(), nullptr);
    const QString log = Form().LogText();
    const qsizetype note = Find(log, "  Indice ^FCHI indisponible, filtre de marche ignore : ");
    // The index note lies between the request line and the technical criteria line.
    EXPECT_GT(note, Find(log, "  Chargement AI.PA via Yahoo Finance (JSON)"));
    EXPECT_LT(note, Find(log, " => criteres techniques "));
}

TEST_F(MainFormTest, FallbackPageIsChainedAfterTheQuoteService) {
    StartQuoteService();
    // The typed URL is added after the quote service, giving a chain of two providers. The service
    // answers, so the load succeeds.
    Load("AI.PA", 0, "http://127.0.0.1:1/{SYMBOL}");
    ASSERT_TRUE(Messages().empty());
    EXPECT_GE(Find(Form().LogText(), "  Chargement AI.PA via Chaine de 2 fournisseur(s) ("), 0);
    ASSERT_NE(Form().Series(), nullptr);
    EXPECT_EQ(Form().Series()->Symbol(), "AI.PA");
}

TEST_F(MainFormTest, BusyWindowIgnoresLoadsAndRefusesToClose) {
    StartQuoteService();
    Child<QComboBox>("source")->setCurrentIndex(0);
    // LoadClick returns while the load runs. The symbol is the default RNO.PA.
    Form().LoadClick();
    ASSERT_TRUE(Form().Busy());
    EXPECT_EQ(Form().StatusText(), "Chargement en cours...");
    // The load button is the stop button while the load runs.
    EXPECT_EQ(Child<QPushButton>("load")->text(), "Arreter");
    EXPECT_FALSE(Child<QLineEdit>("symbol")->isEnabled());
    EXPECT_FALSE(Child<QWidget>("endDate")->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);

    // Neither this click nor Return in the location box starts another request: the log keeps a
    // single "Chargement RNO.PA".
    Form().LoadClick();
    QTest::keyClick(Child<QLineEdit>("location"), Qt::Key_Return);
    EXPECT_EQ(Form().LogText().count("Chargement RNO.PA"), 1);

    // Opening another symbol is refused with a status message, and the symbol box is left as it
    // was.
    Form().OpenSymbol("AI.PA");
    EXPECT_EQ(Form().StatusText(), "Chargement en cours, reessayer dans un instant");
    EXPECT_EQ(Child<QLineEdit>("symbol")->text(), "RNO.PA");

    // Closing is refused while busy, and the window says it will close later.
    EXPECT_FALSE(Form().close());
    EXPECT_TRUE(Form().isVisible());
    EXPECT_EQ(Form().StatusText(), "Chargement en cours : fermeture differee");

    // Once idle, the busy cursor is gone, the first load's series is shown and close succeeds.
    WaitIdle();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Form().Series()->Symbol(), "RNO.PA");
    EXPECT_TRUE(Form().close());
}

TEST_F(MainFormTest, ExportProposesSymbolAndDate) {
    StartQuoteService();
    Load("AI.PA", 0);
    const auto target = FFiles.Path() / "chart.png";
    QString proposed;
    // The file dialog is answered with target, and the path the window proposed is recorded into
    // proposed.
    test::OnNextFileDialog(target, proposed);
    Form().ExportClick();
    // The first proposal is in the documents folder, named after the symbol and the last session's
    // date as yyyymmdd.
    EXPECT_EQ(proposed.toStdString(), (FDocuments.Path() / "AI.PA_20210222.png").string());
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(Form().LogText().endsWith(
        QString::fromStdString("  Graphique exporte : " + target.string())));
    // The next picture is proposed where the last one went.
    test::OnNextFileDialog(FFiles.Path() / "chart2.png", proposed);
    Form().ExportClick();
    // The second proposal keeps the name but uses the folder of the previous export.
    EXPECT_EQ(proposed.toStdString(), (FFiles.Path() / "AI.PA_20210222.png").string());
}

TEST_F(MainFormTest, SizingIsSavedOnlyWhenConfirmed) {
    const auto ini = TSizingParams::IniFileName();
    // Escape cancels the dialog: nothing is written and nothing is logged.
    OnNextModal([](QWidget* ADialog) { QTest::keyClick(ADialog, Qt::Key_Escape); });
    Form().SizingClick();
    EXPECT_FALSE(std::filesystem::exists(ini));
    EXPECT_EQ(Find(Form().LogText(), "Reglages"), -1);

    OnNextModal([](QWidget* ADialog) {
        // "50 000", with a space between thousands, is read as 50000.
        ADialog->findChild<QLineEdit*>("edit0")->setText("50 000");
        ADialog->findChild<QPushButton*>("save")->click();
    });
    Form().SizingClick();
    EXPECT_EQ(Form().Sizing().Capital, 50000);
    EXPECT_TRUE(std::filesystem::exists(ini));
    EXPECT_TRUE(Form().LogText().endsWith(
        QString::fromStdString("  Reglages de taille enregistres : " + Form().Sizing().Summary())));
    TSizingParams reloaded;
    // Reading the file back gives settings equal to those in memory, so every field was written.
    reloaded.LoadFromIni(ini);
    EXPECT_EQ(reloaded, Form().Sizing());
}

TEST_F(MainFormTest, SizingSaveFailureKeepsTheSettings) {
    // The documents folder is a plain file, so the settings folder cannot be made.
    const auto blocked = FFiles.Write("documents", "x");
    setenv("COTALYS_DOCUMENTS_DIR", blocked.c_str(), 1);
    const TSizingParams before = Form().Sizing();
    OnNextModal([](QWidget* ADialog) {
        ADialog->findChild<QLineEdit*>("edit0")->setText("50 000");
        ADialog->findChild<QPushButton*>("save")->click();
    });
    Form().SizingClick();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Kind, TMessageKind::mkError);
    EXPECT_TRUE(Messages()[0].Text.startsWith("Enregistrement impossible : "));
    // After the failed save, the window keeps the settings it had before the dialog.
    EXPECT_EQ(Form().Sizing(), before);
}

}  // namespace
}  // namespace cotalys
