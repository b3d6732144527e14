// The test map's locked door as the player picks it: the hero stands 150 units before it, his
// targeting offers its "CA_PickLockEnter", and the player presses "Interact": the player's input finds the
// action available, the hero's 3C interaction state reserves the door's slot for it and asks for
// it, and the door's tree walks him up to the lock over his approach (the walk, the blinding, his
// eyes lowered), then starts the picking (move kind 13 while he picks). The sticks and the trigger
// pick the three tumblers and the door opens: "mIsUnlocked", the hero's 3C machine told, one
// lock-picked message with the door, "mFocusUsed" and "mTimeSpent"; his exit gives him his eyes
// back and ends in locomotion. Left after one tumbler (his interaction cancelled), the lock resumes
// from its properties. The hero's animation tree is the test's: it ends the states the picking,
// the approach and the exit ask for.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "AnimNotifyEvents.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GSOBActionApproachExitNodes.h"
#include "GSOBActionPicklockingPlayerNode.h"
#include "3C/GloamDreskHandsComponent.h"
#include "3C/GloamHeadHeightComponent.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "GloamPostProcessManagerWrapper.h"
#include "Data/GSOConfigDataGlobal.h"
#include "GloamHeroStates.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "GSOLogicImplementor.h"
#include "GFxMovie.h"
#include "GameContent.h"
#include "GloamUIComponentManager.h"
#include "GloamUILockpick.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "HUD/GloamUIHUD.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "TestMapSupport.h"
#include "GloamActionMapManager.h"
#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnGameInfo.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr FLOAT Frame = 1.f / 30.f;

