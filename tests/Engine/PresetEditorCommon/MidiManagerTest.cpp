/*
 * Tests of LMidiManager against an in-process keyboard simulator. A get sends a 9-byte request for
 * a slot, waits for a 23-byte reply and applies that reply's fourteen data bytes to the engine's
 * four values. A send writes the engine's values into a slot in one 23-byte message. Further tests
 * cover SysEx framing, the identity request, and the lifetime of ports and reply handlers. Each
 * fixture hosts a recording engine through EngineHost, runs one keyboard simulator and creates one
 * manager. Small LMidiManager subclasses override FindDevicePorts or SendDeviceInquiry to inject
 * an event at a chosen point inside an operation.
 */
#include "PresetEditorCommon/MidiManager.h"

#include "ApplicationDouble.h"
#include "DeviceControlClientInterface.h"
#include "EngineDoubles.h"
#include "HexBytes.h"
#include "KeyboardSimulator.h"
#include "Midi/MidiCapturePort.h"
#include "MidiCaptureRecorder.h"
#include "ResultCodes.h"
#include "RootModuleEngine.h"
#include "TempFolder.h"
#include "Threads/TerminationGate.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/SimpleFixedArray.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using svtest::KeyboardSimulator;
using svtest::ValueStoreEngine;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The message a send to slot 0 gives from the store's default values: eight header bytes with the
// slot at index 7, then fourteen data bytes from index 8 to 21, then F7, 23 in all.
// SendPresetToMidiDevice returns this length.
const Bytes kDefaultSend = {0xF0, 0x47, 0x7F, 0x3E, 0x5E, 0x00, 0x63, 0x00, 0x00, 0x02, 0x04, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x78, 0x00, 0x0C, 0xF7};

// The program of the reply example: channel 05 00, octave 04, the arpeggiator's ten bytes,
// transpose 0C.
const KeyboardSimulator::Program kProgram = {0x05, 0x00, 0x04, 0x01, 0x01, 0x02, 0x00,
                                             0x00, 0x00, 0x02, 0x00, 0x78, 0x00, 0x0C};

// The message a get sends for a slot: nine bytes, with the slot at index 7. AnswerWith recognises
// a request by its size of 9 and by byte 4.
Bytes Request(uint8_t slot)
{
    return {0xF0, 0x47, 0x7F, 0x3E, 0x66, 0x00, 0x01, slot, 0xF7};
}

Bytes Reply(uint8_t slot, const KeyboardSimulator::Program& program)
{
    Bytes reply = {0xF0, 0x47, 0x7F, 0x3E, 0x53, 0x00, 0x0F, slot};
    reply.insert(reply.end(), program.begin(), program.end());
    reply.push_back(0xF7);
    return reply;
}

// The engine calls that the default value sizes of 2, 1, 10 and 1 bytes give: ids 0 to 3 take
// program bytes 0-1, 2, 3-12 and 13, in that order.
std::vector<ValueStoreEngine::SetCall> SetCallsOf(const KeyboardSimulator::Program& program)
{
    return {{0, {program[0], program[1]}},
            {1, {program[2]}},
            {2, Bytes(program.begin() + 3, program.begin() + 13)},
            {3, {program[13]}}};
}

// A default Answer with only its mode set, so fields such as delay, pieces and junk keep their
// defaults.
KeyboardSimulator::Answer AnswerOf(KeyboardSimulator::Answer::Mode mode)
{
    KeyboardSimulator::Answer answer;
    answer.mode = mode;
    return answer;
}

// Reads any list with GetCount and At back as unsigned bytes. For example, a signed char of -16
// becomes 0xF0 again, so the byte-for-byte comparisons with ByteList's input hold.
template <class List>
Bytes BytesOf(const List& list)
{
    Bytes bytes;
    for (int32_t index = 0; index < list.GetCount(); ++index) {
        bytes.push_back(static_cast<uint8_t>(*list.At(index)));
    }
    return bytes;
}

// Builds the signed-char list that SendSysEx takes. Bytes at 0x80 and above are stored as negative
// values.
SV::Array<signed char> ByteList(const Bytes& bytes)
{
    SV::Array<signed char> list;
    for (uint8_t byte : bytes) {
        list.Add(static_cast<signed char>(byte));
    }
    return list;
}

class MidiManagerTest : public ::testing::Test
{
protected:
    // Runs once for the suite, before any fixture is built, so every manager here finds only the
    // simulators' in-process devices.
    static void SetUpTestSuite() { svtest::UseOnlyInProcessMidiDevices(); }

    // The keyboard answers a request with these bytes, each list handed back in a buffer of
    // its own, in place of its own reply.
    void AnswerWith(const std::vector<Bytes>& messages)
    {
        // Silent first, so the simulator's own reply does not reach the port alongside the test's
        // bytes.
        keyboard->SetAnswer(AnswerOf(KeyboardSimulator::Answer::Mode::Silent));
        // The lambda copies messages, so the hook stays valid after the caller's vector goes. It
        // runs for each message the keyboard receives.
        keyboard->SetReceivedHook([this, messages](const Bytes& bytes) {
            // Only a get's request, which is nine bytes with 0x66 at index 4 as Request builds it,
            // triggers the delivery. A send or an inquiry triggers nothing.
            if (bytes.size() == 9 && bytes[4] == 0x66) {
                keyboard->GetDevice().DeliverInBuffers(messages);
            }
        });
    }

