/*
 * Starts a loopback HTTP server whose routes answer with fixed bodies, redirects, chosen statuses,
 * Retry-After values and charsets, then checks what THttpFetcher::Get returns or throws for each:
 * the body as UTF-8, or an error whose French message usually names the URL. Other tests cover an
 * unresolvable host, a refused connection, a malformed URL, a server that never answers, bodies
 * over THttpFetcher::MaxBodyBytes, and HTTPS with a generated certificate as the trust anchor.
 * Routes are registered before FServer.Start(), which SetUp calls last.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LoopbackServer.h"
#include "ProviderTestData.h"
#include "core/Core.h"
#include "providers/Providers.h"
#include "support/TestSupport.h"

namespace cotalys {
namespace {

using test::ProviderErrorOf;
using test::TLoopbackServer;
using test::UnreachableOf;
using ::testing::StartsWith;

class HttpFetcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& server = FServer.Server();
        server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"ok\":1}", "application/json");
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/ok", 301);
        });
        server.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop", 302);
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            // Redirects to a file: URL, which the fetcher refuses instead of following.
            res.set_redirect("file:///etc/passwd", 302);
        });
        // The status is read from the path, so one route serves every code the tests need.
        server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("refus", "text/plain");
        });
        // Whatever follows /busy/ is sent back as the Retry-After header, so tests can pass
        // numbers, dates or other text.
        server.Get(R"(/busy/(.*))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", req.matches[1].str());
            res.set_content("Too Many Requests", "text/plain");
        });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/html");
        });
        server.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("Caf\xE9 cr\xE8me", "text/html; charset=ISO-8859-1");
        });
        server.Get("/latin1-unlabelled", [](const httplib::Request&, httplib::Response& res) {
            // The same single-byte text as /latin1 but with no charset, so the body is not valid
            // UTF-8.
            res.set_content("Caf\xE9 cr\xE8me", "text/html");
        });
        server.Get("/unknown-charset", [](const httplib::Request&, httplib::Response& res) {
            // Valid UTF-8 labelled with an unknown charset.
            res.set_content("Caf\xC3\xA9", "text/html; charset=x-nothing-known");
        });
        // Echoes three request headers, one per line, so a test can compare what the fetcher
        // sends.
        server.Get("/echo-headers", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("User-Agent") + "\n" +
                                req.get_header_value("Accept") + "\n" +
                                req.get_header_value("Accept-Language"),
                            "text/plain");
        });
        FServer.Start();
    }

    TLoopbackServer FServer;
    THttpFetcher FFetcher;
};

TEST_F(HttpFetcherTest, ReturnsTheBodyOfASuccessfulGet) {
    EXPECT_EQ(FFetcher.Get(FServer.Url("/ok")), "{\"ok\":1}");
}

TEST_F(HttpFetcherTest, FollowsARedirectToTheFinalBody) {
    EXPECT_EQ(FFetcher.Get(FServer.Url("/moved")), "{\"ok\":1}");
}

TEST_F(HttpFetcherTest, SendsTheBrowserIdentityAndFrenchPreferences) {
    EXPECT_EQ(FFetcher.Get(FServer.Url("/echo-headers")),
              "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/130.0 Safari/537.36\n"
              "text/html,application/json,text/csv;q=0.9,*/*;q=0.8\n"
              "fr-FR,fr;q=0.9,en;q=0.8");
}

TEST_F(HttpFetcherTest, TurnsUnwantedStatusesIntoFrenchErrors) {
    struct TCase {
        int Status;
        std::string Expected;  // "{url}" stands for the requested address
        bool Unreachable;      // the server failed: a stored copy may stand in
    };
    // The client refusals 401, 403, 404 and 429 are not marked unreachable; the 5xx answers keep
    // the server's status line and are.
    const TCase cases[] = {
        {401, "Acces refuse (HTTP 401) : {url}", false},
        {403, "Acces refuse (HTTP 403) : {url}", false},
        {404, "Ressource introuvable (HTTP 404) : symbole ou URL errone", false},
        {429, "Trop de requetes (HTTP 429) : reessayer plus tard", false},
        {503, "HTTP 503 Service Unavailable", true},
        {500, "HTTP 500 Internal Server Error", true},
    };
    for (const auto& c : cases) {
        const std::string url = FServer.Url("/status/" + std::to_string(c.Status));
        std::string expected = c.Expected;
        if (const auto at = expected.find("{url}"); at != std::string::npos)
            expected.replace(at, 5, url);
        EXPECT_EQ(ProviderErrorOf([&] { FFetcher.Get(url); }), expected) << c.Status;
        EXPECT_EQ(UnreachableOf([&] { FFetcher.Get(url); }), c.Unreachable) << c.Status;
    }
    // A 404 also has its own exception type.
    EXPECT_THROW(FFetcher.Get(FServer.Url("/status/404")), EResourceNotFound);
}

