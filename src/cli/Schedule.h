#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "positions/Positions.h"
#include "scanner/Scanner.h"

namespace cotalys {

// The daily scan run on its own after the close: the systemd user service and timer that start
// "cotalys scan --notify" on weekdays at a time of the Paris exchange, or the equivalent crontab
// line where there is no systemd user session. Nothing here runs systemd: these are the texts
// and the places of the files.

// A time of day of the scheduled scan: Paris time, the exchange's, unless said otherwise.
struct TScheduleTime {
    int Hour = 18;
    int Minute = 15;
};

// "HH:MM" (00:00 to 23:59) read into ATime; false for anything else.
bool ParseScheduleTime(const std::string& AText, TScheduleTime& ATime);
// "HH:MM".
std::string TimeText(const TScheduleTime& ATime);

// A time of day carried to another time zone, and the day it fell on there: +1 the next day, -1
// the day before.
struct TShiftedTime {
    TScheduleTime Time;
    int DayShift = 0;
};
// ATime at AFromOffset seconds east of UTC, as read at AToOffset.
TShiftedTime ShiftTime(const TScheduleTime& ATime, int AFromOffset, int AToOffset);
// The machine's offset from UTC at AUnixSeconds, in seconds east (TZ and daylight-saving time).
int LocalUtcOffset(std::int64_t AUnixSeconds);
// "du lundi au vendredi" for the days of ALocal's shift: "du mardi au samedi" one day later.
std::string WeekdaysText(const TShiftedTime& ALocal);

// Where cron, which knows only the machine's local time, must run a scan at AParisTime: the
// local time on the day of ANow, and whether that shifts within the following year because the
// two zones change to and from summer time on different days (or one of them never does).
struct TCronTime {
    TShiftedTime Local;
    bool ShiftsWithDaylightSaving = false;
};
TCronTime CronTimeOf(const TScheduleTime& AParisTime, std::int64_t ANow);

// The systemd user unit folder: "systemd/user" under the configuration base (ConfigHome).
std::filesystem::path UserUnitDir();
// Where the package puts the units for every user, beside AProgram's own folder: /usr/bin/cotalys
// finds them in /usr/lib/systemd/user. Removing the package removes them, so nothing is left to
// run a program that is gone.
std::filesystem::path PackagedUnitDir(const std::filesystem::path& AProgram);
inline constexpr const char* ScanServiceName = "cotalys-scan.service";
inline constexpr const char* ScanTimerName = "cotalys-scan.timer";
// The user's own time of the packaged timer, a drop-in under UserUnitDir.
inline constexpr const char* ScanTimerDropInName = "cotalys-scan.timer.d/heure.conf";

// The one-shot service that runs AProgram's scan with its notification.
std::string ScanServiceText(const std::filesystem::path& AProgram);
// The timer that starts the service on weekdays at ATime, Paris time, catching up a missed run at
// the next start of the user's session (Persistent=true).
std::string ScanTimerText(const TScheduleTime& ATime);
// The crontab line of the same run at ALocal, the machine's local time; AUserId names the user's
// session bus, so that the notification reaches the desktop.
std::string ScanCrontabLine(const std::filesystem::path& AProgram, const TShiftedTime& ALocal,
                            unsigned AUserId);
// The drop-in that moves the packaged timer to ATime, Paris time.
std::string ScanTimerDropInText(const TScheduleTime& ATime);
// The local time and days of the scan line of a crontab's text ("crontab -l"); none when no line
// runs Cotalys's scan.
std::optional<TShiftedTime> CrontabScanTime(const std::string& ACrontab);
// "18:15" as the timer (or drop-in) written in ATimerText runs it; empty when it holds no
// OnCalendar line.
std::string ScheduledTimeOf(const std::string& ATimerText);

// Why systemctl failed, from what it printed, in French: its own texts and those of the bus
// are English. A text of no known kind is given as its first line.
std::string SystemctlFailureCause(const std::string& AOutput);

// How long the scheduled service waits for a click on its notification, which opens the window:
// the evening after the close.
inline constexpr int NotificationWaitSeconds = 4 * 3600;

// The end of "scan --notify": the desktop notification of ARows (a line on AErr when it cannot
// be shown) and the line of the run, with its exit code AExitCode, appended to the scan log (a
// line on AErr when it cannot be written). Neither changes the exit code.
void NotifyScanEnd(const std::vector<TScanRow>& ARows,
                   const std::vector<TFollowedPosition>& APositions, int AExitCode,
                   int AWaitSeconds, std::ostream& AErr);

// Starts the program's window as a process of its own session, which outlives this one (and,
// when this one is a systemd service, outside the service, whose processes end with it).
// Returns its process id, or 0 when it could not be started (said on AErr).
int LaunchWindow(std::ostream& AErr);

// The "schedule" subcommand: plan the scan (at Time), stop it, or say how it stands.
enum class TScheduleAction { scEnable, scDisable, scStatus };

struct TScheduleOptions {
    TScheduleAction Action = TScheduleAction::scStatus;
    std::string Time = "18:15";
};
int ScheduleCommand(const TScheduleOptions& AOptions, std::ostream& AOut, std::ostream& AErr);

}  // namespace cotalys
