// Pieces of the editor's skin for the tests: the main control with its device view, the edit
// panels with the items of their combo boxes and the bank panel, built up from a few helpers so
// that a test can leave one out.
#pragma once

#include <string>

namespace svtest {

inline std::string UpDownSkin(const std::string& name)
{
    return R"(<SubControl Class="Framework.NumericUpDown" Name=")" + name +
           R"(" XSizeAbs="100" YSizeAbs="20"><Skin Name=")" + name + R"(">
  <SubControl Class="Framework.TextBox" Name="textBox" XSizeAbs="80" YSizeAbs="20"/>
  <SubControl Class="Framework.Button" Name="buttonUp" XPositionAbs="80" XSizeAbs="20" YSizeAbs="10"/>
  <SubControl Class="Framework.Button" Name="buttonDown" XPositionAbs="80" YPositionAbs="10" XSizeAbs="20" YSizeAbs="10"/>
</Skin></SubControl>
)";
}

inline std::string ContainerSkin(const std::string& className, const std::string& name,
                                 const std::string& children)
{
    return R"(<SubControl Class=")" + className + R"(" Name=")" + name +
           R"(" XSizeAbs="300" YSizeAbs="100"><Skin Name=")" + name + R"(">
)" + children +
           "</Skin></SubControl>\n";
}

inline std::string TransposePanelSkin()
{
    return ContainerSkin(
        "PresetEditor.TransposePanel", "transposePanel",
        ContainerSkin("PresetEditor.Octave", "octave", UpDownSkin("octaveNumericUpDown")) +
            ContainerSkin("PresetEditor.Transpose", "transpose",
                          UpDownSkin("transposeNumericUpDown")));
}

inline std::string ComboBoxSkin(const std::string& name)
{
    return R"(<SubControl Class="Framework.ComboBox" Name=")" + name +
           R"(" XSizeAbs="100" YSizeAbs="20"><Skin Name=")" + name + R"(">
  <SubControl Class="Framework.ListBox" Name="listBox" IsVisible="False" XSizeAbs="100" YSizeAbs="80">
    <Skin Name="listBox"><SubControl Class="Framework.ListBoxItem" Name="templateItem" XSizeAbs="100" YSizeAbs="18"/></Skin>
  </SubControl></Skin></SubControl>
)";
}

// The items of a combo box of the panel class, "ITEM.00" onwards.
inline std::string ComboItems(const std::string& panelClass, const std::string& box, int count)
{
    std::string table = "<StringTable ID=\"" + panelClass + "|" + box + "\">";
    for (int i = 0; i < count; ++i) {
        const std::string id = (i < 10 ? "ITEM.0" : "ITEM.") + std::to_string(i);
        table += "<String ID=\"" + id + "\"><Locale LCID=\"0x0009\">item" + std::to_string(i) +
                 "</Locale></String>";
    }
    return table + "</StringTable>\n";
}

// The arpeggiator panel's combo boxes with as many items as the editor's string tables give them.
struct ComboBoxItems
{
    const char* name;
    int items;
};
inline constexpr ComboBoxItems kArpeggiatorBoxes[] = {
    {"arpModeComboBox", 6},         {"noteRepeatTimeDivisionComboBox", 8},
    {"noteRepeatClockComboBox", 2}, {"arpLatchComboBox", 2},
    {"swingTypeComboBox", 6},       {"tapTempComoBox", 3},
    {"arpOctaveComboBox", 4}};

inline std::string ArpeggiatorPanelSkin()
{
    std::string children =
        UpDownSkin("tempoNumericUpDown") +
        R"(<SubControl Class="Framework.Button" Name="arpEnabledButton" XSizeAbs="20" YSizeAbs="20"/>)";
    for (const auto& box : kArpeggiatorBoxes) {
        children += ComboBoxSkin(box.name);
    }
    return ContainerSkin("PresetEditor.Arpeggiator", "arpeggiator", children);
}

inline std::string ChannelPanelSkin()
{
    return ContainerSkin("PresetEditor.ChannelCommType", "commType",
                         ComboBoxSkin("midiChannelComboBox"));
}

// The items of the channel box and of the arpeggiator's boxes.
inline std::string ComboPanelStrings()
{
    std::string strings = ComboItems("PresetEditor.ChannelCommType", "midiChannelComboBox", 16);
    for (const auto& box : kArpeggiatorBoxes) {
        strings += ComboItems("PresetEditor.Arpeggiator", box.name, box.items);
    }
    return strings;
}

// The bank panel with its nine buttons, less the one named `missing`.
inline std::string BankPanelSkin(const std::string& missing = "")
{
    std::string buttons;
    for (const char* name :
         {"getProgram1", "getProgram2", "getProgram3", "getProgram4", "sendProgram1",
          "sendProgram2", "sendProgram3", "sendProgram4", "sendToRam"}) {
        if (name != missing) {
            buttons += std::string(R"(<SubControl Class="Framework.Button" Name=")") + name +
                       R"(" XSizeAbs="20" YSizeAbs="20"/>)" + "\n";
        }
    }
    return ContainerSkin("PresetEditor.ProgramBankPanel", "programBankPanel", buttons);
}

// The skin "Default" with "mainControl" over a device view of these children, and other
// top-level controls after it.
inline std::string MainControlSkin(const std::string& viewChildren, bool withView = true,
                                   const std::string& otherTopControls = "")
{
    const std::string view =
        withView ? ContainerSkin("PresetEditor.MainControl.DeviceView", "viewDevice", viewChildren)
                 : std::string();
    return R"(<Skin Name="Default"><SubControl Class="PresetEditor.MainControl" Name="mainControl" XSizeAbs="1200" YSizeAbs="720"><Skin Name="mainControl">
)" + view + "</Skin></SubControl>" +
           otherTopControls + "</Skin>\n";
}

} // namespace svtest
