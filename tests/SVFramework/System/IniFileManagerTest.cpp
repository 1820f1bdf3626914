/*
 * Checks the binding that loads the settings library from a folder and forwards open, read, write,
 * array and close calls to it, using real files in a temporary folder. The SettingsLibrary fixture
 * gives each test a fresh LIniFileManager with the built library loaded, and Open turns a file
 * name in the test's folder into a handle. The tests require that each write reaches disk at once,
 * that files that are damaged, unreadable or that fail to save are left as they were, and that
 * each such failure is said once on standard error. Without the library every call fails and its
 * output arguments get the default or empty value. A handle comes from OpenIniFile after Load and
 * stays valid until CloseIniFile.
 */
#include "System/IniFileManager.h"
#include "System/IniFileManagerProxy.h"

#include "DynamicLibrary.h"
#include "IniFileManagerExports.h"
#include "IniFileStore.h"
#include "ResultCodes.h"
#include "StderrCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using SV::WideString;

// Builds a wide string from UTF-8 text; with N it round-trips non-ASCII text such as "Müsik" byte
// for byte, as the read-back checks require.
WideString W(const std::string& text)
{
    return WideString(text.c_str());
}

// Narrows a result back to std::string so it can be compared with the expected UTF-8 text.
std::string N(const WideString& text)
{
    return text.ToNarrow().GetText();
}

// Each test gets its own temporary folder and manager. SetUp asserts the library loads, so a test
// body never runs against an unloaded binding.
class SettingsLibrary : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(mManager->Load(W(SV_INI_FILE_MANAGER_FOLDER)), S_OK); }

    // Opens a file in the test's folder with version "1_0_0". A zero handle marks failure; the
    // EXPECT records it but still returns the handle so the caller's checks run.
    int32_t Open(const std::string& name)
    {
        int32_t handle = 0;
        EXPECT_EQ(mManager->OpenIniFile(W(mFolder.Join(name)), W("1_0_0"), W("Product"), handle),
                  S_OK);
        EXPECT_NE(handle, 0);
        return handle;
    }

    svtest::TempFolder mFolder;
    SV::RCPtr<SV::LIniFileManager> mManager{new SV::LIniFileManager()};
};

// Load answers S_OK the first time and S_FALSE once loaded, and Unload does the same. With or
// without a trailing slash, the folder gives the same path: folder + "/libIniFileManager.so", with
// no doubled separator.
TEST(SettingsBinding, LoadBuildsThePathAndAnswersOnceLoaded)
{
    const struct
    {
        std::string folder;
        std::string path;
    } cases[] = {
        {SV_INI_FILE_MANAGER_FOLDER, SV_INI_FILE_MANAGER_FOLDER "/libIniFileManager.so"},
        {SV_INI_FILE_MANAGER_FOLDER "/", SV_INI_FILE_MANAGER_FOLDER "/libIniFileManager.so"},
    };
    for (const auto& c : cases) {
        SV::CIniFileManagerProxy proxy;
        EXPECT_EQ(proxy.Load(W(c.folder)), S_OK);
        EXPECT_EQ(N(proxy.GetLibraryPath()), c.path);
        EXPECT_EQ(proxy.Load(W(c.folder)), S_FALSE);
        EXPECT_EQ(proxy.Unload(), S_OK);
        EXPECT_EQ(proxy.Unload(), S_FALSE);
    }

    // An empty folder passed to Load falls back to this default. It is cleared at the end so later
    // tests do not inherit it.
    SV::CIniFileManagerProxy::SetDefaultFolder(W(SV_INI_FILE_MANAGER_FOLDER));
    SV::CIniFileManagerProxy byDefault;
    EXPECT_EQ(byDefault.Load(WideString()), S_OK);
    EXPECT_EQ(N(byDefault.GetLibraryPath()), SV_INI_FILE_MANAGER_FOLDER "/libIniFileManager.so");
    SV::CIniFileManagerProxy::SetDefaultFolder(WideString());
}

