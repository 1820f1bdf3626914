// keyboard-simulator: the keyboard simulator published on the running JACK server (the one
// JACK_DEFAULT_SERVER names), driven through standard input as KeyboardSimulatorProcess.h
// describes. Prints "ready" once its ports are up; exits 2 when no server runs.
//   --name <name>    the keyboard's name instead of its own
//   --driver-ports   its ports named as JACK's ALSA MIDI driver names a hardware device's, the
//                    name only in their aliases (VirtualMidiDevice::Transport::JackDriverPorts)
#include "HexBytes.h"
#include "KeyboardSimulator.h"

#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

namespace {

using svtest::KeyboardSimulator;

std::mutex gOutputMutex; // reports come from JACK's thread, answers from the main thread

// Each line goes out whole and flushed at once, so a reader on the pipe gets a report and a
// command's answer as separate lines, and gets them without waiting for a buffer to fill.
void PrintLine(const std::string& line)
{
    const std::lock_guard<std::mutex> lock(gOutputMutex);
    std::cout << line << '\n' << std::flush;
}

// Returns the line from just after the last word read, so the separating space is kept; a rest of
// only spaces therefore counts as empty in the "twice" check below.
std::string Rest(std::istringstream& words)
{
    std::string rest;
    std::getline(words, rest);
    return rest;
}

// Accepts only hex that decodes to exactly the program's size; a failed decode or any other byte
// count leaves `program` untouched and returns false.
bool ParseProgram(const std::string& text, KeyboardSimulator::Program& program)
{
    const auto bytes = svtest::FromHex(text);
    if (!bytes || bytes->size() != program.size()) {
        return false;
    }
    std::copy(bytes->begin(), bytes->end(), program.begin());
    return true;
}

// The slot must read as a number and lie in [0, kSlotCount); a non-number or out-of-range value
// fails.
bool ParseSlot(std::istringstream& words, int32_t& slot)
{
    return static_cast<bool>(words >> slot) && slot >= 0 && slot < KeyboardSimulator::kSlotCount;
}

// One command; the error text, or empty when it was carried out.
std::string Execute(KeyboardSimulator& keyboard, const std::string& line)
{
    // The first word picks the command, and each branch reads its own arguments from the same
    // stream.
    std::istringstream words(line);
    std::string command;
    words >> command;
    // Each mode starts from a default Answer, so fields a mode does not set keep those defaults;
    // SetAnswer is reached only once every argument has parsed.
    if (command == "answer") {
        KeyboardSimulator::Answer answer;
        std::string mode;
        words >> mode;
        if (mode == "normal") {
            answer.mode = KeyboardSimulator::Answer::Mode::Normal;
        } else if (mode == "silent") {
            answer.mode = KeyboardSimulator::Answer::Mode::Silent;
        } else if (mode == "late") {
            int64_t milliseconds = 0;
            // A missing or negative delay is refused; "answer late 250" sets a delay of 250
            // milliseconds.
            if (!(words >> milliseconds) || milliseconds < 0) {
                return "late needs milliseconds";
            }
            answer.mode = KeyboardSimulator::Answer::Mode::Late;
            answer.delay = std::chrono::milliseconds(milliseconds);
        } else if (mode == "length") {
            size_t length = 0;
            // A length outside 9 to 4096, or a non-number, is refused before the mode changes.
            if (!(words >> length) || length < 9 || length > 4096) {
                return "length needs a length from 9 to 4096";
            }
            answer.mode = KeyboardSimulator::Answer::Mode::WrongLength;
            answer.length = length;
        } else if (mode == "twice") {
            answer.mode = KeyboardSimulator::Answer::Mode::Twice;
            const std::string rest = Rest(words);
            // The second program is optional: a rest of nothing or spaces leaves secondProgram at
            // its default, anything else must be a valid program.
            if (rest.find_first_not_of(' ') != std::string::npos) {
                KeyboardSimulator::Program second{};
                if (!ParseProgram(rest, second)) {
                    return "twice takes a program of 14 bytes";
                }
                answer.secondProgram = second;
            }
        } else if (mode == "cutoff") {
            answer.mode = KeyboardSimulator::Answer::Mode::CutOff;
        } else if (mode == "junk") {
            // The rest is split at commas, and each piece must decode to at least one byte; two
            // pieces give two junk messages, kept in that order.
            std::istringstream messages(Rest(words));
            std::string text;
            while (std::getline(messages, text, ',')) {
                const auto bytes = svtest::FromHex(text);
                if (!bytes || bytes->empty()) {
                    return "junk takes messages of hex bytes, separated by commas";
                }
                answer.junk.push_back(*bytes);
            }
            // Nothing after "junk" yields no pieces at all and is refused.
            if (answer.junk.empty()) {
                return "junk needs a message";
            }
        } else if (mode == "pieces") {
            answer.mode = KeyboardSimulator::Answer::Mode::InPieces;
            std::string word;
            // Reads words to the end of the line in any order: "wire" clears piecesInOwnBuffers,
            // and every other word must be a size.
            while (words >> word) {
                if (word == "wire") {
                    answer.piecesInOwnBuffers = false;
                } else {
                    // std::stoul throws on a word that is not a number; main catches it and
                    // answers with its message as the error.
                    answer.pieceSizes.push_back(std::stoul(word));
                }
            }
        } else {
            return "unknown answer " + mode;
        }
        keyboard.SetAnswer(answer);
        return {};
    }
    if (command == "program") {
        int32_t slot = 0;
        KeyboardSimulator::Program program{};
        // A bad slot stops here before the bytes are read; either failure gives the same error.
        if (!ParseSlot(words, slot) || !ParseProgram(Rest(words), program)) {
            return "program needs a slot from 0 to 4 and 14 bytes";
        }
        keyboard.SetProgram(slot, program);
        return {};
    }
    if (command == "show") {
        int32_t slot = 0;
        if (!ParseSlot(words, slot)) {
            return "show needs a slot from 0 to 4";
        }
        // The program line is printed before Execute returns, so the caller sees it ahead of "ok".
        const KeyboardSimulator::Program program = keyboard.GetProgram(slot);
        PrintLine("program " + std::to_string(slot) + " " +
                  svtest::ToHex({program.begin(), program.end()}));
        return {};
    }
    if (command == "deliver") {
        // The whole rest of the line is one message, sent in a single Deliver.
        const auto bytes = svtest::FromHex(Rest(words));
        if (!bytes || bytes->empty()) {
            return "deliver needs bytes";
        }
        keyboard.GetDevice().Deliver(*bytes);
        return {};
    }
    return "unknown command " + command;
}

} // namespace

