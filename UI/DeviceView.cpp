/*
 * A top-level device view that ties the program bank buttons, the File and Help menu entries and
 * two hot keys to program transfer, program files, exit, the user guide and the about box. It also
 * hands out the child panels through the interface getters. Initialize creates the notification
 * handler, file dialog, status view and preset manager, and wires the bank buttons.
 * OnRootAttached, which needs that handler, then registers the menu entries on the root window.
 * Loading and saving run the file dialog first and then the preset manager, turning each failure
 * code into its own message.
 */
#include "DeviceView.h"

#include "AboutDlg.h"
#include "Application/FileDialog.h"
#include "Application/FrameworkApp.h"
#include "ControlBase/ControlCreator.h"
#include "Controls/Button.h"
#include "Controls/Dialog.h"
#include "Controls/MenuBar.h"
#include "Controls/Panel.h"
#include "Desktop.h"
#include "DriverCommon/EditorMessages.h"
#include "DriverCommon/EditorNotificationNames.h"
#include "DriverCommon/MainControl.h"
#include "DriverCommon/PresetFile.h"
#include "DriverCommon/PresetManager.h"
#include "DriverCommon/ProgramFolderSetting.h"
#include "Notification/Notification.h"
#include "Notification/NotificationCenter.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "ProgramExchangeActions.h"
#include "ResultCodes.h"
#include "Utilities/Storage/Paths.h"
#include "Windows/RootWindow.h"

#include <cerrno>
#include <stdexcept>
#include <string>

using namespace SV;

namespace {

constexpr const char* kSourcePath = "UI\\DeviceView";
constexpr const char16_t* kUserGuideFile =
    u"Vedozi Duruzava Program Editor - User Guide - v1.0.pdf";
// Style argument for the message box shown when the user guide cannot be opened.
constexpr uint32_t kOkStyle = 0;

} // namespace

// Slot 0 is the keyboard's RAM; getting from it has a menu entry and no button.
const LDeviceView::BankCommand LDeviceView::kBankCommands[] = {
    {u"sendProgram1", kNidMenuFileSendPreset1ToDevice, &LDeviceView::OnBankCommand<kSend, 1>, 101,
     102},
    {u"sendProgram2", kNidMenuFileSendPreset2ToDevice, &LDeviceView::OnBankCommand<kSend, 2>, 105,
     106},
    {u"sendProgram3", kNidMenuFileSendPreset3ToDevice, &LDeviceView::OnBankCommand<kSend, 3>, 109,
     110},
    {u"sendProgram4", kNidMenuFileSendPreset4ToDevice, &LDeviceView::OnBankCommand<kSend, 4>, 113,
     114},
    {u"sendToRam", kNidMenuFileSendPreset0ToDevice, &LDeviceView::OnBankCommand<kSend, 0>, 117,
     118},
    {u"getProgram1", kNidMenuFileGetPreset1ToDevice, &LDeviceView::OnBankCommand<kGet, 1>, 122,
     123},
    {u"getProgram2", kNidMenuFileGetPreset2ToDevice, &LDeviceView::OnBankCommand<kGet, 2>, 126,
     127},
    {u"getProgram3", kNidMenuFileGetPreset3ToDevice, &LDeviceView::OnBankCommand<kGet, 3>, 130,
     131},
    {u"getProgram4", kNidMenuFileGetPreset4ToDevice, &LDeviceView::OnBankCommand<kGet, 4>, 134,
     135},
    {nullptr, kNidMenuFileGetPreset0ToDevice, &LDeviceView::OnBankCommand<kGet, 0>, 0, 0},
};

// Menu entries with no button: OnRootAttached registers each one on the root window under its
// notification name.
const LDeviceView::MenuCommand LDeviceView::kMenuCommands[] = {
    {kNidMenuFileLoadPresetFromFile, &LDeviceView::OnLoadProgramFile},
    {kNidMenuFileSavePresetToFile, &LDeviceView::OnSaveProgramFile},
    {kNidMenuFileExitRequest, &LDeviceView::OnExit},
    {kNidMenuHelpOpenUserGuideRequest, &LDeviceView::OnOpenUserGuide},
    {kNidMenuHelpAboutRequest, &LDeviceView::OnAbout},
};

LDeviceView::LDeviceView(const RCPtr<LControl>& parent, const WideString& name, bool mostDerived)
    : LControl(parent, name, mostDerived)
{}

