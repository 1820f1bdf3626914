#include "FileDialogs.h"
#include "EventLoop.h"
#include "ResultCodes.h"

#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A stand-in chooser, alone on PATH, so that the choosers the machine has are never found: it
// writes its arguments, one a line, to args.txt, prints the contents of answer.txt and exits with
// the code in status.txt, with the shell's own commands only.
class FileDialogsTest : public ::testing::Test
{
protected:
    svtest::TempFolder mFolder;
    svtest::ScopedEnvironment mEnvironment;
    svp::EventLoop mLoop;

    void SetUp() override { mEnvironment.Set("PATH", mFolder.Path().c_str()); }

    void InstallTool(const std::string& name, const std::string& answer, int status)
    {
        const std::string script = mFolder.Path() + "/" + name;
        std::ofstream(script)
            << "#!/bin/sh\n"
            << "dir=${0%/*}\n"
            << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
               "\"$dir/args.txt\"\n"
            << "while IFS= read -r line || [ -n \"$line\" ]; do printf '%s\\n' \"$line\"; done < "
               "\"$dir/answer.txt\"\n"
            << "read -r status < \"$dir/status.txt\"\n"
            << "exit \"$status\"\n";
        chmod(script.c_str(), 0755);
        std::ofstream(mFolder.Path() + "/answer.txt") << answer;
        std::ofstream(mFolder.Path() + "/status.txt") << status;
    }

