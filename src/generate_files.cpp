// Writes, at build time, the files the package installs that the program's own definitions
// decide, so that they cannot drift from it.
// Usage: cotalys-generate units FOLDER PROGRAM   (the user units of the scheduled scan)
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/Schedule.h"
#include "core/Core.h"

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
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
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cerr << "Utilisation : cotalys-generate units DOSSIER PROGRAMME\n";
    return 2;
}
