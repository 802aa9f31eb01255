// The units and the crontab line of the scheduled scan, checked by systemd itself where it is
// installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/Schedule.h"
#include "support/TestSupport.h"

namespace cotalys {
namespace {

// A failed parse must leave the target untouched, so each rejected string is checked on a fresh
// TScheduleTime that the test expects to read hour 18 before and after the call.
TEST(Schedule, TimesAreHoursAndMinutesOfADay) {
    TScheduleTime time;
    ASSERT_TRUE(ParseScheduleTime("07:05", time));
    EXPECT_EQ(time.Hour, 7);
    EXPECT_EQ(time.Minute, 5);
    ASSERT_TRUE(ParseScheduleTime("23:59", time));
    // These rejects require exactly two digits on each side of the colon, hours 0 to 23 and
    // minutes 0 to 59, with no sign, padding or other separator.
    for (const char* bad :
         {"", "7:05", "24:00", "12:60", "12h30", "12:3", "12:305", "-1:00", " 1:00", "ab:cd"}) {
        TScheduleTime untouched;
        EXPECT_FALSE(ParseScheduleTime(bad, untouched)) << bad;
        EXPECT_EQ(untouched.Hour, 18) << bad;
    }
}

// The calendar is pinned to Europe/Paris whatever the machine's zone, and Persistent=true makes
// systemd start a run that was missed while the machine was off.
TEST(Schedule, UnitsRunTheScanOnWeekdaysAtParisTimeAndCatchUpAMissedRun) {
    const std::string timer = ScanTimerText({9, 5});
    EXPECT_NE(timer.find("\n[Timer]\nOnCalendar=Mon..Fri *-*-* 09:05:00 Europe/Paris\n"
                         "Persistent=true\n"),
              std::string::npos)
        << timer;
    EXPECT_NE(timer.find("\n[Install]\nWantedBy=timers.target\n"), std::string::npos);
    EXPECT_EQ(ScheduledTimeOf(timer), "09:05");
    // A timer whose OnCalendar is not in the weekday form yields an empty time rather than a
    // guess.
    EXPECT_EQ(ScheduledTimeOf("[Timer]\nOnCalendar=daily\n"), "");

    // The path is double-quoted, and the fixed arguments scan --notify --notify-wait 14400 follow
    // it.
    EXPECT_NE(ScanServiceText("/usr/bin/cotalys")
                  .find("\n[Service]\nType=oneshot\nExecStart=\"/usr/bin/cotalys\" scan --notify "
                        "--notify-wait 14400\n"),
              std::string::npos);
    // Spaces, quotes and "%" in the program's path stay one word and are never specifiers.
    EXPECT_NE(ScanServiceText("/opt/mes \"outils\"/100%/cotalys")
                  .find("ExecStart=\"/opt/mes \\\"outils\\\"/100%%/cotalys\" scan --notify "
                        "--notify-wait 14400\n"),
              std::string::npos);
}

// The second argument pairs the Paris time with a day shift, and the third is the user id that
// names the session bus socket: 1000 gives /run/user/1000/bus. The path is single-quoted, and this
// line has no --notify-wait.
TEST(Schedule, CrontabLineRunsTheSameScanWithTheSessionBus) {
    EXPECT_EQ(ScanCrontabLine("/usr/bin/cotalys", {{18, 15}, 0}, 1000),
              "15 18 * * 1-5 DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus "
              "'/usr/bin/cotalys' scan --notify");
    // A quote and "%" (a line break for cron) are escaped for the shell and for cron.
    EXPECT_EQ(ScanCrontabLine("/opt/l'outil/100%/cotalys", {{7, 0}, 0}, 0),
              "0 7 * * 1-5 DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/0/bus "
              "'/opt/l'\\''outil/100'\\%'/cotalys' scan --notify");
    // Paris weekdays fallen on the next or the previous local day (cron's Sunday is 0).
    EXPECT_EQ(ScanCrontabLine("/c", {{4, 15}, 1}, 0).substr(0, 16), "15 4 * * 2-6 DBU");
    // Cron's Monday to Friday is 1-5, so a shift of +1 gives 2-6 and a shift of -1 gives 0-4.
    EXPECT_EQ(ScanCrontabLine("/c", {{23, 30}, -1}, 0).substr(0, 17), "30 23 * * 0-4 DBU");
}

// The empty OnCalendar= clears the packaged timer's calendar first. Without it, systemd would add
// the user's time to the packaged one and the scan would run twice.
TEST(Schedule, TheUsersTimeOfThePackagedTimerReplacesItsOwn) {
    EXPECT_EQ(ScanTimerDropInText({18, 40}),
              "[Timer]\nOnCalendar=\nOnCalendar=Mon..Fri *-*-* 18:40:00 Europe/Paris\n");
    EXPECT_EQ(ScheduledTimeOf(ScanTimerDropInText({7, 5})), "07:05");
    // For a program in /usr/bin, the packaged units are expected under /usr/lib/systemd/user.
    EXPECT_EQ(PackagedUnitDir("/usr/bin/cotalys"), std::filesystem::path("/usr/lib/systemd/user"));
}

TEST(Schedule, TheScanLineIsFoundInACrontab) {
    // The reference line is built with shift +1, so any line that is found must decode back to
    // 04:15 with DayShift 1.
    const std::string line = ScanCrontabLine("/usr/bin/cotalys", {{4, 15}, 1}, 1000);
    const struct {
        std::string Crontab;
        bool Found;
    } cases[] = {
        {"MAILTO=moi\n" + line + "\n", true},
        {line, true},
        {"# " + line + "\n", false},
        {"0 7 * * 1-5 /usr/bin/sauvegarde --notify\n", false},
        {"15 4 * * * /usr/bin/cotalys scan --notify\n", false},
        {"99 4 * * 1-5 /usr/bin/cotalys scan --notify\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Each case must be rejected: a commented-out line, another program, a line run every day,
        // an impossible minute such as 99, and an empty crontab.
        const std::optional<TShiftedTime> found = CrontabScanTime(c.Crontab);
        ASSERT_EQ(found.has_value(), c.Found) << c.Crontab;
        if (found) {
            EXPECT_EQ(TimeText(found->Time), "04:15");
            EXPECT_EQ(found->DayShift, 1);
        }
    }
}

// Known systemctl messages map to a French cause. Output that is not recognised is returned as its
// first line only.
TEST(Schedule, SystemctlFailuresAreSaidInFrench) {
    const struct {
        const char* Output;
        const char* Cause;
    } cases[] = {
        {"Failed to connect to bus: No medium found\n", "pas de bus de session pour l'utilisateur"},
        {"Failed to connect to bus: $DBUS_SESSION_BUS_ADDRESS and $XDG_RUNTIME_DIR not defined",
         "pas de bus de session pour l'utilisateur"},
        {"Failed to enable unit: Access denied\n", "acces refuse"},
        {"Failed to enable unit: Unit file cotalys-scan.timer does not exist.\n",
         "unite introuvable"},
        {"disabled\n", "minuteur desactive"},
        {"systemctl introuvable", "systemctl introuvable"},
        {"Quelque chose d'autre\nsuite", "Quelque chose d'autre"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemctlFailureCause(c.Output), c.Cause) << c.Output;
    }
}

// ShiftTime takes the source and target UTC offsets in seconds. For Noumea, 18:15 at +3600 moved
// to +39600 adds 10 hours, giving 28:15, which wraps to 04:15 with DayShift +1, so the weekdays
// become Tuesday to Saturday.
TEST(Schedule, ParisTimesAreCarriedToOtherZonesWithTheirDay) {
    const struct {
        TScheduleTime Time;
        int From, To;
        TScheduleTime Expected;
        int DayShift;
        const char* Days;
    } cases[] = {
        {{18, 15}, 3600, 3600, {18, 15}, 0, "du lundi au vendredi"},
        {{18, 15}, 3600, 11 * 3600, {4, 15}, 1, "du mardi au samedi"},           // Noumea in winter
        {{18, 15}, 7200, -5 * 3600, {11, 15}, 0, "du lundi au vendredi"},        // New York, summer
        {{0, 30}, 3600, -10 * 3600, {13, 30}, -1, "du dimanche au jeudi"},       // Honolulu
        {{18, 15}, 3600, 5 * 3600 + 1800, {22, 45}, 0, "du lundi au vendredi"},  // India
        {{23, 59}, 3600, 3600 + 60, {0, 0}, 1, "du mardi au samedi"},
    };
    for (const auto& c : cases) {
        const TShiftedTime got = ShiftTime(c.Time, c.From, c.To);
        EXPECT_EQ(TimeText(got.Time), TimeText(c.Expected)) << c.To;
        EXPECT_EQ(got.DayShift, c.DayShift) << c.To;
        EXPECT_EQ(WeekdaysText(got), c.Days) << c.To;
    }
}

// The machine's time zone set to AZone (a POSIX rule, which needs no time zone database) for
// the lifetime of the object.
class TTimeZone {
public:
    // The previous TZ is saved before it is overwritten. tzset makes the C library reread TZ, so
    // later local-time conversions use the new zone.
    explicit TTimeZone(const char* AZone) {
        if (const char* previous = std::getenv("TZ")) {
            FPrevious = previous;
        }
        setenv("TZ", AZone, 1);
        tzset();
    }
    // The earlier value is restored, or TZ is removed if there was none, so later tests see the
    // original zone.
    ~TTimeZone() {
        if (FPrevious) {
            setenv("TZ", FPrevious->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // Copying is forbidden so that TZ is restored exactly once.
    TTimeZone(const TTimeZone&) = delete;
    TTimeZone& operator=(const TTimeZone&) = delete;

private:
    std::optional<std::string> FPrevious;
};

// CronTimeOf converts 18:15 Paris time to the local clock at the instant Now. In January, Paris is
// at +1 and Noumea at +11, giving 04:15 the next day; in July, Paris at +2 gives 03:15.
// ShiftsWithDaylightSaving is true when the local gap to Paris changes during the year.
TEST(Schedule, CronTimeIsParisTimeOnTheLocalClockAndSaysWhenItWillShift) {
    constexpr std::int64_t January15 = 1768435200;  // 2026-01-15 00:00 UTC
    constexpr std::int64_t July15 = 1784073600;     // 2026-07-15 00:00 UTC
    const struct {
        const char* Zone;
        std::int64_t Now;
        TScheduleTime Local;
        int DayShift;
        bool Shifts;
    } cases[] = {
        // Paris's own rule, and London's, change on the same nights: nothing moves.
        {"CET-1CEST,M3.5.0,M10.5.0/3", January15, {18, 15}, 0, false},
        {"GMT0BST,M3.5.0/1,M10.5.0", July15, {17, 15}, 0, false},
        // Noumea has no summer time: 04:15 the next morning in the northern winter, 03:15 in
        // summer.
        {"<+11>-11", January15, {4, 15}, 1, true},
        {"<+11>-11", July15, {3, 15}, 1, true},
        // New York changes its clocks weeks before and a week after Paris.
        {"EST5EDT,M3.2.0,M11.1.0", January15, {12, 15}, 0, true},
    };
    for (const auto& c : cases) {
        // The zone object is scoped to one iteration, so each case starts from the zone that was
        // in force before it.
        const TTimeZone zone(c.Zone);
        const TCronTime cron = CronTimeOf({18, 15}, c.Now);
        EXPECT_EQ(TimeText(cron.Local.Time), TimeText(c.Local)) << c.Zone;
        EXPECT_EQ(cron.Local.DayShift, c.DayShift) << c.Zone;
        EXPECT_EQ(cron.ShiftsWithDaylightSaving, c.Shifts) << c.Zone;
    }
}

// A relative XDG_CONFIG_HOME is ignored and the folder falls back to HOME/.config. The variable is
// unset at the end so that later tests are not affected.
TEST(Schedule, UnitFolderFollowsXdgConfigHome) {
    setenv("XDG_CONFIG_HOME", "/etc/mes-reglages", 1);
    EXPECT_EQ(UserUnitDir(), std::filesystem::path("/etc/mes-reglages/systemd/user"));
    setenv("XDG_CONFIG_HOME", "relatif", 1);
    const std::filesystem::path home = std::getenv("HOME");
    EXPECT_EQ(UserUnitDir(), home / ".config/systemd/user");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserUnitDir(), home / ".config/systemd/user");
}

TEST(Schedule, SystemdAcceptsTheUnits) {
    // The test is skipped rather than failed on machines without systemd-analyze.
    if (std::system("command -v systemd-analyze >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "systemd-analyze absent";
    }
    // Both units are written under their real names in one folder. A timer with no Unit= starts
    // the service of the same name, so verify needs the service file beside it.
    const test::TempDir folder;
    const auto service = folder.Write(ScanServiceName, ScanServiceText(COTALYS_EXECUTABLE));
    const auto timer = folder.Write(ScanTimerName, ScanTimerText({18, 15}));
    const std::string command = "systemd-analyze verify '" + timer.string() + "' '" +
                                service.string() + "' >'" + (folder.Path() / "out").string() +
                                "' 2>&1";
    // verify's output is captured in a file and printed only when verification fails.
    EXPECT_EQ(std::system(command.c_str()), 0) << test::ReadAll(folder.Path() / "out");
}

}  // namespace
}  // namespace cotalys
