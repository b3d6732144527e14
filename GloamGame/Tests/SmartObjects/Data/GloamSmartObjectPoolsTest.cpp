// The definition instance pool shares instance definitions and descriptors between requesters with
// equal settings and lets go of requesters that died; the particle pool recycles components once
// their emitters are done.
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectPools.h"
#include "GSOInteractants.h"
#include "GloamGameInfo.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "UnGC.h"
#include "UnPackage.h"
#include "UnParticleSystemComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// Runs the pools of a game spawned in a small test level. A request goes in with a requester, a
// template and a list of descriptors; the pool answers with an instance definition and keeps,
// under a key made from the template's name, the reference counts and the list of requesters. The
// tests read those records directly to follow sharing, release, garbage collection and merging.
// Particle components are followed in the same way, through the flags of their pool records.
class GloamSmartObjectPoolsTest : public testing::Test {
protected:
  GloamSmartObjectPoolsTest() : Level(TEXT("PoolMap")) {
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    // Read only after Init, and taken from the game rather than constructed here, so the tests
    // work on the pool that the game itself holds.
    Pool = Game->SmartObjectPoolsManager->InstancePool;
    Package = UPackage::CreatePackage(TEXT("PoolDefinitions"));
    // The object name matters: the pool builds its key from it, and CrateEntry looks for exactly
    // that key.
    Template = ConstructObject<UGloamSmartObjectTemplateDefinition>(Package, FName(TEXT("Crate")));
    Template->mObjectDescriptor = ConstructObject<UGloamSmartObjectDescriptor>(Template);
  }

  // Each call makes a new object, so two requests with the same names never pass the same
  // pointers. Sharing can then only come from comparing the settings.
  UGSOComponentInstanceDescriptor* Descriptor(const TCHAR* _Name) {
    auto* Made = ConstructObject<UGSOComponentInstanceDescriptor>(Package);
    Made->mNameId = FName(_Name);
    return Made;
  }
  static TArray<UGSOComponentInstanceDescriptor*> List(std::initializer_list<UGSOComponentInstanceDescriptor*> _Items) {
    TArray<UGSOComponentInstanceDescriptor*> Out;
    for (UGSOComponentInstanceDescriptor* Item : _Items) Out.AddItem(Item);
    return Out;
  }
  // Looks the entry up again on each call and gives null once it is gone. A pointer kept across a
  // release, purge or collection may no longer be valid, so the tests ask again after those.
  FGSODefinitionPoolEntry* CrateEntry() { return Pool->Entries.Find(FName(TEXT("Crate{Instance}"))); }
  // Any actor in play (one without the smart-object interface).
  AActor* Requester() { return Level.Spawn<AGSOInteractantKismet>(FVector(0, 0, 0)); }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  UGloamSODefinitionInstancePool* Pool = nullptr;
  UPackage* Package = nullptr;
  UGloamSmartObjectTemplateDefinition* Template = nullptr;
};

