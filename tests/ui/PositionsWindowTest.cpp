// The positions journal in the window: a purchase noted from the scanner's results, seen in
// "Mes positions", closed and removed there; the sizing dialog reading the journal's limits.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "positions/Positions.h"
#include "scanner/Scanner.h"
#include "support/OfflineQuotes.h"
#include "ui/MainFormFixture.h"
#include "ui/MessageBox.h"
#include "ui/NumberText.h"
#include "ui/PositionsForm.h"
#include "ui/ScanRowsModel.h"
#include "ui/ScannerResultsForm.h"
#include "ui/SizingSettingsForm.h"

namespace cotalys {
namespace {

// Runs a real scan into the fixture's documents folder, then opens its results in the window to
// note, close and remove a position.
class PositionsWindowTest : public test::TMainFormFixture {
protected:
    // A scan of the bundled histories on 22/02/2021, written to its CSV file: Kering and
    // Unibail give the retained signals.
    std::filesystem::path ScanFile() {
        std::filesystem::path file;
        {
            // The offline quotes live only inside this block. Ending it restores the clock and the
            // documents folder, which is why both are set again after the block.
            const test::TOfflineQuotes quotes({"AI.PA", "KER.PA", "URW.PA", "^FCHI"});
            // The scanner writes its CSV under the fixture's documents folder.
            setenv("COTALYS_DOCUMENTS_DIR", FDocuments.Path().c_str(), 1);
            TDailyScanner scanner({"AI.PA", "KER.PA", "URW.PA"});
            // No delay between symbols and no store, so the scan reads only the offline quotes.
            scanner.SetDelayMs(0);
            scanner.SetUseStore(false);
            scanner.Run(nullptr, nullptr);
            file = scanner.CsvFileName();
        }
        // The quote service's end put the clock and the documents folder back.
        setenv("COTALYS_DOCUMENTS_DIR", FDocuments.Path().c_str(), 1);
        SetClock([] { return test::DemoToday(); });
        return file;
    }

    static QString Cell(const QTableWidget* AList, int ARow, int AColumn) {
        return AList->item(ARow, AColumn)->text();
    }
};

TEST_F(PositionsWindowTest, APurchaseNotedFromTheScanIsFollowedClosedAndRemoved) {
    bool inMenu = false;
    for (QAction* action : Form().menuBar()->findChildren<QAction*>()) {
        // Looks through every action in the menu bar for this caption with its Ctrl+P shortcut.
        inMenu = inMenu || (action->text() == "Mes &positions..." &&
                            action->shortcut() == QKeySequence(QStringLiteral("Ctrl+P")));
    }
    EXPECT_TRUE(inMenu);

    ASSERT_TRUE(Form().ShowScanResults(ScanFile()));
    TScannerResultsForm* scan = Form().ScanForm();
    ASSERT_NE(scan, nullptr);
    auto* add = scan->findChild<QPushButton*>(QStringLiteral("addPosition"));
    ASSERT_NE(add, nullptr);
    // The first line, selected when the window opens, is the best retained signal.
    EXPECT_TRUE(scan->Model()->Row(0).Selected);
    EXPECT_TRUE(add->isEnabled());
    // With no row selected, the add button is disabled.
    scan->List()->clearSelection();
    EXPECT_FALSE(add->isEnabled()) << "nothing is selected";
    int kering = -1;
    // Finds Kering's row in the model. If the symbol appeared twice, the last row would be kept.
    for (int row = 0; row < scan->Model()->rowCount(); ++row) {
        if (scan->Model()->Row(row).Symbol == "KER.PA") {
            kering = row;
        }
    }
    ASSERT_GE(kering, 0);
    const TScanRow retained = scan->Model()->Row(kering);
    // Only a retained row carries the size and stop the dialog should propose. Otherwise the
    // reason it was not retained is printed.
    ASSERT_TRUE(retained.Selected) << retained.SelectionNote;
    scan->List()->selectRow(kering);
    ASSERT_TRUE(add->isEnabled());

    QString symbol, shares, price, stop, fees;
    // The dialog's proposed fields are read, and then "add" is clicked with them unchanged.
    test::OnNextModal([&](QWidget* ADialog) {
        symbol = ADialog->findChild<QLineEdit*>(QStringLiteral("symbol"))->text();
        shares = ADialog->findChild<QLineEdit*>(QStringLiteral("shares"))->text();
        price = ADialog->findChild<QLineEdit*>(QStringLiteral("price"))->text();
        stop = ADialog->findChild<QLineEdit*>(QStringLiteral("stop"))->text();
        fees = ADialog->findChild<QLabel*>(QStringLiteral("message"))->text();
        ADialog->findChild<QPushButton*>(QStringLiteral("add"))->click();
    });
    // Alt+A, the button's mnemonic, opens the dialog.
    scan->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(scan));
    QTest::keyClick(scan, Qt::Key_A, Qt::AltModifier);
    // The handler runs when the dialog opens, so the test waits until it has read the symbol.
    ASSERT_TRUE(test::WaitFor([&] { return !symbol.isEmpty(); }));
    EXPECT_EQ(symbol, "KER.PA");
    EXPECT_EQ(shares, QString::number(retained.Size.Shares));
    // Prices are compared in the text form the edit boxes use.
    EXPECT_EQ(price, EditText(retained.LastClose));
    EXPECT_EQ(stop, EditText(retained.StopPrice));
    EXPECT_TRUE(fees.startsWith("Courtage ")) << fees.toStdString();

