// The NPC's damage system: health from its combat settings, hit records that a later hit refreshes
// and that expire out of order, hurt stages one per call, and an arrow that ends the NPC (or is a
// killing reaction) stuck at the hit bone until the damage system goes.
#include "GloamAIDamageSystem.h"
#include "GloamAIManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamGameInfo.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamMarksmanComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "UnController.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

class GloamAIDamageSystemFixture : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    // The maximum health is only found while the game has an AI manager. Without one the damage
    // system would start at 1 instead of 100.
    if (!Game->AIManager) Game->AIManager = ConstructObject<UGloamAIManager>(Game);
    // A plain AController possesses the NPC, so these tests run the damage system without any AI
    // controller behind it.
    NPC = Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    FGloamNPCCombatProfile& Combat = NPC->mNPCDefinition->mCombatProfiles(NPC->mNPCDefinition->mCombatProfiles.AddZeroed());
    Combat.mMaxHealth = 100.f;
    // With 100 health the hurt stages begin below 50 and below 25, the limits that the hurt stage
    // test works with.
    Combat.mFirstHurtFraction = 0.5f;
    Combat.mSecondHurtFraction = 0.25f;
    Rules = ConstructObject<UGloamAIReactionRuleSet>(NPC);
    Rules->mHitMemory = 3.f;
    NPC->mNPCDefinition->mReactionRules = Rules;
    Damage = ConstructObject<UGloamAIDamageSystem>(NPC);
    // Comes last because the starting health is taken from the profile filled in above. An earlier
    // call would not find it and would leave the health at 1.
    Damage->Init(NPC);
  }

  static FGloamHitDescription Hit(UObject* _Source, FLOAT _Damage) {
    FGloamHitDescription Record;
    Record.Source = _Source;
    Record.SetDamage(_Damage);
    return Record;
  }

  AGloamGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamAIReactionRuleSet* Rules = nullptr;
  UGloamAIDamageSystem* Damage = nullptr;
};

TEST_F(GloamAIDamageSystemFixture, HealthStartsAtTheCombatSettingsMaximumElseAtOne) {
  EXPECT_FLOAT_EQ(Damage->GetHealth(), 100.f);
  EXPECT_TRUE(Damage->IsLethal(Damage->GetHealth())) << "exactly nothing left is lethal";
  EXPECT_FALSE(Damage->IsLethal(99.f));
  // 130 damage against 100 health, so 30 is left over and has to be cut off at 0.
  Damage->ApplyDamage(Hit(nullptr, 130.f), 60);
  EXPECT_FLOAT_EQ(Damage->GetHealth(), 0.f) << "never below 0";
  EXPECT_TRUE(Damage->IsDead());

  Game->AIManager = nullptr;
  Damage->Reset();
  EXPECT_FLOAT_EQ(Damage->GetHealth(), 1.f) << "no AI manager";
  EXPECT_EQ(Damage->mHitRecords.Num(), 0);
  NPC->mNPCDefinition = nullptr;
  // The manager is put back so that the missing definition is now the only reason for the
  // fallback.
  Game->AIManager = ConstructObject<UGloamAIManager>(Game);
  Damage->Reset();
  EXPECT_FLOAT_EQ(Damage->GetHealth(), 1.f) << "no definition";
}

TEST_F(GloamAIDamageSystemFixture, ALaterHitRefreshesTheEarlierAndExpiredRecordsGiveWayToTheLast) {
  UObject* First = ConstructObject<UGloamInventoryItemSettings>(NPC);
  UObject* Second = ConstructObject<UGloamInventoryItemSettings>(NPC);
  // The first record starts with 3 s and has 2 s left when the second hit arrives. That hit puts
  // it back to 3 s, so after 2.9 s more both have 0.1 s left, and the next 0.2 s removes them
  // together. Without the refresh the first would already be gone at the check for two records.
  Damage->ApplyDamage(Hit(First, 1.f), 60);
  Damage->Tick(1.f);
  Damage->ApplyDamage(Hit(Second, 1.f), 60);
  Damage->Tick(2.9f);
  EXPECT_EQ(Damage->mHitRecords.Num(), 2) << "both are remembered 3 s after the second hit";
  Damage->Tick(0.2f);
  EXPECT_EQ(Damage->mHitRecords.Num(), 0);

  // Held (a stun): nothing ages.
  Damage->ApplyDamage(Hit(First, 1.f), 60);
  // The flag stops the ageing altogether, or 10 s would be far more than the 3 s a record lasts.
  // It is cleared again afterwards, because the next step needs records that expire.
  Damage->mFlags |= UGloamAIDamageSystem::DAMAGEFLAG_HoldHitRecords;
  Damage->Tick(10.f);
  EXPECT_EQ(Damage->mHitRecords.Num(), 1);
  Damage->mFlags &= ~UGloamAIDamageSystem::DAMAGEFLAG_HoldHitRecords;

  // Three records whose first expires: the last takes its place.
  UObject* Third = ConstructObject<UGloamInventoryItemSettings>(NPC);
  Damage->ApplyDamage(Hit(Second, 1.f), 60);
  Damage->ApplyDamage(Hit(Third, 1.f), 60);
  ASSERT_EQ(Damage->mHitRecords.Num(), 3);
  ASSERT_EQ(Damage->mHitRecords(0).mSource, First);
  // Only this record is cut short. A tick of 1 s ends it, while the other two still have 2 s to
  // go.
  Damage->mHitRecords(0).mTimeLeft = 0.5f;
  Damage->Tick(1.f);
  ASSERT_EQ(Damage->mHitRecords.Num(), 2);
  // The last record is moved into the gap, so the order is now Third, Second. An index into
  // mHitRecords is therefore not valid across a Tick, and a loop that removes records has to look
  // at the same index again.
  EXPECT_EQ(Damage->mHitRecords(0).mSource, Third);
  EXPECT_EQ(Damage->mHitRecords(1).mSource, Second);

  // A dead NPC keeps what it remembers.
  Damage->SubtractHealth(1000.f);
  Damage->Tick(100.f);
  EXPECT_EQ(Damage->mHitRecords.Num(), 2);
}

