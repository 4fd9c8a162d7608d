/*
 * Lays out and draws the job sheets, one or more pages per planned sheet. ContentOf gathers a
 * sheet's card, due jobs, spare parts and last three repairs. BodyOf turns these into blocks of
 * lines, one table after another, and Paginate places the blocks on pages. SheetDrawer then draws
 * each page's header, body and footer on a canvas through the X and Y grid. JobSheetsDocument runs
 * this same content-to-pages path twice: once in its constructor to count pages and once in Draw.
 * The count and the drawing therefore agree only while the data set and the parts source stay
 * unchanged between the two.
 */
#include "maintenance/job_sheets.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <span>

#include "common/text/cp1252.h"
#include "maintenance/listings.h"

namespace zore::maint {

namespace {

// --- Words ------------------------------------------------------------------

constexpr std::string_view kSheetNoLabel = "Sheet No. ";
constexpr std::string_view kPrintedLabel = "Printed: ";
constexpr std::string_view kAreaLabel = "Area: ";
constexpr std::string_view kItemLabel = "Item: ";
constexpr std::string_view kCodeLabel = "Inventory code: ";
constexpr std::string_view kSerialLabel = "Serial No.: ";
constexpr std::string_view kYearLabel = "Year purchased: ";
constexpr std::string_view kDoneOnLabel = "Done on:";
constexpr std::string_view kNoteLabel = "Note:";
// Written in the overdue column only for jobs DueJobs flagged overdue.
constexpr std::string_view kOverdueWord = "overdue";
constexpr std::string_view kContinued = " (continued)";
constexpr std::string_view kNoParts = "No spare parts are listed for this item.";
constexpr std::string_view kNoRepairs = "No repairs are recorded for this item.";

// --- The grid ---------------------------------------------------------------

// A text cell: the column it starts in (or ends in, aligned right) and the
// columns it may take.
struct Cell {
    // Counted in grid columns from the sheet's left margin.
    int column;
    // Caps how many characters Put draws, by cutting the text rather than measuring it.
    int width;
    TextAlign align = TextAlign::kLeft;
};

// A table: its title and column heads.
struct TableHead {
    std::string_view title;
    std::span<const std::pair<Cell, std::string_view>> heads;
};

// The jobs: a box to tick, action, interval, last done, next date, overdue.
constexpr Cell kJobAction{5, 31}, kJobDays{42, 5, TextAlign::kRight}, kJobLast{44, 10},
    kJobNext{56, 10}, kJobOverdue{68, 10};
// The first head labels the tick box drawn at column 0 of each job row; the overdue column gets no
// head.
constexpr std::pair<Cell, std::string_view> kJobHeads[] = {
    {{0, 4}, "Done"},        {kJobAction, "Action"},  {kJobDays, "Days"},
    {kJobLast, "Last done"}, {kJobNext, "Next date"},
};
// Spare parts: code, item, in stock, order at, a column to fill in.
constexpr Cell kPartCode{0, 12}, kPartItem{13, 45}, kPartStock{67, 8, TextAlign::kRight},
    kPartOrderAt{77, 8, TextAlign::kRight}, kPartUsed{80, 10};
// Stock and order-at are right-aligned, so they end at columns 67 and 77; the Used column gets
// only a line to write on.
constexpr std::pair<Cell, std::string_view> kPartHeads[] = {
    {kPartCode, "Part code"},   {kPartItem, "Item"}, {kPartStock, "In stock"},
    {kPartOrderAt, "Order at"}, {kPartUsed, "Used"},
};
// Repairs: date, problem, action taken.
constexpr Cell kRepairDate{0, 10}, kRepairProblem{11, 38}, kRepairAction{50, 40};
constexpr std::pair<Cell, std::string_view> kRepairHeads[] = {
    {kRepairDate, "Date"}, {kRepairProblem, "Problem"}, {kRepairAction, "Action taken"}};

// The enumerators' values index kTables, so their order must match the order of the tables there.
enum class Section { kJobs, kParts, kRepairs };
constexpr TableHead kTables[] = {
    {"Jobs due", kJobHeads},
    {"Spare parts", kPartHeads},
    {"Last repairs", kRepairHeads},
};

// The footer's fields: a label and the line to write on.
struct FooterField {
    int line;  // from the footer's top
    int column;
    std::string_view label;
    // The blank starts one column after the label, so "Done by:" at column 0 gets a line from
    // column 9 to 40.
    int blank_to;  // the column the line to write on ends at
};
constexpr FooterField kFooterFields[] = {
    {1, 0, "Done by:", 40},           {1, 45, "Time spent (hours):", 75}, {2, 0, "Signature:", 40},
    {2, 45, "Downtime (hours):", 75}, {3, 0, "Checked by:", 40},
};

// A grid column in tenths of a millimetre across the page: column 10 lies at 150 + 10 × 20 = 350.
int X(int column) {
    return kSheetLeft + column * kSheetPitch;
}
int Y(int line) {
    return kSheetTop + line * kSheetLineHeight;
}
// The top of a text in its line: the font's height centred in the line.
int TextY(int line) {
    // With a 44-high line and a 32-high font, the text starts (44 − 32) / 2 = 6 below the line's
    // top.
    return Y(line) + (kSheetLineHeight - kSheetFontHeight) / 2;
}

// Draws one cell's text on a grid line. The text is cut to the cell's width in bytes, which counts
// characters because the Windows-1252 texts take one byte each.
void Put(Canvas& canvas, int line, const Cell& cell, std::string_view text) {
    // A right-aligned cell ends at its column.
    text = text.substr(0, static_cast<std::size_t>(cell.width));
    canvas.DrawText(X(cell.column), TextY(line), text, cell.align);
}

// A cell running from `column` to the right edge of the grid.
void Put(Canvas& canvas, int line, int column, std::string_view text) {
    Put(canvas, line, Cell{column, kSheetColumns - column}, text);
}

// A line to write on, from `from` to `to` columns, at the foot of the line.
void Blank(Canvas& canvas, int line, int from, int to) {
    // Six units above the next line's top, so the line sits at the foot of this one.
    const int y = Y(line + 1) - 6;
    canvas.DrawLine(X(from), y, X(to), y);
}

void Rule(Canvas& canvas, int line) {
    // Halfway down the line, across the full grid width.
    const int y = Y(line) + kSheetLineHeight / 2;
    canvas.DrawLine(X(0), y, X(kSheetColumns), y);
}

// Titles switch to bold and the header to the title height, so every body text is drawn after a
// call to this.
void BodyFont(Canvas& canvas, bool bold = false) {
    canvas.SetFont({"", kSheetFontHeight, bold});
}

// --- A sheet's body, as blocks of lines ---------------------------------------

enum class Block { kTitle, kRow, kNone, kGap };

struct BodyBlock {
    Block kind;
    Section section;
    std::size_t index = 0;  // the row of its table
    // Set only on a title that Paginate repeats at the top of a page.
    bool continued = false;
    // Lines taken: a title with its heads takes 2. A job row takes 3: the job line, then "Done on"
    // and "Note" with a second note line. Any other row, a none line or a gap takes 1.
    int Height() const {
        if (kind == Block::kTitle) return 2;  // the title and the column heads
        return kind == Block::kRow && section == Section::kJobs ? 3 : 1;
    }
};

struct PlacedBlock {
    BodyBlock block;
    // Relative to the body; Body adds kSheetHeaderLines to place the block on the page.
    int line;  // from the body's top
};
using Page = std::vector<PlacedBlock>;

// What a sheet shows besides the cards.
struct SheetContent {
    // References into the data set and the plan, so a content is usable only while both live.
    const InventoryCard& card;
    const MaintenanceCard& maintenance;
    const std::vector<DueJob>& jobs;
    std::vector<SheetPart> parts;
    // Pointers to rows of the item's repair card, latest first, at most three.
    std::vector<const RepairRow*> repairs;
};

// The item's last three repairs, latest first; a date that does not read
// counts as earlier than any that does.
std::vector<const RepairRow*> LastRepairs(const RepairCard& card, std::string_view mask) {
    std::vector<std::pair<DayNumber, const RepairRow*>> rows;
    for (const RepairRow& row : card.rows) {
        // Rows with no date, problem or action taken are blank lines of the card and are not
        // counted.
        if (row.date.empty() && row.problem.empty() && row.action_taken.empty()) continue;
        const DayNumber day = TextToDayNumber(mask, row.date.view());
        rows.emplace_back(day == kNoDate ? std::numeric_limits<DayNumber>::min() : day, &row);
    }
    // stable_sort keeps card order among rows of the same day, and among all undated ones. Rows
    // dated 3, 9 and 5 plus one undated row come out as 9, 5, 3, undated.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<const RepairRow*> last;
    // Fewer than three when the card has fewer filled rows.
    for (std::size_t k = 0; k < rows.size() && k < 3; ++k) last.push_back(rows[k].second);
    return last;
}

SheetContent ContentOf(const DataSet& data, const SheetPlan& plan, const SheetPartsSource& parts) {
    const InventoryCard& card = data.inventory()[plan.card_set];
    // Repairs are ordered with the set's date mask.
    return {card, MaintenanceOf(data, plan.card_set), plan.jobs,
            parts.PartsOf(card.inventory_code.view()),
            LastRepairs(RepairsOf(data, plan.card_set), data.date_mask())};
}

// Appends a table: a gap first unless it is the first table, then the title, then one row block
// per row, or a single none block when the table has no rows.
void AddTable(std::vector<BodyBlock>& blocks, Section section, std::size_t rows) {
    if (!blocks.empty()) blocks.push_back({Block::kGap, section});
    blocks.push_back({Block::kTitle, section});
    if (rows == 0) blocks.push_back({Block::kNone, section});
    for (std::size_t k = 0; k < rows; ++k) blocks.push_back({Block::kRow, section, k});
}

std::vector<BodyBlock> BodyOf(const SheetContent& content) {
    std::vector<BodyBlock> blocks;
    // The tables always come in this order, jobs, parts, repairs, each present even when it has no
    // rows.
    AddTable(blocks, Section::kJobs, content.jobs.size());
    AddTable(blocks, Section::kParts, content.parts.size());
    AddTable(blocks, Section::kRepairs, content.repairs.size());
    return blocks;
}

// The blocks page by page. A title goes to the next page unless its first
// row fits under it; a table broken by a page starts again with its title,
// marked continued, and its column heads. A gap at the top of a page is
// left out.
std::vector<Page> Paginate(const std::vector<BodyBlock>& blocks) {
    // Starts with one empty page; `line` counts the body lines used on the last page.
    std::vector<Page> pages(1);
    int line = 0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        BodyBlock block = blocks[k];
        int needed = block.Height();
        // A title is weighed together with the block after it, so it moves on with its first row:
        // a jobs title needs 2 + 3 = 5 lines.
        if (block.kind == Block::kTitle && k + 1 < blocks.size()) needed += blocks[k + 1].Height();
        // A page breaks only when something is already on it. A block taller than the body is
        // placed on an empty page anyway, so no empty pages are added without end. With two lines
        // left, a job row of 3 goes to the next page.
        if (line + needed > kSheetBodyLines && line > 0) {
            pages.emplace_back();
            line = 0;
            if (block.kind == Block::kGap) continue;
            if (block.kind == Block::kRow) {
                pages.back().push_back({{Block::kTitle, block.section, 0, true}, line});
                line += 2;
            }
        }
        pages.back().push_back({block, line});
        line += block.Height();
    }
    return pages;
}

// --- Drawing ------------------------------------------------------------------

class SheetDrawer {
  public:
    SheetDrawer(PageCanvas& canvas, const SheetContent& content, std::string_view set_name,
                std::string_view number, std::string_view printed)
        : canvas_(canvas),
          content_(content),
          set_name_(set_name),
          number_(number),
          printed_(printed) {}

