// The boss on the built-in map: no plain run brings him; the level script's spawn action lets his
// spawner bring him with his fight settings, his light and his animations; in his fight he
// lights his light (animation 140, twice) before his first shot, which is a lit one; the phase
// action's second input moves him to phase 2 with his phase-change bark; the despawn action
// takes him out and leaves the spawner spawned.
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorRVKFight.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIRVKLightSource.h"
#include "GloamCustomAction.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "TestMapSupport.h"
#include "UnSequence.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

// Hears the boss's behaviours start: counts the plays of one animation.
class UBossAnimationPlays : public UObject, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UBossAnimationPlays, UObject, 0, TestMapBossFightTest)

public:
  UGloamCustomAction* mAnimation = nullptr;
  INT mPlays = 0;
  void OnBehaviorStarted(UGloamAIBehavior* _Behavior) override {
    auto* Play = Cast<UGloamAIBehaviorPlayAnim>(_Behavior);
    if (Play && mAnimation && Play->mAnimation == mAnimation) ++mPlays;
  }
  void OnBehaviorEnded(UGloamAIBehavior* /*_Behavior*/, BYTE /*_EndCode*/) override {}
};
IMPLEMENT_CLASS(UBossAnimationPlays) { IMPLEMENTS(IGloamAIBehaviorListener); }

namespace {

constexpr FLOAT GBossMapFrame = 1.f / 30.f;

USequenceOp* FindMainOp(FTestMapWithHero& _Map, const TCHAR* _Name) {
  for (USequence* Sequence : _Map.Level.GetLevel()->GameSequences) {
    if (!Sequence || Sequence->GetName() != TEXT("Main_Sequence")) continue;
    for (USequenceObject* Object : Sequence->SequenceObjects) {
      if (Object && Object->GetName() == _Name) return Cast<USequenceOp>(Object);
    }
  }
  return nullptr;
}

TArray<AGloamProjectile*> ShotsOf(AActor* _Owner) {
  TArray<AGloamProjectile*> Out;
  for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
    if (It->Owner == _Owner) Out.AddItem(*It);
  }
  return Out;
}