TEST_F(GloamAIDamageSystemFixture, HurtStagesAreEnteredOnePerCallBelowTheirFractions) {
  Damage->mHealth = 60.f;
  Damage->UpdateHurtStage();
  EXPECT_EQ(Damage->mFlags, 0u) << "above half";
  // 10 is below both limits, 50 and 25, yet one call enters only the first stage. The second
  // becomes possible once the first stage's flag is set, so a heavy hit needs two calls to get
  // there.
  Damage->mHealth = 10.f;
  EXPECT_TRUE(Damage->CanEnterFirstHurtStage());
  EXPECT_FALSE(Damage->CanEnterSecondHurtStage()) << "the first stage comes first";
  Damage->UpdateHurtStage();
  EXPECT_EQ(Damage->mFlags, UGloamAIDamageSystem::DAMAGEFLAG_FirstHurtStage);
  Damage->UpdateHurtStage();
  EXPECT_EQ(Damage->mFlags, UGloamAIDamageSystem::DAMAGEFLAG_FirstHurtStage | UGloamAIDamageSystem::DAMAGEFLAG_SecondHurtStage);
  EXPECT_FALSE(Damage->CanEnterFirstHurtStage());
  EXPECT_FALSE(Damage->CanEnterSecondHurtStage());

  // A fraction of 0 is no stage at all, even with no health left.
  NPC->mNPCDefinition->mCombatProfiles(0).mFirstHurtFraction = 0.f;
  Damage->mFlags = 0;
  Damage->mHealth = 0.f;
  Damage->UpdateHurtStage();
  EXPECT_EQ(Damage->mFlags, 0u);
}

// An NPC with a one-bone skeleton and an arrow of a weapon the rules weigh.
class GloamAIDamageSystemArrowTest : public GloamAIDamageSystemFixture {
protected:
  void SetUp() override {
    GloamAIDamageSystemFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function. Without this check the
    // lines below would go on with a null NPC.
    if (HasFatalFailure()) return;
    Skeleton = ConstructObject<USkeletalMesh>(Level->GetPackage());
    Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Skeleton->AddBone(Spine, FName(TEXT("Root")), FVector(0.f, 0.f, 40.f));
    Body = ConstructObject<USkeletalMeshComponent>(NPC);
    Body->SetSkeletalMesh(Skeleton);
    NPC->AttachComponent(Body);
    NPC->Mesh = Body;
    // Works out the bone transforms now, because no tick does it before ArrowHit asks for the
    // spine's location.
    Body->RefreshBoneTransforms();

    Weapon = ConstructObject<UGloamInventoryItemSettings>(Level->GetPackage(), FName(TEXT("Broadhead")));
    // The weight of 12 also serves as the depth to which the arrow's tip goes in, as the expected
    // position in the first arrow test shows.
    Rules->mObjectWeights.AddItem({Weapon, 12.f});
    Arrow = Cast<AGloamProjectile>(Level->Spawn(AGloamProjectile::StaticClass(), FVector(200, 0, 140)));
    ASSERT_NE(Arrow, nullptr);
    Arrow->mItemSettings = Weapon;
    Arrow->mLength = 80.f;
    Arrow->mArrowMesh = ConstructObject<UStaticMeshComponent>(Arrow);
    Arrow->AttachComponent(Arrow->mArrowMesh);
  }

