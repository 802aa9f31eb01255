#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "support/RefusingService.h"

namespace cotalys::test {
namespace {

// The store of AI.PA up to the evening of 18 February 2021; then a quote service that refuses
// every request and, as second source, the exchange's download of the offline service.
class SecondSourceTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        SetTime(EncodeDate(2021, 2, 18) + 19.0 / 24);
        TParseReport report;
        LoadThroughStore(report);
        FOffline = QuoteServiceBaseUrl();
        FBusy = std::make_unique<TRefusingService>(FOffline, 1000);
        SetQuoteHost(FBusy->Url());
        SetSecondHost(FOffline);
        SetTime(EncodeDate(2021, 2, 22) + 19.0 / 24);
        TakeRequests();
    }
    void TearDown() override {
        SetSecondHost("");
        FBusy.reset();
        StoreFixture::TearDown();
    }

    std::set<TDateTime> StoredExchangeDays() {
        return TPriceStore(FStoreDir.Path()).Read("AI.PA")->ExchangeDays;
    }

    std::string FOffline;
    std::unique_ptr<TRefusingService> FBusy;
};

// A bundled price file with every price multiplied by AFactor: a differently adjusted series.
std::string Scaled(const std::string& ADemoSymbol, double AFactor) {
    std::istringstream lines(ReadAll(DataPath("demo/" + ADemoSymbol + ".csv")));
    std::string line;
    std::getline(lines, line);
    std::string text = line + "\n";
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');) {
            cells.push_back(cell);
        }
        for (std::size_t i = 1; i <= 4; ++i) {
            cells[i] = Format("%g", std::stod(cells[i]) * AFactor);
        }
        for (std::size_t i = 0; i < cells.size(); ++i) {
            text += (i > 0 ? "," : "") + cells[i];
        }
        text += "\n";
    }
    return text;
}

TEST_F(SecondSourceTest, TheEveningsSessionsComeFromTheExchangeWhenTheServiceRefuses) {
    std::vector<std::string> pauses;
    FProvider.SetRefusalPause([&](const std::string& ALine, int) { pauses.push_back(ALine); });
    TParseReport report;
    const TPriceSeries series = LoadThroughStore(report);
    EXPECT_EQ(FBusy->Requests(), 4) << "the service is asked again three times first";
    // The download is asked from the sixth last stored session, to check them.
    EXPECT_EQ(TakeRequests(),
              std::vector<std::string>{"Euronext FR0000120073 2021-02-11 2021-02-22 200"});
    EXPECT_EQ(series.Last().Date, EncodeDate(2021, 2, 22));
    EXPECT_EQ(series.Last().Close, 131.2);
    EXPECT_EQ(report.Notes(),
              (std::vector<std::string>{
                  ExchangeSourceNote,
                  Format("Cotations en cache : %d seance(s) locales, 2 telechargee(s)",
                         series.Count() - 2)}));
    ASSERT_EQ(FProvider.ExchangeUses().size(), 1u);
    const TExchangeUse use = FProvider.ExchangeUses()[0];
    EXPECT_EQ(use.FirstSession, EncodeDate(2021, 2, 19));
    EXPECT_EQ(use.LastSession, EncodeDate(2021, 2, 22));
    EXPECT_EQ(use.Sessions, 2);
    EXPECT_TRUE(use.Checked);
    EXPECT_TRUE(FProvider.StandIns().empty()) << "nothing stale";
    EXPECT_EQ(StoredExchangeDays(),
              (std::set<TDateTime>{EncodeDate(2021, 2, 19), EncodeDate(2021, 2, 22)}));

    // The service answers again: its own sessions replace the exchange's, and the answer is
    // what it sends.
    FBusy->RefuseNext(0);
    TStoredQuoteProvider later(FStoreDir.Path());
    TParseReport again;
    TPriceSeries reloaded("AI.PA");
    later.Load("AI.PA", From(), Today(), reloaded, again);
    ExpectSameSeries(reloaded, LoadDirectly());
    ExpectSameSeries(series, reloaded);
    EXPECT_TRUE(StoredExchangeDays().empty());
    EXPECT_TRUE(later.ExchangeUses().empty());
}

