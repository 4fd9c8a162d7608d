/*
 * Checks SiblingPath, StripExtension and FileExists on files in a temporary directory. SiblingPath
 * swaps only the last extension, keeping the directory and base name, or appends the extension
 * when there is none. When a regular file with the new extension already exists in any letter
 * case, it returns that file's name, preferring an exact match. FileExists answers true only for
 * an existing file, whatever its permission bits.
 */
#include "common/files/file_naming.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zore {
namespace {

using test::TempDir;
using test::WriteFileBytes;

TEST(FileNamingTest, SiblingTakesDirectoryAndBaseNameWhateverTheExtension) {
    TempDir dir;
    EXPECT_EQ(SiblingPath(dir.File("plant.dat"), ".zo2"), dir.File("plant.zo2"));
    EXPECT_EQ(SiblingPath(dir.File("plant.zo1"), ".sps"), dir.File("plant.sps"));
    // Only the part after the last dot is replaced, so "my.plant" stays whole.
    EXPECT_EQ(SiblingPath(dir.File("my.plant.zo1"), ".zo4"), dir.File("my.plant.zo4"));
    EXPECT_EQ(SiblingPath(dir.File("plant"), ".zo3"), dir.File("plant.zo3"));
    EXPECT_EQ(StripExtension(dir.File("plant.zo1")), dir.File("plant"));
}

TEST(FileNamingTest, ExistingSiblingIsFoundWhateverItsLetterCase) {
    TempDir dir;
    WriteFileBytes(dir.File("PLANT.ZO1"), "x");
    WriteFileBytes(dir.File("PLANT.ZO2"), "x");
    EXPECT_EQ(SiblingPath(dir.File("PLANT.ZO1"), ".zo2"), dir.File("PLANT.ZO2"));
    // The base name is matched regardless of case too: a lower-case "plant.zo1" finds the
    // upper-case "PLANT.ZO2".
    EXPECT_EQ(SiblingPath(dir.File("plant.zo1"), ".zo2"), dir.File("PLANT.ZO2"));
    // A file not there yet takes the lower-case extension.
    EXPECT_EQ(SiblingPath(dir.File("PLANT.ZO1"), ".zo3"), dir.File("PLANT.zo3"));
    // An exact match wins over one that differs in case.
    WriteFileBytes(dir.File("PLANT.zo2"), "x");
    EXPECT_EQ(SiblingPath(dir.File("PLANT.ZO1"), ".zo2"), dir.File("PLANT.zo2"));
    // A directory of a matching name is not a file of the set.
    std::filesystem::create_directory(dir.File("PLANT.SPS"));
    // The directory PLANT.SPS is passed over, so the name falls back to the lower-case extension.
    EXPECT_EQ(SiblingPath(dir.File("PLANT.ZO1"), ".sps"), dir.File("PLANT.sps"));
}

TEST(FileNamingTest, FileExistsWhateverItsPermissions) {
    TempDir dir;
    const std::string locked = dir.File("locked.zo1");
    WriteFileBytes(locked, "x");
    ::chmod(locked.c_str(), 0444);
    EXPECT_TRUE(FileExists(locked));
    EXPECT_FALSE(FileExists(dir.File("missing.zo1")));
    // The asterisk is taken literally, not expanded as a wildcard.
    EXPECT_FALSE(FileExists(dir.File("*.zo1")));
    // The directory itself exists but does not count as a file.
    EXPECT_FALSE(FileExists(dir.path().string()));
    EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace zore
