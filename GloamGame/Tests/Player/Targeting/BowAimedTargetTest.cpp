// The bow-aimed target: what the aiming line reaches while the bow aims, which arrows may take an
// NPC, and the line-only flag.
#include "GloamCamera.h"
#include "GloamMarksmanComponent.h"
#include "GloamProjectile.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectInterface.h"
#include "HeroAimTestSupport.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"

#include <string>
#include <vector>

// An NPC the bow may take: it answers the targeting as a smart object does and records the calls.
class ATestBowNPC : public AGloamPawn_NPC {
  // The last argument is the native package name, and it matches the name under which the
  // fixture's SetUp registers the class.
  DECLARE_CLASS(ATestBowNPC, AGloamPawn_NPC, 0, BowAimedTargetTest)

 public:
  // Clearing this makes the NPC refuse to be a target while the line still hits it, so a test can
  // lose the target without moving anything.
  UBOOL bTargetable = TRUE;
  std::vector<std::string> Calls;

  UPrimitiveComponent* GetTargetableMesh(FName) override { return CylinderComponent; }
  // The name written here is the one the tests find again as the record's mGroupName. The text
  // output is left untouched.
  UBOOL IsTargetableSlow(AGloamPawn_Hero*, INT, FName& _OutName, UBOOL& _bOutRedirect, FString*, FName) override {
    _OutName = FName(TEXT("Default"));
    _bOutRedirect = FALSE;
    return bTargetable;
  }
  UObject* GetImplementor() override { return this; }
  void OnInsidePlayerInteractionRange(AGloamPawn_Hero*, const FGloam3CActionData&, UBOOL) override { Calls.push_back("in"); }
  void OnOutsidePlayerInteractionRange(AGloamPawn_Hero*, const FGloam3CActionData&) override { Calls.push_back("out"); }
};
IMPLEMENT_CLASS(ATestBowNPC) {}

// A smart object with one bow hotspot at its centre, solid to the aiming line.
class ATestBowObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestBowObject, AGloamSmartObject, 0, BowAimedTargetTest)

 public:
  // The cylinder has to collide and be listed in Components for the aiming line to stop at it.
  // With a radius of 20, a line along X through the middle enters 20 units before the centre.
  ATestBowObject() {
    bCollideActors = 1;
    Body = CreateComponent<UCylinderComponent>(TEXT("Body0"));
    Body->CollisionRadius = 20.f;
    Body->CollisionHeight = 20.f;
    Components.AddItem(Body);
  }
  UCylinderComponent* Body = nullptr;
  std::vector<std::string> Calls;

  INT GetTargetingHotspotCount() override { return 1; }
  UBOOL GetTargetingHotspot(INT, FGloamTargetingHotspot& _Out) override {
    _Out = FGloamTargetingHotspot();
    // The centre is read from the actor at each call, so the hotspot lies wherever the test
    // spawned the object.
    _Out.mCentre = Location;
    _Out.mRadius = 10.f;
    _Out.mFlags = HOTSPOTFLAG_Bow;
    _Out.mName = FName(TEXT("Target"));
    _Out.mGroupName = FName(TEXT("Shoot"));
    return TRUE;
  }
  UBOOL IsTargetingHotspotEnabled(FName) override { return TRUE; }
  UPrimitiveComponent* GetTargetableMesh(FName) override { return Body; }
  UBOOL IsTargetableSlow(AGloamPawn_Hero*, INT, FName& _OutName, UBOOL& _bOutRedirect, FString*, FName) override {
    _OutName = FName(TEXT("Shoot"));
    _bOutRedirect = FALSE;
    return TRUE;
  }
  UObject* GetImplementor() override { return this; }
  void OnInsidePlayerInteractionRange(AGloamPawn_Hero*, const FGloam3CActionData&, UBOOL) override { Calls.push_back("in"); }
  void OnOutsidePlayerInteractionRange(AGloamPawn_Hero*, const FGloam3CActionData&) override { Calls.push_back("out"); }
};
IMPLEMENT_CLASS(ATestBowObject) {}

// A crowd figure the aiming line can hit.
class ATestBowLite : public AGloamNPCLite {
  DECLARE_CLASS(ATestBowLite, AGloamNPCLite, 0, BowAimedTargetTest)

 public:
  // The same radius of 20 puts the hit on a figure at X 300 at X 280. The body is taller than the
  // smart object's, like a standing person.
  ATestBowLite() {
    bCollideActors = 1;
    Body = CreateComponent<UCylinderComponent>(TEXT("Body0"));
    Body->CollisionRadius = 20.f;
    Body->CollisionHeight = 80.f;
    Components.AddItem(Body);
  }
  UCylinderComponent* Body = nullptr;
};
IMPLEMENT_CLASS(ATestBowLite) {}

