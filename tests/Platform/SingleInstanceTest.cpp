#include "SingleInstance.h"
#include "EventLoop.h"

#include "LockCalls.h"
#include "OtherUser.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* kName = "TestWindowClassPrevent";
// Only against a hang: a hand-over that ends at all ends long before.
constexpr auto kHangGuard = std::chrono::seconds(30);
constexpr int32_t kHangGuardMs = 30000;
// A later instance that waits on a holder of the lock notices within its pause that the holder
// went; this leaves room for a loaded machine, and fails long before the 30 s of a start-up.
constexpr auto kNoticeLimit = std::chrono::seconds(10);

sockaddr_un AddressOf(const std::string& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A connection to the socket, or -1.
int Connect(const sockaddr_un& address)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Connections that wait on the socket's queue until it holds no more, or empty when one was
// refused otherwise.
std::vector<int> FillQueue(const sockaddr_un& address)
{
    std::vector<int> queued;
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            const bool full = errno == EAGAIN;
            close(fd);
            if (!full) {
                for (const int each : queued) {
                    close(each);
                }
                queued.clear();
            }
            return queued;
        }
        queued.push_back(fd);
    }
}

// Sends raw bytes to the first instance's socket and answers the one-byte reply, or -1.
int SendRaw(const std::string& socketPath, const std::vector<uint8_t>& bytes)
{
    const int fd = Connect(AddressOf(socketPath));
    if (fd < 0) {
        return -1;
    }
    if (!bytes.empty() && send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) {
        close(fd);
        return -1;
    }
    shutdown(fd, SHUT_WR);
    uint8_t answer = 0;
    const ssize_t n = recv(fd, &answer, 1, 0);
    close(fd);
    return n == 1 ? answer : -1;
}

