/*
 * Builds and serves one offscreen picture. Resize, which the constructor calls, first tries to
 * place the Cairo ARGB32 surface over a shared picture from the presenter, then falls back to an
 * ordinary image surface, and finally to a 1 x 1 one, so a surface and a context exist after
 * construction. Pixel reads and writes go straight to the surface's memory and convert between
 * plain and premultiplied colour with the two free functions.
 */
#include "Renderer/Gdi/GDIRendererOffscreenSurface.h"

#include "MemoryPages.h"

#include <cairo.h>

#include <algorithm>

namespace SV {
namespace {

// The largest extent a Cairo image surface takes.
constexpr int32_t kLargestExtent = 32767;

// Cairo uses only this key's address to find the user data on a surface; its contents are never
// read.
const cairo_user_data_key_t kOwnedPicture{};

// A surface drawing into a shared picture, which lives as long as the surface does (a pattern
// may still hold the surface after the picture's owner let it go); null when the presenter makes
// no shared picture of the size or Cairo cannot draw into it.
svp::CairoSurfacePtr SurfaceOverSharedPicture(svp::WindowPresenter& presenter, int32_t width,
                                              int32_t height, const svp::SharedPicture*& picture)
{
    std::unique_ptr<svp::SharedPicture> made = presenter.CreateSharedPicture(width, height);
    // The surface reads rows with Cairo's ARGB32 layout, so a picture with another size or stride
    // is refused; for width 10 Cairo expects a stride of 40 bytes.
    if (made == nullptr || made->GetWidth() != width || made->GetHeight() != height ||
        made->GetStride() != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) {
        return nullptr;
    }
    svp::CairoSurfacePtr surface(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(made->GetPixels()),
                                            CAIRO_FORMAT_ARGB32, width, height, made->GetStride()));
    // On either failure both `made` and the surface are released on return. The picture passes to
    // the destroy callback only once the user data is set, so it is freed exactly once.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface.get(), &kOwnedPicture, made.get(), [](void* owned) {
            delete static_cast<svp::SharedPicture*>(owned);
        }) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    // From here Cairo owns the picture; the caller's pointer does not own it.
    picture = made.release();
    return surface;
}

} // namespace

uint32_t PremultiplyArgb(uint32_t argb)
{
    const uint32_t alpha = argb >> 24;
    if (alpha == 255) {
        return argb;
    }
    // Rounds to nearest: 0x80FF0000 gives (255*128+127)/255 = 128 for red, so 0x80800000. With
    // alpha 0 every channel becomes 0.
    const auto scale = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
    return alpha << 24 | scale((argb >> 16) & 0xFF) << 16 | scale((argb >> 8) & 0xFF) << 8 |
           scale(argb & 0xFF);
}

uint32_t UnpremultiplyArgb(uint32_t premultiplied)
{
    const uint32_t alpha = premultiplied >> 24;
    // A fully transparent pixel has no recoverable colour and reads as 0.
    if (alpha == 255 || alpha == 0) {
        return alpha == 0 ? 0 : premultiplied;
    }
    const auto scale = [alpha](uint32_t channel) {
        // 0x80800000 gives red (128*255+64)/128 = 255, so the round trip of 0x80FF0000 is exact.
        // The clamp covers channels larger than alpha, which premultiplied data should not hold.
        return std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha);
    };
    return alpha << 24 | scale((premultiplied >> 16) & 0xFF) << 16 |
           scale((premultiplied >> 8) & 0xFF) << 8 | scale(premultiplied & 0xFF);
}

LGDIRendererOffscreenSurface::LGDIRendererOffscreenSurface(
    int32_t width, int32_t height, svp::HWND window,
    std::shared_ptr<svp::WindowPresenter> presenter)
    : mWindow(window), mPresenter(std::move(presenter))
{
    Resize(width, height);
}

int32_t LGDIRendererOffscreenSurface::Resize(int32_t width, int32_t height)
{
    // The context goes before the surface it draws on. The old shared picture belongs to the old
    // surface, so the pointer is cleared.
    mGraphics = nullptr;
    mSurface = nullptr;
    mSharedPicture = nullptr;
    mFirstFramePrepared = false;
    // A width of 0 becomes 1 and 40000 becomes 32767.
    width = std::clamp(width, 1, kLargestExtent);
    height = std::clamp(height, 1, kLargestExtent);
    if (mPresenter != nullptr) {
        mSurface = SurfaceOverSharedPicture(*mPresenter, width, height, mSharedPicture);
    }
    // Reached without a presenter, or when no usable shared picture could be made.
    if (mSurface == nullptr) {
        mSurface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    }
    if (cairo_surface_status(mSurface.get()) != CAIRO_STATUS_SUCCESS) {
        // Out of memory: a 1 x 1 picture keeps every later call harmless.
        mSurface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    }
    mGraphics.reset(cairo_create(mSurface.get()));
    return 0;
}

