#include "common/records/shared_data_set.h"

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::Bytes;
using test::Text;
using test::Word;

// A .zo1 with no areas and the date format `mask`.
std::string AreaFile(const std::string& mask) {
    return Word(101) + Word(0) + Word(10) + Word(5) + Bytes({0}) + Text(mask);
}

// The date format a data set keeps of the .zo1 at `path`, read on its own.
template <class Set>
std::function<std::string(const std::string&)> ByReader(const TypeTable& types) {
    return [&types](const std::string& path) {
        Set set;
        InStream in = InStream::FromFile(path, types);
        const std::uint64_t before = set.version();
        EXPECT_TRUE(set.ReadAreaFile(in).ok());
        EXPECT_NE(set.version(), before) << "listings would miss the new areas";
        return set.date_mask();
    };
}

// The same, read as the first file of a whole data set.
template <class Set>
std::function<std::string(const std::string&)> ByLoad() {
    return [](const std::string& path) {
        Set set;
        EXPECT_TRUE(set.Load(path).files.at(0).ok());
        return set.date_mask();
    };
}

// Each program keeps as much of the stored date format as it uses, whichever
// way the area file is read.
TEST(SharedDataSetTest, EachProgramKeepsItsWidthOfTheDateFormat) {
    const std::string stored = "dd/mm/yyyy" + std::string(290, 'x');
    struct Case {
        const char* how;
        std::function<std::string(const std::string&)> read;
        std::string kept;
    };
    const Case cases[] = {
        {"maintenance reader", ByReader<maint::DataSet>(maint::MaintenanceTypes()), "dd/mm/yy"},
        {"maintenance load", ByLoad<maint::DataSet>(), "dd/mm/yy"},
        {"spare-parts reader", ByReader<spare::DataSet>(spare::SparePartTypes()),
         stored.substr(0, 255)},
        {"spare-parts load", ByLoad<spare::DataSet>(), stored.substr(0, 255)},
    };
    test::TempDir dir;
    const std::string path = dir.File("plant.zo1");
    test::WriteFileBytes(path, AreaFile(stored));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        EXPECT_EQ(c.read(path), c.kept);
    }
}

}  // namespace
}  // namespace zore
