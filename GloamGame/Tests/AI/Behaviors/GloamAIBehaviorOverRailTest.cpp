// The ranged fight from a rail under a real behaviour manager: the rails that qualify (never one
// without an actor), the archer that finds none aiming and shooting from where it stands, a new rail
// round the corner reached by the side step, no shot on the walk to a rail still far off, and the
// shot that leaves for the hero.
#include "Behaviors/GloamAIBehaviorGenericRanged.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamGameInfo.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamProjectile.h"
#include "TestLevelBuilder.h"
#include "UnStaticMeshComponent.h"
#include "GuidanceData.h"

#include <gtest/gtest.h>

#include <vector>

// The over-rail fight, noting each state it enters.
class UTestOverRailFight : public UGloamAIBehaviorGenericRangedFightOverRail {
  DECLARE_CLASS(UTestOverRailFight, UGloamAIBehaviorGenericRangedFightOverRail, 0, GloamAIBehaviorOverRailTest)

public:
  std::vector<INT> Entered;
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override {
    if (_Kind == GloamFSMCall_Enter) Entered.push_back(_State);
    return UGloamAIBehaviorGenericRangedFightOverRail::UpdateRoleState(_Kind, _State, _DeltaTime);
  }
};
IMPLEMENT_CLASS(UTestOverRailFight) {}


namespace {

constexpr FLOAT OverRailFrame = 0.1f;
using FOverRail = UGloamAIBehaviorGenericRangedFightOverRail;

class GloamAIBehaviorOverRailTest : public testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAIBehaviorOverRailTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorOverRailTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestOverRailFight>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 6000.f, 6000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(600, 600, 100), 34.f, 86.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(80, 85, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                               AGloamAIPuppetController::StaticClass()));
    ASSERT_TRUE(NPC);
    Controller = Cast<AGloamAIController>(NPC->Controller);
    Behaviors = ConstructObject<UGloamAIBehaviorManager>(NPC);
    Behaviors->Init(Controller);
    Controller->mBehaviorManager = Behaviors;
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    NPC->mNPCDefinition->mCombatProfiles.AddItem(FGloamNPCCombatProfile());
    NPC->mAnimComponent = ConstructObject<UGloamNPCAnimComponent>(NPC);
    NPC->mHero = Hero;
    NPC->mCombatClass = AGloamPawn_NPC::COMBATCLASS_Ranged;
    // One shot, usable at any range.
    auto* Definition = ConstructObject<UGloamNPCRangedAttack>(NPC);
    Definition->mAttackType = UGloamNPCAttack::ATTACKTYPE_Ranged;
    Definition->mMaxRange = 5000.f;
    Definition->mCooldown = 2.f;
    Shot = ConstructObject<UGloamNPCAttackInstance>(NPC);
    Shot->mAttack = Definition;
    NPC->mAttacks.AddItem(Shot);
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  // A rail edge in the guidance of a box mesh that holds it, open to the side away from
  // _StoredNormal: the NPC reads it from the mesh round him.
  AActor* AddRail(const FVector& _A, const FVector& _B, const FVector& _StoredNormal) {
    const FVector Pad(10.f, 10.f, 50.f);
    AStaticMeshActor* Actor =
        Level.SpawnStaticMeshBox(FBox(_A.ComponentMin(_B) - Pad, _A.ComponentMax(_B) + FVector(10.f, 10.f, 10.f)));
    if (!Actor) return nullptr;
    UGuidanceData* Data = ConstructObject<UGuidanceData>(Level.GetPackage());
    Data->Mesh = Actor->StaticMeshComponent->StaticMesh;
    FGuidanceEdgeShape Rail;
    Rail.Start = _A - Actor->Location;
    Rail.End = _B - Actor->Location;
    Rail.Normal = _StoredNormal;
    Rail.Tag = TEF_Rail;
    Data->Edges.AddItem(Rail);
    Data->BuildRecord();
    Rails.AddItem(Data);
    return Actor;
  }
  // The boxes stay (static actors), without their rails.
  void ClearRails() {
    for (UGuidanceData* Rail : Rails) Rail->ConditionalBeginDestroy();
    Rails.Empty();
  }
  // The rail along y at x = 100 (its actor's box x 90 to 110, y -20 to 100), open toward +x.
  AActor* AddFrontRail() { return AddRail(FVector(100, -10, 100), FVector(100, 90, 100), FVector(-1, 0, 0)); }
  FGloamNPCAimingRequest& Aiming() const { return *NPCAnimGetAimingRequest(NPC->mAnimComponent); }
  void BeReady() { NPC->mAttackReadiness = NPC->GetAttackInterval(FALSE); }
  UTestOverRailFight* Start() {
    auto* Fight = Cast<UTestOverRailFight>(ConstructPooledObject(NPC, UTestOverRailFight::StaticClass()));
    Fight->Init(Controller);
    Behaviors->StartBehavior(Fight);
    return Fight;
  }
  void Tick(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) Behaviors->Update(OverRailFrame);
  }
  static INT CountProjectiles() {
    INT Count = 0;
    for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
      if (!It->bDeleteMe) ++Count;
    }
    return Count;
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("OverRailMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Behaviors = nullptr;
  UGloamNPCAttackInstance* Shot = nullptr;
  TArray<UGuidanceData*> Rails;
};