    // The members are destroyed in reverse order, so the manager goes first, then the keyboard,
    // the engine host and the engine.
    SV::RCPtr<ValueStoreEngine> engine{new ValueStoreEngine()};
    svtest::EngineHost host{engine};
    std::unique_ptr<KeyboardSimulator> keyboard = std::make_unique<KeyboardSimulator>();
    SV::RCPtr<SV::LMidiManager> manager = SV::LMidiManager::Create();
};

TEST_F(MidiManagerTest, GetSendsTheRequestAndAppliesTheReplyInIdOrderAsSoonAsItComes)
{
    // The timeout is 60 seconds and the bound checked below is 30 seconds, so a get that returns
    // within the bound must have returned on the reply and not at its deadline.
    keyboard->SetProgram(1, kProgram);
    // A get that waited for its time-out would be caught here.
    manager->SetReplyTimeout(60000);
    const auto started = Clock::now();
    EXPECT_EQ(0, manager->GetPresetFromMidiDevice(1));
    EXPECT_LT(Clock::now() - started, 30s);
    // The keyboard heard exactly one request, and the four set calls arrive in id order, 0 to 3.
    EXPECT_EQ(std::vector<Bytes>{Request(1)}, keyboard->GetReceived());
    EXPECT_EQ(SetCallsOf(kProgram), engine->SetCalls());
}

TEST_F(MidiManagerTest, AReplyInPiecesOnTheWireIsAppliedWhole)
{
    keyboard->SetProgram(4, kProgram);
    KeyboardSimulator::Answer answer = AnswerOf(KeyboardSimulator::Answer::Mode::InPieces);
    // Pieces of 5, 9 and 4 bytes in one stream: the 23-byte reply gets split across several
    // captures, and the manager must put it back together before checking it.
    answer.pieceSizes = {5, 9, 4};
    answer.piecesInOwnBuffers = false;
    keyboard->SetAnswer(answer);
    EXPECT_EQ(0, manager->GetPresetFromMidiDevice(4));
    EXPECT_EQ(SetCallsOf(kProgram), engine->SetCalls());
}

TEST_F(MidiManagerTest, AReplyBehindJunkOnTheWireIsApplied)
{
    // Messages that never close, some filling the port's input buffers to the end: those buffers
    // have gone back whole before anything shows that the message was cut off.
    const auto unfinished = [](size_t size) {
        // Every byte after the opening F0 is the data byte 0x11, so the message never ends on its
        // own. Only a later status byte, or the next F0, cuts it off.
        Bytes bytes(size, 0x11);
        bytes.front() = 0xF0;
        return bytes;
    };
    const size_t buffer = SV::LMidiCapturePort::kBufferSize;
    // A reply of another program that lost its F7 to a data byte: a note cuts it off.
    Bytes withoutEnd = Reply(1, KeyboardSimulator::DefaultProgram());
    // The final F7 is replaced by a data byte, so this copy of another program's reply runs on
    // into whatever follows it.
    withoutEnd.back() = 0x00;
    const struct
    {
        const char* name;
        std::vector<Bytes> junk;
    } cases[] = {
        {"one buffer, cut off by a status byte, then a stray end",
         {unfinished(buffer), {0xD9, 0x0F}, {0xF7}}},
        {"two buffers, cut off by the reply's start", {unfinished(2 * buffer)}},
        {"a reply without its end, cut off by a note", {withoutEnd, {0x90, 0x3C, 0x40}}},
    };
    keyboard->SetProgram(1, kProgram);
    manager->SetReplyTimeout(60000);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        KeyboardSimulator::Answer answer;
        answer.junk = each.junk;
        keyboard->SetAnswer(answer);
        // The set calls add up over the cases, so each case compares only the calls made after its
        // own get began.
        const size_t before = engine->SetCalls().size();
        EXPECT_EQ(0, manager->GetPresetFromMidiDevice(1));
        const std::vector<ValueStoreEngine::SetCall> calls = engine->SetCalls();
        ASSERT_LE(before, calls.size());
        EXPECT_EQ(SetCallsOf(kProgram),
                  std::vector<ValueStoreEngine::SetCall>(
                      calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()));
    }
}

TEST_F(MidiManagerTest, OnlyTheFirstOfTwoRepliesIsApplied)
{
    keyboard->SetProgram(2, kProgram);
    KeyboardSimulator::Answer answer = AnswerOf(KeyboardSimulator::Answer::Mode::Twice);
    // The second reply carries the default program. If it were applied, the last four set calls
    // would differ from kProgram's.
    answer.secondProgram = KeyboardSimulator::DefaultProgram();
    keyboard->SetAnswer(answer);
    EXPECT_EQ(0, manager->GetPresetFromMidiDevice(2));
    // Waits until both replies have gone out, so a late application of the second would already
    // show in the calls.
    ASSERT_TRUE(keyboard->WaitForAnswers(2, 10s));
    EXPECT_EQ(SetCallsOf(kProgram), engine->SetCalls());
}

