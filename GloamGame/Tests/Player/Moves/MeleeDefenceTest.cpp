// The hero's melee defence and hit feedback in a running game: the block with its parry window and
// the hits it meets, the combat idle with the blackjack's closing, the freeze frame's dilation in
// real time, and the hit colour's two effects.
#include "Stealth/CloakEffectsTestSupport.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "GloamActionMapManager.h"
#include "GloamHeroHeldItems.h"
#include "GloamHeroSettings.h"
#include "GloamHitReactionSettings.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamHurtReaction.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamSeqEvt_CombatDefence.h"
#include "Moves/Gloam3CMelee.h"
#include "Moves/Gloam3CMeleeBlock.h"
#include "Moves/Gloam3CMeleeFreezeFrame.h"
#include "Pawn/GloamHero3CEvents.h"
#include "TestFrames.h"
#include "TimeDilationManager.h"
#include "UnPlayerInput.h"
#include "UnSequence.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"
#include "WorldLifeTestSupport.h"

#include <cmath>
#include <limits>

namespace {

// Spawns a hero and an attacker in a running game, gives the hero settings, a mesh and a blackjack
// made by hand, and drives his 3C manager frame by frame. Blows are sent as events and judged by
// what they leave in the hit, the request and the animation variables. MeleeHitFeedbackTest builds
// on it.
class MeleeDefenceTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(200, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AController::StaticClass()));
    ASSERT_TRUE(Hero && NPC);
    // With no rotation the hero faces +X, and the attacker positions in the parry table count on
    // that.
    Hero->Rotation = FRotator(0, 0, 0);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
    Settings = ConstructObject<UGloam3CSettings_MeleeCombat>(Level->GetPackage());
    Settings->BlockHalfAngle = 60.f;
    // Settings stays reachable as a member, so a test can change a value between cases and the
    // hero reads it through his own settings.
    Hero->mHeroSettings->mMeleeCombat3CSettings = Settings;
    Hero->mHeroSettings->mParryReaction = ConstructObject<UGloamHurtReactionParameters>(Level->GetPackage());
    ASSERT_TRUE(Hero->mHeroSettings->mParryReaction);
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    Blackjack = ConstructObject<USkeletalMeshComponent>(Hero);
    // The blackjack is a mesh of its own in the hero's held items. Its expansion state is read
    // from this component and not from the hero's body.
    Hero->mHeldItems[HELDITEM_Blackjack] = Blackjack;
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine && Manager->Controller);
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
    Melee = Manager->Controller->GetMeleeMoveRequest();
    ASSERT_TRUE(Melee);
    // The pawn was spawned before its settings, mesh and blackjack were set, so the machine starts
    // over now that they are in place, and one tick lets it settle.
    Manager->Restart3CMachine(TRUE);
    Tick();
  }

  // Advances the 3C manager alone. The world does not tick here, so no time dilation is applied
  // and nothing else moves.
  void Tick(FLOAT _DeltaTime = Frame60Hz) { Manager->Tick3C(_DeltaTime); }
  void TickFor(FLOAT _Seconds) {
    // The small margin stops rounding from adding a frame. With frames of a sixtieth of a second,
    // 0.9 s is 54 ticks even if the sum ends a little below 0.9.
    for (FLOAT Time = 0.f; Time < _Seconds - 1e-4f; Time += Frame60Hz) Tick();
  }
  UBOOL InState(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }
  UBOOL Blocking() const { return InState(FGloam3CMeleeBlockState::StaticStateTypeId()); }
  UBOOL InCombatIdle() const { return InState(FGloam3CMeleeCombatIdleState::StaticStateTypeId()); }
  FLOAT Anim(const TCHAR* _Name) const {
    // The tests expect 0 or 1, so the -1 left by a lookup that writes nothing fails either check.
    FLOAT Value = -1.f;
    Hero->Mesh->GetAnimVariable(FName(_Name), Value);
    return Value;
  }
  INT BlackjackState() const {
    INT Value = -1;
    Blackjack->GetAnimVariableInt(FName(TEXT("Blackjack_eExpansionState")), Value);
    return Value;
  }
  // The event is handled at once. Flags such as the parry window change before the call returns,
  // while leaving a state shows only after the next Tick().
  void Notify(const TCHAR* _Name) { Manager->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(_Name))); }
  void EnterBlock() {
    Manager->RequestAction(FName(TEXT("MeleeBlock_Enter")));
    Tick();
    ASSERT_TRUE(Blocking());
  }
  // A blow from the attacker; answers whether the 3C consumed it.
  UBOOL Strike(AActor* _Attacker, DWORD _HitFlags = HITFLAG_Blockable) {
    // The record is a member so that a test can read it after the blow, and it is reset so that a
    // block mark or a removed damage cannot carry over into the next one.
    LastHit = FGloamHitDescription();
    LastHit.mInstigator = _Attacker;
    LastHit.Source = _Attacker;
    LastHit.mHitFlags = _HitFlags;
    LastHit.HitTypeSource = UGloamHitReactionSettings::MakeDamage(25.f, 1.f, 1u);
    FGloam3CEvent_HitReceived Event(Hero);
    // The event points at the hit and does not copy it. That is how a parry can mark the blow as
    // blocked and take away its damage for whoever sent it.
    Event.mHit = &LastHit;
    const UBOOL bConsumed = Manager->HandleEvent(Event);
    // The event's own result is kept beside the return value, since the two are separate answers
    // and a parry has to set both.
    LastResult = Event.mResult;
    return bConsumed;
  }
  UBOOL ParryWindow() const { return (Melee->MeleeFlags & FGloamMeleeMoveRequest::MF_ParryWindow) != 0; }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloam3CSettings_MeleeCombat* Settings = nullptr;
  USkeletalMeshComponent* Blackjack = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  AGloamPlayerController* PC = nullptr;
  FGloamMeleeMoveRequest* Melee = nullptr;
  FGloamHitDescription LastHit;
  UBOOL LastResult = FALSE;
};

