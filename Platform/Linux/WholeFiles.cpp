#include "WholeFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

namespace svp {
namespace {

constexpr const char* kReplacementSuffix = ".saving";
constexpr size_t kRandomDigits = 8;
// Names of new files tried before a replacement gives up: each is taken only by a file of
// that very name, so a second attempt practically always succeeds.
constexpr int32_t kNamesTried = 16;
// The mode a new file is made with, before it gets its final one.
constexpr mode_t kOwnerOnly = 0600;

// Closes the descriptor when it goes.
class Descriptor
{
public:
    explicit Descriptor(int descriptor) : mDescriptor(descriptor) {}
    ~Descriptor()
    {
        if (mDescriptor >= 0) {
            close(mDescriptor);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return mDescriptor; }
    bool IsOpen() const { return mDescriptor >= 0; }
    void Reset(int descriptor)
    {
        Close();
        mDescriptor = descriptor;
    }
    // Closes it now: false when the close reported an error.
    bool Close()
    {
        const int descriptor = mDescriptor;
        mDescriptor = -1;
        return descriptor < 0 || close(descriptor) == 0;
    }

private:
    int mDescriptor;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0)
{
    int descriptor;
    do {
        descriptor = open(path, flags, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

bool WriteAll(int descriptor, const void* bytes, size_t count)
{
    const char* source = static_cast<const char*>(bytes);
    size_t total = 0;
    while (total < count) {
        const ssize_t written = write(descriptor, source + total, count - total);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        total += static_cast<size_t>(written);
    }
    return true;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string RandomDigits()
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device source;
    std::string digits;
    for (size_t index = 0; index < kRandomDigits; ++index) {
        digits += kHex[source() % 16];
    }
    return digits;
}

bool IsReplacementFileName(const std::string& name)
{
    const std::string prefix = std::string(".") + kReplacementPrefix;
    const std::string suffix = kReplacementSuffix;
    if (name.size() != prefix.size() + kRandomDigits + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string digits = name.substr(prefix.size(), kRandomDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes the new files that replacements in the folder left when they were killed: files of
// the replacement's name pattern, regular, of this user, and locked by no replacement at work.
void RemoveLeftOvers(const std::string& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
    if (!dir) {
        return;
    }
    for (;;) {
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            return;
        }
        const std::string name = entry->d_name;
        if (!IsReplacementFileName(name)) {
            continue;
        }
        const Descriptor file(openat(dirfd(dir.get()), name.c_str(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat status
        {};
        if (!file.IsOpen() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != geteuid() || flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        unlinkat(dirfd(dir.get()), name.c_str(), 0);
    }
}

// The file a path names, through any symbolic links; false for a link to nothing.
bool ResolveTarget(const std::string& path, std::string& target)
{
    struct stat status
    {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        target = path;
        return true;
    }
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) {
        return false;
    }
    target = resolved.get();
    return true;
}

WholeFileWriteResult Failure(int error)
{
    switch (error) {
    case EROFS:
        return {WholeFileWrite::kReadOnly, error};
    case EACCES:
    case EPERM:
        return {WholeFileWrite::kNoPermission, error};
    case ENOSPC:
    case EDQUOT:
        return {WholeFileWrite::kNoSpace, error};
    case ENAMETOOLONG:
        return {WholeFileWrite::kNameTooLong, error};
    case ENOENT:
        return {WholeFileWrite::kNoFolder, error};
    case ENOTDIR:
        return {WholeFileWrite::kPathNotFolder, error};
    default:
        return {WholeFileWrite::kFailed, error};
    }
}

// A file or folder nobody may write is refused even where the process could write it anyway, as
// root can: its owner made it read-only.
WholeFileWriteResult RefuseReadOnly(const std::string& path, const struct stat& status)
{
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return {WholeFileWrite::kReadOnly, EACCES};
    }
    if (access(path.c_str(), W_OK) != 0) {
        return Failure(errno);
    }
    return {};
}

// The mode that the umask gives a new file. umask() can only be read by changing it, for every
// thread of the process at once, so the kernel's report of the process is read instead; where
// it cannot be read, group and others get nothing.
mode_t NewFileMode()
{
    const std::unique_ptr<FILE, int (*)(FILE*)> report(std::fopen("/proc/self/status", "re"),
                                                       &std::fclose);
    char line[256];
    while (report && std::fgets(line, sizeof line, report.get()) != nullptr) {
        unsigned int mask = 0;
        if (std::sscanf(line, "Umask: %o", &mask) == 1) {
            return 0666 & ~static_cast<mode_t>(mask);
        }
    }
    return 0666 & ~static_cast<mode_t>(077);
}

// Locks the new file. A file system without locks (ENOLCK: a network mount whose lock service
// cannot be reached) is written without: no replacement there can lock a file, so none takes
// another's new file for a left-over either.
bool LockReplacement(int descriptor)
{
    int locked;
    do {
        locked = flock(descriptor, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    return locked == 0 || errno == ENOLCK;
}

// Gives the new file its final mode. A file system that keeps no permission bits of its own
// (a network share mounted for the desktop, a FAT disk) refuses as not supported, or as not
// permitted, to set another mode on a file this process has just made: the file then keeps the
// mode that file system gives every file.
bool SetReplacementMode(int descriptor, mode_t mode)
{
    return fchmod(descriptor, mode) == 0 || errno == EOPNOTSUPP || errno == EPERM;
}

// Whether the path still names the open file.
bool StillNamed(const Descriptor& file, const std::string& path)
{
    struct stat opened
    {};
    struct stat named
    {};
    return fstat(file.Get(), &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

WholeFileRead ReadWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    // Without O_NONBLOCK, opening a FIFO waits until somebody opens it for writing.
    const Descriptor file(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status
    {};
    if (!file.IsOpen() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return WholeFileRead::kUnreadable;
    }
    if (status.st_size > 0 && static_cast<uint64_t>(status.st_size) > maxSize) {
        return WholeFileRead::kTooLarge;
    }
    uint8_t chunk[4096];
    for (;;) {
        const ssize_t read = ::read(file.Get(), chunk, sizeof chunk);
        if (read < 0) {
            if (errno == EINTR) {
                continue;
            }
            bytes.clear();
            return WholeFileRead::kUnreadable;
        }
        if (read == 0) {
            return WholeFileRead::kRead;
        }
        bytes.insert(bytes.end(), chunk, chunk + read);
        // The file may grow while it is read.
        if (bytes.size() > maxSize) {
            bytes.clear();
            return WholeFileRead::kTooLarge;
        }
    }
}

WholeFileWriteResult ReplaceWholeFile(const std::string& path, const void* bytes, size_t count)
{
    std::string target;
    if (path.empty()) {
        return {WholeFileWrite::kFailed, EINVAL};
    }
    if (!ResolveTarget(path, target)) {
        return {WholeFileWrite::kNotAFile, ENOENT};
    }
    struct stat status
    {};
    const bool exists = stat(target.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        return Failure(errno);
    }
    if (exists) {
        if (!S_ISREG(status.st_mode)) {
            return {WholeFileWrite::kNotAFile, 0};
        }
        if (const WholeFileWriteResult refused = RefuseReadOnly(target, status);
            !refused.Written()) {
            return refused;
        }
    }
    std::string folder;
    std::string name;
    SplitPath(target, folder, name);
    if (name.empty()) {
        return {WholeFileWrite::kNotAFile, EISDIR};
    }
    struct stat folderStatus
    {};
    if (stat(folder.c_str(), &folderStatus) != 0) {
        return Failure(errno);
    }
    if (!S_ISDIR(folderStatus.st_mode)) {
        return Failure(ENOTDIR);
    }
    if (const WholeFileWriteResult refused = RefuseReadOnly(folder, folderStatus);
        !refused.Written()) {
        return refused;
    }
    // A name the folder cannot take is reported as what it is, before any file is made.
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest > 0 && name.size() > static_cast<size_t>(longest)) {
        return Failure(ENAMETOOLONG);
    }
    RemoveLeftOvers(folder);

    std::string temporary;
    Descriptor file(-1);
    for (int32_t attempt = 0; attempt < kNamesTried && !file.IsOpen(); ++attempt) {
        temporary = JoinPath(folder, std::string(".") + kReplacementPrefix + RandomDigits() +
                                         kReplacementSuffix);
        // Made for its owner alone: nobody else can open it before it has its final mode.
        file.Reset(OpenRetrying(temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly));
        if (!file.IsOpen()) {
            if (errno != EEXIST) {
                return Failure(errno); // the folder takes no new file
            }
            continue;
        }
        // Locked until it has been renamed, so that no other replacement takes it for a
        // left-over. One that did so between the open and the lock has removed it: another name
        // is taken then.
        if (!LockReplacement(file.Get())) {
            const int error = errno;
            unlink(temporary.c_str());
            return Failure(error);
        }
        if (!StillNamed(file, temporary)) {
            file.Close();
        }
    }
    if (!file.IsOpen()) {
        return Failure(EEXIST);
    }
    int32_t error = 0;
    const auto step = [&error](bool done) {
        if (!done && error == 0) {
            error = errno;
        }
        return done;
    };
    const mode_t mode = exists ? status.st_mode & 07777 : NewFileMode();
    const bool written = step(SetReplacementMode(file.Get(), mode)) &&
                         step(WriteAll(file.Get(), bytes, count)) && step(fsync(file.Get()) == 0) &&
                         step(rename(temporary.c_str(), target.c_str()) == 0);
    if (!written) {
        unlink(temporary.c_str());
        return Failure(error);
    }
    file.Close();
    // The rename itself reaches the disk with the folder.
    const Descriptor directory(OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.IsOpen()) {
        fsync(directory.Get());
    }
    return {};
}

namespace {

struct WriteOutcomeText
{
    WholeFileWrite outcome;
    const char* text;
};
constexpr WriteOutcomeText kWriteOutcomeTexts[] = {
    {WholeFileWrite::kWritten, "written"},
    {WholeFileWrite::kReadOnly, "the file or its folder is read-only"},
    {WholeFileWrite::kNoPermission, "there is no permission to write there"},
    {WholeFileWrite::kNoSpace, "there is no space left on the disk"},
    {WholeFileWrite::kNameTooLong, "the name is too long for the file system"},
    {WholeFileWrite::kNoFolder, "its folder does not exist"},
    {WholeFileWrite::kPathNotFolder, "a part of its path is not a folder"},
    {WholeFileWrite::kNotAFile, "it is not a regular file"},
};

} // namespace

std::string DescribeWholeFileWrite(const WholeFileWriteResult& result)
{
    for (const WriteOutcomeText& known : kWriteOutcomeTexts) {
        if (known.outcome == result.outcome) {
            return known.text;
        }
    }
    // kFailed: the system's own words, where it gave any.
    return result.systemError != 0 ? std::strerror(result.systemError) : "the write failed";
}

} // namespace svp
