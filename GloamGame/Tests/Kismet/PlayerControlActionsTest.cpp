// The player-control level actions: what the lock action locks and frees on the hero's action map.
#include "GloamActionMapManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_LockActions.h"
#include "GloamSeqAct_PlayerLookAt.h"
#include "GloamCamera.h"
#include "GloamCameraModifiers.h"
#include "TestLevelBuilder.h"
#include "UnSequence.h"
#include "UnSequenceVariables.h"

#include <gtest/gtest.h>

namespace {

// Fires the lock and look-at level actions by hand on a small level and reads back what they
// changed. SetUp gives the hero's controller an action map with four groups, and the tests ask
// that same map, so a lock set through the controller shows up in Locked. MakeAction links the
// hero to an action and Run picks the input: 0 locks, 1 unlocks. The look-at test skips both
// helpers and fills Targets itself.
class PlayerControlActionsTest : public testing::Test {
protected:
  void SetUp() override {
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    auto* Player = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(Player);
    Map = ConstructObject<UGloamActionMapManager>(Player);
    Player->mActionMapManager = Map;
    AddGroup(TEXT("Moves"), {TEXT("Move_Forward"), TEXT("Dash")});
    AddGroup(TEXT("Camera"), {TEXT("Camera_Yaw")});
    AddGroup(TEXT("GameMenu"), {TEXT("Pause")});
    AddGroup(TEXT("PopUpSystem"), {TEXT("PopUp_Accept")});
    Sequence = ConstructObject<USequence>(Level.GetLevel());
    Level.GetLevel()->GameSequences.AddItem(Sequence);
  }
  // Gives every action a value of 0 in the map before the group lists it, so "Moves" ends up as a
  // group of two known actions, Move_Forward and Dash.
  void AddGroup(const TCHAR* _Group, std::initializer_list<const TCHAR*> _Actions) {
    TArray<FName> Names;
    for (const TCHAR* Action : _Actions) {
      Map->SetActionValue(FName(Action), 0.f);
      Names.AddItem(FName(Action));
    }
    Map->mGroupMap.Set(FName(_Group), Names);
  }
  // The hero reaches the action through the variable linked to its "Target" connector, not through
  // a field. Action and variable are both created in Sequence and added to it.
  UGloamSeqAct_LockActions* MakeAction(std::initializer_list<FGloamActionLockEntry> _Entries, UBOOL _bAllExcept) {
    auto* Action = ConstructObject<UGloamSeqAct_LockActions>(Sequence);
    Sequence->AddSequenceObject(Action);
    for (const FGloamActionLockEntry& Entry : _Entries) Action->mLockEntries.AddItem(Entry);
    Action->bAllExcept = _bAllExcept ? 1 : 0;
    auto* Target = ConstructObject<USeqVar_Object>(Sequence);
    Target->ObjValue = Hero;
    Sequence->AddSequenceObject(Target);
    Action->LinkVariable(TEXT("Target"), Target);
    return Action;
  }
  // Clears the impulse of every input first, because the tests run one action twice: an impulse
  // left on input 0 would otherwise stand beside the one on input 1.
  void Run(UGloamSeqAct_LockActions* _Action, INT _Input) {
    for (FSeqOpInputLink& Link : _Action->InputLinks) Link.bHasImpulse = 0;
    _Action->InputLinks(_Input).bHasImpulse = 1;
    _Action->Activated();
  }
  UBOOL Locked(const TCHAR* _Action) { return Map->IsActionLocked(FName(_Action)); }
  // Without an action name the entry holds NAME_None and stands for the whole group: an entry for
  // "Moves" alone locks Dash too.
  static FGloamActionLockEntry Entry(const TCHAR* _Group, const TCHAR* _Action = nullptr) {
    FGloamActionLockEntry Out;
    Out.mGroupName = FName(_Group);
    Out.mActionName = _Action ? FName(_Action) : NAME_None;
    return Out;
  }

