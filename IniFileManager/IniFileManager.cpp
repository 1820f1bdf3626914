// The exports of the settings library. Each open file gets a handle; opening the same path again
// answers the same handle and counts one more open. Every change is written through at once, so
// the values survive the program's end without a write or close call. The library serves one
// caller at a time: a process-wide lock guards its table. A file that cannot be read whole is
// never opened, so it is never written either: the caller works from its defaults, and standard
// error says so once for each such file, as it does for a file that cannot be written.
#include "IniFileManagerExports.h"
#include "IniFileStore.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

using namespace IniFileManagerResults;

namespace {

// One open settings file: its store and how many OpenIniFile calls for its path are not yet
// matched by a CloseIniFile.
struct OpenFile
{
    std::unique_ptr<IniFileStore> store;
    // Starts at 1 on the first open; the entry is erased when CloseIniFile brings it back to 0.
    int32_t opens = 0;
};

// The library's whole state. Every export takes lock before it touches any field, so the helpers
// below expect the lock to be held.
struct Registry
{
    std::mutex lock;
    // Handles come from nextHandle, which only grows, so a closed handle is never handed out again
    // and 0 never names a file.
    std::map<int32_t, OpenFile> files;
    int32_t nextHandle = 1;
    // Paths already reported as unusable or unsaved, so standard error hears of each path once per
    // process.
    std::set<std::string> reportedPaths;
    std::set<std::string> reportedUnsaved;
};

Registry& GetRegistry()
{
    // A function-local static: built on the first call, and its construction is thread-safe under
    // the language rules.
    static Registry registry;
    return registry;
}

// nullptr for a handle that is not in the table, including 0. The pointer stays valid only while
// the lock is held and the entry is not erased.
IniFileStore* FindStore(Registry& registry, int32_t handle)
{
    const auto found = registry.files.find(handle);
    return found == registry.files.end() ? nullptr : found->second.store.get();
}

void ReportUnusableFile(Registry& registry, const std::string& path,
                        IniFileStore::LoadResult result)
{
    // insert answers false when the path was reported before, so a later failure for the same path
    // is silent.
    if (!registry.reportedPaths.insert(path).second) {
        return;
    }
    // Any load result other than the two named ones is reported as unreadable.
    const char* reason = result == IniFileStore::LoadResult::kNotAFile ? "is not a regular file"
                         : result == IniFileStore::LoadResult::kTooLarge
                             ? "is larger than the 4 MiB a settings file may have"
                             : "cannot be read";
    std::fprintf(stderr,
                 "IniFileManager: the settings file \"%s\" %s; it is left as it is, and the "
                 "settings it holds are not used.\n",
                 path.c_str(), reason);
}

// Copies text with its terminating NUL. For "abc", needed is 4; with bufferSize 3 the buffer
// becomes "" and the call answers kBufferTooSmall with *neededSize 4. A null buffer is a way to
// ask for the size. neededSize is written on success too, and is clamped to INT32_MAX.
int32_t CopyOut(const std::string& text, char* buffer, int32_t bufferSize, int32_t* neededSize)
{
    const auto needed = static_cast<int64_t>(text.size()) + 1;
    if (neededSize != nullptr) {
        *neededSize = needed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(needed);
    }
    if (buffer == nullptr || bufferSize < needed) {
        if (buffer != nullptr && bufferSize > 0) {
            buffer[0] = '\0';
        }
        return kBufferTooSmall;
    }
    std::memcpy(buffer, text.c_str(), static_cast<size_t>(needed));
    return kOk;
}

// The key of one array item: key "colors" with index 2 gives "colors/2".
std::string ItemKey(const char* key, int32_t index)
{
    return std::string(key) + "/" + std::to_string(index);
}

// Counts items from index 0 until the first one missing. With items 0, 1 and 3 stored, the count
// is 2 and item 3 is not reached. Each call looks up every item again.
int32_t ArrayCount(const IniFileStore& store, const char* key)
{
    int32_t count = 0;
    while (store.Find(ItemKey(key, count)) != nullptr) {
        ++count;
    }
    return count;
}

// A settings file that cannot be written keeps what it held; the user hears of it once a run, as
// the file is written again at every change.
int32_t SaveResult(Registry& registry, const IniFileStore& store)
{
    // Save writes the whole file each time, so every change rewrites it.
    const svp::WholeFileWriteResult result = store.Save();
    if (result.Written()) {
        return kOk;
    }
    // The message goes out only for the first failed save of a path; later failures still answer
    // kFailed.
    if (registry.reportedUnsaved.insert(store.GetPath()).second) {
        std::fprintf(stderr,
                     "IniFileManager: the settings were not saved to \"%s\": %s; it keeps the "
                     "settings it had.\n",
                     store.GetPath().c_str(), svp::DescribeWholeFileWrite(result).c_str());
    }
    return kFailed;
}

} // namespace

