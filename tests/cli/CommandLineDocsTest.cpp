// The manual page and the bash completion, written from the command line's own definitions:
// every subcommand and option appears in both, groff reads the page without a warning, and bash
// completes what a user types.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/BashCompletion.h"
#include "cli/CommandLineDefinition.h"
#include "cli/ManualPage.h"
#include "support/OfflineQuotes.h"
#include "support/TestSupport.h"

namespace cotalys {
namespace {

// The fixture holds the program's own command-line definition, with its output streams sent to a
// buffer that no test reads.
class CommandLineDocsTest : public testing::Test {
protected:
    std::ostringstream FUnused;
    TCommandLineDefinition FCommandLine{FUnused, FUnused};
    // These symbols are given to the completion script as the candidates for symbol arguments.
    const std::vector<std::string> FSymbols = {"AI.PA", "RNO.PA", "RI.PA"};

    // What AScript's completion offers for the words of ALine, the last one being typed.
    std::string Completed(const std::string& AScript, const std::string& ALine) const {
        // Completed works in a fresh temporary folder: it writes the script there and runs bash,
        // which sources the script and then calls _cotalys. ALine becomes the COMP_WORDS array, so
        // a written "" makes an empty word, and COMP_CWORD points at its last word.
        const test::TempDir folder;
        const auto script = folder.Write("cotalys", AScript);
        const auto out = folder.Path() / "out";
        // Stderr is merged into the file, so a bash error appears in the failure message, and only
        // the first line is kept as the reply.
        const std::string command = "bash -c 'source \"" + script.string() + "\"; COMP_WORDS=(" +
                                    ALine +
                                    "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _cotalys; "
                                    "echo \"${COMPREPLY[*]}\"' >'" +
                                    out.string() + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << test::ReadAll(out);
        std::string words = test::ReadAll(out);
        return words.substr(0, words.find('\n'));
    }
};

TEST_F(CommandLineDocsTest, TheManualPageHasEverySubcommandOptionCodeAndVariable) {
    const std::string page = ManualPage(FCommandLine.App(), "2021-02-22");
    EXPECT_EQ(page.rfind(".TH COTALYS 1 \"2021-02-22\" \"Cotalys ", 0), 0u) << page.substr(0, 80);
    int options = 0;
    for (const TCommandPath& path : CommandPaths(FCommandLine.App())) {
        // The root command has an empty path and gets no .SS section of its own.
        if (!path.Path.empty()) {
            EXPECT_NE(page.find(".SS \"cotalys " + RoffText(path.Path) + "\"\n"), std::string::npos)
                << path.Path;
        }
        for (const CLI::Option* option : path.Command->get_options()) {
            // The help option of each subcommand is skipped, while the root's own help option is
            // counted.
            if (path.Command->get_parent() != nullptr && option == path.Command->get_help_ptr()) {
                continue;
            }
            ++options;
            EXPECT_NE(page.find(RoffText(OptionForm(*option).Names)), std::string::npos)
                << path.Path << " " << OptionForm(*option).Names;
        }
    }
    // A lower bound on the count, so that a loop which found no options cannot pass unnoticed.
    EXPECT_GT(options, 40);
    for (const THelpEntry& entry : ExitCodes()) {
        EXPECT_NE(page.find(".TP\n.B " + entry.Name + "\n"), std::string::npos) << entry.Name;
    }
    for (const THelpEntry& entry : EnvironmentVariables()) {
        EXPECT_NE(page.find(".TP\n.B " + RoffText(entry.Name) + "\n"), std::string::npos)
            << entry.Name;
    }
    test::ExpectInOrder(
        page, {".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH OPTIONS\n", ".SH SOUS-COMMANDES\n",
               ".SH \"CODES DE SORTIE\"\n", ".SH ENVIRONNEMENT\n", ".SH FICHIERS\n",
               "positions.sqlite3", "scan.log", "cotalys\\-scan.timer", ".SH EXEMPLES\n",
               ".SH LICENCE\n", "GPL\\-3.0\\-or\\-later"});

    // Without groff, the structural checks above still run and only the rendering check is
    // skipped.
    if (std::system("command -v groff >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "groff absent";
    }
    const test::TempDir folder;
    const auto file = folder.Write("cotalys.1", page);
    const auto out = folder.Path() / "out";
    // -ww turns on every warning and -z discards the output, so any text in the file is a warning.
    // The page must produce none.
    const std::string command = "LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z '" + file.string() +
                                "' >'" + out.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::ReadAll(out), "");
}

TEST(ManualPage, RoffTextKeepsDashesBackslashesAndLeadingDots) {
    // Dashes become \-, a backslash becomes \e, and a dot or quote at the start of a line is
    // preceded by \&.
    EXPECT_EQ(RoffText("--as-of"), "\\-\\-as\\-of");
    EXPECT_EQ(RoffText("C:\\dossier"), "C:\\edossier");
    EXPECT_EQ(RoffText(".ini\n'cite'"), "\\&.ini\n\\&'cite'");
}

TEST_F(CommandLineDocsTest, BashCompletesSubcommandsOptionsValuesAndSymbols) {
    const std::string script = BashCompletion(FCommandLine.App(), FSymbols);
    for (const TCommandPath& path : CommandPaths(FCommandLine.App())) {
        if (!path.Path.empty()) {
            // Only the last word of a nested path, the subcommand's own name, needs to appear in
            // the script.
            EXPECT_NE(script.find(path.Path.substr(path.Path.rfind(' ') + 1)), std::string::npos)
                << path.Path;
        }
        for (const CLI::Option* option : path.Command->get_options()) {
            for (const std::string& name : option->get_lnames()) {
                EXPECT_NE(script.find(" --" + name), std::string::npos) << name;
            }
        }
    }
    // The symbol cases show that candidates are filtered by prefix ignoring case: "r" offers
    // RNO.PA and RI.PA, and "ai" offers AI.PA. A date option offers nothing.
    const struct {
        const char* Line;
        const char* Offered;
    } cases[] = {
        {"cotalys sto", "store"},
        {"cotalys store c", "clear"},
        {"cotalys store clear r", "RNO.PA RI.PA"},
        {"cotalys analyse ai", "AI.PA"},
        {"cotalys analyse --source y", "yahoo"},
        {"cotalys backtest --years \"\"", "1 2 3 5 10"},
        {"cotalys --as-of \"\"", ""},
        {"cotalys scan --sy", "--symbols"},
        {"cotalys scan --as", "--as-of"},
        {"cotalys positions add AI.PA --da", "--date"},
        {"cotalys schedule enable --t", "--time"},
        {"cotalys -",
         "-h --help -V --version --as-of --quote-host --second-host --delay-ms "
         "--no-store --symbol"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Completed(script, c.Line), c.Offered) << c.Line;
    }
}

}  // namespace
}  // namespace cotalys