std::vector<uint8_t> Frame(uint32_t code, uint32_t count, const std::string& payload)
{
    std::vector<uint8_t> bytes;
    for (const uint32_t value : {code, count}) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A first instance in a process of its own that ends as a crash ends it, without a word: it
// holds the lock and, when it listens, takes the frame of one hand-over and ends before it
// answers; else it runs until it is ended. Only system calls run in the child: another thread
// may have held the allocator's lock at the fork.
class HolderProcess
{
public:
    HolderProcess(const std::string& folder, bool listens)
    {
        const std::string lock = folder + "/" + kName + ".lock";
        const sockaddr_un address = AddressOf(folder + "/" + kName + ".socket");
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        mChild = fork();
        if (mChild == 0) {
            close(report[0]);
            prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives a test that crashed
            const int held = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            const int listener = listens ? socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
            const bool holds =
                held >= 0 && flock(held, LOCK_EX | LOCK_NB) == 0 &&
                (!listens || (bind(listener, reinterpret_cast<const sockaddr*>(&address),
                                   sizeof address) == 0 &&
                              listen(listener, 4) == 0));
            const char state = holds ? 1 : 0;
            [[maybe_unused]] ssize_t written = write(report[1], &state, 1);
            if (holds && listens) {
                TakeFrame(accept(listener, nullptr, nullptr), report[1]);
                _exit(0);
            }
            for (;;) {
                pause();
            }
        }
        close(report[1]);
        char state = 0;
        mHolds = mChild > 0 && read(report[0], &state, 1) == 1 && state == 1;
        mReport = report[0];
    }

    ~HolderProcess() { End(); }
    HolderProcess(const HolderProcess&) = delete;
    HolderProcess& operator=(const HolderProcess&) = delete;

    bool Holds() const { return mHolds; }

    // Kills it when it still runs, and waits until it is gone; the text of the hand-over it took.
    std::string End()
    {
        if (mChild > 0) {
            kill(mChild, SIGKILL);
            waitpid(mChild, nullptr, 0);
            mChild = -1;
            char buffer[512];
            for (ssize_t n; (n = read(mReport, buffer, sizeof buffer)) > 0;) {
                mTaken.append(buffer, static_cast<size_t>(n));
            }
            close(mReport);
            mTaken.resize(std::strlen(mTaken.c_str()));
        }
        return mTaken;
    }

private:
    // Reads the frame, header and the count it gives (as far as a short text goes), and reports
    // its text.
    static void TakeFrame(int connection, int report)
    {
        uint8_t frame[512];
        size_t have = 0;
        size_t whole = 8;
        while (have < whole) {
            const ssize_t n = recv(connection, frame + have, whole - have, 0);
            if (n <= 0) {
                return;
            }
            have += static_cast<size_t>(n);
            if (have == 8) {
                whole = std::min(sizeof frame, 8 + size_t{frame[4]} + (size_t{frame[5]} << 8));
            }
        }
        [[maybe_unused]] ssize_t written = write(report, frame + 8, have - 8);
    }

    pid_t mChild = -1;
    bool mHolds = false;
    int mReport = -1;
    std::string mTaken;
};

class SingleInstanceTest : public ::testing::Test
{
protected:
    svtest::TempFolder mFolder;
    svp::EventLoop mLoop;
    std::vector<std::string> mReceived;
    bool mTake = true;

    std::unique_ptr<svp::SingleInstance> StartFirst() { return StartFirst(mFolder.Path()); }

    // In the default folder when `folder` is empty.
    std::unique_ptr<svp::SingleInstance> StartFirst(const std::string& folder)
    {
        auto first = svp::SingleInstance::Acquire(kName, folder);
        EXPECT_TRUE(first && first->IsFirst());
        if (first) {
            EXPECT_TRUE(Listen(*first));
        }
        return first;
    }

    // Runs the first instance's loop until the other side is done.
    template <typename T>
    T Serve(std::future<T> other)
    {
        while (other.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            mLoop.PumpOne(20);
        }
        return other.get();
    }

    // The same for no longer than `limit`; true when the other side was done by then.
    template <typename T>
    bool ServeFor(const std::future<T>& other, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (other.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            mLoop.PumpOne(20);
        }
        return true;
    }

    bool Listen(svp::SingleInstance& instance)
    {
        return instance.Listen(mLoop, [this](const std::string& text) {
            mReceived.push_back(text);
            return mTake;
        });
    }
};

TEST_F(SingleInstanceTest, ASecondInstanceHandsItsCommandLineToTheFirst)
{
    auto first = StartFirst();
    auto second = svp::SingleInstance::Acquire(kName, mFolder.Path());
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->IsFirst());

    const std::string line = "\"/usr/bin/editor\" \"/home/me/K\xC3\xB6rper.brv\"";
    EXPECT_EQ(Serve(std::async(std::launch::async, [&] { return second->HandOver(line); })),
              svp::HandOverResult::kTaken);
    ASSERT_EQ(mReceived.size(), 1u);
    EXPECT_EQ(mReceived[0], line);

    mTake = false;
    EXPECT_EQ(Serve(std::async(std::launch::async, [&] { return second->HandOver("x"); })),
              svp::HandOverResult::kRefused);
}

TEST_F(SingleInstanceTest, BadFramesAreAnsweredZeroAndTextIsBoundedByItsCount)
{
    auto first = StartFirst();
    const std::string path = first->GetSocketPath();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int answer;
    };
    const Case cases[] = {
        {"another code", Frame(1124, 3, std::string("ab\0", 3)), 0},
        {"no bytes", Frame(1125, 0, ""), 0},
        {"over 64 KiB", Frame(1125, 64 * 1024 + 1, "abc"), 0},
        {"shorter than its count", Frame(1125, 10, "abc"), 0},
        {"header cut off", {0x65, 0x04}, 0},
        {"malformed UTF-8", Frame(1125, 3, std::string("\xC3\x28\0", 3)), 0},
        {"overlong UTF-8", Frame(1125, 3, std::string("\xC0\xAF\0", 3)), 0},
        {"UTF-16 surrogate", Frame(1125, 4, std::string("\xED\xA0\x80\0", 4)), 0},
        {"cut-off UTF-8", Frame(1125, 2, std::string("\xE2\x82", 2)), 0},
        {"no NUL: the count bounds the text", Frame(1125, 3, "abcdef"), 1},
        {"text ends at its first NUL", Frame(1125, 6, std::string("ab\0cd\0", 6)), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Serve(std::async(std::launch::async, [&] { return SendRaw(path, c.bytes); })),
                  c.answer)
            << c.what;
    }
    const std::vector<std::string> expected{"abc", "ab"};
    EXPECT_EQ(mReceived, expected);
}