class TestMapLockedDoorTest : public testing::Test {
protected:

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Game = Map.Game;
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    Door = Level->FindActor<AGloamSmartObject>(TEXT("TestLockedDoor"));
    ASSERT_TRUE(Door);
    EXPECT_EQ(Door->Location, FVector(0, -900, 0));
    // 150 units before the panel, facing it (south).
    ASSERT_NO_FATAL_FAILURE(StandHeroBeforeObject(*Level, Hero, Player, 0.f, -750.f, FRotator(0, -16384, 0)));
    Witness = ConstructObject<ULockPickTestWitness>(UObject::GetTransientPackage());
    Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
    Receiver = ConstructObject<ULockPickTestReceiver>(UObject::GetTransientPackage());
    Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
    Subscriber->Subscribe(BROADCAST_LockPicked);
    Level->BeginPlay();
    // The renderer's side makes the effect stack; here the test does.
    ASSERT_TRUE(Game->PostProcessManagerWrapper);
    ASSERT_TRUE(Hero->m3CComponentManager);
    Hero->m3CComponentManager->mEventHandlers.AddItem(Witness);
  }
  void TearDown() override {
    if (Subscriber) Subscriber->UnsubscribeAll();
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  void Tick(INT _Frames = 1) {
    for (INT Index = 0; Index < _Frames; ++Index) {
      Level->Tick(Frame);
      // The approach's blinding, as the effect manager holds it.
      if (const FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager()) {
        for (const auto& Pair : Effects->mEffects) {
          if (Pair.Value.mName == TEXT("Blind") && Pair.Value.mPriority == 640) BlindDuration = Pair.Value.mDuration;
        }
      }
      MarkPlayerViewDrawn(*Level, Player);
    }
  }
  // The player presses "Interact" for a frame; his interaction then holds the door's slot.
  void PressInteract(const FGloam3CActionData& _Target) {
    const FName Interact(TEXT("Interact"));
    Actions->Analog[Interact] = 1.f;
    Tick();
    Actions->Analog.erase(Interact);
    EXPECT_EQ(Hero->m3CComponentManager->Controller->InteractionName, Interact) << "the interaction the input prepared";
    for (INT Frames = 0; Frames < 15 && !Picking() && !Approaching(); ++Frames) Tick();
    FGloam3CInteractionRequest* Request = GetInteractionRequest(Hero->m3CComponentManager->Controller);
    ASSERT_TRUE(Request);
    EXPECT_EQ(Request->Current.mTargetActor, _Target.mTargetActor) << "the door is what he uses";
    Ticket = Request->Ticket;
    ASSERT_TRUE(Ticket) << "the interaction state holds the door's slot";
  }
  INT MoveKind() const { return Hero->m3CComponentManager->Controller ? Hero->m3CComponentManager->Controller->CurrentMoveKind : -1; }
  UGSOBActionPicklockingPlayerNode* Node() const {
    return Cast<UGSOBActionPicklockingPlayerNode>(UObject::StaticFindObject(UGSOBActionPicklockingPlayerNode::StaticClass(), nullptr,
                                                                            TEXT("GloamSmartObjects.LockedDoorTree.PickLock")));
  }
  UBOOL FindFlow(UGSOBehaviorTreeInstance*& _Instance, UGSOBehaviorExecutionStack*& _Stack) const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(Door->mSystemComponent->mLogicImplementor);
    return Trees && Trees->FindFlowBySource(Hero, _Instance, _Stack);
  }
  FPicklockFrame* Picking() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return FindFlow(Instance, Stack) && Node() ? Node()->FindPicklockFrame(Stack) : nullptr;
  }
  template <class T> T* TreeNode(const TCHAR* _Path) const {
    return Cast<T>(UObject::StaticFindObject(T::StaticClass(), nullptr, _Path));
  }
  FGSOPlayerApproachFrame* Approaching() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    auto* Approach = TreeNode<UGSOBActionInteractantPlayerApproachPlayAnim>(TEXT("GloamSmartObjects.LockedDoorTree.Approach"));
    return FindFlow(Instance, Stack) && Approach ? Approach->FindApproachFrame(Stack) : nullptr;
  }
  FGSOPlayerExitFrame* Exiting() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    auto* Exit = TreeNode<UGSOBActionInteractantPlayerExit>(TEXT("GloamSmartObjects.LockedDoorTree.Exit"));
    return FindFlow(Instance, Stack) && Exit ? Exit->FindExitFrame(Stack) : nullptr;
  }
  void EndHeroAnimation(const TCHAR* _State) { ::EndHeroAnimation(Door, Hero, _State); }
  UGSOConfigSubDataAction* PickLockEntry() const {
    return TreeNode<UGSOConfigSubDataAction>(TEXT("GloamSmartObjects.LockedDoorTemplate.System.PickLock"));
  }
  // The approach's timeline runs out; the hero's approach animation ends; the picking starts.
  void WalkUp() {
    ASSERT_TRUE(Approaching()) << "Interact started the approach";
    for (INT Frames = 0; Frames < 90 && Approaching()->mElapsed < Approaching()->mCompletion + Frame; ++Frames) Tick();
    EndHeroAnimation(TEXT("Lockpick_Rest"));
    Tick(2);
    ASSERT_TRUE(Approaching()) << "the approach waits for its own animation only";
    EndHeroAnimation(TEXT("LockPick_Approach"));
    for (INT Frames = 0; Frames < 10 && !Picking(); ++Frames) Tick();
    EXPECT_FALSE(Approaching());
  }
  // The exit's timeline runs out and its animation ends: the flow is done.
  void WalkOut() {
    for (INT Frames = 0; Frames < 10 && !Exiting(); ++Frames) Tick();
    ASSERT_TRUE(Exiting()) << "the exit follows the picking";
    EXPECT_FALSE(IsHeroInLocomotionState(Hero)) << "still in the interaction's hold";
    for (INT Frames = 0; Frames < 60 && Exiting()->mElapsed < Exiting()->mCompletion + Frame; ++Frames) Tick();
    Tick(2);
    EXPECT_TRUE(IsHeroInLocomotionState(Hero)) << "the exit's last phase gave him his locomotion (1)";
    EndHeroAnimation(TEXT("LockPick_Exit"));
    for (INT Frames = 0; Frames < 10 && Exiting(); ++Frames) Tick();
    EXPECT_FALSE(Exiting());
  }
  // The hero's animation tree ends the state the picking asked for last.
  void EndAnimation(FName _State) {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    ASSERT_TRUE(FindFlow(Instance, Stack));
    auto* Notify = ConstructObject<UAnimNotify_OnAnimEndEvent>(UObject::GetTransientPackage());
    Notify->mAnimEventName = _State;
    Node()->OnInteractantAnimEnd(_State, Notify, Instance, Stack);
  }
  void AimAt(FLOAT _Degrees) { Actions->AimAt(_Degrees); }
  void Trigger(FLOAT _Value) { Actions->Trigger(_Value); }
  // One tumbler: the pick turned onto its target zone, the trigger held, let go.
  void PickCurrentTumbler() {
    FPicklockFrame* Run = Picking();
    ASSERT_TRUE(Run);
    const INT Tumbler = Run->mCurrentTumbler;
    AimAt(Run->mTargetAngles[Tumbler]);
    for (INT Frames = 0; Frames < 30 && !(Picking()->mTargetZoneFlags & PICKZONE_OnZone); ++Frames) Tick();
    ASSERT_TRUE(Picking()->mTargetZoneFlags & PICKZONE_OnZone) << "tumbler " << Tumbler;
    Trigger(1.f);
    for (INT Frames = 0; Frames < 30 && Picking() && Picking()->mCurrentTumbler == Tumbler; ++Frames) Tick();
    Trigger(0.f);
    ASSERT_TRUE(Picking());
    ASSERT_NE(Picking()->mCurrentTumbler, Tumbler);
    EndAnimation(Node()->mTumblerSetAnimState);
    Tick();
  }
  INT IntProperty(const TCHAR* _Name) const { return GetDoorIntProperty(Door, _Name); }
  FLOAT FloatProperty(const TCHAR* _Name) const { return GetDoorFloatProperty(Door, _Name); }
  UBOOL IsUnlocked() const { return IsDoorUnlocked(Door); }

  // The player walks up: the targeting offers the door's lock before he presses.
  void ApproachAndPick() {
    UBOOL bOffered = FALSE;
    FGloam3CActionData Target;
    for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
      Tick();
      bOffered = Hero->mTargetingComponent && Hero->mTargetingComponent->FindInteractionTarget(FName(TEXT("Interact")), Target) &&
                 Target.mTargetActor == Door && Target.mContextualActionName == FName(TEXT("CA_PickLockEnter"));
    }
    ASSERT_TRUE(bOffered) << "the door's lock is offered to the hero";
    PressInteract(Target);
    ASSERT_NO_FATAL_FAILURE(WalkUp());
    ASSERT_TRUE(Picking()) << "the picking follows the approach";
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamSmartObject* Door = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  FLockPickTestMap Map;
  ULockPickTestActionMap* Actions = nullptr;
  ULockPickTestWitness* Witness = nullptr;
  ULockPickTestReceiver* Receiver = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
  UGSOInteractionSlotTicket* Ticket = nullptr;
  FLOAT BlindDuration = 0.f;
};

