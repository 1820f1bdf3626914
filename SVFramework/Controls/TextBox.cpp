// The text box's text, caret, selection, keys, mouse, looks and caret drawing. Its edit commands,
// context menu and validation are in TextBoxEditing.cpp.
#include "Controls/TextBox.h"

#include "ControlBase/ControlApplication.h"
#include "ControlBase/ControlCreator.h"
#include "ControlBase/KeyParam.h"
#include "Notification/NotificationNames.h"
#include "Renderer/MeasurementRenderer.h"
#include "ResultCodes.h"
#include "System/ModifierKeys.h"
#include "Utilities/Storage/StringTable.h"
#include "Utilities/Storage/WideText.h"
#include "Windows/MouseParams.h"
#include "Windows/RootWindow.h"
#include "Windows/WindowApplication.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace SV {

namespace {

// Upper and lower bound for the measured text size that SetText hands to SetClientExtent.
constexpr double kExtentLimit = 4503599627370496.0; // 2^52
// Bound for sizes and coordinates before they are narrowed from double to float for looks and
// caret drawing; a float holds every whole number up to 2^24 exactly, so values inside ±2^23 keep
// whole-pixel steps.
constexpr double kDrawLimit = 8388608.0;            // 2^23

// Key combinations the box answers, compared whole: a navigation key counts only with exactly
// the modifiers listed.
enum : uint32_t
{
    // Each constant is the code of the bare key; MoveCaretForKey and DeleteForKey OR kCtrl and
    // kShift onto it, so kKeyLeft | kShift matches Shift+Left and nothing else.
    kKeyBackspace = PressedVirtualKey(VK_BACK),
    kKeyReturn = PressedVirtualKey(VK_RETURN),
    kKeyEnd = PressedVirtualKey(VK_END),
    kKeyHome = PressedVirtualKey(VK_HOME),
    kKeyLeft = PressedVirtualKey(VK_LEFT),
    kKeyUp = PressedVirtualKey(VK_UP),
    kKeyRight = PressedVirtualKey(VK_RIGHT),
    kKeyDown = PressedVirtualKey(VK_DOWN),
    kKeyDelete = PressedVirtualKey(VK_DELETE),
    kCtrl = KeyCode::kCtrl,
    kShift = KeyCode::kShift,
};

// Caret blinking runs on this clock. Without an application it stays at 0, so after SetCaret
// mNextBlink is 0.5 and OnIdle never toggles the caret.
double Now()
{
    IControlApplication* application = GetControlApplication();
    return application ? application->GetTime() : 0.0;
}

// True only for a bit that is set in the new mask and was clear in the old one. For example, bit
// 0b10 with old 0b01 and new 0b11 has begun. Ended below is the reverse test.
bool Began(const LConditionsParam& conditions, uint32_t bit)
{
    return (conditions.mNewMask & bit) != 0 && (conditions.mOldMask & bit) == 0;
}

bool Ended(const LConditionsParam& conditions, uint32_t bit)
{
    return (conditions.mNewMask & bit) == 0 && (conditions.mOldMask & bit) != 0;
}

// Up and Down alone or with Shift, Ctrl or both. HandleKey answers S_FALSE for these, so a
// single-line box hands them on; other modifier mixes reach TypeKey instead.
bool IsUpOrDown(uint32_t code)
{
    const uint32_t keys[] = {kKeyUp, kKeyDown};
    const uint32_t modifierSets[] = {0u, kShift, kCtrl, kCtrl | kShift};
    for (const uint32_t key : keys) {
        for (const uint32_t modifiers : modifierSets) {
            if (code == (key | modifiers)) {
                return true;
            }
        }
    }
    return false;
}

// Space, the digits and the letters arrive again as characters; only with Ctrl, Alt or Command
// held are they left to the key bindings.
bool IsTypingKey(uint32_t virtualKey)
{
    // VK_0 + 9 and VK_A + 25 cover 0 to 9 and A to Z, which relies on those virtual key codes
    // being contiguous.
    return virtualKey == VK_SPACE || (virtualKey >= VK_0 && virtualKey <= VK_0 + 9) ||
           (virtualKey >= VK_A && virtualKey <= VK_A + 25);
}

// Used for the caret's endpoints in OnDrawContent.
float ClampToDrawing(double v)
{
    return float(std::clamp(v, -kDrawLimit, kDrawLimit));
}

} // namespace

LTextBox::LTextBox(const RCPtr<LControl>& parent, const WideString& name, bool mostDerived)
    : LScrollView(parent, name, mostDerived)
{}

