// The bow mode played out on the hero's 3C machine: raising, nocking, drawing and releasing, the
// other moves' inputs that lower the bow, and a checkpoint that resumes it.
#include "3C/Gloam3CDefaultState.h"
#include "ConditionExpression.h"
#include "GloamActionMapManager.h"
#include "GloamHeroComponents.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMarksmanComponent.h"
#include "GloamProjectile.h"
#include "HeroScenarioFixture.h"
#include "Moves/Gloam3CPassive.h"
#include "MoveRouteTestSupport.h"
#include "Moves/Gloam3CMarksman.h"

#include "UnArchiveMemory.h"

#include <memory>

namespace {

// Stand-ins for the moves the bow leaves for.
template <int N> class TBowExitTarget : public FGloam3CState {
  DECLARE_3C_STATE(TBowExitTarget)

public:
  using FGloam3CState::FGloam3CState;
};
template <class T> FGloam3CRoute RouteOf() { return FGloam3CRoute{Gloam3CFactory<T>(), T::StaticStateTypeId()}; }

// The bow string's input as the player's device would give it.
class FTestDrawInput : public FConditionNode {
public:
  explicit FTestDrawInput(const FLOAT* _Value) : Value(_Value) {}
  FLOAT Evaluate(FConditionArgs*) override { return *Value; }
  const FLOAT* Value;
};

const TCHAR* const DrawAction = TEXT("Bow_AnalogString");
const TCHAR* const ArrowItem = TEXT("Consumables_BroadheadArrow");

class MarksmanStatesTest : public FHeroScenarioFixture {
 protected:
  void SetUp() override {
    FHeroScenarioFixture::SetUp();
    Marksman = ConstructObject<UGloamMarksmanComponent>(Hero);
    Hero->AttachComponent(Marksman);
    Hero->mMarksmanComponent = Marksman;
    Arrow = ConstructObject<UGloamArrowSettings>(Level.GetPackage());
    Arrow->mItemName = FName(ArrowItem);
    Marksman->mArrowKinds.AddItem(Arrow);
    // A shot spends its arrow by name, through the running game's item database.
    SavedGame = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
    auto* ArrowSettings = ConstructObject<UGloamInventoryItemSettings>(Game->ItemDatabase, FName(ArrowItem));
    Game->ItemDatabase->mItemsByName.Set(ArrowSettings->GetFName(), ArrowSettings);
    GCurrentGameInfo = Game;
    Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    Hero->mInventory->mItemCounts.Set(FName(ArrowItem), 3);
    if (!Player->mActionMapManager) Player->mActionMapManager = ConstructObject<UGloamActionMapManager>(Player);
    FGloamActionMapEntry Entry;
    Entry.Binding = std::make_unique<FTestDrawInput>(&DrawValue);
    Player->mActionMapManager->mActionMap.Set(FName(DrawAction), std::move(Entry));
    if (!Hero->mRotationControl) Hero->mRotationControl = ConstructObject<UGloamRotationControl>(Hero);
    Request = static_cast<FGloamMarksmanMoveRequest*>(Manager->Controller->GetMoveRequest(MOVEREQ_Marksman));
    ASSERT_TRUE(Request);
  }

  void TearDown() override {
    GCurrentGameInfo = SavedGame;
    FHeroScenarioFixture::TearDown();
  }

  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;

  void Draw(FLOAT _Value) { DrawValue = _Value; }
  INT State() const {
    INT Value = -1;
    Mesh->GetAnimVariableInt(FName(TEXT("Marksman_eState")), Value);
    return Value;
  }
  INT Arrows() const { return Hero->mInventory->GetItemCount(FName(ArrowItem)); }

  // Bow out, raised and an arrow nocked: the aim state with the string at rest.
  void ReadyToAim() {
    Step();
    ASSERT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Bow_Enter"))));
    Step();
    ASSERT_TRUE(In(FGloam3CMarksmanState::StaticStateTypeId()));
    ASSERT_TRUE(In(FGloam3CBowRaiseState::StaticStateTypeId()));
    Notify(TEXT("OnAnimEnd"));
    Step();
    ASSERT_TRUE(In(FGloam3CBowNockState::StaticStateTypeId())) << "no arrow on the string yet";
    Request->NockRequested = 1;  // as the nock animation's notify does
    Step();
    ASSERT_TRUE(Marksman->mNockedArrow);
    Notify(TEXT("OnAnimEnd"));
    Step();
    ASSERT_TRUE(In(FGloam3CBowAimState::StaticStateTypeId()));
  }