TEST_F(MidiManagerTest, OnlyAReplyOfTheRightLengthHeaderSlotAndEndIsApplied)
{
    Bytes otherSlot = Reply(3, kProgram);
    Bytes noF7 = Reply(1, kProgram);
    noF7.back() = 0x00;
    Bytes wrongCommand = Reply(1, kProgram);
    // Index 6 holds 0x0F, which is the byte count the reply header announces: 14 program bytes
    // plus the slot. Changing it must be enough to reject the reply.
    wrongCommand[6] = 0x0E;
    Bytes wrongDevice = Reply(1, kProgram);
    wrongDevice[3] = 0x3F;
    Bytes shorter = Reply(1, kProgram);
    shorter.erase(shorter.end() - 2);
    Bytes longer = Reply(1, kProgram);
    longer.insert(longer.end() - 1, 0x00);
    const struct
    {
        const char* name;
        Bytes reply;
        int32_t result;
    } cases[] = {{"another slot", otherSlot, -3},
                 // A reply that lost its F7 to a data byte, as one cut off by the note behind it.
                 {"no F7 at the end", noF7, -3},
                 {"byte 6 is not 0F", wrongCommand, -3},
                 {"another device", wrongDevice, -3},
                 {"22 bytes", shorter, -3},
                 {"24 bytes", longer, -3}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const size_t before = engine->SetCalls().size();
        // The reply arrives in its own buffer only after the manager's request, so each case tests
        // the reply's shape and not its timing.
        AnswerWith({each.reply});
        // Only a get that is to fail is kept short.
        manager->SetReplyTimeout(each.result == 0 ? 60000 : 150);
        EXPECT_EQ(each.result, manager->GetPresetFromMidiDevice(1));
        // A rejected reply adds no set calls. With all six cases expecting -3, the count stays
        // unchanged from one case to the next.
        EXPECT_EQ(each.result == 0 ? before + 4 : before, engine->SetCalls().size());
    }
}

// A manager whose keyboard has an answer waiting once the ports are found: a reply that came in
// on the port layer the get then uses, before the get's request went out.
class ManagerWithEarlyReply : public SV::LMidiManager
{
public:
    // The input port stays open in `input`, which the test lets go.
    ManagerWithEarlyReply(KeyboardSimulator& keyboard, Bytes reply,
                          SV::RCPtr<SV::LMidiCapturePort>& input)
        : mKeyboard(keyboard), mReply(std::move(reply)), mInput(input)
    {}

    // Runs the real search, then opens the capture port itself and delivers the early reply on it.
    // It spins until the port layer's captured count rises, or until 10 seconds pass, so the reply
    // is known to have landed before the get sends its request.
    bool FindDevicePorts(const SV::WideString& inputName, const SV::WideString& outputName) override
    {
        const bool found = LMidiManager::FindDevicePorts(inputName, outputName);
        const SV::RCPtr<SV::LMidiComm> portLayer = GetPortLayer();
        // The get takes this open port again.
        portLayer->OpenCapturePort(inputName, mInput);
        const uint64_t before = portLayer->GetCapturedCount();
        mKeyboard.GetDevice().Deliver(mReply);
        const auto deadline = Clock::now() + 10s;
        while (portLayer->GetCapturedCount() == before && Clock::now() < deadline) {
            std::this_thread::yield();
        }
        // Records whether the early reply was captured. The test asserts this, so a pass cannot
        // come from a reply that never arrived.
        mCaptured = portLayer->GetCapturedCount() > before;
        return found;
    }

    // Reports whether the early reply reached the port layer during the search.
    bool WasCaptured() const { return mCaptured; }

private:
    KeyboardSimulator& mKeyboard;
    Bytes mReply;
    SV::RCPtr<SV::LMidiCapturePort>& mInput;
    bool mCaptured = false;
};

TEST_F(MidiManagerTest, AReplyThatCameBeforeTheRequestIsNotTheAnswer)
{
    keyboard->SetProgram(1, kProgram);
    SV::RCPtr<SV::LMidiCapturePort> input;
    const SV::RCPtr<ManagerWithEarlyReply> early(
        new ManagerWithEarlyReply(*keyboard, Reply(1, KeyboardSimulator::DefaultProgram()), input));
    early->SetReplyTimeout(60000);
    // The early reply carries the default program and the real one carries kProgram. Matching
    // kProgram's calls shows that the capture made before the request was not taken as the answer.
    EXPECT_EQ(0, early->GetPresetFromMidiDevice(1));
    EXPECT_TRUE(early->WasCaptured());
    EXPECT_EQ(SetCallsOf(kProgram), engine->SetCalls());
    // Releases the port that FindDevicePorts opened, so it does not outlive the test.
    input = nullptr;
}

// No timeout is set here, so the manager's default applies. The test expects it to take at least
// one second and well under ten.
TEST_F(MidiManagerTest, WithoutAReplyTheGetAnswersMinusThreeAfterOneSecond)
{
    keyboard->SetAnswer(AnswerOf(KeyboardSimulator::Answer::Mode::Silent));
    const auto started = Clock::now();
    EXPECT_EQ(-3, manager->GetPresetFromMidiDevice(1));
    const auto elapsed = Clock::now() - started;
    EXPECT_GE(elapsed, 1000ms);
    EXPECT_LT(elapsed, 10s);
    EXPECT_EQ(std::vector<Bytes>{Request(1)}, keyboard->GetReceived());
    EXPECT_TRUE(engine->SetCalls().empty());
}

