// The HUD's threat indicators in a small world of their own: the NPC state table, the occlusion of
// a calm NPC, what hides an NPC from the player's view, the critter's build-up display and its
// suspicion base, and the life of the indicator clips as NPCs leave and re-enter the radius.
#include "WorldLifeTestSupport.h"

#include "GFxMovie.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIContainerManager.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIGauge.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamCritterBase.h"
#include "GloamFSM.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUINPCIndicatorComponent.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnGFxObjects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Spawns a hero, NPCs and a critter in a small level and checks what the threat indicators make of
// them, reading the values back from the recorded movie clips. Some tests attach a single
// indicator by hand and drive it directly, others go through the component, whose Update creates
// and drops indicators by distance. An NPC's awareness, suspicion and visibility are written
// straight into his managers and fields, so no AI has to run to reach a state. SetUp must register
// the indicator's symbol before anything attaches a clip of it.
class HUDThreatIndicatorsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->AIManager);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Player = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(Player);
    Player->bIsPlayer = TRUE;
    Movie = ConstructObject<UGloamUITweenableMoviePlayer>(Game);
    ASSERT_TRUE(Movie->Start(TEXT("Test.HUD")));
    Movie->GetMovie()->AddSymbol(L"gloam.hud.NPCIndicator", FGFxSymbol());
    Root = Movie->Wrap(Movie->GetMovie()->GetStage().AddChild(L"NPCIndicators_mc"), UGFxObject::StaticClass());
    Component = ConstructObject<UGloamUINPCIndicatorComponent>(Game);
    Component->Init();
    // The two radii differ so that a distance can tell them apart: at 1500 an NPC is outside the
    // calm radius but still inside the alert one.
    Component->mCalmRadius = 1000.f;
    Component->mAlertRadius = 2000.f;
    Component->mVisibilityTestInterval = 10;
    ASSERT_TRUE(Component->OnContentLoaded(FName(TEXT("NPCIndicators_mc")), Root));
    Profile().HudFlagsB |= PROFILE_NpcIndicators;
  }

  // Returns a reference, so the flag SetUp adds is written into the platform manager's own
  // settings and not into a copy.
  static FPlatformProfileSettingsData& Profile() { return UPlatformManager::Get()->GetProfileSettingsData(); }

  // Gives an NPC at the wanted awareness, or null if the spawn fails. The container manager must
  // exist before SetAwareness, which writes to it unchecked.
  AGloamPawn_NPC* SpawnNPC(const FVector& _At, INT _Awareness = 1) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                      AGloamAIControllerSTAGEActor::StaticClass()));
    if (!NPC) return nullptr;
    NPC->bInitialized = TRUE;
    if (!NPC->mContainerManager) NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    SetAwareness(NPC, _Awareness);
    // The tests pass no NPC to the component's Update, so he is entered in the AI manager's list
    // here.
    Game->AIManager->mNPCs.AddUniqueItem(NPC);
    return NPC;
  }
  // Writes the level in two places, the mindset manager and the current container, so that the two
  // agree. The manager is made once with its trigger and then reused, which lets a test change the
  // level of the same NPC again and again.
  static void SetAwareness(AGloamPawn_NPC* _NPC, INT _Level) {
    auto* Controller = Cast<AGloamAIController>(_NPC->Controller);
    if (!Controller->mAwarenessMindsetManager) {
      Controller->mAwarenessMindsetManager = ConstructObject<UGloamAIAwarenessMindsetManager>(_NPC);
      Controller->mAwarenessMindsetManager->EnsureAwarenessTrigger();
    }
    Controller->mAwarenessMindsetManager->Initialize(Controller, _Level, nullptr);
    _NPC->mContainerManager->mCurrentContainer = (BYTE)_Level;
  }
  // Has no null checks: the NPC must have been through SetAwareness, as those from SpawnNPC have.
  static UGloamAISchmittTrigger* SuspicionOf(AGloamPawn_NPC* _NPC) {
    return Cast<AGloamAIController>(_NPC->Controller)->mAwarenessMindsetManager->mAwarenessTrigger;
  }
  // Attaches an indicator without the component, so that a test decides itself when it updates.
  // The component's mIndicators does not learn of it.
  UGloamUINPCIndicator* MakeNPCIndicator(AGloamPawn_NPC* _NPC) {
    auto* Indicator = Cast<UGloamUINPCIndicator>(Root->AttachMovie(TEXT("gloam.hud.NPCIndicator"), TEXT("__NPCIndicator_Test"), -1,
                                                                   UGloamUINPCIndicator::StaticClass()));
    if (Indicator) Indicator->InitIndicator(FGloamUIIndicatorEntry{_NPC, INDICATORACTOR_Human});
    return Indicator;
  }
  // The indicator clips under the root, by instance name.
  std::vector<std::wstring> ClipNames() const {
    std::vector<std::wstring> Names;
    const FGFxDisplayObject* Holder = Root->GetValue();
    for (int i = 0; i < Holder->NumChildren(); ++i) Names.push_back(Holder->GetChildAt(i)->GetName());
    return Names;
  }
  // Counts writes of the "dispose" member, not method calls, so a repeated write shows up as a
  // second one.
  INT CountDisposeCalls(const FGFxDisplayObject& _Clip) const {
    INT Count = 0;
    for (const auto& Call : _Clip.GetCalls())
      if (Call.Operation == L"Set" && Call.Member == L"dispose") ++Count;
    return Count;
  }

  FGFxCallRecorder Recorder;
  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
  UGFxObject* Root = nullptr;
  UGloamUINPCIndicatorComponent* Component = nullptr;
};

