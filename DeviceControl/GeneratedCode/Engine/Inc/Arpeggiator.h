// The keyboard's arpeggiator settings, a value of the program (see ProgramLayout.h).
#pragma once

#include "LeafModule.h"
#include "ProgramLayout.h"

#include <cstdint>

// What the leaf template needs of the value: its place and default come from the program's
// layout; the names are the ones its errors carry.
struct ArpeggiatorLayout
{
    static constexpr int32_t kParamOffset = ProgramLayout::Arpeggiator::kIdOffset;
    static constexpr const auto& kDefaultValue = ProgramLayout::Arpeggiator::kDefaultValue;
    static constexpr const char* kClassName = "LArpeggiator";
    static constexpr const char* kSourceFile = "Arpeggiator";
};

extern template class LLeafModule<IArpeggiator, ArpeggiatorLayout>;

class LArpeggiator : public LLeafModule<IArpeggiator, ArpeggiatorLayout>
{
public:
    // A new, unattached module.
    static SV::RCPtr<LArpeggiator> Create();

private:
    LArpeggiator() = default;
};
