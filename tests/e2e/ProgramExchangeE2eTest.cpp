// The whole program, driven only through its window, exchanging programs with the keyboard
// simulator, which runs as a program of its own on a JACK server of the test's own: gets and
// sends from the File menu, the program bank and the keyboard, program files chosen in a
// stand-in file chooser, and the message boxes that tell how each went.
// GoogleTest before Xlib, whose macros (None, Bool) would break its names.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "FakeFileChooser.h"
#include "HeldServerRequests.h"
#include "HexBytes.h"
#include "KeyboardProcessTest.h"
#include "KeyboardSimulator.h"
#include "LateJackClient.h"
#include "ProfileFile.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "X11WindowDriver.h"

#include <X11/keysym.h>
#include <jack/jack.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr const char* kMainWindowClass = "VedoziDuruzavaPresetEditorMainWindowClass";
constexpr const char* kMessageBoxClass = "MessageBox";

// A started editor shows its window within this time even on a loaded machine with sanitizers.
constexpr auto kStartLimit = 60s;
// A box, a menu or a file shows within this time after the action that asks for it.
constexpr auto kActionLimit = 10s;
constexpr auto kCloseLimit = 15s;
// How soon a box shows is the editor's own timing, which sanitizers and a loaded machine stretch:
// a window that has not shown it within this time hangs.
constexpr auto kHangLimit = 30s;
// An action whose effect has not shown within this time is taken again, at most kAttempts times.
constexpr auto kEffectLimit = 5s;
constexpr int32_t kAttempts = 3;
// How long a get's box may take to show while the server holds its requests: the JACK layer's
// bound of 2 s, with room for sanitizers on a loaded machine, and below the 10 s the layer once
// waited for a server whose cycles came.
constexpr auto kHeldServerLimit = 8s;

// Points of the main window, from the skin: the menu bar's File title, the rows of its popup
// (22 pixels each, from y 27) and of the sub-menus that open beside them, and the program bank
// (at 765, 189 in the window) with its buttons.
struct Point
{
    int32_t x;
    int32_t y;
};
constexpr Point kFileMenu{30, 12};
constexpr Point kSendProgramEntry{70, 38};
constexpr Point kGetProgramEntry{70, 60};
constexpr Point kOpenProgramEntry{70, 104};
constexpr Point kSaveProgramEntry{70, 126};
// The n-th entry of a sub-menu beside the popup, its first entry level with its parent's row.
constexpr Point SubMenuEntry(const Point& parent, int32_t index)
{
    return {290, parent.y + 22 * index};
}
constexpr Point GetButton(int32_t slot)
{
    return {765 + 14 + 88 * (slot - 1) + 40, 189 + 56 + 12};
}
constexpr Point kSendToRamButton{765 + 14 + 171, 189 + 169 + 12};
// The MIDI channel box (at 10, 48 in its panel, 104 by 22) and the rows of its list, 18 pixels
// each, which opens below it.
constexpr Point kChannelBox{64 + 10 + 52, 189 + 48 + 11};
constexpr Point ChannelRow(int32_t index)
{
    return {kChannelBox.x, 189 + 48 + 22 + 2 + 18 * index + 9};
}
// A part of the keyboard picture where the pointer rests without lighting anything up.
constexpr Point kRestingPoint{600, 600};
using svtest::Area;
// The panels that show the MIDI channel and the octave and transpose, and where the File menu and
// its sub-menus open.
constexpr Area kChannelPanel{64, 189, 124, 101};
constexpr Area kOctaveTransposePanel{64, 306, 124, 102};
constexpr Area kPopupArea{8, 28, 150, 150};
constexpr Area kChannelBoxArea{74, 237, 104, 22};
// The tempo box (at 10, 26 in the arpeggiator, 80 by 22), right of its three digits.
constexpr Point kTempoRightOfDigits{204 + 10 + 55, 189 + 26 + 11};
constexpr Area kChannelListArea{74, 259, 104, 60};
constexpr Area kSubMenuArea{220, 50, 140, 90};

// The captions of the boxes.
constexpr const char* kGetSucceeded = "Retrieve Successful";
constexpr const char* kGetFailed = "Retrieve Program Error";
constexpr const char* kSendSucceeded = "Send Success";
constexpr const char* kFileLoadFailed = "Program File Load";
constexpr const char* kFileSaveFailed = "Program File Save";
constexpr const char* kReplaceQuestion = "Confirm Save";

// Programs as the keyboard holds them: the MIDI channel (2 bytes), the octave (1), the
// arpeggiator (10) and the transpose (1), in that order.
// The editor's model before anything changed it.
const Bytes kDefaultProgram = {0x00, 0x02, 0x04, 0x00, 0x00, 0x00, 0x00,
                               0x00, 0x00, 0x02, 0x00, 0x78, 0x00, 0x0C};
// Channel 6, octave +1, the arpeggiator on (Down, 1/8, internal clock, latched, swing 55%,
// 3 taps, tempo 150, 2 octaves), transpose +3.
const Bytes kStoredProgram = {0x05, 0x00, 0x05, 0x01, 0x01, 0x02, 0x00,
                              0x01, 0x01, 0x03, 0x01, 0x16, 0x01, 0x0F};
// Channel 10, octave -2, the arpeggiator off (Exclusive, 1/8 triplet, external clock, swing
// 57%, 4 taps, tempo 90, 4 octaves), transpose -5.
const Bytes kFileProgram = {0x09, 0x00, 0x02, 0x00, 0x02, 0x03, 0x01,
                            0x00, 0x02, 0x04, 0x00, 0x5A, 0x03, 0x07};

