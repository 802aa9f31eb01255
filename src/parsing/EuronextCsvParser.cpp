/*
 * Screens a response from the exchange before any CSV parsing. Empty text, an HTML page (named by
 * its title when it has one), a JSON document, text without a header line, and a header with no
 * rows after it each raise an EParseError with a French message. Anything that passes goes
 * unchanged to the CSV parser, which reads all the lines again on its own.
 */
#include "parsing/EuronextCsvParser.h"

#include "core/Core.h"
#include "parsing/CellRecognisers.h"
#include "parsing/TextHelpers.h"

namespace cotalys {
namespace {

// The text of a page's <title>, blanks folded, or empty.
std::string TitleOf(std::string_view APage) {
    const std::string lower = LowerAscii(std::string(APage));
    const std::size_t open = lower.find("<title");
    // Each search starts where the previous one ended. A missing "<title", ">" or "</title"
    // carries npos on to the end and gives an empty title.
    const std::size_t start = open == std::string::npos ? open : lower.find('>', open);
    const std::size_t end = start == std::string::npos ? start : lower.find("</title", start);
    if (end == std::string::npos) {
        return "";
    }
    std::string title;
    // Runs of blanks become one space and leading blanks are dropped. "\n  Erreur\t 404 " becomes
    // "Erreur 404 ", then "Erreur 404" after trimming.
    for (const char c : APage.substr(start + 1, end - start - 1)) {
        const bool blank = static_cast<unsigned char>(c) <= ' ';
        if (!blank || (!title.empty() && title.back() != ' ')) {
            title += blank ? ' ' : c;
        }
    }
    return std::string(TrimBlanks(title));
}

// Whether ALine names the download's columns.
bool IsHeaderLine(std::string_view ALine) {
    const std::string line = NormalizeText(ALine);
    // The names are matched as substrings after NormalizeText, so "DATE;...;CLOSE" matches in any
    // case.
    return line.find("date") != std::string::npos && line.find("close") != std::string::npos;
}

}  // namespace

int TEuronextCsvParser::Parse(std::string_view AContent, TPriceSeries& ASeries,
                              TParseReport& AReport) const {
    AReport.SetSourceName(Name());
    const std::string_view content = TrimBlanks(AContent);
    if (content.empty()) {
        throw EParseError::CreateAt(Name(), 0, "reponse vide au lieu de l'historique CSV");
    }
    if (content.front() == '<') {
        const std::string title = TitleOf(content);
        throw EParseError::CreateAt(
            Name(), 0,
            title.empty() ? std::string("page HTML recue au lieu de l'historique CSV")
                          : Format("page HTML recue au lieu de l'historique CSV (\"%s\")",
                                   FirstChars(title, 80)));
    }
    if (content.front() == '{' || content.front() == '[') {
        throw EParseError::CreateAt(Name(), 0, "document JSON recu au lieu de l'historique CSV");
    }
    // The rows after the header line, blank ones aside: none is the answer to an unknown ISIN.
    bool header = false;
    int rows = 0;
    std::size_t start = 0;
    while (start < content.size()) {
        // With CR LF, the empty piece between CR and LF is a blank line and is not counted as a
        // row.
        std::size_t end = content.find_first_of("\r\n", start);
        end = end == std::string_view::npos ? content.size() : end;
        const std::string_view line = content.substr(start, end - start);
        if (header) {
            rows += IsBlank(line) ? 0 : 1;
        } else {
            // The flag is only tested until a header is found. From then on, every later line is
            // counted as a row candidate.
            header = IsHeaderLine(line);
        }
        start = end + 1;
    }
    if (!header) {
        const std::string_view first = content.substr(0, content.find_first_of("\r\n"));
        throw EParseError::CreateAt(
            Name(), 0,
            Format("reponse non reconnue au lieu de l'historique CSV : \"%s\"",
                   FirstChars(first, 80)));
    }
    if (rows == 0) {
        throw EParseError::CreateAt(Name(), 0,
                                    "historique vide : ISIN inconnu de la bourse ou sans cotation");
    }
    // The untrimmed AContent is passed on, so the line numbers in the report include any leading
    // blank lines.
    return TCsvPriceParser::Parse(AContent, ASeries, AReport);
}

}  // namespace cotalys