int main(int argc, char** argv)
{
    // An unknown option is ignored, and so is "--name" given last with no value after it.
    std::string name = KeyboardSimulator::kDeviceName;
    auto transport = svtest::VirtualMidiDevice::Transport::Jack;
    for (int index = 1; index < argc; ++index) {
        const std::string option = argv[index];
        if (option == "--name" && index + 1 < argc) {
            name = argv[++index];
        } else if (option == "--driver-ports") {
            transport = svtest::VirtualMidiDevice::Transport::JackDriverPorts;
        }
    }
    KeyboardSimulator keyboard(transport, name);
    // Exit code 2 tells the caller that no JACK server was found, apart from the 0 returned after
    // quit.
    if (!keyboard.IsOpen()) {
        PrintLine("error no JACK server to publish the keyboard on");
        return 2;
    }
    // The hook is set before "ready" is printed, so every message from then on is reported.
    keyboard.SetReceivedHook([](const KeyboardSimulator::Bytes& bytes) {
        PrintLine("received " + svtest::ToHex(bytes));
    });
    PrintLine("ready");

    std::string line;
    // End of input ends the loop just as "quit" does; an empty line gets no answer at all.
    while (std::getline(std::cin, line)) {
        if (line == "quit") {
            break;
        }
        if (line.empty()) {
            continue;
        }
        std::string problem;
        // Any std::exception from a command becomes its error text, so a bad line never ends the
        // program, and every other line gets exactly one "ok" or "error ..." answer.
        try {
            problem = Execute(keyboard, line);
        } catch (const std::exception& error) {
            problem = error.what();
        }
        PrintLine(problem.empty() ? "ok" : "error " + problem);
    }
    return 0;
}
