// A smart object's rigid-body contacts (rest, sliding and its reaction, the hits on what it touches
// and on itself, world impacts) and the approach waypoints of its meshes' sockets.
#include "GSOLogicImplementor.h"
#include "GloamGameInfo.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

// Notes the physic reactions asked of it and answers each with the next queued status (0 when none
// is queued).
class UTestContactLogic : public UGSOLogicImplementor {
  // The last argument is the package name that the fixture's constructor registers natively, so
  // the two must stay the same.
  DECLARE_CLASS(UTestContactLogic, UGSOLogicImplementor, 0, SmartObjectContactsTest)

public:
  std::vector<BYTE> Reactions;
  std::deque<BYTE> Statuses;
  // Events of other kinds return early and leave _Result untouched. A physic reaction is recorded
  // before its status is looked up, so Reactions counts refused requests as well as accepted ones.
  void ProcessEvent(FGloamSmartObjectEvent* _Event, FName, BYTE, FGloamSORequestResult& _Result) override {
    if (_Event->GetEventKind() != SOEVENTKIND_PhysicReaction) return;
    // The downcast is unchecked, so it relies on the event kind test above having returned for
    // other events.
    Reactions.push_back(static_cast<FGloamSmartObjectPhysicReactionEvent*>(_Event)->mPhysicReaction);
    // With an empty queue the answer is 0, which accepts the request. Tests that never fill
    // Statuses therefore run with a logic that accepts.
    BYTE Status = 0;
    if (!Statuses.empty()) {
      Status = Statuses.front();
      Statuses.pop_front();
    }
    _Result.InitRequestResult(0, Status, nullptr, 0, 0);
  }
};
IMPLEMENT_CLASS(UTestContactLogic) {}

// A smart object that notes the hits it receives.
class ATestContactObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestContactObject, AGloamSmartObject, 0, SmartObjectContactsTest)

public:
  std::vector<FGloamHitDescription> Hits;
  // Stores a copy of the hit and reports it as handled without calling the base class, so a test
  // sees what the contact code sent and no later effect of it.
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override {
    Hits.push_back(_Hit);
    return TRUE;
  }
};
IMPLEMENT_CLASS(ATestContactObject) {}

namespace {

class SmartObjectContactsTest : public testing::Test {
protected:
  // The order matters: the two test classes are registered before one is constructed, and the
  // world info knows its game before Game->Init(). The logic is made last because it is
  // constructed inside the object's system component.
  SmartObjectContactsTest() : Level(TEXT("ContactsMap")) {
    UObject::StaticRegisterNativePackage(TEXT("SmartObjectContactsTest"), [](FNativePackageContents& P) {
      P.Class<UTestContactLogic>();
      P.Class<ATestContactObject>();
    });
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    // The height of 100 is part of the expected values in the waypoint test, where a socket at 10
    // is found at 110.
    Object = MakeObject(FVector(0, 0, 100));
    Logic = ConstructObject<UTestContactLogic>(Object->mSystemComponent);
    Object->mSystemComponent->mLogicImplementor = Logic;
  }

  // Builds a working object without a definition or a start of play, by setting by hand the state
  // that contacts depend on. The mesh attached here becomes Components[0], which Contact() and
  // several tests use as the object's body.
  ATestContactObject* MakeObject(const FVector& _Location) {
    ATestContactObject* Made = Level.Spawn<ATestContactObject>(_Location);
    // Without this flag contacts and waypoint requests are ignored, as the tests that clear it
    // show.
    Made->mSmartObjectFlags |= SOF_ConstructionValid;
    Made->bHasBegunPlay = 1;
    Made->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Made);
    Mesh(Made);
    return Made;
  }

  // Attaches a new component at each call and never reuses an earlier one, so calling it for
  // Object gives that actor a second mesh beside Components[0].
  UStaticMeshComponent* Mesh(AActor* _Actor) {
    auto* Made = ConstructObject<UStaticMeshComponent>(_Actor);
    _Actor->AttachComponent(Made);
    return Made;
  }