LTextBox::~LTextBox()
{
    // Drops the box's reference to its edit menu inside the destructor body, before the base
    // destructor runs.
    mEditMenu = nullptr;
}

RCPtr<LControl> LTextBox::CreateControl(const RCPtr<LControl>& parent,
                                        const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LTextBox>(parent, descriptor);
}

int32_t LTextBox::Initialize()
{
    // The base sets up the looks first; the caret rectangle is measured from look 0, so
    // UpdateCaretRect must come after. The result is S_OK whatever the base answered.
    LScrollView::Initialize();
    SetLabelScrolls(true);
    UpdateCaretRect();
    return S_OK;
}

int32_t LTextBox::ApplyDescriptor(const ConstRCPtr<LControlDescriptor>& descriptor)
{
    // Saved because the base may overwrite the label, which is the box's text, with the
    // descriptor's "LABEL" string.
    const WideString kept = GetText();
    const int32_t result = LScrollView::ApplyDescriptor(descriptor);
    WideString cue;
    if (mStringTable && mStringTable->GetString(u"LABEL", cue)) {
        // The base took the "LABEL" text as the label; it is the cue, not the text.
        SetText(kept);
        mCueText = cue;
        // The cue goes to its look only when it is not empty and the skin has a look at index
        // kLookCueText.
        if (!mCueText.IsEmpty() && kLookCueText < mLooks.GetCount()) {
            if (const RCPtr<LLook>& look = *mLooks.At(kLookCueText)) {
                look->SetLabelText(mCueText);
            }
            UpdateLooks();
        }
    }
    return result;
}

// Text -----------------------------------------------------------------------------------------

int32_t LTextBox::SetText(const WideString& text)
{
    return SetText(text, true);
}

int32_t LTextBox::SetText(const WideString& text, bool resetCaret)
{
    // Holds a reference for the whole call, so the box outlives SetLabelText and the notification
    // even if a receiver drops every other reference.
    const RCPtr<LControl> keepAlive(this);
    // False means the text was equal. The call then returns before touching the selection, the
    // caret or the looks, and no notification is sent.
    if (!SetLabelText(text, true)) {
        return S_FALSE;
    }
    // The client extent follows the measured text so the scroll view can scroll along a long line.
    // Empty text measures as an empty rectangle, giving extent 0.
    const RectT<float> extent = MeasureText(text);
    SetClientExtent(std::clamp(double(extent.width), -kExtentLimit, kExtentLimit),
                    std::clamp(double(extent.height), -kExtentLimit, kExtentLimit));
    // Every real change clears the selection. The caret then goes to 0, is pulled back to the new
    // end, or stays and takes the anchor along. For example, "hello" with the caret at 5 and
    // SetText("hi", false) leaves the caret at 2.
    mSelectionStart = 0;
    mSelectionLength = 0;
    const int32_t length = text.GetLength();
    if (resetCaret) {
        SetCaret(0, true);
    } else if (mCaret > length) {
        // A caret beyond the new text would edit outside it.
        SetCaret(length, true);
    } else {
        mAnchor = mCaret;
        UpdateCaretRect();
    }
    // Looks are refreshed before receivers of the change notification run.
    UpdateLooks();
    SendNotification(kNidTextBoxTextChange, RCPtr<LRefCountedObject>(this));
    return S_OK;
}

// Zero and negative maxima never cut. For example, maximum 3 on "abcdef" sets "abc" while keeping
// the caret if it is within 3, then forces the caret to 3.
int32_t LTextBox::SetMaxLength(int32_t maximum)
{
    mMaxLength = maximum;
    if (maximum > 0 && GetText().GetLength() > maximum) {
        if (SetText(GetText().Left(maximum), false) == S_OK) {
            SetCaret(GetText().GetLength(), true);
        }
    }
    return S_OK;
}

// Caret and selection ----------------------------------------------------------------------------

int32_t LTextBox::SetCaret(int32_t position, bool forced)
{
    // Positions run from 0 to the length inclusive; position length is after the last character.
    if (position < 0 || position > GetText().GetLength()) {
        return E_INVALIDARG;
    }
    // An unforced move to the current place changes nothing visible and skips the redraw. A forced
    // one redraws and restarts the blink, yet still answers S_FALSE.
    const bool same = position == mCaret;
    if (same && !forced) {
        if (mSelectionLength == 0) {
            mAnchor = mCaret;
        }
        return S_FALSE;
    }
    mCaret = position;
    // Without a selection the anchor follows the caret, so a later ExtendTo selects from here.
    // With a selection, the anchor stays at its fixed end.
    if (mSelectionLength == 0) {
        mAnchor = mCaret;
    }
    UpdateCaretRect();
    // Any move makes the caret visible and keeps it so for kBlinkShown before OnIdle hides it.
    mCaretShown = true;
    mNextBlink = Now() + kBlinkShown;
    InvalidateSelf();
    return same ? S_FALSE : S_OK;
}

