/*
 * Draws through one fixed-function OpenGL context. The constructor tries the pixel format on a
 * scratch window, may switch the real window to a swap-copy format, and leaves the context not
 * current. InitRenderContextInfo gives each render context that format. A frame runs RenderStart,
 * the draw calls, then RenderFinish, which presents the frame, releases the GL context and hands
 * it back to any enclosing frame. Geometry and colour-rectangle lists replay through display-list
 * caches and bitmaps through a texture cache; all are purged when an outermost frame ends after
 * the purge interval.
 */
#include "Renderer/OpenGL/GLRenderer.h"

#include "MessageBoxStyles.h"
#include "MonotonicClock.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/ExceptionText.h"
#include "Renderer/FontRenderer/FontRenderer.h"
#include "Renderer/OpenGL/GLErrorBox.h"
#include "Renderer/OpenGL/GLErrors.h"
#include "Renderer/OpenGL/GLPolygon.h"
#include "Renderer/OpenGL/GLRenderContextInfo.h"
#include "ResultCodes.h"
#include "Utilities/Graphics/Bitmap.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace SV {
namespace {

// Capacities the constructor hands to the five display-list caches and the two texture caches.
constexpr int32_t kDisplayListCacheSize = 256;
constexpr int32_t kTextureCacheSize = 64;
// Five minutes in milliseconds by the default clock: the least time between purges.
constexpr uint32_t kPurgeInterval = 300000;
// The most candidate formats asked for in TrySwapCopyFormat, of which only the first is tried.
constexpr int32_t kMaxSwapCopyFormats = 64;
constexpr double kCoordinateLimit = 4503599627370496.0; // 2^52
// The extension that lets a format promise that a swap copies the back buffer.
constexpr const char* kSwapMethodExtension = "GLX_OML_swap_method";

// Millisecond tick count used until SetClock installs another; RenderFinish times purges by
// gClock.
uint32_t DefaultClock()
{
    return svp::GetTickMilliseconds();
}

LGLRenderer::Clock gClock = &DefaultClock;

[[noreturn]] void ThrowRuntimeError(const std::string& text)
{
    throw Exception<std::runtime_error>(text);
}

// Builds the runtime-error text for a set-up failure, naming the LGLRenderer member given and the
// value passed as its line.
std::string SetupErrorText(const char* function, int line)
{
    return FormatExceptionText(kRuntimeError, {}, std::string("SV::LGLRenderer::") + function,
                               "Renderer\\OpenGL\\GLRenderer", line);
}

double ClampCoordinate(double value)
{
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

// The rectangle widened to doubles, each value clamped to plus or minus 2^52, in whole units.
RectT<double> SnappedRect(const RectT<int32_t>& rect)
{
    return SnapRect({ClampCoordinate(rect.x), ClampCoordinate(rect.y), ClampCoordinate(rect.width),
                     ClampCoordinate(rect.height)});
}

// Clamped to plus or minus 9e18, inside int64's range of about 9.22e18, before the cast, since
// converting a double outside that range is undefined; a value near 1e16 rounds to itself.
int64_t RoundToInt64(double value)
{
    return static_cast<int64_t>(std::round(std::clamp(value, -9.0e18, 9.0e18)));
}

// GLint is 32 bits, so 64-bit scissor values are pinned to its range instead of wrapping.
GLint ClampToGLint(int64_t value)
{
    return static_cast<GLint>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void SetColor(const ColorT& color)
{
    glColor4f(color.red, color.green, color.blue, color.alpha);
}

} // namespace

// Keys a bitmap by its pixel source, so two bitmaps over the same pixels give the same value; a
// null bitmap gives 0.
uintptr_t detail::PictureHandle(const ConstRCPtr<LBitmap>& bitmap)
{
    return bitmap ? reinterpret_cast<uintptr_t>(bitmap->GetPixelSource()) : 0;
}

// Keys a bitmap by the object's own address.
uintptr_t detail::BitmapHandle(const ConstRCPtr<LBitmap>& bitmap)
{
    return reinterpret_cast<uintptr_t>(bitmap.Get());
}

// Null puts back the tick clock. mLastPurgeTime keeps the reading taken at construction from
// whichever clock was installed then.
void LGLRenderer::SetClock(Clock clock)
{
    gClock = clock != nullptr ? clock : &DefaultClock;
}

LGLRenderer::LGLRenderer(const RCPtr<LFontRenderer>& fontRenderer, svp::HWND window)
    : mFontRenderer(fontRenderer), mWindow(window), mLastPurgeTime(gClock()),
      mFillPolygonCache(kDisplayListCacheSize), mPolygonOutlineCache(kDisplayListCacheSize),
      mLineSegmentsCache(kDisplayListCacheSize), mPolylineCache(kDisplayListCacheSize),
      mColorRectCache(kDisplayListCacheSize), mPictureTextureCache(kTextureCacheSize),
      mBitmapTextureCache(kTextureCacheSize)
{
    // Read before any set-up step, because every failure box below puts these around its message.
    mErrorCaption = GetGLErrorText("GL_ERROR_CAPTION");
    mUpdateDriverText = GetGLErrorText("GL_ERROR_UPDATE_DRIVER");

    // Asks for a 32-bit RGBA window format that supports OpenGL and promises swap-copy, plus
    // double buffering when mDoubleBuffered is already set.
    svp::PIXELFORMATDESCRIPTOR request;
    request.dwFlags = svp::PFD_DRAW_TO_WINDOW | svp::PFD_SUPPORT_OPENGL | svp::PFD_SWAP_COPY;
    if (mDoubleBuffered) {
        request.dwFlags |= svp::PFD_DOUBLEBUFFER;
    }
    request.iPixelType = svp::PFD_TYPE_RGBA;
    request.cColorBits = 32;

    const svp::GLWindow windowContext = svp::GetGLWindow(window);
    // 0 means no format matched; FailSetup shows the box and throws, so construction stops here.
    mPixelFormatIndex = svp::ChoosePixelFormat(windowContext, request);
    if (mPixelFormatIndex == 0) {
        FailSetup("GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT", 144);
    }

    // The format is tried out on a window of its own, so the real window is only given a
    // format once one is known to work.
    struct ScratchWindow
    {
        svp::GLWindow window;
        ~ScratchWindow() { svp::DestroyScratchWindow(window); }
    } scratch{svp::CreateScratchWindow(mPixelFormatIndex)};
    // A scratch window that could not be made has no message key, so this throws without a box.
    if (scratch.window == 0) {
        ThrowRuntimeError(SetupErrorText("LGLRenderer", 150));
    }
    if (!svp::SetPixelFormat(scratch.window, mPixelFormatIndex)) {
        FailSetup("GL_ERROR_MESSAGE_SET_PIXEL_FORMAT", 161);
    }
    // Made on the scratch window but later made current on the render contexts' windows, each of
    // which InitRenderContextInfo gives this same format index.
    mGLContext = svp::CreateContext(scratch.window);
    if (mGLContext == nullptr) {
        FailSetup("GL_ERROR_MESSAGE_CREATE_CONTEXT", 171);
    }
    (void)svp::DescribePixelFormat(mPixelFormatIndex, mPixelFormat);
    // Flags come from the format as described, not as requested. Without PFD_SWAP_COPY, or with
    // composition support, the back buffer counts as not kept, and RenderFinish then copies back
    // to front instead of swapping.
    mDoubleBuffered = (mPixelFormat.dwFlags & svp::PFD_DOUBLEBUFFER) != 0;
    mBackBufferKept = (mPixelFormat.dwFlags & svp::PFD_SWAP_COPY) != 0 &&
                      (mPixelFormat.dwFlags & svp::PFD_SUPPORT_COMPOSITION) == 0;
    (void)svp::MakeCurrent(scratch.window, mGLContext);

    // A window is needed to set another format on; without one the first format stays.
    if (!(mDoubleBuffered && mBackBufferKept) && windowContext != 0 &&
        IsWGLExtensionSupported(scratch.window, kSwapMethodExtension)) {
        // A constructor that throws skips the destructor, so the handler releases and deletes the
        // context itself before rethrowing.
        try {
            TrySwapCopyFormat(windowContext);
        } catch (...) {
            (void)svp::MakeCurrent(0, nullptr);
            svp::DeleteContext(mGLContext);
            throw;
        }
    }
    (void)svp::MakeCurrent(0, nullptr);
}

// Switches the real window to the first swap-copy format offered and gives the renderer a context
// made on it. No candidates, a generic format or a failed context leaves the scratch-window
// context and its flags as they were; a failed SetPixelFormat throws through FailSetup.
void LGLRenderer::TrySwapCopyFormat(svp::GLWindow windowContext)
{
    int32_t formats[kMaxSwapCopyFormats] = {};
    const int32_t count =
        svp::ChooseSwapCopyPixelFormats(windowContext, formats, kMaxSwapCopyFormats);
    if (count <= 0) {
        return;
    }
    const int32_t format = formats[0];
    svp::PIXELFORMATDESCRIPTOR described;
    (void)svp::DescribePixelFormat(format, described);
    // A driver that marks its accelerated format 14 as generic all the same.
    if (described.dwFlags == 0x8465 && format == 14) {
        described.dwFlags = 0x8425;
    }
    // A generic, software-rendered format is not taken.
    if ((described.dwFlags & svp::PFD_GENERIC_FORMAT) != 0) {
        return;
    }
    if (!svp::SetPixelFormat(windowContext, format)) {
        FailSetup("GL_ERROR_MESSAGE_SET_PIXEL_FORMAT", 247);
    }
    // The old context is deleted only once the new one exists.
    const svp::GLContextHandle context = svp::CreateContext(windowContext);
    if (context == nullptr) {
        return;
    }
    (void)svp::MakeCurrent(0, nullptr);
    svp::DeleteContext(mGLContext);
    mGLContext = context;
    mPixelFormat = described;
    mDoubleBuffered = (described.dwFlags & svp::PFD_DOUBLEBUFFER) != 0;
    mBackBufferKept = (described.dwFlags & svp::PFD_SWAP_COPY) != 0;
    mPixelFormatIndex = format;
}

LGLRenderer::~LGLRenderer()
{
    // Deleting the context frees every texture and list made in it; the caches, destroyed
    // after this body, then find no current context and their GL calls do nothing.
    (void)svp::MakeCurrent(0, nullptr);
    svp::DeleteContext(mGLContext);
    mGLContext = nullptr;
}

// The message is the key's text followed by the update-driver text, under the error caption, with
// a warning icon; without a string table all are empty.
void LGLRenderer::ShowSetupError(const char* messageKey) const
{
    ShowGLErrorBox(mErrorCaption, GetGLErrorText(messageKey) + mUpdateDriverText, MB_ICONWARNING);
}

// Shows the box, deletes the context and throws, so it never returns. The value 334 reports
// InitRenderContextInfo as the failing member; any other value reports LGLRenderer.
void LGLRenderer::FailSetup(const char* messageKey, int line) const
{
    ShowSetupError(messageKey);
    svp::DeleteContext(mGLContext);
    ThrowRuntimeError(SetupErrorText(line == 334 ? "InitRenderContextInfo" : "LGLRenderer", line));
}

// The window argument is unused; the list comes from svp::GetExtensionsString. A null, empty or
// spaced name is never found, since a space would straddle two names.
bool LGLRenderer::IsWGLExtensionSupported(svp::GLWindow /*deviceContext*/, const char* name)
{
    const std::string wanted = name != nullptr ? name : "";
    if (wanted.empty() || wanted.find(' ') != std::string::npos) {
        return false;
    }
    std::string extensions;
    // If the list cannot be read, the driver's error code and reason are formatted into the
    // GET_PROC_ADDRESS text, shown in a box, and the answer is false.
    if (!svp::GetExtensionsString(extensions)) {
        std::string reason;
        const int32_t code = svp::GetLastContextError(reason);
        WideString wideReason;
        (void)wideReason.AssignUtf8(reason.c_str(), -1);
        const WideString format =
            GetGLErrorText("GL_ERROR_MESSAGE_GET_PROC_ADDRESS") + mUpdateDriverText;
        WideString text;
        (void)text.Format(format.GetText(), code, wideReason.GetText());
        // The box of this failure holds at most 179 characters.
        ShowGLErrorBox(mErrorCaption, text.Left(179), MB_OK);
        return false;
    }
    // A name counts only as a whole word: at the start or after a space, and followed by a
    // space or the end.
    size_t at = extensions.find(wanted);
    // For the list "A_x A" and the name "A": the first hit is followed by '_', so the search
    // resumes past it, and the second hit, which ends the string, counts.
    while (at != std::string::npos) {
        const size_t end = at + wanted.size();
        if ((at == 0 || extensions[at - 1] == ' ') &&
            (end == extensions.size() || extensions[end] == ' ')) {
            return true;
        }
        // Resuming at end rather than at + 1 loses nothing: a hit starting inside this one would
        // follow a non-space character and could not count.
        at = extensions.find(wanted, end);
    }
    return false;
}

// Null when there is no current context or it is not an OpenGL one.
LGLRenderContextInfo* LGLRenderer::CurrentGLContext() const
{
    return dynamic_cast<LGLRenderContextInfo*>(GetCurrentContext());
}

// 0 without a current context; ApplyScissor flips rows against this height.
double LGLRenderer::TargetHeight() const
{
    const LRenderContextInfo* context = GetCurrentContext();
    return context != nullptr ? context->GetTarget().height : 0.0;
}

// Binds the single GL context to the render context's window. On failure it shows a warning box
// with the driver's error code and reason and answers false; callers carry on.
bool LGLRenderer::MakeContextCurrent(const LGLRenderContextInfo& context)
{
    if (svp::MakeCurrent(context.GetDeviceContext(), mGLContext)) {
        return true;
    }
    std::string reason;
    const int32_t code = svp::GetLastContextError(reason);
    WideString wideReason;
    (void)wideReason.AssignUtf8(reason.c_str(), -1);
    const WideString format =
        GetGLErrorText("GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT") + mUpdateDriverText;
    WideString text;
    (void)text.Format(format.GetText(), code, wideReason.GetText());
    ShowGLErrorBox(mErrorCaption, text, MB_ICONWARNING);
    return false;
}

// The out-parameter gets the new context before any step can fail, so the caller holds it even
// when this throws or returns E_FAIL. A window that refuses the format throws; one that cannot
// take the context returns E_FAIL after MakeContextCurrent's box.
int32_t LGLRenderer::InitRenderContextInfo(const RectT<int32_t>& target, svp::HWND window,
                                           int32_t offscreenOnly,
                                           RCPtr<LRenderContextInfo>& context)
{
    RCPtr<LGLRenderContextInfo> made(new LGLRenderContextInfo(target, window, offscreenOnly));
    context = RCPtr<LRenderContextInfo>(made);
    if (!svp::SetPixelFormat(made->GetDeviceContext(), mPixelFormatIndex)) {
        ShowSetupError("GL_ERROR_MESSAGE_SET_PIXEL_FORMAT");
        ThrowRuntimeError(SetupErrorText("InitRenderContextInfo", 334));
    }
    // The fixed state belongs to the GL context, which must be current to take it.
    if (!MakeContextCurrent(*made)) {
        return E_FAIL;
    }
    // Both run with the GL context current on this window, and it is left current afterwards.
    made->ReadMaxSurfaceSize();
    InitGLState();
    return S_OK;
}

// Sets the state every frame relies on: straight alpha blending, textures modulated by the current
// colour, fragments with alpha of 1/255 or less discarded, tightly packed pixel rows, and the
// scissor test on so ApplyScissor clips. The clear colour stays transparent black, and FillRect
// puts it back after using its own.
void LGLRenderer::InitGLState()
{
    glClearColor(0, 0, 0, 0);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_DITHER);
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 1.0f / 255.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_SCISSOR_TEST);
}

