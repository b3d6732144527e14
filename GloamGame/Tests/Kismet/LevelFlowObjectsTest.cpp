// Level-flow objects: the hurt that cannot kill, the position and string conditions, the takedown
// state's output, the level post-process switch, persistency's inputs and the streaming target.
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "3C/GloamHealthComponent.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_KillPlayer.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamSeqAct_GetNPCTakedownState.h"
#include "GloamSeqAct_HurtPlayer.h"
#include "GloamSeqAct_LevelStreamingTarget.h"
#include "GloamSeqAct_Persistency.h"
#include "GloamSeqAct_SetPostProcess.h"
#include "GloamSeqCond_CompareActorPosition.h"
#include "GloamSeqCond_CompareString.h"
#include "GloamVerozada.h"
#include "GloamPersistency.h"
#include "TestLevelBuilder.h"
#include "UnTargetPoint.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"
#include "UnWorldInfo.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// A hero that keeps the hits it is handed instead of reacting to them.
class ATestHurtHero : public AGloamPawn_Hero {
  // The last argument is the native package the class belongs to. SetUp registers a package of
  // that name and lists this class in it.
  DECLARE_CLASS(ATestHurtHero, AGloamPawn_Hero, 0, LevelFlowObjectsTest)

public:
  std::vector<FGloamHitDescription> mHits;
  // The base class is not called, so a hit leaves the hero's health as the test set it. TRUE
  // reports the hit as received.
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override {
    mHits.push_back(_Hit);
    return TRUE;
  }
};
IMPLEMENT_CLASS(ATestHurtHero) {}

// Keeps the values of the hero's death messages.
class UTestDeathReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UTestDeathReceiver, UObject, 0, LevelFlowObjectsTest)