// The temporary folder holds no library, so Load fails and every later call fails as well.
TEST(SettingsBinding, WithoutTheLibraryEveryCallFailsAndKeepsDefaults)
{
    svtest::TempFolder folder;
    SV::RCPtr<SV::LIniFileManager> manager(new SV::LIniFileManager());
    EXPECT_EQ(manager->Load(W(folder.Path())), E_FAIL);

    // Each output starts with a value the call must overwrite: handle 5 becomes 0, count 9 becomes
    // 0, the int gets its default 42, the string gets its fallback, and the key name becomes
    // empty.
    int32_t handle = 5;
    EXPECT_EQ(manager->OpenIniFile(W(folder.Join("a.ini")), W("1"), W("P"), handle), E_FAIL);
    EXPECT_EQ(handle, 0);
    int32_t value = 0;
    EXPECT_EQ(manager->GetIniValueInt(1, W("k"), 42, value), E_FAIL);
    EXPECT_EQ(value, 42);
    WideString text(u"old");
    EXPECT_EQ(manager->GetIniValueStr(1, W("k"), W("fallback"), text), E_FAIL);
    EXPECT_EQ(N(text), "fallback");
    EXPECT_EQ(manager->GetKeyNameAt(1, W("k"), 0, text), E_FAIL);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(manager->DoesNodeExist(1, W("k")));
    EXPECT_EQ(manager->SetIniValueInt(1, W("k"), 3), E_FAIL);
    EXPECT_EQ(manager->SetIniValueStr(0, W("k"), W("x")), E_FAIL);
    int32_t count = 9;
    EXPECT_EQ(manager->GetArrayCount(1, W("k"), count), E_FAIL);
    EXPECT_EQ(count, 0);
    // Nothing was loaded, so Unload has nothing to do and answers S_FALSE.
    EXPECT_EQ(manager->Unload(), S_FALSE);
    // A failed call must not create a settings file.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The partial library lacks some exports, so Load reports E_FAIL yet keeps the library loaded.
TEST(SettingsBinding, MissingExportsAreNeverCalled)
{
    SV::CIniFileManagerProxy proxy;
    EXPECT_EQ(proxy.Load(W(SV_INI_FILE_MANAGER_PARTIAL_FOLDER)), E_FAIL);
    EXPECT_TRUE(proxy.IsLoaded()) << "the library stays loaded";
    int32_t handle = 0;
    // OpenIniFile is among the exports found, so it reaches the partial library, which hands back
    // handle 7.
    EXPECT_EQ(proxy.OpenIniFile(W("/nowhere/x.ini"), W("1"), W("P"), handle), S_OK);
    EXPECT_EQ(handle, 7);
    int32_t value = 0;
    // A call whose export is missing fails without calling anything and leaves the default, 11, in
    // place.
    EXPECT_EQ(proxy.GetIniValueInt(handle, W("k"), 11, value), E_FAIL);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(proxy.SetIniValueStr(handle, W("k"), W("v")), E_FAIL);
}

// Each Set writes the file at once, as "key=value\n", before any read or close.
TEST_F(SettingsLibrary, ValuesAreWrittenThroughAtOnce)
{
    const int32_t handle = Open("UserSettings.ini");
    EXPECT_EQ(mManager->SetIniValueInt(handle, W("CurrentSkinIndex"), 3), S_OK);
    EXPECT_EQ(mManager->SetIniValueStr(handle, W("PresetLastFolderPath"), W("/home/u/Müsik")),
              S_OK);

    const std::string file = mFolder.ReadFile("UserSettings.ini");
    EXPECT_NE(file.find("CurrentSkinIndex=3\n"), std::string::npos) << file;
    EXPECT_NE(file.find("PresetLastFolderPath=/home/u/Müsik\n"), std::string::npos) << file;
    // Nothing but the settings file is left behind.
    int32_t entries = 0;
    // Counting the folder's entries shows that a write leaves no temporary file behind.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(mFolder.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    int32_t value = 0;
    EXPECT_EQ(mManager->GetIniValueInt(handle, W("CurrentSkinIndex"), 0, value), S_OK);
    EXPECT_EQ(value, 3);
    // A key that is not in the file answers S_FALSE and the caller's default, -4.
    EXPECT_EQ(mManager->GetIniValueInt(handle, W("Missing"), -4, value), S_FALSE);
    EXPECT_EQ(value, -4);
    WideString text;
    EXPECT_EQ(mManager->GetIniValueStr(handle, W("PresetLastFolderPath"), W(""), text), S_OK);
    EXPECT_EQ(N(text), "/home/u/Müsik");
}

TEST_F(SettingsLibrary, FileWrittenByAnEarlierRunIsRead)
{
    // The file has a comment, a [File] section, a CRLF line ending, escapes in Path and a key
    // holding '/'.
    mFolder.WriteFile("Earlier.ini", "; a comment\n[File]\nVersion=1_0_0\n[Values]\n"
                                     "CurrentSkinIndex=2\r\nPath=a\\nb\\\\c\n"
                                     "Group/Inner=x\n");
    const int32_t handle = Open("Earlier.ini");
    int32_t value = 0;
    EXPECT_EQ(mManager->GetIniValueInt(handle, W("CurrentSkinIndex"), 0, value), S_OK);
    EXPECT_EQ(value, 2);
    WideString text;
    // The file text a\nb\\c holds escapes that read back as a real newline and one backslash.
    EXPECT_EQ(mManager->GetIniValueStr(handle, W("Path"), W(""), text), S_OK);
    EXPECT_EQ(N(text), "a\nb\\c");
    // The '/' in a key makes a node path, which DoesNodeExist names with a backslash. A name that
    // is only a prefix ("Gro") is no node.
    EXPECT_TRUE(mManager->DoesNodeExist(handle, W("Group")));
    EXPECT_TRUE(mManager->DoesNodeExist(handle, W("Group\\Inner")));
    EXPECT_FALSE(mManager->DoesNodeExist(handle, W("Gro")));

    // Opening the same file again gives the same handle.
    EXPECT_EQ(Open("Earlier.ini"), handle);
}

// Each file is opened, read, and written once the way the program writes at start-up (the skin
// index); the write changes only the line of that value.
TEST_F(SettingsLibrary, DamagedLinesAreSkippedAndEveryOtherLineIsKeptByteForByte)
{
    // Each case gives the file as found, the values that must read back from it, and the exact
    // bytes expected after CurrentSkinIndex is set to 3.
    const struct
    {
        const char* name;
        std::string file;
        std::vector<std::pair<std::string, std::string>> values;
        std::string written;
    } cases[] = {
        {"three spaces",
         "[Values]\nBefore=1\n   \nAfter=2\n",
         {{"Before", "1"}, {"After", "2"}},
         "[Values]\nBefore=1\n   \nAfter=2\nCurrentSkinIndex=3\n"},
        {"Latin-1 byte",
         "; mine\n[Values]\nPath=/home/J\xF6rg\nAfter=2\n",
         {{"After", "2"}},
         "; mine\n[Values]\nPath=/home/J\xF6rg\nAfter=2\nCurrentSkinIndex=3\n"},
        {"broken sequence and binary tail",
         "[Values]\nBad=\xC3\x28\nAfter=2\n" + std::string("\0\0\xFF", 3),
         {{"After", "2"}},
         "[Values]\nBad=\xC3\x28\nAfter=2\nCurrentSkinIndex=3\n" + std::string("\0\0\xFF", 3)},
        {"value changed in place, line ends kept",
         "# note\r\n[Values]\r\nCurrentSkinIndex=0\r\nGroup/Inner=x\r\nLast=y",
         {{"CurrentSkinIndex", "0"}, {"Group/Inner", "x"}, {"Last", "y"}},
         "# note\r\n[Values]\r\nCurrentSkinIndex=3\r\nGroup/Inner=x\r\nLast=y"},
        {"no values section yet",
         "[Other]\nX=1",
         {},
         "[Other]\nX=1\n[Values]\nCurrentSkinIndex=3\n"},
        {"a key twice: the last is read and written",
         "[Values]\nCurrentSkinIndex=1\n"
         "CurrentSkinIndex=2\n",
         {{"CurrentSkinIndex", "2"}},
         "[Values]\nCurrentSkinIndex=1\nCurrentSkinIndex=3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same file name, so each one starts from its own bytes.
        mFolder.WriteFile("UserSettings.ini", c.file);
        int32_t handle = Open("UserSettings.ini");
        for (const auto& [key, value] : c.values) {
            WideString text;
            EXPECT_EQ(mManager->GetIniValueStr(handle, W(key), W("-"), text), S_OK) << key;
            EXPECT_EQ(N(text), value) << key;
        }
        int32_t number = 0;
        // X is absent from [Values] in every case; in the case where it sits only in [Other], this
        // shows another section's keys are not read as values.
        EXPECT_EQ(mManager->GetIniValueInt(handle, W("X"), -1, number), S_FALSE);

        EXPECT_EQ(mManager->SetIniValueInt(handle, W("CurrentSkinIndex"), 3), S_OK);
        // The whole file is compared. A changed line keeps its CRLF; a new key goes after the last
        // line of [Values], before any binary tail; and the lines the reader skipped stay as they
        // were.
        EXPECT_EQ(mFolder.ReadFile("UserSettings.ini"), c.written);

        // Read afresh, the file holds what was read before and the new value.
        ASSERT_EQ(mManager->CloseIniFile(handle, 0), S_OK);
        // Closing and reopening forces the values to come from disk rather than from the earlier
        // handle.
        handle = Open("UserSettings.ini");
        EXPECT_EQ(mManager->GetIniValueInt(handle, W("CurrentSkinIndex"), 0, number), S_OK);
        EXPECT_EQ(number, 3);
        for (const auto& [key, value] : c.values) {
            WideString text;
            EXPECT_EQ(mManager->GetIniValueStr(handle, W(key), W("-"), text), S_OK) << key;
        }
        ASSERT_EQ(mManager->CloseIniFile(handle, 0), S_OK);
    }
}

// A folder, a FIFO and a file over kMaxFileSize must each fail to open without being changed. The
// large file is the header plus kMaxFileSize semicolons plus more lines, so it goes past the
// limit.
TEST_F(SettingsLibrary, FileThatCannotBeReadWholeIsLeftAloneAndReportedOnce)
{
    mFolder.MakeFolder("folder.ini");
    ASSERT_EQ(::mkfifo(mFolder.Join("pipe.ini").c_str(), 0600), 0);
    const std::string large =
        "[Values]\nFirst=1\n" + std::string(IniFileStore::kMaxFileSize, ';') + "\nLast=2\n";
    mFolder.WriteFile("large.ini", large);

    svtest::StderrCapture errors;
    for (const char* name : {"folder.ini", "pipe.ini", "large.ini"}) {
        SCOPED_TRACE(name);
        // Asked twice, as the program asks again after a failed open: said once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            int32_t handle = 5;
            // The handle starts at 5 so the test can see that a failed open resets it to 0.
            EXPECT_EQ(mManager->OpenIniFile(W(mFolder.Join(name)), W("1_0_0"), W("P"), handle),
                      E_FAIL);
            EXPECT_EQ(handle, 0);
        }
        const std::string said = errors.Text();
        const std::string path = mFolder.Join(name);
        const size_t first = said.find(path);
        EXPECT_NE(first, std::string::npos) << said;
        // Searching again past the first match finds no second mention, although the open was
        // asked twice.
        EXPECT_EQ(said.find(path, first + 1), std::string::npos) << said;
    }
    // The FIFO is still a FIFO and the large file's bytes are unchanged, so the failed opens wrote
    // nothing.
    EXPECT_EQ(mFolder.ReadFile("large.ini"), large);
    EXPECT_TRUE(std::filesystem::is_fifo(mFolder.Join("pipe.ini")));
}

// Keys or values that are not well-formed UTF-8 are refused with E_INVALIDARG and leave the file
// untouched, whether they come through the raw exports or through the binding.
TEST_F(SettingsLibrary, TextThatWouldNotReadBackIsRefused)
{
    mFolder.WriteFile("UserSettings.ini", "[Values]\nFirst=1\n");
    const int32_t handle = Open("UserSettings.ini");

    // Straight to the library, as its other callers would.
    const svp::LibraryHandle library =
        svp::LoadDynamicLibrary(SV_INI_FILE_MANAGER_FOLDER "/libIniFileManager.so");
    ASSERT_NE(library, nullptr);
    const auto setText =
        reinterpret_cast<SetIniValueStrFn>(svp::FindLibraryExport(library, "SetIniValueStr"));
    const auto setItem =
        reinterpret_cast<SetArrayItemAtFn>(svp::FindLibraryExport(library, "SetArrayItemAt"));
    ASSERT_NE(setText, nullptr);
    ASSERT_NE(setItem, nullptr);
    const struct
    {
        const char* key;
        const char* text;
    } refused[] = {{"Lone\xFF", "x"}, {"Key", "\xFF"}, {"Key", "J\xF6rg"}, {"Key", "\xED\xA0\x80"}};
    for (const auto& r : refused) {
        EXPECT_EQ(setText(handle, r.key, r.text), E_INVALIDARG) << r.key << " " << r.text;
    }
    EXPECT_EQ(setItem(handle, "List", 0, "\xC3"), E_INVALIDARG);
    svp::FreeDynamicLibrary(library);
    // Through the binding, a lone surrogate would reach the library as such bytes.
    EXPECT_EQ(mManager->SetIniValueStr(handle, W("Key"), WideString(u"a\xD800")), E_INVALIDARG);
    // None of the refused writes changed the file.
    EXPECT_EQ(mFolder.ReadFile("UserSettings.ini"), "[Values]\nFirst=1\n");

    // A valid write after the refusals still succeeds and appends only its own line.
    EXPECT_EQ(mManager->SetIniValueStr(handle, W("Second"), W("2")), S_OK);
    EXPECT_EQ(mFolder.ReadFile("UserSettings.ini"), "[Values]\nFirst=1\nSecond=2\n");
}

TEST_F(SettingsLibrary, LongTextComesBackWhole)
{
    const int32_t handle = Open("Long.ini");
    // Three-byte characters put the 1023rd byte inside a character.
    std::string longText;
    // Each pass adds 5 bytes, so the loop stops at exactly 3000 bytes. After 204 passes (1020
    // bytes), "ab" fills bytes 1021 and 1022, so the 1023rd byte is the first byte of a three-byte
    // character.
    while (longText.size() < 3000) {
        longText += "ab\xE2\x82\xAC";
    }
    ASSERT_EQ(mManager->SetIniValueStr(handle, W("Long"), W(longText)), S_OK);
    WideString text;
    EXPECT_EQ(mManager->GetIniValueStr(handle, W("Long"), W(""), text), S_OK);
    EXPECT_EQ(N(text), longText);

    // Text of exactly 1023 one-byte characters must also come back whole.
    const std::string exact(1023, 'x');
    ASSERT_EQ(mManager->SetIniValueStr(handle, W("Exact"), W(exact)), S_OK);
    EXPECT_EQ(mManager->GetIniValueStr(handle, W("Exact"), W(""), text), S_OK);
    EXPECT_EQ(N(text), exact);
}

// A folder that takes no write keeps the settings file as it was, and standard error says once
// for each file that its settings were not saved, and why.
TEST_F(SettingsLibrary, FailedWriteKeepsTheOldFileAndIsReportedOnceWithItsReason)
{
    // Each case opens and writes a file in a subfolder, then takes the folder's writability away.
    // It then checks that both the next write and the close with 1 fail and that the failure is
    // said once.
    const struct
    {
        const char* folder;
        void (*takeAway)(const std::string& folder);
        const char* reason;
    } cases[] = {
        {"read-only", [](const std::string& f) { ASSERT_EQ(chmod(f.c_str(), 0555), 0); },
         "read-only"},
        {"gone", [](const std::string& f) { std::filesystem::remove_all(f); }, "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        mFolder.MakeFolder(c.folder);
        const std::string path = mFolder.Join(std::string(c.folder) + "/S.ini");
        int32_t handle = 0;
        ASSERT_EQ(mManager->OpenIniFile(W(path), W("1"), W("P"), handle), S_OK);
        ASSERT_EQ(mManager->SetIniValueInt(handle, W("A"), 1), S_OK);
        const std::string before = mFolder.ReadFile(std::string(c.folder) + "/S.ini");
        c.takeAway(mFolder.Join(c.folder));

        svtest::StderrCapture errors;
        EXPECT_EQ(mManager->SetIniValueInt(handle, W("A"), 2), E_FAIL);
        EXPECT_EQ(mManager->CloseIniFile(handle, 1), E_FAIL);
        // The old file can only be compared where the folder still exists; in the "gone" case it
        // was deleted along with its folder.
        if (std::filesystem::exists(mFolder.Join(c.folder))) {
            EXPECT_EQ(mFolder.ReadFile(std::string(c.folder) + "/S.ini"), before);
        }
        const std::string said = errors.Text();
        // The path is quoted in the message. Searching again from two characters on skips the
        // first match, so any second mention counts as a repeat.
        const size_t first = said.find("\"" + path + "\"");
        ASSERT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find(path, first + 2), std::string::npos) << "said more than once: " << said;
        EXPECT_NE(said.find("not saved"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    }
    EXPECT_FALSE(std::filesystem::exists(mFolder.Join("gone")));
    // Write permission is restored so the temporary folder can be removed after the test.
    ASSERT_EQ(chmod(mFolder.Join("read-only").c_str(), 0755), 0);

    int32_t other = 0;
    // Passing the folder itself as the settings file fails and resets the handle to 0.
    EXPECT_EQ(mManager->OpenIniFile(W(mFolder.Path()), W("1"), W("P"), other), E_FAIL);
    EXPECT_EQ(other, 0) << "a folder is no settings file";
}

// A write killed half-way leaves its new file beside the settings; the next write removes it,
// so no number of kills piles them up.
TEST_F(SettingsLibrary, TheNewFileOfAWriteKilledHalfWayIsRemovedByTheNext)
{
    const int32_t handle = Open("UserSettings.ini");
    ASSERT_EQ(mManager->SetIniValueInt(handle, W("A"), 1), S_OK);
    const std::string before = mFolder.ReadFile("UserSettings.ini");
    for (int32_t kill = 0; kill < 3; ++kill) {
        // Each child inherits the open handle and writes a 1 MiB value; the parent checks that the
        // child died of SIGXFSZ.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Killed (SIGXFSZ) once the file passes 4 KiB.
            const rlimit small{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &small);
            // SIGXFSZ is set back to its default action, which ends the process, in case an
            // inherited disposition ignores it; an ignored signal would only make the write fail
            // with EFBIG.
            std::signal(SIGXFSZ, SIG_DFL);
            (void)mManager->SetIniValueStr(handle, W("Big"), W(std::string(1 << 20, 'x')));
            // _exit skips atexit handlers and stdio flushing, so the child does not run
            // test-framework teardown on the parent's state.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    }
    EXPECT_EQ(mFolder.ReadFile("UserSettings.ini"), before);
    // After three kills, the settings file and one new file from the last killed write are left.
    // The two entries show that each write removed the file left by the kill before it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder.Path()),
                            std::filesystem::directory_iterator()),
              2)
        << "a killed write's new file stays only until the next write";

    // What the library's earlier writer left behind goes too; a file that only looks so stays.
    mFolder.WriteFile("UserSettings.ini.tmp-3f2a9c1b-26", "half");
    mFolder.WriteFile("UserSettings.ini.tmp-notes", "mine");

    ASSERT_EQ(mManager->SetIniValueInt(handle, W("A"), 2), S_OK);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder.Path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"UserSettings.ini", "UserSettings.ini.tmp-notes"}));
    EXPECT_NE(mFolder.ReadFile("UserSettings.ini").find("A=2\n"), std::string::npos);
}

