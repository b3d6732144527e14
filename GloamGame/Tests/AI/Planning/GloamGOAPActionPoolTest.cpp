// The planner's object pool: blocks of 32 handed out in order, then lowest free first, growing by a
// block; releases by exact class, ignoring a second release and objects of blocks it does not take
// back; the AI manager's pool is the current one from its Init on and survives a collection.
#include "WorldLifeTestSupport.h"

#include "GloamAIManager.h"
#include "GloamPoolableObject.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "Planning/GloamGOAPActionPool.h"
#include "UnClassBuilder.h"

// An action class derived from a pooled one: not pooled itself.
class UPoolTestIdle : public UGGA_Idle {
  DECLARE_CLASS(UPoolTestIdle, UGGA_Idle, 0, GloamGOAPActionPoolTest)
};
IMPLEMENT_CLASS(UPoolTestIdle) {}

namespace {

// Runs the pool by itself, without a game. The helpers look at blocks and records directly, so a
// test can compare what was handed out with where it lies in the pool.
class GloamGOAPActionPoolTest : public ::testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamGOAPActionPoolTest"),
                                         [](FNativePackageContents& P) { P.Class<UPoolTestIdle>(); });
    Pool = ConstructObject<UGGA_PoolManager>(UObject::GetTransientPackage());
    // Init makes this the current pool, the one GetPoolManager returns, and lets it hand out
    // objects.
    Pool->Init();
  }
  void TearDown() override { Pool->Clear(); }

  // The cast passes null through, so this also reports a pool that hands out nothing.
  UGGA_Idle* Idle() { return static_cast<UGGA_Idle*>(Pool->GetAction(UGGA_Idle::StaticClass())); }
  const UGGA_PoolManager::FSlot& IdleSlot() const { return Pool->mSlots[UGGA_PoolManager::FindSlot(UGGA_Idle::StaticClass())]; }
  // Finds an object by its place in the pool, whatever the order in which objects were handed out.
  UGloamPoolableObject* IdleBlockObject(INT _Block, INT _Slot) const {
    return Cast<UGloamGOAPActionBlock>(IdleSlot().BlockObjects(_Block))->Objects(_Slot);
  }
  const FGloamPoolRecord& IdleRecord(INT _Block) const { return IdleSlot().BlockList->Records(_Block); }

  UGGA_PoolManager* Pool = nullptr;
};

TEST_F(GloamGOAPActionPoolTest, TheFirst32ComeInOrderFromOneBlockAndThe33rdMakesASecond) {
  EXPECT_EQ(GetPoolManager(), Pool);
  TArray<UGGA_Idle*> Taken;
  // One more than a block holds, so the last request has to make a second block.
  for (INT Index = 0; Index < 33; ++Index) Taken.AddItem(Idle());
  ASSERT_EQ(IdleSlot().BlockObjects.Num(), 2);
  UObject* First = IdleSlot().BlockObjects(0);
  EXPECT_TRUE(First->IsA(UGloamGOAPActionBlock::StaticClass()));
  EXPECT_EQ(First->GetOuter(), UObject::GetTransientPackage());
  for (INT Index = 0; Index < 32; ++Index) {
    ASSERT_EQ(Taken(Index), IdleBlockObject(0, Index)) << Index;
    EXPECT_EQ(Taken(Index)->PoolSlotIndex, Index);
    EXPECT_EQ(Taken(Index)->PoolBlockIndex, 0);
    EXPECT_TRUE(Taken(Index)->IsInUse());
    EXPECT_EQ(Taken(Index)->GetOuter(), UObject::GetTransientPackage());
  }
  EXPECT_EQ(Taken(32), IdleBlockObject(1, 0));
  EXPECT_EQ(Taken(32)->PoolBlockIndex, 1);
  EXPECT_EQ(IdleRecord(0).Peak, 32u);
  // Plans have blocks of their own class.
  UGloamAIPlan* Plan = Pool->GetPlan();
  ASSERT_NE(Plan, nullptr);
  EXPECT_TRUE(Pool->mSlots[UGGA_PoolManager::PlanSlot].BlockObjects(0)->IsA(UGloamAIPlanBlock::StaticClass()));
  Pool->ReleasePlan(Plan);
  EXPECT_FALSE(Plan->IsInUse());
  // The released plan was the last one handed out, so the cursor stepped back and the same object
  // comes again.
  EXPECT_EQ(Pool->GetPlan(), Plan);
}

