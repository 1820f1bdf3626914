#include "JackMidiTransport.h"

#include "JackCallThread.h"
#include "MidiClientNames.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace svp::midi {
namespace {

using Clock = std::chrono::steady_clock;

// libjack spends milliseconds on each attempt to reach a server that is not there, so a missing
// server is asked for again only after this long: once per get or send at a user's pace.
constexpr auto kProbeInterval = std::chrono::milliseconds(250);
// How long the clients stay in the server's cycle after the last device closed: gets and sends in
// a row find them running, and an editor left alone costs the server and itself nothing.
constexpr auto kIdleLinger = std::chrono::seconds(2);
// Ports per client; a process has a few devices open at a time.
constexpr size_t kMaxPorts = 64;
// Bytes waiting to go out on one output port; each message is kept with its length before it.
constexpr size_t kRingSize = size_t{1} << 16;
constexpr size_t kLengthBytes = sizeof(uint32_t);
// How long a send waits for room while the server's cycles take out what went before.
constexpr auto kWriteLimit = std::chrono::seconds(2);
constexpr auto kCycleWaitSlice = std::chrono::milliseconds(5);

void IgnoreJackText(const char* /*text*/)
{}

// libjack reports a missing server on standard error; here a missing server only means no
// JACK devices, so its texts are dropped.
void QuietenJack()
{
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(IgnoreJackText);
        jack_set_info_function(IgnoreJackText);
    });
}

std::string ServerNameOfThisProcess()
{
    const char* name = std::getenv("JACK_DEFAULT_SERVER");
    return name != nullptr && name[0] != 0 ? name : "default";
}

JackCallThread& Calls()
{
    return JackCallThread::Shared();
}

struct RingFree
{
    void operator()(jack_ringbuffer_t* ring) const { jack_ringbuffer_free(ring); }
};

// One client of the server with ports in fixed slots, so that the process callback, which walks
// them on JACK's thread, never sees the table move. A slot's port is published after it is set
// up; a slot is never taken back while the client lives. Destroying the client deactivates it
// first: no callback runs once anything it uses is freed.
//
// A client the server has shut down is never closed, and its libjack threads stay until the
// process ends: the next jack_client_open anywhere in the process (ours, or one another library
// makes, as RtMidi's JACK back end does) frees what libjack kept of every such client itself,
// and a close after that touches freed memory. We cannot order every open of the process
// before our close, so the handle of a gone server is left alone; a server that goes away is
// rare, and what stays behind is a few idle threads. Those threads are never joined and may
// still be in one of our callbacks, so the object they call back stays too (JackClientEnd).
class JackClient;

struct JackClientEnd
{
    void operator()(JackClient* client) const;
};

using JackClientPtr = std::unique_ptr<JackClient, JackClientEnd>;

class JackClient
{
public:
    static JackClientPtr Open(const std::string& name)
    {
        QuietenJack();
        jack_status_t status{};
        jack_client_t* handle =
            AskServer([&] { return jack_client_open(name.c_str(), JackNoStartServer, &status); });
        if (handle == nullptr) {
            return nullptr;
        }
        JackClientPtr client(new JackClient(handle));
        jack_set_process_callback(handle, &JackClient::Process, client.get());
        jack_set_port_registration_callback(handle, &JackClient::OnPortRegistration, client.get());
        jack_set_port_rename_callback(handle, &JackClient::OnPortRename, client.get());
        jack_on_shutdown(handle, &JackClient::OnShutdown, client.get());
        if (AskServer([&] { return jack_activate(handle); }) != 0) {
            return nullptr;
        }
        client->mActive.store(true);
        return client;
    }

    ~JackClient()
    {
        Close();
        // libjack may stop its thread without joining it: a shut-down callback that ran is
        // ordered before the members it touched go.
        const std::lock_guard<std::mutex> lock(mShutdownMutex);
    }

    // Leaves the server: the callback is stopped before the client goes. The slots stay, so that
    // connections still holding one find a client that carries nothing.
    void Close()
    {
        if (mClosed) {
            return;
        }
        mClosed = true;
        mAlive.store(false);
        // A client the server has shut down is left as it is (see above).
        if (!WasShutDown()) {
            if (mActive.load()) {
                AskServer([&] { return jack_deactivate(mClient); });
            }
            AskServer([&] { return jack_client_close(mClient); });
        }
        mCycleChanged.notify_all();
    }

    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    // Takes part in the server's cycle again; false when the server has gone. On the call
    // thread.
    bool Activate()
    {
        if (mActive.load()) {
            return true;
        }
        if (mClosed || !IsAlive() || AskServer([&] { return jack_activate(mClient); }) != 0) {
            return false;
        }
        mActive.store(true);
        return true;
    }

    // Leaves the server's cycle: the client and its ports stay in the graph, the server
    // disconnects the ports, and no callback of it runs until it is activated again. Not while
    // a port is in use. On the call thread.
    void Deactivate()
    {
        if (!mActive.load() || mClosed || WasShutDown()) {
            return;
        }
        AskServer([&] { return jack_deactivate(mClient); });
        mActive.store(false);
        ++mPortGeneration; // a client out of the cycle hears of no port coming or going
    }

    bool IsActive() const { return mActive.load(); }

    jack_client_t* Get() const { return mClient; }
    bool IsAlive() const { return mAlive.load(); }
    // The server ended this client, or another of ours: libjack's threads of it are left running.
    bool WasShutDown() const { return mShutDown.load() || mAbandoned.load(); }

