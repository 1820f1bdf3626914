#include "WindowPresenter.h"

#include "X11NativeWindow.h"
#include "X11SharedSegment.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace svp {
namespace {

bool ClipToImage(const PixelRect& rect, const PixelImageView& image, PixelRect& clipped)
{
    const int64_t left = std::max<int64_t>(rect.x, 0);
    const int64_t top = std::max<int64_t>(rect.y, 0);
    const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, image.width);
    const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, image.height);
    if (right <= left || bottom <= top) {
        return false;
    }
    clipped = {static_cast<int32_t>(left), static_cast<int32_t>(top),
               static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)};
    return true;
}

// A window's picture in a segment the server reads: presenting it sends no pixels.
class X11SharedPicture final : public SharedPicture
{
public:
    X11SharedPicture(std::unique_ptr<X11SharedSegment> segment, const WindowPresenter* maker)
        : mSegment(std::move(segment)), mMaker(maker)
    {}

    uint32_t* GetPixels() const override
    {
        return reinterpret_cast<uint32_t*>(mSegment->GetData());
    }
    int32_t GetWidth() const override { return mSegment->GetWidth(); }
    int32_t GetHeight() const override { return mSegment->GetHeight(); }
    int32_t GetStride() const override { return mSegment->GetStride(); }
    const X11SharedSegment& GetSegment() const { return *mSegment; }
    // The presenter that made it, for its window's visual and depth.
    const WindowPresenter* GetMaker() const { return mMaker; }

private:
    std::unique_ptr<X11SharedSegment> mSegment;
    const WindowPresenter* mMaker;
};

class X11WindowPresenter final : public WindowPresenter
{
public:
    X11WindowPresenter(Display* display, Window window, const XWindowAttributes& attributes,
                       bool mayShareMemory)
        : mDisplay(display), mWindow(window), mVisual(attributes.visual), mDepth(attributes.depth)
    {
        mGc = XCreateGC(mDisplay, mWindow, 0, nullptr);
        // The picture's words can go to the server as they are only when the window takes
        // 0x00RRGGBB pixels in 32-bit units.
        mSameLayout = (mDepth == 24 || mDepth == 32) && mVisual->red_mask == 0xFF0000 &&
                      mVisual->green_mask == 0xFF00 && mVisual->blue_mask == 0xFF;
        mShmAvailable = mayShareMemory && mSameLayout && XShmQueryExtension(mDisplay);
    }

    ~X11WindowPresenter() override
    {
        mStaging.reset();
        XFreeGC(mDisplay, mGc);
    }

    void Present(const PixelImageView& image, std::span<const PixelRect> rects) override
    {
        if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
            return;
        }
        const X11SharedSegment* inPlace = SegmentHolding(image);
        const bool staged = inPlace == nullptr && mShmAvailable && !IsLargeFrame(image, rects);
        for (const PixelRect& rect : rects) {
            PixelRect clipped;
            if (!ClipToImage(rect, image, clipped)) {
                continue;
            }
            if (inPlace != nullptr) {
                inPlace->Put(mWindow, mGc, clipped.x, clipped.y, clipped.width, clipped.height);
                mSharedMemoryUsed = true;
            } else if (!mSameLayout) {
                PutConverted(image, clipped);
            } else if (staged && EnsureStaging(image.width, image.height)) {
                PutStaged(image, clipped);
                mSharedMemoryUsed = true;
            } else {
                PutDirect(image, clipped);
            }
        }
        // The picture and the staging segment are written again by the next frame, and tests
        // read the window back on another connection: both need the server to have taken every
        // pixel.
        XSync(mDisplay, False);
        if (mStaging != nullptr) {
            mStaging->ReleasePages();
        }
    }

    bool SharesMemory() const override { return mSharedMemoryUsed; }

    std::unique_ptr<SharedPicture> CreateSharedPicture(int32_t width, int32_t height) override
    {
        if (!mShmAvailable) {
            return nullptr;
        }
        std::unique_ptr<X11SharedSegment> segment =
            X11SharedSegment::Create(mDisplay, mVisual, mDepth, width, height);
        if (segment == nullptr) {
            // Refused once, refused again: the pixels go over the connection from now on.
            mShmAvailable = false;
            return nullptr;
        }
        return std::make_unique<X11SharedPicture>(std::move(segment), this);
    }

