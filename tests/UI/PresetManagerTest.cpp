/*
 * Tests how the preset manager saves the engine's program values to a file and loads a file back
 * into the engine. Each test builds a file byte by byte from a header of three little-endian words
 * and records encoded by Record, writes it into a temporary folder and loads it through
 * LPresetManager. A ValueStoreEngine behind an EngineHost records each value the manager sets, and
 * a LoadListener records the pre-load and post-load notifications. Loads are checked by their
 * numeric result; the static Show methods are then called separately to check the text, caption
 * and style of the desktop's message box. Save tests check that a failed save leaves any existing
 * file, and the folder's listing, as they were.
 */
#include "DriverCommon/PresetManager.h"
#include "DriverCommon/EditorNotificationNames.h"

#include "DriverCommon/PresetFile.h"
#include "DriverCommon/PresetFileLoadNotificationData.h"
#include "EditorApplicationDouble.h"
#include "EngineDoubles.h"
#include "ExceptionText.h"
#include "FakeDesktop.h"
#include "HexBytes.h"
#include "Notification/NotificationCenter.h"
#include "ObjectBase/StringWrapper.h"
#include "ResultCodes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using SV::LPresetManager;
using SV::PresetFile;
using SV::RCPtr;
using SV::WideString;
using svtest::ValueStoreEngine;

// Channel 1, octave 0, transpose 0, the arpeggiator off in its default settings (the channel's
// second byte as the channel panel writes it, 0): the worked example of the file format.
// clang-format off
const Bytes kDefaultFile = {
    0x01, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,
    // channel
    0x1A, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,
    0x0E, 0x00, 0x00, 0x00,  0x01, 0x00, 0x00, 0x00,  0x0E, 0x00, 0x00, 0x00,  0x00, 0x00,
    // octave
    0x19, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,  0x01, 0x00, 0x00, 0x00,
    0x0D, 0x00, 0x00, 0x00,  0x01, 0x00, 0x00, 0x00,  0x0E, 0x00, 0x00, 0x00,  0x04,
    // arpeggiator
    0x22, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,  0x02, 0x00, 0x00, 0x00,
    0x16, 0x00, 0x00, 0x00,  0x01, 0x00, 0x00, 0x00,  0x0E, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x78, 0x00,
    // transpose
    0x19, 0x00, 0x00, 0x00,  0x00, 0x00, 0x00, 0x00,  0x03, 0x00, 0x00, 0x00,
    0x0D, 0x00, 0x00, 0x00,  0x01, 0x00, 0x00, 0x00,  0x0E, 0x00, 0x00, 0x00,  0x0C};
// clang-format on

const std::string kOlderText =
    "Program file is not compatible with this version of the program editor";
const std::string kNewerText =
    "Program file is not compatible with this version of the program editor";

// Writes the word little-endian, low byte first, as every word of the file is stored: 0x0000001A
// becomes 1A 00 00 00.
void AppendWord(Bytes& bytes, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
}

// Identity words default to 0, the only values the loading tests accept; any other value in either
// word makes the load report another device (-4).
Bytes Header(uint32_t version, uint32_t identityA = 0, uint32_t identityB = 0)
{
    Bytes bytes;
    AppendWord(bytes, version);
    AppendWord(bytes, identityA);
    AppendWord(bytes, identityB);
    return bytes;
}

// One record; every field can be made wrong.
struct Record
{
    // The defaults give a well-formed record: id 1, a one-byte payload, type 14 and format 1,
    // encoding to 25 bytes with a Variant size of 13. The bad-file test uses it as its octave
    // record and changes one field per case.
    uint32_t id = 1;
    Bytes payload = {0x04};
    uint32_t type = 14;
    uint32_t format = 1;
    uint32_t reserved = 0;
    int64_t length = -1;      // -1: 24 + payload
    int64_t variantSize = -1; // -1: 12 + payload
    Bytes surplus = {};       // after the Variant record, inside the length