    // The server has gone, as it shut down another client of ours: the notice for this one may
    // still be on its way on libjack's thread, and deactivating or closing the handle meanwhile
    // races with it inside libjack. Left alone as a client the server shut down.
    void Abandon()
    {
        mAbandoned.store(true);
        mAlive.store(false);
    }
    // Changes whenever a port of the server comes, goes or is renamed.
    uint64_t GetPortGeneration() const { return mPortGeneration.load(); }

    // The slot of a new port, or -1.
    int32_t AddInput(const std::string& shortName)
    {
        return AddPort(shortName, JackPortIsInput, mInputs, mInputCount);
    }
    int32_t AddOutput(const std::string& shortName)
    {
        return AddPort(shortName, JackPortIsOutput, mOutputs, mOutputCount);
    }

    jack_port_t* InputPort(int32_t slot) const { return mInputs[Index(slot)].port.load(); }
    jack_port_t* OutputPort(int32_t slot) const { return mOutputs[Index(slot)].port.load(); }

    // Where what arrives on an input port goes. Clearing it waits until the callback has left
    // the old sink, so the caller may destroy it afterwards.
    void SetSink(int32_t slot, InputSink* sink)
    {
        Port& input = mInputs[Index(slot)];
        input.sink.store(sink);
        while (input.delivering.load()) {
            std::this_thread::yield(); // one delivery of one cycle: microseconds
        }
    }

    // Queues one message for the next cycle; false when it can never fit, the server has gone
    // or no room came free in time.
    bool Write(int32_t slot, const uint8_t* bytes, size_t count)
    {
        Port& output = mOutputs[Index(slot)];
        const size_t needed = kLengthBytes + count;
        if (count == 0 || needed >= kRingSize) {
            return false;
        }
        const std::lock_guard<std::mutex> lock(output.writeMutex);
        const auto deadline = Clock::now() + kWriteLimit;
        // The ring holds one byte less than its size.
        while (kRingSize - 1 - (output.ringWritten.load() - output.ringTaken.load()) < needed) {
            if (!IsAlive() || Clock::now() >= deadline) {
                return false;
            }
            WaitForCycle();
        }
        const auto length = static_cast<uint32_t>(count);
        jack_ringbuffer_write(output.ring.get(), reinterpret_cast<const char*>(&length),
                              kLengthBytes);
        jack_ringbuffer_write(output.ring.get(), reinterpret_cast<const char*>(bytes), count);
        output.ringWritten.fetch_add(needed);
        return true;
    }

    // How often the callback has run.
    uint64_t GetCycleCount() const { return mCycles.load(); }

    // Waits until the graph that the server's cycles run connects the port to the far port, and
    // the callback has run twice since `cycle`; false when the server has gone or the write limit
    // has passed first. Reads the graph only.
    bool WaitUntilCyclesCarry(jack_port_t* port, const std::string& farPort, uint64_t cycle)
    {
        const auto deadline = Clock::now() + kWriteLimit;
        // libjack reads the graph of the running cycles; while a change waits to be taken in,
        // the read itself first sleeps for about a period.
        while (mCycles.load() < cycle + 2 || jack_port_connected_to(port, farPort.c_str()) == 0) {
            if (!IsAlive() || Clock::now() >= deadline) {
                return false;
            }
            WaitForCycle();
        }
        return true;
    }

private:
    struct Port
    {
        std::atomic<jack_port_t*> port{nullptr};
        // Inputs.
        std::atomic<InputSink*> sink{nullptr};
        std::atomic<bool> delivering{false};
        // Outputs: written by the sending thread, read by the callback.
        std::unique_ptr<jack_ringbuffer_t, RingFree> ring;
        std::mutex writeMutex;
        // The bytes the sending thread has put into the ring and the callback has taken out of
        // it, in all. The callback takes only what the first says is there, and the sending
        // thread fills only the room the second says is free, so the hand-over of the bytes goes
        // through these atomics: the ring's own pointers live in uninstrumented libjack, where
        // ThreadSanitizer sees no order between the two threads' copies.
        std::atomic<uint64_t> ringWritten{0};
        std::atomic<uint64_t> ringTaken{0};
        // Outputs, the callback's alone: what it has taken out of the ring and not yet seen go
        // out in a cycle, each message with its length before it, as in the ring.
        std::vector<char> pending;
        size_t pendingBytes = 0;
    };
    using Ports = std::array<Port, kMaxPorts>;

    explicit JackClient(jack_client_t* client) : mClient(client) {}

    static size_t Index(int32_t slot) { return static_cast<size_t>(slot); }

    int32_t AddPort(const std::string& shortName, unsigned long flags, Ports& ports,
                    std::atomic<size_t>& count)
    {
        const std::lock_guard<std::mutex> lock(mAddMutex);
        const size_t slot = count.load();
        if (slot >= kMaxPorts) {
            return -1;
        }
        if ((flags & JackPortIsOutput) != 0) {
            ports[slot].ring.reset(jack_ringbuffer_create(kRingSize));
            if (!ports[slot].ring) {
                return -1;
            }
            ports[slot].pending.resize(kRingSize);
        }
        jack_port_t* port = AskServer([&] {
            return jack_port_register(mClient, shortName.c_str(), JACK_DEFAULT_MIDI_TYPE, flags, 0);
        });
        if (port == nullptr) {
            return -1;
        }
        ports[slot].port.store(port);
        count.store(slot + 1); // the callback sees the slot only now, whole
        return static_cast<int32_t>(slot);
    }