TEST_F(HUDThreatIndicatorsTest, TheNPCStateFollowsAwarenessAndTheAlertPhase) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(300, 0, 90));
  ASSERT_TRUE(NPC);
  UGloamUINPCIndicator* Indicator = MakeNPCIndicator(NPC);
  ASSERT_TRUE(Indicator);
  struct FCase {
    INT Awareness;
    BYTE Phase;
    INT State;
  };
  // Awareness, alert phase, expected state. At awareness 4 the phase picks the state: 1, 2 and 3
  // give 4, 5 and 6, and phase 0 gives 4 like phase 1. Awareness 5 gives 7 although its phase is
  // 2, which at awareness 4 would give 5.
  const FCase Cases[] = {{1, 0, 0}, {2, 0, 1}, {4, 1, 4}, {4, 2, 5}, {4, 3, 6}, {4, 0, 4}, {5, 2, 7}};
  for (const FCase& Case : Cases) {
    SetAwareness(NPC, Case.Awareness);
    Game->AIManager->mAlertPhase = Case.Phase;
    EXPECT_EQ(Indicator->ComputeState(), Case.State) << "awareness " << Case.Awareness << ", phase " << (INT)Case.Phase;
  }
  // The last case left the NPC at awareness 5, so NoState here comes from the lost NPC and not
  // from his level.
  Indicator->ReleaseTracking();
  EXPECT_EQ(Indicator->ComputeState(), NPCINDICATOR_NoState) << "no NPC";
}

TEST_F(HUDThreatIndicatorsTest, ACalmNPCWithoutThreatIsOccludedEvenInSight) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(300, 0, 90));
  UGloamUINPCIndicator* Indicator = MakeNPCIndicator(NPC);
  ASSERT_TRUE(Indicator);
  // He is put in sight so that the occlusion below can only come from his calm state and zero
  // threat.
  NPC->mbVisibleToPlayer = 1;
  Indicator->SetState(0);
  SuspicionOf(NPC)->mValue = 0.f;
  Indicator->UpdateIndicator(1.f / 30.f);
  EXPECT_EQ(Indicator->GetFloat(TEXT("bOccluded")), 1.f);
  EXPECT_FALSE(Indicator->GetVisible());
  // A threat building up shows him (from the next frame: this one's threat is pushed after).
  SuspicionOf(NPC)->mValue = 0.35f;
  Indicator->UpdateIndicator(1.f / 30.f);
  Indicator->UpdateIndicator(1.f / 30.f);
  EXPECT_EQ(Indicator->GetFloat(TEXT("bOccluded")), 0.f);
  EXPECT_TRUE(Indicator->GetVisible());
  // The clip gets the suspicion as a share of the trigger's upper threshold, not the raw 0.35.
  EXPECT_NEAR(Indicator->GetFloat(TEXT("threatDetection")), 0.35f / SuspicionOf(NPC)->mUpperThreshold, 1e-5f);
  // Out of sight he is occluded whatever his state.
  NPC->mbVisibleToPlayer = 0;
  // State 1 with the threat still at 0.35 rules out the calm case, which leaves the lost sight as
  // the reason.
  Indicator->SetState(1);
  Indicator->UpdateIndicator(1.f / 30.f);
  EXPECT_EQ(Indicator->GetFloat(TEXT("bOccluded")), 1.f);
}

