// The attributes of one start element of a skin or string-table document, read where the parser
// holds them: a name is matched exactly and case-sensitively, and only the value asked for is
// converted from UTF-8 to UTF-16, so an element pays for the few attributes it reads instead of
// for all it carries.
#pragma once

#include "Utilities/Storage/StringT.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace SV {

class SkinAttributes
{
public:
    // The parser's list: a name and a value in turn, ended by a null name (null for none). The
    // list must outlive the attributes, as it does within the parser's start-element callback.
    explicit SkinAttributes(const char* const* parserList);
    // Names and values held by the attributes themselves (documents written by hand in tests).
    SkinAttributes(std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs);

    SkinAttributes(const SkinAttributes&) = delete;
    SkinAttributes& operator=(const SkinAttributes&) = delete;

    // The UTF-8 value of the first attribute of the name, or null when there is none.
    const char* Find(const char16_t* name) const;

private:
    std::vector<std::string> mHeldText;
    std::vector<const char*> mHeldList;
    const char* const* mList = nullptr;
};

} // namespace SV