TEST_F(HttpFetcherTest, ARefusedRequestCarriesTheWaitTheServiceAsksFor) {
    const struct {
        std::string RetryAfter;
        int Seconds;
        std::string Message;
    } cases[] = {
        {"30", 30, "Trop de requetes (HTTP 429) : reessayer dans 30 s"},
        {"0", 0, "Trop de requetes (HTTP 429) : reessayer dans 0 s"},
        {"999999", 86400, "Trop de requetes (HTTP 429) : reessayer dans 86400 s"},
        // A date, or anything else, leaves the wait to the caller.
        {"Wed, 21 Oct 2026 07:28:00 GMT", -1, "Trop de requetes (HTTP 429) : reessayer plus tard"},
        {"-5", -1, "Trop de requetes (HTTP 429) : reessayer plus tard"},
    };
    for (const auto& c : cases) {
        std::string path = "/busy/";
        // Spaces are escaped as %20 to keep the request line valid; the dated case needs it.
        for (const char ch : c.RetryAfter) {
            path += ch == ' ' ? std::string("%20") : std::string(1, ch);
        }
        // Each case must throw ETooManyRequests, so reaching ADD_FAILURE means Get returned.
        // "999999" is capped at 86400 seconds; a date or a negative value gives -1 and the "plus
        // tard" message.
        try {
            FFetcher.Get(FServer.Url(path));
            ADD_FAILURE() << c.RetryAfter;
        } catch (const ETooManyRequests& e) {
            EXPECT_EQ(e.RetryAfterSeconds(), c.Seconds) << c.RetryAfter;
            EXPECT_EQ(e.Message(), c.Message) << c.RetryAfter;
        }
    }
    // The /status/429 route sends no Retry-After yet still raises ETooManyRequests.
    EXPECT_THROW(FFetcher.Get(FServer.Url("/status/429")), ETooManyRequests);
}

TEST_F(HttpFetcherTest, RefusesAnEmptyBody) {
    const std::string url = FServer.Url("/empty");
    EXPECT_EQ(ProviderErrorOf([&] { FFetcher.Get(url); }), "Reponse vide : " + url);
}

TEST_F(HttpFetcherTest, DecodesTheBodyByItsCharset) {
    // A named single-byte charset is converted to UTF-8; an unknown charset leaves the bytes as
    // received, here already UTF-8.
    EXPECT_EQ(FFetcher.Get(FServer.Url("/latin1")), "Caf\xC3\xA9 cr\xC3\xA8me");
    EXPECT_EQ(FFetcher.Get(FServer.Url("/unknown-charset")), "Caf\xC3\xA9");
}

TEST_F(HttpFetcherTest, RefusesInvalidUtf8WhenNoCharsetIsNamed) {
    // With no charset the body must already be UTF-8, so the single-byte text is refused.
    const std::string url = FServer.Url("/latin1-unlabelled");
    EXPECT_EQ(ProviderErrorOf([&] { FFetcher.Get(url); }),
              "Reponse illisible (texte invalide en UTF-8) : " + url);
}

TEST_F(HttpFetcherTest, GivesUpAfterABoundedNumberOfRedirects) {
    const std::string url = FServer.Url("/loop");
    // /loop redirects to itself; the fetcher stops after 10 redirects.
    EXPECT_EQ(ProviderErrorOf([&] { FFetcher.Get(url); }),
              "Echec reseau sur " + url + " : plus de 10 redirections");
}

TEST_F(HttpFetcherTest, NeverFollowsARedirectToALocalFile) {
    const std::string url = FServer.Url("/to-file");
    EXPECT_EQ(
        ProviderErrorOf([&] { FFetcher.Get(url); }),
        "Redirection refusee de " + url + " vers file:///etc/passwd : protocole non autorise");
}

TEST(HttpFetcherFailures, ReportsNetworkFailuresWithTheUrl) {
    THttpFetcher fetcher;
    // The .invalid top-level domain is reserved and never resolves, so the name lookup fails.
    const std::string unresolved = "http://cotalys-quotes.invalid/v8/finance/chart/RNO.PA";
    EXPECT_THAT(ProviderErrorOf([&] { fetcher.Get(unresolved); }),
                StartsWith("Echec reseau sur " + unresolved + " : "));

    std::string refused;
    {
        TLoopbackServer closed;
        closed.Start();
        refused = closed.Url("/ok");
    }
    EXPECT_THAT(ProviderErrorOf([&] { fetcher.Get(refused); }),
                StartsWith("Echec reseau sur " + refused + " : "));
    // A refused connection is flagged unreachable, so a stored copy may stand in.
    EXPECT_TRUE(UnreachableOf([&] { fetcher.Get(refused); }));
    EXPECT_THROW(fetcher.Get(refused), ENetworkFailure);
}

