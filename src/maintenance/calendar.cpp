#include "maintenance/calendar.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

#include "common/text/cp1252.h"

namespace zore::maint {

namespace {

constexpr std::size_t kFoldOctets = 75;
constexpr int kSecondsPerDay = 86400;
constexpr std::string_view kCrLf = "\r\n";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of text[at, at + count) as a number; nothing when one is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYYMMDD", as a DATE value holds it.
// Appends "YYYYMMDD", as a DATE value holds it.
void AppendIcsDate(std::string& out, DayNumber day) {
    const CalendarDate date = FromDayNumber(day);
    char text[8];
    const auto put = [&text](std::size_t end, int value, int digits) {
        for (int i = 0; i < digits; ++i, value /= 10)
            text[end - static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(3, date.year, 4);
    put(5, date.month, 2);
    put(7, date.day, 2);
    out.append(text, sizeof text);
}

std::string IcsDate(DayNumber day) {
    std::string text;
    AppendIcsDate(text, day);
    return text;
}

bool IsUidByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void AppendUidPart(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUidByte(byte)) {
            out += c;
        } else {
            out += '_';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
}

}  // namespace

std::optional<ExportTime> ParseExportTime(std::string_view text) {
    // YYYY-MM-DDThh:mm:ssZ
    constexpr std::size_t kLength = 20;
    if (text.size() != kLength || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2),
               second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    const std::optional<CalendarDate> date = ParseIsoDate(text.substr(0, 10));
    if (!date) return std::nullopt;
    return ExportTime{ToDayNumber(date->day, date->month, date->year),
                      (*hour * 60 + *minute) * 60 + *second};
}

ExportTime ExportTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return {ToDayNumber(utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900),
            (utc.tm_hour * 60 + utc.tm_min) * 60 + utc.tm_sec};
}

std::string IcsDateTime(ExportTime time) {
    const int hour = time.second / 3600, minute = time.second / 60 % 60, second = time.second % 60;
    char text[16];
    std::snprintf(text, sizeof text, "T%02d%02d%02dZ", hour, minute, second);
    return IcsDate(time.day) + text;
}

long SequenceOf(ExportTime time) {
    const DayNumber epoch = ToDayNumber(1, 1, 2000);
    return (static_cast<long>(time.day) - epoch) * kSecondsPerDay + time.second;
}

namespace {

// A byte that goes into a TEXT value as it is: printable ASCII but the
// escaped ones.
constexpr std::array<bool, 256> kPlainTextBytes = [] {
    std::array<bool, 256> plain{};
    for (int b = 0x20; b < 0x7F; ++b) plain[static_cast<std::size_t>(b)] = true;
    plain['\t'] = true;
    plain['\\'] = plain[';'] = plain[','] = false;
    return plain;
}();

}  // namespace

void AppendIcsText(std::string& out, std::string_view cp1252) {
    std::size_t i = 0;
    while (i < cp1252.size()) {
        // A run of bytes that go as they are, in one append.
        std::size_t end = i;
        while (end < cp1252.size() && kPlainTextBytes[static_cast<unsigned char>(cp1252[end])])
            ++end;
        out.append(cp1252, i, end - i);
        if (end == cp1252.size()) return;
        i = end;
        const char c = cp1252[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == ';' || c == ',') {
            out += '\\';
            out += c;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n') ++i;
            out += "\\n";
        } else if (byte < 0x80) {  // a control character
            out += ' ';
        } else {
            char utf8[4];
            out.append(utf8, WriteCp1252ByteAsUtf8(c, utf8));
        }
        ++i;
    }
}

std::string IcsText(std::string_view cp1252) {
    std::string text;
    AppendIcsText(text, cp1252);
    return text;
}

void AppendFolded(std::string& out, std::string_view line) {
    std::size_t room = kFoldOctets;
    while (line.size() > room) {
        std::size_t cut = room;
        // Never between the bytes of one character: back to its first byte.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out += line.substr(0, cut);
        out += kCrLf;
        out += ' ';
        line.remove_prefix(cut);
        room = kFoldOctets - 1;
    }
    out += line;
    out += kCrLf;
}

std::string EventUid(std::string_view inventory_code, std::string_view item, std::size_t row,
                     std::size_t copy) {
    std::string uid;
    AppendUidPart(uid, Cp1252ToUtf8(inventory_code));
    uid += '.';
    AppendUidPart(uid, Cp1252ToUtf8(item));
    uid += '.' + std::to_string(row + 1);
    if (copy > 1) uid += '.' + std::to_string(copy);
    uid += "@zore";
    return uid;
}

// --- The calendar ------------------------------------------------------------

namespace {

// The number of each card set among those of the same inventory code and
// item, in list order (1 for the first); 0 for a card without a job.
// `by_card` holds the jobs in the order of their cards.
std::vector<std::uint16_t> CopyNumbers(const DataSet& data, const Forecast& forecast,
                                       const std::vector<std::uint32_t>& by_card) {
    const auto texts = [&data](std::uint32_t c) {
        const InventoryCard& card = data.inventory()[c];
        return std::pair(card.inventory_code.view(), card.item.view());
    };
    // Cards with their code and item hashed, in list order for equal hashes;
    // only cards of equal hashes are compared.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> hashed;
    for (const std::uint32_t j : by_card) {
        const std::uint32_t card = forecast.jobs[j].card;
        if (!hashed.empty() && hashed.back().second == card) continue;
        const auto [code, item] = texts(card);
        std::uint64_t hash = 14695981039346656037u;  // FNV-1a
        for (const std::string_view text : {code, std::string_view("\x1F", 1), item})
            for (const char c : text)
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
        hashed.emplace_back(hash, card);
    }
    std::sort(hashed.begin(), hashed.end());
    std::vector<std::uint16_t> copy(data.inventory().size(), 0);
    for (std::size_t i = 0; i < hashed.size(); ++i) {
        std::uint16_t number = 1;
        for (std::size_t e = i; e-- > 0 && hashed[e].first == hashed[i].first;)
            if (texts(hashed[e].second) == texts(hashed[i].second)) ++number;
        copy[hashed[i].second] = number;
    }
    return copy;
}

// Writes the events of the jobs, card by card: the texts of a card (its UID's
// start, its item, its code) are made once for its jobs.
class EventWriter {
  public:
    EventWriter(const DataSet& data, const Forecast& forecast, ExportTime time,
                const std::vector<std::uint32_t>& by_card)
        : data_(data), copies_(CopyNumbers(data, forecast, by_card)) {
        // The days an event can start or end on, written once.
        first_day_ = forecast.period.today;
        for (DayNumber day = first_day_; day <= forecast.period.horizon + 1; ++day)
            AppendIcsDate(days_, day);
        stamp_ = "DTSTAMP:" + IcsDateTime(time) +
                 "\r\nSEQUENCE:" + std::to_string(SequenceOf(time)) + "\r\n";
        until_ = ";UNTIL=" + IcsDate(forecast.period.horizon);
        for (const std::string& area : forecast.areas) {
            std::string location = "LOCATION:";
            AppendIcsText(location, area);
            locations_.push_back(std::move(location));
        }
    }