    // The journal holds it as the dialog described it.
    TPositionJournal journal;
    // A journal opened afterwards reads what the dialog stored, with the entry day being the
    // demo's 22/02/2021.
    const std::vector<TPosition> open = journal.Open();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].Symbol, "KER.PA");
    EXPECT_EQ(open[0].Shares, retained.Size.Shares);
    EXPECT_EQ(open[0].EntryDate, EncodeDate(2021, 2, 22));
    EXPECT_EQ(open[0].SignalDate, retained.SignalDate);

    // Noting the purchase opens "Mes positions" as a child of the main window, showing the
    // position.
    TPositionsForm* positions = Form().findChild<TPositionsForm*>();
    ASSERT_NE(positions, nullptr);
    EXPECT_TRUE(positions->isVisible());
    ASSERT_EQ(positions->OpenList()->rowCount(), 1);
    EXPECT_EQ(Cell(positions->OpenList(), 0, 1), "KER.PA");
    EXPECT_TRUE(positions->OpenTotalsText().startsWith("Mes positions : 1 ouverte(s)"))
        << positions->OpenTotalsText().toStdString();

    // Closed at 540 EUR as a manual exit.
    positions->OpenList()->selectRow(0);
    test::OnNextModal([](QWidget* ADialog) {
        ADialog->findChild<QLineEdit*>(QStringLiteral("price"))->setText(QStringLiteral("540"));
        // Reason index 2 is the manual exit, shown as "manuel" in column 7.
        ADialog->findChild<QComboBox*>(QStringLiteral("reason"))->setCurrentIndex(2);
        ADialog->findChild<QPushButton*>(QStringLiteral("close"))->click();
    });
    ASSERT_TRUE(positions->CloseSelected());
    EXPECT_EQ(positions->OpenList()->rowCount(), 0);
    ASSERT_EQ(positions->ClosedList()->rowCount(), 1);
    // Prices appear in French format, with a comma and two decimals.
    EXPECT_EQ(Cell(positions->ClosedList(), 0, 6), "540,00");
    EXPECT_EQ(Cell(positions->ClosedList(), 0, 7), "manuel");
    // The result column is checked against the journal's own figure formatted the same way.
    const TPosition closed = journal.All().front();
    EXPECT_EQ(
        Cell(positions->ClosedList(), 0, 8),
        QString::fromStdString(FormatFloat("0.00", closed.Result().Euros, FrenchFormatSettings())));
    EXPECT_TRUE(positions->ClosedTotalsText().startsWith("1 position(s) cloturee(s) : "));

    // Removing asks first: "Non" keeps it, "Oui" removes it.
    positions->Tabs()->setCurrentIndex(1);
    positions->ClosedList()->selectRow(0);
    QString question;
    // The presenter stands in for the yes/no box. Returning false answers "Non".
    SetQuestionPresenter([&question](QWidget*, const QString& AText) {
        question = AText;
        return false;
    });
    EXPECT_FALSE(positions->RemoveSelected());
    EXPECT_TRUE(question.startsWith("Supprimer la position 1 (KER.PA")) << question.toStdString();
    EXPECT_EQ(journal.All().size(), 1u);
    SetQuestionPresenter([](QWidget*, const QString&) { return true; });
    positions->ClosedList()->selectRow(0);
    EXPECT_TRUE(positions->RemoveSelected());
    // An empty presenter puts the normal question box back.
    SetQuestionPresenter({});
    EXPECT_TRUE(journal.All().empty());
    EXPECT_EQ(positions->ClosedList()->rowCount(), 0);
}

