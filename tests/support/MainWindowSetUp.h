// What a test of the application's own main window on an X display starts from: the settings go
// to a folder of the test's own, a connection to the display, and a control factory that takes
// its skin from a file in that folder.
#pragma once

#include "ControlBase/ControlFactory.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "Utilities/Storage/StringT.h"
#include "Windows/OSWindowContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace svtest {

class MainWindowSetUp
{
public:
    MainWindowSetUp()
    {
        environment.Set("XDG_CONFIG_HOME", folder.Path().c_str());
        context = SV::OSWindowContext::Open([](int32_t) { return false; });
    }

    // Writes the skin into the folder and makes its first skin the factory's current one. Fails
    // the test when the factory does not take it: call it under ASSERT_NO_FATAL_FAILURE.
    void LoadSkin(const std::string& skin)
    {
        folder.WriteFile("Skins.xml", skin);
        ASSERT_EQ(factory->LoadSkins(SV::WideString(folder.Join("Skins.xml").c_str())), 0);
        ASSERT_EQ(factory->SetCurrentSkinIndex(0), 0);
    }

    TempFolder folder;
    ScopedEnvironment environment;
    // Null without an X display.
    std::unique_ptr<SV::OSWindowContext> context;
    SV::RCPtr<SV::LControlFactory> factory{new SV::LControlFactory(u"PresetEditor")};
};

} // namespace svtest