TEST_F(SettingsLibrary, ArraysAndKeyNames)
{
    const int32_t handle = Open("Arrays.ini");
    // Writing at an index equal to the count appends, so items 0, 1 and 2 build the array in
    // order. Index 5 is past the end and is refused.
    EXPECT_EQ(mManager->SetArrayItemAt(handle, W("Recent"), 0, W("a")), S_OK);
    EXPECT_EQ(mManager->SetArrayItemAt(handle, W("Recent"), 1, W("b")), S_OK);
    EXPECT_EQ(mManager->SetArrayItemAt(handle, W("Recent"), 2, W("c")), S_OK);
    EXPECT_EQ(mManager->SetArrayItemAt(handle, W("Recent"), 5, W("x")), E_INVALIDARG);
    // Removing item 0 shifts the rest down: the count becomes 2 and item 0 is "b".
    EXPECT_EQ(mManager->RemoveArrayItemAt(handle, W("Recent"), 0), S_OK);
    int32_t count = 0;
    EXPECT_EQ(mManager->GetArrayCount(handle, W("Recent"), count), S_OK);
    EXPECT_EQ(count, 2);
    WideString text;
    EXPECT_EQ(mManager->GetArrayItemAt(handle, W("Recent"), 0, text), S_OK);
    EXPECT_EQ(N(text), "b");
    EXPECT_EQ(mManager->GetArrayItemAt(handle, W("Recent"), 2, text), E_INVALIDARG);
    // SetArrayCount can grow the array, here from 2 to 4.
    EXPECT_EQ(mManager->SetArrayCount(handle, W("Recent"), 4), S_OK);
    EXPECT_EQ(mManager->GetArrayCount(handle, W("Recent"), count), S_OK);
    EXPECT_EQ(count, 4);

    EXPECT_EQ(mManager->SetIniValueInt(handle, W("Window/Width"), 5), S_OK);
    // At the root there are two keys, Recent and Window, the node created by the '/' in
    // "Window/Width". Index 1 names Window.
    EXPECT_EQ(mManager->GetKeyCount(handle, W(""), count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(mManager->GetKeyNameAt(handle, W(""), 1, text), S_OK);
    EXPECT_EQ(N(text), "Window");
    // An index past the last key is refused and clears the output text.
    EXPECT_EQ(mManager->GetKeyNameAt(handle, W(""), 2, text), E_INVALIDARG);
    EXPECT_TRUE(text.IsEmpty());

    EXPECT_EQ(mManager->WriteIniFile(handle), S_OK);
    EXPECT_EQ(mManager->CloseIniFile(handle, 0), S_OK);
    // The handle is gone after the first close, so a second close is refused.
    EXPECT_EQ(mManager->CloseIniFile(handle, 0), E_INVALIDARG);
}

} // namespace
