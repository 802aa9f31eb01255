#pragma once

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "providers/Providers.h"
#include "store/PriceStore.h"

namespace cotalys {

// A load that the stored days answered alone because the service could not be reached.
struct TStandIn {
    std::string Symbol;
    TDateTime LastSession = 0;  // the last stored session it rested on
    bool Refused = false;       // the service refused requests (HTTP 429) rather than being down
};

// A load whose last sessions came from the exchange's download because the quote service could
// not answer.
struct TExchangeUse {
    std::string Symbol;
    TDateTime FirstSession = 0;  // the first and last sessions the download gave
    TDateTime LastSession = 0;
    int Sessions = 0;
    bool Checked = false;  // checked against stored closes; false when nothing was stored
};

// What the report and the review say of sessions that came from the exchange's download.
inline constexpr const char* ExchangeSourceNote =
    "Cotations recentes via Euronext (service principal indisponible)";

// Why stored data stood in: "service injoignable", or "trop de requetes (HTTP 429)" when the
// service refused requests.
std::string StandInReason(bool ARefused);

// The quote service through the local store: a load asks the service only for the days the
// store lacks, checks that the service has not revised what is stored, and answers exactly what
// a direct download of the same days would give. When the service cannot be reached or refuses,
// the exchange's history download (by the share's ISIN) gives the days after the stored ones,
// once its closes on the last stored sessions agree with the stored closes; failing that the
// stored days stand in for it. When the store cannot be used, the load goes to the service
// alone. Each
// load adds one note to its parse report saying how many sessions came from where. The store is
// opened by the first load and kept: the loads of a batch run share one connection.
class TStoredQuoteProvider : public IHistoricalDataProvider {
public:
    // Sessions before the last stored one asked again, to check the service still agrees.
    static constexpr int OverlapSessions = 5;
    // Relative difference of a close beyond which the service has revised the history.
    static constexpr double RevisionTolerance = 1e-4;
    // Days after which a load downloads a symbol's whole stored span again, to catch revisions
    // older than the last sessions a load compares.
    static constexpr int VerifyEveryDays = 30;

    explicit TStoredQuoteProvider(std::filesystem::path AFolder = CacheDir());

    std::string Name() const override { return FService.Name(); }
    void Load(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo, TPriceSeries& ASeries,
              TParseReport& AReport) const override;
    // Downloads ASymbol's whole stored span again and stores what the service sends; true when
    // it differs from what was stored (then noted in AReport). EDataProviderError "absent du
    // cache" for a symbol not stored, the service's own errors when it cannot answer,
    // EPriceStoreError when the store cannot be used.
    bool Verify(const std::string& ASymbol, TParseReport& AReport) const;

