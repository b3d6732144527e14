// An arrow through the built-in map's guard's hit handler: a blow lowers his health from his
// combat settings' 100, and the arrow that ends him stays in his body at the bone it hit.
#include "GloamAIDamageSystem.h"
#include "GloamHitReactionSettings.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "TestMapSupport.h"
#include "UnCoreGlobals.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

// Ends the map's guard with two hits handed straight to his hit interface, then follows what
// becomes of the arrow. The hero's blow of 30 takes his health from 100 to 70 and leaves one hit
// record; the shot of 100 is more than the 70 left and adds a second. The arrow is never flown:
// the shot's description names it as Source, and through that the handler can keep it in the body.
// GFrameCounter is global, so it is saved first and put back after the inner block, when the map
// is already gone.
TEST(TestMapGuardArrowTest, AKillingArrowStaysInTheGuardAtTheBoneItHit) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  const QWORD SavedFrame = GFrameCounter;
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    // The world needs its game before BeginPlay. The hero was in play before that, so he is
    // registered by hand.
    Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
    Map.Game->RegisterPawn(Map.Hero);
    Map.Level.BeginPlay();
    AWaypointNPCSpawner* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    ASSERT_NE(Spawner, nullptr);
    // The lambda turns the guard down until his damage system and mesh exist, since both are used
    // below without another check.
    AGloamPawn_NPC* Guard = Map.WaitForSpawnedNPC(Spawner, 1.f / 30.f, [](AGloamPawn_NPC* _NPC) {
      return !_NPC->IsPendingKillActor() && _NPC->mEventManager && _NPC->mDamageSystem && _NPC->Mesh;
    });
    ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";
    UGloamAIDamageSystem* Damage = Guard->mDamageSystem;
    EXPECT_EQ(Damage->mOwner, Guard);
    EXPECT_FLOAT_EQ(Damage->GetHealth(), 100.f) << "his combat settings' maximum";

    IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(Guard);
    ASSERT_NE(Target, nullptr);
    FGloamHitDescription Blow;
    Blow.mInstigator = Map.Hero;
    Blow.Source = Map.Hero;
    Blow.HitLocation = Guard->Location + FVector(-30.f, 0.f, 0.f);
    Blow.HitTypeSource = UGloamHitReactionSettings::MakeDamage(30.f, 1.f, 0x1);
    EXPECT_TRUE(Target->OnHitReceived(Blow));
    EXPECT_FLOAT_EQ(Damage->GetHealth(), 70.f);
    EXPECT_EQ(Damage->mHitRecords.Num(), 1);

    auto* Weapon = FindObject<UGloamInventoryItemSettings>(ANY_PACKAGE, TEXT("Prog_GP_Items.Consumables_BroadHeadArrow"));
    ASSERT_NE(Weapon, nullptr);
    const FName Spine(TEXT("Bone-Spine"));
    // Checked first, so that a mesh without this bone stops the test here and does not look like a
    // failed attachment.
    ASSERT_NE(Guard->Mesh->MatchRefBone(Spine), INDEX_NONE);
    // The impact lies 15 units to the -X side of the bone, and the arrow is spawned another 80
    // units back, its own mLength, in line with the shot's +X direction.
    const FVector Impact = Guard->Mesh->GetBoneLocation(Spine) + FVector(-15.f, 0.f, 0.f);
    auto* Arrow = Cast<AGloamProjectile>(Map.Level.Spawn(AGloamProjectile::StaticClass(), Impact - FVector(80.f, 0.f, 0.f)));
    ASSERT_NE(Arrow, nullptr);
    Arrow->mItemSettings = Weapon;
    Arrow->mLength = 80.f;
    // The component is made by hand because the guard's mesh is later asked whether this very
    // component hangs on the bone.
    Arrow->mArrowMesh = ConstructObject<UStaticMeshComponent>(Arrow);
    Arrow->AttachComponent(Arrow->mArrowMesh);

    FGloamHitDescription Shot;
    Shot.mInstigator = Map.Hero;
    Shot.Source = Arrow;
    Shot.WeaponId = Weapon->GetFName();
    Shot.BoneName = Spine;
    Shot.HitLocation = Impact;
    Shot.HitDirection = FVector(1.f, 0.f, 0.f);
    Shot.HitTypeSource = UGloamHitReactionSettings::MakeDamage(100.f, 1.f, 0x1);
    EXPECT_TRUE(Target->OnHitReceived(Shot));
    EXPECT_TRUE(Damage->IsDead());
    EXPECT_EQ(Arrow->mState, AGloamProjectile::PROJECTILESTATE_Kept) << "stuck in a body";
    EXPECT_EQ(Arrow->Base, Guard);
    EXPECT_EQ(Arrow->mAttachedBone, Spine);
    EXPECT_TRUE(Guard->Mesh->IsComponentAttached(Arrow->mArrowMesh, Spine));

    // Dead, he keeps the arrow however long he lies there.
    for (INT Frame = 0; Frame < 90; ++Frame) {
      // 90 ticks of 1/30 s make three seconds; the frame counter is moved on by hand with each
      // one.
      Map.Level.Tick(1.f / 30.f);
      ++GFrameCounter;
    }
    EXPECT_FALSE(Arrow->IsPendingKillActor());
    EXPECT_EQ(Damage->mHitRecords.Num(), 2);
    // The guard's pointer is cleared first, so that he is not left holding an object whose
    // destruction has begun. Starting that destruction directly, without waiting for garbage
    // collection, lets the next line check the arrow at once.
    Guard->mDamageSystem = nullptr;
    Damage->ConditionalBeginDestroy();
    EXPECT_TRUE(Arrow->IsPendingKillActor()) << "the arrow goes with his damage system";
  }
  GFrameCounter = SavedFrame;
}

}  // namespace
