// The hero's health: damage with its grace filter and god mode, death, the state table, the
// maximum with upgrades, regeneration, checkpoint load, burning, and the pawn's Health kept in step.
#include "3C/GloamHealthComponent.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamElements.h"
#include "GloamGameInfo.h"
#include "GloamHitReactionSettings.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_NPC.h"
#include "GloamUIGem.h"
#include "HUD/GloamUIHealthComponent.h"
#include "GloamUpgradeManager.h"
#include "UpgradeTestSupport.h"
#include "HeroAimTestSupport.h"
#include "GloamRecordArchives.h"
#include "UnController.h"
#include "UnParticleSystemComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct FHeard {
  INT Channel;
  std::vector<FLOAT> Floats;
  FName Name;
  UObject* Object;
};

class HealthComponentTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorldInfo()->Game = Game;
    Game->Init();
    Health = Hero->mHealthComponent;
    ASSERT_TRUE(Health);
    ASSERT_EQ(Health->mHero, Hero) << "bound on attach";
    Health->mHUDHealth = ConstructObject<UGloamUIHealthComponent>(Level.GetPackage());
    Health->mHUDGem = ConstructObject<UGloamUIGem>(Level.GetPackage());
    Settings->mLowHealthThreshold = 25.f;
    Settings->mHurtDuration = 2.f;
    Settings->mRegenDelay = 3.f;
    Settings->mRegenDelayChased = 6.f;
    Health->mHealth = 100.f;

    Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
    Hero->mBroadcastPublisher->SetChannel(BROADCAST_HeroEvents);
    Subscriber = ConstructObject<UBroadcastSubscriber>();
    Receiver = ConstructObject<UBroadcastFunctorReceiver>();
    Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
      FHeard Heard{_Message->Channel, {}, FName(), nullptr};
      for (INT Index = 0; Index < _Message->ValueCount; ++Index) {
        const FBroadcastValue& Value = _Message->Values[Index];
        if (Value.Kind == BVK_Float) Heard.Floats.push_back(Value.GetFloat());
        if (Value.Kind == BVK_Name) Heard.Name = Value.GetName();
        if (Value.Kind == BVK_Object) Heard.Object = Value.GetObject();
      }
      static_cast<std::vector<FHeard>*>(_Context)->push_back(Heard);
    }, &Heard, FALSE);
    Subscriber->Subscribe(BROADCAST_HeroHealthChanged);
    Subscriber->Subscribe(BROADCAST_HeroDied);
  }
  void TearDown() override { Receiver->Unbind(); }

  static FGloamHitDescription Hit(FLOAT _Damage, DWORD _Kind = 0, UObject* _Source = nullptr) {
    FGloamHitDescription Hit;
    Hit.HitTypeSource = UGloamHitReactionSettings::MakeDamage(_Damage, 1.f, _Kind);
    Hit.Source = _Source;
    Hit.HitLocation = FVector(1, 2, 3);
    Hit.WeaponId = FName(TEXT("Sword"));
    return Hit;
  }
  INT CountHeard(INT _Channel) const {
    INT Count = 0;
    for (const FHeard& One : Heard) Count += One.Channel == _Channel;
    return Count;
  }

  AGloamGameInfo* Game = nullptr;
  UGloamHealthComponent* Health = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  std::vector<FHeard> Heard;
};

