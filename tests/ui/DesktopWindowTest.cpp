
/*
 * GUI tests of the main window's desktop behaviour. They cover focus and selection after a load,
 * which keys activate a button or start a load, the Tab order with the chart's focus mark, and the
 * log's scrolling. They also cover menu mnemonics and shortcuts, stopping a load the server never
 * answers, and the end date box with its checks and calendar. Error boxes must put a hint on a
 * second line. Further tests cover the store switch, symbols taken from opened files, window
 * geometry, and the state file. Most tests find controls by object name and wait for the form to
 * be idle.
 */
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QThreadPool>
#include <QTranslator>

#include "chart/ChartView.h"
#include "store/Store.h"
#include "ui/DateBox.h"
#include "ui/FocusMark.h"
#include "ui/MainFormFixture.h"
#include "ui/QtTexts.h"
#include "ui/WindowState.h"

namespace cotalys {
namespace {

using test::DataPath;
using test::OnNextModal;
using test::ReadAll;
using test::TMainFormFixture;
using test::WaitFor;

class DesktopWindowTest : public TMainFormFixture {
protected:
    // The count of this text in the log is compared before and after an action to tell whether the
    // action started a load.
    int LoadCount() { return Form().LogText().count("  Chargement "); }

    // The widget of the window that has the keyboard focus, or the control holding it.
    static bool HasFocus(QWidget* AControl) {
        QWidget* focus = QApplication::focusWidget();
        // isAncestorOf makes a control count as focused when focus sits on any widget inside it.
        return focus != nullptr && (focus == AControl || AControl->isAncestorOf(focus));
    }

    void SetEndDate(int AYear, int AMonth, int ADay) {
        // The date is set directly, without typing, so no check on typed text runs.
        Child<TDateBox>("endDate")->SetDate(QDate(AYear, AMonth, ADay));
    }
};

TEST_F(DesktopWindowTest, AfterALoadTheNextSymbolTypedGoesIntoTheSymbolBox) {
    StartQuoteService();
    Activate();
    auto* symbol = Child<QLineEdit>("symbol");
    symbol->setFocus();
    // Enter in the symbol box loads the symbol already in it, here RNO.PA.
    QTest::keyClick(symbol, Qt::Key_Return);
    ASSERT_TRUE(Form().Loading());
    WaitIdle();
    ASSERT_NE(Form().Series(), nullptr);
    EXPECT_TRUE(HasFocus(symbol));
    // After the load, focus returns to the symbol box with its whole text selected, so the keys
    // typed next replace it, as the next lines show.
    EXPECT_EQ(symbol->selectedText(), "RNO.PA");
    EXPECT_EQ(Form().windowTitle(), "RNO.PA - Cotalys");

    QTest::keyClicks(QApplication::focusWidget(), "ai.pa");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Child<QLineEdit>("location")->text(), "");
    WaitIdle();
    ASSERT_NE(Form().Series(), nullptr);
    EXPECT_EQ(Form().Series()->Symbol(), "AI.PA");
    EXPECT_EQ(Form().windowTitle(), "AI.PA - Cotalys");
}

TEST_F(DesktopWindowTest, EnterAndSpaceActivateTheFocusedButtonEnterElsewhereLoads) {
    StartQuoteService();
    Activate();
    auto* sizing = Child<QPushButton>("sizing");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        bool opened = false;
        // The handler rejects the dialog as soon as it opens. Each of the three keys must open it
        // on the focused sizing button, and none may start a load.
        OnNextModal([&](QWidget* ADialog) {
            opened = true;
            static_cast<QDialog*>(ADialog)->reject();
        });
        sizing->setFocus();
        QTest::keyClick(sizing, key);
        EXPECT_TRUE(opened) << key;
    }
    EXPECT_EQ(LoadCount(), 0);

    // The log keeps Enter; the location box and the period list load.
    Form().LogBox()->setFocus();
    QTest::keyClick(Form().LogBox(), Qt::Key_Return);
    EXPECT_EQ(LoadCount(), 0);
    // Enter in each of these two controls loads once, which makes two loads in all.
    for (const char* name : {"location", "years"}) {
        QWidget* control = Child<QWidget>(name);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        WaitIdle();
    }
    EXPECT_EQ(LoadCount(), 2);
}

