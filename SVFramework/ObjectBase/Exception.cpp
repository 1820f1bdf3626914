/*
 * Joins the parts of exception texts into the single " : " separated form the header describes.
 * Result codes are rendered as hexadecimal for the detail of failed-result texts.
 */
#include "ObjectBase/Exception.h"

#include "ObjectBase/ExceptionText.h"

#include <cstdio>

namespace SV {

std::string FormatResultCode(int32_t code)
{
    char digits[16];
    // The code is reinterpreted as unsigned before the uppercase hex format, so -1 prints as
    // FFFFFFFF; at most eight digits plus the terminator fit the 16-byte buffer.
    std::snprintf(digits, sizeof digits, "%X", static_cast<uint32_t>(code));
    return std::string("SVRESULT = ") + digits;
}

std::string FormatExceptionText(std::string_view kind, std::string_view detail,
                                std::string_view function, std::string_view path, int line)
{
    std::string text(kind);
    // An empty detail drops both the detail and its separator, so the kind is followed directly by
    // the function.
    if (!detail.empty()) {
        text.append(" : ").append(detail);
    }
    return text.append(" : ")
        .append(function)
        .append(" : ")
        .append(path)
        .append(" : Line ")
        .append(std::to_string(line));
}

std::string FormatMissingChild(std::string_view child, std::string_view function,
                               std::string_view path, int line)
{
    // The missing child's name goes into the detail, after the fixed "Null Pointer" wording.
    return FormatExceptionText(kRuntimeError,
                               std::string("Null Pointer : Can not find child ").append(child),
                               function, path, line);
}

std::string FormatFailedResult(int32_t code, const char* function, const char* path, int line)
{
    // The detail here is "SVRESULT = <hex>", e.g. code 5 gives "SVRESULT = 5".
    return FormatExceptionText(kFailedResult, FormatResultCode(code), function, path, line);
}

} // namespace SV