TEST_F(HealthComponentTest, AHitLowersHealthTellsTheBusAndTheHUDAndStartsTheHurtPhase) {
  AGloamPawn_NPC* Guard = Cast<AGloamPawn_NPC>(
      Level.SpawnPawn(FVector(300, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  ASSERT_TRUE(Guard);
  auto* Indicator = Cast<UGloamDamageUIComponent>(
      Game->UIComponentManager->RegisterComponent(UGloamDamageUIComponent::StaticClass(), GLOAMUI_DamageIndicator));
  ASSERT_TRUE(Indicator);

  Health->TakeDamage(Hit(30.f, HITKIND_DirectionalB, Guard));
  EXPECT_EQ(Health->mHealth, 70.f);
  EXPECT_EQ(Hero->Health, 70) << "the pawn's health follows";
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].Channel, BROADCAST_HeroHealthChanged);
  EXPECT_EQ(Heard[0].Floats, (std::vector<FLOAT>{70.f, 100.f, 1.f, 2.f, 3.f}));
  EXPECT_EQ(Health->mHUDHealth->HealthState, HS_Hurt);
  EXPECT_FLOAT_EQ(Health->mHUDGem->mHealthValue, 0.7f);
  EXPECT_EQ(Health->mHurtTimer, 2.f);
  EXPECT_EQ(Health->mRegenDelay, 3.f);
  EXPECT_EQ(Health->GetState(), HS_Hurt);
  ASSERT_EQ(Indicator->Indicators.Num(), 1);
  EXPECT_EQ(Indicator->Indicators(0).Instigator, Guard);
  EXPECT_EQ(Guard->mHeroHitsLanded, 1);

  // During the hurt phase only the listed kinds hurt; a refused hit does not refresh the timer.
  Settings->mHurtPhaseHitKinds.AddItem(64);
  Health->mHurtTimer = 1.f;
  Health->TakeDamage(Hit(10.f, 1));
  EXPECT_EQ(Health->mHealth, 70.f);
  EXPECT_EQ(Health->mHurtTimer, 1.f);
  EXPECT_EQ(Heard.size(), 1u);
  Hero->mChaseState = 1;
  Health->TakeDamage(Hit(10.f, 64));
  EXPECT_EQ(Health->mHealth, 60.f);
  EXPECT_EQ(Health->mRegenDelay, 6.f) << "the chased delay";

  // Burning damage starts no hurt phase; a hit asking for no indicator shows none.
  FGloamHitDescription Burn = Hit(5.f, HITKIND_BurnA | HITKIND_BurnB, Guard);
  Burn.mDisplayFlags = HITDISPLAY_NoIndicator;
  Health->mHurtTimer = 0.f;
  Health->TakeDamage(Burn);
  EXPECT_EQ(Health->mHealth, 55.f);
  EXPECT_EQ(Health->mHurtTimer, 0.f);
  EXPECT_EQ(Indicator->Indicators.Num(), 1);
  EXPECT_EQ(Heard.back().Floats[2], 0.f) << "a burn has no location";
}

TEST_F(HealthComponentTest, ALethalHitKillsOnceAndSendsThePlayerToPlayerDead) {
  UObject* Source = ConstructObject<UGloamUIGem>(Level.GetPackage());
  Health->mHealth = 20.f;
  Health->TakeDamage(Hit(50.f, 0, Source));
  EXPECT_EQ(Health->mHealth, 0.f);
  EXPECT_EQ(Hero->Health, 0);
  EXPECT_EQ(Health->GetState(), HS_Dead);
  ASSERT_EQ(CountHeard(BROADCAST_HeroDied), 1);
  const FHeard& Death = Heard.back();
  EXPECT_EQ(Death.Floats, std::vector<FLOAT>{50.f});
  EXPECT_EQ(Death.Name, FName(TEXT("Sword")));
  EXPECT_EQ(Death.Object, Source);
  EXPECT_EQ(Player->GetStateName(), FName(TEXT("PlayerDead")));

  Health->TakeDamage(Hit(50.f));
  EXPECT_EQ(CountHeard(BROADCAST_HeroDied), 1) << "a dead hero does not die again";
}

TEST_F(HealthComponentTest, GodModeStopsAtOneAndNeverDies) {
  Health->mGodMode = TRUE;
  Health->TakeDamage(Hit(500.f));
  EXPECT_EQ(Health->mHealth, 1.f);
  EXPECT_EQ(Hero->Health, 1);
  EXPECT_EQ(CountHeard(BROADCAST_HeroDied), 0);
  EXPECT_EQ(Player->GetStateName(), NAME_None);
  const size_t Before = Heard.size();
  Health->mHurtTimer = 0.f;
  Health->TakeDamage(Hit(500.f));
  EXPECT_EQ(Heard.size(), Before) << "health 1 in god mode: nothing changes, nothing is sent";
}

TEST_F(HealthComponentTest, AHeroDrivenByAnAIDiesWithoutAControllerState) {
  AAIController* AI = Cast<AAIController>(Level.Spawn(AAIController::StaticClass(), FVector(0, 0, 0)));
  ASSERT_TRUE(AI);
  AI->Possess(Hero);
  Health->TakeDamage(Hit(500.f));
  EXPECT_EQ(Health->GetState(), HS_Dead);
  EXPECT_EQ(CountHeard(BROADCAST_HeroDied), 1);
  EXPECT_EQ(AI->GetStateName(), NAME_None);
}

TEST_F(HealthComponentTest, NoDamageOrNegativeDamageChangesNothing) {
  for (const FLOAT Damage : {0.f, -20.f, std::numeric_limits<FLOAT>::quiet_NaN()}) {
    SCOPED_TRACE(Damage);
    Health->TakeDamage(Hit(Damage));
    EXPECT_EQ(Health->mHealth, 100.f);
    EXPECT_EQ(Health->mHurtTimer, 0.f);
  }
  EXPECT_TRUE(Heard.empty());
}

TEST_F(HealthComponentTest, TheStateFollowsHealthTheHurtTimerAndTheThreshold) {
  struct FCase {
    FLOAT Health, HurtTimer;
    EHealthState State;
  } const Cases[] = {
      {100.f, 0.f, HS_Full},  {100.f, 1.f, HS_Full},     {120.f, 0.f, HS_Full}, {60.f, 1.f, HS_Hurt},
      {60.f, 0.f, HS_Wounded}, {25.f, 0.f, HS_Critical}, {0.f, 0.f, HS_Dead},   {-3.f, 1.f, HS_Dead},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Health);
    Health->mHealth = Case.Health;
    Health->mHurtTimer = Case.HurtTimer;
    EXPECT_EQ(Health->GetState(), Case.State);
  }
}