TEST_F(MeleeDefenceTest, TheBlockStandsTheHeroStillHoldsTheBowBackAndEndsWithItsAnimation) {
  // The window is opened before the block begins, so the check after entering shows that the block
  // shuts it and does not merely find it shut.
  Melee->MeleeFlags |= FGloamMeleeMoveRequest::MF_ParryWindow;
  EnterBlock();
  EXPECT_FALSE(ParryWindow()) << "a block starts with its window shut";
  for (const TCHAR* Name : {TEXT("Melee_bActive"), TEXT("Dodge_bActive"), TEXT("MeleeBlock_bActive")}) {
    EXPECT_EQ(Anim(Name), 1.f) << Name;
  }
  EXPECT_EQ(Anim(TEXT("MeleeBlock_bParry")), 0.f);
  EXPECT_EQ(Anim(TEXT("MeleeBlock_bFromCombatIdle")), 0.f);
  // The default state steps aside for the block, and the value returns to 1 once the block has
  // ended.
  EXPECT_EQ(Manager->Controller->DefaultStateActive, 0);
  UGloamActionMapManager* Maps = PC->mActionMapManager;
  // The lock on the bow action can be checked only if the controller has an action map. The
  // matching check at the end is skipped in the same case.
  if (Maps) {
    EXPECT_TRUE(Maps->IsActionLocked(FName(TEXT("Bow_Hold"))));
  }
  // A velocity is planted between two ticks to show that the block clears it while it runs, and
  // not just on entry.
  Manager->Controller->DesiredVelocity = FVector(300, 0, 0);
  Tick();
  EXPECT_EQ(Manager->Controller->DesiredVelocity, FVector(0, 0, 0));

  Notify(TEXT("InvulnerableWindowStart"));
  EXPECT_TRUE(ParryWindow());
  EXPECT_TRUE(IsHeroInMeleeParryWindow(Hero));
  Notify(TEXT("InvulnerableWindowEnd"));
  EXPECT_FALSE(ParryWindow());

  // The notify alone does not leave the block. The tick after it does, and so the states are
  // checked only then.
  Notify(TEXT("MeleeBlockHitEnd"));
  Tick();
  EXPECT_FALSE(Blocking());
  EXPECT_EQ(Anim(TEXT("Melee_bActive")), 0.f);
  EXPECT_EQ(Anim(TEXT("Dodge_bActive")), 0.f);
  EXPECT_EQ(Anim(TEXT("MeleeBlock_bActive")), 1.f) << "left for the animation's own blend";
  EXPECT_EQ(Manager->Controller->DefaultStateActive, 1);
  if (Maps) {
    EXPECT_FALSE(Maps->IsActionLocked(FName(TEXT("Bow_Hold"))));
  }
}

