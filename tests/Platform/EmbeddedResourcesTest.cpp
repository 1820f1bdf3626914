/*
 * Checks the table from GetEmbeddedResources against FindEmbeddedResource. Each entry must be
 * unique by type and name and be found at its own address, while unknown, empty and case-changed
 * names find nothing.
 */
#include "EmbeddedResources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>

namespace {

TEST(EmbeddedResourcesTest, EveryResourceIsFoundByItsOwnTypeAndNameOnly)
{
    const auto resources = svp::GetEmbeddedResources();
    // An empty table would pass every look below: the program always holds its skin and strings.
    ASSERT_FALSE(resources.empty()) << "the executable holds no resources";
    std::set<std::pair<std::string, std::string>> seen;
    for (const svp::EmbeddedResource& resource : resources) {
        // The second member of emplace's result is false when the pair was already present, so a
        // duplicate type and name fails here.
        EXPECT_TRUE(seen.emplace(resource.type, resource.name).second)
            << "listed twice: " << resource.type << "/" << resource.name;
        // Addresses are compared, so the lookup must give back this very table entry, not another
        // one with equal fields.
        EXPECT_EQ(&resource, svp::FindEmbeddedResource(resource.type, resource.name));
    }
}

TEST(EmbeddedResourcesTest, AnUnknownOrMisspelledNameFindsNothing)
{
    EXPECT_EQ(nullptr, svp::FindEmbeddedResource("GDIPLUS", "NO_SUCH_IMAGE_PNG"));
    EXPECT_EQ(nullptr, svp::FindEmbeddedResource("", ""));
    for (const svp::EmbeddedResource& resource : svp::GetEmbeddedResources()) {
        std::string lower(resource.name);
        for (char& c : lower) {
            // The cast to unsigned char keeps std::tolower from receiving a negative value.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // An all-lowercase name is skipped, since lowering it changes nothing and it would rightly
        // be found.
        if (lower != resource.name) {
            EXPECT_EQ(nullptr, svp::FindEmbeddedResource(resource.type, lower));
        }
    }
}

} // namespace
