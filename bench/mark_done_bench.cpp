// Mark done over all areas of a set of 16,380 card sets whose every
// maintenance job is due (81,900 entries), in zore's main window on Qt's
// offscreen platform: from the command until the dialog of the due jobs has
// been shown and painted once. The area is chosen and the jobs' dialog
// cancelled as soon as each is shown, so the set stays as it was.
//
//   BM_MarkDoneShown  the command to the jobs' dialog painted
//
// Run with --benchmark_repetitions=9 --benchmark_report_aggregates_only and
// compare the "min" rows. The program's settings lie in a scratch directory
// under $ZORE_BENCH_DIR, or /dev/shm.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "bench_scratch.h"
#include "bench_texts.h"
#include "common/text/dates.h"
#include "desktop/app_dialog.h"
#include "desktop/main_window.h"
#include "desktop/qt_port.h"
#include "maintenance/dialogs.h"
#include "maintenance/program.h"

namespace zore {
namespace {

using bench::Filled;
using Clock = std::chrono::steady_clock;

const DayNumber kToday = ToDayNumber(15, 3, 2024);
constexpr std::size_t kAreas = 7;

// Every job due: the next dates lie from 20 days ago to today.
maint::DataSet AllDueSet() {
    maint::DataSet set;
    set.FillDefaults();
    for (std::size_t i = 0; i < kMaxListItems; ++i) {
        const std::string area = "Area " + std::to_string(i % kAreas);
        const std::string item = Filled(35, i * 7919 % kMaxListItems);
        maint::MaintenanceCard jobs{.area = area, .item = item};
        for (std::size_t k = 0; k < maint::kCardRows; ++k) {
            const DayNumber next = kToday - static_cast<DayNumber>((i + k) % 21);
            jobs.rows[k] = {.action = Filled(22, i + k),
                            .interval_days = "30",
                            .last_date = DayNumberToText("dd/mm/yy", next - 30),
                            .next_date = DayNumberToText("dd/mm/yy", next)};
        }
        if (set.AddCardSet({.area = area, .item = item, .inventory_code = Filled(10, i)}, jobs,
                           {.area = area, .item = item}) != AddResult::kAdded)
            throw std::runtime_error("card lists full too early");
    }
    return set;
}

// Answers the two dialogs of Mark done once each is shown: all areas in the
// first; the second is painted, its time taken, and cancelled.
class Answerer : public QObject {
  public:
    std::optional<Clock::time_point> shown;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<desktop::AppDialog*>(watched);
        if (!dialog || event->type() != QEvent::Show) return false;
        QTimer::singleShot(0, dialog, [this, dialog] {
            if (auto* areas =
                    qobject_cast<QComboBox*>(dialog->Control(maint::kMarkDoneAreaControl))) {
                areas->setCurrentIndex(0);
                dialog->done(kIdOk);
                return;
            }
            dialog->repaint();
            shown = Clock::now();
            dialog->done(kIdCancel);
        });
        return false;
    }
};

void BM_MarkDoneShown(benchmark::State& state) {
    const bench::ScratchDir scratch("zore-mark-done-bench");
    ScopedToday today(kToday);
    desktop::QtPort port;
    port.UseSettings(std::make_unique<QSettings>(
        QString::fromStdString(scratch.File("settings.ini")), QSettings::IniFormat));
    maint::MaintenanceProgram program(port);
    // New makes the data commands available; the set then takes its place.
    program.Dispatch(maint::kCmdNew);
    program.data() = AllDueSet();
    desktop::MainWindow window(program, port);
    window.resize(1024, 768);
    window.show();
    QApplication::processEvents();
    Answerer answerer;
    qApp->installEventFilter(&answerer);
    for (auto _ : state) {
        // A change before each command, as marking jobs done makes one: the
        // jobs due are found anew.
        maint::MaintenanceCard first = program.data().maintenance()[0];
        program.data().ReplaceMaintenanceCard(0, std::move(first));
        answerer.shown.reset();
        const Clock::time_point start = Clock::now();
        program.Dispatch(maint::kCmdMarkDone);
        if (!answerer.shown) {
            state.SkipWithError("the jobs' dialog was not shown");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*answerer.shown - start).count());
    }
    qApp->removeEventFilter(&answerer);
}

}  // namespace
}  // namespace zore

BENCHMARK(zore::BM_MarkDoneShown)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