    // Emits the six words in file order (length, reserved, id, Variant size, format, type), then
    // payload and surplus. The default length counts the surplus but the default Variant size does
    // not, so surplus sits inside the record yet outside its Variant. An explicit length or size
    // is written as given, which lets 0xFFFFFFF0 reach the file unchanged.
    Bytes Encode() const
    {
        Bytes bytes;
        AppendWord(bytes, length >= 0
                              ? static_cast<uint32_t>(length)
                              : static_cast<uint32_t>(24 + payload.size() + surplus.size()));
        AppendWord(bytes, reserved);
        AppendWord(bytes, id);
        AppendWord(bytes, variantSize >= 0 ? static_cast<uint32_t>(variantSize)
                                           : static_cast<uint32_t>(12 + payload.size()));
        AppendWord(bytes, format);
        AppendWord(bytes, type);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        bytes.insert(bytes.end(), surplus.begin(), surplus.end());
        return bytes;
    }
};

// Takes the header by value and appends each encoded record in order, then the tail, which the
// tests use for stray bytes after the last record.
Bytes FileOf(Bytes header, const std::vector<Record>& records, const Bytes& tail = {})
{
    for (const Record& record : records) {
        const Bytes bytes = record.Encode();
        header.insert(header.end(), bytes.begin(), bytes.end());
    }
    header.insert(header.end(), tail.begin(), tail.end());
    return header;
}

// Byte-for-byte conversion, because the temporary folder reads and writes files as std::string.
std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Records what the manager sends about a load.
class LoadListener : public SV::LNotificationClient
{
public:
    // Tells the two load notifications apart by id. At pre-load it notes how many values the
    // engine has already been given, so a test can show the notification comes before any value is
    // set. At post-load it takes the result from the payload; a missing payload is recorded as
    // "without result", so a check on the heard list fails visibly.
    void Receive(const SV::ConstRCPtr<SV::LNotificationDistributor>&,
                 const SV::ConstRCPtr<SV::LNotification>& notification) override
    {
        if (notification->GetId() == SV::GetNotificationID(SV::kNidPresetFilePreLoad)) {
            heard.push_back("pre");
            setCallsAtPreLoad = engine->SetCalls().size();
        } else if (notification->GetId() == SV::GetNotificationID(SV::kNidPresetFilePostLoad)) {
            const auto* data = dynamic_cast<const SV::LPresetFileLoadNotificationData*>(
                notification->GetPayload().Get());
            heard.push_back("post " + (data != nullptr ? std::to_string(data->GetResult())
                                                       : std::string("without result")));
        }
    }

    // Set by the fixture to its first engine; a test that swaps the fixture's engine later leaves
    // this pointing at the first one.
    RCPtr<ValueStoreEngine> engine;
    std::vector<std::string> heard;
    size_t setCallsAtPreLoad = 0;
};

class PresetManagerTest : public testing::Test
{
protected:
    // Registers the listener on the new manager for both load notifications, so every test sees
    // the pre and post pair. The application double is built before this runs, and the last test
    // shows Create throws when no application exists.
    void SetUp() override
    {
        manager = LPresetManager::Create();
        listener->engine = engine;
        listener->Register(RCPtr<SV::LNotificationDistributor>(manager), SV::kNidPresetFilePreLoad);
        listener->Register(RCPtr<SV::LNotificationDistributor>(manager),
                           SV::kNidPresetFilePostLoad);
    }

    // Every load goes through the same file name, so each call overwrites the previous case's
    // file.
    int32_t Load(const Bytes& bytes)
    {
        folder.WriteFile("program.brv", Text(bytes));
        return manager->LoadPresetFile(Path("program.brv"));
    }

    // Builds the full path inside the temporary folder as the wide string the manager takes.
    WideString Path(const std::string& name) const { return WideString(folder.Join(name).c_str()); }

