#include "maintenance/calendar.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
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
std::string IcsDate(DayNumber day) {
    const CalendarDate date = FromDayNumber(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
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

std::string IcsText(std::string_view cp1252) {
    std::string escaped;
    escaped.reserve(cp1252.size() + 8);
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        const char c = cp1252[i];
        switch (c) {
            case '\\':
            case ';':
            case ',':
                escaped += '\\';
                escaped += c;
                break;
            case '\r':
                if (i + 1 < cp1252.size() && cp1252[i + 1] == '\n') ++i;
                escaped += "\\n";
                break;
            case '\n':
                escaped += "\\n";
                break;
            default: {
                const auto byte = static_cast<unsigned char>(c);
                const bool control = (byte < 0x20 && c != '\t') || byte == 0x7F;
                escaped += control ? ' ' : c;
            }
        }
    }
    return Cp1252ToUtf8(escaped);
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

// A property line: its name and parameters, a colon, and its value (UTF-8).
void AppendProperty(std::string& out, std::string_view name, std::string_view value) {
    std::string line(name);
    line += ':';
    line += value;
    AppendFolded(out, line);
}

// "Inventory code: CODE", "Every N days" or "Once", "Last done: DATE", and
// for an overdue job "Overdue: was due DATE", one a line (Windows-1252).
std::string Description(const InventoryCard& card, const MaintenanceAction& row,
                        const ForecastJob& job) {
    std::string text = "Inventory code: ";
    text += card.inventory_code.view();
    text += '\n';
    text +=
        job.interval == 0 ? std::string("Once") : "Every " + std::to_string(job.interval) + " days";
    text += "\nLast done: ";
    text += row.last_date.view();
    if (job.overdue) {
        text += "\nOverdue: was due ";
        text += row.next_date.view();
    }
    return text;
}

struct EventStamp {
    std::string dtstamp;
    std::string sequence;
    std::string until;
};

void AppendEvent(std::string& out, const DataSet& data, const Forecast& forecast,
                 const ForecastJob& job, const std::string& uid, const EventStamp& stamp) {
    const InventoryCard& card = data.inventory()[job.card];
    const MaintenanceAction& row = MaintenanceOf(data, job.card).rows[job.row];
    out += "BEGIN:VEVENT\r\n";
    AppendProperty(out, "UID", uid);
    AppendProperty(out, "DTSTAMP", stamp.dtstamp);
    AppendProperty(out, "SEQUENCE", stamp.sequence);
    AppendProperty(out, "DTSTART;VALUE=DATE", IcsDate(job.first));
    AppendProperty(out, "DTEND;VALUE=DATE", IcsDate(job.first + 1));
    if (job.interval != 0)
        AppendProperty(
            out, "RRULE",
            "FREQ=DAILY;INTERVAL=" + std::to_string(job.interval) + ";UNTIL=" + stamp.until);
    std::string summary(row.action.view());
    summary += " - ";
    summary += card.item.view();
    AppendProperty(out, "SUMMARY", IcsText(summary));
    AppendProperty(out, "LOCATION", IcsText(forecast.areas[job.area]));
    AppendProperty(out, "DESCRIPTION", IcsText(Description(card, row, job)));
    out += "TRANSP:TRANSPARENT\r\n";
    out += "END:VEVENT\r\n";
}

}  // namespace

void WriteCalendar(const DataSet& data, const Forecast& forecast, std::string_view title,
                   ExportTime time, ByteSink& sink) {
    std::string out;
    out +=
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//zore//Maintenance forecast//EN\r\n"
        "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\n";
    AppendProperty(out, "X-WR-CALNAME", IcsText("Maintenance - " + std::string(title)));
    const EventStamp stamp{IcsDateTime(time), std::to_string(SequenceOf(time)),
                           IcsDate(forecast.period.horizon)};
    // Card sets of the same code and item are told apart in list order.
    std::map<std::pair<std::string_view, std::string_view>, std::vector<std::uint32_t>> same;
    for (const ForecastJob& job : forecast.jobs) {
        const InventoryCard& card = data.inventory()[job.card];
        same[{card.inventory_code.view(), card.item.view()}].push_back(job.card);
    }
    for (auto& [key, cards] : same) {
        std::sort(cards.begin(), cards.end());
        cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
    }
    // Large chunks: each write(2) saved costs more than the memory.
    constexpr std::size_t kChunk = 1024 * 1024;
    for (const ForecastJob& job : forecast.jobs) {
        const InventoryCard& card = data.inventory()[job.card];
        const auto& cards = same[{card.inventory_code.view(), card.item.view()}];
        const auto copy = static_cast<std::size_t>(
            std::lower_bound(cards.begin(), cards.end(), job.card) - cards.begin() + 1);
        AppendEvent(out, data, forecast, job,
                    EventUid(card.inventory_code, card.item, job.row, copy), stamp);
        if (out.size() >= kChunk) {
            sink.Append(out);
            out.clear();
        }
    }
    out += "END:VCALENDAR\r\n";
    sink.Append(out);
}

}  // namespace zore::maint
