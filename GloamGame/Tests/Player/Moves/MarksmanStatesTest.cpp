// The bow mode played out on the hero's 3C machine: raising, nocking, drawing and releasing, the
// other moves' inputs that lower the bow, and a checkpoint that resumes it.
#include "3C/GloamDefault3CComponent.h"
#include "3C/Gloam3CDefaultState.h"
#include "ConditionExpression.h"
#include "GloamActionMapManager.h"
#include "GloamHeroComponents.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMarksmanComponent.h"
#include "GloamProjectile.h"
#include "HeroScenarioFixture.h"
#include "Moves/Gloam3CPassive.h"
#include "MoveRouteTestSupport.h"
#include "Moves/Gloam3CMarksman.h"

#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamCameraCinematic.h"
#include "GloamPawn_NPC.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnArchiveMemory.h"
#include "UnRandom.h"

#include <memory>

namespace {

// Stand-ins for the moves the bow leaves for.
template <int N> class TBowExitTarget : public FGloam3CState {
  DECLARE_3C_STATE(TBowExitTarget)

public:
  using FGloam3CState::FGloam3CState;
};
// Pairs a state's factory with its static type id, the same id a test later passes to In(), so
// reaching the state proves that this route was taken.
template <class T> FGloam3CRoute RouteOf() { return FGloam3CRoute{Gloam3CFactory<T>(), T::StaticStateTypeId()}; }

// The bow string's input as the player's device would give it.
class FTestDrawInput : public FConditionNode {
public:
  // Keeps the address and not the number, so a later write to the float is what the next Evaluate
  // returns. The float has to outlive the node.
  explicit FTestDrawInput(const FLOAT* _Value) : Value(_Value) {}
  FLOAT Evaluate(FConditionArgs*) override { return *Value; }
  const FLOAT* Value;
};

const TCHAR* const DrawAction = TEXT("Bow_AnalogString");
const TCHAR* const ArrowItem = TEXT("Consumables_BroadheadArrow");

// Builds by hand what the bow needs in order to shoot: a running game with an item database, one
// arrow kind, three arrows in the inventory and a draw input. The tests then drive the 3C machine
// with requests, notifies and steps. MarksmanShotTest builds on the same set-up.
class MarksmanStatesTest : public FHeroScenarioFixture {
 protected:
  void SetUp() override {
    FHeroScenarioFixture::SetUp();
    Marksman = ConstructObject<UGloamMarksmanComponent>(Hero);
    Hero->AttachComponent(Marksman);
    Hero->mMarksmanComponent = Marksman;
    // A shot spends its arrow by name, through the running game's item database.
    SavedGame = GCurrentGameInfo;
    // By now the previous global is stored in SavedGame. The new game replaces it only after its
    // database holds the arrow, so a lookup through the global finds the item.
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
    ArrowSettings = ConstructObject<UGloamInventoryItemSettings>(Game->ItemDatabase, FName(ArrowItem));
    // The key is the settings object's own name, and the inventory count below uses that same
    // name. If the two differed, a shot could not be matched to the arrows it should spend.
    Game->ItemDatabase->mItemsByName.Set(ArrowSettings->GetFName(), ArrowSettings);
    GCurrentGameInfo = Game;
    // The arrow kind: an archetype whose item settings name it, flying at its settings' speed.
    Flight = ConstructObject<UGloamProjectileSettings>(Level.GetPackage());
    Flight->mSpeed = 2000.f;
    // The archetype flag marks this object as a template and not as an arrow in the world. Nocking
    // spawns a separate projectile whose GetArchetype() is this one.
    Arrow = ConstructObject<AGloamProjectile>(Level.GetPackage(), NAME_None, RF_ArchetypeObject);
    Arrow->mSettings = Flight;
    Arrow->mItemSettings = ArrowSettings;
    Marksman->mProjectileArchetypes.AddItem(Arrow);
    // The selection names the very settings object that the archetype carries in mItemSettings,
    // which ties the chosen item to the projectile to spawn.
    Marksman->mWeaponSelection = ArrowSettings;
    Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    // Later counts are relative to this 3: one shot leaves 2, while nocking alone leaves 3.
    Hero->mInventory->mItemCounts.Set(FName(ArrowItem), 3);
    if (!Player->mActionMapManager) Player->mActionMapManager = ConstructObject<UGloamActionMapManager>(Player);
    FGloamActionMapEntry Entry;
    // The binding reads DrawValue through its address, so Draw() can change the string's input
    // between steps without touching the action map again.
    Entry.Binding = std::make_unique<FTestDrawInput>(&DrawValue);
    // The entry owns its binding through a unique_ptr and so cannot be copied. It is moved into
    // the map, and Entry is not to be used after that.
    Player->mActionMapManager->mActionMap.Set(FName(DrawAction), std::move(Entry));
    if (!Hero->mRotationControl) Hero->mRotationControl = ConstructObject<UGloamRotationControl>(Hero);
    // The cast is unchecked and relies on the MOVEREQ_Marksman slot holding this request type. The
    // assertion below tells only whether there is a request at all.
    Request = static_cast<FGloamMarksmanMoveRequest*>(Manager->Controller->GetMoveRequest(MOVEREQ_Marksman));
    ASSERT_TRUE(Request);
  }