TEST_F(GloamSmartObjectPoolsTest, EqualRequestsShareOneInstanceDefinitionAndItsDescriptors) {
  AActor* First = Requester();
  AActor* Second = Requester();
  UGloamSmartObjectInstanceDefinition* A = Pool->GetInstanceDefinition(First, Template, List({Descriptor(TEXT("Mesh")), Descriptor(TEXT("Light"))}));
  UGloamSmartObjectInstanceDefinition* B = Pool->GetInstanceDefinition(Second, Template, List({Descriptor(TEXT("Mesh")), Descriptor(TEXT("Light"))}));
  ASSERT_TRUE(A);
  EXPECT_EQ(A, B);
  // The name is the pool key followed by a running number, _0 for the first definition of this
  // entry and _1 for the next.
  EXPECT_EQ(A->GetName(), FString(TEXT("Crate{Instance}_0")));
  EXPECT_EQ(A->GetOuter(), Pool);
  FGSODefinitionPoolEntry* Entry = CrateEntry();
  ASSERT_TRUE(Entry);
  ASSERT_EQ(Entry->InstanceDefinitions.Num(), 1);
  // One definition with a count of 2, one for each requester. The descriptors inside carry their
  // own counts, which rise with it.
  EXPECT_EQ(Entry->InstanceDefinitions[0].RefCount, 2);
  ASSERT_EQ(Entry->SharedDescriptors.Num(), 2);
  EXPECT_EQ(Entry->SharedDescriptors[0].RefCount, 2);
  EXPECT_EQ(Entry->SharedDescriptors[1].RefCount, 2);
  EXPECT_EQ(Entry->Requesters.Num(), 2);

  // One differing descriptor: a new definition that reuses the shared equal one.
  UGloamSmartObjectInstanceDefinition* C = Pool->GetInstanceDefinition(Requester(), Template, List({Descriptor(TEXT("Mesh")), Descriptor(TEXT("Fire"))}));
  ASSERT_NE(C, A);
  EXPECT_EQ(C->GetName(), FString(TEXT("Crate{Instance}_1")));
  ASSERT_EQ(C->mInstanceDescriptorList.Num(), 2);
  // Pointer equality: the new definition lists the very descriptor that the first one uses, not an
  // equal copy.
  EXPECT_EQ(C->mInstanceDescriptorList[0], A->mInstanceDescriptorList[0]);
  EXPECT_EQ(Entry->SharedDescriptors.Num(), 3);

  // Every descriptor shared, but from two different pooled definitions: a new one again.
  UGloamSmartObjectInstanceDefinition* D = Pool->GetInstanceDefinition(Requester(), Template, List({Descriptor(TEXT("Light")), Descriptor(TEXT("Fire"))}));
  EXPECT_NE(D, A);
  EXPECT_NE(D, C);
  EXPECT_EQ(Entry->InstanceDefinitions.Num(), 3);
}

TEST_F(GloamSmartObjectPoolsTest, AnotherObjectDescriptorGetsItsOwnDefinitionWithTheSameDescriptors) {
  UGloamSmartObjectInstanceDefinition* A = Pool->GetInstanceDefinition(Requester(), Template, List({Descriptor(TEXT("Mesh"))}));
  // The instance definition has an object descriptor with the template's settings, and it keeps
  // them when the template is edited afterwards. That is why the next request no longer matches
  // it.
  EXPECT_TRUE(A->mInstanceObjectDescriptor->IsSame(*Template->mObjectDescriptor));
  Template->mObjectDescriptor->mFlags = 0x10;
  UGloamSmartObjectInstanceDefinition* B = Pool->GetInstanceDefinition(Requester(), Template, List({Descriptor(TEXT("Mesh"))}));
  ASSERT_NE(A, B);
  // The arrays hold pointers, so equality means the same pooled descriptors: only the object
  // descriptor separates the two definitions.
  EXPECT_EQ(B->mInstanceDescriptorList, A->mInstanceDescriptorList);
  EXPECT_EQ(B->mInstanceObjectDescriptor->mFlags, 0x10u);

  // Flag bits outside the shared ones are neither compared nor copied.
  Template->mObjectDescriptor->mFlags = 0x10 | 0x8;
  // The template now has 0x18 and the pooled descriptor 0x10. They still count as the same because
  // the bit 0x8 is left out of the comparison.
  EXPECT_TRUE(B->mInstanceObjectDescriptor->IsSame(*Template->mObjectDescriptor));
  // A null source is accepted and leaves the flags at 0x10.
  B->mInstanceObjectDescriptor->CopyFrom(nullptr);
  EXPECT_EQ(B->mInstanceObjectDescriptor->mFlags, 0x10u);
}

