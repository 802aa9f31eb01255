/*
 * Builds a bash completion script from the CLI11 definition of the program's commands.
 * CommandPaths gives each command with its path. For each command the code collects subcommand and
 * option names as candidate words, one completion for positional arguments, and a value completion
 * for each option name that takes a value. These fill three case blocks inside the _cotalys
 * function: one walks the typed words to find the current command key, one completes the value
 * after an option, and one offers the command's words. The given symbols are embedded in a script
 * variable.
 */
#include "cli/BashCompletion.h"

#include <CLI/CLI.hpp>
#include <map>

#include "cli/CommandLineDefinition.h"

namespace cotalys {
namespace {

// The words a positional or an option's value is completed with: the listed values, files or
// folders, the symbols, or nothing (a number, a day, a host).
enum class TValueKind { vkNone, vkChoices, vkFiles, vkFolders, vkSymbols };

TValueKind KindOf(const std::string& AWord, const TOptionForm& AForm) {
    // Listed choices win over the placeholder word.
    if (!AForm.Choices.empty()) {
        return TValueKind::vkChoices;
    }
    if (AWord == "FICHIER") {
        return TValueKind::vkFiles;
    }
    if (AWord == "DOSSIER") {
        return TValueKind::vkFolders;
    }
    if (AWord == "SYMBOLE") {
        return TValueKind::vkSymbols;
    }
    return TValueKind::vkNone;
}

// The key of a command in the script: its path with "_" between the names.
std::string KeyOf(const std::string& APath) {
    // "chart export" becomes "chart_export"; the root's empty path stays empty.
    std::string key = APath;
    for (char& c : key) {
        c = c == ' ' ? '_' : c;
    }
    return key;
}

// Single spaces go between words and none at the ends; no words give an empty string.
std::string Joined(const std::vector<std::string>& AWords) {
    std::string text;
    for (const std::string& word : AWords) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// The bash lines that fill COMPREPLY with the words of AKind.
std::string CompletionOf(TValueKind AKind, const std::vector<std::string>& AChoices) {
    switch (AKind) {
        case TValueKind::vkChoices:
            return "COMPREPLY=($(compgen -W \"" + Joined(AChoices) + "\" -- \"$cur\"))";
        case TValueKind::vkFiles:
            return "COMPREPLY=($(compgen -f -- \"$cur\"))";
        case TValueKind::vkFolders:
            return "COMPREPLY=($(compgen -d -- \"$cur\"))";
        case TValueKind::vkSymbols:
            // Symbols are matched against the current word upper-cased with ${cur^^}.
            return "COMPREPLY=($(compgen -W \"$symbols\" -- \"${cur^^}\"))";
        case TValueKind::vkNone:
            break;
    }
    // vkNone yields an empty reply, so nothing is offered for a number, a day or a host.
    return "COMPREPLY=()";
}

// The names a user types for AOption: its short and long names.
std::vector<std::string> NamesOf(const CLI::Option& AOption) {
    std::vector<std::string> names;
    for (const std::string& name : AOption.get_snames()) {
        names.push_back("-" + name);
    }
    for (const std::string& name : AOption.get_lnames()) {
        names.push_back("--" + name);
    }
    return names;
}

}  // namespace

std::string BashCompletion(const CLI::App& AApp, const std::vector<std::string>& ASymbols) {
    const std::vector<TCommandPath> paths = CommandPaths(AApp);
    // The options that take a value, by name, with what completes it (the first command that
    // defines a name decides).
    std::map<std::string, std::string> values;
    std::string commandCases;
    std::string wordCases;
    for (const TCommandPath& path : paths) {
        std::vector<std::string> words;
        std::string positional;
        for (const CLI::App* sub :
             path.Command->get_subcommands([](const CLI::App*) { return true; })) {
            words.push_back(sub->get_name());
            // The script starts with command empty, so root subcommand "chart" gets the pattern
            // "/chart", setting command=chart, and "chart/export" sets command=chart_export.
            commandCases +=
                "            \"" + KeyOf(path.Path) + "/" + sub->get_name() + "\") command=" +
                KeyOf(path.Path.empty() ? sub->get_name() : path.Path + " " + sub->get_name()) +
                " ;;\n";
        }
        for (const CLI::Option* option : path.Command->get_options()) {
            const TOptionForm form = OptionForm(*option);
            if (!option->nonpositional()) {
                const TValueKind kind = KindOf(form.Names, form);
                // Only the first positional with a completable kind is used; its Names field holds
                // the placeholder word.
                if (kind != TValueKind::vkNone && positional.empty()) {
                    positional = CompletionOf(kind, form.Choices);
                }
                continue;
            }
            const std::vector<std::string> names = NamesOf(*option);
            words.insert(words.end(), names.begin(), names.end());
            // Short and long names of one option map to the same completion.
            if (!form.Value.empty()) {
                for (const std::string& name : names) {
                    values.emplace(name, CompletionOf(KindOf(form.Value, form), form.Choices));
                }
            }
        }
        // The program's own options are taken after a subcommand too, but for the window's.
        if (!path.Path.empty()) {
            for (const CLI::Option* option : UserOptions(AApp)) {
                // Options in the window's group are left out after a subcommand.
                if (option->get_group() == WindowOptionsGroup) {
                    continue;
                }
                const std::vector<std::string> names = NamesOf(*option);
                words.insert(words.end(), names.begin(), names.end());
            }
        }
        wordCases +=
            "        \"" + KeyOf(path.Path) + "\")\n            words=\"" + Joined(words) + "\"\n";
        if (!positional.empty()) {
            // When the word is not an option, the positional completion is tried first; if it
            // finds nothing, the command's word list follows.
            wordCases += "            [[ $cur != -* ]] && " + positional +
                         " && [[ -n $COMPREPLY ]] && return\n";
        }
        wordCases += "            ;;\n";
    }
    std::string valueCases;
    for (const auto& [name, completion] : values) {
        valueCases +=
            "        " + name + ")\n            " + completion + "\n            return ;;\n";
    }
    // In the script, the value case returns early after an option that takes a value. Otherwise
    // the command case sets the words, and the final compgen offers them for the current word.
    return "# Completion of cotalys for bash, written from the program's own definitions of its\n"
           "# subcommands and options.\n"
           "_cotalys() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    local symbols=\"" +
           Joined(ASymbols) +
           "\"\n"
           "    local command=\"\" words=\"\" i\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        case \"$command/${COMP_WORDS[i]}\" in\n" +
           commandCases +
           "        esac\n"
           "    done\n"
           "    case \"$prev\" in\n" +
           valueCases +
           "    esac\n"
           "    case \"$command\" in\n" +
           wordCases +
           "    esac\n"
           "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
           "}\n"
           "complete -F _cotalys cotalys\n";
}

}  // namespace cotalys
