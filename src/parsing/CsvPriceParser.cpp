/*
 * Reads a delimited price table into a series. The text is split into physical lines and leading
 * blank lines are skipped. Content whose first character looks like markup or JSON is refused. Up
 * to six non-blank lines are then tried as the header, each with its own guessed separator, until
 * one maps both a date and a close column. Every later non-blank row is split with that same
 * separator and passed to BuildBar, which records a reject or an accept in the report. Accepted
 * bars go into the series, and FinishParse judges the final count.
 */
#include "parsing/CsvPriceParser.h"

#include <vector>

#include "core/Core.h"
#include "parsing/TextHelpers.h"

namespace cotalys {
namespace {

// The header is looked for among the first non-blank lines only: a download may begin with a
// title, the period and the share's code before it.
constexpr std::size_t HeaderSearchLines = 6;

// The physical lines of a text, split at CR LF, CR or LF.
std::vector<std::string_view> SplitLines(std::string_view AContent) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < AContent.size(); ++i) {
        if (AContent[i] == '\r' || AContent[i] == '\n') {
            lines.push_back(AContent.substr(start, i - start));
            // A CR directly followed by LF is one break, so Windows files give no empty line
            // between rows; a lone CR still ends a line.
            if (AContent[i] == '\r' && i + 1 < AContent.size() && AContent[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // The tail after the last break is always kept, even when empty: "a\n" gives the lines "a" and
    // "".
    lines.push_back(AContent.substr(start));
    return lines;
}

}  // namespace

char TCsvPriceParser::DetectSeparator(std::string_view ALine) {
    int semicolons = 0, commas = 0, tabs = 0;
    for (const char c : ALine) {
        semicolons += c == ';';
        commas += c == ',';
        tabs += c == '\t';
    }
    // Tabs win ties, but only when there is at least one. "Date\tClose;x" has one tab and one
    // semicolon and gives '\t'. A line with none of the three gives ';', since 0 >= 0.
    if (tabs > 0 && tabs >= semicolons && tabs >= commas) {
        return '\t';
    }
    return semicolons >= commas ? ';' : ',';
}

TCells TCsvPriceParser::SplitCsvLine(std::string_view ALine, char ASeparator) {
    TCells fields;
    std::string buffer;
    bool inQuotes = false;
    // Separators inside quotes stay in the cell, and a doubled quote there gives one literal
    // quote. A quote inside an unquoted cell opens quoting, and an unclosed quote runs to the end
    // of the line. Quote characters themselves are never kept.
    for (std::size_t i = 0; i < ALine.size(); ++i) {
        const char c = ALine[i];
        if (inQuotes) {
            if (c != '"') {
                buffer += c;
            } else if (i + 1 < ALine.size() && ALine[i + 1] == '"') {
                buffer += '"';
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (c == '"') {
            inQuotes = true;
        } else if (c == ASeparator) {
            fields.emplace_back(TrimBlanks(buffer));
            buffer.clear();
        } else {
            buffer += c;
        }
    }
    // The last cell is always added, so an empty line gives one empty cell and "a;" gives two
    // cells.
    fields.emplace_back(TrimBlanks(buffer));
    return fields;
}

int TCsvPriceParser::Parse(std::string_view AContent, TPriceSeries& ASeries,
                           TParseReport& AReport) const {
    AReport.SetSourceName(Name());
    const std::vector<std::string_view> lines = SplitLines(AContent);
    std::size_t header = 0;
    while (header < lines.size() && IsBlank(lines[header])) {
        ++header;
    }
    if (header == lines.size()) {
        throw EParseError::CreateAt(Name(), 0, "fichier vide");
    }
    const std::string_view firstLine = lines[header];
    if (firstLine.front() == '<' || firstLine.front() == '{') {
        throw EParseError::CreateAt(Name(), static_cast<int>(header) + 1,
                                    "le contenu ressemble a du HTML ou du JSON, pas a un CSV");
    }
    // The first line naming a date and a close column among the first few is the header.
    char separator = ';';
    TColumnMap map;
    std::size_t found = lines.size();
    // Only non-blank lines count towards the limit, so blank lines inside the preamble do not use
    // up the search.
    for (std::size_t i = header, seen = 0; i < lines.size() && seen < HeaderSearchLines; ++i) {
        if (IsBlank(lines[i])) {
            continue;
        }
        ++seen;
        // The separator is guessed again for each candidate line. The one from the line that
        // matched is then used for every data row.
        separator = DetectSeparator(lines[i]);
        map = DetectColumns(SplitCsvLine(lines[i], separator));
        if (HasRequiredColumns(map)) {
            found = i;
            break;
        }
    }
    if (found == lines.size()) {
        // The error quotes and numbers the first non-blank line, not the last candidate that was
        // tried.
        throw EUnrecognisedHeader(EParseError::CreateAt(
            Name(), static_cast<int>(header) + 1,
            Format("en-tete non reconnu \"%s\"", FirstChars(firstLine, 120))));
    }
    header = found;
    if (map.Volume < 0) {
        AReport.Warn("Colonne Volume absente : coloration par volume neutralisee");
    }
    int count = 0;
    for (std::size_t i = header + 1; i < lines.size(); ++i) {
        if (IsBlank(lines[i])) {
            continue;
        }
        TPriceBar bar;
        // Line numbers are 1-based and count blank lines, so they match the line numbers of the
        // file.
        if (BuildBar(SplitCsvLine(lines[i], separator), map, static_cast<int>(i) + 1, AReport,
                     bar)) {
            ASeries.Add(bar);
            ++count;
        }
    }
    FinishParse(count, AReport);
    return count;
}

}  // namespace cotalys
