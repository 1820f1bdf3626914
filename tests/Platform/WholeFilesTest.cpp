/*
 * Checks reading and replacing whole files on a real local file system. ReadWholeFile must accept
 * only a regular file, or a link to one, within a byte limit, and must leave the buffer empty on
 * any other outcome. ReplaceWholeFile must keep the target's permission bits and write through a
 * symbolic link. It must also name each refusal by its own outcome, leave no extra file beside the
 * target, and clear the new file of an earlier save that was killed. Cases that need their own
 * mount, another user or a size limit run in a forked child, whose exit status carries the verdict
 * back to the parent.
 */
#include "WholeFiles.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Uses lstat, so a symbolic link reports its own type, not its target's; the link tests depend on
// that to see that a link is still a link after a save.
mode_t ModeOf(const std::string& path)
{
    struct stat status
    {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

bool Replace(const std::string& path, const std::string& text)
{
    return svp::ReplaceWholeFile(path, text.data(), text.size()).Written();
}

svp::WholeFileWrite OutcomeOf(const std::string& path)
{
    return svp::ReplaceWholeFile(path, "new", 3).outcome;
}

// A name of exactly `bytes` bytes made of the piece, then filled up with 'x'.
std::string NameOf(const std::string& piece, size_t bytes)
{
    std::string name;
    // Only whole pieces are appended, so a multi-byte piece is never cut. NameOf("ab", 5) takes
    // "ab" and then "abab"; 4 + 2 > 5 stops the loop, and one 'x' pads it to "ababx".
    while (name.size() + piece.size() <= bytes) {
        name += piece;
    }
    return name + std::string(bytes - name.size(), 'x');
}

TEST(WholeFilesTest, OnlyARegularFileIsReadAndNothingWaitsForAWriter)
{
    svtest::TempFolder folder;
    folder.WriteFile("program.brv", "bytes");
    ASSERT_EQ(symlink(folder.Join("program.brv").c_str(), folder.Join("link.brv").c_str()), 0);
    folder.MakeFolder("folder.brv");
    ASSERT_EQ(mkfifo(folder.Join("fifo.brv").c_str(), 0600), 0);
    folder.WriteFile("large.brv", std::string(101, 'x'));

    const struct
    {
        const char* name;
        svp::WholeFileRead result;
        const char* bytes;
    } cases[] = {
        {"program.brv", svp::WholeFileRead::kRead, "bytes"},
        {"link.brv", svp::WholeFileRead::kRead, "bytes"},
        {"missing.brv", svp::WholeFileRead::kUnreadable, ""},
        {"folder.brv", svp::WholeFileRead::kUnreadable, ""},
        {"fifo.brv", svp::WholeFileRead::kUnreadable, ""},
        {"large.brv", svp::WholeFileRead::kTooLarge, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer starts out holding two bytes. The expected "" on failure then shows that a
        // failed read empties it, and "bytes" on success shows that a read replaces rather than
        // appends.
        Bytes bytes{1, 2};
        // The limit is 100 and large.brv holds 101 bytes, one over, which gives kTooLarge. The
        // fifo has no writer, so this only returns if the read does not wait for one.
        EXPECT_EQ(svp::ReadWholeFile(folder.Join(c.name), 100, bytes), c.result);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
    }
}

TEST(WholeFilesTest, AFileWithoutReadPermissionIsUnreadable)
{
    // Root ignores the read bit, so for root the file would be read.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    svtest::TempFolder folder;
    folder.WriteFile("secret.brv", "bytes");
    ASSERT_EQ(chmod(folder.Join("secret.brv").c_str(), 0200), 0);
    Bytes bytes;
    EXPECT_EQ(svp::ReadWholeFile(folder.Join("secret.brv"), 100, bytes),
              svp::WholeFileRead::kUnreadable);
}

TEST(WholeFilesTest, AReplacedFileKeepsItsPermissionsAndNothingIsLeftBeside)
{
    svtest::TempFolder folder;
    // chmod after each WriteFile, because the mode WriteFile gives follows the umask, not the
    // case.
    for (const mode_t mode : {0600, 0640, 0664}) {
        SCOPED_TRACE(mode);
        folder.WriteFile("program.brv", "old");
        ASSERT_EQ(chmod(folder.Join("program.brv").c_str(), mode), 0);
        EXPECT_TRUE(Replace(folder.Join("program.brv"), "new"));
        EXPECT_EQ(folder.ReadFile("program.brv"), "new");
        EXPECT_EQ(ModeOf(folder.Join("program.brv")) & 07777, mode);
        // Only the target is listed, so no new file was left beside it.
        EXPECT_EQ(folder.Names(), std::set<std::string>{"program.brv"});
    }
    // A target that does not exist yet is created.
    EXPECT_TRUE(Replace(folder.Join("fresh.brv"), "new"));
    EXPECT_EQ(folder.ReadFile("fresh.brv"), "new");
}

// A read-only file or folder is refused even by a process that could write it anyway, as root
// can; each refusal says why.
TEST(WholeFilesTest, WhatIsNoWritableRegularFileIsLeftAsItIsAndTheOutcomeSaysWhy)
{
    svtest::TempFolder folder;
    folder.WriteFile("readonly.brv", "old");
    ASSERT_EQ(chmod(folder.Join("readonly.brv").c_str(), 0444), 0);
    folder.MakeFolder("folder.brv");
    ASSERT_EQ(mkfifo(folder.Join("fifo.brv").c_str(), 0600), 0);
    ASSERT_EQ(symlink(folder.Join("nowhere.brv").c_str(), folder.Join("dangling.brv").c_str()), 0);
    folder.MakeFolder("locked");
    folder.WriteFile("locked/program.brv", "old");
    // With 0555 no entry can be added to locked, so replacing its file and creating new.brv there
    // are both expected to fail as kReadOnly.
    ASSERT_EQ(chmod(folder.Join("locked").c_str(), 0555), 0);
    folder.WriteFile("file", "old");
    // A regular file standing where a folder is needed gives kPathNotFolder at any depth, while a
    // missing folder gives kNoFolder. Both long names are longer than the 255 bytes that the
    // longest-name test below saves.
    const struct
    {
        std::string name;
        svp::WholeFileWrite outcome;
    } cases[] = {
        {"readonly.brv", svp::WholeFileWrite::kReadOnly},
        {"locked/program.brv", svp::WholeFileWrite::kReadOnly},
        {"locked/new.brv", svp::WholeFileWrite::kReadOnly},
        {"folder.brv", svp::WholeFileWrite::kNotAFile},
        {"fifo.brv", svp::WholeFileWrite::kNotAFile},
        {"dangling.brv", svp::WholeFileWrite::kNotAFile},
        {"gone/program.brv", svp::WholeFileWrite::kNoFolder},
        {"file/program.brv", svp::WholeFileWrite::kPathNotFolder},
        {"file/deeper/program.brv", svp::WholeFileWrite::kPathNotFolder},
        {NameOf("x", 256), svp::WholeFileWrite::kNameTooLong},
        {"folder.brv/" + NameOf("\xE9\x9F\xB3", 300), svp::WholeFileWrite::kNameTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutcomeOf(folder.Join(c.name)), c.outcome);
    }
    EXPECT_EQ(folder.ReadFile("readonly.brv"), "old");
    EXPECT_EQ(ModeOf(folder.Join("readonly.brv")) & 07777, 0444u);
    EXPECT_EQ(folder.ReadFile("locked/program.brv"), "old");
    EXPECT_TRUE(S_ISDIR(ModeOf(folder.Join("folder.brv"))));
    EXPECT_TRUE(S_ISFIFO(ModeOf(folder.Join("fifo.brv"))));
    EXPECT_TRUE(S_ISLNK(ModeOf(folder.Join("dangling.brv"))));
    // Of the refused cases none was created, so only the prepared entries remain.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"readonly.brv", "folder.brv", "fifo.brv",
                                                     "dangling.brv", "locked", "file"}));
    ASSERT_EQ(chmod(folder.Join("locked").c_str(), 0755), 0);
    // Refusing the folder as a target put nothing inside it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Join("folder.brv")));
}

