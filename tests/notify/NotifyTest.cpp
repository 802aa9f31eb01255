// The scan's notification text, its log, and the notification sent to a service of the test's own
// on a session bus of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "notify/NotificationServer.h"
#include "notify/Notify.h"
#include "support/TestSupport.h"

namespace cotalys {
namespace {

// Builds a scan row whose position size counts as valid only when AShares is above zero, so
// Row("OR.PA", TScanStatus::ssWatch) leaves Size.Valid false with 0 shares.
TScanRow Row(const std::string& ASymbol, TScanStatus AStatus, bool ASelected = false,
             int AShares = 0) {
    TScanRow row;
    row.Symbol = ASymbol;
    row.Status = AStatus;
    row.Selected = ASelected;
    row.Size.Valid = AShares > 0;
    row.Size.Shares = AShares;
    return row;
}

// The title counts every ssSignal row, selected or not, and adds "; N erreur(s)" only when some
// row failed. The body names only selected signals, in row order, with their share count; it
// counts ssWatch rows alone as titles to watch. In "no signal", two of the four rows are ssWatch,
// so it reads 2.
TEST(ScanNotice, TitleCountsTheSignalsAndBodyNamesTheRetainedOnes) {
    const struct {
        const char* Case;
        std::vector<TScanRow> Rows;
        const char* Title;
        const char* Body;
    } cases[] = {
        {"empty scan",
         {},
         "Cotalys : 0 signal(s) ce soir",
         "Aucun signal ; 0 titre(s) a surveiller"},
        {"no signal",
         {Row("AI.PA", TScanStatus::ssWatch), Row("BNP.PA", TScanStatus::ssNone),
          Row("OR.PA", TScanStatus::ssWatch), Row("X.PA", TScanStatus::ssError)},
         "Cotalys : 0 signal(s) ce soir; 1 erreur(s)",
         "Aucun signal ; 2 titre(s) a surveiller"},
        {"retained signals",
         {Row("AI.PA", TScanStatus::ssSignal, true, 12), Row("OR.PA", TScanStatus::ssWatch),
          Row("BNP.PA", TScanStatus::ssSignal, false, 40),
          Row("SAN.PA", TScanStatus::ssSignal, true, 7)},
         "Cotalys : 3 signal(s) ce soir",
         "AI.PA : 12 titre(s)\nSAN.PA : 7 titre(s)"},
        {"signals beyond the portfolio",
         {Row("AI.PA", TScanStatus::ssSignal, false, 12), Row("OR.PA", TScanStatus::ssWatch)},
         "Cotalys : 1 signal(s) ce soir",
         "Aucun signal retenu dans le portefeuille (reglages de taille)"},
    };
    // Each expectation streams the case name, so a failure says which case broke.
    for (const auto& c : cases) {
        const TScanNotice notice = ScanNotice(c.Rows);
        EXPECT_EQ(notice.Title, c.Title) << c.Case;
        EXPECT_EQ(notice.Body, c.Body) << c.Case;
    }
}

// A followed position of ASymbol asking for AAction.
TFollowedPosition Followed(const std::string& ASymbol, TFollowAction AAction) {
    TFollowedPosition followed;
    followed.Position.Symbol = ASymbol;
    followed.Action = AAction;
    return followed;
}

// Followed positions come before the scan rows, grouped by action and kept in input order within
// each group. Stops come first, then planned exits, then held signals with their note, then
// selected signals. In "stops and exits", BN.PA is given first but is listed after both stops.
TEST(ScanNotice, PositionsThatAskForAnActionComeFirst) {
    const std::vector<TScanRow> rows = {Row("URW.PA", TScanStatus::ssSignal, true, 85),
                                        Row("OR.PA", TScanStatus::ssWatch)};
    // A held signal row has no shares; its SelectionNote stands in the body where a share count
    // would be. It still counts in the title, which is why "a stop" says 2 signal(s).
    TScanRow held = Row("KER.PA", TScanStatus::ssSignal);
    held.Held = true;
    held.SelectionNote = "deja en portefeuille";
    const struct {
        const char* Case;
        std::vector<TScanRow> Rows;
        std::vector<TFollowedPosition> Positions;
        const char* Title;
        const char* Body;
    } cases[] = {
        {"nothing to do",
         rows,
         {Followed("AI.PA", TFollowAction::faHold), Followed("BN.PA", TFollowAction::faNoPrice)},
         "Cotalys : 1 signal(s) ce soir",
         "URW.PA : 85 titre(s)"},
        {"a stop",
         {held, rows[0]},
         {Followed("AI.PA", TFollowAction::faStopHit), Followed("KER.PA", TFollowAction::faHold)},
         "Cotalys : 1 stop touche, 2 signal(s) ce soir",
         "AI.PA : stop touche : vendre a l'ouverture\nKER.PA : deja en portefeuille\nURW.PA : 85 "
         "titre(s)"},
        {"stops and exits",
         {rows[1]},
         {Followed("BN.PA", TFollowAction::faPlannedExit),
          Followed("AI.PA", TFollowAction::faStopHit), Followed("OR.PA", TFollowAction::faStopHit),
          Followed("SU.PA", TFollowAction::faPlannedExit)},
         "Cotalys : 2 stops touches, 2 sorties prevues, 0 signal(s) ce soir",
         "AI.PA : stop touche : vendre a l'ouverture\nOR.PA : stop touche : vendre a "
         "l'ouverture\nBN.PA : 20 seances : sortie prevue\nSU.PA : 20 seances : sortie prevue\n"
         "Aucun signal ; 1 titre(s) a surveiller"},
    };
    for (const auto& c : cases) {
        const TScanNotice notice = ScanNotice(c.Rows, c.Positions);
        // Stops and planned exits never make these notices critical. faHold and faNoPrice add
        // nothing to the title or the body.
        EXPECT_FALSE(notice.Critical) << c.Case;
        EXPECT_EQ(notice.Title, c.Title) << c.Case;
        EXPECT_EQ(notice.Body, c.Body) << c.Case;
    }
}

// When more than half of the rows failed, the notice is critical and the title becomes "scan en
// echec". In these cases the body shows only the first failed row's reason, after any stop.
// Exactly half, 1 failed row of 2 in the last case, keeps the ordinary title and is not critical.
TEST(ScanNotice, AFailedScanIsNoQuietEvening) {
    const auto failed = [](const char* ASymbol, const char* AReason) {
        TScanRow row = Row(ASymbol, TScanStatus::ssError);
        row.ErrorText = AReason;
        return row;
    };
    // One stop-hit position is shared by the second case, to show that a stop line still precedes
    // the error line.
    const std::vector<TFollowedPosition> stop = {Followed("AI.PA", TFollowAction::faStopHit)};
    const struct {
        const char* Case;
        std::vector<TScanRow> Rows;
        std::vector<TFollowedPosition> Positions;
        const char* Title;
        const char* Body;
        bool Critical;
    } cases[] = {
        {"every stock failed",
         {failed("AI.PA", "service injoignable"), failed("BN.PA", "service injoignable")},
         {},
         "Cotalys : scan en echec (2 erreur(s))",
         "AI.PA : service injoignable",
         true},
        {"more than half, a stop still first",
         {failed("BN.PA", "HTTP 429"), Row("OR.PA", TScanStatus::ssWatch),
          failed("SU.PA", "HTTP 429")},
         stop,
         "Cotalys : scan en echec (2 erreur(s))",
         "AI.PA : stop touche : vendre a l'ouverture\nBN.PA : HTTP 429",
         true},
        {"half of them",
         {failed("BN.PA", "HTTP 429"), Row("URW.PA", TScanStatus::ssSignal, true, 85)},
         {},
         "Cotalys : 1 signal(s) ce soir; 1 erreur(s)",
         "URW.PA : 85 titre(s)",
         false},
    };
    for (const auto& c : cases) {
        const TScanNotice notice = ScanNotice(c.Rows, c.Positions);
        EXPECT_EQ(notice.Title, c.Title) << c.Case;
        EXPECT_EQ(notice.Body, c.Body) << c.Case;
        EXPECT_EQ(notice.Critical, c.Critical) << c.Case;
    }
}

TEST(ScanLog, LinesReadBackAndForeignLinesAreSkipped) {
    // The fields follow the line's order: time, signals, watch, errors, exit code, positions, then
    // actions.
    const TScanLogEntry entry{"2021-02-22 18:15:03", 2, 3, 1, 0, 4, 1};
    const std::string line = ScanLogLine(entry);
    EXPECT_EQ(line,
              "2021-02-22 18:15:03 signaux=2 surveiller=3 erreurs=1 code=0 positions=4 actions=1");
    const std::optional<TScanLogEntry> back = ParseScanLogLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Time, entry.Time);
    EXPECT_EQ(back->Signals, 2);
    EXPECT_EQ(back->Watch, 3);
    EXPECT_EQ(back->Errors, 1);
    EXPECT_EQ(back->ExitCode, 0);
    EXPECT_EQ(back->Positions, 4);
    EXPECT_EQ(back->Actions, 1);
    // A line of the earlier form, before positions were followed.
    const std::string earlier = "2021-02-22 18:15:03 signaux=2 surveiller=3 erreurs=1 code=0";
    // A line without positions and actions still parses, and the missing fields read as 0.
    ASSERT_TRUE(ParseScanLogLine(earlier));
    EXPECT_EQ(ParseScanLogLine(earlier)->ExitCode, 0);
    EXPECT_EQ(ParseScanLogLine(earlier)->Positions, 0);
    // Each of these is rejected: an impossible date or hour, a negative count, a missing code,
    // trailing text, positions without actions, a negative positions count, trailing spaces, and a
    // short date form.
    for (const std::string& foreign :
         {std::string(), std::string("2021-02-30 18:15:03 signaux=2 surveiller=3 erreurs=1 code=0"),
          std::string("2021-02-22 25:15:03 signaux=2 surveiller=3 erreurs=1 code=0"),
          std::string("2021-02-22 18:15:03 signaux=-2 surveiller=3 erreurs=1 code=0"),
          std::string("2021-02-22 18:15:03 signaux=2 surveiller=3 erreurs=1"), line + " suite",
          earlier + " suite", earlier + " positions=1", earlier + " positions=-1 actions=0",
          line + std::string(300, ' '), "21-2-22 18:15:03 " + line.substr(20)}) {
        EXPECT_FALSE(ParseScanLogLine(foreign)) << foreign;
    }
}

TEST(ScanLog, TheTimeOfALineIsTheClocks) {
    // The clock gives a day number plus a fraction of a day. Here 18:15:03 is 65703 seconds, and
    // 65703 / 86400 is the fraction that LocalTimeText must render back exactly.
    SetClock([] { return EncodeDate(2021, 2, 22) + (18 * 3600 + 15 * 60 + 3) / 86400.0; });
    EXPECT_EQ(LocalTimeText(), "2021-02-22 18:15:03");
    // The fixed clock is undone once the check is done, so later tests do not read 2021-02-22.
    ResetClock();
}

TEST(ScanLog, AppendsLinesInANewFolderAndReadsTheLastGoodOne) {
    const test::TempDir folder;
    const std::filesystem::path file = folder.Path() / "etat/cotalys/scan.log";
    // A log file that does not exist yet gives no entry rather than an error.
    EXPECT_FALSE(LastScanLogEntry(file));
    // The first append also creates the missing etat/cotalys folders. Entries given five fields
    // leave Positions and Actions at their defaults.
    AppendScanLog(file, {"2021-02-22 18:15:03", 2, 3, 0, 0});
    AppendScanLog(file, {"2021-02-23 18:15:09", 0, 4, 40, 1});
    // A line the parser rejects is written last, so LastScanLogEntry must skip it and return the
    // line before.
    std::ofstream(file, std::ios::app) << "ligne abimee\n";
    const std::optional<TScanLogEntry> last = LastScanLogEntry(file);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Time, "2021-02-23 18:15:09");
    EXPECT_EQ(last->Errors, 40);
    EXPECT_EQ(last->ExitCode, 1);

