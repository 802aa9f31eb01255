#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Core.h"
#include "signals/Confidence.h"
#include "signals/EntrySignal.h"

namespace cotalys {

// Which result at +20 sessions the lists are judged on: the plain one, or the one with their
// stop (set against the reference's plain result, as the reference has no stop).
enum class TJudgedResult { jrPlain, jrStop };

// One of several lists tried on the same data, against the reference, from the month draws all
// of them share.
struct TTrialFigures {
    int Signals = 0;
    int Months = 0;  // distinct calendar months of the signals
    double Diff = NaN;
    double Low = NaN;
    double High = NaN;
    // Diff over the standard deviation of its resampled differences; NaN when the list takes
    // no part in the maximum (too few signals or months, nothing measured, no spread).
    double Standardised = NaN;
    TConfidenceVerdict Verdict = TConfidenceVerdict::cvTooFew;  // its interval's, alone
};

// Several settings (or stops) tried on the same signals and period: trying many makes one of
// them look better than the reference by chance far more often than one time in twenty. The
// largest standardised difference over the lists, each centred on its own observed difference
// (a world where none differs from what it showed by more than chance), gives the threshold a
// difference must pass to stand whatever the number of lists tried.
struct TRealityCheck {
    // In the order of the lists: every list was tried, and the texts count them all, but only
    // those measured enough take part in the maximum (the others cannot look different by
    // chance: their verdict is "trop peu").
    std::vector<TTrialFigures> Trials;
    int Tried = 0;  // lists taking part in the maximum
    // The 95th percentile of the largest absolute centred standardised difference over the
    // lists tried, one value per resample; NaN when none is tried.
    double Threshold = NaN;

    // Whether list AIndex stands out of chance on the side of AVerdict (cvBetter or cvWorse),
    // even with the number of lists tried.
    bool Stands(std::size_t AIndex, TConfidenceVerdict AVerdict) const;
    // The verdict of list AIndex, AOneByOne (its own interval's), once the lists tried (all of
    // Trials) are counted: "mieux, meme apres 10 essais" or "moins bien, meme apres 10 essais" when
    // it stands, "mieux (hasard possible sur 10 essais)" or "moins bien (hasard possible sur 10
    // essais)" when it may be chance, VerdictText(AOneByOne) otherwise.
    std::string AdjustedVerdict(std::size_t AIndex, TConfidenceVerdict AOneByOne) const;
};

// ALists against AReference, judged on AResult, from ConfidenceResamples draws of calendar
// months with replacement, seeded with ASeed: each draw takes as many months as the lists and
// the reference span together and serves every list, so the lists' differences move together
// as the months drawn favour them or not. Each list's interval is the 2.5th to 97.5th
// percentile of its differences over those draws.
TRealityCheck RealityCheck(const std::vector<const std::vector<TEntrySignal>*>& ALists,
                           TJudgedResult AResult, const std::vector<TEntrySignal>& AReference,
                           std::uint64_t ASeed);

}  // namespace cotalys