TEST_F(PositionsWindowTest, TheAddDialogRefusesWhatTheJournalWouldRefuse) {
    struct TCase {
        const char* Date;  // as typed; nullptr keeps the proposed day
        const char* Stop;
        const char* Message;
    };
    // A stop of 140 above the 136,10 entry, an impossible 31 February, and a date without
    // separators: each must be refused.
    const std::vector<TCase> cases = {
        {nullptr, "140", "Stop de AI.PA a 140,00 au niveau ou au-dessus de l'entree a 136,10"},
        // A typed day is never moved to another one.
        {"31/02/2021", "130", "Date d'achat invalide : 31/02/2021 (attendu JJ/MM/AAAA)"},
        {"22022021", "130", "Date d'achat invalide : 22022021 (attendu JJ/MM/AAAA)"},
    };
    TPositionsForm* positions = Form().ShowPositions();
    EXPECT_TRUE(positions->InfoText().startsWith("Aucune position notee"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        QString message;
        bool stillOpen = false;
        // The handler fills the fields and clicks "add", reads the message and whether the dialog
        // stayed open, then rejects it.
        test::OnNextModal([&](QWidget* ADialog) {
            ADialog->findChild<QLineEdit*>(QStringLiteral("symbol"))
                ->setText(QStringLiteral("AI.PA"));
            if (c.Date != nullptr) {
                ADialog->findChild<QLineEdit*>(QStringLiteral("date"))
                    ->setText(QString::fromUtf8(c.Date));
            }
            ADialog->findChild<QLineEdit*>(QStringLiteral("price"))
                ->setText(QStringLiteral("136,10"));
            ADialog->findChild<QLineEdit*>(QStringLiteral("shares"))->setText(QStringLiteral("10"));
            ADialog->findChild<QLineEdit*>(QStringLiteral("stop"))
                ->setText(QString::fromUtf8(c.Stop));
            ADialog->findChild<QPushButton*>(QStringLiteral("add"))->click();
            message = ADialog->findChild<QLabel*>(QStringLiteral("message"))->text();
            stillOpen = ADialog->isVisible();
            static_cast<QDialog*>(ADialog)->reject();
        });
        // A default TPosition opens an empty dialog, and rejecting it returns false.
        EXPECT_FALSE(positions->AddPosition(TPosition()));
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(message, c.Message);
        // A refused entry never creates the journal file.
        EXPECT_FALSE(TPositionJournal::Exists());
    }

    // A day typed without leading zeros is the day noted.
    test::OnNextModal([&](QWidget* ADialog) {
        ADialog->findChild<QLineEdit*>(QStringLiteral("symbol"))->setText(QStringLiteral("AI.PA"));
        ADialog->findChild<QLineEdit*>(QStringLiteral("date"))->setText(QStringLiteral("2/2/2021"));
        ADialog->findChild<QLineEdit*>(QStringLiteral("price"))->setText(QStringLiteral("136,10"));
        ADialog->findChild<QLineEdit*>(QStringLiteral("shares"))->setText(QStringLiteral("10"));
        ADialog->findChild<QPushButton*>(QStringLiteral("add"))->click();
    });
    EXPECT_TRUE(positions->AddPosition(TPosition()));
    const std::vector<TPosition> noted = TPositionJournal().All();
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_EQ(noted[0].EntryDate, EncodeDate(2021, 2, 2));
}

TEST_F(PositionsWindowTest, TheSizingDialogShowsWhatThePositionsCommit) {
    TPositionJournal journal;
    // Ten shares at 136.10, i.e. 1361 EUR, with a stop at 133.
    TPosition position =
        TPosition::Bought("AI.PA", EncodeDate(2021, 2, 1), 136.10, 10, TSizingParams());
    position.StopPrice = 133;
    journal.Add(position);
    TSizingParams typed;
    typed.OpenPositions = 4;
    // The limits copy the typed settings, then take the journal's figures: 1 position, 0.5 % risk
    // and 1361 EUR invested.
    TSizingParams limits = typed;
    limits.OpenPositions = 1;
    limits.OpenRiskPct = 0.5;
    limits.InvestedAmount = 1361;
    // Passing limits makes the three committed fields show the journal's figures, labelled
    // "(d'apres mes positions)".
    TSizingSettingsForm dialog(&Form(), typed, &limits);
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    for (const char* label : {"Positions deja ouvertes (d'apres mes positions)",
                              "Risque deja engage (% du capital) (d'apres mes positions)",
                              "Montant deja investi (EUR) (d'apres mes positions)"}) {
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QLabel* L) {
            return L->text() == label;
        })) << label;
    }
    auto* openPositions = dialog.findChild<QLineEdit*>(QStringLiteral("edit8"));
    ASSERT_NE(openPositions, nullptr);
    // The open positions box is read-only and shows the journal's 1, not the 4 that was typed.
    EXPECT_TRUE(openPositions->isReadOnly());
    EXPECT_EQ(openPositions->text(), "1");
    // Saved, the settings keep the count typed earlier: the journal's figures are not copied.
    dialog.findChild<QPushButton*>(QStringLiteral("save"))->click();
    EXPECT_EQ(dialog.Params().OpenPositions, 4);
}

}  // namespace
}  // namespace cotalys