namespace {

// The fixture wires by hand what an aimed shot reads: the marksman component leads to its settings
// and their cone, and the arrow archetype leads to its flight settings and item. A test changes
// one link, calls UpdateAimedTarget or Tick, then compares the record, the flag and the calls
// heard by the target.
class BowAimedTargetTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    // SetUp runs before each test but the package registration outlives a test, so the check keeps
    // the second test from registering the same classes again.
    if (!UObject::IsNativePackageRegistered(TEXT("BowAimedTargetTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("BowAimedTargetTest"), [](FNativePackageContents& P) {
        P.Class<ATestBowNPC>();
        P.Class<ATestBowObject>();
        P.Class<ATestBowLite>();
      });
    }
    FHeroAimFixture::SetUp();
    Targeting = Hero->mTargetingComponent;
    ASSERT_TRUE(Targeting);
    Camera = SpawnPlayerCamera();
    ASSERT_TRUE(Camera);
    Aim = ConstructObject<UGloamSOTargetingSettings>(Level.GetPackage());
    // This range exceeds the arrow's flight of 1500, so the flight distance is the tighter of the
    // two limits.
    Aim->mRange = 2000.f;
    Targeting->mAimTargetingSettings = Aim;
    Cone = ConstructObject<UGloamAimConeSettings>(Level.GetPackage());
    Marksman = ConstructObject<UGloamMarksmanComponent>(Hero);
    Hero->AttachComponent(Marksman);
    Hero->mMarksmanComponent = Marksman;
    Marksman->mbAiming = 1;
    Settings = ConstructObject<UGloamMarksmanSettings>(Level.GetPackage());
    Settings->AimConeSettings = Cone;
    Marksman->mSettings = Settings;
    Flight = ConstructObject<UGloamProjectileSettings>(Level.GetPackage());
    Flight->mMaxDistance = 1500.f;
    Arrow = ConstructObject<AGloamProjectile>(Level.GetPackage(), NAME_None, RF_ArchetypeObject);
    Arrow->mSettings = Flight;
    Marksman->mProjectileArchetypes.AddItem(Arrow);
    // With a radius of 30, the side of the NPC that faces the hero is at X 370, the hit point the
    // tests expect.
    NPC = Cast<ATestBowNPC>(Level.SpawnPawn(FVector(400, 0, 90), 30.f, 86.f, NAME_None, ATestBowNPC::StaticClass()));
    ASSERT_TRUE(NPC);
  }
  // The masked bit is compared with zero to give exactly 0 or 1. The tests compare the result with
  // TRUE and FALSE by equality, where the raw bit could fail.
  UBOOL HasTarget() const { return (Targeting->mTargetingFlags & TARGETINGFLAG_HasTarget) != 0; }

  UGloamTargetingComponent* Targeting = nullptr;
  AGloamCamera* Camera = nullptr;
  UGloamSOTargetingSettings* Aim = nullptr;
  UGloamAimConeSettings* Cone = nullptr;
  UGloamMarksmanComponent* Marksman = nullptr;
  UGloamMarksmanSettings* Settings = nullptr;
  // The bow's arrow kind is the item of that name.
  void UseArrow(const TCHAR* _Item) {
    const FName Name(_Item);
    // An item already made under this name is used again, since two objects in one package cannot
    // share a name. The NPC lite test relies on this, as it picks the broadhead twice.
    auto* Item = FindObject<UGloamInventoryItemSettings>(Level.GetPackage(), _Item);
    Arrow->mItemSettings = Item ? Item : ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), Name);
    // The arrow is selected by name, so this name has to equal the item object's own. The
    // requested arrow is set along with it to keep the two in agreement.
    Marksman->mSelectedArrow = Marksman->mRequestedArrow = Name;
  }
  UGloamProjectileSettings* Flight = nullptr;
  AGloamProjectile* Arrow = nullptr;
  ATestBowNPC* NPC = nullptr;
};

