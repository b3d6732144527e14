// The smart-object kinds of the test map: the door that pushes pawns out of its way, the vase that
// falls as a rigid body, flies when thrown and breaks once, and the container's objects.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyHandle.h"
#include "GSOBreakable.h"
#include "GSODoor.h"
#include "GSOPickUpObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnParticleSystemComponent.h"
#include "GloamBreakableMeshComponent.h"
#include "GloamNames.h"
#include "GloamPawn.h"
#include "PhysXIntegration.h"
#include "TestMapSupport.h"
#include "UnCollision.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The level is the outer of the search, so just an object placed directly in it under this name is
// found. A missing object or one of another class comes back as null, which is why the fixtures
// assert on the result before using it.
template <class T> T* FindPlaced(FTestMapWithHero& _Map, const TCHAR* _Name) {
  return Cast<T>(UObject::StaticFindObject(T::StaticClass(), _Map.Level.GetLevel(), _Name));
}

// Finds the property by name and group and writes it through the handle. An ASSERT leaves this
// helper but not the test that called it, so after a failed look-up the test runs on with the old
// value.
void SetBool(AGloamSmartObject* _Object, FName _Property, FName _Group, UBOOL _bValue) {
  FGSOPropertyHandle Handle;
  ASSERT_TRUE(_Object->FindProperty(Handle, _Property, _Group)) << *_Property.ToString();
  // The handle gives the base type; the downcast below is valid only once the kind is known to be
  // bool.
  ASSERT_EQ(Handle.GetValue()->GetType(), GSOPROP_Bool);
  SetBoolValue(*static_cast<FGSOPropertyBool*>(Handle.GetValue()), _bValue, FALSE);
}

class SmartObjectKindsTest : public testing::Test {
protected:
  // gtest builds a new fixture object for each test, so a property or flag changed on a placed
  // object does not reach the next test.
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    // Held by pointer so that the map is made after the content check has passed and not together
    // with the fixture.
    MapHolder = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(MapHolder->IsReady());
  }
  // Destroys the map before the fixture itself goes. Pointers to placed objects, such as Door and
  // Coin, must not be used after this.
  void TearDown() override { MapHolder.reset(); }

  std::unique_ptr<FTestMapWithHero> MapHolder;
  FTestMapWithHero& Map() { return *MapHolder; }
};

// The door at (600, -500), unrotated: its local X and Y are the world's offsets from it.
class SmartObjectDoorTest : public SmartObjectKindsTest {
protected:
  void SetUp() override {
    SmartObjectKindsTest::SetUp();
    // An ASSERT in the base's SetUp returns from that function alone. Without this line the
    // look-up would run on a map holder that may still be null.
    if (HasFatalFailure()) return;
    Door = FindPlaced<AGSODoor>(Map(), TEXT("TestDoor"));
    ASSERT_TRUE(Door);
    ASSERT_TRUE(Door->IsReadyForInitialization());
    ASSERT_TRUE(Door->IsConstructionValid());
  }
  // The hero reserves the door for a leaf; the ticket is in progress.
  void Reserve(FName _Group, const FVector& _HeroAt) {
    // The hero must stand in place before StartPushing runs, because the door notes his side from
    // his position: a local X of 50 sets GSODOOR_InteractantFront.
    Map().Hero->SetLocation(_HeroAt);
    auto* Ticket = ConstructObject<UGSOInteractionSlotTicket>(Door);
    Ticket->mInteractant = Map().Hero;
    Ticket->mGroupName = _Group;
    // The ticket is put straight in as the slot's current one, without entering the slot's ticket
    // list. Setting this field to null is therefore enough to end the reservation.
    Door->GetInteractionSlot()->mCurrentTicket = Ticket;
  }
  // Offsets are given at the door's own height; the 90 added here matches the height the tests use
  // for the hero. Callers assert on the result, since a failed spawn gives null.
  AGloamPawn* SpawnPawn(const FVector& _Offset) {
    return Cast<AGloamPawn>(Map().Level.SpawnPawn(Door->Location + _Offset + FVector(0, 0, 90), 20.f, 80.f, NAME_None,
                                                 AGloamPawn::StaticClass(), nullptr));
  }

  AGSODoor* Door = nullptr;
};