TEST_F(SingleInstanceTest, ALaterInstanceWaitsForAFirstThatIsNotListeningYet)
{
    auto first = svp::SingleInstance::Acquire(kName, mFolder.Path());
    auto second = svp::SingleInstance::Acquire(kName, mFolder.Path());
    EXPECT_EQ(second->HandOver("now", 0, 0), svp::HandOverResult::kNoAnswer);

    auto handOver = std::async(std::launch::async, [&] { return second->HandOver("later"); });
    ASSERT_TRUE(first->Listen(mLoop, [this](const std::string& text) {
        mReceived.push_back(text);
        return true;
    }));
    EXPECT_EQ(Serve(std::move(handOver)), svp::HandOverResult::kTaken);
    EXPECT_EQ(mReceived, std::vector<std::string>{"later"});
}

// A start-up can outlast the retries (a loaded machine): the later instance waits on while the
// holder of the lock lives, and only so long.
TEST_F(SingleInstanceTest, ALaterInstanceWaitsPastItsRetriesForAHolderThatLives)
{
    struct Case
    {
        const char* what;
        bool holderListens; // or goes without
        svp::HandOverResult expected;
    };
    const Case cases[] = {
        {"the holder listens after a slow start", true, svp::HandOverResult::kTaken},
        {"the holder goes before it listens", false, svp::HandOverResult::kNoAnswer},
    };
    for (const Case& c : cases) {
        mReceived.clear();
        auto first = svp::SingleInstance::Acquire(kName, mFolder.Path());
        auto second = svp::SingleInstance::Acquire(kName, mFolder.Path());
        ASSERT_TRUE(first && first->IsFirst() && second) << c.what;
        // No retries: only the holder's being alive keeps the later instance trying.
        auto handOver = std::async(std::launch::async,
                                   [&] { return second->HandOver("slow", 0, kHangGuardMs); });
        // The holder's start-up ends from its loop, after the later instance's first try.
        uint32_t startUp = 0;
        startUp = mLoop.SetTimer(250, [&] {
            mLoop.KillTimer(startUp);
            if (!c.holderListens) {
                first.reset();
                return;
            }
            EXPECT_TRUE(Listen(*first));
        });
        EXPECT_TRUE(ServeFor(handOver, kNoticeLimit)) << c.what << ": the hand-over still waits";
        EXPECT_EQ(Serve(std::move(handOver)), c.expected) << c.what;
        mLoop.KillTimer(startUp); // when the hand-over ended first
        EXPECT_EQ(mReceived,
                  c.holderListens ? std::vector<std::string>{"slow"} : std::vector<std::string>{})
            << c.what;
        // Once the holder went, the later instance is the first.
        EXPECT_EQ(second->IsFirst(), !c.holderListens) << c.what;
    }
}

