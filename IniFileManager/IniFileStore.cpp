/*
 * Keeps one INI settings file in memory as its lines plus a map from normalised key to value, and
 * writes the joined lines back through svp::ReplaceWholeFile. Load empties both and then either
 * starts a fresh header (no file, or an empty one) or runs Parse, which fills both from the text.
 * Set, Erase and InsertValueLine edit the two together, so each kValue line's key has an entry in
 * the map holding the value of that key's last line. Save only joins the lines, so every line
 * nobody changed goes back byte for byte.
 */
#include "IniFileStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace {

// Parse compares a line's whole content with this, so "[Values] " with a trailing space or
// "[values]" opens some other section.
constexpr const char* kValuesSection = "[Values]";
constexpr const char* kFileSection = "[File]";

// Backslash, CR and LF are always escaped. '=' is escaped only in keys, because a value is read to
// the line end. For example, key "a=b" is written as "a\=b", and a value holding a line break
// becomes "\n" with a literal backslash.
std::string Escape(const std::string& text, bool isKey)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '=':
            out += isKey ? "\\=" : "=";
            break;
        case '[':
        case ';':
        case '#':
            // Only at the start of a line would they read as a section or a comment.
            if (isKey && i == 0) {
                out += '\\';
            }
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes Escape up to the first unescaped '=' when `stopAtEquals`; `end` gets the position
// after what was read. An unknown escape keeps its character.
std::string Unescape(const std::string& text, size_t start, bool stopAtEquals, size_t& end)
{
    std::string out;
    size_t i = start;
    for (; i < text.size(); ++i) {
        char c = text[i];
        // An escaped '=' never stops here: the backslash branch below reads it as a plain
        // character after this test.
        if (c == '=' && stopAtEquals) {
            break;
        }
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (c == '\\' && i + 1 < text.size()) {
            c = text[++i];
            if (c == 'n') {
                c = '\n';
            } else if (c == 'r') {
                c = '\r';
            }
        }
        out += c;
    }
    end = i;
    return out;
}

// Refuses stray continuation bytes and lead bytes from 0xF8 up (the else branch), overlong forms
// (value below minimum), values above U+10FFFF and surrogates. For example, C0 80 decodes to 0,
// which is below 0x80, so it is refused.
bool IsValidUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t minimum = 0;
        uint32_t value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            minimum = 0x80;
            value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            minimum = 0x800;
            value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            minimum = 0x10000;
            value = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails here: a lone C3 gives i + 1 = 1 >= size
        // 1.
        if (i + extra >= text.size()) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (next & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// "\r\n", "\n", or nothing for a last line without an end.
std::string LineEnd(const std::string& bytes)
{
    if (bytes.ends_with("\r\n")) {
        return "\r\n";
    }
    return bytes.ends_with('\n') ? "\n" : "";
}

// Ends a last line that has no end, so that a line can follow it; what the line reads as stays
// the same (a '\r' at its end stays part of it).
void EndLine(std::string& bytes)
{
    if (!bytes.ends_with('\n')) {
        bytes += bytes.ends_with('\r') ? "\r\n" : "\n";
    }
}

// Whether the name is one the library's earlier writer gave its temporary files, which a write
// killed half-way left for good: the settings file's name, ".tmp-", hex digits, '-' and a count.
bool IsEarlierTemporaryName(const std::string& name, const std::string& fileName)
{
    const std::string prefix = fileName + ".tmp-";
    if (!name.starts_with(prefix)) {
        return false;
    }
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    const auto all = [](const std::string& text, const char* digits) {
        return !text.empty() && text.find_first_not_of(digits) == std::string::npos;
    };
    // "settings.ini.tmp-1a2b-3" matches; "settings.ini.tmp--3" does not, because its hex part is
    // empty.
    return dash != std::string::npos && all(rest.substr(0, dash), "0123456789abcdef") &&
           all(rest.substr(dash + 1), "0123456789");
}

// Errors are ignored. The scan stops at the first one, and a file that cannot be removed is simply
// left.
void RemoveEarlierTemporaries(const std::string& path)
{
    const std::filesystem::path file(path);
    const std::string fileName = file.filename().string();
    std::error_code error;
    // A bare file name has an empty parent path, so the current folder is scanned.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // is_regular_file follows a link, so a link to a regular file would pass it; the
        // is_symlink test keeps links from being removed.
        if (IsEarlierTemporaryName(entry->path().filename().string(), fileName) &&
            entry->is_regular_file(error) && !entry->is_symlink(error)) {
            std::filesystem::remove(entry->path(), error);
        }
    }
}

} // namespace

// Only stores the arguments; nothing is read until Load. Version and product appear only in the
// header StartNewFile writes.
IniFileStore::IniFileStore(std::string path, std::string version, std::string product)
    : mPath(std::move(path)), mVersion(std::move(version)), mProduct(std::move(product))
{}

