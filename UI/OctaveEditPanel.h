// The octave panel ("PresetEditor.Octave"): a numeric up-down whose value, plus its field's bias,
// is the program's octave shift value (range and bias in ProgramLayout.h).
#pragma once

#include "ProgramLayout.h"
#include "RootModuleInterface.h"
#include "SignedByteEditPanel.h"

struct OctavePanelTraits
{
    static constexpr const char16_t* kUpDownName = u"octaveNumericUpDown";
    static constexpr const char* kUpDownNameText = "octaveNumericUpDown";
    static constexpr uint32_t kValueSize = ProgramLayout::Octave::kSize;
    static constexpr const ProgramLayout::Field& kField = ProgramLayout::Octave::kShift;
    static constexpr const char* kInitializeFunction = "LOctaveEditPanel::Initialize";
    static constexpr const char* kSourcePath = "UI\\OctaveEditPanel";
};

class LOctaveEditPanel : public LSignedByteEditPanel<IOctave, OctavePanelTraits>
{
public:
    LOctaveEditPanel(const SV::RCPtr<SV::LControl>& parent, const SV::WideString& name,
                     bool mostDerived = true);

    static SV::RCPtr<SV::LControl>
    CreateControl(const SV::RCPtr<SV::LControl>& parent,
                  const SV::ConstRCPtr<SV::LControlDescriptor>& descriptor);
};