  void TearDown() override {
    // The global goes back before the base class tears down, so it does not still name this test's
    // game while that happens.
    GCurrentGameInfo = SavedGame;
    FHeroScenarioFixture::TearDown();
  }

  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;

  // Only stores the value. The bow sees it in the next Step(), so a Draw without a Step changes
  // nothing a test can observe.
  void Draw(FLOAT _Value) { DrawValue = _Value; }
  INT State() const {
    // Starts at -1, a value the tests never expect, so a lookup that writes nothing cannot pass
    // for a real state. The tests read 2 in the release and 4 in the lowering.
    INT Value = -1;
    Mesh->GetAnimVariableInt(FName(TEXT("Marksman_eState")), Value);
    return Value;
  }
  INT Arrows() const { return Hero->mInventory->GetItemCount(FName(ArrowItem)); }

  // Bow out, raised and an arrow nocked: the aim state with the string at rest.
  void ReadyToAim() {
    // The walk starts from the default state, so a test that calls this a second time has to
    // restart the machine first. Requests and notifies are followed by a Step() because the state
    // change shows only after it.
    Step();
    ASSERT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Bow_Enter"))));
    Step();
    ASSERT_TRUE(In(FGloam3CMarksmanState::StaticStateTypeId()));
    // States nest: the raise is active inside the marksman state, so both ids answer In() at the
    // same moment.
    ASSERT_TRUE(In(FGloam3CBowRaiseState::StaticStateTypeId()));
    // The test delivers the animation's end itself. The same notify ends the raise here and the
    // nock further down, so its meaning depends on the state that receives it.
    Notify(TEXT("OnAnimEnd"));
    Step();
    ASSERT_TRUE(In(FGloam3CBowNockState::StaticStateTypeId())) << "no arrow on the string yet";
    Request->NockRequested = 1;  // as the nock animation's notify does
    Step();
    // The arrow is on the string before the nock animation ends. The request flag brings it there,
    // and the later OnAnimEnd only moves the machine on to aiming.
    ASSERT_TRUE(Marksman->mNockedProjectile);
    Notify(TEXT("OnAnimEnd"));
    Step();
    ASSERT_TRUE(In(FGloam3CBowAimState::StaticStateTypeId()));
  }

  // Fully drawn, then the string let go by the given step per frame.
  void DrawAndLetGo(FLOAT _StepPerFrame) {
    // Thirty steps give the smoothed input time to catch up with the raw one, so the let-go starts
    // from a full draw.
    Draw(1.f);
    Step(30);
    // With a step of 0.02 the input runs 0.98, 0.96 and so on down, about fifty frames in all. The
    // loop stops early once the release state is reached, so a shot on the way is not disturbed by
    // further input.
    for (FLOAT Value = 1.f - _StepPerFrame; Value > 0.f && !In(FGloam3CBowReleaseState::StaticStateTypeId());
         Value -= _StepPerFrame) {
      Draw(Max(Value, 0.f));
      Step();
    }
    // Ends exactly at rest whatever rounding left in the loop. The ten further steps let the
    // smoothing settle, so a late release would still show before the caller checks.
    Draw(0.f);
    Step(10);
  }