TEST_F(TestMapLockedDoorTest, TheHeroPicksTheThreeTumblersAndTheDoorOpens) {
  FGFxCallRecorder Recorder;
  // The shipped HUD, whose lock-pick widget shows the lock.
  FShippedHUDConfig ShippedHUD;
  ASSERT_TRUE(ShippedHUD.bLoaded);
  Player->ClientSetHUD(Game->HUDType);
  ASSERT_TRUE(Cast<AGloamUIHUD>(Player->myHUD));
  // 30 units farther than the lock's zone reaches (200 from its point on the panel's face).
  Hero->SetLocation(FVector(0.f, -665.f, Hero->Location.Z));
  ASSERT_NO_FATAL_FAILURE(ApproachAndPick());
  // He walked to the zone's edge, his eyes 100 above its floor, and was blinded once on the way.
  EXPECT_NEAR(Hero->Location.X, 0.f, 2.f);
  EXPECT_NEAR(Hero->Location.Y, -695.f, 2.f);
  const UGloamHeadHeightComponent* Eyes = Hero->mHeadHeightComponent;
  ASSERT_TRUE(Eyes);
  EXPECT_TRUE(Eyes->IsHeightOverrideActive(HEIGHTSOURCE_Interaction));
  EXPECT_NEAR(Eyes->mOverrides[HEIGHTSOURCE_Interaction].Height, 100.f, 2.f);
  // The 30 units at the hero's pace of 200 stretched the timeline by 0.15 of its half second of
  // room; the blinding lasts the timeline's end less its blind end (0.3 of it), the hold and the
  // blend in and out.
  const FLOAT Completion = 1.f + 0.5f * 30.f / 200.f;
  EXPECT_NEAR(BlindDuration, 0.7f * Completion + 0.05f + 2.f * 0.1f, 0.01f);
  // Both hands on the lock, blended over the hands' phase (0.3 of the timeline), still blending.
  const UGloamDreskHandsComponent* Hands = Hero->mHandsComponent;
  ASSERT_TRUE(Hands);
  for (const FGloamHandRecord& Hand : Hands->Hands) {
    EXPECT_EQ(Hand.SmartObjectHandUse.mFlags, 10u);
    EXPECT_NEAR(Hand.SmartObjectHandUse.mBlendOutTime, 0.3f, 0.001f);
  }
  EXPECT_EQ(MoveKind(), GLOAM_PlayerInteractionMoveKind) << "while he picks";
  // The HUD's lock-pick widget shows the row: a clip per tumbler, the worked one selected and each
  // picked one completed.
  UGloamUILockpick* Row = Game->UIComponentManager->GetComponent<UGloamUILockpick>(GLOAMUI_Lockpick);
  ASSERT_TRUE(Row && Row->mClip && Row->mTumblerHolder) << "the widget is bound and its row built";
  std::vector<std::wstring> Attached;
  for (const auto& Call : Row->mTumblerHolder->GetValue()->GetCalls())
    if (Call.Operation == L"AttachMovie") Attached.push_back(Call.Member + L":" + Call.Value.String);
  EXPECT_EQ(Attached, (std::vector<std::wstring>{L"tumble_0:Tumbler", L"tumble_1:Tumbler", L"tumble_2:Tumbler"}));
  const auto Label = [Row](INT _Index) {
    UGFxObject* Clip = Row->GetTumblerClip(_Index);
    return Clip ? Clip->GetCurrentLabel() : FString(TEXT("(none)"));
  };
  EXPECT_EQ(Label(0), FString(TEXT("_Selected")));
  for (INT Tumbler = 0; Tumbler < 3; ++Tumbler) {
    ASSERT_NO_FATAL_FAILURE(PickCurrentTumbler());
    if (Tumbler == 2) break;
    EXPECT_EQ(Label(Tumbler), FString(TEXT("_Completed"))) << Tumbler;
    EXPECT_EQ(Label(Tumbler + 1), FString(TEXT("_Selected"))) << Tumbler;
  }
  // The node hands the hero back to the plain interaction (kind 12); his exit takes him out, and
  // the interaction's state ends with the tree: he is back in locomotion, no move kind held.
  for (INT Frames = 0; Frames < 10 && Picking(); ++Frames) Tick();
  EXPECT_FALSE(Picking());
  ASSERT_NO_FATAL_FAILURE(WalkOut());
  Tick(2);
  EXPECT_EQ(MoveKind(), 0) << "after";
  EXPECT_FALSE(Eyes->IsHeightOverrideActive(HEIGHTSOURCE_Interaction)) << "the exit gave him his eyes back";
  for (const FGloamHandRecord& Hand : Hands->Hands) {
    EXPECT_EQ(Hand.SmartObjectHandUse.mFlags & FGloamSmartObjectHandUse::HANDUSE_BlendOut, 0u) << "the exit's hands blend once";
  }
  EXPECT_TRUE(IsUnlocked());
  EXPECT_EQ(Witness->Succeeded, 1);
  ASSERT_EQ(Receiver->Picked.size(), 1u);
  EXPECT_EQ(Receiver->Picked[0].Lock, Door);
  EXPECT_FALSE(Receiver->Picked[0].bFocusUsed);
  EXPECT_FLOAT_EQ(Receiver->Picked[0].TimeSpent, FloatProperty(TEXT("mTimeSpent")));

  // The row's two contextual actions follow the option of its mode: lock picking's, then frame
  // search's.
  auto* Prompts = Game->UIComponentManager->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions);
  ASSERT_TRUE(Prompts);
  FPlatformProfileSettingsData& Profile = UPlatformManager::Get()->GetProfileSettingsData();
  const DWORD SavedFlags = Profile.HudFlagsB;
  Profile.HudFlagsB = (Profile.HudFlagsB & ~PROFILE_Picklock) | PROFILE_SearchFrame;
  const auto Enabled = [Prompts](const TCHAR* _Name) {
    const FContextualActionEntry* Entry = Prompts->FindEntry(FName(_Name));
    return Entry && Entry->bEnabled;
  };
  Row->SetTumblers(0, 1);
  EXPECT_FALSE(Enabled(TEXT("CA_PickLockTumbler")));
  EXPECT_FALSE(Enabled(TEXT("CA_InteractPullSwitch")));
  Row->SetTumblers(1, 1);
  EXPECT_TRUE(Enabled(TEXT("CA_PickLockTumbler")));
  EXPECT_TRUE(Enabled(TEXT("CA_InteractPullSwitch")));
  Profile.HudFlagsB = SavedFlags;
  Row->Close(FALSE);
}

