// What both programs' CSV imports share: the kinds of card list, the errors
// an import finds (each with the line where its record starts and the
// column it is about) and the way they are listed.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/exchange/csv_format.h"
#include "common/exchange/import_input.h"
#include "common/text/cp1252.h"
#include "common/text/text_field.h"

namespace zore {

// The card lists that go out as CSV, and the ones that come in.
enum class ExportKind { kInventory, kMaintenance, kRepairs, kSpares };
enum class ImportKind { kInventory, kMaintenance, kSpares };

// One fault of an import: `line` is the line where the record starts (the
// header is line 1), `column` the header name or "-" for the record as a
// whole (and for faults of the file itself).
struct ImportError {
    std::size_t line = 0;
    std::string column;
    std::string reason;  // UTF-8
    friend bool operator==(const ImportError&, const ImportError&) = default;
};

// The most errors listed one by one; the rest are counted.
inline constexpr std::size_t kListedImportErrors = 100;

// "LINE: COLUMN: reason" per error, the first kListedImportErrors of them,
// then "... and N more" when there are more.
std::vector<std::string> ImportErrorLines(const std::vector<ImportError>& errors);

// Whether an import changes existing cards: without, every record adds a
// card (or fills a maintenance row); with, a record whose key names a card
// changes that card's fields the file gives.
enum class ImportMode { kAddOnly, kAddAndUpdate };

// The rules that find a value a spreadsheet made of what was exported, in
// the order they are tried.
enum class SpreadsheetRule : std::uint8_t {
    kErrorText,   // Err:509, #VALUE!, #N/A ...
    kFormula,     // a text that starts with '=', or a figure that is a sum
    kLostZeros,   // 00412 became 412
    kScientific,  // 100000 became 1E+05
    kThousands,   // a figure with a thousands separator: 1.234, 1,234
};

// The words of a rule, as the change list and the warnings name it.
std::string_view RuleWords(SpreadsheetRule rule);

// What the values of a column are, for the rules: a code keeps its leading
// zeros, a figure is a plain number.
enum class ValueKind : std::uint8_t { kText, kCode, kFigure };

struct ColumnValueKind {
    std::string_view name;
    ValueKind kind;
};
inline constexpr ColumnValueKind kColumnValueKinds[] = {
    {"inventory_code", ValueKind::kCode},  {"part_code", ValueKind::kCode},
    {"in_stock", ValueKind::kFigure},      {"order_at", ValueKind::kFigure},
    {"quantity", ValueKind::kFigure},      {"price", ValueKind::kFigure},
    {"interval_days", ValueKind::kFigure},
};

// The kind of the column named `name`; a column of no kind holds text.
constexpr ValueKind ValueKindOf(std::string_view name) {
    for (const ColumnValueKind& c : kColumnValueKinds)
        if (c.name == name) return c.kind;
    return ValueKind::kText;
}

// The first rule that finds `text` (Windows-1252, as it goes into the card)
// made by a spreadsheet, against `stored`, the card's text before (empty
// for a new card).
std::optional<SpreadsheetRule> SpreadsheetMade(ValueKind kind, std::string_view stored,
                                               std::string_view text);

// A value a spreadsheet made, where it is (UTF-8).
struct CalledOut {
    std::size_t line = 0;
    std::string column;
    std::string text;  // quoted, as the reasons quote texts
    SpreadsheetRule rule = SpreadsheetRule::kErrorText;
};

// One field an update changes (UTF-8): the card by its key (and row, 1-5,
// for a maintenance row; 0 for a card), the column, the text before and
// after, and the rule that found the new text made by a spreadsheet.
struct ImportChange {
    std::size_t line = 0;
    std::string card;
    std::size_t row = 0;
    std::string column;
    std::string before, after;
    std::optional<SpreadsheetRule> rule{};
};

// What an import found and would do (or did): the lines the user sees after
// it, the same in zore-cli and in the programs' import dialogs.
struct ImportSummary {
    std::vector<ImportError> errors{};
    std::vector<std::string> warnings{};  // UTF-8; they stop nothing
    std::size_t records = 0;              // records read from the file
    // Inventory card sets or spare cards added; maintenance rows filled.
    std::size_t added = 0;
    std::size_t updated = 0;    // cards or rows changed
    std::size_t unchanged = 0;  // records naming a card as it is
    ImportMode mode = ImportMode::kAddOnly;
    // What names the cards or rows an update adds (UTF-8): a key a
    // spreadsheet changed (00123 to 123) would otherwise add a card unseen.
    std::vector<std::string> added_keys{};
    std::vector<std::string> areas_added{};  // Windows-1252, as stored
    // Every field an update changes, card by card in file order.
    std::vector<ImportChange> changes{};
    // The values a spreadsheet made, in file order.
    std::vector<CalledOut> called_out{};
    // The errors that are only "an existing card": an update would take them.
    std::size_t existing_card_errors = 0;
    bool ok() const { return errors.empty(); }
};

// The change list: per card its key and line, then a line per field,
// "    COLUMN: "BEFORE" -> "AFTER"", with the rule that called it out.
// Nothing when there is no change.
std::vector<std::string> ChangeLines(const ImportSummary& summary);

// The change list as CSV (UTF-8, CR LF): line, card, column, before, after,
// called_out.
std::string ChangesCsv(const ImportSummary& summary);

// The warning about the values a spreadsheet made: one line saying what
// they are and that --strict refuses them, then "LINE: COLUMN: "TEXT": rule"
// per value (the first kListedImportErrors of them). Nothing when none.
std::vector<std::string> CalledOutLines(const ImportSummary& summary);

// Whether the summary tells what an import will do (before OK, --dry-run)
// or what it did.
enum class ImportTense { kWillBe, kDone };

// The counts as lines of text (UTF-8), e.g. "12 records read", "12 card
// sets added", "3 card sets added, 41 updated, 156 unchanged", "1 area
// added: Boiler house" (or "will be added"); the error lines when not ok().
std::vector<std::string> SummaryLines(const ImportSummary& summary, ImportKind kind,
                                      ImportTense tense = ImportTense::kDone);

// --- What both imports share -------------------------------------------------

// The faults an import reports, each with its words (UTF-8); a '%' in the
// words stands for the next value given.
enum class ImportReason {
    kNotUtf8,
    kNotRead,
    kEmptyFile,
    kRepeatedColumn,
    kMissingColumn,
    kFieldCount,
    kNotStorable,
    kTooLong,
    kEmpty,
    kUnknownArea,
    kCodeInSet,
    kCodeInFile,
    kNoRoomForCardSets,
    kNoRoomForAreas,
    kNoRoomForSpares,
    kBadDate,
    kNoCardSet,
    kSeveralCardSets,
    kNoCardSetWithCode,
    kBadRow,
    kNoEmptyRow,
    kNothingToUpdate,
    kControlCharacter,
    kNotWholeNumber,
    kYearNotHeld,
    kCodeOnSeveralCards,
    kNoCardSetWithThisCode,
    kNotTheSetsArea,
    kNotTheSetsItem,
    kRowNotEmpty,
    kRowInFile,
    kTooManyErrors,
    kMadeBySpreadsheet,
};

// The words of `reason` with `values` put in for its '%' marks, in order.
std::string ImportReasonText(ImportReason reason,
                             std::initializer_list<std::string_view> values = {});

// A data text (Windows-1252) in double quotes, as the reasons quote it
// (UTF-8), with its line breaks written \r and \n.
std::string QuotedText(std::string_view data_text);

// A column an import reads: its name in the header, the most characters it
// holds (0: a column that names a card and is not stored), whether the
// header must name it to add cards, whether it is part of the key that
// names the card an update changes (the header must name it then), and
// whether its text can change a card (not only check which card it is).
struct ImportColumn {
    std::string_view name;
    std::size_t width = 0;
    bool required = false;
    bool key = false;
    bool changes = true;
    ValueKind kind = ValueKind::kText;
};

// The import columns of a card: one per field of its field table, in field
// order, required where `required` (the fields its New dialog requires,
// each with a `field`) names the field; field `key` is the key.
template <class Card, std::size_t N, class Required, std::size_t R>
constexpr std::array<ImportColumn, N> ImportColumnsOf(const TextField<Card> (&fields)[N],
                                                      const Required (&required)[R],
                                                      std::size_t key) {
    std::array<ImportColumn, N> columns{};
    for (std::size_t i = 0; i < N; ++i) {
        columns[i] = {.name = fields[i].name,
                      .width = fields[i].width,
                      .key = i == key,
                      .changes = i != key,
                      .kind = ValueKindOf(fields[i].name)};
        for (const Required& r : required)
            if (static_cast<std::size_t>(r.field) == i) columns[i].required = true;
    }
    return columns;
}

// One record of the file as the importers read it: the line it starts on
// and its texts in Windows-1252, by column of the import's table ("" for a
// column the header does not name). The texts are views, into the CSV bytes
// where the file holds them as they are stored, else into the reader's
// store; an importer may point a text at a text of its own (a date it
// converted). Not readable: its field count differs from the header's or a
// text holds a character that cannot be stored; such a record has its
// errors and is checked no further.
struct RecordTexts {
    std::size_t line = 0;
    std::span<std::string_view> texts;
    bool readable = true;
};

// What reading a file found besides its records.
struct ImportFileFacts {
    std::vector<bool> named;  // by column: the header names it
    std::vector<ImportError> errors;
    std::vector<std::string> warnings;  // UTF-8
    bool header_ok = false;             // records are read only after a sound header
    char separator = ',';
};

// How a file is read: whether it updates cards (then the header need name
// only the key columns, and at least one column that changes a card), and
// its separator when the user said it (otherwise it is found from the
// header line).
struct ImportReading {
    ImportMode mode = ImportMode::kAddOnly;
    std::optional<char> separator{};
    // Values a spreadsheet made are refused, not only called out.
    bool strict = false;
};

// The separator as the user names it: "comma", "semicolon", "tab".
std::string_view SeparatorName(char separator);

// The separator an import of `csv` reads with when none is given.
char FoundSeparator(std::string_view csv);

// The separator a first line "sep=X" (as Excel writes it) names; nothing
// when the text does not start with one.
std::optional<char> SeparatorLine(std::string_view csv);

// Reads CSV bytes for an import: UTF-8 with or without its byte order mark
// (UTF-16 with one, as some spreadsheets save text, is read too), lines
// ended by CR LF, LF or CR, fields separated by commas, semicolons or tabs
// (or as a first line "sep=X" says; that line is not read as the header),
// the header first (the columns' names in any order, matched without regard
// to case, blanks, '_' and '-'; other columns are named in one warning and
// not read). Records whose fields are all empty are passed over. Each text
// is converted to Windows-1252. Every fault found is listed.
//
// Record by record, copying no text the file holds as it is stored, and
// reading a file only as far as the records asked for: the input must
// outlive the reader; a record's texts are good until the next record is
// read, the bytes they refer to as long as the reader.
class ImportFileReader {
  public:
    ImportFileReader(ImportInput& input, std::span<const ImportColumn> columns,
                     const ImportReading& reading = {});
    // The whole CSV text, which must outlive the reader.
    ImportFileReader(std::string_view csv, std::span<const ImportColumn> columns,
                     const ImportReading& reading = {});
    ImportFileReader(const ImportFileReader&) = delete;
    ImportFileReader& operator=(const ImportFileReader&) = delete;
    ~ImportFileReader();