TEST_F(HealthComponentTest, UpgradesRaiseTheMaximumAndTheDamageButBeginPlayStartsAtTheBase) {
  UGloamInventorySystem* Inventory = ConstructObject<UGloamInventorySystem>(Hero);
  UGloamUpgradeManagerBase* Upgrades = MakeUpgradeManager(Hero, Inventory);
  UGloamUpgrades* Settings = Upgrades->mUpgrades;
  Settings->mFirstEffectUpgrades = MakeUpgradeList(Hero, {TEXT("Upgrades_Gear_Health")}, {1.5f});
  Settings->mSharedEffectUpgrades = MakeUpgradeList(Hero, {TEXT("Upgrades_Gear_Spirit")}, {1.2f});
  Settings->mBonusUpgrade = MakeUpgradeItem(Hero, TEXT("Upgrades_Gear_Bonus"), 0.f);
  Settings->mBonusMultipliers[0] = 2.f;
  Settings->mBonusMultipliers[1] = 3.f;
  Settings->mDamageTakenUpgrades = MakeUpgradeList(Hero, {TEXT("Upgrades_Gear_Armour")}, {0.5f});
  for (const UGloamInventoryItemSettings* Upgrade : {Settings->mFirstEffectUpgrades(0), Settings->mSharedEffectUpgrades(0),
                                                     Settings->mBonusUpgrade, Settings->mDamageTakenUpgrades(0)}) {
    OwnUpgrade(Inventory, Upgrade);
  }
  Hero->mHealthUpgradeManager = Upgrades;
  Hero->mDamageUpgrades = Upgrades;
  EXPECT_FLOAT_EQ(Health->GetMaxHealth(), 100.f * 1.5f * 1.2f * 2.f) << "its steps, the shared steps and the first bonus";

  Health->BeginPlay();
  EXPECT_EQ(Health->mHealth, 100.f);
  EXPECT_EQ(Health->GetState(), HS_Wounded) << "regeneration fills the rest";
  Health->TakeDamage(Hit(40.f));
  EXPECT_EQ(Health->mHealth, 80.f) << "the damage upgrade halves the hit";
}

TEST_F(HealthComponentTest, RegenerationWaitsForTheDelayAndRestoresFullHealthExactlyAtTheMaximum) {
  UGloamHealthSounds* Sounds = ConstructObject<UGloamHealthSounds>(Level.GetPackage());
  Health->mSounds = Sounds;
  Settings->mRegenRate = 10.f;
  Settings->mRegenRateChased = 50.f;
  Health->mHealth = 90.f;
  Health->mRegenDelay = 1.f;
  Health->Tick(0.5f);
  EXPECT_EQ(Health->mHealth, 90.f) << "still waiting";
  EXPECT_EQ(Health->mRegenDelay, 0.5f);
  EXPECT_EQ(Health->mHUDHealth->HealthState, HS_Wounded) << "the timer is out: the state is shown each tick";
  Health->Tick(0.5f);
  EXPECT_FLOAT_EQ(Health->mHealth, 95.f) << "the delay ran out this tick: 10% a second from now";
  Health->mHUDHealth->HealthState = HS_Hurt;
  Health->Tick(1.f);
  EXPECT_EQ(Health->mHealth, 100.f) << "never past the maximum";
  EXPECT_EQ(Health->mHUDHealth->HealthState, HS_Full) << "restored as full";
  EXPECT_EQ(Heard.back().Floats[0], 100.f);

  Health->mHealth = 50.f;
  Hero->mChaseState = 2;
  Health->Tick(0.1f);
  EXPECT_FLOAT_EQ(Health->mHealth, 55.f) << "the chased rate";
  Health->mHealth = 0.f;
  Health->Tick(1.f);
  EXPECT_EQ(Health->mHealth, 0.f) << "the dead do not regenerate";

  Health->mHealth = 40.f;
  Health->CheatRefillHealth();
  EXPECT_EQ(Health->mHealth, 40.f);
}