  FLOAT DrawValue = 0.f;
  UGloamMarksmanComponent* Marksman = nullptr;
  UGloamInventoryItemSettings* ArrowSettings = nullptr;
  UGloamProjectileSettings* Flight = nullptr;
  AGloamProjectile* Arrow = nullptr;
  FGloamMarksmanMoveRequest* Request = nullptr;
};

TEST_F(MarksmanStatesTest, TheBowKeepsTheFocusHoldAsItsChildWhileItAims) {
  ReadyToAim();
  // ReadyToAim has just asserted the aim state, so this shows the focus hold active together with
  // it and not in its place.
  EXPECT_TRUE(In(FGloam3CFocusHoldState::StaticStateTypeId()));
}

TEST_F(MarksmanStatesTest, AQuickReleaseOfADrawnStringFiresAndASlowOneDoesNot) {
  ReadyToAim();
  // The input ends at zero here too, just as in the shot below. Only the speed of the fall
  // differs, and that decides whether the string counts as released.
  DrawAndLetGo(0.02f);
  EXPECT_EQ(Marksman->mArrowsFired, 0) << "the smoothed input never lags far enough behind";
  EXPECT_EQ(Arrows(), 3);
  EXPECT_TRUE(In(FGloam3CBowAimState::StaticStateTypeId()));

  // No new nock is needed, because the slow let-go left the arrow on the string and the machine in
  // the aim state.
  Draw(1.f);
  Step(30);
  // The input falls from 1 to 0 within one frame while the smoothed value is still high. A single
  // Step() is enough for the shot.
  Draw(0.f);
  Step();
  EXPECT_EQ(Marksman->mArrowsFired, 1);
  EXPECT_EQ(Arrows(), 2) << "the shot spends the arrow";
  EXPECT_TRUE(In(FGloam3CBowReleaseState::StaticStateTypeId()));
  EXPECT_EQ(State(), 2);
  // Firing hands the projectile over: it leaves mNockedProjectile, which is then null, and stays
  // reachable through mLastFiredArrow.
  ASSERT_TRUE(Marksman->mLastFiredArrow);
  EXPECT_TRUE(Marksman->mLastFiredArrow->IsInFlight()) << "its archer does not stop it";
  EXPECT_FALSE(Marksman->mNockedProjectile);

  Notify(TEXT("OnAnimEnd"));
  Step();
  EXPECT_TRUE(In(FGloam3CBowNockState::StaticStateTypeId())) << "the next arrow is nocked";
}

TEST_F(MarksmanStatesTest, TheFullDrawHoldsForATenthOfASecondAfterTheInputLeavesIt) {
  ReadyToAim();
  Draw(1.f);
  Step(30);
  ASSERT_NEAR(Marksman->mAimRatio, 1.f, 1e-4f);
  Draw(0.9f);
  // Two steps still lie inside the hold. The four after them go past it, so the same input of 0.9
  // gives two different ratios depending only on the time passed.
  Step(2);
  EXPECT_NEAR(Marksman->mAimRatio, 1.f, 1e-4f) << "still fully drawn";
  Step(4);
  // The margin of 1e-3 is wider than the 1e-4 tolerance used for a full draw, so a ratio cannot
  // pass both as held and as falling.
  EXPECT_LT(Marksman->mAimRatio, 1.f - 1e-3f) << "then the draw follows the input down";
  EXPECT_EQ(Marksman->mArrowsFired, 0) << "a drop to 0.9 is no release";
}

TEST_F(MarksmanStatesTest, WithoutArrowsTheStringCannotBeDrawn) {
  ReadyToAim();
  // With the three arrows of the set-up this gives Max(0, 3 - 3) = 0. The nocked arrow is removed
  // and the request's OutOfAmmo set as well, so count, string and request agree that nothing is
  // left.
  Hero->mInventory->mItemCounts.Set(FName(ArrowItem), Max(0, Hero->mInventory->GetItemCount(FName(ArrowItem)) - 3));
  Marksman->DestroyNockedArrow();
  Request->OutOfAmmo = 1;
  Draw(1.f);
  Step(30);
  EXPECT_FLOAT_EQ(Marksman->mAimRatio, 0.f);
  // The same sudden drop fires in the quick release test. Here the string never left rest, so
  // there is no draw to release.
  Draw(0.f);
  Step(3);
  EXPECT_EQ(Marksman->mArrowsFired, 0);
}

TEST_F(MarksmanStatesTest, AnInterruptingInputLeavesTheBowAtOnceAndAnotherLowersItFirst) {
  FScopedRoute CrossOver(ROUTE_CrossOverPrep, RouteOf<TBowExitTarget<1>>());
  FScopedRoute Ladder(ROUTE_Ladder, RouteOf<TBowExitTarget<2>>());
  ReadyToAim();
  Manager->RequestAction(FName(TEXT("CrossOver")));
  Step(2);
  EXPECT_TRUE(In(TBowExitTarget<1>::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloam3CMarksmanState::StaticStateTypeId()));
  EXPECT_NE(State(), 4) << "no lowering played";
  // The move kind is back to 0. While the bow is up it is 5, as the checkpoint test asserts.
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);
  EXPECT_FALSE(Marksman->IsMarksmanActive());

  Manager->Restart3CMachine(TRUE);
  Step();
  // The mesh variable is put back to 0 by hand along with the machine's restart, so the second
  // half begins as the first did.
  Mesh->SetAnimVariable(FName(TEXT("Marksman_bActive")), 0.f);
  ReadyToAim();
  Manager->RequestAction(FName(TEXT("Ladder")));
  // The same two steps that carried CrossOver to its target only reach the lowering here. The
  // ladder waits until the animation's end is notified.
  Step(2);
  EXPECT_TRUE(In(FGloam3CBowLowerState::StaticStateTypeId()));
  EXPECT_TRUE(IsHeroInBowLoweredState(Hero));
  EXPECT_FALSE(Marksman->IsMarksmanActive()) << "a lowered bow does not aim";
  EXPECT_EQ(State(), 4);
  FLOAT Quick = 0.f;
  EXPECT_TRUE(Mesh->GetAnimVariable(FName(TEXT("Marksman_bQuickAnimation")), Quick));
  EXPECT_EQ(Quick, 1.f) << "the quick lowering";
  EXPECT_FALSE(In(TBowExitTarget<2>::StaticStateTypeId()));
  Notify(TEXT("OnAnimEnd"));
  Step(2);
  EXPECT_TRUE(In(TBowExitTarget<2>::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloam3CMarksmanState::StaticStateTypeId()));
}

