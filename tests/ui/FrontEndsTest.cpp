/*
 * Checks that the window and the `cotalys analyse` command line write the same lines for the same
 * request, both served by the local quote service that the fixture starts. The fixture class
 * strips the window's time stamps. It runs the executable on the window's day with a fresh cache
 * folder, so both sides start from an empty store. A second test stops the service after a first
 * load and checks that the window falls back on the days it stored.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include "MainFormFixture.h"

namespace cotalys::test {
namespace {

class FrontEndsTest : public TMainFormFixture {
protected:
    // The lines the window logged since ASkip lines, without their time stamps.
    QStringList WindowLines(int ASkip) {
        // Only lines after ASkip are kept, so lines logged by earlier loads in the same test stay
        // out of the comparison.
        QStringList lines = Form().LogText().split(QLatin1Char('\n')).mid(ASkip);
        // The pattern is anchored at the line's start: "hh:mm:ss" then two spaces. Being static,
        // it is built once for all calls.
        static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  "));
        for (QString& line : lines) {
            line.remove(stamp);
        }
        return lines;
    }

    // The lines `cotalys analyse` writes for the same request, as of the window's day.
    static QStringList CommandLineLines(const std::vector<std::string>& AArgs) {
        // The quote host is the fixture's service, so the command line reads the same quotes as
        // the window.
        QStringList arguments = {QStringLiteral("analyse"), QStringLiteral("--as-of"),
                                 QStringLiteral("2021-02-22"), QStringLiteral("--quote-host"),
                                 QString::fromStdString(QuoteHost())};
        for (const std::string& arg : AArgs) {
            arguments << QString::fromStdString(arg);
        }
        // A store of its own, empty as the window's was before its load.
        const TempDir store;
        // The whole system environment is inherited and only the cache folder is replaced.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("COTALYS_CACHE_DIR"),
                           QString::fromStdString(store.Path().string()));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(COTALYS_EXECUTABLE), arguments);
        // EXPECT rather than ASSERT, because the function returns a value. After a timeout of 60 s
        // the output read so far is still compared.
        EXPECT_TRUE(process.waitForFinished(60000));
        // On a failing exit, the child's standard error is shown with the assertion.
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        QStringList lines =
            QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
        // Every line ends with a break, the last one too.
        if (!lines.isEmpty() && lines.constLast().isEmpty()) {
            // For example, "a\nb\n" splits into "a", "b" and "". Dropping the empty tail keeps the
            // count equal to the window's.
            lines.removeLast();
        }
        return lines;
    }
};

struct TFrontEndCase {
    const char* Symbol;
    int Source;  // position in the window's list
    const char* SourceName;
    bool LocalFile;  // the bundled history as a local file
};

TEST_F(FrontEndsTest, WindowAndCommandLineLogTheSameReview) {
    StartQuoteService();
    const TFrontEndCase cases[] = {
        {"AI.PA", 0, "yahoo", false},
        {"RNO.PA", 2, "file", true},
        {"KER.PA", 0, "yahoo", false},  // a recent signal, sized
    };
    for (const TFrontEndCase& c : cases) {
        SCOPED_TRACE(c.Symbol);
        // Only the local file case gets a location: the bundled demo CSV named after the symbol.
        // The others pass an empty one, which adds no --location argument.
        const std::string location =
            c.LocalFile ? DataPath("demo").string() + "/" + c.Symbol + ".csv" : "";
        // Lines already logged: 0 for an empty log, otherwise breaks + 1. "a\nb" gives 2, so the
        // new load's lines start at index 2.
        const int before =
            Form().LogText().isEmpty() ? 0 : Form().LogText().count(QLatin1Char('\n')) + 1;
        Load(c.Symbol, c.Source, location);
        ASSERT_TRUE(Messages().empty());
        std::vector<std::string> args = {c.Symbol, "--source", c.SourceName};
        if (!location.empty()) {
            args.insert(args.end(), {"--location", location});
        }
        const QStringList window = WindowLines(before);
        const QStringList commandLine = CommandLineLines(args);
        // More than ten lines keeps two almost empty logs from passing as equal.
        ASSERT_GT(window.size(), 10);
        EXPECT_EQ(window.size(), commandLine.size());
        // Looping to the shorter size still reports each differing line when the counts differ,
        // without reading past either list.
        for (int i = 0; i < std::min(window.size(), commandLine.size()); ++i) {
            EXPECT_EQ(window[i].toStdString(), commandLine[i].toStdString()) << "line " << i;
        }
    }
}

TEST_F(FrontEndsTest, WithTheServiceDownTheWindowWorksOnTheStoredDays) {
    StartQuoteService();
    Load("AI.PA", 0);
    ASSERT_NE(Form().Series(), nullptr);
    // Resetting FServer stops the service. The clock then moves to 23/02/2021 plus 0.4 day, one
    // day after the last stored session.
    FServer.reset();
    SetClock([] { return EncodeDate(2021, 2, 23) + 0.4; });
    // The first load has already written lines, so the log is not empty and no empty check is
    // needed.
    const int before = Form().LogText().count(QLatin1Char('\n')) + 1;
    Load("AI.PA", 0);
    EXPECT_TRUE(Messages().empty());
    const QStringList lines = WindowLines(before);
    EXPECT_TRUE(lines.contains(
        QStringLiteral("Service de cotations injoignable : donnees en cache jusqu'au 22/02/2021")))
        << lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(Form().Series(), nullptr);
    // The shown series still ends on the last stored day, 22/02/2021.
    EXPECT_EQ(Form().Series()->Last().Date, EncodeDate(2021, 2, 22));
}

}  // namespace
}  // namespace cotalys::test
