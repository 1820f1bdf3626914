/*
 * Loads skin bitmaps by name, shares them through one process-wide registry, and cuts, copies,
 * colorizes and locks their pixels. GetBitmap first joins any thread still loading the name ahead,
 * then LoadRegistered either answers the registered bitmap or builds one whose Load reads a file,
 * a compiled-in resource or the installed reader's bytes and decodes them into an ArgbPixels
 * picture. The registry's maps of bitmaps, loading threads and images loaded ahead are all guarded
 * by one recursive mutex, which is never held while a thread is joined or an image is decoded.
 * Sub-bitmaps point at the bitmap owning the picture, and LBitmapData hands out addresses inside
 * that picture's memory. EndPrefetching has to run before the process ends so that no loading
 * thread is left behind.
 */
#include "Utilities/Graphics/Bitmap.h"

#include "EmbeddedResources.h"
#include "FileSystem.h"
#include "ObjectBase/Exception.h"
#include "StoredPixels.h"
#include "Utilities/Graphics/Colorizer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace SV {

namespace {

[[noreturn]] void ThrowRuntimeError(const char* text)
{
    throw Exception<std::runtime_error>(text);
}

[[noreturn]] void ThrowDomainError(const char* text)
{
    throw Exception<std::domain_error>(text);
}

// The image compiled in under the resource name. Its bytes are read where they lie and let go
// of afterwards: the images are compiled in as their pixels, and would otherwise stay resident
// beside the copy the bitmap keeps.
// A compiled-in picture: stored pixels are read where the executable holds them; anything else
// is decoded, after which the pages it was read from are given back.
RCPtr<ArgbPixels> LoadCompiledInImage(const std::string& name)
{
    const svp::EmbeddedResource* resource = svp::FindEmbeddedResource("GDIPLUS", name);
    if (resource == nullptr || resource->bytes.empty()) {
        return nullptr;
    }
    svp::StoredPixelsView view;
    if (svp::ViewStoredPixels(resource->bytes.data(), resource->bytes.size(), view)) {
        return RCPtr<ArgbPixels>(new ArgbPixels(static_cast<int32_t>(view.width),
                                                static_cast<int32_t>(view.height), view.pixels));
    }
    svp::DecodedImage image;
    std::string error;
    const bool decoded =
        svp::DecodePicture(resource->bytes.data(), resource->bytes.size(), image, error);
    // The pages are given back on both outcomes, but only after DecodePicture has finished reading
    // them; the stored-pixels path above returns before this point and gives nothing back.
    svp::ReleaseEmbeddedResourcePages(*resource);
    if (!decoded) {
        return nullptr;
    }
    return RCPtr<ArgbPixels>(new ArgbPixels(static_cast<int32_t>(image.width),
                                            static_cast<int32_t>(image.height),
                                            std::move(image.pixels)));
}

// Whether the compiled-in image of the resource name is stored as its pixels: loading it only
// points at them, and a thread to load it ahead would cost more than the loading.
bool IsViewedInPlace(const std::string& name)
{
    // Only Prefetch asks this, and only while no resource reader is installed.
    const svp::EmbeddedResource* resource = svp::FindEmbeddedResource("GDIPLUS", name);
    svp::StoredPixelsView view;
    return resource != nullptr &&
           svp::ViewStoredPixels(resource->bytes.data(), resource->bytes.size(), view);
}

bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    const int32_t descriptor = svp::OpenFile(path, svp::kOpenReadOnly);
    if (descriptor < 0) {
        return false;
    }
    const int64_t size = svp::GetFileSize(descriptor);
    // An empty file, an unknown size (negative) and a file over kMaxFileSize all fail here without
    // reading; the descriptor is still closed below on every path once it is open.
    bool read = size > 0 && size <= LBitmap::kMaxFileSize;
    if (read) {
        bytes.resize(static_cast<size_t>(size));
        // A short read counts as failure, so a partly read image never reaches the decoder.
        read = svp::ReadFile(descriptor, bytes.data(), bytes.size()) == size;
    }
    svp::CloseFile(descriptor);
    return read;
}