public:
  struct FHeard {
    FLOAT Value;
    FName Name;
    UObject* Object;
  };
  std::vector<FHeard> Heard;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    // The count is checked before the values are read, because GetValue is called for indices 0 to
    // 2. The order is a float, a name and an object.
    if (_Message.Channel == 0x2020004 && _Message.ValueCount == 3) {
      Heard.push_back({_Message.GetValue(0)->GetFloat(), _Message.GetValue(1)->GetName(), _Message.GetValue(2)->GetObject()});
    }
  }
};
// Declares the interface to the object system as well as to C++; the test hands the receiver over
// through a TScriptInterface.
IMPLEMENT_CLASS(UTestDeathReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

// Runs level-flow actions and conditions by calling Activated directly on objects made in one
// sequence. Make creates them, VarOf wraps a target object in a variable that can be linked, and
// Fired reports the outputs and resets them.
class LevelFlowObjectsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs before each test, but a registered package outlives the test. The check keeps the
    // two classes from being registered a second time in the same process.
    if (!UObject::IsNativePackageRegistered(TEXT("LevelFlowObjectsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("LevelFlowObjectsTest"),
                                           [](FNativePackageContents& P) {
                                             P.Class<ATestHurtHero>();
                                             P.Class<UTestDeathReceiver>();
                                           });
    }
    Game = StartGame();
    ASSERT_TRUE(Game);
    Sequence = ConstructObject<USequence>(Level->GetLevel());
  }
  template <class T> T* Make() {
    T* Object = ConstructObject<T>(Sequence);
    Sequence->AddSequenceObject(Object);
    return Object;
  }
  USeqVar_Object* VarOf(UObject* _Value) {
    auto* Var = Make<USeqVar_Object>();
    Var->ObjValue = _Value;
    return Var;
  }
  // The outputs that carry an impulse, cleared for the next activation.
  static std::vector<INT> Fired(USequenceOp* _Op) {
    std::vector<INT> Outputs;
    for (INT Index = 0; Index < _Op->OutputLinks.Num(); ++Index) {
      if (_Op->OutputLinks(Index).bHasImpulse) Outputs.push_back(Index);
      _Op->OutputLinks(Index).bHasImpulse = 0;
    }
    return Outputs;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  USequence* Sequence = nullptr;
};

TEST_F(LevelFlowObjectsTest, AHurtThatMayNotKillLeavesTheHeroAPointAndNeverHeals) {
  struct FCase {
    FLOAT Damage;
    FLOAT Health;
    UBOOL bLethal;
    FLOAT Carried;
  };
  // Without bLethal the damage is capped at health minus one: 50 at 30 health carries 29, while 10
  // is below the cap and stays 10. With bLethal the full 50 goes through. At 0.5 health the cap is
  // -0.5 and is raised to 0.
  const FCase Cases[] = {
      {50.f, 30.f, FALSE, 29.f}, {10.f, 30.f, FALSE, 10.f}, {50.f, 30.f, TRUE, 50.f},
      // Below one point of health the cap would be negative: a hurt, not a heal.
      {50.f, 0.5f, FALSE, 0.f},
  };
  // Spawned with the recording class, so the action's hit ends up in mHits where it can be
  // inspected.
  auto* Hero = Cast<ATestHurtHero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, ATestHurtHero::StaticClass()));
  ASSERT_TRUE(Hero);
  // The cap is worked out from the health component, so the hero needs one even if spawning did
  // not create it.
  if (!Hero->mHealthComponent) Hero->mHealthComponent = ConstructObject<UGloamHealthComponent>(Hero);
  auto* Action = Make<UGloamSeqAct_HurtPlayer>();
  Action->LinkVariable(TEXT("Target"), VarOf(Hero));
  // Not the hero: passed over.
  Action->LinkVariable(TEXT("Target"), VarOf(Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f)));
  // Hit types are a bit mask, so the enum value is shifted into its bit; the hit must carry the
  // same mask on.
  Action->mHitTypes = 1u << HT_Fire;
  Action->mDamageFactor = 0.25f;
  for (const FCase& Case : Cases) {
    // Hits add up over the cases; cleared, the count of one below speaks for this activation
    // alone.
    Hero->mHits.clear();
    Hero->mHealthComponent->mHealth = Case.Health;
    Action->mDamage = Case.Damage;
    Action->bLethal = Case.bLethal;
    Action->Activated();
    // Proves two things at once: the hero was hit once, and the second linked pawn added no hit.
    // It has to be fatal, because the next line reads element 0.
    ASSERT_EQ(Hero->mHits.size(), 1u);
    const FGloamHitDescription& Hit = Hero->mHits[0];
    EXPECT_FLOAT_EQ(Hit.GetDamage(), Case.Carried) << Case.Damage << " at " << Case.Health;
    EXPECT_FLOAT_EQ(Hit.HitTypeSource.DamageFactor, 0.25f);
    EXPECT_EQ(Hit.GetHitTypes(), 1u << HT_Fire);
    // The hit states lethality in two places, a flag and a field with opposite meanings, and both
    // must agree with the action.
    EXPECT_EQ((Hit.mHitFlags & HITFLAG_NonLethal) != 0, !Case.bLethal);
    EXPECT_EQ(Hit.bLethal != 0, Case.bLethal != 0);
    EXPECT_EQ(Hit.Source, nullptr);
  }
}

TEST_F(LevelFlowObjectsTest, KillingTheHeroTellsTheBusAndPlaysTheNamedDeathSequence) {
  // The hero needs a player controller here, since the flag that holds the kill back is set on the
  // controller.
  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                      AGloamPlayerController::StaticClass()));
  ASSERT_TRUE(Hero);
  auto* Player = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_TRUE(Player);
  if (!Hero->mBroadcastPublisher) Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
  // Publisher, subscriber and the receiver's own filter must use the same channel number, or the
  // death message would not be recorded.
  Hero->mBroadcastPublisher->SetChannel(0x2020004);
  auto* Receiver = ConstructObject<UTestDeathReceiver>(Game);
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Game);
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(0x2020004);
  auto* Manager = ConstructObject<UGloamVerozadaManager>(Game);
  Game->VerozadaManager = Manager;
  // The death component is created through the manager, which the game already points to, so the
  // action can reach it from the game. Its victim is checked at the end.
  auto* Death = Cast<UGloamDeathVerozadaComponent>(Manager->CreateKind(VEROZADAKIND_Death, UGloamDeathVerozadaComponent::StaticClass()));
  ASSERT_TRUE(Death);
  auto* Action = Make<UGloamSeqAct_KillPlayer>();
  Action->mDeathVerozadaName = FName(TEXT("Flow_Death"));

  // Hidden from the guards' sight (a cinematic): no kill.
  Player->mControllerFlags |= PCFLAG_HiddenFromNPCVision;
  // The first activation must stay silent. Clearing the flag afterwards and activating the same
  // action again shows that the flag alone held it back.
  Action->Activated();
  EXPECT_TRUE(Receiver->Heard.empty());
  Player->mControllerFlags &= ~PCFLAG_HiddenFromNPCVision;

  Action->Activated();
  // Exactly one message over both activations. Its values are 0, the action's name and the action
  // itself, in the order the receiver stores them.
  ASSERT_EQ(Receiver->Heard.size(), 1u);
  EXPECT_EQ(Receiver->Heard[0].Value, 0.f);
  EXPECT_EQ(Receiver->Heard[0].Name, Action->GetFName());
  EXPECT_EQ(Receiver->Heard[0].Object, Action);
  EXPECT_EQ(Death->mVictim, Hero);
  // Takes the death component off the manager again, so the game is not torn down with a sequence
  // still current.
  Manager->mCurrent = nullptr;
}