WideString LTextBox::GetSelectedText() const
{
    // Empty when nothing is selected, since the length is then 0.
    return GetText().Mid(mSelectionStart, mSelectionLength);
}

void LTextBox::ClearSelection()
{
    // The anchor is reset to the caret. Looks are only redone when a highlight was showing.
    const bool had = mSelectionLength > 0;
    mSelectionStart = 0;
    mSelectionLength = 0;
    mAnchor = mCaret;
    if (had) {
        UpdateLooks();
    }
}

// Indices are inclusive and given in either order. For example, on "hello", (2, 0) selects "hel"
// with anchor 0, while (1, 5) is ignored because 5 is not below the length. The caret is not
// moved.
void LTextBox::SelectRange(int32_t first, int32_t last)
{
    const int32_t length = GetText().GetLength();
    if (first == 0 && last == -1) {
        Select(0, length, 0);
    } else if (first == -1) {
        ClearSelection();
    } else if (first >= 0 && first < length && last >= 0 && last < length) {
        const int32_t low = std::min(first, last);
        Select(low, std::max(first, last) - low + 1, low);
    }
}

// Both values are clamped to the text. For example, on a 5-character text start 7 becomes 5 and
// the length becomes 0. The anchor is stored unchecked and the caret is left alone.
void LTextBox::Select(int32_t start, int32_t length, int32_t anchor)
{
    const int32_t textLength = GetText().GetLength();
    start = std::clamp(start, 0, textLength);
    length = std::clamp(length, 0, textLength - start);
    const bool changed = start != mSelectionStart || length != mSelectionLength;
    mSelectionStart = start;
    mSelectionLength = length;
    mAnchor = anchor;
    if (changed) {
        UpdateLooks();
    }
}

// The selection is set before SetCaret, so SetCaret sees a non-zero selection and keeps the
// anchor. For example, anchor 2 and position 5 select 2 to 5; position 0 selects 0 to 2; position
// 2 selects nothing and the anchor stays 2.
void LTextBox::ExtendTo(int32_t position)
{
    const int32_t anchor = mAnchor;
    Select(std::min(anchor, position), std::abs(position - anchor), anchor);
    SetCaret(position, false);
}

// Editing ----------------------------------------------------------------------------------------

void LTextBox::InsertCharacter(char16_t character)
{
    // Edits a copy, and the box's text changes only in SetText. A selection is first cut from the
    // copy. SetCaret before ClearSelection leaves both the caret and the anchor at the selection's
    // start.
    const RCPtr<LControl> keepAlive(this);
    WideString copy = GetText();
    if (mSelectionLength > 0) {
        const int32_t start = mSelectionStart;
        copy = copy.Left(start) + copy.MidFrom(start + mSelectionLength);
        SetCaret(start, false);
        ClearSelection();
    }
    // A negative maximum is never greater than a length, so it leaves no room. In a full box with
    // no selection the copy equals the text, SetText answers S_FALSE and nothing changes.
    const bool room = mMaxLength == 0 || copy.GetLength() < mMaxLength;
    if (room) {
        // After a cut selection mCaret is the cut's start, so the character replaces the
        // selection.
        copy.Insert(uint32_t(mCaret), WideString(character));
    }
    // A full box only loses the selection: the caret stays where the selection began.
    if (SetText(copy, false) == S_OK && room) {
        SetCaret(mCaret + 1, true);
    }
}

// The start must lie inside the text, and a count that runs past the end is cut there. For
// example, DeleteRange(3, 10) on "hello" leaves "hel" with the caret at 3.
void LTextBox::DeleteRange(int32_t start, int32_t count)
{
    const WideString& text = GetText();
    if (start < 0 || count <= 0 || start >= text.GetLength()) {
        return;
    }
    const RCPtr<LControl> keepAlive(this);
    // The new string is built before SetText runs, while text still refers to the old label text.
    if (SetText(text.Left(start) + text.MidFrom(std::min(start + count, text.GetLength())),
                false) == S_OK) {
        SetCaret(start, true);
    }
}

void LTextBox::DeleteSelection()
{
    if (mSelectionLength > 0) {
        DeleteRange(mSelectionStart, mSelectionLength);
    }
}