    void Header(std::size_t page, std::size_t pages) {
        canvas_.SetFont({"", kSheetTitleFontHeight, true});
        // The set name is cut to 30 characters so it ends before the sheet number at column 38.
        canvas_.DrawText(X(0), Y(0), set_name_.substr(0, 30), TextAlign::kLeft);
        canvas_.DrawText(X(38), Y(0), std::string(kSheetNoLabel) + std::string(number_),
                         TextAlign::kLeft);
        BodyFont(canvas_);
        Put(canvas_, 1, 0, std::string(kPrintedLabel) + std::string(printed_));
        // Pages are counted within this sheet, not across the whole document.
        Put(canvas_, 1, Cell{38, 30},
            "Page " + std::to_string(page) + " of " + std::to_string(pages));
        const InventoryCard& card = content_.card;
        Put(canvas_, 2, Cell{0, 76}, std::string(kAreaLabel) + card.area.str());
        Put(canvas_, 3, Cell{0, 76}, std::string(kItemLabel) + card.item.str());
        Put(canvas_, 4, Cell{0, 29}, std::string(kCodeLabel) + card.inventory_code.str());
        Put(canvas_, 4, Cell{30, 27}, std::string(kSerialLabel) + card.serial_no.str());
        Put(canvas_, 4, Cell{58, 20}, std::string(kYearLabel) + card.year_purchased.str());
        canvas_.DrawQrCode(X(kSheetColumns) - kSheetQrSize, Y(0), kSheetQrSize, number_);
        Rule(canvas_, kSheetHeaderLines - 1);
    }