TEST_F(GloamSmartObjectPoolsTest, VariationsOfOneTemplateShareItsKey) {
  auto* Variation = ConstructObject<UGloamSmartObjectVariationDefinition>(Package, FName(TEXT("RedCrate")));
  Variation->mDefinitionTemplate = Template;
  auto* Other = ConstructObject<UGloamSmartObjectVariationDefinition>(Package, FName(TEXT("BlueCrate")));
  Other->mDefinitionTemplate = Template;
  // A variation is keyed by its template, so differently named variations meet in one entry.
  // Without a template it falls back to its own name, and a null definition still yields a usable
  // key.
  EXPECT_EQ(UGloamSODefinitionInstancePool::GetKeyName(Variation), FName(TEXT("Crate{Instance}")));
  EXPECT_EQ(UGloamSODefinitionInstancePool::GetKeyName(Other), FName(TEXT("Crate{Instance}")));
  auto* Alone = ConstructObject<UGloamSmartObjectVariationDefinition>(Package, FName(TEXT("Loose")));
  EXPECT_EQ(UGloamSODefinitionInstancePool::GetKeyName(Alone), FName(TEXT("Loose{Instance}")));
  EXPECT_EQ(UGloamSODefinitionInstancePool::GetKeyName(nullptr), FName(TEXT("<uninitialized>{Instance}")));
}

TEST_F(GloamSmartObjectPoolsTest, ReleasingTheOnlyRequesterEmptiesItsEntry) {
  AActor* Only = Requester();
  UGloamSmartObjectInstanceDefinition* A = Pool->GetInstanceDefinition(Only, Template, List({Descriptor(TEXT("Mesh"))}));
  // With the flag set, the entry is dropped as soon as its last requester leaves, and the result
  // is 1.
  EXPECT_EQ(Pool->Release(A, Only, TRUE), 1);
  EXPECT_FALSE(CrateEntry());
  EXPECT_EQ(Pool->Release(A, Only, TRUE), 0) << "no entry: nothing to release";

  // Without the flag the empty entry stays until the next purge.
  A = Pool->GetInstanceDefinition(Only, Template, List({Descriptor(TEXT("Mesh"))}));
  // The result is 0 although the requester was removed, as the empty list below shows. It must not
  // be read as "requester not found".
  EXPECT_EQ(Pool->Release(A, Only, FALSE), 0);
  ASSERT_TRUE(CrateEntry());
  EXPECT_EQ(CrateEntry()->Requesters.Num(), 0);
  // The purge also clears entries that have no requesters left, not just requesters that died.
  Pool->PurgeDeadRequesters();
  EXPECT_FALSE(CrateEntry());
}

TEST_F(GloamSmartObjectPoolsTest, TheCollectionReleasesRequestersThatDiedWithoutReleasing) {
  // An AI controller has no smart-object interface: it is released through the definition it got.
  AController* Controller = Level.Spawn<AController>(FVector(0, 0, 0));
  ASSERT_TRUE(Controller);
  AActor* Alive = Requester();
  // Equal settings from both requesters give one definition with a count of 2, so the loss of one
  // can be told from the loss of the entry.
  UGloamSmartObjectInstanceDefinition* A = Pool->GetInstanceDefinition(Controller, Template, List({Descriptor(TEXT("Mesh"))}));
  Pool->GetInstanceDefinition(Alive, Template, List({Descriptor(TEXT("Mesh"))}));
  ASSERT_EQ(CrateEntry()->InstanceDefinitions[0].RefCount, 2);
  ASSERT_TRUE(Controller->Destroy());
  UObject::CollectGarbage();
  // Fetched again after the collection, since the pool may have changed its entries during it.
  FGSODefinitionPoolEntry* Entry = CrateEntry();
  ASSERT_TRUE(Entry);
  ASSERT_EQ(Entry->Requesters.Num(), 1);
  EXPECT_EQ(Entry->Requesters[0], Alive);
  // The definition survives with the count down from 2 to 1, because the other requester still
  // uses it.
  EXPECT_EQ(Entry->InstanceDefinitions[0].Definition, A);
  EXPECT_EQ(Entry->InstanceDefinitions[0].RefCount, 1);

  ASSERT_TRUE(Alive->Destroy());
  UObject::CollectGarbage();
  EXPECT_FALSE(CrateEntry()) << "the last one gone, its entry goes";
}