TEST_F(HUDThreatIndicatorsTest, VolumesOnTheLineDoNotHideAnNPCButAnotherActorDoes) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(600, 0, 90));
  ASSERT_TRUE(NPC);
  FVector Eye;
  FRotator Rotation;
  Player->GetPlayerViewPoint(Eye, Rotation);
  // The target is at eye height, which keeps the line level, so boxes reaching 100 above and below
  // the eye are sure to cross it.
  const FVector Target(600, 0, Eye.Z);
  EXPECT_TRUE(Component->IsPointVisibleToPlayer(NPC, Target)) << "nothing between";
  ASSERT_TRUE(Level->SpawnVolume(FBox(FVector(250, -100, Eye.Z - 100), FVector(350, 100, Eye.Z + 100))));
  EXPECT_TRUE(Component->IsPointVisibleToPlayer(NPC, Target)) << "a volume never blocks";
  AGloamPawn_NPC* Between = SpawnNPC(FVector(450, 0, Eye.Z));
  ASSERT_TRUE(Between);
  EXPECT_FALSE(Component->IsPointVisibleToPlayer(NPC, Target)) << "another guard does";
  // The line ends inside the guard who blocked the one before. Passed as the tested actor, he does
  // not count as an obstacle to himself.
  EXPECT_TRUE(Component->IsPointVisibleToPlayer(Between, Between->Location)) << "the tested actor itself never does";
  // He steps 600 aside and the line is checked to be clear again, so that the wall alone can
  // explain the next failure.
  Between->SetLocation(FVector(450, 600, Eye.Z));
  ASSERT_TRUE(Component->IsPointVisibleToPlayer(NPC, Target));
  ASSERT_TRUE(Level->SpawnStaticMeshBox(FBox(FVector(400, -100, Eye.Z - 100), FVector(420, 100, Eye.Z + 100))));
  EXPECT_FALSE(Component->IsPointVisibleToPlayer(NPC, Target)) << "a wall does";
}

TEST_F(HUDThreatIndicatorsTest, AnNPCWithoutVisibilityBonesIsTestedAtHisLocation) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(600, 0, 90));
  ASSERT_TRUE(NPC);
  Component->mVisibilityBones.Empty();
  // A counter already at the interval makes the test due in this very call. The test then sets it
  // back to 0.
  NPC->mVisibilityFrameCounter = Component->mVisibilityTestInterval;
  Component->UpdateNPCVisibility(NPC);
  EXPECT_TRUE(NPC->mbVisibleToPlayer);
  EXPECT_EQ(NPC->mVisibilityFrameCounter, 0);
  EXPECT_EQ(NPC->mVisibilityBoneIndex, 0);
  // Cached for the interval, then tested again.
  ASSERT_TRUE(Level->SpawnStaticMeshBox(FBox(FVector(400, -100, -200), FVector(420, 100, 400))));
  // The wall already stands during these calls. Ten of them bring the counter from 0 to the
  // interval of 10 without a new test, and the eleventh call, after the loop, is the one that
  // notices the wall.
  for (INT Frame = 0; Frame < Component->mVisibilityTestInterval; ++Frame) Component->UpdateNPCVisibility(NPC);
  EXPECT_TRUE(NPC->mbVisibleToPlayer) << "the cached result";
  Component->UpdateNPCVisibility(NPC);
  EXPECT_FALSE(NPC->mbVisibleToPlayer);
  EXPECT_EQ(NPC->mVisibilityBoneIndex, 0) << "no bone to move on to";
}