TEST_F(MidiManagerTest, AReplyAfterTheTimeOutIsNeverApplied)
{
    // The reply comes 1000 ms after a 100 ms timeout. The wait below makes sure it actually went
    // out before the second get runs.
    manager->SetReplyTimeout(100);
    KeyboardSimulator::Answer answer = AnswerOf(KeyboardSimulator::Answer::Mode::Late);
    answer.delay = 1000ms;
    keyboard->SetAnswer(answer);
    EXPECT_EQ(-3, manager->GetPresetFromMidiDevice(1));
    ASSERT_TRUE(keyboard->WaitForAnswers(1, 10s));
    // The input is closed and the handler gone: a later get hears nothing of it either.
    keyboard->SetAnswer(AnswerOf(KeyboardSimulator::Answer::Mode::Silent));
    // A second get, with the keyboard silent, must not pick up the first get's late reply. No set
    // calls are made at all.
    EXPECT_EQ(-3, manager->GetPresetFromMidiDevice(1));
    EXPECT_TRUE(engine->SetCalls().empty());
}

TEST_F(MidiManagerTest, AReplyTheEngineRefusesIsNoSuccess)
{
    // The engine records each value it is offered but refuses it. The manager offers all four,
    // then reports -3 without waiting out the 60-second timeout.
    engine->Refuse(true);
    manager->SetReplyTimeout(60000);
    const auto started = Clock::now();
    EXPECT_EQ(-3, manager->GetPresetFromMidiDevice(1));
    // All four were offered, and the get did not wait for its time-out.
    EXPECT_EQ(4u, engine->SetCalls().size());
    EXPECT_LT(Clock::now() - started, 30s);
}

// A logout while the keyboard says nothing: the get ends as one without a reply as soon as the
// program is asked to end, not when its time runs out.
TEST_F(MidiManagerTest, ARequestToEndTheProgramEndsAGetWithoutReplyAtOnce)
{
    keyboard->SetAnswer(AnswerOf(KeyboardSimulator::Answer::Mode::Silent));
    // The gate is set the moment the request reaches the keyboard, so the get is already waiting
    // when the end of the program is asked for.
    keyboard->SetReceivedHook([](const Bytes&) { SV::GetTerminationGate().Set(); });
    manager->SetReplyTimeout(60000);
    const auto started = Clock::now();
    EXPECT_EQ(-3, manager->GetPresetFromMidiDevice(1));
    EXPECT_LT(Clock::now() - started, 30s);
    // The gate is process-wide, so it is reset here to keep later tests from ending early.
    SV::GetTerminationGate().Reset();
    EXPECT_EQ(std::vector<Bytes>{Request(1)}, keyboard->GetReceived());
    EXPECT_TRUE(engine->SetCalls().empty());
}

TEST_F(MidiManagerTest, AReplyIsIgnoredWhenTheValueSizesAddUpToMoreThanFourteenBytes)
{
    // Both models are rejected before any value is set, so each get waits the full 150 ms and
    // returns -3.
    manager->SetReplyTimeout(150);
    const std::vector<std::vector<Bytes>> models = {
        {{0x00, 0x02}, {0x04}, Bytes(10, 0x00), {0x0C, 0x00}}, // 15: would read the F7 and on
        {{0x00, 0x02}, {0x04}, Bytes(11, 0x00)},               // three values
    };
    for (const auto& model : models) {
        engine->SetValues(model);
        EXPECT_EQ(-3, manager->GetPresetFromMidiDevice(1));
        EXPECT_TRUE(engine->SetCalls().empty());
    }
}

TEST_F(MidiManagerTest, ValueSizesBelowFourteenBytesTakeTheFirstDataBytesOfTheReply)
{
    keyboard->SetProgram(1, kProgram);
    // The sizes add up to 2+1+9+1 = 13, so the data bytes are read up to index 12. kProgram[12]
    // becomes id 3's value and kProgram[13] is left unused.
    engine->SetValues({{0x00, 0x02}, {0x04}, Bytes(9, 0x00), {0x0C}});
    EXPECT_EQ(0, manager->GetPresetFromMidiDevice(1));
    const std::vector<ValueStoreEngine::SetCall> expected = {
        {0, {kProgram[0], kProgram[1]}},
        {1, {kProgram[2]}},
        {2, Bytes(kProgram.begin() + 3, kProgram.begin() + 12)},
        {3, {kProgram[12]}}};
    EXPECT_EQ(expected, engine->SetCalls());
}

TEST_F(MidiManagerTest, ASlotThatIsNoDataByteIsRefusedWithoutSendingAnything)
{
    // -1 and 0x101 lie outside a byte, and 0x80 and 0xF7 have the top bit set. None of the four
    // can be a MIDI data byte, which must be 0x00 to 0x7F.
    for (const int32_t slot : {-1, 0x80, 0xF7, 0x101}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(-1, manager->GetPresetFromMidiDevice(slot));
        EXPECT_EQ(-1, manager->SendPresetToMidiDevice(slot));
    }
    // The next request is the first the keyboard hears.
    keyboard->SetProgram(1, kProgram);
    EXPECT_EQ(0, manager->GetPresetFromMidiDevice(1));
    // The keyboard's received list holds only Request(1), so none of the refused calls sent
    // anything.
    EXPECT_EQ(std::vector<Bytes>{Request(1)}, keyboard->GetReceived());
}

