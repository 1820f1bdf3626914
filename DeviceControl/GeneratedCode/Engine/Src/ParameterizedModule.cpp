/*
 * Base behaviour of a module in the parameter tree: it records its parent, first id and reserved
 * value, and by default passes writes, reads, cached values and relays up the parent chain. A
 * module with no parent ends the chain with -1, E_FAIL or an empty variant. Local reads and writes
 * are allowed only when mRouteToParent is set; otherwise they throw a logic error.
 */
#include "ParameterizedModule.h"

#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "ResultCodes.h"

#include <stdexcept>
#include <string>

namespace {

// Logic errors raised here report this path as their source.
constexpr const char* kSourcePath =
    "DeviceControl\\GeneratedCode\\Engine\\Inc\\RootModuleInterface";

} // namespace

LParameterizedModule::~LParameterizedModule() = default;

void LParameterizedModule::ThrowLogicError(std::string_view detail, std::string_view function,
                                           std::string_view path, int line)
{
    throw SV::Exception<std::logic_error>(
        SV::FormatExceptionText(SV::kLogicError, detail, function, path, line));
}

// Only records the module's place in the tree; IDevice and IRootModule store these values first,
// then attach their children.
void LParameterizedModule::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                           int32_t reserved)
{
    mParent = parent;
    mFirstParamID = firstParamID;
    mReserved = reserved;
}

// The const lookup answers through the non-const one, so one override of GetModuleForParamID
// serves both.
SV::ConstRCPtr<LParameterizedModule>
LParameterizedModule::GetModuleForParamIDConst(int32_t id) const
{
    return const_cast<LParameterizedModule*>(this)->GetModuleForParamID(id);
}

// A plain module answers for any id it is asked about; parents override this to pick the owning
// child.
SV::RCPtr<LParameterizedModule> LParameterizedModule::GetModuleForParamID(int32_t /*id*/)
{
    return SV::RCPtr<LParameterizedModule>(this);
}

int32_t LParameterizedModule::SetParamValueLocal(const SV::ParamDescriptor& descriptor,
                                                 const SV::Variant& value, bool /*fromDevice*/)
{
    if (!mRouteToParent) {
        ThrowLogicError({}, "LParameterizedModule::SetParamValueLocal", kSourcePath, 102);
    }
    // An unattached module has nowhere to send the write, so it answers -1.
    return mParent != nullptr ? mParent->SetParamValueToParent(descriptor, value) : -1;
}

SV::Variant LParameterizedModule::GetParamValueLocal(const SV::ParamDescriptor& descriptor) const
{
    if (!mRouteToParent) {
        ThrowLogicError({}, "LParameterizedModule::GetParamValueLocal", kSourcePath, 116);
    }
    return mParent != nullptr ? mParent->GetParamValueFromParent(descriptor) : SV::Variant();
}

// Each level passes the write on, unless an override answers first; the module with no parent ends
// the chain with -1.
int32_t LParameterizedModule::SetParamValueToParent(const SV::ParamDescriptor& descriptor,
                                                    const SV::Variant& value)
{
    return mParent != nullptr ? mParent->SetParamValueToParent(descriptor, value) : -1;
}

SV::Variant
LParameterizedModule::GetParamValueFromParent(const SV::ParamDescriptor& descriptor) const
{
    return mParent != nullptr ? mParent->GetParamValueFromParent(descriptor) : SV::Variant();
}

SV::Variant LParameterizedModule::GetParamValueDefault(int32_t /*id*/) const
{
    return {};
}

void LParameterizedModule::OnDeviceConnected()
{}

void LParameterizedModule::OnReservedEvent()
{}

// Answers 1 for every query unless overridden.
int32_t LParameterizedModule::ReservedQuery(int32_t /*query*/)
{
    return 1;
}

// A relay enters as A and travels upward as B, so each ancestor sees it through ReservedRelayB.
void LParameterizedModule::ReservedRelayA(int32_t first, int32_t second, int32_t third,
                                          int32_t fourth)
{
    if (mParent != nullptr) {
        mParent->ReservedRelayB(first, second, third, fourth);
    }
}

void LParameterizedModule::ReservedRelayB(int32_t first, int32_t second, int32_t third,
                                          int32_t fourth)
{
    if (mParent != nullptr) {
        mParent->ReservedRelayB(first, second, third, fourth);
    }
}

int32_t LParameterizedModule::SetCachedParamValue(const SV::ParamDescriptor& descriptor,
                                                  const SV::Variant& value)
{
    // The cache is reached where an override ends the chain; a module with no parent gives E_FAIL.
    return mParent != nullptr ? mParent->SetCachedParamValue(descriptor, value) : E_FAIL;
}

SV::Variant LParameterizedModule::GetCachedParamValue(const SV::ParamDescriptor& descriptor) const
{
    return mParent != nullptr ? mParent->GetCachedParamValue(descriptor) : SV::Variant();
}

SV::RCPtr<LParameterizedModule> LParameterizedModule::GetParent() const
{
    return SV::RCPtr<LParameterizedModule>(mParent);
}

// Follows parent pointers to the top; a module with no parent is its own root.
SV::RCPtr<LParameterizedModule> LParameterizedModule::GetRoot()
{
    LParameterizedModule* root = this;
    while (root->mParent != nullptr) {
        root = root->mParent;
    }
    return SV::RCPtr<LParameterizedModule>(root);
}