TEST_F(HealthComponentTest, AddHealthStopsAtTheMaximumAndNeverGoesBelowZero) {
  Health->mHealth = 50.f;
  Health->AddHealth(80.f);
  EXPECT_EQ(Health->mHealth, 100.f);
  EXPECT_EQ(Health->mHUDHealth->HealthState, HS_Full);
  Health->AddHealth(-500.f);
  EXPECT_EQ(Health->mHealth, 0.f);
  EXPECT_EQ(Health->mHUDGem->mHealthValue, 0.f);
}

TEST_F(HealthComponentTest, ACheckpointKeepsOneFloatAndNeverRestoresAtDeathsDoorOrPastTheMaximum) {
  struct FCase {
    FLOAT Saved, Loaded;
  } const Cases[] = {
      {60.f, 60.f},  {25.f, 25.1f}, {0.f, 25.1f}, {-5.f, 25.1f}, {std::numeric_limits<FLOAT>::quiet_NaN(), 25.1f},
      {250.f, 100.f},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Saved);
    Health->mHealth = Case.Saved;
    TArray<BYTE> Bytes;
    {
      FRecordArchiveWriter Writer(Bytes);
      Health->SaveHealth(Writer);
    }
    EXPECT_EQ(Bytes.Num(), 4);
    Health->mHealth = 7.f;
    FRecordArchiveReader Reader(Bytes);
    Health->LoadHealth(Reader);
    EXPECT_FLOAT_EQ(Health->mHealth, Case.Loaded);
    EXPECT_FLOAT_EQ(Health->mHUDGem->mHealthValue, Case.Loaded / 100.f);
  }
}

TEST_F(HealthComponentTest, AnIgniteRequestBurnsOnlyWhileASustainingElementIsThere) {
  ASSERT_TRUE(Game->ElementInteractionManager);
  FGloamHitTypeSource* Entries = Game->ElementInteractionManager->mSettings->mEntries;
  Entries[1] = UGloamHitReactionSettings::MakeDamage(0.f, 0.f, 8 | 512);
  Entries[2] = UGloamHitReactionSettings::MakeDamage(0.f, 0.f, 8 | 512 | 16);
  // The hero's probes feel the elements: probe n in use with the element's bit.
  UGloamElementProbeComponent* Probes = Hero->mElementProbe;
  ASSERT_TRUE(Probes);
  auto Feel = [Probes](INT _Probe, INT _Element) {
    Probes->AllocateProbe(_Probe);
    Probes->mProbes[_Probe].mFlags |= ELEMENTPROBEPOINT_InUse;
    Probes->mProbes[_Probe].mState = FGloamElementState::Make(1u << _Element);
  };
  UParticleSystem* Fire = ConstructObject<UParticleSystem>(Level.GetPackage());
  for (INT Index = 0; Index < UGloamHealthComponent::BURNFX_Count; ++Index) {
    Health->mBurnFX[Index] = ConstructObject<UParticleSystemComponent>(Hero);
    Health->mBurnFX[Index]->Template = Fire;
  }
  Settings->mBurnDamagePerSecond = 10.f;
  Settings->mBurnDuration = 1.f;
  Health->mFlags = UGloamHealthComponent::bBurnAllowed | UGloamHealthComponent::bIgniteRequested;

  // An exempt element does not sustain a fire, and a hero not burning does not start to burn.
  Feel(0, 2);
  Health->Tick(0.1f);
  EXPECT_FALSE(Health->IsBurning());
  EXPECT_EQ(Health->mBurnTimer, 1.f);

  Feel(1, 1);
  Health->mFlags |= UGloamHealthComponent::bIgniteRequested;
  Health->Tick(0.5f);
  ASSERT_TRUE(Health->IsBurning());
  EXPECT_TRUE(Health->mFlags & UGloamHealthComponent::bBurnSustained);
  for (UParticleSystemComponent* Effect : Health->mBurnFX) EXPECT_TRUE(Effect->bIsActive);
  EXPECT_FLOAT_EQ(Health->mHealth, 95.f) << "half a second of burning through the hero's own hits";
  EXPECT_EQ(Health->mHurtTimer, 0.f);
  EXPECT_EQ(Health->mRegenDelay, 3.f);

  // The element is gone: the next ignite request lets the burn run out.
  Probes->mProbes.Empty();
  Health->mFlags |= UGloamHealthComponent::bIgniteRequested;
  Health->Tick(0.5f);
  EXPECT_TRUE(Health->IsBurning());
  Health->Tick(0.6f);
  EXPECT_FALSE(Health->IsBurning());
  for (UParticleSystemComponent* Effect : Health->mBurnFX) EXPECT_FALSE(Effect->bIsActive);
}

