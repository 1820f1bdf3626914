/*
 * Creates and tears down a 32-bit-per-pixel image whose pixels live in a System V segment attached
 * by both this process and the X server. Create builds the XImage header first, because its
 * bytes_per_line sizes the segment. It then attaches the segment locally and in the server, and
 * marks it for removal once both hold it. Any failure returns null, and the destructor undoes only
 * the steps whose fields were set. Put and ReleasePages act on the finished segment.
 */
#include "X11SharedSegment.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

namespace svp {
namespace {

// Set by the error handler while an attach is tried: a display on another machine refuses it.
bool gAttachFailed = false;

// Returning 0 lets the failed attach pass without Xlib's default handler, which exits the program;
// only the flag records it.
int NoteAttachFailure(Display*, XErrorEvent*)
{
    gAttachFailed = true;
    return 0;
}

} // namespace

X11SharedSegment::X11SharedSegment(Display* display) : mDisplay(display)
{}

std::unique_ptr<X11SharedSegment> X11SharedSegment::Create(Display* display, Visual* visual,
                                                           int depth, int32_t width, int32_t height)
{
    if (display == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    std::unique_ptr<X11SharedSegment> segment(new X11SharedSegment(display));
    segment->mImage = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap,
                                      nullptr, &segment->mInfo, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height));
    // Any other pixel size is refused; the unique_ptr's destructor frees the header.
    if (segment->mImage == nullptr || segment->mImage->bits_per_pixel != 32) {
        return nullptr;
    }
    // For example, a 640-wide image has bytes_per_line 2560; with 480 rows the segment takes
    // 1228800 bytes.
    segment->mBytes = static_cast<size_t>(segment->mImage->bytes_per_line) * height;
    segment->mInfo.shmid = shmget(IPC_PRIVATE, segment->mBytes, IPC_CREAT | 0600);
    if (segment->mInfo.shmid < 0) {
        return nullptr;
    }
    void* address = shmat(segment->mInfo.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        return nullptr;
    }
    segment->mInfo.shmaddr = static_cast<char*>(address);
    segment->mImage->data = segment->mInfo.shmaddr;
    segment->mInfo.readOnly = False;

    // This first sync sends earlier requests so that their errors reach the old handler. The
    // second sync makes the server answer the attach before that handler is restored.
    XSync(display, False);
    gAttachFailed = false;
    XErrorHandler previous = XSetErrorHandler(NoteAttachFailure);
    const Status attached = XShmAttach(display, &segment->mInfo);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!attached || gAttachFailed) {
        return nullptr;
    }
    segment->mAttached = true;
    // With both sides attached, IPC_RMID only marks the segment, which disappears at its last
    // detach. Setting shmid to -1 keeps the destructor from removing it again.
    shmctl(segment->mInfo.shmid, IPC_RMID, nullptr);
    segment->mInfo.shmid = -1;
    return segment;
}

// The server detaches first, and XSync waits for it, before the local shmdt unmaps the pages.
X11SharedSegment::~X11SharedSegment()
{
    if (mAttached) {
        XShmDetach(mDisplay, &mInfo);
        XSync(mDisplay, False);
    }
    if (mInfo.shmaddr != nullptr) {
        shmdt(mInfo.shmaddr);
    }
    if (mInfo.shmid >= 0) {
        shmctl(mInfo.shmid, IPC_RMID, nullptr);
    }
    if (mImage != nullptr) {
        // Clearing data keeps XDestroyImage from freeing the shared pages as heap memory.
        mImage->data = nullptr;
        XDestroyImage(mImage);
    }
}

void X11SharedSegment::Put(Drawable drawable, GC gc, int32_t x, int32_t y, int32_t width,
                           int32_t height) const
{
    XShmPutImage(mDisplay, drawable, gc, mImage, x, y, x, y, static_cast<unsigned>(width),
                 static_cast<unsigned>(height), False);
}

void X11SharedSegment::ReleasePages() const
{
    // A kernel that cannot free shared pages keeps them.
    madvise(mInfo.shmaddr, mBytes, MADV_REMOVE);
}

} // namespace svp
