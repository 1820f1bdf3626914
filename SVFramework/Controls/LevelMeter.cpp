/*
 * Shows a level as a sized overlay child, plus an optional peak mark moved between the positions
 * of two marker children and a clip light. Initialize finds the parts, with the overlay and clip
 * light required. FinishCreate fixes the orientation from the control's shape and records where
 * the peak marks start and end. SetLevel then drives all three parts on each update. Value changes
 * made elsewhere come back into SetLevel through OnValueChanged. With latching on, a lit clip
 * light stays on until it is clicked.
 */
#include "Controls/LevelMeter.h"

#include "ControlBase/ControlCreator.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "ResultCodes.h"

#include <cmath>
#include <string>

namespace SV {

namespace {

// The normalized value at or above which the clip light counts as lit.
constexpr double kLit = 0.5;

[[noreturn]] void ThrowMissingChild(const char* child, int line)
{
    throw Exception<std::runtime_error>(
        FormatMissingChild(child, "SV::LLevelMeter::Initialize", "Controls\\LevelMeter", line));
}

// Hidden, out of the tab order and of hit testing's focus: a part drawn by the meter.
void MakePassive(LControl& part)
{
    part.SetVisible(false);
    part.SetFocusable(true);
}

PointT<double> TopLeft(const RectT<double>& rect)
{
    return {rect.x, rect.y};
}

} // namespace

LLevelMeter::LLevelMeter(const RCPtr<LControl>& parent, const WideString& name, bool mostDerived)
    : LControl(parent, name, mostDerived)
{}

LLevelMeter::~LLevelMeter()
{}

RCPtr<LControl> LLevelMeter::CreateControl(const RCPtr<LControl>& parent,
                                           const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LLevelMeter>(parent, descriptor);
}

int32_t LLevelMeter::Initialize()
{
    // The base result is returned as is, but only after the required parts have been checked.
    const int32_t result = LControl::Initialize();
    mHandler.Create();
    mPeakMark = FindChildControl(u"peakLo");
    mOverlay = FindChildControl(u"activeOverlay");
    mClipLight = FindChildControl(u"clipButton");
    // A skin lacking the overlay or the clip light throws; the peak mark is optional.
    if (!mOverlay) {
        ThrowMissingChild("activeOverlay", __LINE__);
    }
    if (!mClipLight) {
        ThrowMissingChild("clipButton", __LINE__);
    }
    mOverlay->SetUsesParentToolTip(true);
    if (mPeakMark) {
        mPeakMark->SetUsesParentToolTip(true);
    }
    return result;
}

int32_t LLevelMeter::FinishCreate()
{
    // 1 means vertical, that is taller than wide; a square control counts as horizontal.
    mOrientation = mRect.height > mRect.width ? 1 : 0;
    if (mPeakMark) {
        MakePassive(*mPeakMark);
        // The peak mark travels from peakLo's top-left corner to peakHi's. Without peakHi there is
        // no span, so the peak display is switched off by dropping mPeakMark.
        mPeakStart = TopLeft(mPeakMark->GetRect());
        const RCPtr<LControl>& peakEnd = FindChildControl(u"peakHi");
        if (peakEnd) {
            MakePassive(*peakEnd);
            mPeakEnd = TopLeft(peakEnd->GetRect());
        } else {
            mPeakMark = nullptr;
        }
    }
    if (mOverlay) {
        MakePassive(*mOverlay);
    }
    if (mClipLight) {
        mClipLight->SetFocusable(true);
    }
    SetFocusable(true);
    // Draws the starting value once the parts are in their final places.
    OnValueChanged();
    return S_OK;
}

int32_t LLevelMeter::SetLevel(double level, double peak)
{
    // Passing the current clip state means this overload never lights the clip light; it clears it
    // unless latched.
    return SetLevel(level, peak, mClipState);
}

int32_t LLevelMeter::SetLevel(double level, double peak, int32_t clipState)
{
    if (mClipLight) {
        // Any change of clip state, up or down, lights the light. An unchanged state clears it
        // unless latching holds it on.
        if (clipState != mClipState) {
            mClipLight->SetNormalizedValue(1.0);
        } else if (!mClipLatch) {
            mClipLight->SetNormalizedValue(0.0);
        }
    }
    mClipState = clipState;
    // mUpdating tells OnValueChanged that this call caused the value change, so it does not call
    // SetLevel again.
    mUpdating = true;
    SetNormalizedValue(level);
    mUpdating = false;
    // The overlay uses the value the control actually stored, not the level argument.
    ShowOverlay(GetNormalizedValue());
    ShowPeak(peak);
    return S_OK;
}

void LLevelMeter::ShowOverlay(double level)
{
    if (!mOverlay) {
        return;
    }
    // Vertical meters size the overlay by the unlit part: height 200 at level 0.75 gives 50.
    // Horizontal meters size it by the lit part: width 300 at level 0.5 gives 150.
    const double size = mOrientation == 1 ? std::round(mRect.height * (1.0 - level))
                                          : std::round(mRect.width * level);
    // Below one pixel the overlay is hidden instead of laid out at zero size.
    if (size < 1.0) {
        mOverlay->SetVisible(false);
        return;
    }
    mOverlay->SetVisible(true);
    LayoutPositionSpec position;
    LayoutSpec extent;
    if (mOverlay->GetLayout() &&
        mOverlay->GetLayout()->GetAxisSpec(Axis(), position, extent) >= 0) {
        // The extent becomes a fixed absolute size, dropping any relative or reference sizing from
        // the skin.
        extent.kind = kSizeToSelf;
        extent.reference.Clear();
        extent.relative = 0.0f;
        extent.absolute = size;
        mOverlay->SetLayoutSpec(Axis(), position, extent);
    }
}

void LLevelMeter::ShowPeak(double peak)
{
    if (!mPeakMark) {
        return;
    }
    // The peak is placed proportionally along the span between the two marks: start y 180, end y
    // 20 and peak 0.5 give an offset of -80. An offset that rounds to 0 hides the mark.
    const double span = Axis() == 1 ? mPeakEnd.y - mPeakStart.y : mPeakEnd.x - mPeakStart.x;
    const double offset = std::round(span * peak);
    if (offset == 0.0) {
        mPeakMark->SetVisible(false);
        return;
    }
    mPeakMark->SetVisible(true);
    LayoutPositionSpec position;
    LayoutSpec extent;
    if (mPeakMark->GetLayout() &&
        mPeakMark->GetLayout()->GetAxisSpec(Axis(), position, extent) >= 0) {
        position.absolute = offset;
        mPeakMark->SetLayoutSpec(Axis(), position, extent);
    }
}

void LLevelMeter::OnValueChanged()
{
    // A value set from outside redraws with no peak and the clip state unchanged.
    if (!mUpdating) {
        SetLevel(GetNormalizedValue(), 0.0, mClipState);
    }
}

int32_t LLevelMeter::SetClipLatch(bool latch)
{
    if (!mClipLight) {
        return E_FAIL;
    }
    // The light is cleared on every call, even when the latch setting does not change.
    mClipLight->SetNormalizedValue(0.0);
    if (latch == mClipLatch) {
        return S_OK;
    }
    mClipLatch = latch;
    // The click handler needs mHandler, which Initialize creates; before that, only the flag
    // changes.
    if (mHandler) {
        const RCPtr<LNotificationDistributor> source(mClipLight);
        if (latch) {
            mHandler->RegisterHandler(&LLevelMeter::OnClipClick, source, kNidLeftClick);
        } else {
            Unregister(source, kNidLeftClick);
        }
    }
    return S_OK;
}

bool LLevelMeter::IsClipLit() const
{
    return mClipLight && mClipLight->GetNormalizedValue() >= kLit;
}

int32_t LLevelMeter::OnClipClick(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                 const ConstRCPtr<LNotification>& /*notification*/)
{
    // A click only matters while the light is lit: it clears the light and tells listeners that
    // the latched clip was released.
    if (IsClipLit()) {
        mClipLight->SetNormalizedValue(0.0);
        SendNotification(kNidClipLightUnlatched);
    }
    return 1;
}

} // namespace SV
