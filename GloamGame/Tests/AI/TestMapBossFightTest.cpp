// The boss on the built-in map: no plain run brings him; the level script's spawn action lets his
// spawner bring him with his fight settings, his light and his animations; left to himself he
// sees the hero, the STAGE's boss fight takes him and his ranged role starts his own fight, which
// lights his light (animation 140, twice) before his three lit shots; the phase action's second
// input moves him to phase 2 with his phase-change animation; the despawn action takes him out
// and leaves the spawner spawned. Hits on the spawned boss teach him tricks and move his phase.
#include "Behaviors/GloamAIBehaviorGenericRanged.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorRVKFight.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIRVKLightSource.h"
#include "GloamAISTAGESituationRVK.h"
#include "GloamBarkParams.h"
#include "GloamCustomAction.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "GloamSeqAct_RVK.h"
#include "HitReactions/GloamHitReactionSystemInterface.h"
#include "GameFlowTestSupport.h"
#include "GloamAudioDevice.h"
#include "ShippedBuilderPairsTest.h"
#include "SoundTestSupport.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "GloamElements.h"
#include "UnLightComponent.h"
#include "UnParticleSystemComponent.h"
#include "UnSequence.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

// Hears the boss's behaviours start: his own fight, as his ranged role starts it, and the plays
// of one animation.
class UBossFightWatch : public UObject, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UBossFightWatch, UObject, 0, TestMapBossFightTest)

public:
  UGloamCustomAction* mAnimation = nullptr;
  INT mPlays = 0;
  UGloamAIBehaviorRVKFight* mFight = nullptr;
  UBOOL mbFightUnderPrimaryRanged = FALSE;
  void OnBehaviorStarted(UGloamAIBehavior* _Behavior) override {
    auto* Play = Cast<UGloamAIBehaviorPlayAnim>(_Behavior);
    if (Play && mAnimation && Play->mAnimation == mAnimation) ++mPlays;
    if (auto* Fight = Cast<UGloamAIBehaviorRVKFight>(_Behavior)) {
      if (!mFight) mbFightUnderPrimaryRanged = Cast<UGloamAIBehaviorGenericPrimaryRanged>(Fight->mParentBehavior) != nullptr;
      mFight = Fight;
    }
  }
  void OnBehaviorEnded(UGloamAIBehavior* /*_Behavior*/, BYTE /*_EndCode*/) override {}
};
IMPLEMENT_CLASS(UBossFightWatch) { IMPLEMENTS(IGloamAIBehaviorListener); }

namespace {

constexpr FLOAT GBossMapFrame = 1.f / 30.f;

// The boss plans as the game ships his planner.
class TestMapBossFightTest : public ShippedBuilderPairsTest {
protected:
  // The map begun with the shipped AI manager's settings and the hero known to the game.
  static void BeginPlay(FTestMapWithHero& _Map) {
    ASSERT_TRUE(_Map.IsReady());
    ASSERT_NE(_Map.Game->AIManager, nullptr);
    LoadShippedAIManagerSettings(_Map.Game->AIManager);
    _Map.Level.GetWorld()->GetWorldInfo()->Game = _Map.Game;
    _Map.Game->RegisterPawn(_Map.Hero);
    _Map.Level.BeginPlay();
  }
};

// A frame of the map and one of audio, as a run renders it: lines tell their lengths and end.
void TickWithAudio(FTestMapWithHero& _Map, FTestAudioDevice& _Audio) {
  _Map.Level.Tick(GBossMapFrame);
  if (_Audio.Device) _Audio.Device->Update(GBossMapFrame);
}

USequenceOp* FindMainOp(FTestMapWithHero& _Map, const TCHAR* _Name) {
  for (USequence* Sequence : _Map.Level.GetLevel()->GameSequences) {
    if (!Sequence || Sequence->GetName() != TEXT("Main_Sequence")) continue;
    for (USequenceObject* Object : Sequence->SequenceObjects) {
      if (Object && Object->GetName() == _Name) return Cast<USequenceOp>(Object);
    }
  }
  return nullptr;
}

// His shots fly and land (and go once they have hit): each is noted with its archetype when it
// first shows.
struct FShotLog {
  TArray<AGloamProjectile*> Seen;
  TArray<UObject*> Archetypes;
  void Gather(AActor* _Owner) {
    for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
      if (It->Owner != _Owner || Seen.ContainsItem(*It)) continue;
      Seen.AddItem(*It);
      Archetypes.AddItem(It->GetArchetype());
    }
  }
};

