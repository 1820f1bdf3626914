// The texts of the framework's exceptions that are joined at run time. Each text says what went
// wrong and where, the parts joined with " : ": kind, optional detail, qualified function, source
// path, "Line" and the line number; the tests compare them byte for byte, so every joined text
// goes through here and keeps the one spelling the texts written out in full have.
#pragma once

#include <string>
#include <string_view>

namespace SV {

// The kind words that open the joined texts, after the standard class each exception derives
// from.
inline constexpr const char* kLogicError = "Logic Error";
inline constexpr const char* kRuntimeError = "Runtime Error";
inline constexpr const char* kOutOfRange = "Out of Range";
inline constexpr const char* kFailedResult = "Failed Result";

// "<kind> : <detail> : <function> : <path> : Line <line>", without the detail and its " : " when
// the detail is empty.
std::string FormatExceptionText(std::string_view kind, std::string_view detail,
                                std::string_view function, std::string_view path, int line);

// "Runtime Error : Null Pointer : Can not find child <child> : <function> : <path> : Line <line>",
// the text of a control whose skin lacks a child it needs.
std::string FormatMissingChild(std::string_view child, std::string_view function,
                               std::string_view path, int line);

} // namespace SV
