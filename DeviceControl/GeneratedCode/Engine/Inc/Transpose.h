// The keyboard's transpose, a value of the program (see ProgramLayout.h).
#pragma once

#include "LeafModule.h"
#include "ProgramLayout.h"

#include <cstdint>

// What the leaf template needs of the value: its place and default come from the program's
// layout; the names are the ones its errors carry.
struct TransposeLayout
{
    static constexpr int32_t kParamOffset = ProgramLayout::Transpose::kIdOffset;
    static constexpr const auto& kDefaultValue = ProgramLayout::Transpose::kDefaultValue;
    static constexpr const char* kClassName = "LTranspose";
    static constexpr const char* kSourceFile = "Transpose";
};

extern template class LLeafModule<ITranspose, TransposeLayout>;

class LTranspose : public LLeafModule<ITranspose, TransposeLayout>
{
public:
    // A new, unattached module.
    static SV::RCPtr<LTranspose> Create();

private:
    LTranspose() = default;
};