TEST_F(TestMapBossFightTest, TheSpawnedBossSeesTheHeroLightsHisLightBeforeHisFirstShotsChangesPhaseAndIsDespawned) {
  if (!UObject::IsNativePackageRegistered(TEXT("TestMapBossFightTest"))) {
    UObject::StaticRegisterNativePackage(TEXT("TestMapBossFightTest"), [](FNativePackageContents& P) { P.Class<UBossFightWatch>(); });
  }
  // His lines sound on the audio device for their length, their events named by the game's texts,
  // as a run has them.
  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  FScopedGameLocalization Texts;
  FTestMapWithHero Map;
  BeginPlay(Map);
  if (HasFatalFailure()) return;
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("BossSpawner"));
  ASSERT_NE(Spawner, nullptr);
  USequenceOp* Spawn = FindMainOp(Map, TEXT("Boss_Spawn"));
  USequenceOp* ForcePhase = FindMainOp(Map, TEXT("Boss_ForcePhase"));
  USequenceOp* Despawn = FindMainOp(Map, TEXT("Boss_Despawn"));
  ASSERT_TRUE(Spawn && ForcePhase && Despawn);
  for (INT Frame = 0; Frame < 30; ++Frame) TickWithAudio(Map, Audio);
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
  // His body's set-up hung it at the body's light socket, where its element probe is.
  EXPECT_EQ(Light->mLightComponent->GetAttachParent(), Boss->Mesh);
  EXPECT_EQ(Light->mParticleComponent->GetAttachParent(), Boss->Mesh);
  ASSERT_TRUE(Boss->mElementProbe && Boss->mElementProbe->IsProbeValid(Boss->mLightProbeIndex));
  FVector Socket;
  ASSERT_TRUE(Boss->Mesh->GetSocketWorldLocationAndRotation(FName(TEXT("Crossbow_LightSource")), Socket));
  EXPECT_TRUE(Boss->mElementProbe->GetProbeLocation(Boss->mLightProbeIndex).Equals(Socket, 1.f));
  EXPECT_TRUE(Light->mOnCurve && Light->mOffCurve);
  EXPECT_FALSE(Light->IsLightEnabled());
  ASSERT_TRUE(Boss->mAnimationTable.IsValidIndex(UGloamAIBehaviorRVKFight::LightAnimationEntry));
  UGloamCustomAction* LightAnimation = Boss->mAnimationTable(UGloamAIBehaviorRVKFight::LightAnimationEntry);
  ASSERT_NE(LightAnimation, nullptr);
  auto* Controller = Cast<AGloamAIController>(Boss->Controller);
  ASSERT_TRUE(Controller && Controller->mBehaviorManager);

  // Left to himself he sees the hero, the STAGE's boss fight takes him, and his ranged role
  // starts his own fight; it lights his light (both halves play animation 140) before he shoots
  // his three lit shots.
  auto* Watch = ConstructObject<UBossFightWatch>(UObject::GetTransientPackage());
  Watch->mAnimation = LightAnimation;
  Controller->mBehaviorManager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Watch));
  UBOOL bLitAtEveryShot = TRUE;
  INT PlaysBeforeFirstShot = -1;
  FShotLog Log;
  for (INT Frame = 0; Frame < 30 * 30 && Log.Seen.Num() < 3; ++Frame) {
    TickWithAudio(Map, Audio);
    Log.Gather(Boss);
    const INT Shots = Log.Seen.Num();
    if (Shots > 0 && PlaysBeforeFirstShot < 0) PlaysBeforeFirstShot = Watch->mPlays;
    if (Shots > 0 && !Light->IsLightEnabled()) bLitAtEveryShot = FALSE;
  }
  Controller->mBehaviorManager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Watch));
  UGloamAISTAGE* Stage = Map.Game->AIManager->Stage;
  ASSERT_NE(Stage, nullptr);
  auto* Situation = FindRunningSituation<UGloamAISTAGESituationRVK>(Stage);
  ASSERT_NE(Situation, nullptr) << "the STAGE runs his fight";
  EXPECT_TRUE(Situation->mParticipants.ContainsItem(Boss));
  UGloamAIBehaviorRVKFight* Fight = Watch->mFight;
  ASSERT_NE(Fight, nullptr) << "his own fight started";
  EXPECT_TRUE(Watch->mbFightUnderPrimaryRanged) << "started by his ranged role";
  ASSERT_NE(Fight->mProjectileTemplates[UGloamAIBehaviorRVKFight::PROJECTILE_Lit], nullptr);
  ASSERT_EQ(Log.Seen.Num(), 3) << "he shoots";
  EXPECT_EQ(PlaysBeforeFirstShot, 2) << "both halves of the lighting before the first shot";
  EXPECT_TRUE(bLitAtEveryShot);
  for (UObject* Archetype : Log.Archetypes) {
    EXPECT_EQ(Archetype, Fight->mProjectileTemplates[UGloamAIBehaviorRVKFight::PROJECTILE_Lit]);
  }
  EXPECT_EQ(Boss->mShotCounter, 0) << "three lit shots, all spent";

  // The phase action's second input: phase 2, marked with his phase-change animation (139) and
  // his phase-change bark (kind 22, 7 past the first phase), which his fight's situation lets play.
  ASSERT_TRUE(ForcePhase->ActivateInput(nullptr, 1));
  UGloamCustomAction* PhaseAnimation = Boss->mAnimationTable(UGloamAIBehaviorRVKFight::TauntAnimationEntry);
  ASSERT_NE(PhaseAnimation, nullptr);
  UBOOL bPhaseAnimationPlayed = FALSE;
  UBOOL bPhaseBarkSubmitted = FALSE;
  for (INT Frame = 0; Frame < 30 * 5 && Boss->mAcknowledgedPhase != 2; ++Frame) {
    TickWithAudio(Map, Audio);
    if (Fight->GetState() != UGloamAIBehaviorRVKFight::RVKFIGHT_PhaseChange) continue;
    auto* Play = Cast<UGloamAIBehaviorPlayAnim>(Fight->mAnimation);
    if (Play && Play->mAnimation == PhaseAnimation) bPhaseAnimationPlayed = TRUE;
    auto* Bark = Cast<UGloamAIBarkRequest>(Fight->mBarkRequest);
    if (Bark && Bark->Params.FeedbackType == 22 && Bark->Params.Type22Value == 7) bPhaseBarkSubmitted = TRUE;
  }
  EXPECT_EQ(Boss->mPhase, 2);
  EXPECT_EQ(Boss->mAcknowledgedPhase, 2) << "his fight marked it";
  EXPECT_TRUE(bPhaseAnimationPlayed);
  EXPECT_TRUE(bPhaseBarkSubmitted);

  // The despawn action takes him out; his spawner stays spawned.
  ASSERT_TRUE(Despawn->ActivateInput(nullptr, 0));
  for (INT Frame = 0; Frame < 30 && !Boss->IsPendingKillActor(); ++Frame) TickWithAudio(Map, Audio);
  EXPECT_TRUE(Boss->IsPendingKillActor());
  EXPECT_TRUE(Spawner->mSpawned);
  EXPECT_EQ(Spawner->mSpawnedNPCs.Num(), 0);
}

}  // namespace

