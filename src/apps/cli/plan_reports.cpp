/*
 * Runs the forecast, calendar export and reliability subcommands on a loaded set, for one area or
 * all of them. Each first prints the load warnings and refuses an unknown area through Prepare. It
 * then builds its figures from a ListingModel over the maintenance data, prints per-row notices on
 * stderr and writes through WriteOutput. Finish decides the exit status, so output still goes out
 * from a set that did not read cleanly.
 */
#include "cli/plan_reports.h"

#include <ostream>

#include "cli/arguments.h"
#include "cli/output.h"
#include "common/text/cp1252.h"
#include "maintenance/forecast.h"
#include "maintenance/reliability.h"

namespace zore::cli {

namespace {

// The area's name, or all areas; a usage error is not the case here: the
// area was read from the command line already.
std::optional<std::string_view> AreaOf(const PlanOutput& plan) {
    // The view points into plan.area, so it is valid only while plan lives.
    if (plan.area) return std::string_view(*plan.area);
    return std::nullopt;
}

// The output goes out even from a set that did not read cleanly; the exit
// status then says so.
int Finish(int written, const LoadedSet& set) {
    // A write's nonzero status is returned as it is. A write that returns 0 gives 1 when the
    // maintenance report is not ok. The spare-parts report is not looked at.
    if (written != 0) return written;
    return set.maintenance_report.ok() ? 0 : 1;
}

// The set is read; an unknown area is refused. nullopt when all is well.
std::optional<int> Prepare(const LoadedSet& set, const PlanOutput& plan, Io& io) {
    WarnAboutLoad(set.maintenance_report, io.err);
    // Without an area only the warnings happen. With one, RefuseUnknownArea's result is returned,
    // and the caller stops on any status it holds.
    if (plan.area) return RefuseUnknownArea(set.maintenance, *plan.area, io);
    return std::nullopt;
}

// Rows left out because their next date does not read, each on a line.
void WarnAboutNextDates(const maint::DataSet& data, const maint::Forecast& forecast,
                        std::ostream& err) {
    for (const maint::UnreadNextDate& unread : forecast.unread) {
        const maint::MaintenanceAction& row =
            maint::MaintenanceOf(data, unread.card).rows[unread.row];
        // unread.card indexes both the inventory and, through MaintenanceOf, the maintenance
        // cards. The row is counted from one, so index 0 reads "row 1". The stored Windows-1252
        // texts are converted to UTF-8.
        err << "zore-cli: " << Cp1252ToUtf8(data.inventory()[unread.card].item) << ", row "
            << unread.row + 1 << ": next date \"" << Cp1252ToUtf8(row.next_date)
            << "\" is not a date (" << data.date_mask() << "); left out\n";
    }
}

maint::Forecast MakeForecast(const LoadedSet& set, const PlanOutput& plan, int weeks,
                             DayNumber today, Io& io) {
    maint::ListingModel model(set.maintenance);
    // Rows whose next date does not read come back in forecast.unread rather than in the forecast.
    maint::Forecast forecast =
        maint::MakeForecast(model, AreaOf(plan), maint::PeriodOf(today, weeks));
    WarnAboutNextDates(set.maintenance, forecast, io.err);
    return forecast;
}

}  // namespace

TextOrCsv ParseTextOrCsv(const std::string& text) {
    if (text == "text") return TextOrCsv::kText;
    if (text == "csv") return TextOrCsv::kCsv;
    // Any other word reaches UsageError, "CSV" included, since the match is exact.
    UsageError("--format: \"" + text + "\" is none of text, csv");
}

int ParseWeeks(const std::string& text) {
    const std::optional<int> weeks = maint::ReadForecastWeeks(text);
    if (!weeks)
        UsageError("--weeks: \"" + text + "\" is not a whole number of weeks from " +
                   std::to_string(maint::kMinForecastWeeks) + " to " +
                   std::to_string(maint::kMaxForecastWeeks));
    return *weeks;
}

int ForecastReport(const LoadedSet& set, const PlanOutput& plan, int weeks, Io& io) {
    if (std::optional<int> refused = Prepare(set, plan, io)) return *refused;
    const maint::DataSet& data = set.maintenance;
    const maint::Forecast forecast = MakeForecast(set, plan, weeks, Today(), io);
    const bool csv = plan.format == TextOrCsv::kCsv;
    return Finish(WriteOutput(plan.output, io,
                              [&](ByteSink& sink) {
                                  if (csv)
                                      maint::WriteForecastCsv(data, forecast, sink);
                                  else
                                      maint::WriteForecastText(data, forecast, AreaOf(plan), sink);
                              }),
                  set);
}

int CalendarExport(const LoadedSet& set, const PlanOutput& plan, int weeks, maint::ExportTime time,
                   Io& io) {
    if (std::optional<int> refused = Prepare(set, plan, io)) return *refused;
    const maint::Forecast forecast = MakeForecast(set, plan, weeks, Today(), io);
    const std::string title = plan.area ? *plan.area : std::string("all areas");
    return Finish(WriteOutput(plan.output, io,
                              [&](ByteSink& sink) {
                                  maint::WriteCalendar(set.maintenance, forecast, title, time,
                                                       sink);
                              }),
                  set);
}

int ReliabilityReport(const LoadedSet& set, const PlanOutput& plan, maint::DayRange range, Io& io) {
    if (std::optional<int> refused = Prepare(set, plan, io)) return *refused;
    const maint::DataSet& data = set.maintenance;
    const maint::ReliabilityPeriod twelve_months = maint::LastTwelveMonths(Today());
    // Each missing end falls back to the same end of the last twelve months, so --from alone keeps
    // that period's end.
    const maint::ReliabilityPeriod period{range.from.value_or(twelve_months.from),
                                          range.to.value_or(twelve_months.to)};
    // A start after the end is a usage error; equal ends hold one day.
    if (period.from > period.to)
        UsageError("the period from " + FormatIsoDate(FromDayNumber(period.from)) + " to " +
                   FormatIsoDate(FromDayNumber(period.to)) + " holds no day");
    maint::ListingModel model(data);
    const maint::ReliabilityFigures figures = maint::Reliability(model, AreaOf(plan), period);
    for (const maint::ReliabilityNotice& n : figures.notices)
        io.err << "zore-cli: " << Cp1252ToUtf8(data.inventory()[n.notice.card].item) << ", repair "
               << n.notice.row + 1 << ": "
               << Cp1252ToUtf8(maint::NoticeText(n.notice, data.date_mask())) << '\n';
    // The report is made whole first, so the text overload of WriteOutput sends it.
    const std::string text = plan.format == TextOrCsv::kCsv
                                 ? maint::ReliabilityCsv(data, figures)
                                 : maint::ReliabilityText(data, figures, AreaOf(plan), Today());
    return Finish(WriteOutput(text, plan.output, io), set);
}

}  // namespace zore::cli
