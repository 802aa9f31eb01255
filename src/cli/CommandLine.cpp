/*
 * Builds the program's command line with CLI11 and runs it. TCommandLineDefinition puts the shared
 * options on the program itself, then adds each subcommand with its own options and help footer.
 * Each subcommand's callback stores its command's exit code in the shared TCommandRun.
 * RunCommandLine prints help for an empty line, answers "help ..." without parsing, and otherwise
 * parses, which applies the common options and runs at most one callback. If no callback set an
 * exit code, the window opens. Parse, usage and other errors become exit codes there.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/CommandLineDefinition.h"
#include "cli/Commands.h"
#include "cli/FrenchHelp.h"
#include "cli/PngExport.h"
#include "cli/Schedule.h"
#include "core/Core.h"
#include "notify/Notify.h"
#include "positions/Positions.h"
#include "providers/Providers.h"
#include "sizing/PositionSizing.h"
#include "store/Store.h"

namespace cotalys {
namespace {

// An amount of euros strictly above zero, or from zero with AZeroAllowed (a fee), in the
// program's own words.
CLI::Validator AmountCheck(bool AZeroAllowed) {
    // A text is accepted only when strtod reads all of it as a finite number: "12.5" passes,
    // "12abc" stops at 'a', "" leaves end at the start, "inf" fails isfinite, and "0" passes only
    // with AZeroAllowed. The empty description keeps CLI11 from adding validator text to the help
    // line.
    return CLI::Validator(
        [AZeroAllowed](std::string& AValue) {
            char* end = nullptr;
            const double amount = std::strtod(AValue.c_str(), &end);
            const bool number = end != AValue.c_str() && *end == '\0' && std::isfinite(amount);
            if (number && (amount > 0 || (AZeroAllowed && amount == 0))) {
                // In CLI11 an empty string means the value is valid. Any other string is the error
                // shown to the user.
                return std::string();
            }
            return AValue + (AZeroAllowed ? " n'est pas un montant en EUR positif ou nul"
                                          : " n'est pas un montant positif en EUR");
        },
        "");
}

// Used by --capital, --price and --stop, so all of them refuse zero.
const CLI::Validator PositiveAmount = AmountCheck(false);

// A wait in seconds, from none to a day.
const CLI::Validator WaitSeconds(
    [](std::string& AValue) {
        char* end = nullptr;
        // Base 10 and whole-text parsing: "90" passes, but "1e3" stops at 'e' and "-5" fails the
        // lower bound. An out-of-range text makes strtol return LONG_MAX or LONG_MIN, which the
        // bounds reject.
        const long seconds = std::strtol(AValue.c_str(), &end, 10);
        if (end != AValue.c_str() && *end == '\0' && seconds >= 0 && seconds <= 86400) {
            return std::string();
        }
        return AValue + " n'est pas une attente en secondes (de 0 a 86400)";
    },
    "");

// The check of an option that takes a day: anything but "YYYY-MM-DD" is refused with an
// EUsageError in the program's own words, which escapes CLI11's parse (a validator's own
// ValidationError would be worded by CLI11).
CLI::Validator DayCheck(const std::string& AOption) {
    // The day parsed here is thrown away. Only the success of the parse matters, and
    // ApplyCommonOptions parses --as-of again once parsing is complete.
    return CLI::Validator(
        [AOption](std::string& AText) {
            TDateTime day = 0;
            if (!TryParseIsoDate(AText, day)) {
                throw EUsageError("Date invalide pour " + AOption + " : " + AText +
                                  " (attendu AAAA-MM-JJ)");
            }
            return std::string();
        },
        "", "");
}

// Makes the options that every subcommand shares take effect.
void ApplyCommonOptions(const TCommonOptions& AOptions) {
    // -1 is let through. In the batch commands, a delay below zero leaves the run's own pause
    // unchanged, so "--delay-ms -1" acts like giving no option while -2 is refused. The check runs
    // here because the option carries no validator.
    if (AOptions.DelayMs < -1) {
        throw EUsageError("Pause invalide pour --delay-ms : " + std::to_string(AOptions.DelayMs));
    }
    if (!AOptions.AsOf.empty()) {
        TDateTime day = 0;
        // The result is ignored because DayCheck has already refused any --as-of that does not
        // parse.
        TryParseIsoDate(AOptions.AsOf, day);
        SetClockDay(day);
    }
    if (!AOptions.QuoteHost.empty()) {
        SetQuoteHost(AOptions.QuoteHost);
    }
    if (!AOptions.SecondHost.empty()) {
        SetSecondHost(AOptions.SecondHost);
    }
}

// One line of a help footer, aligned with the option lines above it.
std::string FooterLine(const std::string& AName, const std::string& AText) {
    // The name is padded to 30 columns so the text lines up. A longer name is not cut, and its
    // text follows right after it.
    return Format("  %-30s%s\n", AName, AText);
}

// What the help of every command ends with: the environment, the files read and written (the
// lines of AFiles after those every command reads) and the exit codes (AExits after the three
// every command has).
std::string HelpFooter(const std::string& AFiles, const std::string& AExits) {
    // Order of the sections: environment variables, then files (sizing settings, quote cache, then
    // AFiles), then exit codes.
    std::string footer = "Variables d'environnement :\n";
    for (const THelpEntry& variable : EnvironmentVariables()) {
        footer += FooterLine(variable.Name, variable.Text);
    }
    footer += "\nFichiers :\n" +
              FooterLine("reglages de taille (lus)", TSizingParams::IniFileName().string()) +
              FooterLine("cache des cotations", CacheDir().string()) + AFiles +
              "\nCodes de sortie :\n";
    // Only the first three exit codes are common to every command. The fourth, for a Ctrl+C stop,
    // is added through InterruptedLine by scan and backtest only.
    for (std::size_t i = 0; i < 3; ++i) {
        footer += FooterLine(ExitCodes()[i].Name, ExitCodes()[i].Text);
    }
    return footer + AExits;
}

// The footer of a subcommand's help: the options it shares with every other, then HelpFooter.
std::string SubcommandFooter(const CLI::App& AProgram, const std::string& AFiles,
                             const std::string& AExits = "") {
    // OptionLines lists the program's own options, which a subcommand accepts because of
    // fallthrough.
    return "Options globales (avant ou apres la sous-commande) :\n" + OptionLines(AProgram) + "\n" +
           HelpFooter(AFiles, AExits);
}

// The options every subcommand takes, on the program itself.
void AddCommonOptions(CLI::App& AApp, TCommonOptions& AOptions) {
    // A malformed day makes DayCheck throw EUsageError during parsing, which RunCommandLine turns
    // into ExitBadArguments.
    AApp.add_option("--as-of", AOptions.AsOf, "Jour pris pour aujourd'hui")
        ->check(DayCheck("--as-of"))
        ->type_name("AAAA-MM-JJ");
    AApp.add_option("--quote-host", AOptions.QuoteHost,
                    "Hote du service de cotations, ou URL de base http://hote:port")
        ->type_name("HOTE");
    AApp.add_option("--second-host", AOptions.SecondHost,
                    "Hote du telechargement Euronext (seconde source), ou URL de base "
                    "http://hote:port")
        ->type_name("HOTE");
    AApp.add_option("--delay-ms", AOptions.DelayMs,
                    "Pause entre deux requetes d'un traitement par lot, en millisecondes")
        ->type_name("MS");
    AApp.add_flag("--no-store", AOptions.NoStore,
                  "Interroger le service de cotations sans le cache local des cotations");
    // The parse-complete callback refuses this option whenever a subcommand was given.
    AApp.add_option("--symbol", AOptions.Symbol,
                    "Sans sous-commande : symbole charge a l'ouverture de la fenetre")
        ->type_name("SYMBOLE")
        ->group(WindowOptionsGroup);
}

// A subcommand of AParent, listed with the others in the help; its options live as long as its
// callback.
CLI::App* AddSubcommand(CLI::App& AParent, const std::string& AName,
                        const std::string& ADescription) {
    // The shared group puts every subcommand under one heading in the program's help.
    CLI::App* command = AParent.add_subcommand(AName, ADescription);
    command->group("Sous-commandes");
    return command;
}

// The line of the exit code of a run stopped by Ctrl+C.
std::string InterruptedLine() {
    // Index 3 is the Ctrl+C exit code that HelpFooter leaves out.
    return FooterLine(ExitCodes()[3].Name, ExitCodes()[3].Text);
}

void AddAnalyseCommand(CLI::App& AApp, const TCommonOptions& ACommon, TCommandRun& ARun) {
    // CLI11 writes parsed values into these fields by reference, so the struct is kept alive by
    // the shared_ptr the callback captures, not by this function's stack.
    auto options = std::make_shared<TAnalyseOptions>();
    CLI::App* command =
        AddSubcommand(AApp, "analyse", "Charger un symbole et afficher son analyse");
    command->add_option("SYMBOLE", options->Symbol, "Symbole, par exemple RNO.PA")
        ->required()
        ->type_name("");
    command->add_option("--source", options->Source, "Source : yahoo, html, file ou euronext")
        ->check(CLI::IsMember({"yahoo", "html", "file", "euronext"}))
        ->type_name("SOURCE");
    command
        ->add_option("--location", options->Location,
                     "URL de secours, modele d'URL de la page ou fichier local")
        ->type_name("URL");
    command->add_option("--png", options->PngFile, "Exporter le graphique en PNG")
        ->type_name("FICHIER");
    command
        ->add_option("--from", options->PngFrom,
                     "Premier jour du PNG (AAAA-MM-JJ), dans les 15 mois charges")
        ->needs("--png")
        ->check(DayCheck("--from"))
        ->type_name("AAAA-MM-JJ");
    command->add_option("--size", options->PngSize, "Taille du PNG en pixels, par defaut 1600x1000")
        ->type_name("LxH")
        ->check([](const std::string& AText) {
            // Only whether ParseImageSize succeeds counts here; the width and height it fills are
            // dropped. "800x600" passes, while "800" gets the message naming the expected form.
            int width = 0, height = 0;
            return ParseImageSize(AText, width, height)
                       ? std::string()
                       : "Taille attendue LARGEURxHAUTEUR (1 a 10000 pixels) : " + AText;
        });
    command->footer(SubcommandFooter(AApp, FooterLine("graphique (ecrit)", "fichier de --png")));
    command->callback([options, &ACommon, &ARun] {
        // --no-store is a program option that may come after the subcommand, so it is read here,
        // after the whole line is parsed, and not when the option is declared.
        options->UseStore = !ACommon.NoStore;
        ARun.Exit = AnalyseCommand(*options, ARun.Out, ARun.Err);
    });
}

// The options a scan and a backtest both take.
void AddBatchOptions(CLI::App& ACommand, TBatchOptions& AOptions) {
    // Each of scan and backtest passes its own TBatchOptions, so their values never mix.
    ACommand.add_option("--symbols", AOptions.SymbolsFile, "Fichier de symboles")
        ->type_name("FICHIER");
    ACommand
        .add_option("--output-dir", AOptions.OutputDir,
                    "Dossier des rapports, par defaut " + CotalysDir().string())
        ->type_name("DOSSIER");
    ACommand
        .add_option("--capital", AOptions.Capital,
                    "Capital en EUR pour ce passage, a la place de celui des reglages")
        ->check(PositiveAmount)
        ->type_name("EUR");
}

void AddScanCommand(CLI::App& AApp, const TCommonOptions& ACommon, TCommandRun& ARun) {
    auto options = std::make_shared<TBatchOptions>();
    CLI::App* command = AddSubcommand(AApp, "scan", "Scanner du jour sur le CAC 40");
    command->add_flag("--notify", options->Notify,
                      "Notifier le bureau a la fin et noter le passage dans le journal des scans");
    command
        ->add_option("--notify-wait", options->NotifyWaitSeconds,
                     "Avec --notify, attendre jusqu'a SECONDES un clic sur la notification, qui "
                     "ouvre alors la fenetre")
        ->check(WaitSeconds)
        ->type_name("SECONDES");
    AddBatchOptions(*command, *options);
    // The scan footer adds its CSV and scan log paths, plus the Ctrl+C exit line, because a scan
    // can be stopped.
    command->footer(SubcommandFooter(
        AApp,
        FooterLine("rapport (ecrit)", (CotalysDir() / "scanner_AAAAMMJJ_HHMM.csv").string()) +
            FooterLine("", "ou dans le dossier de --output-dir") +
            FooterLine("journal des scans (ecrit)", ScanLogFile().string()) +
            FooterLine("", "avec --notify"),
        InterruptedLine()));
    command->callback([options, &ACommon, &ARun] {
        ARun.Exit = ScanCommand(ACommon, *options, ARun.Out, ARun.Err);
    });
}

void AddBacktestCommand(CLI::App& AApp, const TCommonOptions& ACommon, TCommandRun& ARun) {
    auto options = std::make_shared<TBatchOptions>();
    CLI::App* command = AddSubcommand(AApp, "backtest", "Backtest du signal sur le CAC 40");
    // Any other number of years is refused by IsMember during parsing.
    command->add_option("--years", options->Years, "Periode en annees : 1, 2, 3, 5 ou 10")
        ->check(CLI::IsMember({1, 2, 3, 5, 10}))
        ->type_name("N");
    command->add_option("--png", options->PngFile, "Exporter le graphique du backtest en PNG")
        ->type_name("FICHIER");
    AddBatchOptions(*command, *options);
    command->footer(SubcommandFooter(
        AApp,
        FooterLine("rapports (ecrits)",
                   (CotalysDir() / "backtest_Nans_AAAAMMJJ_HHMM.csv").string()) +
            FooterLine("", "et backtest_Nans_AAAAMMJJ_HHMM_confiance.csv,") +
            FooterLine("", "_portefeuille.csv et _operations.csv,") +
            FooterLine("", "ou dans le dossier de --output-dir") +
            FooterLine("graphiques (ecrits)", "fichier de --png et FICHIER_portefeuille.png"),
        InterruptedLine()));
    command->callback([options, &ACommon, &ARun] {
        ARun.Exit = BacktestCommand(ACommon, *options, ARun.Out, ARun.Err);
    });
}

void AddServeQuotesCommand(CLI::App& AApp, TCommandRun& ARun) {
    auto options = std::make_shared<TServeOptions>();
    CLI::App* command =
        AddSubcommand(AApp, "serve-quotes", "Service de cotations hors ligne sur 127.0.0.1");
    command->add_option("--data", options->DataDir, "Dossier des fichiers de cours")
        ->required()
        ->type_name("DOSSIER");
    // The empty description hides the range text that CLI11 would otherwise add to the help.
    command->add_option("--port", options->Port, "Port d'ecoute, 0 pour un port libre (affiche)")
        ->check(CLI::Range(0, 65535).description(""))
        ->type_name("PORT");
    command->add_flag("--shift-to-today", options->ShiftToToday,
                      "Decaler les historiques pour finir au dernier jour ouvre");
    command->add_flag("--log-requests", options->LogRequests,
                      "Ecrire chaque requete servie sur la sortie d'erreur");
    command->footer(SubcommandFooter(AApp, ""));
    command->callback(
        [options, &ARun] { ARun.Exit = ServeQuotesCommand(*options, ARun.Out, ARun.Err); });
}

void AddStoreCommand(CLI::App& AApp, TCommandRun& ARun) {
    auto options = std::make_shared<TStoreOptions>();
    CLI::App* command = AddSubcommand(AApp, "store", "Cache local des cotations");
    // With 1, CLI11 requires exactly one subcommand, so "store" alone is a parse error and only
    // one action's callback runs.
    command->require_subcommand(1);
    command->footer(SubcommandFooter(AApp, ""));
    // Every action shares one TStoreOptions. The callback sets Action just before calling
    // StoreCommand, so the command learns which subcommand was chosen. "clear" and "verify" both
    // bind Symbols, which works because only one of them can be parsed.
    const auto action = [&](const char* AName, const char* ADescription, TStoreAction AAction) {
        CLI::App* sub = AddSubcommand(*command, AName, ADescription);
        sub->footer(SubcommandFooter(AApp, ""));
        sub->callback([options, AAction, &ARun] {
            options->Action = AAction;
            ARun.Exit = StoreCommand(*options, ARun.Out, ARun.Err);
        });
        return sub;
    };
    action("status", "Symboles en cache, premier et dernier jour, taille", TStoreAction::saStatus);
    action("clear", "Effacer du cache les symboles donnes, ou tout le cache sans symbole",
           TStoreAction::saClear)
        ->add_option("SYMBOLE", options->Symbols, "Symboles a effacer")
        ->type_name("");
    action("import", "Mettre en cache les fichiers SYMBOLE.csv d'un dossier, comme telecharges",
           TStoreAction::saImport)
        ->add_option("DOSSIER", options->Folder, "Dossier des fichiers de cours")
        ->required()
        ->type_name("");
    // verify is kept so it can take its own --second-source flag after the shared SYMBOLE
    // positional.
    CLI::App* verify = action(
        "verify",
        "Telecharger a nouveau tout l'historique en cache des symboles donnes, ou de tous, et "
        "remplacer ce que le service a revise",
        TStoreAction::saVerify);
    verify->add_option("SYMBOLE", options->Symbols, "Symboles a verifier")->type_name("");
    verify->add_flag("--second-source", options->SecondSource,
                     "Comparer le cache au telechargement Euronext au lieu du service, sans rien "
                     "remplacer");
}

// The day and the price per share of a purchase or a sale, both required.
void AddDayAndPrice(CLI::App& ACommand, TPositionsOptions& AOptions, const char* ADay,
                    const char* APrice) {
    // Both options are required, so "add" or "close" without a day or price fails parsing. The day
    // goes through the same DayCheck as --as-of.
    ACommand.add_option("--date", AOptions.Date, ADay)
        ->required()
        ->check(DayCheck("--date"))
        ->type_name("AAAA-MM-JJ");
    ACommand.add_option("--price", AOptions.Price, APrice)
        ->required()
        ->check(CLI::Validator(PositiveAmount).description(""))
        ->type_name("EUR");
}

// A fee the user paid, given in place of the one the sizing settings charge.
void AddFeeOption(CLI::App& ACommand, double& AFee, const char* AName, const char* AText) {
    ACommand.add_option(AName, AFee, AText)
        ->check(AmountCheck(true).description(""))
        ->type_name("EUR");
}

void AddPositionsCommand(CLI::App& AApp, const TCommonOptions& ACommon, TCommandRun& ARun) {
    auto options = std::make_shared<TPositionsOptions>();
    CLI::App* command = AddSubcommand(AApp, "positions", "Journal des positions achetees");
    // As with store, exactly one of the actions below must follow "positions".
    command->require_subcommand(1);
    // The footer is built once and shared by the parent and every action, so they all name the
    // same journal path.
    const std::string files =
        FooterLine("journal des positions", (DataDir() / TPositionJournal::FileName).string()) +
        FooterLine("", "COTALYS_DATA_DIR designe un autre dossier");
    command->footer(SubcommandFooter(AApp, files));
    const auto action = [&](const char* AName, const char* ADescription, TPositionsAction AAction) {
        CLI::App* sub = AddSubcommand(*command, AName, ADescription);
        sub->footer(SubcommandFooter(AApp, files));
        sub->callback([options, AAction, &ACommon, &ARun] {
            options->Action = AAction;
            ARun.Exit = PositionsCommand(ACommon, *options, ARun.Out, ARun.Err);
        });
        return sub;
    };
    action("list", "Positions ouvertes suivies au dernier cours, ou cloturees avec --closed",
           TPositionsAction::paList)
        ->add_flag("--closed", options->Closed, "Les positions cloturees et leur resultat");
    CLI::App* add = action("add", "Noter un achat ; courtage et TTF selon les reglages de taille",
                           TPositionsAction::paAdd);
    add->add_option("SYMBOLE", options->Symbol, "Symbole, par exemple AI.PA")
        ->required()
        ->type_name("");
    AddDayAndPrice(*add, *options, "Jour de l'achat", "Prix d'achat par action");
    add->add_option("--shares", options->Shares, "Nombre d'actions")->required()->type_name("N");
    // The validator only requires a positive amount. The rule that the stop is below the purchase
    // price is not checked here.
    add->add_option("--stop", options->Stop, "Stop, sous le prix d'achat")
        ->check(CLI::Validator(PositiveAmount).description(""))
        ->type_name("EUR");
    add->add_option("--note", options->Note, "Note libre")->type_name("NOTE");
    AddFeeOption(*add, options->Brokerage, "--brokerage",
                 "Courtage paye, a la place de celui des reglages");
    AddFeeOption(*add, options->TTF, "--ttf", "TTF payee, a la place de celle des reglages");
    CLI::App* close = action("close", "Noter la vente d'une position ; courtage selon les reglages",
                             TPositionsAction::paClose);
    close->add_option("ID", options->Id, "Numero de la position")->required()->type_name("");
    AddDayAndPrice(*close, *options, "Jour de la vente", "Prix de vente par action");
    close->add_option("--reason", options->Reason, "Motif : stop, 20 seances ou manuel")
        ->type_name("MOTIF");
    AddFeeOption(*close, options->Brokerage, "--brokerage",
                 "Courtage paye, a la place de celui des reglages");
    action("remove", "Effacer une position du journal", TPositionsAction::paRemove)
        ->add_option("ID", options->Id, "Numero de la position")
        ->required()
        ->type_name("");
    action("export", "Ecrire le journal dans un fichier CSV", TPositionsAction::paExport)
        ->add_option("FICHIER", options->File, "Fichier CSV ecrit")
        ->required()
        ->type_name("");
    action("import", "Ajouter au journal les positions d'un fichier CSV exporte",
           TPositionsAction::paImport)
        ->add_option("FICHIER", options->File, "Fichier CSV lu")
        ->required()
        ->type_name("");
}

void AddScheduleCommand(CLI::App& AApp, TCommandRun& ARun) {
    auto options = std::make_shared<TScheduleOptions>();
    CLI::App* command = AddSubcommand(
        AApp, "schedule", "Scanner du jour lance seul apres la cloture (systemd utilisateur)");
    command->require_subcommand(1);
    const std::string files =
        FooterLine("unites systemd (ecrites)", (UserUnitDir() / ScanTimerDropInName).string()) +
        FooterLine("",
                   "ou " + (UserUnitDir() / ScanTimerName).string() + " et " + ScanServiceName) +
        FooterLine("journal des scans (lu)", ScanLogFile().string());
    command->footer(SubcommandFooter(AApp, files));
    // Unlike the other action helpers, this one takes extra exit-code lines, which only "enable"
    // uses, to document exit code 1 when no systemd session exists.
    const auto action = [&](const char* AName, const char* ADescription, TScheduleAction AAction,
                            const std::string& AExits) {
        CLI::App* sub = AddSubcommand(*command, AName, ADescription);
        sub->footer(SubcommandFooter(AApp, files, AExits));
        sub->callback([options, AAction, &ARun] {
            options->Action = AAction;
            ARun.Exit = ScheduleCommand(*options, ARun.Out, ARun.Err);
        });
        return sub;
    };
    action("enable", "Planifier le scanner et sa notification du lundi au vendredi",
           TScheduleAction::scEnable,
           FooterLine("1", "aussi sans session systemd : ligne crontab affichee"))
        ->add_option("--time", options->Time, "Heure de Paris du scan, par defaut 18:15")
        ->type_name("HH:MM");
    action("disable", "Arreter le scan planifie et retirer ses unites", TScheduleAction::scDisable,
           "");
    action("status", "Scan planifie ou non, prochain passage, fin du dernier passage",
           TScheduleAction::scStatus, "");
}

// "help", alone or before a subcommand, as other programs take it: the help of the program or
// of that subcommand, listed with the others.
void AddHelpCommand(CLI::App& AApp) {
    // The positional is bound to no variable. A "help" given as the first argument is answered by
    // HelpOf before parsing, so this subcommand mainly makes "help" appear in the listed
    // subcommands.
    AddSubcommand(AApp, "help", "Afficher cette aide, ou celle d'une sous-commande")
        ->add_option("SOUS-COMMANDE", "Sous-commande, par exemple scan ou store import")
        ->type_name("");
}

// The help "cotalys help ..." asks for: that of the subcommand named by AArgs, else that of the
// program. Throws EUsageError for a name that is no subcommand.
std::string HelpOf(const CLI::App& AApp, const std::vector<std::string>& AArgs) {
    // Example: for "help store import", "store" is found under the program and parents becomes
    // "cotalys". Then "import" is found under store and parents becomes "cotalys store", so the
    // help shows "cotalys store import" in its usage. With no names, the program's help is
    // returned.
    const CLI::App* command = &AApp;
    // The names before the command's own, as its usage line shows them.
    std::string parents;
    for (const std::string& name : AArgs) {
        const auto found = command->get_subcommands(
            [&name](const CLI::App* ASub) { return ASub->get_name() == name; });
        // A name matching no subcommand at its level stops the walk at once, so "help store nope"
        // fails on "nope".
        if (found.empty()) {
            throw EUsageError("Sous-commande inconnue : " + name + "\nVoir cotalys help");
        }
        parents += (parents.empty() ? "" : " ") + command->get_name();
        command = found.front();
    }
    return command->help(parents);
}

}  // namespace

// FRun starts with no exit code, and only a subcommand callback sets one. That is how
// RunCommandLine tells a command run from a window launch.
TCommandLineDefinition::TCommandLineDefinition(std::ostream& AOut, std::ostream& AErr)
    : FApp(
          "Cotalys : analyse technique des valeurs du CAC 40\n"
          "Sans sous-commande, cotalys ouvre sa fenetre, avec les options qui suivent.",
          "cotalys"),
      FRun{AOut, AErr, std::nullopt} {
    UseFrenchHelp(FApp);
    // Asking for the version makes CLI11 throw CallForVersion carrying this text, which
    // RunCommandLine prints.
    FApp.set_version_flag("-V,--version",
                          std::string("Cotalys ") + COTALYS_VERSION + "\n" + LicenceNotice(),
                          "Afficher la version et la licence");
    // With fallthrough, an option unknown to a subcommand is passed up to the program, so common
    // options can come after the subcommand.
    FApp.fallthrough();
    AddCommonOptions(FApp, FCommon);
    // The subcommands run from their callbacks, once the whole line is read and checked and the
    // common options have taken effect.
    FApp.parse_complete_callback([this] {
        // After parsing, get_subcommands() holds only the subcommands actually given, so this
        // refuses --symbol together with any of them.
        if (!FCommon.Symbol.empty() && !FApp.get_subcommands().empty()) {
            throw EUsageError("--symbol ne sert qu'a la fenetre, sans sous-commande");
        }
        ApplyCommonOptions(FCommon);
    });
    AddAnalyseCommand(FApp, FCommon, FRun);
    AddScanCommand(FApp, FCommon, FRun);
    AddBacktestCommand(FApp, FCommon, FRun);
    AddServeQuotesCommand(FApp, FRun);
    AddStoreCommand(FApp, FRun);
    AddPositionsCommand(FApp, FCommon, FRun);
    AddScheduleCommand(FApp, FRun);
    AddHelpCommand(FApp);
    // The program's own footer adds no files and no extra exit codes beyond the common ones.
    FApp.footer(HelpFooter("", ""));
}

int RunCommandLine(int argc, char** argv, std::ostream& AOut, std::ostream& AErr,
                   const TWindowOpener& AOpenWindow) {
    TCommandLineDefinition definition(AOut, AErr);
    CLI::App& app = definition.App();
    // With no arguments at all, the help is printed instead of opening the window, so the window
    // needs at least one option.
    if (argc <= 1) {
        AOut << app.help();
        return ExitSuccess;
    }
    try {
        // "help" is checked only as the first argument, before parsing, so it is never mistaken
        // for a subcommand with no callback.
        if (std::string(argv[1]) == "help") {
            AOut << HelpOf(app, std::vector<std::string>(argv + 2, argv + argc));
            return ExitSuccess;
        }
        // Parsing also runs the parse-complete check and the chosen subcommand's callback, so the
        // command itself runs inside this call. An EUsageError it throws is caught below.
        app.parse(argc, argv);
        // An exit code was set only if a subcommand callback ran.
        if (definition.Run().Exit) {
            return *definition.Run().Exit;
        }
        // Options alone: the window opens, on the quote service and the day they name.
        return AOpenWindow(definition.Common());
    } catch (const CLI::CallForHelp&) {
        AOut << app.help();
        return ExitSuccess;
    } catch (const CLI::CallForVersion& e) {
        AOut << e.what() << "\n";
        return ExitSuccess;
    } catch (const CLI::ParseError& e) {
        AErr << "Arguments invalides : " << FrenchParseError(e) << "\n"
             << "Voir cotalys --help\n";
        return ExitBadArguments;
    } catch (const EUsageError& e) {
        AErr << e.Message() << "\n";
        return ExitBadArguments;
    } catch (const std::exception& e) {
        AErr << e.what() << "\n";
        return ExitFailure;
    }
}

}  // namespace cotalys
