// The single attack under a real behaviour manager: when it strikes unannounced, the state it is
// forced into, the blow a wall turns into a miss, the recovery after a dodge, the defence reaction
// and the spawner's attack events that follow its request.
#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "FightRoleTestSupport.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIPuppetController.h"
#include "GloamBarkManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnARAttack.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSeqEvt_NPCAnim.h"
#include "TestLevelBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"
#include "UnTargetPoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT AttackFrame = 0.1f;

// Adds a hero and one selected attack to the NPC, controller and behaviour manager of the base
// fixture. Tests either run whole frames with Tick or update the behaviours alone, to step in
// between the making of an attack request and its execution.
class GloamAIBehaviorGenericAttackTest : public FFightRoleTest {
protected:
  void SetUp() override {
    FFightRoleTest::SetUp();
    if (HasFatalFailure()) return;
    // The hero 200 units ahead, facing the NPC.
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(200, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    // A full turn is 65536 units, so 32768 is half a turn and the hero looks back along the X
    // axis.
    Hero->SetRotation(FRotator(0, 32768, 0));
    NPC->mHero = Hero;
    Attack = GiveAttack(0);
    NPC->mSelectedAttack = Attack;
  }
  // Gives the NPC one more attack without selecting it. The range of 500 comfortably covers the
  // hero 200 units away.
  UGloamNPCAttackInstance* GiveAttack(BYTE _Type) {
    auto* Definition = ConstructObject<UGloamNPCAttack>(NPC);
    Definition->mAttackType = _Type;
    Definition->mMaxRange = 500.f;
    auto* Instance = ConstructObject<UGloamNPCAttackInstance>(NPC);
    Instance->mAttack = Definition;
    NPC->mAttacks.AddItem(Instance);
    return Instance;
  }
  // Starts the attack but does not update it. An attack has to be selected beforehand, and
  // selected again for each later run, because a finished strike clears the selection.
  UGloamAIBehaviorGenericAttack* RunAttack() {
    auto* Behavior = Cast<UGloamAIBehaviorGenericAttack>(ConstructPooledObject(NPC, UGloamAIBehaviorGenericAttack::StaticClass()));
    Behavior->Init(Controller);
    Behaviors->StartBehavior(Behavior);
    return Behavior;
  }
  // One frame: the behaviours, then the NPC's action requests, as the pawn's tick runs them.
  void Tick(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) {
      Behaviors->Update(AttackFrame);
      NPC->UpdateActionRequests(AttackFrame);
    }
  }
  // Returns a reference, so a test writes straight into the NPC's first combat profile.
  FGloamNPCCombatProfile& Settings() { return NPC->mNPCDefinition->mCombatProfiles(0); }
  // Builds a sequence in the level holding one attack event. The originator is set before
  // RegisterEvent, since registering is what enters the event in the spawner's GeneratedEvents.
  AWaypointNPCSpawner* GiveSpawnerEvent(UGloamSeqEvt_NPCAnim_Attack*& _OutEvent) {
    auto* Spawner = Level.Spawn<AWaypointNPCSpawner>(FVector(500, 500, 0));
    USequence* Sequence = ConstructObject<USequence>(Level.GetLevel());
    Level.GetLevel()->GameSequences.AddItem(Sequence);
    _OutEvent = ConstructObject<UGloamSeqEvt_NPCAnim_Attack>(Sequence);
    Sequence->AddSequenceObject(_OutEvent);
    _OutEvent->Originator = Spawner;
    _OutEvent->RegisterEvent();
    NPC->mSpawner = Spawner;
    return Spawner;
  }

  AGloamPawn_Hero* Hero = nullptr;
  UGloamNPCAttackInstance* Attack = nullptr;
};

