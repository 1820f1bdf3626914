/*
 * Checks the sorting helpers of SV::ArrayUtils against standard library results. Sort reorders a
 * sub-range of an array in place under a caller's comparator. SortIndecies fills a separate index
 * array with the positions of a range, ordered by a comparator that receives those positions
 * rather than the values. Items and Fill move data between IArray storage and std::vector so
 * results compare directly with EXPECT_EQ. The tests cover range bounds and their exact exception
 * text, empty and one-element ranges, sizes around 32 with many equal keys, and arrays of
 * reference-counted pointers whose counts must not change.
 */
#include "Utilities/Storage/ArrayUtils.h"

#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/ArrayBuffer.h"
#include "Utilities/Storage/RCPtrArray.h"

#include "ExceptionText.h"
#include "TrackedObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using svtest::ExceptionTextOf;

// Copies the live elements, from GetFirst up to GetEnd, into a vector; an empty array gives an
// empty vector.
template <class T>
std::vector<T> Items(const SV::IArray<T>& array)
{
    return std::vector<T>(array.GetFirst(), array.GetEnd());
}

// The count is set to items.size() first because std::copy writes through the raw data pointer and
// cannot grow the array.
template <class T>
void Fill(SV::IArray<T>& array, const std::vector<T>& items)
{
    array.SetCount(static_cast<int32_t>(items.size()));
    std::copy(items.begin(), items.end(), array.GetData());
}

// Ascending comparator shared by most tests.
const auto kLess = [](int32_t a, int32_t b) { return a < b; };

// The range (1, 4) covers indexes 1 to 4, the values {5, 3, 4, 1}, which become {1, 3, 4, 5}; the
// 9 at index 0 and the 0 at index 5 stay where they are. The second call sorts all six elements in
// descending order.
TEST(ArrayUtilsTest, SortReordersOnlyTheRange)
{
    SV::ArrayBuffer<int32_t> array;
    Fill<int32_t>(array, {9, 5, 3, 4, 1, 0});
    SV::ArrayUtils::Sort(array, 1, 4, kLess);
    EXPECT_EQ((std::vector<int32_t>{9, 1, 3, 4, 5, 0}), Items<int32_t>(array));
    SV::ArrayUtils::Sort(array, 0, 6, [](int32_t a, int32_t b) { return a > b; });
    EXPECT_EQ((std::vector<int32_t>{9, 5, 4, 3, 1, 0}), Items<int32_t>(array));
}

// With a count of 3, each case reaches past the end: {2, 2} ends at 4, {0, 4} at 4, {3, 2} at 5,
// and the last wraps around. Both functions must throw std::out_of_range with the exact text
// pinned here.
TEST(ArrayUtilsTest, RangesBeyondTheEndThrowAndChangeNothing)
{
    SV::Array<int32_t> array;
    Fill<int32_t>(array, {3, 2, 1});
    const std::string sortText =
        "Out of Range : SV::ArrayUtils::Sort : utilities\\Storage/ArrayUtils : Line 254";
    const std::string indexText =
        "Out of Range : SV::ArrayUtils::SortIndecies : utilities\\Storage/ArrayUtils : Line 266";
    struct Case
    {
        uint32_t first;
        uint32_t count;
    };
    // The last case wraps around 32 bits: 0xFFFFFFFF + 2 is 1.
    for (const Case& c : {Case{2, 2}, Case{0, 4}, Case{3, 2}, Case{0xFFFFFFFF, 2}}) {
        EXPECT_EQ(sortText, ExceptionTextOf<std::out_of_range>(
                                [&] { SV::ArrayUtils::Sort(array, c.first, c.count, kLess); }))
            << c.first << ", " << c.count;
        // The index array is seeded with 77, so the test can see that SortIndecies neither cleared
        // it nor wrote to it before throwing.
        SV::ArrayBuffer<uint32_t> indexes;
        indexes.Add(77);
        EXPECT_EQ(indexText, ExceptionTextOf<std::out_of_range>([&] {
                      SV::ArrayUtils::SortIndecies(indexes, array, c.first, c.count, kLess);
                  }));
        EXPECT_EQ((std::vector<uint32_t>{77}), Items<uint32_t>(indexes));
    }
    // None of the throwing calls moved any data.
    EXPECT_EQ((std::vector<int32_t>{3, 2, 1}), Items<int32_t>(array));

    // Fewer than two elements are not sorted, so Sort does not look at the range; SortIndecies
    // always does.
    EXPECT_EQ("no exception", ExceptionTextOf<std::out_of_range>(
                                  [&] { SV::ArrayUtils::Sort(array, 9, 1, kLess); }));
    EXPECT_EQ("no exception", ExceptionTextOf<std::out_of_range>(
                                  [&] { SV::ArrayUtils::Sort(array, 9, 0, kLess); }));
    SV::Array<int32_t> one;
    one.Add(1);
    SV::ArrayBuffer<uint32_t> indexes;
    // The first index 2 lies past a count of 1, so SortIndecies throws even though the count is 0
    // and nothing would be sorted.
    EXPECT_EQ(indexText, ExceptionTextOf<std::out_of_range>(
                             [&] { SV::ArrayUtils::SortIndecies(indexes, one, 2, 0, kLess); }));
}

