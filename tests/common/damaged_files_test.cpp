// The copy kept of a damaged file: a hard link where possible, a byte copy
// where not, under the first free ".damaged" name, and nothing for what is
// no regular file.
#include "common/program/damaged_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zore {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

TEST(KeepDamagedCopy, LinksTheFileUnderTheFirstFreeName) {
    TempDir dir;
    const std::string path = dir.File("plant.zo2");
    WriteFileBytes(path, "cut short");
    WriteFileBytes(dir.File("plant.zo2.damaged"), "older");
    std::string copy;
    ASSERT_FALSE(KeepDamagedCopy(path, copy));
    EXPECT_EQ(copy, dir.File("plant.zo2.damaged.1"));
    EXPECT_EQ(StatOf(copy).st_ino, StatOf(path).st_ino);
    EXPECT_EQ(ReadFileBytes(dir.File("plant.zo2.damaged")), "older");

    // A file put in place of the old one by rename leaves the copy as it was.
    WriteFileBytes(dir.File("new"), "new bytes");
    std::filesystem::rename(dir.File("new"), path);
    EXPECT_EQ(ReadFileBytes(copy), "cut short");
}

TEST(KeepDamagedCopy, NothingIsKeptOfWhatIsNoRegularFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("plant.zo3"));
    for (const char* name : {"plant.zo3", "missing.zo4", "missing/plant.zo4"}) {
        SCOPED_TRACE(name);
        std::string copy = "left over";
        EXPECT_FALSE(KeepDamagedCopy(dir.File(name), copy));
        EXPECT_EQ(copy, "");
    }
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"plant.zo3"});
}

// A link in the set's directory to a file on another file system cannot be
// linked again there: the copy holds the bytes of the file it points to.
TEST(KeepDamagedCopy, CopiesTheBytesWhereNoLinkIsPossible) {
    std::string other = "/dev/shm/zore-test-XXXXXX";
    if (!::mkdtemp(other.data())) GTEST_SKIP() << "no /dev/shm to write to";
    struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove_all(path); }
    } remove{other};
    TempDir dir;
    const std::string target = other + "/plant.zo2";
    WriteFileBytes(target, std::string("cut\0short", 9));
    if (StatOf(target).st_dev == StatOf(dir.path().string()).st_dev)
        GTEST_SKIP() << "/dev/shm is on the same file system as " << dir.path();
    const std::string path = dir.File("plant.zo2");
    std::filesystem::create_symlink(target, path);

    std::string copy;
    ASSERT_FALSE(KeepDamagedCopy(path, copy));
    EXPECT_EQ(copy, dir.File("plant.zo2.damaged"));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(copy)));
    EXPECT_EQ(ReadFileBytes(copy), std::string("cut\0short", 9));
    EXPECT_NE(StatOf(copy).st_ino, StatOf(target).st_ino);
    EXPECT_EQ(std::filesystem::read_symlink(path), target);
}

// A link at the damaged file is never linked through: behind the user's own
// link the bytes are copied into a file of its own; another user's link is
// not followed at all, and nothing is made.
TEST(KeepDamagedCopy, NeverLinksWhatALinkLeadsTo) {
    struct Case {
        const char* name;
        bool another_users;
    } cases[] = {{"own link", false}, {"another user's link", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.another_users && ::geteuid() != 0) continue;  // only root can give a link away
        TempDir dir;
        const std::string target = dir.File("secret");
        WriteFileBytes(target, "behind the link");
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        const std::string path = dir.File("plant.zo2");
        std::filesystem::create_symlink(target, path);
        if (c.another_users) {
            ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
        }
        std::string copy;
        const std::error_code error = KeepDamagedCopy(path, copy);
        if (c.another_users) {
            EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
            EXPECT_EQ(copy, "");
            EXPECT_EQ(dir.FileNames(), (std::vector<std::string>{"plant.zo2", "secret"}));
            continue;
        }
        ASSERT_FALSE(error);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(copy)));
        EXPECT_NE(StatOf(copy).st_ino, StatOf(target).st_ino);
        EXPECT_EQ(ReadFileBytes(copy), "behind the link");
    }
}

}  // namespace
}  // namespace zore
