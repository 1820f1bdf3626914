#include "SingleInstance.h"

#include "EventLoop.h"
#include "SpecialFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace svp {
namespace {

constexpr int32_t kReplyTimeoutMs = 5000;
// Between two tries of a later instance's connection.
constexpr int32_t kPauseMs = 50;
// A sender that stalls halfway is dropped after this long; it holds only its own hand-over.
constexpr uint32_t kReceiveLimitMs = 3000;
constexpr size_t kHeaderBytes = 8;
// Hand-overs on their way in at once; one more is closed unread.
constexpr size_t kMaxConnections = 64;

bool IsOwnedByThisUser(const struct stat& status)
{
    return status.st_uid == geteuid();
}

// The folder, opened only when it is a real folder (not a link) of this user's that nobody else
// may enter: what is checked is what was opened, never the name again. The descriptor, or -1.
int OpenPrivateFolder(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode) || !IsOwnedByThisUser(status) ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int MakePrivateFolder(const std::string& path)
{
    // A folder there already is checked as any other.
    mkdir(path.c_str(), 0700);
    return OpenPrivateFolder(path);
}

// The first safe one of the runtime folder, the temporary folder's folder for this user and a
// folder in the user's configuration folder; its path goes to `path`.
int OpenDefaultFolder(const std::string& name, std::string& path)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        path = runtime;
        if (const int fd = OpenPrivateFolder(path); fd >= 0) {
            return fd;
        }
    }
    const char* temporary = std::getenv("TMPDIR");
    path = std::string(temporary != nullptr && *temporary ? temporary : "/tmp") + "/uid" +
           std::to_string(getuid());
    if (const int fd = MakePrivateFolder(path); fd >= 0) {
        return fd;
    }
    // Anyone may make that name in the temporary folder first; the home is the user's alone.
    const std::string configuration = GetSpecialFolder(SpecialFolder::kLocalApplicationData, true);
    if (configuration.empty()) {
        return -1;
    }
    path = configuration + "/" + name + ".instance";
    return MakePrivateFolder(path);
}

// The socket "name" in the folder open as `folderFd`, reached through the descriptor: the
// folder's path may have been swapped since it was checked.
bool MakeAddress(int folderFd, const std::string& name, sockaddr_un& address)
{
    const std::string path = "/proc/self/fd/" + std::to_string(folderFd) + "/" + name;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when the process at the other end of the connection runs as this user: a command line
// goes to, and comes from, nobody else.
bool PeerIsThisUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof credentials && credentials.uid == geteuid();
}