TEST_F(HUDThreatIndicatorsTest, AHiddenNPCIsProbedBoneAfterBone) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(600, 0, 90));
  ASSERT_EQ(Component->mVisibilityBones.Num(), 6);
  EXPECT_EQ(Component->mVisibilityBones(0), FName(TEXT("Bone-Head")));
  EXPECT_EQ(Component->mVisibilityBones(2), FName(TEXT("Bone-R-Foot"))) << "the group from last to first";
  // The wall runs from -200 to 400 in height between the hero and the NPC, so whichever bone is
  // probed stays hidden and the index has to move on.
  ASSERT_TRUE(Level->SpawnStaticMeshBox(FBox(FVector(400, -100, -200), FVector(420, 100, 400))));
  // Seven tests over six bones: the index goes 1 to 5, wraps to 0 at the sixth and is back at 1 at
  // the seventh.
  for (INT Test = 1; Test <= 7; ++Test) {
    NPC->mVisibilityFrameCounter = Component->mVisibilityTestInterval;
    Component->UpdateNPCVisibility(NPC);
    EXPECT_EQ(NPC->mVisibilityBoneIndex, Test % 6);
  }
}

TEST_F(HUDThreatIndicatorsTest, ACritterEnteringItsBuildUpStartsFromAFullThreatAndABaseOfOneGivesNoSuspicion) {
  auto* Critter = Level->Spawn<AGloamCritterBase>(FVector(300, 0, 0));
  ASSERT_TRUE(Critter);
  Critter->mNervousTrigger = ConstructObject<UGloamAISchmittTrigger>(Critter);
  Critter->mFearTrigger = ConstructObject<UGloamAISchmittTrigger>(Critter);
  // With both upper thresholds at 1, a trigger's value is also its share of the full range, which
  // keeps the numbers below easy to follow.
  Critter->mNervousTrigger->mUpperThreshold = 1.f;
  Critter->mFearTrigger->mUpperThreshold = 1.f;
  auto* Indicator = Cast<UGloamUICritterIndicator>(
      Root->AttachMovie(TEXT("gloam.hud.NPCIndicator"), TEXT("__NPCIndicator_Critter"), -1, UGloamUICritterIndicator::StaticClass()));
  ASSERT_TRUE(Indicator);
  Indicator->InitIndicator(FGloamUIIndicatorEntry{Critter, INDICATORACTOR_Critter});
  if (!Critter->mStateMachine) Critter->mStateMachine = ConstructObject<UGloamFSM>(Critter);
  // Critter state, then indicator state. 1 gives 0, while 2 and 3 keep their numbers. State 4 has
  // no indicator state at all.
  const INT States[][2] = {{1, 0}, {2, 2}, {3, 3}, {4, NPCINDICATOR_NoState}};
  for (const auto& State : States) {
    Critter->mStateMachine->mCurrentState = State[0];
    EXPECT_EQ(Indicator->ComputeState(), State[1]) << "critter state " << State[0];
  }
  // Both start values differ from what SetState(2) must leave behind, so the checks prove that it
  // overwrites them: 0.2 becomes 1 and 0.4 becomes 0.
  Indicator->mDisplayedThreat = 0.2f;
  Indicator->mSuspicionBase = 0.4f;
  Indicator->SetState(2);
  EXPECT_EQ(Indicator->mDisplayedThreat, 1.f);
  EXPECT_EQ(Indicator->mThreatBase, 1.f);
  EXPECT_EQ(Indicator->mDetection, 1.f);
  EXPECT_EQ(Indicator->mSuspicionBase, 0.f);
  EXPECT_EQ(Indicator->GetFloat(TEXT("state")), 2.f);
  // The detection falling below its base scales the bar.
  Critter->mNervousTrigger->mValue = 0.5f;
  // The threat base is 1 from SetState, so a nervous value of 0.5 gives 0.5 / 1 = 0.5 on the bar.
  Indicator->UpdateIndicator(1.f / 30.f);
  EXPECT_FLOAT_EQ(Indicator->mDisplayedThreat, 0.5f);
  // A full threat with a suspicion base of 1: nothing to build up, never a non-number.
  Indicator->mDisplayedThreat = 1.f;
  Indicator->mSuspicionBase = 1.f;
  Critter->mNervousTrigger->mValue = 0.5f;
  // Even a full fear trigger must show nothing here: the room above a base of 1 is 1 - 1 = 0, and
  // a division by it would give no finite number.
  Critter->mFearTrigger->mValue = 1.f;
  Indicator->mDisplayedSuspicion = 0.f;
  Indicator->UpdateIndicator(1.f / 30.f);
  EXPECT_EQ(Indicator->mDisplayedSuspicion, 0.f);
  EXPECT_TRUE(std::isfinite(Indicator->GetFloat(TEXT("suspiciousBuildUp"))));
  EXPECT_EQ(Indicator->GetFloat(TEXT("suspiciousBuildUp")), 0.f);
}