    void Body(const Page& page) {
        // Block lines are body-relative, so the header's height is added to each.
        for (const PlacedBlock& placed : page) Draw(placed.block, kSheetHeaderLines + placed.line);
    }

    void Footer() {
        // The footer always takes the grid's last kSheetFooterLines lines, however much of the
        // body above it is empty.
        const int top = kSheetLines - kSheetFooterLines;
        Rule(canvas_, top);
        BodyFont(canvas_);
        for (const FooterField& field : kFooterFields) {
            Put(canvas_, top + field.line, field.column, field.label);
            Blank(canvas_, top + field.line,
                  field.column + static_cast<int>(field.label.size()) + 1, field.blank_to);
        }
    }

  private:
    // A gap draws nothing and only holds its line. A row takes its data by section, using the
    // block's index into that table's list.
    void Draw(const BodyBlock& block, int line) {
        switch (block.kind) {
            case Block::kGap:
                return;
            case Block::kTitle:
                return Title(block, line);
            case Block::kNone:
                BodyFont(canvas_);
                return Put(canvas_, line, 0,
                           block.section == Section::kParts ? kNoParts : kNoRepairs);
            case Block::kRow:
                break;
        }
        BodyFont(canvas_);
        if (block.section == Section::kJobs) return JobRow(content_.jobs[block.index], line);
        if (block.section == Section::kParts) return PartRow(content_.parts[block.index], line);
        RepairLine(*content_.repairs[block.index], line);
    }