    void WaitForCycle()
    {
        std::unique_lock<std::mutex> lock(mCycleMutex);
        ++mCycleWaiters;
        mCycleChanged.wait_for(lock, kCycleWaitSlice);
        --mCycleWaiters;
    }

    // JACK's thread, once a cycle.
    static int Process(jack_nframes_t frames, void* self)
    {
        auto& client = *static_cast<JackClient*>(self);
        // A server that runs its clients each on its own goes on with its cycles without a client
        // that is late. Once this callback has run past the start of the next cycle, its readers
        // have been handed a buffer of an earlier cycle, or are handed this one only as it is
        // cleared again by the callback the server already asked for, which runs straight after
        // it and whose own hand-over they do not wait for. What the late callback and the one
        // after it put out would reach nobody: it stays pending for the cycle after them.
        const jack_nframes_t cycle = jack_last_frame_time(client.mClient);
        const size_t inputs = client.mInputCount.load();
        for (size_t slot = 0; slot < inputs; ++slot) {
            client.Receive(client.mInputs[slot], frames);
        }
        const bool holdBack = client.mLastRanLate;
        const size_t outputs = client.mOutputCount.load();
        std::array<size_t, kMaxPorts> taken{};
        for (size_t slot = 0; slot < outputs; ++slot) {
            taken[slot] = Transmit(client.mOutputs[slot], frames, holdBack);
        }
        client.mLastRanLate = jack_last_frame_time(client.mClient) != cycle;
        for (size_t slot = 0; slot < outputs; ++slot) {
            if (client.mLastRanLate) {
                Withdraw(client.mOutputs[slot], frames);
            } else {
                Forget(client.mOutputs[slot], taken[slot]);
            }
        }
        client.mCycles.fetch_add(1);
        JackCallThread::NoteServerCycle();
        if (client.mCycleWaiters.load() > 0) {
            client.mCycleChanged.notify_all();
        }
        return 0;
    }

    void Receive(Port& input, jack_nframes_t frames)
    {
        void* buffer = jack_port_get_buffer(input.port.load(), frames);
        const uint32_t events = buffer != nullptr ? jack_midi_get_event_count(buffer) : 0;
        if (events == 0) {
            return;
        }
        // Announced before the sink is read: a SetSink that clears it either is seen here or
        // sees this flag and waits.
        input.delivering.store(true);
        if (InputSink* sink = input.sink.load()) {
            for (uint32_t index = 0; index < events; ++index) {
                jack_midi_event_t event{};
                if (jack_midi_event_get(&event, buffer, index) == 0 && event.size > 0) {
                    sink->OnMessage(event.buffer, event.size);
                }
            }
        }
        input.delivering.store(false);
    }

    // Moves the whole messages that wait in the ring behind those pending, as far as they fit.
    static void TakeFromRing(Port& output)
    {
        jack_ringbuffer_t* ring = output.ring.get();
        const uint64_t written = output.ringWritten.load();
        uint64_t taken = output.ringTaken.load();
        uint32_t length = 0;
        while (written - taken >= kLengthBytes) {
            jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&length), kLengthBytes);
            const size_t whole = kLengthBytes + length;
            if (output.pending.size() - output.pendingBytes < whole) {
                break; // no room before a cycle took some
            }
            jack_ringbuffer_read(ring, output.pending.data() + output.pendingBytes, whole);
            output.pendingBytes += whole;
            taken += whole;
        }
        output.ringTaken.store(taken);
    }

    // Puts the pending messages into this cycle's buffer, as many as fit, and answers how many
    // of the pending bytes that took; they stay pending until the cycle has taken them
    // (Process). Held back, the buffer stays empty.
    static size_t Transmit(Port& output, jack_nframes_t frames, bool holdBack)
    {
        void* buffer = jack_port_get_buffer(output.port.load(), frames);
        if (buffer == nullptr) {
            return 0;
        }
        jack_midi_clear_buffer(buffer);
        TakeFromRing(output);
        if (holdBack) {
            return 0;
        }
        size_t taken = 0;
        while (output.pendingBytes - taken >= kLengthBytes) {
            uint32_t length = 0;
            std::memcpy(&length, output.pending.data() + taken, kLengthBytes);
            const auto* bytes = reinterpret_cast<const jack_midi_data_t*>(output.pending.data() +
                                                                          taken + kLengthBytes);
            if (jack_midi_event_write(buffer, 0, bytes, length) != 0 &&
                jack_midi_get_event_count(buffer) > 0) {
                break; // the rest goes out next cycle
            }
            // Gone out, or larger than a whole cycle's buffer, which it could never go out in.
            taken += kLengthBytes + length;
        }
        return taken;
    }

    // The pending bytes that a cycle has taken are done with.
    static void Forget(Port& output, size_t taken)
    {
        std::memmove(output.pending.data(), output.pending.data() + taken,
                     output.pendingBytes - taken);
        output.pendingBytes -= taken;
    }

    // Takes back what the callback put out: its readers get an empty buffer.
    static void Withdraw(Port& output, jack_nframes_t frames)
    {
        if (void* buffer = jack_port_get_buffer(output.port.load(), frames)) {
            jack_midi_clear_buffer(buffer);
        }
    }

    static void OnPortRegistration(jack_port_id_t /*port*/, int /*registered*/, void* self)
    {
        ++static_cast<JackClient*>(self)->mPortGeneration;
    }

    static void OnPortRename(jack_port_id_t /*port*/, const char* /*oldName*/,
                             const char* /*newName*/, void* self)
    {
        ++static_cast<JackClient*>(self)->mPortGeneration;
    }

    static void OnShutdown(void* self)
    {
        auto& client = *static_cast<JackClient*>(self);
        const std::lock_guard<std::mutex> lock(client.mShutdownMutex);
        client.mShutDown.store(true);
        client.mAlive.store(false);
        ++client.mPortGeneration;
        client.mCycleChanged.notify_all();
    }

    jack_client_t* const mClient;
    std::atomic<bool> mActive{false}; // changed on the call thread, read wherever a port is taken
    bool mClosed = false;
    std::atomic<bool> mAlive{true};
    std::atomic<bool> mShutDown{false};
    std::atomic<bool> mAbandoned{false};
    std::mutex mShutdownMutex; // held by the shut-down callback while it runs
    std::atomic<uint64_t> mPortGeneration{0};
    std::mutex mAddMutex;
    Ports mInputs;
    Ports mOutputs;
    std::atomic<size_t> mInputCount{0};
    std::atomic<size_t> mOutputCount{0};
    std::mutex mCycleMutex;
    std::condition_variable mCycleChanged;
    std::atomic<int32_t> mCycleWaiters{0};
    std::atomic<uint64_t> mCycles{0};
    bool mLastRanLate = false; // the process callback's alone
};