TEST_F(MidiManagerTest, AGetThatTimesOutReturnsOnlyOnceTheReplyBeingAppliedIsDone)
{
    // The product's time-out, which the reply beats by far.
    constexpr auto kTimeout =
        std::chrono::milliseconds(SV::LMidiManager::kReplyTimeoutMilliseconds);
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
    bool getReturned = false;
    int32_t calls = 0;
    // The engine takes longer over the first value than the get waits.
    engine->SetHook([&](int32_t /*id*/) {
        std::unique_lock<std::mutex> lock(mutex);
        if (calls++ != 0) {
            return;
        }
        holding = true;
        changed.notify_all();
        changed.wait_for(lock, 20s, [&] { return released; });
        holding = false;
    });
    // Waits until the handler is blocked, then gives the get its timeout plus 500 ms to return. A
    // get that returned without waiting for the handler would set getReturned during this wait and
    // see holding still true.
    std::thread releaser([&] {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, 20s, [&] { return holding; });
        // A get that did not wait for the handler would return meanwhile.
        changed.wait_for(lock, kTimeout + 500ms, [&] { return getReturned; });
        released = true;
        changed.notify_all();
    });
    const int32_t result = manager->GetPresetFromMidiDevice(1);
    bool stillHolding = false;
    {
        // Takes the snapshot under the same mutex, so holding and getReturned are read and written
        // consistently with the other two threads.
        const std::lock_guard<std::mutex> lock(mutex);
        stillHolding = holding;
        getReturned = true;
        changed.notify_all();
    }
    releaser.join();
    EXPECT_EQ(-3, result);
    // The get came back only after the handler left the engine. It reports -3 because its deadline
    // had passed, yet all four values were still set.
    EXPECT_FALSE(stillHolding);
    EXPECT_EQ(4u, engine->SetCalls().size());
}

TEST_F(MidiManagerTest, GetsEndingWhileRepliesArriveApplyNothingOutsideAGet)
{
    std::atomic<bool> inGet{false};
    std::atomic<int32_t> setsOutsideAGet{0};
    engine->SetHook([&](int32_t /*id*/) {
        if (!inGet.load()) {
            ++setsOutsideAGet;
        }
    });
    KeyboardSimulator::Answer answer = AnswerOf(KeyboardSimulator::Answer::Mode::Late);
    for (int32_t round = 0; round < 12; ++round) {
        // The timeouts cycle through 5, 10, 15 and 20 ms. Each reply is delayed by one less than,
        // exactly, or one more than the timeout. For example, round 5 gives a timeout of 10 and a
        // delay of 10+2-1 = 11, so replies land right around the deadline.
        const int32_t timeout = 5 + 5 * (round % 4);
        answer.delay = std::chrono::milliseconds(timeout + round % 3 - 1);
        keyboard->SetAnswer(answer);
        manager->SetReplyTimeout(timeout);
        // inGet is true only while the get is running. Any set call made outside that window is
        // counted, and the count must stay at zero after all rounds.
        inGet.store(true);
        const int32_t result = manager->GetPresetFromMidiDevice(1);
        inGet.store(false);
        EXPECT_TRUE(result == 0 || result == -3) << result;
    }
    EXPECT_EQ(0, setsOutsideAGet.load());
}

TEST_F(MidiManagerTest, SendWritesTheFourValuesToTheSlot)
{
    EXPECT_EQ(23, manager->SendPresetToMidiDevice(0));
    ASSERT_TRUE(keyboard->WaitForReceived(1, 10s));
    EXPECT_EQ(std::vector<Bytes>{kDefaultSend}, keyboard->GetReceived());

    // Setting kProgram's bytes as the four values and sending them to slot 3 must leave exactly
    // kProgram stored in that slot.
    engine->SetValues(
        {{0x05, 0x00}, {0x04}, Bytes(kProgram.begin() + 3, kProgram.begin() + 13), {0x0C}});
    EXPECT_EQ(23, manager->SendPresetToMidiDevice(3));
    ASSERT_TRUE(keyboard->WaitForReceived(2, 10s));
    EXPECT_EQ(kProgram, keyboard->GetProgram(3));
}

// A manager whose keyboard goes away right after the search found its ports, as a wireless
// keyboard that drops out between the search and the send.
class ManagerLosingTheKeyboard : public SV::LMidiManager
{
public:
    // Holds the fixture's keyboard pointer by reference, so resetting it removes the device the
    // search has just found.
    explicit ManagerLosingTheKeyboard(std::unique_ptr<KeyboardSimulator>& keyboard)
        : mKeyboard(keyboard)
    {}

    bool FindDevicePorts(const SV::WideString& inputName, const SV::WideString& outputName) override
    {
        // The ports are found while the device exists. The device is gone before the message is
        // written.
        const bool found = LMidiManager::FindDevicePorts(inputName, outputName);
        mKeyboard.reset();
        return found;
    }

private:
    std::unique_ptr<KeyboardSimulator>& mKeyboard;
};

TEST_F(MidiManagerTest, ASendTheKeyboardRefusedIsNoSuccess)
{
    const SV::RCPtr<ManagerLosingTheKeyboard> losing(new ManagerLosingTheKeyboard(keyboard));
    // The ports were found but the write failed, and the manager reports kNotSendable, not -1 and
    // not 23.
    EXPECT_EQ(SV::LMidiManager::kNotSendable, losing->SendPresetToMidiDevice(0));
}

