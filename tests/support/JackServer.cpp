#include "JackServer.h"

#include "JackShmRegistry.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace svtest {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

std::string UniqueServerName()
{
    static std::atomic<int32_t> counter{0};
    return "svtest-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

JackServer::JackServer(int32_t framesPerPeriod, Cycle cycle) : mName(UniqueServerName())
{
    if (!FindProgram("jackd") || !FindProgram("jack_wait")) {
        mMissing = true;
        mProblem = "jackd is not installed (Debian package jackd2)";
        return;
    }
    // Nothing in this process, nor anything it starts, may start a server of its own.
    setenv("JACK_NO_START_SERVER", "1", 1);
    setenv("JACK_DEFAULT_SERVER", mName.c_str(), 1);

    const char* temporary = std::getenv("TMPDIR");
    mLogPath = std::string(temporary != nullptr && temporary[0] != 0 ? temporary : "/tmp") + "/" +
               mName + ".log";
    ChildProcess::Options options;
    // Synchronous mode with a long client time-out and period: on a loaded machine a client that
    // is late makes the cycle late rather than losing the MIDI events of that cycle. Real-time
    // scheduling, as a user's server has it, where the machine grants it (jackd goes on without
    // it otherwise): a server that runs its clients each on its own loses what a reader did not
    // take in its cycle, and without it a moment of a busy or virtual machine holds the server's
    // thread long enough that the next cycle follows at once.
    options.arguments = {"jackd", "-R", "-t", "5000", "-n", mName};
    if (cycle == Cycle::Synchronous) {
        options.arguments.insert(options.arguments.begin() + 2, "-S");
    }
    const std::vector<std::string> driver = {"-d",    "dummy", "-r",
                                             "48000", "-p",    std::to_string(framesPerPeriod)};
    options.arguments.insert(options.arguments.end(), driver.begin(), driver.end());
    options.pipeOutput = true; // its chatter stays out of the test's output
    options.errorFile = mLogPath;
    options.ownProcessGroup = true;
    // Servers killed earlier on this machine leave registry entries that would keep this one
    // from starting.
    JackShmRegistry().ReclaimEndedServers();
    mServer = std::make_unique<ChildProcess>(options);
    if (!mServer->IsStarted()) {
        mProblem = "jackd could not be started";
        return;
    }
    const auto deadline = Clock::now() + kStartLimit;
    while (Clock::now() < deadline) {
        if (IsAnswering()) {
            mRunning = true;
            // The thread that runs the cycles is there once clients can connect.
            mRealTime = HasRealTimeThread();
            return;
        }
        // Waiting for the server to end doubles as the pause between two looks.
        if (const auto status = mServer->WaitForExit(kPollInterval)) {
            mProblem =
                "jackd ended with status " + std::to_string(*status) + ": " + ReadText(mLogPath);
            return;
        }
    }
    mProblem = "jackd did not answer within 10 s: " + ReadText(mLogPath);
}

JackServer::~JackServer()
{
    if (mPaused) {
        ::kill(mServer->GetPid(), SIGCONT); // so that it ends on SIGTERM
    }
    if (mServer) {
        mServer->Stop();
        mServer.reset();
        JackShmRegistry().RemoveServerFiles(mName);
    }
    if (!mLogPath.empty()) {
        std::remove(mLogPath.c_str());
    }
}

void JackServer::Pause()
{
    if (mRunning && !mPaused) {
        mPaused = ::kill(mServer->GetPid(), SIGSTOP) == 0;
    }
}

void JackServer::Resume()
{
    if (!mPaused) {
        return;
    }
    ::kill(mServer->GetPid(), SIGCONT);
    mPaused = false;
    const auto deadline = Clock::now() + kStartLimit;
    while (!IsAnswering() && Clock::now() < deadline) {
        // Waiting for the server to end doubles as the pause between two looks.
        if (mServer->WaitForExit(kPollInterval)) {
            return;
        }
    }
}

bool JackServer::HasRealTimeThread() const
{
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(mServer->GetPid()) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        const int policy = sched_getscheduler(std::stoi(task.path().filename().string()));
        if (policy == SCHED_FIFO || policy == SCHED_RR) {
            return true;
        }
    }
    return false;
}

bool JackServer::IsAnswering()
{
    ChildProcess::Options options;
    options.arguments = {"jack_wait", "--check", "--server", mName};
    options.pipeOutput = true;
    options.errorFile = "/dev/null"; // its complaints while the server is still coming up
    ChildProcess check(options);
    if (!check.IsStarted()) {
        return false;
    }
    const std::optional<std::string> answer = check.ReadLine(std::chrono::seconds(5));
    check.WaitForExit(std::chrono::seconds(5));
    return answer && *answer == "running";
}

} // namespace svtest
