// The MIDI channel the keyboard sends on, a value of the program (see ProgramLayout.h).
#pragma once

#include "LeafModule.h"
#include "ProgramLayout.h"

#include <cstdint>

// What the leaf template needs of the value: its place and default come from the program's
// layout; the names are the ones its errors carry.
struct CommunicationTypeLayout
{
    static constexpr int32_t kParamOffset = ProgramLayout::CommunicationType::kIdOffset;
    static constexpr const auto& kDefaultValue = ProgramLayout::CommunicationType::kDefaultValue;
    static constexpr const char* kClassName = "LCommunicationType";
    static constexpr const char* kSourceFile = "CommunicationType";
};

extern template class LLeafModule<ICommunicationType, CommunicationTypeLayout>;

class LCommunicationType : public LLeafModule<ICommunicationType, CommunicationTypeLayout>
{
public:
    // A new, unattached module.
    static SV::RCPtr<LCommunicationType> Create();

private:
    LCommunicationType() = default;
};
