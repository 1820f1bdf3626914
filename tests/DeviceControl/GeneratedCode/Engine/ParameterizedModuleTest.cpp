/*
 * Tests of LParameterizedModule, the base the modules here build on. The cases are an unattached
 * module, a module built without routing, parent links, reads and writes routed up through each
 * level to the root, and the two relays. The constructor flag decides whether local value calls go
 * to the parent or throw. RelayRecorder keeps the relay calls that reach it, so the forwarding can
 * be compared.
 */
#include "ParameterizedModule.h"

#include "ExceptionText.h"
#include "ModuleDoubles.h"
#include "ObjectBase/Exception.h"
#include "ResultCodes.h"
#include "VariantBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using svtest::ExceptionTextOf;

using svtest::Blob;
using svtest::BytesOf;

// With routeToParent true, local value calls go up to the parent; with false they throw, as
// AModuleWithoutRoutingHasNoLocalValue shows.
SV::RCPtr<LParameterizedModule> MakeModule(bool routeToParent)
{
    return SV::RCPtr<LParameterizedModule>(new LParameterizedModule(routeToParent));
}

// Keeps the arguments of the relays that reach it.
class RelayRecorder : public LParameterizedModule
{
public:
    RelayRecorder() : LParameterizedModule(false) {}
    // Only the second relay is overridden, since both of a child's relays arrive at this one.
    void ReservedRelayB(int32_t first, int32_t second, int32_t third, int32_t fourth) override
    {
        relayed.push_back({first, second, third, fourth});
    }
    std::vector<std::array<int32_t, 4>> relayed;
};

TEST(ParameterizedModuleTest, AnUnattachedModuleOwnsEveryIdAndHasNowhereToRouteTo)
{
    const SV::RCPtr<LParameterizedModule> module = MakeModule(true);
    const SV::ParamDescriptor descriptor(0);

    // With no parent, every id tried here, negative ones and int32 min included, maps to the
    // module itself.
    for (const int32_t id : {0, 5, -1, std::numeric_limits<int32_t>::min()}) {
        EXPECT_EQ(module->GetModuleForParamID(id), module) << id;
        EXPECT_EQ(module->GetModuleForParamIDConst(id), module) << id;
        EXPECT_EQ(module->ReservedQuery(id), 1) << id;
    }
    // The module is routed but has no parent, so writes give -1 or E_FAIL, reads give an empty
    // variant, and neither relay has anywhere to go.
    EXPECT_EQ(module->SetParamValueLocal(descriptor, Blob({1}), false), -1);
    EXPECT_EQ(module->GetParamValueLocal(descriptor).GetType(), SV::Variant::kEmpty);
    EXPECT_EQ(module->SetParamValueToParent(descriptor, Blob({1})), -1);
    EXPECT_EQ(module->GetParamValueFromParent(descriptor).GetType(), SV::Variant::kEmpty);
    EXPECT_EQ(module->SetCachedParamValue(descriptor, Blob({1})), E_FAIL);
    EXPECT_EQ(module->GetCachedParamValue(descriptor).GetType(), SV::Variant::kEmpty);
    EXPECT_EQ(module->GetParamValueDefault(0).GetType(), SV::Variant::kEmpty);
    module->ReservedRelayA(1, 2, 3, 4);
    module->ReservedRelayB(1, 2, 3, 4);
    EXPECT_FALSE(module->GetParent());
    EXPECT_EQ(module->GetRoot(), module);
    // The first id starts at 0.
    EXPECT_EQ(module->GetFirstParamID(), 0);
}

TEST(ParameterizedModuleTest, AModuleWithoutRoutingHasNoLocalValue)
{
    const SV::RCPtr<LParameterizedModule> module = MakeModule(false);
    const SV::ParamDescriptor descriptor(0);

    EXPECT_FALSE(module->IsRoutedToParent());
    EXPECT_EQ(ExceptionTextOf([&] { module->SetParamValueLocal(descriptor, Blob({1}), false); }),
              "Logic Error : LParameterizedModule::SetParamValueLocal : "
              "DeviceControl\\GeneratedCode\\Engine\\Inc\\RootModuleInterface : Line 102");
    EXPECT_EQ(ExceptionTextOf([&] { module->GetParamValueLocal(descriptor); }),
              "Logic Error : LParameterizedModule::GetParamValueLocal : "
              "DeviceControl\\GeneratedCode\\Engine\\Inc\\RootModuleInterface : Line 116");
}