// The context is bound before the viewport and scissor are set, since both belong to the current
// GL context. The matrix pushed here is popped in RenderFinish, so translations made during the
// frame do not outlast it.
int32_t LGLRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    LRenderer::RenderStart(context);
    // Each presented frame releases the GL context; a frame that cannot take it back draws
    // nothing, since GL ignores calls without a current context.
    if (const auto* glContext = dynamic_cast<const LGLRenderContextInfo*>(context.Get())) {
        (void)MakeContextCurrent(*glContext);
    }
    SetViewport(context->GetTarget());
    // The scissor box is the GL context's, shared by every window it draws into: it starts
    // each frame as this context's clip.
    const RenderState& state = context->GetState();
    // Clip plus origin, in the target's top-down pixels; ApplyScissor turns it bottom-up.
    ApplyScissor({state.clip.x + state.origin.x, state.clip.y + state.origin.y, state.clip.width,
                  state.clip.height});
    glPushMatrix();
    return S_OK;
}

// A context that is not the current one goes to the base class. Otherwise GL errors are drained,
// the frame is presented in the way the format allows, the GL context is released, and the base
// class ends the frame.
int32_t LGLRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    if (GetCurrentContext() == nullptr || GetCurrentContext() != context.Get()) {
        return LRenderer::RenderFinish(context); // throws the mismatch
    }
    DrainGLErrors();
    glPopMatrix();

    const auto* glContext = dynamic_cast<const LGLRenderContextInfo*>(context.Get());
    // A frame that could not take the GL context drew nothing and has nothing to present.
    const bool drawn = mGLContext != nullptr && svp::GetCurrentContext() == mGLContext;
    if (!drawn) {
        // Nothing to show.
    } else if (context->IsOffscreenOnly()) {
        glFlush();
    } else {
        // Single-buffered drawing is already in the window and only needs flushing. A format that
        // keeps the back buffer swaps. Otherwise the back buffer is copied to the front, which
        // leaves it intact for the next frame.
        if (!mDoubleBuffered) {
            glFlush();
        } else if (mBackBufferKept) {
            if (glContext != nullptr) {
                glContext->SwapLayerBuffers();
            }
        } else {
            glFlush();
            CopyBuffer(GL_BACK, GL_FRONT, GL_COLOR);
        }
        DrainGLErrors();
        (void)svp::MakeCurrent(0, nullptr);
    }

    LRenderer::RenderFinish(context);

    // After the base class ends this frame, a frame still current belongs to an enclosing window:
    // the GL context is bound to it again, its projection is restored, and no purge runs.
    if (LGLRenderContextInfo* outer = CurrentGLContext()) {
        // The outer frame goes on in its own window.
        (void)MakeContextCurrent(*outer);
        SetViewport(outer->GetTarget());
        return S_OK;
    }
    if (GetCurrentContext() != nullptr) {
        SetViewport(GetCurrentContext()->GetTarget());
        return S_OK;
    }
    // Runs only when no frame is left. Unsigned subtraction gives the elapsed time across a wrap:
    // a last purge at 4294967000 and now at 1000 give 1296.
    const uint32_t now = gClock();
    if (now - mLastPurgeTime > kPurgeInterval) {
        mLastPurgeTime = now;
        PurgeCaches();
    }
    return S_OK;
}

