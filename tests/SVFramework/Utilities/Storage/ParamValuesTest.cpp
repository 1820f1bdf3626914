/*
 * Tests SV's parameter containers. ParamValue and ParamDescriptor hold an id, an optional sub-part
 * and a value. ParamRanges, ParamDescriptors and ParamValues are Variant lists whose entries are
 * themselves lists of records. SetRanges and FromIdRange build such lists, and GetItem reads an
 * entry back into three outputs; on failure it answers kParamListNoEntry or
 * kParamListMalformedEntry. The svtest helpers build Variants (Int32, Blob, List, RawList) and
 * expose their bytes, while EntryRecords unpacks one entry into its records so tests can check
 * their types and values.
 */
#include "Utilities/Storage/ParamValues.h"

#include "ObjectBase/Holder.h"
#include "ObjectBase/RCPtr.h"
#include "ResultCodes.h"
#include "VariantBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

namespace SV {
namespace {

using namespace svtest;

// The records of entry `index` of a list of entries.
std::vector<Variant> EntryRecords(const Variant& list, int32_t index)
{
    Variant entry;
    // Each GetListItem call must answer 0; a failure is reported without stopping, and the
    // function returns whatever it read.
    EXPECT_EQ(list.GetListItem(index, entry), 0);
    std::vector<Variant> records(static_cast<size_t>(entry.GetListItemCount()));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(entry.GetListItem(static_cast<int32_t>(i), records[i]), 0);
    }
    return records;
}

// After the ParamValue is built, the source blob's first byte is changed through the pointer
// GetData returns, and subPart is cleared. The parameter still shows 2 and {1, 2}, which shows the
// constructor took its own copies. Copies made in a vector compare equal to the original.
TEST(ParamValueTest, ValuesAndDescriptorsHoldDeepCopies)
{
    Variant subPart = Int32(2);
    Variant value = Blob({1, 2});
    const ParamValue parameter(7, subPart, value);
    uint32_t size = 0;
    value.GetData(size)[0] = 9;
    subPart.Clear();

    EXPECT_EQ(parameter.descriptor.id, 7);
    EXPECT_EQ(parameter.descriptor.subPart.GetInt32(), 2);
    EXPECT_TRUE(parameter.value.IsEqual(Blob({1, 2})));

    const ParamDescriptor whole(3);
    EXPECT_EQ(whole.id, 3);
    // A descriptor built from an id alone has an empty sub-part.
    EXPECT_EQ(whole.subPart.GetType(), Variant::kEmpty);

    std::vector<ParamValue> values(3, parameter);
    values.push_back(parameter);
    EXPECT_TRUE(values[3].value.IsEqual(parameter.value));
}

// One range {2, 3} gives a list with one entry of two Int32 records, the first id and the count,
// whose exact bytes are pinned below.
TEST(ParamRangesTest, SetRangesWritesOneEntryOfTwoInt32RecordsPerRange)
{
    const ParamIdRange range{2, 3};
    ParamRanges ranges;
    ASSERT_EQ(ranges.SetRanges(&range, 1), 0);
    EXPECT_EQ(ranges.GetType(), Variant::kList);
    EXPECT_EQ(DataOf(ranges), (Bytes{
                                  0x2C, 0, 0, 0, 1, 0, 0, 0, 0x10, 0, 0, 0,             // the entry
                                  0x10, 0, 0, 0, 1, 0, 0, 0, 0x06, 0, 0, 0, 2, 0, 0, 0, // first id
                                  0x10, 0, 0, 0, 1, 0, 0, 0, 0x06, 0, 0, 0, 3, 0, 0, 0, // count
                              }));

    // A second call replaces the list rather than extending it, so the count is 2, not 3.
    const ParamIdRange two[] = {{-8, 1}, {0, 4}};
    ASSERT_EQ(ranges.SetRanges(two, 2), 0);
    EXPECT_EQ(ranges.GetListItemCount(), 2);
    const std::vector<Variant> second = EntryRecords(ranges, 1);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].GetInt32(), 0);
    EXPECT_EQ(second[1].GetInt32(), 4);
    EXPECT_EQ(EntryRecords(ranges, 0)[0].GetInt32(), -8);
}