// Any name the file system takes can be saved: the new file's own name is short whatever the
// target's is. 255 bytes are 85 CJK characters or 63 emoji and a bit.
TEST(WholeFilesTest, TheLongestNameTheFileSystemTakesIsReplacedToo)
{
    svtest::TempFolder folder;
    // All three names are 255 bytes: whole multi-byte pieces, 251 bytes of pieces plus ".brv", and
    // a single letter repeated.
    for (const std::string& name : {NameOf("\xE9\x9F\xB3", 255),
                                    NameOf("\xF0\x9F\x8E\xB9", 251) + ".brv", NameOf("p", 255)}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(name.size(), 255u);
        EXPECT_TRUE(Replace(folder.Join(name), "new"));
        EXPECT_EQ(folder.ReadFile(name), "new");
        // The first save creates the file and the second replaces it, so both paths must handle
        // the longest name.
        EXPECT_TRUE(Replace(folder.Join(name), "newer"));
        EXPECT_EQ(folder.ReadFile(name), "newer");
        EXPECT_EQ(folder.Names(), std::set<std::string>{name});
        // Removed, so the next case's listing sees only its own name.
        std::filesystem::remove(folder.Join(name));
    }
}

// The disk filling up while the bytes are written leaves the old file, and says so. A tiny file
// system of its own needs a mount, which only a process allowed to mount can make.
TEST(WholeFilesTest, AFullDiskLeavesTheOldFileAndSaysSo)
{
    svtest::TempFolder folder;
    // The mount is made in a child, so the namespace and the tmpfs never reach the test process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A new mount namespace is made with every mount set private, so the 64 KiB tmpfs on the
        // folder is not seen outside it. Any failure here exits with 2, which the parent turns
        // into a skip.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.Path().c_str(), "tmpfs", 0, "size=64k") != 0) {
            _exit(2);
        }
        const std::string path = folder.Join("program.brv");
        const std::string old = "the old program";
        // The old file is written while the tmpfs still has room. A failure exits with 3, which
        // the parent reports as a failure.
        if (!Replace(path, old)) {
            _exit(3);
        }
        // 1 MiB is sixteen times the 64 KiB of the file system, so the write must run out of
        // space.
        const std::string big(1 << 20, 'x');
        const svp::WholeFileWriteResult full = svp::ReplaceWholeFile(path, big.data(), big.size());
        const bool kept = folder.ReadFile("program.brv") == old &&
                          folder.Names() == std::set<std::string>{"program.brv"};
        // Passes only with kNoSpace, ENOSPC and the old file kept alone in the folder.
        _exit(full.outcome == svp::WholeFileWrite::kNoSpace && full.systemError == ENOSPC && kept
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << "this process may not mount a file system";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a full disk was not reported, or left something behind";
}