TEST_F(MeleeDefenceTest, OnlyABlowFromTheFrontInsideTheWindowIsParriedAndOneOutsideItEndsTheBlock) {
  AGloamPawn_NPC* Freak = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0, 300, 100), 30.f, 80.f, NAME_None,
                                                                AGloamPawn_Freak::StaticClass(), AController::StaticClass()));
  ASSERT_TRUE(Freak);
  UGloamHurtReactionParameters* NoInput = ConstructObject<UGloamHurtReactionParameters>(Level->GetPackage());
  // Each row sets one situation up. Just one of them ends the block, the frontal blow with the
  // window shut; the other failed parries leave it standing.
  const struct {
    const char* Name;
    // The cone is tested on the horizontal direction. At (200, 50) the blow comes from about 14
    // degrees, a cosine of 0.97 against 0.5 for a half angle of 60, so it is parried. At (0, 200)
    // the cosine is 0 and it is not.
    FVector Attacker;  // relative to the hero; the hero faces +X
    FLOAT HalfAngle;
    UBOOL bFreak;
    UBOOL bNoAttacker;
    DWORD HitFlags;
    UBOOL bWindow;
    UBOOL bHurtTakesInput;
    UBOOL bParried;
    UBOOL bStillBlocking;
  } Cases[] = {
      {"in front, in the window", FVector(200, 50, 0), 60.f, FALSE, FALSE, HITFLAG_Blockable, TRUE, FALSE, TRUE, TRUE},
      {"in front, window shut: the block gives", FVector(200, 50, 0), 60.f, FALSE, FALSE, HITFLAG_Blockable, FALSE, FALSE,
       FALSE, FALSE},
      {"not a blockable blow", FVector(200, 0, 0), 60.f, FALSE, FALSE, 0, TRUE, FALSE, FALSE, TRUE},
      {"no attacker", FVector(200, 0, 0), 60.f, FALSE, TRUE, HITFLAG_Blockable, TRUE, FALSE, FALSE, TRUE},
      {"a freak cannot be parried and leaves the block be", FVector(200, 0, 0), 60.f, TRUE, FALSE, HITFLAG_Blockable, TRUE,
       FALSE, FALSE, TRUE},
      {"a hurt reaction that takes the input away", FVector(200, 0, 0), 60.f, FALSE, FALSE, HITFLAG_Blockable, TRUE, TRUE,
       FALSE, TRUE},
      {"from behind", FVector(-200, 0, 0), 60.f, FALSE, FALSE, HITFLAG_Blockable, TRUE, FALSE, FALSE, TRUE},
      {"beside, past the half angle", FVector(0, 200, 0), 60.f, FALSE, FALSE, HITFLAG_Blockable, TRUE, FALSE, FALSE, TRUE},
      {"straight above: no horizontal direction", FVector(0, 0, 300), 60.f, FALSE, FALSE, HITFLAG_Blockable, TRUE, FALSE,
       FALSE, TRUE},
      // A half angle of 0 puts the cone's edge (cosine 1) exactly on a blow from dead ahead.
      {"exactly on the cone's edge", FVector(200, 0, 0), 0.f, FALSE, FALSE, HITFLAG_Blockable, TRUE, FALSE, FALSE, TRUE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Manager->Restart3CMachine(TRUE);
    Tick();
    Settings->BlockHalfAngle = Case.HalfAngle;
    AGloamPawn_NPC* Attacker = Case.bFreak ? Freak : NPC;
    Attacker->Location = Hero->Location + Case.Attacker;
    // A parry writes these two links on the attacker, and the same pawn serves several cases, so
    // they are cleared or an earlier parry would count for this one.
    Attacker->mReactionSource = nullptr;
    Attacker->mHeroDefenceLink = nullptr;
    Hero->mHurtReactionComponent = nullptr;
    UGloamHurtReactionComponent* Hurt = nullptr;
    if (Case.bHurtTakesInput) {
      Hurt = ConstructObject<UGloamHurtReactionComponent>(Hero);
      Hurt->ActiveReaction = ConstructObject<UGloamHurtReaction>(Hurt);
      Hurt->ActiveReaction->Params = NoInput;
      Hero->mHurtReactionComponent = Hurt;
    }
    EnterBlock();
    // The window has to open after the block is entered, because entering shuts it.
    if (Case.bWindow) Notify(TEXT("InvulnerableWindowStart"));

    // In the case without an attacker the blow carries null, but the pawn still stands there, so
    // the checks below also show that it was not linked by its mere presence.
    const UBOOL bConsumed = Strike(Case.bNoAttacker ? nullptr : Attacker, Case.HitFlags);
    EXPECT_EQ(bConsumed, Case.bParried);
    EXPECT_EQ(LastResult, Case.bParried);
    // One expectation governs all the traces of a parry: the answer, the mark on the hit, the
    // damage, the animation and both links. A parry that did only part of them would fail.
    EXPECT_EQ((LastHit.mReactionFlags & HITREACTION_Blocked) != 0, Case.bParried);
    // The blow starts with a damage of 25, so a damage of 0 can come only from the parry.
    EXPECT_EQ(LastHit.HitTypeSource.Damage == 0.f, Case.bParried) << "a parried blow does no damage";
    EXPECT_EQ(Anim(TEXT("MeleeBlock_bParry")), Case.bParried ? 1.f : 0.f);
    EXPECT_EQ(Attacker->mReactionSource != nullptr, Case.bParried);
    EXPECT_EQ(Attacker->mHeroDefenceLink == Hero, Case.bParried) << "the parry holds its attacker";
    if (Case.bParried) {
      EXPECT_FALSE(ParryWindow()) << "a parry uses the window up";
    }
    Tick();
    EXPECT_EQ(Blocking(), Case.bStillBlocking);
    // The hurt reaction is taken off the hero before the next case restarts the machine, so it
    // cannot influence that case.
    Hero->mHurtReactionComponent = nullptr;
  }
}

