/*
 * Loads every .csv and .json price file of a folder into memory as sorted, one-bar-per-day series
 * keyed by file stem. Load also attaches names from the optional names file and records files that
 * failed and rows the parsers refused. It can then move all series by a common number of whole
 * weeks. After Load the store is only read: Find, Rejected and Symbols look up the maps Load
 * filled.
 */
#include "quoteserver/QuoteStore.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>

#include "core/Core.h"
#include "parsing/Parsing.h"
#include "providers/Providers.h"
#include "quoteserver/DividendColumn.h"

namespace cotalys {

namespace {

// "SYMBOL;Name" per line; blank lines and lines starting with "#" are ignored.
std::map<std::string, std::string> ReadNames(const std::filesystem::path& AFile) {
    std::map<std::string, std::string> names;
    std::error_code error;
    // A missing names file gives an empty map, so the file stays optional.
    if (!std::filesystem::is_regular_file(AFile, error))
        return names;
    const std::string text = DecodeFileBytes(ReadFileBytes(AFile));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line(TrimBlanks(std::string_view(text).substr(start, end - start)));
        start = end + 1;
        const size_t separator = line.find(';');
        // A line without a semicolon is skipped like a comment; an empty name after the semicolon
        // is kept.
        if (line.empty() || line[0] == '#' || separator == std::string::npos)
            continue;
        // Both sides are trimmed, and a symbol listed twice keeps its last name because each
        // assignment overwrites the entry.
        names[std::string(TrimBlanks(line.substr(0, separator)))] =
            std::string(TrimBlanks(line.substr(separator + 1)));
    }
    return names;
}

std::string LowerExtension(const std::filesystem::path& APath) {
    return LowerAscii(APath.extension().string());
}

// The file's history, sorted with one bar per day; the rows refused go to AReport.
TPriceSeries ReadHistory(const std::filesystem::path& AFile, const std::string& ASymbol,
                         TParseReport& AReport) {
    const std::string text = DecodeFileBytes(ReadFileBytes(AFile));
    TPriceSeries series(ASymbol);
    // The extension is lowercased first, so "X.JSON" is read as a chart document; any other
    // extension goes to the CSV parser and the dividend reader.
    if (LowerExtension(AFile) == ".json") {
        TYahooChartParser().Parse(text, series, AReport);
    } else {
        TCsvPriceParser().Parse(text, series, AReport);
        ReadCsvDividends(text, series);
    }
    series.SortAndDeduplicate();
    return series;
}

// The same history ADays later.
TPriceSeries Shifted(const TPriceSeries& ASeries, int ADays) {
    TPriceSeries result(ASeries.Symbol());
    result.SetName(ASeries.Name());
    result.SetCurrency(ASeries.Currency());
    for (TPriceBar bar : ASeries.Bars()) {
        bar.Date += ADays;
        result.Add(bar);
    }
    for (const TDividend& dividend : ASeries.Dividends())
        result.AddDividend(dividend.Date + ADays, dividend.Amount);
    return result;
}

}  // namespace

TQuoteStore TQuoteStore::Load(const TQuoteServiceOptions& AOptions) {
    std::error_code error;
    if (!std::filesystem::is_directory(AOptions.Folder, error))
        throw EDataProviderError(
            Format("Dossier de cours introuvable : %s", AOptions.Folder.string()));

    TQuoteStore store;
    const auto names = ReadNames(AOptions.Folder / NamesFileName);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(AOptions.Folder, error)) {
        const std::string extension = LowerExtension(entry.path());
        if (entry.is_regular_file(error) && (extension == ".csv" || extension == ".json"))
            files.push_back(entry.path());
    }
    // Sorting fixes the load order, so Problems() and RejectedLines() follow file names. With both
    // X.csv and X.json present, X.json comes second and its series replaces the CSV one, while
    // RejectedLines keeps both files' lines.
    std::sort(files.begin(), files.end());

    for (const auto& file : files) {
        // stem drops only the last extension: "AI.PA.csv" gives "AI.PA".
        const std::string symbol = file.stem().string();
        try {
            TParseReport report;
            TPriceSeries series = ReadHistory(file, symbol, report);
            if (const auto name = names.find(symbol); name != names.end())
                series.SetName(name->second);
            store.FSeries.insert_or_assign(symbol, std::move(series));
            for (const TParseIssue& issue : report.Issues())
                store.FRejectedLines.push_back(Format("%s : Ligne %d ignoree : %s",
                                                      file.filename().string(), issue.LineNo,
                                                      issue.Message));
            store.FRejected.insert_or_assign(symbol, report.Issues());
        } catch (const std::exception& e) {
            store.FProblems.push_back(Format("%s ignore : %s", file.filename().string(), e.what()));
        }
    }
    // Failed files do not count: Load throws only when no file gave a series.
    if (store.FSeries.empty())
        throw EDataProviderError(
            Format("Aucun fichier de cours exploitable dans %s", AOptions.Folder.string()));

    if (AOptions.ShiftToToday) {
        // Example: if LastWeekdayBefore(Today()) is 17 days after the latest last session,
        // floor(17 / 7.0) = 2 and the shift is 14 days. If the latest session is 3 days after that
        // weekday, floor(-3 / 7.0) = -1 and every history moves 7 days back.
        int lastSession = 0;
        for (const auto& [symbol, series] : store.FSeries)
            lastSession = std::max(lastSession, DayOf(series.Last().Date));
        // Whole weeks keep every session on its weekday, so no bar lands on a weekend.
        store.FShiftDays =
            static_cast<int>(std::floor((LastWeekdayBefore(Today()) - lastSession) / 7.0)) * 7;
        for (auto& [symbol, series] : store.FSeries)
            series = Shifted(series, store.FShiftDays);
    }
    return store;
}

const TPriceSeries* TQuoteStore::Find(const std::string& ASymbol) const {
    const auto found = FSeries.find(ASymbol);
    return found == FSeries.end() ? nullptr : &found->second;
}

const std::vector<TParseIssue>& TQuoteStore::Rejected(const std::string& ASymbol) const {
    // The static empty vector lets an unknown symbol get a reference that outlives the call.
    static const std::vector<TParseIssue> none;
    const auto found = FRejected.find(ASymbol);
    return found == FRejected.end() ? none : found->second;
}

std::vector<std::string> TQuoteStore::Symbols() const {
    std::vector<std::string> symbols;
    for (const auto& [symbol, series] : FSeries)
        symbols.push_back(symbol);
    return symbols;
}

}  // namespace cotalys
