/*
 * Loads program files into the engine, saves the engine's current program to them, and builds the
 * message boxes for failed loads and saves. A load reads the whole file under a size cap, lets
 * PresetFile decode and check all of it, and only then hands each value to the engine, between
 * pre-load and post-load notifications sent through the manager. A save fetches the program's
 * values from the engine, encodes them and replaces the file whole, reporting why it failed
 * through an optional WholeFileWriteResult. Create registers the handler for the global load
 * request before marking the manager ready, and Receive forwards nothing until then.
 */
#include "PresetManager.h"

#include "Application/FrameworkApp.h"
#include "DriverCommon/EditorMessages.h"
#include "DriverCommon/EditorNotificationNames.h"
#include "DriverCommon/PresetFile.h"
#include "DriverCommon/PresetFileLoadNotificationData.h"
#include "MessageBoxStyles.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/StringWrapper.h"
#include "ResultCodes.h"
#include "RootModuleEngine.h"
#include "Utilities/Storage/Array.h"
#include "WholeFiles.h"

#include <string>
#include <vector>

namespace SV {
namespace {

// Narrows the path to the std::string the whole-file functions take.
std::string PathText(const WideString& path)
{
    return std::string(path.ToNarrow().GetText());
}

// Every load failure other than an unreadable file shares this box: its own text under the load
// caption, with the hand icon.
void ShowLoadMessage(const char16_t* textId)
{
    ShowMessageBox(GetAppString(WideString(textId)),
                   GetAppString(WideString(u"SETTINGS_FILE_LOAD_CAPTION")), MB_ICONHAND);
}

// The string-table text of each reason a save fails for; a failure of another kind has only the
// system's words.
struct SaveFailureReason
{
    svp::WholeFileWrite outcome;
    const char16_t* textId;
};
constexpr SaveFailureReason kSaveFailureReasons[] = {
    {svp::WholeFileWrite::kReadOnly, u"SETTINGS_FILE_SAVE_READ_ONLY_REASON"},
    {svp::WholeFileWrite::kNoPermission, u"SETTINGS_FILE_SAVE_NO_PERMISSION_REASON"},
    {svp::WholeFileWrite::kNoSpace, u"SETTINGS_FILE_SAVE_NO_SPACE_REASON"},
    {svp::WholeFileWrite::kNameTooLong, u"SETTINGS_FILE_SAVE_NAME_TOO_LONG_REASON"},
    {svp::WholeFileWrite::kNoFolder, u"SETTINGS_FILE_SAVE_NO_FOLDER_REASON"},
    {svp::WholeFileWrite::kPathNotFolder, u"SETTINGS_FILE_SAVE_PATH_NOT_FOLDER_REASON"},
    {svp::WholeFileWrite::kNotAFile, u"SETTINGS_FILE_SAVE_NOT_A_FILE_REASON"},
};

// The string-table id of the reason a save failed, or nullptr where only the system has words for
// it.
const char16_t* SaveFailureReasonId(const svp::WholeFileWriteResult& failure)
{
    for (const SaveFailureReason& reason : kSaveFailureReasons) {
        if (reason.outcome == failure.outcome) {
            return reason.textId;
        }
    }
    // An outcome with no table entry and no system error is the state SavePresetFile sets before
    // asking the engine, so it reads as no program to save; with a system error only the system's
    // description remains. Example: {kFailed, 0} gives the no-program text.
    return failure.systemError == 0 ? u"SETTINGS_FILE_SAVE_NO_PROGRAM_REASON" : nullptr;
}

} // namespace

RCPtr<LPresetManager> LPresetManager::Create()
{
    RCPtr<LPresetManager> manager(new LPresetManager());
    // Without a current application the centre is null and is passed on as is; a negative
    // registration result throws.
    const RCPtr<LNotificationCenter> center =
        CurrentApplication != nullptr ? CurrentApplication->GetNotificationCenter() : nullptr;
    const int32_t registered = manager->mHandler->RegisterHandler(
        &LPresetManager::OnGlobalLoadControlPanelSettings, RCPtr<LNotificationDistributor>(center),
        kNidGlobalLoadControlPanelSettings);
    if (registered < 0) {
        throw Exception<FailedResultException>(FormatFailedResult(
            registered, "SV::LPresetManager::Create", "UI\\DriverCommon\\PresetManager", 29));
    }
    // Set only after registration succeeds, so Receive forwards nothing to a handler that was
    // never registered.
    manager->mReady = true;
    return manager;
}

LPresetManager::LPresetManager() : mHandler(new LNotificationHandler<LPresetManager>(this))
{}

LPresetManager::~LPresetManager() = default;

int32_t LPresetManager::LoadPresetFile(const WideString& path)
{
    Notify(CreateNotification(kNidPresetFilePreLoad));
    const int32_t result = ReadPresetFile(path);
    // The post-load notification carries the same result the caller gets, whether the load
    // succeeded or not.
    Notify(CreateNotification(
        kNidPresetFilePostLoad,
        RCPtr<LPresetFileLoadNotificationData>(new LPresetFileLoadNotificationData(result))));
    return result;
}

int32_t LPresetManager::ReadPresetFile(const WideString& path)
{
    std::vector<uint8_t> bytes;
    // A file over kMaxFileSize counts as corrupt, not unreadable.
    switch (svp::ReadWholeFile(PathText(path), PresetFile::kMaxFileSize, bytes)) {
    case svp::WholeFileRead::kRead:
        break;
    case svp::WholeFileRead::kTooLarge:
        return PresetFile::kCorrupt; // read far enough to know it is no program
    case svp::WholeFileRead::kUnreadable:
        return PresetFile::kUnreadable;
    }
    Array<ParamValue> values;
    // Decode checks every record before returning, so a failure here leaves the engine untouched.
    const int32_t result = PresetFile::Decode(bytes, values);
    if (result != PresetFile::kLoaded) {
        return result;
    }
    const RCPtr<LRootModuleEngine> engine = GetRootModuleEngine();
    // Without an engine a well-formed file still fails, as a translation failure.
    if (!engine) {
        return PresetFile::kTranslationFailure;
    }
    // What the engine makes of each value is its own affair, as with every value handed to it.
    for (int32_t index = 0; index < values.GetCount(); ++index) {
        const ParamValue& entry = *values.At(index);
        engine->SetParamValue(entry.descriptor, entry.value);
    }
    return PresetFile::kLoaded;
}

int32_t LPresetManager::SavePresetFile(const WideString& path, svp::WholeFileWriteResult* failure)
{
    // Preset to kFailed with no system error, so every early return below reports the no-program
    // reason in the failure box.
    if (failure != nullptr) {
        *failure = {svp::WholeFileWrite::kFailed, 0};
    }
    // The values come first: without a whole program no file is touched.
    const RCPtr<LRootModuleEngine> engine = GetRootModuleEngine();
    if (!engine) {
        return E_FAIL;
    }
    Array<ParamValue> values;
    // Asks for kValueCount ids starting at the engine's first parameter id; a negative answer ends
    // the save before any file is touched.
    if (engine->GetParamValues({engine->GetFirstParamID(), PresetFile::kValueCount}, values, -1) <
        0) {
        return E_FAIL;
    }
    std::vector<uint8_t> bytes;
    // A refusal here also leaves the file untouched.
    if (!PresetFile::Encode(values, bytes)) {
        return E_FAIL;
    }
    const svp::WholeFileWriteResult written =
        svp::ReplaceWholeFile(PathText(path), bytes.data(), bytes.size());
    // The caller sees the write's own outcome, success included.
    if (failure != nullptr) {
        *failure = written;
    }
    return written.Written() ? S_OK : E_FAIL;
}

int32_t LPresetManager::OnGlobalLoadControlPanelSettings(
    const ConstRCPtr<LNotificationDistributor>& /*sender*/,
    const ConstRCPtr<LNotification>& notification)
{
    // A missing notification or a payload other than a string wrapper is ignored; the load's
    // result is dropped and 1 returned either way.
    const auto* path = notification
                           ? dynamic_cast<const LStringWrapper*>(notification->GetPayload().Get())
                           : nullptr;
    if (path != nullptr) {
        LoadPresetFile(path->GetValue());
    }
    return 1;
}

void LPresetManager::ShowLoadOlderMessage()
{
    ShowLoadMessage(u"SETTINGS_FILE_LOAD_OLDER_MESSAGE");
}

void LPresetManager::ShowLoadNewerMessage()
{
    ShowLoadMessage(u"SETTINGS_FILE_LOAD_NEWER_MESSAGE");
}

void LPresetManager::ShowLoadCorruptMessage()
{
    ShowLoadMessage(u"SETTINGS_FILE_LOAD_CORRUPT_MESSAGE");
}

void LPresetManager::ShowLoadWrongDeviceMessage()
{
    ShowLoadMessage(u"SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE");
}

void LPresetManager::ShowTranslationFailureMessage()
{
    ShowLoadMessage(u"SETTINGS_FILE_TRANSLATION_FAILURE_MESSAGE");
}

void LPresetManager::ShowLoadUnreadableMessage(const WideString& path)
{
    // The unreadable-file text is a format string that gets the path.
    WideString text;
    (void)text.Format(GetAppString(WideString(u"SETTINGS_FILE_LOAD_UNREADABLE_MESSAGE")).GetText(),
                      path.GetText());
    ShowMessageBox(text, GetAppString(WideString(u"SETTINGS_FILE_LOAD_CAPTION")), MB_ICONHAND);
}

void LPresetManager::ShowSaveFailedMessage(const WideString& path,
                                           const svp::WholeFileWriteResult& failure)
{
    WideString reason;
    // A table text when there is one, else the system's description wrapped in the system-reason
    // format.
    if (const char16_t* reasonId = SaveFailureReasonId(failure)) {
        reason = GetAppString(WideString(reasonId));
    } else {
        // The system's own words, for a failure too rare to have a text of ours.
        (void)reason.Format(GetAppString(WideString(u"SETTINGS_FILE_SAVE_SYSTEM_REASON")).GetText(),
                            WideString(svp::DescribeWholeFileWrite(failure).c_str()).GetText());
    }
    // The box is the general failure text, a blank line, then the detail naming the path and the
    // reason.
    WideString detail;
    (void)detail.Format(GetAppString(WideString(u"SETTINGS_FILE_SAVE_FAILED_DETAIL")).GetText(),
                        path.GetText(), reason.GetText());
    ShowMessageBox(GetAppString(WideString(u"SETTINGS_FILE_SAVE_FAILED_MESSAGE")) +
                       WideString(u"\n\n") + detail,
                   GetAppString(WideString(u"SETTINGS_FILE_SAVE_CAPTION")), MB_ICONHAND);
}

void LPresetManager::Receive(const ConstRCPtr<LNotificationDistributor>& sender,
                             const ConstRCPtr<LNotification>& notification)
{
    if (mReady && mHandler) {
        mHandler->HandleNotification(sender, notification);
    }
}

int32_t LPresetManager::Unregister(const RCPtr<LNotificationDistributor>& distributor,
                                   const char16_t* name)
{
    if (mHandler) {
        mHandler->UnregisterHandler(distributor, name);
    }
    return LNotificationClient::Unregister(distributor, name);
}

int32_t LPresetManager::ReleaseHook()
{
    UnregisterAllClients();
    return LNotificationClient::ReleaseHook();
}

} // namespace SV