TEST_F(MarksmanStatesTest, RouterKeepsZoomAndCrouchInTheBowModeAndCancelLocksTheHold) {
  ReadyToAim();
  // The answer says whether the request was consumed, not whether it had an effect: it is false
  // here, yet ZoomRequested is set, so the camera can act on the same input. The crouch below is
  // consumed and changes no state.
  EXPECT_FALSE(Manager->RequestAction(FName(TEXT("ToggleZoom")))) << "left for the camera";
  EXPECT_EQ(Request->ZoomRequested, 1);
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Crouch_Enter"))));
  Step();
  EXPECT_TRUE(In(FGloam3CBowAimState::StaticStateTypeId()));

  Manager->RequestAction(FName(TEXT("Cancel")));
  // The hold is locked inside the request itself, before any step, while the lowering shows only
  // after the next one.
  EXPECT_TRUE(Manager->Controller->bBowHold);
  Step();
  EXPECT_TRUE(In(FGloam3CBowLowerState::StaticStateTypeId())) << "the bow goes down first";
  // Asking for the bow during the lowering turns back to the raise. The parent marksman state
  // stays active throughout.
  Manager->RequestAction(FName(TEXT("Bow_Enter")));
  Step();
  EXPECT_TRUE(In(FGloam3CBowRaiseState::StaticStateTypeId())) << "pressed during the lowering: raised again";
  EXPECT_TRUE(In(FGloam3CMarksmanState::StaticStateTypeId()));
}

TEST_F(MarksmanStatesTest, ACheckpointResumesTheBowWithTheSavedView) {
  ReadyToAim();
  ASSERT_EQ(Manager->Controller->CurrentMoveKind, 5);
  Hero->mRotationControl->mAccumulatedOffset = FRotator(-1200, 4000, 0);
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Manager->Controller->SaveCurrentMove(Writer);

  // Restarting the machine and clearing the offset removes what was saved, so whatever the checks
  // find afterwards must come from the record.
  Manager->Restart3CMachine(TRUE);
  Hero->mRotationControl->mAccumulatedOffset = FRotator();
  // The new yaw of 1000 differs from the saved offset on purpose. The saved yaw of 4000 is added
  // to it, giving the desired 5000, while the pitch of -1200 is added to 0.
  Hero->SetRotation(FRotator(0, 1000, 0));
  Player->SetRotation(FRotator(0, 1000, 0));
  FMemoryReader Reader(Bytes);
  ASSERT_TRUE(Manager->Controller->LoadCurrentMove(Reader));
  Step(2);
  EXPECT_TRUE(In(FGloam3CMarksmanState::StaticStateTypeId()));
  EXPECT_EQ(Hero->mRotationControl->mAccumulatedOffset, FRotator(-1200, 4000, 0));
  EXPECT_EQ(Hero->mRotationControl->mAccumulatedOffsetCopy, FRotator(-1200, 4000, 0));
  EXPECT_EQ(Hero->mRotationControl->mDesiredRotation, FRotator(-1200, 5000, 0));
  // The request's mark for the restored view is used up within the two steps, so the saved view is
  // not applied again later.
  EXPECT_EQ(Request->ViewRestored, 0);

  TArray<BYTE> Short = Bytes;
  // The copy leaves the full record intact. Cutting its last two bytes makes the reader run out
  // near the end, and the load has to report that.
  Short.Remove(Short.Num() - 2, 2);
  FMemoryReader Cut(Short);
  EXPECT_FALSE(Manager->Controller->LoadCurrentMove(Cut)) << "a record cut short restores nothing";
}

// == The bow's shot ===================================================================================

class MarksmanShotTest : public MarksmanStatesTest {
protected:
  void SetUp() override {
    MarksmanStatesTest::SetUp();
    // The tests write their values into this object through Bow. The component holds a pointer to
    // it, so a change made after ReadyToAim still counts.
    Bow = ConstructObject<UGloamMarksmanSettings>(Level.GetPackage());
    Marksman->mSettings = Bow;
    Camera = SpawnPlayerCamera();
    ASSERT_TRUE(Camera);
  }

  // A guard with a two-bone body, standing where the bow aims.
  AGloamPawn_NPC* SpawnTarget(const FVector& _At) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(_At, 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass()));
    if (!NPC) return nullptr;
    auto* Body = ConstructObject<USkeletalMesh>(Level.GetPackage());
    Body->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    // The head is the second bone and so has index 1, the index Target() records. Adding a bone
    // before it would break that match.
    Body->AddBone(FName(TEXT("Head")), FName(TEXT("Root")), FVector(0.f, 0.f, 70.f));
    auto* BodyMesh = ConstructObject<USkeletalMeshComponent>(NPC);
    BodyMesh->SetSkeletalMesh(Body);
    NPC->AttachComponent(BodyMesh);
    NPC->Mesh = BodyMesh;
    NPC->Health = 100;
    return NPC;
  }
  // The targeting's record, as its aim cone would have found the head.
  void Target(AActor* _Actor, UPrimitiveComponent* _Mesh, DWORD _Flags = ACTIONDATA_Attached) {
    UGloamTargetingComponent* Targeting = Hero->GetTargetingComponent();
    // The record starts afresh, so no field of an earlier case survives in a test that targets
    // repeatedly.
    Targeting->mAimedTarget = FGloam3CActionData();
    Targeting->mAimedTarget.mTargetActor = _Actor;
    Targeting->mAimedTarget.mTargetMesh = _Mesh;
    Targeting->mAimedTarget.mLocation = _Actor->Location;
    Targeting->mAimedTarget.mFlags = _Flags;
    Targeting->mAimedTarget.mBoneIndex = 1;
    Targeting->mAimedTarget.mAttachPoint = FVector(0.f, 3.f, 4.f);
    // The flag is added to the word and not assigned, so others set earlier, such as the arrow
    // camera's, stay.
    Targeting->mTargetingFlags |= TARGETINGFLAG_HasTarget;
  }
  FLOAT DegreesBetween(const FVector& _A, const FVector& _B) const {
    // The dot product of two unit vectors can land slightly above 1 through rounding, and acos
    // would then return NaN. The clamp prevents that for nearly parallel directions.
    return std::acos(Clamp(_A.SafeNormal() | _B.SafeNormal(), -1.f, 1.f)) * 180.f / 3.1415926f;
  }

  UGloamMarksmanSettings* Bow = nullptr;
  AGloamCamera* Camera = nullptr;
};