void SetTimeouts(int fd, int32_t milliseconds)
{
    timeval time{milliseconds / 1000, (milliseconds % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &time, sizeof time);
}

// Moves all `count` bytes through `transfer` (one recv or send), again after an interruption;
// false when the socket fails or closes first, with errno EAGAIN when its time was up.
template <class Byte, class Transfer>
bool TransferAll(Byte* bytes, size_t count, Transfer transfer)
{
    while (count > 0) {
        const ssize_t n = transfer(bytes, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0) {
            errno = ECONNRESET; // closed: told apart from a time-out
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* buffer, size_t count)
{
    return TransferAll(static_cast<uint8_t*>(buffer), count,
                       [fd](uint8_t* at, size_t left) { return recv(fd, at, left, 0); });
}

bool WriteAll(int fd, const void* buffer, size_t count)
{
    return TransferAll(
        static_cast<const uint8_t*>(buffer), count,
        [fd](const uint8_t* at, size_t left) { return send(fd, at, left, MSG_NOSIGNAL); });
}

// The one-byte answer goes into the empty send buffer of a fresh connection: it never waits.
void AnswerAndClose(int fd, uint8_t answer)
{
    [[maybe_unused]] const ssize_t sent = send(fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    close(fd);
}

void PutUint32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

uint32_t GetUint32(const uint8_t* in)
{
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
           static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF. A command
// line from another process is outside input.
bool IsWellFormedUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<uint8_t>(text[i]);
        size_t extra = 0;
        uint32_t code = 0;
        uint32_t least = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if ((byte & 0xE0) == 0xC0) {
            extra = 1;
            code = byte & 0x1F;
            least = 0x80;
        } else if ((byte & 0xF0) == 0xE0) {
            extra = 2;
            code = byte & 0x0F;
            least = 0x800;
        } else if ((byte & 0xF8) == 0xF0) {
            extra = 3;
            code = byte & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + extra >= text.size()) {
            return false; // cut off
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::Acquire(const std::string& name,
                                                        const std::string& folder)
{
    std::string path = folder;
    const int folderFd = folder.empty() ? OpenDefaultFolder(name, path) : OpenPrivateFolder(folder);
    if (folderFd < 0) {
        return nullptr;
    }
    std::unique_ptr<SingleInstance> instance(new SingleInstance);
    instance->mFolderFd = folderFd;
    instance->mSocketName = name + ".socket";
    instance->mSocketPath = path + "/" + instance->mSocketName;
    instance->mLockFd =
        openat(folderFd, (name + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat status;
    if (instance->mLockFd < 0 || fstat(instance->mLockFd, &status) != 0 ||
        !S_ISREG(status.st_mode) || !IsOwnedByThisUser(status)) {
        return nullptr;
    }
    // The lock ends with the process, however it ends: a crashed first instance never keeps
    // the next one from starting.
    instance->TakeLockIfFree();
    return instance;
}

SingleInstance::~SingleInstance()
{
    while (!mConnections.empty()) {
        close(Release(mConnections.begin()->first));
    }
    if (mLoop != nullptr && mWatchId != 0) {
        mLoop->UnwatchDescriptor(mWatchId);
    }
    if (mListenFd >= 0) {
        close(mListenFd);
        unlinkat(mFolderFd, mSocketName.c_str(), 0);
    }
    if (mLockFd >= 0) {
        close(mLockFd);
    }
    if (mFolderFd >= 0) {
        close(mFolderFd);
    }
}

bool SingleInstance::Listen(EventLoop& loop, CommandLineHandler onCommandLine)
{
    sockaddr_un address;
    if (!mLockHeld || mListenFd >= 0 || !MakeAddress(mFolderFd, mSocketName, address)) {
        return false;
    }
    // Only the lock holder gets here, so a socket file left behind by a crash is stale.
    unlinkat(mFolderFd, mSocketName.c_str(), 0);
    mListenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (mListenFd < 0) {
        return false;
    }
    if (bind(mListenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(mListenFd, 4) != 0) {
        close(mListenFd);
        mListenFd = -1;
        return false;
    }
    mLoop = &loop;
    mOnCommandLine = std::move(onCommandLine);
    mWatchId = loop.WatchDescriptor(mListenFd, [this] { return Accept(); });
    return true;
}

bool SingleInstance::Accept()
{
    const int fd = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    if (!PeerIsThisUser(fd) || mConnections.size() >= kMaxConnections) {
        close(fd);
        return false;
    }
    // Read as the loop reads any descriptor: a sender that stalls holds only its own hand-over,
    // and is dropped when its time is up.
    const uint32_t key = mNextConnection++;
    Connection& connection = mConnections[key];
    connection.fd = fd;
    connection.watchId = mLoop->WatchDescriptor(fd, [this, key] { return Receive(key); });
    connection.timerId =
        mLoop->SetTimer(kReceiveLimitMs, [this, key] { AnswerAndClose(Release(key), 0); });
    return false;
}

bool SingleInstance::Receive(uint32_t key)
{
    const auto it = mConnections.find(key);
    if (it == mConnections.end()) {
        return false;
    }
    std::vector<uint8_t>& bytes = it->second.bytes;
    // No further than the frame: the header, then the count it gives.
    const size_t frame =
        bytes.size() < kHeaderBytes ? kHeaderBytes : kHeaderBytes + GetUint32(bytes.data() + 4);
    const size_t had = bytes.size();
    bytes.resize(frame);
    const ssize_t n = recv(it->second.fd, bytes.data() + had, frame - had, 0);
    bytes.resize(had + static_cast<size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return false;
    }
    if (n <= 0) {
        AnswerAndClose(Release(key), 0); // closed or failed before the frame was whole
        return false;
    }
    if (bytes.size() == kHeaderBytes) {
        const uint32_t code = GetUint32(bytes.data());
        const uint32_t count = GetUint32(bytes.data() + 4);
        if (code != kCommandLineHandOverCode || count < 1 || count > kMaxHandOverBytes) {
            AnswerAndClose(Release(key), 0);
        }
        return false;
    }
    if (bytes.size() < frame) {
        return false;
    }
    // The text ends at its first NUL, and never beyond the byte count.
    std::string text(bytes.begin() + kHeaderBytes, bytes.end());
    text.resize(std::strlen(text.c_str()));
    // Off the loop before the handler runs: a box it opens runs the loop again.
    const int fd = Release(key);
    const bool taken = IsWellFormedUtf8(text) && mOnCommandLine && mOnCommandLine(text);
    AnswerAndClose(fd, taken ? 1 : 0);
    return true;
}

int SingleInstance::Release(uint32_t key)
{
    const auto it = mConnections.find(key);
    if (it == mConnections.end()) {
        return -1;
    }
    const Connection& connection = it->second;
    mLoop->UnwatchDescriptor(connection.watchId);
    mLoop->KillTimer(connection.timerId);
    const int fd = connection.fd;
    mConnections.erase(it);
    return fd;
}

bool SingleInstance::TakeLockIfFree()
{
    // Taken and kept, never tried and let go: a start that comes at that moment finds a holder
    // that goes on to run and listen, not a lock that nobody holds a moment later.
    if (!mLockHeld) {
        mLockHeld = flock(mLockFd, LOCK_EX | LOCK_NB) == 0;
    }
    return mLockHeld;
}

HandOverResult SingleInstance::HandOver(const std::string& commandLine, int32_t retryMs,
                                        int32_t startUpMs)
{
    const HandOverResult result = Deliver(commandLine, retryMs, startUpMs);
    // This instance runs on its own now: when nobody holds the lock, it is the first instance
    // and takes the lock, or the next start would open a second window beside it.
    if (result == HandOverResult::kNoAnswer) {
        TakeLockIfFree();
    }
    return result;
}

HandOverResult SingleInstance::Deliver(const std::string& commandLine, int32_t retryMs,
                                       int32_t startUpMs)
{
    sockaddr_un address;
    if (!MakeAddress(mFolderFd, mSocketName, address) ||
        commandLine.size() + 1 > kMaxHandOverBytes) {
        return HandOverResult::kNoAnswer;
    }
    std::vector<uint8_t> message;
    PutUint32(message, kCommandLineHandOverCode);
    PutUint32(message, static_cast<uint32_t>(commandLine.size() + 1));
    message.insert(message.end(), commandLine.begin(), commandLine.end());
    message.push_back(0);

    // The pauses are counted apart: the wait for a holder's start-up leaves the retries whole for
    // its queue once it listens.
    int32_t retried = 0;
    int32_t waitedForStartUp = 0;
    for (;;) {
        // Not blocking: a first instance that listens but takes nothing off its full queue
        // (stopped, or its loop hung) would hold a blocking connect for as long as it stays so.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return HandOverResult::kNoAnswer;
        }
        bool queueFull = false;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const int flags = fcntl(fd, F_GETFL);
            if (!PeerIsThisUser(fd) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                close(fd);
                return HandOverResult::kNoAnswer;
            }
            SetTimeouts(fd, kReplyTimeoutMs);
            uint8_t answer = 0;
            const bool answered =
                WriteAll(fd, message.data(), message.size()) && ReadAll(fd, &answer, 1);
            const bool timedOut = !answered && (errno == EAGAIN || errno == EWOULDBLOCK);
            close(fd);
            if (answered) {
                return answer == 1 ? HandOverResult::kTaken : HandOverResult::kRefused;
            }
            // A first instance that hangs has had its time; one that closed the connection
            // unanswered is ending, or crashed, and is looked at as one that does not listen.
            if (timedOut) {
                return HandOverResult::kNoAnswer;
            }
        } else {
            // A full queue is a first instance that listens, so is past its start-up.
            queueFull = errno == EAGAIN;
            close(fd);
        }
        // Nobody listens: when nobody holds the lock either, the holder is gone (or never was),
        // and this instance takes the lock and is the first from now on.
        bool startingUp = false;
        if (!queueFull) {
            if (TakeLockIfFree()) {
                return HandOverResult::kNoAnswer;
            }
            startingUp = errno == EWOULDBLOCK;
        }
        int32_t& waited = startingUp ? waitedForStartUp : retried;
        if (waited >= (startingUp ? startUpMs : retryMs)) {
            return HandOverResult::kNoAnswer;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
        waited += kPauseMs;
    }
}

} // namespace svp
