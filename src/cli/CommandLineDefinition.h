#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace cotalys {

// The help group of the options that serve the window alone, left out of the subcommands' help.
inline constexpr const char* WindowOptionsGroup = "Fenetre (sans sous-commande)";

// A name and what it stands for, in the help's footers and the manual page: an environment
// variable, a file, an exit code.
struct THelpEntry {
    std::string Name;
    std::string Text;
};

// The environment variables the program reads.
const std::vector<THelpEntry>& EnvironmentVariables();
// Every exit code of the program.
const std::vector<THelpEntry>& ExitCodes();

// Where the subcommand that runs writes, and the exit code it ends with: none while no
// subcommand ran.
struct TCommandRun {
    std::ostream& Out;
    std::ostream& Err;
    std::optional<int> Exit;
};

// The whole command line: every subcommand and option with its help, from which the help, the
// manual page and the shell completion are all written. A subcommand that runs writes to AOut
// and AErr and leaves its exit code in Run().Exit. Neither copied nor moved: the subcommands'
// callbacks refer to its members.
class TCommandLineDefinition {
public:
    TCommandLineDefinition(std::ostream& AOut, std::ostream& AErr);
    TCommandLineDefinition(const TCommandLineDefinition&) = delete;
    TCommandLineDefinition& operator=(const TCommandLineDefinition&) = delete;

    CLI::App& App() { return FApp; }
    const CLI::App& App() const { return FApp; }
    const TCommandRun& Run() const { return FRun; }
    // The program's own options, as read.
    const TCommonOptions& Common() const { return FCommon; }

private:
    CLI::App FApp;
    TCommonOptions FCommon;
    TCommandRun FRun;
};

// Every subcommand of AApp, its own subcommands after each, as "store clear"-like paths with
// the command itself.
struct TCommandPath {
    std::string Path;  // empty for the program itself
    const CLI::App* Command;
};
std::vector<TCommandPath> CommandPaths(const CLI::App& AApp);

// How an option is written: its names ("-V, --version", or "SYMBOLE" for a positional), the word
// for its value (empty for a flag or a positional), and the values it accepts when it lists them.
struct TOptionForm {
    std::string Names;
    std::string Value;
    std::vector<std::string> Choices;
};
TOptionForm OptionForm(const CLI::Option& AOption);
// The options of ACommand a user gives, its help flag and version flag left out.
std::vector<const CLI::Option*> UserOptions(const CLI::App& ACommand);

}  // namespace cotalys