TEST_F(DesktopWindowTest, TabFollowsTheScreenOrderAndTheChartShowsItsFocus) {
    Activate();
    auto* symbol = Child<QLineEdit>("symbol");
    symbol->setFocus();
    // "..." and the export button are disabled at start, so Tab passes them.
    const std::vector<QWidget*> order = {Child<QWidget>("endDate"),
                                         Child<QWidget>("source"),
                                         Child<QWidget>("location"),
                                         Child<QWidget>("load"),
                                         Child<QWidget>("scan"),
                                         Child<QWidget>("sizing"),
                                         Child<QWidget>("backtest"),
                                         Child<QWidget>("years"),
                                         Form().Chart(),
                                         Form().LogBox()};
    auto* mark = Form().Chart()->findChild<TFocusMark*>();
    ASSERT_NE(mark, nullptr);
    QWidget* current = symbol;
    for (QWidget* next : order) {
        // Tab first moves between the day, the month and the year of the date box.
        for (int press = 0; press < 3 && HasFocus(current); ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        current = next;
        EXPECT_TRUE(HasFocus(next)) << next->objectName().toStdString() << " expected, "
                                    << QApplication::focusWidget()->metaObject()->className();
        // The focus mark must show only while the chart itself holds the focus.
        EXPECT_EQ(mark->isVisible(), next == Form().Chart());
    }
}

TEST_F(DesktopWindowTest, TheLogShowsTheStartOfTheNewReviewAndMovesWithTheKeyboard) {
    StartQuoteService();
    Activate();
    Load("AI.PA", 0);
    Load("BN.PA", 0);
    QPlainTextEdit* log = Form().LogBox();
    // The block under the view's top-left corner shows what the view displays first. After the
    // second load it must be the start of BN.PA's review, not the log's end.
    const QString top = log->cursorForPosition(QPoint(4, 4)).block().text();
    EXPECT_TRUE(top.contains("  BN.PA au 22/02/2021 : cloture ")) << top.toStdString();
    QScrollBar* bar = log->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_LT(bar->value(), bar->maximum());

    log->setFocus();
    // Ctrl+End must move the cursor to the end and scroll so the cursor is visible; Ctrl+Home then
    // scrolls back to the top.
    QTest::keyClick(log, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(log->textCursor().atEnd());
    EXPECT_TRUE(log->viewport()->rect().contains(log->cursorRect()));
    QTest::keyClick(log, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(DesktopWindowTest, MenusReachEveryActionWithMnemonicsAndShortcuts) {
    struct TEntry {
        const char* Menu;
        const char* Action;
        const char* Shortcut;
    };
    // Each entry gives the menu text, the action text and its shortcut; an empty shortcut means
    // none.
    const TEntry entries[] = {
        {"&Fichier", "&Ouvrir un fichier de cours...", "Ctrl+O"},
        {"&Fichier", "&Exporter le graphique en PNG...", "Ctrl+E"},
        {"&Fichier", "&Quitter", "Ctrl+Q"},
        {"&Analyse", "&Charger", "F5"},
        {"&Analyse", "&Backtest CAC 40", ""},
        {"&Analyse", "&Scanner du jour", ""},
        {"&Analyse", "A&rreter", "Esc"},
        {"&Reglages", "&Taille de position...", ""},
        {"Ai&de", "&A propos de Cotalys", ""},
    };
    // Narrower than the top strip: the strip overflows, the menu bar stays whole.
    Form().resize(420, 600);
    Activate();
    QMenuBar* bar = Form().menuBar();
    EXPECT_TRUE(bar->isVisible());
    for (const TEntry& entry : entries) {
        QAction* found = nullptr;
        // Every menu is searched for an action whose text matches the entry.
        for (QAction* menu : bar->actions()) {
            if (menu->text() == entry.Menu) {
                for (QAction* action : menu->menu()->actions()) {
                    if (action->text() == entry.Action) {
                        found = action;
                    }
                }
            }
        }
        ASSERT_NE(found, nullptr) << entry.Action;
        EXPECT_EQ(found->shortcut().toString(), entry.Shortcut) << entry.Action;
    }
    // Nothing runs, so Escape is left to the controls; F5 loads.
    EXPECT_FALSE(Form().StopAction()->isEnabled());
    StartQuoteService();
    // F5 starts a load; the load action stays disabled until the load ends.
    QTest::keyClick(&Form(), Qt::Key_F5);
    EXPECT_EQ(LoadCount(), 1);
    EXPECT_FALSE(Form().LoadAction()->isEnabled());
    WaitIdle();
    EXPECT_TRUE(Form().LoadAction()->isEnabled());

    Form().AboutClick();
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().Kind, TMessageKind::mkAbout);
    // The about text must name the running Qt version and the program's licence.
    EXPECT_TRUE(Messages().back().Text.contains(QStringLiteral("Qt %1 (LGPL v3)").arg(qVersion())));
    EXPECT_TRUE(Messages().back().Text.contains(
        QStringLiteral("licence GNU GPL version 3 ou ulterieure (GPL-3.0-or-later)")));

    // Ctrl+Q quits, which hides the window.
    QTest::keyClick(&Form(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(Form().isVisible());
}

TEST_F(DesktopWindowTest, AltFOpensTheFileMenu) {
    Activate();
    // Alt+F opens the file menu.
    QTest::keyClick(&Form(), Qt::Key_F, Qt::AltModifier);
    // The menu pops up after the key event is handled, so the test waits up to 5 seconds for it.
    ASSERT_TRUE(WaitFor([]() { return QApplication::activePopupWidget() != nullptr; }, 5000));
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title(), "&Fichier");
    // Closing the popup keeps it from catching input in later tests.
    popup->close();
}

TEST_F(DesktopWindowTest, StopEndsALoadThatTheServerHoldsAndTheWindowCanClose) {
    test::SilentService service;
    // The service accepts the connection but never answers, so the load stays pending until it is
    // stopped.
    SetQuoteHost(service.Url());
    Activate();
    Form().LoadClick();
    auto* load = Child<QPushButton>("load");
    ASSERT_TRUE(Form().Busy());
    EXPECT_EQ(load->text(), "Arreter");
    EXPECT_TRUE(load->isEnabled());
    EXPECT_TRUE(Form().StopAction()->isEnabled());
    // Enter while loading neither reloads nor stops.
    QTest::keyClick(Child<QLineEdit>("location"), Qt::Key_Return);
    EXPECT_TRUE(Form().Busy());
    EXPECT_EQ(LoadCount(), 1);

    // Escape triggers the stop at once: the form is idle without waiting for the request.
    QTest::keyClick(&Form(), Qt::Key_Escape);
    EXPECT_FALSE(Form().Busy());
    EXPECT_EQ(Form().StatusText(), "Chargement interrompu");
    EXPECT_TRUE(Form().LogText().endsWith("  Chargement interrompu"));
    EXPECT_EQ(load->text(), "Charger 1 an");
    EXPECT_TRUE(Child<QLineEdit>("symbol")->isEnabled());
    // No override cursor may be left set after a stop.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The answer that comes late changes nothing.
    service.Close();
    // Waiting for the global thread pool and then processing events lets any worker finish and
    // deliver its result. That result must change neither the log nor the messages.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form().LogText().endsWith("  Chargement interrompu"));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Form().close());
}

TEST_F(DesktopWindowTest, EndDateBoundsTheLoadAsOfAPastDay) {
    StartQuoteService();
    auto* end = Child<TDateBox>("endDate");
    // The end date starts at the clock's day.
    EXPECT_EQ(end->Date(), QDate(2021, 2, 22));
    SetEndDate(2021, 1, 15);
    Load("AI.PA", 2, DataPath("demo/AI.PA.csv").string());
    ASSERT_TRUE(Messages().empty());
    EXPECT_GE(Form().LogText().indexOf(
                  "  Chargement AI.PA via Fichier AI.PA.csv (15/10/2019 -> 15/01/2021)"),
              0);
    ASSERT_NE(Form().Series(), nullptr);
    // With source 2, a local file, the series must end on the chosen end date, not at the file's
    // end.
    EXPECT_EQ(Form().Series()->Last().Date, EncodeDate(2021, 1, 15));
}

TEST_F(DesktopWindowTest, ATypedEndDateIsKeptOrRefusedNeverMovedToAnotherDay) {
    // On the 11th, typing 22/02/2021 from the left passes through the 22nd of this month, a day
    // to come.
    SetClock([]() { return EncodeDate(2021, 3, 11) + 0.75; });
    StartQuoteService();
    Activate();
    auto* end = Child<TDateBox>("endDate");
    EXPECT_EQ(end->Date(), QDate(2021, 3, 11));
    Child<QLineEdit>("symbol")->setText("AI.PA");
    // Tab from the symbol box reaches the box with its text selected, so typing replaces it.
    auto* symbol = Child<QLineEdit>("symbol");
    const auto type = [&](const char* AText) {
        symbol->setFocus();
        QTest::keyClick(symbol, Qt::Key_Tab);
        ASSERT_TRUE(end->hasFocus());
        // The keys are typed into the box whose text Tab selected, so they replace it.
        QTest::keyClicks(end, AText);
        QTest::keyClick(end, Qt::Key_Return);
        WaitIdle();
    };
    type("22/02/2021");
    ASSERT_TRUE(Messages().empty()) << Messages().front().Text.toStdString();
    ASSERT_NE(Form().Series(), nullptr);
    EXPECT_EQ(Form().Series()->Last().Date, EncodeDate(2021, 2, 22));
    EXPECT_EQ(end->text(), "22/02/2021");

    // One entry names a day that does not exist; the other names the day after the clock's today.
    const std::pair<const char*, const char*> refused[] = {
        {"31/02/2021", "Date de fin invalide : 31/02/2021 (attendu JJ/MM/AAAA)"},
        {"12/03/2021",
         "Date de fin dans le futur : 12/03/2021\nChoisir aujourd'hui, 11/03/2021, ou un jour "
         "passe"},
    };
    for (const auto& [typed, message] : refused) {
        SCOPED_TRACE(typed);
        const int loads = LoadCount();
        type(typed);
        // A refused date starts no load, shows a warning and stays in the box as typed.
        EXPECT_EQ(LoadCount(), loads);
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back().Kind, TMessageKind::mkWarning);
        EXPECT_EQ(Messages().back().Text.toStdString(), message);
        EXPECT_EQ(end->text(), typed);
    }
    // The series from the accepted date is still the one shown.
    EXPECT_EQ(Form().Series()->Last().Date, EncodeDate(2021, 2, 22));

    // F4 opens the calendar, which offers no day after today; Enter takes its day.
    end->setFocus();
    QTest::keyClick(end, Qt::Key_F4);
    auto* calendar = end->findChild<QCalendarWidget*>("calendar");
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    // The calendar's last selectable day is the clock's today.
    EXPECT_EQ(calendar->maximumDate(), QDate(2021, 3, 11));
    calendar->setSelectedDate(QDate(2021, 3, 1));
    // Enter is sent to the calendar's table view, which takes the selected day.
    QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
    EXPECT_EQ(end->text(), "01/03/2021");
}

TEST_F(DesktopWindowTest, AnEndDateAfterTheServiceLastSessionOffersTheLastStoredOne) {
    StartQuoteService();
    Load("AI.PA", 0);
    ASSERT_NE(Form().Series(), nullptr);
    // A year on, the service has no session after 22/02/2021.
    SetClock([]() { return EncodeDate(2022, 6, 1) + 0.75; });
    const std::pair<const char*, const char*> cases[] = {
        {"AI.PA", "Derniere seance en cache le 22/02/2021 : choisir cette date de fin"},
        // Never stored: nothing to offer, and its form is not in question.
        {"BN.PA", nullptr},
    };
    for (const auto& [symbol, hint] : cases) {
        SCOPED_TRACE(symbol);
        const std::size_t shown = Messages().size();
        Load(symbol, 0);
        ASSERT_EQ(Messages().size(), shown + 1);
        const QStringList lines = Messages().back().Text.split('\n');
        // The requested range runs from the period's start to the clock's day.
        EXPECT_EQ(lines[0].toStdString(), std::string("Erreur de source : aucune seance de ") +
                                              symbol + " du 01/03/2021 au 01/06/2022");
        // Only a symbol already in the store gets a second line offering its last stored session.
        EXPECT_EQ(lines.size(), hint != nullptr ? 2 : 1);
        if (hint != nullptr && lines.size() == 2) {
            EXPECT_EQ(lines[1].toStdString(), hint);
        }
    }
}

TEST_F(DesktopWindowTest, WithoutTheStoreLoadsAndScansKeepNoQuotes) {
    StartQuoteService();
    const std::filesystem::path store = CacheDir() / TPriceStore::FileName;
    // With the store off, neither a load nor a scan may create the store file; a load with it back
    // on creates it.
    Form().SetUseStore(false);
    Load("AI.PA", 0);
    ASSERT_NE(Form().Series(), nullptr);
    Form().SetSymbolListFile(FFiles.Write("cac40.txt", "AI.PA\n"));
    Form().ScanClick();
    WaitIdle();
    EXPECT_NE(Form().ScanForm(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(store));
    Form().SetUseStore(true);
    Load("AI.PA", 0);
    EXPECT_TRUE(std::filesystem::exists(store));
}

TEST_F(DesktopWindowTest, AnOpenedFileGivesItsSymbolOrItsName) {
    StartQuoteService();
    const std::string prices = ReadAll(DataPath("demo/BN.PA.csv"));
    struct TCase {
        const char* File;
        const char* Symbol;  // in the symbol box
        const char* Title;
    };
    const TCase cases[] = {
        {"BN.PA.csv", "BN.PA", "BN.PA - Cotalys"},
        {"ai.pa.csv", "AI.PA", "AI.PA - Cotalys"},
        {"export cours.csv", "export cours.csv", "EXPORT COURS.CSV - Cotalys"},
    };
    // The first dialog opens in the documents, the next where the last file was chosen.
    QString folder = QString::fromStdString(FDocuments.Path().string());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        // The symbol box is reset each time, so the check below shows what the opened file wrote
        // into it.
        Child<QLineEdit>("symbol")->setText("RNO.PA");
        const std::filesystem::path file = FFiles.Write(c.File, prices);
        QString opened;
        test::OnNextModal([&](QWidget* ADialog) {
            auto* dialog = qobject_cast<QFileDialog*>(ADialog);
            ASSERT_NE(dialog, nullptr);
            opened = dialog->directory().absolutePath();
            // fileNameEdit is the line edit of Qt's own file dialog; putting the full path there
            // and accepting chooses that file.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromStdString(file.string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        Form().OpenFileClick();
        WaitIdle();
        EXPECT_EQ(opened, folder);
        // The next dialog must open in the folder of the file just chosen.
        folder = QString::fromStdString(FFiles.Path().string());
        ASSERT_TRUE(Messages().empty()) << Messages().front().Text.toStdString();
        EXPECT_EQ(Child<QLineEdit>("symbol")->text().toStdString(), c.Symbol);
        EXPECT_EQ(Form().windowTitle().toStdString(), c.Title);
    }
}

TEST_F(DesktopWindowTest, TheWindowFrameFitsTheScreenFirstAndAfterALargerOne) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A first window, then one whose remembered place and size were those of a larger screen.
    for (const char* start : {"first", "remembered"}) {
        SCOPED_TRACE(start);
        // After FForm.reset(), calling Form() builds a new window, which reads the state the last
        // one saved.
        Form();
        ASSERT_TRUE(WaitFor([this]() { return Form().isVisible(); }));
        const QRect frame = Form().frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_TRUE(area.contains(Form().geometry()));
        // An oversized geometry starting off screen is remembered at close. In the second round,
        // that remembered geometry must again be fitted into the screen.
        Form().setGeometry(-40, -60, area.width() + 400, area.height() + 300);
        ASSERT_TRUE(Form().close());
        FForm.reset();
    }
}

struct THintCase {
    const char* Name;
    // Source 0 is the quote service and 2 is a local file.
    int Source;
    const char* Symbol;
    std::string Content;  // the local file, or empty for the quote service
    const char* Hint;
};

TEST_F(DesktopWindowTest, ErrorBoxesSayWhatToDoOnASecondLine) {
    // The file's last session, 1 March 2019, is before the range of a load as of 22/02/2021.
    const std::string early = "Date,Close\n2019-02-28,10\n2019-03-01,11\n";
    const THintCase cases[] = {
        {"unknown symbol", 0, "RNO", "",
         "Les valeurs de Paris se terminent par .PA, par exemple RNO.PA"},
        {"unrecognised header", 2, "AI.PA", "Jour;Cours moyen\n01/02/2021;10\n",
         "Colonnes reconnues : une date (Date, Jour, Seance) et une cloture (Cloture, Close, "
         "Dernier, Fermeture, Cours, Last ou Adj Close), puis en option Ouverture (Open), Plus "
         "haut (High), Plus bas (Low) et Volume"},
        {"file ending early", 2, "AI.PA", early,
         "Le fichier s'arrete le 01/03/2019 : choisir cette date de fin"},
        {"service down", 0, "AI.PA", "",
         "Verifier la connexion ou l'hote du service de cotations (COTALYS_QUOTE_HOST)"},
    };
    StartQuoteService();
    for (const THintCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (std::string(c.Name) == "service down") {
            // Destroying the server makes the service unreachable for this case.
            FServer.reset();
        }
        const std::string file =
            c.Content.empty() ? "" : FFiles.Write("cours.csv", c.Content).string();
        const std::size_t shown = Messages().size();
        Load(c.Symbol, c.Source, file);
        ASSERT_EQ(Messages().size(), shown + 1);
        const QStringList lines = Messages().back().Text.split('\n');
        // Every box must hold exactly two lines: the error and the hint.
        ASSERT_EQ(lines.size(), 2);
        // The log keeps the error alone.
        EXPECT_TRUE(Form().LogText().endsWith("  " + lines[0])) << lines[0].toStdString();
        EXPECT_EQ(lines[1].toStdString(), c.Hint);
    }
}

TEST_F(DesktopWindowTest, TheWindowRemembersItsPlaceAndLastRequestInItsStateFile) {
    Form().resize(700, 500);
    Child<QLineEdit>("symbol")->setText("KER.PA");
    // Every source, the last of the list included, keeps the location typed for it.
    const int sources = Child<QComboBox>("source")->count();
    for (int source = 0; source < sources; ++source) {
        Child<QComboBox>("source")->setCurrentIndex(source);
        Child<QLineEdit>("location")->setText(QStringLiteral("lieu %1").arg(source));
    }
    Child<QComboBox>("source")->setCurrentIndex(2);
    // Source 2, a file, is left selected with its own path, and the browse button is enabled for
    // it after the restart.
    Child<QLineEdit>("location")->setText("/donnees/KER.PA.csv");
    Form().findChild<QSplitter*>()->setSizes({200, 160});
    ASSERT_TRUE(Form().close());
    // Closing saves the state, and the next Form() call rebuilds the window from it.
    FForm.reset();

    const QString file = WindowStateFile();
    EXPECT_EQ(file, QString::fromStdString((FState.Path() / "cotalys/window.ini").string()));
    EXPECT_TRUE(QFile::exists(file));
    // The window state must not be written to the sizing settings file.
    EXPECT_FALSE(std::filesystem::exists(TSizingParams::IniFileName()));

    EXPECT_EQ(Form().size(), QSize(700, 500));
    EXPECT_EQ(Child<QLineEdit>("symbol")->text(), "KER.PA");
    EXPECT_EQ(Child<QComboBox>("source")->currentIndex(), 2);
    EXPECT_TRUE(Child<QPushButton>("browse")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>("location")->text(), "/donnees/KER.PA.csv");
    EXPECT_EQ(Form().findChild<QSplitter*>()->sizes().value(1), 160);
    // Each other source gets back the location typed for it before the restart.
    for (int source = 0; source < sources; ++source) {
        if (source != 2) {
            Child<QComboBox>("source")->setCurrentIndex(source);
            EXPECT_EQ(Child<QLineEdit>("location")->text(), QStringLiteral("lieu %1").arg(source));
        }
    }
}

TEST_F(DesktopWindowTest, StateFileFollowsXdgStateHome) {
    setenv("XDG_STATE_HOME", "relatif", 1);
    // As the XDG base directory rules require, a relative XDG_STATE_HOME is ignored like an unset
    // one, which falls back to ~/.local/state.
    EXPECT_EQ(WindowStateFile(), QDir::homePath() + "/.local/state/cotalys/window.ini");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(WindowStateFile(), QDir::homePath() + "/.local/state/cotalys/window.ini");
    setenv("XDG_STATE_HOME", "/var/etat", 1);
    EXPECT_EQ(WindowStateFile(), "/var/etat/cotalys/window.ini");
}

TEST(DesktopProgramTest, QtTextsAreFrenchAndTheIconIsDrawn) {
    QObject owner;
    QTranslator* translator = InstallFrenchQtTexts(&owner);
    ASSERT_NE(translator, nullptr) << "qtbase_fr.qm missing: install qt6-translations-l10n";
    // The translated Cancel text shows the Qt translation file is loaded.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuler");
    // Removing the translator keeps later tests running with untranslated Qt texts.
    QCoreApplication::removeTranslator(translator);

    const QIcon icon(QStringLiteral(":/icons/cotalys.svg"));
    // A non-null pixmap shows the SVG icon was found in the resources and rendered.
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

}  // namespace
}  // namespace cotalys
