// A small program for the desktop tests: its own menu table, and a record
// of everything the main window and the report windows asked of it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/program/program.h"

namespace zore::test {

// Counts each paint and close call so tests can check what the report windows asked for. The title
// fills a light grey 250 by 250 square, the header draws "Header", and each body band draws "Row"
// at its own top.
class FakeReportView : public ReportView {
  public:
    // Returned as is by BodyHeight; at 0 the body reports no height to draw.
    int body_height = 0;
    std::vector<std::pair<int, int>> body_bands;  // (top, bottom) of each PaintBody
    int title_paints = 0;
    int header_paints = 0;
    int header_closed = 0;
    int body_closed = 0;

    void PaintTitle(Canvas& canvas) override {
        ++title_paints;
        canvas.SetBrush(kLightGrey);
        canvas.DrawRect(0, 0, 250, 250);
    }
    void PaintHeader(Canvas& canvas) override {
        ++header_paints;
        canvas.DrawText(3, 9, "Header", TextAlign::kLeft);
    }
    void PaintBody(Canvas& canvas, int top, int bottom) override {
        body_bands.emplace_back(top, bottom);
        canvas.DrawText(3, top, "Row", TextAlign::kLeft);
    }
    int BodyHeight() override { return body_height; }
    void HeaderClosed() override { ++header_closed; }
    void BodyClosed() override { ++body_closed; }
};

// The menu table the main window builds its bar from. The sixth field set to true puts a separator
// before the entry, and on a submenu's first entry, before the submenu. A double slash in a path
// stands for one slash in a title, so "&Repairs//Downtime" becomes a single popup named
// "&Repairs/Downtime". Ids 2 and 3 carry Ctrl+O and Ctrl+Q for the shortcut tests.
inline constexpr MenuEntry kFakeCommands[] = {
    {1, "&File", "&New"},
    {2, "&File", "&Open...", InitialState::kAfterNewOrOpen, 0, true, "Ctrl+O"},
    {3, "&File", "E&xit", InitialState::kAvailable, 0, true, "Ctrl+Q", true},
    {10, "&Lists", "&Plain"},
    {11, "&Lists/&Report", "&Display", InitialState::kAvailable, 0, true},
    {12, "&Lists/&Report", "&Print"},
    {13, "&Lists/&Report", "&File", InitialState::kAvailable, 0, true},
    {20, "&Repairs//Downtime", "&Card"},
    {30, "&Help", "&About..."},
};

// Records every call the desktop code makes, in call order. The fields hold either what a call
// returns or the record of calls made.
class FakeProgram : public Program {
  public:
    std::vector<int> dispatched;
    std::vector<HelpKey> help_keys;
    int activations = 0;
    int close_requests = 0;
    // Returned by CloseRequested, so a test can let a close through or refuse it.
    bool allow_close = true;
    FakeReportView reports;
    // Passed on unchanged by WindowTitle. Tests change it, then refresh the window or trigger a
    // command.
    std::string title = "Main Fake Menu";
    std::vector<std::string> recent;  // the data sets opened last
    // The paths OpenRecent was given, in order.
    std::vector<std::string> opened_recent;

    std::string WindowTitle() const override { return title; }
    std::span<const MenuEntry> Commands() const override { return kFakeCommands; }
    void Dispatch(int id) override { dispatched.push_back(id); }
    void HandleHelpKey(HelpKey key) override { help_keys.push_back(key); }
    void FirstActivation() override { ++activations; }
    bool CloseRequested() override {
        ++close_requests;
        return allow_close;
    }
    // Does nothing, so the fake never opens a data set.
    void OpenFromCommandLine(const std::string&) override {}
    std::vector<std::string> RecentDataSets() const override { return recent; }
    void OpenRecent(const std::string& path) override { opened_recent.push_back(path); }
    ReportView& Reports() override { return reports; }
    std::string_view HelpFile() const override { return "ZORE.HLP"; }
    // Fixed context for each dialog's Help. The help test expects a section for it.
    int DialogHelpContext() const override { return 2015; }
};

}  // namespace zore::test