void JackClientEnd::operator()(JackClient* client) const
{
    client->Close();
    if (!client->WasShutDown()) {
        delete client;
        return;
    }
    // Kept until the process ends, where libjack's threads of it may still reach it.
    static std::mutex keptMutex;
    static auto* kept = new std::vector<JackClient*>;
    const std::lock_guard<std::mutex> lock(keptMutex);
    kept->push_back(client);
}

struct JackPortsFree
{
    void operator()(const char** ports) const { jack_free(static_cast<void*>(ports)); }
};

// Which calls into libjack may wait for the server, and so where each is made:
// - requests the server answers over its socket: opening, activating, deactivating and closing a
//   client, registering a port, connecting and disconnecting. A server that is stopped or wedged,
//   or that waits for a stopped client of its own, never answers them: they are made on the call
//   thread alone (JackCallThread), marked with AskServer, and a caller waits for them within the
//   call thread's limit. The session's lock is never held across them; a client's lock of its
//   port table (mAddMutex) is held across jack_port_register, and only the thread that adds the
//   client's ports takes it.
// - reads of the graph the server keeps in shared memory: listing the ports (jack_get_ports), a
//   port's name, aliases and connections (jack_port_name, jack_port_by_name,
//   jack_port_get_aliases, jack_port_connected, jack_port_connected_to). They never wait for an
//   answer of the server, though jack_port_connected_to may wait about one period while a change
//   of the graph is pending, so they are made where they are asked, under the session's lock,
//   which keeps the call thread from abandoning the clients meanwhile.
// - the process callback's buffers and the ring buffers: process memory.
class JackSession;

// The last holder of a session may let go of it on any thread; its clients leave the server on
// the call thread, as that is a request.
struct JackSessionEnd
{
    void operator()(JackSession* session) const;
};

// The process's own clients on one server: they list the devices and carry every connection.
// Their ports are handed out to open devices and taken back still connected; a device opened
// again on the same far port finds its port connected already, and is then handed its port where
// it asks, with no request to the server. A port that needs a request (a new port, a new
// connection, clients back in the cycle) is set up on the call thread.
class JackSession : public std::enable_shared_from_this<JackSession>
{
public:
    // On the call thread.
    static std::shared_ptr<JackSession> Open(const std::string& server)
    {
        JackClientPtr inputs = JackClient::Open(JackClientName(true));
        if (!inputs) {
            return nullptr;
        }
        JackClientPtr outputs = JackClient::Open(JackClientName(false));
        if (!outputs) {
            return nullptr;
        }
        return std::shared_ptr<JackSession>(
            new JackSession(std::move(inputs), std::move(outputs), server), JackSessionEnd{});
    }

    // On the call thread.
    ~JackSession() { AbandonWhenServerGone(); }

    JackSession(const JackSession&) = delete;
    JackSession& operator=(const JackSession&) = delete;

    bool IsAlive() const { return mInputs->IsAlive() && mOutputs->IsAlive(); }
    const std::string& GetServer() const { return mServer; }