// The registry of bitmaps loaded by name, keyed by the upper-cased name. It lives to the end of
// the process: a bitmap released while the process exits still finds it to leave it.
struct BitmapRegistry
{
    // Recursive, so that a ReleaseHook set off while a guard is already held on the same thread
    // can take it again.
    std::recursive_mutex lock;
    std::map<WideString, RCPtr<LBitmap>> bitmaps;
    // Empty for the compiled-in images.
    LBitmap::ResourceReader reader;
    // The threads loading images ahead of their first use, and the images so loaded, held
    // registered until that use.
    std::map<WideString, std::thread> prefetching;
    std::map<WideString, RCPtr<LBitmap>> prefetched;
};

BitmapRegistry& Registry()
{
    // Allocated and never deleted, so that a bitmap released during static destruction still finds
    // the registry.
    static BitmapRegistry* registry = new BitmapRegistry();
    return *registry;
}

bool StartsWithResourcePrefix(const WideString& name)
{
    return name.GetLength() >= 2 && name.GetText()[0] == u':' && name.GetText()[1] == u':';
}

int32_t SaturatedSum(int32_t a, int32_t b)
{
    // Adds in 64 bits and clamps, e.g. INT32_MAX + 1 gives INT32_MAX instead of wrapping to a
    // negative offset.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

// One colour byte blended toward the colorizer's premultiplied channel; the result is clamped,
// because a modifier outside 0..1 leaves the byte range.
uint32_t BlendChannel(uint32_t byte, float keep, float add)
{
    // Worked through: byte 200, keep 0.5, add 0.25 gives (0.784 * 0.5 + 0.25) * 255 + 0.5 =
    // 164.25, stored as 164.
    const float value = ((static_cast<float>(byte) / 255.0f) * keep + add) * 255.0f + 0.5f;
    // Written as a negated comparison so that a NaN value also ends up as 0.
    if (!(value > 0.0f)) {
        return 0;
    }
    return value >= 255.0f ? 255u : static_cast<uint32_t>(value);
}

} // namespace

LBitmap::LBitmap() = default;

LBitmap::LBitmap(const WideString& name, const WideString& key) : mName(name), mKey(key)
{
    Load();
}

LBitmap::~LBitmap() = default;

void LBitmap::Load()
{
    std::vector<uint8_t> bytes;
    svp::DecodedImage image;
    std::string error;
    if (StartsWithResourcePrefix(mName)) {
        ResourceReader reader;
        {
            std::lock_guard<std::recursive_mutex> guard(Registry().lock);
            // The reader is copied under the lock and then called without it, so a slow reader
            // holds up no other thread, and a SetResourceReader made meanwhile does not affect
            // this load.
            reader = Registry().reader;
        }
        if (!reader) {
            // With no reader installed the compiled-in image is used; the rectangle stays empty
            // when that fails, leaving a bitmap without pixels.
            mPixels = LoadCompiledInImage(ResourceNameOf(mName));
            if (mPixels) {
                mRect = {0, 0, mPixels->GetWidth(), mPixels->GetHeight()};
            }
            return;
        }
        if (!reader(ResourceNameOf(mName), bytes) ||
            !svp::DecodePicture(bytes.data(), bytes.size(), image, error)) {
            return;
        }
    } else if (!ReadImageFile(mName.ToNarrow().GetText(), bytes) ||
               !svp::DecodePicture(bytes.data(), bytes.size(), image, error)) {
        return;
    }
    const int32_t width = static_cast<int32_t>(image.width);
    const int32_t height = static_cast<int32_t>(image.height);
    mPixels = RCPtr<ArgbPixels>(new ArgbPixels(width, height, std::move(image.pixels)));
    // Set only once decoding has succeeded; every failure above returns with no pixels and an
    // empty rectangle, which LoadRegistered tests through HasPixels.
    mRect = {0, 0, width, height};
}

std::string LBitmap::ResourceNameOf(const WideString& name)
{
    // For "::ce.png" the two-character prefix is dropped and the rest upper-cased to "CE.PNG",
    // which the next line turns into "CE_PNG".
    WideString resource = name.MidFrom(StartsWithResourcePrefix(name) ? 2 : 0).ToUpper();
    resource.ReplaceChars(u". ", u'_');
    return resource.ToNarrow().GetText();
}