// Drops the dialog, status view and preset manager references before the LControl base is
// destroyed.
LDeviceView::~LDeviceView()
{
    mFileDialog = nullptr;
    mStatusView = nullptr;
    mPresetManager = nullptr;
}

RCPtr<LControl> LDeviceView::CreateControl(const RCPtr<LControl>& parent,
                                           const ConstRCPtr<LControlDescriptor>& descriptor)
{
    return CreateControlOf<LDeviceView>(parent, descriptor);
}

int32_t LDeviceView::Initialize()
{
    const int32_t result = LControl::Initialize();
    if (result < 0) {
        return result;
    }
    mHandler.Create();
    // If Create could not make the handler, the failure is reported as out of memory, since
    // everything after depends on it.
    if (!mHandler) {
        throw Exception<FailedResultException>(
            FormatFailedResult(E_OUTOFMEMORY, "LDeviceView::Initialize", kSourcePath, 91));
    }
    // The dialog starts from the relative folder "."; GetDialogFolder later reads its folder back.
    mFileDialog = RCPtr<LFileDialog>(new LFileDialog(WideString(u".")));
    // The bank buttons are wired only now that the handler exists.
    WireBankButtons();
    // The menu bar asks this view about its entries before it shows them.
    const RCPtr<LControl>& parent = LControl::GetParent();
    // The parent has to convert to the main control and hold a "mainMenu" child; otherwise no
    // command target is set and nothing is reported.
    if (const RCPtr<LMainControl> main(parent); main) {
        if (const RCPtr<LMainMenu> menu(main->FindChildControl(u"mainMenu")); menu) {
            menu->SetCommandTarget(GetMenuItemUpdater());
        }
    }
    mStatusView = RCPtr<LStatusView>(new LStatusView());
    // Load and save check this manager for null before using it.
    mPresetManager = LPresetManager::Create();
    return result;
}

// Without a "programBankPanel" child it returns quietly and wires no button, yet a bank panel
// missing one named button throws. Entries without a button, such as the get for slot 0, are
// skipped here but still reach the menu in OnRootAttached. Each entry's two numbers go only into
// the error texts.
void LDeviceView::WireBankButtons()
{
    const RCPtr<LPanel> bank(FindChildControl(u"programBankPanel"));
    if (!bank) {
        return;
    }
    for (const BankCommand& entry : kBankCommands) {
        if (entry.button == nullptr) {
            continue;
        }
        const RCPtr<LButton> button(bank->FindChildControl(entry.button));
        if (!button) {
            // This text spells "cannot" apart from the framework's own missing-child text.
            throw Exception<std::runtime_error>(
                FormatExceptionText(kRuntimeError,
                                    std::string("Null Pointer : cannot find child ")
                                        .append(WideString(entry.button).ToNarrow().GetText()),
                                    "LDeviceView::Initialize", kSourcePath, entry.missingLine));
        }
        const int32_t registered = mHandler->RegisterHandler(
            entry.command, RCPtr<LNotificationDistributor>(button), kNidLeftClick);
        if (registered < 0) {
            throw Exception<FailedResultException>(FormatFailedResult(
                registered, "LDeviceView::Initialize", kSourcePath, entry.registrationLine));
        }
    }
}

// Registration results are ignored here. Without a root window only the two hot keys are
// registered; with no handler nothing is, and the base call still runs last.
void LDeviceView::OnRootAttached()
{
    if (mHandler) {
        if (const RCPtr<LRootWindow>& window = GetRootWindowRef()) {
            const RCPtr<LNotificationDistributor> menu(window);
            for (const BankCommand& entry : kBankCommands) {
                mHandler->RegisterHandler(entry.command, menu, entry.menuEntry);
            }
            for (const MenuCommand& entry : kMenuCommands) {
                mHandler->RegisterHandler(entry.command, menu, entry.name);
            }
        }
        // The hot keys of Open and Save are raised on the application centre.
        const RCPtr<LNotificationDistributor> centre(mNotificationCenter);
        mHandler->RegisterHandler(&LDeviceView::OnLoadProgramFile, centre,
                                  kNidMenuFileLoadPresetFromFile);
        mHandler->RegisterHandler(&LDeviceView::OnSaveProgramFile, centre,
                                  kNidMenuFileSavePresetToFile);
    }
    LControl::OnRootAttached();
}

