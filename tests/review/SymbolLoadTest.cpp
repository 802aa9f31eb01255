/*
 * Tests LoadSymbol, which loads one symbol through the provider built from a request and also
 * tries the ^FCHI index for the market filter. It also tests how TSymbolLoad reports the result
 * through Succeeded, Series, Market, Error, Hint and the lines of LogReport. Each test creates a
 * TOfflineQuotes with the symbols it should serve, so leaving out the symbol or the index picks
 * which failure is exercised. The last test feeds a loaded series into TSymbolReview to check its
 * refusal of a short history.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/Review.h"
#include "support/OfflineQuotes.h"

namespace cotalys {
namespace {

using test::TOfflineQuotes;

// One entry is collected per call of the logging callback, so tests can count the lines and check
// each one's start and end.
std::vector<std::string> LoggedBy(const TSymbolLoad& ALoad) {
    std::vector<std::string> lines;
    ALoad.LogReport([&lines](const std::string& AText) { lines.push_back(AText); });
    return lines;
}

// Builds a quote-service request for today with no fallback page, then loads it through the
// provider that request selects.
TSymbolLoad LoadFromService(const std::string& ASymbol) {
    const TLoadRequest request =
        TLoadRequest::For(ASymbol, TSourceKind::skQuoteService, "", Today());
    return LoadSymbol(request, *BuildProvider(request));
}

TEST(SymbolLoadTest, LoadsTheSymbolAndTheIndexRegime) {
    const TOfflineQuotes quotes({"AI.PA", "^FCHI"});
    // The leading space and lower case must be normalised to "AI.PA".
    const TSymbolLoad load = LoadFromService(" ai.pa");
    ASSERT_TRUE(load.Succeeded()) << load.Error;
    EXPECT_EQ(load.Series->Symbol(), "AI.PA");
    // The offline histories end on 22/02/2021.
    EXPECT_EQ(load.Series->Last().Date, EncodeDate(2021, 2, 22));
    EXPECT_NE(load.Market, nullptr);
    const std::vector<std::string> lines = LoggedBy(load);
    // With the index found, the log holds only the provider's report, tagged with its name and
    // without a trailing newline.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("[Yahoo chart JSON] ")) << lines[0];
    EXPECT_FALSE(lines[0].ends_with("\n"));
}

TEST(SymbolLoadTest, TheExchangesDownloadIsASourceOfItsOwn) {
    TOfflineQuotes quotes({"AI.PA", "^FCHI"});
    // ServeSecondSource makes the offline service answer the exchange download too, so
    // BuildProvider's Euronext provider has data.
    quotes.ServeSecondSource();
    const auto loadFromExchange = [](const std::string& ASymbol) {
        const TLoadRequest request =
            TLoadRequest::For(ASymbol, TSourceKind::skExchange, "", Today());
        return LoadSymbol(request, *BuildProvider(request));
    };
    const TSymbolLoad load = loadFromExchange("AI.PA");
    ASSERT_TRUE(load.Succeeded()) << load.Error;
    // Its two years cover the fifteen months of a load, as the service gives them.
    const TSymbolLoad service = LoadFromService("AI.PA");
    // The same number of sessions, first date and last close show that the exchange's longer
    // history is cut to the request's load window.
    ASSERT_EQ(load.Series->Count(), service.Series->Count());
    EXPECT_EQ(load.Series->First().Date, service.Series->First().Date);
    EXPECT_EQ(load.Series->Last().Close, service.Series->Last().Close);
    EXPECT_NE(load.Market, nullptr);
    const std::vector<std::string> lines = LoggedBy(load);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("[Euronext (CSV)] ")) << lines[0];

    // A symbol without a known ISIN fails with the exchange provider's own message behind the
    // source-error prefix.
    const TSymbolLoad unknown = loadFromExchange("ZZ.PA");
    EXPECT_EQ(unknown.Error,
              "Erreur de source : Pas d'ISIN connu pour ZZ.PA : historique Euronext indisponible");
}

TEST(SymbolLoadTest, WithoutTheIndexTheMarketFilterIsIgnoredAndSaysWhyFirst) {
    const TOfflineQuotes quotes({"AI.PA"});
    // Without ^FCHI the symbol still loads. Market stays null, and the reason comes first in the
    // log, ahead of the provider's report.
    const TSymbolLoad load = LoadFromService("AI.PA");
    ASSERT_TRUE(load.Succeeded());
    EXPECT_EQ(load.Market, nullptr);
    const std::vector<std::string> lines = LoggedBy(load);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("Indice ^FCHI indisponible, filtre de marche ignore : "))
        << lines[0];
}

TEST(SymbolLoadTest, AFailedLoadNamesItsKindAndSkipsTheIndex) {
    const TOfflineQuotes quotes({"^FCHI"});
    // XYZ.PA is not served. The error carries the source prefix, and no index is loaded, so Market
    // and MarketMessage stay empty.
    const TSymbolLoad load = LoadFromService("XYZ.PA");
    EXPECT_FALSE(load.Succeeded());
    EXPECT_TRUE(load.Error.starts_with("Erreur de source : ")) << load.Error;
    EXPECT_EQ(load.Series, nullptr);
    EXPECT_EQ(load.Market, nullptr);
    EXPECT_TRUE(load.MarketMessage.empty());
}

// The quote service does not know the symbol; what the fallback page does decides the hint.
TEST(SymbolLoadTest, BehindAFallbackPageTheHintComesFromEachSourcesFailure) {
    // In both cases the chain of the quote service and the fallback page fails as a whole. An
    // unreachable page yields the connection hint, while a page that is also not found leaves the
    // not-found hint, which for "XYZ" advises the .PA suffix.
    const TOfflineQuotes quotes({"^FCHI"});
    const struct {
        const char* Name;
        std::string Page;
        const char* Hint;
    } cases[] = {
        {"page unreachable", "http://127.0.0.1:1/{SYMBOL}",
         "Verifier la connexion ou l'hote du service de cotations (COTALYS_QUOTE_HOST)"},
        {"page not found either", QuoteServiceBaseUrl() + "/absent/{SYMBOL}",
         "Les valeurs de Paris se terminent par .PA, par exemple RNO.PA"},
    };
    for (const auto& c : cases) {
        const TLoadRequest request =
            TLoadRequest::For("XYZ", TSourceKind::skQuoteService, c.Page, Today());
        const TSymbolLoad load = LoadSymbol(request, *BuildProvider(request));
        EXPECT_TRUE(load.Error.starts_with("Erreur de source : Toutes les sources ont echoue : "))
            << c.Name << ": " << load.Error;
        EXPECT_EQ(load.Hint, c.Hint) << c.Name;
    }
}

TEST(SymbolLoadTest, ALocalFileIsReadWhateverTheQuoteService) {
    const TOfflineQuotes quotes({"^FCHI"});
    // The file holds the last 80 sessions of RNO.PA. The index still comes from the service, so
    // Market is set.
    const test::TempDir files;
    const auto file = files.Write("rno.csv", TOfflineQuotes::LastSessions("RNO.PA", 80));
    const TLoadRequest request =
        TLoadRequest::For("RNO.PA", TSourceKind::skLocalFile, file.string(), Today());
    const TSymbolLoad load = LoadSymbol(request, *BuildProvider(request));
    ASSERT_TRUE(load.Succeeded()) << load.Error;
    EXPECT_EQ(load.Series->Count(), 80);
    EXPECT_NE(load.Market, nullptr);
}

TEST(SymbolReviewTest, TooShortAHistoryIsRefusedWithTheBarCount) {
    // 59 sessions is one under the 60 the review requires. The load itself succeeds, and Run
    // refuses with the count in the message.
    const TOfflineQuotes quotes({"^FCHI"},
                                {{"SHORT.PA.csv", TOfflineQuotes::LastSessions("AI.PA", 59)}});
    TSymbolLoad load = LoadFromService("SHORT.PA");
    ASSERT_TRUE(load.Succeeded()) << load.Error;
    TSymbolReview review(std::move(*load.Series), IncMonth(Today(), -12), load.Market.get(),
                         TSizingParams::Default());
    std::vector<std::string> lines;
    // A refused review returns false and logs nothing. The stage name appears in ErrorText only,
    // not in ErrorMessage.
    EXPECT_FALSE(review.Run([&lines](const std::string& AText) { lines.push_back(AText); }));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(review.ErrorMessage(), "Historique trop court : 59 seances (minimum 60)");
    EXPECT_EQ(review.ErrorText(),
              "Calcul des indicateurs : Historique trop court : 59 seances (minimum 60)");
}

}  // namespace
}  // namespace cotalys