    std::string Arguments() const
    {
        std::ifstream in(mFolder.Path() + "/args.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    int32_t Run(const svp::FileDialogRequest& request, std::vector<std::string>& paths)
    {
        return svp::RunFileDialog(
            mLoop, [](int32_t) { return false; }, request, paths);
    }
};

TEST_F(FileDialogsTest, OpenRunsZenityWithTheFolderTitleAndFiltersAndAnswersThePath)
{
    InstallTool("zenity", "/home/me/a b.brv\n", 0);
    svp::FileDialogRequest request;
    request.title = "Open Program";
    request.folder = "/home/me";
    request.filters = {{"Programs", "*.brv"}, {"All", "*.*"}};
    // The loop keeps serving the program while the chooser is up.
    bool served = false;
    mLoop.Post([&] { served = true; });
    std::vector<std::string> paths;
    ASSERT_EQ(Run(request, paths), S_OK);
    EXPECT_EQ(paths, std::vector<std::string>{"/home/me/a b.brv"});
    EXPECT_TRUE(served);
    EXPECT_EQ(Arguments(), "--file-selection\n--title=Open Program\n--filename=/home/me/\n"
                           "--file-filter=Programs | *.brv\n--file-filter=All | *.*\n");
}

TEST_F(FileDialogsTest, CancellingOrFailingAnswersEFail)
{
    InstallTool("zenity", "", 1);
    std::vector<std::string> paths{"stale"};
    EXPECT_EQ(Run({}, paths), E_FAIL);
    EXPECT_TRUE(paths.empty());
    InstallTool("zenity", "/x\n", 5);
    EXPECT_EQ(Run({}, paths), E_FAIL);
}

// A name with line breaks comes on several lines, an empty one among them where the name ends in
// one: every line comes back as the chooser wrote it, so that the caller can tell such a name. An
// answer with nothing on it chose nothing.
TEST_F(FileDialogsTest, EveryLineOfTheAnswerComesBackAsWritten)
{
    const struct
    {
        std::string answer;
        int32_t result;
        std::vector<std::string> paths;
    } cases[] = {
        {"/p/a.brv\n", S_OK, {"/p/a.brv"}},
        {"/p/a.brv\nb.brv\n", S_OK, {"/p/a.brv", "b.brv"}},
        {"/p/a.brv\n\n", S_OK, {"/p/a.brv", ""}},
        {"/p/a\n\nb.brv\n", S_OK, {"/p/a", "", "b.brv"}},
        {"(null)\n", S_OK, {"(null)"}},
        {"\n", E_FAIL, {}},
        {"", E_FAIL, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        InstallTool("zenity", c.answer, 0);
        std::vector<std::string> paths;
        EXPECT_EQ(Run({}, paths), c.result);
        EXPECT_EQ(paths, c.paths);
    }
}

TEST_F(FileDialogsTest, SaveAnswersTheNameAsChosenAfterTheChoosersOwnOverwriteQuestion)
{
    InstallTool("zenity", "/p/song\n", 0);
    svp::FileDialogRequest request;
    request.save = true;
    request.folder = "/p";
    request.fileName = "Untitled";
    std::vector<std::string> paths;
    ASSERT_EQ(Run(request, paths), S_OK);
    EXPECT_EQ(paths, std::vector<std::string>{"/p/song"});
    EXPECT_NE(Arguments().find("--filename=/p/Untitled\n--save\n--confirm-overwrite\n"),
              std::string::npos);
}

TEST(FileDialogExtensionTest, TheDefaultExtensionGoesOnlyOnANameWithoutOne)
{
    const struct
    {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"/p/song", "brv", "/p/song.brv"},
        {"/p/song.txt", "brv", "/p/song.txt"},
        {"/p.d/song", "brv", "/p.d/song.brv"},
        {"song", "brv", "song.brv"},
        {"/p/song", "", "/p/song"},
        {"/p/", "brv", "/p/"},
    };
    for (const auto& each : cases) {
        std::string path = each.path;
        EXPECT_EQ(svp::AppendDefaultExtension(path, each.extension),
                  std::string(each.expected) != each.path)
            << each.path;
        EXPECT_EQ(path, each.expected);
    }
}

TEST_F(FileDialogsTest, KdialogServesWhenZenityIsMissingAndMultipleSelectionGivesEveryPath)
{
    InstallTool("kdialog", "/a/1.brv\n/a/2.brv\n", 0);
    svp::FileDialogRequest request;
    request.multiple = true;
    request.folder = "/a";
    request.title = "T";
    request.filters = {{"Programs", "*.brv"}};
    std::vector<std::string> paths;
    ASSERT_EQ(Run(request, paths), S_OK);
    EXPECT_EQ(paths, (std::vector<std::string>{"/a/1.brv", "/a/2.brv"}));
    EXPECT_EQ(
        Arguments(),
        "--getopenfilename\n/a/\n*.brv|Programs\n--multiple\n--separate-output\n--title\nT\n");
}

TEST_F(FileDialogsTest, WithoutAnyChooserTheAnswerIsEFail)
{
    std::vector<std::string> paths;
    EXPECT_EQ(Run({}, paths), E_FAIL);
}

// The program ends while the chooser is open: the loop meets a quit request once the chooser
// waits. The chooser is ended and reaped, also one that does not end when asked.
TEST_F(FileDialogsTest, AQuitRequestEndsAndReapsTheChooserEvenOneThatIgnoresTerm)
{
    const std::string fifo = mFolder.Path() + "/waiting";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int waiting = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(waiting, 0);
    for (const bool ignoresTerm : {false, true}) {
        const std::string script = mFolder.Path() + "/zenity";
        std::ofstream(script) << "#!/bin/sh\n"
                              << (ignoresTerm ? "trap '' TERM\n" : "") << "echo $$ > '" << fifo
                              << "'\nexec sleep infinity\n";
        chmod(script.c_str(), 0755);
        mEnvironment.Set("PATH", (mFolder.Path() + ":/usr/bin:/bin").c_str());

        pid_t chooser = 0;
        const uint32_t watch = mLoop.WatchDescriptor(waiting, [&] {
            char text[32] = {};
            if (read(waiting, text, sizeof text - 1) > 0 && chooser == 0) {
                chooser = std::atoi(text);
                mLoop.PostQuit(0);
            }
            return false;
        });
        std::vector<std::string> paths;
        EXPECT_EQ(Run({}, paths), E_FAIL) << ignoresTerm;
        mLoop.UnwatchDescriptor(watch);
        // The quit request goes on to the loop outside the chooser's.
        std::optional<int32_t> quit;
        EXPECT_TRUE(mLoop.PumpOne(0, &quit));
        EXPECT_EQ(quit, std::optional<int32_t>(0));
        ASSERT_GT(chooser, 0) << ignoresTerm;
        // Reaped: no process of that id is left, not even a zombie.
        EXPECT_EQ(kill(chooser, 0), -1) << ignoresTerm;
        EXPECT_EQ(errno, ESRCH) << ignoresTerm;
    }
    close(waiting);
}

} // namespace