TEST_F(SmartObjectDoorTest, ItBuildsBothLeavesWithTheirSockets) {
  EXPECT_TRUE(Door->GetMesh(FName(NAME_DoorFront)));
  EXPECT_TRUE(Door->GetMesh(FName(NAME_DoorBack)));
  EXPECT_EQ(Door->GetMainMesh(), Door->GetMesh(FName(NAME_DoorFront)));
}

// The rows are locked, unlocked but blocked, and unlocked and free. The free one has to stay last,
// because the checks after the loop read the state it leaves behind.
TEST_F(SmartObjectDoorTest, ALockedOrBlockedLeafNeverStartsPushing) {
  struct FCase {
    UBOOL bUnlocked, bBlocked, bPushing;
  };
  for (const FCase& Case : {FCase{FALSE, FALSE, FALSE}, FCase{TRUE, TRUE, FALSE}, FCase{TRUE, FALSE, TRUE}}) {
    // Cleared in each round so that the pushing bit can come only from this round's StartPushing.
    Door->mDoorFlags = 0;
    SetBool(Door, FName(NAME_mIsUnlocked), FName(NAME_DoorFront), Case.bUnlocked);
    SetBool(Door, FName(NAME_mIsBlocked), FName(NAME_DoorFront), Case.bBlocked);
    Reserve(FName(NAME_DoorFront), Door->Location + FVector(50, 40, 90));
    Door->StartPushing();
    EXPECT_EQ((Door->mDoorFlags & GSODOOR_Pushing) != 0, Case.bPushing) << Case.bUnlocked << Case.bBlocked;
  }
  EXPECT_TRUE(Door->mDoorFlags & GSODOOR_InteractantFront) << "the hero stood at a positive local X";
  EXPECT_EQ(Door->mInteractant, Map().Hero);
  // The leaf is still unlocked and unblocked from the last row, so the missing ticket is the one
  // thing that can hold the door back now.
  Door->GetInteractionSlot()->mCurrentTicket = nullptr;
  Door->mDoorFlags = 0;
  Door->StartPushing();
  EXPECT_FALSE(Door->mDoorFlags & GSODOOR_Pushing) << "no ticket in progress";
}

// Three pawns differ from one another by one condition each: Behind is across from the hero and
// near, Deep is across but at local Y 150, and InFront is on the hero's side at local X 60.
TEST_F(SmartObjectDoorTest, OpeningPushesThePawnsOnTheFarSideButNeverTheInteractantNorOnesBeyondLocalY80) {
  Reserve(FName(NAME_DoorFront), Door->Location + FVector(50, 40, 90));
  Door->StartPushing();
  ASSERT_TRUE(Door->mDoorFlags & GSODOOR_Pushing);
  // The pushing bit alone does not move a pawn: without an opening or closing leaf
  // ChoosePushTarget finds no target.
  SetBool(Door, FName(NAME_mIsOpening), FName(NAME_DoorFront), TRUE);
  AGloamPawn* Behind = SpawnPawn(FVector(-40, 50, 0));
  AGloamPawn* Deep = SpawnPawn(FVector(-40, 150, 0));
  AGloamPawn* InFront = SpawnPawn(FVector(60, -40, 0));
  ASSERT_TRUE(Behind && Deep && InFront);
  Door->UpdatePawnPushing();

  // Behind the door while it opens from the front: to "PushTo02" of "DoorBack" at (-150, 80).
  FVector Expected = Door->Location + FVector(-150, 80, 0) - Behind->Location;
  // From the spawn offset (-40, 50, 90) the way to the socket is (-110, 30, -90). Dropping Z
  // before normalising gives a length of about 114 and a push of about (-617, 168). With Z kept,
  // the X part would shrink to about -485.
  Expected.Z = 0.f;
  Expected = Expected.SafeNormal() * 640.f;
  EXPECT_NEAR(Behind->mPushVelocity.X, Expected.X, 0.01f);
  EXPECT_NEAR(Behind->mPushVelocity.Y, Expected.Y, 0.01f);
  EXPECT_EQ(Behind->mPushVelocity.Z, 0.f);
  EXPECT_TRUE(Deep->mPushVelocity.IsZero()) << "local Y above 80";
  EXPECT_TRUE(InFront->mPushVelocity.IsZero()) << "on the side it opens from";
  EXPECT_TRUE(Map().Hero->mPushVelocity.IsZero()) << "the interactant is never pushed";
  // The list holds the pawns being pushed at present, so Deep, InFront and the hero must be
  // missing from it, not merely have no velocity.
  ASSERT_EQ(Door->mPushedPawns.Num(), 1);

  // A pawn that leaves the box stops and leaves the list.
  Behind->SetLocation(Door->Location + FVector(-40, 500, 90));
  // The same update that pushes also lets go: it has to zero the velocity of a listed pawn that no
  // longer qualifies, or the pawn would keep its last push.
  Door->UpdatePawnPushing();
  EXPECT_TRUE(Behind->mPushVelocity.IsZero());
  EXPECT_EQ(Door->mPushedPawns.Num(), 0);

  // Once it neither opens nor closes, it stops pushing.
  Behind->SetLocation(Door->Location + FVector(-40, 50, 90));
  Door->UpdatePawnPushing();
  // Coming back into the box starts the push again. This is an ASSERT because the later check for
  // a zero velocity proves nothing unless there was one to clear.
  ASSERT_FALSE(Behind->mPushVelocity.IsZero());
  // A stop asked for while the leaf still opens is refused. Once mIsOpening is false the same call
  // clears the bit, the pawn's velocity and the interactant.
  Door->StopPushing();
  EXPECT_TRUE(Door->mDoorFlags & GSODOOR_Pushing) << "still opening";
  SetBool(Door, FName(NAME_mIsOpening), FName(NAME_DoorFront), FALSE);
  Door->StopPushing();
  EXPECT_FALSE(Door->mDoorFlags & GSODOOR_Pushing);
  EXPECT_TRUE(Behind->mPushVelocity.IsZero());
  EXPECT_EQ(Door->mInteractant, nullptr);
}

