/*
 * Builds the names this layer's own ALSA sequencer and JACK clients carry, and recognises port
 * names that belong to them. Each name is the program's name, taken from the executable's version
 * information or else its file name, plus an optional role, cut to fit the system's byte limit.
 * Each name is computed on its first use and kept in a function-local static. IsOwnPortName then
 * compares a port's client part against those fixed strings.
 */
#include "MidiClientNames.h"

#include "ModuleVersionInfo.h"

#include <jack/jack.h>

#include <cstdint>
#include <cstdio>

namespace svp::midi {
namespace {

// ALSA's client and port names hold 64 bytes with their terminating zero.
constexpr size_t kAlsaNameLimit = 63;
// The JACK roles become a " in" or " out" suffix, so the input and output clients get distinct
// names.
constexpr const char* kJackInputRole = "in";
constexpr const char* kJackOutputRole = "out";

// The product name of the executable's version information; its file name without one.
std::string ProgramName()
{
    const IModuleVersionInfo& module = GetExecutableModule();
    const std::string path = module.GetModuleFileName();
    VersionInfoBlock block;
    if (module.GetVersionInfo(path, block) && block.translations && !block.translations->empty()) {
        const VersionTranslation& translation = block.translations->front();
        // Eight hex digits plus the terminating zero.
        char language[9] = {};
        // The first translation's language and code page pick the string table; for example,
        // language 0x1 and code page 0x2 give the key part "00010002".
        std::snprintf(language, sizeof language, "%04x%04x", translation.language,
                      translation.codePage);
        const auto found =
            block.strings.find(std::string("\\StringFileInfo\\") + language + "\\ProductName");
        if (found != block.strings.end() && !found->second.empty()) {
            return found->second;
        }
    }
    // A path with no slash is returned whole.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string FitName(const std::string& name, size_t limit)
{
    if (name.size() <= limit) {
        return name;
    }
    // name[limit] exists because size > limit, and it is the first byte cut off. If it is a
    // continuation byte, its character straddles the cut and is dropped whole. For example, with
    // limit 4, "abcé" (5 bytes) becomes "abc".
    size_t end = limit;
    // Back to the first byte of a character: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<uint8_t>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    return name.substr(0, end);
}

std::string OwnClientName(const std::string& role, size_t limit)
{
    const std::string suffix = role.empty() ? std::string() : " " + role;
    // When the suffix alone fills the limit, the program name is left out and the bare role is
    // fitted instead.
    if (suffix.size() >= limit) {
        return FitName(role, limit);
    }
    // For example, with limit 10 and role "in", the suffix " in" takes 3 bytes, so the program
    // name is cut to 7.
    return FitName(ProgramName(), limit - suffix.size()) + suffix;
}

std::string AlsaClientName()
{
    static const std::string name = OwnClientName("", kAlsaNameLimit);
    return name;
}

std::string JackClientName(bool inputs)
{
    // Both names are built on the first call; index 0 is the output client and index 1 the input
    // client.
    static const std::string names[2] = {
        OwnClientName(kJackOutputRole, jack_client_name_size() - 1),
        OwnClientName(kJackInputRole, jack_client_name_size() - 1),
    };
    return names[inputs ? 1 : 0];
}

bool IsOwnPortName(const std::string& portName)
{
    const size_t colon = portName.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string client = portName.substr(0, colon);
    // A server's number for a second client of the same name: "-01", "-02", ...
    const size_t dash = client.rfind('-');
    // "MyApp out-01" loses "-01" and matches "MyApp out". A trailing lone "-" or a non-digit tail
    // is kept as it is.
    if (dash != std::string::npos && dash + 1 < client.size() &&
        client.find_first_not_of("0123456789", dash + 1) == std::string::npos) {
        client.resize(dash);
    }
    return client == AlsaClientName() || client == JackClientName(true) ||
           client == JackClientName(false);
}

} // namespace svp::midi
