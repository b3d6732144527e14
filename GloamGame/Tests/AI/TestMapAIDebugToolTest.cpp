// The AI debug tool on the built-in map, driven through the player's "AIDebug" actions: script
// enables it, the player is told, the shoulder buttons pick an NPC of the AI manager's register,
// the stick moves the cursor along the view and "DebugMenuSelect1" runs the selected mode on the
// driven guard.
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorKnockBack.h"
#include "GloamAIEventOverride.h"
#include "GloamAIActionSelector.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIDebugTool.h"
#include "GloamAIManager.h"
#include "GloamActionMapManager.h"
#include "GloamFocusControlHead.h"
#include "GloamFocusControlHips.h"
#include "GloamPawn_NPC.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "LockPickTestSupport.h"
#include "ShippedBuilderPairsTest.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnMatrix.h"
#include "UnObjPackage.h"
#include "UnWorld.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

// The game's controls with the actions the test holds down; locked actions read 0 as they do in play.
class UAIDebugTestActionMap : public UGloamActionMapManager {
  DECLARE_CLASS(UAIDebugTestActionMap, UGloamActionMapManager, CLASS_Transient, AIDebugToolTests)

public:
  NOT_REFLECTED std::map<FName, FLOAT> Held;
  FLOAT GetAnalogAction(FName _Action) override {
    if (IsActionLocked(_Action)) return 0.f;
    auto It = Held.find(_Action);
    return It == Held.end() ? 0.f : It->second;
  }
};
IMPLEMENT_CLASS(UAIDebugTestActionMap) {}