IniFileStore::LoadResult IniFileStore::Load()
{
    // Cleared first, so a Load that fails leaves an empty store, not the previous file's values.
    mLines.clear();
    mValues.clear();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(mPath, error);
    // Tested before error: for a missing file status sets the error code but still reports
    // not_found.
    if (status.type() == std::filesystem::file_type::not_found) {
        StartNewFile();
        return LoadResult::kRead;
    }
    if (error) {
        return LoadResult::kUnreadable;
    }
    // Opening a pipe would wait for a writer: only a regular file is opened.
    if (status.type() != std::filesystem::file_type::regular) {
        return LoadResult::kNotAFile;
    }
    // When the size cannot be taken, error is set and this test is skipped; the limit is then
    // enforced while reading.
    if (std::filesystem::file_size(mPath, error) > kMaxFileSize && !error) {
        return LoadResult::kTooLarge;
    }
    std::ifstream file(mPath, std::ios::binary);
    if (!file) {
        return LoadResult::kUnreadable;
    }
    // The size is checked again while reading: the file may grow after it was measured.
    std::string text;
    std::string chunk(64 * 1024, '\0');
    // The last, partial read sets failbit but still has gcount() > 0, so its bytes are appended
    // before the loop ends.
    while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
           file.gcount() > 0) {
        text.append(chunk.data(), static_cast<size_t>(file.gcount()));
        if (text.size() > kMaxFileSize) {
            return LoadResult::kTooLarge;
        }
    }
    // bad() marks a real read error, unlike the eof and fail that every finished read ends with.
    if (file.bad()) {
        return LoadResult::kUnreadable;
    }
    if (text.empty()) {
        StartNewFile();
    } else {
        Parse(text);
    }
    return LoadResult::kRead;
}

// Only the last of these lines is a kValuesHeader, so the first Set inserts its line right under
// it.
void IniFileStore::StartNewFile()
{
    mLines.clear();
    mLines.push_back({"; Settings written by IniFileManager\n", {}, LineKind::kOther});
    mLines.push_back({std::string(kFileSection) + "\n", {}, LineKind::kOther});
    mLines.push_back({"Version=" + Escape(mVersion, false) + "\n", {}, LineKind::kOther});
    mLines.push_back({"Product=" + Escape(mProduct, false) + "\n", {}, LineKind::kOther});
    mLines.push_back({std::string(kValuesSection) + "\n", {}, LineKind::kValuesHeader});
}

void IniFileStore::Parse(const std::string& text)
{
    bool inValues = false;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        const size_t newline = text.find('\n', lineStart);
        // A last line without '\n' runs to the end of the text.
        const size_t next = newline == std::string::npos ? text.size() : newline + 1;
        Line line{text.substr(lineStart, next - lineStart), {}, LineKind::kOther};
        lineStart = next;

        // Only "\r\n" or "\n" is removed; a '\r' not followed by '\n' stays part of the content.
        const std::string content =
            line.bytes.substr(0, line.bytes.size() - LineEnd(line.bytes).size());
        // Comments, blank lines and damaged lines (not UTF-8, a NUL, no '=') are skipped and
        // kept as they are.
        const bool sound = content.find('\0') == std::string::npos && IsValidUtf8(content);
        const bool comment = content.empty() || content[0] == ';' || content[0] == '#';
        // Every sound header line switches sections; only an exact "[Values]" makes the following
        // lines values.
        if (sound && !comment && content[0] == '[') {
            inValues = content == kValuesSection;
            line.kind = inValues ? LineKind::kValuesHeader : LineKind::kOther;
        } else if (sound && !comment && inValues) {
            size_t end = 0;
            std::string key = NormalizeKey(Unescape(content, 0, true, end));
            // end short of the content means an '=' was found. A key that normalises to nothing,
            // such as "/", leaves the line kOther.
            if (end < content.size() && !key.empty()) {
                // A later line of the same key overwrites the earlier one: after "a=1" and "a=2",
                // Find("a") gives "2". Set relies on this by editing the last line.
                mValues[key] = Unescape(content, end + 1, false, end);
                line.key = std::move(key);
                line.kind = LineKind::kValue;
            }
        }
        mLines.push_back(std::move(line));
    }
}

// The old temporaries are removed only after a successful write, so a failed one leaves the folder
// as it was.
svp::WholeFileWriteResult IniFileStore::Save() const
{
    std::string text;
    for (const Line& line : mLines) {
        text += line.bytes;
    }
    const svp::WholeFileWriteResult result = svp::ReplaceWholeFile(mPath, text.data(), text.size());
    if (result.Written()) {
        RemoveEarlierTemporaries(mPath);
    }
    return result;
}