TEST(HUDThreatGaugeTest, AnEmptyRangeGivesZero) {
  struct FCase {
    FLOAT Value, Minimum, Maximum, Expected;
  };
  // The second case measures from the minimum: (0.75 - 0.5) / (1 - 0.5) = 0.5. The last two have a
  // width of 0, once with the value on the bound and once above it, and both must give 0 instead
  // of dividing.
  const FCase Cases[] = {{0.5f, 0.f, 1.f, 0.5f}, {0.75f, 0.5f, 1.f, 0.5f}, {0.3f, 0.3f, 0.3f, 0.f}, {1.f, 0.f, 0.f, 0.f}};
  for (const FCase& Case : Cases) {
    FGloamAIGauge Gauge;
    Gauge.mValue = Case.Value;
    Gauge.mMinimum = Case.Minimum;
    Gauge.mMaximum = Case.Maximum;
    EXPECT_FLOAT_EQ(Gauge.GetNormalizedValue(), Case.Expected) << Case.Value << " in " << Case.Minimum << ".." << Case.Maximum;
  }
  EXPECT_EQ(FGloamAIGauge::FromTrigger(nullptr).GetNormalizedValue(), 0.f) << "no trigger";
}

TEST_F(HUDThreatIndicatorsTest, AnNPCLeavingTheRadiusIsDisposedOnceAndComesBackUnderANewName) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(500, 0, 90));
  ASSERT_TRUE(NPC);
  Component->Update(1.f / 30.f);
  ASSERT_EQ(Component->mIndicators.Num(), 1);
  UGloamUIAIIndicator* First = Component->mIndicators(0);
  EXPECT_EQ(First->mIndicatedActor, NPC);
  const std::vector<std::wstring> Named = ClipNames();
  ASSERT_EQ(Named.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. The
  // rest of the name varies.
  EXPECT_EQ(Named[0].rfind(L"__NPCIndicator_", 0), 0u);
  Component->Update(1.f / 30.f);
  ASSERT_EQ(Component->mIndicators.Num(), 1);
  EXPECT_EQ(Component->mIndicators(0), First) << "reused while in range";

  // He is calm, so the radius of 1000 counts for him and 1500 is outside it, though the alert
  // radius of 2000 would still hold him.
  NPC->Location = FVector(1500, 0, 90);
  Component->Update(1.f / 30.f);
  // The second update shows that an indicator already let go is not told to dispose again.
  Component->Update(1.f / 30.f);
  EXPECT_EQ(Component->mIndicators.Num(), 0);
  EXPECT_EQ(CountDisposeCalls(*First->GetValue()), 1) << "told once";
  // The clip's removal calls back: the indicator lets go of him.
  First->OnIndicatorRemoved();
  EXPECT_EQ(First->mIndicatedActor, nullptr);
  EXPECT_FALSE(NPC->mbVisibleToPlayer);

  NPC->Location = FVector(500, 0, 90);
  Component->Update(1.f / 30.f);
  ASSERT_EQ(Component->mIndicators.Num(), 1);
  EXPECT_NE(Component->mIndicators(0), First);
  const std::vector<std::wstring> Again = ClipNames();
  // The first clip still hangs under the root because nothing removed it, so the new one needs a
  // name of its own to stand beside it.
  ASSERT_EQ(Again.size(), 2u);
  EXPECT_NE(Again[0], Again[1]) << "a new GUID name";
}

}  // namespace
