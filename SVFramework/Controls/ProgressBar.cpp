/*
 * Drives a progress bar: Initialize binds the overlay, time-remaining and percent children and
 * loads seven unit words, and each value change resizes the overlay to the completed share of the
 * bar's width and writes the percent. While estimating is on, each change also derives a remaining
 * time from the average rate since SetEstimating started and shows it through FormatTimeRemaining.
 * SetEstimating and UpdateEstimate share the start and sample state, so SetEstimating(true) must
 * come first.
 */
#include "Controls/ProgressBar.h"

#include "ControlBase/ControlApplication.h"
#include "ControlBase/ControlCreator.h"
#include "ControlBase/ControlFactory.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "ResultCodes.h"
#include "Utilities/Storage/StringTable.h"

#include <cmath>
#include <string>

namespace SV {

namespace {

// Indexes into kWordIds and mWords, so the order must match the identifiers in kWordIds.
enum Word
{
    kHour,
    kHours,
    kMinute,
    kMinutes,
    kSecond,
    kSeconds,
    kRemaining,
};

constexpr const char16_t* kWordIds[7] = {
    u"HOURS_SINGULAR",   u"HOURS_PLURAL",   u"MINUTES_SINGULAR", u"MINUTES_PLURAL",
    u"SECONDS_SINGULAR", u"SECONDS_PLURAL", u"REMAINING",
};

// How long a sample of the progress is kept before the next increase replaces it.
constexpr double kSampleSeconds = 1.0;

[[noreturn]] void ThrowMissingChild(const char* child, int line)
{
    throw Exception<std::runtime_error>(
        FormatMissingChild(child, "SV::LProgressBar::Initialize", "Controls\\ProgressBar", line));
}

// Application time in seconds; without an application it stays 0, time never advances and
// UpdateEstimate never shows an estimate.
double Now()
{
    IControlApplication* application = GetControlApplication();
    return application ? application->GetTime() : 0.0;
}

// Appends the count, a space, the word and a space; only a count of exactly 1 takes the singular,
// so 0 takes the plural.
void AppendCount(WideString& text, int32_t count, const WideString& singular,
                 const WideString& plural)
{
    text += IntToString(count, 0);
    text += WideString(u" ");
    text += count == 1 ? singular : plural;
    text += WideString(u" ");
}

} // namespace

LProgressBar::LProgressBar(const RCPtr<LControl>& parent, const WideString& name, bool mostDerived)
    : LControl(parent, name, mostDerived)
{}

LProgressBar::~LProgressBar()
{}

RCPtr<LControl> LProgressBar::CreateControl(const RCPtr<LControl>& parent,
                                            const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LProgressBar>(parent, descriptor);
}

int32_t LProgressBar::Initialize()
{
    const int32_t result = LControl::Initialize();
    mHandler.Create();
    mOverlay = FindChildControl(u"activeOverlay");
    mTimeLabel = FindChildControl(u"timeRemainingLabel");
    mPercentLabel = FindChildControl(u"percentCompleteLabel");
    if (!mOverlay) {
        ThrowMissingChild("activeOverlay", __LINE__);
    }
    if (!mTimeLabel) {
        ThrowMissingChild("timeRemainingLabel", __LINE__);
    }
    if (!mPercentLabel) {
        ThrowMissingChild("percentCompleteLabel", __LINE__);
    }
    // The time label stays hidden until SetTimeRemaining first shows it.
    mTimeLabel->SetVisible(false);
    IControlApplication* application = GetControlApplication();
    const RCPtr<LControlFactory> factory =
        application ? application->GetControlFactory() : RCPtr<LControlFactory>();
    const RCPtr<LStringTable> strings =
        factory ? factory->GetFrameworkStringTable() : RCPtr<LStringTable>();
    // Without a string table the words are not loaded and the time text carries only its numbers
    // and spaces.
    if (strings) {
        for (int32_t word = 0; word < 7; ++word) {
            strings->GetString(WideString(kWordIds[word]), mWords[word]);
        }
    }
    SetNormalizedValue(0.0);
    SetValueRange(0.0, 100.0, 0);
    return result;
}

int32_t LProgressBar::FinishCreate()
{
    SetFocusable(true);
    OnValueChanged();
    return S_OK;
}

void LProgressBar::OnValueChanged()
{
    const double percent = GetNormalizedValue() * 100.0;
    if (mOverlay) {
        // E.g. a 200-wide bar at 0.374 gives round(74.8) = 75; a width that rounds to 0 hides the
        // overlay instead.
        const double width = std::round(mRect.width * percent / 100.0);
        if (width > 0.0) {
            mOverlay->SetVisible(true);
            LayoutPositionSpec position;
            LayoutSpec size;
            // Only axis 0 (the width) is rewritten and the overlay's position is kept; without a
            // layout the width is left unchanged.
            if (mOverlay->GetLayout() &&
                mOverlay->GetLayout()->GetAxisSpec(0, position, size) >= 0) {
                size.kind = kSizeToSelf;
                size.reference.Clear();
                size.relative = 0.0f;
                size.absolute = width;
                mOverlay->SetLayoutSpec(0, position, size);
            }
        } else {
            mOverlay->SetVisible(false);
        }
    }
    if (mPercentLabel) {
        mPercentLabel->SetText(DoubleToString(percent, 0));
    }
    if (mEstimating) {
        UpdateEstimate();
    }
}

void LProgressBar::UpdateEstimate()
{
    const double value = GetNormalizedValue();
    const double now = Now();
    // The sample only gates the estimate: the value must have risen past it and time must have
    // passed, which also keeps the divisor above zero.
    if (value > mSampleValue && now > mSampleTime) {
        // The rate is the average since estimating began, e.g. 0.2 at t=10 and 0.5 at t=16 gives
        // 0.05 per second, so (1 - 0.5) / 0.05 = 10 s remain.
        const double rate = (value - mEstimateStartValue) / (now - mEstimateStartTime);
        if (now - mSampleTime > kSampleSeconds) {
            mSampleTime = now;
            mSampleValue = value;
        }
        if (rate > 0.0 && std::isfinite(rate)) {
            const double remaining = std::round((1.0 - value) / rate);
            // Very slow rates are clamped so the cast to int32_t cannot overflow.
            SetTimeRemaining(remaining >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(remaining));
        }
    }
    // Reaching full stops estimating, and the last shown time stays on the label.
    if (value >= 1.0) {
        mEstimating = false;
    }
}

void LProgressBar::SetEstimating(bool on)
{
    // Turning it on again while on keeps the original start, so the average rate is not reset.
    if (on == mEstimating) {
        return;
    }
    mEstimating = on;
    if (on) {
        mEstimateStartTime = mSampleTime = Now();
        mEstimateStartValue = mSampleValue = GetNormalizedValue();
    }
}

void LProgressBar::SetTimeRemaining(int32_t seconds)
{
    if (!mTimeLabel) {
        return;
    }
    mTimeLabel->SetVisible(true);
    mTimeLabel->SetText(FormatTimeRemaining(seconds, mWords));
}

WideString LProgressBar::FormatTimeRemaining(int32_t seconds, const WideString (&words)[7])
{
    WideString text;
    // Zero or negative shows "0", the plural seconds word and the remaining word.
    if (seconds <= 0) {
        text += WideString(u"0 ");
        text += words[kSeconds];
        text += WideString(u" ");
        text += words[kRemaining];
        return text;
    }
    // E.g. 3725 gives 1 hour, 2 minutes, 5 seconds; 3600 gives 1 hour, 0 minutes, 0 seconds, since
    // a whole hour forces an explicit zero minutes.
    const int32_t hours = seconds / 3600;
    const int32_t minutes = (seconds % 3600) / 60;
    if (hours > 0) {
        AppendCount(text, hours, words[kHour], words[kHours]);
        if (minutes == 0) {
            AppendCount(text, 0, words[kMinute], words[kMinutes]);
        }
    }
    if (minutes > 0) {
        AppendCount(text, minutes, words[kMinute], words[kMinutes]);
    }
    // Seconds always appear, even 0, and AppendCount's trailing space separates them from the
    // remaining word.
    AppendCount(text, seconds % 60, words[kSecond], words[kSeconds]);
    text += words[kRemaining];
    return text;
}

} // namespace SV