// A null pointer, a count of zero and a negative count all answer kParamListNoEntry and leave the
// earlier list equal to the saved copy.
TEST(ParamRangesTest, SetRangesWithoutRangesAnswersMinus4AndKeepsTheList)
{
    const ParamIdRange range{2, 3};
    ParamRanges ranges;
    ASSERT_EQ(0, ranges.SetRanges(&range, 1));
    const Variant before = ranges;

    EXPECT_EQ(ranges.SetRanges(nullptr, 1), kParamListNoEntry);
    EXPECT_EQ(ranges.SetRanges(&range, 0), kParamListNoEntry);
    EXPECT_EQ(ranges.SetRanges(&range, -1), kParamListNoEntry);
    EXPECT_TRUE(ranges.IsEqual(before));
}

TEST(ParamDescriptorsTest, FromIdRangeGivesOneEntryPerIdWithAWholeValueSubPart)
{
    // The pair is read as first id and count, so {0, 4} gives ids 0 to 3. Each entry's second
    // record is empty, standing for the whole value.
    const ParamDescriptors descriptors = ParamDescriptors::FromIdRange({0, 4});
    ASSERT_EQ(descriptors.GetType(), Variant::kList);
    ASSERT_EQ(descriptors.GetListItemCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        const std::vector<Variant> records = EntryRecords(descriptors, i);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].GetType(), Variant::kInt32);
        EXPECT_EQ(records[0].GetInt32(), i);
        EXPECT_EQ(records[1].GetType(), Variant::kEmpty);
    }
    // 4 entries of 12 + 16 + 12 bytes.
    EXPECT_EQ(descriptors.GetLength(), 160u);
}

