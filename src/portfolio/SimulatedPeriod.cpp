/*
 * Finds the newest day-by-day portfolio file a backtest left in a folder whose sessions cover a
 * span, and measures the strategy's change of value between the sessions on or before the span's
 * two ends. SessionValues parses one file into date and value pairs. ValueOn picks the session for
 * a day. SimulatedPeriod tries the files newest first. AgainstSimulationLine turns that result, or
 * its absence, into a report line beside the user's own closed result.
 */
#include "portfolio/SimulatedPeriod.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "backtest/Backtest.h"

namespace cotalys {
namespace {

// The largest day-by-day file read: ten years of sessions are well under a megabyte.
constexpr std::size_t MaxPortfolioFileBytes = 16u << 20;
constexpr const char* PortfolioSuffix = "_portefeuille.csv";

// The strategy's value at each session of a day-by-day file; empty when the file is not one.
std::vector<std::pair<TDateTime, double>> SessionValues(const std::filesystem::path& AFile) {
    std::vector<std::pair<TDateTime, double>> values;
    std::string text;
    try {
        // Any exception while reading leaves the file with no values, and the caller moves on to
        // the next one.
        text = ReadRegularFile(AFile, MaxPortfolioFileBytes);
    } catch (const std::exception&) {
        return values;
    }
    // Drops a UTF-8 byte-order mark so the first header cell compares equal to Date.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    const std::vector<std::vector<std::string>> records = CsvRecords(text);
    if (records.empty() || records.front().size() < 4 || records.front()[0] != "Date" ||
        records.front()[3] != "Valeur") {
        return values;
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
        TDateTime day = 0;
        double value = 0;
        if (records[i].size() < 4 || !TryCsvDate(records[i][0], day) ||
            !TryCsvNumber(records[i][3], value)) {
            // One unreadable row rejects the whole file, not only that row.
            return {};
        }
        values.emplace_back(day, value);
    }
    return values;
}

// The value of the last session on or before ADay; false when the file starts after it.
bool ValueOn(const std::vector<std::pair<TDateTime, double>>& AValues, TDateTime ADay,
             TDateTime& ASession, double& AValue) {
    bool found = false;
    for (const auto& [day, value] : AValues) {
        // Relies on the rows being in date order. Comparing days means a session on ADay itself
        // counts whatever its time of day.
        if (DayOf(day) > DayOf(ADay)) {
            break;
        }
        ASession = day;
        AValue = value;
        found = true;
    }
    return found;
}

}  // namespace

std::optional<TSimulatedPeriod> SimulatedPeriod(const std::filesystem::path& AFolder,
                                                TDateTime AFrom, TDateTime ATo) {
    // The files of the backtests, newest first (their names begin with the run's time).
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code form yields no entries for a folder that cannot be opened, instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(AFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("backtest_", 0) == 0 && name.ends_with(PortfolioSuffix)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end(), [](const auto& A, const auto& B) {
        return A.filename().string() > B.filename().string();
    });
    for (const std::filesystem::path& file : files) {
        const std::vector<std::pair<TDateTime, double>> values = SessionValues(file);
        TSimulatedPeriod period;
        period.File = file;
        double first = 0;
        double last = 0;
        // A file is passed over when its last session falls before ATo's day, or its first session
        // falls after AFrom's day. It is also passed over when its first value is not positive,
        // since that value must divide.
        if (values.empty() || DayOf(values.back().first) < DayOf(ATo) ||
            !ValueOn(values, AFrom, period.From, first) || !ValueOn(values, ATo, period.To, last) ||
            !(first > 0)) {
            continue;
        }
        // E.g. 10000 at the start and 10120 at the end give +1.2 %.
        period.ReturnPct = (last / first - 1) * 100;
        return period;
    }
    return std::nullopt;
}

std::string AgainstSimulationLine(double AResultEuros, double ACapital, TDateTime AFrom,
                                  TDateTime ATo,
                                  const std::optional<TSimulatedPeriod>& ASimulated) {
    const TFormatSettings fs = FrenchFormatSettings();
    const std::string span = Format("du %s au %s", FrenchDate(AFrom), FrenchDate(ATo));
    if (!ASimulated) {
        return Format(
            "Simulation du scanner sur la meme periode (%s) : aucun backtest ne la couvre ; "
            "lancer un backtest qui la contient pour comparer",
            span);
    }
    // The user's result is put in % of the same capital: -94.74 EUR on 10000 gives about -0.9 %.
    return Format(
        "Simulation du scanner sur la meme periode (%s) : %s du capital ; mes positions "
        "cloturees : %s (%s EUR)",
        span, Pct1(ASimulated->ReturnPct), Pct1(AResultEuros / ACapital * 100),
        FormatFloat("0.00", AResultEuros, fs));
}

}  // namespace cotalys