// Skips white space, then one word, then the white space after it. In "ab  cd", from 0 the result
// is 4; from 2 the first loop reaches 4 and the word takes it to 6.
int32_t LTextBox::NextWordStart(int32_t from) const
{
    const WideString& text = GetText();
    const char16_t* chars = text.GetText();
    const int32_t length = text.GetLength();
    int32_t i = std::clamp(from, 0, length);
    while (i < length && IsWideSpace(chars[i])) {
        ++i;
    }
    while (i < length && !IsWideSpace(chars[i])) {
        ++i;
    }
    while (i < length && IsWideSpace(chars[i])) {
        ++i;
    }
    return i;
}

// Skips white space backwards, then the word before it. In "ab  cd", from 4 the result is 0, and
// from 5 it is 4.
int32_t LTextBox::PreviousWordStart(int32_t from) const
{
    const WideString& text = GetText();
    const char16_t* chars = text.GetText();
    int32_t i = std::clamp(from, 0, text.GetLength());
    while (i > 0 && IsWideSpace(chars[i - 1])) {
        --i;
    }
    while (i > 0 && !IsWideSpace(chars[i - 1])) {
        --i;
    }
    return i;
}

// Geometry -------------------------------------------------------------------------------------

RectT<float> LTextBox::GetTextArea() const
{
    // All text geometry comes from look 0, sized to the control, whichever look is showing.
    // Without a first look the area is empty.
    if (mLooks.GetCount() == 0 || !*mLooks.At(0)) {
        return {};
    }
    const float width = float(std::clamp(mRect.width, -kDrawLimit, kDrawLimit));
    const float height = float(std::clamp(mRect.height, -kDrawLimit, kDrawLimit));
    return (*mLooks.At(0))->GetTextRect(width, height);
}

PointT<float> LTextBox::GetFirstLineOffset() const
{
    if (mLooks.GetCount() == 0 || !*mLooks.At(0) || !(*mLooks.At(0))->GetTextObject()) {
        return {};
    }
    const RectT<float> line = (*mLooks.At(0))->GetTextObject()->GetLine(0);
    return {line.x, line.y};
}

double LTextBox::GetLineHeight() const
{
    // The font height with negative values raised to 0; 0 without a font.
    return mFont ? double(std::max(0, mFont->GetHeight())) : 0.0;
}

RectT<float> LTextBox::MeasureText(const WideString& text) const
{
    IControlApplication* application = GetControlApplication();
    const RCPtr<LMeasurementRenderer> renderer =
        application != nullptr ? application->GetMeasurementRenderer() : nullptr;
    if (!renderer || text.IsEmpty()) {
        return {};
    }
    RectT<float> extent = renderer->MeasureText(text, mFont);
    // A non-zero x is folded into the width so the extent starts at 0. For example, x 2 and width
    // 30 become x 0 and width 32.
    if (extent.x != 0.0f) {
        extent.width += extent.x;
        extent.x = 0.0f;
    }
    return extent;
}

double LTextBox::MeasureWidth(const WideString& text) const
{
    return double(MeasureText(text).width);
}

// The boundary before index, found by measuring the prefix text. For example, with area x 4, line
// offset 1 and "ab" measuring 14, GetCharacterX(2) is 19.
double LTextBox::GetCharacterX(int32_t index) const
{
    const WideString& text = GetText();
    index = std::clamp(index, 0, text.GetLength());
    return double(GetTextArea().x) + double(GetFirstLineOffset().x) +
           MeasureWidth(text.Left(index));
}