LBitmap::ResourceReader LBitmap::SetResourceReader(ResourceReader reader)
{
    std::lock_guard<std::recursive_mutex> guard(Registry().lock);
    // The previous reader is moved out and answered, so a caller can put it back later; an empty
    // reader means the compiled-in images.
    ResourceReader previous = std::move(Registry().reader);
    Registry().reader = std::move(reader);
    return previous;
}

RCPtr<LBitmap> LBitmap::GetBitmap(const WideString& name)
{
    // The upper-cased name is the key for all three registry maps, so names differing only in case
    // share one bitmap.
    const WideString key = name.ToUpper();
    BitmapRegistry& registry = Registry();
    std::thread loading;
    {
        std::lock_guard<std::recursive_mutex> guard(registry.lock);
        // The thread is taken out of the map under the lock, so at most one caller ends up joining
        // it.
        const auto found = registry.prefetching.find(key);
        if (found != registry.prefetching.end()) {
            loading = std::move(found->second);
            registry.prefetching.erase(found);
        }
    }
    // The loading thread registers the image under the lock: it is waited for without it.
    if (loading.joinable()) {
        loading.join();
    }
    // Holds the reference kept since prefetching until LoadRegistered has handed out the caller's
    // own, so the count never reaches zero in between and the bitmap does not leave the registry
    // only to be loaded again.
    RCPtr<LBitmap> heldAhead;
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    if (const auto held = registry.prefetched.find(key); held != registry.prefetched.end()) {
        // The caller's reference takes over from the one that kept the image registered.
        heldAhead = std::move(held->second);
        registry.prefetched.erase(held);
    }
    return LoadRegistered(name, key);
}

void LBitmap::Prefetch(const WideString& name)
{
    const WideString key = name.ToUpper();
    BitmapRegistry& registry = Registry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    // A name already registered or already loading starts no second thread.
    if (registry.bitmaps.count(key) != 0 || registry.prefetching.count(key) != 0) {
        return;
    }
    if (StartsWithResourcePrefix(name) && !registry.reader &&
        IsViewedInPlace(ResourceNameOf(name))) {
        return;
    }
    try {
        // Name and key are captured by value because the thread outlives this call; its
        // LoadRegistered blocks on the lock until Prefetch has recorded the thread and returned.
        registry.prefetching.emplace(key, std::thread([name, key] {
                                         try {
                                             RCPtr<LBitmap> bitmap = LoadRegistered(name, key);
                                             BitmapRegistry& loaded = Registry();
                                             std::lock_guard<std::recursive_mutex> held(
                                                 loaded.lock);
                                             // A failed load records nothing, so the first
                                             // GetBitmap tries the load again itself.
                                             if (bitmap) {
                                                 loaded.prefetched[key] = std::move(bitmap);
                                             }
                                         } catch (...) {
                                             // Out of memory: the first GetBitmap loads the image
                                             // itself.
                                         }
                                     }));
    } catch (const std::system_error&) {
        // No thread to be had: the image is loaded at its first use.
    }
}

void LBitmap::EndPrefetching()
{
    BitmapRegistry& registry = Registry();
    std::map<WideString, std::thread> loading;
    {
        std::lock_guard<std::recursive_mutex> guard(registry.lock);
        // The whole map is swapped out, so a Prefetch made during the joins starts a thread that
        // lands in the registry again rather than among those joined here.
        loading.swap(registry.prefetching);
    }
    // Each thread takes the lock to register its image: they are waited for without it.
    for (auto& [key, thread] : loading) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    // Declared before the guard so it is destroyed after the lock is released; each bitmap's
    // ReleaseHook then takes the lock for itself.
    std::map<WideString, RCPtr<LBitmap>> unused;
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    unused.swap(registry.prefetched);
}

