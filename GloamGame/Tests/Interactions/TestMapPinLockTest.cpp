// The test map's pin lock as the player picks it: the hero stands 150 units before the cabinet, his
// targeting offers its "CA_PickLockEnter" and the player presses "Interact"; the cabinet's tree shows the
// close view before his camera and the pin lock node picks it. The test plays the lock's animation
// (it poses the pick under each tumbler and raises it, and ends the view's set and opening
// animations); the stick slides the pick, the trigger sets the tumblers. The node's animation
// variables reach the view's meshes and its sounds the sound layer, and once open the cabinet is
// unlocked, the hero's 3C machine told, the lock-picked message published and the view taken away.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GSOPropertyValue.h"
#include "GSOBActionPicklockingNewPlayerNode.h"
#include "GSOBActionPicklockingPlayerNode.h"
#include "GSOGameplaySettings.h"
#include "GSOLogicImplementor.h"
#include "GSOPickLockGameplayActor.h"
#include "GameContent.h"
#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TestLevelBuilder.h"
#include "UnWorld.h"
#include "UnClassBuilder.h"
#include "UnGameInfo.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr FLOAT PinLockFrameTime = 1.f / 30.f;

class TestMapPinLockTest : public testing::Test {
protected:

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Game = Map.Game;
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    ASSERT_NO_FATAL_FAILURE(Sound.Start());
    Cabinet = Level->FindActor<AGloamSmartObject>(TEXT("TestPinLock"));
    ASSERT_TRUE(Cabinet);
    ASSERT_TRUE(Game->PostProcessManagerWrapper);
    // 150 units before the cabinet, facing it (south).
    ASSERT_NO_FATAL_FAILURE(
        StandHeroBeforeObject(*Level, Hero, Player, Cabinet->Location.X, Cabinet->Location.Y + 150.f, FRotator(0, -16384, 0)));
    Witness = ConstructObject<ULockPickTestWitness>(UObject::GetTransientPackage());
    Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
    Receiver = ConstructObject<ULockPickTestReceiver>(UObject::GetTransientPackage());
    Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
    Subscriber->Subscribe(BROADCAST_LockPicked);
    // The lock's animation has no track for the pick: the test holds it where it put it through
    // the whole frame, also when the lock's tree runs in a later tick group than the view's mesh.
    HoldPick = UWorld::OnTickGroupPass.Add(
        [this](UWorld*, ETickingGroup, UBOOL, ELevelTick, FLOAT) {
          if (PickTumblerIndex >= 0 && View()) PosePinLockPick(View(), PickTumblerIndex, PickHeight);
        },
        -1);
    Level->BeginPlay();
    ASSERT_TRUE(Hero->m3CComponentManager);
    Hero->m3CComponentManager->mEventHandlers.AddItem(Witness);
  }
  void TearDown() override {
    HoldPick.Reset();
    if (Subscriber) Subscriber->UnsubscribeAll();
    Level.reset();
    Sound.Stop();
    GCurrentGameInfo = SavedGame;
  }

  void Tick(INT _Frames = 1) {
    for (INT Index = 0; Index < _Frames; ++Index) {
      // The lock's animation has no track for the pick: the test holds it where it put it.
      if (PickTumblerIndex >= 0 && View()) PosePinLockPick(View(), PickTumblerIndex, PickHeight);
      Level->Tick(PinLockFrameTime);
      MarkPlayerViewDrawn(*Level, Player);
    }
  }
  UGSOBActionPicklockingNewPlayerNode* Node() const {
    return Cast<UGSOBActionPicklockingNewPlayerNode>(
        UObject::StaticFindObject(UGSOBActionPicklockingNewPlayerNode::StaticClass(), nullptr, TEXT("GloamSmartObjects.PinLockTree.PickLock")));
  }
  FPicklockFrame* Picking() const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(Cabinet->mSystemComponent->mLogicImplementor);
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return Trees && Trees->FindFlowBySource(Hero, Instance, Stack) ? Node()->FindPicklockFrame(Stack) : nullptr;
  }
  AGSOPickLockGameplayActor* View() const {
    const auto* Setup = Cast<UGSOConfigDataSetupAlternateGameplayInstance>(
        Cabinet->mSystemComponent->FindConfigData(UGSOConfigDataSetupAlternateGameplay::StaticClass(), FName(TEXT("PinLock")), TRUE));
    auto* Actor = Setup ? Cast<AGSOPickLockGameplayActor>(Setup->mSpawnedPrefabActor) : nullptr;
    return Actor && !Actor->IsPendingKill() ? Actor : nullptr;
  }
  const UGloamLockPickAudioSettings& Audio() const {
    const auto* Lock = Cast<UGSOConfigDataPickingLockInstance>(Picking()->mLockInstance);
    return *Cast<UGSOConfigDataPickingLock>(Lock->mTemplate)->mGPSettings->mAudioSettings;
  }

  // The player walks up, the targeting offers the cabinet's lock, and he presses "Interact".
  void ApproachAndPick() {
    UBOOL bOffered = FALSE;
    for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
      Tick();
      bOffered = IsOfferedToHero(Hero, Cabinet, TEXT("CA_PickLockEnter"));
    }
    ASSERT_TRUE(bOffered) << "the cabinet's lock is offered to the hero";
    const FName Interact(TEXT("Interact"));
    Actions->Analog[Interact] = 1.f;
    Tick();
    Actions->Analog.erase(Interact);
    for (INT Frames = 0; Frames < 15 && !Picking(); ++Frames) Tick();
    ASSERT_TRUE(Picking()) << "Interact started the picking";
    FGloam3CInteractionRequest* Request = GetInteractionRequest(Hero->m3CComponentManager->Controller);
    ASSERT_TRUE(Request && Request->Ticket) << "the interaction state holds the cabinet's slot";
    Ticket = Request->Ticket;
    ASSERT_TRUE(View()) << "in the close view";
  }
  // The pick slides to the tumbler lowered, is raised under it until its key pin's top stands in
  // the shear band, and the trigger sets the tumbler; its animation ends.
  void PosePick(INT _Tumbler, FLOAT _Height) {
    PickTumblerIndex = _Tumbler;
    PickHeight = _Height;
    PosePinLockPick(View(), _Tumbler, _Height);
  }
  void PickTumbler(INT _Tumbler) {
    PosePick(Picking()->mCurrentTumbler, 0.f);
    Actions->Analog[FName(TEXT("InteractLeftStickX"))] = _Tumbler > Picking()->mCurrentTumbler ? 1.f : 0.f;
    Tick();
    Actions->Analog[FName(TEXT("InteractLeftStickX"))] = 0.f;
    for (INT Frames = 0; Frames < 15 && Picking()->mPickPosition != (FLOAT)(_Tumbler + 1); ++Frames) Tick();
    ASSERT_EQ(Picking()->mCurrentTumbler, _Tumbler);
    PosePick(_Tumbler, 1.f);
    Actions->Analog[FName(TEXT("InteractLeftStickY"))] = 1.f;
    Actions->Trigger(1.f);
    for (INT Frames = 0; Frames < 30 && Picking()->mGameplayState == PINLOCK_Picking; ++Frames) Tick();
    ASSERT_EQ(Picking()->mGameplayState, PINLOCK_TumblerSet) << "tumbler " << _Tumbler;
    Actions->Analog[FName(TEXT("InteractLeftStickY"))] = 0.f;
    Actions->Trigger(0.f);
    EndPinLockViewAnimation(View());
    Tick();
  }
  FLOAT TimeSpent() const {
    const FGSOPropertyValue* Value = FindPinLockProperty(Cabinet, TEXT("mTimeSpent"));
    return Value && Value->GetType() == GSOPROP_Float ? static_cast<const FGSOPropertyFloat*>(Value)->Value : -1.f;
  }
  INT GameplayState(USkeletalMeshComponent* _Mesh) const {
    INT State = -1;
    return _Mesh && _Mesh->GetAnimVariableInt(FName(TEXT("Lockpick_iGameplayState")), State) ? State : -1;
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  FPinLockTestSound Sound;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGloamSmartObject* Cabinet = nullptr;
  ULockPickTestWitness* Witness = nullptr;
  ULockPickTestReceiver* Receiver = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
  UGSOInteractionSlotTicket* Ticket = nullptr;
  INT PickTumblerIndex = -1;
  FLOAT PickHeight = 0.f;
  FHookRegistration HoldPick;
};