TEST_F(MidiManagerTest, SendWithoutExactlyFourValuesFailsWithoutSendingAnything)
{
    // Only three values, so the send fails without writing anything.
    engine->SetValues({{0x00, 0x02}, {0x04}, Bytes(10, 0x00)});
    EXPECT_EQ(-1, manager->SendPresetToMidiDevice(2));
    // No engine at all reads as no values.
    SetRootModuleEngineHost(nullptr);
    EXPECT_EQ(-1, manager->SendPresetToMidiDevice(2));
    SetRootModuleEngineHost(&host);
    // The next message is the first the keyboard receives.
    engine->SetValues(
        {{0x00, 0x02}, {0x04}, Bytes(kDefaultSend.begin() + 11, kDefaultSend.end() - 2), {0x0C}});
    EXPECT_EQ(23, manager->SendPresetToMidiDevice(0));
    ASSERT_TRUE(keyboard->WaitForReceived(1, 10s));
    EXPECT_EQ(std::vector<Bytes>{kDefaultSend}, keyboard->GetReceived());
}

TEST_F(MidiManagerTest, SendRefusesValuesThatHoldAStatusByte)
{
    // 0x84 has the top bit set and would be read as a status byte in the middle of the message.
    // The send refuses it before sending anything.
    engine->SetValues({{0x00, 0x02}, {0x84}, Bytes(10, 0x00), {0x0C}});
    EXPECT_EQ(-1, manager->SendPresetToMidiDevice(0));
    engine->SetValues({{0x00, 0x02}, {0x04}, Bytes(10, 0x00), {0xF7}});
    EXPECT_EQ(-1, manager->SendPresetToMidiDevice(0));
    EXPECT_EQ(-1, manager->SendPresetToMidiDevice(0x80)); // a slot no byte can carry
    // The next message reaches the keyboard first.
    engine->SetValues({{0x00, 0x02}, {0x04}, Bytes(10, 0x00), {0x0C}});
    EXPECT_EQ(23, manager->SendPresetToMidiDevice(0));
    ASSERT_TRUE(keyboard->WaitForReceived(1, 10s));
    // The keyboard received exactly one message, so none of the three refused sends reached it.
    EXPECT_EQ(1u, keyboard->GetReceived().size());
}

TEST_F(MidiManagerTest, WithoutTheKeyboardNothingIsSentAndEveryOperationSaysSo)
{
    // With the keyboard gone, the search finds no ports. Each operation reports failure in its own
    // way, and the engine is never touched.
    keyboard.reset();
    EXPECT_EQ(-1, manager->GetPresetFromMidiDevice(1));
    EXPECT_EQ(-1, manager->SendPresetToMidiDevice(0));
    EXPECT_FALSE(manager->HasDevicePorts());
    EXPECT_EQ(-1, manager->OpenDeviceRenderPort(SV::WideString()));
    EXPECT_EQ(E_FAIL, manager->RequestNonPresetParameterFromDevice(SV::WideString()));
    EXPECT_FALSE(manager->IsDeviceFirmwareVersionUseable());
    EXPECT_TRUE(engine->SetCalls().empty());
}

TEST_F(MidiManagerTest, SendSysExFramesTheBytesInPlaceAndRefusesWhatCannotBeFramed)
{
    SV::RCPtr<SV::LMidiRenderPort> output;
    // The port is opened directly on the manager's port layer, under the device's port name.
    ASSERT_EQ(S_OK, manager->GetPortLayer()->OpenRenderPort(manager->GetDevicePortName(), output));
    const struct
    {
        Bytes given;
        int32_t result;
        Bytes framed; // as the list is afterwards and, when sent, as the keyboard gets it
    } cases[] = {
        {{0x05}, 3, {0xF0, 0x05, 0xF7}},
        {{0xF0, 0x01, 0x02}, 4, {0xF0, 0x01, 0x02, 0xF7}},
        {{0x01, 0xF7}, 3, {0xF0, 0x01, 0xF7}},
        {{0xF0, 0x7E, 0xF7}, 3, {0xF0, 0x7E, 0xF7}},
        {{0xF0}, E_FAIL, {0xF0}},
        {{0xF7}, E_FAIL, {0xF7}},
        {{0x01, 0x90, 0x02}, E_FAIL, {0xF0, 0x01, 0x90, 0x02, 0xF7}},
    };
    std::vector<Bytes> sent;
    for (const auto& each : cases) {
        SV::Array<signed char> list = ByteList(each.given);
        EXPECT_EQ(each.result, manager->SendSysEx(list, output)) << svtest::ToHex(each.given);
        EXPECT_EQ(each.framed, BytesOf(list));
        // Only cases with a positive result were sent, in order. The keyboard must receive exactly
        // these and nothing from the refused cases.
        if (each.result > 0) {
            sent.push_back(each.framed);
        }
    }
    SV::Array<signed char> list = ByteList({0x05});
    // A null port gives -1, and the list is not checked afterwards.
    EXPECT_EQ(-1, manager->SendSysEx(list, nullptr));
    ASSERT_TRUE(keyboard->WaitForReceived(sent.size(), 10s));
    EXPECT_EQ(sent, keyboard->GetReceived());
}