TEST_F(MarksmanShotTest, TheNockSpawnsTheArchetypeAtTheBowSocketAndTheDrawFollowsOnTheMesh) {
  // The socket lies off the root on all three axes, so an arrow placed at the bone or at the
  // pawn's origin would fail the location check. It has to exist before ReadyToAim nocks the
  // arrow.
  ASSERT_TRUE(Skeleton->AddSocket(FName(TEXT("BowGrip")), FName(TEXT("Root")), FVector(10.f, 20.f, 30.f)));
  Mesh->SetSkeletalMesh(Skeleton);
  Marksman->mBowSocket = FName(TEXT("BowGrip"));
  ReadyToAim();
  AGloamProjectile* Nocked = Marksman->mNockedProjectile;
  ASSERT_TRUE(Nocked);
  EXPECT_EQ(Nocked->GetArchetype(), Arrow);
  EXPECT_EQ(Nocked->mItemSettings, ArrowSettings);
  EXPECT_EQ(Nocked->Owner, Hero);
  FVector Socket;
  ASSERT_TRUE(Mesh->GetSocketWorldLocationAndRotation(FName(TEXT("BowGrip")), Socket));
  EXPECT_TRUE(Nocked->Location.Equals(Socket, 0.01f)) << Nocked->Location.X << " " << Nocked->Location.Y << " " << Nocked->Location.Z;
  EXPECT_EQ(Nocked->Base, Hero);
  EXPECT_EQ(Nocked->mState, AGloamProjectile::PROJECTILESTATE_Ready);

  Draw(0.5f);
  Step(10);
  FLOAT OnMesh = -1.f;
  ASSERT_TRUE(Mesh->GetAnimVariable(FName(TEXT("Marksman_fDrawRatio")), OnMesh));
  EXPECT_GT(Marksman->mDrawRatio, 0.1f);
  // One draw ratio is seen in three places: the component, the mesh variable and the nocked arrow.
  // Ten steps of smoothing need not reach 0.5 exactly, so the copies are compared with each other.
  EXPECT_FLOAT_EQ(OnMesh, Marksman->mDrawRatio);
  EXPECT_FLOAT_EQ(Nocked->mDrawRatio, Marksman->mDrawRatio);
  Marksman->SetDrawRatio(1.5f);
  EXPECT_FLOAT_EQ(Marksman->mDrawRatio, 1.f) << "clamped";
  EXPECT_EQ(Arrows(), 3) << "nocking spends nothing";
}

TEST_F(MarksmanShotTest, FullSteadinessShootsStraightAndHomesOnTheTargetsBoneLessShootsInTheCone) {
  Bow->mSpreadPercent = 10.f;
  const FLOAT FOV = Camera->GetFOVAngle();
  struct FCase {
    FLOAT Steadiness;
    bool bHoming;
  };
  for (const FCase& Case : {FCase{1.f, true}, FCase{0.5f, false}, FCase{0.f, false}}) {
    SCOPED_TRACE(Case.Steadiness);
    ReadyToAim();
    AGloamPawn_NPC* NPC = SpawnTarget(FVector(600.f, 0.f, 90.f));
    ASSERT_TRUE(NPC);
    Target(NPC, NPC->Mesh);
    Marksman->mMarksmanFlags |= UGloamMarksmanComponent::MARKSMANFLAG_AimAtPoint;
    Marksman->mAimPoint = NPC->Location;
    // Takes the target from the targeting's record into mAimTarget, which the homing then relies
    // on. Without this call the record filled by Target() would not have reached the bow.
    Marksman->UpdateAimPoint();
    ASSERT_EQ(Marksman->mAimTarget, NPC);
    Marksman->SetCrosshairScale(Case.Steadiness);
    // The pointer is taken before Fire(), which clears mNockedProjectile.
    AGloamProjectile* Shot = Marksman->mNockedProjectile;
    ASSERT_TRUE(Shot);
    const FVector From = Shot->Location;
    // A fixed seed makes the spread the same in every run. The two unsteady cases need that, as
    // they also demand a deviation above 0.05 degrees.
    appSrand(7);
    Marksman->Fire();
    EXPECT_EQ(Shot->mState, AGloamProjectile::PROJECTILESTATE_Flying);
    EXPECT_NEAR(Shot->Velocity.Size(), 2000.f, 0.1f) << "at its settings' speed";
    const FLOAT Astray = DegreesBetween(Shot->Velocity, Marksman->mAimPoint - Shot->mStartLocation);
    EXPECT_EQ(Shot->mStartLocation, From) << "the line to the aim point is clear";
    // Steadiness narrows the cone linearly. With a view of 90 degrees, for example, 10 percent
    // gives 9 degrees at steadiness 0 and 4.5 at 0.5, so a shot may stray 4.5 or 2.25 degrees from
    // the line.
    const FLOAT Cone = Bow->mSpreadPercent * 0.01f * FOV * (1.f - Case.Steadiness);
    if (Case.bHoming) {
      EXPECT_LT(Astray, 0.05f) << "straight, but for the rotator's steps";
      EXPECT_EQ(Shot->mHomingActor, NPC);
      EXPECT_EQ(Shot->mHomingBone, 1);
      EXPECT_EQ(Shot->mHomingOffset, FVector(0.f, 3.f, 4.f));
    } else {
      EXPECT_GT(Astray, 0.05f) << "spread";
      EXPECT_LE(Astray, Cone * 0.5f + 0.05f) << "within half the cone";
      EXPECT_EQ(Shot->mHomingActor, nullptr);
    }
    NPC->Destroy();
    // The next case calls ReadyToAim again, which demands the default state. The guard is
    // destroyed too, as its successor is spawned at the same place.
    Manager->Restart3CMachine(TRUE);
    Mesh->SetAnimVariable(FName(TEXT("Marksman_bActive")), 0.f);
  }
}