    // What the header says, and the faults found so far.
    const ImportFileFacts& facts() const { return facts_; }
    ImportFileFacts TakeFacts() { return std::move(facts_); }
    // The next record that is not blank; false at the end of the file, at
    // a fault of the CSV itself (then among the facts' errors), after a
    // header that is not sound and after Stop().
    bool Next(RecordTexts& record);
    // Reads no further: the rest of the file is left unread.
    void Stop() { csv_reader_.reset(); }

  private:
    void Start(const ImportReading& reading);
    bool NextFields();
    bool ReadOn();
    bool TakeRead();
    bool Store(std::string_view field, std::string_view& text);
    bool ReadRecord(std::size_t line);

    std::span<const ImportColumn> columns_;
    std::unique_ptr<ImportInput> own_input_;  // of a text given whole
    ImportInput* input_ = nullptr;
    ImportFileFacts facts_;
    std::unique_ptr<std::string> utf8_;  // the file as UTF-8, when it was not
    std::size_t skipped_ = 0;            // the byte order mark's bytes
    bool growing_ = false;               // more of the file may come in
    std::size_t checked_ = 0;            // the bytes of csv_ known to be UTF-8
    std::string_view csv_;
    std::unique_ptr<CsvRecordReader> csv_reader_;
    std::vector<std::optional<std::size_t>> header_columns_;  // by field: its column
    bool header_read_ = false;
    std::vector<std::string_view> fields_, texts_;
    // The texts that are not the file's bytes as they are (converted to
    // Windows-1252, unquoted): as big as the file, which no text stored
    // outgrows; it takes memory only as far as it is written.
    ReservedBytes store_;
    std::size_t stored_ = 0;
};

// A set of the columns of an import's table (which has fewer than 64),
// gone through in column order.
class ColumnSet {
  public:
    static ColumnSet All(std::size_t count) {
        ColumnSet all;
        all.bits_ = count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
        return all;
    }
    void Add(std::size_t column) { bits_ |= std::uint64_t{1} << column; }
    bool Has(std::size_t column) const { return (bits_ >> column) & 1; }
    bool empty() const { return bits_ == 0; }
    template <class Each>
    void ForEach(Each each) const {
        for (std::uint64_t rest = bits_; rest != 0; rest &= rest - 1)
            each(static_cast<std::size_t>(std::countr_zero(rest)));
    }