  // One contact of the object's mesh with the other side: its velocity and the other's, the normal
  // as the engine reports it (pointing into the object).
  void Contact(AActor* _Other, UPrimitiveComponent* _OtherComponent, const FVector& _Velocity,
               const FVector& _OtherVelocity = FVector(), const FVector& _Normal = FVector(0, 0, 1)) {
    FRigidBodyCollisionInfo Mine;
    Mine.Actor = Object;
    Mine.Component = Cast<UPrimitiveComponent>(Object->Components[0]);
    FRigidBodyCollisionInfo Other;
    Other.Actor = _Other;
    Other.Component = _OtherComponent;
    FCollisionImpactData Impact;
    FRigidBodyContactInfo Info;
    Info.ContactPosition = FVector(1, 2, 3);
    Info.ContactNormal = _Normal;
    // Index 0 belongs to Mine and index 1 to Other, in the order they are passed to
    // OnRigidBodyCollision. Swapping them would turn round the directions and the hits that the
    // tests expect.
    Info.ContactVelocity[0] = _Velocity;
    Info.ContactVelocity[1] = _OtherVelocity;
    Impact.ContactInfos.AddItem(Info);
    Object->OnRigidBodyCollision(Mine, Other, Impact);
  }

  // A contact with the level's geometry: its body names the world info alone.
  void WorldContact(const FVector& _Velocity) { Contact(Level.GetWorldInfo(), nullptr, _Velocity); }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  ATestContactObject* Object = nullptr;
  UTestContactLogic* Logic = nullptr;
};

TEST_F(SmartObjectContactsTest, AContactAtRestDoesNothing) {
  ATestContactObject* Other = MakeObject(FVector(0, 0, 0));
  // The flag is set beforehand because with a clear flag a state left alone and a state reset to
  // not sliding would look the same.
  Object->mSmartObjectFlags |= SOF_Sliding;
  // The speed is tiny but not zero, so the contact counts as rest through a tolerance and not
  // through an exact comparison with zero.
  Contact(Other, Cast<UPrimitiveComponent>(Other->Components[0]), FVector(0.00005f, 0, 0));
  EXPECT_EQ(Object->mSmartObjectFlags & SOF_Sliding, SOF_Sliding) << "the sliding state is left as it was";
  EXPECT_EQ(Object->mContactList.Num(), 0);
  EXPECT_TRUE(Object->Hits.empty());
  EXPECT_TRUE(Other->Hits.empty());
}

// The normal points into the object; sliding is measured along the surface, and only while the
// object does not move away from it.
TEST_F(SmartObjectContactsTest, SlidingNeedsATangentialSpeedAboveFive) {
  // With the normal (0, 0, 1), a velocity of (6, 0, -3) splits into 6 along the floor and -3
  // against it, which slides. (6, 0, 3) has the same 6 along the floor but moves away at 3, so it
  // does not.
  const struct {
    const char* What;
    FVector Velocity;
    bool bSliding;
  } Cases[] = {
      {"exactly 5 along the floor", FVector(5.f, 0, 0), false},
      {"just above 5 along the floor", FVector(5.01f, 0, 0), true},
      {"above 5, pressing into the floor", FVector(6.f, 0, -3.f), true},
      {"above 5, leaving the floor steeply", FVector(6.f, 0, 3.f), false},
  };
  for (const auto& Case : Cases) {
    // Both flags go back to clear for each row. A slide accepted in one row would otherwise stop
    // the next row from asking for its reaction, and Reactions would stay empty.
    Object->mSmartObjectFlags &= ~(SOF_Sliding | SOF_SlideAccepted);
    Logic->Reactions.clear();
    WorldContact(Case.Velocity);
    EXPECT_EQ((Object->mSmartObjectFlags & SOF_Sliding) != 0, Case.bSliding) << Case.What;
    EXPECT_EQ(Logic->Reactions, Case.bSliding ? std::vector<BYTE>{SOPR_Slide} : std::vector<BYTE>{}) << Case.What;
  }
}

TEST_F(SmartObjectContactsTest, ALongSlideAsksForItsReactionOncePerEpisode) {
  // Status 2 refuses and 0 accepts. The first contact asks and is refused, the second asks again
  // and is accepted, and the third and fourth ask nothing. A further request would still get 0
  // from the empty queue, so it would show up as a longer Reactions list.
  Logic->Statuses = {2, 0};
  for (INT i = 0; i < 4; ++i) WorldContact(FVector(20.f, 0, 0));
  // Refused, then accepted: no more requests while the accepted slide lasts.
  EXPECT_EQ(Logic->Reactions, (std::vector<BYTE>{SOPR_Slide, SOPR_Slide}));
  EXPECT_TRUE(Object->mSmartObjectFlags & SOF_SlideAccepted);
}