void LGLRenderer::PurgeCaches()
{
    // Each cache drops what was not looked up since its previous purge, then remembers where
    // its clock stands now.
    const auto purge = [](auto& cache) {
        (void)cache.Purge(cache.GetPurgeMark());
        cache.SetPurgeMark(cache.GetClock() + 1);
    };
    purge(mPictureTextureCache);
    purge(mBitmapTextureCache);
    purge(mFillPolygonCache);
    purge(mPolygonOutlineCache);
    purge(mLineSegmentsCache);
    purge(mPolylineCache);
    purge(mColorRectCache);
}

// glOrtho with top and bottom swapped puts (0, 0) at the top-left, with y growing downward in
// pixels. The viewport is read back because GL clamps its size to the implementation's maximum,
// and the projection must match what GL kept.
int32_t LGLRenderer::SetViewport(const RectT<int32_t>& target)
{
    LRenderer::SetViewport(target);
    glViewport(target.x, target.y, target.width, target.height);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, viewport[2], viewport[3], 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    return S_OK;
}

// The base class records the clip; the scissor gets it in target pixels by adding the current
// origin. Without a current state only the base class sees it.
void LGLRenderer::SetClipRect(const RectT<double>& clip)
{
    LRenderer::SetClipRect(clip);
    const RenderState* state = GetCurrentState();
    if (state == nullptr) {
        return;
    }
    ApplyScissor({clip.x + state->origin.x, clip.y + state->origin.y, clip.width, clip.height});
}