    // A log whose place is a folder cannot be written.
    try {
        // A folder given as the log path makes the write fail, and the exception's message names
        // that path.
        AppendScanLog(folder.Path(), {"2021-02-22 18:15:03", 0, 0, 0, 0});
        ADD_FAILURE() << "no error";
    } catch (const EScanLogNotWritten& e) {
        EXPECT_EQ(e.Message(), "Journal du scanner non ecrit : " + folder.Path().string());
    }
}

// Why ANotice was not shown, or empty when it was.
std::string NotShownReason(const TScanNotice& ANotice) {
    // Turns the exception for a notification that was not shown into its message, so the tests can
    // compare plain strings.
    try {
        SendDesktopNotification(ANotice);
        return "";
    } catch (const ENotificationNotShown& e) {
        return e.Message();
    }
}

// The session bus of the notification is the test's own while it lives.
class DesktopNotificationTest : public ::testing::Test {
protected:
    // The Qt application must exist before any bus connection. The assertion stops the test if
    // dbus-daemon did not start. The environment variable then sends every session-bus connection
    // to this test's private daemon.
    void SetUp() override {
        test::EnsureQtApplication();
        ASSERT_FALSE(FBus.Address().empty()) << "dbus-daemon ne demarre pas";
        setenv("DBUS_SESSION_BUS_ADDRESS", FBus.Address().c_str(), 1);
    }
    // The variable is cleared so that later tests do not reach a daemon killed when FBus is
    // destroyed.
    void TearDown() override { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

    // Sends ANotice from another thread while this one answers the bus; the reason it was not
    // shown, or empty.
    std::string SendServed(test::TNotificationServer& AServer, const TScanNotice& ANotice) {
        // The sending thread waits for the Notify reply while this thread pumps Qt events through
        // ServeUntil, which lets the server's handleMessage answer. Sent from this thread alone,
        // the call would wait on a reply nobody dispatches.
        std::string error;
        // The flag is atomic because the sender writes it while this thread polls it.
        std::atomic<bool> done = false;
        std::thread sender([&] {
            error = NotShownReason(ANotice);
            done = true;
        });
        AServer.ServeUntil([&] { return done.load(); });
        // Joining before returning makes the sender's write to error finished and visible. If
        // ServeUntil gave up after 30 seconds, the join still waits for the sender.
        sender.join();
        return error;
    }

    // The daemon starts when the fixture is built, before SetUp, and is stopped with SIGTERM when
    // the fixture is destroyed, after TearDown.
    test::TSessionBus FBus;
};

TEST_F(DesktopNotificationTest, TheServiceReceivesTitleEscapedBodyAndDesktopEntry) {
    test::TNotificationServer server(FBus.Address());
    ASSERT_TRUE(server.Registered());
    EXPECT_EQ(SendServed(server, {"Cotalys : 1 signal(s) ce soir", "<b>A&B.PA</b> : 3 titre(s)"}),
              "");
    // The server records calls in arrival order, and its reply id is the running count of calls.
    ASSERT_EQ(server.Received().size(), 1u);
    const test::TReceivedNotification& got = server.Received().front();
    EXPECT_EQ(got.AppName, "Cotalys");
    EXPECT_EQ(got.Icon, "cotalys");
    EXPECT_EQ(got.Summary, "Cotalys : 1 signal(s) ce soir");
    // The body may be read as markup: a symbol's characters never become tags.
    EXPECT_EQ(got.Body, "&lt;b&gt;A&amp;B.PA&lt;/b&gt; : 3 titre(s)");
    EXPECT_EQ(got.Hints.value("desktop-entry").toString(), "io.github.cotalys.Cotalys");
    EXPECT_TRUE(got.Actions.contains("default"));
    // Without the Critical flag no urgency hint is sent at all.
    EXPECT_FALSE(got.Hints.contains("urgency"));

    // A failed scan asks for attention.
    EXPECT_EQ(
        SendServed(server, {"Cotalys : scan en echec (40 erreur(s))", "AI.PA : HTTP 429", true}),
        "");
    ASSERT_EQ(server.Received().size(), 2u);
    // Urgency 2 is the critical level of the freedesktop notification hints.
    EXPECT_EQ(server.Received().back().Hints.value("urgency").toInt(), 2);
}

TEST_F(DesktopNotificationTest, WithoutServiceOrBusItSaysWhyInsteadOfFailing) {
    // The bus is running but no service owns org.freedesktop.Notifications, so the cause is a
    // missing service, not a missing bus.
    EXPECT_EQ(NotShownReason({"titre", "corps"}),
              "Notification non affichee : service de notification absent du bus");
    // Pointing the address at a socket that does not exist gives the no-bus cause instead.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    EXPECT_EQ(NotShownReason({"titre", "corps"}),
              "Notification non affichee : pas de bus de session D-Bus");
}

// The bus's English texts never reach the user: each kind of failure has its French cause.
TEST(NotificationFailure, CausesAreSaidInFrench) {
    const struct {
        QDBusError::ErrorType Type;
        const char* Cause;
    } cases[] = {
        {QDBusError::ServiceUnknown, "service de notification absent du bus"},
        {QDBusError::NoReply, "le service de notification ne repond pas"},
        {QDBusError::AccessDenied, "acces refuse par le bus de session"},
        {QDBusError::Disconnected, "bus de session injoignable"},
        {QDBusError::UnknownMethod, "le service de notification refuse la demande"},
        {QDBusError::Failed, "erreur D-Bus org.freedesktop.DBus.Error.Failed"},
    };
    for (const auto& c : cases) {
        // Each known error type maps to its own French cause regardless of the English message. A
        // type with no mapping, such as Failed, falls back to naming the D-Bus error itself.
        EXPECT_EQ(NotificationFailureCause(QDBusError(c.Type, QStringLiteral("English text"))),
                  c.Cause);
    }
}

}  // namespace
}  // namespace cotalys
