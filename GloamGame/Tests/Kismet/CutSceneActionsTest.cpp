// Cut scenes: what they lock and free, the HUD they hide, the move onto their mark, the camera's
// transition, a stop before the end; the socket actions of matinees; the hero's matinee stand-in.
#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamCameraAimComponent.h"
#include "GloamActionMapManager.h"
#include "GloamCamera.h"
#include "GloamCameraTransitions.h"
#include "GloamInterpAction_SocketObject.h"
#include "GloamInterpActor_Hero.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_CutScene.h"
#include "GloamSeqAct_ReleaseCamera.h"
#include "GloamUIComponentManager.h"
#include "GloamUIStaminaComponent.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnTargetPoint.h"
#include "UnWorld.h"
#include "WorldLifeTestSupport.h"

namespace {

// The five groups of FreeGroups, followed by three that a cut scene can lock: Camera, Dash and
// Move. The fixture gives each of the eight an action, so that locks can be asked for by group.
const TCHAR* const AllGroups[] = {TEXT("DebugFreeCamera"), TEXT("DebugFreeCameraAltControl"), TEXT("TakedownToDrag"),
                                  TEXT("Cinematics"), TEXT("PopUpSystem"), TEXT("Camera"), TEXT("Dash"), TEXT("Move")};
// The groups that must stay usable while a cut scene runs.
const TCHAR* const FreeGroups[] = {TEXT("DebugFreeCamera"), TEXT("DebugFreeCameraAltControl"), TEXT("TakedownToDrag"),
                                   TEXT("Cinematics"), TEXT("PopUpSystem")};

class CutSceneActionsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    Sequence = ConstructObject<USequence>(Level->GetLevel());
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 300, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Player = Hero->GetGloamPlayerController();
    ASSERT_TRUE(Player);
    // The loop below writes into the manager's maps, so it has to exist first; a player that
    // already has one keeps it.
    if (!Player->mActionMapManager) Player->InitInputSystem();
    ASSERT_TRUE(Player->mActionMapManager);
    // One action per group, named after it.
    for (const TCHAR* Group : AllGroups) {
      Player->mActionMapManager->mActionMap.Set(FName(Group), FGloamActionMapEntry());
      Player->mActionMapManager->mGroupMap.Set(FName(Group), TArray<FName>{FName(Group)});
    }
  }
  template <class T> T* Make() {
    T* Object = ConstructObject<T>(Sequence);
    Sequence->AddSequenceObject(Object);
    return Object;
  }
  // Sets one input as the only live one and activates at once. The impulse stays set afterwards,
  // so the next Update still sees it and only then clears it.
  static void Fire(USequenceOp* _Op, INT _Input) {
    for (FSeqOpInputLink& Link : _Op->InputLinks) Link.bHasImpulse = 0;
    _Op->InputLinks(_Input).bHasImpulse = 1;
    _Op->Activated();
  }
  // The next frame's update, its impulses handled.
  static UBOOL Update(USequenceOp* _Op) {
    // The update comes before the clearing, because the action may still need the impulse of the
    // Fire before it. TRUE means that the action has finished.
    const UBOOL bDone = _Op->UpdateOp(0.1f);
    for (FSeqOpInputLink& Link : _Op->InputLinks) Link.bHasImpulse = 0;
    return bDone;
  }
  UBOOL IsLocked(const TCHAR* _Group) const { return Player->mActionMapManager->IsGroupLocked(FName(_Group)); }
  // Gives null when the hero has no component manager. The tests fetch the move again whenever
  // they look at it instead of holding on to it across updates.
  FGloam3CScriptedMove* ScriptedMove() const {
    return Hero->m3CComponentManager ? GetScriptedMove(Hero->m3CComponentManager->Controller) : nullptr;
  }

  AGloamGameInfo* Game = nullptr;
  USequence* Sequence = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
};