// While opening, the hero's side decides where pawns go. Here the table puts him on both sides of
// both leaves, and the answer must depend on the leaf alone.
TEST_F(SmartObjectDoorTest, WhileClosingTheSocketFollowsTheLeafWhateverTheSide) {
  struct FCase {
    const TCHAR* Group;
    FLOAT HeroX;
    const TCHAR* Side;
    const TCHAR* Socket;
  };
  const FCase Cases[] = {
      {TEXT("DoorFront"), 50.f, TEXT("DoorFront"), TEXT("PushTo01")},
      {TEXT("DoorFront"), -50.f, TEXT("DoorFront"), TEXT("PushTo01")},
      {TEXT("DoorBack"), 50.f, TEXT("DoorBack"), TEXT("PushTo02")},
      {TEXT("DoorBack"), -50.f, TEXT("DoorBack"), TEXT("PushTo02")},
  };
  for (const FCase& Case : Cases) {
    // StartPushing must note the hero's side afresh, without the bits of the row before.
    Door->mDoorFlags = 0;
    Reserve(FName(Case.Group), Door->Location + FVector(Case.HeroX, 40, 90));
    Door->StartPushing();
    SetBool(Door, FName(NAME_mIsClosing), FName(Case.Group), TRUE);
    // Both signs of the pawn's local X are tried, as a closing leaf pushes pawns on either side to
    // the same socket.
    for (FLOAT LocalX : {-30.f, 30.f}) {
      FName Side, Socket;
      ASSERT_TRUE(Door->ChoosePushTarget(LocalX, Side, Socket)) << Case.Group;
      EXPECT_EQ(Side, FName(Case.Side)) << Case.Group << " " << Case.HeroX;
      EXPECT_EQ(Socket, FName(Case.Socket)) << Case.Group << " " << Case.HeroX;
    }
    // Reset before the next row, so that no more than one leaf is closing at a time. It also sets
    // up the refusal checked below.
    SetBool(Door, FName(NAME_mIsClosing), FName(Case.Group), FALSE);
    FName Side, Socket;
    EXPECT_FALSE(Door->ChoosePushTarget(30.f, Side, Socket)) << "neither opening nor closing";
  }
}

// The coin 200 units east of the middle and 600 south: a pick-up that glints.
class SmartObjectCoinTest : public SmartObjectKindsTest {
protected:
  void SetUp() override {
    SmartObjectKindsTest::SetUp();
    if (HasFatalFailure()) return;
    Coin = FindPlaced<AGSOPickUpObject>(Map(), TEXT("TestCoin"));
    ASSERT_TRUE(Coin);
    ASSERT_TRUE(Coin->IsReadyForInitialization());
    ASSERT_TRUE(Coin->IsConstructionValid());
  }
  // The profile data belongs to the platform manager and outlives the test, so the flags are put
  // back here. gtest runs TearDown even when SetUp failed.
  void TearDown() override {
    Profile().HudFlagsB = SavedFlags;
    SmartObjectKindsTest::TearDown();
  }
  static FPlatformProfileSettingsData& Profile() { return UPlatformManager::Get()->GetProfileSettingsData(); }