TEST(TestMapBossFightTest, TheSpawnedBossLightsHisLightBeforeHisFirstShotChangesPhaseAndIsDespawned) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  if (!UObject::IsNativePackageRegistered(TEXT("TestMapBossFightTest"))) {
    UObject::StaticRegisterNativePackage(TEXT("TestMapBossFightTest"), [](FNativePackageContents& P) { P.Class<UBossAnimationPlays>(); });
  }
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
  Map.Game->RegisterPawn(Map.Hero);
  Map.Level.BeginPlay();
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("BossSpawner"));
  ASSERT_NE(Spawner, nullptr);
  USequenceOp* Spawn = FindMainOp(Map, TEXT("Boss_Spawn"));
  USequenceOp* ForcePhase = FindMainOp(Map, TEXT("Boss_ForcePhase"));
  USequenceOp* Despawn = FindMainOp(Map, TEXT("Boss_Despawn"));
  ASSERT_TRUE(Spawn && ForcePhase && Despawn);
  for (INT Frame = 0; Frame < 30; ++Frame) Map.Level.Tick(GBossMapFrame);
  EXPECT_EQ(Spawner->mSpawnedNPCs.Num(), 0) << "no boss unless let spawn";

  ASSERT_TRUE(Spawn->ActivateInput(nullptr, 0));
  AGloamPawn_NPC* Spawned = Map.WaitForSpawnedNPC(Spawner, GBossMapFrame, [](AGloamPawn_NPC* _NPC) {
    return !_NPC->IsPendingKillActor() && _NPC->bInitialized && _NPC->Mesh;
  });
  auto* Boss = Cast<AGloamPawn_RVK>(Spawned);
  ASSERT_NE(Boss, nullptr) << "the boss's pawn class";
  ASSERT_NE(Boss->mFightSettings, nullptr);
  EXPECT_EQ(Boss->mFightSettings->GetPhaseSettings(1).mHealthThreshold, 0.5f);
  AGloamAIRVKLightSource* Light = Boss->mLightSource;
  ASSERT_NE(Light, nullptr);
  EXPECT_TRUE(Light->mOnCurve && Light->mOffCurve);
  EXPECT_FALSE(Light->IsLightEnabled());
  ASSERT_TRUE(Boss->mAnimationTable.IsValidIndex(UGloamAIBehaviorRVKFight::LightAnimationEntry));
  UGloamCustomAction* LightAnimation = Boss->mAnimationTable(UGloamAIBehaviorRVKFight::LightAnimationEntry);
  ASSERT_NE(LightAnimation, nullptr);

  // His fight, as his ranged role starts it, against the hero, ready to shoot.
  auto* Controller = Cast<AGloamAIController>(Boss->Controller);
  ASSERT_TRUE(Controller && Controller->mBehaviorManager);
  auto* Fight = Cast<UGloamAIBehaviorRVKFight>(ConstructPooledObject(Boss, UGloamAIBehaviorRVKFight::StaticClass()));
  Fight->Init(Controller);
  ASSERT_NE(Fight->mProjectileTemplates[UGloamAIBehaviorRVKFight::PROJECTILE_Lit], nullptr);
  Boss->mTargetPawn = Map.Hero;
  Controller->mBehaviorManager->StartBehavior(Fight);
  Map.Level.Tick(GBossMapFrame);
  Boss->mAttackReadiness = 10.f;

  // The lighting's two halves each play animation 140.
  auto* Plays = ConstructObject<UBossAnimationPlays>(UObject::GetTransientPackage());
  Plays->mAnimation = LightAnimation;
  Controller->mBehaviorManager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Plays));
  UBOOL bLitAtTheShot = FALSE;
  for (INT Frame = 0; Frame < 30 * 15 && ShotsOf(Boss).Num() == 0; ++Frame) {
    Map.Level.Tick(GBossMapFrame);
    bLitAtTheShot = Light->IsLightEnabled();
  }
  const INT LightAnimations = Plays->mPlays;
  const TArray<AGloamProjectile*> Shots = ShotsOf(Boss);
  ASSERT_EQ(Shots.Num(), 1) << "he shoots";
  EXPECT_EQ(LightAnimations, 2) << "both halves of the lighting before the shot";
  EXPECT_TRUE(bLitAtTheShot);
  EXPECT_EQ(Shots(0)->GetArchetype(), Fight->mProjectileTemplates[UGloamAIBehaviorRVKFight::PROJECTILE_Lit]);
  EXPECT_EQ(Boss->mLitShots, 2) << "three lit shots, one spent";

  Controller->mBehaviorManager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Plays));

  // The phase action's second input: phase 2, marked with his phase-change animation (139); its
  // bark goes to the STAGE, whose running alert refuses it here (the fight test hears it).
  ASSERT_TRUE(ForcePhase->ActivateInput(nullptr, 1));
  UGloamCustomAction* PhaseAnimation = Boss->mAnimationTable(UGloamAIBehaviorRVKFight::TauntAnimationEntry);
  ASSERT_NE(PhaseAnimation, nullptr);
  UBOOL bPhaseAnimationPlayed = FALSE;
  for (INT Frame = 0; Frame < 30 * 5 && Boss->mAcknowledgedPhase != 2; ++Frame) {
    Map.Level.Tick(GBossMapFrame);
    auto* Play = Cast<UGloamAIBehaviorPlayAnim>(Fight->mAnimation);
    if (Play && Play->mAnimation == PhaseAnimation && Fight->GetState() == UGloamAIBehaviorRVKFight::RVKFIGHT_PhaseChange)
      bPhaseAnimationPlayed = TRUE;
  }
  EXPECT_EQ(Boss->mPhase, 2);
  EXPECT_EQ(Boss->mAcknowledgedPhase, 2) << "his fight marked it";
  EXPECT_TRUE(bPhaseAnimationPlayed);

  // The despawn action takes him out; his spawner stays spawned.
  ASSERT_TRUE(Despawn->ActivateInput(nullptr, 0));
  for (INT Frame = 0; Frame < 30 && !Boss->IsPendingKillActor(); ++Frame) Map.Level.Tick(GBossMapFrame);
  EXPECT_TRUE(Boss->IsPendingKillActor());
  EXPECT_TRUE(Spawner->mSpawned);
  EXPECT_EQ(Spawner->mSpawnedNPCs.Num(), 0);
}

}  // namespace
