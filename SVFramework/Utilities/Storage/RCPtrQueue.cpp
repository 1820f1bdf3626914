#include "Utilities/Storage/RCPtrQueue.h"

#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "TypeNames.h"

#include <stdexcept>
#include <string>

namespace SV::detail {

void ThrowEmptyQueue(const std::type_info& item, uint32_t slots)
{
    // The instance is spelled without a space after the comma: "<class SV::LNotification,256>".
    const std::string function =
        "SV::RCPtrQueue<" + svp::ClassTypeName(item) + "," + std::to_string(slots) + ">::Dequeue";
    throw Exception<std::runtime_error>(
        FormatExceptionText(kRuntimeError, {}, function, "utilities\\Storage/RCPtrQueue", 104));
}

} // namespace SV::detail