TEST_F(CutSceneActionsTest, StartLeavesTheFiveGroupsUsableAndStopFreesOnlyItsOwnLevel) {
  // A level-script lock from before the cut scene.
  Player->mActionMapManager->LockGroup(FName(TEXT("Dash")), 3);
  auto* Action = Make<UGloamSeqAct_CutScene>();
  Fire(Action, 0);
  EXPECT_TRUE(Player->mControllerFlags & PCFLAG_CutScene);
  for (const TCHAR* Group : FreeGroups) EXPECT_FALSE(IsLocked(Group)) << Group;
  EXPECT_TRUE(IsLocked(TEXT("Camera")));
  EXPECT_TRUE(IsLocked(TEXT("Move")));
  // Without a target it finishes as soon as it has entered.
  EXPECT_TRUE(Update(Action));
  EXPECT_TRUE(Action->OutputLinks(0).bHasImpulse);

  // The stop works within its own activation: the flag and the locks are checked before any update
  // has run.
  Fire(Action, 1);
  EXPECT_FALSE(Player->mControllerFlags & PCFLAG_CutScene);
  EXPECT_FALSE(IsLocked(TEXT("Move")));
  EXPECT_FALSE(IsLocked(TEXT("Camera")));
  // Still held by the lock from before the start. A stop that cleared the group's locks altogether
  // would free Dash here.
  EXPECT_TRUE(IsLocked(TEXT("Dash")));
  // The stop's own activation ends without reporting the hero in place again.
  Action->OutputLinks(0).bHasImpulse = 0;
  EXPECT_TRUE(Update(Action));
  EXPECT_FALSE(Action->OutputLinks(0).bHasImpulse);

  // The interactive kind keeps the look free.
  auto* Interactive = Make<UGloamSeqAct_CutSceneInteractive>();
  Fire(Interactive, 0);
  EXPECT_FALSE(IsLocked(TEXT("Camera")));
  EXPECT_TRUE(IsLocked(TEXT("Move")));
}

TEST_F(CutSceneActionsTest, TheHUDIsHiddenFromEnteringUntilTheStopShowsItAgain) {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  ASSERT_TRUE(UI);
  auto* Stamina = Cast<UGloamUIComponent>(UI->GetComponent(GLOAMUI_Stamina));
  // A component the manager already has is used as it is; otherwise one is registered, so there is
  // something whose hiding can be seen.
  if (!Stamina) Stamina = UI->RegisterComponent(UGloamUIStaminaComponent::StaticClass(), GLOAMUI_Stamina);
  ASSERT_TRUE(Stamina);
  auto* Action = Make<UGloamSeqAct_CutScene>();
  // Both flags are needed for the round trip: one hides the HUD on entering, the other brings it
  // back at the stop.
  Action->mCutSceneFlags = UGloamSeqAct_CutScene::bHideHUD | UGloamSeqAct_CutScene::bShowHUD;
  Fire(Action, 0);
  // Not before the entering steps run.
  EXPECT_FALSE(Stamina->IsHidden());
  // The hiding belongs to the update and not to the activation, and with no target the same update
  // also finishes the action.
  EXPECT_TRUE(Update(Action));
  EXPECT_TRUE(Stamina->IsHidden());
  EXPECT_EQ(UI->UIState, UIState_None);
  // Showing the HUD again does not wait for an update; it has happened by the time the stop's
  // activation returns.
  Fire(Action, 1);
  EXPECT_FALSE(Stamina->IsHidden());
  EXPECT_EQ(UI->UIState, UIState_Game);
}

TEST_F(CutSceneActionsTest, TheMoveOntoTheMarkFillsTheHerosMoveRequestAndTheViewOffset) {
  ASSERT_TRUE(ScriptedMove());
  ASSERT_TRUE(Hero->mCameraAimComponent);
  // A yaw of 16384 is a quarter turn, with 65536 units to the full circle. It differs from zero,
  // so a rotation that was never copied would show.
  AActor* Mark = Level->Spawn(ATargetPoint::StaticClass(), FVector(50, 60, 70), FRotator(0, 16384, 0));
  ASSERT_TRUE(Mark);
  for (const UBOOL bMoveFlag : {FALSE, TRUE}) {
    auto* Action = Make<UGloamSeqAct_CutScene>();
    Action->mHeroTarget = Mark;
    Action->mMoveDuration = 0.75f;
    Action->mPitchOffset = 10.f;
    if (bMoveFlag) Action->mCutSceneFlags |= UGloamSeqAct_CutScene::bMoveFlag;
    Fire(Action, 0);
    // Unlike a cut scene without a target, this one has asked for a move and goes on running for
    // one more update.
    EXPECT_FALSE(Update(Action));
    const FGloam3CScriptedMove* Move = ScriptedMove();
    EXPECT_EQ(Move->TargetLocation, FVector(50, 60, 70));
    EXPECT_EQ(Move->TargetRotation, FRotator(0, 16384, 0));
    EXPECT_EQ(Move->Duration, 0.75f);
    // The mask 0xB looks at bits 0, 1 and 3 and ignores the rest. Bits 0 and 3 are set either way,
    // giving 0x9; bMoveFlag adds bit 1, giving 0xB.
    EXPECT_EQ(Move->MoveFlags & 0xB, bMoveFlag ? 0xBu : 0x9u);
    // 10 degrees are 10 * 65536 / 360 = 1820.4 rotation units, stored as 1820. The current and the
    // target offset both get the value.
    EXPECT_EQ(Hero->mCameraAimComponent->AimOffset, FRotator(1820, 0, 0));
    EXPECT_EQ(Hero->mCameraAimComponent->TargetAimOffset, FRotator(1820, 0, 0));
    // The hero is not held, so nothing runs the move: the next update finishes.
    EXPECT_TRUE(Update(Action));
    EXPECT_TRUE(Action->OutputLinks(0).bHasImpulse);
    // Finishing sets this mode. The test of an early stop relies on that when it checks that its
    // own mode was left alone.
    EXPECT_EQ(Hero->mCameraAimComponent->RotationMode, AIMROTATION_PawnYaw);
    // Ends the cut scene, so the second pass does not start inside the first one.
    Fire(Action, 1);
  }
}

