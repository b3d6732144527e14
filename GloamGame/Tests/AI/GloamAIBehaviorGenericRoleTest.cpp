// The frame the fight roles share, under a real behaviour manager: completion with a child that
// does not finish at once, the controller going away, two state requests in one handler, the
// arrival and facing tests and the readiness gain with its moods and gates.
#include "Behaviors/GloamAIBehaviorGenericRole.h"
#include "FightRoleTestSupport.h"
#include "GameStateMachineBase.h"
#include "GloamWeaponSelectorComponent.h"
#include "UnPrimitiveComponent.h"
#include "GloamWeaponSelectorStates.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

// A child that, asked to complete, only ends; it succeeds at its next update.
class UTestSlowChild : public UGloamAIBehavior {
  DECLARE_CLASS(UTestSlowChild, UGloamAIBehavior, 0, GloamAIBehaviorGenericRoleTest)

public:
  void Complete(INT /*_Result*/) override { MarkEnded(); }
  UBOOL Update(FLOAT /*_DeltaTime*/) override {
    if (IsEnded() && !mIsSucceeded) OnCompleted(0);
    return IsSucceeded();
  }
};
IMPLEMENT_CLASS(UTestSlowChild) {}

// A child that succeeds as soon as it is asked to complete.
class UTestQuickChild : public UGloamAIBehavior {
  DECLARE_CLASS(UTestQuickChild, UGloamAIBehavior, 0, GloamAIBehaviorGenericRoleTest)
};
IMPLEMENT_CLASS(UTestQuickChild) {}

// State 0 starts the child of mChildClass (when set) and asks for mNext states in order; state 4
// is its final state.
class UTestRole : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UTestRole, UGloamAIBehaviorGenericRole, 0, GloamAIBehaviorGenericRoleTest)

public:
  UGloamAIBehavior* mFirst = nullptr;
  UGloamAIBehavior* mSecond = nullptr;
  UClass* mChildClass = nullptr;
  UClass* mSecondChildClass = nullptr;
  TArray<INT> mNext;
  TArray<INT> mEntered;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mFirst);
    _OutSlots.AddItem(&mSecond);
  }
  INT GetFinalState() const override { return 4; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) override {
    if (_Kind == GloamFSMCall_Enter) mEntered.AddItem(_State);
    if (_Kind == GloamFSMCall_Enter && _State == 0) {
      if (mChildClass) StartRoleChild(mChildClass, mFirst);
      for (INT State : mNext) ChangeState(State, TRUE);
      return TRUE;
    }
    if (_Kind == GloamFSMCall_Enter && _State == 1 && mSecondChildClass) {
      StartRoleChild(mSecondChildClass, mSecond);
      return TRUE;
    }
    if (_Kind == GloamFSMCall_Enter && _State == 4) {
      OnCompleted(0);
      return TRUE;
    }
    return _Kind != GloamFSMCall_Update;
  }
};
IMPLEMENT_CLASS(UTestRole) {}

namespace {

// The hero's weapons menu standing open, without the menu's own work.
class FTestWeaponsMenu : public FWeaponsMenuState {
public:
  using FWeaponsMenuState::FWeaponsMenuState;
  void OnEnter() override {}
  void OnExit() override {}
  void Update(FLOAT /*_DeltaTime*/) override {}
};

class GloamAIBehaviorGenericRoleTest : public FFightRoleTest {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAIBehaviorGenericRoleTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorGenericRoleTest"), [](FNativePackageContents& P) {
        P.Class<UTestSlowChild>();
        P.Class<UTestQuickChild>();
        P.Class<UTestRole>();
      });
    }
    FFightRoleTest::SetUp();
  }
  UTestRole* MakeRole() { return Make<UTestRole>(); }
  UTestRole* RunRole(UTestRole* _Role) { return Run(_Role); }
};

TEST_F(GloamAIBehaviorGenericRoleTest, ACompletedRoleWhoseChildLingersOnlyEndsAndKeepsTheSlotUntilTheChildEnds) {
  UTestRole* Role = MakeRole();
  Role->mChildClass = UTestSlowChild::StaticClass();
  RunRole(Role);
  UGloamAIBehavior* Child = Role->mFirst;
  ASSERT_TRUE(Cast<UTestSlowChild>(Child));
  Tick();
  ASSERT_TRUE(Child->IsStarted());

  Role->Complete(0);
  EXPECT_TRUE(Role->IsEnded());
  EXPECT_FALSE(Role->IsSucceeded());
  EXPECT_EQ(Role->mFirst, Child) << "the slot keeps the child the manager has not ended";

  // The child finishes at its next update; the manager's end notice empties the slot, and the
  // role's final state follows once nothing runs under it.
  Tick(3);
  EXPECT_EQ(Role->mFirst, nullptr);
  EXPECT_EQ(Role->GetState(), 4);
  EXPECT_TRUE(Role->mIsSucceeded);
}

