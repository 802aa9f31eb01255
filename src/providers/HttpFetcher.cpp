/*
 * Turns a GET of a URL into decoded text or a typed exception. THttpFetcher keeps the time-outs,
 * user agent and certificate file. Get copies them, with the thread's current cancel scope, into
 * transfer settings and runs one TCurlTransfer. It then checks the outcome in a fixed order:
 * transport failure, then the HTTP status through CheckStatus, then the charset decoding of the
 * body. UnreadableBody explains a body that decoded to nothing, and the helpers hold no state.
 */
#include "providers/HttpFetcher.h"

#include <algorithm>
#include <cstdlib>

#include "core/Core.h"
#include "providers/CurlTransfer.h"
#include "providers/TransferCancelScope.h"

namespace cotalys {

namespace {

const char* const DefaultUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/130.0 Safari/537.36";

// The charset parameter of a Content-Type value ("text/html; charset=\"ISO-8859-1\""), or
// empty when there is none.
std::string CharsetOf(const std::string& AContentType) {
    // The key is searched in a lowered copy so "Charset=" matches too, while the value is cut from
    // the original text at that offset. Everything after the next ';' is dropped and quotes and
    // blanks are removed, so "text/html; Charset=\"ISO-8859-1\"; x" gives ISO-8859-1.
    const std::string lower = LowerAscii(AContentType);
    const std::string key = "charset=";
    const size_t at = lower.find(key);
    if (at == std::string::npos)
        return "";
    std::string value = AContentType.substr(at + key.size());
    value = value.substr(0, value.find(';'));
    std::string cleaned;
    for (char c : value)
        if (c != '"' && c != '\'' && c != ' ' && c != '\t')
            cleaned += c;
    return cleaned;
}

// Seconds of a Retry-After value given as a number of seconds, capped at a day; -1 for none or
// for a date, which the caller's own pauses replace.
int RetryAfterSeconds(const std::string& AValue) {
    // At most nine digits keeps std::stoi within int range, and a sign, a blank or a date fails
    // the digit test. "120" gives 120 and "100000" gives 86400.
    if (AValue.empty() || AValue.size() > 9 ||
        AValue.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::min(std::stoi(AValue), 86400);
}

void CheckStatus(long AStatus, const std::string& AReason, const std::string& AUrl,
                 const std::string& ARetryAfter) {
    // The 401/403, 404 and 429 statuses get their own exception types before the catch-all for
    // 5xx. Any other status, 3xx included, falls to the generic error.
    if (AStatus >= 200 && AStatus <= 299)
        return;
    if (AStatus == 401 || AStatus == 403)
        throw EDataProviderError(Format("Acces refuse (HTTP %d) : %s", AStatus, AUrl));
    if (AStatus == 404)
        throw EResourceNotFound("Ressource introuvable (HTTP 404) : symbole ou URL errone");
    if (AStatus == 429) {
        const int seconds = RetryAfterSeconds(ARetryAfter);
        throw ETooManyRequests(
            seconds >= 0 ? Format("Trop de requetes (HTTP 429) : reessayer dans %d s", seconds)
                         : std::string("Trop de requetes (HTTP 429) : reessayer plus tard"),
            seconds);
    }
    if (AStatus >= 500)
        throw EServiceUnreachable(Format("HTTP %d %s", AStatus, AReason));
    throw EDataProviderError(Format("HTTP %d %s", AStatus, AReason));
}

// Why a body that is not empty gave no text: what was received instead.
std::string UnreadableBody(const TTransferResult& AResult, const std::string& ACharset) {
    // A non-identity Content-Encoding is checked first, since a compressed body also holds NUL
    // bytes. NUL bytes are reported with the media type before any ';', so "application/pdf; x"
    // gives "contenu binaire application/pdf". Anything else failed its charset, named UTF-8 when
    // none was declared.
    if (!AResult.ContentEncoding.empty() && LowerAscii(AResult.ContentEncoding) != "identity")
        return Format("encodage %s non demande", AResult.ContentEncoding);
    if (AResult.Body.find('\0') != std::string::npos) {
        const std::string type(TrimBlanks(
            std::string_view(AResult.ContentType).substr(0, AResult.ContentType.find(';'))));
        return type.empty() ? "contenu binaire" : "contenu binaire " + type;
    }
    return Format("texte invalide en %s", ACharset.empty() ? std::string("UTF-8") : ACharset);
}

}  // namespace

THttpFetcher::THttpFetcher()
    : FConnectTimeout(10000),
      FResponseTimeout(20000),
      FDeadline(120000),
      FUserAgent(DefaultUserAgent) {
    // An empty variable leaves FCaBundle empty, which means the system's store.
    if (const char* bundle = std::getenv("COTALYS_CA_BUNDLE"))
        FCaBundle = bundle;
}

std::string THttpFetcher::Get(const std::string& AUrl) const {
    TTransferSettings settings;
    settings.ConnectTimeoutMs = FConnectTimeout;
    settings.ResponseTimeoutMs = FResponseTimeout;
    settings.DeadlineMs = FDeadline;
    settings.Cancel = TTransferCancelScope::Current();
    settings.UserAgent = FUserAgent;
    settings.CaBundle = FCaBundle;
    settings.MaxBodyBytes = MaxBodyBytes;
    settings.MaxRedirects = MaxRedirects;

    // A fresh transfer per call: nothing (connection, cookie) is shared between requests.
    const TTransferResult result = TCurlTransfer().Get(AUrl, settings);
    // Transport failures become exceptions before the status is read. A refused redirect shares
    // the failure kind of an invalid URL but names its target.
    switch (result.Failure) {
        case TTransferFailure::tfNetwork:
            throw ENetworkFailure(Format("Echec reseau sur %s : %s", AUrl, result.ErrorText));
        case TTransferFailure::tfInvalidUrl:
            if (!result.RefusedRedirect.empty())
                throw EDataProviderError(Format("Redirection refusee de %s vers %s : %s", AUrl,
                                                result.RefusedRedirect, result.ErrorText));
            throw EDataProviderError(Format("URL invalide \"%s\" : %s", AUrl, result.ErrorText));
        case TTransferFailure::tfCancelled:
            throw ETransferCancelled(Format("Telechargement annule : %s", AUrl));
        case TTransferFailure::tfTooLarge:
            throw EDataProviderError(Format("Reponse trop volumineuse (plus de %d Mo) : %s",
                                            MaxBodyBytes / (1024 * 1024), AUrl));
        case TTransferFailure::tfNone:
            break;
    }
    CheckStatus(result.Status, result.Reason, AUrl, result.RetryAfter);
    const std::string charset = CharsetOf(result.ContentType);
    std::string text = DecodeCharset(result.Body, charset);
    // The status is checked first, so an error page with an empty body reports its status. An
    // empty body is also told apart from one that decoded to empty text, which gets its reason
    // from UnreadableBody.
    if (result.Body.empty())
        throw EDataProviderError(Format("Reponse vide : %s", AUrl));
    if (text.empty())
        throw EDataProviderError(
            Format("Reponse illisible (%s) : %s", UnreadableBody(result, charset), AUrl));
    return text;
}

}  // namespace cotalys
