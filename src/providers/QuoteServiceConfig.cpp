/*
 * Resolves the hosts of the quote service and of the second source, each from a process override,
 * else an environment variable, else a built-in default. From each host it derives a base URL and
 * whether that URL points at this machine. The overrides are function-local statics behind one
 * mutex, so setters and readers on other threads exchange whole strings. The loopback test also
 * decides whether the second source may be used.
 */
#include "providers/QuoteServiceConfig.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "core/Core.h"

namespace cotalys {

namespace {

const char* const DefaultQuoteHost = "query1.finance.yahoo.com";
const char* const DefaultSecondHost = "live.euronext.com";

// Set once at start by the command line, read by every load afterwards, possibly on
// background threads.
std::mutex& OverrideLock() {
    static std::mutex lock;
    return lock;
}

std::string& OverrideHost() {
    static std::string host;
    return host;
}

std::string& OverrideSecondHost() {
    static std::string host;
    return host;
}

bool StartsWith(const std::string& AText, const std::string& APrefix) {
    return AText.rfind(APrefix, 0) == 0;
}

// The host given for this process (AOverride, read under the lock), else the environment
// variable's, else empty.
std::string ConfiguredHost(std::string& (*AOverride)(), const char* AVariable) {
    {
        std::lock_guard<std::mutex> guard(OverrideLock());
        // The override is copied out while the lock is held, and the environment is read after the
        // lock is released. A blank variable trims to empty, so the default applies.
        if (!AOverride().empty())
            return AOverride();
    }
    if (const char* env = std::getenv(AVariable)) {
        return std::string(TrimBlanks(env));
    }
    return "";
}

std::string BaseUrlOf(std::string AHost) {
    if (!StartsWith(AHost, "http://") && !StartsWith(AHost, "https://"))
        return "https://" + AHost;
    while (!AHost.empty() && AHost.back() == '/')
        AHost.pop_back();
    return AHost;
}

// Whether the base URL's host is this machine.
bool IsLoopbackUrl(std::string AUrl) {
    std::string host = std::move(AUrl);
    host.erase(0, host.find("://") + 3);
    if (StartsWith(host, "[::1]")) {
        return true;
    }
    host = LowerAscii(host.substr(0, host.find_first_of(":/")));
    const bool address = host.find_first_not_of("0123456789.") == std::string::npos;
    return host == "localhost" || (address && StartsWith(host, "127."));
}

}  // namespace

std::string QuoteHost() {
    const std::string host = ConfiguredHost(OverrideHost, "COTALYS_QUOTE_HOST");
    return host.empty() ? DefaultQuoteHost : host;
}

void SetQuoteHost(const std::string& AHost) {
    std::lock_guard<std::mutex> guard(OverrideLock());
    OverrideHost() = std::string(TrimBlanks(AHost));
}

bool QuoteHostIsLoopback() {
    return IsLoopbackUrl(QuoteServiceBaseUrl());
}

bool SecondHostIsLoopback() {
    return IsLoopbackUrl(SecondSourceBaseUrl());
}

std::string QuoteServiceBaseUrl() {
    return BaseUrlOf(QuoteHost());
}

std::string SecondHost() {
    const std::string host = ConfiguredHost(OverrideSecondHost, "COTALYS_SECOND_HOST");
    return host.empty() ? DefaultSecondHost : host;
}

void SetSecondHost(const std::string& AHost) {
    std::lock_guard<std::mutex> guard(OverrideLock());
    OverrideSecondHost() = std::string(TrimBlanks(AHost));
}

std::string SecondSourceBaseUrl() {
    return BaseUrlOf(SecondHost());
}

bool SecondSourceEnabled() {
    // ConfiguredHost is read here rather than SecondHost, because SecondHost never returns empty.
    return !QuoteHostIsLoopback() ||
           !ConfiguredHost(OverrideSecondHost, "COTALYS_SECOND_HOST").empty();
}

}  // namespace cotalys