// A holder that crashes in its start-up, or ends while a later start waits for its answer,
// leaves the later start to run on its own: it takes the lock as it notices, and listens, so
// that the next start hands its command line to it instead of opening a window of its own.
TEST_F(SingleInstanceTest, ALaterInstanceThatOutlivesTheHolderTakesTheLockAndListens)
{
    struct Case
    {
        const char* what;
        bool holderListens;
        const char* holderTook;
    };
    const Case cases[] = {
        {"the holder ends before it listens", false, ""},
        {"the holder ends after it took the command line", true, "later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mReceived.clear();
        // Each case on its own: one that stops on a failed assertion leaves the other to run.
        [&] {
            HolderProcess holder(mFolder.Path(), c.holderListens);
            ASSERT_TRUE(holder.Holds());
            auto later = svp::SingleInstance::Acquire(kName, mFolder.Path());
            ASSERT_TRUE(later && !later->IsFirst());
            auto handOver = std::async(std::launch::async, [&] {
                // The holder, which does not answer, is gone once the later instance found it
                // alive.
                svtest::AfterEachLockCall holderEnds([&] { holder.End(); });
                return later->HandOver("later", 0, kHangGuardMs);
            });
            EXPECT_TRUE(handOver.wait_for(kNoticeLimit) == std::future_status::ready)
                << "the later instance did not notice that the holder went";
            EXPECT_EQ(handOver.get(), svp::HandOverResult::kNoAnswer);
            EXPECT_EQ(holder.End(), c.holderTook);
            ASSERT_TRUE(later->IsFirst()) << "the later instance runs without the lock";
            ASSERT_TRUE(Listen(*later));

            auto next = svp::SingleInstance::Acquire(kName, mFolder.Path());
            ASSERT_TRUE(next && !next->IsFirst());
            EXPECT_EQ(Serve(std::async(std::launch::async, [&] { return next->HandOver("next"); })),
                      svp::HandOverResult::kTaken);
            EXPECT_EQ(mReceived, std::vector<std::string>{"next"});
        }();
    }
}

// A start refused the lock ends, or hands its command line over: the instance that refused it
// must keep the lock and run. So the lock changes hands only when its holder ends, also while a
// later instance looks whether the holder went.
TEST_F(SingleInstanceTest, AStartIsRefusedTheLockOnlyByAnInstanceThatKeepsIt)
{
    auto holder = svp::SingleInstance::Acquire(kName, mFolder.Path());
    auto later = svp::SingleInstance::Acquire(kName, mFolder.Path());
    ASSERT_TRUE(holder && holder->IsFirst() && later && !later->IsFirst());
    std::vector<std::unique_ptr<svp::SingleInstance>> starts;
    std::string outcomes; // '+' for a start that got the lock, '-' for one refused, in order
    auto start = [&] {
        starts.push_back(svp::SingleInstance::Acquire(kName, mFolder.Path()));
        outcomes += starts.back()->IsFirst() ? '+' : '-';
    };
    auto handOver = std::async(std::launch::async, [&] {
        // The holder goes at the later instance's first look; a start comes at each look after.
        svtest::AfterEachLockCall startsCome([&] {
            if (holder) {
                holder.reset();
            } else {
                start();
            }
        });
        return later->HandOver("later", 0, kHangGuardMs);
    });
    EXPECT_TRUE(handOver.wait_for(kNoticeLimit) == std::future_status::ready)
        << "the later instance did not notice that the holder went";
    EXPECT_EQ(handOver.get(), svp::HandOverResult::kNoAnswer);
    start();
    EXPECT_EQ(outcomes.find("-+"), std::string::npos)
        << outcomes << ": a start was refused a lock that nobody kept";

    // The one that holds the lock listens, and every other start hands its command line to it.
    std::vector<svp::SingleInstance*> instances{later.get()};
    for (const auto& each : starts) {
        instances.push_back(each.get());
    }
    const auto firsts = std::count_if(instances.begin(), instances.end(),
                                      [](const auto* each) { return each->IsFirst(); });
    ASSERT_EQ(firsts, 1);
    for (svp::SingleInstance* each : instances) {
        if (each->IsFirst()) {
            ASSERT_TRUE(Listen(*each));
        }
    }
    for (svp::SingleInstance* each : instances) {
        if (!each->IsFirst()) {
            EXPECT_EQ(Serve(std::async(std::launch::async, [&] { return each->HandOver("x"); })),
                      svp::HandOverResult::kTaken);
        }
    }
}

// A first instance that is stopped, or whose loop hangs, listens but takes nothing off its queue:
// a later instance that finds the queue full gives up as it does on one that does not answer,
// rather than waiting in connect for as long as the first stays so.
TEST_F(SingleInstanceTest, ALaterInstanceGivesUpOnAFullQueueThatNobodyTakesFrom)
{
    auto first = StartFirst(); // its loop does not run until the hand-over has ended
    auto second = svp::SingleInstance::Acquire(kName, mFolder.Path());
    const std::vector<int> queued = FillQueue(AddressOf(first->GetSocketPath()));
    ASSERT_FALSE(queued.empty());

    auto handOver = std::async(std::launch::async, [&] { return second->HandOver("stuck", 0); });
    const bool ended = handOver.wait_for(kHangGuard) == std::future_status::ready;
    // The loop that runs now frees a hand-over held in connect, so that the test ends either way.
    const svp::HandOverResult result = Serve(std::move(handOver));
    EXPECT_TRUE(ended) << "the later instance waited in connect on the full queue";
    EXPECT_EQ(result, svp::HandOverResult::kNoAnswer);
    EXPECT_TRUE(mReceived.empty());
    for (const int fd : queued) {
        close(fd);
    }
}

TEST_F(SingleInstanceTest, TheLockGoesWithItsHolder)
{
    auto first = svp::SingleInstance::Acquire(kName, mFolder.Path());
    ASSERT_TRUE(first->IsFirst());
    first.reset();
    auto next = svp::SingleInstance::Acquire(kName, mFolder.Path());
    EXPECT_TRUE(next->IsFirst());
}

TEST_F(SingleInstanceTest, AHandOverBehindSilentConnectionsIsTakenWhileTheyWaitAndTheyAreDropped)
{
    auto first = StartFirst();
    auto second = svp::SingleInstance::Acquire(kName, mFolder.Path());
    const sockaddr_un address = AddressOf(first->GetSocketPath());
    struct Outcome
    {
        std::vector<int> silent;
        svp::HandOverResult result;
    };
    // More silent connections than the socket's queue holds: each must be taken off it.
    auto handOver = std::async(std::launch::async, [&] {
        Outcome outcome;
        for (int i = 0; i < 8; ++i) {
            outcome.silent.push_back(Connect(address));
        }
        outcome.result = second->HandOver("behind");
        return outcome;
    });
    const Outcome outcome = Serve(std::move(handOver));
    EXPECT_EQ(outcome.result, svp::HandOverResult::kTaken);
    EXPECT_EQ(mReceived, std::vector<std::string>{"behind"});
    for (const int fd : outcome.silent) {
        ASSERT_GE(fd, 0);
        uint8_t answer = 0;
        EXPECT_EQ(recv(fd, &answer, 1, MSG_DONTWAIT), -1) << "a silent one was served first";
    }

    // A connection that does not complete its message is answered 0 and closed in the end.
    auto dropped = std::async(std::launch::async, [&] {
        std::string answers;
        for (const int fd : outcome.silent) {
            uint8_t answer = 9;
            answers += recv(fd, &answer, 1, 0) == 1 ? std::to_string(answer) : "-";
            answers += recv(fd, &answer, 1, 0) == 0 ? "" : "+";
            close(fd);
        }
        return answers;
    });
    EXPECT_EQ(Serve(std::move(dropped)), "00000000");
}

// The folder keeps other users out; these need root to take another user's part.
class SingleInstanceOtherUserTest : public SingleInstanceTest
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0) {
            GTEST_SKIP() << "only root can take another user's part";
        }
    }

    const std::string mLock = mFolder.Join(std::string(kName) + ".lock");
    const std::string mSocket = mFolder.Join(std::string(kName) + ".socket");
};

