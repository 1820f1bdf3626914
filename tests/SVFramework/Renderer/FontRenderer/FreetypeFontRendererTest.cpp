/*
 * Tests the FreeType font renderer by giving it a recording glyph processor and checking font
 * metrics, glyph layout, glyph bitmap coverage, the maximum-width cut-off, and measuring. The
 * fixture points LFont's measurement source back at the renderer under test through
 * MeasurementDouble, so font metrics asked for while measuring come from that same renderer. The
 * destructor clears the source again, because the lambda captures the fixture and would otherwise
 * reach a destroyed renderer. One RecordingProcessor fills both constructor slots and is also
 * passed to RenderText, so its counters see measuring and rendering alike. Each test makes new
 * fonts through Font.
 */
#include "Renderer/FontRenderer/FreetypeFontRenderer.h"
#include "ExceptionText.h"
#include "Renderer/Font.h"
#include "Renderer/FontRenderer/FontFileInfo.h"
#include "Renderer/MeasurementRenderer.h"
#include "ResultCodes.h"
#include "Utilities/Graphics/PixelBuffer.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

namespace {

using SV::LGlyphProcessor;

// Keeps every glyph it is handed and asks for every glyph to be loaded.
class RecordingProcessor : public LGlyphProcessor
{
public:
    // Resets the bounds on every BeginText so GetTextBounds reports only the current run. It also
    // counts calls and keeps the flags, so tests can see which flags RenderText or MeasureText
    // passed on.
    void BeginText(const SV::ConstRCPtr<SV::LFont>& /*font*/, int32_t flags) override
    {
        ++begun;
        lastFlags = flags;
        bounds = {};
    }
    void EndText() override { ++ended; }
    int32_t LookupGlyph(SGlyphRecord& record) override
    {
        // Records each character before answering, so `looked` shows exactly what the renderer
        // asked about, each surrogate half included.
        looked.push_back(record.character);
        return kLoadAll;
    }
    void AddGlyph(SGlyphRecord& record) override
    {
        added.push_back(record);
        // The advance is in FreeType's 26.6 fixed point, so shifting by 6 keeps whole pixels: an
        // advance of 448 at pen 10 gives a right edge of 17.
        bounds.right = std::max(bounds.right, record.penX + (record.advanceX >> 6));
        // Ink above the baseline has a negative top, so the smallest top and the largest bottom
        // give the vertical extent of the run.
        bounds.top = std::min(bounds.top, static_cast<float>(record.box.top));
        bounds.bottom = std::max(bounds.bottom, static_cast<float>(record.box.bottom));
    }
    TextBounds GetTextBounds() const override { return bounds; }

    int begun = 0;
    int ended = 0;
    int32_t lastFlags = 0;
    std::vector<uint32_t> looked;
    std::vector<SGlyphRecord> added;
    TextBounds bounds;
};

// Measures fonts with the font renderer under test, as the application's renderer would.
class MeasurementDouble : public SV::LMeasurementRenderer
{
public:
    // Holds only a reference: the renderer must outlive the double.
    explicit MeasurementDouble(SV::LFontRenderer& renderer) : mRenderer(renderer) {}
    int32_t GetFontMetrics(const SV::ConstRCPtr<SV::LFont>& font, int32_t& height, int32_t& ascent,
                           int32_t& descent) override
    {
        return mRenderer.GetFontMetrics(font, height, ascent, descent);
    }
    SV::RectT<float> MeasureText(const SV::WideString& text,
                                 const SV::ConstRCPtr<SV::LFont>& font) override
    {
        return mRenderer.MeasureText(text, font);
    }

private:
    SV::LFontRenderer& mRenderer;
};

class FreetypeFontRendererTest : public testing::Test
{
protected:
    FreetypeFontRendererTest()
    {
        // The lambda dereferences mRenderer when it is called, not when it is set, so each request
        // gets a double over the fixture's current renderer.
        SV::LFont::SetMeasurementRendererSource([this] {
            return SV::RCPtr<SV::LMeasurementRenderer>(new MeasurementDouble(*mRenderer));
        });
    }
    ~FreetypeFontRendererTest() override { SV::LFont::SetMeasurementRendererSource(nullptr); }

    // Fonts of their own, so that no test sees another's measurements.
    static SV::RCPtr<SV::LFont> Font(const char16_t* family, float size, int32_t style = 0)
    {
        return SV::RCPtr<SV::LFont>(new SV::LFont(family, size, style));
    }

