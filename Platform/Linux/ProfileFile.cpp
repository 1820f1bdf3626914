/*
 * Reads and writes binary values kept as hex text in an INI-style profile. Both sides scan the
 * file line by line and track the current [section]. ReadBinary returns the first matching entry's
 * value. WriteBinary rewrites the whole file through ReplaceWholeFile, replacing the entry or
 * inserting it, and reports a failed write once per path. PathFor builds the profile's path under
 * the local application-data folder and creates the two folders it needs.
 */
#include "ProfileFile.h"

#include "FileSystem.h"
#include "SpecialFolders.h"
#include "WholeFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>

namespace svp {
namespace {

constexpr size_t kMaxValueBytes = 64 * 1024;

std::string Trim(const std::string& text)
{
    // Strips spaces, tabs and the CR of CRLF lines at both ends, so "  a=1 \r" gives "a=1" and a
    // blank line gives an empty string.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    // A missing or unreadable file yields no lines, so a first write starts from an empty profile.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool IsSection(const std::string& line, std::string* name)
{
    const std::string trimmed = Trim(line);
    // A size of 2 admits "[]", which gives an empty name.
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') {
        return false;
    }
    *name = trimmed.substr(1, trimmed.size() - 2);
    return true;
}

bool EntryName(const std::string& line, std::string* name)
{
    // The name is the trimmed text before the first '=', so "a = 1" names "a".
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    *name = Trim(line.substr(0, equals));
    return true;
}

std::optional<std::vector<uint8_t>> ParseHex(const std::string& text)
{
    // Two digits make each byte, with at most kMaxValueBytes bytes; an odd length fails.
    if (text.size() % 2 != 0 || text.size() / 2 > kMaxValueBytes) {
        return std::nullopt;
    }
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "1aF0" gives {0x1A, 0xF0}; << binds tighter than |, so the high nibble is shifted before
        // the join.
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}

// The profile keeps what it held when it cannot be written; the user hears of it once a run.
void ReportUnsaved(const std::string& path, const WholeFileWriteResult& result)
{
    static std::mutex lock;
    static std::set<std::string> reported;
    const std::lock_guard guard(lock);
    // insert reports true only for a path not yet in the set, which gives one message per path per
    // process.
    if (reported.insert(path).second) {
        std::fprintf(stderr,
                     "The settings were not saved to \"%s\": %s; it keeps the window placement "
                     "it had.\n",
                     path.c_str(), DescribeWholeFileWrite(result).c_str());
    }
}

bool HaveFolder(const std::string& path)
{
    return GetPathKind(path) == PathKind::kDirectory || CreateFolder(path);
}

} // namespace

std::string ProfileFile::PathFor(const std::string& company, const std::string& product)
{
    std::string folder = GetSpecialFolder(SpecialFolder::kLocalApplicationData, true);
    // folder is extended in place inside the condition, and || evaluates left to right, so the
    // company folder exists before the product folder is made. Company A and product B give
    // <folder>/A/B/profile.ini, and any failure gives an empty string.
    if (folder.empty() || !HaveFolder(folder += "/" + company) ||
        !HaveFolder(folder += "/" + product)) {
        return {};
    }
    return folder + "/profile.ini";
}

std::optional<std::vector<uint8_t>> ProfileFile::ReadBinary(const std::string& section,
                                                            const std::string& entry) const
{
    std::string current;
    std::string name;
    for (const std::string& line : ReadLines(mPath)) {
        if (IsSection(line, &name)) {
            current = name;
        } else if (current == section && EntryName(line, &name) && name == entry) {
            // The first matching entry decides: a malformed value returns nothing rather than
            // looking further.
            return ParseHex(Trim(line.substr(line.find('=') + 1)));
        }
    }
    return std::nullopt;
}

bool ProfileFile::WriteBinary(const std::string& section, const std::string& entry,
                              std::span<const uint8_t> bytes) const
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string value = entry + "=";
    for (const uint8_t byte : bytes) {
        value += kDigits[byte >> 4];
        value += kDigits[byte & 0xF];
    }

    std::vector<std::string> lines = ReadLines(mPath);
    std::string current;
    std::string name;
    bool written = false;
    size_t sectionEnd = std::string::npos;
    // The scan ends at a replacement or at the first header after the section, so only the
    // section's first occurrence is searched.
    for (size_t i = 0; i < lines.size() && !written; ++i) {
        if (IsSection(lines[i], &name)) {
            if (current == section) {
                break;
            }
            current = name;
            if (current == section) {
                sectionEnd = i + 1;
            }
        } else if (current == section) {
            if (EntryName(lines[i], &name) && name == entry) {
                lines[i] = value;
                written = true;
            } else if (!Trim(lines[i]).empty()) {
                // sectionEnd follows the header or the section's last nonblank line, so a new
                // entry goes before any trailing blank lines. For [W], a=1, blank, [X], entry b is
                // inserted at index 2, right after a=1.
                sectionEnd = i + 1;
            }
        }
    }
    if (!written) {
        if (sectionEnd == std::string::npos) {
            // When there is no such section, it is appended at the end together with the entry.
            lines.push_back("[" + section + "]");
            lines.push_back(value);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), value);
        }
    }

    std::string text;
    for (const std::string& line : lines) {
        text += line + '\n';
    }
    const WholeFileWriteResult replaced = ReplaceWholeFile(mPath, text.data(), text.size());
    if (!replaced.Written()) {
        ReportUnsaved(mPath, replaced);
        return false;
    }
    // The temporary file of the earlier writer, which a write killed half-way left behind.
    const std::string earlier = mPath + ".new";
    struct stat status
    {};
    // lstat does not follow a link, and only a regular file owned by the effective user is
    // removed.
    if (lstat(earlier.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == geteuid()) {
        unlink(earlier.c_str());
    }
    return true;
}

} // namespace svp