TEST_F(HealthComponentTest, BurnEffectsGoOnTheForearmsFeetAndSpineOrOnTheHandsAndFeetAndComeOffOnceOut) {
  // Each socket sits on a bone of its own name with "Bone:" before it.
  const TCHAR* const Sockets[] = {TEXT("Bone-L-Hand"),    TEXT("Bone-R-Hand"),    TEXT("Bone-L-Foot"),
                                  TEXT("Bone-R-Foot"),    TEXT("Bone-L-Forearm"), TEXT("Bone-R-Forearm"),
                                  TEXT("Bone-Spine2")};
  USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level.GetPackage());
  Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  for (const TCHAR* Socket : Sockets) {
    const FString Bone = FString(TEXT("Bone:")) + Socket;
    Skeleton->AddBone(FName(*Bone), FName(TEXT("Root")), FVector());
    Skeleton->AddSocket(FName(Socket), FName(*Bone));
  }
  USkeletalMeshComponent* Body = ConstructObject<USkeletalMeshComponent>(Hero);
  Body->SetSkeletalMesh(Skeleton);
  Hero->Mesh = Body;
  Hero->AttachComponent(Body);
  UParticleSystem* Fire = ConstructObject<UParticleSystem>(Level.GetPackage());
  for (UParticleSystemComponent*& Effect : Health->mBurnFX) {
    Effect = ConstructObject<UParticleSystemComponent>(Hero);
    Effect->Template = Fire;
  }
  auto IsOn = [&](INT _Effect, const TCHAR* _Socket) {
    return Body->IsComponentAttached(Health->mBurnFX[_Effect], FName(*(FString(TEXT("Bone:")) + _Socket)));
  };
  Health->mFlags = UGloamHealthComponent::bBurnAllowed;

  Health->StartBurning();
  EXPECT_TRUE(IsOn(UGloamHealthComponent::BURNFX_LeftLimb, TEXT("Bone-L-Forearm")));
  EXPECT_TRUE(IsOn(UGloamHealthComponent::BURNFX_RightLimb, TEXT("Bone-R-Forearm")));
  EXPECT_TRUE(IsOn(UGloamHealthComponent::BURNFX_LeftFoot, TEXT("Bone-L-Foot")));
  EXPECT_TRUE(IsOn(UGloamHealthComponent::BURNFX_RightFoot, TEXT("Bone-R-Foot")));
  EXPECT_TRUE(IsOn(UGloamHealthComponent::BURNFX_Spine, TEXT("Bone-Spine2")));

  // The body's placement changed to hands and feet while burning.
  Hero->mHeroStateFlags |= HEROSTATEFLAG_BurnOnHandsAndFeet;
  Health->ShowBurnEffects(TRUE);
  EXPECT_TRUE(IsOn(UGloamHealthComponent::BURNFX_LeftLimb, TEXT("Bone-L-Hand")));
  EXPECT_TRUE(IsOn(UGloamHealthComponent::BURNFX_RightLimb, TEXT("Bone-R-Hand")));
  EXPECT_FALSE(Body->IsComponentAttached(Health->mBurnFX[UGloamHealthComponent::BURNFX_Spine]));

  Health->StopBurning();
  EXPECT_TRUE(Body->IsComponentAttached(Health->mBurnFX[0])) << "out, but still on the body until the next tick";
  Health->mHealth = 50.f;
  Health->Tick(0.1f);
  for (UParticleSystemComponent* Effect : Health->mBurnFX) EXPECT_FALSE(Body->IsComponentAttached(Effect));
}

TEST_F(HealthComponentTest, TheEnginesDamageAndAnInstantDeathGoThroughTheHealth) {
  Hero->TakeDamage(30, nullptr, FVector(), FVector());
  EXPECT_EQ(Health->mHealth, 70.f);
  EXPECT_EQ(Hero->Health, 70);
  Hero->DieAtOnce();
  EXPECT_EQ(Health->mHealth, 0.f);
  EXPECT_LE(Hero->Health, 0);
  EXPECT_TRUE(Hero->IsDying());
}

}  // namespace
