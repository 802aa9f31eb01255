// Writes, at build time, the files the package installs that the program's own definitions
// decide, so that they cannot drift from it.
// Usage: cotalys-generate units FOLDER PROGRAM   the user units of the scheduled scan
//        cotalys-generate manual FILE DATE       the manual page, dated YYYY-MM-DD
//        cotalys-generate completion FILE        the bash completion
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "backtest/Backtest.h"
#include "cli/BashCompletion.h"
#include "cli/CommandLineDefinition.h"
#include "cli/ManualPage.h"
#include "cli/Schedule.h"
#include "core/Core.h"

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    // The help names the user's folders: in the installed files they are any user's, under "~",
    // never those of the machine that builds.
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
          "COTALYS_DOCUMENTS_DIR", "COTALYS_CACHE_DIR", "COTALYS_DATA_DIR", "COTALYS_STATE_DIR"}) {
        unsetenv(variable);
    }
    setenv("HOME", "~", 1);
    std::ostringstream unused;
    const cotalys::TCommandLineDefinition commandLine(unused, unused);
    try {
        if (what == "units" && argc == 4) {
            const std::filesystem::path folder = argv[2];
            std::filesystem::create_directories(folder);
            cotalys::WriteFileAtomically(folder / cotalys::ScanServiceName,
                                         cotalys::ScanServiceText(argv[3]));
            cotalys::WriteFileAtomically(folder / cotalys::ScanTimerName,
                                         cotalys::ScanTimerText(cotalys::TScheduleTime{}));
            return 0;
        }
        if (what == "manual" && argc == 4) {
            cotalys::WriteFileAtomically(argv[2], cotalys::ManualPage(commandLine.App(), argv[3]));
            return 0;
        }
        if (what == "completion" && argc == 3) {
            cotalys::WriteFileAtomically(
                argv[2], cotalys::BashCompletion(commandLine.App(), cotalys::CAC40()));
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cerr << "Utilisation : cotalys-generate units DOSSIER PROGRAMME | manual FICHIER DATE | "
                 "completion FICHIER\n";
    return 2;
}
