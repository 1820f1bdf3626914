/*
 * Checks that a window presenter copies a 32-bit pixel picture into an X window, once with shared
 * memory and once without. Each test opens a bare 64 by 48 window, presents a picture with a list
 * of rectangles, and reads the window's pixels back to compare them. Rectangles are cut to the
 * picture, row padding is never drawn, and presenting an ordinary picture leaves no shared segment
 * resident. A shared picture made by the presenter is presented from its own memory and can be
 * changed in place between frames.
 */
#include "BareWindow.h"
#include "WindowPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

// Run with shared memory and without it, over the connection.
class WindowPresenterX11Test : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        mWindow = svp::BareWindow::Open(kWidth, kHeight);
        if (!mWindow) {
            GTEST_SKIP() << "no X display";
        }
        mPresenter = svp::WindowPresenter::Create(mWindow->GetHandle(), GetParam());
        ASSERT_NE(mPresenter, nullptr);
        // Each pixel tells where it is, and alpha is set to show that it is dropped.
        mPicture.resize(static_cast<size_t>(kWidth) * kHeight);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                // Pixel (x, y) holds x in bits 16 to 23, y in bits 8 to 15 and 0x5A below them,
                // with alpha 0x80 on top. For example, pixel (3, 2) is 0x8003025A.
                mPicture[static_cast<size_t>(y) * kWidth + x] =
                    0x80000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 |
                    0x5Au;
            }
        }
    }

    // Rows follow one another with no padding, 64 pixels of four bytes each, so the stride is 256
    // bytes.
    svp::PixelImageView Picture() const { return {mPicture.data(), kWidth, kHeight, kWidth * 4}; }

    uint32_t Expected(int32_t x, int32_t y) const
    {
        // The window gives back only 24 bits, so alpha is masked off: pixel (3, 2) is expected as
        // 0x03025A.
        return mPicture[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFFu;
    }

    std::unique_ptr<svp::BareWindow> mWindow;
    std::unique_ptr<svp::WindowPresenter> mPresenter;
    std::vector<uint32_t> mPicture;
};

TEST_P(WindowPresenterX11Test, CopiesOnlyTheGivenRectanglesToTheSamePlaces)
{
    const svp::PixelRect rects[] = {{2, 3, 10, 5}, {40, 30, 20, 10}};
    mPresenter->Present(Picture(), rects);

    // The virtual X server of the tests offers shared memory.
    EXPECT_EQ(mPresenter->SharesMemory(), GetParam());

    const std::vector<uint32_t> shown = mWindow->ReadPixels(0, 0, kWidth, kHeight);
    ASSERT_EQ(shown.size(), mPicture.size());
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            bool inside = false;
            for (const svp::PixelRect& r : rects) {
                inside |= x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            }
            // Pixels outside every rectangle must still read 0.
            ASSERT_EQ(shown[static_cast<size_t>(y) * kWidth + x], inside ? Expected(x, y) : 0u)
                << "at " << x << ", " << y;
        }
    }
}

TEST_P(WindowPresenterX11Test, CutsRectanglesThatReachPastThePicture)
{
    // The first rectangle is cut to 0..4 on both axes and the second to columns 60..63 and rows
    // 40..47. The third lies wholly right of the 64-pixel picture and the fourth has zero width,
    // so neither of those draws anything.
    const svp::PixelRect rects[] = {
        {-5, -5, 10, 10}, {60, 40, 100, 100}, {70, 0, 5, 5}, {0, 0, 0, 7}};
    mPresenter->Present(Picture(), rects);

    EXPECT_EQ(mWindow->ReadPixels(0, 0, 1, 1), std::vector<uint32_t>{Expected(0, 0)});
    EXPECT_EQ(mWindow->ReadPixels(4, 4, 1, 1), std::vector<uint32_t>{Expected(4, 4)});
    // (5, 5) lies just past the cut first rectangle and inside no other, so it stays 0.
    EXPECT_EQ(mWindow->ReadPixels(5, 5, 1, 1), std::vector<uint32_t>{0u});
    EXPECT_EQ(mWindow->ReadPixels(63, 47, 1, 1), std::vector<uint32_t>{Expected(63, 47)});
}

TEST_P(WindowPresenterX11Test, PresentsAPictureWithRowPaddingAndAgainAfterItChanged)
{
    // A picture narrower than the window, with rows longer than its width.
    constexpr int32_t kStrideWords = 40;
    // Rows are 40 pixels apart but only the first 30 belong to the picture. The padding is all
    // ones so that any copy of it would show.
    std::vector<uint32_t> padded(static_cast<size_t>(kStrideWords) * 20, 0xFFFFFFFFu);
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            padded[static_cast<size_t>(y) * kStrideWords + x] = 0xFF102030u;
        }
    }
    const svp::PixelRect everything[] = {{0, 0, kWidth, kHeight}};
    mPresenter->Present({padded.data(), 30, 20, kStrideWords * 4}, everything);
    EXPECT_EQ(mWindow->ReadPixels(29, 19, 1, 1), std::vector<uint32_t>{0x102030u});
    // Column 30 is past the picture's width, so although the rectangle covers the whole window,
    // nothing from the padding is drawn.
    EXPECT_EQ(mWindow->ReadPixels(30, 19, 1, 1), std::vector<uint32_t>{0u});

    // The same buffer presented again must show the changed pixel.
    padded[0] = 0xFF405060u;
    mPresenter->Present({padded.data(), 30, 20, kStrideWords * 4}, everything);
    EXPECT_EQ(mWindow->ReadPixels(0, 0, 1, 1), std::vector<uint32_t>{0x405060u});
}