TEST_F(TestMapLockedDoorTest, LeftAfterOneTumblerTheLockResumesFromItsProperties) {
  ASSERT_NO_FATAL_FAILURE(ApproachAndPick());
  ASSERT_NO_FATAL_FAILURE(PickCurrentTumbler());
  // He leaves: his interaction asks the door to cancel it and gives its slot back.
  Door->RequestInteractionCancellation(Ticket, 1, 2);
  Tick(3);
  Door->ReleaseInteractionSlot(Hero, Ticket);
  Ticket = nullptr;
  Tick(2);
  EXPECT_FALSE(Picking());
  // The cancel takes him out as an exit does (its eyes back), then he leaves the interaction.
  auto* CancelExit = TreeNode<UGSOBActionInteractantPlayerExit>(TEXT("GloamSmartObjects.LockedDoorTree.CancelExit"));
  ASSERT_TRUE(CancelExit);
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  for (INT Frames = 0; Frames < 40 && FindFlow(Instance, Stack) && CancelExit->FindExitFrame(Stack); ++Frames) Tick();
  Tick(4);
  EXPECT_FALSE(Hero->mHeadHeightComponent->IsHeightOverrideActive(HEIGHTSOURCE_Interaction));
  EXPECT_EQ(MoveKind(), 0) << "he left the interaction";
  EXPECT_FALSE(IsUnlocked());
  EXPECT_EQ(IntProperty(TEXT("mTumblerLocked")), 0x6);
  EXPECT_EQ(IntProperty(TEXT("mRemainingAttempts")), 3);
  EXPECT_TRUE(Receiver->Picked.empty());
  ASSERT_NO_FATAL_FAILURE(ApproachAndPick());
  EXPECT_EQ(Picking()->mCurrentTumbler, 1);
  EXPECT_EQ(Picking()->mRemainingAttempts, 3);
  EXPECT_EQ(Picking()->mTumblerLocked[0], 0);
}

