#include "SplashWindow.h"

#include "CairoHandles.h"
#include "DebugOutput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace svp {

void SplashProgress::SetPosition(int32_t position)
{
    mHasBar = true;
    mStepsLeft = 0;
    mPosition = std::clamp(position, 0, 100);
}

bool SplashProgress::Run(int32_t from, int32_t to, int32_t seconds)
{
    if (seconds < 1) {
        return false;
    }
    SetPosition(from);
    mStepsLeft = seconds * (1000 / kStepMs);
    mStep = (to - from) / mStepsLeft;
    return true;
}

bool SplashProgress::Tick()
{
    if (mStepsLeft <= 0) {
        return false;
    }
    mPosition = std::clamp(mPosition + mStep, 0, 100);
    --mStepsLeft;
    return mStepsLeft > 0;
}

namespace {

struct Request
{
    enum Kind
    {
        kPosition,
        kRun,
        kQuit,
    } kind;
    int32_t from = 0;
    int32_t to = 0;
    int32_t seconds = 0;
};

void Say(const char* text)
{
    WriteDebuggerOutput(text, std::strlen(text));
}

bool IsDrawable(const std::shared_ptr<const SplashImage>& image)
{
    return image && image->width > 0 && image->height > 0 &&
           image->pixels.size() >= static_cast<size_t>(image->width) * image->height;
}

// The splash thread's own window, on a connection of its own, with the picture it shows.
class SplashScreen
{
public:
    explicit SplashScreen(const SplashImage& image) : mImage(image) {}
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    ~SplashScreen()
    {
        if (mDisplay == nullptr) {
            return;
        }
        // The surfaces go before the window and the display they draw on.
        mPicture.reset();
        mTarget.reset();
        XDestroyWindow(mDisplay, mWindow);
        XCloseDisplay(mDisplay);
    }

    // Shows the window in the middle of the screen; false without a display.
    bool Open()
    {
        mDisplay = XOpenDisplay(nullptr);
        if (mDisplay == nullptr) {
            return false;
        }
        const int screen = DefaultScreen(mDisplay);
        const int x = (DisplayWidth(mDisplay, screen) - mImage.width) / 2;
        const int y = (DisplayHeight(mDisplay, screen) - mImage.height) / 2;
        XSetWindowAttributes attributes{};
        // Borderless and outside the window manager's care, as a start-up picture is.
        attributes.override_redirect = True;
        attributes.event_mask = ExposureMask;
        attributes.background_pixmap = None;
        mWindow =
            XCreateWindow(mDisplay, RootWindow(mDisplay, screen), std::max(0, x), std::max(0, y),
                          static_cast<unsigned>(mImage.width), static_cast<unsigned>(mImage.height),
                          0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWEventMask | CWBackPixmap, &attributes);
        XStoreName(mDisplay, mWindow, "SplashWnd");
        XMapRaised(mDisplay, mWindow);
        XSync(mDisplay, False);
        XWindowAttributes windowAttributes{};
        XGetWindowAttributes(mDisplay, mWindow, &windowAttributes);
        mTarget.reset(cairo_xlib_surface_create(mDisplay, mWindow, windowAttributes.visual,
                                                mImage.width, mImage.height));
        mPicture.reset(cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(mImage.pixels.data())),
            CAIRO_FORMAT_ARGB32, mImage.width, mImage.height, mImage.width * 4));
        return true;
    }

    // The picture, and the progress bar over its foot once there is one.
    void Paint(const SplashProgress& progress)
    {
        const CairoPtr owned(cairo_create(mTarget.get()));
        cairo_t* cairo = owned.get();
        cairo_set_source_surface(cairo, mPicture.get(), 0, 0);
        cairo_paint(cairo);
        if (progress.HasBar()) {
            const double barWidth = mImage.width - 8;
            cairo_set_source_rgb(cairo, 0.85, 0.85, 0.85);
            cairo_rectangle(cairo, 4, mImage.height - 20, barWidth, 16);
            cairo_fill(cairo);
            cairo_set_source_rgb(cairo, 0.02, 0.69, 0.16);
            cairo_rectangle(cairo, 5, mImage.height - 19,
                            (barWidth - 2) * progress.GetPosition() / 100.0, 14);
            cairo_fill(cairo);
        }
        cairo_surface_flush(mTarget.get());
        XFlush(mDisplay);
    }

    // Takes the events that came; paints again once what was uncovered is all told.
    void RepaintExposed(const SplashProgress& progress)
    {
        while (XPending(mDisplay) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type == Expose && event.xexpose.count == 0) {
                Paint(progress);
            }
        }
    }

    int GetConnection() const { return ConnectionNumber(mDisplay); }

private:
    const SplashImage& mImage;
    Display* mDisplay = nullptr;
    Window mWindow = 0;
    CairoSurfacePtr mTarget;
    CairoSurfacePtr mPicture;
};