TEST_F(MidiManagerTest, TheIdentityRequestIsSentButItsAnswerNeverRecognised)
{
    SV::RCPtr<SV::LMidiRenderPort> output;
    ASSERT_EQ(S_OK, manager->GetPortLayer()->OpenRenderPort(manager->GetDevicePortName(), output));
    // The identity request is six bytes and is sent once on the open port. A null port gives
    // E_FAIL.
    EXPECT_EQ(6, manager->SendDeviceInquiry(output));
    EXPECT_EQ(E_FAIL, manager->SendDeviceInquiry(nullptr));
    // The port is released before the firmware check, which sends the same six bytes again through
    // ports it opens itself.
    output = nullptr;

    manager->SetReplyTimeout(100);
    const auto started = Clock::now();
    EXPECT_FALSE(manager->IsDeviceFirmwareVersionUseable());
    // The check waits at least the 100 ms timeout before answering false, because no answer is
    // ever recognised.
    EXPECT_GE(Clock::now() - started, 100ms);
    ASSERT_TRUE(keyboard->WaitForReceived(2, 10s));
    const Bytes inquiry = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    EXPECT_EQ((std::vector<Bytes>{inquiry, inquiry}), keyboard->GetReceived());
}

TEST_F(MidiManagerTest, TheTrialOperationsOpenThePortsAndSendNothing)
{
    EXPECT_TRUE(manager->HasDevicePorts());
    EXPECT_EQ(S_OK, manager->OpenDeviceRenderPort(SV::WideString()));
    EXPECT_EQ(S_OK, manager->RequestNonPresetParameterFromDevice(SV::WideString()));
    // Both trial operations close what they opened before returning, and the keyboard receives
    // nothing from either.
    EXPECT_EQ(0, manager->GetPortLayer()->GetCapturePortCount());
    EXPECT_EQ(0, manager->GetPortLayer()->GetRenderPortCount());
    EXPECT_TRUE(keyboard->GetReceived().empty());
}

// The search keeps the ports it found for the operation that searched: no device is opened on
// trial and then again for real.
TEST_F(MidiManagerTest, EachOperationOpensEachDeviceOnceAndClosesItAfterwards)
{
    struct Case
    {
        const char* operation;
        std::function<void(SV::LMidiManager&)> run;
    };
    keyboard->SetProgram(1, kProgram);
    const std::vector<Case> cases = {
        {"get", [](SV::LMidiManager& m) { EXPECT_EQ(0, m.GetPresetFromMidiDevice(1)); }},
        {"send", [](SV::LMidiManager& m) { EXPECT_EQ(23, m.SendPresetToMidiDevice(0)); }},
        {"search", [](SV::LMidiManager& m) { EXPECT_TRUE(m.HasDevicePorts()); }},
        {"render port",
         [](SV::LMidiManager& m) { EXPECT_EQ(S_OK, m.OpenDeviceRenderPort(SV::WideString())); }},
    };
    svtest::VirtualMidiDevice& device = keyboard->GetDevice();
    for (const Case& one : cases) {
        // Open counts are read before each operation and compared after it, so earlier cases do
        // not affect later ones.
        const int32_t inputs = device.GetOpenCount(true);
        const int32_t outputs = device.GetOpenCount(false);
        one.run(*manager);
        // Each operation, including a bare search, opens the device's input and output exactly
        // once. Afterwards no ports remain open on the layer.
        EXPECT_EQ(1, device.GetOpenCount(true) - inputs) << one.operation;
        EXPECT_EQ(1, device.GetOpenCount(false) - outputs) << one.operation;
        EXPECT_EQ(0, manager->GetPortLayer()->GetCapturePortCount()) << one.operation;
        EXPECT_EQ(0, manager->GetPortLayer()->GetRenderPortCount()) << one.operation;
    }
}

TEST_F(MidiManagerTest, EachSearchReplacesThePortLayerAndTheHandlerGoesWithTheGet)
{
    const SV::RCPtr<SV::LMidiComm> first = manager->GetPortLayer();
    ASSERT_TRUE(first);
    EXPECT_TRUE(manager->HasDevicePorts());
    const SV::RCPtr<SV::LMidiComm> second = manager->GetPortLayer();
    // A search builds a new port layer. The manager is then a client of the new layer only, and a
    // get's handler is removed again when the get returns.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_FALSE(first->HasClient(manager.Get()));
    EXPECT_TRUE(second->HasClient(manager.Get()));

    EXPECT_EQ(0, manager->GetPresetFromMidiDevice(1));
    EXPECT_FALSE(manager->GetPortLayer()->HasClient(manager.Get()));
}

// What an operation that waits for an answer registered and opened goes with it, whether the
// answer came or not.
TEST_F(MidiManagerTest, OperationsThatWaitForAnAnswerLeaveNoHandlerAndNoPortBehind)
{
    struct Case
    {
        const char* operation;
        std::function<void(SV::LMidiManager&)> run;
    };
    keyboard->SetAnswer(AnswerOf(KeyboardSimulator::Answer::Mode::Silent));
    manager->SetReplyTimeout(100);
    // Each case runs with a silent keyboard and a 100 ms timeout, so every operation ends through
    // its deadline.
    const std::vector<Case> cases = {
        {"get without a reply",
         [](SV::LMidiManager& m) { EXPECT_EQ(-3, m.GetPresetFromMidiDevice(1)); }},
        {"firmware check",
         [](SV::LMidiManager& m) { EXPECT_FALSE(m.IsDeviceFirmwareVersionUseable()); }},
        {"parameter request",
         [](SV::LMidiManager& m) {
             EXPECT_EQ(S_OK, m.RequestNonPresetParameterFromDevice(SV::WideString()));
         }},
    };
    for (const Case& one : cases) {
        one.run(*manager);
        const SV::RCPtr<SV::LMidiComm> portLayer = manager->GetPortLayer();
        // The layer is fetched after each case, because a search inside the case may have replaced
        // it.
        EXPECT_FALSE(portLayer->HasClient(manager.Get())) << one.operation;
        EXPECT_EQ(0, portLayer->GetCapturePortCount()) << one.operation;
        EXPECT_EQ(0, portLayer->GetRenderPortCount()) << one.operation;
    }
}

