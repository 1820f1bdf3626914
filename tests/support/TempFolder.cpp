/*
 * Makes a uniquely named folder under TMPDIR, or under /tmp when TMPDIR is unset or empty, keeps
 * its canonical path, and removes the whole tree again on destruction. The file helpers all build
 * their paths with Join and report failures as test failures rather than exceptions.
 */
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace svtest {

TempFolder::TempFolder()
{
    // An empty TMPDIR counts as unset, so the pattern never starts at the filesystem root.
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != 0 ? base : "/tmp") + "/svtest-XXXXXX";
    // mkdtemp rewrites the six X's in place, so it needs its own writable, NUL-terminated copy of
    // the pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (mkdtemp(name.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
        // mPath stays empty here, and the destructor then removes nothing.
        return;
    }
    // canonical resolves symbolic links, so Path() names the real location even when TMPDIR goes
    // through a link.
    mPath = std::filesystem::canonical(name.data()).string();
}

TempFolder::~TempFolder()
{
    if (mPath.empty()) {
        return;
    }
    std::error_code error;
    // Folders a test made unreadable are opened up again so that they can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(
             mPath, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        }
    }
    // Errors go into the error code rather than being thrown, because an exception leaving a
    // destructor during unwinding ends the process.
    std::filesystem::remove_all(mPath, error);
}

std::string TempFolder::Join(const std::string& relative) const
{
    return mPath + "/" + relative;
}

void TempFolder::WriteFile(const std::string& relative, const std::string& bytes) const
{
    std::ofstream out(Join(relative), std::ios::binary | std::ios::trunc);
    out << bytes;
    // ASSERT_TRUE only returns from this helper; the calling test goes on after the failure is
    // recorded.
    ASSERT_TRUE(out.good()) << "cannot write " << Join(relative);
}

std::string TempFolder::ReadFile(const std::string& relative) const
{
    std::ifstream in(Join(relative), std::ios::binary);
    // A missing or unreadable file leaves the stream failed, which gives an empty range and so an
    // empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempFolder::MakeFolder(const std::string& relative) const
{
    std::error_code error;
    std::filesystem::create_directories(Join(relative), error);
    ASSERT_FALSE(error) << "cannot create " << Join(relative);
}

std::set<std::string> TempFolder::Names() const
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mPath)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

} // namespace svtest
