/*
 * Throws the logic error for an unshare that failed, with the pointee's class name both as the
 * detail and inside the reported function name.
 */
#include "ObjectBase/RCPtr.h"

#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "TypeNames.h"

namespace SV::detail {

void ThrowUnshareFailed(const std::type_info& pointee)
{
    const std::string typeName = svp::ClassTypeName(pointee);
    throw Exception<std::logic_error>(
        FormatExceptionText(kLogicError, typeName, "SV::ConstRCPtr<" + typeName + ">::Unshare",
                            "objectbase\\RefCountedObject", 369));
}

} // namespace SV::detail
