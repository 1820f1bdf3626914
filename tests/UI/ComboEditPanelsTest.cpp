/*
 * Checks how the channel and arpeggiator edit panels turn a blob parameter into combo-box
 * selections, a button state and a tempo, and how user changes go back to the engine as whole
 * blobs. The fixture loads one skin with both panels under the main control, plus string tables
 * that give each combo box its items, and reaches the panels through the main control's device.
 * Values come in through ApplyParamValue. The engine's recorded set calls show what the panels
 * send, and they stay empty unless the user changed a value or the panel had to correct one.
 */
#include "ArpeggiatorEditPanel.h"
#include "CommunicationTypeEditPanel.h"
#include "Notification/NotificationNames.h"

#include "EditorSkinFixture.h"
#include "EditorSkins.h"

#include "Controls/Button.h"
#include "Controls/ComboBox.h"
#include "Controls/NumericUpDown.h"
#include "DriverCommon/MainControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using SV::RCPtr;
using SetCall = svtest::ValueStoreEngine::SetCall;

// Both panels take their parameter as a blob variant, so this wraps the bytes that way; the size
// is narrowed to 32 bits.
SV::Variant Blob(const Bytes& bytes)
{
    SV::Variant value;
    value.SetBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return value;
}

class ComboEditPanelsTest : public svtest::EditorSkinFixture
{
protected:
    // A failed ASSERT here is fatal in SetUp, so gtest skips the test body.
    void SetUp() override
    {
        Load(svtest::MainControlSkin(svtest::ChannelPanelSkin() + svtest::ArpeggiatorPanelSkin()),
             svtest::ComboPanelStrings());
        main = RCPtr<SV::LMainControl>(CreateWindow(u"mainControl"));
        ASSERT_TRUE(main);
        channel = RCPtr<LCommunicationTypeEditPanel>(main->GetDevice()->GetCommunicationType());
        arpeggiator = RCPtr<LArpeggiatorEditPanel>(main->GetDevice()->GetArpeggiator());
        ASSERT_TRUE(channel && arpeggiator);
    }

    RCPtr<SV::LComboBox> Box(const RCPtr<SV::LControl>& panel, const char16_t* name) const
    {
        return RCPtr<SV::LComboBox>(panel->FindChildControl(name));
    }
    RCPtr<SV::LNumericUpDown> Tempo() const
    {
        return RCPtr<SV::LNumericUpDown>(arpeggiator->FindChildControl(u"tempoNumericUpDown"));
    }
    // In these tests parameter 0 is the channel and 2 the arpeggiator. A value that arrives this
    // way makes a set call only when the panel has to correct it.
    void Apply(int32_t id, const Bytes& bytes)
    {
        main->ApplyParamValue(SV::ParamDescriptor(id), Blob(bytes));
    }

    RCPtr<SV::LMainControl> main;
    RCPtr<LCommunicationTypeEditPanel> channel;
    RCPtr<LArpeggiatorEditPanel> arpeggiator;
};

// Byte 0 is the list index directly, so 09 shows item 9. A user pick of 15 is sent as 0F 00
// whatever byte 1 held. Blobs of one or three bytes fail, so the value is exactly two bytes.
TEST_F(ComboEditPanelsTest, TheChannelIsByteZeroAndByteOneIsSentAsZero)
{
    Apply(0, {0x09, 0x02});
    EXPECT_EQ(Box(channel, u"midiChannelComboBox")->GetSelectedIndex(), 9);
    EXPECT_TRUE(engine->SetCalls().empty());
    Box(channel, u"midiChannelComboBox")->SetSelectedIndex(15);
    EXPECT_EQ(engine->SetCalls(), (std::vector<SetCall>{{0, {0x0F, 0x00}}}));
    EXPECT_EQ(channel->SetParamValueLocal(SV::ParamDescriptor(0), Blob({0x01}), true), E_FAIL);
    EXPECT_EQ(channel->SetParamValueLocal(SV::ParamDescriptor(0), Blob({1, 0, 0}), true), E_FAIL);
}

// 20 is past the sixteen items and shows 15, and FF shows 0. Each correction is sent once, in the
// order the values came.
TEST_F(ComboEditPanelsTest, AChannelPastTheListShowsTheNearestAndIsSentBackOnce)
{
    Apply(0, {0x20, 0x02});
    EXPECT_EQ(Box(channel, u"midiChannelComboBox")->GetSelectedIndex(), 15);
    Apply(0, {0xFF, 0x02});
    EXPECT_EQ(Box(channel, u"midiChannelComboBox")->GetSelectedIndex(), 0);
    EXPECT_EQ(engine->SetCalls(), (std::vector<SetCall>{{0, {0x0F, 0x00}}, {0, {0x00, 0x00}}}));
}