int32_t LTextBox::GetCharacterAtPoint(const PointT<double>& point) const
{
    const RectT<float> area = GetTextArea();
    // The point is held inside the text area, then shifted by the scroll offset into content
    // coordinates, where GetCharacterX measures.
    const double x =
        std::clamp(point.x, double(area.x), double(area.x) + double(area.width)) + mScrollOffset.x;
    const int32_t length = GetText().GetLength();
    if (length == 0 || x < GetCharacterX(0)) {
        return 0;
    }
    if (x >= GetCharacterX(length)) {
        return length;
    }
    // The character whose extent holds x; its boundary on the nearer side of its middle.
    int32_t low = 0;
    int32_t high = length - 1;
    // The search finds the largest index below the length whose boundary is at or left of x,
    // assuming boundaries grow with the index. Rounding middle up keeps the loop moving when high
    // is low + 1. For example, boundaries 0, 10, 20, 30 and x 17 give low 1; the middle of 10 and
    // 20 is 15, so the answer is 2.
    while (low < high) {
        const int32_t middle = (low + high + 1) / 2;
        if (GetCharacterX(middle) <= x) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const double left = GetCharacterX(low);
    const double right = GetCharacterX(low + 1);
    return x < (left + right) / 2.0 ? low : low + 1;
}

// Spans the boundaries at start and start + count, both clamped to the text, over one line height
// from the first line's top.
RectT<double> LTextBox::GetRangeRect(int32_t start, int32_t count) const
{
    const double left = GetCharacterX(start);
    const double right = GetCharacterX(start + count);
    const double top = double(GetTextArea().y) + double(GetFirstLineOffset().y);
    return {left, top, right - left, GetLineHeight()};
}

void LTextBox::UpdateCaretRect()
{
    const double top = double(GetTextArea().y) + double(GetFirstLineOffset().y);
    // A one-unit-wide bar just left of the caret's boundary, in content coordinates; OnDrawContent
    // subtracts the scroll offset.
    mCaretRect = {float(GetCharacterX(mCaret) - 1.0), float(top), 1.0f, float(GetLineHeight())};
}

PointT<double> LTextBox::GetPointerInControl() const
{
    // (0, 0) when the box is not attached to a root window.
    const RCPtr<LRootWindow>& window = GetRootWindowRef();
    if (!window) {
        return {};
    }
    const PointT<int32_t> pointer = window->GetCursorPosition();
    const PointT<double> corner = GetPositionInRoot();
    return {double(pointer.x) - corner.x, double(pointer.y) - corner.y};
}

// Looks ----------------------------------------------------------------------------------------

void LTextBox::UpdateLooks()
{
    // Precedence runs disabled, then the cue over an empty unfocused box, then the focused
    // selection, then the plain look.
    const int32_t lookCount = mLooks.GetCount();
    if (!IsEnabled(true)) {
        ClearLookRegions();
        ShowLook(kLookDisabled);
        return;
    }
    // hover adds 0 or 1 to a base look: 0 or 1 plain, 3 or 4 focused, 10 or 11 for the highlight.
    // For example, focused with the pointer over and nothing selected shows look 4.
    const int32_t hover = (IsPointerOver() || IsDragging(0)) ? 1 : 0;
    const bool focused = HasFocus();
    const RectT<float> area = GetTextArea();
    // Null when the skin has fewer than ten looks; the cue branch is then skipped.
    const RCPtr<LLook> cueLook = kLookCueText < lookCount ? *mLooks.At(kLookCueText) : nullptr;
    if (!focused && GetText().IsEmpty() && !mCueText.IsEmpty() && cueLook) {
        // Every text change hands the box's text to all looks; the cue's look keeps the cue.
        cueLook->SetLabelText(mCueText);
        // The cue's first line where that look places it, so a centred cue is not cut off.
        const float width = float(std::clamp(mRect.width, -kDrawLimit, kDrawLimit));
        const float height = float(std::clamp(mRect.height, -kDrawLimit, kDrawLimit));
        const RectT<float> cueArea = cueLook->GetTextRect(width, height);
        const RectT<float> line =
            cueLook->GetTextObject() ? cueLook->GetTextObject()->GetLine(0) : RectT<float>{};
        RectRegion cue;
        cue.AddRectRounded(double(cueArea.x) + line.x, double(cueArea.y) + line.y, line.width,
                           GetLineHeight());
        // An empty region would let the look draw everywhere: without a cue to show, the
        // plain look stands alone.
        if (!cue.IsEmpty()) {
            ClearLookRegions();
            SetLookRegion(kLookCueText, cue);
            // The background look covers everything outside the cue's region.
            SetLookRegionExcluding(kLookCueBackground, kLookCueText);
            ShowLook(kLookCueBackground);
            SetLookAlpha(kLookCueText, 1.0f, false);
            return;
        }
    }
    // Needs the skin to have look kLookSelectionHover; otherwise the selection is never
    // highlighted.
    if (focused && mSelectionLength > 0 && kLookSelectionHover < lookCount) {
        const int32_t base = kLookFocused + hover;
        const int32_t highlight = kLookSelection + hover;
        RectT<double> selection = GetRangeRect(mSelectionStart, mSelectionLength);
        // From content to control coordinates, then clipped to the text area.
        selection.x -= mScrollOffset.x;
        selection.y -= mScrollOffset.y;
        const RectT<double> textArea{area.x, area.y, area.width, area.height};
        RectRegion region;
        if (IntersectRect(selection, textArea, selection)) {
            region.AddRectRounded(selection.x, selection.y, selection.width, selection.height);
        }
        // A selection scrolled wholly out of view leaves an empty region and falls through to the
        // plain focused look.
        if (!region.IsEmpty()) {
            ClearLookRegions();
            SetLookRegion(highlight, region);
            SetLookRegionExcluding(base, highlight);
            ShowLook(base);
            SetLookAlpha(uint32_t(highlight), 1.0f, false);
            return;
        }
    }
    ClearLookRegions();
    ShowLook(focused ? kLookFocused + hover : hover);
}

// Focus, conditions, idle ------------------------------------------------------------------------

void LTextBox::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LScrollView::OnConditionsChanged(conditions);
    if (!conditions) {
        return;
    }
    if (Began(*conditions, kConditionHover)) {
        // The I-beam cursor is set each time hovering begins.
        SetCursor(GetApplicationCursor(u"UI_CURSOR_IBEAM"));
    }
    // Both focus handlers call UpdateLooks themselves, so any other bit that changed in the same
    // step is covered by that call.
    if (Began(*conditions, kConditionHasFocus)) {
        OnFocusConditionSet();
        return;
    }
    if (Ended(*conditions, kConditionHasFocus)) {
        OnFocusConditionCleared();
        return;
    }
    constexpr uint32_t kLookConditions = kConditionPointerOver | kConditionHover |
                                         kConditionLeftPressed | kConditionLeftDragging |
                                         kConditionEnabled | kConditionVisible;
    // The XOR keeps the bits that changed; the looks are redone only when one of these state bits
    // did.
    if (((conditions->mOldMask ^ conditions->mNewMask) & kLookConditions) != 0) {
        UpdateLooks();
    }
}

