// The application with the OpenGL back end on a skin that names a font family the system does not
// have: the text is measured and drawn with the file of the desktop's font instead.
#include "ControlBase/Control.h"
#include "ControlBase/ControlFactory.h"
#include "Controls/ControlTypes.h"
#include "FakeDesktop.h"
#include "MainWindowSetUp.h"
#include "Renderer/Font.h"
#include "Renderer/FontRenderer/FontFileInfo.h"
#include "Renderer/Renderer.h"
#include "TestFrameworkApp.h"
#include "Windows/OSWindowContext.h"
#include "Windows/RootWindow.h"
#include "Windows/WindowOSServices.h"

#include <gtest/gtest.h>

namespace {

// The test application held to the OpenGL back end. Its CreateMainWindow calls the base template's
// own directly, so the window and its renderer are made by the platform layer and not by whatever
// TestFrameworkApp does in between.
class OpenGLTestApp : public svtest::TestFrameworkApp
{
public:
    using svtest::TestFrameworkApp::TestFrameworkApp;
    int32_t GetRendererType() override { return SV::LRenderer::kTypeOpenGL; }
    int32_t CreateMainWindow(int32_t rendererType) override
    {
        return SV::LApplicationBase<svtest::TestFrameworkApp>::CreateMainWindow(rendererType);
    }
};

// The skin's default font and the label's own both name a family the system lacks, so the lookup
// has to fall back. The label is 200 by 30 at 10, 10 inside a panel held to exactly 240 by 60. The
// text is drawn black on the light part.
constexpr const char* kSkin = R"(<Skin_Definitions>
  <Application Name="PresetEditor"/>
  <Colorizers>
    <Colorizer Name="Black" ColorType="SolidFill" Color="FF000000"/>
    <Colorizer Name="Light" ColorType="SolidFill" Color="FFE0E0E0"/>
  </Colorizers>
  <Parts>
    <Part Name="Black" Width="1" Height="1" ResizeType="Stretch" ColorizerName="Black"/>
    <Part Name="Light" Width="1" Height="1" ResizeType="Stretch" ColorizerName="Light"/>
  </Parts>
  <Looks>
    <Look Name="Plain"/>
    <Look Name="Text">
      <ClientPart Name="Light" OffsetLeft="0" OffsetTop="0" OffsetRight="0" OffsetBottom="0"/>
      <TextProperties TextLeftRel="0" TextLeftAbs="2" TextRightRel="1" TextRightAbs="-2"
                      TextHAlign="0" TextTopRel="0" TextTopAbs="0" TextBottomRel="1"
                      TextBottomAbs="0" TextVAlign="0.5" TextForegroundPart="Black"/>
    </Look>
  </Looks>
  <LookLists>
    <LookList Name="Plain" NumLooks="1"><Look Name="Plain" Index="0"/></LookList>
    <LookList Name="Text" NumLooks="1"><Look Name="Text" Index="0"/></LookList>
  </LookLists>
  <Skins>
    <Skin Name="Default" FontName="No Such Family Anywhere" FontSize="12">
      <SubControl Class="Framework.Panel" Name="mainControl"
                  XPositionToControl="Screen" XPositionAbs="0" YPositionToControl="Screen" YPositionAbs="0"
                  XSizeToControl="Self" XSizeAbs="240" YSizeToControl="Self" YSizeAbs="60"
                  XMinSizeToControl="Self" XMinSizeAbs="240" YMinSizeToControl="Self" YMinSizeAbs="60"
                  XMaxSizeToControl="Self" XMaxSizeAbs="240" YMaxSizeToControl="Self" YMaxSizeAbs="60">
        <Skin Name="mainControl" LookList="Plain">
          <SubControl Class="Framework.Label" Name="label" XPositionAbs="10" YPositionAbs="10"
                      XSizeAbs="200" YSizeAbs="30" FontName="No Such Family Anywhere" FontSize="12">
            <Skin Name="label" LookList="Text"/>
          </SubControl>
        </Skin>
      </SubControl>
    </Skin>
  </Skins>
</Skin_Definitions>
)";

TEST(FontFallbackX11, TheOpenGLBackEndDrawsAMissingSkinFamilyWithTheDesktopsFontFile)
{
    svtest::MainWindowSetUp setUp;
    // Every later step needs a live X connection, so the test ends here without one.
    if (!setUp.context) {
        GTEST_SKIP() << "no X display";
    }
    svtest::FakeDesktop desktop;
    ASSERT_NO_FATAL_FAILURE(setUp.LoadSkin(kSkin));
    // The Panel and Label classes have to be registered before the main window is made, or the
    // skin's SubControls could not be built.
    SV::RegisterFrameworkControlTypes(*setUp.factory);
    SV::RCPtr<OpenGLTestApp> app(new OpenGLTestApp(setUp.factory));
    ASSERT_EQ(app->CreateMainWindow(app->GetRendererType()), 0);
    const SV::RCPtr<SV::IRootWindow> rootWindow = *app->GetRootWindows().At(0);
    const SV::RCPtr<SV::LRenderer> renderer = rootWindow->GetRenderer();
    ASSERT_TRUE(renderer);
    // If another back end were picked, the measurement below would say nothing about GL.
    ASSERT_EQ(renderer->GetRendererType(), SV::LRenderer::kTypeOpenGL);
    auto* root = dynamic_cast<SV::LRootWindow*>(rootWindow.Get());
    ASSERT_TRUE(root);
    // Setting the main control builds the skin's control tree; only after that can the label be
    // found by name.
    ASSERT_GE(root->SetMainControlByName(app->GetMainControlName()), 0);
    ASSERT_TRUE(root->GetMainControl());
    const SV::RCPtr<SV::LControl> label = root->GetMainControl()->FindChildControl(u"label");
    ASSERT_TRUE(label && label->GetFont());
    // The font object still reports the family that was asked for. The fallback happens at the
    // level of the file behind it, which is compared at the end.
    ASSERT_TRUE(label->GetFont()->GetFamilyName().EqualsText(u"No Such Family Anywhere"));

    // The window is shown and painted with the label's text, then the text is measured.
    label->SetText(u"Tempo 120");
    rootWindow->GetWindowServices()->Show(5);
    rootWindow->RedrawAll();
    setUp.context->GetWindows().Sync();
    // PumpOne(0) returns true while it still handles something. Draining the queue lets the show
    // and paint finish before anything is measured.
    while (setUp.context->GetLoop().PumpOne(0)) {
    }
    // A width above 30 for nine characters at size 12 shows that the glyphs had real advances.
    EXPECT_GT(renderer->MeasureText(u"Tempo 120", label->GetFont()).width, 30.0f);

    SV::WideString desktopFace;
    float size = 0.0f;
    int32_t style = 0;
    // Only the desktop's face name is used; the size and style it returns are ignored.
    ASSERT_EQ(app->GetDefaultFont(desktopFace, size, style), 0);
    // The label's font and the desktop face, asked for at the label's size 12 and style 0, must
    // come from one file.
    EXPECT_EQ(SV::LFontFileInfo::GetFileID(label->GetFont()),
              SV::LFontFileInfo::GetFileID(SV::LFont::GetFont(desktopFace, 12.0f, 0)));

    // Shutdown closes the windows and the GL renderer while setUp's X context is still open. The
    // pointer is released before setUp goes.
    app->Shutdown();
    app = nullptr;
}

} // namespace