// A manager whose identity request fails with an exception: the firmware check has registered
// the reply handler and opened both ports by then.
class ManagerWhoseInquiryThrows : public SV::LMidiManager
{
public:
    // Counts the call and then throws, after the firmware check has already registered its handler
    // and opened both ports.
    int32_t SendDeviceInquiry(const SV::RCPtr<SV::LMidiRenderPort>& /*port*/) override
    {
        ++mInquiries;
        throw std::runtime_error("the output device went away");
    }

    int32_t GetInquiries() const { return mInquiries; }

private:
    int32_t mInquiries = 0;
};

TEST_F(MidiManagerTest, AnExceptionAfterTheHandlerWasRegisteredTakesTheHandlerAndThePortsWithIt)
{
    const SV::RCPtr<ManagerWhoseInquiryThrows> throwing(new ManagerWhoseInquiryThrows());
    // The exception reaches the caller. Even so, the handler is unregistered and no port on the
    // layer is left open.
    EXPECT_THROW(throwing->IsDeviceFirmwareVersionUseable(), std::runtime_error);
    ASSERT_EQ(1, throwing->GetInquiries());
    const SV::RCPtr<SV::LMidiComm> portLayer = throwing->GetPortLayer();
    ASSERT_TRUE(portLayer);
    EXPECT_FALSE(portLayer->HasClient(throwing.Get()));
    EXPECT_EQ(0, portLayer->GetCapturePortCount());
    EXPECT_EQ(0, portLayer->GetRenderPortCount());

    // The next get registers afresh and takes its reply.
    keyboard->SetProgram(1, kProgram);
    // The same manager still works afterwards: a new get registers, takes its reply and
    // unregisters again.
    EXPECT_EQ(0, throwing->GetPresetFromMidiDevice(1));
    EXPECT_EQ(SetCallsOf(kProgram), engine->SetCalls());
    EXPECT_FALSE(throwing->GetPortLayer()->HasClient(throwing.Get()));
}

// The program's own engine, working without the device-control library, as it does when the
// library file is missing.
class MidiManagerWithEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { svtest::UseOnlyInProcessMidiDevices(); }

    MidiManagerWithEngineTest()
    {
        // Points the library search at an empty temporary folder, so the engine starts without the
        // device-control library.
        SV::DeviceControlClientInterface::SetLibraryFolder(
            SV::WideString(noLibrary.Path().c_str()));
        EXPECT_EQ(S_OK, engine->Initialize(0));
    }
    ~MidiManagerWithEngineTest() override
    {
        // The manager is released before the library folder is cleared, since the other members
        // are destroyed only after this body runs.
        manager = nullptr;
        SV::DeviceControlClientInterface::SetLibraryFolder(SV::WideString());
    }

    // Reads the model through GetParamValues with the request shown and copies each value's raw
    // bytes, so the model can be compared with the byte lists used above.
    std::vector<Bytes> ModelBytes()
    {
        SV::Array<SV::ParamValue> values;
        EXPECT_EQ(S_OK, engine->GetParamValues({0, 4}, values, -1));
        std::vector<Bytes> bytes;
        for (int32_t index = 0; index < values.GetCount(); ++index) {
            uint32_t size = 0;
            const uint8_t* data = values.At(index)->value.GetConstData(size);
            bytes.emplace_back(data, data + size);
        }
        return bytes;
    }

    svtest::ApplicationDouble application;
    svtest::TempFolder noLibrary;
    SV::RCPtr<svtest::RecordingEngine> engine{new svtest::RecordingEngine()};
    svtest::EngineHost host{engine};
    KeyboardSimulator keyboard;
    SV::RCPtr<SV::LMidiManager> manager = SV::LMidiManager::Create();
};

TEST_F(MidiManagerWithEngineTest, TheDefaultModelIsSentAsIsAndAProgramGotComesIntoTheModel)
{
    // The engine's default model, sent as it is, must produce exactly kDefaultSend.
    EXPECT_EQ(23, manager->SendPresetToMidiDevice(0));
    ASSERT_TRUE(keyboard.WaitForReceived(1, 10s));
    EXPECT_EQ(std::vector<Bytes>{kDefaultSend}, keyboard.GetReceived());

    keyboard.SetProgram(2, kProgram);
    EXPECT_EQ(0, manager->GetPresetFromMidiDevice(2));
    const std::vector<Bytes> expected = {
        {0x05, 0x00}, {0x04}, Bytes(kProgram.begin() + 3, kProgram.begin() + 13), {0x0C}};
    // A get from slot 2 stores the reply in the engine's model, split into the same four values as
    // the test store uses.
    EXPECT_EQ(expected, ModelBytes());
}

} // namespace
