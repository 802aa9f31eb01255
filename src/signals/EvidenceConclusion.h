#pragma once

#include <string>
#include <vector>

#include "signals/Confidence.h"
#include "signals/RealityCheck.h"

namespace cotalys {

// What a setting chosen blind, year by year, showed out of sample: nothing when the period is
// too short for the choice, better than the reference, or not.
enum class TBlindOutcome { boNone, boBetter, boNotBetter };

// One sentence on what the evidence supports, from a fixed set of cases: whether a setting stays
// better than the reference with the settings tried counted (ACheck over the settings named
// ANames, AConfidence giving each one's own verdict; the one furthest from chance is named),
// and what the blind choice showed. ASpan opens the sentences that name no setting ("Sur ces
// 5 ans").
std::string EvidenceConclusion(const std::string& ASpan, const std::vector<std::string>& ANames,
                               const TRealityCheck& ACheck,
                               const std::vector<TConfidenceRow>& AConfidence,
                               TBlindOutcome ABlind);

}  // namespace cotalys