TEST_F(GloamGOAPActionPoolTest, TheLastHandedOutComesBackNextThenTheLowestFreeOnceTheBlockWasOut) {
  TArray<UGGA_Idle*> Taken;
  for (INT Index = 0; Index < 10; ++Index) Taken.AddItem(Idle());
  Pool->ReleaseAction(Taken(9));
  EXPECT_FALSE(Taken(9)->IsInUse());
  EXPECT_EQ(Idle(), Taken(9)) << "the cursor steps back";
  // A release that is not the last leaves the order as it is.
  Pool->ReleaseAction(Taken(3));
  // Object 3 is free, but the block still hands out in sequence, and the hole is not looked at
  // until the sequence is used up.
  EXPECT_EQ(Idle(), IdleBlockObject(0, 10));
  for (INT Index = 11; Index < 32; ++Index) Idle();
  // Sequential order is used up: the lowest free one.
  EXPECT_EQ(Idle(), Taken(3));
  Pool->ReleaseAction(Taken(7));
  Pool->ReleaseAction(Taken(5));
  // 7 was released before 5, yet 5 comes first: the lowest index counts, not the order of release.
  EXPECT_EQ(Idle(), Taken(5));
  EXPECT_EQ(Idle(), Taken(7));
  // All back: order from 0 again.
  for (INT Index = 0; Index < 32; ++Index) Pool->ReleaseAction(static_cast<UGGA_Idle*>(IdleBlockObject(0, Index)));
  // With all 32 back the block leaves scan mode and its cursor starts at 0 again, as the next two
  // requests show.
  EXPECT_EQ(IdleRecord(0).FreeCount, 32);
  EXPECT_EQ(Idle(), Taken(0));
  EXPECT_EQ(Idle(), Taken(1));
  EXPECT_EQ(IdleSlot().BlockObjects.Num(), 1);
}

TEST_F(GloamGOAPActionPoolTest, OnlyExactPooledClassesAreHandedOutOrTakenBack) {
  // The class must match a slot exactly. Accepting a derived class would hand the caller a plain
  // UGGA_Idle instead of what it asked for.
  EXPECT_EQ(Pool->GetAction(UPoolTestIdle::StaticClass()), nullptr) << "derived from a pooled class";
  EXPECT_EQ(Pool->GetAction(UGloamGOAPAction::StaticClass()), nullptr);
  EXPECT_EQ(Pool->GetAction(UGloamAIPlan::StaticClass()), nullptr) << "plans come through GetPlan";
  EXPECT_EQ(Pool->GetAction(nullptr), nullptr);
  Pool->ReleaseAction(nullptr);
  Pool->ReleasePlan(nullptr);
  // Every one of the seventeen has its own slot.
  for (INT Slot = 1; Slot < UGGA_PoolManager::NumSlots; ++Slot) {
    UClass* Class = UGGA_PoolManager::GetSlotClass(Slot);
    UGloamGOAPAction* Action = Pool->GetAction(Class);
    ASSERT_NE(Action, nullptr) << *Class->GetName();
    EXPECT_EQ(Action->GetClass(), Class);
    EXPECT_EQ(Pool->mSlots[Slot].BlockObjects.Num(), 1);
  }
  // An action handed to the plan slot, or a plan to an action's, is not taken back there.
  UGGA_Idle* Step = Idle();
  UGloamAIPlan* Plan = Pool->GetPlan();
  // The cast gets past the compiler on purpose, so that the pool's own class check is what refuses
  // the object.
  Pool->ReleasePlan(reinterpret_cast<UGloamAIPlan*>(Step));
  EXPECT_TRUE(Step->IsInUse());
  Pool->ReleaseAction(reinterpret_cast<UGloamGOAPAction*>(Plan));
  EXPECT_TRUE(Plan->IsInUse());
}