// Turns a top-down rectangle into GL's bottom-up scissor box: with target height 600, rect y 100
// and height 50, the box starts at row 450. A negative edge is cut to 0 and the size shrunk, so x
// -10 with width 50 gives x 0 with width 40.
void LGLRenderer::ApplyScissor(const RectT<double>& rect)
{
    const double targetHeight = TargetHeight();
    // In 64 bits, so that the clip that covers everything (edges near 1e16) stays whole.
    int64_t x = RoundToInt64(rect.x);
    int64_t y = RoundToInt64(targetHeight - (rect.y + rect.height));
    int64_t width = RoundToInt64(rect.width);
    int64_t height = RoundToInt64(rect.height);
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    // An empty or inverted clip is not given a zero-size box. It becomes a 1x1 box at the column
    // equal to the target's width, just right of a target that starts at column 0.
    if (width < 1 || height < 1) {
        const LRenderContextInfo* context = GetCurrentContext();
        glScissor(context != nullptr ? context->GetTarget().width : 0, 0, 1, 1);
        return;
    }
    glScissor(ClampToGLint(x), ClampToGLint(y), ClampToGLint(width), ClampToGLint(height));
}

// The base class is always told of the move; GL is told only of a non-zero one.
void LGLRenderer::Translate(const PointT<double>& delta)
{
    LRenderer::Translate(delta);
    if (delta.x != 0.0 || delta.y != 0.0) {
        glTranslatef(static_cast<float>(delta.x), static_cast<float>(delta.y), 0.0f);
    }
}