// A folder of another user's that nobody else may enter: a user who is not root has no
// permission to write there.
TEST(WholeFilesTest, AFolderThatMayNotBeWrittenIsRefusedForWantOfPermission)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can take another user's part";
    }
    svtest::TempFolder folder;
    folder.MakeFolder("private");
    ASSERT_EQ(chmod(folder.Join("private").c_str(), 0700), 0);
    // The temp folder is opened to all so the other user can reach private, whose 0700 is what
    // must refuse them.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Group before user: once the uid is no longer root, the process may not change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(2);
        }
        _exit(OutcomeOf(folder.Join("private/program.brv")) == svp::WholeFileWrite::kNoPermission
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(WholeFilesTest, ASymbolicLinkIsWrittenThroughToItsTarget)
{
    svtest::TempFolder folder;
    folder.MakeFolder("programs");
    folder.WriteFile("programs/real.brv", "old");
    ASSERT_EQ(chmod(folder.Join("programs/real.brv").c_str(), 0600), 0);
    // A relative target is resolved against the link's own folder, so the link points to
    // programs/real.brv.
    ASSERT_EQ(symlink("programs/real.brv", folder.Join("link.brv").c_str()), 0);
    EXPECT_TRUE(Replace(folder.Join("link.brv"), "new"));
    EXPECT_TRUE(S_ISLNK(ModeOf(folder.Join("link.brv"))));
    EXPECT_EQ(folder.ReadFile("programs/real.brv"), "new");
    // The target keeps its 0600, so the link's own mode was not the one applied.
    EXPECT_EQ(ModeOf(folder.Join("programs/real.brv")) & 07777, 0600u);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"programs", "link.brv"}));
}