namespace {

// An event of the class on the boss, in the map's level script.
template <class T> T* AddBossEvent(FTestMapWithHero& _Map, AGloamPawn_RVK* _Boss) {
  USequence* Main = nullptr;
  for (USequence* Sequence : _Map.Level.GetLevel()->GameSequences) {
    if (Sequence && Sequence->GetName() == TEXT("Main_Sequence")) Main = Sequence;
  }
  T* Event = ConstructObject<T>(Main);
  Event->ParentSequence = Main;
  Event->Originator = _Boss;
  Event->MaxTriggerCount = 0;
  Main->SequenceObjects.AddItem(Event);
  _Boss->GeneratedEvents.AddItem(Event);
  return Event;
}

// The outputs that carry an impulse, lowest first, and clears them.
TArray<INT> TakeImpulses(USequenceOp* _Op) {
  TArray<INT> Out;
  for (INT Index = 0; Index < _Op->OutputLinks.Num(); ++Index) {
    if (_Op->OutputLinks(Index).bHasImpulse) Out.AddItem(Index);
    _Op->OutputLinks(Index).bHasImpulse = 0;
  }
  return Out;
}

TEST_F(TestMapBossFightTest, HitsTeachTheBossTricksOnceAndAHitToNoHealthTakesHimToHisLastPhaseAtOnce) {
  FTestMapWithHero Map;
  BeginPlay(Map);
  if (HasFatalFailure()) return;
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("BossSpawner"));
  USequenceOp* Spawn = FindMainOp(Map, TEXT("Boss_Spawn"));
  ASSERT_TRUE(Spawner && Spawn);
  ASSERT_TRUE(Spawn->ActivateInput(nullptr, 0));
  auto* Boss = Cast<AGloamPawn_RVK>(Map.WaitForSpawnedNPC(Spawner, GBossMapFrame, [](AGloamPawn_NPC* _NPC) {
    return !_NPC->IsPendingKillActor() && _NPC->bInitialized && _NPC->Mesh;
  }));
  ASSERT_NE(Boss, nullptr);
  auto* Adapted = AddBossEvent<UGloamSeqEvt_RVK_AdaptedToTrick>(Map, Boss);
  auto* Changed = AddBossEvent<UGloamSeqEvt_RVK_PhaseChanged>(Map, Boss);

