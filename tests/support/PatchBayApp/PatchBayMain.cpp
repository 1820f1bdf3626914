// A patch bay on the tests' JACK server: a client with one MIDI input that asks the server for
// notices of every port and connection that comes or goes, as patch bays and session managers
// do. Prints "ready" once it takes part in the server's cycle and runs until its standard input
// closes. A test stops it (SIGSTOP) to stand for such a program held in a debugger or suspended
// in its terminal: its notices then pile up unread, and the server holds its requests behind them.
#include <jack/jack.h>

#include <cstdio>
#include <unistd.h>

namespace {

void OnPortRegistration(jack_port_id_t /*port*/, int /*registered*/, void* /*argument*/)
{}

void OnPortConnect(jack_port_id_t /*a*/, jack_port_id_t /*b*/, int /*connected*/,
                   void* /*argument*/)
{}

void OnClientRegistration(const char* /*name*/, int /*registered*/, void* /*argument*/)
{}

int OnGraphOrder(void* /*argument*/)
{
    return 0;
}

} // namespace

int main()
{
    jack_client_t* client = jack_client_open("patch bay", JackNoStartServer, nullptr);
    if (client == nullptr) {
        std::fprintf(stderr, "no JACK server\n");
        return 1;
    }
    jack_set_port_registration_callback(client, &OnPortRegistration, nullptr);
    jack_set_port_connect_callback(client, &OnPortConnect, nullptr);
    jack_set_client_registration_callback(client, &OnClientRegistration, nullptr);
    jack_set_graph_order_callback(client, &OnGraphOrder, nullptr);
    if (jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0) == nullptr ||
        jack_activate(client) != 0) {
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    jack_client_close(client);
    return 0;
}