  // Fully drawn, then the string let go by the given step per frame.
  void DrawAndLetGo(FLOAT _StepPerFrame) {
    Draw(1.f);
    Step(30);
    for (FLOAT Value = 1.f - _StepPerFrame; Value > 0.f && !In(FGloam3CBowReleaseState::StaticStateTypeId());
         Value -= _StepPerFrame) {
      Draw(Max(Value, 0.f));
      Step();
    }
    Draw(0.f);
    Step(10);
  }

  FLOAT DrawValue = 0.f;
  UGloamMarksmanComponent* Marksman = nullptr;
  UGloamArrowSettings* Arrow = nullptr;
  FGloamMarksmanMoveRequest* Request = nullptr;
};

TEST_F(MarksmanStatesTest, TheBowKeepsTheFocusHoldAsItsChildWhileItAims) {
  ReadyToAim();
  EXPECT_TRUE(In(FGloam3CFocusHoldState::StaticStateTypeId()));
}

TEST_F(MarksmanStatesTest, AQuickReleaseOfADrawnStringFiresAndASlowOneDoesNot) {
  ReadyToAim();
  DrawAndLetGo(0.02f);
  EXPECT_EQ(Marksman->mArrowsFired, 0) << "the smoothed input never lags far enough behind";
  EXPECT_EQ(Arrows(), 3);
  EXPECT_TRUE(In(FGloam3CBowAimState::StaticStateTypeId()));

  Draw(1.f);
  Step(30);
  Draw(0.f);
  Step();
  EXPECT_EQ(Marksman->mArrowsFired, 1);
  EXPECT_EQ(Arrows(), 2) << "the shot spends the arrow";
  EXPECT_TRUE(In(FGloam3CBowReleaseState::StaticStateTypeId()));
  EXPECT_EQ(State(), 2);
  ASSERT_TRUE(Marksman->mLastFiredArrow);
  EXPECT_TRUE(Marksman->mLastFiredArrow->IsInFlight());
  EXPECT_FALSE(Marksman->mNockedArrow);

  Notify(TEXT("OnAnimEnd"));
  Step();
  EXPECT_TRUE(In(FGloam3CBowNockState::StaticStateTypeId())) << "the next arrow is nocked";
}

TEST_F(MarksmanStatesTest, TheFullDrawHoldsForATenthOfASecondAfterTheInputLeavesIt) {
  ReadyToAim();
  Draw(1.f);
  Step(30);
  ASSERT_NEAR(Marksman->mAimRatio, 1.f, 1e-4f);
  Draw(0.9f);
  Step(2);
  EXPECT_NEAR(Marksman->mAimRatio, 1.f, 1e-4f) << "still fully drawn";
  Step(4);
  EXPECT_LT(Marksman->mAimRatio, 1.f - 1e-3f) << "then the draw follows the input down";
  EXPECT_EQ(Marksman->mArrowsFired, 0) << "a drop to 0.9 is no release";
}

TEST_F(MarksmanStatesTest, WithoutArrowsTheStringCannotBeDrawn) {
  ReadyToAim();
  Hero->mInventory->mItemCounts.Set(FName(ArrowItem), Max(0, Hero->mInventory->GetItemCount(FName(ArrowItem)) - 3));
  Marksman->DestroyNockedArrow();
  Request->OutOfAmmo = 1;
  Draw(1.f);
  Step(30);
  EXPECT_FLOAT_EQ(Marksman->mAimRatio, 0.f);
  Draw(0.f);
  Step(3);
  EXPECT_EQ(Marksman->mArrowsFired, 0);
}

TEST_F(MarksmanStatesTest, AnInterruptingInputLeavesTheBowAtOnceAndAnotherLowersItFirst) {
  FScopedRoute CrossOver(ROUTE_CrossOverPrep, RouteOf<TBowExitTarget<1>>());
  FScopedRoute Ladder(ROUTE_Ladder, RouteOf<TBowExitTarget<2>>());
  ReadyToAim();
  Manager->RequestAction(FName(TEXT("CrossOver")));
  Step(2);
  EXPECT_TRUE(In(TBowExitTarget<1>::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloam3CMarksmanState::StaticStateTypeId()));
  EXPECT_NE(State(), 4) << "no lowering played";
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);
  EXPECT_FALSE(Marksman->IsMarksmanActive());