    svtest::FakeDesktop desktop;
    RCPtr<svtest::EditorApplicationDouble> app =
        svtest::EditorApplicationDouble::WithProgramStrings();
    RCPtr<ValueStoreEngine> engine{new ValueStoreEngine()};
    // Setting this to nullptr leaves the manager without an engine, which loads report as -5 and
    // saves as E_FAIL.
    std::unique_ptr<svtest::EngineHost> host = std::make_unique<svtest::EngineHost>(engine);
    svtest::TempFolder folder;
    RCPtr<LPresetManager> manager;
    RCPtr<LoadListener> listener{new LoadListener()};
};

TEST_F(PresetManagerTest, SavingTheDefaultProgramWritesTheWorkedExample)
{
    // Four values for ids 0 to 3, chosen so the saved file comes out exactly as kDefaultFile.
    engine->SetValues({{0x00, 0x00}, {0x04}, {0, 0, 0, 0, 0, 0, 0x02, 0, 0x78, 0}, {0x0C}});
    EXPECT_EQ(manager->SavePresetFile(Path("default.brv")), S_OK);
    EXPECT_EQ(svtest::ToHex(BytesOf(folder.ReadFile("default.brv"))), svtest::ToHex(kDefaultFile));
    // Only the target is left in the folder, so a save leaves no temporary file behind.
    EXPECT_EQ(folder.Names(), std::set<std::string>{"default.brv"});

    // Saving again replaces the file whole.
    folder.WriteFile("default.brv", std::string(500, 'x'));
    EXPECT_EQ(manager->SavePresetFile(Path("default.brv")), S_OK);
    // The 500 stray bytes are more than the program's length, so a byte-for-byte match proves
    // nothing of the old content survives.
    EXPECT_EQ(BytesOf(folder.ReadFile("default.brv")), kDefaultFile);
}

TEST_F(PresetManagerTest, AProgramSavedLoadsBackIntoTheEngineRecordByRecordInFileOrder)
{
    const std::vector<Bytes> program = {
        {0x05, 0x00}, {0x06}, {0x01, 0x02, 0x03, 0x01, 0x01, 0x05, 0x04, 0x01, 0x70, 0x03}, {0x18}};
    engine->SetValues(program);
    ASSERT_EQ(manager->SavePresetFile(Path("program.brv")), S_OK);

    // Emptying the engine first means every value it receives afterwards came from the file.
    engine->SetValues({});
    EXPECT_EQ(manager->LoadPresetFile(Path("program.brv")), 0);
    // One set call per record, id by id, in the order the file holds them.
    EXPECT_EQ(engine->SetCalls(),
              (std::vector<ValueStoreEngine::SetCall>{
                  {0, program[0]}, {1, program[1]}, {2, program[2]}, {3, program[3]}}));
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"pre", "post 0"}));
    EXPECT_EQ(listener->setCallsAtPreLoad, 0u) << "sent before the file is read";
    EXPECT_TRUE(desktop.messageBoxes.empty()) << "a load shows nothing itself";
}