TEST(HttpFetcherFailures, ReportsAnUnparsableUrl) {
    THttpFetcher fetcher;
    // The space in the host and the out-of-range port make the URL unparsable; only the start of
    // the message is fixed.
    EXPECT_THAT(ProviderErrorOf([&] { fetcher.Get("http://exa mple.com:99999999/"); }),
                StartsWith("URL invalide \"http://exa mple.com:99999999/\" : "));
}

TEST(HttpFetcherFailures, GivesUpOnASilentServerAfterTheResponseTimeout) {
    // Accepts connections but never answers, so only the response timeout ends the request.
    test::TSilentServer silent;
    THttpFetcher fetcher;
    fetcher.SetResponseTimeout(200);
    const std::string url = silent.Url("/chart");
    EXPECT_EQ(ProviderErrorOf([&] { fetcher.Get(url); }),
              "Echec reseau sur " + url + " : aucune reponse du serveur pendant 200 ms");
}

TEST(HttpFetcherFailures, RefusesABodyAboveTheCap) {
    TLoopbackServer server;
    const size_t chunk = 1024 * 1024;
    // One mebibyte beyond the cap, so the body crosses it however it arrives.
    const size_t total = THttpFetcher::MaxBodyBytes + chunk;
    // One answer announces its length, the other streams without one: both must be cut.
    server.Server().Get("/announced", [&](const httplib::Request&, httplib::Response& res) {
        // Declares the full length up front, then supplies it chunk by chunk; AOffset is not
        // needed since every byte is the same.
        res.set_content_provider(total, "text/csv",
                                 [chunk](size_t AOffset, size_t ALength, httplib::DataSink& ASink) {
                                     const std::string data(std::min(ALength, chunk), 'x');
                                     (void)AOffset;
                                     return ASink.write(data.data(), data.size());
                                 });
    });
    server.Server().Get("/streamed", [&](const httplib::Request&, httplib::Response& res) {
        // Streams chunks with no declared length until the offset reaches the total, so the cap
        // has to be checked while reading.
        res.set_chunked_content_provider("text/csv",
                                         [chunk, total](size_t AOffset, httplib::DataSink& ASink) {
                                             if (AOffset >= total) {
                                                 ASink.done();
                                                 return true;
                                             }
                                             const std::string data(chunk, 'x');
                                             return ASink.write(data.data(), data.size());
                                         });
    });
    server.Start();
    THttpFetcher fetcher;
    for (const std::string path : {"/announced", "/streamed"}) {
        const std::string url = server.Url(path);
        EXPECT_EQ(ProviderErrorOf([&] { fetcher.Get(url); }),
                  "Reponse trop volumineuse (plus de 64 Mo) : " + url);
    }
}

class HttpsFetcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates a certificate and key in the temporary folder, which the server then uses to
        // serve HTTPS.
        FCertificate = test::TTestCertificate::Create(FFolder.Path());
        FServer = std::make_unique<TLoopbackServer>(FCertificate.Certificate, FCertificate.Key);
        FServer->Server().Get("/chart", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"chart\":{}}", "application/json; charset=utf-8");
        });
        FServer->Start();
    }

    test::TempDir FFolder;
    test::TTestCertificate FCertificate;
    std::unique_ptr<TLoopbackServer> FServer;
};

TEST_F(HttpsFetcherTest, TrustsTheCertificateGivenAsTrustAnchor) {
    THttpFetcher fetcher;
    // This certificate is the only anchor, so the server's certificate is accepted.
    fetcher.SetCaBundle(FCertificate.Certificate.string());
    EXPECT_EQ(fetcher.Get(FServer->Url("/chart")), "{\"chart\":{}}");
}

TEST_F(HttpsFetcherTest, TakesTheTrustAnchorFromTheEnvironment) {
    ::setenv("COTALYS_CA_BUNDLE", FCertificate.Certificate.c_str(), 1);
    THttpFetcher fetcher;
    ::unsetenv("COTALYS_CA_BUNDLE");
    EXPECT_EQ(fetcher.CaBundle(), FCertificate.Certificate.string());
    EXPECT_EQ(fetcher.Get(FServer->Url("/chart")), "{\"chart\":{}}");
}

TEST_F(HttpsFetcherTest, RefusesAnUntrustedCertificate) {
    THttpFetcher fetcher;
    // A second certificate, made in its own folder, is the only anchor, so the server's
    // certificate fails verification and Get reports a network failure.
    std::filesystem::create_directories(FFolder.Path() / "other");
    fetcher.SetCaBundle(
        test::TTestCertificate::Create(FFolder.Path() / "other").Certificate.string());
    const std::string url = FServer->Url("/chart");
    EXPECT_THAT(ProviderErrorOf([&] { fetcher.Get(url); }),
                StartsWith("Echec reseau sur " + url + " : "));
}

}  // namespace
}  // namespace cotalys