void LTextBox::OnFocusConditionSet()
{
    if (const RCPtr<LRootWindow>& window = GetRootWindowRef()) {
        // The box tells its root window that it takes text input; OnFocusConditionCleared sends
        // the matching false.
        window->NotifyTextInputFocus(true, this, 0);
    }
    UpdateLooks();
    mNextBlink = Now() + kBlinkShown;
    InvalidateSelf();
    // Paired with the false call in OnFocusConditionCleared, with mIdleHeld tracking the hold
    // between them; the idle passes drive OnIdle's blinking.
    HoldIdle(mIdleHeld, true);
}

void LTextBox::OnFocusConditionCleared()
{
    if (const RCPtr<LRootWindow>& window = GetRootWindowRef()) {
        window->NotifyTextInputFocus(false, this, 0);
    }
    HoldIdle(mIdleHeld, false);
    // Hides the caret and scrolls back to the start of the text. The overriding SetScrollOffset
    // already redoes the looks when no drag is running.
    mCaretShown = false;
    SetScrollOffset({0.0, 0.0});
    UpdateLooks();
    InvalidateSelf();
}

void LTextBox::OnIdle()
{
    const double now = Now();
    // The caret shows for kBlinkShown and hides for kBlinkHidden. For example, at now 10.0 a shown
    // caret hides and the next toggle is due at 10.3.
    if (now >= mNextBlink) {
        mCaretShown = !mCaretShown;
        mNextBlink = now + (mCaretShown ? kBlinkShown : kBlinkHidden);
        InvalidateSelf();
    }
}

const PointT<double>& LTextBox::SetScrollOffset(const PointT<double>& offset)
{
    // mScrolling stops the nesting that ExtendTo or UpdateLooks could start from going through the
    // selection logic again; nested calls go straight to the base.
    if (mScrolling) {
        return LScrollView::SetScrollOffset(offset);
    }
    mScrolling = true;
    const PointT<double>& result = LScrollView::SetScrollOffset(offset);
    // During a left-button drag, a scroll moves the text under a pointer that has not moved, so
    // the selection is extended to the character now under it.
    if (IsDragging(0)) {
        ExtendTo(GetCharacterAtPoint(GetPointerInControl()));
    } else {
        UpdateLooks();
    }
    mScrolling = false;
    return result;
}

void LTextBox::EndResize()
{
    LScrollView::EndResize();
    // The text area depends on the control's size, so the caret rectangle is measured again.
    UpdateCaretRect();
}

int32_t LTextBox::SetFocus(bool forward)
{
    // Validates the text before the focus moves on. The result is not used here; CanLoseFocus is
    // where a refusal can hold the focus.
    if (mHasFocus) {
        Validate();
    }
    return LScrollView::SetFocus(forward);
}

bool LTextBox::CanLoseFocus()
{
    return Validate()->mAccepted;
}

WideString LTextBox::GetToolTipText() const
{
    // The full text becomes the tooltip when the shown text is truncated.
    return IsTextTruncated() ? GetText() : LScrollView::GetToolTipText();
}