// Copies the whole viewport from one buffer to another with glCopyPixels. It puts back every piece
// of state it changes: read and draw buffers, both matrices, raster position and logic-op mode.
// Its projection runs y upward, so raster position (0, 0) is the bottom-left pixel, matching the
// rows glCopyPixels counts.
void LGLRenderer::CopyBuffer(uint32_t sourceBuffer, uint32_t destinationBuffer, uint32_t kind)
{
    GLint readBuffer = 0;
    GLint drawBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glReadBuffer(sourceBuffer);
    glDrawBuffer(destinationBuffer);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    GLfloat rasterPosition[4] = {0, 0, 0, 1};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rasterPosition);
    glRasterPos4f(0, 0, 0, 1);
    GLint logicOp = GL_COPY;
    glGetIntegerv(GL_LOGIC_OP_MODE, &logicOp);
    // With a logic op enabled, copy mode still moves the pixels unchanged.
    glLogicOp(GL_COPY);
    glCopyPixels(0, 0, viewport[2], viewport[3], kind);
    DrainGLErrors();
    glLogicOp(logicOp);
    glRasterPos4fv(rasterPosition);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glReadBuffer(readBuffer);
    glDrawBuffer(drawBuffer);
}

// Drawing.

int32_t LGLRenderer::GetFontMetrics(const ConstRCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                                    int32_t& descent)
{
    // Without a font renderer, metrics fail with E_FAIL, and MeasureText gives an empty rectangle.
    if (!mFontRenderer) {
        return E_FAIL;
    }
    return mFontRenderer->GetFontMetrics(font, height, ascent, descent);
}

RectT<float> LGLRenderer::MeasureText(const WideString& text, const ConstRCPtr<LFont>& font)
{
    if (!mFontRenderer) {
        return {};
    }
    return mFontRenderer->MeasureText(text, font);
}

// Text is drawn at the origin after translating by the position. The Restore object's destructor
// translates back on every exit, exceptions included. Empty text, or no font renderer, draws
// nothing and leaves the colour unchanged.
void LGLRenderer::DrawText(const WideString& text, const ConstRCPtr<LFont>& font,
                           const PointT<int32_t>& position, const ColorT& color)
{
    if (!mFontRenderer || text.IsEmpty()) {
        return;
    }
    SetColor(color);
    const PointT<double> offset{ClampCoordinate(position.x), ClampCoordinate(position.y)};
    Translate(offset);
    // The origin goes back even when the font has no file to draw with.
    struct Restore
    {
        LGLRenderer& renderer;
        PointT<double> back;
        ~Restore() { renderer.Translate(back); }
    } restore{*this, {-offset.x, -offset.y}};
    (void)mFontRenderer->RenderText(text, font, mFontRenderer->GetGlyphProcessor(), 0, 0.0f, 15);
}

// The strip returns to its first corner to close the outline. The line width set here stays in
// force for later line drawing.
void LGLRenderer::DrawRect(const RectT<int32_t>& rect, const ColorT& color, float penWidth)
{
    glLineWidth(penWidth);
    SetColor(color);
    const RectT<double> r = SnappedRect(rect);
    glBegin(GL_LINE_STRIP);
    glVertex2d(r.x, r.y);
    glVertex2d(r.x + r.width, r.y);
    glVertex2d(r.x + r.width, r.y + r.height);
    glVertex2d(r.x, r.y + r.height);
    glVertex2d(r.x, r.y);
    glEnd();
}

