// The GOAP action pools: blocks of 32 handed out in order, then lowest free first; a pool grows by
// one block when every block is full and gives none when no block can be made; the global holder
// routes the reaction allocations.
#include "WorldLifeTestSupport.h"

#include "GloamAIManager.h"
#include "GloamPoolableObject.h"
#include "Planning/GloamGOAPAction.h"
#include "Planning/GloamGOAPActionPool.h"

namespace {

class GloamGOAPActionPoolTest : public ::testing::Test {
protected:
  void SetUp() override {
    Holder = ConstructObject<UGGA_PoolManager>(UObject::GetTransientPackage());
    TArray<UClass*> Classes;
    Classes.AddItem(UGGA_Idle::StaticClass());
    Holder->Initialize(nullptr, Classes);
  }
  UGloamPoolableObject* Take(UGloamGOAPActionBlock** _OutNewBlock = nullptr) {
    UGloamGOAPActionBlock* NewBlock = nullptr;
    UGloamPoolableObject* Object = Holder->Allocate(Pool, UGGA_Idle::StaticClass(), NewBlock);
    if (_OutNewBlock) *_OutNewBlock = NewBlock;
    return Object;
  }

  UGGA_PoolManager* Holder = nullptr;
  FGloamGOAPActionPool Pool;
};

TEST_F(GloamGOAPActionPoolTest, AFreshPoolHandsOutItsFirstBlockInOrderThenGrowsByOne) {
  UGloamGOAPActionBlock* First = nullptr;
  ASSERT_NE(Take(&First), nullptr);
  ASSERT_NE(First, nullptr) << "the first allocation makes the first block";
  EXPECT_EQ(First->GetOuter(), UObject::GetTransientPackage());
  EXPECT_FALSE(Holder->mbBuildingBlock);
  for (INT Index = 1; Index < 32; ++Index) {
    UGloamGOAPActionBlock* NewBlock = nullptr;
    UGloamPoolableObject* Object = Take(&NewBlock);
    EXPECT_EQ(NewBlock, nullptr) << Index;
    ASSERT_EQ(Object, First->mObjects(Index)) << Index;
    EXPECT_EQ(Object->mSlotNumber, Index);
    EXPECT_EQ(Object->mBlockNumber, 0);
  }
  EXPECT_EQ(Pool(0).mFreeCount, 0);
  EXPECT_EQ(Pool(0).mOccupancy, 0xFFFFFFFFu);
  UGloamGOAPActionBlock* Second = nullptr;
  UGloamPoolableObject* Object = Take(&Second);
  ASSERT_NE(Second, nullptr) << "the 33rd allocation makes a second block";
  EXPECT_NE(Second, First);
  ASSERT_EQ(Pool.Num(), 2);
  EXPECT_EQ(Object, Second->mObjects(0));
  EXPECT_EQ(Object->mBlockNumber, 1);
  EXPECT_EQ(Object->GetClass(), UGGA_Idle::StaticClass());
}

TEST_F(GloamGOAPActionPoolTest, AfterItsFirstRoundABlockGivesItsLowestFreeObject) {
  // Returns through the holder: its own class pool.
  TArray<UGloamPoolableObject*> Taken;
  for (INT Index = 0; Index < 32; ++Index) Taken.AddItem(Holder->GetAction(UGGA_Idle::StaticClass()));
  Holder->ReturnAction(Taken(9));
  Holder->ReturnAction(Taken(5));
  Holder->ReturnAction(Taken(5));
  EXPECT_FALSE(Taken(5)->IsInUse());
  FGloamGOAPActionPool& Own = Holder->FindActionPool(UGGA_Idle::StaticClass())->Pool;
  EXPECT_EQ(Own(0).mFreeCount, 2) << "a second return of one object frees nothing more";
  EXPECT_EQ(Holder->GetAction(UGGA_Idle::StaticClass()), Taken(5));
  EXPECT_EQ(Holder->GetAction(UGGA_Idle::StaticClass()), Taken(9));
  UGloamPoolableObject* Next = Holder->GetAction(UGGA_Idle::StaticClass());
  ASSERT_NE(Next, nullptr);
  EXPECT_EQ(Next->mBlockNumber, 1) << "5 was handed out once, not twice";
  EXPECT_EQ(Holder->FindActionPool(UGGA_Idle::StaticClass())->BlockObjects.Num(), 2);
}

TEST_F(GloamGOAPActionPoolTest, WhileABlockIsNewItsNeverUsedObjectsComeBeforeFreedOnes) {
  TArray<UGloamPoolableObject*> Taken;
  for (INT Index = 0; Index < 10; ++Index) Taken.AddItem(Holder->GetAction(UGGA_Idle::StaticClass()));
  Holder->ReturnAction(Taken(3));
  UGloamPoolableObject* Next = Holder->GetAction(UGGA_Idle::StaticClass());
  ASSERT_NE(Next, nullptr);
  EXPECT_EQ(Next->mSlotNumber, 10);
}

TEST_F(GloamGOAPActionPoolTest, APoolThatCannotGrowGivesNone) {
  // An abstract class cannot be made: no block is appended, no endless retry.
  UGloamGOAPActionBlock* NewBlock = nullptr;
  EXPECT_EQ(Holder->Allocate(Pool, UGloamGOAPAction::StaticClass(), NewBlock), nullptr);
  EXPECT_EQ(NewBlock, nullptr);
  EXPECT_EQ(Pool.Num(), 0);
  EXPECT_EQ(Holder->GetAction(UGGA_Combat::StaticClass()), nullptr) << "a class it does not pool";
  // Block numbers are 8 bits and returns ignore 32 or more: the pool stops at 32 blocks.
  for (INT Index = 0; Index < UGGA_PoolManager::MaxBlocks * UGloamGOAPActionBlock::BlockSize; ++Index) {
    ASSERT_NE(Take(), nullptr) << Index;
  }
  EXPECT_EQ(Take(&NewBlock), nullptr);
  EXPECT_EQ(NewBlock, nullptr);
  EXPECT_EQ(Pool.Num(), UGGA_PoolManager::MaxBlocks);
}

class GloamGOAPActionPoolGameTest : public FWorldLifeTest {};

TEST_F(GloamGOAPActionPoolGameTest, TheGameHolderHandsOutReactionsAndKeepsTheBlocksItMade) {
  AWorldLifeTestGameInfo* Game = StartGame();
  ASSERT_TRUE(Game && Game->AIManager && Game->AIManager->mPoolManager);
  UGGA_PoolManager* Holder = Game->AIManager->mPoolManager;
  // Without a holder there is nothing to allocate from.
  Game->AIManager->mPoolManager = nullptr;
  EXPECT_EQ(AllocateReactToOverride(), nullptr);
  EXPECT_EQ(AllocateReactToStimulus(), nullptr);
  Game->AIManager->mPoolManager = Holder;
  UGGA_ReactToOverride* Override = AllocateReactToOverride();
  UGGA_ReactToStimulus* Stimulus = AllocateReactToStimulus();
  ASSERT_TRUE(Override && Stimulus);
  EXPECT_TRUE(Override->IsInUse());
  const UGGA_PoolManager::FActionClassPool* Pool = Holder->FindActionPool(UGGA_ReactToOverride::StaticClass());
  ASSERT_NE(Pool, nullptr);
  ASSERT_EQ(Pool->BlockObjects.Num(), 1);
  EXPECT_EQ(Pool->BlockObjects(0)->mObjects(0), Override);
  // The holder keeps its blocks through a collection.
  const FString BlockName = Pool->BlockObjects(0)->GetName();
  UObject::CollectGarbage();
  EXPECT_EQ(UObject::StaticFindObject(UGloamGOAPActionBlock::StaticClass(), UObject::GetTransientPackage(), *BlockName),
            Pool->BlockObjects(0));
  EXPECT_EQ(AllocateReactToOverride()->mSlotNumber, 1);
}

}  // namespace