  private:
    std::uint64_t bits_ = 0;
};

// Checks a text the import stores in `column`: it fits the column's width
// and holds no control character (the listings are lines of text). Adds an
// error for each fault; true when there was none.
bool CheckStoredText(const RecordTexts& record, std::size_t column,
                     std::span<const ImportColumn> columns, std::vector<ImportError>& errors);

// Adds a kEmpty error for `column` of `record` when its text is empty;
// true when it was not.
bool RequireText(const RecordTexts& record, std::size_t column,
                 std::span<const ImportColumn> columns, std::vector<ImportError>& errors);

// RequireText for each field its New dialog requires, in the dialog's order.
template <class Required, std::size_t R>
void RequireTexts(const RecordTexts& record, const Required (&required)[R],
                  std::span<const ImportColumn> columns, std::vector<ImportError>& errors) {
    for (const Required& r : required) RequireText(record, r.field, columns, errors);
}

// A card holding the record's texts, field by field.
template <class Card, std::size_t N>
Card CardOfRecord(const TextField<Card> (&fields)[N], const RecordTexts& record) {
    Card card;
    for (std::size_t i = 0; i < N; ++i) card.*fields[i].member = record.texts[i];
    return card;
}

// The columns the header names whose text in `record` differs from the
// card's.
template <class Card, std::size_t N>
ColumnSet ChangedColumns(const TextField<Card> (&fields)[N], const RecordTexts& record,
                         const std::vector<bool>& named, const Card& card) {
    ColumnSet changed;
    for (std::size_t i = 0; i < N; ++i)
        if (named[i] && card.*fields[i].member != record.texts[i]) changed.Add(i);
    return changed;
}

// One field of an existing card that an update changes; a plan holds them
// card by card, in file order.
struct FieldUpdate {
    std::size_t position = 0;  // of the card in its list
    std::size_t column = 0;    // in the card's field table
    std::string text;          // Windows-1252
};

// Adds the changed columns of a record to `updates`.
inline void AddFieldUpdates(std::size_t position, ColumnSet changed, const RecordTexts& record,
                            std::vector<FieldUpdate>& updates) {
    changed.ForEach([&](std::size_t column) {
        updates.push_back({position, column, std::string(record.texts[column])});
    });
}

// Calls `change(position, first, last)` once per card of `updates`, with
// the range of its fields.
template <class Change>
void ForEachUpdatedCard(const std::vector<FieldUpdate>& updates, Change change) {
    for (std::size_t i = 0; i < updates.size();) {
        std::size_t end = i + 1;
        while (end < updates.size() && updates[end].position == updates[i].position) ++end;
        change(updates[i].position, updates.begin() + static_cast<std::ptrdiff_t>(i),
               updates.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
    }
}

// The checks of a new card's or a changed card's texts: each of `changed`
// (columns) stored text checked, the required ones not empty. True when
// nothing was found.
template <class Required, std::size_t R>
bool CheckChangedTexts(const RecordTexts& record, ColumnSet changed, const Required (&required)[R],
                       std::span<const ImportColumn> columns, std::vector<ImportError>& errors) {
    const std::size_t before = errors.size();
    for (const Required& r : required)
        if (changed.Has(r.field)) RequireText(record, r.field, columns, errors);
    changed.ForEach([&](std::size_t column) { CheckStoredText(record, column, columns, errors); });
    return errors.size() == before;
}

// Checks the text of `column` going into a card that held `stored`: a
// value a spreadsheet made is called out in `summary`, and under `strict`
// refused. The rule that found it, if any.
std::optional<SpreadsheetRule> CheckSpreadsheetMade(const RecordTexts& record, std::size_t column,
                                                    std::span<const ImportColumn> columns,
                                                    std::string_view stored, bool strict,
                                                    ImportSummary& summary);

// The changed columns of a record as changes of the card with the key
// `card` (Windows-1252) and `row` that held `stored(column)`, each checked
// by CheckSpreadsheetMade.
template <class Stored>
void AddChanges(const RecordTexts& record, ColumnSet changed, std::span<const ImportColumn> columns,
                std::string_view card, std::size_t row, Stored stored, bool strict,
                ImportSummary& summary) {
    changed.ForEach([&](std::size_t column) {
        const std::string_view before = stored(column);
        const std::optional<SpreadsheetRule> rule =
            CheckSpreadsheetMade(record, column, columns, before, strict, summary);
        summary.changes.push_back({record.line, Cp1252ToUtf8(card), row,
                                   std::string(columns[column].name), Cp1252ToUtf8(before),
                                   Cp1252ToUtf8(record.texts[column]), rule});
    });
}

// The codes of a list of cards, found by their exact bytes: the position
// of the card with a code, or a mark that several cards have it. A flat
// table: built for a list of thousands of cards it makes no allocation per
// card. The codes' bytes must outlive it.
class CodeIndex {
  public:
    static constexpr std::size_t kSeveral = static_cast<std::size_t>(-1);
    // The codes of the cards in list order.
    explicit CodeIndex(std::vector<std::string_view> codes);
    std::optional<std::size_t> Find(std::string_view code) const;
    const std::vector<std::string_view>& codes() const { return codes_; }
    // The same, trying first whether the card at `guess` is the only one
    // with the code: a file lists the cards in the set's order, as they
    // were exported, and this costs no look-up then.
    std::optional<std::size_t> Find(std::string_view code, std::size_t guess) const;

  private:
    // What the card at a position is: the one card with its code, the
    // first of several, or one after the first.
    enum class Holder : std::uint8_t { kOnly, kFirstOfSeveral, kLater };
    // A slot names the first card of a code (its position + 1, 0 for a
    // free slot) and holds bits of the code's hash, so that a look-up
    // seldom compares codes that differ.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t entry = 0;
    };
    struct Probed {
        std::size_t at;  // the code's slot, or the free slot where it would go
        std::uint32_t tag;
    };
    Probed Probe(std::string_view code) const;
    std::vector<std::string_view> codes_;
    std::vector<Holder> holders_;
    std::vector<Slot> slots_;
};

// The inventory codes a list holds, each with the position of its card
// (or a mark that several cards have it), and those the file claimed so
// far, each with its line: a code may not be taken twice. Codes are
// compared as exact bytes. The list and the records claiming codes must
// outlive it.
class ImportCodes {
  public:
    template <class Cards, class Field>
    ImportCodes(const Cards& cards, Field field)
        : in_list_(CodesOf(cards, field)), claimed_on_(cards.size(), 0) {}
    // The error of a code taken already, or nothing when it is free (and is
    // now the file's).
    std::optional<ImportError> Claim(std::string_view code, std::size_t line,
                                     std::string_view column);
    // The error of a code the file named before, or nothing (and it is now
    // the file's); a code of the list is no fault here. `in_list` is what
    // InList gave for the code.
    std::optional<ImportError> ClaimInFile(std::string_view code,
                                           std::optional<std::size_t> in_list, std::size_t line,
                                           std::string_view column);
    // The position of the list's card with this code; nothing when no card
    // has it, kSeveral when more than one has. The card after the one found
    // last is tried first.
    std::optional<std::size_t> InList(std::string_view code) {
        const std::optional<std::size_t> found = in_list_.Find(code, next_);
        if (found && *found != kSeveral) next_ = *found + 1;
        return found;
    }
    static constexpr std::size_t kSeveral = CodeIndex::kSeveral;
    // Whether a card of the list has `code` after leading zeros (00412 for
    // 412), as a spreadsheet that read the code as a number leaves it.
    bool LostZerosOf(std::string_view code);