TEST_F(MarksmanShotTest, AnArrowNockedWithin90UnitsOfTheAimPointStartsOnTheViewLine90UnitsBeforeIt) {
  ReadyToAim();
  AGloamProjectile* Shot = Marksman->mNockedProjectile;
  ASSERT_TRUE(Shot);
  // Without a target there is nothing to home on or lead, so the aim point set by hand in each
  // case is the one the shot uses.
  Marksman->ClearAimTarget();
  Marksman->mMarksmanFlags |= UGloamMarksmanComponent::MARKSMANFLAG_AimAtPoint;
  Marksman->SetCrosshairScale(1.f);
  struct FCase {
    FLOAT Ahead;
    bool bPulled;
  };
  for (const FCase& Case : {FCase{50.f, true}, FCase{89.9f, true}, FCase{200.f, false}}) {
    SCOPED_TRACE(Case.Ahead);
    // The first case shoots the arrow from ReadyToAim. Later ones find the string empty after the
    // previous Fire() and have to nock again.
    if (!Marksman->mNockedProjectile) Marksman->NockArrow();
    Shot = Marksman->mNockedProjectile;
    ASSERT_TRUE(Shot);
    const FVector From = Shot->Location;
    Marksman->mAimPoint = From + FVector(Case.Ahead, 0.f, 0.f);
    // The eyes above and behind the bow hand.
    Camera->CameraCache.POV.Location = From + FVector(-20.f, 0.f, 60.f);
    Marksman->Fire();
    const FVector View = Camera->CameraCache.POV.Location;
    // For 50 units ahead, counted from the arrow, the eye is at (-20, 0, 60) and the aim point at
    // (50, 0, 0), about 92.2 apart. Going back 90 along that line gives roughly (-18.3, 0, 58.6).
    // At 200 units the arrow starts where it was nocked.
    const FVector Expected = Case.bPulled ? Marksman->mAimPoint - (Marksman->mAimPoint - View).SafeNormal() * 90.f : From;
    EXPECT_TRUE(Shot->mStartLocation.Equals(Expected, 0.01f))
        << Shot->mStartLocation.X << " " << Shot->mStartLocation.Y << " " << Shot->mStartLocation.Z;
  }
}

TEST_F(MarksmanShotTest, TheArrowCameraStartsWhenTheDrawIsNotGreaterThanTheChanceEvenAtZero) {
  Bow->mArrowCamBaseChance = 0.3f;
  Bow->mArrowCamChanceStep = 0.25f;
  Arrow->mHitDescription.Hits.Bits |= 0x4000;
  auto* Follow = ConstructObject<UGloamCameraFollowObject>(Camera);
  Camera->Behaviors[7] = Follow;
  Camera->mCameraFlags |= AGloamCamera::CAMFLAG_ArrowCamera;
  Hero->GetTargetingComponent()->mTargetingFlags |= TARGETINGFLAG_ArrowCamera;
  ReadyToAim();
  // The first shot leaves the bow in its release state, where the next one is made by hand.
  Draw(1.f);
  Step(30);
  Draw(0.f);
  Step();
  // From here on the machine is not stepped, so nocking and firing are direct calls and no state
  // reacts in between.
  ASSERT_TRUE(In(FGloam3CBowReleaseState::StaticStateTypeId()));
  AGloamPawn_NPC* NPC = SpawnTarget(FVector(800.f, 0.f, 90.f));
  ASSERT_TRUE(NPC);
  struct FCase {
    INT Seed;  // its first draw: 0, then 32767
    bool bStarts;
    FLOAT ChanceAfter;
  };
  for (const FCase& Case : {FCase{20057, true, 0.3f}, FCase{30091, false, 0.25f}}) {
    SCOPED_TRACE(Case.Seed);
    Follow->mFollowedActor = nullptr;
    // The earlier shot may have changed the chance, so each case starts at 0. A draw of 0 is not
    // greater than 0: the camera starts and the chance becomes the base 0.3. A draw of 32767 is
    // greater: nothing starts and the chance grows by the step to 0.25.
    Marksman->mArrowCamChance = 0.f;
    Marksman->NockArrow();
    AGloamProjectile* Shot = Marksman->mNockedProjectile;
    ASSERT_TRUE(Shot);
    Target(NPC, NPC->Mesh);
    Marksman->mAimTarget = NPC;
    Marksman->mMarksmanFlags |= UGloamMarksmanComponent::MARKSMANFLAG_AimAtPoint;
    Marksman->mAimPoint = NPC->Location;
    Marksman->SetCrosshairScale(1.f);
    // The seed is set directly before Fire(), so nothing in the test itself can use up its first
    // draw.
    appSrand(Case.Seed);
    Marksman->Fire();
    EXPECT_EQ(Follow->mFollowedActor, Case.bStarts ? Shot : nullptr);
    EXPECT_FLOAT_EQ(Marksman->mArrowCamChance, Case.ChanceAfter);
    EXPECT_TRUE(Marksman->mMarksmanFlags & UGloamMarksmanComponent::MARKSMANFLAG_ArrowCamera) << "copied from the targeting";
  }
}

