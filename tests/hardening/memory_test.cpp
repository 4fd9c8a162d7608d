// The memory a reader takes is bounded by a small multiple of the file's
// size: a file cannot make a reader allocate what it claims but does not
// hold. This binary counts the bytes in use and their peak through the
// replaced allocation functions of support/allocation_counter.cpp.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"
#include "support/allocation_counter.h"
#include "support/test_support.h"

namespace zore {
namespace {

namespace fs = std::filesystem;

// The highest number of bytes in use while `work` runs, above those in use
// before it.
std::size_t PeakDuring(const std::function<void()>& work) {
    return test::ExtraPeakBytes(work);
}

// A reader of one file kind, given the file's bytes.
struct Reader {
    const char* name;
    std::uint16_t list_type;  // type word of the file's top-level record
    std::function<void(std::string)> read;
};

// `Set` is named, not deduced: the .zo1 and .zo2 readers belong to the base
// both data sets share.
template <class Set, class TypesFn>
std::function<void(std::string)> ReadWith(
    std::type_identity_t<StreamError (Set::*)(InStream&)> reader, TypesFn types) {
    return [reader, types](std::string bytes) {
        Set set;
        InStream in(std::move(bytes), types());
        (set.*reader)(in);
    };
}

const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers = {
        {"maintenance .zo1", 101,
         ReadWith<maint::DataSet>(&maint::DataSet::ReadAreaFile, maint::MaintenanceTypes)},
        {"maintenance .zo2", 103,
         ReadWith<maint::DataSet>(&maint::DataSet::ReadInventoryFile, maint::MaintenanceTypes)},
        {".zo3", 105,
         ReadWith<maint::DataSet>(&maint::DataSet::ReadMaintenanceFile, maint::MaintenanceTypes)},
        {".zo4", 107,
         ReadWith<maint::DataSet>(&maint::DataSet::ReadRepairFile, maint::MaintenanceTypes)},
        {"spare-parts .zo1", 101,
         ReadWith<spare::DataSet>(&spare::DataSet::ReadAreaFile, spare::SparePartTypes)},
        {"spare-parts .zo2", 103,
         ReadWith<spare::DataSet>(&spare::DataSet::ReadInventoryFile, spare::SparePartTypes)},
        {".sps", 105,
         ReadWith<spare::DataSet>(&spare::DataSet::ReadSparePartFile, spare::SparePartTypes)},
    };
    return readers;
}

// The type word and a list header claiming the most items a list can hold.
std::string FullListHeader(std::uint16_t list_type) {
    return test::Word(list_type) + test::Word(kMaxListItems) + test::Word(kMaxListItems) +
           test::Word(10);
}

// What a hostile file may cost: three times its size and some room for the
// records of a list's first items.
std::size_t Allowance(std::size_t file_size) {
    return 3 * file_size + 256 * 1024;
}

TEST(ReaderMemory, ClaimedItemsThatAreNotThereCostNothing) {
    for (const Reader& reader : Readers()) {
        // Each of 16,380 items claims 65,535 bytes: the first one's length
        // word, then either next to nothing or just enough bytes for a list
        // of 16,380 empty items.
        std::string header = FullListHeader(reader.list_type) + test::Word(0xFFFF);
        for (std::size_t size : {header.size() + 3, 8 + 2 * kMaxListItems}) {
            std::string file = header + std::string(size - header.size(), 'x');
            SCOPED_TRACE(std::string(reader.name) + ", " + std::to_string(size) + " bytes");
            EXPECT_LE(PeakDuring([&] { reader.read(file); }), Allowance(file.size()));
        }
    }
}

constexpr std::size_t kBigFile = 100 * 1024 * 1024;

std::string RandomBytes(std::size_t size) {
    std::mt19937_64 random(20240117);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        std::uint64_t word = random();
        std::memcpy(&bytes[i], &word, 8);
    }
    return bytes;
}

// Random bytes as they are, and behind a valid list header, so that the
// reader takes random items (for the area lists: texts of random lengths
// until the file ends).
TEST(ReaderMemory, RandomHundredMegabytesStayWithinThreeTimesTheirSize) {
    std::string random = RandomBytes(kBigFile);
    std::string structured = random;
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.name);
        structured.replace(0, 8, FullListHeader(reader.list_type));
        // The reader's copy of the bytes counts, as a file read into memory.
        EXPECT_LE(PeakDuring([&] { reader.read(random); }), Allowance(kBigFile));
        EXPECT_LE(PeakDuring([&] { reader.read(structured); }), Allowance(kBigFile));
    }
}

// Writes `bytes` under every file name of a data set `name` in `dir`; returns
// the path of its .zo1.
std::string SetOfOneFile(const test::TempDir& dir, const std::string& name,
                         const std::string& bytes) {
    std::string zo1 = dir.File(name + ".zo1");
    test::WriteFileBytes(zo1, bytes);
    for (const char* ext : {".zo2", ".zo3", ".zo4", ".sps"})
        EXPECT_EQ(::link(zo1.c_str(), dir.File(name + ext).c_str()), 0);
    return zo1;
}

// Loads the set of `path` with both programs; the files are damaged, so
// neither load is clean.
void ExpectLoadsWithin(const std::string& path, std::size_t allowance) {
    bool maintenance_ok = true;
    bool spare_ok = true;
    EXPECT_LE(PeakDuring([&] { maintenance_ok = maint::DataSet().Load(path).ok(); }), allowance);
    EXPECT_LE(PeakDuring([&] { spare_ok = spare::DataSet().Load(path).ok(); }), allowance);
    EXPECT_FALSE(maintenance_ok);
    EXPECT_FALSE(spare_ok);
}

TEST(LoadMemory, RandomHundredMegabyteFilesStayWithinThreeTimesTheirSize) {
    test::TempDir dir;
    std::string random = RandomBytes(kBigFile);
    // One random file under every name of a set, and an area file holding
    // random texts behind a valid header.
    std::string random_set = SetOfOneFile(dir, "random", random);
    random.replace(0, 8, FullListHeader(101));
    std::string texts = dir.File("texts.zo1");
    test::WriteFileBytes(texts, random);
    random = std::string();
    for (const std::string& path : {random_set, texts}) {
        SCOPED_TRACE(path);
        ExpectLoadsWithin(path, Allowance(kBigFile));
    }
}

// Files that once cost far more memory than their size, read by every reader
// and as every file of both programs' data sets.
TEST(LoadMemory, RegressionFilesStayWithinTheAllowance) {
    for (const auto& entry : fs::directory_iterator(fs::path(ZORE_INPUTS_DIR) / "memory")) {
        SCOPED_TRACE(entry.path().string());
        std::string bytes = test::ReadFileBytes(entry.path().string());
        for (const Reader& reader : Readers()) {
            SCOPED_TRACE(reader.name);
            EXPECT_LE(PeakDuring([&] { reader.read(bytes); }), Allowance(bytes.size()));
        }
        test::TempDir dir;
        ExpectLoadsWithin(SetOfOneFile(dir, "regression", bytes), Allowance(bytes.size()));
    }
}

}  // namespace
}  // namespace zore