TEST_F(GloamAIBehaviorGenericAttackTest, InFrontOfTheHeroAndUnflaggedItStrikesWithoutAnnouncing) {
  struct FCase {
    const char* Name;
    // With 65536 units to the turn, 45 degrees is 8192. The offset 8010 is 44.0 degrees and still
    // strikes; 8374 is 46.0 degrees and announces first.
    INT HeroYaw;
    DWORD FightFlags;
    DWORD SettingsFlags;
    INT FirstState;
  } Cases[] = {
      {"in front, no flags", 32768, 0, 0, UGloamAIBehaviorGenericAttack::ATTACKSTATE_Strike},
      // Just inside 45 degrees of his view, and just outside.
      {"44 degrees off his view", 32768 + 8010, 0, 0, UGloamAIBehaviorGenericAttack::ATTACKSTATE_Strike},
      {"46 degrees off his view", 32768 + 8374, 0, 0, UGloamAIBehaviorGenericAttack::ATTACKSTATE_Announce},
      {"in front, 0x400", 32768, 0x400, 0, UGloamAIBehaviorGenericAttack::ATTACKSTATE_Announce},
      {"in front, 0x800", 32768, 0x800, 0, UGloamAIBehaviorGenericAttack::ATTACKSTATE_Announce},
      {"0x4000 silences the announcement", 32768, 0x400 | 0x4000, 0, UGloamAIBehaviorGenericAttack::ATTACKSTATE_Strike},
      {"behind him", 0, 0, 0, UGloamAIBehaviorGenericAttack::ATTACKSTATE_Announce},
      {"behind him, direct attacks", 0, 0x400, FGloamNPCCombatProfile::COMBATSETTING_DirectAttack,
       UGloamAIBehaviorGenericAttack::ATTACKSTATE_Strike},
  };
  for (const FCase& Case : Cases) {
    Hero->SetRotation(FRotator(0, Case.HeroYaw, 0));
    NPC->mFightFlags = Case.FightFlags;
    Settings().mFlags = Case.SettingsFlags;
    NPC->mSelectedAttack = Attack;
    UGloamAIBehaviorGenericAttack* Behavior = RunAttack();
    // A single update is enough to reach the first state; the NPC's action requests are not run,
    // so no blow lands in this test.
    Behaviors->Update(AttackFrame);
    EXPECT_EQ(Behavior->GetState(), Case.FirstState) << Case.Name;
    EXPECT_FALSE(NPC->mFightFlags & 0x400) << Case.Name << ": the announcement flag is spent";
    // The cases share one NPC. A case that reached the strike may leave its request behind, so
    // behaviours, manager and requests are all cleared before the next one.
    Behaviors->DestroyAllBehaviors();
    Behaviors->Reset();
    NPC->CancelAllActionRequests(0);
  }
}

TEST_F(GloamAIBehaviorGenericAttackTest, ADropChosenByTheStartIsAnnouncedFirstAndDoneBeforeTheStrike) {
  // A ranged attack with something in hand is what makes the start choose a drop.
  Attack->mAttack->mAttackType = UGloamNPCAttack::ATTACKTYPE_Ranged;
  // Something held that lets go of at once when dropped.
  NPC->mHeldObject = Level.Spawn<ATargetPoint>(FVector(0, 0, 150));
  ASSERT_TRUE(NPC->mHeldObject);
  UGloamAIBehaviorGenericAttack* Behavior = RunAttack();
  TArray<INT> States;
  for (INT i = 0; i < 6 && !Behavior->IsSucceeded(); ++i) {
    // The bark manager would play the announcement out; nobody voices it here.
    if (Behavior->mBarkRequest) Behavior->mBarkRequest->mState = UGloamBarkRequestBase::BARKSTATE_Completed;
    Behaviors->Update(AttackFrame);
    // Records a state only when it differs from the last one seen, so the list gives the order of
    // states and not the frames spent in each.
    if (States.Num() == 0 || States.Last() != Behavior->GetState()) States.AddItem(Behavior->GetState());
  }
  // The drop lets go at once here, so its state is left within the frame it was entered.
  ASSERT_GE(States.Num(), 2);
  EXPECT_EQ(States(0), UGloamAIBehaviorGenericAttack::ATTACKSTATE_Announce) << "Start's drop is forced to the announcement";
  EXPECT_EQ(States(1), UGloamAIBehaviorGenericAttack::ATTACKSTATE_Strike);
  EXPECT_EQ(NPC->mHeldObject, nullptr) << "the drop was asked for";
}

