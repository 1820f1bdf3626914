/*
 * Forks a child that runs the first step as root, gives root up for kUid, runs the second step,
 * and tells the parent over the ready pipe whether all of it worked. The child then serves any
 * listening socket the steps left and copies what arrives to the report pipe. Finish closes the
 * stop pipe, reaps the child and drains that report.
 */
#include "OtherUser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace svtest {
namespace {

void Serve(int listener, int report, int stop)
{
    pollfd fds[2] = {{stop, POLLIN, 0}, {listener, POLLIN, 0}};
    // Only the stop pipe is polled when no step left a listener. The loop ends on any event there,
    // such as the hang-up when Finish closes the write end.
    while (poll(fds, listener >= 0 ? 2 : 1, -1) > 0 && fds[0].revents == 0) {
        const int connection = accept(listener, nullptr, nullptr);
        uint8_t buffer[512];
        // A connection gets one read of up to 512 bytes, copied to the report, and a single byte 1
        // back.
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n > 0) {
            [[maybe_unused]] const ssize_t written = write(report, buffer, static_cast<size_t>(n));
        }
        const uint8_t taken = 1;
        send(connection, &taken, 1, MSG_NOSIGNAL);
        close(connection);
    }
}

} // namespace

OtherUser::OtherUser(const Step& asRoot, const Step& asOther)
{
    int ready[2];
    int report[2];
    int stop[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0 ||
        pipe2(stop, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes";
        return;
    }
    mChild = fork();
    if (mChild == 0) {
        close(ready[0]);
        close(report[0]);
        close(stop[1]);
        int listener = -1;
        // Groups are cleared and the group id set while still root, because after setresuid they
        // could not be changed; any failure skips the remaining steps.
        const bool planted = (!asRoot || asRoot(listener, report[1])) &&
                             setgroups(0, nullptr) == 0 && setresgid(kUid, kUid, kUid) == 0 &&
                             setresuid(kUid, kUid, kUid) == 0 &&
                             (!asOther || asOther(listener, report[1]));
        const char state = planted ? 1 : 0;
        [[maybe_unused]] const ssize_t written = write(ready[1], &state, 1);
        Serve(listener, report[1], stop[0]);
        _exit(0);
    }
    close(ready[1]);
    close(report[1]);
    close(stop[0]);
    char state = 0;
    // A failed fork, a child that ended without writing, or a state of 0 all leave mPlanted false.
    mPlanted = mChild > 0 && read(ready[0], &state, 1) == 1 && state == 1;
    close(ready[0]);
    mReport = report[0];
    mStop = stop[1];
}

OtherUser::~OtherUser()
{
    Finish();
}

std::string OtherUser::Finish()
{
    if (mChild <= 0) {
        return {};
    }
    // Closing the write end wakes the child's poll; the report is read only after waitpid, so the
    // read reaches end of file instead of blocking.
    close(mStop);
    int status = 0;
    waitpid(mChild, &status, 0);
    mChild = -1;
    std::string reported;
    char buffer[512];
    for (ssize_t n; (n = read(mReport, buffer, sizeof buffer)) > 0;) {
        reported.append(buffer, static_cast<size_t>(n));
    }
    close(mReport);
    return reported;
}

} // namespace svtest