TEST_F(MeleeDefenceTest, AParryFiresEveryDefenceEventOnItsParryOutputAndASecondBlowInTheSameWindowEndsTheBlock) {
  USequence* Sequence = ConstructObject<USequence>(Level->GetLevel());
  Level->GetLevel()->GameSequences.AddItem(Sequence);
  TArray<UGloamSeqEvt_CombatDefence*> Events;
  // Two events are registered for one hero, so a parry that fired only the first it found would
  // leave the other at a count of 0.
  for (INT Index = 0; Index < 2; ++Index) {
    UGloamSeqEvt_CombatDefence* Event = ConstructObject<UGloamSeqEvt_CombatDefence>(Sequence);
    Sequence->AddSequenceObject(Event);
    // The originator is set before registering, as registration files the event in that actor's
    // GeneratedEvents, which the next check looks at.
    Event->Originator = Hero;
    Event->RegisterEvent();
    ASSERT_TRUE(Hero->GeneratedEvents.ContainsItem(Event));
    ASSERT_EQ(Event->OutputLinks.Num(), 2);
    Events.AddItem(Event);
  }
  EnterBlock();
  Notify(TEXT("InvulnerableWindowStart"));
  // Through the hero's own hit handling: the parry answers for the hit before it hurts.
  FGloamHitDescription Blow;
  Blow.mInstigator = NPC;
  Blow.Source = NPC;
  Blow.mHitFlags = HITFLAG_Blockable;
  Blow.HitTypeSource = UGloamHitReactionSettings::MakeDamage(25.f, 1.f, 1u);
  ASSERT_TRUE(Hero->mHealthComponent);
  // The health is read before the blow and must be the same after it, which shows that the whole
  // hit handling stopped at the parry and not just the 3C event.
  const FLOAT Health = Hero->mHealthComponent->mHealth;
  EXPECT_TRUE(static_cast<IGloamHitReactionSystemInterface*>(Hero)->OnHitReceived(Blow));
  EXPECT_EQ(Hero->mHealthComponent->mHealth, Health);
  EXPECT_EQ(Anim(TEXT("MeleeBlock_bParry")), 1.f);
  EXPECT_EQ(NPC->mReactionSource, Hero->mHeroSettings->mParryReaction);
  for (UGloamSeqEvt_CombatDefence* Event : Events) {
    EXPECT_EQ(Event->TriggerCount, 1);
    EXPECT_EQ(Event->Instigator, Hero);
    // The event has two outputs. Checking that the first stays quiet shows that the parry is told
    // apart from the other outcome.
    EXPECT_FALSE(Event->OutputLinks(0).bHasImpulse);
    EXPECT_TRUE(Event->OutputLinks(UGloamSeqEvt_CombatDefence::OUTPUT_Parry).bHasImpulse);
  }

  // No new notify is sent between the blows. The first used the window up, so this one meets a
  // shut window, fires no event and ends the block on the next tick.
  EXPECT_FALSE(Strike(NPC)) << "the window closed with the parry";
  for (UGloamSeqEvt_CombatDefence* Event : Events) EXPECT_EQ(Event->TriggerCount, 1);
  Tick();
  EXPECT_FALSE(Blocking());
}

