/*
 * Checks three separate engine parts against small levels or process-wide state. Spawned pawns
 * must get consecutive ids from the collection of the current engine and be found by them until
 * they leave. Overlapping rain volumes must act as a count on the actor, and the animation page
 * cache must survive repeated creation and release. The pawn test replaces GEngine for a while,
 * and the cache test works on a shared instance, so each puts its global state back in order.
 */
#include "AIPawnCollection.h"
#include "AnimationPageCache.h"
#include "RainVolume.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnPawn.h"
#include "UnSync.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

// Counts what the rain tells an actor.
class ARainTestActor : public AActor {
  DECLARE_CLASS(ARainTestActor, AActor, 0, RainTest)

public:
  TArray<UBOOL> RainStates;
  // Stores the state seen at the moment of the call, so the array gives both the number of
  // notifications and their order.
  void UpdateRainState() override { RainStates.AddItem(IsInRain()); }
};

IMPLEMENT_CLASS(ARainTestActor) {}

namespace {

TEST(AIPawnCollectionTest, PawnsTakeConsecutiveIdsAndAreFoundByThem) {
  FTestLevelBuilder Level;
  UAIPawnCollection* Collection = ConstructObject<UAIPawnCollection>();
  UEngine* const SavedEngine = GEngine;
  UGameEngine* Engine = ConstructObject<UGameEngine>();
  Engine->AIPawnCollection = Collection;
  // The pawns spawned below register with the collection of the current engine, so it must be in
  // place before the first spawn.
  GEngine = Engine;
  APawn* First = Level.SpawnPawn(FVector(0, 0, 100), 20.f, 40.f);
  APawn* Second = Level.SpawnPawn(FVector(200, 0, 100), 20.f, 40.f);
  APawn* Third = Level.SpawnPawn(FVector(400, 0, 100), 20.f, 40.f);
  // A destroyed pawn leaves the collection.
  const INT ThirdId = Third->mPawnId;
  ASSERT_EQ(Collection->FindPawn(ThirdId), Third);
  Level.GetWorld()->DestroyActor(Third);
  EXPECT_EQ(Collection->FindPawn(ThirdId), nullptr);
  // The later checks ask the collection directly and no longer need the engine.
  GEngine = SavedEngine;
  EXPECT_EQ(Second->mPawnId, First->mPawnId + 1);
  EXPECT_EQ(Collection->FindPawn(First->mPawnId), First);
  // Unregistering removes the lookup entry, but the pawn object lives on and its id can still be
  // read.
  Collection->UnregisterPawn(First);
  EXPECT_EQ(Collection->FindPawn(First->mPawnId), nullptr);
  EXPECT_EQ(Collection->FindPawn(Second->mPawnId), Second);
  // What is not a pawn changes nothing and has no id.
  EXPECT_EQ(Collection->RegisterPawn(Level.GetWorldInfo()), INDEX_NONE);
  Collection->UnregisterPawn(Level.GetWorldInfo());
  // Second alone is left: Third was destroyed, First was unregistered, and the world info was
  // never taken in.
  EXPECT_EQ(Collection->mPawnsById.Num(), 1);
  // Class defaults take no id.
  EXPECT_EQ(GetDefault<APawn>()->mPawnId, 0);
}

TEST(RainVolumeTest, OverlappingVolumesKeepAnActorInTheRainUntilItLeavesThemAll) {
  UObject::StaticRegisterNativePackage(TEXT("RainTest"), [](FNativePackageContents& P) { P.Class<ARainTestActor>(); });
  FTestLevelBuilder Level;
  ARainTestActor* Actor = Level.Spawn<ARainTestActor>(FVector());
  ARainVolume* A = Level.Spawn<ARainVolume>(FVector());
  ARainVolume* B = Level.Spawn<ARainVolume>(FVector());
  // The enters and leaves give counts of 1, 2, 1 and 0, and the extra leave stays at 0. Rain
  // therefore ends at the fourth step, not when the first volume is left.
  A->ProcessTouch(Actor);
  B->ProcessTouch(Actor);
  A->ProcessUnTouch(Actor);
  EXPECT_TRUE(Actor->IsInRain());
  B->ProcessUnTouch(Actor);
  EXPECT_FALSE(Actor->IsInRain());
  // A leave with no enter before it does not wrap the count.
  B->ProcessUnTouch(Actor);
  EXPECT_FALSE(Actor->IsInRain());
  // Each touch and untouch notifies the actor once, including the extra leave that changes
  // nothing.
  EXPECT_EQ(Actor->RainStates.Num(), 5);
  EXPECT_TRUE(Actor->RainStates[0] && Actor->RainStates[1] && Actor->RainStates[2]);
  EXPECT_FALSE(Actor->RainStates[3]);
}

TEST(AnimationPageCacheTest, MadeOnceAlignedWithSignalledEvents) {
  FAnimationPageCache& Cache = FAnimationPageCache::Get();
  // The cache is shared by the whole process, so start from a released one whatever ran before.
  ReleaseAnimationPageCache();
  InitAnimationPageCache();
  BYTE* const Block = Cache.GetAlignedBlock();
  ASSERT_NE(Block, nullptr);
  InitAnimationPageCache();
  // A second init must keep the block, as a new one would invalidate pages already handed out.
  EXPECT_EQ(Cache.GetAlignedBlock(), Block);
  EXPECT_EQ(reinterpret_cast<UPTRINT>(Block) % 16, 0u);
  ASSERT_EQ(Cache.GetEvents().Num(), ANIMPAGE_Count);
  // A wait of zero succeeds only on an event that is already signalled, so a page with no load
  // under way does not block its reader.
  EXPECT_TRUE(Cache.GetEvents()[ANIMPAGE_Count - 1]->Wait(0));
  for (INT i = 0; i < ANIMPAGE_WorkSlots; ++i) {
    const FAnimPageDecoder* Slot = Cache.GetWorkSlot(i);
    ASSERT_NE(Slot, nullptr);
    // Work slot i shares the event of page i, and INDEX_NONE marks it as not decoding a page.
    EXPECT_EQ(Slot->Event, Cache.GetEvents()[i]);
    EXPECT_EQ(Slot->PageIndex, INDEX_NONE);
  }
  EXPECT_EQ(Cache.GetLRUPages().Num(), ANIMPAGE_Count);
  // The last page ends inside the block.
  EXPECT_EQ(Cache.GetPage(ANIMPAGE_Count - 1) + ANIMPAGE_Size, Block + ANIMPAGE_Count * ANIMPAGE_Size);
  ReleaseAnimationPageCache();
  EXPECT_FALSE(Cache.IsInitialized());
  // Released and made again, it keeps its 1024 events.
  InitAnimationPageCache();
  EXPECT_EQ(Cache.GetEvents().Num(), ANIMPAGE_Count);
  ReleaseAnimationPageCache();
}

}  // namespace
