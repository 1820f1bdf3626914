/*
 * Reads the desktop's font resolution from the Xft.dpi resource in the server's resource string,
 * using its own short-lived display connection. It returns 96 when no display opens, no resource
 * string is set, or the value is absent or outside 16 to 1000.
 */
#include "ScreenResolution.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

namespace svp {

int32_t GetScreenResolution()
{
    constexpr int32_t kDefault = 96;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return kDefault;
    }
    int32_t resolution = kDefault;
    // The desktop's font resolution lives in the resource database of the root window.
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        XrmDatabase database = XrmGetStringDatabase(resources);
        char* type = nullptr;
        XrmValue value{};
        if (database != nullptr && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) &&
            value.addr) {
            const double dpi = std::strtod(value.addr, nullptr);
            // Text that does not start with a number parses as 0 and fails this range. A value
            // such as 143.6 rounds to 144.
            if (dpi >= 16.0 && dpi <= 1000.0) {
                resolution = static_cast<int32_t>(std::lround(dpi));
            }
        }
        if (database != nullptr) {
            XrmDestroyDatabase(database);
        }
    }
    XCloseDisplay(display);
    return resolution;
}

} // namespace svp