TEST_F(MeleeDefenceTest, TheCombatIdleKeepsTheBlackjackOutWhileTheFightLastsAndClosesItASecondAfter) {
  // The stance flag brings the idle on, while the expansion flag is a single request that is
  // cleared once taken. The checks below tell the two apart.
  Melee->MeleeFlags |= FGloamMeleeMoveRequest::MF_CombatStance | FGloamMeleeMoveRequest::MF_ExpandBlackjack;
  Game->mbCombatSubManagerActive = TRUE;
  Tick();
  ASSERT_TRUE(InCombatIdle());
  EXPECT_EQ(Anim(TEXT("Melee_bActive")), 1.f);
  EXPECT_EQ(Anim(TEXT("MeleeIdle_bActive")), 1.f);
  EXPECT_EQ(Anim(TEXT("Melee_bExpandBlackjack")), 1.f);
  EXPECT_EQ(BlackjackState(), 2) << "expanding";
  EXPECT_FALSE(Melee->MeleeFlags & FGloamMeleeMoveRequest::MF_ExpandBlackjack) << "the expansion is taken";
  EXPECT_EQ(Manager->Controller->DefaultStateActive, 0);
  Notify(TEXT("BlackjackExpansionDone"));
  EXPECT_EQ(Anim(TEXT("Melee_bExpandBlackjack")), 0.f);

  // Three seconds are well beyond the one-second delay, so a count that ran on during the fight
  // would show here.
  TickFor(3.f);
  EXPECT_EQ(Anim(TEXT("Melee_bCloseBlackjack")), 0.f) << "not while the fight lasts";
  Game->mbCombatSubManagerActive = FALSE;
  // The two waits enclose the second after the fight: at 0.9 s nothing has closed, and at 1.05 s
  // the closing has begun.
  TickFor(0.9f);
  EXPECT_EQ(Anim(TEXT("Melee_bCloseBlackjack")), 0.f);
  TickFor(0.15f);
  EXPECT_EQ(Anim(TEXT("Melee_bCloseBlackjack")), 1.f);
  EXPECT_EQ(BlackjackState(), 3) << "closing";
  // The stance is dropped when the closing starts. If it were still set when the idle ends, the
  // default state would push the idle again.
  EXPECT_FALSE(Melee->MeleeFlags & FGloamMeleeMoveRequest::MF_CombatStance);
  EXPECT_TRUE(InCombatIdle()) << "until the closing animation ends";

  Notify(TEXT("MeleeAttackAnimEnd"));
  Tick();
  // The second tick gives the default state a chance to bring the idle back, which a single tick
  // might not show.
  Tick();
  EXPECT_FALSE(InCombatIdle()) << "and out of combat stance the default state does not push it again";
  EXPECT_EQ(Anim(TEXT("Melee_bActive")), 0.f);
  EXPECT_EQ(Anim(TEXT("MeleeIdle_bActive")), 0.f);
  EXPECT_EQ(Manager->Controller->DefaultStateActive, 1);
  EXPECT_EQ(Hero->mAttachmentQueue.PendingName, FName(TEXT("//MeleeAnimTreeNode"))) << "back to the holster, queued";
  EXPECT_EQ(Hero->mAttachmentQueue.Pending.Socket, HELDSOCKET_BlackjackRest);
}

