// A System V memory segment that the X server has attached, with a ZPixmap image header of 32 bits
// per pixel over it: pixels written into it reach a window by XShmPutImage without travelling
// over the connection. The segment goes away with its last detach, even if the program dies.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace svp {

class X11SharedSegment
{
public:
    // A zeroed segment for a width x height image of the visual; null when the server or the
    // system refuses one (a display on another machine, no memory, another pixel size).
    static std::unique_ptr<X11SharedSegment> Create(Display* display, Visual* visual, int depth,
                                                    int32_t width, int32_t height);
    ~X11SharedSegment();

    X11SharedSegment(const X11SharedSegment&) = delete;
    X11SharedSegment& operator=(const X11SharedSegment&) = delete;

    Display* GetDisplay() const { return mDisplay; }
    char* GetData() const { return mInfo.shmaddr; }
    int32_t GetWidth() const { return mImage->width; }
    int32_t GetHeight() const { return mImage->height; }
    int32_t GetStride() const { return mImage->bytes_per_line; }

    // Copies the rectangle of the image to the same place in the drawable; the server may still
    // read the segment when this returns.
    void Put(Drawable drawable, GC gc, int32_t x, int32_t y, int32_t width, int32_t height) const;
    // The pages go back to the system; the segment reads as zeros until written again.
    void ReleasePages() const;

private:
    explicit X11SharedSegment(Display* display);

    Display* mDisplay;
    XShmSegmentInfo mInfo{0, -1, nullptr, False};
    XImage* mImage = nullptr;
    size_t mBytes = 0;
    bool mAttached = false;
};

} // namespace svp
