// A client of the tests' JACK server that looks at the server's graph as a patch bay does, and
// hears of every connection made or broken. Header-only: only the tests that link libjack use it.
#pragma once

#include <jack/jack.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace svtest {

class GraphObserver
{
public:
    GraphObserver()
    {
        mClient = jack_client_open("graph observer", JackNoStartServer, nullptr);
        if (mClient != nullptr) {
            jack_set_port_connect_callback(mClient, &GraphObserver::OnConnect, this);
            jack_activate(mClient);
        }
    }
    ~GraphObserver()
    {
        if (mClient != nullptr) {
            jack_client_close(mClient);
        }
    }
    GraphObserver(const GraphObserver&) = delete;
    GraphObserver& operator=(const GraphObserver&) = delete;

    bool IsOpen() const { return mClient != nullptr; }

    // The MIDI ports whose full names start with the text.
    std::vector<std::string> PortsStartingWith(const std::string& text) const
    {
        std::vector<std::string> names;
        const char** ports = jack_get_ports(mClient, nullptr, JACK_DEFAULT_MIDI_TYPE, 0);
        for (const char** port = ports; port != nullptr && *port != nullptr; ++port) {
            if (std::string(*port).rfind(text, 0) == 0) {
                names.emplace_back(*port);
            }
        }
        jack_free(static_cast<void*>(ports));
        return names;
    }

    int32_t ConnectionsOf(const std::string& port) const
    {
        jack_port_t* found = jack_port_by_name(mClient, port.c_str());
        return found != nullptr ? jack_port_connected(found) : -1;
    }

    // The connections of all the ports whose full names start with the text.
    int32_t ConnectionsOfPortsStartingWith(const std::string& text) const
    {
        int32_t connections = 0;
        for (const std::string& port : PortsStartingWith(text)) {
            connections += ConnectionsOf(port);
        }
        return connections;
    }

    // Connects an output port to an input port by their full names, or undoes that; false when
    // the server refused. A request: the server may hold it.
    bool Connect(const std::string& source, const std::string& destination)
    {
        return jack_connect(mClient, source.c_str(), destination.c_str()) == 0;
    }
    bool Disconnect(const std::string& source, const std::string& destination)
    {
        return jack_disconnect(mClient, source.c_str(), destination.c_str()) == 0;
    }

    // Waits until the condition holds, looking again whenever a connection is made or broken.
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            const uint64_t seen = mChanges;
            if (!mChanged.wait_until(lock, deadline, [&] { return mChanges != seen; })) {
                return condition();
            }
        }
        return true;
    }

private:
    static void OnConnect(jack_port_id_t /*a*/, jack_port_id_t /*b*/, int /*connected*/, void* self)
    {
        auto& observer = *static_cast<GraphObserver*>(self);
        const std::lock_guard<std::mutex> lock(observer.mMutex);
        ++observer.mChanges;
        observer.mChanged.notify_all();
    }

    jack_client_t* mClient = nullptr;
    std::mutex mMutex;
    std::condition_variable mChanged;
    uint64_t mChanges = 0;
};

} // namespace svtest