    void Title(const BodyBlock& block, int line) {
        // Looks the table up by the section's enumerator value.
        const TableHead& table = kTables[static_cast<std::size_t>(block.section)];
        BodyFont(canvas_, true);
        Put(canvas_, line, 0,
            std::string(table.title) + std::string(block.continued ? kContinued : ""));
        BodyFont(canvas_);
        // The heads go on the line under the title, each in its column's cell, so they line up
        // with the rows.
        for (const auto& [cell, head] : table.heads) Put(canvas_, line + 1, cell, head);
    }

    void JobRow(const DueJob& job, int line) {
        const MaintenanceAction& row = content_.maintenance.rows[job.row];
        // A 30-unit box with 7 units above and 7 below fills the 44-high line.
        const int box = kSheetLineHeight - 14;
        // A white brush leaves the box empty to tick by hand.
        canvas_.SetBrush(kWhite);
        canvas_.DrawRect(X(0), Y(line) + 7, X(0) + box, Y(line) + 7 + box);
        Put(canvas_, line, kJobAction, row.action.view());
        Put(canvas_, line, kJobDays, row.interval_days.view());
        Put(canvas_, line, kJobLast, row.last_date.view());
        Put(canvas_, line, kJobNext, row.next_date.view());
        if (job.overdue) Put(canvas_, line, kJobOverdue, kOverdueWord);
        // The second and third lines give room to write. There is a date blank from column 14 to
        // 26, and note blanks from column 34 to the right edge on both lines.
        Put(canvas_, line + 1, kJobAction.column, kDoneOnLabel);
        Blank(canvas_, line + 1, kJobAction.column + 9, kJobAction.column + 21);
        Put(canvas_, line + 1, kJobAction.column + 23, kNoteLabel);
        Blank(canvas_, line + 1, kJobAction.column + 29, kSheetColumns);
        Blank(canvas_, line + 2, kJobAction.column + 29, kSheetColumns);
    }

    void PartRow(const SheetPart& part, int line) {
        Put(canvas_, line, kPartCode, part.part_code);
        Put(canvas_, line, kPartItem, part.item);
        Put(canvas_, line, kPartStock, part.in_stock);
        Put(canvas_, line, kPartOrderAt, part.order_at);
        // Used is a blank from column 80 to 90, for writing how many were taken.
        Blank(canvas_, line, kPartUsed.column, kPartUsed.column + kPartUsed.width);
    }

    void RepairLine(const RepairRow& row, int line) {
        Put(canvas_, line, kRepairDate, row.date.view());
        Put(canvas_, line, kRepairProblem, row.problem.view());
        Put(canvas_, line, kRepairAction, row.action_taken.view());
    }