TEST_F(GloamAIBehaviorOverRailTest, ARailQualifiesOnlyWithAnActorFacingTheTargetWithinReachAndClearOfHim) {
  // The NPC at (80, 85) and the hero at (600, 600): the direction to him is the diagonal.
  const FVector Target = Hero->Location;
  struct FCase {
    FVector A, B, StoredNormal;
    UBOOL bExpected;
    const char* What;
  } const Cases[] = {
      {FVector(100, -10, 100), FVector(100, 90, 100), FVector(-1, 0, 0), TRUE, "open toward him within 60 degrees"},
      {FVector(100, -10, 100), FVector(100, 90, 100), FVector(1, 0, 0), FALSE, "open away from him"},
      {FVector(100, -10, 100), FVector(100, 90, 100), FVector(-0.5f, 0.8660254f, 0), FALSE, "open 105 degrees off him"},
      {FVector(100, -300, 100), FVector(100, 90, 100), FVector(-1, 0, 0), FALSE, "an end more than 125 degrees off him"},
      {FVector(450, 500, 100), FVector(550, 500, 100), FVector(0, -1, 0), FALSE, "its middle within 200 units of him"},
      {FVector(0, 700, 100), FVector(0, 820, 100), FVector(-1, 0, 0), FALSE, "an end farther than he is"},
  };
  for (const FCase& Case : Cases) {
    ClearRails();
    AddRail(Case.A, Case.B, Case.StoredNormal);
    FGloamAIRailRecord Rail;
    EXPECT_EQ(FOverRail::FindBestRail(NPC, Target, Rail), Case.bExpected) << Case.What;
  }

  // Of two that qualify the best one's actor stands nearer him; the rail test takes the first.
  ClearRails();
  AActor* Front = AddFrontRail();
  AActor* Side = AddRail(FVector(150, 150, 100), FVector(400, 150, 100), FVector(0, -1, 0));
  FGloamAIRailRecord Rail;
  ASSERT_TRUE(FOverRail::FindBestRail(NPC, Target, Rail));
  EXPECT_EQ(Rail.mActor, Side);
  ASSERT_TRUE(FOverRail::FindRail(NPC, Target, FOverRail::RailTestRadiusFactor, FALSE, Rail));
  EXPECT_EQ(Rail.mActor, Front);
}