// With blend, draws an untextured quad blended over what is there. Without it, the pixels are
// overwritten by a scissored glClear that also clears depth. glClear ignores the modelview matrix,
// so the rectangle is placed through the state's origin by hand, and the scissor then goes back to
// the current clip.
void LGLRenderer::FillRect(const RectT<int32_t>& rect, const ColorT& color, bool blend)
{
    if (blend) {
        SetColor(color);
        // Texturing stays off afterwards; DrawContextSurface and CopyContextSurface enable it
        // again before they sample.
        glDisable(GL_TEXTURE_2D);
        const RectT<double> r = SnappedRect(rect);
        glBegin(GL_QUADS);
        glVertex2d(r.x, r.y);
        glVertex2d(r.x + r.width, r.y);
        glVertex2d(r.x + r.width, r.y + r.height);
        glVertex2d(r.x, r.y + r.height);
        glEnd();
        return;
    }
    const RenderState* state = GetCurrentState();
    if (state == nullptr) {
        return;
    }
    // The pixels take the colour as it is, alpha included, without blending; the clear colour
    // goes back to the transparent black every other clear relies on.
    ApplyScissor({rect.x + state->origin.x, rect.y + state->origin.y, double(rect.width),
                  double(rect.height)});
    glClearColor(color.red, color.green, color.blue, color.alpha);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    ApplyScissor({state->clip.x + state->origin.x, state->clip.y + state->origin.y,
                  state->clip.width, state->clip.height});
}

void LGLRenderer::DrawFilledRect(const RectT<int32_t>& rect, const ColorT& fill,
                                 const ColorT& outline, float penWidth)
{
    DrawFilledRectWithFillAndOutline(rect, fill, outline, penWidth);
}

// Takes one of three paths. Without keepCached, the source's cached list is discarded and drawing
// is direct. With a cached list that replays, nothing more is done. Otherwise a new one-list
// object records the drawing between BeginList and EndList and then replays it. Lookup returns the
// cache slot itself, so assigning lists stores into the cache.
template <class Source, class Cache, class Draw>
void LGLRenderer::DrawThroughList(Cache& cache, Source& source, bool keepCached, bool changed,
                                  const Draw& draw)
{
    if (!keepCached) {
        (void)cache.Discard(source);
        draw();
        return;
    }
    RCPtr<LGLDisplayList>& lists = cache.Lookup(source, changed);
    if (lists && lists->CallLists(0, 1) == S_OK) {
        return;
    }
    lists = LGLDisplayList::Create(1);
    if (lists->BeginList(0) != S_OK) {
        // GL gave no list: draw directly, and try again next time rather than keep a list
        // that would replay nothing.
        lists = nullptr;
        draw();
        return;
    }
    draw();
    (void)lists->EndList();
    (void)lists->CallLists(0, 1);
}

// Emits the vertices as given; the caller sets placement and colour. Segments take points in
// pairs, and a polyline joins them in order through a vertex array. The outline strip closes only
// if the last point repeats the first. Fills go through CGLPolygon.
void LGLRenderer::EmitPolyline(const PolylineT<float>& points, Geometry geometry)
{
    switch (geometry) {
    case Geometry::kLineSegments:
    case Geometry::kPolyline:
        glLineWidth(points.GetPenWidth());
        if (points.GetCount() > 0) {
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(2, GL_FLOAT, sizeof(PointT<float>), points.GetPoints().data());
            glDrawArrays(geometry == Geometry::kLineSegments ? GL_LINES : GL_LINE_STRIP, 0,
                         points.GetCount());
            glDisableClientState(GL_VERTEX_ARRAY);
        }
        break;
    case Geometry::kPolygonOutline:
        glBegin(GL_LINE_STRIP);
        for (const PointT<float>& point : points.GetPoints()) {
            glVertex2f(point.x, point.y);
        }
        glEnd();
        break;
    case Geometry::kFillPolygon:
        CGLPolygon().Fill(points);
        break;
    }
}

// Each geometry has its own cache. An outline and a fill share one source polyline, so each names
// the other's cache. Without caching, the other's list is dropped too, and DrawThroughList drops
// this one.
void LGLRenderer::DrawPolylineGeometry(PolylineT<float>& points, Geometry geometry, bool keepCached)
{
    PolylineCache* own = &mLineSegmentsCache;
    PolylineCache* other = nullptr;
    switch (geometry) {
    case Geometry::kLineSegments:
        break;
    case Geometry::kPolyline:
        own = &mPolylineCache;
        break;
    case Geometry::kPolygonOutline:
        own = &mPolygonOutlineCache;
        other = &mFillPolygonCache;
        break;
    case Geometry::kFillPolygon:
        own = &mFillPolygonCache;
        other = &mPolygonOutlineCache;
        break;
    }
    bool changed = false;
    if (!keepCached) {
        if (other != nullptr) {
            (void)other->Discard(points);
        }
    } else {
        changed = points.IsChanged();
        points.SetChanged(false);
        // The outline and the fill of one polyline consume one flag: whichever sees it frees
        // the other's stale list.
        if (changed && other != nullptr) {
            (void)other->Discard(points);
        }
    }
    DrawThroughList(*own, points, keepCached, changed, [&] { EmitPolyline(points, geometry); });
}

// The offset and scale are pushed and popped around the draw, so they apply to this polyline only:
// scale 2 with offset (10, 0) puts point (1, 1) at (12, 2).
void LGLRenderer::DrawPlacedPolyline(PolylineT<float>& points, const ColorT& color,
                                     const PointT<float>& offset, const PointT<float>& scale,
                                     Geometry geometry, bool keepCached)
{
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0);
    glScalef(scale.x, scale.y, 1);
    SetColor(color);
    // The colour, placement, and for outlines the pen, are set outside any cached list, so a
    // replayed list takes the current ones. An outline keeps texturing as it is.
    if (geometry == Geometry::kPolygonOutline) {
        glLineWidth(points.GetPenWidth());
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    DrawPolylineGeometry(points, geometry, keepCached);
    glPopMatrix();
}

