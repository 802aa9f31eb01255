/*
 * Checks the one-sentence conclusion BacktestConclusion builds from several inputs: the run's
 * years, how many settings were tried, each setting's standardised difference to the reference,
 * each setting's own confidence verdict, and the blind walk-forward choice's verdict. Each table
 * case fills a TBacktestVerdicts for settings named A, B and C and compares the exact sentence.
 * The cases cover runs with too few signals, settings better only one by one, worse settings, a
 * setting that stands even with the trials counted, and whether the out-of-sample clause is added.
 */
#include <gtest/gtest.h>

#include <limits>

#include "backtest/BacktestVerdicts.h"

namespace cotalys {
namespace {

// Marks a difference that was never computed, used when no setting was tried.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Three settings tried, A, B and C, with their standardised differences against a threshold of
// 3, their own verdicts, and the blind choice's verdict (none for a run too short for it).
struct TCase {
    // Years picks the wording: 1 gives "cette annee", 5 gives "ces 5 ans".
    int Years;
    // Tried is both the number of settings quoted in the sentence and, when it is zero, the sign
    // that nothing was measured.
    int Tried;
    // Compared with the threshold of 3. Only values above it can stand. The case with -4 shows
    // that a large negative value does not.
    double Standardised[3];
    TConfidenceVerdict OneByOne[3];
    // With no walk-forward, the blind verdict is ignored and no out-of-sample clause is added.
    bool HasWalkForward;
    TConfidenceVerdict Blind;
    const char* Expected;
};

TEST(BacktestConclusionTest, OneSentenceForEachCase) {
    using enum TConfidenceVerdict;
    // In the cases where A and B both exceed 3 (3.5 and 4.5), B is named because 4.5 is further
    // from chance. When C's 3.5 is above 3 but C's own verdict is undecided, no setting is named.
    const TCase cases[] = {
        {5,
         0,
         {NaN, NaN, NaN},
         {cvTooFew, cvTooFew, cvTooFew},
         true,
         cvTooFew,
         "Sur ces 5 ans, trop peu de signaux pour conclure."},
        {1,
         0,
         {NaN, NaN, NaN},
         {cvTooFew, cvTooFew, cvTooFew},
         false,
         cvTooFew,
         "Sur cette annee, trop peu de signaux pour conclure."},
        // Better one by one, not with the trials counted.
        {5,
         3,
         {2.5, 0.1, -1},
         {cvBetter, cvUndecided, cvUndecided},
         true,
         cvUndecided,
         "Sur ces 5 ans, aucun reglage ne fait mieux que d'acheter a n'importe quelle seance, une "
         "fois tenu compte des 3 reglages essayes."},
        // Worse, even with the trials counted, is no better.
        {5,
         3,
         {-4, 0.1, 1},
         {cvWorse, cvUndecided, cvUndecided},
         false,
         cvTooFew,
         "Sur ces 5 ans, aucun reglage ne fait mieux que d'acheter a n'importe quelle seance, une "
         "fois tenu compte des 3 reglages essayes."},
        {5,
         3,
         {2.5, 0.1, -1},
         {cvBetter, cvUndecided, cvUndecided},
         true,
         cvBetter,
         "Sur ces 5 ans, aucun reglage ne fait mieux que d'acheter a n'importe quelle seance une "
         "fois tenu compte des 3 reglages essayes, mais le choix a l'aveugle fait mieux hors "
         "echantillon."},
        // The standing setting furthest from chance is named.
        {5,
         3,
         {3.5, 4.5, 1},
         {cvBetter, cvBetter, cvUndecided},
         true,
         cvBetter,
         "Le reglage B fait mieux que la reference, meme apres 3 essais et hors echantillon."},
        {5,
         3,
         {3.5, 4.5, 1},
         {cvBetter, cvBetter, cvUndecided},
         true,
         cvUndecided,
         "Le reglage B fait mieux que la reference, meme apres 3 essais, mais le choix a "
         "l'aveugle ne le confirme pas hors echantillon."},
        {2,
         3,
         {1, 2, 3.5},
         {cvUndecided, cvUndecided, cvBetter},
         false,
         cvTooFew,
         "Le reglage C fait mieux que la reference, meme apres 3 essais."},
        // Its own interval must say better too.
        {2,
         3,
         {1, 2, 3.5},
         {cvUndecided, cvUndecided, cvUndecided},
         false,
         cvTooFew,
         "Sur ces 2 ans, aucun reglage ne fait mieux que d'acheter a n'importe quelle seance, une "
         "fois tenu compte des 3 reglages essayes."},
    };
    // A fresh TBacktestVerdicts for each case, so no figures carry over from one case to the next.
    for (const TCase& c : cases) {
        TBacktestVerdicts verdicts;
        verdicts.Names = {"A", "B", "C"};
        verdicts.SettingsCheck.Tried = c.Tried;
        // No threshold exists when nothing was tried, matching the NaN differences of those cases.
        verdicts.SettingsCheck.Threshold = c.Tried > 0 ? 3 : NaN;
        std::vector<TConfidenceRow> confidence(3);
        for (std::size_t i = 0; i < 3; ++i) {
            // Trials and confidence rows are filled in the same order as Names, so index i is
            // setting A, B or C in every list.
            verdicts.SettingsCheck.Trials.push_back(TTrialFigures{});
            verdicts.SettingsCheck.Trials[i].Standardised = c.Standardised[i];
            confidence[i].Verdict = c.OneByOne[i];
        }
        verdicts.HasWalkForward = c.HasWalkForward;
        // Only the overall blind verdict is set. It is the one field the conclusion is expected to
        // read here.
        verdicts.Blind.Overall.Verdict = c.Blind;
        EXPECT_EQ(BacktestConclusion(verdicts, confidence, c.Years), c.Expected);
    }
}

}  // namespace
}  // namespace cotalys