TEST_F(GloamAIBehaviorOverRailTest, WithNoRailTheArcherAimsFromWhereItStandsAndItsShotLeavesForTheHero) {
  UTestOverRailFight* Fight = Start();
  const FVector Standing = NPC->Location;
  Tick();
  EXPECT_EQ(Fight->Entered, (std::vector<INT>{FOverRail::OVERRAIL_Settle, FOverRail::OVERRAIL_Aim}));
  EXPECT_EQ(Fight->mCurrentRail.mActor, nullptr);
  EXPECT_EQ(Fight->mRailMove, nullptr);
  EXPECT_TRUE(NPC->mStanceFlags == 0 && NPC->mAttackListeners.ContainsItem(Fight->mAttackListener));
  // Ready with a clear line to the hero: it shoots from where it stands.
  BeReady();
  Tick(3);
  EXPECT_EQ(Fight->GetState(), FOverRail::OVERRAIL_Shoot);
  EXPECT_EQ(NPC->mSelectedAttack, Shot);
  EXPECT_EQ(NPC->Location, Standing);
  EXPECT_GT(Aiming().mAimPoint.Z, Hero->Location.Z) << "aimed at the hero raised by his height";

  // The animation lets a shot go: without a projectile to make, nothing leaves.
  AGloamProjectile* Archetype = Level.Spawn<AGloamProjectile>(FVector(0.f, 0.f, -500.f));
  ASSERT_TRUE(Archetype);
  Archetype->mSettings = ConstructObject<UGloamProjectileSettings>(UObject::GetTransientPackage());
  Fight->mRailAttack = Shot;
  NPC->mCurrentAttack = Shot;
  const INT Before = CountProjectiles();
  NPC->NotifyProjectileActivated();
  EXPECT_EQ(CountProjectiles(), Before);
  EXPECT_EQ(NPC->mCurrentAttack, Shot);

  Fight->mProjectileArchetype = Archetype;
  NPC->NotifyProjectileActivated();
  ASSERT_EQ(CountProjectiles(), Before + 1);
  EXPECT_EQ(NPC->mCurrentAttack, nullptr);
  AGloamProjectile* Fired = nullptr;
  for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
    if (*It != Archetype) Fired = *It;
  }
  ASSERT_NE(Fired, nullptr);
  EXPECT_GT(Fired->Velocity.SafeNormal() | (Hero->Location - NPC->Location).SafeNormal(), 0.999f) << "straight at the hero";
  Tick();
  EXPECT_EQ(Fight->GetState(), FOverRail::OVERRAIL_Aim) << "through reloading back to aiming";
}

TEST_F(GloamAIBehaviorOverRailTest, ANewRailRoundTheCornerIsReachedByTheSideStepAnyOtherByWalking) {
  struct FCase {
    FVector A, B, StoredNormal;
    INT Expected;
    const char* What;
  } const Cases[] = {
      {FVector(150, 150, 100), FVector(400, 150, 100), FVector(0, -1, 0), FOverRail::OVERRAIL_StepToAdjacentRail,
       "perpendicular, its box 50 units from the old rail's start"},
      {FVector(250, 150, 100), FVector(500, 150, 100), FVector(0, -1, 0), FOverRail::OVERRAIL_WalkToRail,
       "perpendicular, 136 units off"},
      {FVector(200, 150, 100), FVector(300, 50, 100), FVector(-0.7071068f, -0.7071068f, 0), FOverRail::OVERRAIL_WalkToRail,
       "near but not perpendicular"},
  };
  for (const FCase& Case : Cases) {
    ClearRails();
    AActor* Front = AddFrontRail();
    // 25 units from the front rail's aim point, (100, 100): it aims from there.
    UTestOverRailFight* Fight = Start();
    Tick(5);
    ASSERT_EQ(Fight->mCurrentRail.mActor, Front) << Case.What;
    ASSERT_EQ(Fight->GetState(), FOverRail::OVERRAIL_Aim) << Case.What;

    AActor* Next = AddRail(Case.A, Case.B, Case.StoredNormal);
    Fight->Entered.clear();
    Fight->mRailSearchTimer = 0.f;
    Tick();
    EXPECT_EQ(Fight->mCurrentRail.mActor, Next) << Case.What;
    EXPECT_EQ(Fight->mPreviousRail.mActor, Front) << Case.What;
    ASSERT_FALSE(Fight->Entered.empty()) << Case.What;
    EXPECT_EQ(Fight->Entered.front(), Case.Expected) << Case.What;
    if (Case.Expected == FOverRail::OVERRAIL_StepToAdjacentRail) {
      EXPECT_NE(Aiming().mSide, 0.f) << "the side step is asked for";
    }
    Fight->Complete(0);
    Tick(3);
    Aiming().mSide = 0.f;
  }
}