RCPtr<LBitmap> LBitmap::LoadRegistered(const WideString& name, const WideString& key)
{
    BitmapRegistry& registry = Registry();
    {
        std::lock_guard<std::recursive_mutex> guard(registry.lock);
        const auto found = registry.bitmaps.find(key);
        if (found != registry.bitmaps.end()) {
            return found->second;
        }
    }
    // Read and decoded without the lock, so that an image loading ahead on another thread holds
    // up nobody else's.
    RCPtr<LBitmap> bitmap(new LBitmap(name, key));
    // A name that cannot be loaded is never registered, so every later request tries again.
    if (!bitmap->HasPixels()) {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    // emplace leaves an existing entry untouched, so when two threads load the same name both end
    // up answering the first one registered.
    const auto [entry, added] = registry.bitmaps.emplace(key, bitmap);
    if (!added) {
        // Registered by another thread meanwhile: that one is the image of the name.
        return entry->second;
    }
    // The registry's reference is marked as internal; ReleaseHook gives it back when it removes
    // the entry.
    bitmap->AddInternalRef();
    return bitmap;
}

int32_t LBitmap::ReleaseHook()
{
    // An empty key marks a bitmap that was not loaded by name (filled, cut or copied), which the
    // registry never holds.
    if (!mKey.IsEmpty()) {
        BitmapRegistry& registry = Registry();
        std::lock_guard<std::recursive_mutex> guard(registry.lock);
        // A bitmap that lost the registration race carries the same key while another bitmap holds
        // the entry, hence the identity test.
        const auto found = registry.bitmaps.find(mKey);
        // Only the registry's own entry for this very bitmap counts as an internal reference.
        if (found != registry.bitmaps.end() && found->second.Get() == this) {
            registry.bitmaps.erase(found);
            ReleaseInternalRef();
        }
    }
    return LRefCountedObject::ReleaseHook();
}

const ArgbPixels* LBitmap::GetPixelSource() const
{
    return mCutFrom ? mCutFrom->mPixels.Get() : mPixels.Get();
}

ArgbPixels* LBitmap::GetPixelSource()
{
    return mCutFrom ? mCutFrom->mPixels.Get() : mPixels.Get();
}

RectT<int32_t> LBitmap::GetRectOnPicture() const
{
    const ArgbPixels* source = GetPixelSource();
    if (source == nullptr) {
        return {};
    }
    // Worked through: rectangle (-5, 10, 20, 20) on a 100 x 25 picture gives left 0, top 10, right
    // 15, bottom 25, which is (0, 10, 15, 15).
    const int64_t left = std::max<int64_t>(mRect.x, 0);
    const int64_t top = std::max<int64_t>(mRect.y, 0);
    const int64_t right = std::min<int64_t>(int64_t(mRect.x) + mRect.width, source->GetWidth());
    const int64_t bottom = std::min<int64_t>(int64_t(mRect.y) + mRect.height, source->GetHeight());
    // Also catches a rectangle lying wholly off the picture; the 64-bit sums above keep x + width
    // from overflowing.
    if (right <= left || bottom <= top) {
        return {};
    }
    return {static_cast<int32_t>(left), static_cast<int32_t>(top),
            static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)};
}

RCPtr<LBitmap> LBitmap::CreateSubBitmap(int32_t x, int32_t y, int32_t width, int32_t height)
{
    RCPtr<LBitmap> sub(new LBitmap());
    if (width <= 0 || height <= 0) {
        sub->mRect = mRect;
    } else {
        // Offsets are relative to this bitmap's rectangle: cutting (5, 5, 20, 20) from a rectangle
        // at (10, 10) gives (15, 15, 20, 20), unclipped until GetRectOnPicture is used.
        sub->mRect = {SaturatedSum(mRect.x, x), SaturatedSum(mRect.y, y), width, height};
    }
    // The link goes to the owner of the pixels, so chains never grow beyond one step.
    sub->mCutFrom = mCutFrom ? mCutFrom : RCPtr<LBitmap>(this);
    return sub;
}

RCPtr<LBitmap> LBitmap::CreateCopyOfArea() const
{
    RCPtr<LBitmap> copy(new LBitmap());
    const RectT<int32_t> area = GetRectOnPicture();
    // An empty area gives a copy with no pixels and an empty rectangle.
    if (area.width == 0) {
        return copy;
    }
    const ArgbPixels& source = *GetPixelSource();
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
    // Copied row by row because rows in the source lie a stride apart, which may be wider than the
    // area.
    for (int32_t row = 0; row < area.height; ++row) {
        const uint32_t* first = source.GetPixelForRead(area.x, area.y + row);
        pixels.insert(pixels.end(), first, first + area.width);
    }
    copy->mPixels = RCPtr<ArgbPixels>(new ArgbPixels(area.width, area.height, std::move(pixels)));
    copy->mRect = {0, 0, area.width, area.height};
    return copy;
}

