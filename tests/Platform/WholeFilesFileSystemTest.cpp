// Replacing a file where the file system answers otherwise than a local disk does: without
// locks, without permission bits, or failing a step. flock() and fchmod() are stood in for
// (fchmod here, flock in LockCalls), so that a test can have them answer as such a file system
// does and see what they were asked; every other caller, and every test that sets no answer,
// reaches the system's own.
#include "WholeFiles.h"

#include "LockCalls.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>

namespace {

// What fchmod() answers instead of the system: an errno, or 0 for the system's own answer.
std::atomic<int> gFchmodAnswer{0};

// What fchmod() was last called on and asked for: the file's size and permission bits before the
// call, and the mode asked for.
std::atomic<off_t> gSizeWhenModeSet{-1};
std::atomic<mode_t> gModeBeforeModeSet{0};
std::atomic<mode_t> gModeAsked{0};

} // namespace

extern "C" int fchmod(int descriptor, mode_t mode)
{
    struct stat status
    {};
    if (fstat(descriptor, &status) == 0) {
        gSizeWhenModeSet = status.st_size;
        gModeBeforeModeSet = status.st_mode & 07777;
    }
    gModeAsked = mode;
    if (const int answer = gFchmodAnswer.load(); answer != 0) {
        errno = answer;
        return -1;
    }
    using FchmodFunction = int (*)(int, mode_t);
    static const auto real = reinterpret_cast<FchmodFunction>(dlsym(RTLD_NEXT, "fchmod"));
    return real(descriptor, mode);
}

namespace {

mode_t PermissionsOf(const std::string& path)
{
    struct stat status
    {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

svp::WholeFileWriteResult Replace(const std::string& path, const std::string& text)
{
    return svp::ReplaceWholeFile(path, text.data(), text.size());
}

// Sets what the stand-ins answer, and the process's umask, for one case; both go back after.
class FileSystemAnswers
{
public:
    FileSystemAnswers(int flockAnswer, int fchmodAnswer, mode_t mask = 022)
        : mLocks(flockAnswer), mMask(umask(mask))
    {
        gFchmodAnswer = fchmodAnswer;
        gSizeWhenModeSet = -1;
        gModeAsked = 0;
    }
    ~FileSystemAnswers()
    {
        gFchmodAnswer = 0;
        umask(mMask);
    }
    FileSystemAnswers(const FileSystemAnswers&) = delete;
    FileSystemAnswers& operator=(const FileSystemAnswers&) = delete;

private:
    svtest::LockCallsFail mLocks;
    mode_t mMask;
};

// Another user of the machine could open the new file and keep reading it once the program is
// in it: it is made for its owner alone and has its final mode before a byte is written.
TEST(WholeFilesFileSystemTest, TheNewFileIsTheOwnersAloneUntilItHasItsFinalMode)
{
    svtest::TempFolder folder;
    const struct
    {
        const char* name;
        int targetMode; // -1: no target yet
        mode_t mask;
        mode_t finalMode;
    } cases[] = {
        {"private.brv", 0600, 022, 0600},   {"shared.brv", 0644, 022, 0644},
        {"group.brv", 0664, 077, 0664},     {"new.brv", -1, 022, 0644},
        {"new-private.brv", -1, 077, 0600}, {"new-group.brv", -1, 002, 0664},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Join(c.name);
        if (c.targetMode >= 0) {
            folder.WriteFile(c.name, "old");
            ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.targetMode)), 0);
        }
        const FileSystemAnswers answers(0, 0, c.mask);
        ASSERT_TRUE(Replace(path, "the program").Written());
        EXPECT_EQ(gModeBeforeModeSet & 077, 0u) << "made with " << std::oct << gModeBeforeModeSet;
        EXPECT_EQ(gModeAsked, c.finalMode) << std::oct << gModeAsked;
        EXPECT_EQ(gSizeWhenModeSet, 0) << "bytes were written before the mode was set";
        EXPECT_EQ(PermissionsOf(path), c.finalMode);
        EXPECT_EQ(folder.ReadFile(c.name), "the program");
    }
}

// A network mount without a lock service, or one that keeps no permission bits, is saved to as
// any other; a step that fails takes its new file away and says what failed. A left-over that
// cannot be locked is left alone.
TEST(WholeFilesFileSystemTest, WithoutLocksOrModesASaveGoesOnAndAFailedOneLeavesNothingOfItsOwn)
{
    const struct
    {
        const char* what;
        int flockAnswer;
        int fchmodAnswer;
        int systemError; // 0: written
    } cases[] = {
        {"no locks", ENOLCK, 0, 0},
        {"no permission bits", 0, EOPNOTSUPP, 0},
        {"permission bits of the mount's own", 0, EPERM, 0},
        {"neither", ENOLCK, EOPNOTSUPP, 0},
        {"a lock that fails", EIO, 0, EIO},
        {"a mode that fails", 0, EIO, EIO},
    };
    const std::string leftOver = ".sv-0123abcd.saving";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        svtest::TempFolder folder;
        folder.WriteFile("program.brv", "old");
        folder.WriteFile(leftOver, "killed half-way");
        const FileSystemAnswers answers(c.flockAnswer, c.fchmodAnswer);
        const svp::WholeFileWriteResult replaced = Replace(folder.Join("program.brv"), "new");
        const svp::WholeFileWriteResult made = Replace(folder.Join("fresh.brv"), "new");
        EXPECT_EQ(replaced.systemError, c.systemError);
        EXPECT_EQ(made.systemError, c.systemError);
        std::set<std::string> expected{"program.brv"};
        if (c.systemError == 0) {
            EXPECT_TRUE(replaced.Written());
            EXPECT_TRUE(made.Written());
            EXPECT_EQ(folder.ReadFile("program.brv"), "new");
            EXPECT_EQ(folder.ReadFile("fresh.brv"), "new");
            expected.insert("fresh.brv");
        } else {
            EXPECT_EQ(replaced.outcome, svp::WholeFileWrite::kFailed);
            EXPECT_EQ(svp::DescribeWholeFileWrite(replaced), std::strerror(c.systemError));
            EXPECT_EQ(folder.ReadFile("program.brv"), "old");
        }
        if (c.flockAnswer != 0) {
            expected.insert(leftOver);
        }
        EXPECT_EQ(folder.Names(), expected);
    }
}

} // namespace
