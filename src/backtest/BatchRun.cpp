/*
 * Drives batch runs over a list of symbols. ForEachSymbol walks the symbols, turns a symbol's
 * exception into a progress line and a failure call, and lets a TRequestPacer pause between
 * symbols. The pacer compares the provider's count of sent requests between calls, so a symbol
 * answered by the store alone costs no pause. RetryRefusals installs the provider's callback for
 * refused requests, and PauseSeconds is a cancellable wait for it.
 */
#include "backtest/BatchRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/Core.h"

namespace cotalys {

TRequestPacer::TRequestPacer(const TStoredQuoteProvider& AProvider, int ADelayMs)
    : FProvider(AProvider),
      FDelayMs(QuoteHostIsLoopback() ? 0 : ADelayMs),
      FRequestsSeen(AProvider.RequestsSent()) {}

void TRequestPacer::Pause() {
    const int sent = FProvider.RequestsSent();
    if (sent != FRequestsSeen && FDelayMs > 0) {
        ++FPauses;
        PauseMs(FDelayMs);
    }
    // Stored even without a pause, so the next call only sees requests made after this one.
    FRequestsSeen = sent;
}

bool ForEachSymbol(const std::vector<std::string>& ASymbols, TRequestPacer& APacer,
                   const TBatchProgress& AProgress, const TCancelQuery& ACancel,
                   const std::function<void(int AIndex)>& AStep,
                   const std::function<void(int AIndex, const std::string& AMessage)>& AOnFailure) {
    const int count = static_cast<int>(ASymbols.size());
    for (int i = 0; i < count; ++i) {
        // Checked before each step, so a cancel leaves the remaining symbols untouched.
        if (ACancel && ACancel()) {
            return true;
        }
        try {
            AStep(i);
        } catch (const std::exception& e) {
            // Ours carry their French message in what(), standard ones their own text.
            const std::string message = e.what();
            if (AProgress) {
                AProgress(Format("[%d/%d] %s ignore : %s", i + 1, count, ASymbols[i], message));
            }
            AOnFailure(i, message);
        }
        // No pause after the last symbol, where nothing follows.
        if (i < count - 1) {
            APacer.Pause();
        }
    }
    return false;
}

TPriceSeries LoadHistory(const IHistoricalDataProvider& AProvider, const std::string& ASymbol,
                         TDateTime AFrom, TDateTime ATo) {
    TPriceSeries series(ASymbol);
    TParseReport report;
    AProvider.Load(ASymbol, AFrom, ATo, series, report);
    return series;
}

void RetryRefusals(TStoredQuoteProvider& AProvider, const TBatchProgress& AProgress,
                   const TRefusalWait& AWait) {
    // The lambda keeps copies of AProgress and AWait, so it stays usable after this call returns.
    AProvider.SetRefusalPause([AProgress, AWait](const std::string& ALine, int ASeconds) {
        if (AProgress) {
            AProgress(ALine);
        }
        if (ASeconds > 0) {
            AWait(ASeconds);
        }
    });
}

void PauseSeconds(int ASeconds) {
    const std::atomic<bool>* cancel = TTransferCancelScope::Current();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(ASeconds);
    // With no cancel scope on this thread, only the time ends the wait.
    while (!(cancel != nullptr && cancel->load())) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            return;
        }
        // Sleeping at most 100 ms at a time means a set flag is noticed within about 100 ms; a
        // 3-second wait takes about 30 slices.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(100)));
    }
}

void PauseMs(int AMilliseconds) {
    if (AMilliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
    }
}

}  // namespace cotalys
