// Backtests through the real quote-service provider against the offline quote service.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "backtest/Backtest.h"
#include "support/OfflineQuotes.h"

namespace cotalys {
namespace {

// The exact first line expected in the detail CSV: 20 semicolon-separated columns, the same count
// every line is checked against below. MarcheMM50 is the ninth column, index 8, which the no-index
// test reads.
const char* const kCsvHeader =
    "Symbole;Reglage;Date;Note;Zone;Cours;RSI;Conditions;MarcheMM50;MargeResistance;Risque;"
    "GainRisque;EcartPlusHaut1an;Perf10;Perf20;BaisseMax20;Stop;StopTouche;SeancesAvantStop;"
    "Perf20AvecStop";

// Holds the report the run returns and every progress line, in the order the runner sent them.
struct TRun {
    std::string Report;
    std::vector<std::string> Progress;
};

// Zeroes the runner's delay before each run. The progress callback captures `run` by reference, so
// it must not outlive this call. With no cancel query given, the runner receives nullptr.
TRun RunBacktest(TBacktestRunner& ARunner, const TCancelQuery& ACancel = nullptr) {
    TRun run;
    ARunner.SetDelayMs(0);
    run.Report =
        ARunner.Run([&](const std::string& ALine) { run.Progress.push_back(ALine); }, ACancel);
    return run;
}

// The run covers three symbols plus the ^FCHI index. The test checks the progress lines, the order
// of the report's sections, and both CSV files with their names and contents.
TEST(BacktestRun, ReportsEverySectionAndWritesTheDetailFile) {
    const test::TOfflineQuotes quotes({"AI.PA", "BNP.PA", "OR.PA", "^FCHI"});
    TBacktestRunner runner({"AI.PA", "BNP.PA", "OR.PA"}, StandardVariants());
    const TRun run = RunBacktest(runner);

    // One line for the index, then one `[i/3]` line per symbol: 1 + 3 = 4.
    ASSERT_EQ(run.Progress.size(), 4u);
    // `rfind(prefix, 0) == 0` is a starts-with test, used throughout these files.
    EXPECT_EQ(run.Progress[0].rfind("Indice ^FCHI : ", 0), 0u) << run.Progress[0];
    EXPECT_NE(run.Progress[0].find(" % du temps sur la periode"), std::string::npos);
    EXPECT_EQ(run.Progress[1].rfind("[1/3] AI.PA : ", 0), 0u) << run.Progress[1];
    EXPECT_EQ(run.Progress[3].rfind("[3/3] OR.PA : ", 0), 0u) << run.Progress[3];

    // Checks only that each fragment appears after the previous one. Repeated names such as "RSI
    // obligatoire (defaut)" are found once in each section they belong to.
    test::ExpectInOrder(
        run.Report,
        {"Backtest sur 3 titre(s) analyse(s) sur 3, 1 an(s) : 22/02/2020 - 22/02/2021, stop par "
         "defaut = borne basse - 1,5 ATR en seance\r\n",
         StatsHeader(32) + "\r\n", "  RSI obligatoire (defaut)", "  RSI oblig. + marche > MM50",
         "  Reference : chaque seance",
         "\r\nEcart a la reference (IC 95 %, reechantillonnage par mois)\r\n",
         "  RSI obligatoire (defaut)", "Comparaison des stops (signaux du reglage ",
         "Resultats par gain/risque au jour du signal", "Achat differe (reglage ",
         "  Achat a J+2, rebond tenu", "Resultat net de frais a 20 seances", "  Forfait  ",
         "  Brut avant frais : ", "\r\n\r\nResultats par ecart au plus haut sur un an",
         "Par annee (signaux dates de l'annee, resultat sans stop)\r\n", "  2020   ",
         "  2021   Reference", "  Detail des signaux : "});
    // With the index present and every symbol analysed, neither the missing-index text nor the
    // skipped-symbols line may appear.
    EXPECT_EQ(run.Report.find("indice indisponible"), std::string::npos);
    EXPECT_EQ(run.Report.find("Titres ignores"), std::string::npos);

    ASSERT_FALSE(runner.CsvFileName().empty());
    // The detail-file line closes the report and carries the full path.
    EXPECT_TRUE(run.Report.ends_with("  Detail des signaux : " + runner.CsvFileName().string()));
    // The file goes in a "Cotalys" folder under the documents folder the offline quotes set up.
    EXPECT_EQ(runner.CsvFileName().parent_path(), quotes.Documents() / "Cotalys");
    // The name starts with the number of years and the day of the period's end, here 1 year and
    // 22/02/2021.
    EXPECT_EQ(runner.CsvFileName().filename().string().rfind("backtest_1ans_20210222_", 0), 0u);
    const std::vector<std::string> lines = test::CsvLinesOf(runner.CsvFileName());
    ASSERT_GT(lines.size(), 1u);
    EXPECT_EQ(lines[0], kCsvHeader);
    // The header line and every data line are checked, so a missing or extra separator in any line
    // fails here.
    for (const std::string& line : lines) {
        EXPECT_EQ(test::CsvCellsOf(line).size(), 20u) << line;
    }
    // Beside it, each setting's difference to the reference.
    std::string confidenceName = runner.CsvFileName().stem().string() + "_confiance.csv";
    // The confidence file sits beside the detail file and takes its stem: `X.csv` gives
    // `X_confiance.csv`.
    EXPECT_EQ(runner.ConfidenceFileName(), runner.CsvFileName().parent_path() / confidenceName);
    const std::vector<std::string> confidence = test::CsvLinesOf(runner.ConfidenceFileName());
    // One header line plus one row per standard setting.
    ASSERT_EQ(confidence.size(), 1 + StandardVariants().size());
    EXPECT_EQ(confidence[0].rfind("Reglage;Signaux;Mois;Ecart 20 s. %;", 0), 0u);
    EXPECT_EQ(confidence[1].rfind("RSI obligatoire (defaut);", 0), 0u) << confidence[1];
    // The first data row belongs to the default setting and has 10 cells.
    EXPECT_EQ(test::CsvCellsOf(confidence[1]).size(), 10u);
    // Symbols in run order, settings in their order within a symbol.
    EXPECT_EQ(lines[1].rfind("AI.PA;RSI obligatoire (defaut);", 0), 0u) << lines[1];

    // A second run in the same minute writes both files beside the first ones.
    const std::string stem = runner.CsvFileName().stem().string();
    // The same runner runs again on the same clock, so the minute part of the name repeats.
    RunBacktest(runner);
    // A `_2` suffix is added before the extension, and before `_confiance` for the second file.
    EXPECT_EQ(runner.CsvFileName().filename(), stem + "_2.csv");
    EXPECT_EQ(runner.ConfidenceFileName().filename(), stem + "_2_confiance.csv");
    // The first detail file must be left exactly as it was.
    EXPECT_EQ(test::CsvLinesOf(runner.CsvFileName().parent_path() / (stem + ".csv")), lines);
}

// Four symbols, with a cancel query that answers false twice and true on its third call.
TEST(BacktestRun, CancelledAfterTwoSymbolsReportsWhatWasDone) {
    const test::TOfflineQuotes quotes({"AI.PA", "BNP.PA", "OR.PA", "SAN.PA", "^FCHI"});
    TBacktestRunner runner({"AI.PA", "BNP.PA", "OR.PA", "SAN.PA"}, StandardVariants());
    int queries = 0;
    const TRun run = RunBacktest(runner, [&] { return ++queries > 2; });
    // The runner stops at the first true answer and asks no more. Two symbols are done, and the
    // header ends with "(INTERROMPU)".
    EXPECT_EQ(queries, 3);
    EXPECT_EQ(run.Report.substr(0, run.Report.find("\r\n")),
              "Backtest sur 2 titre(s) analyse(s) sur 4, 1 an(s) : 22/02/2020 - 22/02/2021, stop "
              "par defaut = borne basse - 1,5 ATR en seance (INTERROMPU)");
    // A partial detail file is still written, with no row for the symbols never reached.
    ASSERT_FALSE(runner.CsvFileName().empty());
    for (const std::string& line : test::CsvLinesOf(runner.CsvFileName())) {
        EXPECT_TRUE(line.rfind("OR.PA;", 0) != 0 && line.rfind("SAN.PA;", 0) != 0) << line;
    }
}

// ^FCHI is left out of the offline quotes, so the settings that need the index cannot run.
TEST(BacktestRun, WithoutIndexTheMarketSettingsAreSkipped) {
    const test::TOfflineQuotes quotes({"AI.PA", "BNP.PA"});
    TBacktestRunner runner({"AI.PA", "BNP.PA"}, StandardVariants());
    const TRun run = RunBacktest(runner);
    ASSERT_FALSE(run.Progress.empty());
    // The first progress line says the index is unavailable and the market filter is ignored.
    EXPECT_EQ(run.Progress[0].rfind("Indice ^FCHI indisponible, filtre de marche ignore : ", 0), 0u)
        << run.Progress[0];
    // Both index-dependent settings keep a report line, with the name padded to 32 characters,
    // saying the index is unavailable.
    for (const char* name : {"RSI oblig. + marche > MM50", "RSI oblig. + phase CAC favorable"}) {
        EXPECT_NE(run.Report.find(Format("  %-32s indice indisponible\r\n", name)),
                  std::string::npos);
    }
    const std::vector<std::string> lines = test::CsvLinesOf(runner.CsvFileName());
    ASSERT_GT(lines.size(), 1u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = test::CsvCellsOf(lines[i]);
        EXPECT_NE(cells[1], "RSI oblig. + marche > MM50");
        EXPECT_NE(cells[1], "RSI oblig. + phase CAC favorable");
        EXPECT_EQ(cells[8], "non") << lines[i];
    }
}

// Two local files give 119 and 120 sessions, and NONE.PA has no data at all. The 119/120 pair
// tests both sides of the minimum history.
TEST(BacktestRun, ShortHistoriesAndUnknownSymbolsAreSkipped) {
    const test::TOfflineQuotes quotes(
        {"^FCHI"}, {{"SHORT.PA.csv", test::TOfflineQuotes::LastSessions("AI.PA", 119)},
                    {"EDGE.PA.csv", test::TOfflineQuotes::LastSessions("OR.PA", 120)}});
    TBacktestRunner runner({"SHORT.PA", "EDGE.PA", "NONE.PA"}, StandardVariants());
    // 12 years is asked for. The runner clamps it to MaxYears, and the header and file name then
    // show 10 years starting at 22/02/2011.
    runner.SetYears(12);
    const TRun run = RunBacktest(runner);
    EXPECT_EQ(runner.Years(), TBacktestRunner::MaxYears);
    ASSERT_EQ(run.Progress.size(), 4u);
    // SHORT.PA, with 119 sessions, is skipped with its count. EDGE.PA, with 120, is analysed.
    EXPECT_EQ(run.Progress[1], "[1/3] SHORT.PA ignore : 119 seances seulement");
    EXPECT_EQ(run.Progress[2].rfind("[2/3] EDGE.PA : ", 0), 0u) << run.Progress[2];
    EXPECT_EQ(run.Progress[3].rfind("[3/3] NONE.PA ignore : ", 0), 0u) << run.Progress[3];
    // Failed() lists the skipped symbols in run order as "symbol : reason". The report joins them
    // with " | " after their count.
    ASSERT_EQ(runner.Failed().size(), 2u);
    EXPECT_EQ(runner.Failed()[0], "SHORT.PA : 119 seances seulement");
    EXPECT_NE(run.Report.find("Backtest sur 1 titre(s) analyse(s) sur 3, 10 an(s) : 22/02/2011"),
              std::string::npos);
    EXPECT_NE(run.Report.find("\r\n  Titres ignores (2) : SHORT.PA : 119 seances seulement | "
                              "NONE.PA : "),
              std::string::npos);
    EXPECT_EQ(runner.CsvFileName().filename().string().rfind("backtest_10ans_", 0), 0u);
}

// The failure to write must end up in the report, not as an exception.
TEST(BacktestRun, AnUnwritableFolderIsReportedNotThrown) {
    const test::TOfflineQuotes quotes({"AI.PA"});
    // A file where the report folder should be.
    test::TempDir documents;
    // A plain file named "Cotalys" takes the place of the report folder, so the CSV folder cannot
    // be made.
    documents.Write("Cotalys", "not a folder");
    // Sends the runner's documents folder to the temporary one. This is set for the whole process.
    setenv("COTALYS_DOCUMENTS_DIR", documents.Path().c_str(), 1);
    TBacktestRunner runner({"AI.PA"}, StandardVariants());
    const TRun run = RunBacktest(runner);
    // With nothing written, the detail file's name stays empty and the last report line gives the
    // reason.
    EXPECT_TRUE(runner.CsvFileName().empty());
    const std::string last = run.Report.substr(run.Report.rfind("\r\n") + 2);
    EXPECT_EQ(last.rfind("  CSV non ecrit : ", 0), 0u) << last;
}

// The detail file is written but the confidence file is not. The report must say so just before
// the detail line.
TEST(BacktestRun, ALostConfidenceFileIsSaidBeforeTheDetailLine) {
    const test::TOfflineQuotes quotes({"AI.PA"});
    test::TempDir output;
    // The confidence file's name leads under a plain file, where no folder can be made.
    const std::filesystem::path confidence =
        output.Path() / "backtest_1ans_20210222_1800_confiance.csv";
    // The confidence path is a symlink to `plain/confiance.csv`, and `plain` is a regular file.
    // Writing through it fails with ENOTDIR, shown as "Not a directory".
    std::filesystem::create_symlink(output.Write("plain", "x") / "confiance.csv", confidence);
    TBacktestRunner runner({"AI.PA"}, StandardVariants());
    runner.SetOutputDir(output.Path());
    const TRun run = RunBacktest(runner);
    // After the failure, the confidence file's name is left empty.
    EXPECT_TRUE(runner.ConfidenceFileName().empty());
    ASSERT_EQ(runner.CsvFileName(), output.Path() / "backtest_1ans_20210222_1800.csv");
    // On a mismatch, only the last 300 characters of the report are printed.
    EXPECT_TRUE(run.Report.ends_with(
        "\r\n  CSV de confiance non ecrit : Impossible d'ecrire le "
        "fichier " +
        confidence.string() +
        " : Not a directory\r\n  Detail des signaux : " + runner.CsvFileName().string()))
        << run.Report.substr(run.Report.size() - 300);
}

TEST(BacktestRun, ARunKilledBetweenTwoRenamesLeavesNoTemporaryFileAfterTheNext) {
    test::TempDir output;
    // The child is forked before any thread runs and starts its own quote service, so that no
    // lock of a thread of this process is held for ever in the child; its own temporary folders
    // go in one this process removes.
    test::TempDir childScratch;
    // fork() runs before this process has set up any quote service or thread.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // This is the child. TMPDIR is set before its quote service starts, so that the service's
    // temporary folders go under childScratch.
    if (child == 0) {
        setenv("TMPDIR", childScratch.Path().c_str(), 1);
        const test::TOfflineQuotes quotes({"AI.PA"});
        // Killed as a crash would, once the detail file has its name and the next one not yet.
        SetBeforeRenameHook([](const std::filesystem::path&, const std::filesystem::path& ATarget) {
            if (ATarget.string().ends_with("_confiance.csv")) {
                raise(SIGKILL);
            }
        });
        TBacktestRunner runner({"AI.PA"}, StandardVariants());
        runner.SetOutputDir(output.Path());
        RunBacktest(runner);
        // `_exit` skips the test framework's teardown in the child. If the hook never fired, the
        // child exits normally and the signal check below fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have died of SIGKILL, which proves the hook fired.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Sorted so that the expected order does not depend on the order the directory is listed in.
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(output.Path())) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> killed = names();
    // Left behind: the finished detail file and the confidence file's temporary, whose name
    // continues after `.tmp`.
    ASSERT_EQ(killed.size(), 2u);
    EXPECT_EQ(killed[0], "backtest_1ans_20210222_1800.csv") << "the detail file comes first";
    EXPECT_TRUE(killed[1].starts_with("backtest_1ans_20210222_1800_confiance.csv.tmp"))
        << killed[1];

    // A new run in the parent, in the same folder, must clear the leftover temporary. Because the
    // first detail file exists, its own files take the `_2` names.
    const test::TOfflineQuotes quotes({"AI.PA"});
    TBacktestRunner runner({"AI.PA"}, StandardVariants());
    runner.SetOutputDir(output.Path());
    RunBacktest(runner);
    EXPECT_EQ(names(), (std::vector<std::string>{"backtest_1ans_20210222_1800.csv",
                                                 "backtest_1ans_20210222_1800_2.csv",
                                                 "backtest_1ans_20210222_1800_2_confiance.csv"}));
}

}  // namespace
}  // namespace cotalys
