// What the command tests of the maintenance program share: the program on
// a scripted port, dialog answers by control id, and card sets to work on.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "maintenance/dialogs.h"
#include "maintenance/program.h"
#include "maintenance/strings.h"
#include "support/fake_port.h"
#include "support/test_support.h"

namespace zore::maint::testing {

// What the user does in a dialog: types texts, picks list entries, closes
// it with a button. `seen` receives the form as the program filled it.
using Texts = std::vector<std::pair<int, std::string>>;
using Picks = std::vector<std::pair<int, int>>;

inline test::DialogAnswer Fill(Texts texts, Picks picks, int button = kIdOk,
                               DialogForm* seen = nullptr) {
    return [=](const DialogLayout&, DialogForm& form) {
        if (seen) *seen = form;
        for (const auto& [id, text] : texts) form[id].text = text;
        for (const auto& [id, index] : picks) form[id].selected = index;
        return button;
    };
}
inline test::DialogAnswer Type(Texts texts, int button = kIdOk, DialogForm* seen = nullptr) {
    return Fill(std::move(texts), {}, button, seen);
}
inline test::DialogAnswer Pick(int control, int index, int button = kIdOk,
                               DialogForm* seen = nullptr) {
    return Fill({}, {{control, index}}, button, seen);
}
// Checks the entries `entries` of check list `control`, types `texts`.
inline test::DialogAnswer Check(int control, std::vector<std::size_t> entries, Texts texts = {},
                                int button = kIdOk, DialogForm* seen = nullptr) {
    return [=](const DialogLayout&, DialogForm& form) {
        if (seen) *seen = form;
        for (const auto& [id, text] : texts) form[id].text = text;
        std::vector<bool>& checked = form[control].checked;
        for (std::size_t entry : entries)
            if (entry < checked.size()) checked[entry] = true;
        return button;
    };
}
inline test::DialogAnswer Press(int button, DialogForm* seen = nullptr) {
    return Fill({}, {}, button, seen);
}

inline InventoryCard Inventory(std::string area, std::string item, std::string code) {
    InventoryCard card;
    card.area = std::move(area);
    card.item = std::move(item);
    card.inventory_code = std::move(code);
    return card;
}

inline void AddSet(DataSet& data, const std::string& area, const std::string& item,
                   const std::string& code, MaintenanceCard maintenance = {},
                   RepairCard repair = {}) {
    maintenance.area = repair.area = area;
    maintenance.item = repair.item = item;
    ASSERT_EQ(data.AddCardSet(Inventory(area, item, code), maintenance, repair), AddResult::kAdded);
}

inline bool ShownString(const test::FakePort& port, int id) {
    for (const auto& m : port.messages)
        if (m.string_id == id) return true;
    return false;
}

class MaintProgramTest : public ::testing::Test {
  protected:
    test::FakePort port;
    MaintenanceProgram program{port};

    DataSet& data() { return program.data(); }
    void Run(int command) { program.Dispatch(command); }

    // File New, then forget what it showed and that it changed the data.
    void StartNewDataSet() {
        Run(kCmdNew);
        data().set_changed_flag(false);
        Forget();
    }
    void Forget() {
        port.events.clear();
        port.messages.clear();
    }
    // Selects the card set of `area` at `entry` of the item list through
    // Select/Edit, leaves its inventory card with `button` and answers the
    // questions that follow with `then`.
    void SelectSet(const std::string& area, int entry, int button = kIdCancel,
                   std::vector<int> then = {}) {
        port.Dialog(Type({{kAreaBoxControl, area}}))
            .Dialog(Pick(kItemListControl, entry))
            .Dialog(Press(button));
        for (int b : then) port.Press(b);
        Run(kCmdSelectEdit);
    }
};

}  // namespace zore::maint::testing
