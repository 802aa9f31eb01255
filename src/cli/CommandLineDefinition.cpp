/*
 * Holds the fixed help tables (environment variables, exit codes) and the helpers that read a
 * CLI11 command tree for the help and the manual page. CommandPaths flattens the tree into named
 * paths, each command followed by its own subcommands. OptionForm splits an option into its names,
 * its value word and the choices its type lists. UserOptions drops the help and version flags.
 * ManualPage and OptionLines build their text from these.
 */
#include "cli/CommandLineDefinition.h"

namespace cotalys {

const std::vector<THelpEntry>& EnvironmentVariables() {
    // A function-local static, built on the first call; the returned reference stays valid for the
    // rest of the run.
    static const std::vector<THelpEntry> variables = {
        {"COTALYS_QUOTE_HOST", "hote du service de cotations ou URL de base, comme --quote-host"},
        {"COTALYS_SECOND_HOST",
         "hote du telechargement Euronext ou URL de base, comme --second-host"},
        {"COTALYS_DOCUMENTS_DIR", "dossier des documents, ou sont les reglages et les rapports"},
        {"COTALYS_CACHE_DIR", "dossier du cache des cotations, qui peut etre efface"},
        {"COTALYS_DATA_DIR", "dossier du journal des positions"},
        {"COTALYS_STATE_DIR", "dossier du journal des scans et de l'etat de la fenetre"},
        {"COTALYS_CA_BUNDLE", "certificats de confiance (PEM) pour HTTPS"},
    };
    return variables;
}

const std::vector<THelpEntry>& ExitCodes() {
    // The first three end every command; 130 ends a scan or a backtest.
    static const std::vector<THelpEntry> codes = {
        {"0", "succes"},
        {"1", "echec"},
        {"2", "arguments invalides"},
        {"130", "interrompu par Ctrl+C, rapport partiel ecrit"},
    };
    return codes;
}

// Example with "store" (holding "clear" and "import") and "scan": i=0 inserts store and scan at 1
// and 2; i=1 inserts "store clear" and "store import" at 2 and 3, giving [root, store, store
// clear, store import, scan].
std::vector<TCommandPath> CommandPaths(const CLI::App& AApp) {
    std::vector<TCommandPath> paths = {{"", &AApp}};
    // Breadth first would mix levels; each command's own subcommands follow it.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Copied, not referenced, because the inserts below can reallocate paths and leave a
        // reference dangling.
        const TCommandPath parent = paths[i];
        std::size_t at = i + 1;
        for (const CLI::App* sub :
             parent.Command->get_subcommands([](const CLI::App*) { return true; })) {
            const std::string path =
                parent.Path.empty() ? sub->get_name() : parent.Path + " " + sub->get_name();
            paths.insert(paths.begin() + static_cast<std::ptrdiff_t>(at++), {path, sub});
        }
    }
    return paths;
}

TOptionForm OptionForm(const CLI::Option& AOption) {
    TOptionForm form;
    // A positional has no dashes and no value word; its name alone is returned, e.g. "SYMBOLE".
    if (!AOption.nonpositional()) {
        form.Names = AOption.get_name();
        return form;
    }
    // Short names first, then long ones, joined by ", ": "-V, --version".
    for (const std::string& name : AOption.get_snames()) {
        form.Names += (form.Names.empty() ? "-" : ", -") + name;
    }
    for (const std::string& name : AOption.get_lnames()) {
        form.Names += (form.Names.empty() ? "--" : ", --") + name;
    }
    // A maximum type size of 0 means the option takes no value, i.e. a flag.
    if (AOption.get_type_size_max() == 0) {
        return form;
    }
    // The type name, then the values a check lists: "SOURCE:{yahoo,html,file,euronext}"; the
    // program's other checks say nothing there.
    const std::string type = AOption.get_type_name();
    // "SOURCE:{yahoo,html,file,euronext}" gives open=6 and Value "SOURCE". Without ":{", substr(0,
    // npos) keeps the whole type name, and find from npos finds no '}', so no choices.
    const std::size_t open = type.find(":{");
    form.Value = type.substr(0, open);
    const std::size_t close = type.find('}', open);
    if (open != std::string::npos && close != std::string::npos) {
        std::string choices = type.substr(open + 2, close - open - 2);
        // Splits on commas; the last piece ends at size(), after which start becomes size()+1 and
        // the loop stops.
        for (std::size_t start = 0; start <= choices.size();) {
            std::size_t end = choices.find(',', start);
            if (end == std::string::npos) {
                end = choices.size();
            }
            form.Choices.push_back(choices.substr(start, end - start));
            start = end + 1;
        }
    }
    return form;
}

std::vector<const CLI::Option*> UserOptions(const CLI::App& ACommand) {
    std::vector<const CLI::Option*> options;
    for (const CLI::Option* option : ACommand.get_options()) {
        // Help and version flags are recognised by pointer identity, not by name.
        if (option != ACommand.get_help_ptr() && option != ACommand.get_version_ptr()) {
            options.push_back(option);
        }
    }
    return options;
}

}  // namespace cotalys