TEST_F(GloamAIBehaviorGenericRoleTest, TheLastHeldChildDecidesWhetherTheCompletedRoleSucceeds) {
  struct FCase {
    UClass* First;
    UClass* Second;
    UBOOL bSucceeds;
  };
  const FCase Cases[] = {
      {nullptr, nullptr, TRUE},
      {UTestQuickChild::StaticClass(), nullptr, TRUE},
      {UTestSlowChild::StaticClass(), nullptr, FALSE},
  };
  for (const FCase& Case : Cases) {
    UTestRole* Role = MakeRole();
    Role->mChildClass = Case.First;
    RunRole(Role);
    Tick();
    Role->Complete(0);
    const INT Index = (INT)(&Case - Cases);
    EXPECT_EQ((UBOOL)Role->mIsSucceeded, Case.bSucceeds) << Index;
    EXPECT_TRUE(Role->IsEnded()) << Index;
    if (Case.First == UTestQuickChild::StaticClass()) {
      EXPECT_EQ(Role->mFirst, nullptr) << "a child done at once is let go";
    }
    Behaviors->DestroyAllBehaviors();
    Behaviors->Reset();
  }
}

TEST_F(GloamAIBehaviorGenericRoleTest, ARoleIgnoresEveryStateEventWhileItsControllerIsBeingDestroyed) {
  UTestRole* Role = MakeRole();
  Role->mNext.AddItem(3);
  Role->Start();
  Controller->bDeleteMe = TRUE;
  Role->Update(Frame);
  Role->Update(Frame);
  EXPECT_EQ(Role->mEntered.Num(), 0) << "no handler runs";
  EXPECT_EQ(Role->GetState(), 0);
  EXPECT_EQ(Role->UpdateFSM(GloamFSMCall_Exit, 0, Frame), FALSE);
  // Back with a controller, it answers again.
  Controller->bDeleteMe = FALSE;
  Role->ChangeState(3, TRUE);
  Role->Update(Frame);
  EXPECT_EQ(Role->GetState(), 3);
  EXPECT_TRUE(Role->mEntered.ContainsItem(3));
  Role->End();
}

TEST_F(GloamAIBehaviorGenericRoleTest, OfTwoStateRequestsInOneHandlerTheLaterWins) {
  UTestRole* Role = MakeRole();
  Role->mNext.AddItem(1);
  Role->mNext.AddItem(2);
  RunRole(Role);
  EXPECT_EQ(Role->GetState(), 2);
  EXPECT_FALSE(Role->mEntered.ContainsItem(1));

  // The same while a child runs: the machine waits for it, then enters the later request.
  UTestRole* Waiting = MakeRole();
  Behaviors->DestroyAllBehaviors();
  Behaviors->Reset();
  Waiting->mChildClass = UTestSlowChild::StaticClass();
  Waiting->mNext.AddItem(1);
  Waiting->mNext.AddItem(2);
  RunRole(Waiting);
  EXPECT_EQ(Waiting->GetState(), UGloamAIBehaviorFSM::WaitForSubBehavior);
  Tick(4);
  EXPECT_EQ(Waiting->GetState(), 2);
  EXPECT_FALSE(Waiting->mEntered.ContainsItem(1));
}

