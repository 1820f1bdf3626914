// The desktop's Open and Save dialogs, remembering the folder of the last chosen file so that
// the next dialog starts there. The dialog runs as the desktop's file chooser while the
// program's loop goes on; the window that was active when the object was made is its owner and
// takes no input meanwhile.
#pragma once

#include "FileDialogs.h"
#include "ObjectBase/RCPtr.h"
#include "ObjectBase/RefCountedObject.h"
#include "Utilities/Storage/StringT.h"
#include "WindowHandle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SV {

class OSWindowContext;

class LFileDialog : public virtual LRefCountedObject
{
public:
    // Dialog flags as the program keeps them (their Windows values).
    static constexpr uint32_t kReadOnly = 0x1;
    static constexpr uint32_t kOverwritePrompt = 0x2;
    static constexpr uint32_t kHideReadOnly = 0x4;
    static constexpr uint32_t kAllowMultiSelect = 0x200;
    static constexpr uint32_t kFileMustExist = 0x1000;
    static constexpr uint32_t kExplorer = 0x80000;
    static constexpr uint32_t kEnableSizing = 0x800000;

    // What Open and Save answer for a chosen path that the program cannot take: one that is no
    // UTF-8 (a name written on a system of another encoding), which the program's text cannot
    // hold, an answer of the chooser that is no absolute path (what it writes for such a name),
    // or a single choice answered on several lines (a name with a line break). It is neither read
    // nor written, since any other path would name another file. GetFileName then answers it
    // for showing, each byte that is no UTF-8 shown as U+FFFD, and GetRefusal why; the
    // remembered folder stays.
    static constexpr int32_t kPathRefused = static_cast<int32_t>(0x80070459u);

    explicit LFileDialog(const WideString& initialFolder);

    // The filter is "text|pattern|text|pattern..." (patterns such as "*.brv", several joined by
    // ';'). 0 when the user chose a file, E_FAIL when the dialog was cancelled or could not run,
    // kPathRefused when the program cannot take the chosen path.
    int32_t Open(const WideString& filter, const WideString& defaultExtension,
                 const WideString& title, bool multipleSelection);
    // Proposes "Untitled"; a name typed without extension gets the default one (given as
    // "brv" or as the pattern "*.brv"). When that makes the name of a file that exists, about
    // which the chooser did not ask, a box asks whether to replace it; "No" brings the chooser
    // back.
    int32_t Save(const WideString& filter, const WideString& defaultExtension,
                 const WideString& title);

    // The chosen path after a successful dialog; with several files chosen, their folder.
    // After kPathRefused, the path that could not be taken, as it is shown.
    WideString GetFileName() const { return mFile; }
    // After kPathRefused, why, as the system's error number: EILSEQ for a path that is no UTF-8
    // or that the chooser could not write, EINVAL for one answered on several lines; else 0.
    int32_t GetRefusal() const { return mRefusal; }
    const WideString& GetDirectory() const { return mFolder; }
    uint32_t GetFlags() const { return mFlags; }

private:
    // One run of the desktop's chooser: 0 with the paths, or E_FAIL.
    int32_t RunChooser(OSWindowContext& context, const svp::FileDialogRequest& request,
                       std::vector<std::string>& paths);
    int32_t Run(bool save, const WideString& filter, const WideString& defaultExtension,
                const WideString& title, bool multipleSelection);

    svp::HWND mOwner = nullptr;
    uint32_t mFlags = kExplorer | kEnableSizing;
    WideString mFile;
    WideString mFileTitle;
    WideString mFolder;
    int32_t mRefusal = 0;
};

} // namespace SV