    // The server has gone: no call of this session reaches libjack again, which frees what it
    // kept of these clients at the next attempt to open one. On the call thread; a listing or a
    // port taking under way ends first.
    void Abandon()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mAbandoned = true;
        mInputs->Abandon();
        mOutputs->Abandon();
    }

    // Leaves the server before the process ends, so that it keeps nothing of this client. On the
    // call thread.
    void Close()
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mClosed = true;
        }
        AbandonWhenServerGone();
        mInputs->Close();
        mOutputs->Close();
    }

    // The devices, inputs or outputs, by their port names and aliases.
    std::vector<DeviceEntry> ListDevices(bool inputs)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        if (!IsUsableLocked()) {
            return {};
        }
        Listing& listing = inputs ? mInputListing : mOutputListing;
        const uint64_t generation = mInputs->GetPortGeneration();
        // A client out of the cycle is told of no port changes: its listing is taken afresh.
        if (!listing.taken || listing.generation != generation || !mInputs->IsActive()) {
            listing.devices.clear();
            // A device we read from is a port that outputs, and the other way round.
            const std::unique_ptr<const char*, JackPortsFree> ports(
                jack_get_ports(mInputs->Get(), nullptr, JACK_DEFAULT_MIDI_TYPE,
                               inputs ? JackPortIsOutput : JackPortIsInput));
            for (const char** port = ports.get(); port != nullptr && *port != nullptr; ++port) {
                if (!IsOwnPortName(*port)) {
                    listing.devices.push_back({*port, AliasesOf(*port), nullptr, nullptr});
                }
            }
            listing.generation = generation;
            listing.taken = true;
        }
        return listing.devices;
    }

    // A free slot connected to the far port already, taken; -1 when the port needs the call
    // thread (Acquire). Anywhere.
    int32_t TakeConnected(const std::string& farPort, bool input)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return TakeConnectedLocked(farPort, input);
    }

    // The slot now connected to the far port, or -1. On the call thread.
    int32_t Acquire(const std::string& farPort, bool input)
    {
        JackClient& client = input ? *mInputs : *mOutputs;
        if (!IsAlive() || !client.Activate()) {
            return -1;
        }
        std::vector<Slot>& slots = SlotsOf(input);
        int32_t chosen = -1;
        std::string newPortName = input ? "MIDI in" : "MIDI out";
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            const int32_t connected = TakeConnectedLocked(farPort, input);
            if (connected >= 0 || !IsUsableLocked()) {
                return connected;
            }
            chosen = FreeSlotLocked(slots, true);
            if (!slots.empty()) {
                // Appended piece by piece: GCC 12's optimiser warns wrongly (-Wrestrict) on
                // " " + std::to_string(...).
                newPortName += ' ';
                newPortName += std::to_string(slots.size() + 1);
            }
        }
        if (chosen < 0) {
            chosen = input ? mInputs->AddInput(newPortName) : mOutputs->AddOutput(newPortName);
        }
        std::string previous;
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            if (chosen >= 0 && static_cast<size_t>(chosen) >= slots.size()) {
                slots.resize(static_cast<size_t>(chosen) + 1);
            }
            if (chosen < 0) {
                chosen = FreeSlotLocked(slots, false);
            }
            if (chosen < 0) {
                return -1;
            }
            // Kept for this opening while the requests below are out.
            Slot& slot = slots[static_cast<size_t>(chosen)];
            slot.inUse = true;
            previous = std::move(slot.farPort);
            slot.farPort.clear();
        }
        const char* ownPort = jack_port_name(PortOf(chosen, input));
        if (!previous.empty()) {
            AskServer([&] { return jack_port_disconnect(ClientOf(input), PortOf(chosen, input)); });
        }
        const uint64_t cycleBefore = client.GetCycleCount();
        const int result = AskServer([&] {
            return input ? jack_connect(ClientOf(input), farPort.c_str(), ownPort)
                         : jack_connect(ClientOf(input), ownPort, farPort.c_str());
        });
        if (result != 0 && result != EEXIST) {
            const std::lock_guard<std::mutex> lock(mMutex);
            slots[static_cast<size_t>(chosen)].inUse = false;
            return -1; // the far port has gone
        }
        // The server takes a new connection into the graph its cycles run at the start of a
        // cycle, and only once every client has finished the cycle before (or its client time-out
        // has passed). A server that runs its clients each on its own goes on with its cycles
        // past a late client, ours among them, on the old graph: what is written meanwhile goes
        // out on a port connected to nothing. So the port is handed out once the graph the
        // cycles run connects it, and two of its cycles have passed since the connection was
        // asked for, for a server that shows a connection a little before it carries it. Cycles
        // that come late are no request left unanswered: the wait has a limit of its own.
        const bool carried =
            client.WaitUntilCyclesCarry(PortOf(chosen, input), farPort, cycleBefore);
        const std::lock_guard<std::mutex> lock(mMutex);
        Slot& slot = slots[static_cast<size_t>(chosen)];
        // Connected in the graph to come either way: a later opening finds it there.
        slot.farPort = farPort;
        if (!carried) {
            slot.inUse = false;
            return -1;
        }
        TakenLocked();
        return chosen;
    }

    // Where what arrives on the input slot goes; once it is cleared the sink is not called again.
    void SetSink(int32_t slot, InputSink* sink) { mInputs->SetSink(slot, sink); }

    // Hands a slot back to be taken again, still connected: what was written to an output stays
    // queued and goes out. With none in use, the clients leave the cycle after kIdleLinger unless
    // a port is taken meanwhile. Anywhere.
    void Release(int32_t slot, bool input)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        SlotsOf(input)[static_cast<size_t>(slot)].inUse = false;
        if (--mInUse > 0) {
            return;
        }
        const Clock::time_point now = Clock::now();
        mLastRelease = now;
        if (!mIdleCheckPosted && !mClosed) {
            mIdleCheckPosted = true;
            PostIdleCheckLocked(now + kIdleLinger);
        }
    }

    bool Write(int32_t slot, const uint8_t* bytes, size_t count)
    {
        return mOutputs->Write(slot, bytes, count);
    }