TEST_F(SingleInstanceOtherUserTest, ALaterInstanceHandsNothingToAListenerOfAnotherUser)
{
    // Bound in the user's own folder and listened on as another user, with the lock held.
    const sockaddr_un address = AddressOf(mSocket);
    svtest::OtherUser other(
        [&](int& listener, int) {
            const int lock = open(mLock.c_str(), O_RDWR | O_CREAT, 0600);
            listener = socket(AF_UNIX, SOCK_STREAM, 0);
            return lock >= 0 && flock(lock, LOCK_EX) == 0 &&
                   bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        },
        [](int& listener, int) { return listen(listener, 4) == 0; });
    ASSERT_TRUE(other.Planted());

    auto later = svp::SingleInstance::Acquire(kName, mFolder.Path());
    ASSERT_TRUE(later);
    EXPECT_FALSE(later->IsFirst());
    EXPECT_EQ(later->HandOver("--open /home/me/secret.brv", 0), svp::HandOverResult::kNoAnswer);
    EXPECT_EQ(other.Finish(), "");
}

TEST_F(SingleInstanceOtherUserTest, AHandOverFromAnotherUserIsNotTaken)
{
    auto first = StartFirst();
    // Opened up after the start: only the socket stands in the other user's way.
    ASSERT_EQ(chmod(mFolder.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(mSocket.c_str(), 0777), 0);
    const sockaddr_un address = AddressOf(mSocket);
    const std::vector<uint8_t> frame = Frame(1125, 6, std::string("--quit", 6));
    auto sent = std::async(std::launch::async, [&] {
        svtest::OtherUser other(nullptr, [&](int&, int report) {
            const int fd = Connect(address);
            uint8_t answer = 0;
            if (fd >= 0 && send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) >= 0 &&
                recv(fd, &answer, 1, 0) == 1) {
                [[maybe_unused]] const ssize_t written = write(report, &answer, 1);
            }
            return fd >= 0;
        });
        EXPECT_TRUE(other.Planted()) << "the other user could not connect";
        return other.Finish();
    });
    EXPECT_EQ(Serve(std::move(sent)), "") << "the other user was answered";
    EXPECT_TRUE(mReceived.empty());
}