TEST_F(BowAimedTargetTest, AnArrowTakesTheNPCTheLineHitsUnlessItIsTheRopeOrTheDryIceArrow) {
  const struct {
    const TCHAR* Item;
    UBOOL bTargets;
  } Cases[] = {
      {TEXT("Consumables_BroadheadArrow"), TRUE},
      {TEXT("Consumables_RopeArrow"), FALSE},
      {TEXT("Consumables_DryIceArrow"), FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Item);
    UseArrow(Case.Item);
    // The first case leaves a target behind. Clearing it here means that a refused arrow is judged
    // on its own and not on how an old target is dropped.
    Targeting->ClearAimedTarget();
    Targeting->UpdateAimedTarget(Cone);
    EXPECT_TRUE(Marksman->mbAimingHit) << "the line hits the NPC either way";
    // The hit is reported for the refused arrows too, which shows that the arrow's kind decides
    // about the target and not about the line: 400 - 30 = 370.
    EXPECT_NEAR(Marksman->mAimingHitPoint.X, 370.f, 1.f);
    EXPECT_EQ(HasTarget(), Case.bTargets);
    FGloam3CActionData Record;
    EXPECT_EQ(Targeting->GetAimedTarget(Record), Case.bTargets);
    EXPECT_EQ(Targeting->mAimedTarget.mTargetActor, Case.bTargets ? (AActor*)NPC : nullptr);
    if (Case.bTargets) {
      EXPECT_EQ(Record.mGroupName, FName(TEXT("Default")));
      // The tolerance of 800 on the square is worth about one unit of length: 371 * 371 is 741
      // more than 370 * 370.
      EXPECT_NEAR(Record.mDistance, 370.f * 370.f, 800.f) << "squared, from the cone origin to the hit";
      EXPECT_TRUE(Record.mFlags & ACTIONDATA_Attached);
    }
  }
}

TEST_F(BowAimedTargetTest, TheNPCHearsOfTheTargetOnlyWhenItChanges) {
  UseArrow(TEXT("Consumables_BroadheadArrow"));
  Targeting->UpdateAimedTarget(Cone);
  Targeting->UpdateAimedTarget(Cone);
  EXPECT_EQ(NPC->Calls, (std::vector<std::string>{"in"})) << "aimed at for two frames, told once";
  // Refusing while still under the line has to produce the same leaving call as losing the line
  // would.
  NPC->bTargetable = FALSE;
  Targeting->UpdateAimedTarget(Cone);
  EXPECT_EQ(NPC->Calls, (std::vector<std::string>{"in", "out"}));
  EXPECT_FALSE(HasTarget());
  NPC->bTargetable = TRUE;
  // The NPC is taken once more first, because switching the interaction off can tell it to leave
  // only if it is the current target.
  Targeting->UpdateAimedTarget(Cone);
  Targeting->mTargetingFlags &= ~TARGETINGFLAG_InteractionEnabled;
  Targeting->UpdateAimedTarget(Cone);
  EXPECT_EQ(NPC->Calls, (std::vector<std::string>{"in", "out", "in", "out"})) << "switched off: left without a search";
  EXPECT_FALSE(Targeting->mAimedTarget.mTargetActor);
}

TEST_F(BowAimedTargetTest, WithTheLineOnlyFlagAndNoHitThereIsNoTarget) {
  UseArrow(TEXT("Consumables_BroadheadArrow"));
  Targeting->mTargetingFlags |= TARGETINGFLAG_AimedLineOnly;
  // 16384 is a quarter of the 65536 rotator units in a full turn.
  Camera->CameraCache.POV.Rotation = FRotator(0, 16384, 0);  // along +Y, past the NPC
  Targeting->UpdateAimedTarget(Cone);
  EXPECT_FALSE(Marksman->mbAimingHit);
  EXPECT_FALSE(HasTarget());
  EXPECT_FALSE(Targeting->mAimedTarget.mTargetActor);

  // The flag stays set here, so it does not prevent a target when the line does hit something.
  Camera->CameraCache.POV.Rotation = FRotator(0, 0, 0);
  Targeting->UpdateAimedTarget(Cone);
  EXPECT_TRUE(HasTarget()) << "the line hits the NPC again";
}

TEST_F(BowAimedTargetTest, TheArrowRangeBoundsTheLineAndTheTargetingTickAimsWhileTheBowDoes) {
  UseArrow(TEXT("Consumables_BroadheadArrow"));
  // The NPC's near side is at 370, so a line of 300 ends before it, although the targeting range
  // of 2000 would reach.
  Flight->mMaxDistance = 300.f;
  Targeting->UpdateAimedTarget(Cone);
  EXPECT_FALSE(Marksman->mbAimingHit) << "the NPC is beyond the arrow's range";
  EXPECT_FALSE(HasTarget());

  Flight->mMaxDistance = 1500.f;
  // The range is restored before the aim is dropped, so the missing target can only come from the
  // bow being down.
  Marksman->mbAiming = 0;
  Targeting->Tick(0.03f);
  EXPECT_FALSE(HasTarget()) << "no aim, no bow target";
  Marksman->mbAiming = 1;
  // Until now the test called UpdateAimedTarget itself. Here Tick has to reach it, and nothing but
  // mbAiming differs from the tick before.
  Targeting->Tick(0.03f);
  EXPECT_TRUE(HasTarget());
  EXPECT_EQ(Targeting->mAimedTarget.mTargetActor, NPC);
}