private:
    struct Listing
    {
        bool taken = false;
        uint64_t generation = 0;
        std::vector<DeviceEntry> devices;
    };

    struct Slot
    {
        bool inUse = false;
        std::string farPort; // connected to, or empty
    };

    JackSession(JackClientPtr inputs, JackClientPtr outputs, std::string server)
        : mInputs(std::move(inputs)), mOutputs(std::move(outputs)), mServer(std::move(server))
    {}

    std::vector<Slot>& SlotsOf(bool input) { return input ? mInputSlots : mOutputSlots; }

    jack_port_t* PortOf(int32_t slot, bool input) const
    {
        return input ? mInputs->InputPort(slot) : mOutputs->OutputPort(slot);
    }

    jack_client_t* ClientOf(bool input) const { return input ? mInputs->Get() : mOutputs->Get(); }

    // Under the lock: whether libjack may be asked about these clients.
    bool IsUsableLocked() const { return !mAbandoned && !mClosed && IsAlive(); }

    // Under the lock: the aliases of the named port. JACK's ALSA MIDI driver gives a hardware
    // device's ports generic names and names the device only here. The server announces no
    // change of an alias: they are read as the listing is taken, and a driver sets them as it
    // registers its port.
    std::vector<std::string> AliasesOf(const char* portName) const
    {
        jack_port_t* port = jack_port_by_name(mInputs->Get(), portName);
        if (port == nullptr) {
            return {}; // gone since the listing
        }
        const auto size = static_cast<size_t>(jack_port_name_size());
        std::array<std::vector<char>, 2> texts{std::vector<char>(size), std::vector<char>(size)};
        const std::array<char*, 2> buffers{texts[0].data(), texts[1].data()};
        const int count = jack_port_get_aliases(port, buffers.data());
        std::vector<std::string> aliases;
        for (int index = 0; index < count && index < 2; ++index) {
            aliases.emplace_back(buffers[static_cast<size_t>(index)]);
        }
        return aliases;
    }

    // Under the lock.
    int32_t TakeConnectedLocked(const std::string& farPort, bool input)
    {
        const JackClient& client = input ? *mInputs : *mOutputs;
        if (!IsUsableLocked() || mDeactivating || !client.IsActive()) {
            return -1;
        }
        std::vector<Slot>& slots = SlotsOf(input);
        for (size_t index = 0; index < slots.size(); ++index) {
            const auto slot = static_cast<int32_t>(index);
            if (!slots[index].inUse && slots[index].farPort == farPort &&
                jack_port_connected_to(PortOf(slot, input), farPort.c_str()) != 0) {
                slots[index].inUse = true;
                TakenLocked();
                return slot;
            }
        }
        return -1;
    }

    // Under the lock: a free slot connected to nothing, or with `unconnectedOnly` false any free
    // one; -1 when none is.
    static int32_t FreeSlotLocked(const std::vector<Slot>& slots, bool unconnectedOnly)
    {
        for (size_t index = 0; index < slots.size(); ++index) {
            if (!slots[index].inUse && (!unconnectedOnly || slots[index].farPort.empty())) {
                return static_cast<int32_t>(index);
            }
        }
        return -1;
    }

    // Under the lock.
    void TakenLocked()
    {
        ++mInUse;
        mLastRelease.reset();
    }

    void PostIdleCheckLocked(Clock::time_point when)
    {
        Calls().PostAt(when, [self = shared_from_this()] { self->DeactivateWhenIdle(); });
    }

    // On the call thread, kIdleLinger after the last port went back: with none taken since, the
    // clients leave the cycle. Behind the calls asked for before, so it never holds a get.
    void DeactivateWhenIdle()
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            if (!IsUsableLocked() || mInUse > 0 || !mLastRelease) {
                mIdleCheckPosted = false; // the next release looks again
                return;
            }
            const Clock::time_point due = *mLastRelease + kIdleLinger;
            if (Clock::now() < due) {
                PostIdleCheckLocked(due); // taken and handed back meanwhile
                return;
            }
            mIdleCheckPosted = false;
            // No port is taken where it is asked for until the clients have left the cycle and
            // their connections have dropped: a port taken then would lose its connection.
            mDeactivating = true;
        }
        AbandonWhenServerGone();
        Deactivate(true);
        Deactivate(false);
        const std::lock_guard<std::mutex> lock(mMutex);
        mDeactivating = false;
    }

    // On the call thread. A client whose server has gone is not touched: libjack may have freed
    // it.
    void Deactivate(bool inputs)
    {
        JackClient& client = inputs ? *mInputs : *mOutputs;
        std::vector<Slot>& slots = SlotsOf(inputs);
        client.Deactivate();
        // The server drops the ports' connections after the call has returned. A port taken again
        // meanwhile would be connected anew only for that late drop to cut it again, and what was
        // written to it would go nowhere: the next opening waits until the drop has come. The
        // drop comes with the server's cycles, slow ones included: no request is out meanwhile.
        const auto deadline = Clock::now() + kWriteLimit;
        for (size_t index = 0; index < slots.size(); ++index) {
            jack_port_t* port = PortOf(static_cast<int32_t>(index), inputs);
            while (client.IsAlive() && jack_port_connected(port) > 0 && Clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        const std::lock_guard<std::mutex> lock(mMutex);
        for (Slot& slot : slots) {
            slot.farPort.clear();
        }
    }

    // One client shut down means the server has gone: the other is not closed either.
    void AbandonWhenServerGone()
    {
        if (mInputs->WasShutDown() || mOutputs->WasShutDown()) {
            mInputs->Abandon();
            mOutputs->Abandon();
        }
    }

    // Inputs and outputs on clients of their own: a device with both ports on one client then
    // sits between them in the server's graph, so what is sent reaches it in the same cycle and
    // its answer comes back in the next, as in a graph without a loop. On one client the two
    // connections would close a loop, which the server breaks by handing one of them over a
    // cycle late: a get would take a period longer.
    const JackClientPtr mInputs;
    const JackClientPtr mOutputs;
    const std::string mServer;
    // Never held across a request to the server. The slots grow on the call thread alone.
    std::mutex mMutex;
    Listing mInputListing;
    Listing mOutputListing;
    std::vector<Slot> mInputSlots;
    std::vector<Slot> mOutputSlots;
    int32_t mInUse = 0;
    std::optional<Clock::time_point> mLastRelease; // none while a port is taken
    bool mIdleCheckPosted = false;
    bool mDeactivating = false;
    bool mAbandoned = false;
    bool mClosed = false;
};

void JackSessionEnd::operator()(JackSession* session) const
{
    if (JackCallThread::IsCurrent()) {
        delete session;
        return;
    }
    Calls().Post([session] { delete session; });
}

// The session on the server this process uses now. A session whose server has ended stays alive
// for the connections that hold it, which then carry nothing.
class JackSessions
{
public:
    // The session on this process's server, opened when there is none. On the call thread.
    std::shared_ptr<JackSession> Current()
    {
        const std::string server = ServerNameOfThisProcess();
        std::shared_ptr<JackSession> previous;
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            if (IsCurrentLocked(server)) {
                return mSession;
            }
            previous = std::move(mSession);
        }
        if (previous && !previous->IsAlive()) {
            previous->Abandon(); // before the open below frees its clients
        }
        previous.reset();
        const auto now = Clock::now();
        if (server == mMissingServer && now < mNextProbe) {
            return nullptr;
        }
        std::shared_ptr<JackSession> opened = JackSession::Open(server);
        if (opened) {
            static std::once_flag closeAtExit;
            std::call_once(closeAtExit, [] { std::atexit(&JackSessions::CloseAtExit); });
            mMissingServer.clear();
        } else {
            mMissingServer = server;
            mNextProbe = now + kProbeInterval;
        }
        const std::lock_guard<std::mutex> lock(mMutex);
        mSession = opened;
        return opened;
    }

    // The session on this process's server when one is open, else nothing: then only the call
    // thread can tell. Anywhere.
    std::shared_ptr<JackSession> Running()
    {
        const std::string server = ServerNameOfThisProcess();
        const std::lock_guard<std::mutex> lock(mMutex);
        return IsCurrentLocked(server) ? mSession : nullptr;
    }

private:
    static void CloseAtExit();

    bool IsCurrentLocked(const std::string& server) const
    {
        return mSession && mSession->IsAlive() && mSession->GetServer() == server;
    }

    std::mutex mMutex; // the pointer to the session alone
    std::shared_ptr<JackSession> mSession;
    // The call thread's alone.
    std::string mMissingServer;
    Clock::time_point mNextProbe;
};

