/*
 * Runs the keyboard simulator as a child process and speaks its line protocol over pipes. Every
 * line read goes through ReadOne, which files each "received" report into mReceived whatever call
 * is waiting, so the constructor, Command and WaitForReceived all collect reports along the way.
 * The constructor waits for "ready" and Command waits for "ok" or an "error" line, each against a
 * ten-second deadline, and a failure leaves its text in mProblem. The destructor asks the child to
 * quit before stopping it.
 */
#include "KeyboardSimulatorProcess.h"

#include "HexBytes.h"

#include <csignal>

namespace svtest {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kCommandLimit = std::chrono::seconds(10);
const std::string kReceivedPrefix = "received ";

} // namespace

KeyboardSimulatorProcess::KeyboardSimulatorProcess(const std::string& executable,
                                                   const std::vector<std::string>& options)
{
    ChildProcess::Options process;
    process.arguments = {executable};
    process.arguments.insert(process.arguments.end(), options.begin(), options.end());
    process.pipeInput = true;
    process.pipeOutput = true;
    mProcess = std::make_unique<ChildProcess>(process);
    if (!mProcess->IsStarted()) {
        mProblem = "cannot start " + executable;
        return;
    }
    std::string line;
    const auto deadline = Clock::now() + kStartLimit;
    // Lines that are neither "ready" nor reports, such as the simulator's "error no JACK server"
    // line, are gathered so the problem says why the start failed.
    while (ReadOne(deadline, line)) {
        if (line == "ready") {
            mReady = true;
            return;
        }
        if (!IsReport(line)) {
            mProblem += line + "\n";
        }
    }
    mProblem = "the simulator did not get ready: " + mProblem;
}

KeyboardSimulatorProcess::~KeyboardSimulatorProcess()
{
    // A zero wait tells whether the child is still running. Closing its input ends its read loop
    // even if it never read "quit".
    if (mProcess->IsStarted() && !mProcess->WaitForExit(std::chrono::milliseconds(0))) {
        mProcess->WriteLine("quit");
        mProcess->CloseInput();
        if (!mProcess->WaitForExit(std::chrono::seconds(5))) {
            mProcess->Stop();
        }
    }
}

void KeyboardSimulatorProcess::Kill()
{
    if (mProcess->IsStarted() && !mProcess->WaitForExit(std::chrono::milliseconds(0))) {
        ::kill(mProcess->GetPid(), SIGKILL);
        (void)mProcess->WaitForExit(kCommandLimit);
    }
}

bool KeyboardSimulatorProcess::Command(const std::string& command, std::vector<std::string>* output)
{
    if (!mProcess->WriteLine(command)) {
        return false;
    }
    std::string line;
    const auto deadline = Clock::now() + kCommandLimit;
    // An "error" line ends the command and is kept whole as the problem; other non-report lines,
    // such as show's "program ..." line, go to output when output is given.
    while (ReadOne(deadline, line)) {
        if (line == "ok") {
            return true;
        }
        if (line.rfind("error", 0) == 0) {
            mProblem = line;
            return false;
        }
        if (output != nullptr && !IsReport(line)) {
            output->push_back(line);
        }
    }
    return false;
}

bool KeyboardSimulatorProcess::WaitForReceived(size_t count, std::chrono::milliseconds timeout)
{
    std::string line;
    const auto deadline = Clock::now() + timeout;
    // mReceived holds every report filed since the start, including those read while earlier
    // commands waited, so count is a running total, not a count for this call.
    while (mReceived.size() < count) {
        if (!ReadOne(deadline, line)) {
            return false;
        }
    }
    return true;
}

bool KeyboardSimulatorProcess::ReadOne(Clock::time_point deadline, std::string& line)
{
    // The time left is rounded down to milliseconds, so less than one millisecond counts as the
    // deadline passed.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
        return false;
    }
    std::optional<std::string> read = mProcess->ReadLine(left);
    if (!read) {
        return false;
    }
    if (IsReport(*read)) {
        // A report whose hex does not decode is filed as an empty message, so the count still
        // matches the report lines.
        mReceived.push_back(FromHex(read->substr(kReceivedPrefix.size())).value_or(Bytes{}));
    }
    line = std::move(*read);
    return true;
}

bool KeyboardSimulatorProcess::IsReport(const std::string& line)
{
    return line.rfind(kReceivedPrefix, 0) == 0;
}

} // namespace svtest