// A save killed while it writes leaves its new file; the next save into that folder removes it,
// and leaves alone whatever is not such a file of this user's that nobody is writing.
TEST(WholeFilesTest, TheNewFileOfASaveKilledHalfWayIsRemovedByTheNext)
{
    svtest::TempFolder folder;
    folder.WriteFile("program.brv", "old");
    const std::string big(1 << 20, 'x');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed (SIGXFSZ) once the file passes 4 KiB.
        const rlimit small{4096, 4096};
        // Past 4096 bytes the kernel sends SIGXFSZ. Its default action is set so that the signal
        // kills the child mid-write, rather than being ignored while write() fails with EFBIG.
        setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);
        (void)Replace(folder.Join("program.brv"), big);
        // Reached only if the child was not killed, which the assertion below rejects.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(folder.ReadFile("program.brv"), "old");
    std::set<std::string> leftOver = folder.Names();
    leftOver.erase("program.brv");
    ASSERT_EQ(leftOver.size(), 1u);
    // The killed save's file is the only extra entry, and its name starts with ".sv-".
    EXPECT_EQ(leftOver.begin()->rfind(".sv-", 0), 0u) << *leftOver.begin();

    // Names that only look like one, one of a save at work (locked), and a link.
    const std::set<std::string> others = {
        ".sv-0123abcX.saving", ".sv-0123abcd.saving~", "program.brv.tmp",    ".sv-0123abc.saving",
        ".sv-89abcdef.saving", ".sv-fedcba98.saving",  ".program.brv.saving"};
    // Every one of these must survive the next save: near-miss names, a locked one and a link.
    for (const std::string& name : others) {
        folder.WriteFile(name, "somebody's");
    }
    const int locked = open(folder.Join(".sv-89abcdef.saving").c_str(), O_RDONLY);
    ASSERT_GE(locked, 0);
    // Held for the whole save, which stands for a save at work that the cleanup must leave alone.
    ASSERT_EQ(flock(locked, LOCK_EX), 0);
    ASSERT_EQ(unlink(folder.Join(".sv-fedcba98.saving").c_str()), 0);
    // The link points at program.brv.tmp, whose content is checked afterwards, so the cleanup must
    // neither follow it nor remove it.
    ASSERT_EQ(symlink("program.brv.tmp", folder.Join(".sv-fedcba98.saving").c_str()), 0);

    // A save of another file of the folder clears it as well.
    EXPECT_TRUE(Replace(folder.Join("other.brv"), "new"));
    // Closed only after the save, so the lock was held for the whole cleanup.
    close(locked);
    EXPECT_EQ(folder.ReadFile("program.brv"), "old");
    std::set<std::string> expected = others;
    expected.insert("program.brv");
    expected.insert("other.brv");
    // The killed save's file is gone and everything else remains.
    EXPECT_EQ(folder.Names(), expected);
    EXPECT_EQ(folder.ReadFile("program.brv.tmp"), "somebody's");
}

} // namespace