// Without approach data the approach is in place: without an animation (length 0) a timeline of
// 1 s that waits for no notify, and no walk, where a zero target would take him to the world's
// origin.
TEST_F(TestMapLockedDoorTest, WithoutApproachDataTheHeroApproachesInPlace) {
  UGSOConfigSubDataAction* Entry = PickLockEntry();
  auto* Approach = TreeNode<UGSOBActionInteractantPlayerApproachPlayAnim>(TEXT("GloamSmartObjects.LockedDoorTree.Approach"));
  ASSERT_TRUE(Entry && Approach);
  struct FRestore {
    UGSOConfigSubDataAction* Entry;
    UGSOBActionInteractantPlayerApproachPlayAnim* Approach;
    FName AnimId;
    ~FRestore() {
      Entry->mHasApproachData = TRUE;
      Approach->mAnimId = AnimId;
    }
  } Restore{Entry, Approach, Approach->mAnimId};
  Entry->mHasApproachData = FALSE;
  Approach->mAnimId = NAME_None;
  const FVector Start = Hero->Location;
  UBOOL bOffered = FALSE;
  FGloam3CActionData Target;
  for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
    Tick();
    bOffered = Hero->mTargetingComponent && Hero->mTargetingComponent->FindInteractionTarget(FName(TEXT("Interact")), Target);
  }
  ASSERT_TRUE(bOffered);
  ASSERT_NO_FATAL_FAILURE(PressInteract(Target));
  ASSERT_TRUE(Approaching());
  EXPECT_FLOAT_EQ(Approaching()->mCompletion, 1.f);
  EXPECT_FALSE(Approaching()->mbHasTarget);
  UBOOL bMoved = FALSE;
  INT Frames = 0;
  for (; Frames < 40 && Approaching(); ++Frames) {
    Tick();
    bMoved |= IsHeroInScriptedMoveState(Hero);
  }
  EXPECT_NEAR(Frames, 31, 2) << "done at its 1 s, no notify awaited";
  EXPECT_FALSE(bMoved) << "no target, no walk";
  EXPECT_NEAR(Hero->Location.X, Start.X, 1.f);
  EXPECT_NEAR(Hero->Location.Y, Start.Y, 1.f);
  EXPECT_TRUE(Picking()) << "the picking follows at once";
}

}  // namespace