private:
    // The segment of a shared picture this presenter made, when the view shows all of it and
    // nothing else; null for pixels in the program's own memory or another window's picture.
    const X11SharedSegment* SegmentHolding(const PixelImageView& image) const
    {
        const auto* picture = dynamic_cast<const X11SharedPicture*>(image.shared);
        if (picture == nullptr || picture->GetMaker() != this) {
            return nullptr;
        }
        const X11SharedSegment& segment = picture->GetSegment();
        const bool same =
            image.pixels == picture->GetPixels() && image.width == segment.GetWidth() &&
            image.height == segment.GetHeight() && image.stride == segment.GetStride();
        return same ? &segment : nullptr;
    }

    // A frame that covers a quarter of the picture or more goes over the connection: the
    // staging segment's pages were given back after the last frame, and writing them again
    // costs a fault and a cleared page each, more than the server's reading the pixels from
    // the socket.
    static bool IsLargeFrame(const PixelImageView& image, std::span<const PixelRect> rects)
    {
        int64_t area = 0;
        for (const PixelRect& rect : rects) {
            PixelRect clipped;
            if (ClipToImage(rect, image, clipped)) {
                area += int64_t{clipped.width} * clipped.height;
            }
        }
        return area * 4 >= int64_t{image.width} * image.height;
    }

    bool EnsureStaging(int32_t width, int32_t height)
    {
        if (mStaging != nullptr && mStaging->GetWidth() >= width &&
            mStaging->GetHeight() >= height) {
            return true;
        }
        mStaging.reset();
        mStaging = X11SharedSegment::Create(mDisplay, mVisual, mDepth, width, height);
        if (mStaging == nullptr) {
            mShmAvailable = false;
            return false;
        }
        return true;
    }

    // Copied into the staging segment, whose pages go back to the system after the frame, so
    // a window that shows a still picture keeps no second copy of it.
    void PutStaged(const PixelImageView& image, const PixelRect& rect)
    {
        const auto* source = reinterpret_cast<const char*>(image.pixels);
        char* target = mStaging->GetData();
        const auto stagingStride = static_cast<size_t>(mStaging->GetStride());
        for (int32_t row = rect.y; row < rect.y + rect.height; ++row) {
            std::memcpy(
                target + static_cast<size_t>(row) * stagingStride + static_cast<size_t>(rect.x) * 4,
                source + static_cast<size_t>(row) * image.stride + static_cast<size_t>(rect.x) * 4,
                static_cast<size_t>(rect.width) * 4);
        }
        mStaging->Put(mWindow, mGc, rect.x, rect.y, rect.width, rect.height);
    }

    void PutDirect(const PixelImageView& image, const PixelRect& rect)
    {
        // An image header over the picture's own pixels: Xlib copies the rectangle into its
        // request, so nothing is converted or kept.
        XImage* header = XCreateImage(mDisplay, mVisual, static_cast<unsigned>(mDepth), ZPixmap, 0,
                                      reinterpret_cast<char*>(const_cast<uint32_t*>(image.pixels)),
                                      static_cast<unsigned>(image.width),
                                      static_cast<unsigned>(image.height), 32, image.stride);
        if (header == nullptr) {
            return;
        }
        XPutImage(mDisplay, mWindow, mGc, header, rect.x, rect.y, rect.x, rect.y,
                  static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height));
        header->data = nullptr;
        XDestroyImage(header);
    }

    void PutConverted(const PixelImageView& image, const PixelRect& rect)
    {
        XImage* converted = XCreateImage(mDisplay, mVisual, static_cast<unsigned>(mDepth), ZPixmap,
                                         0, nullptr, static_cast<unsigned>(rect.width),
                                         static_cast<unsigned>(rect.height), 32, 0);
        if (converted == nullptr) {
            return;
        }
        converted->data = static_cast<char*>(
            std::calloc(static_cast<size_t>(converted->bytes_per_line), rect.height));
        if (converted->data == nullptr) {
            XDestroyImage(converted);
            return;
        }
        const auto channel = [](uint32_t value, unsigned long mask) -> unsigned long {
            // Scales an 8-bit channel to the mask's width and moves it into place.
            if (mask == 0) {
                return 0;
            }
            const int shift = __builtin_ctzl(mask);
            const unsigned long bits = mask >> shift;
            return ((value * bits + 127) / 255) << shift;
        };
        const auto* source = reinterpret_cast<const char*>(image.pixels);
        for (int32_t row = 0; row < rect.height; ++row) {
            const auto* line = reinterpret_cast<const uint32_t*>(
                source + static_cast<size_t>(rect.y + row) * image.stride);
            for (int32_t column = 0; column < rect.width; ++column) {
                const uint32_t pixel = line[rect.x + column];
                XPutPixel(converted, column, row,
                          channel((pixel >> 16) & 0xFF, mVisual->red_mask) |
                              channel((pixel >> 8) & 0xFF, mVisual->green_mask) |
                              channel(pixel & 0xFF, mVisual->blue_mask));
            }
        }
        XPutImage(mDisplay, mWindow, mGc, converted, 0, 0, rect.x, rect.y,
                  static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height));
        XDestroyImage(converted);
    }

    Display* mDisplay;
    Window mWindow;
    Visual* mVisual;
    int mDepth;
    GC mGc = nullptr;
    bool mSameLayout = false;
    bool mShmAvailable = false;
    bool mSharedMemoryUsed = false;
    // Rectangles of pictures in the program's own memory pass through it on their way.
    std::unique_ptr<X11SharedSegment> mStaging;
};

} // namespace

std::unique_ptr<WindowPresenter> WindowPresenter::Create(HWND window, bool mayShareMemory)
{
    if (window == nullptr || window->display == nullptr || window->window == 0) {
        return nullptr;
    }
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(window->display, window->window, &attributes)) {
        return nullptr;
    }
    return std::make_unique<X11WindowPresenter>(window->display, window->window, attributes,
                                                mayShareMemory);
}

} // namespace svp