  // A choke arrow: the first teaches him the trick, the second is one he knows.
  FGloamHitDescription Choke;
  Choke.Source = Map.Hero;
  Choke.mInstigator = Map.Hero;
  Choke.WeaponId = FName(TEXT("Consumables_ChokeArrow"));
  Choke.SetHitTypes(1u << HT_Projectile);
  Choke.HitLocation = Boss->Location;
  Choke.HitDirection = FVector(1, 0, 0);
  Boss->OnHitReceived(Choke);
  EXPECT_EQ(TakeImpulses(Adapted), TArray<INT>({3}));
  EXPECT_EQ(Boss->mAdaptedTricks, 1u << 3);
  Boss->OnHitReceived(Choke);
  EXPECT_EQ(TakeImpulses(Adapted).Num(), 0) << "a trick is learnt once";
  EXPECT_EQ(Boss->mPhase, 0);
  EXPECT_EQ(TakeImpulses(Changed).Num(), 0) << "arrows that take no health change no phase";

  // A blow down to no health from his first phase: phase 2 at once (output 1); a later forced phase 1
  // is behind him.
  FGloamHitDescription Blow;
  Blow.Source = Map.Hero;
  Blow.mInstigator = Map.Hero;
  Blow.SetHitTypes(1u << HT_Directional);
  Blow.SetDamage(100000.f);
  Blow.HitLocation = Boss->Location;
  Blow.HitDirection = FVector(1, 0, 0);
  Boss->OnHitReceived(Blow);
  FLOAT Health = 0.f, Maximum = 0.f;
  Boss->GetHealthAndMax(Health, Maximum);
  ASSERT_EQ(Health, 0.f) << "the blow took all his health";
  EXPECT_EQ(Boss->mPhase, 2);
  EXPECT_EQ(TakeImpulses(Changed), TArray<INT>({1}));
  Boss->ForcePhase(1);
  EXPECT_EQ(Boss->mPhase, 2);
  EXPECT_EQ(TakeImpulses(Changed).Num(), 0);
}

}  // namespace
