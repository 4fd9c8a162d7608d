/*
 * Turns command-line texts into data values and reports a bad one through UsageError, which throws
 * CLI11's ValidationError for the parser to answer.
 */
#include "cli/arguments.h"

#include <CLI/CLI.hpp>
#include <optional>

#include "common/text/cp1252.h"

namespace zore::cli {

namespace {

// Builds the value from decimal digits and fails on any other character or on empty text; "0412"
// gives 412.
bool ReadDigits(std::string_view text, int& value) {
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return !text.empty();
}

}  // namespace

void UsageError(const std::string& what) {
    throw CLI::ValidationError(what);
}

std::string ToDataText(const std::string& utf8, std::string_view option) {
    std::optional<std::string> text = Utf8ToCp1252(utf8);
    if (!text)
        UsageError(std::string(option) + ": \"" + utf8 +
                   "\" holds a character that the data cannot hold (Windows-1252)");
    return *text;
}

DayNumber ParseIsoDate(const std::string& text, std::string_view option) {
    int year = 0, month = 0, day = 0;
    const std::string_view t = TrimBlanks(text);
    // "2024-03-05" passes: ten characters, dashes at 4 and 7, year 2024, month 3, day 5; a blank
    // inside or a missing leading zero fails the shape.
    const bool shaped = t.size() == 10 && t[4] == '-' && t[7] == '-' &&
                        ReadDigits(t.substr(0, 4), year) && ReadDigits(t.substr(5, 2), month) &&
                        ReadDigits(t.substr(8, 2), day);
    // A year below 1600 gives kNoDate here; otherwise ToDayNumber decides, and any kNoDate it
    // returns leads to the same usage error.
    const DayNumber n = shaped && year >= 1600 ? ToDayNumber(day, month, year) : kNoDate;
    if (n == kNoDate)
        UsageError(std::string(option) + ": \"" + text + "\" is not a real day written YYYY-MM-DD");
    return n;
}

}  // namespace zore::cli
