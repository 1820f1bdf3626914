// Keeps the program to one instance per user: the first instance holds a lock file in the
// runtime folder and listens on a Unix-domain socket beside it; a later instance finds the lock
// held and hands its command line over on the socket instead of running. Both ends talk only to
// a peer of the same user.
//
// The hand-over is framed: uint32 code 1125, uint32 byte count, the UTF-8 bytes with their NUL,
// all little-endian; the first instance answers one byte, 1 when it took the text, 0 when not.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace svp {

class EventLoop;

constexpr uint32_t kCommandLineHandOverCode = 1125;
// A longer hand-over is refused unread: a command line never comes near it.
constexpr uint32_t kMaxHandOverBytes = 64 * 1024;

enum class HandOverResult
{
    kTaken,    // the first instance took the command line
    kRefused,  // it answered 0 (a modal window is open, or the text was bad)
    kNoAnswer, // nobody listened, even after the retries
};

class SingleInstance
{
public:
    // The lock is "<folder>/<name>.lock" and the socket "<folder>/<name>.socket". The folder must
    // be a real folder of this user's that nobody else may enter; by default (an empty `folder`)
    // it is the first such of $XDG_RUNTIME_DIR, the temporary folder's "uid<uid>" and
    // "<name>.instance" in the user's configuration folder (those two made when missing). Null
    // when there is no such folder or the lock file cannot be opened.
    [[nodiscard]] static std::unique_ptr<SingleInstance> Acquire(const std::string& name,
                                                                 const std::string& folder = {});

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process holds the lock.
    [[nodiscard]] bool IsFirst() const { return mLockHeld; }

    // First instance only: opens the socket and serves hand-overs on the loop's thread, each read
    // as it arrives, so that a sender that stalls holds nothing but its own hand-over. The
    // handler gets the text without its NUL (bounded by the byte count, never read past it), and
    // only when it is well-formed UTF-8; it answers whether it took it. False when the socket
    // cannot be opened.
    using CommandLineHandler = std::function<bool(const std::string& commandLine)>;
    [[nodiscard]] bool Listen(EventLoop& loop, CommandLineHandler onCommandLine);

    // A later instance: sends the command line; every step is bounded. A connection that is
    // refused, or that finds the first instance's queue full, is tried again every 50 ms for
    // `retryMs`. The first instance opens its socket only once its window exists: while the
    // holder of the lock lives and does not listen yet, it is waited for up to `startUpMs`, which
    // outlasts the slowest start-ups seen (20 s, a sanitizer build on a loaded machine) and no
    // more: a first instance that has not listened by then (its start failed and a box waits)
    // keeps nobody from working. When the holder goes before it answers (it crashed, or ended
    // meanwhile), this instance takes the lock and is the first from then on: kNoAnswer with
    // IsFirst() true, and it runs and listens as any first instance does.
    [[nodiscard]] HandOverResult HandOver(const std::string& commandLine, int32_t retryMs = 3000,
                                          int32_t startUpMs = 30000);

    const std::string& GetSocketPath() const { return mSocketPath; }

private:
    // A hand-over on its way in.
    struct Connection
    {
        int fd = -1;
        uint32_t watchId = 0;
        uint32_t timerId = 0;
        std::vector<uint8_t> bytes;
    };

    SingleInstance() = default;
    bool Accept();
    bool Receive(uint32_t key);
    // True when this instance holds the lock, now or from before; when another process holds
    // it, false with errno EWOULDBLOCK.
    bool TakeLockIfFree();
    // The hand-over itself, which takes the lock only where it finds the holder gone.
    HandOverResult Deliver(const std::string& commandLine, int32_t retryMs, int32_t startUpMs);
    // Takes the connection off the loop; its descriptor, which the caller closes.
    int Release(uint32_t key);

    // The folder as it was checked: the socket is reached through it, never through its name
    // again.
    int mFolderFd = -1;
    int mLockFd = -1;
    bool mLockHeld = false;
    int mListenFd = -1;
    uint32_t mWatchId = 0;
    EventLoop* mLoop = nullptr;
    std::string mSocketName;
    std::string mSocketPath;
    CommandLineHandler mOnCommandLine;
    std::map<uint32_t, Connection> mConnections;
    uint32_t mNextConnection = 1;
};

} // namespace svp
