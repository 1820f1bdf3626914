// Every field of every value of the program at both ends of its range goes from its panel into a
// program file and back, and to the keyboard and back, unchanged. The cases come from the
// program's layout, so a value added there is covered here; what the file and the keyboard hold
// is checked against byte positions written out below, apart from the layout on purpose.

#include "DriverCommon/PresetFile.h"
#include "PresetEditorCommon/MidiManager.h"
#include "ProgramLayout.h"

#include "EditorSkinFixture.h"
#include "EditorSkins.h"
#include "KeyboardSimulator.h"
#include "MidiCaptureRecorder.h"

#include "DriverCommon/MainControl.h"
#include "Notification/NotificationNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using SV::RCPtr;

// Where each value's bytes lie in the keyboard's program, by id, as the keyboard keeps them.
constexpr size_t kKeyboardOffsets[] = {0, 2, 3, 13};
// The slot the trips go through.
constexpr int32_t kSlot = 1;

// The control of each panel whose change sends the panel's whole value, by id.
const struct
{
    const char16_t* name;
    const char16_t* notification;
} kSenders[] = {{u"midiChannelComboBox", SV::kNidSelectionChange},
                {u"octaveNumericUpDown", SV::kNidValueChange},
                {u"arpModeComboBox", SV::kNidSelectionChange},
                {u"transposeNumericUpDown", SV::kNidValueChange}};

SV::Variant Blob(const Bytes& bytes)
{
    SV::Variant value;
    value.SetBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return value;
}

struct Case
{
    int32_t id;
    std::string name;
    Bytes bytes;
};

// A value with every field at its lowest, or at its highest, stored number.
Bytes AtEnds(const ProgramLayout::Value& value, bool highest)
{
    Bytes bytes(value.Size());
    for (const ProgramLayout::Field& field : value.fields) {
        ProgramLayout::WriteField(field, highest ? field.max : field.min, bytes);
    }
    return bytes;
}

// For each value: every field at its lowest, every field at its highest, and, so that a field
// read from a neighbour's bytes shows, each field alone at its highest.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const ProgramLayout::Value& value : ProgramLayout::kValues) {
        cases.push_back(
            {value.idOffset, std::string(value.name) + ", all lowest", AtEnds(value, false)});
        cases.push_back(
            {value.idOffset, std::string(value.name) + ", all highest", AtEnds(value, true)});
        if (value.fields.size() < 2) {
            continue;
        }
        for (const ProgramLayout::Field& field : value.fields) {
            Bytes bytes = AtEnds(value, false);
            ProgramLayout::WriteField(field, field.max, bytes);
            cases.push_back(
                {value.idOffset, std::string(value.name) + ", highest " + field.meaning, bytes});
        }
    }
    return cases;
}

class ProgramLayoutRoundTripTest : public svtest::EditorSkinFixture
{
protected:
    static void SetUpTestSuite() { svtest::UseOnlyInProcessMidiDevices(); }

    void SetUp() override
    {
        Load(svtest::MainControlSkin(svtest::ChannelPanelSkin() + svtest::TransposePanelSkin() +
                                     svtest::ArpeggiatorPanelSkin()),
             svtest::ComboPanelStrings());
        main = RCPtr<SV::LMainControl>(CreateWindow(u"mainControl"));
        ASSERT_TRUE(main);
        manager->SetReplyTimeout(2000);
    }

    // A value from the engine, as the main control applies it.
    void Apply(int32_t id, const Bytes& bytes)
    {
        main->ApplyParamValue(SV::ParamDescriptor(id), Blob(bytes));
    }

    // The value the panel sends for what its controls show now.
    Bytes PanelValue(int32_t id)
    {
        const RCPtr<SV::LControl> panel(main->GetDevice()->GetModuleForParamID(id));
        const RCPtr<SV::LControl> sender =
            panel ? panel->FindChildControl(kSenders[id].name) : RCPtr<SV::LControl>();
        EXPECT_TRUE(sender);
        if (!sender) {
            return {};
        }
        const size_t before = engine->SetCalls().size();
        sender->Notify(SV::CreateNotification(kSenders[id].notification, nullptr));
        const std::vector<svtest::ValueStoreEngine::SetCall> calls = engine->SetCalls();
        EXPECT_EQ(calls.size(), before + 1) << "the panel sends its value once";
        return calls.size() > before ? calls.back().bytes : Bytes();
    }

    // The engine's values as a program file holds them.
    SV::Array<SV::ParamValue> EngineValues()
    {
        SV::Array<SV::ParamValue> values;
        const std::vector<Bytes> stored = engine->Values();
        for (size_t id = 0; id < stored.size(); ++id) {
            values.Add(SV::ParamValue(static_cast<int32_t>(id), SV::Variant(), Blob(stored[id])));
        }
        return values;
    }

    RCPtr<SV::LMainControl> main;
    svtest::KeyboardSimulator keyboard;
    RCPtr<SV::LMidiManager> manager = SV::LMidiManager::Create();
};

TEST_F(ProgramLayoutRoundTripTest, EveryFieldAtEitherEndComesBackFromAFileAndFromTheKeyboard)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Another value of the same id, to be replaced by each trip.
        const Bytes other = c.bytes == AtEnds(ProgramLayout::kValues[c.id], false)
                                ? AtEnds(ProgramLayout::kValues[c.id], true)
                                : AtEnds(ProgramLayout::kValues[c.id], false);

        Apply(c.id, c.bytes);
        ASSERT_EQ(PanelValue(c.id), c.bytes) << "the panel shows the value as it is";

        std::vector<uint8_t> file;
        ASSERT_TRUE(SV::PresetFile::Encode(EngineValues(), file));
        Apply(c.id, other);
        SV::Array<SV::ParamValue> loaded;
        ASSERT_EQ(SV::PresetFile::Decode(file, loaded), SV::PresetFile::kLoaded);
        for (int32_t index = 0; index < loaded.GetCount(); ++index) {
            main->ApplyParamValue(loaded.At(index)->descriptor, loaded.At(index)->value);
        }
        EXPECT_EQ(PanelValue(c.id), c.bytes) << "through a program file";

        ASSERT_GE(manager->SendPresetToMidiDevice(kSlot), 0);
        const svtest::KeyboardSimulator::Program kept = keyboard.GetProgram(kSlot);
        const auto first = kept.begin() + static_cast<ptrdiff_t>(kKeyboardOffsets[c.id]);
        EXPECT_EQ(Bytes(first, first + static_cast<ptrdiff_t>(c.bytes.size())), c.bytes)
            << "where the keyboard keeps it";
        Apply(c.id, other);
        ASSERT_EQ(PanelValue(c.id), other);
        ASSERT_EQ(manager->GetPresetFromMidiDevice(kSlot), 0);
        Apply(c.id, engine->Values()[static_cast<size_t>(c.id)]);
        EXPECT_EQ(PanelValue(c.id), c.bytes) << "through the keyboard";
    }
}

} // namespace