// The comparator gets positions and looks the values up itself. For the range (3, 2), positions 3
// and 4 hold 20 and 10, so the ascending order is {4, 3}. Each call replaces the earlier content
// of indexes rather than appending to it. The source array is never reordered.
TEST(ArrayUtilsTest, SortIndeciesWritesTheIndexesOfTheRangeInOrder)
{
    SV::Array<int32_t> array;
    Fill<int32_t>(array, {50, 40, 30, 20, 10});
    const auto byValue = [&array](uint32_t a, uint32_t b) {
        return *array.At(static_cast<int32_t>(a)) < *array.At(static_cast<int32_t>(b));
    };
    SV::ArrayBuffer<uint32_t> indexes;
    SV::ArrayUtils::SortIndecies(indexes, array, 3, 2, byValue);
    EXPECT_EQ((std::vector<uint32_t>{4, 3}), Items<uint32_t>(indexes));
    SV::ArrayUtils::SortIndecies(indexes, array, 0, 5, byValue);
    EXPECT_EQ((std::vector<uint32_t>{4, 3, 2, 1, 0}), Items<uint32_t>(indexes));
    SV::ArrayUtils::SortIndecies(indexes, array, 2, 1, byValue);
    EXPECT_EQ((std::vector<uint32_t>{2}), Items<uint32_t>(indexes));
    EXPECT_EQ((std::vector<int32_t>{50, 40, 30, 20, 10}), Items<int32_t>(array));

    SV::Array<int32_t> empty;
    // An empty range leaves the index array with a count of 0, discarding the single index from
    // the call before.
    SV::ArrayUtils::SortIndecies(indexes, empty, 0, 0, byValue);
    EXPECT_EQ(0, indexes.GetCount());
}

// The keys are values 0 to 6 drawn from a fixed seed, so the test is repeatable. Because the
// comparator breaks ties by position, std::stable_sort over the plain values gives the only
// correct answer.
TEST(ArrayUtilsTest, KeyThenIndexComparatorsGiveOneOrderAtEverySize)
{
    // Up to 32 elements and beyond, with many equal keys: ties are decided by index, so the
    // result is the stable order whatever the procedure does.
    std::mt19937 random(12345);
    for (uint32_t size : {2u, 31u, 32u, 33u, 41u, 42u, 500u}) {
        SV::ArrayBuffer<int32_t> keys;
        std::vector<int32_t> values(size);
        for (int32_t& value : values) {
            value = static_cast<int32_t>(random() % 7);
        }
        Fill(keys, values);
        SV::ArrayBuffer<uint32_t> indexes;
        SV::ArrayUtils::SortIndecies(indexes, keys, 0, size, [&keys](uint32_t a, uint32_t b) {
            const int32_t keyA = *keys.At(static_cast<int32_t>(a));
            const int32_t keyB = *keys.At(static_cast<int32_t>(b));
            return keyA != keyB ? keyA < keyB : a < b;
        });
        std::vector<uint32_t> expected(size);
        for (uint32_t i = 0; i < size; ++i) {
            expected[i] = i;
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [&values](uint32_t a, uint32_t b) { return values[a] < values[b]; });
        EXPECT_EQ(expected, Items<uint32_t>(indexes)) << size;

        // Equal ints cannot be told apart, so std::sort is enough to check Sort over the keys.
        SV::ArrayUtils::Sort(keys, 0, size, kLess);
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, Items<int32_t>(keys)) << size;
    }
}

// The test sorts 100 reference-counted pointers by number in place, then sorts their positions in
// descending order. Afterwards each object still has a count of 1 and none has been destroyed.
// This shows that moving elements inside Sort neither leaves extra references behind nor releases
// any object.
TEST(ArrayUtilsTest, SortingSharedPointersChangesNoReferenceCount)
{
    svtest::Tally tally;
    struct Numbered : svtest::TrackedObject
    {
        Numbered(svtest::Tally& tally, int value) : TrackedObject(tally), number(value) {}
        int number;
    };
    SV::RCPtrArray<Numbered> array;
    std::mt19937 random(7);
    for (int i = 0; i < 100; ++i) {
        array.Add(SV::RCPtr<Numbered>(new Numbered(tally, static_cast<int>(random() % 1000))));
    }
    SV::ArrayUtils::Sort(array, 0, 100,
                         [](const SV::RCPtr<Numbered>& a, const SV::RCPtr<Numbered>& b) {
                             return a->number < b->number;
                         });
    SV::ArrayBuffer<uint32_t> indexes;
    SV::ArrayUtils::SortIndecies(indexes, array, 0, 100, [&array](uint32_t a, uint32_t b) {
        return (*array.At(static_cast<int32_t>(a)))->number >
               (*array.At(static_cast<int32_t>(b)))->number;
    });
    const auto numberAt = [&array](uint32_t index) {
        return (*array.At(static_cast<int32_t>(index)))->number;
    };
    for (int32_t i = 0; i < 100; ++i) {
        EXPECT_EQ(1, (*array.At(i))->GetRefCount());
        if (i > 0) {
            EXPECT_LE(numberAt(uint32_t(i - 1)), numberAt(uint32_t(i)));
            // The index order is descending because the index comparator uses greater-than.
            EXPECT_GE(numberAt(*indexes.At(i - 1)), numberAt(*indexes.At(i)));
        }
    }
    EXPECT_EQ(0, tally.destroyed);
}

} // namespace