TEST_F(LevelFlowObjectsTest, ThePositionConditionFiresTheQuarterSeenFromTheReference) {
  struct FCase {
    FRotator ReferenceRotation;
    FVector Offset;
    INT Output;
  };
  // A reference turned a quarter to the left faces +Y, its right hand at -X.
  const FRotator Quarter(0, 16384, 0);
  // Outputs 0 and 1 are front left and front right, 2 and 3 behind left and behind right.
  // Unturned, the reference faces +X with +Y on its right, so (10, -10) is front left. Turned,
  // forward is the offset's Y and right is its negated X: (10, 10) gives 10 forward and -10 right,
  // again output 0. A zero offset counts as front and right, output 1.
  const FCase Cases[] = {
      {FRotator(), FVector(0, 0, 0), 1},      {FRotator(), FVector(10, -10, 0), 0}, {FRotator(), FVector(10, 10, 0), 1},
      {FRotator(), FVector(-10, -10, 0), 2},  {FRotator(), FVector(-10, 10, 0), 3}, {Quarter, FVector(10, 10, 0), 0},
      {Quarter, FVector(-10, 10, 0), 1},      {Quarter, FVector(10, -10, 0), 2},
  };
  AActor* Reference = Level->Spawn<ATargetPoint>(FVector(200, 200, 0));
  AActor* Actor = Level->Spawn<ATargetPoint>(FVector(200, 200, 0));
  ASSERT_TRUE(Reference && Actor);
  auto* Condition = Make<UGloamSeqCond_CompareActorPosition>();
  Condition->mActor = Actor;
  Condition->mReferenceActor = Reference;
  for (const FCase& Case : Cases) {
    Reference->Rotation = Case.ReferenceRotation;
    // Set after the rotation and relative to the reference, so the offset alone decides the
    // quarter, whatever the spawn point.
    Actor->Location = Reference->Location + Case.Offset;
    Condition->Activated();
    EXPECT_EQ(Fired(Condition), std::vector<INT>{Case.Output}) << Case.Offset.X << ", " << Case.Offset.Y;
  }
  // With a null reference there is no quarter to choose, and the condition must not fall back to
  // one of its outputs.
  Condition->mReferenceActor = nullptr;
  Condition->Activated();
  EXPECT_TRUE(Fired(Condition).empty()) << "no reference, no output";
}