  // Places the hit 20 units behind the spine along the arrow's flight and 5 above it. The position
  // is taken relative to the bone, so the expected values do not depend on where the NPC stands.
  FGloamHitDescription ArrowHit(FLOAT _Damage) {
    FGloamHitDescription Record = Hit(Arrow, _Damage);
    Record.BoneName = Spine;
    Record.HitDirection = FVector(1.f, 0.f, 0.f);
    Record.HitLocation = Body->GetBoneLocation(Spine) + FVector(-20.f, 0.f, 5.f);
    return Record;
  }
  // Answers null when the arrow's mesh is not attached to the body. The pointer leads into the
  // Attachments array, so it must not be used after something has been attached or detached.
  const FSkelMeshAttachment* ArrowAttachment() const {
    for (const FSkelMeshAttachment& Attachment : Body->Attachments) {
      if (Attachment.Component == Arrow->mArrowMesh) return &Attachment;
    }
    return nullptr;
  }

  const FName Spine = FName(TEXT("Spine"));
  USkeletalMesh* Skeleton = nullptr;
  USkeletalMeshComponent* Body = nullptr;
  UGloamInventoryItemSettings* Weapon = nullptr;
  AGloamProjectile* Arrow = nullptr;
};

TEST_F(GloamAIDamageSystemArrowTest, AKillingReactionSticksTheArrowItsTipDepthPastTheHitPoint) {
  Damage->ApplyDamage(ArrowHit(10.f), UGloamAIDamageSystem::REACTION_Killed);
  EXPECT_FLOAT_EQ(Damage->GetHealth(), 90.f) << "the NPC lives on";
  const FSkelMeshAttachment* Attachment = ArrowAttachment();
  ASSERT_NE(Attachment, nullptr);
  EXPECT_EQ(Attachment->BoneName, Spine);
  // In the bone's frame the hit is at (-20, 0, 5); the arrow's tail sits 80 - 12 units behind it.
  EXPECT_NEAR(Attachment->RelativeLocation.X, -88.f, 1e-3f);
  EXPECT_NEAR(Attachment->RelativeLocation.Y, 0.f, 1e-3f);
  EXPECT_NEAR(Attachment->RelativeLocation.Z, 5.f, 1e-3f);
  EXPECT_EQ(Arrow->mAttachedBone, Spine);
  EXPECT_NEAR((Arrow->mAttachedLocation - Attachment->RelativeLocation).Size(), 0.f, 1e-3f);
  // The arrow is based on the pawn as well as attached by its mesh, so the actor and its visible
  // part stay together when the NPC moves.
  EXPECT_EQ(Arrow->Base, NPC);
  EXPECT_EQ(Arrow->mState, 4);

  // It goes with the damage system.
  Damage->DestroyStuckProjectiles();
  EXPECT_TRUE(Arrow->IsPendingKillActor());
  EXPECT_EQ(Damage->mHitRecords.Num(), 0);
}

TEST_F(GloamAIDamageSystemArrowTest, OnlyAHitThatKillsOrIsAKillingReactionWithABoneAndAWeightSticks) {
  struct FCase {
    const char* What;
    FLOAT Damage;
    BYTE Kind;
    UBOOL bBone;
    FLOAT Weight;
    UBOOL bSticks;
  };
  const FCase Cases[] = {
      {"non-lethal, not a killing reaction", 10.f, 60, TRUE, 12.f, FALSE},
      {"lethal", 100.f, 60, TRUE, 12.f, TRUE},
      {"no bone", 100.f, 67, FALSE, 12.f, FALSE},
      {"weight 0", 100.f, 67, TRUE, 0.f, FALSE},
  };
  for (const FCase& Case : Cases) {
    // Brings the health back to 100, so that 100 damage is lethal again in each case, and drops
    // the old records, so that the count of 1 belongs to this hit.
    Damage->Reset();
    Rules->mObjectWeights(0).mWeight = Case.Weight;
    // Undoes what the case before may have left. Without the detach and the change of state, an
    // arrow that stuck in the lethal case would still look stuck in the two cases after it.
    Body->DetachComponent(Arrow->mArrowMesh);
    Arrow->mState = 1;
    FGloamHitDescription Record = ArrowHit(Case.Damage);
    // The damage in this case is lethal, so the missing bone is the only thing that can keep the
    // arrow from sticking.
    if (!Case.bBone) Record.BoneName = NAME_None;
    Damage->ApplyDamage(Record, Case.Kind);
    EXPECT_EQ((UBOOL)(ArrowAttachment() != nullptr), Case.bSticks) << Case.What;
    EXPECT_EQ((UBOOL)(Arrow->mState == 4), Case.bSticks) << Case.What;
    EXPECT_EQ(Damage->mHitRecords.Num(), 1) << Case.What << ": the hit counts all the same";
  }
}

}  // namespace