TEST_F(GloamSmartObjectPoolsTest, AMergedPoolAddsItsEntriesAndCounts) {
  auto* Level2 = ConstructObject<UGloamSODefinitionInstancePool>(Package);
  UGloamSmartObjectInstanceDefinition* Cooked = Level2->GetInstanceDefinition(Requester(), Template, List({Descriptor(TEXT("Mesh"))}));
  Pool->MergeFrom(Level2);
  ASSERT_TRUE(CrateEntry());
  // The merged entry lists the other pool's definition itself, not a copy of it.
  EXPECT_EQ(CrateEntry()->InstanceDefinitions[0].Definition, Cooked);
  // Merging the same pool again does not filter out its requester: one requester merged twice is
  // listed twice. The reference count of 2 and the list length of 2 thus stay in step.
  Pool->MergeFrom(Level2);
  EXPECT_EQ(CrateEntry()->InstanceDefinitions[0].RefCount, 2) << "a definition already listed counts one more";
  EXPECT_EQ(CrateEntry()->Requesters.Num(), 2);
}

TEST_F(GloamSmartObjectPoolsTest, ReleasedParticleComponentsComeBackOnceTheirEmittersAreDone) {
  UGloamSmartObjectPoolsManager* Pools = Game->SmartObjectPoolsManager;
  AActor* Owner = Requester();
  UParticleSystemComponent* Component = Pools->AcquireParticleComponent(Owner);
  ASSERT_TRUE(Component);
  EXPECT_TRUE(Owner->Components.ContainsItem(Component));
  // The component is attached to its owner but has the manager as its outer, which lets it be
  // handed to another owner later.
  EXPECT_EQ(Component->GetOuter(), Pools);

  // Releasing one the pool does not hold changes nothing.
  Pools->ReleaseParticleComponent(ConstructObject<UParticleSystemComponent>(Package));
  EXPECT_EQ(Pools->ParticlePool[0].Flags, GSOPOOL_InUse);

  Pools->ReleaseParticleComponent(Component);
  // Releasing only adds a flag. The record stays in use, and the component stays out of
  // circulation, until a tick finds it completed.
  EXPECT_EQ(Pools->ParticlePool[0].Flags, GSOPOOL_InUse | GSOPOOL_Released);
  // Set by hand in place of running emitters, so each tick sees a known state.
  Component->bWasCompleted = 0;
  Pools->Tick(0.1f);
  EXPECT_EQ(Pools->ParticlePool[0].Flags, GSOPOOL_InUse | GSOPOOL_Released) << "emitters still running";
  Component->bWasCompleted = 1;
  Pools->Tick(0.1f);
  // Only this tick frees the record: both flags are cleared and the component leaves its owner's
  // list, and the next request gets the same component back.
  EXPECT_EQ(Pools->ParticlePool[0].Flags, 0u);
  EXPECT_FALSE(Owner->Components.ContainsItem(Component));
  EXPECT_EQ(Pools->AcquireParticleComponent(Owner), Component) << "the free record is reused";
  EXPECT_EQ(Pools->ParticlePool.Num(), 1);

  // A free record that lost its component takes the new one rather than leaving it in use.
  Pools->ParticlePool[0].Flags = 0;
  // Flags of 0 mark the record as free while its pointer is null, so the pool has to make a
  // component and store it here. The size of 1 shows that no second record was added.
  Pools->ParticlePool[0].Component = nullptr;
  UParticleSystemComponent* Fresh = Pools->AcquireParticleComponent(Owner);
  ASSERT_EQ(Pools->ParticlePool.Num(), 1);
  EXPECT_EQ(Pools->ParticlePool[0].Component, Fresh);
}

}  // namespace
