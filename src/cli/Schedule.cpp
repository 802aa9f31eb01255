/*
 * Builds the texts of the scheduled scan: systemd units and a drop-in whose OnCalendar line names
 * Paris time, and a crontab line whose time and weekdays are carried to the machine's clock.
 * CronTimeOf measures the local-minus-Paris offset now and on each of the next 366 days. ShiftTime
 * moves a time by such an offset and carries any overflow into a day shift. CrontabScanTime and
 * ScheduledTimeOf read these texts back, each accepting only the shape its writer produces.
 */
#include "cli/Schedule.h"

#include <cstdio>
#include <ctime>

#include "core/Core.h"

namespace cotalys {
namespace {

// The caller must make sure AAt and AAt + 1 exist; ParseScheduleTime does so by checking the
// length first. AValue is written even when it is above AMax.
bool TwoDigits(const std::string& AText, std::size_t AAt, int AMax, int& AValue) {
    const char tens = AText[AAt];
    const char units = AText[AAt + 1];
    if (tens < '0' || tens > '9' || units < '0' || units > '9') {
        return false;
    }
    AValue = (tens - '0') * 10 + (units - '0');
    return AValue <= AMax;
}

// AProgram as one word of an ExecStart line: quoted, with "\" and the quote escaped, and "%"
// doubled so that systemd does not read it as a specifier.
std::string ExecWord(const std::filesystem::path& AProgram) {
    std::string word = "\"";
    for (const char c : AProgram.string()) {
        if (c == '\\' || c == '"') {
            word += '\\';
        } else if (c == '%') {
            word += '%';
        }
        word += c;
    }
    return word + "\"";
}

// AProgram as one word of a shell command in a crontab: single-quoted, an inner quote closed,
// escaped and reopened, and "%" escaped, which cron would turn into a line break.
std::string CronWord(const std::filesystem::path& AProgram) {
    std::string word = "'";
    for (const char c : AProgram.string()) {
        if (c == '\'') {
            // An inner quote closes the word, adds an escaped quote and reopens it: it's becomes
            // 'it'\''s'.
            word += "'\\''";
        } else if (c == '%') {
            word += "'\\%'";
        } else {
            word += c;
        }
    }
    return word + "'";
}

// The weekday line of a timer at ATime, Paris time.
std::string CalendarLine(const TScheduleTime& ATime) {
    return "OnCalendar=Mon..Fri *-*-* " + TimeText(ATime) + ":00 Europe/Paris\n";
}

// The difference between local and Paris time at AUnixSeconds, in seconds.
int LocalMinusParis(std::int64_t AUnixSeconds) {
    return LocalUtcOffset(AUnixSeconds) - ParisUtcOffset(AUnixSeconds);
}

}  // namespace

std::string TimeText(const TScheduleTime& ATime) {
    char text[8] = {};
    // Hour and Minute within range give five characters and the terminator, which fits in the
    // eight-byte buffer.
    std::snprintf(text, sizeof text, "%02d:%02d", ATime.Hour, ATime.Minute);
    return text;
}

TShiftedTime ShiftTime(const TScheduleTime& ATime, int AFromOffset, int AToOffset) {
    constexpr int MinutesPerDay = 24 * 60;
    // The offsets, in seconds, become whole minutes. For example, 18:15 from +3600 to +36000 gives
    // 1095 + 540 = 1635 minutes.
    const int minutes = ATime.Hour * 60 + ATime.Minute + (AToOffset - AFromOffset) / 60;
    // Floor division: a time before midnight belongs to the day before.
    const int dayShift =
        minutes >= 0 ? minutes / MinutesPerDay : -((-minutes - 1) / MinutesPerDay) - 1;
    // Continuing the example, dayShift is 1 and inDay is 195, which is 03:15 the next day. At -30
    // minutes, dayShift is -1 and inDay is 1410, which is 23:30.
    const int inDay = minutes - dayShift * MinutesPerDay;
    return {{inDay / 60, inDay % 60}, dayShift};
}

int LocalUtcOffset(std::int64_t AUnixSeconds) {
    const std::time_t t = static_cast<std::time_t>(AUnixSeconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) {
        return 0;
    }
    return static_cast<int>(tm.tm_gmtoff);
}

std::string WeekdaysText(const TShiftedTime& ALocal) {
    if (ALocal.DayShift > 0) {
        return "du mardi au samedi";
    }
    if (ALocal.DayShift < 0) {
        return "du dimanche au jeudi";
    }
    return "du lundi au vendredi";
}

TCronTime CronTimeOf(const TScheduleTime& AParisTime, std::int64_t ANow) {
    TCronTime cron;
    const int difference = LocalMinusParis(ANow);
    // Paris is given offset 0 and local time the difference, so the shift depends on the
    // difference alone.
    cron.Local = ShiftTime(AParisTime, 0, difference);
    // Each day of the coming year, at the same hour: clocks change on a night between two days.
    for (int day = 1; day <= 366 && !cron.ShiftsWithDaylightSaving; ++day) {
        // The loop stops at the first day whose difference is not today's.
        cron.ShiftsWithDaylightSaving =
            LocalMinusParis(ANow + static_cast<std::int64_t>(day) * SecondsPerDay) != difference;
    }
    return cron;
}

bool ParseScheduleTime(const std::string& AText, TScheduleTime& ATime) {
    TScheduleTime time;
    // The length and the colon are checked before TwoDigits reads anything. "7:05" fails, "07:05"
    // gives 7 and 5, and "24:00" fails on the hour.
    if (AText.size() != 5 || AText[2] != ':' || !TwoDigits(AText, 0, 23, time.Hour) ||
        !TwoDigits(AText, 3, 59, time.Minute)) {
        return false;
    }
    ATime = time;
    return true;
}

std::filesystem::path UserUnitDir() {
    return ConfigHome() / "systemd" / "user";
}

std::string ScanServiceText(const std::filesystem::path& AProgram) {
    return "[Unit]\n"
           "Description=Cotalys : scanner du jour du CAC 40 et notification\n"
           "\n"
           "[Service]\n"
           "Type=oneshot\n"
           "ExecStart=" +
           ExecWord(AProgram) + " scan --notify --notify-wait " +
           std::to_string(NotificationWaitSeconds) + "\n";
}

std::string ScanTimerText(const TScheduleTime& ATime) {
    return "[Unit]\n"
           "Description=Cotalys : scanner du jour apres la cloture, du lundi au vendredi a " +
           TimeText(ATime) +
           " heure de Paris\n"
           "\n"
           "[Timer]\n" +
           CalendarLine(ATime) +
           "Persistent=true\n"
           "\n"
           "[Install]\n"
           "WantedBy=timers.target\n";
}

std::string ScanCrontabLine(const std::filesystem::path& AProgram, const TShiftedTime& ALocal,
                            unsigned AUserId) {
    // Monday to Friday in Paris, carried to the local day: cron counts Sunday as 0.
    return Format(
        "%d %d * * %d-%d DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/%d/bus %s scan "
        "--notify",
        ALocal.Time.Minute, ALocal.Time.Hour, 1 + ALocal.DayShift, 5 + ALocal.DayShift, AUserId,
        CronWord(AProgram));
}

std::filesystem::path PackagedUnitDir(const std::filesystem::path& AProgram) {
    return AProgram.parent_path().parent_path() / "lib" / "systemd" / "user";
}

std::string ScanTimerDropInText(const TScheduleTime& ATime) {
    // The empty OnCalendar= clears the packaged time before the user's own is added.
    return "[Timer]\n"
           "OnCalendar=\n" +
           CalendarLine(ATime);
}

std::optional<TShiftedTime> CrontabScanTime(const std::string& ACrontab) {
    std::size_t start = 0;
    while (start < ACrontab.size()) {
        std::size_t end = ACrontab.find('\n', start);
        if (end == std::string::npos) {
            end = ACrontab.size();
        }
        const std::string line = ACrontab.substr(start, end - start);
        // A last line without a break ends the loop, because start then passes the size.
        start = end + 1;
        int minute = 0, hour = 0, first = 0, last = 0, read = 0;
        // read stays 0 unless sscanf got through the whole pattern. The range must span five days
        // starting at 0, 1 or 2, which are the ranges ScanCrontabLine writes.
        if (line.find("cotalys") == std::string::npos ||
            line.find(" scan --notify") == std::string::npos ||
            std::sscanf(line.c_str(), "%d %d * * %d-%d %n", &minute, &hour, &first, &last, &read) !=
                4 ||
            read == 0 || minute < 0 || minute > 59 || hour < 0 || hour > 23 || last - first != 4 ||
            first < 0 || first > 2) {
            continue;
        }
        // first - 1 gives back the day shift: 2-6 gives +1.
        return TShiftedTime{{hour, minute}, first - 1};
    }
    return std::nullopt;
}

std::string SystemctlFailureCause(const std::string& AOutput) {
    const struct {
        const char* Text;
        const char* Cause;
    } causes[] = {
        {"Failed to connect to bus", "pas de bus de session pour l'utilisateur"},
        {"XDG_RUNTIME_DIR", "pas de bus de session pour l'utilisateur"},
        {"DBUS_SESSION_BUS_ADDRESS", "pas de bus de session pour l'utilisateur"},
        {"Access denied", "acces refuse"},
        {"Permission denied", "acces refuse"},
        {"not found", "unite introuvable"},
        {"does not exist", "unite introuvable"},
    };
    // The first entry found decides, so the bus texts are tried before the general ones.
    for (const auto& cause : causes) {
        if (AOutput.find(cause.Text) != std::string::npos) {
            return cause.Cause;
        }
    }
    if (AOutput.rfind("disabled", 0) == 0) {
        return "minuteur desactive";
    }
    return AOutput.substr(0, AOutput.find('\n'));
}

std::string ScheduledTimeOf(const std::string& ATimerText) {
    // The key must match the text CalendarLine writes, spaces included, or the time reads as
    // unknown.
    const std::string key = "OnCalendar=Mon..Fri *-*-* ";
    const std::size_t at = ATimerText.find(key);
    TScheduleTime time;
    if (at == std::string::npos ||
        !ParseScheduleTime(ATimerText.substr(at + key.size(), 5), time)) {
        return "";
    }
    return TimeText(time);
}

}  // namespace cotalys