TEST_F(LevelFlowObjectsTest, TheStringConditionIgnoresCaseAndFiresEvenADisabledOutput) {
  auto* Condition = Make<UGloamSeqCond_CompareString>();
  // Output 0 means equal and output 1 different. Two empty strings are equal, and a string that
  // merely begins with the other, as Doors with Door, is different.
  const struct {
    const TCHAR* A;
    const TCHAR* B;
    INT Output;
  } Cases[] = {{TEXT("Door"), TEXT("DOOR"), 0}, {TEXT(""), TEXT(""), 0}, {TEXT("Door"), TEXT("Doors"), 1}, {TEXT(""), TEXT("x"), 1}};
  for (const auto& Case : Cases) {
    Condition->mStringA = Case.A;
    Condition->mStringB = Case.B;
    Condition->Activated();
    EXPECT_EQ(Fired(Condition), std::vector<INT>{Case.Output}) << Case.A << " / " << Case.B;
  }
  // The strings still match apart from case, so output 0 is due; its bDisabled mark does not hold
  // the impulse back.
  Condition->OutputLinks(0).bDisabled = 1;
  Condition->mStringA = TEXT("a");
  Condition->mStringB = TEXT("A");
  Condition->Activated();
  EXPECT_EQ(Fired(Condition), std::vector<INT>{0});
}

TEST_F(LevelFlowObjectsTest, TheTakedownStatePicksItsOutputOrFallsBackToTheFirst) {
  auto* Manager = ConstructObject<UGloamVerozadaManager>(Game);
  Game->VerozadaManager = Manager;
  auto* Action = Make<UGloamSeqAct_GetNPCTakedownState>();
  // Gives the action a second output, so that indices 0 and 1 exist for the first two activations.
  Action->AddOutputLink(TEXT("State 1"));
  Action->Activated();
  EXPECT_EQ(Fired(Action), std::vector<INT>{0}) << "no takedown: state 0";

  auto* Takedown = ConstructObject<UGloamTakedownVerozadaComponent>(Manager);
  // State 3 would need a fourth output. With two of them the index is out of range and the action
  // takes output 0 instead.
  Takedown->mState = 3;
  Manager->mCurrent = Takedown;
  Action->Activated();
  EXPECT_EQ(Fired(Action), std::vector<INT>{0}) << "state 3 with two outputs";
  Action->AddOutputLink(TEXT("State 2"));
  Action->AddOutputLink(TEXT("State 3"));
  // Two more outputs make index 3 valid, and the unchanged state now picks its own output.
  Action->Activated();
  EXPECT_EQ(Fired(Action), std::vector<INT>{3});

  // With the list empty even the fallback output 0 does not exist, so the action has to check the
  // count before it sets an impulse.
  Action->OutputLinks.Empty();
  Action->Activated();
  EXPECT_TRUE(Fired(Action).empty()) << "an action without outputs fires none";
  Manager->mCurrent = nullptr;
}

TEST_F(LevelFlowObjectsTest, ThePostProcessSwitchKeepsOneEntryAndTakesItOffOnce) {
  ASSERT_TRUE(Game->PostProcessManagerWrapper);
  FGloamPostProcessEffectManager* Effects = Game->PostProcessManagerWrapper->mEffectManager;
  ASSERT_TRUE(Effects);
  // The game may have effects of its own, so later counts are compared with this one and not with
  // zero.
  const INT Before = Effects->mEffects.Num();
  auto* Action = Make<UGloamSeqAct_SetPostProcess>();
  Action->mEffectPriority = 7;
  Action->mBlendInTime = 0.5f;
  // Enables one block of the settings and leaves the others off; the layer counts below show that
  // enabled blocks alone are pushed.
  Action->mEffectSettings.Blind.Flags = 1;
  auto Fire = [&](INT _Input) {
    // The impulse is set for this one activation and taken back, so switching off does not still
    // carry the impulse of switching on.
    Action->InputLinks(_Input).bHasImpulse = 1;
    Action->Activated();
    Action->InputLinks(_Input).bHasImpulse = 0;
  };

  Fire(0);
  Fire(0);
  ASSERT_EQ(Effects->mEffects.Num(), Before + 1) << "switched on twice: one entry";
  // The handle is the action's hold on its entry. It is copied because the action gives it up when
  // it is switched off, while the test goes on watching the entry.
  const INT Handle = Action->mEffectHandle;
  const FGloamPostProcessEffectEntry* Entry = Effects->FindEffect(Handle);
  ASSERT_TRUE(Entry);
  // The action's priority is not passed on as it stands: 512 is added, so 7 arrives as 519.
  EXPECT_EQ(Entry->mPriority, 512 + 7);
  EXPECT_EQ(Entry->mBlendInTime, 0.5f);
  // No duration means the entry does not run out by itself; it stays until the action switches it
  // off.
  EXPECT_FALSE(Entry->mHasDuration);
  EXPECT_EQ(Entry->mContext, nullptr);
  EXPECT_EQ(Effects->mBlindLayers.Num(), 1) << "the enabled block is pushed";
  EXPECT_EQ(Effects->mFogLayers.Num(), 0) << "a block left off is not";

  // Off with a blend: the entry fades, and a new switch-on makes a second one.
  Action->mBlendOutTime = 1.f;
  Fire(1);
  // The handle is dropped as soon as the fade starts, although the manager still has the entry.
  // That is why a second off finds nothing to do and a new on cannot pick up the fading entry.
  EXPECT_EQ(Action->mEffectHandle, -1);
  ASSERT_TRUE(Effects->HasEffect(Handle));
  EXPECT_FLOAT_EQ(Effects->FindEffect(Handle)->mBlendOutTime, 1.f) << "it fades";
  Fire(1);
  EXPECT_EQ(Action->mEffectHandle, -1) << "a second off does nothing";
  Fire(0);
  EXPECT_NE(Action->mEffectHandle, Handle);
  // The fading entry and the new one exist side by side. No time passes in this test, so the fade
  // has not ended.
  EXPECT_EQ(Effects->mEffects.Num(), Before + 2);

  // Off without a blend: gone at once.
  const INT Second = Action->mEffectHandle;
  // A blend-out time of zero leaves nothing to fade, so the entry is removed within the activation
  // itself.
  Action->mBlendOutTime = 0.f;
  Fire(1);
  EXPECT_FALSE(Effects->HasEffect(Second));
}