// Leaves the state untouched and reports success for every entry.
int32_t LDeviceView::UpdateMenuItem(const RCPtr<LMenuDescriptor>& /*menu*/, int32_t /*index*/,
                                    const WideString& /*identifier*/, MenuItemState& /*state*/)
{
    return S_OK;
}

// Octave and transpose sit inside "transposePanel"; a missing panel yields null.
RCPtr<LControl> LDeviceView::FindTransposePanelChild(const char16_t* name) const
{
    const RCPtr<LControl>& panel = FindChildControl(u"transposePanel");
    return panel ? panel->FindChildControl(name) : nullptr;
}

// Each getter returns the named child viewed as its interface; a missing child gives an empty
// pointer.
RCPtr<ICommunicationType> LDeviceView::GetCommunicationType()
{
    return RCPtr<ICommunicationType>(FindChildControl(u"commType"));
}

RCPtr<IOctave> LDeviceView::GetOctave()
{
    return RCPtr<IOctave>(FindTransposePanelChild(u"octave"));
}

RCPtr<IArpeggiator> LDeviceView::GetArpeggiator()
{
    return RCPtr<IArpeggiator>(FindChildControl(u"arpeggiator"));
}

RCPtr<ITranspose> LDeviceView::GetTranspose()
{
    return RCPtr<ITranspose>(FindTransposePanelChild(u"transpose"));
}

// The status view object created in Initialize; it is null before that.
RCPtr<LStatusView> LDeviceView::GetStatusView()
{
    return mStatusView;
}

WideString LDeviceView::GetProgramFileExtension()
{
    return WideString(u"brv");
}

WideString LDeviceView::GetProgramFileMask()
{
    return WideString(u"*.") + GetProgramFileExtension();
}

// The filter is segment 1, the extension, ")|*.", the extension again, then segment 2; with "brv"
// the middle reads "brv)|*.brv".
WideString LDeviceView::GetProgramFileFilter()
{
    const WideString extension = GetProgramFileExtension();
    return GetAppString(u"CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_1") + extension +
           WideString(u")|*.") + extension +
           GetAppString(u"CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_2");
}

// The path is filled on success and on kPathRefused, so the refusal message can name it; other
// failures leave it as it was. With no dialog the result is E_FAIL.
int32_t LDeviceView::ShowOpenProgramDialog(WideString& path)
{
    if (!mFileDialog) {
        return E_FAIL;
    }
    const int32_t result = mFileDialog->Open(GetProgramFileFilter(), GetProgramFileMask(),
                                             GetAppString(u"LOAD_PRESET_DIALOG_TITLE"), false);
    if (result >= 0 || result == LFileDialog::kPathRefused) {
        path = mFileDialog->GetFileName();
    }
    return result;
}

int32_t LDeviceView::ShowSaveProgramDialog(WideString& path)
{
    if (!mFileDialog) {
        return E_FAIL;
    }
    const int32_t result = mFileDialog->Save(GetProgramFileFilter(), GetProgramFileMask(),
                                             GetAppString(u"SAVE_PRESET_DIALOG_TITLE"));
    if (result >= 0 || result == LFileDialog::kPathRefused) {
        path = mFileDialog->GetFileName();
    }
    return result;
}

WideString LDeviceView::GetDialogFolder() const
{
    return mFileDialog ? mFileDialog->GetDirectory() : WideString();
}

int32_t LDeviceView::LoadProgramFile()
{
    WideString path;
    // A refused path gets its message first; any negative result, or a missing preset manager,
    // then returns before loading.
    const int32_t chosen = ShowOpenProgramDialog(path);
    if (chosen == LFileDialog::kPathRefused) {
        LPresetManager::ShowLoadUnreadableMessage(path);
    }
    if (chosen < 0 || !mPresetManager) {
        return chosen;
    }
    const int32_t result = mPresetManager->LoadPresetFile(path);
    // Each known preset-file code gets its own message; any other result, success included, shows
    // none, and the result is returned either way.
    switch (result) {
    case PresetFile::kOlderFormat:
        LPresetManager::ShowLoadOlderMessage();
        break;
    case PresetFile::kNewerFormat:
        LPresetManager::ShowLoadNewerMessage();
        break;
    case PresetFile::kCorrupt:
        LPresetManager::ShowLoadCorruptMessage();
        break;
    case PresetFile::kWrongDevice:
        LPresetManager::ShowLoadWrongDeviceMessage();
        break;
    case PresetFile::kTranslationFailure:
        LPresetManager::ShowTranslationFailureMessage();
        break;
    case PresetFile::kUnreadable:
        LPresetManager::ShowLoadUnreadableMessage(path);
        break;
    default:
        break;
    }
    return result;
}