// Drawing ----------------------------------------------------------------------------------------

int32_t LTextBox::OnDrawContent(const RCPtr<LRenderer>& renderer)
{
    // Only the caret is drawn here; the looks draw the text. Nothing is drawn while unfocused or
    // in the hidden part of the blink.
    if (!renderer || !HasFocus() || !mCaretShown) {
        return S_OK;
    }
    // Content to control coordinates, clamped for the float renderer.
    const float x = ClampToDrawing(double(mCaretRect.x) - mScrollOffset.x);
    const float top = ClampToDrawing(double(mCaretRect.y) - mScrollOffset.y);
    const float bottom = ClampToDrawing(double(mCaretRect.y) + mCaretRect.height - mScrollOffset.y);
    // White over a dark background, black over a light one.
    const uint32_t under = GetColorAtPoint({int32_t(std::lround(x)), int32_t(std::lround(top))},
                                           GetFirstActiveLookIndex());
    // The mean of the red, green and blue bytes of the ARGB pixel under the caret's top. For
    // example, 0xFF202020 gives 32 and a white caret, and 0xFFC0C0C0 gives 192 and a black one.
    const uint32_t average = (((under >> 16) & 0xFF) + ((under >> 8) & 0xFF) + (under & 0xFF)) / 3;
    ColorT color;
    color.FromARGB(average <= 128 ? 0xFFFFFFFFu : 0xFF000000u);
    renderer->DrawLine({x, top}, {x, bottom}, color, 1.0f);
    return S_OK;
}

// Input ------------------------------------------------------------------------------------------

void LTextBox::OnLeftButtonDown(const ConstRCPtr<LMouseButtonParam>& event)
{
    // Shift+click extends from the existing anchor. A plain click clears the selection and sets
    // both the caret and the anchor at the boundary, so a following drag selects from there.
    LScrollView::OnLeftButtonDown(event);
    if (!event) {
        return;
    }
    const int32_t position = GetCharacterAtPoint({double(event->mX), double(event->mY)});
    if ((event->mModifiers & kModifierShift) != 0) {
        ExtendTo(position);
        return;
    }
    ClearSelection();
    SetCaret(position, false);
    mAnchor = position;
}

void LTextBox::OnPointerMove(const ConstRCPtr<LPointWithModifiersParam>& event)
{
    LScrollView::OnPointerMove(event);
    // While the left button drags, the selection runs from the anchor to the boundary under the
    // pointer.
    if (event && IsDragging(0)) {
        ExtendTo(GetCharacterAtPoint({double(event->mX), double(event->mY)}));
    }
}

void LTextBox::BeforeLeftClick(const ConstRCPtr<LMouseButtonParam>& event)
{
    LScrollView::BeforeLeftClick(event);
    // Only a double click, or a click with Ctrl, selects a word.
    if (!event || (event->mDoubleClick == 0 && (event->mModifiers & kModifierCtrl) == 0)) {
        return;
    }
    // The word at the caret, without the white space after it.
    ClearSelection();
    // For example, in "ab cd" with the caret at 1, the start is 0 and NextWordStart gives 3. The
    // trailing space brings the end back to 2, and ExtendTo selects "ab" with the anchor at 0.
    // chars stays valid because the text does not change in between.
    SetCaret(PreviousWordStart(mCaret), false);
    const char16_t* chars = GetText().GetText();
    int32_t end = NextWordStart(mCaret);
    while (end > mCaret && IsWideSpace(chars[end - 1])) {
        --end;
    }
    ExtendTo(end);
}

int32_t LTextBox::HandleKey(const ConstRCPtr<LKeyParam>& key)
{
    if (!key) {
        return S_FALSE;
    }
    // The steps run in order: moves, deletions, Return, Up and Down, then typing. S_OK keeps the
    // key and S_FALSE hands it on. The reference keeps the box alive through edits that notify.
    const RCPtr<LControl> keepAlive(this);
    const uint32_t code = key->mKey.GetCode();
    if (MoveCaretForKey(code) || DeleteForKey(code)) {
        return S_OK;
    }
    if (code == kKeyReturn) {
        // An accepted text lets Return travel on to the parent (a dialog's default action).
        return Validate()->mAccepted ? S_FALSE : S_OK;
    }
    if (IsUpOrDown(code)) {
        return S_FALSE;
    }
    return TypeKey(key->mKey);
}

