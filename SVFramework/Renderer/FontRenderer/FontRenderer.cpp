#include "Renderer/FontRenderer/FontRenderer.h"

#include "Renderer/Font.h"

#include <algorithm>

namespace SV {

LFontRenderer::LFontRenderer(const ConstRCPtr<LGlyphProcessor>& firstProcessor,
                             const ConstRCPtr<LGlyphProcessor>& processor)
    : mFirstProcessor(firstProcessor), mProcessor(processor)
{}

LFontRenderer::~LFontRenderer()
{
    mProcessor = nullptr;
    mFirstProcessor = nullptr;
}

RectT<float> LFontRenderer::MeasureText(const WideString& text, const ConstRCPtr<LFont>& font)
{
    // A font whose size cannot be set measures as nothing, rather than as the bounds the
    // processor kept from the text before.
    int32_t height = 0;
    int32_t ownAscent = 0;
    int32_t ownDescent = 0;
    if (GetFontMetrics(font, height, ownAscent, ownDescent) != 0) {
        return {};
    }
    (void)RenderText(text, font, mProcessor, 0, 0.0f, 1 | LGlyphProcessor::kTextMeasure);
    const LGlyphProcessor::TextBounds bounds = GetTextBounds();
    // The line is the font's as the application measured it, the one the glyph cache places
    // the glyphs by, so that what is measured and what is drawn agree.
    const float lineTop = font ? static_cast<float>(font->GetAscent()) : 0.0f;
    const float lineBottom = font ? static_cast<float>(font->GetDescent()) : 0.0f;
    const float y = std::min(bounds.top, lineTop);
    return {bounds.left, y, bounds.right + 1 - bounds.left,
            std::max(bounds.bottom, lineBottom) - y};
}

LGlyphProcessor::TextBounds LFontRenderer::GetTextBounds() const
{
    return mProcessor ? mProcessor->GetTextBounds() : LGlyphProcessor::TextBounds{};
}

} // namespace SV