TEST_F(GloamAIBehaviorGenericAttackTest, AStrikeRaisesStartedAndEndedAndAWallTurnsItIntoAnInterruptedMiss) {
  UGloamSeqEvt_NPCAnim_Attack* Event = nullptr;
  GiveSpawnerEvent(Event);
  // Makes sure the event is hooked to the spawner, so that a missing trigger later points to the
  // attack and not to the setup.
  ASSERT_TRUE(NPC->mSpawner->GeneratedEvents.ContainsItem(Event));
  // The links are read by position below: 0 for started, 1 for ended, 2 for cancelled.
  ASSERT_EQ(Event->OutputLinks.Num(), 3);

  UGloamAIBehaviorGenericAttack* Behavior = RunAttack();
  Tick(3);
  EXPECT_TRUE(Behavior->IsSucceeded());
  // One trigger for the start and one for the end; a cancellation would have added to the count.
  EXPECT_EQ(Event->TriggerCount, 2);
  EXPECT_TRUE(Event->OutputLinks(0).bHasImpulse) << "started";
  EXPECT_TRUE(Event->OutputLinks(1).bHasImpulse) << "ended";
  EXPECT_FALSE(Event->OutputLinks(2).bHasImpulse);
  EXPECT_EQ(NPC->mCurrentAttack, nullptr);
  EXPECT_EQ(NPC->mSelectedAttack, nullptr);
  EXPECT_TRUE(NPC->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_AttackDone);
  // Clears the finished attack so that the second run starts from an empty manager.
  Behaviors->DestroyAllBehaviors();
  Behaviors->Reset();

  // A wall between them: the running request is interrupted before it strikes.
  for (FSeqOpOutputLink& Link : Event->OutputLinks) Link.bHasImpulse = FALSE;
  // The box runs from x 90 to 110, across the line to the hero at x 200, and is wide and tall
  // enough that no direct line passes it.
  AStaticMeshActor* Wall = Level.SpawnStaticMeshBox(FBox(FVector(90, -200, 0), FVector(110, 200, 400)));
  ASSERT_TRUE(Wall);
  UStaticMesh* Mesh = Wall->StaticMeshComponent->StaticMesh;
  // The mesh gets simple box collision of its own, so that a trace has something to hit.
  Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
  FKBoxElem Element;
  // Half of the wall's size: 20, 400 and 400 units give 10, 200 and 200.
  Element.HalfExtent = FVector(10, 200, 200);
  Mesh->BodySetup->AggGeom.BoxElems.AddItem(Element);
  // The first strike cleared the selection, so the attack is chosen again.
  NPC->mSelectedAttack = Attack;
  Behavior = RunAttack();
  // The strike's first frame sees the wall and interrupts the request before the NPC starts it.
  Behaviors->Update(AttackFrame);
  EXPECT_EQ(Behavior->mAttackRequest, nullptr);
  EXPECT_TRUE(Event->OutputLinks(2).bHasImpulse) << "cancelled";
  EXPECT_FALSE(Event->OutputLinks(0).bHasImpulse) << "never started";
  // Neither running nor waiting: the request has left the NPC as well as the behaviour.
  EXPECT_EQ(NPC->mActiveActionRequests.Num() + NPC->mQueuedActionRequests.Num(), 0);
  Tick(2);
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_FALSE(Behavior->mAttackFlags & UGloamAIBehaviorGenericAttack::ATTACKFLAG_Hit);
}