bool LTextBox::MoveCaretForKey(uint32_t code)
{
    const int32_t length = GetText().GetLength();
    switch (code) {
    // Plain moves drop the selection and step from the caret, not from the selection's edge. Keys
    // at a text end are still consumed.
    case kKeyLeft:
        ClearSelection();
        if (mCaret > 0) {
            SetCaret(mCaret - 1, false);
        }
        return true;
    case kKeyRight:
        ClearSelection();
        if (mCaret < length) {
            SetCaret(mCaret + 1, false);
        }
        return true;
    case kKeyLeft | kShift:
        if (mCaret > 0) {
            ExtendTo(mCaret - 1);
        }
        return true;
    case kKeyRight | kShift:
        if (mCaret < length) {
            ExtendTo(mCaret + 1);
        }
        return true;
    case kKeyLeft | kCtrl:
        ClearSelection();
        SetCaret(PreviousWordStart(mCaret), false);
        return true;
    case kKeyRight | kCtrl:
        ClearSelection();
        SetCaret(NextWordStart(mCaret), false);
        return true;
    case kKeyLeft | kCtrl | kShift:
        ExtendTo(PreviousWordStart(mCaret));
        return true;
    case kKeyRight | kCtrl | kShift:
        ExtendTo(NextWordStart(mCaret));
        return true;
    case kKeyHome:
        ClearSelection();
        SetCaret(0, false);
        return true;
    case kKeyEnd:
        ClearSelection();
        SetCaret(length, false);
        return true;
    case kKeyHome | kShift:
        if (mCaret > 0) {
            // Selects from the start to the anchor. For example, anchor 3 and caret 5 select "abc"
            // of "abcde" and put the caret at 0.
            Select(0, mAnchor, mAnchor);
            SetCaret(0, false);
        }
        return true;
    case kKeyEnd | kShift:
        if (mCaret < length) {
            // Selects from the anchor to the end and puts the caret at the end.
            Select(mAnchor, length - mAnchor, mAnchor);
            SetCaret(length, false);
        }
        return true;
    default:
        return false;
    }
}

bool LTextBox::DeleteForKey(uint32_t code)
{
    const int32_t length = GetText().GetLength();
    switch (code) {
    // Backspace and Shift+Delete remove the selection or the character before the caret.
    case kKeyBackspace:
    case kKeyDelete | kShift:
        if (mSelectionLength > 0) {
            DeleteSelection();
        } else if (mCaret > 0) {
            DeleteRange(mCaret - 1, 1);
        }
        return true;
    case kKeyDelete:
        if (mSelectionLength > 0) {
            DeleteSelection();
        } else {
            // At the end of the text DeleteRange ignores this, since the start equals the length.
            DeleteRange(mCaret, 1);
        }
        return true;
    case kKeyDelete | kCtrl:
        if (mSelectionLength > 0) {
            DeleteSelection();
        } else {
            // Ctrl+Delete removes everything after the caret. For example, "hello" with the caret
            // at 2 becomes "he".
            DeleteRange(mCaret, length - mCaret);
        }
        return true;
    default:
        return false;
    }
}

int32_t LTextBox::TypeKey(const KeyCode& key)
{
    const uint32_t code = key.GetCode();
    // Key-down events for space, digits and letters are consumed without typing, because the
    // character arrives as its own event; with Ctrl, Alt or Command held they are handed to the
    // bindings. Other virtual keys are handed on.
    if (IsVirtualKeyCode(key)) {
        if (IsTypingKey(key.GetVirtualKey())) {
            return (code & (KeyCode::kCtrl | KeyCode::kAlt | KeyCode::kCommand)) != 0 ? S_FALSE
                                                                                      : S_OK;
        }
        return S_FALSE;
    }
    const char16_t character = key.GetCharacter();
    // A character event carries neither the virtual-key bits nor kNoKey and has a non-zero
    // character. Anything else is consumed with no effect.
    const bool isCharacter =
        (code & (KeyCode::kVirtualKeyMask | KeyCode::kNoKey)) == 0 && character != 0;
    if (!isCharacter) {
        return S_OK;
    }
    // Tab and non-printable characters are handed on, not inserted.
    if (character == u'\t' || !IsWidePrintable(character)) {
        return S_FALSE;
    }
    // A listed character is typed only for an allow list, and an unlisted one only for a deny
    // list. For example, allow list "0123456789" drops 'a', and a deny list holding '5' drops '5'.
    // Dropped characters are still consumed.
    if (!mFilter.IsEmpty()) {
        const bool listed = mFilter.Find(WideString(character)) >= 0;
        if (listed != mFilterAllows) {
            return S_OK;
        }
    }
    InsertCharacter(character);
    return S_OK;
}

} // namespace SV