ColorT LBitmap::GetPixel(int32_t x, int32_t y) const
{
    const ArgbPixels* source = GetPixelSource();
    if (source == nullptr || x < 0 || y < 0 || x >= mRect.width || y >= mRect.height) {
        return {};
    }
    // (x, y) is relative to the rectangle; the 64-bit sum keeps a far-off rectangle from wrapping
    // around into the picture.
    const int64_t pictureX = int64_t(mRect.x) + x;
    const int64_t pictureY = int64_t(mRect.y) + y;
    if (pictureX < 0 || pictureY < 0 || pictureX >= source->GetWidth() ||
        pictureY >= source->GetHeight()) {
        return {};
    }
    const uint32_t argb =
        *source->GetPixelForRead(static_cast<int32_t>(pictureX), static_cast<int32_t>(pictureY));
    // Each byte of 0xAARRGGBB is divided by 255: 0x80FF0000 gives red 1, green 0, blue 0 and alpha
    // 128/255.
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f,
            static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
}

RCPtr<LBitmapData> LBitmap::GetPixelData() const
{
    if (mCutFrom) {
        return mCutFrom->GetPixelData();
    }
    // The lock holds a reference to this bitmap, so the picture stays alive for as long as the
    // data is used.
    return RCPtr<LBitmapData>(new LBitmapData(ConstRCPtr<LBitmap>(this), LBitmapData::kLockRead));
}

RCPtr<LBitmap> LBitmap::CreateFilledBitmap(int32_t width, int32_t height, const ColorT& color)
{
    if (width <= 0 || height <= 0) {
        ThrowRuntimeError("Runtime Error : SV::LBitmap::CreateFilledBitmap : "
                          "Utilities\\Graphics\\Bitmap : Line 321");
    }
    RCPtr<LBitmap> bitmap(new LBitmap());
    // Every pixel is set to the colour's single ARGB word.
    bitmap->mPixels = RCPtr<ArgbPixels>(new ArgbPixels(width, height, color.ToARGB()));
    bitmap->mRect = {0, 0, width, height};
    return bitmap;
}

RCPtr<LBitmap> LBitmap::CreateGradientFilledBitmap(int32_t /*width*/, int32_t /*height*/,
                                                   const ColorT& /*color*/,
                                                   const ColorT& /*endColor*/, bool /*radial*/)
{
    ThrowDomainError("Domain Error : SV::LBitmap::CreateGradientFilledBitmap : "
                     "Utilities\\Graphics\\Bitmap : Line 356");
}

RCPtr<LBitmap> LBitmap::CreateColorizedBitmap(const ConstRCPtr<LColorizer>& colorizer,
                                              float alphaModifier, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || !colorizer) {
        ThrowRuntimeError("Runtime Error : SV::LBitmap::CreateColorizedBitmap : "
                          "Utilities\\Graphics\\Bitmap : Line 292");
    }
    // CreateGradientFilledBitmap never returns, so a gradient colorizer ends in its domain error
    // here.
    if (colorizer->IsTrueGradient()) {
        CreateGradientFilledBitmap(width, height, colorizer->GetColor(), colorizer->GetEndColor(),
                                   colorizer->GetKind() == LColorizer::kRadialGradient);
    }
    ColorT color = colorizer->GetColor();
    // Only alpha is scaled; the colour channels pass through unchanged.
    color.alpha *= alphaModifier;
    return CreateFilledBitmap(width, height, color);
}