  AGSOPickUpObject* Coin = nullptr;
  // Read while the fixture is being constructed, before a test body changes the flags. Profile()
  // is static, so it can be called this early.
  const DWORD SavedFlags = Profile().HudFlagsB;
};

// The handle is looked up once and read on both sides of the pick-up, so the change must reach the
// very value it points to.
TEST_F(SmartObjectCoinTest, PickingItUpSetsItsPickedUpProperty) {
  FGSOPropertyHandle PickedUp;
  ASSERT_TRUE(Coin->FindProperty(PickedUp, FName(NAME_mIsPickedUp), FName(TEXT("Default"))));
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(PickedUp.GetValue())->Value, 0);
  Coin->mSystemComponent->PickUp(Map().Hero, Coin);
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(PickedUp.GetValue())->Value, 1);
}

TEST_F(SmartObjectCoinTest, ItGlintsOnlyWithTheProfileOptionAndWithinTheTargetingDistances) {
  ASSERT_TRUE(Coin->mGlintDescriptor) << "its \"BlingEffect\"";
  // Only the glint bit is changed; the other options in the same word keep their saved state.
  Profile().HudFlagsB = SavedFlags & ~PROFILE_PickUpGlint;
  Coin->OnInsideInterestingTargetRange(Map().Hero);
  EXPECT_FALSE(Coin->mGlintFlags & GSOGLINT_Active) << "the profile keeps glints off";
  Profile().HudFlagsB = SavedFlags | PROFILE_PickUpGlint;
  Coin->OnInsideInterestingTargetRange(Map().Hero);
  ASSERT_TRUE(Coin->mGlintFlags & GSOGLINT_Active);
  EXPECT_GE(Coin->mGlintCountdown, 0.5f);
  EXPECT_LE(Coin->mGlintCountdown, 1.f) << "the first delay of its configuration";

  // The hero looks at it from 500 units; glints show between 100 and 2000.
  auto* Interest = ConstructObject<UGloamInterestTargetingSettings>(Map().Level.GetPackage());
  // Entry 0 is the far limit and entry 1 the near one.
  Interest->mGlintDistances[0] = 2000.f;
  Interest->mGlintDistances[1] = 100.f;
  Map().Hero->mTargetingComponent->mInterestTargetingSettings = Interest;
  AController* Controller = Map().Hero->Controller;
  ASSERT_TRUE(Controller);
  // With the height difference the distance is about 508: inside 100 to 2000, but outside the 300
  // set further down.
  Map().Hero->SetLocation(Coin->Location + FVector(-500, 0, 90));
  // Controller and pawn both turn towards the coin, so the view is right whichever rotation the
  // targeting reads.
  Controller->Rotation = (Coin->Location - Map().Hero->Location).Rotation();
  Map().Hero->Rotation = Controller->Rotation;
  // Puts the countdown at its end, so that the next update is due to show the glint instead of
  // waiting out the random first delay.
  Coin->mGlintCountdown = 0.f;
  Coin->UpdateGlint(0.1f);
  ASSERT_TRUE(Coin->mGlintComponent) << "shown";
  EXPECT_EQ(Coin->mGlintStrength, GSOGLINT_StrengthShown);
  EXPECT_GE(Coin->mGlintCountdown, 2.f) << "re-armed with the repeat delay";
  // Beyond the farthest distance it fades to nothing.
  Interest->mGlintDistances[0] = 300.f;
  // The hero has not moved; the far limit has dropped below his distance. The strength goes to 0,
  // while the component is given back only on leaving the range below.
  Coin->UpdateGlint(0.1f);
  EXPECT_EQ(Coin->mGlintStrength, 0.f);
  Coin->OnOutsideInterestingTargetRange(Map().Hero);
  EXPECT_FALSE(Coin->mGlintFlags & GSOGLINT_Active);
  EXPECT_FALSE(Coin->mGlintComponent) << "back to the pool";
}

class UKindsTestBreakReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UKindsTestBreakReceiver, UObject, 0, KindsTest)

public:
  std::vector<UObject*> Broken;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    // The broken object is the message's second value, so the count is checked before GetValue(1)
    // is read.
    if (_Message.Channel == BROADCAST_BreakableBroken && _Message.ValueCount == 2) Broken.push_back(_Message.GetValue(1)->GetObject());
  }
};
IMPLEMENT_CLASS(UKindsTestBreakReceiver) { IMPLEMENTS(BroadcastReceiver); }

// Does not derive from SmartObjectKindsTest, because here the physics must enclose the whole life
// of the map, from before its making to after its end.
class SmartObjectVaseTest : public testing::Test {
protected:
  // The physics runs on the game thread, made before the map so that the vase gets its body.
  SmartObjectVaseTest() { FPhysXManager::Init(0); }
  ~SmartObjectVaseTest() override {
    // Members are destroyed after the destructor's body, which would be after the physics has shut
    // down. The map and the vase's body have to go first, so it is reset by hand.
    Map.reset();
    FPhysXManager::Shutdown();
  }
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    UObject::StaticRegisterNativePackage(TEXT("KindsTest"), [](FNativePackageContents& P) { P.Class<UKindsTestBreakReceiver>(); });
    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    Vase = FindPlaced<AGSOBreakable>(*Map, TEXT("TestVase"));
    ASSERT_TRUE(Vase);
    ASSERT_TRUE(Vase->IsReadyForInitialization());
    ASSERT_TRUE(Vase->IsConstructionValid());
  }

  std::unique_ptr<FTestMapWithHero> Map;
  AGSOBreakable* Vase = nullptr;
};

TEST_F(SmartObjectVaseTest, ItFallsToTheFloorAsARigidBody) {
  UPrimitiveComponent* Whole = Vase->GetMainMesh();
  ASSERT_TRUE(Whole);
  EXPECT_EQ(Vase->Physics, PHYS_RigidBody);
  // Compared with the mask itself and not with zero: the whole mask must be set, and further bits
  // may be set too.
  EXPECT_EQ(Whole->PrimitiveFlags2 & 0x81100u, 0x81100u);
  EXPECT_EQ(Whole->RBChannel, 6);
  ASSERT_TRUE(Whole->BodyActor) << "a simulated body";
  const FLOAT StartZ = Vase->Location.Z;
  // 60 frames of 1/30 make 2 seconds. Falling over 150 and ending within 2 of zero also proves
  // that the vase started above 148.
  Map->Level.Tick(1.f / 30.f, 60);
  EXPECT_LT(Vase->Location.Z, StartZ - 150.f);
  EXPECT_NEAR(Vase->Location.Z, 0.f, 2.f) << "resting on the floor";
}

TEST_F(SmartObjectVaseTest, ItBreaksOnceAndTellsTheBusOnce) {
  auto* Receiver = ConstructObject<UKindsTestBreakReceiver>(Map->Level.GetPackage());
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Map->Level.GetPackage());
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(BROADCAST_BreakableBroken);
  FCheckResult Hit;
  Hit.Location = Vase->Location;
  Hit.Normal = FVector(0, 0, 1);
  // Cleared by hand so that the refusal does not hang on how the placed vase was set up.
  Vase->mSmartObjectFlags &= ~SOF_BreakReaction;
  Vase->Break(Hit, 10.f, 0.f);
  EXPECT_FALSE(Vase->IsBroken()) << "it may not break yet";
  Vase->mSmartObjectFlags |= SOF_BreakReaction;
  Vase->Break(Hit, 10.f, 0.f);
  ASSERT_TRUE(Vase->IsBroken());
  UGloamBreakableMeshComponent* Pieces = Vase->mBreakableMesh;
  EXPECT_TRUE(Vase->GetMainMesh()->HiddenGame) << "the whole vase is hidden";
  EXPECT_FALSE(Vase->mSmartObjectFlags & SOF_BreakReaction);
  EXPECT_FALSE(Vase->IsTargetableFast());
  // The first break cleared this flag. Unless it is set again, the next call would be refused for
  // the flag, and the test would not show that a broken vase ignores it.
  Vase->mSmartObjectFlags |= SOF_BreakReaction;
  Vase->Break(Hit, 10.f, 0.f);
  EXPECT_EQ(Vase->mBreakableMesh, Pieces) << "a second break is ignored";
  // A single entry covers three calls to Break: neither the refused one nor the repeated one may
  // send a message.
  EXPECT_EQ(Receiver->Broken, std::vector<UObject*>{Vase});
  // The pieces stay their while and are let go.
  for (INT i = 0; i < 200 && Vase->mBreakableMesh; ++i) {
    Pieces->Tick(1.f / 30.f);
    Vase->TickSpecial(1.f / 30.f);
  }
  EXPECT_EQ(Vase->mBreakableMesh, nullptr);
  Subscriber->UnsubscribeAll();
}