TEST_F(PresetManagerTest, FilesThatLoadApplyWhatTheyHold)
{
    const struct
    {
        const char* what;
        Bytes file;
        std::vector<ValueStoreEngine::SetCall> applied;
    } cases[] = {
        {"the header alone", Header(1), {}},
        {"records in another order, some missing",
         FileOf(Header(1), {{.id = 3, .payload = {0x0E}}, {.id = 1, .payload = {0x02}}}),
         {{3, {0x0E}}, {1, {0x02}}}},
        {"surplus bytes after a Variant record",
         FileOf(Header(1), {{.id = 0, .payload = {0x03, 0x00}, .surplus = {0xAA, 0xBB}}}),
         {{0, {0x03, 0x00}}}},
        // Records the editor does not know are the engine's to take or refuse.
        {"parameter id 7 between the program's records",
         FileOf(Header(1), {{.id = 1, .payload = {0x02}},
                            {.id = 7, .payload = {0x11, 0x22, 0x33}},
                            {.id = 3, .payload = {0x0E}}}),
         {{1, {0x02}}, {7, {0x11, 0x22, 0x33}}, {3, {0x0E}}}},
        {"parameter id -1, holding no byte blob",
         FileOf(Header(1), {{.id = 0xFFFFFFFF, .payload = {5, 0, 0, 0}, .type = 7}}),
         {{-1, {5, 0, 0, 0}}}},
        {"one id twice: both go in order, the later stays",
         FileOf(Header(1), {{.id = 1, .payload = {0x02}}, {.id = 1, .payload = {0x06}}}),
         {{1, {0x02}}, {1, {0x06}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh engine and host so its set calls are its own; the old host is
        // released before the new one is built.
        host = nullptr;
        engine = new ValueStoreEngine();
        host = std::make_unique<svtest::EngineHost>(engine);
        // 0 is the result of a successful load.
        EXPECT_EQ(Load(c.file), 0);
        EXPECT_EQ(engine->SetCalls(), c.applied);
    }
    // The engine left from the last case kept the later of its two values for id 1.
    EXPECT_EQ(engine->Values()[1], Bytes{0x06});

    // What the engine refuses is skipped: the load goes on and still succeeds.
    engine->Refuse(true);
    // The refusing engine still records each call. The expected list therefore holds the last
    // case's two calls, then id 7 with the default payload and id 1, while the load still returns
    // 0.
    EXPECT_EQ(Load(FileOf(Header(1), {{.id = 7}, {.id = 1, .payload = {0x03}}})), 0);
    EXPECT_EQ(engine->SetCalls(), (std::vector<ValueStoreEngine::SetCall>{
                                      {1, {0x02}}, {1, {0x06}}, {7, {0x04}}, {1, {0x03}}}));
}

TEST_F(PresetManagerTest, ABadFileIsRefusedWholeWithItsResultAndItsMessage)
{
    using Show = void (*)();
    const Record octave;
    const Bytes header = Header(1);
    // A valid channel value, placed ahead of bad records to show that a good start is not applied
    // either.
    const Record channel{.id = 0, .payload = {0x05, 0x00}};
    const struct
    {
        const char* what;
        Bytes file;
        int32_t result;
        Show show; // what the device view shows for the result
        // Binds to one of the two global texts, which outlive the array.
        const std::string& text;
    } cases[] = {
        {"version 0", FileOf(Header(0), {octave}), -1, &LPresetManager::ShowLoadOlderMessage,
         kOlderText},
        {"version 2", FileOf(Header(2), {octave}), -2, &LPresetManager::ShowLoadNewerMessage,
         kNewerText},
        {"version FFFFFFFF, read unsigned", Header(0xFFFFFFFF), -2,
         &LPresetManager::ShowLoadNewerMessage, kNewerText},
        {"another device, even with a newer version", Header(3, 1, 0), -4,
         &LPresetManager::ShowLoadWrongDeviceMessage, kOlderText},
        {"second identity word", Header(1, 0, 7), -4, &LPresetManager::ShowLoadWrongDeviceMessage,
         kOlderText},
        {"empty file", {}, -3, &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"ends inside the header", Bytes(header.begin(), header.begin() + 8), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"length 0, which never moves on", FileOf(Header(1), {{.length = 0}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"length 3", FileOf(Header(1), {{.length = 3}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"length 11", FileOf(Header(1), {{.length = 11}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"length 15", FileOf(Header(1), {{.length = 15}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"length beyond the end of the file", FileOf(Header(1), {{.length = 0xFFFFFFF0}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"reserved word not 0", FileOf(Header(1), {{.reserved = 1}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"two bytes after the last record", FileOf(Header(1), {octave}, {0x19, 0x00}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"Variant format 2", FileOf(Header(1), {{.format = 2}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"Variant type 17", FileOf(Header(1), {{.type = 17}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"Variant larger than its record", FileOf(Header(1), {{.variantSize = 14}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"a byte that is no byte blob", FileOf(Header(1), {{.type = 3}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"a blob of another size than its module's", FileOf(Header(1), {{.payload = {4, 0}}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"a channel whose second byte no system-exclusive message carries",
         FileOf(Header(1), {{.id = 0, .payload = {0x05, 0x80}}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"a tempo byte of 0xFF after good values",
         FileOf(Header(1),
                {channel, octave, {.id = 2, .payload = {0, 0, 0, 0, 0, 0, 2, 0, 0xFF, 0}}}),
         -3, &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"a good record before a bad one", FileOf(Header(1), {channel, {.reserved = 9}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"an unknown record before a program value that does not fit",
         FileOf(Header(1), {{.id = 7}, {.id = 2, .payload = {1, 2}}}), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
        {"larger than any program file", FileOf(Header(1), {octave}, Bytes(70000, 0)), -3,
         &LPresetManager::ShowLoadCorruptMessage, kOlderText},
    };
    // Results map to causes. Version 0 gives -1, and any version above 1 gives -2; 0xFFFFFFFF
    // counts as newer because it is read unsigned. A nonzero identity word gives -4 and is checked
    // before the version, since version 3 with identity 1 still gives -4. Any damage to the record
    // stream gives -3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        listener->heard.clear();
        desktop.messageBoxes.clear();
        // In the Variant-size case the record is 25 bytes, 12 of which are the length, reserved
        // and id words, leaving 13 for the Variant, so a size of 14 runs past the record's end.
        EXPECT_EQ(Load(c.file), c.result);
        // The engine is never reset in this loop. An empty list after every case, including those
        // with good records before the bad one, shows the whole file is checked before any value
        // is applied.
        EXPECT_TRUE(engine->SetCalls().empty()) << "a failed load changes nothing";
        EXPECT_EQ(listener->heard,
                  (std::vector<std::string>{"pre", "post " + std::to_string(c.result)}));
        // The load itself shows nothing; the box appears only when the matching Show method is
        // called.
        c.show();
        ASSERT_EQ(desktop.messageBoxes.size(), 1u);
        EXPECT_EQ(desktop.messageBoxes[0].text, c.text);
        EXPECT_EQ(desktop.messageBoxes[0].caption, "Program File Load");
        EXPECT_EQ(desktop.messageBoxes[0].style, 0x10u);
    }
}

// A file that was never read is not called incompatible: the box names it and says it could not
// be read. A FIFO is refused at once, without waiting for somebody to write into it.
TEST_F(PresetManagerTest, AFileThatCannotBeReadIsReportedAsSuchNamingIt)
{
    // A folder and a FIFO under program names, plus a name that does not exist. All three must
    // come back as unreadable (-6) rather than as a damaged or incompatible file.
    folder.MakeFolder("folder.brv");
    ASSERT_EQ(mkfifo(folder.Join("fifo.brv").c_str(), 0600), 0);
    for (const char* name : {"missing.brv", "folder.brv", "fifo.brv"}) {
        SCOPED_TRACE(name);
        listener->heard.clear();
        desktop.messageBoxes.clear();
        EXPECT_EQ(manager->LoadPresetFile(Path(name)), PresetFile::kUnreadable);
        EXPECT_EQ(listener->heard, (std::vector<std::string>{"pre", "post -6"}));
        // The unreadable message takes the path, and the box text ends with it as the folder
        // spells it.
        LPresetManager::ShowLoadUnreadableMessage(Path(name));
        ASSERT_EQ(desktop.messageBoxes.size(), 1u);
        EXPECT_EQ(desktop.messageBoxes[0].text,
                  "The program file could not be read: " + folder.Join(name));
        EXPECT_EQ(desktop.messageBoxes[0].caption, "Program File Load");
        EXPECT_EQ(desktop.messageBoxes[0].style, 0x10u);
    }
    // Nothing reached the engine across all three attempts.
    EXPECT_TRUE(engine->SetCalls().empty());
}

TEST_F(PresetManagerTest, WithoutAnEngineAGoodFileCannotBeTakenIn)
{
    // The file is still well formed, so the result without a host is -5 rather than -3.
    host = nullptr;
    EXPECT_EQ(Load(kDefaultFile), -5);
    LPresetManager::ShowTranslationFailureMessage();
    ASSERT_EQ(desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(desktop.messageBoxes[0].text, kOlderText);
    EXPECT_EQ(desktop.messageBoxes[0].caption, "Program File Load");
}

TEST_F(PresetManagerTest, AFailedSaveLeavesTheOldFileAndNothingElse)
{
    const std::string old = "the old program";
    const struct
    {
        const char* what;
        std::vector<Bytes> values;
    } refused[] = {
        {"three values", {{0x00, 0x02}, {0x04}, Bytes(10, 0)}},
        {"no values", {}},
        {"an octave of two bytes", {{0x00, 0x02}, {0x04, 0x00}, Bytes(10, 0), {0x0C}}},
        {"a channel byte of 0x80", {{0x00, 0x80}, {0x04}, Bytes(10, 0), {0x0C}}},
    };
    // Each set is refused by the save: three values, none at all, an octave value one byte too
    // long, or a channel byte of 0x80.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        folder.WriteFile("old.brv", old);
        engine->SetValues(c.values);
        // E_FAIL, with the old text still in place and no other name in the folder, shows the save
        // left nothing behind when it failed.
        EXPECT_EQ(manager->SavePresetFile(Path("old.brv")), E_FAIL);
        EXPECT_EQ(folder.ReadFile("old.brv"), old);
        EXPECT_EQ(folder.Names(), std::set<std::string>{"old.brv"});
    }

    engine->SetValues({{0x00, 0x02}, {0x04}, Bytes(10, 0), {0x0C}});
    // A save into a folder that does not exist fails without creating the folder.
    EXPECT_EQ(manager->SavePresetFile(Path("missing/program.brv")), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(folder.Join("missing")));

    // A folder of that name is no program file to replace.
    folder.MakeFolder("taken.brv");
    folder.WriteFile("taken.brv/inside", old);
    EXPECT_EQ(manager->SavePresetFile(Path("taken.brv")), E_FAIL);
    // The file inside the folder is untouched.
    EXPECT_EQ(folder.ReadFile("taken.brv/inside"), old);

    // A read-only file is not replaced, even by a user who could write it anyway (root).
    ASSERT_EQ(chmod(folder.Join("old.brv").c_str(), 0444), 0);
    EXPECT_EQ(manager->SavePresetFile(Path("old.brv")), E_FAIL);
    EXPECT_EQ(folder.ReadFile("old.brv"), old);
    // Write permission is put back so the later saves in this test can replace the file.
    ASSERT_EQ(chmod(folder.Join("old.brv").c_str(), 0644), 0);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"old.brv", "taken.brv"}));

    // Files of others' named as temporary files are no obstacle, however many there are, and
    // stay as they are.
    folder.MakeFolder("old.brv.tmp");
    for (int32_t index = 1; index < 100; ++index) {
        folder.WriteFile("old.brv.tmp" + std::to_string(index), "somebody's");
    }
    // The save succeeds next to a folder and 99 files already using the file's name with .tmp and
    // .tmp1 to .tmp99 added.
    EXPECT_EQ(manager->SavePresetFile(Path("old.brv")), S_OK);
    // 122 bytes is the written program: 12 header bytes plus records of 26, 25, 34 and 25 bytes.
    EXPECT_EQ(folder.ReadFile("old.brv").size(), 122u);
    EXPECT_TRUE(std::filesystem::is_directory(folder.Join("old.brv.tmp")));
    EXPECT_EQ(folder.ReadFile("old.brv.tmp99"), "somebody's");
    // 102 names are old.brv, taken.brv, the old.brv.tmp folder and the 99 numbered files, so the
    // save added and removed none.
    EXPECT_EQ(folder.Names().size(), 102u);
    // Restores the old text so the engine-less save below can be checked against it.
    folder.WriteFile("old.brv", old);

    host = nullptr;
    EXPECT_EQ(manager->SavePresetFile(Path("old.brv")), E_FAIL);
    EXPECT_EQ(folder.ReadFile("old.brv"), old);
}

// The box keeps its message, and adds which file and why, in the user's words.
TEST_F(PresetManagerTest, TheSaveErrorBoxSaysWhichFileWasNotSavedAndWhy)
{
    // A complete program, so each failure below comes from the path alone.
    engine->SetValues({{0x00, 0x02}, {0x04}, Bytes(10, 0), {0x0C}});
    folder.MakeFolder("read-only");
    ASSERT_EQ(chmod(folder.Join("read-only").c_str(), 0555), 0);
    folder.WriteFile("locked.brv", "old");
    ASSERT_EQ(chmod(folder.Join("locked.brv").c_str(), 0444), 0);
    folder.MakeFolder("taken.brv");
    folder.WriteFile("plain", "not a folder");
    const struct
    {
        std::string name;
        const char* reason;
    } cases[] = {
        {"read-only/program.brv", "The file or its folder is read-only."},
        {"locked.brv", "The file or its folder is read-only."},
        {"gone/program.brv", "The folder does not exist."},
        {"plain/program.brv", "A part of the path is not a folder."},
        {std::string(252, 'n') + ".brv", "The name is too long for the disk it is on."},
        {"taken.brv", "This is not a file that a program can be saved in."},
    };
    // The long case is 252 characters plus ".brv", 256 in all, one more than common file systems
    // allow for a single name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.messageBoxes.clear();
        svp::WholeFileWriteResult failure;
        // The optional out-parameter receives what went wrong, and ShowSaveFailedMessage turns it
        // into the Reason line.
        EXPECT_EQ(manager->SavePresetFile(Path(c.name), &failure), E_FAIL);
        LPresetManager::ShowSaveFailedMessage(Path(c.name), failure);
        ASSERT_EQ(desktop.messageBoxes.size(), 1u);
        EXPECT_EQ(desktop.messageBoxes[0].caption, "Program File Save");
        EXPECT_EQ(desktop.messageBoxes[0].text,
                  "The program could not be saved to this file. A file that was already there is "
                  "unchanged.\n\nFile: " +
                      folder.Join(c.name) + "\nReason: " + c.reason);
        EXPECT_EQ(desktop.messageBoxes[0].style, 0x10u);
    }
    ASSERT_EQ(chmod(folder.Join("read-only").c_str(), 0755), 0);

    host = nullptr;
    svp::WholeFileWriteResult failure;
    // Here the path is fine and the engine is missing, so the reason names the missing program
    // instead.
    EXPECT_EQ(manager->SavePresetFile(Path("program.brv"), &failure), E_FAIL);
    desktop.messageBoxes.clear();
    LPresetManager::ShowSaveFailedMessage(Path("program.brv"), failure);
    ASSERT_EQ(desktop.messageBoxes.size(), 1u);
    EXPECT_NE(
        desktop.messageBoxes[0].text.find("\nReason: The editor holds no whole program to save."),
        std::string::npos)
        << desktop.messageBoxes[0].text;
}

TEST_F(PresetManagerTest, SavingThroughALinkWritesItsTargetWhichKeepsItsPermissions)
{
    folder.MakeFolder("programs");
    folder.WriteFile("programs/real.brv", "the old program");
    ASSERT_EQ(chmod(folder.Join("programs/real.brv").c_str(), 0600), 0);
    // The link's relative target is resolved from the link's folder, so it points at
    // programs/real.brv.
    ASSERT_EQ(symlink("programs/real.brv", folder.Join("link.brv").c_str()), 0);
    engine->SetValues({{0x00, 0x00}, {0x04}, {0, 0, 0, 0, 0, 0, 0x02, 0, 0x78, 0}, {0x0C}});
    EXPECT_EQ(manager->SavePresetFile(Path("link.brv")), S_OK);
    // The save writes through the link: the link stays a link and the target receives the bytes.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Join("link.brv")));
    EXPECT_EQ(BytesOf(folder.ReadFile("programs/real.brv")), kDefaultFile);
    struct stat status
    {};
    ASSERT_EQ(stat(folder.Join("programs/real.brv").c_str(), &status), 0);
    // Masking with 07777 drops the file-type bits and keeps only the permission bits, which must
    // still be 0600.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(PresetManagerTest, AWriteThatFailsHalfWayLeavesTheOldFile)
{
    folder.WriteFile("old.brv", "the old program");
    // Files may not grow past 100 bytes for a moment: the write of the 122-byte file fails as
    // on a full disk.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{100, limit.rlim_max};
    // SIGXFSZ is ignored so that writing past the limit returns an error to the writer instead of
    // ending the test process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int32_t result = manager->SavePresetFile(Path("old.brv"));
    // Limit and handler are restored straight after the save, before any check, so reading the
    // file and later tests run without the limit.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(folder.ReadFile("old.brv"), "the old program");
    // The partly written file is gone as well: only the old name remains.
    EXPECT_EQ(folder.Names(), std::set<std::string>{"old.brv"});
}

TEST_F(PresetManagerTest, ALoadRequestOnTheApplicationCentreLoadsItsFile)
{
    folder.WriteFile("asked.brv", Text(kDefaultFile));
    // The load request is posted to the application double's notification centre.
    const RCPtr<SV::LNotificationCenter> center = app->GetNotificationCenter();
    ASSERT_TRUE(center);
    center->Post(SV::CreateNotification(SV::kNidGlobalLoadControlPanelSettings,
                                        SV::CreateStringWrapper(Path("asked.brv"))));
    // Anything but a path is no request.
    center->Post(SV::CreateNotification(SV::kNidGlobalLoadControlPanelSettings));
    center->Post(SV::CreateNotification(SV::kNidGlobalLoadControlPanelSettings,
                                        RCPtr<SV::LHolder<int>>(new SV::LHolder<int>(3))));
    // Posting queues the three notifications; nothing runs until ProcessAll.
    EXPECT_TRUE(engine->SetCalls().empty()) << "posted requests wait for the idle pass";
    SV::GetNotificationCenterManager()->ProcessAll(false);
    // Four set calls, one per record in kDefaultFile, and a single pre/post pair show that only
    // the request carrying a path started a load.
    EXPECT_EQ(engine->SetCalls().size(), 4u);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"pre", "post 0"}));
    EXPECT_TRUE(desktop.messageBoxes.empty());

    // Once the manager has gone, a request reaches nobody.
    manager = nullptr;
    center->Post(SV::CreateNotification(SV::kNidGlobalLoadControlPanelSettings,
                                        SV::CreateStringWrapper(Path("asked.brv"))));
    SV::GetNotificationCenterManager()->ProcessAll(false);
    // The count stays at four after the release, so the second request was not handled.
    EXPECT_EQ(engine->SetCalls().size(), 4u);
}

TEST(PresetManagerWithoutApplication, CreateThrowsWhenItCannotRegister)
{
    // This test has no fixture, so no application double exists and Create fails. The expected
    // text carries the result code, the function and its source location.
    EXPECT_EQ(svtest::ExceptionTextOf<SV::Exception<SV::FailedResultException>>(
                  [] { LPresetManager::Create(); }),
              "Failed Result : SVRESULT = 80070057 : SV::LPresetManager::Create : "
              "UI\\DriverCommon\\PresetManager : Line 29");
}

} // namespace
