// The transpose panel ("PresetEditor.Transpose"): a numeric up-down whose value, plus its field's
// bias, is the program's transpose value (range and bias in ProgramLayout.h).
#pragma once

#include "ProgramLayout.h"
#include "RootModuleInterface.h"
#include "SignedByteEditPanel.h"

struct TransposePanelTraits
{
    static constexpr const char16_t* kUpDownName = u"transposeNumericUpDown";
    static constexpr const char* kUpDownNameText = "transposeNumericUpDown";
    static constexpr uint32_t kValueSize = ProgramLayout::Transpose::kSize;
    static constexpr const ProgramLayout::Field& kField = ProgramLayout::Transpose::kSemitones;
    static constexpr const char* kInitializeFunction = "LTransposeEditPanel::Initialize";
    static constexpr const char* kSourcePath = "UI\\TransposeEditPanel";
};

class LTransposeEditPanel : public LSignedByteEditPanel<ITranspose, TransposePanelTraits>
{
public:
    LTransposeEditPanel(const SV::RCPtr<SV::LControl>& parent, const SV::WideString& name,
                        bool mostDerived = true);

    static SV::RCPtr<SV::LControl>
    CreateControl(const SV::RCPtr<SV::LControl>& parent,
                  const SV::ConstRCPtr<SV::LControlDescriptor>& descriptor);
};