TEST_F(TestMapPinLockTest, TheHeroPicksTheThreeTumblersInTheCloseViewAndTheCabinetOpens) {
  ASSERT_NO_FATAL_FAILURE(ApproachAndPick());
  AGSOPickLockGameplayActor* Lock = View();
  const UGloamLockPickAudioSettings& Sounds = Audio();
  EXPECT_EQ(Sound.CountPosted(Sounds.mEnterEvent), 1);
  EXPECT_EQ(GameplayState(Lock->mMainMesh), PINLOCK_Picking);
  ASSERT_NO_FATAL_FAILURE(PickTumbler(0));
  // The stick raised the pick: the node asked the lock's animation for a height.
  FLOAT Height = -1.f;
  EXPECT_TRUE(Lock->mMainMesh->GetAnimVariable(FName(TEXT("Lockpick_fPosition")), Height));
  EXPECT_GT(Height, 0.f);
  EXPECT_EQ(GetPinLockIntProperty(Cabinet, TEXT("mTumblerLocked")), 0x6);
  ASSERT_NO_FATAL_FAILURE(PickTumbler(1));
  ASSERT_NO_FATAL_FAILURE(PickTumbler(2));
  // The last tumbler set: the view plays its opening.
  ASSERT_TRUE(Picking());
  EXPECT_EQ(Picking()->mGameplayState, PINLOCK_Open);
  EXPECT_EQ(GameplayState(Lock->mMainMesh), PINLOCK_Open);
  for (INT Tumbler = 0; Tumbler < 3; ++Tumbler) EXPECT_EQ(GameplayState(Lock->GetTumblerMesh(Tumbler)), PINLOCK_Open) << Tumbler;
  EXPECT_EQ(Sound.CountPosted(Sounds.mTumblerSetEvent), 3);
  EXPECT_EQ(Sound.CountPosted(Sounds.mTumblerChangeEvent), 2);
  EXPECT_EQ(Sound.CountPosted(Sounds.mOpenedEvent), 1);
  EXPECT_GE(Sound.CountPosted(Sounds.mPinClickEvent), 1) << "the pins fell back as the pick was lowered";
  EXPECT_FALSE(Sound.ParameterValues(PINLOCK_PinMovementRTPC).empty());
  EXPECT_FALSE(Sound.ParameterValues(PINLOCK_PickSlideRTPC).empty());
  EXPECT_EQ(Witness->Succeeded, 0) << "not before the opening ends";

  EndPinLockViewAnimation(Lock);
  for (INT Frames = 0; Frames < 10 && Picking(); ++Frames) Tick();
  Tick(2);
  EXPECT_FALSE(Picking());
  EXPECT_EQ(GetPinLockIntProperty(Cabinet, TEXT("mIsUnlocked")), 1);
  EXPECT_EQ(GetPinLockIntProperty(Cabinet, TEXT("mTumblerLocked")), 0);
  EXPECT_EQ(Witness->Succeeded, 1);
  ASSERT_EQ(Receiver->Picked.size(), 1u);
  EXPECT_EQ(Receiver->Picked[0].Lock, Cabinet);
  EXPECT_TRUE(Receiver->Picked[0].bFocusUsed) << "the pin lock marks it at its start";
  EXPECT_GT(Receiver->Picked[0].TimeSpent, 0.f);
  EXPECT_EQ(Sound.CountPosted(Sounds.mExitEvent), 1);
  EXPECT_FALSE(View()) << "the tree took the view away";
  EXPECT_TRUE(Lock->AnimListeners.Num() == 0 || Lock->IsPendingKill());
}

