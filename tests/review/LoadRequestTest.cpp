/*
 * Tests TLoadRequest::For and the functions around it. It checks how a raw symbol and today's date
 * become the display, load and index windows. It checks how the source kind and location text
 * split into Location and FallbackUrl, and which provider BuildProvider makes from each request.
 * It also checks how LoadErrorText and LoadErrorHint turn an exception into the text and advice
 * shown to the user, and how SourceKindAt and SourceKindNamed refuse unknown sources.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "review/Review.h"

namespace cotalys {
namespace {

// One expected case: a "today" that may carry a time of day, and the four window bounds as French
// dates.
struct TDateCase {
    TDateTime Today;
    const char* ToDate;
    const char* DisplayFrom;
    const char* LoadFrom;
    const char* IndexFrom;
};

TEST(LoadRequestTest, WindowsCountCalendarMonthsBackFromToday) {
    // The windows chain, each counted from the previous one. From 31/03/2025: display starts 12
    // months back at 31/03/2024, load 3 months earlier at 31/12/2023, and index 3 more at
    // 30/09/2023, clamped to September's last day. From leap day 29/02/2024, the clamp to
    // 28/02/2023 carries on to 28/11/2022 and 28/08/2022.
    const TDateCase cases[] = {
        {EncodeDate(2025, 3, 31) + 0.6, "31/03/2025", "31/03/2024", "31/12/2023", "30/09/2023"},
        {EncodeDate(2024, 2, 29), "29/02/2024", "28/02/2023", "28/11/2022", "28/08/2022"},
    };
    for (const TDateCase& c : cases) {
        const TLoadRequest request =
            TLoadRequest::For("  rno.pa ", TSourceKind::skQuoteService, "", c.Today);
        EXPECT_EQ(request.Symbol, "RNO.PA");
        EXPECT_EQ(FrenchDate(request.ToDate), c.ToDate);
        // ToDate must be the bare day, without the 0.6 day of the first case.
        EXPECT_EQ(request.ToDate, DayOf(c.Today)) << "no time of day";
        EXPECT_EQ(FrenchDate(request.DisplayFrom), c.DisplayFrom);
        EXPECT_EQ(FrenchDate(request.LoadFrom), c.LoadFrom);
        EXPECT_EQ(FrenchDate(request.IndexFrom()), c.IndexFrom);
    }
}

TEST(LoadRequestTest, ErrorTextNamesTheKindOfFailure) {
    // Each failure kind gets its own prefix. An EIndicatorError is named by its type.
    EXPECT_EQ(LoadErrorText(EParseError("colonnes introuvables", "x.csv", 0)),
              "Erreur de parsing : colonnes introuvables");
    EXPECT_EQ(LoadErrorText(EDataProviderError("HTTP 404")), "Erreur de source : HTTP 404");
    EXPECT_EQ(LoadErrorText(EIndicatorError("periode")), "EIndicatorError : periode");
    // For a standard exception, the text holds the type name and the message. Only substrings are
    // checked, since the spelling of a type name depends on the compiler.
    const std::string other = LoadErrorText(std::runtime_error("disque plein"));
    EXPECT_NE(other.find(" : disque plein"), std::string::npos);
    EXPECT_NE(other.find("runtime_error"), std::string::npos) << other;
}

TEST(LoadRequestTest, TheParisSuffixIsAdvisedOnlyToASymbolWithoutOne) {
    const EResourceNotFound notFound("HTTP 404");
    // The Paris suffix is advised only for a symbol without a dot. Both a suffixed symbol and the
    // ^FCHI index get an empty hint.
    const std::pair<const char*, const char*> cases[] = {
        {"RNO", "Les valeurs de Paris se terminent par .PA, par exemple RNO.PA"},
        {"RNO.PA", ""},
        {"^FCHI", ""},
    };
    for (const auto& [symbol, hint] : cases) {
        const TLoadRequest request =
            TLoadRequest::For(symbol, TSourceKind::skQuoteService, "", EncodeDate(2021, 2, 22));
        EXPECT_EQ(LoadErrorHint(notFound, request), hint) << symbol;
    }
}

TEST(LoadRequestTest, TheLocationIsTheFallbackPageOfTheQuoteServiceOnly) {
    const TDateTime today = EncodeDate(2021, 2, 22);
    // For the quote service, the location text is trimmed into FallbackUrl and Location stays
    // empty. With a fallback, BuildProvider chains two providers; without one, it makes the JSON
    // provider alone.
    const TLoadRequest service =
        TLoadRequest::For("AI.PA", TSourceKind::skQuoteService, " https://p/{SYMBOL} ", today);
    EXPECT_EQ(service.FallbackUrl, "https://p/{SYMBOL}");
    EXPECT_EQ(service.Location, "");
    EXPECT_EQ(BuildProvider(service)->Name(), "Chaine de 2 fournisseur(s)");
    EXPECT_EQ(
        BuildProvider(TLoadRequest::For("AI.PA", TSourceKind::skQuoteService, "", today))->Name(),
        "Yahoo Finance (JSON)");
    // For a local file, the text is the file's Location and there is no fallback.
    const TLoadRequest file = TLoadRequest::For("AI.PA", TSourceKind::skLocalFile, "a.csv", today);
    EXPECT_EQ(file.Location, "a.csv");
    EXPECT_EQ(file.FallbackUrl, "");
}

TEST(LoadRequestTest, AnIncompleteChoiceOfSourceIsRefusedWithItsMessage) {
    // Only EDataProviderError is caught here. "(rien)" marks an action that did not throw.
    const auto messageOf = [](const auto& AAction) {
        try {
            AAction();
        } catch (const EDataProviderError& e) {
            return e.Message();
        }
        return std::string("(rien)");
    };
    const TDateTime today = EncodeDate(2021, 2, 22);
    EXPECT_EQ(messageOf([&] {
                  // A blank HTML URL counts as missing, just as the empty file path does.
                  BuildProvider(TLoadRequest::For("AI.PA", TSourceKind::skHtmlPage, " ", today));
              }),
              "Indiquer l'URL de la page HTML");
    EXPECT_EQ(messageOf([&] {
                  BuildProvider(TLoadRequest::For("AI.PA", TSourceKind::skLocalFile, "", today));
              }),
              "Choisir un fichier local");
    // Index 1 is the HTML page, while -1 and 4 are refused. The names "file" and "euronext" map to
    // kinds, and "ftp" is refused.
    EXPECT_EQ(messageOf([] { SourceKindAt(-1); }), "Source inconnue");
    EXPECT_EQ(messageOf([] { SourceKindAt(4); }), "Source inconnue");
    EXPECT_EQ(messageOf([] { SourceKindNamed("ftp"); }), "Source inconnue");
    EXPECT_EQ(SourceKindNamed("file"), TSourceKind::skLocalFile);
    EXPECT_EQ(SourceKindAt(1), TSourceKind::skHtmlPage);
    EXPECT_EQ(SourceKindNamed("euronext"), TSourceKind::skExchange);
    EXPECT_EQ(BuildProvider(TLoadRequest::For("AI.PA", TSourceKind::skExchange, "", today))->Name(),
              "Euronext (CSV)");
}

}  // namespace
}  // namespace cotalys
