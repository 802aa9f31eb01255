#include "store/StoredQuoteProvider.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "parsing/Parsing.h"
#include "store/SecondSourceCheck.h"

namespace cotalys {
namespace {

// The Paris exchange's day is over, and its closes final, at 18:00.
constexpr std::int64_t CloseSecondOfDay = 18 * 3600;

// Now as Unix seconds, from the program's clock.
std::int64_t UnixNow() {
    const TDateTime now = Now();
    return LocalMidnightToUnix(DayOf(now)) +
           static_cast<std::int64_t>(std::llround((now - DayOf(now)) * SecondsPerDay));
}

// 18:00 in Paris on ADay, as Unix seconds.
std::int64_t CloseOf(TDateTime ADay) {
    const std::int64_t utc =
        (static_cast<std::int64_t>(DayOf(ADay)) - static_cast<std::int64_t>(UnixDateDelta)) *
            SecondsPerDay +
        CloseSecondOfDay;
    return utc - ParisUtcOffset(utc);
}

bool IsWeekend(TDateTime ADay) {
    return IsoDayOfWeek(ADay) >= 6;
}

// The last day the store knows whole: its span up to the last day whose close came before the
// fetch, and the weekend days that follow it, which have no session.
TDateTime KnownThrough(const TStoredHistory& AStored) {
    TDateTime day = AStored.LastDay;
    while (day >= AStored.FirstDay && CloseOf(day) > AStored.FetchedAt) {
        day -= 1;
    }
    if (day < AStored.FirstDay) {
        return day;
    }
    while (IsWeekend(day + 1)) {
        day += 1;
    }
    return day;
}

bool HasDividendOn(const std::vector<TDividend>& ADividends, TDateTime ADay) {
    return std::any_of(ADividends.begin(), ADividends.end(),
                       [ADay](const TDividend& D) { return D.Date == ADay; });
}

// Whether the service's fresh days from AFrom on disagree with the stored ones up to the last
// stored session: a close that moved, a session added or gone, a new dividend.
bool Revised(const TStoredHistory& AStored, const TStoredHistory& AFresh, TDateTime AFrom) {
    const TDateTime last = AStored.Bars.back().Date;
    long overlap = 0;
    for (const TPriceBar& bar : AFresh.Bars) {
        if (bar.Date < AFrom || bar.Date > last) {
            continue;
        }
        const TPriceBar* stored = BarOn(AStored.Bars, bar.Date);
        if (stored == nullptr ||
            std::fabs(bar.Close - stored->Close) >
                TStoredQuoteProvider::RevisionTolerance * std::fabs(stored->Close)) {
            return true;
        }
        ++overlap;
    }
    const long storedInOverlap =
        std::count_if(AStored.Bars.begin(), AStored.Bars.end(),
                      [AFrom](const TPriceBar& ABar) { return ABar.Date >= AFrom; });
    return overlap != storedInOverlap ||
           std::any_of(AFresh.Dividends.begin(), AFresh.Dividends.end(), [&](const TDividend& D) {
               return D.Date >= AFrom && D.Date <= last &&
                      !HasDividendOn(AStored.Dividends, D.Date);
           });
}

// AInto with the bars and dividends of AFresh, which replace those of the same days (with their
// source), and its name and currency when it has them.
void MergeInto(TStoredHistory& AInto, const TStoredHistory& AFresh) {
    std::vector<TPriceBar> bars = AFresh.Bars;
    for (const TPriceBar& bar : AInto.Bars) {
        if (BarOn(AFresh.Bars, bar.Date) == nullptr) {
            bars.push_back(bar);
        } else {
            AInto.ExchangeDays.erase(bar.Date);
        }
    }
    AInto.ExchangeDays.insert(AFresh.ExchangeDays.begin(), AFresh.ExchangeDays.end());
    std::sort(bars.begin(), bars.end(),
              [](const TPriceBar& A, const TPriceBar& B) { return A.Date < B.Date; });
    AInto.Bars = std::move(bars);
    std::vector<TDividend> dividends = AFresh.Dividends;
    for (const TDividend& dividend : AInto.Dividends) {
        if (!HasDividendOn(AFresh.Dividends, dividend.Date)) {
            dividends.push_back(dividend);
        }
    }
    std::sort(dividends.begin(), dividends.end(),
              [](const TDividend& A, const TDividend& B) { return A.Date < B.Date; });
    AInto.Dividends = std::move(dividends);
    if (!AFresh.Name.empty()) {
        AInto.Name = AFresh.Name;
    }
    if (!AFresh.Currency.empty()) {
        AInto.Currency = AFresh.Currency;
    }
}

// The days AFrom .. ATo of AHistory as a series, as a direct download of those days gives it.
void Answer(const TStoredHistory& AHistory, TDateTime AFrom, TDateTime ATo, TPriceSeries& ASeries) {
    ASeries.SetName(AHistory.Name);
    ASeries.SetCurrency(AHistory.Currency);
    for (const TPriceBar& bar : AHistory.Bars) {
        ASeries.Add(bar);
    }
    for (const TDividend& dividend : AHistory.Dividends) {
        if (dividend.Date >= AFrom && dividend.Date <= ATo) {
            ASeries.AddDividend(dividend.Date, dividend.Amount);
        }
    }
    TBaseProvider::FinishLoad(ASeries, AFrom, ATo);
}

// With the service unreachable, or refusing requests (ARefused), the stored history (with bars)
// stands in for it, said in AReport; stored data whose last session is before AFreshFrom is
// refused (0 accepts any).
const TStoredHistory& StandIn(const TStoredHistory& AStored, TDateTime AFreshFrom, bool ARefused,
                              TParseReport& AReport) {
    const TDateTime last = AStored.Bars.back().Date;
    if (AFreshFrom > 0 && last < AFreshFrom) {
        throw EDataProviderError(
            Format("donnees en cache du %s, %s", FrenchDate(last), StandInReason(ARefused)));
    }
    AReport.AddNote(ARefused
                        ? Format("Trop de requetes (HTTP 429) : donnees en cache jusqu'au %s, "
                                 "reessayer dans quelques minutes",
                                 FrenchDate(last))
                        : Format("Service de cotations injoignable : donnees en cache jusqu'au %s",
                                 FrenchDate(last)));
    return AStored;
}

// AError again, of the same kind, its message followed by AAlso.
[[noreturn]] void RethrowWith(const EDataProviderError& AError, const std::string& AAlso) {
    const std::string message = AError.Message() + " ; " + AAlso;
    if (const auto* refused = dynamic_cast<const ETooManyRequests*>(&AError)) {
        throw ETooManyRequests(message, refused->RetryAfterSeconds());
    }
    if (dynamic_cast<const ENetworkFailure*>(&AError) != nullptr) {
        throw ENetworkFailure(message);
    }
    if (dynamic_cast<const EServiceUnreachable*>(&AError) != nullptr) {
        throw EServiceUnreachable(message);
    }
    throw EDataProviderError(message);
}

// Says how many of ASeries' sessions came from the store and how many from the service.
void NoteSources(const TPriceSeries& ASeries, const std::set<TDateTime>& ADownloaded,
                 TParseReport& AReport) {
    const auto fromService =
        std::count_if(ASeries.Bars().begin(), ASeries.Bars().end(),
                      [&](const TPriceBar& ABar) { return ADownloaded.count(ABar.Date) > 0; });
    AReport.AddNote(Format("Cotations en cache : %d seance(s) locales, %d telechargee(s)",
                           ASeries.Count() - static_cast<int>(fromService),
                           static_cast<int>(fromService)));
}

}  // namespace

std::shared_ptr<TStoredQuoteProvider> QuoteServiceProvider(bool AUseStore) {
    auto provider = std::make_shared<TStoredQuoteProvider>();
    provider->SetUseStore(AUseStore);
    return provider;
}

TStoredQuoteProvider::TStoredQuoteProvider(std::filesystem::path AFolder)
    : FFolder(std::move(AFolder)) {}

void TStoredQuoteProvider::Load(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo,
                                TPriceSeries& ASeries, TParseReport& AReport) const {
    LoadThrough(ASymbol, AFrom, ATo, ASeries, AReport, false);
}

bool TStoredQuoteProvider::Verify(const std::string& ASymbol, TParseReport& AReport) const {
    std::optional<TStoredHistory> stored;
    if (!ReadStored(ASymbol, 0, 0, stored, AReport)) {
        throw EPriceStoreError(AReport.Notes().empty() ? std::string("cache indisponible")
                                                       : AReport.Notes().back());
    }
    if (!stored || stored->Bars.empty()) {
        throw EDataProviderError("absent du cache");
    }
    TPriceSeries series(ASymbol);
    return LoadThrough(ASymbol, stored->FirstDay, stored->LastDay, series, AReport, true);
}

bool TStoredQuoteProvider::LoadThrough(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo,
                                       TPriceSeries& ASeries, TParseReport& AReport,
                                       bool AVerify) const {
    if (!FUseStore) {
        AskService(ASymbol, [&] { FService.Load(ASymbol, AFrom, ATo, ASeries, AReport); });
        return false;
    }
    if (TrimBlanks(ASymbol).empty()) {
        throw EDataProviderError("Symbole vide");
    }
    std::optional<TStoredHistory> stored;
    if (!ReadStored(ASymbol, AFrom, ATo, stored, AReport)) {
        // The store cannot be read: the load goes to the service as if there were none.
        AskService(ASymbol, [&] { FService.Load(ASymbol, AFrom, ATo, ASeries, AReport); });
        return false;
    }
    const int acceptedBefore = AReport.Accepted();
    const TDateTime from = DayOf(AFrom);
    const TDateTime to = DayOf(ATo);
    std::set<TDateTime> downloaded;
    TStoredHistory history;
    // What this load received, written back to the store; with replaceAll it is all there is.
    TStoredHistory received;
    bool replaceAll = true;
    bool revised = false;
    const bool hasStored = stored && !stored->Bars.empty();
    try {
        if (hasStored &&
            (AVerify || UnixNow() - stored->VerifiedAt >=
                            VerifyEveryDays * static_cast<std::int64_t>(SecondsPerDay))) {
            history = Recheck(ASymbol, from, to, *stored, revised, downloaded, AReport);
            received = history;
        } else {
            if (hasStored) {
                history = *stored;
                replaceAll = !Extend(ASymbol, from, to, history, received, downloaded, AReport);
            }
            if (replaceAll) {
                history = FetchDays(ASymbol, from, to, downloaded, AReport);
                history.FirstDay = from;
                history.LastDay = to;
                history.FetchedAt = UnixNow();
                history.VerifiedAt = history.FetchedAt;
                received = history;
            }
        }
    } catch (const EDataProviderError& e) {
        // A service that cannot be reached, or refuses to answer now, may be stood in for; a
        // check asked for fails instead.
        const bool refused = dynamic_cast<const ETooManyRequests*>(&e) != nullptr;
        if ((!refused && dynamic_cast<const EServiceUnreachable*>(&e) == nullptr) || AVerify) {
            throw;
        }
        received = TStoredHistory{};
        downloaded.clear();
        replaceAll = !hasStored;
        std::string whyNot;
        if (!FromSecondSource(ASymbol, from, to, stored, history, received, downloaded, AReport,
                              whyNot)) {
            try {
                if (!hasStored) {
                    throw;
                }
                history = StandIn(*stored, FFreshFrom, refused, AReport);
            } catch (const EDataProviderError& failure) {
                // A batch run keeps the message alone: it says why the second source did not
                // serve either.
                if (whyNot.empty()) {
                    throw;
                }
                RethrowWith(failure, whyNot);
            }
            Record(TStandIn{ASymbol, history.Bars.back().Date, refused});
            received = TStoredHistory{};
            downloaded.clear();
        }
    }
    if (!downloaded.empty() || (stored && history.FetchedAt != stored->FetchedAt)) {
        WriteBack(ASymbol, history, std::move(received), replaceAll, AReport);
    }
    Answer(history, from, to, ASeries);
    if (AReport.SourceName().empty()) {
        AReport.SetSourceName(TYahooChartParser().Name());
    }
    // The requests' own tallies overlap the stored days and each other: the answer counts what it
    // holds, and the note says where it came from.
    AReport.SetAccepted(acceptedBefore + ASeries.Count());
    NoteSources(ASeries, downloaded, AReport);
    return revised;
}

TStoredHistory TStoredQuoteProvider::Recheck(const std::string& ASymbol, TDateTime AFrom,
                                             TDateTime ATo, const TStoredHistory& AStored,
                                             bool& ARevised, std::set<TDateTime>& ADownloaded,
                                             TParseReport& AReport) const {
    std::optional<TStoredHistory> whole;
    TStoredHistory known = ReadStored(ASymbol, 0, TPriceStore::LastDay, whole, AReport) && whole &&
                                   !whole->Bars.empty()
                               ? *whole
                               : AStored;
    const TDateTime from = std::min(AFrom, known.FirstDay);
    const TDateTime to = std::max(ATo, known.LastDay);
    const std::int64_t now = UnixNow();
    TStoredHistory fresh = FetchDays(ASymbol, from, to, ADownloaded, AReport);
    // A session stored before its close may differ from its final close without any revision.
    const TDateTime lastFinal = KnownThrough(known);
    std::erase_if(known.Bars, [lastFinal](const TPriceBar& ABar) { return ABar.Date > lastFinal; });
    ARevised = !known.Bars.empty() && Revised(known, fresh, known.FirstDay);
    if (ARevised) {
        AReport.AddNote(
            "Verification du cache : cotations revisees par le service, historique remplace");
    }
    fresh.FirstDay = from;
    fresh.LastDay = to;
    fresh.FetchedAt = now;
    fresh.VerifiedAt = now;
    return fresh;
}

std::string StandInReason(bool ARefused) {
    return ARefused ? "trop de requetes (HTTP 429)" : "service injoignable";
}

void TStoredQuoteProvider::AskService(const std::string& ASymbol,
                                      const std::function<void()>& ARequest) const {
    for (int refusals = 0;; ++refusals) {
        if (FServiceRefuses.load()) {
            throw ETooManyRequests(
                "Trop de requetes (HTTP 429) : service de cotations plus interroge pour ce "
                "traitement",
                -1);
        }
        try {
            ++FRequests;
            ARequest();
            return;
        } catch (const ETooManyRequests& e) {
            if (!FRefusalPause) {
                throw;
            }
            if (refusals >= static_cast<int>(RefusalPausesS.size())) {
                FServiceRefuses.store(true);
                FRefusalPause(Format("%s : trop de requetes (HTTP 429) apres %d nouveaux essais, "
                                     "donnees en cache pour la suite",
                                     ASymbol, refusals),
                              0);
                throw;
            }
            const int seconds = e.RetryAfterSeconds() >= 0
                                    ? std::min(e.RetryAfterSeconds(), MaxRetryAfterS)
                                    : RefusalPausesS[static_cast<std::size_t>(refusals)];
            FRefusalPause(Format("%s : trop de requetes (HTTP 429), nouvel essai dans %d s",
                                 ASymbol, seconds),
                          seconds);
        }
    }
}

bool TStoredQuoteProvider::FromSecondSource(const std::string& ASymbol, TDateTime AFrom,
                                            TDateTime ATo,
                                            const std::optional<TStoredHistory>& AStored,
                                            TStoredHistory& AHistory, TStoredHistory& AReceived,
                                            std::set<TDateTime>& ADownloaded, TParseReport& AReport,
                                            std::string& AWhyNot) const {
    const bool hasStored = AStored && !AStored->Bars.empty();
    // Stored data that reach the last day asked miss nothing the download could add.
    if (!SecondSourceEnabled() || IsinOf(ASymbol).empty() ||
        (hasStored && KnownThrough(*AStored) >= ATo)) {
        return false;
    }
    // The download is checked against the service's own final closes of the last sessions.
    std::vector<TPriceBar> reference;
    if (hasStored) {
        const TDateTime known = KnownThrough(*AStored);
        for (const TPriceBar& bar : AStored->Bars) {
            if (bar.Date <= known && AStored->ExchangeDays.count(bar.Date) == 0) {
                reference.push_back(bar);
            }
        }
        const std::size_t keep = OverlapSessions + 1;
        if (reference.size() > keep) {
            reference.erase(reference.begin(), reference.end() - static_cast<long>(keep));
        }
    }
    const TDateTime askFrom = reference.empty() ? AFrom : reference.front().Date;
    TPriceSeries fetched(ASymbol);
    // Its tally is not this answer's: only its warnings are kept.
    TParseReport download;
    try {
        ++FRequests;
        FSecond.Fetch(ASymbol, askFrom, ATo, fetched, download);
    } catch (const ETransferCancelled&) {
        throw;
    } catch (const EFinanceError& e) {
        AWhyNot = "Seconde source ignoree : " + e.Message();
        AReport.AddNote(AWhyNot);
        return false;
    }
    fetched.SortAndDeduplicate();
    const TFormatSettings fs = FrenchFormatSettings();
    int common = 0;
    // From the last session back, so that a note names the latest disagreement.
    for (auto it = reference.rbegin(); it != reference.rend(); ++it) {
        const TPriceBar& stored = *it;
        const TPriceBar* other = BarOn(fetched.Bars(), stored.Date);
        if (other == nullptr) {
            continue;
        }
        if (!ClosesAgree(stored.Close, other->Close)) {
            AWhyNot = Format("Euronext : cloture %s contre %s en cache le %s : source ignoree",
                             FormatFloat("0.00", other->Close, fs),
                             FormatFloat("0.00", stored.Close, fs), FrenchDate(stored.Date));
            AReport.AddNote(AWhyNot);
            return false;
        }
        ++common;
    }
    if (!reference.empty() && common == 0) {
        AWhyNot = Format(
            "Euronext : aucune seance commune avec le cache depuis le %s : source "
            "ignoree",
            FrenchDate(askFrom));
        AReport.AddNote(AWhyNot);
        return false;
    }
    const TDateTime after = reference.empty() ? AFrom - 1 : reference.back().Date;
    TStoredHistory fresh;
    for (const TPriceBar& bar : fetched.Bars()) {
        if (bar.Date > after && bar.Date <= ATo) {
            fresh.Bars.push_back(bar);
            fresh.ExchangeDays.insert(bar.Date);
        }
    }
    if (fresh.Bars.empty()) {
        return false;
    }
    if (hasStored) {
        AHistory = *AStored;
        MergeInto(AHistory, fresh);
    } else {
        AHistory = fresh;
        AHistory.Name = AStored ? AStored->Name : std::string();
        AHistory.Currency = "EUR";
        // The download reaches back about two years: the store covers what it gave, so a later
        // load of a longer span asks for the rest again.
        AHistory.FirstDay = fresh.Bars.front().Date;
        AHistory.LastDay = ATo;
        // Never verified: the service's first answer replaces the whole span.
        AHistory.FetchedAt = 0;
        AHistory.VerifiedAt = 0;
    }
    AReceived = fresh;
    ADownloaded.insert(fresh.ExchangeDays.begin(), fresh.ExchangeDays.end());
    for (const std::string& warning : download.Warnings()) {
        AReport.Warn(warning);
    }
    AReport.AddNote(ExchangeSourceNote);
    if (reference.empty()) {
        AReport.AddNote("Euronext : rien en cache pour controler ses cours, pris tels quels");
        if (fresh.Bars.front().Date > AFrom + 7) {
            AReport.AddNote(
                Format("Euronext : historique a partir du %s seulement (demande depuis "
                       "le %s)",
                       FrenchDate(fresh.Bars.front().Date), FrenchDate(AFrom)));
        }
    }
    Record(TExchangeUse{ASymbol, fresh.Bars.front().Date, fresh.Bars.back().Date,
                        static_cast<int>(fresh.Bars.size()), !reference.empty()});
    return true;
}

std::vector<TExchangeUse> TStoredQuoteProvider::ExchangeUses() const {
    const std::lock_guard<std::mutex> lock(FRecordLock);
    return FExchangeUses;
}

void TStoredQuoteProvider::Record(const TExchangeUse& AUse) const {
    const std::lock_guard<std::mutex> lock(FRecordLock);
    FExchangeUses.push_back(AUse);
}

std::vector<TStandIn> TStoredQuoteProvider::StandIns() const {
    const std::lock_guard<std::mutex> lock(FRecordLock);
    return FStandIns;
}

std::vector<std::string> TStoredQuoteProvider::StoreNotes() const {
    const std::lock_guard<std::mutex> lock(FRecordLock);
    return FStoreNotes;
}

void TStoredQuoteProvider::Record(const TStandIn& AStandIn) const {
    const std::lock_guard<std::mutex> lock(FRecordLock);
    FStandIns.push_back(AStandIn);
}

void TStoredQuoteProvider::Record(const std::string& AStoreNote, TParseReport& AReport) const {
    AReport.AddNote(AStoreNote);
    const std::lock_guard<std::mutex> lock(FRecordLock);
    if (std::find(FStoreNotes.begin(), FStoreNotes.end(), AStoreNote) == FStoreNotes.end()) {
        FStoreNotes.push_back(AStoreNote);
    }
}

bool TStoredQuoteProvider::ReadStored(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo,
                                      std::optional<TStoredHistory>& AStored,
                                      TParseReport& AReport) const {
    try {
        const std::lock_guard<std::mutex> lock(FStoreLock);
        if (!FStore) {
            FStore.emplace(FFolder, FBusyTimeoutMs);
            if (!FStore->Notice().empty()) {
                Record(FStore->Notice(), AReport);
            }
        }
        // The days asked and the last sessions, which a load compares with the service's.
        AStored = FStore->Read(ASymbol, DayOf(AFrom), DayOf(ATo), OverlapSessions + 1);
        return true;
    } catch (const EPriceStoreError& e) {
        Record("Cache des cotations indisponible : " + e.Message(), AReport);
        return false;
    }
}

void TStoredQuoteProvider::WriteBack(const std::string& ASymbol, const TStoredHistory& AHistory,
                                     TStoredHistory AReceived, bool AReplaceAll,
                                     TParseReport& AReport) const {
    AReceived.Name = AHistory.Name;
    AReceived.Currency = AHistory.Currency;
    AReceived.FirstDay = AHistory.FirstDay;
    AReceived.LastDay = AHistory.LastDay;
    AReceived.FetchedAt = AHistory.FetchedAt;
    AReceived.VerifiedAt = AHistory.VerifiedAt;
    try {
        const std::lock_guard<std::mutex> lock(FStoreLock);
        FStore->Write(ASymbol, AReceived, AReplaceAll);
    } catch (const EPriceStoreError& e) {
        Record("Cache des cotations non mis a jour : " + e.Message(), AReport);
    }
}

bool TStoredQuoteProvider::Extend(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo,
                                  TStoredHistory& AHistory, TStoredHistory& AReceived,
                                  std::set<TDateTime>& ADownloaded, TParseReport& AReport) const {
    if (AFrom < AHistory.FirstDay) {
        try {
            MergeInto(AReceived,
                      FetchDays(ASymbol, AFrom, AHistory.FirstDay - 1, ADownloaded, AReport));
        } catch (const EParseError&) {
            // No session at all before the first stored day (the symbol was not yet listed)
            // reads as no timestamps: the whole span is asked again.
            return false;
        }
    }
    if (ATo > KnownThrough(AHistory)) {
        // The exchange's sessions stood in while the service could not answer: its own replace
        // them, and the check of its last sessions is against its own.
        std::erase_if(AHistory.Bars, [&AHistory](const TPriceBar& ABar) {
            return AHistory.ExchangeDays.count(ABar.Date) > 0;
        });
        AHistory.ExchangeDays.clear();
        if (AHistory.Bars.empty()) {
            return false;
        }
        const auto back = static_cast<std::size_t>(
            std::max(0, static_cast<int>(AHistory.Bars.size()) - 1 - OverlapSessions));
        const TDateTime tailFrom = AHistory.Bars[back].Date;
        const std::int64_t now = UnixNow();
        const TStoredHistory tail = FetchDays(ASymbol, tailFrom, ATo, ADownloaded, AReport);
        if (Revised(AHistory, tail, tailFrom)) {
            return false;
        }
        MergeInto(AReceived, tail);
        AHistory.LastDay = std::max(AHistory.LastDay, ATo);
        AHistory.FetchedAt = now;
    }
    AHistory.FirstDay = std::min(AHistory.FirstDay, AFrom);
    MergeInto(AHistory, AReceived);
    return true;
}

TStoredHistory TStoredQuoteProvider::FetchDays(const std::string& ASymbol, TDateTime AFrom,
                                               TDateTime ATo, std::set<TDateTime>& ADownloaded,
                                               TParseReport& AReport) const {
    TPriceSeries fetched(ASymbol);
    AskService(ASymbol, [&] { FService.Fetch(ASymbol, AFrom, ATo, fetched, AReport); });
    fetched.SortAndDeduplicate();
    TStoredHistory history;
    history.Name = fetched.Name();
    history.Currency = fetched.Currency();
    for (const TPriceBar& bar : fetched.Bars()) {
        if (bar.Date >= AFrom && bar.Date <= ATo) {
            history.Bars.push_back(bar);
            ADownloaded.insert(bar.Date);
        }
    }
    history.Dividends = fetched.Dividends();
    return history;
}

}  // namespace cotalys