// Each velocity is straight down onto a normal of (0, 0, 1), so the whole speed is normal speed
// and there is nothing along the floor to start a slide.
TEST_F(SmartObjectContactsTest, WorldImpactsHitTheObjectFromANormalSpeedOfTen) {
  const struct {
    const char* What;
    FLOAT Speed;
    FLOAT ImpactScale;
    bool bHit;
    FLOAT Damage;
  } Cases[] = {
      {"9.99 is below 500 x 0.02", 9.99f, 1.f, false, 0.f},
      {"10 hits with its normal speed", 10.f, 1.f, true, 10.f},
      {"an impact scale below 0.15 hits with no strength", 40.f, 0.1f, true, 0.f},
      {"an impact scale of 0.15 keeps the strength", 40.f, 0.15f, true, 40.f},
  };
  for (const auto& Case : Cases) {
    Object->Hits.clear();
    Object->mImpactScale = Case.ImpactScale;
    WorldContact(FVector(0, 0, -Case.Speed));
    // This has to be an ASSERT, since Hits[0] is read below and would be out of bounds on an empty
    // vector.
    ASSERT_EQ(Object->Hits.size(), Case.bHit ? 1u : 0u) << Case.What;
    if (!Case.bHit) continue;
    const FGloamHitDescription& Hit = Object->Hits[0];
    // The hit types are a bit mask, so comparing the whole value also proves that no second type
    // was set.
    EXPECT_EQ(Hit.GetHitTypes(), 1u << HT_WorldImpact) << Case.What;
    EXPECT_FLOAT_EQ(Hit.GetDamage(), Case.Damage) << Case.What;
    // The direction has unit length for speeds of 10 and 40 alike; the strength travels in the
    // damage.
    EXPECT_EQ(Hit.HitDirection, FVector(0, 0, -1)) << Case.What;
    EXPECT_EQ(Hit.HitLocation, FVector(1, 2, 3)) << Case.What;
    EXPECT_EQ(Hit.HitComponent, Object->Components[0]) << Case.What;
  }
  // Moving away from the floor is no impact.
  Object->Hits.clear();
  // A full scale leaves the direction of motion as the reason for the missing hit, because the
  // same speed of 40 towards the floor does hit above.
  Object->mImpactScale = 1.f;
  WorldContact(FVector(0, 0, 40.f));
  EXPECT_TRUE(Object->Hits.empty());
}

// What touched it decides the bit of its own hit; a smart object it touches is hit in turn.
TEST_F(SmartObjectContactsTest, TouchesHitBothSidesByKind) {
  ATestContactObject* OtherObject = MakeObject(FVector(300, 0, 0));
  AActor* Hero = Level.Spawn<AGloamPawn_Hero>(FVector(0, 300, 90));
  AActor* Guard = Level.Spawn<AGloamPawn_NPC>(FVector(0, -300, 90));
  // A pawn that is neither the hero nor an NPC, for the row that expects no hit.
  AActor* Plain = Level.SpawnPawn(FVector(-300, 0, 50), 30.f, 50.f);
  const struct {
    const char* What;
    AActor* Other;
    INT OwnHitType;  // INDEX_NONE: none
  } Cases[] = {
      {"the hero", Hero, HT_HeroContact},
      {"an NPC", Guard, HT_NPCContact},
      {"a smart object", OtherObject, HT_SmartObjectContact},
      {"another pawn", Plain, INDEX_NONE},
  };
  for (const auto& Case : Cases) {
    Object->Hits.clear();
    // The velocities are perpendicular, so the relative velocity is (-4, 0, -3) with length 5.
    // Taking 0.75 of one side's speed alone would give 2.25 or 3, which the expected 3.75 tells
    // apart.
    Contact(Case.Other, Mesh(Case.Other), FVector(0, 0, -3.f), FVector(4.f, 0, 0));
    if (Case.OwnHitType == INDEX_NONE) {
      EXPECT_TRUE(Object->Hits.empty()) << Case.What;
      continue;
    }
    ASSERT_EQ(Object->Hits.size(), 1u) << Case.What;
    EXPECT_EQ(Object->Hits[0].GetHitTypes(), 1u << Case.OwnHitType) << Case.What;
    // 0.75 of the relative speed (5), against the other side's velocity.
    EXPECT_FLOAT_EQ(Object->Hits[0].GetDamage(), 3.75f) << Case.What;
    // The direction is the other side's velocity negated and not normalized, unlike that of a
    // world impact.
    EXPECT_EQ(Object->Hits[0].HitDirection, FVector(-4.f, 0, 0)) << Case.What;
  }
  // One of the four rows touches OtherObject, so it has one hit. Seen from its side the relative
  // speed is the same 5, hence equal damage, while the direction is Object's velocity (0, 0, -3)
  // negated.
  ASSERT_EQ(OtherObject->Hits.size(), 1u);
  EXPECT_EQ(OtherObject->Hits[0].GetHitTypes(), 1u << HT_SmartObjectContact);
  EXPECT_FLOAT_EQ(OtherObject->Hits[0].GetDamage(), 3.75f);
  EXPECT_EQ(OtherObject->Hits[0].HitDirection, FVector(0, 0, 3.f));
  EXPECT_EQ(OtherObject->Hits[0].Source, Object);
}