    // The canvas, the content and the three texts are held by reference and view, so they must
    // outlive the drawer; Draw builds one drawer per sheet on its own locals.
    PageCanvas& canvas_;
    const SheetContent& content_;
    std::string_view set_name_, number_, printed_;
};

}  // namespace

// A new plan starts whenever a job's card set differs from the one before, so consecutive jobs of
// a card set share one sheet.
std::vector<SheetPlan> PlanSheets(const ListingModel& model, std::optional<std::string_view> area,
                                  DayNumber today, int days_ahead) {
    std::vector<SheetPlan> plans;
    for (const DueJob& job : DueJobs(model, area, today, days_ahead)) {
        if (plans.empty() || plans.back().card_set != job.card_set)
            plans.push_back({job.card_set, {}});
        plans.back().jobs.push_back(job);
    }
    return plans;
}

RegisteredSheet SheetToRegister(const DataSet& data, const SheetPlan& plan, const std::string& time,
                                const std::string& user) {
    const InventoryCard& card = data.inventory()[plan.card_set];
    // The sheet number is left empty. The area, item and code are copied from the inventory card.
    RegisteredSheet sheet{
        {}, time, user, card.area.str(), card.item.str(), card.inventory_code.str(), {}};
    const MaintenanceCard& maintenance = MaintenanceOf(data, plan.card_set);
    // Each job keeps its card row, action and next date as the maintenance card holds them at this
    // call.
    for (const DueJob& job : plan.jobs)
        sheet.jobs.push_back({job.row, maintenance.rows[job.row].action.str(),
                              maintenance.rows[job.row].next_date.str()});
    return sheet;
}

std::vector<RegisteredSheet> SheetsToRegister(const DataSet& data,
                                              const std::vector<SheetPlan>& plans,
                                              const std::string& time, const std::string& user) {
    std::vector<RegisteredSheet> sheets;
    // One register entry per plan, in plan order.
    sheets.reserve(plans.size());
    for (const SheetPlan& plan : plans) sheets.push_back(SheetToRegister(data, plan, time, user));
    return sheets;
}

std::string SetNameOf(const std::string& path) {
    // The file name without its folder and its last extension.
    return std::filesystem::path(path).stem().string();
}

JobSheetsDocument::JobSheetsDocument(const DataSet& data, std::vector<SheetPlan> plans,
                                     std::vector<std::string> numbers,
                                     const SheetPartsSource& parts, DayNumber printed)
    : data_(data),
      plans_(std::move(plans)),
      numbers_(std::move(numbers)),
      parts_(parts),
      printed_(DayNumberToText(data.date_mask(), printed)) {
    // Sheets without a number get an empty one and numbers beyond the plans are dropped, so
    // numbers_[s] exists for every sheet Draw draws.
    numbers_.resize(plans_.size());
    pages_.reserve(plans_.size());
    for (const SheetPlan& plan : plans_) {
        // Paginates exactly as Draw does, so PageCount matches the pages drawn.
        const int pages = static_cast<int>(Paginate(BodyOf(ContentOf(data_, plan, parts_))).size());
        pages_.push_back(pages);
        page_count_ += pages;
    }
}

std::string JobSheetsDocument::Title() const {
    // The name stays as the path gives it, whereas Draw converts it to Windows-1252 for the
    // canvas.
    return "Job sheets " + SetNameOf(data_.data_set_path());
}

bool JobSheetsDocument::Draw(PageCanvas& canvas) const {
    // The card texts are already Windows-1252; only the name taken from the path is converted.
    const std::string set_name = Utf8ToCp1252Replacing(SetNameOf(data_.data_set_path()));
    bool first = true;
    for (std::size_t s = 0; s < plans_.size(); ++s) {
        const SheetContent content = ContentOf(data_, plans_[s], parts_);
        const std::vector<Page> pages = Paginate(BodyOf(content));
        SheetDrawer drawer(canvas, content, set_name, numbers_[s], printed_);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            // Every page after the document's first asks for a new page; if the canvas refuses,
            // drawing stops and Draw returns false.
            if (!first && !canvas.NextPage()) return false;
            first = false;
            // Pen and text colour are set again before each page is drawn.
            canvas.SetPen(kBlack, 2);
            canvas.SetTextColor(kBlack);
            drawer.Header(p + 1, pages.size());
            drawer.Body(pages[p]);
            // Only a sheet's last page gets the footer.
            if (p + 1 == pages.size()) drawer.Footer();
        }
    }
    return true;
}

}  // namespace zore::maint
