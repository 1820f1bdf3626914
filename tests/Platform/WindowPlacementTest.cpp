/*
 * Checks how a window placement is encoded as bytes, and how the profile file stores byte values
 * as hex under sections and keys. A placement encodes to 44 bytes, which are eleven 32-bit fields
 * in little-endian order. It decodes back only when the size, the length field and the rectangle
 * pass their checks. ProfileFile writes and reads values per section and key, and it keeps other
 * entries when one value is replaced. If the folder takes no write, the old file stays as it was
 * and the failure is reported once.
 */
#include "WindowPlacement.h"
#include "ProfileFile.h"

#include "StderrCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(WindowPlacementTest, EncodesTheFortyFourBytesFieldByFieldLittleEndian)
{
    const svp::WindowPlacement placement{44, 0, 1, -1, -1, -1, -1, 100, 50, 1300, 770};
    const auto bytes = svp::EncodeWindowPlacement(placement);
    // Each field takes four bytes, low byte first: 44 gives 0x2C, each -1 gives four 0xFF bytes,
    // 1300 (0x514) gives 0x14 0x05 and 770 (0x302) gives 0x02 0x03.
    const std::array<uint8_t, 44> expected{
        0x2C, 0,    0,    0,    0,    0,    0,    0,    1,    0,    0,    0,    0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 100,  0,
        0,    0,    50,   0,    0,    0,    0x14, 0x05, 0,    0,    0x02, 0x03, 0,    0};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(svp::DecodeWindowPlacement(bytes), placement);
}

TEST(WindowPlacementTest, RefusesRecordsOfAnotherSizeLengthOrWithAnInsaneRectangle)
{
    const svp::WindowPlacement good{44, 0, 1, -1, -1, -1, -1, 0, 0, 1200, 720};
    const auto bytes = svp::EncodeWindowPlacement(good);
    // The record must be exactly 44 bytes, so 40 bytes (one field short) and 45 bytes (one byte
    // extra) are both refused.
    EXPECT_FALSE(svp::DecodeWindowPlacement(std::span(bytes).first(40)));
    std::vector<uint8_t> longer(bytes.begin(), bytes.end());
    longer.push_back(0);
    EXPECT_FALSE(svp::DecodeWindowPlacement(longer));

    struct Case
    {
        const char* what;
        svp::WindowPlacement placement;
    };
    // Each record has the right size but one bad value: a length field of 40, left and right edges
    // that meet at 500, a top of 720 above a bottom of 0, or an edge placed far off.
    const Case cases[] = {
        {"length field 40", {40, 0, 1, -1, -1, -1, -1, 0, 0, 1200, 720}},
        {"empty width", {44, 0, 1, -1, -1, -1, -1, 500, 0, 500, 720}},
        {"upside down", {44, 0, 1, -1, -1, -1, -1, 0, 720, 1200, 0}},
        {"far away", {44, 0, 1, -1, -1, -1, -1, 0, 0, 1200, 2000000}},
        {"far left", {44, 0, 1, -1, -1, -1, -1, -40000, 0, 1200, 720}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(svp::DecodeWindowPlacement(svp::EncodeWindowPlacement(c.placement))) << c.what;
    }
}

TEST(ProfileFileTest, WritesReadsAndReplacesValuesKeepingOtherSectionsAndEntries)
{
    svtest::TempFolder folder;
    const svp::ProfileFile profile(folder.Path() + "/profile.ini");
    EXPECT_FALSE(profile.ReadBinary("Window", "WP"));

    const std::vector<uint8_t> first{0x00, 0x2C, 0xFF};
    const std::vector<uint8_t> second{0x01};
    ASSERT_TRUE(profile.WriteBinary("Window", "WP", first));
    ASSERT_TRUE(profile.WriteBinary("Other", "WP", second));
    ASSERT_TRUE(profile.WriteBinary("Window", "Extra", second));
    EXPECT_EQ(profile.ReadBinary("Window", "WP"), first);
    EXPECT_EQ(profile.ReadBinary("Other", "WP"), second);

    // Rewriting one key replaces only its value. The other key in the same section and the same
    // key in another section keep theirs.
    ASSERT_TRUE(profile.WriteBinary("Window", "WP", second));
    EXPECT_EQ(profile.ReadBinary("Window", "WP"), second);
    EXPECT_EQ(profile.ReadBinary("Window", "Extra"), second);
    EXPECT_EQ(profile.ReadBinary("Other", "WP"), second);
}

TEST(ProfileFileTest, ValuesThatAreNotHexReadAsMissing)
{
    svtest::TempFolder folder;
    const std::string path = folder.Path() + "/profile.ini";
    // WP holds three hex digits, which do not make whole bytes, and XY holds no hex at all, so
    // both read as absent.
    std::ofstream(path) << "[Window]\nWP=2C0\nXY=zz\n";
    const svp::ProfileFile profile(path);
    EXPECT_FALSE(profile.ReadBinary("Window", "WP"));
    EXPECT_FALSE(profile.ReadBinary("Window", "XY"));
}

// The profile is written as program files are: a folder that takes no write keeps the old
// profile whole, and standard error says once why the placement was not saved.
TEST(ProfileFileTest, AFolderThatTakesNoWriteKeepsTheProfileAndSaysWhyOnce)
{
    svtest::TempFolder folder;
    folder.MakeFolder("config");
    const std::string path = folder.Join("config/profile.ini");
    const svp::ProfileFile profile(path);
    // The earlier writer's temporary file, left by a write killed half-way, goes.
    folder.WriteFile("config/profile.ini.new", "half");
    ASSERT_TRUE(profile.WriteBinary("Window", "WP", std::vector<uint8_t>{0x01}));
    // After a successful write no temporary file is left, and the stale one is gone as well.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    const std::string before = folder.ReadFile("config/profile.ini");
    ASSERT_EQ(chmod(folder.Join("config").c_str(), 0555), 0);

    svtest::StderrCapture errors;
    EXPECT_FALSE(profile.WriteBinary("Window", "WP", std::vector<uint8_t>{0x02}));
    EXPECT_FALSE(profile.WriteBinary("Window", "WP", std::vector<uint8_t>{0x03}));
    // Write permission comes back before anything is checked.
    ASSERT_EQ(chmod(folder.Join("config").c_str(), 0755), 0);
    EXPECT_EQ(folder.ReadFile("config/profile.ini"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Join("config")),
                            std::filesystem::directory_iterator()),
              1);
    const std::string said = errors.Text();
    const size_t first = said.find("\"" + path + "\": the file or its folder is read-only");
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_NE(said.find("not saved"), std::string::npos) << said;
    // Two writes failed, yet the path may appear only once: a search that starts just past the
    // first mention must find nothing.
    EXPECT_EQ(said.find(path, first + 2), std::string::npos) << "said more than once: " << said;
}

} // namespace
