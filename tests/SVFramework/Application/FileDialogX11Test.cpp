// The file dialog with a chooser of the test's own on PATH in place of the desktop's: what it is
// asked, what it answers, the flags and the folder remembered for the next dialog.
#include "Application/FileDialog.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "TestFrameworkApp.h"
#include "Windows/OSWindowContext.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

class FileDialogX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context = SV::OSWindowContext::Open([](int32_t) { return false; });
        if (!context) {
            GTEST_SKIP() << "no X display";
        }
        // "zenity" that writes its arguments to a file and answers what the test put in another,
        // with the shell's own commands only; alone on PATH, so that the machine's choosers are
        // never found.
        const std::string chooser = tools.Path() + "/zenity";
        std::ofstream(chooser)
            << "#!/bin/sh\n"
            << "printf '%s\\n' \"$@\" > '" << tools.Path() << "/arguments'\n"
            << "answer='" << tools.Path() << "/answer'\n"
            << "[ -f \"$answer\" ] || exit 1\n"
            << "while IFS= read -r line || [ -n \"$line\" ]; do printf '%s\\n' \"$line\"; done "
               "< \"$answer\"\n";
        ::chmod(chooser.c_str(), 0755);
        environment.Set("PATH", tools.Path().c_str());
    }

    void Answer(const std::string& lines) { std::ofstream(tools.Path() + "/answer") << lines; }
    void Cancel() { std::remove((tools.Path() + "/answer").c_str()); }
    std::string Arguments() const
    {
        std::ifstream file(tools.Path() + "/arguments");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::unique_ptr<SV::OSWindowContext> context;
    SV::RCPtr<svtest::TestFrameworkApp> app{new svtest::TestFrameworkApp()};
    svtest::TempFolder tools;
    svtest::ScopedEnvironment environment;
};

TEST_F(FileDialogX11, AChosenFileIsAnsweredAndItsFolderOpensTheNextDialog)
{
    svtest::TempFolder files;
    files.MakeFolder("songs");
    const std::string songs = files.Join("songs");
    SV::RCPtr<SV::LFileDialog> dialog(new SV::LFileDialog(u"."));
    Answer(songs + "/lead.brv\n");
    ASSERT_EQ(dialog->Open(u"Programs (*.brv)|*.brv", u"brv", u"Open Program", false), 0);
    EXPECT_EQ(std::string(dialog->GetFileName().ToNarrow().GetText()), songs + "/lead.brv");
    EXPECT_EQ(std::string(dialog->GetDirectory().ToNarrow().GetText()), songs);
    EXPECT_EQ(dialog->GetFlags(), 0x881005u);
    EXPECT_NE(Arguments().find("--file-filter=Programs (*.brv) | *.brv"), std::string::npos);

    Cancel();
    EXPECT_EQ(dialog->Save(u"Programs|*.brv", u"brv", u"Save Program"),
              static_cast<int32_t>(0x80004005u));
    EXPECT_NE(Arguments().find("--filename=" + songs + "/Untitled"), std::string::npos)
        << Arguments();
    EXPECT_EQ(std::string(dialog->GetDirectory().ToNarrow().GetText()), songs);
    EXPECT_EQ(dialog->GetFlags(), 0x2u);
    dialog->Open(u"Programs|*.brv", u"brv", u"Open Program", false);
    EXPECT_EQ(dialog->GetFlags(), 0x1007u);
}

TEST_F(FileDialogX11, SeveralChosenFilesAnswerTheirFolderWhichIsRemembered)
{
    SV::RCPtr<SV::LFileDialog> dialog(new SV::LFileDialog(u"/start"));
    Answer("/data/set/a.brv\n/data/set/b.brv\n");
    ASSERT_EQ(dialog->Open(u"Programs|*.brv", u"brv", u"Open", true), 0);
    EXPECT_EQ(std::string(dialog->GetFileName().ToNarrow().GetText()), "/data/set");
    EXPECT_EQ(std::string(dialog->GetDirectory().ToNarrow().GetText()), "/data/set");
    EXPECT_EQ(dialog->GetFlags() & SV::LFileDialog::kAllowMultiSelect,
              SV::LFileDialog::kAllowMultiSelect);
}

