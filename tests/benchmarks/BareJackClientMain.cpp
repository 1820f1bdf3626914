// The idle baseline beside the editor on JACK: a bare libjack client with one MIDI input and one
// MIDI output port, connected to the MIDI ports whose names contain the first argument, that
// reads what arrives and clears its output each cycle, as any MIDI program in the graph does.
// Prints "ready" once connected and runs until its standard input closes.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

jack_port_t* gInput = nullptr;
jack_port_t* gOutput = nullptr;
std::atomic<uint32_t> gEvents{0};

int Process(jack_nframes_t frames, void* /*argument*/)
{
    void* input = jack_port_get_buffer(gInput, frames);
    gEvents.fetch_add(jack_midi_get_event_count(input), std::memory_order_relaxed);
    jack_midi_clear_buffer(jack_port_get_buffer(gOutput, frames));
    return 0;
}

// The first MIDI port whose name contains the text, of the given direction; empty without one.
std::string FindPort(jack_client_t* client, const std::string& text, unsigned long flags)
{
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    std::string found;
    for (const char** port = ports; port != nullptr && *port != nullptr; ++port) {
        if (std::strstr(*port, text.c_str()) != nullptr) {
            found = *port;
            break;
        }
    }
    jack_free(static_cast<void*>(ports));
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string device = argc > 1 ? argv[1] : "";
    jack_client_t* client = jack_client_open("bare client", JackNoStartServer, nullptr);
    if (client == nullptr) {
        std::fprintf(stderr, "no JACK server\n");
        return 1;
    }
    gInput = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    gOutput = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client, &Process, nullptr);
    if (gInput == nullptr || gOutput == nullptr || jack_activate(client) != 0) {
        return 1;
    }
    if (!device.empty()) {
        const std::string source = FindPort(client, device, JackPortIsOutput);
        const std::string target = FindPort(client, device, JackPortIsInput);
        if (source.empty() || target.empty() ||
            jack_connect(client, source.c_str(), jack_port_name(gInput)) != 0 ||
            jack_connect(client, jack_port_name(gOutput), target.c_str()) != 0) {
            std::fprintf(stderr, "cannot connect to %s\n", device.c_str());
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    jack_client_close(client);
    return 0;
}
