// A small document read and written whole, as the user opens and saves it: reading never waits
// for a writer that may never come, and replacing leaves the file with either all of its old
// bytes or all of the new ones, whatever happens meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace svp {

enum class WholeFileRead
{
    kRead,       // `bytes` holds the whole file
    kUnreadable, // missing, refused, not a regular file (a folder, a FIFO, a device) or failed
    kTooLarge,   // a regular file of more than the bytes allowed
};

// Reads the regular file at the path (a symbolic link counts as what it points to) when it holds
// at most maxSize bytes. Anything else is refused at once, without waiting.
[[nodiscard]] WholeFileRead ReadWholeFile(const std::string& path, size_t maxSize,
                                          std::vector<uint8_t>& bytes);

// How a replacement went: kWritten, or why the target was left as it was.
enum class WholeFileWrite
{
    kWritten,
    kReadOnly,      // the file or its folder has no write permission bit, or the file system is
                    // mounted read-only
    kNoPermission,  // the process may not write there
    kNoSpace,       // the disk, or the user's quota, is full
    kNameTooLong,   // a name of the path is longer than the file system takes
    kNoFolder,      // the folder does not exist (any more)
    kPathNotFolder, // a part of the path that must be a folder is a file of another kind
    kNotAFile,      // a folder, a FIFO, a device, or a symbolic link to nothing
    kFailed,        // any other failure; `systemError` says which
};

struct WholeFileWriteResult
{
    WholeFileWrite outcome = WholeFileWrite::kWritten;
    int32_t systemError = 0; // the errno of the step that failed; 0 when none failed

    bool Written() const { return outcome == WholeFileWrite::kWritten; }
};

// Replaces what the file at the path holds by the bytes. A symbolic link is written through: its
// target gets the bytes, and the link stays. The bytes go to a new file beside the target, reach
// the disk, and only then is that file renamed over the target; the folder is synced after the
// rename. The new file is made for its owner alone and gets its final mode before any byte is
// written: the target's permission bits, or for a new target what the umask gives (a file
// system that keeps no permission bits gives it its own). A replacement that fails removes its
// new file. Anything else leaves the target untouched: a target that
// is no regular file, a read-only file or folder (no write permission bit at all, or none that
// the process has: refused even where root could write it, since its owner made it read-only),
// a link to nothing, or any step that fails.
// The new file has a short name of its own, "." + kReplacementPrefix + 8 lower-case hex digits +
// ".saving", so that any name the file system takes can be replaced, and is locked while it is
// written. Such files of this process's user that nobody has locked are left over from
// replacements that were killed half-way: each replacement removes those in its folder. No other
// file is ever removed. On a file system without locks the new file is written unlocked, and
// left-overs there are left alone.
[[nodiscard]] WholeFileWriteResult ReplaceWholeFile(const std::string& path, const void* bytes,
                                                    size_t count);
inline constexpr const char* kReplacementPrefix = "sv-";

// What a failed replacement's outcome means, in plain English, for standard error.
[[nodiscard]] std::string DescribeWholeFileWrite(const WholeFileWriteResult& result);

} // namespace svp
