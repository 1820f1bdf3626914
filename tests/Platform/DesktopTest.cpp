/*
 * Checks the desktop layer as it runs with no display: the answer a message box gives from its
 * style bits alone, what the key, cursor and work-area queries of GetDesktop return, and opening a
 * document through an xdg-open found on PATH. The message box prints its caption and text to
 * stderr instead of showing them. Whether a document opened follows the exit status of that
 * opener.
 */
#include "Desktop.h"
#include "MessageBoxStyles.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A default-button bit picks the second or third button of the group; with none, the first button
// is the answer, so MB_YESNOCANCEL gives IDYES.
TEST(Desktop, UnseenMessageBoxTakesItsDefaultButton)
{
    const struct
    {
        uint32_t style;
        int32_t answer;
    } cases[] = {
        {MB_OK | MB_ICONHAND, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
        {MB_RETRYCANCEL, IDRETRY},
        {0xF, IDOK},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(svp::DefaultMessageBoxAnswer(c.style), c.answer) << std::hex << c.style;
    }
}

TEST(Desktop, HeadlessDesktopAnswersWithoutADisplay)
{
    svp::IDesktop& desktop = svp::GetDesktop();
    EXPECT_EQ(desktop.GetKeyState(0x01), 0);
    int32_t x = 5;
    int32_t y = 5;
    EXPECT_FALSE(desktop.GetCursorPos(x, y));
    svp::ScreenRect area;
    EXPECT_TRUE(desktop.GetWorkArea(area));
    EXPECT_GT(area.right, area.left);
    testing::internal::CaptureStderr();
    // MB_YESNO has no default-button bit, so its first button, IDYES, is the answer, and the
    // message reaches stderr as caption, colon, space, text.
    EXPECT_EQ(desktop.MessageBox(nullptr, "Text", "Caption", MB_YESNO), IDYES);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: Text\n");
}

// The opener's own answer counts: one that finds no viewer ends with a failure, which the
// caller shows to the user. The stand-in opener is alone on PATH, so that the machine's own is
// never found.
TEST(Desktop, OpeningADocumentAnswersWhatTheOpenerFound)
{
    svtest::TempFolder folder;
    folder.WriteFile("guide.pdf", "%PDF-1.4\n");
    const struct
    {
        const char* opener;
        bool opened;
    } cases[] = {
        {"#!/bin/sh\nexit 0\n", true},
        {"#!/bin/sh\nexit 3\n", false},
        {"#!/bin/sh\nexit 4\n", false},
    };
    svtest::ScopedEnvironment environment;
    environment.Set("PATH", folder.Path().c_str());
    for (const auto& c : cases) {
        // The opener is rewritten before each case, so each call meets only that case's exit
        // status: 0 must give true, 3 or 4 false.
        folder.WriteFile("xdg-open", c.opener);
        ::chmod(folder.Join("xdg-open").c_str(), 0755);
        EXPECT_EQ(svp::GetDesktop().OpenDocument(folder.Join("guide.pdf")), c.opened) << c.opener;
    }
    EXPECT_FALSE(svp::GetDesktop().OpenDocument(folder.Join("missing.pdf")));
    std::remove(folder.Join("xdg-open").c_str());
    // PATH holds only the temporary folder, so once the opener is removed none is found at all and
    // the call must fail.
    EXPECT_FALSE(svp::GetDesktop().OpenDocument(folder.Join("guide.pdf"))) << "without an opener";
}

} // namespace