TEST_F(GloamAIBehaviorGenericRoleTest, TheArrivalTestPassesWithoutAPositionElseWithin50UnitsAnd1Point1Heights) {
  UTestRole* Role = RunRole(MakeRole());
  // Nothing to resolve: in position wherever it stands.
  NPC->mTargetDescriptor.mKind = FGloamNPCTargetDescriptor::KIND_None;
  Game->HeroPositionClient->mRealCenter = FVector(5000, 0, 100);
  EXPECT_TRUE(Role->IsAtFightPosition());

  NPC->mTargetDescriptor.mKind = FGloamNPCTargetDescriptor::KIND_Hero;
  NPC->PositionKind = UGloamASGPManager::POSITION_ClientCenter;
  Game->HeroPositionManager->AddNPC(NPC);
  // The manager's next update gives its slot the kind.
  Game->HeroPositionManager->UpdateSlots(0.f);
  const FLOAT Height = NPC->CylinderComponent->CollisionHeight;
  struct FCase {
    FVector Offset;
    UBOOL bThere;
  };
  const FCase Cases[] = {
      {FVector(0, 0, 0), TRUE},
      {FVector(30, 40, 0), TRUE},
      {FVector(30, 40.5f, 0), FALSE},
      {FVector(0, 0, 1.1f * Height - 0.01f), TRUE},
      {FVector(0, 0, -1.1f * Height + 0.01f), TRUE},
      {FVector(0, 0, 1.1f * Height + 0.5f), FALSE},
      {FVector(0, 0, -1.1f * Height - 0.5f), FALSE},
  };
  for (const FCase& Case : Cases) {
    Game->HeroPositionClient->mRealCenter = NPC->Location + Case.Offset;
    EXPECT_EQ(Role->IsAtFightPosition(), Case.bThere) << Case.Offset.X << " " << Case.Offset.Y << " " << Case.Offset.Z;
  }
}

TEST_F(GloamAIBehaviorGenericRoleTest, TheFacingTestNeedsTheTargetStrictlyInFront) {
  UTestRole* Role = RunRole(MakeRole());
  AGloamPawn_Hero* Hero = SpawnHero(FVector(500, 0, 100));
  ASSERT_TRUE(Hero);
  NPC->SetRotation(FRotator(0, 0, 0));
  struct FCase {
    FVector Where;
    UBOOL bFacing;
  };
  const FCase Cases[] = {
      {FVector(500, 0, 100), TRUE},
      // Far up or down counts only horizontally.
      {FVector(10, 0, 900), TRUE},
      {FVector(1, 1000, 100), TRUE},
      {FVector(0, 500, 100), FALSE},
      {FVector(-1, 500, 100), FALSE},
      {FVector(-500, 0, 100), FALSE},
      // Straight overhead: no horizontal direction at all.
      {FVector(0, 0, 600), FALSE},
  };
  for (const FCase& Case : Cases) {
    Hero->SetLocation(NPC->Location + FVector(Case.Where.X, Case.Where.Y, Case.Where.Z - 100));
    EXPECT_EQ(Role->IsFacingTarget(), Case.bFacing) << Case.Where.X << " " << Case.Where.Y << " " << Case.Where.Z;
  }
  NPC->mTargetPawn = nullptr;
  NPC->mHero = nullptr;
  EXPECT_FALSE(Role->IsFacingTarget()) << "nothing to face";
}

TEST_F(GloamAIBehaviorGenericRoleTest, ReadinessGrowsByTheMoodFactorsAndStopsWhileDefensiveUnlessTheSettingsAllowIt) {
  UTestRole* Role = RunRole(MakeRole());
  Settings().mReadinessMin = Settings().mReadinessMax = 2.f;
  Settings().mExhaustedReadinessFactor = 0.25f;
  Settings().mOffensiveReadinessFactor = 3.f;
  struct FCase {
    UBOOL bExhausted, bOffensive, bDefensive;
    DWORD SettingsFlags, FightFlags, BlockingBit;
    FLOAT Gain;
  };
  constexpr DWORD Defensive = FGloamNPCCombatProfile::COMBATSETTING_AttackWhileDefensive;
  constexpr DWORD Melee = UGloamAIBehaviorGenericRole::READINESSBLOCK_Melee;
  constexpr DWORD Ranged = UGloamAIBehaviorGenericRole::READINESSBLOCK_Ranged;
  const FCase Cases[] = {
      {FALSE, FALSE, FALSE, 0, 0, Melee, 0.2f},
      {FALSE, TRUE, FALSE, 0, 0, Melee, 0.6f},
      // The exhausted mood wins over the offensive one.
      {TRUE, TRUE, FALSE, 0, 0, Melee, 0.05f},
      {FALSE, FALSE, TRUE, 0, 0, Melee, 0.f},
      {FALSE, TRUE, TRUE, Defensive, 0, Melee, 0.6f},
      // Each primary role is held by its own bit only.
      {FALSE, FALSE, FALSE, 0, Melee, Melee, 0.f},
      {FALSE, FALSE, FALSE, 0, Ranged, Melee, 0.2f},
      {FALSE, FALSE, FALSE, 0, Ranged, Ranged, 0.f},
  };
  for (const FCase& Case : Cases) {
    Mood(NPC->mExhaustedMoodTrigger, Case.bExhausted);
    Mood(NPC->mOffensiveMoodTrigger, Case.bOffensive);
    Mood(NPC->mDefensiveMoodTrigger, Case.bDefensive);
    Settings().mFlags = Case.SettingsFlags;
    NPC->mFightFlags = Case.FightFlags;
    NPC->mAttackReadiness = 1.f;
    Role->GatherAttackReadiness(Frame, Case.BlockingBit);
    EXPECT_NEAR(NPC->mAttackReadiness, 1.f + Case.Gain, 1e-6f)
        << Case.bExhausted << Case.bOffensive << Case.bDefensive << " " << Case.SettingsFlags << " " << Case.FightFlags;
  }
}

