/*
 * Builds the roff source of the French manual page from the CLI11 definition and fixed tables.
 * ManualPage walks the paths from CommandPaths twice. The first pass writes synopsis lines for
 * commands without subcommands; the second writes a subsection with its options for every command.
 * Option text comes through OptionForm, and user text passes through RoffText so that dashes,
 * backslashes and leading dots survive roff. Exit codes, environment variables, files and examples
 * are written as tagged paragraphs.
 */
#include "cli/ManualPage.h"

#include <CLI/CLI.hpp>

#include "cli/CommandLineDefinition.h"
#include "cli/Schedule.h"
#include "core/Core.h"
#include "positions/Positions.h"
#include "store/Store.h"

namespace cotalys {
namespace {

// What the program does, in the words of its help, before the list of its commands.
const char* const Description =
    "Sans sous-commande,\n"
    ".B cotalys\n"
    "ouvre sa fenetre : graphique d'un titre avec moyennes mobiles, MACD, RSI, volumes et\n"
    "zones de support et de resistance, signaux d'entree, taille de position, backtest du\n"
    "signal et scanner du jour sur le CAC 40. Les options globales valent aussi pour elle :\n"
    ".B cotalys \\-\\-quote\\-host http://127.0.0.1:8080 \\-\\-symbol AI.PA\n"
    "l'ouvre sur ce service de cotations avec AI.PA charge.\n"
    ".PP\n"
    "Avec une sous-commande, la ligne de commande fait le meme travail sans fenetre : les\n"
    "resultats sur la sortie standard (lignes terminees par LF), la progression et les\n"
    "messages sur la sortie d'erreur, et un code de sortie non nul en cas d'echec. Les options\n"
    "globales se donnent avant ou apres la sous-commande.\n"
    ".PP\n"
    ".B cotalys schedule enable\n"
    "planifie le scanner du jour du lundi au vendredi apres la cloture (18:15 heure de Paris\n"
    "par defaut) par un minuteur systemd de l'utilisateur ; chaque passage affiche une\n"
    "notification sur le bureau et s'inscrit dans le journal des scans. Sans session systemd,\n"
    "la commande affiche la ligne crontab equivalente, calculee pour l'heure locale.\n"
    ".PP\n"
    ".B cotalys positions\n"
    "tient le journal des positions achetees : date, prix, nombre d'actions, courtage et TTF\n"
    "payes, stop, sortie prevue et, une fois la position cloturee, son resultat apres tous les\n"
    "frais.\n";

// Each Name is a whole command line shown in bold; each Text is its explanation. Both are escaped
// through RoffText when written.
const THelpEntry Examples[] = {
    {"cotalys analyse RNO.PA --png renault.png", "Analyse de Renault et son graphique en PNG."},
    {"cotalys scan --notify", "Le scanner du jour, puis une notification sur le bureau."},
    {"cotalys backtest --years 5 --capital 20000",
     "Le backtest du signal sur cinq ans avec 20 000 EUR."},
    {"cotalys schedule enable --time 18:30",
     "Le scanner du jour chaque soir de semaine a 18:30 heure de Paris."},
    {"cotalys positions add AI.PA --date 2021-02-01 --price 136.10 --shares 10 --stop 133",
     "Un achat de dix actions Air Liquide note dans le journal."},
    {"cotalys serve-quotes --data /usr/share/cotalys/demo --shift-to-today --port 8080",
     "Le service de cotations hors ligne sur les historiques de demonstration, que\n"
     "cotalys --quote-host http://127.0.0.1:8080 scan scanne ensuite."},
};

// The files the program reads and writes, with their default places.
const THelpEntry Files[] = {
    {"$XDG_DOCUMENTS_DIR/Cotalys/Cotalys.ini",
     "reglages de taille de position (capital, risque, frais), lus par toutes les commandes ;\n"
     "le dossier des documents est ~/Documents sans XDG_DOCUMENTS_DIR, ou COTALYS_DOCUMENTS_DIR."},
    {"$XDG_DOCUMENTS_DIR/Cotalys/",
     "rapports CSV du scanner et du backtest (scanner_AAAAMMJJ_HHMM.csv...), sauf --output-dir."},
    {std::string("~/.cache/cotalys/") + TPriceStore::FileName,
     "cache des cotations (sous $XDG_CACHE_HOME/cotalys, ou COTALYS_CACHE_DIR), qui peut etre\n"
     "efface : cotalys store clear."},
    {std::string("~/.local/share/cotalys/") + TPositionJournal::FileName,
     "journal des positions (donnees de l'utilisateur, sous $XDG_DATA_HOME/cotalys, ou\n"
     "COTALYS_DATA_DIR) ; un fichier illisible n'est jamais remplace, et une copie\n"
     "positions.sqlite3.avant-vN est gardee avant chaque changement de format."},
    {"~/.local/state/cotalys/scan.log",
     "journal des scans planifies, une ligne par passage (sous $XDG_STATE_HOME/cotalys, ou\n"
     "COTALYS_STATE_DIR), et window.ini, l'etat de la fenetre."},
    {std::string("/usr/lib/systemd/user/") + ScanTimerName,
     std::string("minuteur du scan planifie et son service ") + ScanServiceName +
         ", installes par le paquet."},
    {std::string("~/.config/systemd/user/") + ScanTimerDropInName,
     "heure du scan planifie, ecrite par cotalys schedule enable."},
    {"/usr/share/cotalys/demo",
     "historiques de demonstration, servis hors ligne par cotalys serve-quotes."},
};

// ".TP" paragraphs: each name in bold, its text below.
std::string TaggedParagraphs(const std::vector<THelpEntry>& AEntries) {
    // ".TP" starts a tagged paragraph: the next line is the tag, shown here in bold with ".B", and
    // the lines after it form the indented body. {"2", "arguments invalides"} gives ".TP", ".B 2",
    // "arguments invalides".
    std::string text;
    for (const THelpEntry& entry : AEntries) {
        text += ".TP\n.B " + RoffText(entry.Name) + "\n" + RoffText(entry.Text) + "\n";
    }
    return text;
}

// An option's paragraph: its names in bold, its value in italics, its help.
std::string OptionParagraph(const CLI::Option& AOption) {
    // Names of a dashed option are set in bold (\fB), a positional's name in italics (\fI), and
    // \fR returns to roman. "-h, --help" becomes "\fB\-h, \-\-help\fR".
    const TOptionForm form = OptionForm(AOption);
    std::string text = ".TP\n";
    text += AOption.nonpositional() ? "\\fB" + RoffText(form.Names) + "\\fR"
                                    : "\\fI" + RoffText(form.Names) + "\\fR";
    if (!form.Value.empty()) {
        text += " \\fI" + RoffText(form.Value) + "\\fR";
    }
    // A period is appended, so option descriptions are expected without a final one.
    return text + "\n" + RoffText(AOption.get_description()) + ".\n";
}

// The synopsis line of a command: its path, its positionals and options in usage form.
std::string SynopsisLine(const std::string& APath, const CLI::App& ACommand) {
    std::string text = ".B cotalys " + RoffText(APath) + "\n";
    for (const CLI::Option* option : UserOptions(ACommand)) {
        const TOptionForm form = OptionForm(*option);
        // Only the first name up to the first comma goes in the synopsis: "-V, --version" gives
        // "-V".
        const std::string first = form.Names.substr(0, form.Names.find(','));
        if (!option->nonpositional()) {
            // .I sets a required positional in italics. .RI alternates roman and italic, so for an
            // optional one the brackets stay roman and the name is italic.
            text += option->get_required() ? ".I " + RoffText(first) + "\n"
                                           : ".RI [ " + RoffText(first) + " ]\n";
        } else if (form.Value.empty()) {
            text += ".RB [ " + RoffText(first) + " ]\n";
        } else {
            // A required option with a value uses .BI: the quoted first argument keeps the name
            // and its trailing space together in bold, and the value follows in italics. An
            // optional one spans two lines so the closing bracket sits after the italic value.
            text += option->get_required()
                        ? ".BI \"" + RoffText(first) + " \" " + RoffText(form.Value) + "\n"
                        : ".RB [ " + RoffText(first) + "\n.IR " + RoffText(form.Value) + " ]\n";
        }
    }
    // .br ends this command's line so the next synopsis starts on its own line.
    return text + ".br\n";
}

}  // namespace

// Example: "--as-of" becomes "\-\-as\-of", and a text line ".x" becomes "\&.x".
std::string RoffText(const std::string& AText) {
    std::string text;
    bool lineStart = true;
    for (const char c : AText) {
        // A dot or an apostrophe at a line start would be read as a roff request. The zero-width
        // "\&" before it keeps it as text, and lineStart starts true so the first character is
        // covered.
        if (lineStart && (c == '.' || c == '\'')) {
            text += "\\&";
        }
        // A lone backslash would start a roff escape; "\e" prints the escape character itself.
        if (c == '\\') {
            text += "\\e";
        } else if (c == '-') {
            text += "\\-";
        } else {
            text += c;
        }
        // Only a newline makes the next character a line start.
        lineStart = c == '\n';
    }
    return text;
}

std::string ManualPage(const CLI::App& AApp, const std::string& ADate) {
    const std::vector<TCommandPath> paths = CommandPaths(AApp);
    // .TH takes the page name, section 1, the date, the source line built from COTALYS_VERSION and
    // the manual's title.
    std::string page = ".TH COTALYS 1 \"" + ADate + "\" \"Cotalys " + COTALYS_VERSION +
                       "\" \"Commandes utilisateur\"\n"
                       ".SH NOM\n"
                       "cotalys \\- analyse technique des valeurs du CAC 40\n"
                       ".SH SYNOPSIS\n"
                       ".B cotalys\n"
                       ".br\n"
                       ".B cotalys\n"
                       ".RI [ options ]\n"
                       ".I sous\\-commande\n"
                       ".RI [ options ]\n"
                       ".br\n";
    // The program itself is covered by the fixed synopsis lines above. A command that only groups
    // others, like "schedule" above "schedule enable", is shown only through its subcommands.
    for (const TCommandPath& path : paths) {
        // The commands that only group others are shown through them.
        if (!path.Path.empty() &&
            path.Command->get_subcommands([](const CLI::App*) { return true; }).empty()) {
            page += SynopsisLine(path.Path, *path.Command);
        }
    }
    // Description is inserted unescaped because it already holds roff requests and escapes. The
    // program's options are listed with get_options, so its help and version flags appear here
    // too.
    page += ".SH DESCRIPTION\n" + std::string(Description) + ".SH OPTIONS\n";
    for (const CLI::Option* option : AApp.get_options()) {
        page += OptionParagraph(*option);
    }
    page += ".SH SOUS-COMMANDES\n";
    // Unlike the synopsis, every command gets a subsection here, grouping commands included.
    for (const TCommandPath& path : paths) {
        if (path.Path.empty()) {
            continue;
        }
        page += ".SS \"cotalys " + RoffText(path.Path) + "\"\n" +
                RoffText(path.Command->get_description()) + ".\n";
        // UserOptions keeps each subcommand's help flag from being repeated in every subsection.
        for (const CLI::Option* option : UserOptions(*path.Command)) {
            page += OptionParagraph(*option);
        }
    }
    // Files is a C array, so it is copied into a vector for TaggedParagraphs.
    page += ".SH \"CODES DE SORTIE\"\n" + TaggedParagraphs(ExitCodes()) + ".SH ENVIRONNEMENT\n" +
            TaggedParagraphs(EnvironmentVariables()) +
            ".PP\nLes variables XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME et XDG_STATE_HOME\n"
            "designent les dossiers de base du bureau (reglages, cache, donnees, etat).\n"
            ".SH FICHIERS\n" +
            TaggedParagraphs({std::begin(Files), std::end(Files)}) + ".SH EXEMPLES\n";
    // Written in the same ".TP" / ".B" form as TaggedParagraphs: the command line in bold, its
    // explanation below.
    for (const THelpEntry& example : Examples) {
        page += ".TP\n.B " + RoffText(example.Name) + "\n" + RoffText(example.Text) + "\n";
    }
    // The licence notice is escaped like any other text; the "see also" references are fixed roff.
    page += ".SH LICENCE\n" + RoffText(LicenceNotice()) + "\n" +
            ".SH \"VOIR AUSSI\"\n"
            ".BR systemctl (1),\n"
            ".BR crontab (1)\n";
    return page;
}

}  // namespace cotalys