namespace {

constexpr FLOAT DebugToolFrameTime = 1.f / 30.f;

class TestMapAIDebugToolTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("AIDebugToolTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("AIDebugToolTests"),
                                           [](FNativePackageContents& P) { P.Class<UAIDebugTestActionMap>(); });
    }
    // The selector's builder pairs as the game ships them (the engine settings a run reads).
    BuilderPairs.Load();
    if (HasFatalFailure()) return;
    // The map as a run has it: its pawns register with the game's AI manager as they begin play.
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Player = Map.Player;
    Actions = ConstructObject<UAIDebugTestActionMap>(Player);
    Actions->Initialize(nullptr);
    Player->mActionMapManager = Actions;
    Map.Level->BeginPlay();
    for (INT Frame = 0; Frame < 30 && !Guard; ++Frame) {
      Map.Level->Tick(DebugToolFrameTime);
      Guard = FindGuard();
    }
    ASSERT_TRUE(Guard) << "the spawner spawned no guard";
    ASSERT_TRUE(GuardBehaviors());
    Tool = ConstructObject<UGloamAIDebugTool>(UObject::GetTransientPackage());
    Tool->AddToRoot();
  }
  void TearDown() override {
    if (Tool) {
      // Left to the collector: it must not act on a later test's world.
      Tool->mIsEnabled = 0;
      Tool->mAreControlsEnabled = 0;
      Tool->mDebugPawn = nullptr;
      Tool->mDebugBehaviors.Empty();
      Tool->RemoveFromRoot();
    }
    Map.Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  AGloamPawn_NPC* FindGuard() const {
    auto* Spawner = Map.Level->FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    for (AActor* Actor : Map.Level->GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (NPC && !NPC->IsPendingKillActor() && Spawner && NPC->Owner == Spawner && Cast<AGloamAIController>(NPC->Controller)) {
        return Cast<AGloamAIController>(NPC->Controller)->mBehaviorManager ? NPC : nullptr;
      }
    }
    return nullptr;
  }
  UGloamAIBehaviorManager* GuardBehaviors() const {
    auto* AI = Cast<AGloamAIController>(Guard->Controller);
    return AI ? AI->mBehaviorManager : nullptr;
  }
  // The AI manager's register, its NPC pawns only, in order.
  TArray<AGloamPawn_NPC*> RegisteredNPCs() const {
    TArray<AGloamPawn_NPC*> NPCs;
    for (APawn* Pawn : Map.Game->AIManager->mNPCs) {
      if (auto* NPC = Cast<AGloamPawn_NPC>(Pawn)) NPCs.AddItem(NPC);
    }
    return NPCs;
  }
  UBOOL IsWatching(AGloamPawn_NPC* _Pawn) const {
    auto* AI = Cast<AGloamAIController>(_Pawn->Controller);
    if (!AI || !AI->mBehaviorManager) return FALSE;
    for (const auto& Listener : AI->mBehaviorManager->mBehaviorListeners) {
      if (Listener.GetObject() == Tool) return TRUE;
    }
    return FALSE;
  }

  // The player holds the action for the frames, then lets go.
  void Hold(const TCHAR* _Action, FLOAT _Value, INT _Frames = 1) {
    Actions->Held[FName(_Action)] = _Value;
    Map.Level->Tick(DebugToolFrameTime, _Frames);
    Actions->Held.erase(FName(_Action));
  }
  void Press(const TCHAR* _Action, INT _Times = 1) {
    for (INT i = 0; i < _Times; ++i) {
      Hold(_Action, 1.f);
      Map.Level->Tick(DebugToolFrameTime);
    }
  }
  // Right shoulder until the guard is the driven NPC (a full round at most).
  void DriveGuard() {
    for (INT i = 0; i <= Map.Game->AIManager->mNPCs.Num() && Tool->mDebugPawn != Guard; ++i) Press(TEXT("DebugMenuCycleRight"));
    ASSERT_EQ(Tool->mDebugPawn, Guard);
  }
  const FString& LastMessage() const {
    static const FString None;
    return Player->ClientMessages.Num() ? Player->ClientMessages.Last() : None;
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FShippedBuilderPairs BuilderPairs;
  FLockPickTestMap Map;
  AGloamPlayerController* Player = nullptr;
  UAIDebugTestActionMap* Actions = nullptr;
  AGloamPawn_NPC* Guard = nullptr;
  UGloamAIDebugTool* Tool = nullptr;
};

TEST_F(TestMapAIDebugToolTest, EnabledByScriptTheToolSendsTheDrivenGuardToTheCursorInModeZero) {
  const FName Group(TEXT("AIDebug"));
  // Off, the tool reads nothing: the shoulder picks no NPC.
  Press(TEXT("DebugMenuCycleRight"));
  EXPECT_EQ(Tool->mDebugPawn, nullptr);

  Tool->SetEnabled(TRUE);
  EXPECT_EQ(LastMessage(), FString(TEXT("AI Debug Controls Enabled")));
  EXPECT_FALSE(Actions->IsGroupLocked(Group));
  ASSERT_NO_FATAL_FAILURE(DriveGuard());
  const FVector Picked = Tool->mCursorLocation;
  EXPECT_NEAR(Picked.X, Guard->Location.X, 30.f) << "the cursor starts on the NPC picked";
  EXPECT_NEAR(Picked.Y, Guard->Location.Y, 30.f);

  // A third of a second of full stick forward: 100 units along the view on the ground.
  FVector ViewLocation;
  FRotator View;
  Player->GetPlayerViewPoint(ViewLocation, View);
  const FLOAT Yaw = View.Yaw * (PI / 32768.f);
  Hold(TEXT("DebugMenuCursorX"), 1.f, 10);
  EXPECT_NEAR(Tool->mCursorLocation.X - Picked.X, 100.f * std::cos(Yaw), 0.5f);
  EXPECT_NEAR(Tool->mCursorLocation.Y - Picked.Y, 100.f * std::sin(Yaw), 0.5f);
  EXPECT_FLOAT_EQ(Tool->mCursorLocation.Z, Guard->Location.Z) << "at the NPC's height";
  Hold(TEXT("DebugMenuCursorY"), -1.f, 6);
  const FVector Cursor = Tool->mCursorLocation;
  EXPECT_NEAR((Cursor - Picked).Size2D(), std::sqrt(100.f * 100.f + 60.f * 60.f), 0.5f);

  UGloamAIBehaviorManager* Behaviors = GuardBehaviors();
  UGloamAIBehavior* PlanStep = Behaviors->mRootBehavior;
  ASSERT_EQ(Tool->mMode, AIDEBUGMODE_Goto);
  Hold(TEXT("DebugMenuSelect1"), 1.f);
  auto* Goto = Cast<UGloamAIBehaviorGoto>(Behaviors->mRootBehavior);
  ASSERT_TRUE(Goto) << "the guard runs the tool's goto";
  EXPECT_NE(Goto, PlanStep);
  EXPECT_EQ(Goto->GetOuter(), UObject::GetTransientPackage()) << "not one of his pooled behaviours";
  EXPECT_EQ(Goto->GetDestination(), Cursor);
  EXPECT_EQ(Goto->mUrgency, 2);
  EXPECT_FALSE(Goto->mGotoFlags & UGloamAIBehaviorGoto::GOTO_FinalDirectionSet);
  EXPECT_TRUE(Tool->mDebugBehaviors.ContainsItem(Goto));
  EXPECT_TRUE(IsWatching(Guard));
  // Everything he did before was destroyed, not kept finishing beside it.
  EXPECT_EQ(Behaviors->mDetachedBehaviors.Num(), 0);
  EXPECT_EQ(Behaviors->mPendingBehaviors.Num() + Behaviors->mStartedBehaviors.Num(), 1);
  if (PlanStep) {
    EXPECT_FALSE(Behaviors->mStartedBehaviors.ContainsItem(PlanStep));
  }

  // He walks there; the goto's end is heard and forgotten.
  FLOAT Distance = (Guard->Location - Cursor).Size2D();
  for (INT Frame = 0; Frame < 300 && Tool->mDebugBehaviors.Num() > 0; ++Frame) {
    Map.Level->Tick(DebugToolFrameTime);
    Distance = Min(Distance, (Guard->Location - Cursor).Size2D());
  }
  EXPECT_LT(Distance, 60.f) << "the guard reached the cursor";
  EXPECT_EQ(Tool->mDebugBehaviors.Num(), 0);
  EXPECT_TRUE(IsWatching(Guard)) << "the driven NPC stays watched";
}

TEST_F(TestMapAIDebugToolTest, ModesWrapTheCursorTurnsPastPiAndTheToggleLocksTheGroup) {
  // The game's controls hold the tool's eleven actions in its group, each bound to the pad.
  const TCHAR* const Names[] = {TEXT("DebugMenuToggleControls"), TEXT("DebugMenuCycleLeft"), TEXT("DebugMenuCycleRight"),
                                TEXT("DebugMenuCursorX"),        TEXT("DebugMenuCursorY"),   TEXT("DebugMenuRotateRight"),
                                TEXT("DebugMenuRotateLeft"),     TEXT("DebugMenuSelect1"),   TEXT("DebugMenuSelect2"),
                                TEXT("DebugMenuSelect3"),        TEXT("DebugMenuSelect4")};
  const TArray<FName>* Group = Actions->mGroupMap.Find(FName(TEXT("AIDebug")));
  ASSERT_TRUE(Group);
  EXPECT_EQ(Group->Num(), (INT)ARRAY_COUNT(Names));
  for (const TCHAR* Name : Names) {
    EXPECT_TRUE(Group->ContainsItem(FName(Name))) << Name;
    const FGloamActionMapEntry* Entry = Actions->mActionMap.Find(FName(Name));
    EXPECT_TRUE(Entry && Entry->Binding) << Name;
  }

  Tool->SetEnabled(TRUE);
  Press(TEXT("DebugMenuSelect3"));
  EXPECT_EQ(Tool->mMode, AIDEBUGMODE_StopFocus) << "0 - 1 = 10";
  Press(TEXT("DebugMenuSelect2"));
  EXPECT_EQ(Tool->mMode, AIDEBUGMODE_Goto) << "10 + 1 = 0";
  Press(TEXT("DebugMenuSelect2"), 3);
  EXPECT_EQ(Tool->mMode, AIDEBUGMODE_GotoUrgent);
  Press(TEXT("DebugMenuSelect4"));
  EXPECT_TRUE(Tool->mUseFinalDirection);

  // A half turn a second: 31 frames pass pi and go on from -pi.
  Hold(TEXT("DebugMenuRotateRight"), 1.f, 31);
  EXPECT_NEAR(Tool->mCursorYaw, -29.f * PI / 30.f, 1e-3f);
  Hold(TEXT("DebugMenuRotateLeft"), 1.f, 2);
  EXPECT_NEAR(Tool->mCursorYaw, PI - PI / 30.f, 1e-3f) << "and back past -pi";

  // Urgency 3 with the final facing of the cursor.
  ASSERT_NO_FATAL_FAILURE(DriveGuard());
  Hold(TEXT("DebugMenuSelect1"), 1.f);
  auto* Goto = Cast<UGloamAIBehaviorGoto>(GuardBehaviors()->mRootBehavior);
  ASSERT_TRUE(Goto);
  EXPECT_EQ(Goto->mUrgency, 3);
  EXPECT_TRUE(Goto->mGotoFlags & UGloamAIBehaviorGoto::GOTO_FinalDirectionSet);
  const FVector Facing = FRotator(0, (INT)(Tool->mCursorYaw * 10430.21875f), 0).Vector();
  EXPECT_NEAR(Goto->mFinalDirection.X, Facing.X, 1e-4f);
  EXPECT_NEAR(Goto->mFinalDirection.Y, Facing.Y, 1e-4f);
  // Its script listener's end reaches the tool as the native one does.
  ASSERT_TRUE(Tool->mBehaviorListener);
  Tool->mBehaviorListener->delegateOnBehaviorEnded(Goto, (BYTE)GLOAMAIBEHAVIOREND_Completed);
  EXPECT_FALSE(Tool->mDebugBehaviors.ContainsItem(Goto));

  Press(TEXT("DebugMenuToggleControls"));
  EXPECT_FALSE(Tool->mAreControlsEnabled);
  EXPECT_EQ(LastMessage(), FString(TEXT("AI Debug Controls Disabled")));
  EXPECT_TRUE(Actions->IsActionLocked(FName(TEXT("DebugMenuSelect4"))));
  EXPECT_TRUE(Actions->IsActionLocked(FName(TEXT("DebugMenuCursorX"))));
  Press(TEXT("DebugMenuSelect2"));
  EXPECT_EQ(Tool->mMode, AIDEBUGMODE_GotoUrgent) << "locked actions read nothing";
  EXPECT_FALSE(Actions->IsActionLocked(FName(TEXT("Interact")))) << "only the tool's group";
  // The toggle brings them back.
  Press(TEXT("DebugMenuToggleControls"));
  EXPECT_TRUE(Tool->mAreControlsEnabled);
  EXPECT_EQ(LastMessage(), FString(TEXT("AI Debug Controls Enabled")));
  Press(TEXT("DebugMenuSelect2"));
  EXPECT_EQ(Tool->mMode, AIDEBUGMODE_GotoCalmC);

  // Switched off by script: the whole group goes, the toggle with it.
  Tool->SetEnabled(FALSE);
  EXPECT_EQ(LastMessage(), FString(TEXT("AI Debug Controls Disabled")));
  EXPECT_TRUE(Actions->IsGroupLocked(FName(TEXT("AIDebug"))));
}

TEST_F(TestMapAIDebugToolTest, CyclingWrapsAtBothEndsOfTheRegisterAndFindsNoneWithoutNPCs) {
  // Every spawner of the map has spawned (one a frame), so the register stays as it is.
  for (INT Frame = 0; Frame < 30 && Map.Game->AIManager->mSpawnQueue.Num() > 0; ++Frame) Map.Level->Tick(DebugToolFrameTime);
  Map.Level->Tick(DebugToolFrameTime, 2);
  const TArray<AGloamPawn_NPC*> NPCs = RegisteredNPCs();
  ASSERT_GE(NPCs.Num(), 2) << "the map's guards are registered";
  EXPECT_TRUE(NPCs.ContainsItem(Guard));
  Tool->SetEnabled(TRUE);
  // The first press takes the first NPC; each further one the next, the last wrapping to the first.
  std::vector<AGloamPawn_NPC*> Driven;
  for (INT i = 0; i <= NPCs.Num(); ++i) {
    Press(TEXT("DebugMenuCycleRight"));
    Driven.push_back(Tool->mDebugPawn);
  }
  std::vector<AGloamPawn_NPC*> Expected;
  for (INT i = 0; i < NPCs.Num(); ++i) Expected.push_back(NPCs(i));
  Expected.push_back(NPCs(0));
  EXPECT_EQ(Driven, Expected);
  Press(TEXT("DebugMenuCycleLeft"));
  EXPECT_EQ(Tool->mDebugPawn, NPCs.Last()) << "from the first backwards to the last";
  // The driven NPC destroyed, the next press starts again from the first.
  ASSERT_TRUE(Map.Level->GetWorld()->DestroyActor(NPCs.Last()));
  Press(TEXT("DebugMenuCycleRight"));
  EXPECT_EQ(Tool->mDebugPawn, NPCs(0));

  // A register of no NPC pawn (the hero alone) gives none.
  TArray<APawn*>& Register = Map.Game->AIManager->mNPCs;
  const TArray<APawn*> Saved = Register;
  Register.Empty();
  Register.AddItem(Map.Hero);
  Tool->mDebugPawn = nullptr;
  Tool->CycleDebugPawn(TRUE);
  EXPECT_EQ(Tool->mDebugPawn, nullptr);
  Register = Saved;
}

TEST_F(TestMapAIDebugToolTest, AGuardLeftWhileHisGotoRunsIsUnwatchedWhenItEnds) {
  Tool->SetEnabled(TRUE);
  ASSERT_NO_FATAL_FAILURE(DriveGuard());
  // Two steps ahead of him.
  Hold(TEXT("DebugMenuCursorX"), 1.f, 3);
  Hold(TEXT("DebugMenuSelect1"), 1.f);
  ASSERT_EQ(Tool->mDebugBehaviors.Num(), 1);
  Press(TEXT("DebugMenuCycleRight"));
  ASSERT_NE(Tool->mDebugPawn, Guard);
  EXPECT_TRUE(IsWatching(Guard)) << "his goto still runs";
  for (INT Frame = 0; Frame < 300 && Tool->mDebugBehaviors.Num() > 0; ++Frame) Map.Level->Tick(DebugToolFrameTime);
  EXPECT_EQ(Tool->mDebugBehaviors.Num(), 0);
  EXPECT_FALSE(IsWatching(Guard));
}

TEST_F(TestMapAIDebugToolTest, TheOtherModesKnockTheGuardBackTeleportHimAndFocusHimOnTheCursor) {
  Tool->SetEnabled(TRUE);
  ASSERT_NO_FATAL_FAILURE(DriveGuard());
  Hold(TEXT("DebugMenuCursorX"), 1.f, 6);
  // Facing a quarter turn: the push runs that way.
  Hold(TEXT("DebugMenuRotateRight"), 1.f, 15);
  const FVector Cursor = Tool->mCursorLocation;
  const FVector Facing = FRotator(0, (INT)(Tool->mCursorYaw * 10430.21875f), 0).Vector();

  Press(TEXT("DebugMenuSelect2"), AIDEBUGMODE_KnockBack);
  ASSERT_EQ(Tool->mMode, AIDEBUGMODE_KnockBack);
  Hold(TEXT("DebugMenuSelect1"), 1.f);
  Map.Level->Tick(DebugToolFrameTime, 2);
  auto* KnockBack = Cast<UGloamAIBehaviorKnockBack>(GuardBehaviors()->mRootBehavior);
  ASSERT_TRUE(KnockBack) << (GuardBehaviors()->mRootBehavior ? *GuardBehaviors()->mRootBehavior->GetClass()->GetName() : "none");
  ASSERT_TRUE(KnockBack->mOverrideEvent);
  EXPECT_EQ(KnockBack->mOverrideEvent->mType, 61);
  EXPECT_EQ(KnockBack->mOverrideEvent->mLocation, Cursor);
  EXPECT_EQ(KnockBack->mOverrideEvent->mOverrideOptions & 1u, 1u);
  EXPECT_NEAR(KnockBack->mOverrideEvent->mHit.HitNormal.X, -Facing.X, 1e-4f);
  EXPECT_NEAR(KnockBack->mOverrideEvent->mHit.HitNormal.Y, -Facing.Y, 1e-4f);
  EXPECT_EQ(KnockBack->mOverrideEvent->mHit.HitDirection, -KnockBack->mOverrideEvent->mHit.HitNormal);

  // Mode 7 puts him on the cursor, moved on sideways.
  Hold(TEXT("DebugMenuCursorY"), 1.f, 9);
  const FVector There = Tool->mCursorLocation;
  Press(TEXT("DebugMenuSelect2"));
  ASSERT_EQ(Tool->mMode, AIDEBUGMODE_Teleport);
  Hold(TEXT("DebugMenuSelect1"), 1.f);
  EXPECT_NEAR(Guard->Location.X, There.X, 1.f);
  EXPECT_NEAR(Guard->Location.Y, There.Y, 1.f);

  // Modes 8 and 9 turn his hips, then his head, to the cursor and keep them there; 10 lets go.
  UGloamPawn_NPCFocusManagementComponent* Focus = Guard->GetFocusManager();
  Press(TEXT("DebugMenuSelect2"));
  Hold(TEXT("DebugMenuSelect1"), 1.f);
  UGloamFocusControl* Hips = Tool->mFocusControl;
  ASSERT_TRUE(Cast<UGloamFocusControlHips>(Hips));
  EXPECT_EQ(Focus->GetActiveControl(NPCFOCUS_Body), Hips);
  EXPECT_EQ(Hips->mFocusLocation, Tool->mCursorLocation);
  EXPECT_EQ(Hips->mFocusName, Tool->GetFName());
  Focus->RemoveFocus(Hips);
  Map.Level->Tick(DebugToolFrameTime);
  EXPECT_EQ(Focus->GetActiveControl(NPCFOCUS_Body), Hips) << "taken again when something else let it go";

  Press(TEXT("DebugMenuSelect2"));
  Hold(TEXT("DebugMenuSelect1"), 1.f);
  auto* Head = Cast<UGloamFocusControlHead>(Tool->mFocusControl);
  ASSERT_TRUE(Head);
  EXPECT_NE(Focus->GetActiveControl(NPCFOCUS_Body), Hips) << "the hips focus was stopped";
  EXPECT_EQ(Focus->GetActiveControl(NPCFOCUS_Head), Head);
  EXPECT_EQ(Head->mDuration, -1.f);

  Press(TEXT("DebugMenuSelect2"));
  ASSERT_EQ(Tool->mMode, AIDEBUGMODE_StopFocus);
  Hold(TEXT("DebugMenuSelect1"), 1.f);
  EXPECT_EQ(Tool->mFocusControl, nullptr);
  EXPECT_NE(Focus->GetActiveControl(NPCFOCUS_Head), Head);
}

}  // namespace

// The object-name lines of the alert and awareness displays.
TEST(AIDebugObjectNameListTest, EachFullLineAndTheLastStepTheScreenPositionDown) {
  UObject* A = ConstructObject<UGloamAIBehaviorListener>(UObject::GetTransientPackage());
  UObject* B = ConstructObject<UGloamAIBehaviorListener>(UObject::GetTransientPackage());
  struct FCase {
    TArray<UObject*> Objects;
    INT PerLine;
    FLOAT Lines;
  };
  const FCase Cases[] = {
      {{}, 2, 1.f},                     // the last (empty) line only
      {{A, B, A}, 2, 2.f},              // one full line and the rest
      {{A, B}, 2, 2.f},                 // a full line, then the empty last one
      {{A, nullptr, B, nullptr}, 2, 2.f},  // empty entries are passed over
  };
  for (const FCase& Case : Cases) {
    FVector2D Position(10.f, 20.f);
    DrawObjectNameList(Case.Objects, Case.PerLine, 1, Position, 8.f);
    EXPECT_FLOAT_EQ(Position.X, 10.f);
    EXPECT_FLOAT_EQ(Position.Y, 20.f + Case.Lines * 1.5f * 8.f) << Case.Objects.Num();
  }
}