// Kilobytes of this process's memory that System V shared segments hold resident.
int64_t ResidentSharedSegmentKilobytes()
{
    // Each mapping starts with a header line giving its address range, permissions and path, and
    // its Rss line in kB follows later. System V segments carry /SYSV in the path. If the file
    // cannot be read, the total is 0.
    std::ifstream maps("/proc/self/smaps");
    int64_t total = 0;
    bool inSegment = false;
    for (std::string line; std::getline(maps, line);) {
        if (line.rfind("Rss:", 0) == 0) {
            if (inSegment) {
                // The text after "Rss:" is spaces, a number and " kB"; stoll skips the spaces and
                // stops at the unit.
                total += std::stoll(line.substr(4));
            }
        } else if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                   line.find('-') != std::string::npos && line.find(' ') > line.find('-')) {
            inSegment = line.find("/SYSV") != std::string::npos;
        }
    }
    return total;
}

TEST_P(WindowPresenterX11Test, KeepsNoCopyOfAStillPictureAndStillPresentsLaterRectangles)
{
    const svp::PixelRect everything[] = {{0, 0, kWidth, kHeight}};
    mPresenter->Present(Picture(), everything);
    // After presenting, no System V segment holds resident memory in this process.
    EXPECT_EQ(0, ResidentSharedSegmentKilobytes());

    // The next frame changes one rectangle; what is outside it stays as the first frame left it.
    for (int32_t y = 10; y < 20; ++y) {
        for (int32_t x = 20; x < 30; ++x) {
            mPicture[static_cast<size_t>(y) * kWidth + x] = 0xFF0000FFu;
        }
    }
    const svp::PixelRect changed[] = {{20, 10, 10, 10}};
    mPresenter->Present(Picture(), changed);
    EXPECT_EQ(0, ResidentSharedSegmentKilobytes());

    const std::vector<uint32_t> shown = mWindow->ReadPixels(0, 0, kWidth, kHeight);
    ASSERT_EQ(shown.size(), mPicture.size());
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // Outside the changed rectangle the window still shows the first frame, and inside it
            // shows 0x0000FF.
            ASSERT_EQ(shown[static_cast<size_t>(y) * kWidth + x], Expected(x, y))
                << "at " << x << ", " << y;
        }
    }
}

TEST_P(WindowPresenterX11Test, PresentsASharedPictureInPlaceAndItsChangesAfterwards)
{
    std::unique_ptr<svp::SharedPicture> shared = mPresenter->CreateSharedPicture(kWidth, kHeight);
    if (!GetParam()) {
        EXPECT_EQ(shared, nullptr);
        return;
    }
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(shared->GetWidth(), kWidth);
    ASSERT_EQ(shared->GetHeight(), kHeight);
    ASSERT_GE(shared->GetStride(), kWidth * 4);
    const auto row = [&shared](int32_t y) {
        return shared->GetPixels() + static_cast<size_t>(y) * (shared->GetStride() / 4);
    };
    // A new shared picture reads 0 at its last pixel.
    EXPECT_EQ(row(kHeight - 1)[kWidth - 1], 0u);
    for (int32_t y = 0; y < kHeight; ++y) {
        std::copy_n(mPicture.data() + static_cast<size_t>(y) * kWidth, kWidth, row(y));
    }
    const svp::PixelImageView view{shared->GetPixels(), kWidth, kHeight, shared->GetStride(),
                                   shared.get()};
    const svp::PixelRect everything[] = {{0, 0, kWidth, kHeight}};
    mPresenter->Present(view, everything);
    EXPECT_TRUE(mPresenter->SharesMemory());
    // Nothing passed through a second segment: only the picture itself is resident.
    EXPECT_LE(ResidentSharedSegmentKilobytes(),
              (static_cast<int64_t>(shared->GetStride()) * kHeight + 4095) / 4096 * 4);

    row(7)[9] = 0xFF0000FFu;
    const svp::PixelRect changed[] = {{9, 7, 1, 1}};
    mPresenter->Present(view, changed);
    // Another presenter takes the picture as any other pixels.
    const std::unique_ptr<svp::WindowPresenter> other =
        svp::WindowPresenter::Create(mWindow->GetHandle(), true);
    ASSERT_NE(other, nullptr);
    other->Present(view, changed);
    const std::vector<uint32_t> shown = mWindow->ReadPixels(0, 0, kWidth, kHeight);
    ASSERT_EQ(shown.size(), mPicture.size());
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t expected = x == 9 && y == 7 ? 0x0000FFu : Expected(x, y);
            ASSERT_EQ(shown[static_cast<size_t>(y) * kWidth + x], expected)
                << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryOrNot, WindowPresenterX11Test, ::testing::Bool());

TEST(WindowPresenterWithoutWindow, IsNotMadeForANullWindow)
{
    // Create with only a null window handle gives no presenter.
    EXPECT_EQ(svp::WindowPresenter::Create(nullptr), nullptr);
}

} // namespace