// The folder remembered from the last dialog is gone by the next one (the file chosen in it could
// not be opened, say): the chooser starts in the nearest folder above it that still exists.
TEST_F(FileDialogX11, AVanishedFolderOpensTheNextDialogInTheNearestOneThatExists)
{
    const struct
    {
        const char* undo;     // what becomes of the chosen file's folder
        const char* startsIn; // relative to the test's folder
    } cases[] = {
        {"removed", "songs"},
        {"removed with its parent", ""},
        {"replaced by a file", "songs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.undo);
        svtest::TempFolder files;
        files.MakeFolder("songs");
        files.MakeFolder("songs/live");
        SV::RCPtr<SV::LFileDialog> dialog(new SV::LFileDialog(u"."));
        Answer(files.Join("songs/live/lead.brv") + "\n");
        ASSERT_EQ(dialog->Open(u"Programs|*.brv", u"brv", u"Open Program", false), 0);

        std::filesystem::remove_all(
            files.Join(std::string(c.undo) == "removed with its parent" ? "songs" : "songs/live"));
        if (std::string(c.undo) == "replaced by a file") {
            files.WriteFile("songs/live", "not a folder");
        }
        Cancel();
        EXPECT_NE(dialog->Open(u"Programs|*.brv", u"brv", u"Open Program", false), 0);
        const std::string start = *c.startsIn ? files.Join(c.startsIn) : files.Path();
        EXPECT_NE(Arguments().find("--filename=" + start + "/\n"), std::string::npos)
            << Arguments();
    }
}

// Names on disk are bytes, and a name written on a system of another encoding is no UTF-8. Its
// path is never answered as a shorter one, which names another file that a save would replace
// without asking: the dialog answers that it cannot take the path, shows it with U+FFFD for each
// foreign byte, says why, and keeps the folder it had. The desktop's chooser writes "(null)" for
// such a name, which no relative path may turn into a file of the working folder, and a name
// with a line break on two lines, neither of which names the file chosen.
TEST_F(FileDialogX11, APathTheProgramCannotTakeIsRefusedAndNeverAnsweredAsAnotherPath)
{
    svtest::TempFolder files;
    files.MakeFolder("caf\xE9s");
    enum Dialog
    {
        kSave,
        kOpenOne,
        kOpenSeveral,
    };
    const struct
    {
        const char* what;
        std::string chosen;
        std::string shown;
        Dialog dialog;
        int32_t refusal;
    } cases[] = {
        {"a save into a folder of such a name", files.Join("caf\xE9s/lead.brv"),
         files.Join("caf\xEF\xBF\xBDs/lead.brv"), kSave, EILSEQ},
        {"a save to a file of such a name", files.Join("caf\xE9"), files.Join("caf\xEF\xBF\xBD"),
         kSave, EILSEQ},
        {"an open of a file in such a folder", files.Join("caf\xE9s/lead.brv"),
         files.Join("caf\xEF\xBF\xBDs/lead.brv"), kOpenOne, EILSEQ},
        {"an open of one of several files", files.Join("a.brv\n") + files.Join("caf\xE9.brv"),
         files.Join("caf\xEF\xBF\xBD.brv"), kOpenSeveral, EILSEQ},
        {"a save the chooser could not write", "(null)", "(null)", kSave, EILSEQ},
        {"an open the chooser could not write", "(null)", "(null)", kOpenOne, EILSEQ},
        {"a name with a line break among several", files.Join("a.brv\nb.brv"), "b.brv",
         kOpenSeveral, EILSEQ},
        {"a save over a name with a line break", files.Join("a.brv\nb.brv"),
         files.Join("a.brv\nb.brv"), kSave, EINVAL},
        {"an open of a name with a line break before a slash", files.Join("a\n/b.brv"),
         files.Join("a\n/b.brv"), kOpenOne, EINVAL},
        {"a save over a name that ends in a line break", files.Join("a.brv\n"),
         files.Join("a.brv\n"), kSave, EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SV::RCPtr<SV::LFileDialog> dialog(new SV::LFileDialog(u"/start"));
        Answer(c.chosen + "\n");
        const int32_t result = c.dialog == kSave
                                   ? dialog->Save(u"Programs|*.brv", u"brv", u"Save Program")
                                   : dialog->Open(u"Programs|*.brv", u"brv", u"Open Program",
                                                  c.dialog == kOpenSeveral);
        EXPECT_EQ(result, SV::LFileDialog::kPathRefused);
        EXPECT_EQ(dialog->GetRefusal(), c.refusal);
        EXPECT_EQ(std::string(dialog->GetFileName().ToNarrow().GetText()), c.shown);
        EXPECT_EQ(std::string(dialog->GetDirectory().ToNarrow().GetText()), "/start");
    }
    EXPECT_TRUE(std::filesystem::is_empty(files.Join("caf\xE9s")));
}

} // namespace
