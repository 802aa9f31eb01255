#include "signals/EvidenceConclusion.h"

#include "core/Core.h"

namespace cotalys {
namespace {

// The sentence of each case: whether a setting stands better even with the trials counted,
// and what the blind choice showed. Arguments, in order: the setting (when one stands) or the
// span of the run ("Sur ces 5 ans"), then the number of settings tried.
const char* ConclusionPattern(bool AStands, TBlindOutcome ABlind) {
    if (AStands) {
        switch (ABlind) {
            case TBlindOutcome::boBetter:
                return "Le reglage %s fait mieux que la reference, meme apres %d essais et hors "
                       "echantillon.";
            case TBlindOutcome::boNotBetter:
                return "Le reglage %s fait mieux que la reference, meme apres %d essais, mais le "
                       "choix a l'aveugle ne le confirme pas hors echantillon.";
            case TBlindOutcome::boNone:
                break;
        }
        return "Le reglage %s fait mieux que la reference, meme apres %d essais.";
    }
    if (ABlind == TBlindOutcome::boBetter) {
        return "%s, aucun reglage ne fait mieux que d'acheter a n'importe quelle seance une fois "
               "tenu compte des %d reglages essayes, mais le choix a l'aveugle fait mieux hors "
               "echantillon.";
    }
    return "%s, aucun reglage ne fait mieux que d'acheter a n'importe quelle seance, une fois "
           "tenu compte des %d reglages essayes.";
}

}  // namespace

std::string EvidenceConclusion(const std::string& ASpan, const std::vector<std::string>& ANames,
                               const TRealityCheck& ACheck,
                               const std::vector<TConfidenceRow>& AConfidence,
                               TBlindOutcome ABlind) {
    if (ACheck.Tried == 0) {
        return ASpan + ", trop peu de signaux pour conclure.";
    }
    // The standing setting furthest from chance.
    int best = -1;
    for (std::size_t i = 0; i < AConfidence.size() && i < ACheck.Trials.size(); ++i) {
        if (AConfidence[i].Verdict == TConfidenceVerdict::cvBetter &&
            ACheck.Stands(i, TConfidenceVerdict::cvBetter) &&
            (best < 0 || ACheck.Trials[i].Standardised > ACheck.Trials[best].Standardised)) {
            best = static_cast<int>(i);
        }
    }
    return Format(ConclusionPattern(best >= 0, ABlind), best >= 0 ? ANames[best] : ASpan,
                  static_cast<int>(ACheck.Trials.size()));
}

}  // namespace cotalys