TEST_F(MarksmanShotTest, TheAimPointIsLedOnlyWhenLeadingApplies) {
  ReadyToAim();
  AGloamPawn_NPC* NPC = SpawnTarget(FVector(1000.f, 0.f, 90.f));
  ASSERT_TRUE(NPC);
  // A recognisable value that no lead would produce. Finding it unchanged shows that
  // UpdateAimPoint left the point alone.
  const FVector Kept(1.f, 2.f, 3.f);
  struct FCase {
    const char* What;
    FLOAT Lead;
    FVector Velocity;
    FLOAT Speed;
    bool bTarget;
    INT Health;
    bool bLed;
  };
  // The first row leads, and each row after it changes just one condition, so a failure points at
  // the condition that was not respected.
  const FCase Cases[] = {
      {"leading", 0.5f, FVector(100.f, 0.f, 0.f), 2000.f, true, 100, true},
      {"no lead factor", 0.f, FVector(100.f, 0.f, 0.f), 2000.f, true, 100, false},
      {"a target at rest", 0.5f, FVector(0.00005f, 0.f, 0.f), 2000.f, true, 100, false},
      {"an arrow without speed", 0.5f, FVector(100.f, 0.f, 0.f), 0.f, true, 100, false},
      {"a dead target", 0.5f, FVector(100.f, 0.f, 0.f), 2000.f, true, 0, false},
      {"no target", 0.5f, FVector(100.f, 0.f, 0.f), 2000.f, false, 100, false},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Bow->mLeadFactor = Case.Lead;
    Flight->mSpeed = Case.Speed;
    NPC->Velocity = Case.Velocity;
    NPC->Health = Case.Health;
    if (Case.bTarget) {
      Target(NPC, NPC->Mesh);
    } else {
      Marksman->ClearAimTarget();
    }
    Marksman->mAimPoint = Kept;
    Marksman->UpdateAimPoint();
    EXPECT_EQ(Marksman->mAimTarget, Case.bTarget ? NPC : nullptr);
    if (Case.bLed) {
      // The flight time is the distance divided by the speed. About 1000 units at 2000 per second
      // take 0.5 s, so a velocity of 100 and a lead factor of 0.5 move the point about 25 units
      // ahead of the target.
      const FLOAT Time = (Marksman->mNockedProjectile->Location - NPC->Location).Size() / Case.Speed;
      EXPECT_TRUE(Marksman->mAimPoint.Equals(NPC->Location + Case.Velocity * (Case.Lead * Time), 0.01f));
    } else {
      EXPECT_EQ(Marksman->mAimPoint, Kept);
    }
  }
}

TEST_F(MarksmanShotTest, AShotSpendsOneArrowAndIsHeardWhileFiringWithoutAnArrowDoesNothing) {
  if (!Hero->mBroadcastPublisher) {
    Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
    Hero->mBroadcastPublisher->SetChannel(BROADCAST_HeroEvents);
  }
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>();
  auto* Receiver = ConstructObject<UBroadcastFunctorReceiver>();
  INT Heard = 0;
  Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
    // The lambda captures nothing and reaches the counter through the context pointer given to
    // Bind. Other channels are filtered out here.
    if (_Message->Channel == BROADCAST_HeroArrowFired) ++*static_cast<INT*>(_Context);
  }, &Heard, FALSE);
  Subscriber->Subscribe(BROADCAST_HeroArrowFired);
  ReadyToAim();

  // A nock that found nothing: no arrow on the string.
  Marksman->DestroyNockedArrow();
  // Firing with an empty string must leave all three witnesses alone: the inventory, the shot
  // counter and the broadcast.
  Marksman->Fire();
  EXPECT_EQ(Arrows(), 3);
  EXPECT_EQ(Marksman->mArrowsFired, 0);
  EXPECT_EQ(Heard, 0);

  Marksman->NockArrow();
  AGloamProjectile* Shot = Marksman->mNockedProjectile;
  ASSERT_TRUE(Shot);
  Marksman->Fire();
  EXPECT_EQ(Arrows(), 2);
  EXPECT_EQ(Heard, 1);
  EXPECT_EQ(Marksman->mNockedProjectile, nullptr);
  EXPECT_EQ(Marksman->mLastFiredArrow, Shot);
  // The receiver holds the address of the local counter, so it is unbound before that variable
  // goes out of scope.
  Receiver->Unbind();
}

