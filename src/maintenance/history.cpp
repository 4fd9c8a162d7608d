/*
 * Finds what a save changed and turns it into CSV history lines. It walks the stored card sets of
 * a HistoryBase in step with the card sets now; both are ordered by rising identity. StoredCards
 * reads one stored card file a card at a time, so the base never holds parsed cards.
 * StoredCardSets advances the three readers together and moves stored dates into the current
 * format before comparing. HistoryChanges merges the two sequences into HistoryEvents, and
 * HistoryLines writes them under one shared stamp.
 */
#include "maintenance/history.h"

#include <array>

#include "common/exchange/csv_format.h"
#include "common/files/file_naming.h"
#include "common/files/set_lock.h"
#include "common/files/stream_list.h"
#include "common/records/shared_records.h"
#include "common/text/cp1252.h"

namespace zore::maint {

namespace {

void AppendSetEvent(std::vector<HistoryEvent>& events, std::string_view event,
                    const InventoryCard& card) {
    // Set-level events carry only the card's identity; detail, date and value stay empty.
    events.push_back(
        {event, card.area.str(), card.item.str(), card.inventory_code.str(), {}, {}, {}});
}

bool SameRow(const RepairRow& a, const RepairRow& b) {
    // Compares every field named in kRepairRowFields through its member pointer; one differing
    // field makes the rows differ.
    for (const auto& f : kRepairRowFields)
        if (a.*f.member != b.*f.member) return false;
    return true;
}

bool EmptyRow(const RepairRow& row) {
    // A row counts as empty when every listed field equals that of a default RepairRow.
    return SameRow(row, RepairRow{});
}

// The cards of a stored card file one after the other, read as the data
// set reads them, their texts in the file's bytes; past the last card read,
// empty cards.
template <class Card>
class StoredCards {
  public:
    // If the stream's top-level record is not `list_kind`, AtList leaves the stream failed, so
    // items_ yields nothing and every Next returns false.
    StoredCards(const StoredFile& file, RecordKind list_kind, RecordKind card_kind)
        : in_(InStream::Over(file, MaintenanceTypes())),
          items_(AtList(in_, list_kind), kListedRecordMinBytes),
          card_kind_(card_kind) {}

    // Reads the next card; false, the card empty, when the file has no more.
    bool Next() {
        // Reset first, so a failed read cannot leave fields of the previous card behind.
        card_ = Card{};
        auto read_body = [](InStream& in, Card& card) { return ReadCardBody(in, card); };
        auto read_item = [&](InStream& in, Card& card) {
            return ReadListedRecord(in, card_kind_, card, read_body);
        };
        present_ = items_.more() && items_.Read(card_, read_item);
        // A card that was read only in part is cleared as well. Past the end or after a failure,
        // the comparison therefore sees an empty card.
        if (!present_) card_ = Card{};
        return present_;
    }
    const Card& card() const { return card_; }
    bool present() const { return present_; }

  private:
    static InStream& AtList(InStream& in, RecordKind list_kind) {
        RequireTopLevel(in, list_kind);  // leaves the stream failed when not
        return in;
    }

    InStream in_;
    StoredListItems items_;
    RecordKind card_kind_;
    Card card_;
    bool present_ = false;
};

// The card sets of a history base one after the other, their dates moved
// to the format of now.
class StoredCardSets {
  public:
    explicit StoredCardSets(const HistoryBase& base)
        : base_(base),
          inventory_(base.inventory, RecordKind::kInventoryCardList, RecordKind::kInventoryCard),
          maintenance_(base.maintenance, RecordKind::kMaintenanceCardList,
                       RecordKind::kMaintenanceCard),
          repair_(base.repair, RecordKind::kRepairCardList, RecordKind::kRepairCard) {
        // Positions the readers on the first set, so the accessors are valid before any Next.
        // Cards pair with ids purely by position.
        Read();
    }

    // Bounded by the ids, not by the files: a file with fewer cards than ids gives empty cards for
    // the rest.
    bool more() const { return at_ < base_.ids.size(); }
    std::uint64_t id() const { return base_.ids[at_]; }
    void Next() {
        ++at_;
        Read();
    }
    const MaintenanceCard& maintenance() const {
        // With no format change, the cards are used as read and the moved copies are never filled.
        return base_.date_formats.empty() ? maintenance_.card() : maintenance_moved_;
    }
    const RepairCard& repair() const {
        return base_.date_formats.empty() ? repair_.card() : repair_moved_;
    }
    // A card set whose inventory card was missing from its file was given
    // the area and item of its maintenance card, or else of its repair card.
    InventoryCard inventory() const {
        // Returns a copy, because the area and item of a missing inventory card must be built
        // here.
        if (inventory_.present()) return inventory_.card();
        const bool by_maintenance = maintenance_.present();
        InventoryCard card;
        card.area = by_maintenance ? maintenance_.card().area : repair_.card().area;
        card.item = by_maintenance ? maintenance_.card().item : repair_.card().item;
        return card;
    }

  private:
    void Read() {
        inventory_.Next();
        maintenance_.Next();
        repair_.Next();
        if (base_.date_formats.empty()) return;
        maintenance_moved_ = maintenance_.card();
        repair_moved_ = repair_.card();
        // Changes apply in order. A stored date in format A, after changes A to B and B to C, ends
        // in format C like the current cards.
        for (const DateFormatChange& change : base_.date_formats) {
            RewriteDates(maintenance_moved_, change.from, change.to);
            RewriteDates(repair_moved_, change.from, change.to);
        }
    }