// Lives for the whole process and is never destroyed: JACK's threads may still run during exit.
JackSessions& Sessions()
{
    static auto* sessions = new JackSessions;
    return *sessions;
}

// A server that does not answer keeps its clients: the process ends without them.
void JackSessions::CloseAtExit()
{
    (void)Calls().Call<bool>([] {
        JackSessions& sessions = Sessions();
        std::shared_ptr<JackSession> session;
        {
            const std::lock_guard<std::mutex> lock(sessions.mMutex);
            session = sessions.mSession;
        }
        if (session) {
            session->Close();
        }
        return true;
    });
}

// The session and the slot of a device opened on it.
struct Opened
{
    std::shared_ptr<JackSession> session;
    int32_t slot = -1;
};

// Takes a slot connected to the device: where it is asked when the port is connected already,
// else on the call thread. An empty answer when there is no server, the port has gone or the
// server has not answered.
Opened OpenConnection(const std::string& farPort, bool input)
{
    // A server that has left a request unanswered is taken as gone until it answers.
    if (Calls().IsServerSilent()) {
        return {};
    }
    if (std::shared_ptr<JackSession> session = Sessions().Running()) {
        const int32_t slot = session->TakeConnected(farPort, input);
        if (slot >= 0) {
            return {std::move(session), slot};
        }
    }
    const std::optional<Opened> opened = Calls().Call<Opened>(
        [farPort, input] {
            Opened result;
            result.session = Sessions().Current();
            result.slot = result.session ? result.session->Acquire(farPort, input) : -1;
            if (result.slot < 0) {
                result.session.reset();
            }
            return result;
        },
        // The server answered after the caller gave up: the port goes back at once.
        [input](Opened& late) {
            if (late.slot >= 0) {
                late.session->Release(late.slot, input);
            }
        });
    return opened.value_or(Opened{});
}

