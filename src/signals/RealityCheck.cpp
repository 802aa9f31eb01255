#include "signals/RealityCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>

namespace cotalys {
namespace {

// Sums kept per calendar month and per draw of months, added term by term.
template <typename TTerm, std::size_t Count>
struct TTermSums {
    std::array<double, Count> Terms{};

    double operator[](TTerm ATerm) const { return Terms[static_cast<std::size_t>(ATerm)]; }

    TTermSums& operator+=(const TTermSums& AOther) {
        for (std::size_t i = 0; i < Count; ++i) {
            Terms[i] += AOther.Terms[i];
        }
        return *this;
    }
};

// Of the reference: the sum R and count C of its measured results, and the products of these
// that the spread of a difference needs.
enum class TReferenceTerm { R, C, RR, RC, CC };
using TReferenceSums = TTermSums<TReferenceTerm, 5>;

TReferenceSums ReferenceMonth(double AR, double AC) {
    return {{AR, AC, AR * AR, AR * AC, AC * AC}};
}

// Of a list: the sum S and count N of its measured results, their products, and their products
// with the reference's month.
enum class TListTerm { S, N, SS, SN, NN, SR, SC, NR, NC };
using TListSums = TTermSums<TListTerm, 9>;

TListSums ListMonth(double AS, double AN, const TReferenceSums& AReference) {
    const double r = AReference[TReferenceTerm::R];
    const double c = AReference[TReferenceTerm::C];
    return {{AS, AN, AS * AS, AS * AN, AN * AN, AS * r, AS * c, AN * r, AN * c}};
}

// The list's mean over the reference's, NaN when either has nothing measured.
double Difference(const TListSums& AList, const TReferenceSums& AReference) {
    using enum TListTerm;
    const double c = AReference[TReferenceTerm::C];
    return AList[N] == 0 || c == 0 ? NaN : AList[S] / AList[N] - AReference[TReferenceTerm::R] / c;
}

// The variance of Difference with months as clusters: the sum over the months of the square of
// each month's share of the difference, (S_m - a N_m) / N - (R_m - r C_m) / C with a and r the
// two means, expanded so that a draw of months needs only its sums.
double Variance(const TListSums& AList, const TReferenceSums& AReference) {
    using enum TListTerm;
    const double n = AList[N];
    const double c = AReference[TReferenceTerm::C];
    if (n == 0 || c == 0) {
        return NaN;
    }
    const double a = AList[S] / n;
    const double r = AReference[TReferenceTerm::R] / c;
    const double xx = AList[SS] - 2 * a * AList[SN] + a * a * AList[NN];
    const double yy = AReference[TReferenceTerm::RR] - 2 * r * AReference[TReferenceTerm::RC] +
                      r * r * AReference[TReferenceTerm::CC];
    const double xy = AList[SR] - r * AList[SC] - a * AList[NR] + a * r * AList[NC];
    return std::max(0.0, xx / (n * n) - 2 * xy / (n * c) + yy / (c * c));
}

double Judged(const TEntrySignal& ASignal, TJudgedResult AResult) {
    return AResult == TJudgedResult::jrStop ? ASignal.Perf20Stop : ASignal.Perf20;
}

// The 95th percentile of AValues (not empty), with the rank rule of Percentiles95's upper bound.
double Percentile95(std::vector<double> AValues) {
    std::sort(AValues.begin(), AValues.end());
    const double last = static_cast<double>(AValues.size() - 1);
    return AValues[static_cast<std::size_t>(std::ceil(0.95 * last))];
}

}  // namespace

bool TRealityCheck::Stands(std::size_t AIndex, TConfidenceVerdict AVerdict) const {
    const double t = Trials[AIndex].Standardised;
    if (std::isnan(t) || std::isnan(Threshold)) {
        return false;
    }
    if (AVerdict == TConfidenceVerdict::cvBetter) {
        return t > Threshold;
    }
    return AVerdict == TConfidenceVerdict::cvWorse && t < -Threshold;
}

std::string TRealityCheck::AdjustedVerdict(std::size_t AIndex, TConfidenceVerdict AOneByOne) const {
    if (AOneByOne != TConfidenceVerdict::cvBetter && AOneByOne != TConfidenceVerdict::cvWorse) {
        return VerdictText(AOneByOne);
    }
    const int tried = static_cast<int>(Trials.size());
    const std::string trials = Format(tried == 1 ? "%d essai" : "%d essais", tried);
    return Stands(AIndex, AOneByOne)
               ? Format("%s, meme apres %s", VerdictText(AOneByOne), trials)
               : Format("%s (hasard possible sur %s)", VerdictText(AOneByOne), trials);
}

TRealityCheck RealityCheck(const std::vector<const std::vector<TEntrySignal>*>& ALists,
                           TJudgedResult AResult, const std::vector<TEntrySignal>& AReference,
                           std::uint64_t ASeed) {
    const std::size_t lists = ALists.size();
    // One calendar for all: every month where a list has a signal or the reference a result.
    std::map<int, std::size_t> calendar;
    for (const std::vector<TEntrySignal>* list : ALists) {
        for (const TEntrySignal& signal : *list) {
            calendar.emplace(MonthNumber(signal.Date), 0);
        }
    }
    for (const TEntrySignal& entry : AReference) {
        if (!std::isnan(entry.Perf20)) {
            calendar.emplace(MonthNumber(entry.Date), 0);
        }
    }
    std::size_t place = 0;
    for (auto& [month, index] : calendar) {
        index = place++;
    }
    const std::size_t months = calendar.size();

    // Plain sums per month: lists first, the reference last.
    struct TMonthSum {
        double Sum = 0;
        int Count = 0;
    };
    std::vector<std::vector<TMonthSum>> sums(lists + 1, std::vector<TMonthSum>(months));
    TRealityCheck check;
    check.Trials.resize(lists);
    for (std::size_t k = 0; k < lists; ++k) {
        std::vector<bool> seen(months, false);
        for (const TEntrySignal& signal : *ALists[k]) {
            const std::size_t m = calendar[MonthNumber(signal.Date)];
            seen[m] = true;
            const double result = Judged(signal, AResult);
            if (!std::isnan(result)) {
                sums[k][m].Sum += result;
                ++sums[k][m].Count;
            }
        }
        check.Trials[k].Signals = static_cast<int>(ALists[k]->size());
        check.Trials[k].Months = static_cast<int>(std::count(seen.begin(), seen.end(), true));
    }
    // The reference comes session by session, month after month: one look-up per month.
    int current = 0;
    TMonthSum* month = nullptr;
    for (const TEntrySignal& entry : AReference) {
        if (std::isnan(entry.Perf20)) {
            continue;
        }
        const int number = MonthNumber(entry.Date);
        if (month == nullptr || number != current) {
            current = number;
            month = &sums[lists][calendar[number]];
        }
        month->Sum += entry.Perf20;
        ++month->Count;
    }
    // Month m of the reference, and of list k at clusters[m][k], products included.
    std::vector<TReferenceSums> references(months);
    std::vector<std::vector<TListSums>> clusters(months, std::vector<TListSums>(lists));
    TReferenceSums reference;
    std::vector<TListSums> totals(lists);
    for (std::size_t m = 0; m < months; ++m) {
        references[m] = ReferenceMonth(sums[lists][m].Sum, sums[lists][m].Count);
        reference += references[m];
        for (std::size_t k = 0; k < lists; ++k) {
            clusters[m][k] = ListMonth(sums[k][m].Sum, sums[k][m].Count, references[m]);
            totals[k] += clusters[m][k];
        }
    }

    // diffs[k][b] and spreads[k][b]: list k's difference in draw b and its standard error there.
    std::vector<std::vector<double>> diffs(lists);
    std::vector<std::vector<double>> spreads(lists);
    if (months > 0) {
        std::mt19937_64 generator(ASeed);
        std::vector<TListSums> drawn(lists);
        for (int b = 0; b < ConfidenceResamples; ++b) {
            std::fill(drawn.begin(), drawn.end(), TListSums{});
            TReferenceSums drawnReference;
            for (std::size_t m = 0; m < months; ++m) {
                const std::size_t pick = UniformBelow(generator, months);
                drawnReference += references[pick];
                for (std::size_t k = 0; k < lists; ++k) {
                    drawn[k] += clusters[pick][k];
                }
            }
            for (std::size_t k = 0; k < lists; ++k) {
                diffs[k].push_back(Difference(drawn[k], drawnReference));
                spreads[k].push_back(std::sqrt(Variance(drawn[k], drawnReference)));
            }
        }
    }

    for (std::size_t k = 0; k < lists; ++k) {
        TTrialFigures& trial = check.Trials[k];
        trial.Diff = Difference(totals[k], reference);
        Percentiles95(diffs[k], trial.Low, trial.High);
        trial.Verdict = ConfidenceVerdict(trial.Signals, trial.Months, trial.Low, trial.High);
        const double spread = std::sqrt(Variance(totals[k], reference));
        if (trial.Verdict != TConfidenceVerdict::cvTooFew && !std::isnan(trial.Diff) &&
            spread > 0) {
            trial.Standardised = trial.Diff / spread;
            ++check.Tried;
        }
    }
    if (check.Tried == 0) {
        return check;
    }
    // The largest centred difference of each draw over the lists tried, each over its own
    // spread in that draw: a draw that happens to be calm says so.
    std::vector<double> largest(static_cast<std::size_t>(ConfidenceResamples), 0.0);
    for (std::size_t k = 0; k < lists; ++k) {
        if (std::isnan(check.Trials[k].Standardised)) {
            continue;
        }
        for (std::size_t b = 0; b < largest.size(); ++b) {
            if (!std::isnan(diffs[k][b]) && spreads[k][b] > 0) {
                const double centred = (diffs[k][b] - check.Trials[k].Diff) / spreads[k][b];
                largest[b] = std::max(largest[b], std::abs(centred));
            }
        }
    }
    check.Threshold = Percentile95(std::move(largest));
    return check;
}

}  // namespace cotalys
