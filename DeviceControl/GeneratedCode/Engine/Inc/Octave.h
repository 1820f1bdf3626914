// The keyboard's octave shift, a value of the program (see ProgramLayout.h).
#pragma once

#include "LeafModule.h"
#include "ProgramLayout.h"

#include <cstdint>

// What the leaf template needs of the value: its place and default come from the program's
// layout; the names are the ones its errors carry.
struct OctaveLayout
{
    static constexpr int32_t kParamOffset = ProgramLayout::Octave::kIdOffset;
    static constexpr const auto& kDefaultValue = ProgramLayout::Octave::kDefaultValue;
    static constexpr const char* kClassName = "LOctave";
    static constexpr const char* kSourceFile = "Octave";
};

extern template class LLeafModule<IOctave, OctaveLayout>;

class LOctave : public LLeafModule<IOctave, OctaveLayout>
{
public:
    // A new, unattached module.
    static SV::RCPtr<LOctave> Create();

private:
    LOctave() = default;
};