    const HistoryBase& base_;
    std::size_t at_ = 0;
    StoredCards<InventoryCard> inventory_;
    StoredCards<MaintenanceCard> maintenance_;
    StoredCards<RepairCard> repair_;
    // The cards with their dates moved, when the format changed.
    MaintenanceCard maintenance_moved_;
    RepairCard repair_moved_;
};

// Card set `i` of the sets now.
struct CardSetNow {
    const InventoryCard& inventory;
    const MaintenanceCard& maintenance;
    const RepairCard& repair;
};

CardSetNow SetAt(const CardSetsNow& now, std::size_t i) {
    // Empty cards used for positions past the end of a shorter maintenance or repair list.
    static const MaintenanceCard kNoMaintenance;
    static const RepairCard kNoRepair;
    // `inventory[i]` is not bounds-checked here; HistoryChanges keeps i below the inventory size.
    return {now.inventory[i], i < now.maintenance.size() ? now.maintenance[i] : kNoMaintenance,
            i < now.repair.size() ? now.repair[i] : kNoRepair};
}

// The rows of one card set that changed since `was`.
void AppendRowEvents(std::vector<HistoryEvent>& events, const StoredCardSets& was,
                     const CardSetNow& now) {
    const InventoryCard& card = now.inventory;
    for (std::size_t k = 0; k < kCardRows; ++k) {
        const MaintenanceAction& before = was.maintenance().rows[k];
        const MaintenanceAction& is = now.maintenance.rows[k];
        // A row is "done" only when it now has a last date that differs from the stored one.
        // Clearing a date records nothing. The value column keeps the previous date.
        if (is.last_date.empty() || is.last_date == before.last_date) continue;
        events.push_back({"done", card.area.str(), card.item.str(), card.inventory_code.str(),
                          is.action.str(), is.last_date.str(), before.last_date.str()});
    }
    for (std::size_t k = 0; k < kCardRows; ++k) {
        const RepairRow& is = now.repair.rows[k];
        // A repair event needs a non-empty row that differs, in any listed field, from the stored
        // row at the same position. The value column carries the down hours.
        if (EmptyRow(is) || SameRow(is, was.repair().rows[k])) continue;
        events.push_back({"repair", card.area.str(), card.item.str(), card.inventory_code.str(),
                          is.problem.str(), is.date.str(), is.down_hours.str()});
    }
}

std::string TwoDigits(long value) {
    // Only the last two decimal digits are kept: 5 gives "05", 130 gives "30".
    return std::string{static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string HistoryPath(const std::string& path) {
    return SiblingPath(path, kHistoryExtension);
}

std::vector<HistoryEvent> HistoryChanges(const HistoryBase& before, const CardSetsNow& now) {
    std::vector<HistoryEvent> events;
    StoredCardSets was(before);
    // Stops at the shorter of the id and inventory lists.
    for (std::size_t i = 0; i < now.ids.size() && i < now.inventory.size(); ++i) {
        // Sets gone from before this one were deleted where they stood.
        for (; was.more() && was.id() < now.ids[i]; was.Next())
            AppendSetEvent(events, "deleted", was.inventory());
        // Same identity: the set survived, so its rows are compared and the stored side moves on.
        if (was.more() && was.id() == now.ids[i]) {
            AppendRowEvents(events, was, SetAt(now, i));
            was.Next();
        } else {
            AppendSetEvent(events, "added", now.inventory[i]);
        }
    }
    // Stored sets beyond the last current identity were all deleted.
    for (; was.more(); was.Next()) AppendSetEvent(events, "deleted", was.inventory());
    return events;
}

std::string HistoryTime(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    // tm_gmtoff is seconds east of UTC. For example, -18000 gives -300 minutes and so "-05:00";
    // 19800 gives 330 and so "+05:30".
    const long offset = local.tm_gmtoff / 60;
    const long minutes = offset < 0 ? -offset : offset;
    return std::string(text) + (offset < 0 ? '-' : '+') + TwoDigits(minutes / 60) + ":" +
           TwoDigits(minutes % 60);
}

HistoryStamp StampNow(std::string_view program) {
    return {HistoryTime(std::time(nullptr)), std::string(program), ThisProcess(program).user};
}

std::string HistoryLines(const std::vector<HistoryEvent>& events, const HistoryStamp& stamp,
                         bool with_header) {
    std::string out;
    // The header ends in LF like every line, so the CSV stays uniform.
    if (with_header) out = std::string(kHistoryHeader) + "\n";
    for (const HistoryEvent& e : events) {
        // The event name is copied as it is; all the texts from the card data are converted from
        // Windows-1252 to UTF-8.
        const std::array<std::string, kHistoryColumnCount> fields = {
            stamp.time,
            stamp.program,
            stamp.user,
            std::string(e.event),
            Cp1252ToUtf8(e.area),
            Cp1252ToUtf8(e.item),
            Cp1252ToUtf8(e.inventory_code),
            Cp1252ToUtf8(e.detail),
            Cp1252ToUtf8(e.date),
            Cp1252ToUtf8(e.value),
        };
        // CsvLine quotes each field as needed and ends the line with LF.
        out += CsvLine(fields, "\n");
    }
    return out;
}

}  // namespace zore::maint
