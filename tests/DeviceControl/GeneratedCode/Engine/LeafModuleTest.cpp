/*
 * Table-driven tests of the four leaf modules, each described by a LeafCase row: its factory, its
 * offset under the device, its default blob and the names used in its error texts. The fixture
 * numbers a FakeRootModule at 10 and attaches each leaf directly under it at 10 plus the leaf's
 * offset, the first id the leaf accepts. The tests cover default blobs, a refused first id that is
 * still kept, routing of a leaf's own id to the root, and module system ids from -256 to -129,
 * which go to the root's device interface instead of its store.
 */
#include "Arpeggiator.h"
#include "CommunicationType.h"
#include "Octave.h"
#include "Transpose.h"

#include "ExceptionText.h"
#include "ModuleDoubles.h"
#include "ObjectBase/Exception.h"
#include "VariantBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using svtest::ExceptionTextOf;

using svtest::Blob;
using svtest::Bytes;
using svtest::BytesOf;
using svtest::FakeDeviceCommunicationInterface;
using svtest::FakeRootModule;

struct LeafCase
{
    // Builds a fresh leaf on each call, so changes made in one case do not carry into the next.
    std::function<SV::RCPtr<LParameterizedModule>()> create;
    // The leaf's place under the device: its first id must equal the root's first id plus this
    // offset.
    int32_t offset;
    Bytes defaultValue;
    std::string className;
    std::string sourceFile;
};

const std::vector<LeafCase>& Leaves()
{
    static const std::vector<LeafCase> leaves{
        {[] { return SV::RCPtr<LParameterizedModule>(LCommunicationType::Create()); },
         0,
         {0x00, 0x02},
         "LCommunicationType",
         "CommunicationType"},
        {[] { return SV::RCPtr<LParameterizedModule>(LOctave::Create()); },
         1,
         {0x04},
         "LOctave",
         "Octave"},
        {[] { return SV::RCPtr<LParameterizedModule>(LArpeggiator::Create()); },
         2,
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x78, 0x00},
         "LArpeggiator",
         "Arpeggiator"},
        {[] { return SV::RCPtr<LParameterizedModule>(LTranspose::Create()); },
         3,
         {0x0C},
         "LTranspose",
         "Transpose"},
    };
    return leaves;
}

std::string LeafError(const LeafCase& leaf, const std::string& detail, const std::string& operation,
                      int line)
{
    return "Logic Error : " + detail + leaf.className + "::" + operation +
           " : ..\\DeviceControl\\GeneratedCode\\Engine\\Src\\" + leaf.sourceFile + " : Line " +
           std::to_string(line);
}

// A root whose first id is 10, as the tests below hang the leaves under it directly.
class LeafModuleTest : public ::testing::Test
{
protected:
    // The root is numbered first, so each leaf has a first id to check its own against.
    LeafModuleTest() { root->SetFirstParamID(nullptr, kRootFirstID, 0); }

    static constexpr int32_t kRootFirstID = 10;
    const SV::RCPtr<FakeRootModule> root{new FakeRootModule()};
};

TEST_F(LeafModuleTest, EachLeafOwnsOneIdWithItsDefaultBlob)
{
    for (const LeafCase& leaf : Leaves()) {
        SCOPED_TRACE(leaf.className);
        const SV::RCPtr<LParameterizedModule> module = leaf.create();
        EXPECT_TRUE(module->IsRoutedToParent());
        EXPECT_FALSE(module->GetParent());

        const int32_t id = kRootFirstID + leaf.offset;
        // For the transpose at offset 3 this is 13, which it accepts without throwing.
        module->SetFirstParamID(root.Get(), id, 0);
        EXPECT_EQ(module->GetFirstParamID(), id);
        EXPECT_EQ(module->GetModuleForParamID(id), module);

        SV::Variant defaultValue = module->GetParamValueDefault(id);
        EXPECT_EQ(defaultValue.GetType(), SV::Variant::kBlob);
        EXPECT_EQ(BytesOf(defaultValue), leaf.defaultValue);
        // Each default is a fresh block: changing one leaves the next untouched.
        uint32_t size = 0;
        defaultValue.GetData(size)[0] ^= 0xFF;
        EXPECT_EQ(BytesOf(module->GetParamValueDefault(id)), leaf.defaultValue);
    }
}

TEST_F(LeafModuleTest, AFirstIdAwayFromTheLeafsOffsetIsRefusedButKept)
{
    for (const LeafCase& leaf : Leaves()) {
        SCOPED_TRACE(leaf.className);
        const SV::RCPtr<LParameterizedModule> module = leaf.create();
        // One past the correct id, for example 12 for the octave at offset 1.
        const int32_t wrongID = kRootFirstID + leaf.offset + 1;

        EXPECT_EQ(ExceptionTextOf([&] { module->SetFirstParamID(root.Get(), wrongID, 0); }),
                  LeafError(leaf, "Invalid FirstParamID : ", "SetFirstParamID", 72));
        // The id and the parent are stored before the check throws, so both stay set afterwards.
        EXPECT_EQ(module->GetFirstParamID(), wrongID);
        EXPECT_EQ(module->GetParent(), root);
    }
}