  FTestLevelBuilder Level;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamActionMapManager* Map = nullptr;
  USequence* Sequence = nullptr;
};

TEST_F(PlayerControlActionsTest, AnEntryWithAnActionLocksOnlyItAndTheMenusStayFree) {
  UGloamSeqAct_LockActions* Action = MakeAction({Entry(TEXT("Moves"), TEXT("Dash")), Entry(TEXT("GameMenu")), Entry(TEXT("Camera")),
                                                 Entry(nullptr, TEXT("Camera_Yaw"))},
                                                FALSE);
  Run(Action, 0);
  EXPECT_TRUE(Locked(TEXT("Dash")));
  EXPECT_FALSE(Locked(TEXT("Move_Forward"))) << "only the action of its group";
  EXPECT_TRUE(Locked(TEXT("Camera_Yaw")));
  EXPECT_FALSE(Locked(TEXT("Pause"))) << "always usable, even when named";
  // Camera_Yaw was named twice, through its group and by itself. One run of the unlock input frees
  // it, so repeated entries leave no lock behind.
  Run(Action, 1);
  EXPECT_FALSE(Locked(TEXT("Dash")));
  EXPECT_FALSE(Locked(TEXT("Camera_Yaw")));
}

TEST_F(PlayerControlActionsTest, LocksOfOtherLevelsStayAndAllExceptsUnlockFreesEveryScriptLock) {
  Run(MakeAction({Entry(TEXT("Moves"))}, FALSE), 0);
  // A cut scene's lock of everything, and its end.
  Map->LockAllGroups(8);
  // Takes away what was locked at 8 and nothing else. Dash is still held by the action's earlier
  // run, while Camera_Yaw had no other lock and is free.
  Map->UnlockAllGroups(8);
  EXPECT_TRUE(Locked(TEXT("Dash"))) << "the level scripts' lock stays";
  EXPECT_FALSE(Locked(TEXT("Camera_Yaw")));

  // With bAllExcept the entries name what stays free: all of Camera, and from Moves just
  // Move_Forward. Dash is therefore locked.
  UGloamSeqAct_LockActions* Except = MakeAction({Entry(TEXT("Camera")), Entry(TEXT("Moves"), TEXT("Move_Forward"))}, TRUE);
  // A lock at another level, taken off again further down. Camera_Yaw is checked after that, so
  // the answer shows what the action itself left on it.
  Map->LockGroup(FName(TEXT("Camera")), ACTIONLOCK_Debug);
  Run(Except, 0);
  // PopUp_Accept is in no entry, yet locking everything else leaves it free.
  EXPECT_FALSE(Map->IsActionsLocked(TArray<FName>({FName(TEXT("PopUp_Accept"))})));
  EXPECT_TRUE(Locked(TEXT("Dash")));
  EXPECT_FALSE(Locked(TEXT("Move_Forward"))) << "its listed action is unlocked after the groups";
  Map->UnlockGroup(FName(TEXT("Camera")), ACTIONLOCK_Debug);
  EXPECT_FALSE(Locked(TEXT("Camera_Yaw")));
  Run(Except, 1);
  EXPECT_FALSE(Locked(TEXT("Dash"))) << "also what another lock action locked";

  // Without exactly one hero target nothing happens.
  UGloamSeqAct_LockActions* NoTarget = MakeAction({Entry(TEXT("Moves"))}, FALSE);
  // Cuts the link to the hero. Dash is free at this point, so a lock set by the next run would
  // show.
  NoTarget->VariableLinks(0).LinkedVariables.Empty();
  Run(NoTarget, 0);
  EXPECT_FALSE(Locked(TEXT("Dash")));
}

TEST_F(PlayerControlActionsTest, ALookAtWithoutTargetsStillZoomsAndItsStopLetsTheZoomGo) {
  auto* Player = Cast<AGloamPlayerController>(Hero->Controller);
  Player->SpawnPlayerCamera();
  AGloamCamera* Camera = GetGloamCamera(Player);
  ASSERT_TRUE(Camera);
  auto* FOV = Cast<UGloamCameraModifier_FOV>(Camera->FindModifierOfClass(UGloamCameraModifier_FOV::StaticClass()));
  // The camera may already carry a field-of-view modifier; one is made and added when it has none.
  if (!FOV) {
    FOV = ConstructObject<UGloamCameraModifier_FOV>(Camera);
    FOV->AddCameraModifier(Camera);
  }
  // Switched off beforehand, so that finding it enabled after the activation proves the action did
  // it.
  FOV->DisableModifier(TRUE);
  auto* Action = ConstructObject<UGloamSeqAct_PlayerLookAt>(Sequence);
  Sequence->AddSequenceObject(Action);
  Action->mLookAtFlags = UGloamSeqAct_PlayerLookAt::LOOKAT_TurnView | UGloamSeqAct_PlayerLookAt::LOOKAT_Zoom;
  Action->mFieldOfView = 55.f;
  Action->mLookBlendTime = 0.5f;
  Action->Targets.AddItem(Hero);
  Action->InputLinks(0).bHasImpulse = 1;
  Action->Activated();
  EXPECT_EQ(FOV->mTargetFOV, 55.f);
  EXPECT_FALSE(FOV->bDisabled);
  // Moves the impulse from the start input to the stop input; both set at once would not test the
  // stop alone.
  Action->InputLinks(0).bHasImpulse = 0;
  Action->InputLinks(1).bHasImpulse = 1;
  Action->Activated();
  // Accepts both ways of letting go: a zoom marked to be disabled and one that is off already.
  EXPECT_TRUE(FOV->bPendingDisable || FOV->bDisabled);
}

}  // namespace
