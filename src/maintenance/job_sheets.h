// Job sheets: one sheet per item with jobs due, for the shop floor to tick,
// date and sign. The jobs are those the jobs to do list (the same rule, the
// same overdue marks); the sheet adds the item's spare parts, its last
// repairs and a footer to fill in. A sheet is laid out on a fixed-pitch grid
// of the A4 page and drawn as canvas calls, so that its pages are counted
// without any font and printer and PDF file get the same drawing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/listings/page_canvas.h"
#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "maintenance/jobs_done.h"
#include "maintenance/sheet_register.h"

namespace zore::maint {

// A spare part the item uses, as the spare-part card holds it (Windows-1252).
struct SheetPart {
    std::string part_code, item, in_stock, order_at;
    friend bool operator==(const SheetPart&, const SheetPart&) = default;
};

// The spare parts of items, from wherever the program keeps them; the
// maintenance core knows no spare-part file.
class SheetPartsSource {
  public:
    virtual ~SheetPartsSource() = default;
    // The parts whose use names `inventory_code`, in listing order.
    virtual std::vector<SheetPart> PartsOf(std::string_view inventory_code) const = 0;
};

// A source without parts: a set without spare-part file.
class NoSheetParts final : public SheetPartsSource {
  public:
    std::vector<SheetPart> PartsOf(std::string_view) const override { return {}; }
};

// One sheet: a card set and its due jobs, rows top to bottom.
struct SheetPlan {
    std::size_t card_set = 0;
    std::vector<DueJob> jobs;
};

// One sheet per card set with due jobs by `today` + `days_ahead`, of `area`
// or of every area when there is none, in the order of the jobs to do.
std::vector<SheetPlan> PlanSheets(const ListingModel& model, std::optional<std::string_view> area,
                                  DayNumber today, int days_ahead);

// What the register keeps of a sheet, number not yet given; stamped with
// `time` and `user` as the history stamps its lines.
RegisteredSheet SheetToRegister(const DataSet& data, const SheetPlan& plan, const std::string& time,
                                const std::string& user);
// The same for every sheet.
std::vector<RegisteredSheet> SheetsToRegister(const DataSet& data,
                                              const std::vector<SheetPlan>& plans,
                                              const std::string& time, const std::string& user);

// --- The grid ---------------------------------------------------------------

// Tenths of a millimetre on the A4 page.
inline constexpr int kSheetLeft = 150;
inline constexpr int kSheetTop = 120;
inline constexpr int kSheetPitch = 20;  // one column: a fixed-pitch character
inline constexpr int kSheetLineHeight = 44;
inline constexpr int kSheetColumns = (kA4Width - 2 * kSheetLeft) / kSheetPitch;     // 90
inline constexpr int kSheetLines = (kA4Height - 2 * kSheetTop) / kSheetLineHeight;  // 62
inline constexpr int kSheetFontHeight = 32;       // 9 points: 0.6 em fits one column
inline constexpr int kSheetTitleFontHeight = 40;  // the set's name and the number
inline constexpr int kSheetHeaderLines = 7;
inline constexpr int kSheetFooterLines = 5;
inline constexpr int kSheetBodyLines = kSheetLines - kSheetHeaderLines - kSheetFooterLines;
inline constexpr int kSheetQrSize = 5 * kSheetLineHeight;

// The sheets of `plans` with their numbers, as a document of pages: each
// sheet starts on a new page and continues with its header repeated and
// "Page i of n" of that sheet; the footer closes its last page.
class JobSheetsDocument final : public PagedDocument {
  public:
    // `numbers` go with `plans` one to one; `printed` is the day printed.
    JobSheetsDocument(const DataSet& data, std::vector<SheetPlan> plans,
                      std::vector<std::string> numbers, const SheetPartsSource& parts,
                      DayNumber printed);
    int PageCount() const override { return page_count_; }
    std::string Title() const override;
    bool Draw(PageCanvas& canvas) const override;
    std::size_t SheetCount() const { return plans_.size(); }

  private:
    const DataSet& data_;
    std::vector<SheetPlan> plans_;
    std::vector<std::string> numbers_;
    const SheetPartsSource& parts_;
    std::string printed_;
    std::vector<int> pages_;  // of each sheet
    int page_count_ = 0;
};

// "plant" for /data/plant.zo1: the set's name on its sheets.
std::string SetNameOf(const std::string& path);

}  // namespace zore::maint