// Without a runtime folder the lock and the socket go to the temporary folder, in a folder named
// after the user, which another user may have made first and filled.
enum class Planting
{
    kAnotherUsersFolderWithTheLockHeldAndTheSocketServed,
    kAnotherUsersEmptyFolderOpenToAll,
    kAnotherUsersPrivateFolder,
    kAnotherUsersFolderWithTheLockALinkIntoTheHome,
    kALinkToAFolderOfTheUsersOwn,
    kAFolderOfTheUsersOwnOpenToAll,
};

struct PlantedPlaces
{
    std::string folder;
    std::string lock;
    sockaddr_un socket;
    std::string homeFile;
    std::string linked;
};

bool MakeOpenFolder(const std::string& path)
{
    return mkdir(path.c_str(), 0777) == 0 && chmod(path.c_str(), 0777) == 0;
}

// System calls only: it may run in the other user's child.
bool Plant(Planting planting, const PlantedPlaces& at, int& listener)
{
    switch (planting) {
    case Planting::kAnotherUsersFolderWithTheLockHeldAndTheSocketServed: {
        if (!MakeOpenFolder(at.folder)) {
            return false;
        }
        const int lock = open(at.lock.c_str(), O_RDWR | O_CREAT, 0666);
        listener = socket(AF_UNIX, SOCK_STREAM, 0);
        return lock >= 0 && flock(lock, LOCK_EX) == 0 &&
               bind(listener, reinterpret_cast<const sockaddr*>(&at.socket), sizeof at.socket) ==
                   0 &&
               listen(listener, 4) == 0;
    }
    case Planting::kAnotherUsersEmptyFolderOpenToAll:
    case Planting::kAFolderOfTheUsersOwnOpenToAll:
        return MakeOpenFolder(at.folder);
    case Planting::kAnotherUsersPrivateFolder:
        return mkdir(at.folder.c_str(), 0700) == 0;
    case Planting::kAnotherUsersFolderWithTheLockALinkIntoTheHome:
        return MakeOpenFolder(at.folder) && symlink(at.homeFile.c_str(), at.lock.c_str()) == 0;
    case Planting::kALinkToAFolderOfTheUsersOwn:
        return mkdir(at.linked.c_str(), 0700) == 0 &&
               symlink(at.linked.c_str(), at.folder.c_str()) == 0;
    }
    return false;
}

