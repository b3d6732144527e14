// The NPC's attacks: when an attack is usable, which one the filter bits choose, who stands in the
// line of fire, the miss chance, the blow of a close attack, the release of a ranged one and the
// attack request that strikes.
#include "WorldLifeTestSupport.h"

#include "GloamNPCDefinition.h"
#include "GloamPawnARAttack.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamProjectile.h"
#include "UnController.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"
#include "UnTargetPoint.h"

// Puts an NPC at (0, 0, 100) facing +X without giving it attacks, a hero or a definition. Each
// test adds what it needs, and its distances and angles are worked out from that position and
// facing.
class NPCAttacksTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    NPC->Rotation = FRotator(0, 0, 0);
  }
  // Builds both halves of an attack: the definition holds the fixed settings such as ranges,
  // cooldown length and allowed uses, the instance the running counters. The instance is appended
  // to the NPC's list, so its index there is the order of the calls, which the selection test
  // relies on.
  UGloamNPCAttackInstance* GiveAttack(BYTE _Type, FLOAT _MinRange, FLOAT _MaxRange,
                                      UClass* _Class = UGloamNPCAttack::StaticClass()) {
    auto* Definition = Cast<UGloamNPCAttack>(UObject::StaticConstructObject(_Class, NPC));
    Definition->mAttackType = _Type;
    Definition->mMinRange = _MinRange;
    Definition->mMaxRange = _MaxRange;
    auto* Instance = ConstructObject<UGloamNPCAttackInstance>(NPC);
    Instance->mAttack = Definition;
    NPC->mAttacks.AddItem(Instance);
    return Instance;
  }
  AGloamPawn_Hero* SpawnHero(const FVector& _At) {
    return Cast<AGloamPawn_Hero>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
  }
  // Adds a collision body with the same half extents as the visible box, so that the box can block
  // a line. For a box from (50, -100, 0) to (60, 100, 400) those are (5, 100, 200).
  AStaticMeshActor* SpawnSolidBox(const FBox& _Box) {
    AStaticMeshActor* Actor = Level->SpawnStaticMeshBox(_Box);
    if (!Actor) return nullptr;
    UStaticMesh* Mesh = Actor->StaticMeshComponent->StaticMesh;
    Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
    FKBoxElem Element;
    Element.HalfExtent = _Box.GetExtent();
    Mesh->BodySetup->AggGeom.BoxElems.AddItem(Element);
    return Actor;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(NPCAttacksTest, AnAttackIsUsableStrictlyInsideItsBandWithUsesLeftOnceCooledDown) {
  UGloamNPCAttackInstance* Close = GiveAttack(0, 50.f, 150.f);
  UGloamNPCAttackInstance* Ranged = GiveAttack(UGloamNPCAttack::ATTACKTYPE_Ranged, 50.f, 150.f);
  const FVector From(0.f, 0.f, 0.f);
  // The rows sit on the limits. The offset (60, 0, 140) is 60 away on the ground but about 152 in
  // space, so it passes only if height is left out of the band. Height has its own limit for close
  // attacks: 140 passes and 150 does not. A maximum of -1 means unlimited uses and 0 means none.
  struct FCase {
    const char* Name;
    UGloamNPCAttackInstance* Attack;
    FVector To;
    INT MaxUses;
    INT UseCount;
    FLOAT Cooldown;
    UBOOL bExpected;
  } Cases[] = {
      {"inside the band", Close, FVector(100.f, 0.f, 0.f), -1, 0, 0.f, TRUE},
      {"at the minimum", Close, FVector(50.f, 0.f, 0.f), -1, 0, 0.f, FALSE},
      {"at the maximum", Close, FVector(0.f, 150.f, 0.f), -1, 0, 0.f, FALSE},
      {"the band is on the ground plane", Close, FVector(60.f, 0.f, 140.f), -1, 0, 0.f, TRUE},
      {"too high for a close attack", Close, FVector(100.f, 0.f, 150.f), -1, 0, 0.f, FALSE},
      {"no height limit for the ranged one", Ranged, FVector(100.f, 0.f, 1000.f), -1, 0, 0.f, TRUE},
      {"never usable with no uses", Close, FVector(100.f, 0.f, 0.f), 0, 0, 0.f, FALSE},
      {"unlimited whatever the count", Close, FVector(100.f, 0.f, 0.f), -1, 1000, 0.f, TRUE},
      {"its uses spent", Close, FVector(100.f, 0.f, 0.f), 2, 2, 0.f, FALSE},
      {"a use left", Close, FVector(100.f, 0.f, 0.f), 2, 1, 0.f, TRUE},
      {"cooling down", Close, FVector(100.f, 0.f, 0.f), -1, 0, 0.01f, FALSE},
      {"cooled past zero", Close, FVector(100.f, 0.f, 0.f), -1, 0, -0.5f, TRUE},
  };
  for (const FCase& Case : Cases) {
    // The limit goes into the definition and the counters into the instance. Each row sets all
    // three, so no row depends on the one before.
    Case.Attack->mAttack->mMaxUses = Case.MaxUses;
    Case.Attack->mUseCount = Case.UseCount;
    Case.Attack->mCooldownRemaining = Case.Cooldown;
    EXPECT_EQ(Case.Attack->IsUsableAt(From, Case.To), Case.bExpected) << Case.Name;
  }
}

TEST_F(NPCAttacksTest, CooldownsRunPastZeroAndOnlyLimitedAttacksCountTheirUses) {
  UGloamNPCAttackInstance* Attack = GiveAttack(0, 0.f, 100.f);
  Attack->mAttack->mCooldown = 2.f;
  EXPECT_EQ(Attack->StartCooldown(), Attack->mAttack);
  // 2 - 1.5 leaves 0.5, and the next second takes it to -0.5. It is not clamped to 0, and from
  // there on the tick leaves it alone, because only a cooldown above zero is still counted down.
  NPC->TickAttackCooldowns(1.5f);
  EXPECT_FLOAT_EQ(Attack->mCooldownRemaining, 0.5f);
  NPC->TickAttackCooldowns(1.f);
  EXPECT_FLOAT_EQ(Attack->mCooldownRemaining, -0.5f);
  NPC->TickAttackCooldowns(1.f);
  EXPECT_FLOAT_EQ(Attack->mCooldownRemaining, -0.5f) << "a spent cooldown stays where it ended";

  // With unlimited uses the count isn't touched at all. An attack whose limit is set later
  // therefore starts counting from 0.
  Attack->mAttack->mMaxUses = -1;
  Attack->CountUse();
  EXPECT_EQ(Attack->mUseCount, 0);
  Attack->mAttack->mMaxUses = 3;
  Attack->CountUse();
  Attack->CountUse();
  EXPECT_EQ(Attack->mUseCount, 2);
  NPC->ResetAttackUses();
  EXPECT_EQ(Attack->mUseCount, 0);
}

TEST_F(NPCAttacksTest, TheAttackTypesSortIntoCloseRangedAndTypeThree) {
  UGloamNPCAttackInstance* Attack = GiveAttack(0, 0.f, 100.f);
  // The three questions don't cover every type: 3 is neither close nor ranged, and 7 is none of
  // the three. Code must not take an attack that isn't close to be ranged.
  struct FCase {
    BYTE Type;
    UBOOL bClose, bRanged, bTypeThree;
  } Cases[] = {
      {0, TRUE, FALSE, FALSE}, {1, TRUE, FALSE, FALSE}, {2, FALSE, TRUE, FALSE}, {3, FALSE, FALSE, TRUE},
      {4, TRUE, FALSE, FALSE}, {5, TRUE, FALSE, FALSE}, {6, TRUE, FALSE, FALSE}, {7, FALSE, FALSE, FALSE},
  };
  for (const FCase& Case : Cases) {
    Attack->mAttack->mAttackType = Case.Type;
    EXPECT_EQ(Attack->IsCloseAttack(), Case.bClose) << "type " << INT(Case.Type);
    EXPECT_EQ(Attack->IsRangedAttack(), Case.bRanged) << "type " << INT(Case.Type);
    EXPECT_EQ(Attack->IsAttackTypeThree(), Case.bTypeThree) << "type " << INT(Case.Type);
  }
}

TEST_F(NPCAttacksTest, AsAHitSourceTheAttackAnswersItsMaskDamageAndRecord) {
  UGloamNPCAttackInstance* Attack = GiveAttack(0, 0.f, 100.f);
  Attack->mAttack->mDamage = 12.5f;
  // The hit type is the number of its bit, and bit 31 is the highest that fits. Types 32, 33 and
  // 255 need a range check before the shift, which C++ leaves undefined for them. On a processor
  // that uses just the low five bits, 255 would become 31 and wrongly match the bit set here.
  Attack->mAttack->mHitTypeMask = (1u << HT_Melee) | (1u << 31);
  IGloamHitSourceInterface* Source = InterfaceCast<IGloamHitSourceInterface>(Attack);
  ASSERT_NE(Source, nullptr) << "the instance is found as a hit source";
  EXPECT_EQ(Source->GetHitSourceObject(), Attack);
  struct FCase {
    INT HitType;
    UBOOL bExpected;
  } Cases[] = {{HT_Melee, TRUE}, {HT_Directional, FALSE}, {31, TRUE}, {32, FALSE}, {33, FALSE}, {255, FALSE}};
  for (const FCase& Case : Cases) EXPECT_EQ(Source->IsInflictingHitType((EHitType)Case.HitType), Case.bExpected) << Case.HitType;
  EXPECT_FLOAT_EQ(Source->GetInflictingDamage(), 12.5f);
  // The damage and the types also have to come through when the record travels inside a hit
  // description. With a factor of 1 the 12.5 arrives unchanged.
  const FGloamHitTypeSource Record = Source->GetHitTypeSource();
  FGloamHitDescription Hit;
  Hit.HitTypeSource = Record;
  EXPECT_FLOAT_EQ(Hit.GetDamage(), 12.5f);
  EXPECT_EQ(Hit.GetHitTypes(), Attack->mAttack->mHitTypeMask);
  EXPECT_FLOAT_EQ(Record.DamageFactor, 1.f);
}

TEST_F(NPCAttacksTest, TheFilterBitsChooseTheFirstUsableAttackOfTheirTypes) {
  // In order: the ranged type, type 5, a type 0 too short for the point, a type 0 that reaches
  // it, type 6 and type 2.
  GiveAttack(3, 0.f, 500.f);
  GiveAttack(5, 0.f, 500.f);
  GiveAttack(0, 0.f, 100.f);
  GiveAttack(0, 0.f, 500.f);
  GiveAttack(6, 0.f, 500.f);
  GiveAttack(2, 0.f, 500.f);
  const FVector Point = NPC->Location + FVector(200.f, 0.f, 0.f);
  const DWORD NoTrace = AGloamPawn_NPC::ATTACKFILTER_NoTrace;
  // The type bits combine with the low bits: 121 is 64 + 32 + 16 + 8 + 1, and 257 is 256 + 1. The
  // ranged type in these names is type 3, which filter 2 picks at index 0. It is not type 2, the
  // one that IsRangedAttack accepts and that has its own filter bit, 128.
  struct FCase {
    const char* Name;
    DWORD Filter;
    INT Expected;
  } Cases[] = {
      {"melee types 0, 1, 4 and 5 (121)", 121 | NoTrace, 1},
      {"the special type 6 only (257)", 257 | NoTrace, 4},
      {"type 2 only (129)", 129 | NoTrace, 5},
      {"the ranged type only (2)", 2 | NoTrace, 0},
      {"the ranged type only whatever the type bits", 2 | 0x20 | NoTrace, 0},
      {"type 0: the first one that reaches the point", 0x20 | NoTrace, 3},
      {"ranged only, ranged excluded", 1 | 2 | NoTrace, -1},
      {"no type bit", NoTrace, -1},
      // Without bit 2 the line must reach the hero, and there is none.
      {"121 with the trace", 121, -1},
  };
  for (const FCase& Case : Cases) {
    UGloamNPCAttackInstance* Found = NPC->SelectAttack(Point, Case.Filter);
    EXPECT_EQ(Found, Case.Expected < 0 ? nullptr : NPC->mAttacks(Case.Expected)) << Case.Name;
  }
  // Selecting is a pure query. Whoever calls it has to store the result if it is to become the
  // NPC's selected attack.
  EXPECT_EQ(NPC->mSelectedAttack, nullptr) << "the caller keeps the choice";
}

TEST_F(NPCAttacksTest, TheNearestLivingNPCAheadAndCloseToTheLineIsInTheLineOfFire) {
  UGloamNPCAttackInstance* Attack = GiveAttack(0, 0.f, 2000.f);
  AActor* Target = Level->Spawn<ATargetPoint>(NPC->Location + FVector(1000.f, 0.f, 0.f));
  ASSERT_NE(Target, nullptr);
  auto SpawnNPC = [&](const FVector& _Offset) {
    return Cast<AGloamPawn_NPC>(Level->SpawnPawn(NPC->Location + _Offset, 30.f, 80.f, NAME_None,
                                                 AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  };
  EXPECT_EQ(NPC->FindNPCInLineOfFire(Attack, 50.f, Target), nullptr) << "a clear line";
  // The farther NPC is spawned first, so the nearer one can't win by its place in the list.
  AGloamPawn_NPC* Far = SpawnNPC(FVector(600.f, 20.f, 0.f));
  AGloamPawn_NPC* Near = SpawnNPC(FVector(300.f, -49.f, 0.f));
  // Exactly 50 from the line and closer than the expected NPC at 300. If the width were inclusive,
  // this one would be returned instead.
  AGloamPawn_NPC* Aside = SpawnNPC(FVector(200.f, 50.f, 0.f));
  AGloamPawn_NPC* Behind = SpawnNPC(FVector(-100.f, 0.f, 0.f));
  // The nearest of them, and right on the line, so only its health of 0 can rule it out.
  AGloamPawn_NPC* Dead = SpawnNPC(FVector(100.f, 0.f, 0.f));
  ASSERT_TRUE(Far && Near && Aside && Behind && Dead);
  Dead->Health = 0;
  EXPECT_EQ(NPC->FindNPCInLineOfFire(Attack, 50.f, Target), Near);
  Near->Health = 0;
  EXPECT_EQ(NPC->FindNPCInLineOfFire(Attack, 50.f, Target), Far);
  // The remaining living NPC ahead is 20 from the line, more than the 10 allowed now.
  EXPECT_EQ(NPC->FindNPCInLineOfFire(Attack, 10.f, Target), nullptr) << "a narrower line passes them";
  EXPECT_EQ(NPC->FindNPCInLineOfFire(nullptr, 50.f, Target), nullptr);
}

TEST_F(NPCAttacksTest, TheMissChanceIsTheSettingsFactorClampedToOne) {
  EXPECT_EQ(NPC->GetMissChance(), 0.f) << "no settings";
  NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
  // AddZeroed returns the index of the new profile. The reference points into the array, so no
  // other profile may be added while it is in use.
  FGloamNPCCombatProfile& Combat = NPC->mNPCDefinition->mCombatProfiles(NPC->mNPCDefinition->mCombatProfiles.AddZeroed());
  const FLOAT Cases[][2] = {{0.3f, 0.3f}, {1.7f, 1.f}, {-0.5f, 0.f}, {1.f, 1.f}};
  for (const auto& Case : Cases) {
    Combat.mMissFactor = Case[0];
    EXPECT_FLOAT_EQ(NPC->GetMissChance(), Case[1]) << Case[0];
  }
}

TEST_F(NPCAttacksTest, ABlowHitsTheHeroOnceASwingWithinReachInItsConeAndInSight) {
  UGloamNPCAttackInstance* Attack = GiveAttack(0, 0.f, 150.f);
  // The cone's 90 degrees are its full width, 45 to each side. Offset (70, 69) lies at about 44.6
  // degrees and is hit; (50, 100) lies at about 63.4 and is not, though at some 112 units it is
  // within reach. The last row is about 148 away in space, still inside 150.
  Attack->mAttack->mMeleeReach = 150.f;
  Attack->mAttack->mConeAngle = 90.f;
  AGloamPawn_Hero* Hero = SpawnHero(NPC->Location + FVector(100.f, 0.f, 0.f));
  ASSERT_NE(Hero, nullptr);
  NPC->mHero = Hero;
  struct FCase {
    const char* Name;
    FVector Offset;
    UBOOL bExpected;
  } Cases[] = {
      {"ahead within reach", FVector(100.f, 0.f, 0.f), TRUE},
      {"just inside the cone", FVector(70.f, 69.f, 0.f), TRUE},
      {"outside the cone", FVector(50.f, 100.f, 0.f), FALSE},
      {"behind", FVector(-100.f, 0.f, 0.f), FALSE},
      {"out of reach", FVector(160.f, 0.f, 0.f), FALSE},
      {"130 above and behind: no cone", FVector(-70.f, 0.f, 130.f), TRUE},
  };
  for (const FCase& Case : Cases) {
    Hero->SetLocation(NPC->Location + Case.Offset);
    // Opening the window begins a new swing and forgets who was already tested. Without this call
    // every row after the first would fail.
    NPC->SetAttackHitWindow(TRUE);
    EXPECT_EQ(NPC->TestMeleeHit(Attack), Case.bExpected) << Case.Name;
    EXPECT_FALSE(NPC->TestMeleeHit(Attack)) << Case.Name << ": once a swing";
  }
  NPC->SetAttackHitWindow(FALSE);
  EXPECT_EQ(NPC->mAttackHitActors.Num(), 0);

  // Missed on the cone, the hero is not tested again in the same swing, even once in front.
  Hero->SetLocation(NPC->Location + FVector(-100.f, 0.f, 0.f));
  NPC->SetAttackHitWindow(TRUE);
  EXPECT_FALSE(NPC->TestMeleeHit(Attack));
  Hero->SetLocation(NPC->Location + FVector(100.f, 0.f, 0.f));
  EXPECT_FALSE(NPC->TestMeleeHit(Attack)) << "the same swing";
  NPC->SetAttackHitWindow(TRUE);
  EXPECT_TRUE(NPC->TestMeleeHit(Attack)) << "a new swing";

  // A wall between the eyes and the hero's spine stops the blow.
  Hero->SetLocation(NPC->Location + FVector(120.f, 0.f, 0.f));
  // The wall comes last because it would block the earlier cases too. At 120 ahead the hero is
  // within reach and inside the cone, so only the wall can stop this blow.
  ASSERT_NE(SpawnSolidBox(FBox(FVector(50.f, -100.f, 0.f), FVector(60.f, 100.f, 400.f))), nullptr);
  NPC->SetAttackHitWindow(TRUE);
  EXPECT_FALSE(NPC->TestMeleeHit(Attack));
}

TEST_F(NPCAttacksTest, TheAttackRequestStrikesWhenItRunsThenCoolsTheAttackDown) {
  UGloamNPCAttackInstance* Attack = GiveAttack(0, 0.f, 150.f);
  Attack->mAttack->mCooldown = 1.f;
  Attack->mAttack->mMaxUses = 5;
  Attack->mAttack->mDamage = 10.f;
  AGloamPawn_Hero* Hero = SpawnHero(NPC->Location + FVector(100.f, 0.f, 0.f));
  ASSERT_NE(Hero, nullptr);
  NPC->mHero = Hero;
  UGloamNPCAttackInstance* Previous = GiveAttack(1, 0.f, 150.f);
  // A count other than 0, so that the reset caused by switching to a different attack is visible.
  Previous->mUseCount = 2;
  NPC->mCurrentAttack = Previous;

  ASSERT_TRUE(Hero->mHealthComponent);
  const FLOAT Health = Hero->mHealthComponent->mHealth;

  auto* Request = ConstructObject<UGloamPawnARAttack>(NPC);
  Request->mTarget = Hero;
  Request->mAttackInstance = Attack;
  ASSERT_TRUE(Request->Execute(NPC));
  // Its swing (none here) ends in the first frame, the blow falls in the next.
  NPC->UpdateActionRequests(0.1f);
  NPC->UpdateActionRequests(0.1f);
  EXPECT_TRUE(Request->mbStruck);
  // Only a loss is checked, not exactly 10, since the hero's hit handling may alter the amount.
  EXPECT_LT(Hero->mHealthComponent->mHealth, Health) << "the blow went through the hero's hit handling";
  EXPECT_TRUE(NPC->mAttackHitActors.Num() == 0) << "the window closed after the blow";
  EXPECT_FALSE(NPC->IsActiveActionRequest(Request));
  EXPECT_EQ(NPC->mCurrentAttack, Attack);
  EXPECT_EQ(Previous->mUseCount, 0) << "another attack's uses start again";
  EXPECT_EQ(Attack->mUseCount, 1);
  EXPECT_FLOAT_EQ(Attack->mCooldownRemaining, 1.f);
  EXPECT_EQ(NPC->mActionRequestListeners.Num(), 0) << "it no longer listens";

  // Stopped before it ran: no blow, but the attack is spent all the same.
  auto* Stopped = ConstructObject<UGloamPawnARAttack>(NPC);
  Stopped->mTarget = Hero;
  Stopped->mAttackInstance = Attack;
  // Accepted although the attack still has its full second of cooldown left: Execute does not ask
  // whether the attack is usable, so that has to be settled before a request is made.
  ASSERT_TRUE(Stopped->Execute(NPC));
  // No update runs between Execute and Stop, so the request is still queued and its blow never
  // falls. The use count still goes from 1 to 2.
  Stopped->Stop(0);
  EXPECT_TRUE(Stopped->IsStopped());
  EXPECT_FALSE(Stopped->mbStruck);
  EXPECT_FALSE(NPC->IsQueuedActionRequest(Stopped));
  EXPECT_EQ(Attack->mUseCount, 2);
}

TEST_F(NPCAttacksTest, ARangedAttackWithNobodyToTakeTheReleaseShootsItsProjectile) {
  UGloamNPCAttackInstance* Attack = GiveAttack(UGloamNPCAttack::ATTACKTYPE_Ranged, 0.f, 2000.f, UGloamNPCRangedAttack::StaticClass());
  auto* Ranged = Cast<UGloamNPCRangedAttack>(Attack->mAttack);
  Ranged->mMuzzleOffset = FVector(0.f, 0.f, 150.f);
  // The archetype is itself a projectile in the level, so the search below tells the shot from it
  // by the owner.
  auto* Archetype = Level->Spawn<AGloamProjectile>(FVector(0.f, 0.f, -500.f));
  ASSERT_NE(Archetype, nullptr);
  Archetype->mSettings = ConstructObject<UGloamProjectileSettings>(UObject::GetTransientPackage());
  // An unusual speed, so that the match below shows the shot took its settings from the archetype.
  Archetype->mSettings->mSpeed = 1234.f;
  Ranged->mProjectileArchetype = Archetype;
  AActor* Target = Level->Spawn<ATargetPoint>(NPC->Location + FVector(1000.f, 0.f, 60.f));
  ASSERT_NE(Target, nullptr);

  NPC->ReleaseAttackProjectile(Attack, Target);
  AGloamProjectile* Shot = nullptr;
  for (TActorIterator<AGloamProjectile> It(GWorld); It; ++It) {
    if (It->Owner == NPC) Shot = *It;
  }
  ASSERT_NE(Shot, nullptr);
  EXPECT_EQ(Shot->Instigator, NPC);
  EXPECT_FLOAT_EQ(Shot->GetSpeed(), 1234.f) << "made from the archetype";
  // The expected height is 150 - 90 = 60 above the NPC's location. The target is also 60 above it,
  // so the shot should fly level along +X.
  const FVector Muzzle = NPC->Location + FVector(0.f, 0.f, 150.f - 90.f);
  EXPECT_NEAR((Shot->Location - Muzzle).Size(), 0.f, 0.01f);
  // Compares unit vectors, so just the direction counts here and the speed does not enter.
  EXPECT_LT((Shot->Velocity.SafeNormal() - (Target->Location - Muzzle).SafeNormal()).Size(), 1e-3f);
  EXPECT_TRUE(Shot->IsInFlight());
}