// -- The hit feedback: freeze frame and hit colour ---------------------------------------------

class MeleeHitFeedbackTest : public MeleeDefenceTest {
protected:
  void SetUp() override {
    MeleeDefenceTest::SetUp();
    Info = Level->GetWorldInfo();
    ASSERT_TRUE(Info && Info->Game && Info->Game->TimeDilationManager);
    // Blend in, hold and blend out add up to 0.1 + 0.3 + 0.1 = 0.5 s, the real duration the freeze
    // frame test expects.
    Settings->FreezeBlendInTime = 0.1f;
    Settings->FreezeHoldTime = 0.3f;
    Settings->FreezeBlendOutTime = 0.1f;
    Settings->FreezeTimeDilation = 0.2f;
    Settings->HitColorBlendInTime = 0.05f;
    Settings->HitColorBlendOutTime = 0.4f;
    Settings->HitColorPriority = 7;
    Settings->HitColorCorrectionA.Flags = 1;
    // The zone scales 10 and 11 serve as labels. They let a test recognise each correction in the
    // effect manager's layers.
    Settings->HitColorCorrectionA.Near.ZoneScale = 10.f;
    Settings->HitColorCorrectionB.Flags = 1;
    Settings->HitColorCorrectionB.Near.ZoneScale = 11.f;
  }
  void TearDown() override {
    // The state under test is stopped before the base class tears down, so what it does on leaving
    // still finds the world and the managers.
    Machine.Stop(FALSE);
    MeleeDefenceTest::TearDown();
  }
  template <class T> void Start() {
    // Runs the state on the test's own machine, apart from the hero's. The melee request goes in
    // twice, as the descriptor's integer argument and as the machine's own argument.
    Machine.Start(FGameStateMachineDesc{Gloam3CFactory<T>(), reinterpret_cast<QWORD>(Melee), 0}, Melee, GLOAM_SubMachinePoolBlock);
  }
  // One real frame: the world applies the dilation asked for, the states get the dilated step and
  // the hero's view blends the effects with it.
  void Frame(FLOAT _RealStep = Frame60Hz) {
    // The order matters: the world's tick applies the requested dilation and renews DeltaSeconds,
    // which the machine and the effects then use as their step.
    Level->Tick(_RealStep);
    Machine.Tick(Info->DeltaSeconds);
    if (FGloamPostProcessEffectManager* Stack = GetPostProcessEffectManager()) {
      FPostProcessSettings View;
      Stack->Update(Info->DeltaSeconds, Hero, View);
    }
  }
  UBOOL FreezeRequested() const {
    // The dilations are grouped by name and then by actor. The freeze is asked for on the world
    // info, so that is the key looked up.
    const TMap<AActor*, FLOAT>* Group = Info->Game->TimeDilationManager->mCustomTimeDilations.Find(FName(TEXT("FreezeFrame")));
    return Group && Group->HasKey(Info);
  }