int32_t LDeviceView::SaveProgramFile()
{
    WideString path;
    const int32_t chosen = ShowSaveProgramDialog(path);
    if (chosen == LFileDialog::kPathRefused) {
        // The system's own words for why the dialog could not take the path.
        LPresetManager::ShowSaveFailedMessage(
            path, {svp::WholeFileWrite::kFailed, mFileDialog ? mFileDialog->GetRefusal() : EILSEQ});
    }
    if (chosen < 0) {
        return chosen;
    }
    // Starts as a failure with code 0; SavePresetFile may fill it in, and with no manager it is
    // shown as it stands.
    svp::WholeFileWriteResult failure{svp::WholeFileWrite::kFailed, 0};
    const int32_t result = mPresetManager ? mPresetManager->SavePresetFile(path, &failure) : E_FAIL;
    // The dialog's folder is saved whatever the save result was.
    SaveProgramFolderSetting(GetDialogFolder());
    if (result < 0) {
        LPresetManager::ShowSaveFailedMessage(path, failure);
    }
    return result;
}

// Direction and slot are template arguments, so each table entry is its own instantiation and the
// branch is chosen at compile time. The transfer result is dropped and 1 returned.
template <LDeviceView::BankDirection direction, int32_t slot>
int32_t LDeviceView::OnBankCommand(const ConstRCPtr<LNotificationDistributor>&,
                                   const ConstRCPtr<LNotification>&)
{
    if constexpr (direction == kSend) {
        SendProgramToDevice(slot);
    } else {
        GetProgramFromDevice(slot);
    }
    return 1;
}

// The file handlers, whether reached from the menu or a hot key, discard the load or save result
// and return 1; any message was already shown inside.
int32_t LDeviceView::OnLoadProgramFile(const ConstRCPtr<LNotificationDistributor>&,
                                       const ConstRCPtr<LNotification>&)
{
    LoadProgramFile();
    return 1;
}

int32_t LDeviceView::OnSaveProgramFile(const ConstRCPtr<LNotificationDistributor>&,
                                       const ConstRCPtr<LNotification>&)
{
    SaveProgramFile();
    return 1;
}

int32_t LDeviceView::OnExit(const ConstRCPtr<LNotificationDistributor>&,
                            const ConstRCPtr<LNotification>&)
{
    // Exit is posted to the application's notification queue rather than carried out here.
    PostNamedNotification(RCPtr<LNotificationQueue>(mNotificationCenter), kNidAppExitRequest,
                          nullptr);
    return 1;
}

int32_t LDeviceView::OnOpenUserGuide(const ConstRCPtr<LNotificationDistributor>&,
                                     const ConstRCPtr<LNotification>&)
{
    // Without a current application the handler does nothing.
    if (CurrentApplication == nullptr) {
        return 1;
    }
    // The guide is looked up by its fixed file name in the application's folder 0 and opened
    // through the desktop with a narrow path; a failure shows a message box.
    const WideString path = JoinPath(CurrentApplication->GetFolder(0), WideString(kUserGuideFile));
    if (!svp::GetDesktop().OpenDocument(std::string(path.ToNarrow().GetText()))) {
        CurrentApplication->ShowMessageBox(
            GetAppString(u"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT"),
            GetAppString(u"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION"), kOkStyle);
    }
    return 1;
}

int32_t LDeviceView::OnAbout(const ConstRCPtr<LNotificationDistributor>&,
                             const ConstRCPtr<LNotification>&)
{
    if (CurrentApplication == nullptr) {
        return 1;
    }
    RCPtr<LControl> created;
    // The about dialog is created as a root control and shown modally only if the result converts
    // to LDialog.
    CurrentApplication->CreateRootControl(created, WideString(u"dialogAbout"));
    if (const RCPtr<LDialog> dialog(created); dialog) {
        dialog->DoModal();
    }
    return 1;
}