TEST_F(GloamGOAPActionPoolTest, ASecondReleaseOfTheSameObjectIsIgnored) {
  TArray<UGGA_Idle*> Taken;
  for (INT Index = 0; Index < 4; ++Index) Taken.AddItem(Idle());
  Pool->ReleaseAction(Taken(3));
  Pool->ReleaseAction(Taken(3));
  // Four of 32 are out, which leaves 28 free, and one release makes 29. Counting the second
  // release would give 30.
  EXPECT_EQ(IdleRecord(0).FreeCount, 29);
  EXPECT_EQ(IdleRecord(0).Cursor, 3) << "not stepped back onto object 2, still out";
  EXPECT_EQ(Idle(), Taken(3));
  EXPECT_EQ(Idle(), IdleBlockObject(0, 4));
  EXPECT_TRUE(Taken(2)->IsInUse());
  // In scan mode the count would climb past 32 and leave the mode.
  for (INT Index = 5; Index < 32; ++Index) Idle();
  Pool->ReleaseAction(Taken(1));
  Pool->ReleaseAction(Taken(1));
  EXPECT_EQ(IdleRecord(0).FreeCount, 1);
  EXPECT_EQ(IdleRecord(0).ScanMode, (DWORD)FGloamPoolRecord::MODE_Scan);
  EXPECT_EQ(Idle(), Taken(1));
  // Had the second release been counted, one object would still be recorded as free here while all
  // 32 are out, and the next request would look for it in vain.
  EXPECT_EQ(IdleRecord(0).FreeCount, 0);
  UGGA_Idle* Next = Idle();
  ASSERT_EQ(IdleSlot().BlockObjects.Num(), 2) << "block 0 is out again";
  EXPECT_EQ(Next, IdleBlockObject(1, 0));
}

TEST_F(GloamGOAPActionPoolTest, ObjectsOfBlocksFromThe32ndOnAreNeverTakenBackEvenWhenTheIndexWraps) {
  // 257 blocks: block 256 carries index 0, as block 0 does.
  TArray<UGGA_Idle*> Taken;
  // 257 x 32 = 8224 objects. None is released on the way, so Taken(Block * 32 + Slot) is the
  // object at that place.
  for (INT Index = 0; Index < 257 * 32; ++Index) Taken.AddItem(Idle());
  ASSERT_EQ(IdleSlot().BlockObjects.Num(), 257);
  UGGA_Idle* OfBlock31 = Taken(31 * 32 + 4);
  UGGA_Idle* OfBlock32 = Taken(32 * 32 + 4);
  UGGA_Idle* OfBlock256 = Taken(256 * 32 + 4);
  EXPECT_EQ(OfBlock32->PoolBlockIndex, 32);
  // The stored block index wraps after 255, so 256 reads as 0. This object also has slot 4, which
  // gives it the same indices as Taken(4) in block 0; the release must not mistake one for the
  // other.
  EXPECT_EQ(OfBlock256->PoolBlockIndex, 0);
  Pool->ReleaseAction(OfBlock31);
  EXPECT_FALSE(OfBlock31->IsInUse());
  Pool->ReleaseAction(OfBlock32);
  EXPECT_TRUE(OfBlock32->IsInUse());
  Pool->ReleaseAction(OfBlock256);
  EXPECT_TRUE(OfBlock256->IsInUse());
  EXPECT_EQ(IdleRecord(0).FreeCount, 0) << "block 0's record is untouched";
  EXPECT_TRUE(Taken(4)->IsInUse());
  // The object of block 31 is the only one that was taken back, so it is the next one out.
  EXPECT_EQ(Idle(), OfBlock31);
}

