// Takes another user's part, for tests that run as root: a child process plants files and sockets
// as that user and serves a socket it leaves listening, telling what reached it.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace svtest {

class OtherUser
{
public:
    // The user whose part is taken.
    static constexpr uid_t kUid = 65534;

    // A step of the child's: it may leave a listening socket in `listener` and write a report of
    // its own to `report`; false when it failed. Only system calls run in a step: another thread
    // may have held the allocator's lock at the fork.
    using Step = std::function<bool(int& listener, int report)>;

    // `asRoot` runs before the child gives root up (a socket bound then and listened on after is
    // the other user's), `asOther` as that user; either may be empty. A socket they leave
    // listening is served until Finish(): each connection is answered 1, and what it sent is
    // reported.
    OtherUser(const Step& asRoot, const Step& asOther);
    ~OtherUser();
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    // True when both steps succeeded.
    bool Planted() const { return mPlanted; }

    // Ends the child; what it reported.
    std::string Finish();

private:
    pid_t mChild = -1;
    bool mPlanted = false;
    int mReport = -1;
    int mStop = -1;
};

} // namespace svtest