TEST_F(CutSceneActionsTest, TheFinishingTransitionIsForcedOnlyWithItsFlag) {
  AGloamCamera* Camera = Level->GetWorld()->SpawnActor<AGloamCamera>();
  ASSERT_TRUE(Camera);
  if (!Camera->mTransitionManager) Camera->mTransitionManager = ConstructObject<UGloamCameraTransitionManager>(Camera);
  Player->GameCamera = Camera;
  auto* Parameters = ConstructObject<UGloamCameraTransitionParameters>(Sequence);
  for (const UBOOL bForce : {FALSE, TRUE}) {
    // Without this, the armed flag left by the first pass would satisfy the check in the second.
    Camera->mTransitionManager->mManagerFlags = 0;
    // Set by hand so that the check after Fire can show the start taking the camera back.
    Camera->mCameraFlags |= AGloamCamera::CAMFLAG_Released;
    auto* Action = Make<UGloamSeqAct_CutScene>();
    Action->mTransitionParameters = Parameters;
    if (bForce) Action->mCutSceneFlags |= UGloamSeqAct_CutScene::bForceTransition;
    Fire(Action, 0);
    EXPECT_FALSE(Camera->mCameraFlags & AGloamCamera::CAMFLAG_Released);
    EXPECT_TRUE(Update(Action));
    EXPECT_TRUE(Camera->mTransitionManager->mManagerFlags & UGloamCameraTransitionManager::MANAGER_OverrideArmed);
    // Both passes arm the override; only the one with bForceTransition also leaves a change
    // pending.
    EXPECT_EQ(Camera->mTransitionManager->IsChangePending(), bForce);
    Fire(Action, 1);
  }
}

TEST_F(CutSceneActionsTest, ReleasingTheCameraMarksItAndRequestsItsTransitionOnInputZeroOnly) {
  AGloamCamera* Camera = Level->GetWorld()->SpawnActor<AGloamCamera>();
  ASSERT_TRUE(Camera);
  if (!Camera->mTransitionManager) Camera->mTransitionManager = ConstructObject<UGloamCameraTransitionManager>(Camera);
  Player->GameCamera = Camera;
  auto* Release = Make<UGloamSeqAct_ReleaseCamera>();
  // Adds an input 1 that can be fired, to show that the action ignores every impulse but the one
  // on input 0.
  Release->AddInputLink(TEXT("Other"));
  Fire(Release, 1);
  EXPECT_FALSE(Camera->mCameraFlags & AGloamCamera::CAMFLAG_Released);
  Fire(Release, 0);
  EXPECT_TRUE(Camera->mCameraFlags & AGloamCamera::CAMFLAG_Released);
  // Without transition parameters the camera is released, but no override is armed.
  EXPECT_FALSE(Camera->mTransitionManager->mManagerFlags & UGloamCameraTransitionManager::MANAGER_OverrideArmed);
  Release->mTransitionParameters = ConstructObject<UGloamCameraTransitionParameters>(Sequence);
  // The camera is already released here. Firing again keeps it so and arms the override, now that
  // there are parameters.
  Fire(Release, 0);
  EXPECT_TRUE(Camera->mTransitionManager->mManagerFlags & UGloamCameraTransitionManager::MANAGER_OverrideArmed);
  EXPECT_TRUE(Camera->mCameraFlags & AGloamCamera::CAMFLAG_Released);
}

TEST_F(CutSceneActionsTest, AStopBeforeTheEndFinishesWithoutMovingTheHeroOrResettingTheView) {
  AActor* Mark = Level->Spawn(ATargetPoint::StaticClass(), FVector(50, 60, 70), FRotator());
  ASSERT_TRUE(Mark && ScriptedMove() && Hero->mCameraAimComponent);
  auto* Action = Make<UGloamSeqAct_CutScene>();
  Action->mHeroTarget = Mark;
  // Held back until the hero is passive, which he never is here.
  Action->mCutSceneFlags = UGloamSeqAct_CutScene::bRequirePassive;
  Fire(Action, 0);
  EXPECT_FALSE(Update(Action));
  EXPECT_FALSE(Action->mCutSceneFlags & UGloamSeqAct_CutScene::bEntered);
  // A mode that a normal finish would replace with AIMROTATION_PawnYaw, so finding it unchanged
  // shows that the view was not reset.
  Hero->mCameraAimComponent->RotationMode = AIMROTATION_Free;
  // The stop reaches the running action.
  Action->InputLinks(1).bHasImpulse = 1;
  EXPECT_TRUE(Update(Action));
  EXPECT_FALSE(Player->mControllerFlags & PCFLAG_CutScene);
  EXPECT_FALSE(Action->mCutSceneFlags & UGloamSeqAct_CutScene::bMoveStarted);
  EXPECT_NE(ScriptedMove()->TargetLocation, Mark->Location);
  EXPECT_EQ(Hero->mCameraAimComponent->RotationMode, AIMROTATION_Free);
  // A stop before entering still reports through output 0, so whatever is linked there does run.
  EXPECT_TRUE(Action->OutputLinks(0).bHasImpulse);
  EXPECT_FALSE(IsLocked(TEXT("Move")));
}