  AWorldInfo* Info = nullptr;
  // The effects under test: every effect but the hero's cloak's own.
  TArray<INT> TestedEffects() const { return EffectsBesidesTheCloaks(*Effects, Hero); }
  // Not set by SetUp. A test assigns it before its first call to TestedEffects(), which
  // dereferences it.
  FGloamPostProcessEffectManager* Effects = nullptr;
  FGameStateMachine Machine;
};

TEST_F(MeleeHitFeedbackTest, TheFreezeFrameRunsInRealTimeAndTheCompositeWaitsForTheHitColour) {
  // Longer than the whole 0.5 s freeze, so the composite state must outlast the restored time if
  // it really waits for both parts.
  Settings->HitColorBlendInTime = 1.f;
  Effects = Game->PostProcessManagerWrapper->mEffectManager;
  ASSERT_EQ(GetPostProcessEffectManager(), Effects);
  Start<FGloam3CFreezeFrameState>();
  FLOAT Real = 0.f;
  FLOAT Lowest = 1.f;
  FLOAT Restored = -1.f;
  UBOOL bDoneWithTheFreeze = FALSE;
  while (!Machine.IsDone() && Real < 3.f) {
    Frame();
    Real += Frame60Hz;
    Lowest = Min(Lowest, Info->TimeDilation);
    // Full speed counts as restored only after the dilation has once been below 0.5. Otherwise the
    // first frame, still at 1, would be taken for the end of the freeze.
    if (Restored < 0.f && Lowest < 0.5f && Info->TimeDilation > 0.999f) {
      Restored = Real;
      bDoneWithTheFreeze = Machine.IsDone();
    }
  }
  EXPECT_FLOAT_EQ(Melee->SavedTimeDilation, 1.f);
  EXPECT_NEAR(Lowest, 0.2f, 1e-4f);
  // 0.5 s of freeze in real time; without the step's division by the dilation the blends and the
  // hold would take several times longer.
  EXPECT_NEAR(Restored, 0.5f, 4 * Frame60Hz);
  EXPECT_FALSE(bDoneWithTheFreeze) << "the hit colour still blends in";
  EXPECT_GT(Real, Restored + 0.2f);
  EXPECT_LT(Real, 3.f);
  // One more frame after the machine is done lets the effect manager show the blend out that the
  // ending state asked for.
  Frame();
  for (const INT Handle : TestedEffects()) {
    EXPECT_EQ(Effects->FindEffect(Handle)->mState, EGloamPostProcessEffectState::BlendingOut)
        << "in, then out once it ended";
  }
  EXPECT_FALSE(FreezeRequested());
  EXPECT_FLOAT_EQ(Info->TimeDilation, 1.f);
}

TEST_F(MeleeHitFeedbackTest, LeavingTheFreezeFrameEarlyStillPutsTheTimeBack) {
  Start<FGloam3CFreezeFrameState>();
  // The limit of 600 frames keeps a freeze that never reaches its hold from hanging the test, and
  // the assertion after the loop then reports it.
  for (INT Frames = 0; Frames < 600 && !Machine.IsInState(FGloam3CFreezeHoldState::StaticStateTypeId()); ++Frames) Frame();
  ASSERT_TRUE(Machine.IsInState(FGloam3CFreezeHoldState::StaticStateTypeId()));
  Frame();
  EXPECT_NEAR(Info->TimeDilation, 0.2f, 1e-4f);
  // Stopped in the middle of the hold, the state never reaches its blend out. Leaving it has to
  // withdraw the dilation, which the world applies on its next tick.
  Machine.Stop(TRUE);
  Level->Tick(Frame60Hz);
  EXPECT_FALSE(FreezeRequested());
  EXPECT_FLOAT_EQ(Info->TimeDilation, 1.f);
}