    // Declared before mRenderer so it is constructed first: the renderer's initializer reads it.
    SV::RCPtr<RecordingProcessor> mProcessor{new RecordingProcessor};
    SV::RCPtr<SV::LFreetypeFontRenderer> mRenderer{new SV::LFreetypeFontRenderer(
        SV::ConstRCPtr<LGlyphProcessor>(mProcessor), SV::ConstRCPtr<LGlyphProcessor>(mProcessor))};
};

TEST_F(FreetypeFontRendererTest, MetricsOfATwelvePointFontSpanAtLeastSixteenPixels)
{
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    ASSERT_EQ(mRenderer->GetFontMetrics(Font(u"DejaVu Sans", 12.0f), height, ascent, descent),
              S_OK);
    EXPECT_GE(height, 16);
    // Ascent lies above the baseline and is negative, and descent lies below it and is positive.
    // With an ascent of -12 and a descent of 4 the span is 16, which the height must reach.
    EXPECT_LT(ascent, 0);
    EXPECT_GT(descent, 0);
    EXPECT_GE(height, descent - ascent);
}

TEST_F(FreetypeFontRendererTest, LaysGlyphsOutLeftToRightWithTheirCoverage)
{
    const SV::RCPtr<SV::LFont> font = Font(u"DejaVu Sans", 12.0f);
    // A zero maximum width lays out the whole text. The result is the number of characters
    // consumed, here 3 for "Hi!".
    EXPECT_EQ(mRenderer->RenderText(u"Hi!", font, SV::ConstRCPtr<LGlyphProcessor>(mProcessor), 0,
                                    0.0f, 15),
              3);
    EXPECT_EQ(mProcessor->lastFlags, 15);
    ASSERT_EQ(mProcessor->added.size(), 3u);
    float pen = -1;
    for (const LGlyphProcessor::SGlyphRecord& glyph : mProcessor->added) {
        // Pen positions must rise strictly from glyph to glyph.
        EXPECT_GT(glyph.penX, pen);
        pen = glyph.penX;
        EXPECT_GT(glyph.advanceX, 0);
        EXPECT_LT(glyph.box.top, 0) << "ink above the baseline";
        ASSERT_TRUE(glyph.bitmap);
        // Each glyph bitmap is exactly as large as its ink box.
        EXPECT_EQ(glyph.bitmap->GetWidth(), glyph.box.right - glyph.box.left);
        EXPECT_EQ(glyph.bitmap->GetHeight(), glyph.box.bottom - glyph.box.top);
    }
    EXPECT_EQ(mProcessor->added[2].index, 2) << "the index is the position after the last glyph";
}

TEST_F(FreetypeFontRendererTest, SmallFontsRenderInOneBitExpandedToFullCoverage)
{
    // Renders one "O" at the given size and collects every distinct coverage value in its bitmap.
    // at(0) throws if no glyph was added.
    const auto levels = [this](float size) {
        mProcessor->added.clear();
        (void)mRenderer->RenderText(u"O", Font(u"DejaVu Sans", size),
                                    SV::ConstRCPtr<LGlyphProcessor>(mProcessor), 0, 0.0f, 15);
        std::set<int> values;
        const auto& bitmap = *mProcessor->added.at(0).bitmap;
        for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
            for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
                values.insert(*bitmap.GetPixelForRead(x, y));
            }
        }
        return values;
    };
    // At 7.5 the glyph holds only 0 and 255, a one-bit rendering spread to full coverage. At 8 it
    // holds intermediate levels, so the switch lies between the two sizes.
    EXPECT_EQ(levels(7.5f), (std::set<int>{0, 255}));
    EXPECT_GT(levels(8.0f).size(), 2u);
}

TEST_F(FreetypeFontRendererTest, CharactersWithoutGlyphsAreSkippedAndSurrogatesLookedUpAlone)
{
    // U+1F600 lies outside the BMP and takes two UTF-16 units (D83D, DE00). With U+E000 that makes
    // 3 units, which RenderText reports as consumed, although no glyph is added.
    const SV::WideString text = u"\uE000\U0001F600";
    EXPECT_EQ(mRenderer->RenderText(text, Font(u"DejaVu Sans", 12.0f),
                                    SV::ConstRCPtr<LGlyphProcessor>(mProcessor), 0, 0.0f, 3),
              3);
    // BeginText and EndText are still called once each for a run that yields no glyphs.
    EXPECT_EQ(mProcessor->begun, 1);
    EXPECT_EQ(mProcessor->ended, 1);
    EXPECT_TRUE(mProcessor->added.empty());
    EXPECT_EQ(mProcessor->looked, (std::vector<uint32_t>{0xE000, 0xD83D, 0xDE00}));
}

TEST_F(FreetypeFontRendererTest, AMaximumWidthEndsTheRunBeforeTheGlyphThatPassesIt)
{
    const SV::RCPtr<SV::LFont> font = Font(u"DejaVu Sans", 12.0f);
    // A 30-pixel limit stops the run early. The count consumed matches the glyphs added: at least
    // one, fewer than all eight.
    const int32_t consumed = mRenderer->RenderText(
        u"WWWWWWWW", font, SV::ConstRCPtr<LGlyphProcessor>(mProcessor), 0, 30.0f, 3);
    EXPECT_EQ(consumed, static_cast<int32_t>(mProcessor->added.size()));
    EXPECT_GT(mProcessor->added.size(), 0u);
    EXPECT_LT(mProcessor->added.size(), 8u);
}