TEST_F(SmartObjectVaseTest, AThrowFliesItsCurveAndBreaksOnTheFloor) {
  // Without this flag Break is refused, and the vase could not break when it meets the floor.
  Vase->mSmartObjectFlags |= SOF_BreakReaction;
  Vase->Physics = PHYS_None;
  Vase->Throw(FVector(-200, 600, 150), FVector(100, 0, 0), -600.f, 1.f, Map->Hero);
  EXPECT_TRUE(Vase->mSmartObjectFlags & SOF_Thrown);
  EXPECT_FALSE(Vase->mSmartObjectFlags & SOF_DefinitionFlag) << "the thrown bit is a bit of its own";
  // Half a step only adds up: the flight waits for a whole step, then sweeps the rest.
  Vase->mFlightStep = 0.1f;
  // Of the 0.1 step just 0.05 has passed, so the flight time stays 0 and the carry is 0.05. The
  // position still follows the full time: -200 + 100 * 0.05 = -195.
  Vase->StepFlight(0.05f);
  EXPECT_FLOAT_EQ(Vase->mFlightTime, 0.f);
  EXPECT_FLOAT_EQ(Vase->mFlightCarry, 0.05f);
  EXPECT_NEAR(Vase->Location.X, -195.f, 0.01f);
  // The carry becomes 0.05 + 0.08 = 0.13. One whole step of 0.1 goes into the flight time and 0.03
  // is left, compared with a tolerance because float subtraction is not exact.
  Vase->StepFlight(0.08f);
  EXPECT_FLOAT_EQ(Vase->mFlightTime, 0.1f);
  EXPECT_NEAR(Vase->mFlightCarry, 0.03f, 1e-5f);
  EXPECT_GE(Vase->mFlightCarry, 0.f);
  // Read as an acceleration, -600 takes the vase down 150 units in about 0.7 seconds, so 60 frames
  // leave ample time and still end a flight that never hits.
  for (INT i = 0; i < 60 && !Vase->IsBroken(); ++i) Vase->StepFlight(1.f / 30.f);
  EXPECT_TRUE(Vase->IsBroken()) << "it hit the floor";
  EXPECT_FALSE(Vase->mSmartObjectFlags & SOF_Thrown);
  EXPECT_LT(Vase->Location.Z, 150.f);
}

TEST_F(SmartObjectVaseTest, AFlightWithoutAPositiveStepStillEnds) {
  Vase->Physics = PHYS_None;
  Vase->Throw(FVector(-200, 600, 150), FVector(100, 0, 0), -600.f, 1.f, Map->Hero);
  // A step of zero or less can never use up the carried time, so it must not be looped over. The
  // two frames of 0.02 move the vase 100 * 0.04 = 4 units, from -200 to -196.
  for (FLOAT Step : {0.f, -1.f}) {
    Vase->mFlightStep = Step;
    Vase->StepFlight(0.02f);
    EXPECT_FLOAT_EQ(Vase->mFlightTime, 0.f) << Step;
  }
  EXPECT_NEAR(Vase->Location.X, -196.f, 0.01f) << "the frames were swept whole";
  // A tiny step takes a bounded number of sweeps a frame and carries the rest.
  Vase->mFlightStep = 1e-6f;
  // The frame alone holds about 20,000 steps of 1e-6. The cap stops the loop early, so the flight
  // time is the cap times the step and the unused time stays in the carry.
  Vase->StepFlight(0.02f);
  EXPECT_NEAR(Vase->mFlightTime, GSOBREAKABLE_MaxFlightStepsPerFrame * 1e-6f, 1e-6f);
  EXPECT_GT(Vase->mFlightCarry, 0.f);
}

}  // namespace
