/*
 * Tests the GDI renderer presenting to a real X window. It opens a bare window, creates a renderer
 * and window context for it, and skips the test when no display exists. Frame replaces the
 * context's dirty region and draws between RenderStart and RenderFinish. Showing then reads the
 * window back as rows of '#' and '.', compared against Picture's map of the expected rectangles.
 * The tests check that only dirty rectangles reach the window, that the kept picture repaints
 * invalidated areas, and that an offscreen-only context is never shown.
 */
#include "BareWindow.h"
#include "Renderer/Gdi/GDIRenderContextInfo.h"
#include "Renderer/Gdi/GDIRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using SV::RCPtr;

constexpr int32_t kWidth = 80;
constexpr int32_t kHeight = 60;
// Showing compares against only the low 24 bits, so window pixels are expected to read back with a
// clear top byte.
constexpr uint32_t kGreen = 0xFF00C000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

SV::ColorT Color(uint32_t argb)
{
    SV::ColorT color;
    color.FromARGB(argb);
    return color;
}

class GDIPresentingX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Open returns null when there is no X display, and the test is then skipped.
        mWindow = svp::BareWindow::Open(kWidth, kHeight);
        if (!mWindow) {
            GTEST_SKIP() << "no X display";
        }
        mRenderer = SV::LRenderer::Create(1, {0, 0, kWidth, kHeight}, mWindow->GetHandle());
        // A third argument of 0 makes the window context; NeverPresentsAnOffscreenOnlyContext
        // passes 1 to get the offscreen one.
        ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, mWindow->GetHandle(), 0,
                                                   mContext),
                  0);
    }

    void Frame(const RCPtr<SV::LRenderContextInfo>& context,
               const std::vector<SV::RectRegion::Edges>& dirty, const std::function<void()>& draw)
    {
        // Cleared first so that only this frame's rectangles are dirty.
        context->GetRegion().Clear();
        for (const SV::RectRegion::Edges& rect : dirty) {
            context->GetRegion().AddRect(rect);
        }
        mRenderer->RenderStart(context);
        draw();
        mRenderer->RenderFinish(context);
    }

    // Which of the window's pixels show the colour, as a picture of '#' and '.' rows.
    std::vector<std::string> Showing(uint32_t argb) const
    {
        const std::vector<uint32_t> pixels = mWindow->ReadPixels(0, 0, kWidth, kHeight);
        std::vector<std::string> rows;
        for (int32_t y = 0; y < kHeight; ++y) {
            std::string row;
            for (int32_t x = 0; x < kWidth; ++x) {
                row +=
                    pixels[static_cast<size_t>(y) * kWidth + x] == (argb & 0xFFFFFFu) ? '#' : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Edges are half-open: {10, 10, 30, 20} marks columns 10 to 29 in rows 10 to 19, a 20 x 10
    // block.
    static std::vector<std::string> Picture(const std::vector<SV::RectRegion::Edges>& rects)
    {
        std::vector<std::string> rows(kHeight, std::string(kWidth, '.'));
        for (const SV::RectRegion::Edges& r : rects) {
            for (int32_t y = r.top; y < r.bottom; ++y) {
                for (int32_t x = r.left; x < r.right; ++x) {
                    rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
                }
            }
        }
        return rows;
    }

    std::unique_ptr<svp::BareWindow> mWindow;
    RCPtr<SV::LRenderer> mRenderer;
    RCPtr<SV::LRenderContextInfo> mContext;
};

TEST_F(GDIPresentingX11Test, PresentsOnlyTheRegionAndRetainsThePictureForLaterFrames)
{
    // The virtual X server of the tests shares memory: the window's picture is drawn where the
    // server reads it, and presenting sends no pixels.
    const RCPtr<SV::LGDIRenderContextInfo> gdi(mContext);
    ASSERT_TRUE(gdi);
    // A window context draws into a picture shared with the server.
    EXPECT_NE(gdi->GetCurrentSurface()->GetSharedPicture(), nullptr);

    Frame(mContext, {{0, 0, kWidth, kHeight}}, [&] {
        mRenderer->FillRect({0, 0, kWidth, kHeight}, Color(kGreen), true);
    });
    EXPECT_EQ(Showing(kGreen), Picture({{0, 0, kWidth, kHeight}}));

    // Blue is drawn everywhere, but only the two dirty rectangles reach the window.
    Frame(mContext, {{10, 10, 30, 20}, {50, 40, 60, 55}}, [&] {
        mRenderer->FillRect({0, 0, kWidth, kHeight}, Color(kBlue), true);
    });
    // Only blue pixels are checked, so the rest of the window may still show green.
    EXPECT_EQ(Showing(kBlue), Picture({{10, 10, 30, 20}, {50, 40, 60, 55}}));

    // An area the system alone invalidated is shown again from the kept picture, without
    // drawing.
    Frame(mContext, {{0, 50, 20, 60}}, [] {});
    // The third frame draws nothing, yet its rectangle shows blue: the kept picture had been
    // filled blue everywhere in the second frame.
    EXPECT_EQ(Showing(kBlue), Picture({{10, 10, 30, 20}, {50, 40, 60, 55}, {0, 50, 20, 60}}));
}

TEST_F(GDIPresentingX11Test, NeverPresentsAnOffscreenOnlyContext)
{
    // The window is first made green, so blue leaking from the offscreen frame would be visible.
    Frame(mContext, {{0, 0, kWidth, kHeight}}, [&] {
        mRenderer->FillRect({0, 0, kWidth, kHeight}, Color(kGreen), true);
    });

    RCPtr<SV::LRenderContextInfo> offscreen;
    ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, mWindow->GetHandle(), 1,
                                               offscreen),
              0);
    Frame(offscreen, {{0, 0, kWidth, kHeight}}, [&] {
        mRenderer->FillRect({0, 0, kWidth, kHeight}, Color(kBlue), true);
    });
    EXPECT_EQ(Showing(kGreen), Picture({{0, 0, kWidth, kHeight}}));
    // Its pictures are never shown: they stay in the program's own memory.
    EXPECT_EQ(RCPtr<SV::LGDIRenderContextInfo>(offscreen)->GetCurrentSurface()->GetSharedPicture(),
              nullptr);
}

} // namespace
