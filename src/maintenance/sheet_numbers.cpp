/*
 * Writes a sheet's running number as six base-31 characters of the sheet alphabet plus a check
 * character, and reads typed numbers back. Reading expects normalized text and checks the length,
 * then each character, then the weighted sum, before rebuilding the sequence.
 */
#include "maintenance/sheet_numbers.h"

#include <array>
#include <cctype>

namespace zore::maint {

namespace {

constexpr std::uint64_t kBase = kSheetAlphabet.size();
static_assert(kBase == 31, "the check needs a prime base");

// Returns -1 for characters outside the alphabet; ReadSheetNumber rejects those before any sum is
// taken.
constexpr int ValueOf(char c) {
    const std::size_t at = kSheetAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The position weights 1..7: with a prime base every single wrong character
// and every swap of two neighbours changes the weighted sum.
std::uint64_t WeightedSum(std::string_view digits) {
    std::uint64_t sum = 0;
    for (std::size_t k = 0; k < digits.size(); ++k)
        sum += (k + 1) * static_cast<std::uint64_t>(ValueOf(digits[k]));
    return sum;
}

}  // namespace

// Digits are filled from the right. Example: sequence 1 gives 222223, whose weighted sum is 6. The
// check is ((31 - 6) * 9) % 31 = 8, and alphabet[8] is 'A', giving 222223A. Then 6 + 7 * 8 = 62,
// which is divisible by 31.
std::string SheetNumberText(std::uint64_t sequence) {
    std::string text(kSheetNumberLength, kSheetAlphabet[0]);
    for (std::size_t k = kSheetDigits; k-- > 0; sequence /= kBase)
        text[k] = kSheetAlphabet[sequence % kBase];
    // The check character c makes the whole weighted sum divisible by 31:
    // 7 c = -sum, and 9 is the inverse of 7 modulo 31.
    const std::uint64_t rest = WeightedSum(std::string_view(text).substr(0, kSheetDigits)) % kBase;
    text[kSheetDigits] = kSheetAlphabet[((kBase - rest) * 9) % kBase];
    return text;
}

// Characters other than blanks, tabs and hyphens are kept as they are, so stray ones reach
// ReadSheetNumber and are refused there.
std::string NormalizeSheetNumber(std::string_view typed) {
    std::string out;
    for (char c : typed) {
        if (c == ' ' || c == '\t' || c == '-') continue;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

SheetNumberReading ReadSheetNumber(std::string_view normalized) {
    if (normalized.size() != kSheetNumberLength) return {0, SheetNumberFault::kLength};
    for (char c : normalized)
        if (ValueOf(c) < 0) return {0, SheetNumberFault::kCharacter};
    if (WeightedSum(normalized) % kBase != 0) return {0, SheetNumberFault::kCheck};
    std::uint64_t sequence = 0;
    for (char c : normalized.substr(0, kSheetDigits))
        sequence = sequence * kBase + static_cast<std::uint64_t>(ValueOf(c));
    // 2222222 passes the check with a sum of 0, but sequence 0 is no sheet's number, so it is
    // reported as a check fault.
    if (sequence == 0) return {0, SheetNumberFault::kCheck};
    return {sequence, SheetNumberFault::kNone};
}

std::string SheetNumberFaultText(std::string_view typed, SheetNumberFault fault) {
    struct FaultWords {
        SheetNumberFault fault;
        std::string_view words;
    };
    static constexpr FaultWords kWords[] = {
        {SheetNumberFault::kLength, "a sheet number has 7 characters"},
        {SheetNumberFault::kCharacter, "it holds a character that sheet numbers never hold"},
        {SheetNumberFault::kCheck, "its check character does not match"},
    };
    for (const FaultWords& w : kWords)
        if (w.fault == fault)
            return "\"" + std::string(typed) + "\" is not a sheet number: " + std::string(w.words);
    // kNone has no words, so it yields an empty string.
    return {};
}

}  // namespace zore::maint