TEST_F(LevelFlowObjectsTest, PersistencyOnBothInputsIsSwitchedOnOnly) {
  auto* Persistency = ConstructObject<UGloamPersistency>(Engine);
  // The engine object is not part of this test's level, so the pointer is put back to null at the
  // end.
  Engine->Persistency = Persistency;
  auto* Action = Make<UGloamSeqAct_Persistency>();
  // With both impulses set, on wins. If off were handled as well, persistency would be inactive
  // after this activation.
  Action->InputLinks(0).bHasImpulse = 1;
  Action->InputLinks(1).bHasImpulse = 1;
  Action->Activated();
  EXPECT_TRUE(Persistency->IsActive());
  // Input 1 keeps its impulse from before, so the second activation sees off alone.
  Action->InputLinks(0).bHasImpulse = 0;
  Action->Activated();
  EXPECT_FALSE(Persistency->IsActive());
  Engine->Persistency = nullptr;
}

TEST_F(LevelFlowObjectsTest, TheStreamingTargetTakesAnActorOrFallsBackToModeZero) {
  AWorldInfo* Info = Level->GetWorld()->GetWorldInfo();
  ASSERT_TRUE(Info);
  AActor* Target = Level->Spawn<ATargetPoint>(FVector(100, 0, 0));
  auto* Action = Make<UGloamSeqAct_LevelStreamingTarget>();
  auto* Var = VarOf(Target);
  Action->LinkVariable(TEXT("Target"), Var);
  Action->mTargetMode = UGloamSeqAct_LevelStreamingTarget::MODE_Actor;
  Action->Activated();
  EXPECT_EQ(Info->StreamingTargetActor, Target);
  EXPECT_EQ(Info->StreamingTargetMode, 2);

  // The action reads the linked variable anew at each activation. A sequence is not an actor, so
  // the target becomes null and the mode drops from 2 to 0, replacing what the first activation
  // stored.
  Var->ObjValue = Sequence;
  Action->Activated();
  EXPECT_EQ(Info->StreamingTargetActor, nullptr) << "a non-actor is no target";
  EXPECT_EQ(Info->StreamingTargetMode, 0);

  Var->ObjValue = Target;
  // The variable holds a valid actor again, yet mode 1 does not use it: the stored target stays
  // null and the mode is passed on as 1.
  Action->mTargetMode = 1;
  Action->Activated();
  EXPECT_EQ(Info->StreamingTargetActor, nullptr);
  EXPECT_EQ(Info->StreamingTargetMode, 1);
}

}  // namespace
