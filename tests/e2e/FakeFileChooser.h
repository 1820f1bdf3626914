// A stand-in for the desktop's file chooser: a "zenity" script in a folder of its own, put first
// on PATH for the test and for every program the test starts. It answers the path the test chose
// (or cancels when none was chosen), or waits for good as a chooser that nobody answers, and
// writes down the arguments of every run.
#pragma once

#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace svtest {

class FakeFileChooser
{
public:
    FakeFileChooser();
    ~FakeFileChooser();
    FakeFileChooser(const FakeFileChooser&) = delete;
    FakeFileChooser& operator=(const FakeFileChooser&) = delete;

    // The path the next runs answer, until another is chosen.
    void Answer(const std::string& path);
    // The next runs are cancelled, until a path is chosen.
    void Cancel();
    // The next runs wait until they are ended, as a chooser that nobody answers does; with
    // ignoringTerm, a request to end (SIGTERM) does not end them either.
    void WaitForever(bool ignoringTerm = false);
    // The process id of the next run that waits, once it waits; 0 when none did within the time.
    pid_t TakeWaitingRun(std::chrono::milliseconds timeout);
    // The argument lists of the runs so far, oldest first.
    std::vector<std::vector<std::string>> GetRuns() const;

private:
    TempFolder mFolder;
    ScopedEnvironment mEnvironment;
    // The reading end of the FIFO on which a waiting run tells its process id, else -1.
    int mWaitingRuns = -1;
};

} // namespace svtest