class JackInputConnection final : public InputConnection
{
public:
    JackInputConnection(std::shared_ptr<JackSession> session, int32_t slot)
        : mSession(std::move(session)), mSlot(slot)
    {}
    ~JackInputConnection() override
    {
        mSession->SetSink(mSlot, nullptr);
        mSession->Release(mSlot, true);
    }

private:
    std::shared_ptr<JackSession> mSession;
    int32_t mSlot;
};

class JackOutputConnection final : public OutputConnection
{
public:
    JackOutputConnection(std::shared_ptr<JackSession> session, int32_t slot)
        : mSession(std::move(session)), mSlot(slot)
    {}
    ~JackOutputConnection() override { mSession->Release(mSlot, false); }

    SendResult Send(const uint8_t* bytes, size_t count, bool /*isLong*/) override
    {
        return mSession->Write(mSlot, bytes, count) ? SendResult::Done : SendResult::Failed;
    }

private:
    std::shared_ptr<JackSession> mSession;
    int32_t mSlot;
};

// Hands each message that reaches a published device to its receiver.
class ReceivingSink final : public InputSink
{
public:
    explicit ReceivingSink(std::function<void(const std::vector<uint8_t>&)> onReceived)
        : mOnReceived(std::move(onReceived))
    {}
    void OnMessage(const uint8_t* bytes, size_t count) override
    {
        mOnReceived(std::vector<uint8_t>(bytes, bytes + count));
    }
    void OnPiece(const uint8_t* bytes, size_t count) override { OnMessage(bytes, count); }
    void OnBrokenBuffer(const uint8_t* /*bytes*/, size_t /*count*/) override {}

private:
    std::function<void(const std::vector<uint8_t>&)> mOnReceived;
};

class JackDevicePublication final : public JackPublication
{
public:
    explicit JackDevicePublication(std::function<void(const std::vector<uint8_t>&)> onReceived)
        : mSink(std::move(onReceived))
    {}

    bool Open(const JackPublishedNames& names)
    {
        mClient = JackClient::Open(names.client);
        if (!mClient) {
            return false;
        }
        mInput = mClient->AddInput(names.input.name);
        mOutput = mClient->AddOutput(names.output.name);
        if (mInput < 0 || mOutput < 0 ||
            !SetAliases(mClient->InputPort(mInput), names.input.aliases) ||
            !SetAliases(mClient->OutputPort(mOutput), names.output.aliases)) {
            return false;
        }
        mClient->SetSink(mInput, &mSink);
        return true;
    }

    ~JackDevicePublication() override
    {
        if (mClient && mInput >= 0) {
            mClient->SetSink(mInput, nullptr);
        }
        mClient.reset();
    }

    void Send(const uint8_t* bytes, size_t count) override
    {
        // A message the server cannot take is lost, as on a cable.
        (void)mClient->Write(mOutput, bytes, count);
    }

private:
    // Written into the graph the server keeps in shared memory, as a driver does right after it
    // registers a port: no request to the server.
    static bool SetAliases(jack_port_t* port, const std::vector<std::string>& aliases)
    {
        return std::all_of(aliases.begin(), aliases.end(), [port](const std::string& alias) {
            return jack_port_set_alias(port, alias.c_str()) == 0;
        });
    }

    ReceivingSink mSink;
    JackClientPtr mClient;
    int32_t mInput = -1;
    int32_t mOutput = -1;
};

class JackTransport final : public Transport
{
public:
    void AppendDevices(bool inputs, std::vector<DeviceEntry>& devices) override
    {
        // A server that has left a request unanswered is taken as gone until it answers.
        if (Calls().IsServerSilent()) {
            return;
        }
        std::shared_ptr<JackSession> session = Sessions().Running();
        if (!session) {
            session = Calls()
                          .Call<std::shared_ptr<JackSession>>([] { return Sessions().Current(); })
                          .value_or(nullptr);
        }
        if (!session) {
            return;
        }
        std::vector<DeviceEntry> listed = session->ListDevices(inputs);
        devices.insert(devices.end(), std::make_move_iterator(listed.begin()),
                       std::make_move_iterator(listed.end()));
    }

    std::unique_ptr<InputConnection> ConnectInput(const DeviceEntry& device,
                                                  InputSink& sink) override
    {
        Opened opened = OpenConnection(device.name, true);
        if (opened.slot < 0) {
            return nullptr;
        }
        opened.session->SetSink(opened.slot, &sink);
        return std::make_unique<JackInputConnection>(std::move(opened.session), opened.slot);
    }

    std::unique_ptr<OutputConnection> ConnectOutput(const DeviceEntry& device) override
    {
        Opened opened = OpenConnection(device.name, false);
        if (opened.slot < 0) {
            return nullptr;
        }
        return std::make_unique<JackOutputConnection>(std::move(opened.session), opened.slot);
    }
};

} // namespace

std::shared_ptr<Transport> MakeJackTransport()
{
    return std::make_shared<JackTransport>();
}

JackPublishedNames JackPublishedNames::NamedAfter(const std::string& deviceName)
{
    const std::string portName = deviceName + " MIDI 1";
    return {deviceName, {portName + " in", {}}, {portName + " out", {}}};
}

std::unique_ptr<JackPublication>
PublishOnJack(const JackPublishedNames& names,
              std::function<void(const std::vector<uint8_t>&)> onReceived)
{
    auto publication = std::make_unique<JackDevicePublication>(std::move(onReceived));
    if (!publication->Open(names)) {
        return nullptr;
    }
    return publication;
}

} // namespace svp::midi
