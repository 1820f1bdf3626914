/*
 * A drop-down field whose panel, when the skin has one, holds a slider that mirrors the field's
 * normalized value in both directions. Initialize finds the panel and the slider, hides the panel
 * and registers for the slider's value-change notification. SetNormalizedValue pushes values into
 * the slider, while OnSliderValueChange pulls the slider's value back through the base class.
 * OnValueChanged rewrites the text as a whole number. SetDroppedDown fits the panel inside the
 * root control's width before showing it, then refreshes the look.
 */
#include "Controls/ComboSlider.h"

#include "ControlBase/ControlCreator.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/DebugLog.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "ResultCodes.h"

#include <algorithm>
#include <string>

namespace SV {

LComboSlider::LComboSlider(const RCPtr<LControl>& parent, const WideString& name, bool mostDerived)
    : LDropDownControl(parent, name, mostDerived)
{}

LComboSlider::~LComboSlider()
{
    mDropDownPanel = nullptr;
}

RCPtr<LControl> LComboSlider::CreateControl(const RCPtr<LControl>& parent,
                                            const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LComboSlider>(parent, descriptor);
}

int32_t LComboSlider::Initialize()
{
    // A failed base initialization stops here, before the panel is looked up.
    if (LDropDownControl::Initialize() < 0) {
        return E_FAIL;
    }
    mDropDownPanel = FindChildControl(u"dropDownPanel");
    if (!mDropDownPanel) {
        // Without a panel the field only shows its value.
        GetDebugStreamHolder().GetNarrowOutput()
            << "Combo slider " << NarrowString(mName).GetText()
            << " has no dropDownPanel: it shows its value but cannot open\n"
            << std::flush;
        return S_OK;
    }
    // The panel starts closed; only SetDroppedDown shows it.
    mDropDownPanel->SetVisible(false);
    mHandler.Create();
    const RCPtr<LControl> slider = FindSlider();
    // A panel without a child named slider is treated as a skin error and throws, whereas a
    // missing panel only logs.
    if (!slider) {
        throw Exception<std::runtime_error>(FormatMissingChild(
            "slider", "SV::LComboSlider::Initialize", "Controls\\ComboSlider", __LINE__));
    }
    mHandler->RegisterHandler(&LComboSlider::OnSliderValueChange,
                              RCPtr<LNotificationDistributor>(slider), kNidValueChange);
    // A value from the skin came before the panel was looked up; the slider starts at it too.
    slider->SetNormalizedValue(GetNormalizedValue());
    return S_OK;
}

RCPtr<LControl> LComboSlider::FindSlider() const
{
    // The slider is looked up on each call rather than cached; there is no slider when there is no
    // panel.
    return mDropDownPanel ? mDropDownPanel->FindChildControl(u"slider") : RCPtr<LControl>();
}

double LComboSlider::SetNormalizedValue(double value)
{
    // keepAlive holds a reference to this control for the whole call, so it is not destroyed
    // partway even if other references are released meanwhile.
    const RCPtr<LControl> keepAlive(this);
    // The slider is set first; without a panel only the field's own value changes.
    if (const RCPtr<LControl> slider = FindSlider()) {
        slider->SetNormalizedValue(value);
    }
    return LDropDownControl::SetNormalizedValue(value);
}

void LComboSlider::OnValueChanged()
{
    if (const RCPtr<LControl> slider = FindSlider()) {
        slider->SetNormalizedValue(GetNormalizedValue());
    }
    WideString text;
    // No decimals are shown: a value of 42.6 reads as 43.
    text.Format(u"%0.0f", NormalizedToValue(GetNormalizedValue()));
    SetText(text);
}

int32_t LComboSlider::OnSliderValueChange(const ConstRCPtr<LNotificationDistributor>& /*sender*/,
                                          const ConstRCPtr<LNotification>& /*notification*/)
{
    // Calling the base version rather than this class's override keeps this method from writing
    // the value straight back into the slider that sent it.
    if (const RCPtr<LControl> slider = FindSlider()) {
        // The base operation: the slider already holds the value.
        LDropDownControl::SetNormalizedValue(slider->GetNormalizedValue());
    }
    return 1;
}

void LComboSlider::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    const RCPtr<LControl> keepAlive(this);
    LDropDownControl::OnConditionsChanged(conditions);
    ShowStateLook();
}

int32_t LComboSlider::ShowStateLook()
{
    // Looks go by priority: disabled, then open (hovered or not), then hover with or without
    // focus, then focus alone, else normal. Focus counts when this control or one of its children
    // holds it.
    const bool over = mPointerOver;
    const bool focused = mHasFocus || mContainsFocus;
    int32_t look;
    if (!IsEnabled(true)) {
        look = kLookDisabled;
    } else if (IsDroppedDown()) {
        look = over ? kLookOpenHover : kLookOpen;
    } else if (over) {
        look = focused ? kLookHoverFocused : kLookHover;
    } else {
        look = focused ? kLookFocused : kLookNormal;
    }
    ShowLook(look);
    return look;
}

bool LComboSlider::IsDroppedDown() const
{
    // Open means the panel is visible, so a field without a panel is never open.
    return mDropDownPanel && mDropDownPanel->IsVisible(false);
}

int32_t LComboSlider::SetDroppedDown(bool open)
{
    // Without a panel there is nothing to open or close.
    if (!mDropDownPanel) {
        return E_FAIL;
    }
    const RCPtr<LControl> keepAlive(this);
    if (open) {
        // The panel is placed only when opening, before it becomes visible.
        PlaceDropDownPanel();
    }
    mDropDownPanel->SetVisible(open);
    ShowStateLook();
    return S_OK;
}

void LComboSlider::PlaceDropDownPanel()
{
    // Keeps the panel's skin x position but slides it left so it fits within the root control's
    // width. The point goes into the root's coordinates and back: with root width 300, panel width
    // 120 and x at 250, 370 overflows, so x becomes 180. A panel wider than the root goes to 0.
    const ConstRCPtr<LControlDescriptor>& descriptor = mDropDownPanel->GetControlDescriptor();
    const RCPtr<LLayoutDescriptor> skin = descriptor ? descriptor->GetLayout() : nullptr;
    const RCPtr<LLayoutDescriptor>& layout = mDropDownPanel->GetLayout();
    const RCPtr<LControl> top = GetRootControl();
    // Without a skin layout, a live layout or a root, the panel stays where it is.
    if (!skin || !layout || !top) {
        return;
    }
    PointT<double> point{skin->axes[LLayoutDescriptor::kAxisX].position.absolute, 0.0};
    top->OffsetToControl(*this, point);
    const double width = mDropDownPanel->GetRect().width;
    if (point.x + width > top->GetRect().width) {
        point.x = std::max(top->GetRect().width - width, 0.0);
    }
    OffsetToControl(*top, point);
    LayoutPositionSpec position;
    LayoutSpec size;
    // The layout spec is left untouched when the x position already matches.
    if (layout->GetAxisSpec(LLayoutDescriptor::kAxisX, position, size) >= 0 &&
        position.absolute != point.x) {
        position.absolute = point.x;
        mDropDownPanel->SetLayoutSpec(LLayoutDescriptor::kAxisX, position, size);
    }
}

} // namespace SV