void LGDIRendererOffscreenSurface::Clear()
{
    if (mSurface == nullptr) {
        return;
    }
    // A fresh context drops any clip or transform left by earlier drawing, so CLEAR reaches every
    // pixel. The second reset discards the CLEAR operator.
    mGraphics.reset(cairo_create(mSurface.get()));
    cairo_set_operator(mGraphics.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(mGraphics.get());
    mGraphics.reset(cairo_create(mSurface.get()));
}

void LGDIRendererOffscreenSurface::PrepareFirstFrame()
{
    if (mFirstFramePrepared || mSurface == nullptr) {
        return;
    }
    mFirstFramePrepared = true;
    // The whole buffer is stride times height bytes; 100 rows with a stride of 400 give 40000.
    svp::PrefaultForWriting(
        cairo_image_surface_get_data(mSurface.get()),
        static_cast<size_t>(cairo_image_surface_get_stride(mSurface.get())) *
            static_cast<size_t>(cairo_image_surface_get_height(mSurface.get())));
}

std::pair<int32_t, int32_t> LGDIRendererOffscreenSurface::GetSize() const
{
    if (mSurface == nullptr) {
        return {0, 0};
    }
    return {cairo_image_surface_get_width(mSurface.get()),
            cairo_image_surface_get_height(mSurface.get())};
}

bool LGDIRendererOffscreenSurface::DrawTo(cairo_t* target, const PointT<int32_t>& point,
                                          const RectT<int32_t>& source) const
{
    if (target == nullptr || mSurface == nullptr) {
        return false;
    }
    if (source.width <= 0 || source.height <= 0) {
        return true;
    }
    cairo_save(target);
    // The surface is offset so that the source corner lands on `point`: point (10,20) with source
    // (5,5) puts the surface at (5,15). Nearest filtering keeps pixels exact under fractional
    // translation.
    cairo_set_source_surface(target, mSurface.get(), static_cast<double>(point.x) - source.x,
                             static_cast<double>(point.y) - source.y);
    cairo_pattern_set_filter(cairo_get_source(target), CAIRO_FILTER_NEAREST);
    cairo_rectangle(target, point.x, point.y, source.width, source.height);
    cairo_fill(target);
    cairo_restore(target);
    // Cairo's status is sticky, so an earlier error on `target` also yields false.
    return cairo_status(target) == CAIRO_STATUS_SUCCESS;
}

uint32_t LGDIRendererOffscreenSurface::GetPixel(int32_t x, int32_t y) const
{
    const auto [width, height] = GetSize();
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    // Pending Cairo drawing must reach memory before the pixel is read.
    cairo_surface_flush(mSurface.get());
    const unsigned char* row =
        cairo_image_surface_get_data(mSurface.get()) +
        static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(mSurface.get());
    return UnpremultiplyArgb(reinterpret_cast<const uint32_t*>(row)[x]);
}

void LGDIRendererOffscreenSurface::SetPixels(const RectT<int32_t>& rect, uint32_t argb)
{
    const auto [width, height] = GetSize();
    // 64-bit bounds keep x + width from overflowing. A rect at x = -5, width 20 on a 10-wide
    // picture is cut to columns 0 to 10.
    const int64_t left = std::max<int64_t>(rect.x, 0);
    const int64_t top = std::max<int64_t>(rect.y, 0);
    const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, width);
    const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, height);
    if (right <= left || bottom <= top) {
        return;
    }
    // Flushing before the direct write and marking the area dirty afterwards keep Cairo's view of
    // the memory in step.
    cairo_surface_flush(mSurface.get());
    const uint32_t pixel = PremultiplyArgb(argb);
    unsigned char* data = cairo_image_surface_get_data(mSurface.get());
    const int stride = cairo_image_surface_get_stride(mSurface.get());
    for (int64_t y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        std::fill(row + left, row + right, pixel);
    }
    cairo_surface_mark_dirty_rectangle(mSurface.get(), static_cast<int>(left),
                                       static_cast<int>(top), static_cast<int>(right - left),
                                       static_cast<int>(bottom - top));
}

} // namespace SV