TEST_F(GloamGOAPActionPoolTest, AClearedPoolHandsOutNothingUntilInitAndItsEndStopsBeingCurrent) {
  UGGA_Idle* Step = Idle();
  UGloamAIPlan* Plan = Pool->GetPlan();
  Pool->Clear();
  EXPECT_EQ(Pool->GetPlan(), nullptr);
  EXPECT_EQ(Idle(), nullptr);
  // The pool no longer has a record of these objects, so releasing them does nothing and they stay
  // marked as in use.
  Pool->ReleaseAction(Step);
  Pool->ReleasePlan(Plan);
  EXPECT_TRUE(Step->IsInUse());
  for (const UGGA_PoolManager::FSlot& Slot : Pool->mSlots) {
    EXPECT_EQ(Slot.BlockList, nullptr);
    EXPECT_EQ(Slot.BlockObjects.Num(), 0);
  }
  Pool->Init();
  UGGA_Idle* Fresh = Idle();
  ASSERT_NE(Fresh, nullptr);
  EXPECT_NE(Fresh, Step) << "new blocks";
  EXPECT_EQ(Fresh->PoolSlotIndex, 0);

  // A newer pool takes over; the older one's end leaves it current.
  UGGA_PoolManager* Newer = ConstructObject<UGGA_PoolManager>(UObject::GetTransientPackage());
  Newer->Init();
  EXPECT_EQ(GetPoolManager(), Newer);
  // TearDown still calls Clear on this pool, so clearing has to work after its end has begun.
  Pool->ConditionalBeginDestroy();
  EXPECT_EQ(GetPoolManager(), Newer);
  Newer->ConditionalBeginDestroy();
  EXPECT_EQ(GetPoolManager(), nullptr);
  // The allocation helpers go through the current pool and return null when there is none.
  EXPECT_EQ(AllocateReactToOverride(), nullptr);
}

class GloamGOAPActionPoolGameTest : public FWorldLifeTest {};

TEST_F(GloamGOAPActionPoolGameTest, TheAIManagersPoolIsCurrentKeepsItsBlocksAndACheckpointLoadRenewsIt) {
  AWorldLifeTestGameInfo* Game = StartGame();
  ASSERT_TRUE(Game && Game->AIManager && Game->AIManager->mPoolManager);
  UGGA_PoolManager* Pool = Game->AIManager->mPoolManager;
  EXPECT_EQ(GetPoolManager(), Pool);
  EXPECT_EQ(Pool->GetOuter(), Game->AIManager);
  UGGA_ReactToOverride* Override = AllocateReactToOverride();
  UGGA_ReactToStimulus* Stimulus = AllocateReactToStimulus();
  ASSERT_TRUE(Override && Stimulus);
  EXPECT_TRUE(Override->IsInUse());
  const UGGA_PoolManager::FSlot& Slot = Pool->mSlots[UGGA_PoolManager::FindSlot(UGGA_ReactToOverride::StaticClass())];
  ASSERT_EQ(Slot.BlockObjects.Num(), 1);
  // The block is looked up by name after the collection, which proves that the object still exists
  // and not merely that the slot still holds a pointer.
  const FString BlockName = Slot.BlockObjects(0)->GetName();
  UObject::CollectGarbage();
  UObject* Block = UObject::StaticFindObject(UGloamGOAPActionBlock::StaticClass(), UObject::GetTransientPackage(), *BlockName);
  ASSERT_EQ(Block, Slot.BlockObjects(0));
  EXPECT_EQ(Cast<UGloamGOAPActionBlock>(Block)->Objects(0), Override);
  // The second object, index 1: the record of what is handed out survived along with the block.
  EXPECT_EQ(AllocateReactToOverride()->PoolSlotIndex, 1);
  // The AI's reset starts over with new blocks.
  Game->AIManager->PreLoadCheckpoint();
  EXPECT_EQ(GetPoolManager(), Pool);
  // The reset drops the blocks at once, and a new one is made only at the next request.
  EXPECT_EQ(Slot.BlockObjects.Num(), 0);
  UGGA_ReactToOverride* Again = AllocateReactToOverride();
  ASSERT_NE(Again, nullptr);
  EXPECT_EQ(Again->PoolSlotIndex, 0);
  EXPECT_NE(Again, Override);
}

}  // namespace