TEST_F(BowAimedTargetTest, ABowHotspotIsTakenInsideTheNarrowConeWithTheHitPointWhenTheLineHitsItsObject) {
  UseArrow(TEXT("Consumables_BroadheadArrow"));
  // The NPC is moved behind the hero and aside, where it can neither stop the line nor compete
  // with the object.
  NPC->SetLocation(FVector(-400, 800, 90));
  // Seen from the cone origin at X 0, 150 aside at 500 ahead is about 17 degrees off the axis, and
  // 450 aside at 300 ahead is about 56. The first X is 600 less the radius of 20; the second is
  // the plain centre.
  const struct {
    const char* Name;
    FVector Place;
    UBOOL bTaken;
    FLOAT LocationX;  // where the record puts it
  } Cases[] = {
      {"on the aiming line: the hit point", FVector(600, 0, 150), TRUE, 580.f},
      {"off the line, in the narrow cone: the hotspot centre", FVector(500, 150, 150), TRUE, 500.f},
      {"outside the narrow cone, inside the triple one", FVector(300, 450, 150), FALSE, 0.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Each case spawns its own object and destroys it at the end, so hotspots from earlier cases
    // do not compete and the list of calls starts empty.
    ATestBowObject* Object = Level.Spawn<ATestBowObject>(Case.Place);
    ASSERT_TRUE(Object);
    Targeting->UpdateAimedTarget(Cone);
    EXPECT_EQ(HasTarget(), Case.bTaken);
    if (Case.bTaken) {
      const FGloam3CActionData& Record = Targeting->mAimedTarget;
      EXPECT_EQ(Record.mTargetActor, Object);
      EXPECT_NEAR(Record.mLocation.X, Case.LocationX, 1.f);
      // The aim point stays at the hotspot centre even when the location is the hit point: in the
      // first case they are 600 and 580 along X.
      EXPECT_EQ(Record.mAimPoint, Case.Place);
      EXPECT_EQ(Record.mGroupName, FName(TEXT("Shoot")));
      EXPECT_EQ(Record.mHotspotIndex, 0);
      EXPECT_EQ(Object->Calls, (std::vector<std::string>{"in"}));
    } else {
      EXPECT_FALSE(Targeting->mAimedTarget.mTargetActor);
      EXPECT_TRUE(Object->Calls.empty());
    }
    // The target is cleared while its actor still exists, so the targeting does not keep a record
    // of a destroyed object.
    Targeting->ClearAimedTarget();
    Object->Destroy();
  }
}

TEST_F(BowAimedTargetTest, AnNPCLiteIsTakenWithoutAnInterfaceUnlessTheArrowSparesNPCsOrItIsUntargetable) {
  NPC->SetLocation(FVector(-400, 800, 90));
  ATestBowLite* Lite = Level.Spawn<ATestBowLite>(FVector(300, 0, 150));
  ASSERT_TRUE(Lite);
  const struct {
    const TCHAR* Item;
    DWORD Flags;
    UBOOL bTaken;
  } Cases[] = {
      {TEXT("Consumables_BroadheadArrow"), 0, TRUE},
      {TEXT("Consumables_RopeArrow"), 0, FALSE},
      {TEXT("Consumables_BroadheadArrow"), AGloamNPCLite::LITEFLAG_Untargetable, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Item);
    UseArrow(Case.Item);
    // The whole flag word is assigned, so a case does not inherit flags from the one before.
    Lite->LiteFlags = Case.Flags;
    // Nothing is cleared between these cases. The rope arrow follows a taken target, so the update
    // itself has to drop the old one.
    Targeting->UpdateAimedTarget(Cone);
    FGloam3CActionData Record;
    EXPECT_EQ(Targeting->GetAimedTarget(Record), Case.bTaken);
    if (!Case.bTaken) continue;
    EXPECT_EQ(Record.mTargetActor, Lite);
    // A record can therefore name an actor and still have no interface, so code that goes through
    // mInterface cannot take mTargetActor as proof that there is one.
    EXPECT_FALSE(Record.mInterface.GetObject()) << "no smart-object side to it";
    EXPECT_FALSE(Record.mHandFlags & ACTIONDATA_RightHand);
    EXPECT_NEAR(Record.mLocation.X, 280.f, 1.f);
  }
}

}  // namespace