// For example, "\a//b\c/" becomes "a/b/c"; "" and "//" both become "", which Set refuses.
std::string IniFileStore::NormalizeKey(const std::string& key)
{
    std::string normal;
    std::string part;
    auto flush = [&] {
        if (!part.empty()) {
            if (!normal.empty()) {
                normal += '/';
            }
            normal += part;
            part.clear();
        }
    };
    for (const char c : key) {
        if (c == '/' || c == '\\') {
            flush();
        } else {
            part += c;
        }
    }
    flush();
    return normal;
}

// Points into the map: it stays valid until that key is erased, and a later Set of the key changes
// what it reads.
const std::string* IniFileStore::Find(const std::string& key) const
{
    const auto found = mValues.find(NormalizeKey(key));
    return found == mValues.end() ? nullptr : &found->second;
}

// NUL and bad UTF-8 are refused because Parse would treat such a line as damaged and not read the
// value back.
bool IniFileStore::IsStorable(const std::string& key, const std::string& value)
{
    auto readable = [](const std::string& text) {
        return text.find('\0') == std::string::npos && IsValidUtf8(text);
    };
    return !NormalizeKey(key).empty() && readable(key) && readable(value);
}

bool IniFileStore::Set(const std::string& key, const std::string& value)
{
    if (!IsStorable(key, value)) {
        return false;
    }
    const std::string normal = NormalizeKey(key);
    const auto found = mValues.find(normal);
    // An unchanged value leaves its line untouched, so that line keeps its own spelling and
    // escapes.
    if (found != mValues.end() && found->second == value) {
        return true;
    }
    // The key is written normalised, so Set("a\b", …) writes a line for "a/b".
    const std::string bytes = Escape(normal, true) + "=" + Escape(value, false);
    mValues[normal] = value;
    // The last line of a key is the one that was read: it takes the new value, with its own line
    // end.
    for (auto line = mLines.rbegin(); line != mLines.rend(); ++line) {
        if (line->kind == LineKind::kValue && line->key == normal) {
            line->bytes = bytes + LineEnd(line->bytes);
            return true;
        }
    }
    InsertValueLine(Line{bytes + "\n", normal, LineKind::kValue});
    return true;
}

void IniFileStore::InsertValueLine(Line line)
{
    // A new value goes after the last value, else under the last values section's header, else
    // into a values section of its own at the end.
    auto after = std::find_if(mLines.rbegin(), mLines.rend(),
                              [](const Line& l) { return l.kind == LineKind::kValue; });
    // No value line exists, so the search falls back to the last values header.
    if (after == mLines.rend()) {
        after = std::find_if(mLines.rbegin(), mLines.rend(),
                             [](const Line& l) { return l.kind == LineKind::kValuesHeader; });
    }
    if (after == mLines.rend()) {
        if (!mLines.empty()) {
            // The last line is ended first, so the new header does not join it.
            EndLine(mLines.back().bytes);
        }
        mLines.push_back({std::string(kValuesSection) + "\n", {}, LineKind::kValuesHeader});
        mLines.push_back(std::move(line));
        return;
    }
    // Ends the line the new one follows, so the two do not run together.
    EndLine(after->bytes);
    // base() of a reverse iterator points one past its element: a match at index 4 inserts at
    // index 5.
    mLines.insert(after.base(), std::move(line));
}

// A key the map does not hold returns at once and leaves every line untouched.
void IniFileStore::Erase(const std::string& key)
{
    const std::string normal = NormalizeKey(key);
    if (mValues.erase(normal) == 0) {
        return;
    }
    // Every line of the key goes, or an earlier one would be read next time.
    std::erase_if(mLines, [&](const Line& line) {
        return line.kind == LineKind::kValue && line.key == normal;
    });
}

bool IniFileStore::NodeExists(const std::string& key) const
{
    const std::string normal = NormalizeKey(key);
    // The empty key is the root, which exists as soon as any value does.
    if (normal.empty()) {
        return !mValues.empty();
    }
    if (mValues.count(normal) != 0) {
        return true;
    }
    const std::string prefix = normal + "/";
    // The map is sorted, so any key beginning with "a/" comes first at or after "a/". A key like
    // "a-x" sorts before it, since '-' is below '/'.
    const auto next = mValues.lower_bound(prefix);
    return next != mValues.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

// With keys "a", "a/b/c" and "a/d", ChildNames("a") gives "b" and "d". An empty key scans every
// key and gives the top-level names.
std::vector<std::string> IniFileStore::ChildNames(const std::string& key) const
{
    const std::string normal = NormalizeKey(key);
    const std::string prefix = normal.empty() ? std::string() : normal + "/";
    std::set<std::string> names;
    for (auto it = mValues.lower_bound(prefix);
         it != mValues.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        const std::string rest = it->first.substr(prefix.size());
        names.insert(rest.substr(0, rest.find('/')));
    }
    return {names.begin(), names.end()};
}