TEST_F(GloamAIBehaviorOverRailTest, NoShotIsTriedOnTheWayToARailMoreThan65UnitsAway) {
  NPC->SetLocation(FVector(30, 20, 100));
  AddFrontRail();
  BeReady();
  UTestOverRailFight* Fight = Start();
  Tick();
  ASSERT_EQ(Fight->GetState(), FOverRail::OVERRAIL_WalkToRail);
  ASSERT_NE(Fight->mRailMove, nullptr);
  ASSERT_GT((NPC->Location - Fight->RailAimPoint()).Size(), 65.f);
  // A shot tried would settle it to aim (or shoot): it walks on.
  Tick(3);
  EXPECT_EQ(Fight->GetState(), FOverRail::OVERRAIL_WalkToRail);
  EXPECT_NE(Fight->mRailMove, nullptr);
  EXPECT_FALSE(Aiming().mbFire);

  // Within 65 units of its aim point the walk no longer holds it.
  NPC->SetLocation(Fight->RailAimPoint() + FVector(-20, -40, 0));
  Tick();
  EXPECT_NE(Fight->GetState(), FOverRail::OVERRAIL_WalkToRail);
}

// The shot state asks the aiming request to fire; the request's update is what lets it go (no
// shot animation plays here): the arrow leaves once, the flag is cleared and the fight reloads.
TEST_F(GloamAIBehaviorOverRailTest, TheAimingRequestsFireFlagLetsTheRailShotGoOnce) {
  AGloamProjectile* Archetype = Level.Spawn<AGloamProjectile>(FVector(0.f, 0.f, -500.f));
  ASSERT_TRUE(Archetype);
  Archetype->mSettings = ConstructObject<UGloamProjectileSettings>(UObject::GetTransientPackage());
  UTestOverRailFight* Fight = Start();
  Fight->mProjectileArchetype = Archetype;
  NPC->mAnimComponent->mOwnerPawn = NPC;
  FGloamNPCAnimRequestRunner& Runner = NPC->mAnimComponent->GetRequestRunner();
  Tick();
  // The aiming the fight started is running.
  Runner.Update(OverRailFrame);
  ASSERT_EQ(Aiming().mState, NPCANIMREQ_Running);
  BeReady();
  Tick(3);
  ASSERT_EQ(Fight->GetState(), FOverRail::OVERRAIL_Shoot);
  ASSERT_TRUE(Aiming().mbFire);
  EXPECT_EQ(NPC->mCurrentAttack, nullptr) << "nothing is under way before the request lets it go";
  const INT Before = CountProjectiles();
  Runner.Update(OverRailFrame);
  EXPECT_EQ(CountProjectiles(), Before + 1);
  EXPECT_FALSE(Aiming().mbFire);
  EXPECT_EQ(NPC->mCurrentAttack, nullptr) << "the shot is over";
  Runner.Update(OverRailFrame);
  EXPECT_EQ(CountProjectiles(), Before + 1) << "one shot per request";
  Tick();
  EXPECT_EQ(Fight->GetState(), FOverRail::OVERRAIL_Aim) << "through reloading back to aiming";

  // A fire flag with nothing selected tells the listeners, who find no attack to shoot.
  Aiming().mbFire = TRUE;
  NPC->mSelectedAttack = nullptr;
  Runner.Update(OverRailFrame);
  EXPECT_EQ(CountProjectiles(), Before + 1);
  EXPECT_FALSE(Aiming().mbFire);
}

}  // namespace