TEST_F(FreetypeFontRendererTest, MeasuringAnEmptyTextGivesTheLineOfTheFont)
{
    const SV::RCPtr<SV::LFont> font = Font(u"DejaVu Sans", 12.0f);
    // An empty text measures one pixel wide and one font line high from the ascent. If the ascent
    // were -15 and the descent 4, y would be -15 and the height 19.
    const SV::RectT<float> measured = mRenderer->MeasureText(u"", font);
    EXPECT_EQ(measured.x, 0.0f);
    EXPECT_EQ(measured.y, static_cast<float>(font->GetAscent()));
    EXPECT_EQ(measured.width, 1.0f);
    EXPECT_EQ(measured.height, static_cast<float>(font->GetDescent() - font->GetAscent()));
    // MeasureText runs through the processor with flags of its own.
    EXPECT_EQ(mProcessor->lastFlags, 3);
}

// The application measures its fonts with a renderer of its own, whose line may be taller than
// FreeType's: the glyph cache places glyphs by the font's line, so measuring takes it too.
TEST_F(FreetypeFontRendererTest, MeasuringTakesTheLineTheApplicationMeasuredTheFontWith)
{
    // A fixed line: height 40 equals descent 10 minus ascent -30.
    class TallLine : public SV::LMeasurementRenderer
    {
    public:
        int32_t GetFontMetrics(const SV::ConstRCPtr<SV::LFont>& /*font*/, int32_t& height,
                               int32_t& ascent, int32_t& descent) override
        {
            height = 40;
            ascent = -30;
            descent = 10;
            return S_OK;
        }
        SV::RectT<float> MeasureText(const SV::WideString& /*text*/,
                                     const SV::ConstRCPtr<SV::LFont>& /*font*/) override
        {
            return {};
        }
    };
    // Replaces the fixture's source for this test only; the destructor still clears it.
    SV::LFont::SetMeasurementRendererSource(
        [] { return SV::RCPtr<SV::LMeasurementRenderer>(new TallLine); });

    // Both the empty and the non-empty text must take y and height from TallLine rather than from
    // FreeType.
    for (const char16_t* text : {u"", u"xo"}) {
        SCOPED_TRACE(SV::WideString(text).ToNarrow().GetText());
        const SV::RectT<float> measured = mRenderer->MeasureText(text, Font(u"DejaVu Sans", 12.0f));
        EXPECT_EQ(measured.y, -30.0f);
        EXPECT_EQ(measured.height, 40.0f);
    }
}

TEST_F(FreetypeFontRendererTest, AFontWhoseFileCannotOpenMeasuresAsNothing)
{
    (void)mRenderer->MeasureText(u"Wide text", Font(u"DejaVu Sans", 12.0f));
    // Guards that the processor really holds non-zero bounds, so the later zero width proves
    // MeasureText did not reuse them.
    ASSERT_GT(mProcessor->bounds.right, 0.0f);
    const SV::RCPtr<SV::LFontFileInfo> broken = SV::LFontFileInfo::AddEntry();
    broken->familyName = u"Broken";
    broken->regularPath = u"/nonexistent/broken.ttf";

    const SV::RCPtr<SV::LFont> font = Font(u"Broken", 12.0f);
    // Sentinel values: a failing GetFontMetrics must leave its outputs untouched.
    int32_t height = 7;
    int32_t ascent = 7;
    int32_t descent = 7;
    EXPECT_EQ(mRenderer->GetFontMetrics(font, height, ascent, descent), E_FAIL);
    EXPECT_EQ(height, 7);
    const SV::RectT<float> measured = mRenderer->MeasureText(u"Wide text", font);
    EXPECT_EQ(measured.width, 0.0f) << "not the bounds of the text before";
    EXPECT_EQ(measured.height, 0.0f);
    // Rendering with the broken font consumes no characters.
    EXPECT_EQ(
        mRenderer->RenderText(u"x", font, SV::ConstRCPtr<LGlyphProcessor>(mProcessor), 0, 0.0f, 15),
        0);
}

TEST_F(FreetypeFontRendererTest, AnUncataloguedFamilyThrowsBeforeAnythingIsDrawn)
{
    // The family lookup throws from LFontFileInfo::GetFileID. `begun` staying 0 shows that the
    // lookup happens before BeginText.
    EXPECT_EQ(svtest::ExceptionTextOf<SV::Exception<std::runtime_error>>([&] {
                  (void)mRenderer->RenderText(u"x", Font(u"No Such Family", 12.0f),
                                              SV::ConstRCPtr<LGlyphProcessor>(mProcessor), 0, 0.0f,
                                              15);
              }),
              "Runtime Error : SV::LFontFileInfo::GetFileID : "
              "Renderer\\FontRenderer\\FontFileInfo : Line 464");
    EXPECT_EQ(mProcessor->begun, 0);
}

} // namespace