TEST_F(CutSceneActionsTest, TheHideActionTakesOnlyWhatSitsExactlyAtTheSocket) {
  auto* Actor = Cast<ASkeletalMeshActor>(Level->Spawn(ASkeletalMeshActor::StaticClass(), FVector(), FRotator()));
  ASSERT_TRUE(Actor && Actor->SkeletalMeshComponent);
  auto* Mesh = ConstructObject<USkeletalMesh>(Sequence);
  Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  Mesh->AddBone(FName(TEXT("Hand")), FName(TEXT("Root")), FVector(0, 0, 50));
  // The socket sits at (1, 2, 3) from the Hand bone with a yaw of 100. The items below repeat
  // these numbers to count as sitting at it.
  ASSERT_TRUE(Mesh->AddSocket(FName(TEXT("HandSocket")), FName(TEXT("Hand")), FVector(1, 2, 3), FRotator(0, 100, 0)));
  Actor->SkeletalMeshComponent->SkeletalMesh = Mesh;
  // Attaches an item to the bone, not to the socket, by filling the fields directly. Only its
  // offset and rotation can therefore tell whether it sits at the socket.
  auto Attach = [&](const FVector& _Offset) {
    AActor* Item = Level->Spawn(ATargetPoint::StaticClass(), FVector(), FRotator());
    Item->bHidden = 0;
    Item->Base = Actor;
    Item->BaseBoneName = FName(TEXT("Hand"));
    Item->RelativeLocation = _Offset;
    Item->RelativeRotation = FRotator(0, 100, 0);
    Actor->Attached.AddItem(Item);
    return Item;
  };
  AActor* AtSocket = Attach(FVector(1, 2, 3));
  // Off by 0.001 on Z alone, and that is enough to be left visible: the match allows no such
  // tolerance.
  AActor* Off = Attach(FVector(1, 2, 3.001f));
  auto* Component = ConstructObject<UStaticMeshComponent>(Actor);
  // The second way to be attached: a component names the socket itself, with no offset, and is
  // hidden through HiddenGame instead of bHidden.
  Actor->SkeletalMeshComponent->Attachments.AddItem(FSkelMeshAttachment{.Component = Component, .BoneName = FName(TEXT("HandSocket")), .RelativeLocation = FVector(0.f, 0.f, 0.f), .RelativeRotation = FRotator(0, 0, 0)});

  auto* Data = ConstructObject<UInterpGroupInst>(Sequence);
  Data->GroupActor = Actor;
  // The track instance is constructed inside Data, and this outer is its only link to the actor
  // that Execute has to find.
  auto* TrackInst = ConstructObject<UInterpTrackInstAction>(Data);
  auto* Hide = ConstructObject<UGloamInterpAction_HideSocketObject>(Sequence);
  Hide->mSocketName = FName(TEXT("HandSocket"));
  Hide->Execute(nullptr, TrackInst);
  EXPECT_TRUE(AtSocket->bHidden);
  EXPECT_FALSE(Off->bHidden);
  EXPECT_TRUE(Component->HiddenGame);
  auto* Show = ConstructObject<UGloamInterpAction_ShowSocketObject>(Sequence);
  Show->mSocketName = FName(TEXT("HandSocket"));
  Show->Execute(nullptr, TrackInst);
  EXPECT_FALSE(AtSocket->bHidden);
  EXPECT_FALSE(Component->HiddenGame);
}

TEST_F(CutSceneActionsTest, TheHerosMatineeStandInIsHiddenFromItsFirstFrame) {
  auto* StandIn = Cast<AGloamInterpActor_Hero>(Level->Spawn(AGloamInterpActor_Hero::StaticClass(), FVector(), FRotator()));
  ASSERT_TRUE(StandIn && StandIn->SkeletalMeshComponent);
  // Checked straight after the spawn, before any tick or matinee action has run.
  EXPECT_TRUE(StandIn->SkeletalMeshComponent->HiddenGame);
}

}  // namespace
