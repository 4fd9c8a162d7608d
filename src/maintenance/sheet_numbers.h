// Sheet numbers: a sheet's running number within its data set, written in
// an alphabet without look-alike characters (no 0 and O, no 1, I and L) and
// ended by a check character, so that a mistyped number is refused rather
// than taken for another sheet. Seven characters: six for the number
// (31^6 - 1 sheets), one to check them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zore::maint {

inline constexpr std::string_view kSheetAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr std::size_t kSheetDigits = 6;
inline constexpr std::size_t kSheetNumberLength = kSheetDigits + 1;
inline constexpr std::uint64_t kMaxSheetSequence = 887503680;  // 31^6 - 1

// The number of the `sequence`-th sheet (1 to kMaxSheetSequence).
std::string SheetNumberText(std::uint64_t sequence);

// A number as typed or scanned: blanks and hyphens dropped, letters in upper
// case.
std::string NormalizeSheetNumber(std::string_view typed);

enum class SheetNumberFault { kNone, kLength, kCharacter, kCheck };

struct SheetNumberReading {
    std::uint64_t sequence = 0;
    SheetNumberFault fault = SheetNumberFault::kNone;
    bool ok() const { return fault == SheetNumberFault::kNone; }
};

// Reads a normalized number: its sequence, or what is wrong with it.
SheetNumberReading ReadSheetNumber(std::string_view normalized);

// "is not a sheet number: ..." words for a fault, for messages.
std::string SheetNumberFaultText(std::string_view typed, SheetNumberFault fault);

}  // namespace zore::maint
