/*
 * Keeps two offscreen pictures for one target and moves finished frames to the window.
 * PrepareSurface runs before a frame to size and, when needed, clear the pictures. Present runs
 * after it to flush the drawing and hand the region's rectangles to the presenter. SwapSurfaces
 * exchanges the pictures, which only offscreen contexts use.
 */
#include "Renderer/Gdi/GDIRenderContextInfo.h"

#include <cairo.h>

#include <vector>

namespace SV {

// mPresenter is declared before both surfaces, so it already exists when they are built;
// offscreen-only surfaces get no presenter.
LGDIRenderContextInfo::LGDIRenderContextInfo(const RectT<int32_t>& target, svp::HWND window,
                                             int32_t offscreenOnly)
    : LRenderContextInfo(target, window, offscreenOnly),
      mPresenter(window != nullptr ? svp::WindowPresenter::Create(window) : nullptr),
      mCurrent(new LGDIRendererOffscreenSurface(target.width, target.height, window,
                                                offscreenOnly ? nullptr : mPresenter)),
      mSpare(new LGDIRendererOffscreenSurface(target.width, target.height, window,
                                              offscreenOnly ? nullptr : mPresenter))
{}

std::pair<int32_t, int32_t> LGDIRenderContextInfo::GetMaxSurfaceSize() const
{
    return {4096, 4096};
}

void LGDIRenderContextInfo::PrepareSurface()
{
    const RectT<int32_t>& target = GetTarget();
    const auto [width, height] = mCurrent->GetSize();
    // A size change resizes both pictures and returns early, so a resized frame is never cleared
    // here.
    if (width != target.width || height != target.height) {
        mCurrent->Resize(target.width, target.height);
        mSpare->Resize(target.width, target.height);
        mCurrent->PrepareFirstFrame();
        return;
    }
    mCurrent->PrepareFirstFrame();
    // The region counts as the whole target only when it is one rectangle with exactly the
    // target's position and size.
    const RectRegion::Node* first = GetRegion().GetFirst();
    const bool wholeTarget = first != nullptr && first->next == nullptr &&
                             first->left == target.x && first->top == target.y &&
                             first->right - first->left == target.width &&
                             first->bottom - first->top == target.height;
    if (wholeTarget) {
        // The same as making the pictures anew at this size, without giving the memory back. A
        // window's context never draws into its spare picture: clearing it would only write
        // a whole picture of memory for nothing on every full repaint.
        mCurrent->Clear();
        if (IsOffscreenOnly()) {
            mSpare->Clear();
        }
    }
}

void LGDIRenderContextInfo::Present()
{
    cairo_surface_t* surface = mCurrent->GetSurface();
    cairo_surface_flush(surface);
    // Offscreen contexts, and contexts without a presenter, stop after the flush, which still
    // makes the drawing readable.
    if (IsOffscreenOnly() || !mPresenter) {
        return;
    }
    std::vector<svp::PixelRect> lastFirst;
    for (const RectRegion::Node* node = GetRegion().GetFirst(); node != nullptr;
         node = node->next) {
        // Inserting at the front reverses the region's order: nodes A, B, C are presented as C, B,
        // A.
        lastFirst.insert(lastFirst.begin(), {node->left, node->top, node->right - node->left,
                                             node->bottom - node->top});
    }
    // The view reads the current picture's own pixel memory and stride, with no copy made.
    const svp::PixelImageView image{
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface)),
        cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
        cairo_image_surface_get_stride(surface), mCurrent->GetSharedPicture()};
    mPresenter->Present(image, lastFirst);
}

void LGDIRenderContextInfo::SwapSurfaces()
{
    std::swap(mCurrent, mSpare);
}

} // namespace SV
