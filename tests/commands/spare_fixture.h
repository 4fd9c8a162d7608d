// What the spare-parts command tests share: a scratch data set written the
// way the maintenance program writes it, the program on a scripted port, and
// the user's answers to its dialogs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"
#include "spare_parts/dialogs.h"
#include "spare_parts/program.h"
#include "support/fake_port.h"
#include "support/test_support.h"

namespace zore::spare::test {

using zore::test::DialogAnswer;
using zore::test::FakePort;
using zore::test::ReadFileBytes;
using zore::test::TempDir;

inline InventoryCard Equipment(const std::string& area, const std::string& item,
                               const std::string& code) {
    InventoryCard card;
    card.area = area;
    card.item = item;
    card.inventory_code = code;
    return card;
}

inline SparePartCard Spare(const std::string& code, const std::string& item,
                           const std::string& use = "", const std::string& part_code = "P1") {
    return {.inventory_code = code,
            .part_code = part_code,
            .price = "1.00",
            .item = item,
            .use = use,
            .in_stock = "4",
            .order_at = "2",
            .quantity = "10"};
}

// Writes the .zo1 to .zo4 of a data set with the default areas, and its .sps
// when `spares` holds cards. Returns the .zo1's path.
inline std::string WriteDataSet(const TempDir& dir, const std::string& name,
                                const std::vector<InventoryCard>& equipment,
                                const std::vector<SparePartCard>& spares) {
    const std::string zo1 = dir.File(name + ".zo1");
    maint::DataSet maintenance;
    maintenance.StartNew();
    for (const auto& card : equipment) maintenance.AddCardSet(card, {}, {});
    maintenance.set_data_set_path(zo1);
    EXPECT_TRUE(maintenance.Write().ok());
    if (!spares.empty()) {
        DataSet spare_set;
        for (const auto& card : spares) spare_set.AddSparePart(card);
        spare_set.set_data_set_path(zo1);
        EXPECT_TRUE(spare_set.WriteSparePartFile().ok());
    }
    return zo1;
}

// --- Answers to the program's dialogs ------------------------------------------

// Chooses the list box entry that reads `entry`; fails when there is none.
inline DialogAnswer ChooseEntry(std::string entry) {
    return [entry](const DialogLayout& dialog, DialogForm& form) {
        const auto& choices = form[kItemListBox].choices;
        auto it = std::find(choices.begin(), choices.end(), entry);
        if (it == choices.end()) {
            ADD_FAILURE() << "dialog " << dialog.resource << " has no entry " << entry;
            return kIdCancel;
        }
        form[kItemListBox].selected = static_cast<int>(it - choices.begin());
        return kIdOk;
    };
}

// Closes a list dialog with OK and nothing chosen.
inline DialogAnswer ChooseNothing() {
    return [](const DialogLayout&, DialogForm& form) {
        form[kItemListBox].selected = -1;
        return kIdOk;
    };
}

// Types `area` into the area box and presses OK.
inline DialogAnswer TypeArea(std::string area) {
    return [area](const DialogLayout& dialog, DialogForm& form) {
        EXPECT_EQ(dialog.resource, kAreaDialogId);
        form[kAreaBox].text = area;
        return kIdOk;
    };
}

// Sets card fields (by field index) and presses `button`.
struct TypedField {
    std::size_t field;
    std::string text;
};
inline DialogAnswer EditCard(std::vector<TypedField> fields, int button = kIdOk) {
    return [fields, button](const DialogLayout&, DialogForm& form) {
        for (const auto& f : fields) form[CardControl(f.field)].text = f.text;
        return button;
    };
}

// Keeps what the dialog showed, then presses `button`.
struct SeenDialog {
    int resource = 0;
    bool has_delete = false;
    bool delete_enabled = false;
    DialogForm form;
};
inline DialogAnswer Look(SeenDialog& seen, int button, DialogAnswer then = nullptr) {
    return [&seen, button, then](const DialogLayout& dialog, DialogForm& form) {
        seen = {dialog.resource, dialog.has_delete, dialog.delete_enabled, form};
        return then ? then(dialog, form) : button;
    };
}

class SpareCommandTest : public ::testing::Test {
  protected:
    SpareCommandTest() { program.set_temp_report_path(dir.File("temp.dta")); }

    // Opens the data set as File Open does, then forgets what that showed.
    void OpenDataSet(const std::string& zo1) {
        port.ChooseFile(zo1);
        program.Dispatch(kCmdOpen);
        port.events.clear();
        port.messages.clear();
    }
    void OpenWith(const std::vector<InventoryCard>& equipment,
                  const std::vector<SparePartCard>& spares) {
        OpenDataSet(WriteDataSet(dir, "plant", equipment, spares));
    }

    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (const auto& card : program.data().spare_parts()) items.push_back(card.item.str());
        return items;
    }
    std::vector<int> DialogsRun() const {
        std::vector<int> ids;
        for (const auto& e : port.events)
            if (e.kind == "dialog") ids.push_back(e.id);
        return ids;
    }

    TempDir dir;
    FakePort port;
    SparePartsProgram program{port};
};

}  // namespace zore::spare::test