    // The provider that talks to the service, for its fetcher's settings.
    TYahooChartProvider& Service() { return FService; }
    // The exchange's download, asked when the service cannot answer, for its fetcher's settings.
    TEuronextProvider& SecondSource() { return FSecond; }
    // Without the store, every load goes to the service as a plain download.
    void SetUseStore(bool AValue) { FUseStore = AValue; }
    // Milliseconds a load waits for a store another program is writing to; set before the first
    // load.
    void SetBusyTimeoutMs(int AValue) { FBusyTimeoutMs = AValue; }
    // With the service unreachable, stored data whose last session is before ADay is refused
    // ("donnees en cache du dd/mm/yyyy, service injoignable"); 0 accepts any.
    void SetFreshFrom(TDateTime ADay) { FFreshFrom = ADay; }
    // Pauses after a refused request (HTTP 429) in a batch run, when the service names no wait.
    static constexpr std::array<int, 3> RefusalPausesS = {5, 15, 45};
    // Longest wait asked by the service (Retry-After) that a batch run makes.
    static constexpr int MaxRetryAfterS = 300;
    // What a batch run does when the service refuses a request: APause says ALine (a progress
    // line) and waits ASeconds (0 for none). With it set, a refused request is asked again after
    // the wait the service asks for, else after 5, 15 then 45 s; refused once more, the service
    // is asked nothing else by this provider and stored data stand in as for an unreachable
    // service. Without it (a single load) a refusal ends the request at once.
    using TRefusalPause = std::function<void(const std::string& ALine, int ASeconds)>;
    void SetRefusalPause(TRefusalPause APause) { FRefusalPause = std::move(APause); }
    // Requests sent to the service by this provider so far.
    int RequestsSent() const { return FRequests.load(); }
    // The loads so far that stored data answered with the service unreachable, in load order.
    std::vector<TStandIn> StandIns() const;
    // The loads so far whose last sessions came from the exchange's download, in load order.
    std::vector<TExchangeUse> ExchangeUses() const;
    // What went wrong with the store so far (set aside, unusable, not updated), each text once,
    // in the order met.
    std::vector<std::string> StoreNotes() const;

private:
    // Load, with a check of the whole stored span when AVerify is set or the last one is
    // VerifyEveryDays old; true when that check found the history revised.
    bool LoadThrough(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo,
                     TPriceSeries& ASeries, TParseReport& AReport, bool AVerify) const;
    // The service's history over ASymbol's whole stored span (AStored, as read for the load,
    // when the whole cannot be read), widened to AFrom .. ATo, to replace the stored one;
    // ARevised tells whether its final sessions differ from the stored ones.
    TStoredHistory Recheck(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo,
                           const TStoredHistory& AStored, bool& ARevised,
                           std::set<TDateTime>& ADownloaded, TParseReport& AReport) const;
    // Opens the store on the first load and reads ASymbol's history of AFrom .. ATo into AStored;
    // false when the store cannot be used, which AReport notes.
    bool ReadStored(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo,
                    std::optional<TStoredHistory>& AStored, TParseReport& AReport) const;
    // Writes what a load received, with AHistory's name, span and fetch time, back to the
    // store; a store that cannot be written is noted in AReport.
    void WriteBack(const std::string& ASymbol, const TStoredHistory& AHistory,
                   TStoredHistory AReceived, bool AReplaceAll, TParseReport& AReport) const;
    // Brings AHistory, read from the store, over AFrom .. ATo: asks the service for the days
    // before its first day and for its last sessions up to ATo unless it knows them whole;
    // AReceived gets what came. False when the service has revised the stored history.
    bool Extend(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo,
                TStoredHistory& AHistory, TStoredHistory& AReceived,
                std::set<TDateTime>& ADownloaded, TParseReport& AReport) const;
    // The service's bars and dividends of AFrom .. ATo; their days go into ADownloaded.
    TStoredHistory FetchDays(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo,
                             std::set<TDateTime>& ADownloaded, TParseReport& AReport) const;

    // With the service failing, the days after AStored's (all of AFrom .. ATo when nothing is
    // stored) from the exchange's download into AHistory, the new ones into AReceived and
    // ADownloaded. False when the symbol has no ISIN or the store lacks nothing, and when the
    // download fails or disagrees with the stored closes: then AWhyNot says why, also noted.
    bool FromSecondSource(const std::string& ASymbol, TDateTime AFrom, TDateTime ATo,
                          const std::optional<TStoredHistory>& AStored, TStoredHistory& AHistory,
                          TStoredHistory& AReceived, std::set<TDateTime>& ADownloaded,
                          TParseReport& AReport, std::string& AWhyNot) const;

    // Runs ARequest, one request to the service for ASymbol, with the refusal pauses and
    // retries of a batch run.
    void AskService(const std::string& ASymbol, const std::function<void()>& ARequest) const;
    // Keeps a stand-in for StandIns.
    void Record(const TStandIn& AStandIn) const;
    // Keeps a use of the exchange's download for ExchangeUses.
    void Record(const TExchangeUse& AUse) const;
    // Adds AStoreNote to AReport and keeps it for StoreNotes.
    void Record(const std::string& AStoreNote, TParseReport& AReport) const;

    TYahooChartProvider FService;
    TEuronextProvider FSecond;
    std::filesystem::path FFolder;
    bool FUseStore = true;
    int FBusyTimeoutMs = TPriceStore::DefaultBusyTimeoutMs;
    TDateTime FFreshFrom = 0;
    mutable std::atomic<int> FRequests = 0;
    TRefusalPause FRefusalPause;
    // Set once the service refused a request and its retries: it is asked nothing more.
    mutable std::atomic<bool> FServiceRefuses = false;
    // The open store, empty until a load could open it; used under FStoreLock.
    mutable std::optional<TPriceStore> FStore;
    mutable std::mutex FStoreLock;
    // The loads' stand-ins and store notes, under FRecordLock.
    mutable std::vector<TStandIn> FStandIns;
    mutable std::vector<TExchangeUse> FExchangeUses;
    mutable std::vector<std::string> FStoreNotes;
    mutable std::mutex FRecordLock;
};

// The quote service's provider: through the local store unless AUseStore is false.
std::shared_ptr<TStoredQuoteProvider> QuoteServiceProvider(bool AUseStore);

}  // namespace cotalys