// Asked for five years with nothing stored, the download's two years are taken and said, and
// the store claims no more than they cover: a later load asks for the rest again.
TEST_F(SecondSourceTest, AskedForMoreThanItsTwoYearsTheExchangeSaysWhereItsHistoryStarts) {
    TParseReport report;
    TPriceSeries index("^FCHI");
    FProvider.Load("^FCHI", EncodeDate(2016, 2, 22), Today(), index, report);
    ASSERT_GT(index.Count(), 0);
    EXPECT_GT(index.First().Date, EncodeDate(2019, 1, 1));
    const std::vector<std::string>& notes = report.Notes();
    EXPECT_NE(std::find(notes.begin(), notes.end(),
                        "Euronext : historique a partir du " + FrenchDate(index.First().Date) +
                            " seulement (demande depuis le 22/02/2016)"),
              notes.end());
    EXPECT_EQ(TPriceStore(FStoreDir.Path()).Read("^FCHI")->FirstDay, index.First().Date);
}

TEST_F(SecondSourceTest, WithNothingStoredTheExchangesTwoYearsAreTakenAsTheyCome) {
    TParseReport report;
    const TPriceSeries index = LoadThroughStore(report, "^FCHI");
    EXPECT_EQ(TakeRequests(),
              std::vector<std::string>{"Euronext FR0003500008 2019-11-22 2021-02-22 200"});
    EXPECT_EQ(index.First().Date, EncodeDate(2019, 11, 22));
    EXPECT_EQ(index.Last().Date, EncodeDate(2021, 2, 22));
    ASSERT_EQ(report.Notes().size(), 3u);
    EXPECT_EQ(report.Notes()[0], ExchangeSourceNote);
    EXPECT_EQ(report.Notes()[1],
              "Euronext : rien en cache pour controler ses cours, pris tels quels");
    ASSERT_EQ(FProvider.ExchangeUses().size(), 1u);
    EXPECT_FALSE(FProvider.ExchangeUses()[0].Checked);

    // A symbol without ISIN has no second source: the service's refusal stands.
    TParseReport other;
    EXPECT_THROW(LoadThroughStore(other, "ZZ.PA"), ETooManyRequests);
    EXPECT_TRUE(TakeRequests().empty());
}

TEST_F(SecondSourceTest, ADownloadThatDisagreesWithTheStoreIsRefusedAndTheStoredDaysStandIn) {
    TempDir doubled;
    doubled.Write("AI.PA.csv", Scaled("AI.PA", 2));
    TQuoteServiceOptions options;
    options.Folder = doubled.Path();
    TQuoteServer exchange(TQuoteStore::Load(options));
    SetSecondHost("http://127.0.0.1:" + std::to_string(exchange.Start("127.0.0.1", 0)));

    TParseReport report;
    const TPriceSeries series = LoadThroughStore(report);
    EXPECT_EQ(series.Last().Date, EncodeDate(2021, 2, 18));
    EXPECT_EQ(series.Last().Close, 133);
    ASSERT_EQ(report.Notes().size(), 3u);
    EXPECT_EQ(report.Notes()[0],
              "Euronext : cloture 266,00 contre 133,00 en cache le 18/02/2021 : source ignoree");
    EXPECT_EQ(report.Notes()[1],
              "Trop de requetes (HTTP 429) : donnees en cache jusqu'au 18/02/2021, reessayer dans "
              "quelques minutes");
    EXPECT_TRUE(FProvider.ExchangeUses().empty());
    ASSERT_EQ(FProvider.StandIns().size(), 1u);
    EXPECT_EQ(FProvider.StandIns()[0].LastSession, EncodeDate(2021, 2, 18));
    EXPECT_TRUE(StoredExchangeDays().empty()) << "nothing of it stored";

    // Judging today, the scan refuses the stale stored days and says why the download did not
    // serve either.
    TStoredQuoteProvider scan(FStoreDir.Path());
    scan.SetFreshFrom(EncodeDate(2021, 2, 19));
    TPriceSeries today("AI.PA");
    TParseReport refused;
    try {
        scan.Load("AI.PA", From(), Today(), today, refused);
        ADD_FAILURE() << "stale data accepted";
    } catch (const EDataProviderError& e) {
        EXPECT_EQ(
            e.Message(),
            "donnees en cache du 18/02/2021, trop de requetes (HTTP 429) ; Euronext : cloture "
            "266,00 contre 133,00 en cache le 18/02/2021 : source ignoree");
    }

    // An exchange that does not answer is said, and the stored days stand in as well.
    exchange.Stop();
    TParseReport down;
    LoadThroughStore(down);
    ASSERT_FALSE(down.Notes().empty());
    EXPECT_TRUE(down.Notes()[0].starts_with("Seconde source ignoree : Echec reseau sur http://"))
        << down.Notes()[0];
}

}  // namespace
}  // namespace cotalys::test