TEST_F(MarksmanShotTest, ASwitchAskedForWhileTheBowIsInUseWaitsForTheNextNock) {
  auto* Other = ConstructObject<UGloamInventoryItemSettings>(Game->ItemDatabase, FName(TEXT("Consumables_WaterArrow")));
  Game->ItemDatabase->mItemsByName.Set(Other->GetFName(), Other);
  // A second kind needs the same parts as the first: the database entry, a count in the inventory
  // and an archetype whose item settings name it.
  Hero->mInventory->mItemCounts.Set(Other->GetFName(), 2);
  auto* Water = ConstructObject<AGloamProjectile>(Level.GetPackage(), NAME_None, RF_ArchetypeObject);
  Water->mSettings = Flight;
  Water->mItemSettings = Other;
  Marksman->mProjectileArchetypes.AddItem(Water);
  ReadyToAim();
  ASSERT_EQ(Marksman->mSelectedArrow, FName(ArrowItem));
  Marksman->RequestArrow(FName(TEXT("Consumables_NoSuchArrow")), FALSE);
  EXPECT_FALSE(Marksman->IsArrowSwitchPending()) << "an item the game does not know";
  Marksman->RequestArrow(Other->GetFName(), FALSE);
  EXPECT_TRUE(Marksman->IsArrowSwitchPending());
  EXPECT_EQ(Marksman->mSelectedArrow, FName(ArrowItem));
  // The nock carries out the waiting switch: it clears the pending mark, changes the selected name
  // and puts an arrow of the new kind on the string.
  Marksman->NockArrow();
  EXPECT_FALSE(Marksman->IsArrowSwitchPending());
  EXPECT_EQ(Marksman->mSelectedArrow, Other->GetFName());
  ASSERT_TRUE(Marksman->mNockedProjectile);
  EXPECT_EQ(Marksman->mNockedProjectile->mItemSettings, Other);
}

TEST_F(MarksmanShotTest, AMenuClosingWhileTheBowIsDrawnSpoilsTheShotUntilTheStringIsLetGo) {
  ReadyToAim();
  auto* Publisher = ConstructObject<UBroadcastPublisher>();
  Publisher->SetChannel(BROADCAST_UIMenuClosed);
  // The same message is sent twice, and only the draw in between differs. The first one must pass
  // without leaving a mark that would spoil a later shot.
  Publisher->PublishInteger(BROADCAST_UIMenuClosed, 3);
  EXPECT_EQ(Request->CancelHeld, 0) << "not drawn";
  Draw(1.f);
  Step(5);
  ASSERT_TRUE(Marksman->IsAimValueNonZero());
  Publisher->PublishInteger(BROADCAST_UIMenuClosed, 3);
  EXPECT_EQ(Request->CancelHeld, 1);
}

TEST_F(MarksmanShotTest, TheDesiredRotationIsLevelAndTurnsByTheControllersStepsOfTheFrame) {
  Hero->SetRotation(FRotator(1000, 2000, 30));
  Player->mYawStep = 100;
  Player->mRollStep = 5;
  // Pitch is dropped, 1000 becoming 0, while yaw and roll each add the controller's step: 2000 +
  // 100 and 30 + 5.
  EXPECT_EQ(Marksman->GetDesiredPawnRotation(), FRotator(0, 2100, 35));
}

// While the bow holds the aim the hero still walks as his current 3C component moves him.
TEST_F(MarksmanShotTest, TheDesiredVelocityIsTheMoveOfTheHerosCurrent3CComponent) {
  ASSERT_TRUE(Hero->mDefault3CComponent && Player->PlayerInput);
  Player->mMoveInput = FVector2D(0.f, 1.f);
  FVector Expected;
  Hero->mDefault3CComponent->GetMoveVector(Expected);
  // If the expected move were zero, the comparison below would also pass for a bow that holds the
  // hero still.
  ASSERT_FALSE(Expected.IsZero());
  EXPECT_EQ(Marksman->GetDesiredVelocity(0.1f), Expected);
  Player->mMoveInput = FVector2D(0.f, 0.f);
  EXPECT_EQ(Marksman->GetDesiredVelocity(0.1f), FVector(0, 0, 0));
  // The owner refresh took the targeting's flag word.
  ASSERT_TRUE(Hero->GetTargetingComponent());
  EXPECT_EQ(Marksman->mSourceObject, Hero->GetTargetingComponent());
  EXPECT_EQ(Marksman->mSourceWord, Hero->GetTargetingComponent()->mTargetingFlags);
}

}  // namespace