  private:
    template <class Cards, class Field>
    static std::vector<std::string_view> CodesOf(const Cards& cards, Field field) {
        std::vector<std::string_view> codes;
        codes.reserve(cards.size());
        for (const auto& card : cards) codes.push_back((card.*field).view());
        return codes;
    }

    std::size_t next_ = 0;
    CodeIndex in_list_;
    std::unique_ptr<CodeIndex> without_zeros_;  // made when first asked
    // The line that claimed the code of each card of the list (0: none);
    // the codes of no card, or of several, by code.
    std::vector<std::size_t> claimed_on_;
    std::unordered_map<std::string_view, std::size_t> in_file_;
};

// A key no card has where a card has it with leading zeros: called out in
// `summary` (refused under `strict`).
void CheckKeyLostZeros(const RecordTexts& record, std::size_t column,
                       std::span<const ImportColumn> columns, ImportCodes& codes, bool strict,
                       ImportSummary& summary);

// Each text of a new card checked by CheckSpreadsheetMade.
void CheckNewTexts(const RecordTexts& record, std::span<const ImportColumn> columns, bool strict,
                   ImportSummary& summary);

// The positions of the cards of a list whose field is exactly `code`.
template <class Cards, class Field>
std::vector<std::size_t> PositionsWithCode(const Cards& cards, Field field, std::string_view code) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < cards.size(); ++i)
        if ((cards[i].*field).view() == code) positions.push_back(i);
    return positions;
}