void LGLRenderer::DrawLineSegments(PolylineT<float>& points, const ColorT& color,
                                   const PointT<float>& offset, const PointT<float>& scale,
                                   bool keepCached)
{
    DrawPlacedPolyline(points, color, offset, scale, Geometry::kLineSegments, keepCached);
}

void LGLRenderer::DrawPolyline(PolylineT<float>& points, const ColorT& color,
                               const PointT<float>& offset, const PointT<float>& scale,
                               bool keepCached)
{
    DrawPlacedPolyline(points, color, offset, scale, Geometry::kPolyline, keepCached);
}

void LGLRenderer::DrawPolygon(PolylineT<float>& points, const ColorT& color,
                              const PointT<float>& offset, const PointT<float>& scale,
                              bool keepCached)
{
    DrawPlacedPolyline(points, color, offset, scale, Geometry::kPolygonOutline, keepCached);
}

void LGLRenderer::FillPolygon(PolylineT<float>& points, const ColorT& color,
                              const PointT<float>& offset, const PointT<float>& scale,
                              bool keepCached)
{
    DrawPlacedPolyline(points, color, offset, scale, Geometry::kFillPolygon, keepCached);
}

// The changed flag is read and cleared only when caching, so a direct draw leaves it for the next
// cached one.
void LGLRenderer::FillColorRectList(ColorRectListT<float>& list, const PointT<double>& offset,
                                    bool useCache)
{
    glPushMatrix();
    glTranslatef(static_cast<float>(offset.x), static_cast<float>(offset.y), 0);
    bool changed = false;
    if (useCache) {
        changed = list.IsChanged();
        list.SetChanged(false);
    }
    DrawThroughList(mColorRectCache, list, useCache, changed, [&] {
        // From the last to the first, so the first rectangle ends up on top.
        const std::vector<RectT<float>>& rects = list.GetRects();
        const std::vector<uint32_t>& colors = list.GetColors();
        for (size_t i = rects.size(); i-- > 0;) {
            const RectT<float>& r = rects[i];
            // Scaled by the list's own factors, then made whole pixels by RoundRect, before
            // FillRect.
            const RectT<int32_t> scaled =
                RoundRect({r.x * list.GetScaleX(), r.y * list.GetScaleY(),
                           r.width * list.GetScaleX(), r.height * list.GetScaleY()});
            // Colours are 0xAARRGGBB: 0x80FF0000 gives red 1, green 0, blue 0 and alpha about 0.5.
            // A rectangle without a colour gets 0, alpha 0, which the alpha test from InitGLState
            // discards.
            const uint32_t argb = i < colors.size() ? colors[i] : 0;
            const ColorT color{((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                               (argb & 0xFF) / 255.0f, ((argb >> 24) & 0xFF) / 255.0f};
            FillRect(scaled, color, true);
        }
    });
    glPopMatrix();
}

// The points go through the current modelview matrix, so the frame's translations apply.
void LGLRenderer::DrawLine(const PointT<float>& from, const PointT<float>& to, const ColorT& color,
                           float penWidth)
{
    glLineWidth(penWidth);
    SetColor(color);
    glBegin(GL_LINES);
    glVertex2d(from.x, from.y);
    glVertex2d(to.x, to.y);
    glEnd();
}

// Draws part of an offscreen context's surface texture as a quad at destination in the current
// frame. A context that is not offscreen-only gives E_INVALIDARG.
int32_t LGLRenderer::DrawContextSurface(const RCPtr<LRenderContextInfo>& source,
                                        const PointT<int32_t>& destination,
                                        const RectT<int32_t>& sourceRect)
{
    const auto* glSource = dynamic_cast<const LGLRenderContextInfo*>(source.Get());
    if (glSource == nullptr || !glSource->IsOffscreenOnly()) {
        return E_INVALIDARG;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, glSource->GetSurfaceTexture());
    glColor4f(1, 1, 1, 1);
    const float width = static_cast<float>(glSource->GetTarget().width);
    const float height = static_cast<float>(glSource->GetTarget().height);
    const float left = sourceRect.x / width;
    const float right = (sourceRect.x + sourceRect.width) / width;
    // Texture rows count from the bottom.
    const float top = (height - sourceRect.y) / height;
    // Rows are flipped: with height 100, source y 10 and source height 20 give top 0.9 and bottom
    // 0.7.
    const float bottom = (height - sourceRect.y - sourceRect.height) / height;
    const float px = static_cast<float>(destination.x);
    const float py = static_cast<float>(destination.y);
    glBegin(GL_QUADS);
    glTexCoord2f(left, top);
    glVertex2f(px, py);
    glTexCoord2f(left, bottom);
    glVertex2f(px, py + sourceRect.height);
    glTexCoord2f(right, bottom);
    glVertex2f(px + sourceRect.width, py + sourceRect.height);
    glTexCoord2f(right, top);
    glVertex2f(px + sourceRect.width, py);
    glEnd();
    return S_OK;
}

// Renders the offscreen context's own surface texture back into it, moved by offset, as a whole
// frame. RenderStart and RenderFinish bracket it, and a clip of its target is pushed and popped.
// For the quad, blending is replaced by copying, then restored to InitGLState's function.
int32_t LGLRenderer::CopyContextSurface(const RCPtr<LRenderContextInfo>& context,
                                        const PointT<int32_t>& offset)
{
    const auto* glContext = dynamic_cast<const LGLRenderContextInfo*>(context.Get());
    if (glContext == nullptr || !glContext->IsOffscreenOnly()) {
        return E_INVALIDARG;
    }
    RenderStart(context);
    const RectT<int32_t>& target = context->GetTarget();
    const RectT<double> bounds{double(target.x), double(target.y), double(target.width),
                               double(target.height)};
    PushClipRect(bounds, bounds, RCPtr<LStencil>(), false);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, glContext->GetSurfaceTexture());
    glColor4f(1, 1, 1, 1);
    const float width = static_cast<float>(target.width);
    const float height = static_cast<float>(target.height);
    const float left = target.x / width;
    const float right = (target.x + width) / width;
    const float ox = static_cast<float>(offset.x);
    const float oy = static_cast<float>(offset.y);
    // The copy replaces what is there rather than blending with it.
    glBlendFunc(GL_ONE, GL_ZERO);
    glBegin(GL_QUADS);
    glTexCoord2f(left, 1);
    glVertex2f(ox, oy);
    glTexCoord2f(left, 0);
    glVertex2f(ox, oy + height);
    glTexCoord2f(right, 0);
    glVertex2f(ox + width, oy + height);
    glTexCoord2f(right, 1);
    glVertex2f(ox + width, oy);
    glEnd();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    PopClip();
    RenderFinish(context);
    return S_OK;
}

// A null bitmap throws E_INVALIDARG; one without pixels draws nothing. The cached texture is made
// again when it is missing, unnamed, or not known to GL as a texture.
void LGLRenderer::DrawBitmap(const ConstRCPtr<LBitmap>& bitmap, const RectT<int32_t>& destination,
                             const ResizeType& resizeType)
{
    if (!bitmap) {
        throw Exception<FailedResultException>(FormatFailedResult(
            E_INVALIDARG, "SV::LGLRenderer::DrawBitmap", "Renderer\\OpenGL\\GLRenderer", 1102));
    }
    if (!bitmap->HasPixels()) {
        return; // nothing to make a texture of
    }
    const RectT<int32_t>& source = bitmap->GetRect();
    RCPtr<LGLTexture>& texture = mPictureTextureCache.Lookup(bitmap, false);
    if (!texture || texture->GetName() == LGLTexture::kNoName || !glIsTexture(texture->GetName())) {
        texture = RCPtr<LGLTexture>(new LGLTexture);
        texture->SetBitmap(bitmap);
    }
    glColor4f(1, 1, 1, 1);

    const float bx = static_cast<float>(source.x);
    const float by = static_cast<float>(source.y);
    const float bw = static_cast<float>(source.width);
    const float bh = static_cast<float>(source.height);
    // Each draw maps the bitmap's whole source rectangle onto the given destination corners.
    const auto draw = [&](float left, float top, float right, float bottom) {
        texture->Draw(bx, by, bx + bw, by + bh, left, top, right, bottom);
    };
    ResizeType type = resizeType;
    // A destination the size of the source is drawn one to one, whichever type was asked for.
    if (destination.width == source.width && destination.height == source.height) {
        type = ResizeType::Stretch;
    }
    const float dx = static_cast<float>(destination.x);
    const float dy = static_cast<float>(destination.y);
    switch (type) {
    case ResizeType::Stretch:
        draw(dx, dy, dx + destination.width, dy + destination.height);
        return;
    case ResizeType::Tile: {
        // Whole tiles; the clip cuts the last column and row. An empty bitmap would never
        // advance, so it draws nothing.
        if (source.width <= 0 || source.height <= 0) {
            return;
        }
        const int64_t right = int64_t(destination.x) + destination.width;
        const int64_t bottom = int64_t(destination.y) + destination.height;
        // 64-bit positions keep right and bottom from overflowing near the int32 limit. A
        // destination width of 100 with a source width of 30 gives columns at 0, 30, 60 and 90,
        // the last cut by the clip.
        for (int64_t x = destination.x; x < right; x += source.width) {
            for (int64_t y = destination.y; y < bottom; y += source.height) {
                draw(float(x), float(y), float(x) + bw, float(y) + bh);
            }
        }
        return;
    }
    case ResizeType::Center: {
        // Centred on whole pixels: a texture drawn half a pixel off would blur.
        // NOLINTNEXTLINE(bugprone-integer-division)
        const float left = dx + static_cast<float>((destination.width - source.width) / 2);
        // NOLINTNEXTLINE(bugprone-integer-division)
        const float top = dy + static_cast<float>((destination.height - source.height) / 2);
        // Integer halving: a destination of 101 with a source of 50 puts the left edge 25 in. A
        // source larger than the destination gives a negative offset and overhangs both sides.
        draw(left, top, left + bw, top + bh);
        return;
    }
    }
    // Reached only for a value outside the three cases.
    throw Exception<std::logic_error>("Logic Error : Invalid ResizeType passed to DrawBitmap! : "
                                      "SV::LGLRenderer::DrawBitmap : "
                                      "Renderer\\OpenGL\\GLRenderer : Line 1152");
}

} // namespace SV