TEST(ParamDescriptorsTest, FromIdRangeKeepsOddRangesBounded)
{
    // Zero and negative counts still give a list type, but with no bytes.
    for (const int32_t count : {0, -3}) {
        const ParamDescriptors none = ParamDescriptors::FromIdRange({5, count});
        EXPECT_EQ(none.GetType(), Variant::kList);
        EXPECT_EQ(none.GetLength(), 0u);
    }

    // Starting at the largest int32 with a count of 2, the second id wraps to the smallest int32.
    const ParamDescriptors wrapped =
        ParamDescriptors::FromIdRange({std::numeric_limits<int32_t>::max(), 2});
    ASSERT_EQ(wrapped.GetListItemCount(), 2);
    EXPECT_EQ(EntryRecords(wrapped, 0)[0].GetInt32(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(EntryRecords(wrapped, 1)[0].GetInt32(), std::numeric_limits<int32_t>::min());

    // Billions of ids would not fit a list: refused before anything is built.
    const ParamDescriptors huge =
        ParamDescriptors::FromIdRange({0, std::numeric_limits<int32_t>::max()});
    // The refused case gives an empty Variant, unlike the empty list of a zero count.
    EXPECT_EQ(huge.GetType(), Variant::kEmpty);
}

// The outputs start with contents that differ from every answer, so each test sees exactly which
// of them GetItem overwrote.
class ParamValuesGetItemTest : public testing::Test
{
protected:
    // Outputs that hold something, so a test sees what GetItem changes.
    Variant mValue = Blob({0xEE});
    int32_t mId = 55;
    Variant mSubPart = Int32(99);
};

// Each entry holds its records in the order value, id, sub-part. An empty sub-part record comes
// back as kEmpty and overwrites the preset Int32(99).
TEST_F(ParamValuesGetItemTest, ReadsTheValueIdAndSubPartOfAnEntry)
{
    ParamValues values;
    values.SetList(std::vector<Variant>{List({Blob({0x01}), Int32(1), Variant()}),
                                        List({Blob({0x02, 0x03}), Int32(-4), Int32(2)})}
                       .data(),
                   2);

    EXPECT_EQ(values.GetItem(0, mValue, mId, mSubPart), 0);
    EXPECT_TRUE(mValue.IsEqual(Blob({0x01})));
    EXPECT_EQ(mId, 1);
    EXPECT_EQ(mSubPart.GetType(), Variant::kEmpty);

    EXPECT_EQ(values.GetItem(1, mValue, mId, mSubPart), 0);
    EXPECT_TRUE(mValue.IsEqual(Blob({0x02, 0x03})));
    EXPECT_EQ(mId, -4);
    EXPECT_TRUE(mSubPart.IsEqual(Int32(2)));
}

// Every case lacks an entry at the index: an index equal to the count, a negative index, an empty
// Variant, a list with no entries, a raw list of four bytes, and a blob. Each must empty the
// value, set the id to -1 and leave the sub-part alone.
TEST_F(ParamValuesGetItemTest, AnswersMinus4WithoutAnEntryAtTheIndex)
{
    ParamValues oneEntry;
    oneEntry.SetList(std::vector<Variant>{List({Blob({1}), Int32(1), Variant()})}.data(), 1);
    const ParamValues fourBytes(RawList({0x0C, 0, 0, 0}));
    ParamValues notAList(Blob({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    struct Case
    {
        const char* name;
        const ParamValues& list;
        int32_t index;
    };
    const Case cases[] = {
        {"index equal to the count", oneEntry, 1}, {"negative index", oneEntry, -1},
        {"empty Variant", ParamValues(), 0},       {"empty list", ParamValues(List({})), 0},
        {"list of 4 bytes", fourBytes, 0},         {"not a list", notAList, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value and id are reset because the previous case changed them; the sub-part is not,
        // since no case may touch it.
        mValue = Blob({0xEE});
        mId = 55;
        EXPECT_EQ(c.list.GetItem(c.index, mValue, mId, mSubPart), kParamListNoEntry);
        EXPECT_EQ(mValue.GetType(), Variant::kEmpty);
        EXPECT_EQ(mId, -1);
        EXPECT_TRUE(mSubPart.IsEqual(Int32(99)));
    }
}

// An entry exists at index 0 but is broken. It may have two or four records instead of three, not
// be a list, fail to decode, or have a third record that fails to decode or is cut short. The
// outputs follow the same rule as for a missing entry.
TEST_F(ParamValuesGetItemTest, AnswersMinus7ForAnEntryThatIsNotThreeReadableRecords)
{
    const Bytes badVersion = {0x0D, 0, 0, 0, 2, 0, 0, 0, 0x03, 0, 0, 0, 0x07};
    Variant firstTwo = List({Blob({1}), Int32(1)});
    const Bytes twoRecords = DataOf(firstTwo);
    // Starts from the bytes of a valid two-record list and appends raw bytes, so the third record
    // is the only broken part.
    auto twoRecordsAnd = [&twoRecords](const Bytes& third) {
        Bytes bytes = twoRecords;
        bytes.insert(bytes.end(), third.begin(), third.end());
        return RawList(bytes);
    };
    struct Case
    {
        const char* name;
        Variant list;
    };
    const Case cases[] = {
        {"two records", List({List({Blob({1}), Int32(1)})})},
        {"four records", List({List({Blob({1}), Int32(1), Variant(), Variant()})})},
        {"an entry that is not a list", List({Int32(1)})},
        {"an entry that does not decode", RawList(badVersion)},
        {"a third record that does not decode", List({twoRecordsAnd(badVersion)})},
        {"a third record cut short", List({twoRecordsAnd({0x0C, 0, 0, 0, 1})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParamValues values(c.list);
        mValue = Blob({0xEE});
        mId = 55;
        EXPECT_EQ(values.GetItem(0, mValue, mId, mSubPart), kParamListMalformedEntry);
        EXPECT_EQ(mValue.GetType(), Variant::kEmpty);
        EXPECT_EQ(mId, -1);
        EXPECT_TRUE(mSubPart.IsEqual(Int32(99)));
    }
}

// The ParamValues is wrapped in an LWrapper held by an RCPtr. Clearing the original afterwards
// leaves the wrapped list readable, so the wrapper holds its own copy.
TEST(ParamValuesTest, ListsTravelAsCountedObjectsAndCopyDeeply)
{
    ParamValues values;
    values.SetList(std::vector<Variant>{List({Blob({5}), Int32(-4), Variant()})}.data(), 1);

    const RCPtr<LWrapper<ParamValues>> queued(new LWrapper<ParamValues>(values));
    values.Clear();
    Variant value;
    int32_t id = 0;
    Variant subPart;
    EXPECT_EQ(queued->GetValue().GetItem(0, value, id, subPart), 0);
    EXPECT_EQ(id, -4);
    EXPECT_TRUE(value.IsEqual(Blob({5})));

    // A list Variant from elsewhere becomes a list type by copy.
    const ParamValues fromVariant(queued->GetValue());
    EXPECT_TRUE(fromVariant.IsEqual(queued->GetValue()));
}

} // namespace
} // namespace SV
