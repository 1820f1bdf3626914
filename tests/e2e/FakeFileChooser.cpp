#include "FakeFileChooser.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace svtest {
namespace {

constexpr const char* kRunsFile = "runs";
constexpr const char* kAnswerFile = "answer";
// Present when the runs wait: holds the shell commands that come before the wait.
constexpr const char* kWaitFile = "wait";
// The FIFO on which a waiting run tells its process id.
constexpr const char* kWaitingFifo = "waiting";
// Ends the argument list of one run in the runs file (one argument a line).
constexpr const char* kEndOfRun = "--- end of run";

} // namespace

FakeFileChooser::FakeFileChooser()
{
    const std::string runs = mFolder.Join(kRunsFile);
    const std::string answer = mFolder.Join(kAnswerFile);
    const std::string wait = mFolder.Join(kWaitFile);
    const std::string waiting = mFolder.Join(kWaitingFifo);
    mFolder.WriteFile("zenity",
                      "#!/bin/sh\n"
                      "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done >> '" +
                          runs + "'\n" + "echo '" + kEndOfRun + "' >> '" + runs +
                          "'\n"
                          "if [ -f '" +
                          wait + "' ]; then . '" + wait + "'; echo $$ > '" + waiting +
                          "'; exec sleep infinity; fi\n"
                          "[ -f '" +
                          answer + "' ] || exit 1\n" + "cat '" + answer + "'\n");
    ::chmod(mFolder.Join("zenity").c_str(), 0755);
    const char* path = std::getenv("PATH");
    const std::string searched = mFolder.Path() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    mEnvironment.Set("PATH", searched.c_str());
}

FakeFileChooser::~FakeFileChooser()
{
    if (mWaitingRuns >= 0) {
        ::close(mWaitingRuns);
    }
}

void FakeFileChooser::Answer(const std::string& path)
{
    std::remove(mFolder.Join(kWaitFile).c_str());
    mFolder.WriteFile(kAnswerFile, path + "\n");
}

void FakeFileChooser::Cancel()
{
    std::remove(mFolder.Join(kWaitFile).c_str());
    std::remove(mFolder.Join(kAnswerFile).c_str());
}

void FakeFileChooser::WaitForever(bool ignoringTerm)
{
    if (mWaitingRuns < 0) {
        const std::string fifo = mFolder.Join(kWaitingFifo);
        ::mkfifo(fifo.c_str(), 0600);
        // Open before any run: a run's write then never waits for a reader.
        mWaitingRuns = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    // An ignored signal stays ignored across the exec of the waiting program.
    mFolder.WriteFile(kWaitFile, ignoringTerm ? "trap '' TERM\n" : "\n");
}

pid_t FakeFileChooser::TakeWaitingRun(std::chrono::milliseconds timeout)
{
    pollfd ready{mWaitingRuns, POLLIN, 0};
    if (mWaitingRuns < 0 || ::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) {
        return 0;
    }
    char text[32] = {};
    const ssize_t count = ::read(mWaitingRuns, text, sizeof text - 1);
    return count > 0 ? static_cast<pid_t>(std::atoi(text)) : 0;
}

std::vector<std::vector<std::string>> FakeFileChooser::GetRuns() const
{
    std::vector<std::vector<std::string>> runs;
    std::istringstream lines(mFolder.ReadFile(kRunsFile));
    std::vector<std::string> current;
    for (std::string line; std::getline(lines, line);) {
        if (line == kEndOfRun) {
            runs.push_back(current);
            current.clear();
        } else {
            current.push_back(line);
        }
    }
    return runs;
}

} // namespace svtest