void AppendWord(Bytes& bytes, uint32_t word)
{
    for (int32_t shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
}

// The program file of a program: the header (version 1, the keyboard's identity 0, 0) and one
// record a value, each its length, a reserved word, the parameter id and the value as a byte
// blob Variant (size, format 1, type 14, bytes).
void AppendRecord(Bytes& file, uint32_t id, const Bytes& value)
{
    const auto size = static_cast<uint32_t>(value.size());
    AppendWord(file, size + 24);
    AppendWord(file, 0);
    AppendWord(file, id);
    AppendWord(file, size + 12);
    AppendWord(file, 1);
    AppendWord(file, 14);
    file.insert(file.end(), value.begin(), value.end());
}

Bytes ProgramFile(const Bytes& program)
{
    static constexpr size_t kValueSizes[] = {2, 1, 10, 1};
    Bytes file;
    AppendWord(file, 1);
    AppendWord(file, 0);
    AppendWord(file, 0);
    size_t offset = 0;
    for (uint32_t id = 0; id < 4; ++id) {
        const auto start = program.begin() + static_cast<ptrdiff_t>(offset);
        AppendRecord(file, id, Bytes(start, start + static_cast<ptrdiff_t>(kValueSizes[id])));
        offset += kValueSizes[id];
    }
    return file;
}

std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of the editor's clients on the JACK server, named after the program, that are there
// now; empty when the server cannot be asked.
std::vector<std::string> EditorClientsOnTheServer()
{
    jack_status_t status{};
    jack_client_t* observer = jack_client_open("e2e observer", JackNoStartServer, &status);
    if (observer == nullptr) {
        ADD_FAILURE() << "the JACK server cannot be asked";
        return {};
    }
    std::vector<std::string> present;
    for (const char* name :
         {"Vedozi Duruzava Program Editor in", "Vedozi Duruzava Program Editor out"}) {
        if (char* uuid = jack_get_uuid_for_client_name(observer, name)) {
            present.emplace_back(name);
            jack_free(uuid);
        }
    }
    jack_client_close(observer);
    return present;
}

bool Contains(const std::vector<std::string>& arguments, const std::string& wanted)
{
    return std::find(arguments.begin(), arguments.end(), wanted) != arguments.end();
}

class ProgramExchangeE2e : public svtest::KeyboardProcessTest
{
protected:
    void SetUp() override
    {
        KeyboardProcessTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        if (!mDriver.IsOpen()) {
            GTEST_SKIP() << "no X display";
        }
        // The editor is started from this process and so finds the test's JACK server.
        const char* server = std::getenv("JACK_DEFAULT_SERVER");
        ASSERT_TRUE(server != nullptr && sServer->GetName() == server);

        ::chmod(mRuntime.Path().c_str(), 0700);
        mEnvironment.Set("XDG_CONFIG_HOME", mConfig.Path().c_str());
        mEnvironment.Set("XDG_RUNTIME_DIR", mRuntime.Path().c_str());
        StartEditor();
    }

    void StartEditor()
    {
        // Main windows of editors that other tests on this display started are not this one.
        svtest::X11WindowDriver::Query query{kMainWindowClass, 0, {}};
        for (const Window other : mDriver.FindWindows(query)) {
            query.except.insert(other);
        }
        svtest::ChildProcess::Options options;
        options.arguments = {SV_EDITOR_PROGRAM};
        mEditor = std::make_unique<svtest::ChildProcess>(options);
        ASSERT_TRUE(mEditor->IsStarted());
        mWindow = mDriver.WaitForPaintedWindow(query, kStartLimit);
        ASSERT_NE(mWindow, 0u) << "the main window did not show";
        mDriver.MovePointer(mWindow, kRestingPoint.x, kRestingPoint.y);
        mClosedMenu = WaitForSteady(kPopupArea);
    }

    // The editor is closed as a user closes it, so that it leaves the JACK server as a program
    // does that ends: one that is killed leaves a client behind that holds up the server's
    // cycle for the next test. A box left open keeps the window from closing: then it is
    // stopped.
    void CloseEditor()
    {
        if (mEditor) {
            if (mWindow != 0) {
                mDriver.Close(mWindow);
            }
            if (!mEditor->WaitForExit(kCloseLimit)) {
                mEditor->Stop();
            }
        }
        mEditor.reset();
        mWindow = 0;
    }

    void TearDown() override
    {
        // A test that paused the server and failed half-way lets it answer again first: the
        // editor may be waiting for it.
        if (sServer != nullptr) {
            sServer->Resume();
        }
        CloseEditor();
        if (mDriverPortsKeyboard && sServer != nullptr) {
            delete sKeyboard;
            sKeyboard = new svtest::KeyboardSimulatorProcess(SV_KEYBOARD_SIMULATOR);
        }
        if (mServerOfItsOwn) {
            StopTheServer();
        }
        // A test that stopped the suite's server leaves a new one, with its keyboard, to the
        // next tests.
        if (sServer == nullptr) {
            sServer = new svtest::JackServer;
            sKeyboard = new svtest::KeyboardSimulatorProcess(SV_KEYBOARD_SIMULATOR);
        }
    }

    static void StopTheServer()
    {
        delete sKeyboard;
        sKeyboard = nullptr;
        delete sServer;
        sServer = nullptr;
    }

    // Starts the editor again on a server of the test's own, with the keyboard on it; the next
    // tests get one of the suite's kind again.
    void RestartOnAServerOfItsOwn(int32_t framesPerPeriod, svtest::JackServer::Cycle cycle)
    {
        CloseEditor();
        StopTheServer();
        mServerOfItsOwn = true;
        sServer = new svtest::JackServer(framesPerPeriod, cycle);
        ASSERT_TRUE(sServer->IsRunning()) << sServer->GetProblem();
        sKeyboard = new svtest::KeyboardSimulatorProcess(SV_KEYBOARD_SIMULATOR);
        ASSERT_TRUE(sKeyboard->IsReady()) << sKeyboard->GetProblem();
        StartEditor();
    }

    // The suite's keyboard, for this test, with its ports named as JACK's own ALSA MIDI driver
    // names a hardware device's: generic names, the keyboard's name only in their aliases. The
    // next tests get the keyboard of the usual names again.
    void RestartTheKeyboardBehindJacksAlsaDriver()
    {
        delete sKeyboard;
        sKeyboard = new svtest::KeyboardSimulatorProcess(
            SV_KEYBOARD_SIMULATOR, std::vector<std::string>{"--driver-ports"});
        mDriverPortsKeyboard = true;
        ASSERT_TRUE(sKeyboard->IsReady()) << sKeyboard->GetProblem();
    }

    void SetSlot(int32_t slot, const Bytes& program)
    {
        ASSERT_TRUE(
            sKeyboard->Command("program " + std::to_string(slot) + " " + svtest::ToHex(program)))
            << sKeyboard->GetProblem();
    }

    // The slot once the keyboard has received the program sent to it (a message after the first
    // `receivedBefore`): the editor tells of a send as soon as the message has left, which may be
    // before the keyboard has stored it.
    Bytes ShowSlotOnceSent(int32_t slot, size_t receivedBefore)
    {
        const auto isSendToSlot = [slot](const Bytes& message) {
            return message.size() == 23 && message[4] == 0x5E && message[7] == slot;
        };
        // A busy machine can hold the server's cycle back for seconds: the limit is generous.
        for (size_t count = receivedBefore + 1;; ++count) {
            if (!sKeyboard->WaitForReceived(count, std::chrono::seconds(15))) {
                ADD_FAILURE() << "the keyboard received no program for slot " << slot;
                return {};
            }
            if (isSendToSlot(sKeyboard->GetReceived()[count - 1])) {
                return ShowSlot(slot);
            }
        }
    }

    Bytes ShowSlot(int32_t slot)
    {
        std::vector<std::string> output;
        const std::string prefix = "program " + std::to_string(slot) + " ";
        if (!sKeyboard->Command("show " + std::to_string(slot), &output) || output.empty() ||
            output.back().rfind(prefix, 0) != 0) {
            ADD_FAILURE() << "the simulator did not show slot " << slot;
            return {};
        }
        return svtest::FromHex(output.back().substr(prefix.size())).value_or(Bytes{});
    }

    // A key in the main window, which is given the input focus first: a window that has lost it
    // to another program's window takes the focus from its controls, and the key would go to
    // none of them.
    void PressKey(unsigned long keySym, const std::vector<unsigned long>& modifiers = {})
    {
        mDriver.Focus(mWindow);
        mDriver.PressKey(mWindow, keySym, modifiers);
    }

    // The area once the window has drawn what it had to for everything that happened before:
    // two looks, each taken once the editor has painted all it was asked to until then, agree.
    // The second look also sees what the editor changed at an idle pass after the first paint.
    std::vector<uint32_t> WaitForSteady(const Area& area)
    {
        const auto deadline = Clock::now() + kActionLimit;
        std::vector<uint32_t> last;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (!mDriver.WaitUntilPainted(mWindow, std::max(left, 0ms))) {
                ADD_FAILURE() << "the window did not finish painting";
                return Capture(area);
            }
            std::vector<uint32_t> now = Capture(area);
            if (now == last) {
                return now;
            }
            last = std::move(now);
        }
    }

    // Waits until the area shows something other than `before`; false when it did not in time.
    bool WaitForChange(const Area& area, const std::vector<uint32_t>& before)
    {
        return mDriver.WaitForChange(mWindow, area, before, kActionLimit);
    }

    // Clicks a point of the main window, which is given the input focus first: a window that has
    // lost it closes its menus. False when another window kept the point covered.
    bool Click(const Point& point)
    {
        mDriver.Focus(mWindow);
        return mDriver.Click(mWindow, point.x, point.y);
    }

    // Clicks and waits until the area shows something else, as a menu does when it opens.
    bool ClickAndWaitForChange(const Point& point, const Area& area)
    {
        const std::vector<uint32_t> before = Capture(area);
        return Click(point) && WaitForChange(area, before);
    }

    // Opens the File menu, once the one opened before has closed, and chooses an entry, or an
    // entry of one of its sub-menus (index -1: none); false when a menu did not open.
    bool ChooseFromMenu(const Point& entry, int32_t subMenuIndex)
    {
        const auto deadline = Clock::now() + kActionLimit;
        while (Capture(kPopupArea) != mClosedMenu) {
            if (Clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        if (!ClickAndWaitForChange(kFileMenu, kPopupArea)) {
            return false;
        }
        if (subMenuIndex < 0) {
            return Click(entry);
        }
        return ClickAndWaitForChange(entry, kSubMenuArea) &&
               Click(SubMenuEntry(entry, subMenuIndex));
    }

    // Takes the steps until what they do shows. Another program's window may come over a point
    // or take the input focus, which closes the editor's menus, between two steps: steps whose
    // effect did not show are taken again from the start, a few times, the menus closed first.
    void Act(const std::function<bool()>& steps, const std::function<bool()>& done,
             const std::string& what)
    {
        for (int32_t attempt = 0; attempt < kAttempts; ++attempt) {
            if (steps() && WaitUntil(done, kEffectLimit)) {
                return;
            }
            for (int32_t level = 0; level < 3; ++level) {
                PressKey(XK_Escape);
            }
        }
        ADD_FAILURE() << what << " did not happen";
    }

    void ChooseFromFileMenu(const Point& entry, const std::function<bool()>& done)
    {
        Act([&] { return ChooseFromMenu(entry, -1); }, done, "the menu command");
    }

    void ChooseFromFileMenu(const Point& entry, int32_t subMenuIndex,
                            const std::function<bool()>& done)
    {
        Act([&] { return ChooseFromMenu(entry, subMenuIndex); }, done, "the sub-menu command");
    }

    void ClickButton(const Point& point, const std::function<bool()>& done)
    {
        Act([&] { return Click(point); }, done, "the button's action");
    }

    static bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (!done()) {
            if (Clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    // Clicks the button once and waits for a box; false when the point stayed covered or no box
    // showed. Once only: a second click while the first action still runs would queue a second
    // action and its box.
    bool ClickOnceUntilABoxShows(const Point& button)
    {
        return Click(button) && WaitUntil(BoxShown(), kHangLimit);
    }

    // What an action shows when it ran: a message box over the main window, or another run of
    // the file chooser.
    std::function<bool()> BoxShown()
    {
        return [this] { return !mDriver.FindWindows({kMessageBoxClass, mWindow, {}}).empty(); };
    }

    std::function<bool()> ChooserRan()
    {
        const size_t runs = mChooser.GetRuns().size();
        return [this, runs] { return mChooser.GetRuns().size() > runs; };
    }

    std::vector<uint32_t> Capture(const Area& area)
    {
        return mDriver.Capture(mWindow, area.x, area.y, area.width, area.height);
    }

    // Waits for the message box over the main window and answers its caption; Return presses
    // its OK, and the box must then go.
    std::string CloseMessageBox()
    {
        const Window box = mDriver.WaitForWindow({kMessageBoxClass, mWindow, {}}, kActionLimit);
        if (box == 0) {
            ADD_FAILURE() << "no message box showed";
            return {};
        }
        const std::string caption = mDriver.GetTitle(box);
        mDriver.PressKey(box, XK_Return);
        EXPECT_TRUE(mDriver.WaitUntilGone(box, kActionLimit)) << "the box stayed: " << caption;
        return caption;
    }

    // Saves the program with Ctrl+S under the name in the test's folder and answers the file.
    Bytes SaveWithCtrlS(const std::string& name)
    {
        const std::string path = mFiles.Join(name);
        mChooser.Answer(path);
        const auto ran = ChooserRan();
        PressKey(XK_s, {XK_Control_L});
        EXPECT_TRUE(WaitUntil(ran, kActionLimit)) << "Ctrl+S did not ask for a file";
        return BytesOf(WaitForFile(path, 122));
    }

    // Waits until a file has the size, as the editor writes it.
    std::string WaitForFile(const std::string& path, size_t size)
    {
        const auto deadline = Clock::now() + kActionLimit;
        for (;;) {
            std::error_code error;
            if (std::filesystem::file_size(path, error) == size && !error) {
                return ReadWholeFile(path);
            }
            if (Clock::now() >= deadline) {
                ADD_FAILURE() << path << " was not written";
                return {};
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    // A picture of the screen for a person to look at, when SV_E2E_SCREENSHOTS names a folder.
    static void SaveScreenshot(const char* name)
    {
        const char* folder = std::getenv("SV_E2E_SCREENSHOTS");
        if (folder == nullptr) {
            return;
        }
        const std::string command = std::string("xwd -root -silent | convert xwd:- '") + folder +
                                    "/" + name + ".png' 2>/dev/null";
        [[maybe_unused]] const int ignored = std::system(command.c_str());
    }

    std::string ProfilePath() const
    {
        return mConfig.Path() + "/Vudozi/Vedozi Duruzava Program Editor/profile.ini";
    }

    svtest::X11WindowDriver mDriver;
    svtest::TempFolder mConfig;
    svtest::TempFolder mRuntime;
    svtest::TempFolder mFiles;
    svtest::ScopedEnvironment mEnvironment;
    svtest::FakeFileChooser mChooser;
    std::unique_ptr<svtest::ChildProcess> mEditor;
    Window mWindow = 0;
    bool mServerOfItsOwn = false;
    bool mDriverPortsKeyboard = false;
    // What the window shows where the File menu opens, while it is closed.
    std::vector<uint32_t> mClosedMenu;
};

TEST_F(ProgramExchangeE2e, GetsProgramTwoFromTheMenuAndSavesItAsTheKeyboardHoldsIt)
{
    SetSlot(2, kStoredProgram);
    ChooseFromFileMenu(kGetProgramEntry, 1, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kGetSucceeded);

    const std::string path = mFiles.Join("program two.brv");
    mChooser.Answer(path);
    ChooseFromFileMenu(kSaveProgramEntry, ChooserRan());
    EXPECT_EQ(svtest::ToHex(BytesOf(WaitForFile(path, 122))),
              svtest::ToHex(ProgramFile(ShowSlot(2))));
    ASSERT_EQ(mChooser.GetRuns().size(), 1u);
    EXPECT_TRUE(Contains(mChooser.GetRuns()[0], "--save"));
}

// JACK's own ALSA MIDI driver gives the keyboard's ports generic names and puts its name only in
// their aliases: the window gets a program through them and sends it back.
TEST_F(ProgramExchangeE2e, GetsFromAndSendsToTheKeyboardBehindJacksAlsaMidiDriver)
{
    RestartTheKeyboardBehindJacksAlsaDriver();
    SetSlot(2, kStoredProgram);
    ChooseFromFileMenu(kGetProgramEntry, 1, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kGetSucceeded);

    const size_t receivedBefore = sKeyboard->GetReceived().size();
    ChooseFromFileMenu(kSendProgramEntry, 3, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kSendSucceeded);
    EXPECT_EQ(svtest::ToHex(ShowSlotOnceSent(3, receivedBefore)), svtest::ToHex(kStoredProgram));
}

TEST_F(ProgramExchangeE2e, OpensAProgramFileAndSendsItToProgramThree)
{
    SetSlot(3, kDefaultProgram);
    const std::string path = mFiles.Join("from disk.brv");
    mFiles.WriteFile("from disk.brv", Text(ProgramFile(kFileProgram)));
    mChooser.Answer(path);
    const auto channelBefore = WaitForSteady(kChannelPanel);
    const auto octaveBefore = WaitForSteady(kOctaveTransposePanel);
    ChooseFromFileMenu(kOpenProgramEntry, ChooserRan());
    // The panels show the program opened, the channel box as soon as the octave.
    EXPECT_TRUE(WaitForChange(kOctaveTransposePanel, octaveBefore));
    EXPECT_TRUE(WaitForChange(kChannelPanel, channelBefore));
    const size_t receivedBefore = sKeyboard->GetReceived().size();
    ChooseFromFileMenu(kSendProgramEntry, 3, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kSendSucceeded);

    EXPECT_EQ(svtest::ToHex(ShowSlotOnceSent(3, receivedBefore)), svtest::ToHex(kFileProgram));
    const auto runs = mChooser.GetRuns();
    ASSERT_EQ(runs.size(), 1u) << "the successful load showed a box or asked again";
    EXPECT_FALSE(Contains(runs[0], "--save"));
}

// A file written by a later version or another tool may hold records this editor does not know,
// or a value twice: it opens all the same, and a repeated value ends with its last record.
TEST_F(ProgramExchangeE2e, OpensProgramFilesWithAnUnknownRecordOrAValueTwice)
{
    Bytes withUnknown = ProgramFile(kFileProgram);
    AppendRecord(withUnknown, 7, {0x01, 0x02, 0x03});
    Bytes octaveTwice = ProgramFile(kStoredProgram);
    AppendRecord(octaveTwice, 1, {0x02}); // octave -2
    Bytes storedOctaveDown = kStoredProgram;
    storedOctaveDown[2] = 0x02;
    const struct
    {
        const char* name;
        Bytes file;
        const Bytes& program;
    } cases[] = {
        {"unknown record.brv", withUnknown, kFileProgram},
        {"octave twice.brv", octaveTwice, storedOctaveDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mFiles.WriteFile(c.name, Text(c.file));
        mChooser.Answer(mFiles.Join(c.name));
        const auto octaveBefore = WaitForSteady(kOctaveTransposePanel);
        ChooseFromFileMenu(kOpenProgramEntry, ChooserRan());
        EXPECT_TRUE(WaitForChange(kOctaveTransposePanel, octaveBefore));
        const size_t receivedBefore = sKeyboard->GetReceived().size();
        ChooseFromFileMenu(kSendProgramEntry, 3, BoxShown());
        EXPECT_EQ(CloseMessageBox(), kSendSucceeded) << "the file was refused";
        EXPECT_EQ(svtest::ToHex(ShowSlotOnceSent(3, receivedBefore)), svtest::ToHex(c.program));
    }
}

TEST_F(ProgramExchangeE2e, ChangesTheChannelWithKeysAloneAndSendsItToRam)
{
    SetSlot(0, kStoredProgram);
    // The focus starts in the channel box, the first control in reading order, whose list opens
    // with Down; Down picks the next channel and Return takes it.
    PressKey(XK_Down);
    PressKey(XK_Down);
    PressKey(XK_Return);
    const size_t receivedBefore = sKeyboard->GetReceived().size();
    ClickButton(kSendToRamButton, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kSendSucceeded);

    Bytes expected = kDefaultProgram;
    expected[0] = 0x01; // channel 2
    expected[1] = 0x00; // as the channel box writes it
    EXPECT_EQ(svtest::ToHex(ShowSlotOnceSent(0, receivedBefore)), svtest::ToHex(expected));
}

// After a channel is chosen in its list, with the mouse and then with keys, the keyboard still
// works: Tab goes on to the octave box, and Ctrl+S saves the program with the chosen channel.
TEST_F(ProgramExchangeE2e, KeysGoOnWorkingAfterAChannelIsChosenWithTheMouseOrTheKeys)
{
    // The mouse opens the list and takes "Channel 3": the list closes and the box shows it.
    const auto listClosed = WaitForSteady(kChannelListArea);
    const auto boxBefore = WaitForSteady(kChannelBoxArea);
    Act(
        [&] {
            return ClickAndWaitForChange(kChannelBox, kChannelListArea) && Click(ChannelRow(2));
        },
        [&] {
            return Capture(kChannelListArea) == listClosed && Capture(kChannelBoxArea) != boxBefore;
        },
        "choosing a channel with the mouse");
    mDriver.MovePointer(mWindow, kRestingPoint.x, kRestingPoint.y);
    PressKey(XK_Tab);
    Bytes expected = kDefaultProgram;
    expected[0] = 0x02; // channel 3
    expected[1] = 0x00; // as the channel box writes it
    EXPECT_EQ(svtest::ToHex(SaveWithCtrlS("mouse.brv")), svtest::ToHex(ProgramFile(expected)));

    // Shift+Tab comes back from the octave box to the channel box, one stop before it; Down opens
    // its list, Down marks "Channel 4" and Return takes it.
    PressKey(XK_Tab, {XK_Shift_L});
    PressKey(XK_Down);
    PressKey(XK_Down);
    PressKey(XK_Return);
    PressKey(XK_Tab);
    expected[0] = 0x03; // channel 4
    EXPECT_EQ(svtest::ToHex(SaveWithCtrlS("keys.brv")), svtest::ToHex(ProgramFile(expected)));
}

// A click right of a number's digits puts the caret after them: three Backspaces clear the full
// three-digit tempo, and the digits typed then are the new tempo.
TEST_F(ProgramExchangeE2e, AClickRightOfTheDigitsPutsTheCaretAfterThem)
{
    ASSERT_TRUE(Click(kTempoRightOfDigits));
    for (int i = 0; i < 3; ++i) {
        PressKey(XK_BackSpace);
    }
    PressKey(XK_9);
    PressKey(XK_5);
    PressKey(XK_Tab);
    Bytes expected = kDefaultProgram;
    expected[10] = 0x00; // tempo 95
    expected[11] = 0x5F;
    EXPECT_EQ(svtest::ToHex(SaveWithCtrlS("tempo.brv")), svtest::ToHex(ProgramFile(expected)));
}

TEST_F(ProgramExchangeE2e, ACorruptFileShowsTheLoadErrorAndLeavesTheProgramShown)
{
    // Its first two records would change the channel and the octave; the third is cut short.
    Bytes file = ProgramFile(kFileProgram);
    file.resize(12 + 26 + 25);
    AppendWord(file, 5);
    AppendWord(file, 0);
    mFiles.WriteFile("corrupt.brv", Text(file));
    mChooser.Answer(mFiles.Join("corrupt.brv"));

    const auto channelBefore = WaitForSteady(kChannelPanel);
    const auto octaveBefore = WaitForSteady(kOctaveTransposePanel);
    ChooseFromFileMenu(kOpenProgramEntry, ChooserRan());
    EXPECT_EQ(CloseMessageBox(), kFileLoadFailed);

    mDriver.MovePointer(mWindow, kRestingPoint.x, kRestingPoint.y);
    EXPECT_EQ(WaitForSteady(kChannelPanel), channelBefore) << "the channel changed";
    EXPECT_EQ(WaitForSteady(kOctaveTransposePanel), octaveBefore) << "the octave changed";
}

// A file from elsewhere (another tool, a flipped bit) whose channel holds a byte that no
// system-exclusive message carries is refused as damaged: the program shown stays, and sending it
// goes through as before.
TEST_F(ProgramExchangeE2e, AFileWithAByteNoMessageCarriesIsRefusedAndTheProgramShownCanBeSent)
{
    SetSlot(3, kStoredProgram);
    Bytes flipped = kFileProgram;
    flipped[1] = 0x80;
    mFiles.WriteFile("flipped.brv", Text(ProgramFile(flipped)));
    mChooser.Answer(mFiles.Join("flipped.brv"));
    ChooseFromFileMenu(kOpenProgramEntry, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kFileLoadFailed);

    const size_t receivedBefore = sKeyboard->GetReceived().size();
    ChooseFromFileMenu(kSendProgramEntry, 3, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kSendSucceeded);
    EXPECT_EQ(svtest::ToHex(ShowSlotOnceSent(3, receivedBefore)), svtest::ToHex(kDefaultProgram));
}

TEST_F(ProgramExchangeE2e, AGetTheKeyboardLeavesUnansweredEndsInAnErrorAndTheWindowGoesOn)
{
    ASSERT_TRUE(sKeyboard->Command("answer silent"));
    const size_t requestsBefore = sKeyboard->GetReceived().size();
    // The keyboard was asked and did not answer: the editor gave up waiting for the reply.
    ASSERT_TRUE(ClickOnceUntilABoxShows(GetButton(1))) << "the error box did not show";
    ASSERT_TRUE(sKeyboard->WaitForReceived(requestsBefore + 1));
    EXPECT_EQ(svtest::ToHex(sKeyboard->GetReceived().back()), "F0 47 7F 3E 66 00 01 01 F7");
    EXPECT_EQ(CloseMessageBox(), kGetFailed);

    // The window still answers: the next get, with the keyboard answering, goes through.
    ASSERT_TRUE(sKeyboard->Command("answer normal"));
    SetSlot(1, kStoredProgram);
    ClickButton(GetButton(1), BoxShown());
    EXPECT_EQ(CloseMessageBox(), kGetSucceeded);
}

// A keyboard that sends junk ahead of its reply: a message that fills the editor's input buffer
// (256 bytes) and never closes, a status byte that cuts it off, and a stray end. The reply behind
// it is taken as the program.
TEST_F(ProgramExchangeE2e, AReplyBehindJunkFromTheKeyboardIsTaken)
{
    Bytes unfinished(256, 0x11);
    unfinished.front() = 0xF0;
    ASSERT_TRUE(sKeyboard->Command("answer junk " + svtest::ToHex(unfinished) + ", D9 0F, F7"));
    SetSlot(1, kStoredProgram);
    ClickButton(GetButton(1), BoxShown());
    EXPECT_EQ(CloseMessageBox(), kGetSucceeded);
    EXPECT_EQ(svtest::ToHex(SaveWithCtrlS("behind junk.brv")),
              svtest::ToHex(ProgramFile(kStoredProgram)));
}

// A keyboard whose reply has a data byte where its F7 belongs, with a note played right behind it:
// the note cuts the reply off, and a reply cut off is no program, however much it looks like one.
// The get ends in its error box and the window keeps the program it showed.
TEST_F(ProgramExchangeE2e, AReplyCutOffByANoteEndsInTheErrorBoxAndChangesNothing)
{
    SetSlot(1, kStoredProgram);
    ASSERT_TRUE(sKeyboard->Command("answer cutoff"));
    const size_t requestsBefore = sKeyboard->GetReceived().size();
    ASSERT_TRUE(ClickOnceUntilABoxShows(GetButton(1))) << "no box showed";
    ASSERT_TRUE(sKeyboard->WaitForReceived(requestsBefore + 1));
    EXPECT_EQ(svtest::ToHex(sKeyboard->GetReceived().back()), "F0 47 7F 3E 66 00 01 01 F7");
    EXPECT_EQ(CloseMessageBox(), kGetFailed);
    EXPECT_EQ(svtest::ToHex(SaveWithCtrlS("after the cut reply.brv")),
              svtest::ToHex(ProgramFile(kDefaultProgram)));
}

// The JACK server stops right after a get, while the editor's clients still wait to leave its
// cycle, and the next get finds no server: it fails with its box, and the editor goes on once the
// clients' wait (2 s) is over.
TEST_F(ProgramExchangeE2e, AGetAfterTheServerStoppedFailsAndTheEditorGoesOn)
{
    SetSlot(1, kStoredProgram);
    ClickButton(GetButton(1), BoxShown());
    StopTheServer();
    EXPECT_EQ(CloseMessageBox(), kGetSucceeded);

    ClickButton(GetButton(1), BoxShown());
    EXPECT_EQ(CloseMessageBox(), kGetFailed);
    const std::optional<int32_t> ended = mEditor->WaitForExit(4s);
    EXPECT_FALSE(ended.has_value()) << "the editor ended with status " << ended.value_or(0);
}

// A JACK server that stops answering (paused here, as a wedged server answers no client) costs a
// get its answer and never the window: the get ends in its error box while the server still does
// not answer, and once it answers again the next get goes through.
TEST_F(ProgramExchangeE2e, AGetWhileTheServerDoesNotAnswerFailsAndTheNextGoesThroughOnceItDoes)
{
    SetSlot(1, kStoredProgram);
    sServer->Pause();
    ASSERT_TRUE(ClickOnceUntilABoxShows(GetButton(1)))
        << "the error box did not show: the window waited for the server";
    EXPECT_EQ(CloseMessageBox(), kGetFailed);

    sServer->Resume();
    ClickButton(GetButton(1), BoxShown());
    EXPECT_EQ(CloseMessageBox(), kGetSucceeded);
}

// A JACK server whose cycles go on but that holds every request behind a stopped client (a patch
// bay suspended in its terminal, with notices piled up) costs a get that needs a request the
// layer's bound and no more: its box shows within seconds, the window never waits out the
// server, and once that client goes on the next get goes through.
TEST_F(ProgramExchangeE2e, AGetWhileAStoppedClientHoldsTheServerShowsItsBoxWithinSeconds)
{
    // The patch bay has no process callback and so takes no part in the cycle: a server that
    // waits for each of its clients in the cycle goes on with its cycles while the patch bay is
    // stopped. Such a server also loses nothing that a client whose callback a busy machine runs
    // late had to read, where the machine grants the server no real-time scheduling; one that
    // runs its clients each on its own may then lose the get's request or reply on the way.
    RestartOnAServerOfItsOwn(256, svtest::JackServer::Cycle::Synchronous);
    if (HasFatalFailure()) {
        return;
    }
    SetSlot(1, kStoredProgram);
    const std::string keyboard = svtest::KeyboardSimulator::kDeviceName;
    svtest::HeldServerRequests held(SV_PATCH_BAY, keyboard + ":" + keyboard + " MIDI 1 out");
    ASSERT_TRUE(held.IsReady());
    ClickButton(GetButton(1), BoxShown());
    EXPECT_EQ(CloseMessageBox(), kGetSucceeded);

    ASSERT_TRUE(held.Hold()) << "the server answered every request behind a stopped client";
    const auto clicked = Clock::now();
    ASSERT_TRUE(ClickOnceUntilABoxShows(GetButton(1)));
    const auto waited = Clock::now() - clicked;
    // The server answers a held request now and then, when its wait for the stopped client's
    // answer to a notice has run out: the get may go through. Either way its box comes in time.
    const std::string caption = CloseMessageBox();
    EXPECT_TRUE(caption == kGetFailed || caption == kGetSucceeded) << caption;
    EXPECT_LT(waited, kHeldServerLimit)
        << "the window waited for the server: "
        << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";

    held.GoOn();
    ClickButton(GetButton(1), BoxShown());
    EXPECT_EQ(CloseMessageBox(), kGetSucceeded);
}

// The first send of a freshly started editor on a JACK server that runs its clients each on its
// own, while another client of the server is late: the server goes on with its cycles but takes
// the editor's new connections into them only once that client has finished. The program must
// reach the keyboard when the box says it was sent, instead of going out on a port the cycles
// still run unconnected.
TEST_F(ProgramExchangeE2e, TheFirstSendWhileAnotherClientIsLateReachesTheKeyboard)
{
    RestartOnAServerOfItsOwn(256, svtest::JackServer::Cycle::Asynchronous);
    if (HasFatalFailure()) {
        return;
    }
    if (!sServer->RunsInRealTime()) {
        GTEST_SKIP() << "the machine grants the JACK server no real-time scheduling: a server "
                        "that runs its clients each on its own then loses, on a busy machine, a "
                        "send that the keyboard's callback, run a cycle late, had to read";
    }
    SetSlot(3, kStoredProgram);
    svtest::LateJackClient late;
    ASSERT_TRUE(late.IsOpen());
    // The editor opens the keyboard's input before its output: the cycles are held once the
    // input's port comes, while the output is connected. Well below the editor's bound of 2 s
    // on opening a port.
    late.HoldOnceAPortComes("Vedozi Duruzava Program Editor in:", 700ms);
    const size_t receivedBefore = sKeyboard->GetReceived().size();
    ChooseFromFileMenu(kSendProgramEntry, 3, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kSendSucceeded);
    EXPECT_TRUE(late.HasHeld()) << "the editor's input port never came";
    EXPECT_EQ(svtest::ToHex(ShowSlotOnceSent(3, receivedBefore)), svtest::ToHex(kDefaultProgram));
}

// The editor closes as its close box says while its JACK server does not answer, leaving its
// clients to the server instead of waiting for it. The server, which finds the editor gone once
// it goes on, is replaced for the tests after this one.
TEST_F(ProgramExchangeE2e, ClosesWhileTheServerDoesNotAnswer)
{
    SetSlot(1, kStoredProgram);
    ClickButton(GetButton(1), BoxShown());
    EXPECT_EQ(CloseMessageBox(), kGetSucceeded);
    sServer->Pause();

    mDriver.Close(mWindow);
    mWindow = 0;
    EXPECT_EQ(mEditor->WaitForExit(kCloseLimit), std::optional<int32_t>(1))
        << "the editor did not end as its close box";
    // Going on, the server would find the editor's clients gone in the middle of its cycle, which
    // may leave it wedged: it ends first, so that its keyboard ends with it.
    delete sServer;
    sServer = nullptr;
    StopTheServer();
}

// A name typed without an extension is saved with ".brv" added; when that file exists, the
// editor asks before it replaces it, since the chooser asked only about the name typed.
TEST_F(ProgramExchangeE2e, ANameWithoutExtensionIsSavedAsABrvFileReplacedOnlyWhenTheUserSaysSo)
{
    const std::string typed = mFiles.Join("prog");
    const std::string saved = mFiles.Join("prog.brv");
    mChooser.Answer(typed);
    ChooseFromFileMenu(kSaveProgramEntry, ChooserRan());
    EXPECT_EQ(svtest::ToHex(BytesOf(WaitForFile(saved, 122))),
              svtest::ToHex(ProgramFile(kDefaultProgram)));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mFiles.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"prog.brv"});
    EXPECT_TRUE(mDriver.FindWindows({kMessageBoxClass, mWindow, {}}).empty());

    // "No" (the box's default) brings the chooser back with that name, and nothing is written.
    mFiles.WriteFile("prog.brv", "mine");
    ChooseFromFileMenu(kSaveProgramEntry, BoxShown());
    const Window box = mDriver.WaitForWindow({kMessageBoxClass, mWindow, {}}, kActionLimit);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(mDriver.GetTitle(box), kReplaceQuestion);
    mChooser.Cancel();
    const auto chooserAgain = ChooserRan();
    mDriver.PressKey(box, XK_Return);
    EXPECT_TRUE(WaitUntil(chooserAgain, kActionLimit)) << "the chooser did not come back";
    const auto runs = mChooser.GetRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(Contains(runs.back(), "--filename=" + saved));
    EXPECT_EQ(mFiles.ReadFile("prog.brv"), "mine");

    // "Yes" replaces it.
    mChooser.Answer(typed);
    ChooseFromFileMenu(kSaveProgramEntry, BoxShown());
    const Window again = mDriver.WaitForWindow({kMessageBoxClass, mWindow, {}}, kActionLimit);
    ASSERT_NE(again, 0u);
    mDriver.PressKey(again, XK_Left);
    mDriver.PressKey(again, XK_Return);
    EXPECT_TRUE(mDriver.WaitUntilGone(again, kActionLimit));
    EXPECT_EQ(svtest::ToHex(BytesOf(WaitForFile(saved, 122))),
              svtest::ToHex(ProgramFile(kDefaultProgram)));
}

// A name as long as the file system takes (here 81 CJK characters and ".brv", 247 bytes) is
// saved like any other.
TEST_F(ProgramExchangeE2e, TheLongestNamesTheDiskTakesAreSaved)
{
    std::string name;
    for (int32_t count = 0; count < 81; ++count) {
        name += "\xE9\x9F\xB3"; // a CJK character of three bytes
    }
    name += ".brv";
    EXPECT_EQ(svtest::ToHex(SaveWithCtrlS(name)), svtest::ToHex(ProgramFile(kDefaultProgram)));
    EXPECT_TRUE(mDriver.FindWindows({kMessageBoxClass, mWindow, {}}).empty())
        << "a box showed for a save that went well";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mFiles.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{name});
}

// A save that fails says so in a box that names the file and the reason: the boxes of two saves
// that failed for different files and reasons differ, and the folders stay as they were.
TEST_F(ProgramExchangeE2e, AFailedSaveSaysWhichFileAndWhy)
{
    mFiles.MakeFolder("read-only");
    ASSERT_EQ(::chmod(mFiles.Join("read-only").c_str(), 0555), 0);
    const auto failedSaveBox = [&](const std::string& path, const char* shot) {
        mChooser.Answer(path);
        ChooseFromFileMenu(kSaveProgramEntry, BoxShown());
        const Window box =
            mDriver.WaitForPaintedWindow({kMessageBoxClass, mWindow, {}}, kActionLimit);
        EXPECT_NE(box, 0u) << "no box told that the save failed";
        if (box == 0) {
            return std::vector<uint32_t>{};
        }
        EXPECT_EQ(mDriver.GetTitle(box), kFileSaveFailed);
        const auto geometry = mDriver.GetGeometry(box);
        // Taken once two looks a moment apart agree: the box has drawn all of its text. A quiet
        // moment is the only sign of that from outside: the box draws in many steps straight
        // onto its window, and none of its drawings tells that it is the last of a paint, as
        // the main window's do (X11WindowDriver::WaitUntilPainted).
        std::vector<uint32_t> look;
        for (int32_t attempt = 0; attempt < 50; ++attempt) {
            std::this_thread::sleep_for(100ms);
            std::vector<uint32_t> now = mDriver.Capture(box, 0, 0, geometry.width, geometry.height);
            if (now == look) {
                break;
            }
            look = std::move(now);
        }
        look.push_back(static_cast<uint32_t>(geometry.width));
        look.push_back(static_cast<uint32_t>(geometry.height));
        SaveScreenshot(shot);
        mDriver.PressKey(box, XK_Return);
        EXPECT_TRUE(mDriver.WaitUntilGone(box, kActionLimit));
        return look;
    };
    const auto readOnly = failedSaveBox(mFiles.Join("read-only/program.brv"), "save-read-only");
    const auto tooLong =
        failedSaveBox(mFiles.Join(std::string(252, 'n') + ".brv"), "save-name-too-long");
    EXPECT_NE(readOnly, tooLong) << "both boxes say the same";
    // The same path, once through a folder that does not exist and once through a file: the
    // second box tells that a part of the path is not a folder.
    const auto noFolder = failedSaveBox(mFiles.Join("part/program.brv"), "save-no-folder");
    mFiles.WriteFile("part", "a file");
    const auto throughAFile = failedSaveBox(mFiles.Join("part/program.brv"), "save-through-a-file");
    EXPECT_NE(noFolder, throughAFile) << "a file in the path is told as a missing folder";
    EXPECT_EQ(mFiles.ReadFile("part"), "a file");
    ASSERT_EQ(::chmod(mFiles.Join("read-only").c_str(), 0755), 0);
    EXPECT_TRUE(std::filesystem::is_empty(mFiles.Join("read-only")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mFiles.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"part", "read-only"}));
}

// A folder named on a system of another encoding has a name that is no UTF-8. A save there says
// in its box that it failed and writes nothing, not even to the file that the name's first bytes
// name; an open from there says that the file could not be read and takes nothing from that
// other file.
TEST_F(ProgramExchangeE2e, APathThatIsNoUtf8IsNeitherSavedNorOpenedAsAnotherFile)
{
    const std::string another = Text(ProgramFile(kFileProgram));
    mFiles.MakeFolder("caf\xE9s");
    mFiles.WriteFile("caf", another);
    mChooser.Answer(mFiles.Join("caf\xE9s/lead.brv"));
    ChooseFromFileMenu(kSaveProgramEntry, BoxShown());
    SaveScreenshot("save-path-not-utf8");
    EXPECT_EQ(CloseMessageBox(), kFileSaveFailed);
    EXPECT_TRUE(std::filesystem::is_empty(mFiles.Join("caf\xE9s")));

    mFiles.WriteFile("caf\xE9s/lead.brv", another);
    ChooseFromFileMenu(kOpenProgramEntry, BoxShown());
    SaveScreenshot("open-path-not-utf8");
    EXPECT_EQ(CloseMessageBox(), kFileLoadFailed);
    EXPECT_EQ(mFiles.ReadFile("caf"), another);
    EXPECT_EQ(svtest::ToHex(SaveWithCtrlS("shown.brv")),
              svtest::ToHex(ProgramFile(kDefaultProgram)))
        << "the program of another file was opened";
}

// The desktop's chooser writes "(null)" for a name it cannot write as UTF-8, and a name with a
// line break on two lines. Neither answer is saved to or opened as another file: not "(null).brv"
// in the editor's working folder, not the file that the first line names.
TEST_F(ProgramExchangeE2e, AChooserAnswerThatNamesNoChosenFileIsNeitherSavedToNorOpened)
{
    const std::string another = Text(ProgramFile(kFileProgram));
    const std::filesystem::path working = std::filesystem::current_path();
    mChooser.Answer("(null)");
    ChooseFromFileMenu(kSaveProgramEntry, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kFileSaveFailed);
    ChooseFromFileMenu(kOpenProgramEntry, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kFileLoadFailed);
    for (const char* name : {"(null)", "(null).brv"}) {
        EXPECT_FALSE(std::filesystem::exists(working / name)) << name << " was written";
        std::filesystem::remove(working / name);
    }

    mFiles.WriteFile("a.brv", another);
    mFiles.WriteFile("a.brv\nb.brv", another);
    mChooser.Answer(mFiles.Join("a.brv\nb.brv"));
    ChooseFromFileMenu(kSaveProgramEntry, BoxShown());
    SaveScreenshot("save-name-with-line-break");
    EXPECT_EQ(CloseMessageBox(), kFileSaveFailed);
    EXPECT_EQ(mFiles.ReadFile("a.brv"), another) << "another file was replaced";
    EXPECT_EQ(mFiles.ReadFile("a.brv\nb.brv"), another);
    ChooseFromFileMenu(kOpenProgramEntry, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kFileLoadFailed);
    EXPECT_EQ(svtest::ToHex(SaveWithCtrlS("shown.brv")),
              svtest::ToHex(ProgramFile(kDefaultProgram)))
        << "the program of another file was opened";
}

// An Open whose folder has gone fails, and the next chooser starts in the nearest folder that
// still exists instead of the one that has gone.
TEST_F(ProgramExchangeE2e, AfterAnOpenFromAFolderThatWentTheChooserStartsInTheNearestThatExists)
{
    mFiles.MakeFolder("songs");
    mChooser.Answer(mFiles.Join("songs/gone/program.brv"));
    ChooseFromFileMenu(kOpenProgramEntry, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kFileLoadFailed);

    mChooser.Cancel();
    ChooseFromFileMenu(kOpenProgramEntry, ChooserRan());
    const auto runs = mChooser.GetRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(Contains(runs.back(), "--filename=" + mFiles.Join("songs") + "/"))
        << "the chooser did not start in the folder that exists";
}

// Opening a FIFO does not wait for somebody to write into it: the window says at once that the
// file could not be read, and goes on.
TEST_F(ProgramExchangeE2e, OpeningAFifoIsRefusedAtOnce)
{
    const std::string fifo = mFiles.Join("pipe.brv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    mChooser.Answer(fifo);
    ChooseFromFileMenu(kOpenProgramEntry, BoxShown());
    EXPECT_EQ(CloseMessageBox(), kFileLoadFailed);

    SetSlot(1, kStoredProgram);
    ClickButton(GetButton(1), BoxShown());
    EXPECT_EQ(CloseMessageBox(), kGetSucceeded);
}

// A keyboard that answers late: the answer to a get of program 3 that ended in the error box
// comes in while the get of program 4 waits for its own, which comes too late.
TEST_F(ProgramExchangeE2e, ALateAnswerForProgramThreeIsNotTakenAsProgramFour)
{
    SetSlot(3, kStoredProgram);
    SetSlot(4, kFileProgram);
    ASSERT_TRUE(sKeyboard->Command("answer silent"));
    const size_t requestsBefore = sKeyboard->GetReceived().size();
    ClickButton(GetButton(3), BoxShown());
    EXPECT_EQ(CloseMessageBox(), kGetFailed);
    ASSERT_TRUE(sKeyboard->WaitForReceived(requestsBefore + 1));

    const auto channelBefore = WaitForSteady(kChannelPanel);
    const auto octaveBefore = WaitForSteady(kOctaveTransposePanel);
    ClickButton(GetButton(4), [&] { return sKeyboard->WaitForReceived(requestsBefore + 2, 50ms); });
    EXPECT_EQ(svtest::ToHex(sKeyboard->GetReceived().back()), "F0 47 7F 3E 66 00 01 04 F7");
    Bytes lateAnswer = {0xF0, 0x47, 0x7F, 0x3E, 0x53, 0x00, 0x0F, 0x03};
    lateAnswer.insert(lateAnswer.end(), kStoredProgram.begin(), kStoredProgram.end());
    lateAnswer.push_back(0xF7);
    ASSERT_TRUE(sKeyboard->Command("deliver " + svtest::ToHex(lateAnswer)));
    EXPECT_EQ(CloseMessageBox(), kGetFailed);

    mDriver.MovePointer(mWindow, kRestingPoint.x, kRestingPoint.y);
    EXPECT_EQ(WaitForSteady(kChannelPanel), channelBefore) << "the channel changed";
    EXPECT_EQ(WaitForSteady(kOctaveTransposePanel), octaveBefore) << "the octave changed";
}

// A desktop that logs out sends SIGTERM, a terminal's Ctrl+C SIGINT, a closed terminal SIGHUP.
class TerminationSignalE2e : public ProgramExchangeE2e, public ::testing::WithParamInterface<int>
{
protected:
    // The editor's time to end is what is measured, not the sanitizer's: AddressSanitizer's leak
    // check at the end takes seconds of its own (left to the tests that close the window), and
    // ThreadSanitizer waits a second at exit for threads still running.
    void SetUp() override
    {
        AppendOption("ASAN_OPTIONS", ":detect_leaks=0");
        AppendOption("TSAN_OPTIONS", ":atexit_sleep_ms=0");
        ProgramExchangeE2e::SetUp();
    }

private:
    void AppendOption(const char* variable, const char* option)
    {
        const char* options = std::getenv(variable);
        mEnvironment.Set(variable,
                         (std::string(options != nullptr ? options : "") + option).c_str());
    }
};

TEST_P(TerminationSignalE2e, EndsTheEditorAfterAGetAsItsCloseBoxDoes)
{
    SetSlot(1, kStoredProgram);
    ClickButton(GetButton(1), BoxShown());
    EXPECT_EQ(CloseMessageBox(), kGetSucceeded);
    ASSERT_FALSE(EditorClientsOnTheServer().empty()) << "the get opened no JACK client";
    std::filesystem::remove(ProfilePath());

    ASSERT_EQ(::kill(mEditor->GetPid(), GetParam()), 0);
    const std::optional<int32_t> status = mEditor->WaitForExit(kCloseLimit);
    // With its settings written and its JACK clients gone from the server, which would otherwise
    // hold up the next clients' cycles.
    EXPECT_EQ(status, std::optional<int32_t>(1)) << "the editor did not end as its close box";
    EXPECT_EQ(EditorClientsOnTheServer(), std::vector<std::string>{});
    EXPECT_TRUE(svp::ProfileFile(ProfilePath()).ReadBinary(kMainWindowClass, "WP").has_value())
        << "the window's placement was not written";
    mWindow = 0;
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalE2e, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& signal) {
                             return std::string(signal.param == SIGTERM  ? "SIGTERM"
                                                : signal.param == SIGINT ? "SIGINT"
                                                                         : "SIGHUP");
                         });

// What is open when the signal comes. A chooser or a box that a key's command opens runs while
// that command is being delivered, and no other command is delivered until it returns; a get
// holds the user-interface thread until its reply comes or its time runs out.
enum class OpenWhenSignalled
{
    kChooserThatIgnoresTerm,
    kSaveChooserOfCtrlS,
    kMessageBoxOfCtrlO,
    kGetWithoutReply,
};

struct SignalWhileOpen
{
    const char* name;
    OpenWhenSignalled open;
    int signal;
};

constexpr SignalWhileOpen kSignalsWhileOpen[] = {
    {"ChooserThatIgnoresTermOnSIGHUP", OpenWhenSignalled::kChooserThatIgnoresTerm, SIGHUP},
    {"SaveChooserOfCtrlSOnSIGINT", OpenWhenSignalled::kSaveChooserOfCtrlS, SIGINT},
    {"MessageBoxOfCtrlOOnSIGHUP", OpenWhenSignalled::kMessageBoxOfCtrlO, SIGHUP},
    {"GetWithoutReplyOnSIGTERM", OpenWhenSignalled::kGetWithoutReply, SIGTERM},
};

class SignalWhileOpenE2e : public TerminationSignalE2e
{};

// Counts the top-level windows that show on the display from its making on, as the X server
// reports them (a window may be gone again by the time it is counted).
class WindowsShownWatch
{
public:
    WindowsShownWatch() : mDisplay(XOpenDisplay(nullptr))
    {
        if (mDisplay != nullptr) {
            XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask);
            XSync(mDisplay, False);
        }
    }
    ~WindowsShownWatch()
    {
        if (mDisplay != nullptr) {
            XCloseDisplay(mDisplay);
        }
    }
    WindowsShownWatch(const WindowsShownWatch&) = delete;
    WindowsShownWatch& operator=(const WindowsShownWatch&) = delete;

    int32_t Count()
    {
        if (mDisplay == nullptr) {
            ADD_FAILURE() << "no X display to watch";
            return 0;
        }
        XSync(mDisplay, False);
        while (XPending(mDisplay) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type == MapNotify) {
                ++mShown;
            }
        }
        return mShown;
    }

private:
    Display* mDisplay;
    int32_t mShown = 0;
};

// The pid file descriptor of a process, to wait for its end as an event.
int OpenProcess(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool WaitForProcessEnd(int pidFd, std::chrono::milliseconds timeout)
{
    pollfd ended{pidFd, POLLIN, 0};
    return ::poll(&ended, 1, static_cast<int>(timeout.count())) > 0;
}

TEST_P(SignalWhileOpenE2e, EndsTheEditorAndWhatItStartedAndSavesTheSettings)
{
    const SignalWhileOpen& each = kSignalsWhileOpen[GetParam()];
    int chooser = -1;
    switch (each.open) {
    case OpenWhenSignalled::kChooserThatIgnoresTerm:
    case OpenWhenSignalled::kSaveChooserOfCtrlS: {
        mChooser.WaitForever(each.open == OpenWhenSignalled::kChooserThatIgnoresTerm);
        if (each.open == OpenWhenSignalled::kSaveChooserOfCtrlS) {
            const auto ran = ChooserRan();
            PressKey(XK_s, {XK_Control_L});
            ASSERT_TRUE(WaitUntil(ran, kActionLimit)) << "Ctrl+S did not ask for a file";
        } else {
            ChooseFromFileMenu(kOpenProgramEntry, ChooserRan());
        }
        const pid_t pid = mChooser.TakeWaitingRun(kActionLimit);
        ASSERT_GT(pid, 0) << "the chooser did not start waiting";
        chooser = OpenProcess(pid);
        ASSERT_GE(chooser, 0);
        break;
    }
    case OpenWhenSignalled::kMessageBoxOfCtrlO: {
        const std::string broken = mFiles.Join("broken.brv");
        std::ofstream(broken) << "not a program";
        mChooser.Answer(broken);
        PressKey(XK_o, {XK_Control_L});
        ASSERT_TRUE(WaitUntil(BoxShown(), kActionLimit)) << "Ctrl+O showed no box";
        break;
    }
    case OpenWhenSignalled::kGetWithoutReply: {
        SetSlot(1, kStoredProgram);
        ASSERT_TRUE(sKeyboard->Command("answer silent"));
        const size_t requestsBefore = sKeyboard->GetReceived().size();
        ClickButton(GetButton(1),
                    [&] { return sKeyboard->WaitForReceived(requestsBefore + 1, 50ms); });
        break;
    }
    }
    std::filesystem::remove(ProfilePath());

    WindowsShownWatch shown;
    ASSERT_EQ(::kill(mEditor->GetPid(), each.signal), 0);
    const std::optional<int32_t> status = mEditor->WaitForExit(kCloseLimit);
    EXPECT_EQ(status, std::optional<int32_t>(1)) << "the editor did not end as its close box";
    // Nothing shows on the way out: a get that waited out its time would tell of its failure.
    EXPECT_EQ(shown.Count(), 0) << "a window showed after the signal";
    EXPECT_TRUE(svp::ProfileFile(ProfilePath()).ReadBinary(kMainWindowClass, "WP").has_value())
        << "the window's placement was not written";
    if (chooser >= 0) {
        const bool ended = WaitForProcessEnd(chooser, kCloseLimit);
        EXPECT_TRUE(ended) << "the chooser outlived the editor";
        if (!ended) {
            ::syscall(SYS_pidfd_send_signal, chooser, SIGKILL, nullptr, 0);
        }
        ::close(chooser);
    }
    if (status) {
        mWindow = 0;
    }
}

INSTANTIATE_TEST_SUITE_P(Open, SignalWhileOpenE2e,
                         ::testing::Range(0, static_cast<int>(std::size(kSignalsWhileOpen))),
                         [](const ::testing::TestParamInfo<int>& each) {
                             return kSignalsWhileOpen[each.param].name;
                         });

} // namespace
