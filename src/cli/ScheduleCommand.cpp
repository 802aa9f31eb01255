#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Schedule.h"
#include "core/Core.h"
#include "notify/Notify.h"

extern char** environ;

namespace cotalys {
namespace {

// What a child process printed (output and errors together) and how it ended: its exit code, or
// -1 when it could not start or did not exit by itself.
struct TChildResult {
    int ExitCode = -1;
    std::string Output;
};

// Runs AArgs[0], found on PATH, with the rest of AArgs, and waits for it.
TChildResult RunChild(std::vector<std::string> AArgs) {
    std::vector<char*> argv;
    for (std::string& arg : AArgs) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    TChildResult result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t got = 0; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        result.Output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    if (spawned != 0) {
        result.Output = AArgs[0] + " introuvable";
        return result;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.ExitCode = WEXITSTATUS(status);
    }
    return result;
}

// Runs "systemctl --user" with AArgs.
TChildResult RunSystemctl(const std::vector<std::string>& AArgs) {
    std::vector<std::string> args = {"systemctl", "--user"};
    args.insert(args.end(), AArgs.begin(), AArgs.end());
    return RunChild(std::move(args));
}

// The local time and days of the user's crontab line of the scan, if it has one.
std::optional<TShiftedTime> CrontabScan() {
    const TChildResult listed = RunChild({"crontab", "-l"});
    return listed.ExitCode == 0 ? CrontabScanTime(listed.Output) : std::nullopt;
}

// The first line of AText, without its line break.
std::string FirstLine(const std::string& AText) {
    return AText.substr(0, AText.find('\n'));
}

std::filesystem::path RunningProgram() {
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? ExecutableDir() / "cotalys" : program;
}

// "du lundi au vendredi a 18:15 heure de Paris, soit 04:15 heure locale du mardi au samedi": the
// days and time of a scan at AParis, and its time on the machine's clock today (with the days
// when they differ).
std::string ScheduleText(const TScheduleTime& AParis) {
    const TShiftedTime local = CronTimeOf(AParis, std::time(nullptr)).Local;
    return "du lundi au vendredi a " + TimeText(AParis) + " heure de Paris, soit " +
           TimeText(local.Time) + " heure locale" +
           (local.DayShift == 0 ? std::string() : " " + WeekdaysText(local));
}

// The crontab line of a scan at AParis, written on AOut, with on AErr what cron does not know: the
// local time it stands for and that it moves when only one of the two zones changes its clocks.
void PrintCrontabLine(const std::filesystem::path& AProgram, const TScheduleTime& AParis,
                      std::ostream& AOut, std::ostream& AErr) {
    const TCronTime cron = CronTimeOf(AParis, std::time(nullptr));
    AErr << "cron ne connait que l'heure locale : " << TimeText(AParis) << " heure de Paris est "
         << TimeText(cron.Local.Time) << " heure locale " << WeekdaysText(cron.Local) << ".\n";
    if (cron.ShiftsWithDaylightSaving) {
        AErr << "Attention : l'ecart avec l'heure de Paris change avec l'heure d'ete ; la ligne "
                "sera a corriger au prochain changement d'heure.\n";
    }
    AErr << "Ligne equivalente a ajouter avec crontab -e :\n";
    AOut << ScanCrontabLine(AProgram, cron.Local, getuid()) << "\n";
}

// A file of the schedule with the text it is to hold, and the text it held before (none when
// it did not exist), to put back when the timer cannot be enabled.
struct TUnitFile {
    std::filesystem::path Path;
    std::string Text;
    std::optional<std::string> Before;
};

// The files "schedule enable" writes for a scan at ATime run by AProgram: the drop-in of the
// time alone when the package installed the units, else both units in the user's folder.
std::vector<TUnitFile> UnitFilesFor(const std::filesystem::path& AProgram,
                                    const TScheduleTime& ATime) {
    const std::filesystem::path folder = UserUnitDir();
    std::vector<TUnitFile> files;
    if (std::filesystem::exists(PackagedUnitDir(AProgram) / ScanTimerName)) {
        files.push_back({folder / ScanTimerDropInName, ScanTimerDropInText(ATime), std::nullopt});
    } else {
        files.push_back({folder / ScanServiceName, ScanServiceText(AProgram), std::nullopt});
        files.push_back({folder / ScanTimerName, ScanTimerText(ATime), std::nullopt});
    }
    for (TUnitFile& file : files) {
        if (std::filesystem::exists(file.Path)) {
            file.Before = ReadFileBytes(file.Path);
        }
    }
    return files;
}

void WriteUnitFiles(const std::vector<TUnitFile>& AFiles) {
    for (const TUnitFile& file : AFiles) {
        std::filesystem::create_directories(file.Path.parent_path());
        WriteFileAtomically(file.Path, file.Text);
    }
}

void PutBackUnitFiles(const std::vector<TUnitFile>& AFiles) {
    for (const TUnitFile& file : AFiles) {
        if (file.Before) {
            WriteFileAtomically(file.Path, *file.Before);
        } else {
            std::filesystem::remove(file.Path);
        }
    }
}

int EnableSchedule(const TScheduleOptions& AOptions, std::ostream& AOut, std::ostream& AErr) {
    TScheduleTime time;
    if (!ParseScheduleTime(AOptions.Time, time)) {
        throw EUsageError("Heure invalide pour --time : " + AOptions.Time +
                          " (attendu HH:MM, de 00:00 a 23:59)");
    }
    const std::filesystem::path program = RunningProgram();
    // Nothing is written for a session that cannot be reached: the user gets the crontab line.
    TChildResult result = RunSystemctl({"daemon-reload"});
    if (result.ExitCode != 0) {
        AErr << "Pas de session systemd utilisateur joignable ("
             << SystemctlFailureCause(result.Output) << ") : le scan planifie n'est pas active.\n";
        PrintCrontabLine(program, time, AOut, AErr);
        return ExitFailure;
    }
    const std::vector<TUnitFile> files = UnitFilesFor(program, time);
    WriteUnitFiles(files);
    result = RunSystemctl({"daemon-reload"});
    if (result.ExitCode == 0) {
        result = RunSystemctl({"enable", "--now", ScanTimerName});
    }
    if (result.ExitCode != 0) {
        PutBackUnitFiles(files);
        RunSystemctl({"daemon-reload"});
        AErr << "Minuteur systemd refuse (" << SystemctlFailureCause(result.Output)
             << ") : le scan planifie n'est pas active, unites laissees comme avant.\n";
        PrintCrontabLine(program, time, AOut, AErr);
        return ExitFailure;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        AOut << (i == 0 ? "Unites ecrites : " : "                 ") << files[i].Path.string()
             << "\n";
    }
    AOut << "Scan planifie active : " << ScheduleText(time)
         << ", puis une notification sur le bureau\n";
    return ExitSuccess;
}

// "04:15 heure locale du mardi au samedi, soit 18:15 heure de Paris": a crontab's time as cron
// runs it and as the exchange sees it today.
std::string CrontabTimeText(const TShiftedTime& ALocal) {
    const std::int64_t now = std::time(nullptr);
    const TShiftedTime paris = ShiftTime(ALocal.Time, LocalUtcOffset(now), ParisUtcOffset(now));
    return TimeText(ALocal.Time) + " heure locale " + WeekdaysText(ALocal) + ", soit " +
           TimeText(paris.Time) + " heure de Paris";
}

int DisableSchedule(std::ostream& AOut, std::ostream& AErr) {
    const std::filesystem::path folder = UserUnitDir();
    const std::filesystem::path files[] = {folder / ScanTimerName, folder / ScanServiceName,
                                           folder / ScanTimerDropInName};
    const bool present = std::any_of(std::begin(files), std::end(files), [](const auto& AFile) {
        return std::filesystem::exists(AFile);
    });
    const TChildResult stopped = RunSystemctl({"disable", "--now", ScanTimerName});
    for (const std::filesystem::path& file : files) {
        std::filesystem::remove(file);
    }
    std::error_code ignored;
    std::filesystem::remove((folder / ScanTimerDropInName).parent_path(), ignored);
    if (stopped.ExitCode == 0) {
        RunSystemctl({"daemon-reload"});
    } else if (present) {
        AErr << "systemd utilisateur injoignable (" << SystemctlFailureCause(stopped.Output)
             << ") : le minuteur n'a pas pu etre arrete\n";
    }
    // The user's crontab is theirs: its line is pointed at, never rewritten.
    if (const std::optional<TShiftedTime> cron = CrontabScan()) {
        AErr << "Ligne crontab du scan (" << CrontabTimeText(*cron)
             << ") a retirer avec crontab -e\n";
    }
    AOut << (present ? "Scan planifie desactive, unites supprimees de " + folder.string()
                     : std::string("Aucun scan planifie par systemd"))
         << "\n";
    return ExitSuccess;
}

std::string LastRunText(const std::optional<TScanLogEntry>& AEntry) {
    if (!AEntry) {
        return "aucun";
    }
    return Format("%s, %d signal(s), %d a surveiller, %d erreur(s), code de sortie %d (%s)",
                  AEntry->Time, AEntry->Signals, AEntry->Watch, AEntry->Errors, AEntry->ExitCode,
                  AEntry->ExitCode == ExitSuccess ? "succes" : "echec");
}

// The file that sets the timer's time: the user's drop-in, else the user's own timer, else the
// packaged one; empty when there is none.
std::filesystem::path TimerTimeFile() {
    for (const std::filesystem::path& file :
         {UserUnitDir() / ScanTimerDropInName, UserUnitDir() / ScanTimerName,
          PackagedUnitDir(RunningProgram()) / ScanTimerName}) {
        if (std::filesystem::exists(file)) {
            return file;
        }
    }
    return {};
}

int ScheduleStatus(std::ostream& AOut) {
    const std::filesystem::path timer = TimerTimeFile();
    const std::optional<TShiftedTime> cron = CrontabScan();
    if (timer.empty()) {
        if (!cron) {
            AOut << "Scan planifie : non (cotalys schedule enable pour l'activer)\n";
        }
    } else {
        const std::string time = ScheduledTimeOf(ReadFileBytes(timer));
        TScheduleTime paris;
        const bool known = ParseScheduleTime(time, paris);
        const TChildResult enabled = RunSystemctl({"is-enabled", ScanTimerName});
        if (enabled.ExitCode == 0) {
            AOut << "Scan planifie : oui, "
                 << (known ? ScheduleText(paris) : std::string("a une heure inconnue")) << "\n";
            const TChildResult next = RunSystemctl(
                {"show", ScanTimerName, "--property=NextElapseUSecRealtime", "--value"});
            const std::string when = FirstLine(next.Output);
            AOut << "Prochain passage : "
                 << (next.ExitCode == 0 && !when.empty() ? when : std::string("inconnu")) << "\n";
        } else if (timer.parent_path() == UserUnitDir()) {
            AOut << "Scan planifie : non, minuteur " << timer.string() << " ecrit pour " << time
                 << " mais pas active (" << SystemctlFailureCause(enabled.Output) << ")\n";
        } else if (!cron) {
            AOut << "Scan planifie : non (cotalys schedule enable pour l'activer)\n";
        }
    }
    if (cron) {
        AOut << "Scan planifie par cron : " << CrontabTimeText(*cron) << "\n";
    }
    AOut << "Dernier passage : " << LastRunText(LastScanLogEntry(ScanLogFile())) << "\n";
    return ExitSuccess;
}

}  // namespace

void NotifyScanEnd(const std::vector<TScanRow>& ARows,
                   const std::vector<TFollowedPosition>& APositions, int AExitCode,
                   int AWaitSeconds, std::ostream& AErr) {
    // The log first: the window a click opens reads it. Neither failure changes how the scan
    // ends: each is said on its own line.
    const TFollowTotals totals = FollowTotals(APositions);
    const TScanLogEntry entry{LocalTimeText(),
                              RowsWithStatus(ARows, TScanStatus::ssSignal),
                              RowsWithStatus(ARows, TScanStatus::ssWatch),
                              RowsWithStatus(ARows, TScanStatus::ssError),
                              AExitCode,
                              totals.Positions,
                              totals.Actions()};
    try {
        AppendScanLog(ScanLogFile(), entry);
    } catch (const EScanLogNotWritten& e) {
        AErr << e.Message() << "\n";
    }
    try {
        if (SendDesktopNotification(ScanNotice(ARows, APositions), AWaitSeconds) ==
            TNotificationEnd::neClicked) {
            LaunchWindow(AErr);
        }
    } catch (const ENotificationNotShown& e) {
        AErr << e.Message() << "\n";
    }
}

int LaunchWindow(std::ostream& AErr) {
    const std::string program = RunningProgram().string();
    // A systemd service's processes end with it: its main process asks systemd to start the
    // window as a unit of its own.
    const char* servicePid = std::getenv("SYSTEMD_EXEC_PID");
    std::vector<std::string> args = {program};
    if (servicePid != nullptr && std::to_string(getpid()) == servicePid) {
        args = {"systemd-run", "--user", "--no-block", "--collect", "--quiet", program};
    }
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        posix_spawn_file_actions_addopen(&actions, stream, "/dev/null",
                                         stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        AErr << "Notification cliquee, mais la fenetre ne demarre pas : " << args[0] << " : "
             << SystemErrorText(spawned) << "\n";
        return 0;
    }
    AErr << Format("Notification cliquee : fenetre de Cotalys ouverte (processus %d)", pid) << "\n";
    return pid;
}

int ScheduleCommand(const TScheduleOptions& AOptions, std::ostream& AOut, std::ostream& AErr) {
    switch (AOptions.Action) {
        case TScheduleAction::scEnable:
            return EnableSchedule(AOptions, AOut, AErr);
        case TScheduleAction::scDisable:
            return DisableSchedule(AOut, AErr);
        case TScheduleAction::scStatus:
            break;
    }
    return ScheduleStatus(AOut);
}

}  // namespace cotalys