    void Append(std::string& out, const ForecastJob& job) {
        if (job.card != card_) Start(job.card);
        const MaintenanceAction& row = MaintenanceOf(data_, job.card).rows[job.row];
        out += "BEGIN:VEVENT\r\n";
        line_ = uid_start_;
        line_ += static_cast<char>('1' + job.row);
        if (copies_[job.card] > 1) line_ += '.' + std::to_string(copies_[job.card]);
        line_ += "@zore";
        AppendFolded(out, line_);
        out += stamp_;
        out += "DTSTART;VALUE=DATE:";
        out += Day(job.first);
        out += "\r\nDTEND;VALUE=DATE:";
        out += Day(job.first + 1);
        out += "\r\n";
        if (job.interval != 0) {
            out += "RRULE:FREQ=DAILY;INTERVAL=";
            out += std::to_string(job.interval);
            out += until_;
            out += "\r\n";
        }
        line_ = "SUMMARY:";
        AppendIcsText(line_, row.action);
        line_ += " - ";
        line_ += item_;
        AppendFolded(out, line_);
        AppendFolded(out, locations_[job.area]);
        // "Inventory code: CODE", "Every N days" or "Once", "Last done:
        // DATE", and for an overdue job "Overdue: was due DATE", one a line.
        line_ = description_start_;
        if (job.interval == 0) {
            line_ += "Once";
        } else {
            line_ += "Every ";
            line_ += std::to_string(job.interval);
            line_ += " days";
        }
        line_ += "\\nLast done: ";
        AppendIcsText(line_, row.last_date);
        if (job.overdue) {
            line_ += "\\nOverdue: was due ";
            AppendIcsText(line_, row.next_date);
        }
        AppendFolded(out, line_);
        out += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
    }

  private:
    static constexpr std::size_t kDateSize = 8;  // YYYYMMDD
    std::string_view Day(DayNumber day) const {
        const auto at = static_cast<std::size_t>(day - first_day_) * kDateSize;
        return std::string_view(days_).substr(at, kDateSize);
    }

    void Start(std::uint32_t card_index) {
        const InventoryCard& card = data_.inventory()[card_index];
        card_ = card_index;
        uid_start_ = "UID:" + EventUid(card.inventory_code, card.item, 0);
        uid_start_.resize(uid_start_.size() - std::string_view("1@zore").size());
        item_ = IcsText(card.item);
        description_start_ = "DESCRIPTION:";
        AppendIcsText(description_start_,
                      "Inventory code: " + std::string(card.inventory_code) + "\n");
    }

    const DataSet& data_;
    std::vector<std::uint16_t> copies_;
    DayNumber first_day_ = 0;
    std::string days_;
    std::string stamp_, until_;
    std::vector<std::string> locations_;
    std::uint32_t card_ = std::numeric_limits<std::uint32_t>::max();
    std::string uid_start_, item_, description_start_;
    std::string line_;  // the line being made, kept for its memory
};

}  // namespace

void WriteCalendar(const DataSet& data, const Forecast& forecast, std::string_view title,
                   ExportTime time, ByteSink& sink) {
    std::string out;
    out +=
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//zore//Maintenance forecast//EN\r\n"
        "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\n";
    std::string name = "X-WR-CALNAME:";
    AppendIcsText(name, "Maintenance - " + std::string(title));
    AppendFolded(out, name);
    // The events go card by card in list order, where the cards lie in
    // memory; a calendar does not mind their order. Large chunks: each
    // write(2) saved costs more than the memory.
    constexpr std::size_t kChunk = 1024 * 1024;
    out.reserve(kChunk + kChunk / 4);
    const std::vector<std::uint32_t> by_card = JobsByCard(forecast);
    EventWriter events(data, forecast, time, by_card);
    for (const std::uint32_t j : by_card) {
        events.Append(out, forecast.jobs[j]);
        if (out.size() >= kChunk) {
            sink.Append(out);
            out.clear();
        }
    }
    out += "END:VCALENDAR\r\n";
    sink.Append(out);
}

}  // namespace zore::maint
