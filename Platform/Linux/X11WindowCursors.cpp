/*
 * Makes X cursors for the window system. Standard shapes come from the cursor font and are created
 * once per id. Image cursors are uploaded as premultiplied ARGB pictures through the rendering
 * extension. Each handle is the address of a stored Cursor value, and SetWindowCursor dereferences
 * it to get the X cursor id.
 */
#include "X11WindowSystem.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <bit>

namespace svp {

HCURSOR X11WindowSystem::LoadSystemCursor(uint32_t id)
{
    // IDC_WAIT and IDC_APPSTARTING share the watch shape. An id not listed here gives a null
    // handle.
    static const std::pair<uint32_t, unsigned> kShapes[] = {
        {IDC_ARROW, XC_left_ptr},
        {IDC_IBEAM, XC_xterm},
        {IDC_WAIT, XC_watch},
        {IDC_CROSS, XC_crosshair},
        {IDC_UPARROW, XC_sb_up_arrow},
        {IDC_SIZENWSE, XC_bottom_right_corner},
        {IDC_SIZENESW, XC_bottom_left_corner},
        {IDC_SIZEWE, XC_sb_h_double_arrow},
        {IDC_SIZENS, XC_sb_v_double_arrow},
        {IDC_SIZEALL, XC_fleur},
        {IDC_NO, XC_X_cursor},
        {IDC_HAND, XC_hand2},
        {IDC_APPSTARTING, XC_watch},
        {IDC_HELP, XC_question_arrow},
    };
    for (const auto& [cursorId, shape] : kShapes) {
        if (cursorId != id) {
            continue;
        }
        // The first request for an id creates the font cursor; later requests return the same
        // stored value.
        auto& cursor = mCursors[id];
        if (cursor == 0) {
            cursor = XCreateFontCursor(mDisplay, shape);
        }
        // The handle is the cursor's place in the table, which never moves.
        return reinterpret_cast<HCURSOR>(&cursor);
    }
    return nullptr;
}

HCURSOR X11WindowSystem::CreateImageCursor(const DecodedImage& image, int32_t hotX, int32_t hotY)
{
    // Refused: an empty image, a pixel count other than width times height, or a server without
    // render cursors.
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != size_t(image.width) * image.height || !HasRenderCursors()) {
        return nullptr;
    }
    XRenderPictFormat* format = XRenderFindStandardFormat(mDisplay, PictStandardARGB32);
    if (format == nullptr) {
        return nullptr;
    }
    // The server takes cursor pixels premultiplied by their alpha.
    std::vector<uint32_t> premultiplied(image.pixels.size());
    std::transform(
        image.pixels.begin(), image.pixels.end(), premultiplied.begin(), [](uint32_t argb) {
            const uint32_t alpha = argb >> 24;
            // The +127 rounds to nearest. For example, alpha 128 with channel 255 gives (32640 +
            // 127) / 255 = 128.
            const auto scale = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
            return alpha << 24 | scale(argb >> 16 & 0xFF) << 16 | scale(argb >> 8 & 0xFF) << 8 |
                   scale(argb & 0xFF);
        });
    const Window root = DefaultRootWindow(mDisplay);
    // Depth 32 matches the ARGB32 picture format that the cursor is read through.
    const Pixmap pixmap = XCreatePixmap(mDisplay, root, image.width, image.height, 32);
    const GC gc = XCreateGC(mDisplay, pixmap, 0, nullptr);
    // The stride is width * 4 because the vector holds packed 32-bit pixels with no row padding.
    XImage* picture = XCreateImage(mDisplay, nullptr, 32, ZPixmap, 0,
                                   reinterpret_cast<char*>(premultiplied.data()), image.width,
                                   image.height, 32, static_cast<int>(image.width * 4));
    Cursor cursor = 0;
    if (picture != nullptr) {
        // The pixels are in this machine's order; Xlib swaps them where the server's differs.
        picture->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
        XPutImage(mDisplay, pixmap, gc, picture, 0, 0, 0, 0, image.width, image.height);
        picture->data = nullptr; // the vector owns the pixels
        XDestroyImage(picture);
        const Picture source = XRenderCreatePicture(mDisplay, pixmap, format, 0, nullptr);
        // The hotspot is clamped inside the image. For example, hotX 40 on a 32-wide image becomes
        // 31, and a negative value becomes 0.
        cursor = XRenderCreateCursor(
            mDisplay, source,
            static_cast<unsigned>(std::clamp<int32_t>(hotX, 0, int32_t(image.width) - 1)),
            static_cast<unsigned>(std::clamp<int32_t>(hotY, 0, int32_t(image.height) - 1)));
        XRenderFreePicture(mDisplay, source);
    }
    // The GC and pixmap are released on every path, whether or not a cursor was made.
    XFreeGC(mDisplay, gc);
    XFreePixmap(mDisplay, pixmap);
    if (cursor == 0) {
        return nullptr;
    }
    // A deque keeps every cursor at its place, which is its handle.
    mImageCursors.push_back(cursor);
    return reinterpret_cast<HCURSOR>(&mImageCursors.back());
}

void X11WindowSystem::SetWindowCursor(HWND window, HCURSOR cursor)
{
    TopLevel* top = Find(window);
    if (top == nullptr) {
        return;
    }
    // A null cursor stands for the standard arrow.
    if (cursor == nullptr) {
        cursor = LoadSystemCursor(IDC_ARROW);
    }
    XDefineCursor(mDisplay, top->window, *reinterpret_cast<Cursor*>(cursor));
    XFlush(mDisplay);
}

// Colour cursors came with version 0.5 of the rendering extension.
bool X11WindowSystem::HasRenderCursors() const
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // For example, version 0.4 fails, 0.11 passes on its minor number, and any 1.x passes on its
    // major number.
    return XRenderQueryExtension(mDisplay, &eventBase, &errorBase) != 0 &&
           XRenderQueryVersion(mDisplay, &major, &minor) != 0 && (major > 0 || minor >= 5);
}

} // namespace svp
