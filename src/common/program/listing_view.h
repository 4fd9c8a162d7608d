// The report view of both programs: the title window, the body's lines
// laid out once and painted band by band, and what closing a window ends
// (the program sets the marks when it opens the windows). Each program
// supplies a Setup: its words, what its listings depend on, and how its
// header and its lines are drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/program/port.h"
#include "common/program/report_output.h"
#include "common/text/dates.h"

namespace zore {

// `Listing` names a program's listing types: its `Model` (the listing
// model), `State` (its listing state: its ListingMarks, its `kinds`, and
// `Listed()`, what it says is listed) and `Line` (one line of the body).
template <class Listing>
class ListingViewBase : public ReportView {
  public:
    using Model = typename Listing::Model;
    using State = typename Listing::State;
    using Line = typename Listing::Line;
    using Kinds = decltype(State::kinds);
    using Listed = std::remove_cvref_t<decltype(std::declval<const State&>().Listed())>;

    // Everything the body's lines depend on.
    struct LayoutKey {
        std::uint64_t version = 0;
        Kinds kinds;
        Listed listed;
        DayNumber today = kNoDate;  // for listings that change with the day
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };

    // How a program's view differs from the others'.
    struct Setup {
        TitleWindowText title;
        Kinds ended_by_header;  // the kinds that closing the header window ends
        bool by_day;            // the body's lines change with the day
        void (*draw_header)(Canvas& canvas, const State& state, std::string_view date);
        std::vector<Line> (*lay_out)(Model& model, const LayoutKey& key);
        void (*draw_line)(Canvas& canvas, const Model& model, const Line& line, int y);
    };

    ListingViewBase(Model& model, State& state, const Setup& setup)
        : model_(model), state_(state), setup_(setup) {}

    void PaintTitle(Canvas& canvas) override { PaintTitleWindow(canvas, setup_.title); }

    void PaintHeader(Canvas& canvas) override {
        setup_.draw_header(canvas, state_, DayNumberToText(model_.data().date_mask(), Today()));
    }

    void PaintBody(Canvas& canvas, int top, int bottom) override {
        PaintVisibleLines(
            canvas, Layout(), top, bottom,
            [this](Canvas& c, const Line& line, int y) { setup_.draw_line(c, model_, line, y); });
    }

    int BodyHeight() override { return BodyContentHeight(Layout().size()); }

    void HeaderClosed() override {
        state_.header_mark = false;
        state_.kinds &= ~setup_.ended_by_header;
    }

    // Closing the body ends every listing.
    void BodyClosed() override {
        state_.body_mark = false;
        state_.kinds.reset();
    }

  private:
    // The body's lines, worked out again only when what they depend on
    // changed; a repaint or a scroll reuses them.
    const std::vector<Line>& Layout() {
        const std::uint64_t version = model_.data().version();
        const DayNumber today = setup_.by_day ? Today() : kNoDate;
        decltype(auto) listed = state_.Listed();
        if (!layout_key_ || layout_key_->version != version || layout_key_->kinds != state_.kinds ||
            layout_key_->today != today || !(layout_key_->listed == listed)) {
            LayoutKey key{version, state_.kinds, Listed(listed), today};
            layout_ = setup_.lay_out(model_, key);
            layout_key_ = std::move(key);
        }
        return layout_;
    }

    Model& model_;
    State& state_;
    Setup setup_;
    std::optional<LayoutKey> layout_key_;
    std::vector<Line> layout_;
};

}  // namespace zore
