#pragma once

#include <string>

namespace CLI {
class App;
}  // namespace CLI

namespace cotalys {

// The manual page of the program (roff, section 1, in French), written from the command line's
// own definitions in AApp: every subcommand and option with its help, the exit codes and the
// environment variables, then the files and examples. ADate ("YYYY-MM-DD") heads it with the
// version.
std::string ManualPage(const CLI::App& AApp, const std::string& ADate);

// AText for roff: "-" as a minus sign (an option's dashes), "\" written as such, and a line
// that begins with a dot or a quote kept as text.
std::string RoffText(const std::string& AText);

}  // namespace cotalys