TEST_F(GloamAIBehaviorGenericAttackTest, ADodgedStrikeWaitsTheRecoveryTimeAndAnUndodgedOneSucceedsAtOnce) {
  Settings().mRecoveryTime = 0.5f;
  for (const UBOOL bDodged : {FALSE, TRUE}) {
    NPC->mSelectedAttack = Attack;
    UGloamAIBehaviorGenericAttack* Behavior = RunAttack();
    // Only the behaviours are updated here, so the request exists but has not run yet. That is the
    // moment to mark the strike as dodged, before the frame's other half is run by hand.
    Behaviors->Update(AttackFrame);
    ASSERT_EQ(Behavior->GetState(), UGloamAIBehaviorGenericAttack::ATTACKSTATE_Strike);
    if (bDodged) Behavior->mAttackFlags |= UGloamAIBehaviorGenericAttack::ATTACKFLAG_Dodged;
    NPC->UpdateActionRequests(AttackFrame);
    INT Frames = 0;
    // The cap of 20 frames keeps a behaviour that never succeeds from hanging the test.
    while (!Behavior->IsSucceeded() && Frames < 20) {
      Tick();
      ++Frames;
    }
    if (bDodged) {
      // 0.5 seconds at 0.1 a frame is 5 frames; the upper bound leaves two more for the changes of
      // state around the wait.
      EXPECT_GE(Frames, 5) << "half a second of recovery";
      EXPECT_LE(Frames, 7);
    } else {
      EXPECT_LE(Frames, 2);
    }
    Behaviors->DestroyAllBehaviors();
    Behaviors->Reset();
  }
}

TEST_F(GloamAIBehaviorGenericAttackTest, TheHerosDefenceTakesOverTheAttackUntilItsReactionEnds) {
  Settings().mDefenceExhaustionIncrement = 0.25f;
  NPC->mExhaustedMoodTrigger = ConstructObject<UGloamAISchmittTrigger>(NPC);
  // Far above the single increment of 0.25, so the trigger adds up its value without switching.
  NPC->mExhaustedMoodTrigger->mUpperThreshold = 10.f;
  UGloamAIBehaviorGenericAttack* Behavior = RunAttack();
  Behaviors->Update(AttackFrame);
  // Kept in a local pointer, because the behaviour may let go of its own once the request is
  // interrupted.
  UGloamPawnARAttack* Request = Behavior->mAttackRequest;
  ASSERT_TRUE(Request);
  // Set after the request is made but before it has run. The next Tick updates the behaviours
  // first, so the reaction takes over before the blow can land.
  NPC->mHeroDefenceLink = Hero;
  Tick();
  EXPECT_EQ(Behavior->GetState(), UGloamAIBehaviorGenericAttack::ATTACKSTATE_DefenceReaction);
  EXPECT_TRUE(Request->IsEnded());
  EXPECT_FALSE(Request->mbStruck) << "the strike is interrupted";
  // Without an animation the reaction ends at once.
  Tick(4);
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_EQ(NPC->mHeroDefenceLink, nullptr) << "let go once the reaction ended";
  // One defence adds the profile's increment exactly once, however many frames the reaction lasts.
  EXPECT_FLOAT_EQ(NPC->mExhaustedMoodTrigger->mValue, 0.25f);
}

TEST_F(GloamAIBehaviorGenericAttackTest, OnlyOverrideKind72IsAnswered) {
  UGloamAIBehaviorGenericAttack* Behavior = RunAttack();
  auto* Override = ConstructObject<UGloamAIEventOverride>(NPC);
  // The direct neighbours 71 and 73 show that the kind is matched exactly.
  for (const BYTE Kind : {71, 72, 73}) {
    Override->mType = Kind;
    EXPECT_EQ(Behavior->HandleOverrideEvent(Override), Kind == 72 ? 2 : 0) << (INT)Kind;
  }
}

}  // namespace