void LBitmap::ApplyColorizer(const RCPtr<LBitmap>& bitmap, const ConstRCPtr<LColorizer>& colorizer,
                             float alphaModifier)
{
    if (!bitmap || !colorizer) {
        ThrowRuntimeError("Runtime Error : SV::LBitmap::ApplyColorizer : "
                          "Utilities\\Graphics\\Bitmap : Line 368");
    }
    if (colorizer->IsTrueGradient()) {
        CreateColorizedBitmap(colorizer, alphaModifier, bitmap->GetWidth(), bitmap->GetHeight());
        return;
    }
    const ColorT& color = colorizer->GetColor();
    // With alpha 0.5 and red 0.5, keep is 0.5 and the red addend 0.25: the source byte keeps half
    // its weight and gains a quarter of full scale.
    const float alpha = color.alpha * alphaModifier;
    const float keep = 1.0f - alpha;
    const float red = color.red * alpha;
    const float green = color.green * alpha;
    const float blue = color.blue * alpha;

    LBitmapData data(ConstRCPtr<LBitmap>(bitmap), LBitmapData::kLockReadWrite);
    // The loop walks the locked area, which is the rectangle clipped to the picture, and fetches
    // each row's start anew because rows lie a stride apart.
    for (int32_t y = 0; y < data.GetHeight(); ++y) {
        uint32_t* pixel = data.GetPixelForWrite(0, y);
        for (int32_t x = 0; x < data.GetWidth(); ++x, ++pixel) {
            const uint32_t argb = *pixel;
            *pixel = (argb & 0xFF000000u) | (BlendChannel((argb >> 16) & 0xFF, keep, red) << 16) |
                     (BlendChannel((argb >> 8) & 0xFF, keep, green) << 8) |
                     BlendChannel(argb & 0xFF, keep, blue);
        }
    }
}

void LBitmap::ApplyColorizer(const RCPtr<LBitmap>& /*bitmap*/,
                             const ConstRCPtr<LColorizer>& /*colorizer*/, float /*alphaModifier*/,
                             const ConstRCPtr<LBitmap>& /*mask*/)
{
    ThrowDomainError("Domain Error : SV::LBitmap::ApplyColorizer : Utilities\\Graphics\\Bitmap : "
                     "Line 434");
}

RCPtr<LBitmap> LBitmap::CreatePartBitmap(const ConstRCPtr<LColorizer>& colorizer,
                                         float alphaModifier, int32_t width, int32_t height,
                                         const ConstRCPtr<LBitmap>& partBitmap,
                                         const ConstRCPtr<LBitmap>& maskBitmap)
{
    if (partBitmap && maskBitmap) {
        ApplyColorizer(RCPtr<LBitmap>(partBitmap), colorizer, alphaModifier, maskBitmap);
    }
    const ConstRCPtr<LBitmap>& picture = partBitmap ? partBitmap : maskBitmap;
    if (!picture) {
        return CreateColorizedBitmap(colorizer, alphaModifier, width, height);
    }
    RCPtr<LBitmap> copy = picture->CreateCopyOfArea();
    ApplyColorizer(copy, colorizer, alphaModifier);
    return copy;
}

LBitmapData::LBitmapData(const ConstRCPtr<LBitmap>& bitmap, int32_t lockMode,
                         const ConstRCPtr<ArgbPixels>& secondBuffer)
    : mBitmap(bitmap), mLockMode(lockMode)
{
    // Checked before anything else is set up, so a second buffer never locks anything.
    if (secondBuffer) {
        ThrowDomainError("Domain Error : SV::LBitmapData::LBitmapData : "
                         "Utilities\\Graphics\\Bitmap : Line 479");
    }
    if (!mBitmap) {
        return;
    }
    mArea = mBitmap->GetRectOnPicture();
    if (mArea.width == 0) {
        // An empty or pixel-less area leaves mFirst null, so every pixel request answers null.
        return;
    }
    // Locking hands out the picture's own memory; the lock keeps the bitmap, and so the
    // picture, alive.
    ArgbPixels* source = const_cast<LBitmap*>(mBitmap.Get())->GetPixelSource();
    // The stride is in bytes, as GetPixelForWrite uses it.
    mStride = source->GetStride();
    mFirst = source->GetPixelForWrite(mArea.x, mArea.y);
}

const uint32_t* LBitmapData::GetPixelForRead(int32_t x, int32_t y) const
{
    return const_cast<LBitmapData*>(this)->GetPixelForWrite(x, y);
}

uint32_t* LBitmapData::GetPixelForWrite(int32_t x, int32_t y)
{
    // Covers the data of a bitmap without pixels and of an area lying off its picture.
    if (mFirst == nullptr) {
        return nullptr;
    }
    uint8_t* bytes = reinterpret_cast<uint8_t*>(mFirst);
    // Bytes from the area's first pixel: x = 3, y = 2 with a stride of 400 gives 12 + 800 = 812.
    // The coordinates are not checked against the area.
    return reinterpret_cast<uint32_t*>(bytes + static_cast<ptrdiff_t>(x) * 4 +
                                       static_cast<ptrdiff_t>(y) * mStride);
}

} // namespace SV