// As read here: byte 0 is on/off; bytes 1 to 5 are the mode, time division, clock, latch and swing
// indexes; byte 6 holds the taps, where 04 shows index 2; bytes 7 and 8 are the tempo as high ×
// 128 + low (01 70 gives 128 + 112 = 240); byte 9 is the octave index.
TEST_F(ComboEditPanelsTest, AnArpeggiatorValueSetsEveryControl)
{
    Apply(2, {0x01, 0x05, 0x07, 0x01, 0x01, 0x05, 0x04, 0x01, 0x70, 0x03});
    EXPECT_EQ(RCPtr<SV::LButton>(arpeggiator->FindChildControl(u"arpEnabledButton"))
                  ->GetNormalizedValue(),
              1.0);
    const struct
    {
        const char16_t* box;
        int32_t index;
    } kShown[] = {{u"arpModeComboBox", 5},         {u"noteRepeatTimeDivisionComboBox", 7},
                  {u"noteRepeatClockComboBox", 1}, {u"arpLatchComboBox", 1},
                  {u"swingTypeComboBox", 5},       {u"tapTempComoBox", 2},
                  {u"arpOctaveComboBox", 3}};
    for (const auto& shown : kShown) {
        EXPECT_EQ(Box(arpeggiator, shown.box)->GetSelectedIndex(), shown.index);
    }
    EXPECT_EQ(Tempo()->GetValue(), 240.0);
    EXPECT_TRUE(engine->SetCalls().empty());
    EXPECT_EQ(arpeggiator->SetParamValueLocal(SV::ParamDescriptor(2), Blob(Bytes(9)), true),
              E_FAIL);
    EXPECT_EQ(arpeggiator->SetParamValueLocal(SV::ParamDescriptor(2), Blob(Bytes(11)), true),
              E_FAIL);
}

// Each of the six changes sends all ten bytes and keeps the earlier changes. The tempos go out as
// 01 70 for 240, 00 1E for 30 and 01 00 for 128, and the two clicks set byte 0 on and then off.
TEST_F(ComboEditPanelsTest, EachUserChangeSendsTheWholeValue)
{
    Apply(2, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x78, 0x00});
    Box(arpeggiator, u"arpModeComboBox")->SetSelectedIndex(5);
    for (const double tempo : {240.0, 30.0, 128.0}) {
        Tempo()->SetNormalizedValue(Tempo()->ValueToNormalized(tempo));
    }
    const RCPtr<SV::LButton> button(arpeggiator->FindChildControl(u"arpEnabledButton"));
    for (int click = 0; click < 2; ++click) {
        button->Notify(SV::CreateNotification(SV::kNidLeftClick, nullptr));
    }
    EXPECT_EQ(engine->SetCalls(),
              (std::vector<SetCall>{{2, {0, 5, 0, 0, 0, 0, 2, 0x00, 0x78, 0}},
                                    {2, {0, 5, 0, 0, 0, 0, 2, 0x01, 0x70, 0}},
                                    {2, {0, 5, 0, 0, 0, 0, 2, 0x00, 0x1E, 0}},
                                    {2, {0, 5, 0, 0, 0, 0, 2, 0x01, 0x00, 0}},
                                    {2, {1, 5, 0, 0, 0, 0, 2, 0x01, 0x00, 0}},
                                    {2, {0, 5, 0, 0, 0, 0, 2, 0x01, 0x00, 0}}}));
}

// Tempo 256 (02 00) shows the top value, 240. All corrections, including the on byte 02 sent as 01
// and seven taps sent as 04, go out in a single call.
TEST_F(ComboEditPanelsTest, FieldsPastTheirRangesShowTheNearestValueAndAreSentBackOnce)
{
    // Tempo 256, a negative mode, seven taps and an on byte of 2.
    Apply(2, {0x02, 0x80, 0x00, 0x00, 0x00, 0x00, 0x07, 0x02, 0x00, 0x00});
    EXPECT_EQ(Tempo()->GetValue(), 240.0);
    EXPECT_EQ(Box(arpeggiator, u"arpModeComboBox")->GetSelectedIndex(), 0);
    EXPECT_EQ(Box(arpeggiator, u"tapTempComoBox")->GetSelectedIndex(), 2);
    EXPECT_EQ(engine->SetCalls(),
              (std::vector<SetCall>{{2, {0x01, 0x00, 0, 0, 0, 0, 0x04, 0x01, 0x70, 0}}}));
}

// Any byte but 00 switches the arpeggiator on, 80 to FF as much as 01 to 7F; a byte other than
// 01 is sent back as 01.
TEST_F(ComboEditPanelsTest, EveryOnByteButZeroShowsTheArpeggiatorOn)
{
    const RCPtr<SV::LButton> button(arpeggiator->FindChildControl(u"arpEnabledButton"));
    const Bytes rest = {0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x78, 0x00};
    for (const uint8_t on : {0x00, 0x01, 0x02, 0x7F, 0x80, 0xC3, 0xFF}) {
        // Only the calls after callsBefore belong to this value, so a value that needs no
        // correction must add none.
        const size_t callsBefore = engine->SetCalls().size();
        Bytes value = {on};
        value.insert(value.end(), rest.begin(), rest.end());
        Apply(2, value);
        const uint8_t shown = on == 0x00 ? 0x00 : 0x01;
        EXPECT_EQ(button->GetNormalizedValue(), double(shown)) << int(on);
        const std::vector<SetCall> calls = engine->SetCalls();
        std::vector<SetCall> expected;
        if (on != shown) {
            Bytes sentBack = {shown};
            sentBack.insert(sentBack.end(), rest.begin(), rest.end());
            expected.push_back({2, sentBack});
        }
        EXPECT_EQ(std::vector<SetCall>(calls.begin() + ptrdiff_t(callsBefore), calls.end()),
                  expected)
            << int(on);
    }
}

} // namespace