extern "C" {

// *handle is cleared before anything else, so it holds 0 after any failure. A path already open,
// compared with each store's GetPath(), answers the existing handle and counts one more open; the
// version and product of that later open are not used.
__attribute__((visibility("default"))) int32_t OpenIniFile(const char* path, const char* version,
                                                           const char* product, int32_t* handle)
{
    if (handle != nullptr) {
        *handle = 0;
    }
    if (path == nullptr || path[0] == '\0' || handle == nullptr) {
        return kInvalidArgument;
    }
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    for (auto& [existing, file] : registry.files) {
        if (file.store->GetPath() == path) {
            ++file.opens;
            *handle = existing;
            return kOk;
        }
    }
    auto store = std::make_unique<IniFileStore>(path, version != nullptr ? version : "",
                                                product != nullptr ? product : "");
    // A file that does not load is dropped here: nothing is registered, so no handle can ever
    // write it.
    if (const IniFileStore::LoadResult result = store->Load();
        result != IniFileStore::LoadResult::kRead) {
        ReportUnusableFile(registry, path, result);
        return kFailed;
    }
    // The handle is taken only after a successful load, so failed opens use up no handle numbers.
    const int32_t newHandle = registry.nextHandle++;
    registry.files[newHandle] = OpenFile{std::move(store), 1};
    *handle = newHandle;
    return kOk;
}

// Writes the file again even though every change was already written; the result is the save's.
__attribute__((visibility("default"))) int32_t WriteIniFile(int32_t handle)
{
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    const IniFileStore* store = FindStore(registry, handle);
    return store == nullptr ? kInvalidArgument : SaveResult(registry, *store);
}

// With save nonzero the result is the save's. The open count drops even when that save fails, and
// the store is destroyed on the last close.
__attribute__((visibility("default"))) int32_t CloseIniFile(int32_t handle, int32_t save)
{
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    const auto found = registry.files.find(handle);
    if (found == registry.files.end()) {
        return kInvalidArgument;
    }
    const int32_t result = save != 0 ? SaveResult(registry, *found->second.store) : kOk;
    if (--found->second.opens == 0) {
        registry.files.erase(found);
    }
    return result;
}

// Answers only 1 or 0: an unknown handle or a null key reads as 0, the same as a missing node.
__attribute__((visibility("default"))) int32_t DoesNodeExist(int32_t handle, const char* key)
{
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    const IniFileStore* store = FindStore(registry, handle);
    return store != nullptr && key != nullptr && store->NodeExists(key) ? 1 : 0;
}

// *value is set to the default before any check, so every failure leaves the caller the default.
__attribute__((visibility("default"))) int32_t GetIniValueInt(int32_t handle, const char* key,
                                                              int32_t defaultValue, int32_t* value)
{
    if (value != nullptr) {
        *value = defaultValue;
    }
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    const IniFileStore* store = FindStore(registry, handle);
    if (store == nullptr || key == nullptr || value == nullptr) {
        return kInvalidArgument;
    }
    const std::string* text = store->Find(key);
    if (text == nullptr) {
        return kNotStored;
    }
    try {
        size_t used = 0;
        // Base 10; leading whitespace and a sign are accepted by stoll. "12abc" leaves used at 2
        // of 5 and reads as not stored. "3000000000" parses but is outside int32. A number too
        // large for long long makes stoll throw, which is caught below.
        const long long number = std::stoll(*text, &used, 10);
        if (used != text->size() || number < INT32_MIN || number > INT32_MAX) {
            return kNotStored;
        }
        *value = static_cast<int32_t>(number);
        return kOk;
    } catch (const std::exception&) {
        // A text that is no number reads as nothing stored.
        return kNotStored;
    }
}

// The number is stored as its decimal text, and the file is saved at once. kInvalidArgument also
// covers a key or value the store refuses.
__attribute__((visibility("default"))) int32_t SetIniValueInt(int32_t handle, const char* key,
                                                              int32_t value)
{
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    IniFileStore* store = FindStore(registry, handle);
    if (store == nullptr || key == nullptr || !store->Set(key, std::to_string(value))) {
        return kInvalidArgument;
    }
    return SaveResult(registry, *store);
}

// A missing key gives defaultText, or "" when that is null, and still answers kOk. The caller
// cannot tell a stored value from the default.
__attribute__((visibility("default"))) int32_t GetIniValueStr(int32_t handle, const char* key,
                                                              const char* defaultText, char* buffer,
                                                              int32_t bufferSize,
                                                              int32_t* neededSize)
{
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    const IniFileStore* store = FindStore(registry, handle);
    if (store == nullptr || key == nullptr) {
        return kInvalidArgument;
    }
    const std::string* text = store->Find(key);
    const std::string value = text != nullptr          ? *text
                              : defaultText != nullptr ? std::string(defaultText)
                                                       : std::string();
    return CopyOut(value, buffer, bufferSize, neededSize);
}

// A null text is stored as an empty value.
__attribute__((visibility("default"))) int32_t SetIniValueStr(int32_t handle, const char* key,
                                                              const char* text)
{
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    IniFileStore* store = FindStore(registry, handle);
    // Text that would not read back is refused: written, it would be a damaged line.
    if (store == nullptr || key == nullptr || !store->Set(key, text != nullptr ? text : "")) {
        return kInvalidArgument;
    }
    return SaveResult(registry, *store);
}

// A null key counts the children of the root, "".
__attribute__((visibility("default"))) int32_t GetKeyCount(int32_t handle, const char* key,
                                                           int32_t* count)
{
    if (count != nullptr) {
        *count = 0;
    }
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    const IniFileStore* store = FindStore(registry, handle);
    if (store == nullptr || count == nullptr) {
        return kInvalidArgument;
    }
    *count = static_cast<int32_t>(store->ChildNames(key != nullptr ? key : "").size());
    return kOk;
}

// The child list is built again on each call. An index outside 0 to count-1 answers
// kInvalidArgument and leaves the buffer as it was.
__attribute__((visibility("default"))) int32_t GetKeyNameAt(int32_t handle, const char* key,
                                                            int32_t index, char* buffer,
                                                            int32_t bufferSize, int32_t* neededSize)
{
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    const IniFileStore* store = FindStore(registry, handle);
    if (store == nullptr) {
        return kInvalidArgument;
    }
    const std::vector<std::string> names = store->ChildNames(key != nullptr ? key : "");
    if (index < 0 || static_cast<size_t>(index) >= names.size()) {
        return kInvalidArgument;
    }
    return CopyOut(names[static_cast<size_t>(index)], buffer, bufferSize, neededSize);
}

__attribute__((visibility("default"))) int32_t GetArrayCount(int32_t handle, const char* key,
                                                             int32_t* count)
{
    if (count != nullptr) {
        *count = 0;
    }
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    const IniFileStore* store = FindStore(registry, handle);
    if (store == nullptr || key == nullptr || count == nullptr) {
        return kInvalidArgument;
    }
    *count = ArrayCount(*store, key);
    return kOk;
}

// Shrinking erases the trailing items, and growing appends empty ones. With 5 items and count 3,
// items /3 and /4 are erased; with 2 items and count 4, /2 and /3 are set to "". The file is saved
// even when the count does not change.
__attribute__((visibility("default"))) int32_t SetArrayCount(int32_t handle, const char* key,
                                                             int32_t count)
{
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    IniFileStore* store = FindStore(registry, handle);
    if (store == nullptr || key == nullptr || count < 0 || !IniFileStore::IsStorable(key, "")) {
        return kInvalidArgument;
    }
    const int32_t old = ArrayCount(*store, key);
    for (int32_t i = count; i < old; ++i) {
        store->Erase(ItemKey(key, i));
    }
    for (int32_t i = old; i < count; ++i) {
        store->Set(ItemKey(key, i), "");
    }
    return SaveResult(registry, *store);
}

// index below ArrayCount means the item exists, so the Find result below is not null.
__attribute__((visibility("default"))) int32_t GetArrayItemAt(int32_t handle, const char* key,
                                                              int32_t index, char* buffer,
                                                              int32_t bufferSize,
                                                              int32_t* neededSize)
{
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    const IniFileStore* store = FindStore(registry, handle);
    if (store == nullptr || key == nullptr || index < 0 || index >= ArrayCount(*store, key)) {
        return kInvalidArgument;
    }
    return CopyOut(*store->Find(ItemKey(key, index)), buffer, bufferSize, neededSize);
}

// An index equal to the count appends one item. Anything further out is refused, which keeps the
// items contiguous so ArrayCount still sees them all.
__attribute__((visibility("default"))) int32_t SetArrayItemAt(int32_t handle, const char* key,
                                                              int32_t index, const char* text)
{
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    IniFileStore* store = FindStore(registry, handle);
    // An index just past the end appends.
    if (store == nullptr || key == nullptr || index < 0 || index > ArrayCount(*store, key) ||
        !store->Set(ItemKey(key, index), text != nullptr ? text : "")) {
        return kInvalidArgument;
    }
    return SaveResult(registry, *store);
}

// Later items move down one place and the last is erased. With 4 items, removing index 1 copies /2
// into /1 and /3 into /2, then erases /3, which leaves 3 items.
__attribute__((visibility("default"))) int32_t RemoveArrayItemAt(int32_t handle, const char* key,
                                                                 int32_t index)
{
    Registry& registry = GetRegistry();
    std::lock_guard guard(registry.lock);
    IniFileStore* store = FindStore(registry, handle);
    if (store == nullptr || key == nullptr) {
        return kInvalidArgument;
    }
    const int32_t count = ArrayCount(*store, key);
    if (index < 0 || index >= count) {
        return kInvalidArgument;
    }
    for (int32_t i = index; i + 1 < count; ++i) {
        store->Set(ItemKey(key, i), *store->Find(ItemKey(key, i + 1)));
    }
    store->Erase(ItemKey(key, count - 1));
    return SaveResult(registry, *store);
}

} // extern "C"