  Manager->Restart3CMachine(TRUE);
  Step();
  Mesh->SetAnimVariable(FName(TEXT("Marksman_bActive")), 0.f);
  ReadyToAim();
  Manager->RequestAction(FName(TEXT("Ladder")));
  Step(2);
  EXPECT_TRUE(In(FGloam3CBowLowerState::StaticStateTypeId()));
  EXPECT_TRUE(IsHeroInBowLoweredState(Hero));
  EXPECT_FALSE(Marksman->IsMarksmanActive()) << "a lowered bow does not aim";
  EXPECT_EQ(State(), 4);
  FLOAT Quick = 0.f;
  EXPECT_TRUE(Mesh->GetAnimVariable(FName(TEXT("Marksman_bQuickAnimation")), Quick));
  EXPECT_EQ(Quick, 1.f) << "the quick lowering";
  EXPECT_FALSE(In(TBowExitTarget<2>::StaticStateTypeId()));
  Notify(TEXT("OnAnimEnd"));
  Step(2);
  EXPECT_TRUE(In(TBowExitTarget<2>::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloam3CMarksmanState::StaticStateTypeId()));
}

TEST_F(MarksmanStatesTest, RouterKeepsZoomAndCrouchInTheBowModeAndCancelLocksTheHold) {
  ReadyToAim();
  EXPECT_FALSE(Manager->RequestAction(FName(TEXT("ToggleZoom")))) << "left for the camera";
  EXPECT_EQ(Request->ZoomRequested, 1);
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Crouch_Enter"))));
  Step();
  EXPECT_TRUE(In(FGloam3CBowAimState::StaticStateTypeId()));

  Manager->RequestAction(FName(TEXT("Cancel")));
  EXPECT_TRUE(Manager->Controller->bBowHold);
  Step();
  EXPECT_TRUE(In(FGloam3CBowLowerState::StaticStateTypeId())) << "the bow goes down first";
  Manager->RequestAction(FName(TEXT("Bow_Enter")));
  Step();
  EXPECT_TRUE(In(FGloam3CBowRaiseState::StaticStateTypeId())) << "pressed during the lowering: raised again";
  EXPECT_TRUE(In(FGloam3CMarksmanState::StaticStateTypeId()));
}

TEST_F(MarksmanStatesTest, ACheckpointResumesTheBowWithTheSavedView) {
  ReadyToAim();
  ASSERT_EQ(Manager->Controller->CurrentMoveKind, 5);
  Hero->mRotationControl->mAccumulatedOffset = FRotator(-1200, 4000, 0);
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Manager->Controller->SaveCurrentMove(Writer);

  Manager->Restart3CMachine(TRUE);
  Hero->mRotationControl->mAccumulatedOffset = FRotator();
  Hero->SetRotation(FRotator(0, 1000, 0));
  Player->SetRotation(FRotator(0, 1000, 0));
  FMemoryReader Reader(Bytes);
  ASSERT_TRUE(Manager->Controller->LoadCurrentMove(Reader));
  Step(2);
  EXPECT_TRUE(In(FGloam3CMarksmanState::StaticStateTypeId()));
  EXPECT_EQ(Hero->mRotationControl->mAccumulatedOffset, FRotator(-1200, 4000, 0));
  EXPECT_EQ(Hero->mRotationControl->mAccumulatedOffsetCopy, FRotator(-1200, 4000, 0));
  EXPECT_EQ(Hero->mRotationControl->mDesiredRotation, FRotator(-1200, 5000, 0));
  EXPECT_EQ(Request->ViewRestored, 0);

  TArray<BYTE> Short = Bytes;
  Short.Remove(Short.Num() - 2, 2);
  FMemoryReader Cut(Short);
  EXPECT_FALSE(Manager->Controller->LoadCurrentMove(Cut)) << "a record cut short restores nothing";
}

}  // namespace
