#pragma once

#include <string>

namespace cotalys {

// How the desktop program starts its window.
struct TDesktopOptions {
    std::string Symbol;     // loaded from the quote service as the window opens; none when empty
    int BatchDelayMs = -1;  // pause between two symbols of a batch run; -1 for the run's own
    bool UseStore = true;   // through the local price store
};

// The desktop program: creates the application "Cotalys" with its icon and Qt's own texts in
// French, and its main window, then runs the event loop until the window closes. Returns the
// process exit code.
int RunDesktopApp(int argc, char** argv, const TDesktopOptions& AOptions = {});

}  // namespace cotalys
