/*
 * Helpers for the process start, called in turn by MFCFrameworkApp: the joined command line, the
 * splash, the single-instance decision, the guarded run with its error box, and the end of the
 * splash. They keep no state between calls.
 */
#include "Application/FrameworkEntry.h"

#include "Desktop.h"
#include "MessageBoxStyles.h"
#include "PngDecoder.h"

#include <fstream>
#include <iterator>

namespace SV {

namespace {

// The number of seconds over which the splash's progress runs from 0 to 100.
constexpr int32_t kSplashSeconds = 8;

std::string Quote(const std::string& argument)
{
    // Plain arguments pass unchanged. An empty argument becomes "", a b becomes "a b", and C:\my
    // dir becomes "C:\\my dir", because backslashes are escaped only inside quotes.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        return argument;
    }
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::string JoinCommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i) {
        // Null entries are skipped and leave no extra space; for example {prog, a b} gives prog "a
        // b".
        if (argv[i] == nullptr) {
            continue;
        }
        if (!line.empty()) {
            line += ' ';
        }
        line += Quote(argv[i]);
    }
    return line;
}

void ShowStartupErrorBox(const ConstRCPtr<LStringTable>& frameworkStrings)
{
    WideString text(u"The application encountered problems during startup and will now close.");
    WideString caption(u"Error");
    if (frameworkStrings) {
        WideString entry;
        // A table entry replaces the English default only when it is found and is not empty.
        if (frameworkStrings->GetString(WideString(u"STARTUP_ERROR"), entry) && !entry.IsEmpty()) {
            text = entry;
        }
        entry = WideString();
        if (frameworkStrings->GetString(WideString(u"STARTUP_ERROR_CAPTION"), entry) &&
            !entry.IsEmpty()) {
            caption = entry;
        }
    }
    // The box has no owner window, so it can show before or after every window is gone.
    svp::GetDesktop().MessageBox(nullptr, text.ToNarrow().GetText(), caption.ToNarrow().GetText(),
                                 MB_ICONHAND);
}

int RunReportingFailure(const std::function<int()>& run, const std::function<void()>& cleanUp,
                        const ConstRCPtr<LStringTable>& frameworkStrings)
{
    try {
        return run();
    } catch (...) {
        if (cleanUp) {
            cleanUp();
        }
        ShowStartupErrorBox(frameworkStrings);
        return -1;
    }
}

bool SettleSingleInstance(const std::string& name, const std::string& commandLine,
                          std::unique_ptr<svp::SingleInstance>& instance)
{
    instance = svp::SingleInstance::Acquire(name);
    // When no lock can be acquired this process runs anyway; a second instance with an empty
    // command line ends without handing anything over.
    if (!instance || instance->IsFirst()) {
        return true;
    }
    if (commandLine.empty()) {
        return false;
    }
    // A running instance that never answers (its window not there yet, or hanging) does not
    // keep this one from running.
    return instance->HandOver(commandLine) == svp::HandOverResult::kNoAnswer;
}

std::unique_ptr<svp::SplashWindow> StartSplashWindow(const WideString& imagePath)
{
    if (imagePath.IsEmpty()) {
        return nullptr;
    }
    // A missing or unreadable file gives no bytes, and no splash is shown.
    std::ifstream file(imagePath.ToNarrow().GetText(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    svp::DecodedImage decoded;
    std::string error;
    if (bytes.empty() || !svp::DecodePng(bytes.data(), bytes.size(), decoded, error)) {
        return nullptr;
    }
    auto image = std::make_shared<svp::SplashImage>();
    image->width = static_cast<int32_t>(decoded.width);
    image->height = static_cast<int32_t>(decoded.height);
    image->pixels = std::move(decoded.pixels);
    auto splash = std::make_unique<svp::SplashWindow>(image);
    // A splash window that fails to start is dropped; progress is posted only after a successful
    // start.
    if (!splash->Start()) {
        return nullptr;
    }
    splash->PostProgressRun(0, 100, kSplashSeconds);
    return splash;
}

void EndSplashWindow(std::unique_ptr<svp::SplashWindow>& splash)
{
    // A null splash is ignored, so a second call does nothing.
    if (!splash) {
        return;
    }
    splash->PostPosition(100);
    splash->Stop();
    splash.reset();
}

} // namespace SV