TEST_F(GloamAIBehaviorGenericRoleTest, WhileTheHerosWeaponsMenuSlowsTheWorldReadinessGrowsAtTheUndilatedRate) {
  UTestRole* Role = RunRole(MakeRole());
  AGloamPawn_Hero* Hero = SpawnHero(FVector(500, 0, 100));
  ASSERT_TRUE(Hero);
  auto* Selector = ConstructObject<UGloamWeaponSelectorComponent>(Hero);
  UGloamWeaponSelectorComponent* const Saved = Hero->mWeaponSelectorComponent;
  Hero->mWeaponSelectorComponent = Selector;
  AWorldInfo* Info = NPC->GetWorldInfo();
  ASSERT_TRUE(Info);
  struct FCase {
    UBOOL bMenuOpen;
    FLOAT Dilation;
    FLOAT Gain;
  };
  // A world stopped dead is not divided by.
  const FCase Cases[] = {{FALSE, 0.5f, 0.1f}, {TRUE, 0.5f, 0.2f}, {TRUE, 1.f, 0.1f}, {TRUE, 0.f, 0.1f}};
  for (const FCase& Case : Cases) {
    FGameStateMachine Machine;
    if (Case.bMenuOpen) Machine.Start(FGameStateMachineDesc{&ConstructGameState<FTestWeaponsMenu>, 0, 0}, nullptr, 1024);
    Selector->mStateMachine = &Machine;
    Info->TimeDilation = Case.Dilation;
    NPC->mAttackReadiness = 0.f;
    Role->GatherAttackReadiness(Frame, UGloamAIBehaviorGenericRole::READINESSBLOCK_Melee);
    EXPECT_NEAR(NPC->mAttackReadiness, Case.Gain, 1e-6f) << Case.bMenuOpen << " " << Case.Dilation;
    Selector->mStateMachine = nullptr;
  }
  Info->TimeDilation = 1.f;
  Hero->mWeaponSelectorComponent = Saved;
}

TEST_F(GloamAIBehaviorGenericRoleTest, TheRandomFactorSpansTheSettingsRangeAndIsReadyAtTheInterval) {
  UTestRole* Role = RunRole(MakeRole());
  Settings().mReadinessMin = 0.5f;
  Settings().mReadinessMax = 1.5f;
  appSrand(7);
  FLOAT Low = 1e9f, High = -1e9f;
  for (INT i = 0; i < 200; ++i) {
    NPC->mAttackReadiness = 0.f;
    Role->GatherAttackReadiness(1.f, UGloamAIBehaviorGenericRole::READINESSBLOCK_Melee);
    Low = Min(Low, NPC->mAttackReadiness);
    High = Max(High, NPC->mAttackReadiness);
  }
  EXPECT_GE(Low, 0.5f);
  EXPECT_LE(High, 1.5f);
  EXPECT_LT(Low, 0.6f);
  EXPECT_GT(High, 1.4f);

  Settings().mAttackInterval = 2.f;
  NPC->mAttackReadiness = 2.f;
  EXPECT_TRUE(Role->IsReadyToAttack(FALSE));
  NPC->mAttackReadiness = 1.99f;
  EXPECT_FALSE(Role->IsReadyToAttack(FALSE));
  Settings().mRangedAttackInterval = 1.5f;
  EXPECT_TRUE(Role->IsReadyToAttack(TRUE));
}

}  // namespace