struct PlantingCase
{
    Planting planting;
    const char* name;
};

class SingleInstancePlantedFolderTest : public SingleInstanceTest,
                                        public ::testing::WithParamInterface<PlantingCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(chmod(mTemporary.Path().c_str(), 01777), 0); // as /tmp is
        mEnvironment.Set("TMPDIR", mTemporary.Path().c_str());
        mEnvironment.Set("XDG_RUNTIME_DIR", nullptr);
        mEnvironment.Set("XDG_CONFIG_HOME", mHome.Path().c_str());
    }

    bool ByAnotherUser() const
    {
        return GetParam().planting != Planting::kALinkToAFolderOfTheUsersOwn &&
               GetParam().planting != Planting::kAFolderOfTheUsersOwnOpenToAll;
    }

    svtest::TempFolder mTemporary;
    svtest::TempFolder mHome;
    svtest::ScopedEnvironment mEnvironment;
};

TEST_P(SingleInstancePlantedFolderTest, IsLeftAloneForAPrivateFolderInTheHome)
{
    if (ByAnotherUser() && geteuid() != 0) {
        GTEST_SKIP() << "only root can take another user's part";
    }
    PlantedPlaces at;
    at.folder = mTemporary.Join("uid" + std::to_string(getuid()));
    at.lock = at.folder + "/" + kName + ".lock";
    at.socket = AddressOf(at.folder + "/" + kName + ".socket");
    at.homeFile = mHome.Join("planted");
    at.linked = mHome.Join("linked");
    std::unique_ptr<svtest::OtherUser> other;
    if (ByAnotherUser()) {
        other = std::make_unique<svtest::OtherUser>(
            nullptr, [&](int& listener, int) { return Plant(GetParam().planting, at, listener); });
        ASSERT_TRUE(other->Planted());
    } else {
        int listener = -1;
        ASSERT_TRUE(Plant(GetParam().planting, at, listener));
    }
    const std::set<std::string> planted = Entries(at.folder);

    auto first = StartFirst({});
    ASSERT_TRUE(first && first->IsFirst());
    EXPECT_EQ(first->GetSocketPath().rfind(mHome.Path() + "/", 0), 0u) << first->GetSocketPath();
    auto second = svp::SingleInstance::Acquire(kName);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->IsFirst());
    const std::string line = "\"/usr/bin/editor\" --open /home/me/secret.brv";
    EXPECT_EQ(Serve(std::async(std::launch::async, [&] { return second->HandOver(line, 0); })),
              svp::HandOverResult::kTaken);
    EXPECT_EQ(mReceived, std::vector<std::string>{line});

    EXPECT_EQ(Entries(at.folder), planted);
    EXPECT_FALSE(std::filesystem::exists(at.homeFile)) << "a file was made where the link points";
    if (other) {
        EXPECT_EQ(other->Finish(), "") << "the other user was handed a command line";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plantings, SingleInstancePlantedFolderTest,
    ::testing::Values(
        PlantingCase{Planting::kAnotherUsersFolderWithTheLockHeldAndTheSocketServed,
                     "AnotherUsersFolderWithTheLockHeldAndTheSocketServed"},
        PlantingCase{Planting::kAnotherUsersEmptyFolderOpenToAll,
                     "AnotherUsersEmptyFolderOpenToAll"},
        PlantingCase{Planting::kAnotherUsersPrivateFolder, "AnotherUsersPrivateFolder"},
        PlantingCase{Planting::kAnotherUsersFolderWithTheLockALinkIntoTheHome,
                     "AnotherUsersFolderWithTheLockALinkIntoTheHome"},
        PlantingCase{Planting::kALinkToAFolderOfTheUsersOwn, "ALinkToAFolderOfTheUsersOwn"},
        PlantingCase{Planting::kAFolderOfTheUsersOwnOpenToAll, "AFolderOfTheUsersOwnOpenToAll"}),
    [](const ::testing::TestParamInfo<PlantingCase>& planting) { return planting.param.name; });

} // namespace