// Milliseconds until the time, at least 0.
int MillisecondsUntil(std::chrono::steady_clock::time_point time)
{
    return static_cast<int>(
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                 time - std::chrono::steady_clock::now())
                                 .count()));
}

} // namespace

struct SplashWindow::Shared
{
    std::shared_ptr<const SplashImage> image;
    std::mutex mutex;
    std::condition_variable shownChanged;
    bool shown = false;           // guarded by mutex
    std::deque<Request> requests; // guarded by mutex
    std::atomic<int32_t> shownPosition{-1};
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread thread;

    ~Shared()
    {
        if (wakeRead >= 0) {
            close(wakeRead);
            close(wakeWrite);
        }
    }

    void Post(const Request& request)
    {
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
        }
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);
    }

    // The splash thread. Everything it touches is its own, or shared and kept alive by the
    // pointer it holds: the object on the user-interface side may be gone before it ends.
    static void Run(std::shared_ptr<Shared> self)
    {
        const std::shared_ptr<const SplashImage> image = self->image;
        if (!IsDrawable(image)) {
            return;
        }
        SplashScreen screen(*image);
        if (!screen.Open()) {
            Say("Unable to create SplashWnd\n");
            return;
        }
        SplashProgress progress;
        self->Paint(screen, progress);
        self->AnnounceShown();
        auto nextTick = std::chrono::steady_clock::now();
        for (;;) {
            screen.RepaintExposed(progress);
            if (!self->FollowRequests(screen, progress, nextTick)) {
                return;
            }
            if (progress.IsRunning() && std::chrono::steady_clock::now() >= nextTick) {
                progress.Tick();
                self->Paint(screen, progress);
                nextTick += std::chrono::milliseconds(SplashProgress::kStepMs);
            }
            self->WaitForWork(screen, progress.IsRunning() ? MillisecondsUntil(nextTick) : -1);
        }
    }

    void Paint(SplashScreen& screen, const SplashProgress& progress)
    {
        screen.Paint(progress);
        shownPosition = progress.HasBar() ? progress.GetPosition() : -1;
    }

    // Start waits for the first picture to be on the screen.
    void AnnounceShown()
    {
        {
            std::lock_guard lock(mutex);
            shown = true;
        }
        shownChanged.notify_all();
    }

    // Takes the requests posted so far, in order, painting after each; false on a quit, and the
    // requests after it are dropped. A progress run that starts takes its first step a step's
    // time from now.
    bool FollowRequests(SplashScreen& screen, SplashProgress& progress,
                        std::chrono::steady_clock::time_point& nextTick)
    {
        std::deque<Request> taken;
        {
            std::lock_guard lock(mutex);
            taken.swap(requests);
        }
        for (const Request& request : taken) {
            if (request.kind == Request::kQuit) {
                return false;
            }
            if (request.kind == Request::kPosition) {
                progress.SetPosition(request.from);
            } else if (progress.Run(request.from, request.to, request.seconds)) {
                nextTick = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(SplashProgress::kStepMs);
            }
            Paint(screen, progress);
        }
        return true;
    }

    // Sleeps until the X server or a request wakes the thread, or the time (-1: none) passes.
    void WaitForWork(const SplashScreen& screen, int timeout)
    {
        pollfd fds[2] = {{screen.GetConnection(), POLLIN, 0}, {wakeRead, POLLIN, 0}};
        poll(fds, 2, timeout);
        if (fds[1].revents != 0) {
            char buffer[64];
            while (read(wakeRead, buffer, sizeof buffer) > 0) {
            }
        }
    }
};

SplashWindow::SplashWindow(std::shared_ptr<const SplashImage> image)
    : mShared(std::make_shared<Shared>())
{
    mShared->image = std::move(image);
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        mShared->wakeRead = fds[0];
        mShared->wakeWrite = fds[1];
    }
}

SplashWindow::~SplashWindow()
{
    Stop();
}

bool SplashWindow::Start()
{
    if (mShared->thread.joinable() || mShared->wakeRead < 0) {
        return false;
    }
    mShared->thread = std::thread(&Shared::Run, mShared);
    std::unique_lock lock(mShared->mutex);
    if (!mShared->shownChanged.wait_for(lock, std::chrono::seconds(5),
                                        [&] { return mShared->shown; })) {
        Say("Error starting SplashThread\n");
        return false;
    }
    return true;
}

void SplashWindow::PostPosition(int32_t position)
{
    mShared->Post({Request::kPosition, position});
}

bool SplashWindow::PostProgressRun(int32_t from, int32_t to, int32_t seconds)
{
    if (seconds < 1) {
        return false;
    }
    mShared->Post({Request::kRun, from, to, seconds});
    return true;
}

void SplashWindow::Stop()
{
    if (!mShared->thread.joinable()) {
        return;
    }
    mShared->Post({Request::kQuit});
    // Joined, never abandoned: the thread paints from the shared image, and a thread left
    // running could outlive what it draws.
    mShared->thread.join();
}

int32_t SplashWindow::GetShownPosition() const
{
    return mShared->shownPosition;
}

} // namespace svp