TEST_F(LeafModuleTest, ALeafAnswersOnlyForItsOwnId)
{
    for (const LeafCase& leaf : Leaves()) {
        SCOPED_TRACE(leaf.className);
        const SV::RCPtr<LParameterizedModule> module = leaf.create();
        const int32_t id = kRootFirstID + leaf.offset;
        module->SetFirstParamID(root.Get(), id, 0);
        // Cleared so that the counts below see only this leaf's write.
        root->values.clear();
        root->stores.clear();
        // The root's result is handed back as is, and a value of 5 shows that it is passed through
        // and not replaced.
        root->storeResult = 5;

        // Its own id reaches the root with the caller's sub-part; the root's answer is the result.
        EXPECT_EQ(module->SetParamValueLocal(SV::ParamDescriptor(id, Blob({7})),
                                             Blob(leaf.defaultValue), false),
                  5);
        ASSERT_EQ(root->stores.size(), 1u);
        EXPECT_EQ(root->stores[0].descriptor.id, id);
        EXPECT_TRUE(root->stores[0].descriptor.subPart.IsEqual(Blob({7})));
        // The read also goes to the root and returns the bytes that were just stored.
        EXPECT_EQ(BytesOf(module->GetParamValueLocal(SV::ParamDescriptor(id))), leaf.defaultValue);

        // Another leaf's id, and ids beyond the device, are not written and cannot be read.
        for (const int32_t other : {id + 1, id - 1, std::numeric_limits<int32_t>::max()}) {
            // A foreign id gives -1 and stores nothing, which the final size check confirms.
            EXPECT_EQ(module->SetParamValueLocal(SV::ParamDescriptor(other), Blob({1}), false), -1);
            EXPECT_EQ(
                ExceptionTextOf([&] { module->GetParamValueLocal(SV::ParamDescriptor(other)); }),
                LeafError(leaf, "", "GetParamValueLocal", 91));
            EXPECT_EQ(ExceptionTextOf([&] { module->GetParamValueDefault(other); }),
                      LeafError(leaf, "", "GetParamValueDefault", 210));
        }
        EXPECT_EQ(root->stores.size(), 1u);
    }
}

TEST_F(LeafModuleTest, ModuleSystemIdsGoToTheDeviceButAreNeverStored)
{
    const SV::RCPtr<FakeDeviceCommunicationInterface> device(
        new FakeDeviceCommunicationInterface());
    // With a device interface on the root, id -130 goes to that interface and not to the root's
    // store.
    root->deviceInterface = device;
    const SV::RCPtr<LOctave> octave = LOctave::Create();
    octave->SetFirstParamID(root.Get(), kRootFirstID + 1, 0);

    // A handled module system id returns 1.
    EXPECT_EQ(octave->SetParamValueLocal(SV::ParamDescriptor(-130), Blob({3}), false), 1);
    ASSERT_EQ(device->writes.size(), 1u);
    EXPECT_EQ(device->writes[0].descriptor.id, -130);
    EXPECT_EQ(BytesOf(device->writes[0].value), Bytes({3}));

    // A value that came from the device is not sent back.
    EXPECT_EQ(octave->SetParamValueLocal(SV::ParamDescriptor(-130), Blob({3}), true), 1);
    EXPECT_EQ(device->writes.size(), 1u);

    // The range ends are module system ids; their neighbours and other negative ids are not.
    EXPECT_EQ(octave->SetParamValueLocal(SV::ParamDescriptor(-256), Blob({3}), true), 1);
    EXPECT_EQ(octave->SetParamValueLocal(SV::ParamDescriptor(-129), Blob({3}), true), 1);
    for (const int32_t id : {-257, -128, -100, -2, -1}) {
        // -257 and -128 lie just outside the range and give -1, like the other negative ids.
        EXPECT_EQ(octave->SetParamValueLocal(SV::ParamDescriptor(id), Blob({3}), false), -1) << id;
    }
    EXPECT_EQ(device->writes.size(), 1u);
    EXPECT_TRUE(root->stores.empty());
}

TEST_F(LeafModuleTest, AModuleSystemIdWithoutAnInterfaceOrARootIsStillAnsweredWithoutStoring)
{
    const SV::RCPtr<LTranspose> attached = LTranspose::Create();
    attached->SetFirstParamID(root.Get(), kRootFirstID + 3, 0);
    // Even with no interface on the root, -200 is still answered with 1.
    EXPECT_EQ(attached->SetParamValueLocal(SV::ParamDescriptor(-200), Blob({1}), false), 1);

    const SV::RCPtr<LTranspose> unattached = LTranspose::Create();
    EXPECT_EQ(unattached->SetParamValueLocal(SV::ParamDescriptor(-200), Blob({1}), false), 1);
    EXPECT_TRUE(root->stores.empty());
}

TEST(SystemParamMapTest, NothingMapsAndTheMappedIdIsTheOneBeforeTheFirst)
{
    const SV::RCPtr<LParameterizedModule> module(new LParameterizedModule(true));
    // The map is built before the first id is set, and the mapped ids below follow the module's id
    // at the time of each call.
    const SystemParamMap map(*module);
    // mapped starts with id 5 and a sub-part, so the test shows that both get overwritten.
    SV::ParamDescriptor mapped(5, Blob({1}));
    SV::Variant mappedValue = Blob({2});

    module->SetFirstParamID(nullptr, 2, 0);
    // With first id 2, -130 is not mapped (-1), yet mapped becomes id 1, the id before the first,
    // with an empty sub-part.
    EXPECT_EQ(map.MapSystemParamValue(SV::ParamDescriptor(-130), Blob({9}), mapped, mappedValue),
              -1);
    EXPECT_EQ(mapped.id, 1);
    EXPECT_EQ(mapped.subPart.GetType(), SV::Variant::kEmpty);

    // The id before the smallest first id wraps around instead of overflowing.
    module->SetFirstParamID(nullptr, std::numeric_limits<int32_t>::min(), 0);
    EXPECT_EQ(map.MapSystemParamValue(SV::ParamDescriptor(-130), Blob({9}), mapped, mappedValue),
              -1);
    EXPECT_EQ(mapped.id, std::numeric_limits<int32_t>::max());
}

} // namespace