// The error of a key that names several cards of a set: `cards` describes
// them (UTF-8).
ImportError SeveralCardsError(std::string_view code, std::size_t line, std::string_view column,
                              std::size_t count, const std::string& cards);

// "N more" lists: the first kListedImportErrors texts joined by ", ", then
// "and N more".
std::string ListedTexts(const std::vector<std::string>& texts);

// When the records on `lines` are more than the `room` a list has left: the
// error `reason` (which names the list's limit) for the first that does not
// fit, once for all of them.
void CheckRoom(std::size_t room, const std::vector<std::size_t>& lines, ImportReason reason,
               std::vector<ImportError>& errors);

// The most errors an import lists before it stops reading: a file of a
// million faulty records would otherwise hold them all in memory.
inline constexpr std::size_t kMostImportErrors = 1000;

// Adds the error that ends the reading after `found` errors, at `line`.
void AddTooManyErrors(std::size_t line, std::size_t found, std::vector<ImportError>& errors);

// Reads the records of `reader`, counting them in `summary` and handing
// each readable one to `planner.Plan(record)`. The reading stops after the
// record that `planner.Full()` says does not fit, and at kMostImportErrors:
// the rest of the file is not read.
template <class Planner>
void PlanRecords(ImportFileReader& reader, ImportSummary& summary, Planner& planner) {
    for (RecordTexts record; reader.Next(record);) {
        ++summary.records;
        if (record.readable) planner.Plan(record);
        if (planner.Full()) return reader.Stop();
        const std::size_t found = summary.errors.size() + reader.facts().errors.size();
        if (found >= kMostImportErrors) {
            AddTooManyErrors(record.line, found, summary.errors);
            return reader.Stop();
        }
    }
}

// Reads what is left of the file (for a fault of the CSV after a header
// that is not sound) and puts its warnings and its errors in `summary`, the
// errors before those the import found, then all of them by line.
void TakeFileFacts(ImportFileReader& reader, ImportSummary& summary);

// Orders the errors by line, keeping the order of those of one line.
void SortImportErrors(std::vector<ImportError>& errors);

}  // namespace zore