TEST_F(TestMapPinLockTest, LeftAfterOneTumblerTheLockResumesFromItsPropertiesAndTheViewGoes) {
  ASSERT_NO_FATAL_FAILURE(ApproachAndPick());
  ASSERT_NO_FATAL_FAILURE(PickTumbler(0));
  AGSOPickLockGameplayActor* First = View();
  // He leaves: his interaction asks the cabinet to cancel it and gives its slot back.
  Cabinet->RequestInteractionCancellation(Ticket, 1, 2);
  Tick(3);
  Cabinet->ReleaseInteractionSlot(Hero, Ticket);
  Ticket = nullptr;
  Tick(2);
  EXPECT_FALSE(Picking());
  EXPECT_FALSE(View()) << "the cancel took the view away";
  EXPECT_TRUE(First->IsPendingKill() || First->AnimListeners.Num() == 0);
  EXPECT_EQ(GetPinLockIntProperty(Cabinet, TEXT("mIsUnlocked")), 0);
  EXPECT_EQ(GetPinLockIntProperty(Cabinet, TEXT("mTumblerLocked")), 0x6);
  EXPECT_EQ(GetPinLockIntProperty(Cabinet, TEXT("mRemainingAttempts")), 3);
  EXPECT_TRUE(Receiver->Picked.empty());
  const FLOAT Spent = TimeSpent();
  EXPECT_GT(Spent, 0.f);
  ASSERT_NO_FATAL_FAILURE(ApproachAndPick());
  EXPECT_EQ(Picking()->mTumblerLocked[0], 0);
  EXPECT_EQ(Picking()->mTumblerLocked[1], 1);
  EXPECT_EQ(Picking()->mRemainingAttempts, 3);
  Tick(3);
  EXPECT_GT(TimeSpent(), Spent) << "the time goes on from what was spent";
}

}  // namespace
