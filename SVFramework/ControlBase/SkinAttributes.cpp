#include "ControlBase/SkinAttributes.h"

namespace SV {
namespace {

// Whether the UTF-8 name is the UTF-16 one. Skin names are ASCII and compare unit by unit;
// anything beyond ASCII compares as UTF-16, exactly as the reader compares every other text.
bool IsName(const char* given, const char16_t* wanted)
{
    for (size_t i = 0;; ++i) {
        const auto unit = static_cast<unsigned char>(given[i]);
        if (unit >= 0x80 || wanted[i] >= 0x80) {
            return WideString(given).EqualsText(wanted);
        }
        if (unit != wanted[i]) {
            return false;
        }
        if (unit == 0) {
            return true;
        }
    }
}

} // namespace

SkinAttributes::SkinAttributes(const char* const* parserList) : mList(parserList)
{}

SkinAttributes::SkinAttributes(
    std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs)
{
    mHeldText.reserve(pairs.size() * 2);
    for (const auto& [name, value] : pairs) {
        mHeldText.emplace_back(NarrowString(WideString(name)).GetText());
        mHeldText.emplace_back(NarrowString(WideString(value)).GetText());
    }
    for (const std::string& text : mHeldText) {
        mHeldList.push_back(text.c_str());
    }
    mHeldList.push_back(nullptr);
    mList = mHeldList.data();
}

const char* SkinAttributes::Find(const char16_t* name) const
{
    if (mList == nullptr || name == nullptr) {
        return nullptr;
    }
    for (const char* const* pair = mList; pair[0] != nullptr; pair += 2) {
        if (IsName(pair[0], name)) {
            return pair[1];
        }
    }
    return nullptr;
}

} // namespace SV