TEST_F(MeleeHitFeedbackTest, TheHitColourFlashesTwoCorrectionsAndBlendsThemOutOrFinishesAtOnceWithoutAnEffectManager) {
  // The manager is set aside, not remade: the cloak's handles stay those of the manager they name.
  FGloamPostProcessEffectManager* Kept = Game->PostProcessManagerWrapper->mEffectManager;
  Game->PostProcessManagerWrapper->mEffectManager = nullptr;
  Start<FGloam3CHitColorState>();
  Machine.Tick(Frame60Hz);
  // With no manager there is no blend to wait for, so the state is finished after one tick and
  // does not hold its parent up.
  EXPECT_TRUE(Machine.IsDone()) << "no effect manager";
  Machine.Stop(TRUE);

  Effects = Game->PostProcessManagerWrapper->mEffectManager = Kept;
  Start<FGloam3CHitColorState>();
  // Both effects are present as soon as the machine has started, before any frame has run.
  ASSERT_EQ(TestedEffects().Num(), 2);
  for (const INT Handle : TestedEffects()) {
    const FGloamPostProcessEffectEntry& Entry = *Effects->FindEffect(Handle);
    EXPECT_EQ(Entry.mPriority, 519) << "512 above the settings' priority";
    EXPECT_FLOAT_EQ(Entry.mBlendInTime, 0.05f);
    EXPECT_EQ(Entry.mState, EGloamPostProcessEffectState::BlendingIn);
  }
  const auto& Layers = Effects->mColorCorrectionLayers;
  ASSERT_EQ(Layers.Num(), 2);
  DWORD Marks = 0;
  // Each label becomes a bit, so the order of the layers does not matter, and two layers with the
  // same correction would leave one of the expected bits unset.
  for (const auto& Layer : Layers) Marks |= 1u << (INT)Layer.mParams.Near.ZoneScale;
  EXPECT_EQ(Marks, (1u << 10) | (1u << 11)) << "one layer with each correction";

  Frame();
  EXPECT_FALSE(Machine.IsDone()) << "still blending in";
  // The first frame covers about 0.017 s of the 0.05 s blend in. Ten more bring it to about 0.18
  // s, well past the end.
  for (INT Frames = 0; Frames < 10; ++Frames) Frame();
  EXPECT_TRUE(Machine.IsDone());
  Frame();
  for (const INT Handle : TestedEffects()) {
    EXPECT_EQ(Effects->FindEffect(Handle)->mState, EGloamPostProcessEffectState::BlendingOut);
    EXPECT_FLOAT_EQ(Effects->FindEffect(Handle)->mBlendOutTime, 0.4f);
  }
}

TEST(MeleeHitFeedback, ARealStepIsAlwaysFinite) {
  const struct {
    FLOAT DeltaTime, Dilation, Expected;
  } Steps[] = {{0.02f, 0.5f, 0.04f}, {0.02f, 1.f, 0.02f}, {0.02f, 0.f, 2.f}, {0.f, 0.f, 0.f}, {0.02f, -1.f, 2.f}};
  for (const auto& Case : Steps) {
    EXPECT_FLOAT_EQ(GetFreezeFrameRealStep(Case.DeltaTime, Case.Dilation), Case.Expected) << Case.Dilation;
  }
  // For a NaN dilation only a finite result is demanded, with no particular value. A plain
  // division would pass the NaN on into the blend times.
  EXPECT_TRUE(std::isfinite(GetFreezeFrameRealStep(0.02f, std::numeric_limits<FLOAT>::quiet_NaN())));
}

}  // namespace