TEST(ParameterizedModuleTest, AttachingStoresParentAndFirstIdWithoutHoldingTheParent)
{
    const SV::RCPtr<LParameterizedModule> parent = MakeModule(false);
    const SV::RCPtr<LParameterizedModule> child = MakeModule(true);
    const SV::RCPtr<LParameterizedModule> grandchild = MakeModule(true);
    // Taken before linking, to show that attaching adds no reference to the parent.
    const int32_t parentCount = parent->GetRefCount();

    child->SetFirstParamID(parent.Get(), 7, 0);
    grandchild->SetFirstParamID(child.Get(), 9, 0);

    EXPECT_EQ(child->GetFirstParamID(), 7);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(parent->GetRefCount(), parentCount);
    // GetRoot climbs from grandchild to child to parent, still without adding a reference.
    EXPECT_EQ(grandchild->GetRoot(), parent);
    EXPECT_EQ(parent->GetRefCount(), parentCount);

    // Passing nullptr detaches the child, so the grandchild's root now stops at the child.
    child->SetFirstParamID(nullptr, 7, 0);
    EXPECT_FALSE(child->GetParent());
    EXPECT_EQ(grandchild->GetRoot(), child);
}

TEST(ParameterizedModuleTest, ReadsAndWritesRouteThroughEveryLevelToTheRoot)
{
    const SV::RCPtr<svtest::FakeRootModule> root(new svtest::FakeRootModule());
    // middle is not routed itself, yet calls from below still pass through it to the root.
    const SV::RCPtr<LParameterizedModule> middle = MakeModule(false);
    const SV::RCPtr<LParameterizedModule> leaf = MakeModule(true);
    middle->SetFirstParamID(root.Get(), 0, 0);
    leaf->SetFirstParamID(middle.Get(), 2, 0);
    root->storeResult = 7;

    // The base passes the sub-part and the value on unchanged and answers what the root does.
    const SV::ParamDescriptor part(2, Blob({9}));
    // fromDevice true does not stop the store, and the root's storeResult of 7 comes back as the
    // result.
    EXPECT_EQ(leaf->SetParamValueLocal(part, Blob({1, 2}), true), 7);
    ASSERT_EQ(root->stores.size(), 1u);
    EXPECT_EQ(root->stores[0].descriptor.id, 2);
    EXPECT_TRUE(root->stores[0].descriptor.subPart.IsEqual(Blob({9})));
    EXPECT_EQ(BytesOf(leaf->GetParamValueLocal(SV::ParamDescriptor(2))), svtest::Bytes({1, 2}));

    // The cached value goes to the same root store as its second entry and reads back through the
    // leaf.
    EXPECT_EQ(leaf->SetCachedParamValue(SV::ParamDescriptor(3), Blob({4})), 7);
    EXPECT_EQ(BytesOf(leaf->GetCachedParamValue(SV::ParamDescriptor(3))), svtest::Bytes({4}));
    EXPECT_EQ(root->stores.size(), 2u);
}

TEST(ParameterizedModuleTest, BothRelaysReachTheParentsSecondRelay)
{
    const SV::RCPtr<RelayRecorder> parent(new RelayRecorder());
    const SV::RCPtr<LParameterizedModule> child = MakeModule(true);
    child->SetFirstParamID(parent.Get(), 0, 0);

    // The child's first relay arrives as the parent's second relay, and the two calls keep their
    // order.
    child->ReservedRelayA(1, 2, 3, 4);
    child->ReservedRelayB(5, 6, 7, 8);

    const std::vector<std::array<int32_t, 4>> expected{{1, 2, 3, 4}, {5, 6, 7, 8}};
    EXPECT_EQ(parent->relayed, expected);
}

} // namespace