namespace cotalys::test {
namespace {

std::vector<TPriceBar> Closes(const std::vector<std::pair<int, double>>& ADaysAndCloses) {
    std::vector<TPriceBar> bars;
    for (const auto& [day, close] : ADaysAndCloses) {
        bars.push_back(TPriceBar::New(EncodeDate(2021, 2, day), close, close, close, close, 1));
    }
    return bars;
}

TEST(SecondSourceCheck, ListsMissingSessionsMovedClosesAndSplits) {
    // The store has the split of the 3rd applied to the days before it, the exchange not; the
    // 9th is missing at the exchange, the 10th differs, the 11th agrees within 0.5 %.
    const std::vector<TPriceBar> stored = Closes(
        {{1, 40}, {2, 41}, {3, 20.5}, {4, 21}, {8, 21}, {9, 21}, {10, 21}, {11, 21}, {12, 5}});
    const std::vector<TPriceBar> exchange =
        Closes({{2, 20.5}, {3, 20.5}, {4, 21}, {5, 21}, {8, 21}, {10, 21.5}, {11, 21.1}});
    const TSecondSourceCheck check = CheckSecondSource(stored, exchange);
    EXPECT_EQ(check.FirstDay, EncodeDate(2021, 2, 2));
    EXPECT_EQ(check.LastDay, EncodeDate(2021, 2, 11));
    EXPECT_EQ(check.Compared, 6);
    std::vector<std::string> lines;
    for (const TSourceDifference& difference : check.Differences) {
        lines.push_back(difference.Text());
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "du 02/02/2021 au 02/02/2021 (1 seance(s)) : cours en cache 2 fois plus hauts "
                  "que chez Euronext, division du nominal appliquee dans une seule des deux "
                  "sources",
                  "05/02/2021 : seance Euronext absente du cache",
                  "09/02/2021 : seance en cache absente chez Euronext",
                  "10/02/2021 : cloture 21,00 en cache contre 21,50 chez Euronext (+2,4 %)"}));

    // A run of sessions on one side of a split is one line; no common day, nothing compared.
    const TSecondSourceCheck split = CheckSecondSource(Closes({{1, 10}, {2, 10}, {3, 10}}),
                                                       Closes({{1, 30}, {2, 30.1}, {3, 10}}));
    ASSERT_EQ(split.Differences.size(), 1u);
    EXPECT_EQ(split.Differences[0].Sessions, 2);
    EXPECT_TRUE(split.Differences[0].Text().find("3 fois plus bas") != std::string::npos);
    EXPECT_EQ(CheckSecondSource(Closes({{1, 10}}), Closes({{2, 10}})).Compared, 0);
}

}  // namespace
}  // namespace cotalys::test