TEST_F(SmartObjectContactsTest, EachTouchedComponentHasOneFreshRecord) {
  ATestContactObject* Other = MakeObject(FVector(300, 0, 0));
  UPrimitiveComponent* OtherMesh = Cast<UPrimitiveComponent>(Other->Components[0]);
  Contact(Other, OtherMesh, FVector(0, 0, -1.f));
  // The record is aged and marked as not touching by hand, so the second contact must refresh this
  // same record. Adding another would raise the count to 2.
  Object->mContactList[0].mAge = 0.3f;
  Object->mContactList[0].mTouching = 0;
  Contact(Other, OtherMesh, FVector(0, 0, -1.f));
  WorldContact(FVector(0, 0, -1.f));
  ASSERT_EQ(Object->mContactList.Num(), 1) << "the level's geometry has no component to note";
  EXPECT_EQ(Object->mContactList[0].mComponent, OtherMesh);
  EXPECT_EQ(Object->mContactList[0].mAge, 0.f);
  EXPECT_EQ(Object->mContactList[0].mTouching, 1);
}

TEST_F(SmartObjectContactsTest, AnInvalidObjectOrItsOwnContactIsIgnored) {
  // Mesh(Object) makes a second component, so the two bodies differ and only the shared actor
  // marks the contact as the object's own. The speed of 40 is well above the 10 that a world
  // impact needs, so speed is not what prevents the hit.
  Contact(Object, Mesh(Object), FVector(0, 0, -40.f));
  EXPECT_TRUE(Object->Hits.empty());
  Object->mSmartObjectFlags &= ~SOF_ConstructionValid;
  WorldContact(FVector(0, 0, -40.f));
  EXPECT_TRUE(Object->Hits.empty());
}

TEST_F(SmartObjectContactsTest, ApproachWaypointsAreTheSocketsNamedForTheKind) {
  UStaticMesh* StaticMesh = ConstructObject<UStaticMesh>(UObject::GetTransientPackage());
  // The names show that the match is on part of the name and ignores case, and that an unrelated
  // socket is left out. Each socket has its own height, so a result tells which one it came from.
  const struct {
    const TCHAR* Name;
    FLOAT Z;
  } Sockets[] = {{TEXT("xxWaypointNPCxx"), 10.f}, {TEXT("waypointplayer"), 20.f}, {TEXT("Handle"), 30.f}};
  for (const auto& Entry : Sockets) {
    auto* Socket = ConstructObject<UStaticMeshSocket>(StaticMesh);
    Socket->SocketName = FName(Entry.Name);
    Socket->RelativeLocation = FVector(0, 0, Entry.Z);
    StaticMesh->Sockets.AddItem(Socket);
  }
  auto* Component = Cast<UStaticMeshComponent>(Object->Components[0]);
  Component->StaticMesh = StaticMesh;
  FGloamSOMeshGroup Group;
  Group.mGroupName = FName(TEXT("Default"));
  Group.mMeshComponent = Component;
  // The object was made without a definition, so its mesh group is added by hand for the waypoint
  // search to find the mesh.
  Object->mGroups.AddItem(Group);
  // Brings the component's transform up to date with its actor, on which the world heights below
  // depend.
  Object->ForceUpdateComponents(FALSE);

  const struct {
    BYTE Kind;
    // The heights are in world space: the object's 100 plus the socket's 10 or 20. Kind 2 matches
    // neither name and gives an empty list.
    std::vector<FLOAT> Heights;
  } Cases[] = {{SOAPPROACH_NPC, {110.f}}, {SOAPPROACH_Player, {120.f}}, {2, {}}};
  for (const auto& Case : Cases) {
    TArray<FMatrix> Transforms;
    Object->GetApproachWaypoints(Transforms, Case.Kind);
    std::vector<FLOAT> Heights;
    for (const FMatrix& Transform : Transforms) Heights.push_back(Transform.GetOrigin().Z);
    EXPECT_EQ(Heights, Case.Heights) << "kind " << INT(Case.Kind);
  }
  // Asks for the NPC kind again, which gave one waypoint above, so the empty result comes from the
  // cleared flag.
  Object->mSmartObjectFlags &= ~SOF_ConstructionValid;
  TArray<FMatrix> Transforms;
  Object->GetApproachWaypoints(Transforms, SOAPPROACH_NPC);
  EXPECT_EQ(Transforms.Num(), 0);
}

}  // namespace
