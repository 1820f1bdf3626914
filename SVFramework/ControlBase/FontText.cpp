/*
 * Lays out a text in a font within a width-and-height area. When word wrap is on, it breaks the
 * text into lines at blanks and hyphens, and it places each line by fractional horizontal and
 * vertical alignment. Setters compare against the held value and drop the caches only on a real
 * change; alignment drops just the line rectangles, since line breaks do not depend on it. Line
 * queries call FillCaches, which rebuilds the broken lines and then one rectangle per line on
 * demand. Widths come from the application's measurement renderer, and without one every width
 * reads as zero.
 */
#include "ControlBase/FontText.h"

#include "ControlBase/ControlApplication.h"
#include "Renderer/MeasurementRenderer.h"

#include <algorithm>
#include <cmath>

namespace SV {

namespace {

constexpr const char16_t* kBlanks = u" \t\r\n";

// A float that may be out of range or NaN, clamped into int32_t before it is truncated.
int32_t TruncateToInt(double v)
{
    // Written as a negated comparison so that NaN also lands here and yields INT32_MIN.
    if (!(v > -2147483648.0)) {
        return INT32_MIN;
    }
    if (v >= 2147483647.0) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(v);
}

// Returns the last index below end that holds the character, or -1; a caller passes a smaller end
// to leave trailing units out of the search.
int32_t LastIndexOf(const WideString& text, char16_t character, int32_t end)
{
    const char16_t* chars = text.GetText();
    for (int32_t i = end - 1; i >= 0; --i) {
        if (chars[i] == character) {
            return i;
        }
    }
    return -1;
}

} // namespace

LFontText::LFontText(const WideString& text, const RCPtr<LFont>& font) : mText(text), mFont(font)
{}

RCPtr<LFontText> LFontText::Create(const WideString& text, const RCPtr<LFont>& font)
{
    return RCPtr<LFontText>(new LFontText(text, font));
}

void LFontText::ClearCaches()
{
    mLines.RemoveAll();
    mLinesValid = false;
    mLineRecords.RemoveAll();
}

bool LFontText::SetText(const WideString& text)
{
    if (mText == text) {
        return false;
    }
    mText = text;
    ClearCaches();
    return true;
}

bool LFontText::SetFont(const RCPtr<LFont>& font)
{
    // Counts as changed when exactly one of the two fonts is null, or when both exist and family,
    // size or style differ; a different font object with equal attributes is stored without
    // clearing the caches.
    const bool changed =
        !mFont != !font ||
        (mFont && (!(mFont->GetFamilyName() == font->GetFamilyName()) ||
                   mFont->GetSize() != font->GetSize() || mFont->GetStyle() != font->GetStyle()));
    mFont = font;
    if (changed) {
        ClearCaches();
    }
    return changed;
}

int32_t LFontText::SetWordWrap(bool wrap)
{
    if (mWrap == wrap) {
        return 0;
    }
    mWrap = wrap;
    ClearCaches();
    return 1;
}

void LFontText::SetAlignment(float horizontal, float vertical)
{
    if (mHAlign != horizontal || mVAlign != vertical) {
        mHAlign = horizontal;
        mVAlign = vertical;
        // Only the rectangles depend on alignment, so the broken lines stay valid.
        mLineRecords.RemoveAll();
    }
}

void LFontText::SetArea(int32_t width, int32_t height)
{
    if (mAreaWidth != width || mAreaHeight != height) {
        mAreaWidth = width;
        mAreaHeight = height;
        ClearCaches();
    }
}

float LFontText::Measure(const WideString& text) const
{
    IControlApplication* application = GetControlApplication();
    RCPtr<LMeasurementRenderer> renderer =
        application != nullptr ? application->GetMeasurementRenderer() : nullptr;
    if (!renderer) {
        return 0.0f;
    }
    const RectT<float> extent = renderer->MeasureText(text, mFont);
    // A nonzero x offset of the measured extent is folded into the width, the same way FillCaches
    // does it.
    return extent.x != 0.0f ? extent.width + extent.x : extent.width;
}

int32_t LFontText::FitCount(const WideString& text, float width) const
{
    // Text strictly narrower than the width is returned whole; text exactly as wide still goes
    // through the break search.
    if (Measure(text) < width) {
        return text.GetLength();
    }
    // Every round shortens the candidate, so the search ends; a word that fits nowhere is
    // answered whole and its line overflows.
    WideString candidate = text;
    for (;;) {
        const int32_t length = candidate.GetLength();
        int32_t answer = -1;
        // A blank at index 0 is not taken as a break point, since it would leave an empty line;
        // such text goes to the hyphen branch.
        const int32_t blank = LastIndexOf(candidate, u' ', length);
        // For example, with "ab cd" where "ab" fits but the whole does not, blank is 2 and no
        // hyphen follows it, so 2 is returned and the remaining " cd" starts the next line.
        if (blank >= 1) {
            if (Measure(candidate.Left(blank)) <= width) {
                const int32_t hyphen = LastIndexOf(candidate, u'-', length);
                // A hyphen after the last blank gives a later break when the prefix through it
                // fits, keeping the hyphen on this line.
                answer = (hyphen > blank && Measure(candidate.Left(hyphen + 1)) <= width)
                             ? hyphen + 1
                             : blank;
            } else {
                // The prefix before the blank is still too wide, so the search repeats on it to
                // find an earlier break.
                candidate = candidate.Left(blank);
                continue;
            }
        } else {
            // The last unit is left out of the search, so after the candidate is cut just past a
            // hyphen, the next round finds an earlier one.
            const int32_t hyphen = LastIndexOf(candidate, u'-', length - 1);
            if (hyphen < 0) {
                answer = length;
            } else if (Measure(candidate.Left(hyphen + 1)) <= width) {
                answer = hyphen + 1;
            } else {
                candidate = candidate.Left(hyphen + 1);
                continue;
            }
        }
        return answer == 0 ? length : answer;
    }
}

void LFontText::BreakLines(int32_t width, bool wrap, WideStringArray& lines) const
{
    // Without wrap, each newline-separated paragraph is one line, however wide.
    if (!wrap) {
        mText.Split(u"\n", lines);
        return;
    }
    WideStringArray paragraphs;
    mText.Split(u"\n", paragraphs);
    lines.RemoveAll();
    const auto w = static_cast<float>(width);
    for (int32_t p = 0; p < paragraphs.GetCount(); ++p) {
        const WideString& paragraph = *paragraphs.At(p);
        int32_t count = FitCount(paragraph, w);
        WideString line = paragraph.Left(count);
        WideString rest = paragraph.MidFrom(std::min(count, paragraph.GetLength()));
        while (!rest.IsEmpty()) {
            // Blanks at a break are dropped from the start of the next line only; the first line
            // of a paragraph keeps its leading blanks.
            rest = rest.TrimLeft(kBlanks);
            lines.Add(line);
            count = FitCount(rest, w);
            line = rest.Left(count);
            rest = rest.MidFrom(std::min(count, rest.GetLength()));
        }
        // The last piece is always added, so each paragraph yields at least one line, possibly
        // empty.
        lines.Add(line);
    }
}

void LFontText::FillCaches()
{
    // Lines are rebuilt only after a setter invalidated them, while rectangles are rebuilt
    // whenever their list is empty, which an alignment change alone also causes.
    if (!mLinesValid) {
        BreakLines(mAreaWidth, mWrap, mLines);
        mLinesValid = true;
    }
    if (mLineRecords.GetCount() != 0) {
        return;
    }
    if (mLines.GetCount() == 0) {
        // An empty layout still gets one empty line, so at least one record exists and the count
        // check above returns early on later calls.
        mLines.Add(WideString());
    }
    // Negative font heights count as zero, and without a font every line has zero height.
    const double lineHeight = mFont ? double(std::max(0, mFont->GetHeight())) : 0.0;
    const int32_t count = mLines.GetCount();
    // For example, area height 100, line height 20, three lines and vertical alignment 0.5 give
    // (100 - 60) * 0.5 = 20 as the first line's top.
    const double top = (double(mAreaHeight) - lineHeight * count) * double(mVAlign);
    IControlApplication* application = GetControlApplication();
    RCPtr<LMeasurementRenderer> renderer =
        application != nullptr ? application->GetMeasurementRenderer() : nullptr;
    for (int32_t i = 0; i < count; ++i) {
        RectT<float> extent;
        if (renderer) {
            extent = renderer->MeasureText(*mLines.At(i), mFont);
        }
        if (extent.x != 0.0f) {
            extent.width += extent.x;
            extent.x = 0.0f;
        }
        // For example, area width 200, line width 80 and horizontal alignment 1 put the line at x
        // = 120; a line wider than the area gets a negative x.
        mLineRecords.Add({static_cast<float>((double(mAreaWidth) - extent.width) * mHAlign),
                          static_cast<float>(lineHeight * i + top), extent.width, extent.height});
    }
}

int32_t LFontText::GetLineCount()
{
    FillCaches();
    return mLineRecords.GetCount();
}

RectT<float> LFontText::GetLine(int32_t index)
{
    FillCaches();
    if (index < 0 || index >= mLineRecords.GetCount()) {
        return {};
    }
    return *mLineRecords.At(index);
}

WideString LFontText::GetLineText(int32_t index)
{
    FillCaches();
    if (index < 0 || index >= mLines.GetCount()) {
        return {};
    }
    return *mLines.At(index);
}

PointT<int32_t> LFontText::GetTextBounds()
{
    FillCaches();
    // The box starts at the origin, so the bounds always include it, and lines placed at negative
    // x or y widen it.
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    for (int32_t i = 0; i < mLineRecords.GetCount(); ++i) {
        const RectT<float>& line = *mLineRecords.At(i);
        left = std::min(left, double(line.x));
        top = std::min(top, double(line.y));
        right = std::max(right, double(line.x) + line.width);
        bottom = std::max(bottom, double(line.y) + line.height);
    }
    const auto clampRound = [](double v) {
        // Clamped before rounding so the cast into int32_t stays in range.
        return static_cast<int32_t>(RoundHalf(std::clamp(v, -8388608.0, 8388608.0)));
    };
    return {clampRound(right - left), clampRound(bottom - top)};
}

int32_t LFontText::GetTextWidth() const
{
    WideStringArray lines;
    mText.Split(u"\n", lines);
    float widest = 0.0f;
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
        widest = std::max(widest, Measure(*lines.At(i)));
    }
    // Adding 0.99 before truncating nearly rounds up: 10.2 gives 11, while 10.0 stays 10. Wrap and
    // the area are ignored; each newline-separated line is measured whole.
    return TruncateToInt(double(widest) + 0.99);
}

int32_t LFontText::GetHeightForWidth(int32_t width) const
{
    WideStringArray lines;
    // Breaks into a local list, so the cached lines for the area width are left untouched.
    BreakLines(width, mWrap, lines);
    const double height =
        double(lines.GetCount()) * (mFont ? double(std::max(0, mFont->GetHeight())) : 0.0);
    return TruncateToInt(height);
}

} // namespace SV
