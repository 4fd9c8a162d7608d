// The file layer: whole-file reads and writes with the system's error codes,
// the write-protection test, and the descriptor that closes itself.
#include "common/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zore {
namespace {

using test::TempDir;

// fcntl with F_GETFD returns -1 for a descriptor that is not open, so this tells whether a raw
// number still refers to an open file.
bool IsOpenDescriptor(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(WholeFileTest, EveryByteValueSurvivesAWriteAndARead) {
    TempDir dir;
    std::string all;
    // All 256 byte values are used, including zero, newline and bytes above 127, so no byte can be
    // treated as text.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string path = dir.File("bytes.dta");
    // The longer text is written first, so reading back exactly `all` shows that the second write
    // left none of the old tail. A falsy result means success.
    ASSERT_FALSE(WriteWholeFile(path, "an older and longer text than the new one" + all));
    ASSERT_FALSE(WriteWholeFile(path, all));  // empties what was there first
    // The buffer starts non-empty, so the check shows a read replaces its contents rather than
    // appending.
    std::string read = "left over";
    EXPECT_FALSE(ReadWholeFile(path, read));
    EXPECT_EQ(read, all);

    ASSERT_FALSE(WriteWholeFile(path, ""));
    EXPECT_FALSE(ReadWholeFile(path, read));
    EXPECT_EQ(read, "");
}

TEST(WholeFileTest, FailuresGiveTheSystemsCodeAndNoBytes) {
    TempDir dir;
    // A named pipe, made so that reading something that is not a regular file can be checked.
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    const struct {
        std::string path;
        int error;
    } reads[] = {
        {dir.File("missing"), ENOENT},
        {dir.path().string(), EISDIR},
        {dir.File("pipe"), EINVAL},  // refused at once, with no wait for a writer
    };
    for (const auto& c : reads) {
        SCOPED_TRACE(c.path);
        // Starting with leftover text shows that a failed read empties the buffer.
        std::string bytes = "left over";
        // value() is the system error number the read failed with.
        EXPECT_EQ(ReadWholeFile(c.path, bytes).value(), c.error);
        EXPECT_EQ(bytes, "");
    }
    const struct {
        std::string path;
        int error;
    } writes[] = {
        {dir.File("no/such/directory"), ENOENT},
        {"/dev/full", ENOSPC},  // the write itself fails, not the open
    };
    for (const auto& c : writes) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WriteWholeFile(c.path, "text").value(), c.error);
    }
}

TEST(WriteProtectionTest, OnlyAnExistingFileWithoutAnyWriteBitIsProtected) {
    TempDir dir;
    const struct {
        mode_t mode;
        bool is_protected;
    } cases[] = {
        {0444, true}, {0000, true}, {0644, false}, {0200, false}, {0020, false}, {0002, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode goes into the name in decimal, so 0444 makes "file292".
        const std::string path = dir.File("file" + std::to_string(c.mode));
        ASSERT_FALSE(WriteWholeFile(path, "x"));
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(IsWriteProtected(path), c.is_protected);
        // PermissionBits must give back exactly the bits chmod set. For a missing file it gives
        // std::nullopt.
        EXPECT_EQ(PermissionBits(path), c.mode);
    }
    EXPECT_FALSE(IsWriteProtected(dir.File("missing")));
    EXPECT_EQ(PermissionBits(dir.File("missing")), std::nullopt);
}

TEST(FileDescriptorTest, ClosesWhenItGoesAndMovesOwnership) {
    TempDir dir;
    const std::string path = dir.File("file");
    ASSERT_FALSE(WriteWholeFile(path, "x"));
    int raw = -1;
    {
        FileDescriptor first;
        ASSERT_FALSE(OpenFile(path, O_RDONLY, first));
        raw = first.get();
        // Moving hands the number over and leaves `first` empty, so only one owner will close it.
        FileDescriptor second = std::move(first);
        EXPECT_FALSE(first.is_open());
        EXPECT_EQ(second.get(), raw);
        EXPECT_TRUE(IsOpenDescriptor(raw));

        FileDescriptor third;
        ASSERT_FALSE(OpenFile(path, O_RDONLY, third));
        const int replaced = third.get();
        // After this, `second` is empty and `third` holds raw.
        third = std::move(second);  // closes what `third` held
        EXPECT_FALSE(IsOpenDescriptor(replaced));
        EXPECT_EQ(third.get(), raw);
    }
    // Leaving the block closes raw through `third`. The moved-from objects hold nothing, so
    // nothing else is closed.
    EXPECT_FALSE(IsOpenDescriptor(raw));

    FileDescriptor file;
    ASSERT_FALSE(OpenFile(path, O_RDONLY, file));
    raw = file.get();
    // Close returns a falsy code on success and leaves the object not open.
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.is_open());
    EXPECT_FALSE(IsOpenDescriptor(raw));
    EXPECT_FALSE(file.Close());  // closing twice closes nothing else
}

TEST(FileDescriptorTest, OpeningAMissingFileGivesItsCodeAndNoDescriptor) {
    TempDir dir;
    FileDescriptor file;
    // On failure OpenFile gives the system's code and the descriptor stays empty.
    EXPECT_EQ(OpenFile(dir.File("missing"), O_RDONLY, file).value(), ENOENT);
    EXPECT_FALSE(file.is_open());
}

}  // namespace
}  // namespace zore
