// Dragging a body on a small level by the world's own frames: the pick-up with its snap or after a
// takedown, the lift and the carry, the throw and the drop, the hits that the body shields or that
// end the drag, the bus messages at its start and end, a checkpoint's resume, and the tick group
// the drag runs in.
#include "3C/Gloam3CDefaultState.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamActionMapManager.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSettings.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "HeroScenarioFixture.h"
#include "Moves/Gloam3CBlendedMove.h"
#include "Moves/Gloam3CDrag.h"
#include "Pawn/GloamHero3CEvents.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnArchiveMemory.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Answers IsActionRequested from a set that the test edits, so an action counts as held from the
// insert until the clear, with no real input behind it.
class UTestDragActionMap : public UGloamActionMapManager {
  DECLARE_CLASS(UTestDragActionMap, UGloamActionMapManager, CLASS_Transient, DragNpcTest)

public:
  // Names put here read as held on each query. A test that adds one must clear it again to let a
  // waiting action go on.
  std::set<FName> Held;
  UBOOL IsActionRequested(FName _Action) override { return Held.count(_Action) != 0; }
};
IMPLEMENT_CLASS(UTestDragActionMap) {}

// Fixture for the drag tests. SetUp leaves the hero in the default state with a dead, draggable
// body in front of him. A test then calls StartDrag and, if it needs the carry, LiftToCarry, in
// that order, because LiftToCarry assumes the pick-up is already running.
class DragNpcTest : public FHeroScenarioFixture {
 protected:
  void SetUp() override {
    // A wall behind the hero's start, close enough to be in the way of a throw.
    Level.AddBox(FBox(FVector(-90, -200, 0), FVector(-70, 200, 300)));
    FHeroScenarioFixture::SetUp();
    // SetUp runs once per test but the native package stays registered for the process, so the
    // guard keeps the second test from registering it again.
    if (!UObject::IsNativePackageRegistered(TEXT("DragNpcTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("DragNpcTest"), [](FNativePackageContents& P) { P.Class<UTestDragActionMap>(); });
    }
    Maps = ConstructObject<UTestDragActionMap>(Player);
    // The throw's hold is then read from Held instead of from real input.
    Player->mActionMapManager = Maps;
    DragSettings = ConstructObject<UGloam3CSettings_DragNPC>(Level.GetPackage());
    // Throw and drop differ in both yaw and strength, so the impulse found on the body shows which
    // of the two was used. The factor of 0.25 turns a hit of 40 into 10.
    DragSettings->mThrowYaw = 90.f;
    DragSettings->mThrowStrength = 400.f;
    DragSettings->mDropYaw = 0.f;
    DragSettings->mDropStrength = 100.f;
    DragSettings->mShieldConeAngle = 45.f;
    DragSettings->mShieldDamageFactor = 0.25f;
    DragSettings->mCarryRadius = 44.f;
    Settings->mDragNPCSettings = DragSettings;
    Body = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(150, 0, 30.f), 30.f, 30.f, NAME_None, AGloamPawn_NPC::StaticClass()));
    ASSERT_TRUE(Body);
    // A body of a draggable kind that has settled.
    Body->Health = 0;
    // The draggable flag lives on the definition, so a body spawned without one gets its own here
    // before the flag is set.
    if (!Body->mNPCDefinition) Body->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Body);
    Body->mNPCDefinition->mFlags |= UGloamNPCDefinition::NPCDEF_Draggable;
    Body->mBodyState = AGloamPawn_NPC::BODYSTATE_Draggable;
    // Colliding and blocking both start on. Otherwise the later checks that the drag switches them
    // off and its end switches them on would prove nothing.
    Body->SetCollision(TRUE, TRUE, FALSE);
    Request = GetDragRequest(Manager->Controller);
    ASSERT_TRUE(Request);
    if (!Hero->mBroadcastPublisher) {
      Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
      Hero->mBroadcastPublisher->SetChannel(BROADCAST_HeroEvents);
    }
    Subscriber = ConstructObject<UBroadcastSubscriber>();
    Receiver = ConstructObject<UBroadcastFunctorReceiver>();
    // Turns each message into one line: the channel in decimal, a colon, then the values in order.
    // A start message reads "33685510: object" and the body's name. The lambda captures nothing
    // and reaches the list through the context pointer, so Heard has to outlive the binding.
    Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
      auto* Out = static_cast<std::vector<std::string>*>(_Context);
      std::string Line = std::to_string(_Message->Channel) + ":";
      for (INT i = 0; i < _Message->ValueCount; ++i) {
        const FBroadcastValue& Value = _Message->Values[i];
        // Numbers are cut to whole ones by the cast, so expected lines must cast the same way. An
        // object value that holds null is written as "none" instead of being dereferenced.
        Line += Value.Kind == BVK_Object ? std::string(" object ") + (Value.GetObject() ? *Value.GetObject()->GetName() : "none")
                                         : " " + std::to_string((INT)Value.GetFloat());
      }
      Out->push_back(Line);
    }, &Heard, FALSE);
    Subscriber->Subscribe(BROADCAST_HeroDragStarted);
    Subscriber->Subscribe(BROADCAST_HeroDragEnded);
    Step();
    ASSERT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  }
  void TearDown() override {
    // Unbinding comes before the fixture's members die, since the receiver holds a raw pointer to
    // Heard. The null test covers a SetUp that stopped at an earlier ASSERT, after which TearDown
    // still runs.
    if (Receiver) Receiver->Unbind();
  }

  // The body under the hero's aim and the hero with room to stand: the drag is offered; then taken.
  UBOOL StartDrag() {
    Hero->GetTargetingComponent()->mNPCTarget.mTargetActor = Body;
    Hero->mHeroFlags |= HEROFLAG_StandingSpaceFree;
    // A refused rule returns before anything is requested. FALSE can therefore mean that the drag
    // was not offered, or that it was requested but not running one frame later.
    if (!Player->IsActionRuleMet(ACTIONRULE_DragNpc, FName(TEXT("DragNpc")))) return FALSE;
    Manager->RequestAction(FName(TEXT("DragNpc")));
    Step();
    return In(FGloam3CDragPhaseState::StaticStateTypeId());
  }
  void AnimEnd() {
    // Sends the end event straight to the manager, so no animation has to play out. The state that
    // is current at the time receives it, which is why the pick-up and the lift each need their
    // own call.
    FGloamAnimEndEvent Event(Hero);
    Manager->HandleEvent(Event);
  }
  // From the pick-up into the carry.
  void LiftToCarry() {
    // The snapping pick-up waits for both the animation end and the body's ready signal, so both
    // go in before the frame that should enter the lift. A failed ASSERT leaves just this helper,
    // and the calling test carries on.
    AnimEnd();
    NotifyNpcReady(Hero, Body);
    Step();
    ASSERT_TRUE(In(FGloam3CDragLiftState::StaticStateTypeId()));
    AnimEnd();
    Step();
    ASSERT_TRUE(In(FGloam3CDragCarryState::StaticStateTypeId()));
  }
  // Builds a hit with the given damage and direction. The events keep a pointer to such a record,
  // so the caller must hold the result in a variable that lives through HandleEvent.
  FGloamHitDescription Hit(FLOAT _Damage, const FVector& _Normal) {
    FGloamHitDescription Record;
    Record.HitTypeSource = UGloamHitReactionSettings::MakeDamage(_Damage, 1.f, 0);
    Record.HitDirection = _Normal;
    return Record;
  }

  UTestDragActionMap* Maps = nullptr;
  UGloam3CSettings_DragNPC* DragSettings = nullptr;
  AGloamPawn_NPC* Body = nullptr;
  FGloamDragRequest* Request = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  // One line per message in order of arrival: after a full drag, index 0 is the start and index 1
  // the end.
  std::vector<std::string> Heard;
};

TEST_F(DragNpcTest, ABodyIsSnappedToLiftedCarriedAndThrownOnceTheHoldIsLetGo) {
  EXPECT_FALSE(Player->IsActionRuleMet(ACTIONRULE_DragNpc, FName(TEXT("DragNpc")))) << "nothing targeted";
  // Health and body state are both set to those of a living NPC and must both be put back below,
  // as StartDrag restores neither.
  Body->Health = 100;
  Body->mBodyState = 0;
  Hero->GetTargetingComponent()->mNPCTarget.mTargetActor = Body;
  Hero->mHeroFlags |= HEROFLAG_StandingSpaceFree;
  EXPECT_FALSE(Player->IsActionRuleMet(ACTIONRULE_DragNpc, FName(TEXT("DragNpc")))) << "a living NPC is no body";
  EXPECT_FALSE(Hero->mDragTarget);
  Body->Health = 0;
  Body->mBodyState = AGloamPawn_NPC::BODYSTATE_Draggable;
  // Taken before the drag moves the body, because the end message reports where the body was
  // picked up and not where it was let go.
  const FVector Start = Body->Location;

  ASSERT_TRUE(StartDrag());
  ASSERT_EQ(Heard.size(), 1u);
  // The channel is written as a number, not by its constant, so a change to the constant's value
  // fails here.
  EXPECT_EQ(Heard[0], std::to_string(0x2020006) + ": object " + std::string(*Body->GetName()));
  EXPECT_TRUE(In(FGloam3CDragPickUpState::StaticStateTypeId()));
  EXPECT_TRUE(In(FGloam3CBlendedMoveState::StaticStateTypeId())) << "the hero snaps to the body";
  EXPECT_TRUE(Body->mbBeingDragged);
  EXPECT_FALSE(Body->bCollideActors);
  EXPECT_FALSE(Body->bBlockActors);
  EXPECT_FLOAT_EQ(Hero->CylinderComponent->CollisionRadius, 44.f);
  // The same kind number that the checkpoint test writes into its record; it falls back to 0 once
  // the drag is over.
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 11);
  EXPECT_FALSE(Player->IsActionRuleMet(ACTIONRULE_DragNpc, FName(TEXT("DragNpc")))) << "not offered while dragging";

  LiftToCarry();
  EXPECT_TRUE(Body->mbHeldByHero);
  EXPECT_EQ(Hero->mHeldNPC, Body);
  EXPECT_TRUE(Player->IsActionRuleMet(ACTIONRULE_ThrowNpc, FName(TEXT("ThrowNpc"))));
  EXPECT_FLOAT_EQ(Manager->Controller->MaxSpeed, DragSettings->mDragSpeed);
  Step(2);
  EXPECT_GT(Body->Location.Z, Hero->Location.Z) << "the body is carried at the hero's eyes";

  // The hold goes in before the throw is requested, so the request finds it held and has to wait.
  Maps->Held.insert(FName(TEXT("ThrowNpcHold")));
  Manager->RequestAction(FName(TEXT("ThrowNpc")));
  Step(3);
  EXPECT_TRUE(In(FGloam3CDragCarryState::StaticStateTypeId())) << "the release waits for the hold to end";
  EXPECT_EQ(Body->mReleaseRequests, 0);
  // The throw is not requested a second time: the first request must have been remembered while
  // the hold lasted.
  Maps->Held.clear();
  Step(2);
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(IsHeroInDragNpcState(Hero));
  ASSERT_EQ(Body->mReleaseRequests, 1);
  EXPECT_EQ(Body->mReleaseFlag, 0) << "free space in front of the hero: a throw";
  // The expected impulse is the hero's facing turned by mThrowYaw and scaled by mThrowStrength. A
  // hero facing +X with a yaw of 90 gives about (0, 400, 0).
  FRotator Thrown = Hero->Rotation;
  Thrown.Yaw += Gloam3CDegreesToRotatorUnits(90.f);
  EXPECT_NEAR((Body->mReleaseImpulse - Thrown.Vector() * 400.f).Size(), 0.f, 0.01f);
  EXPECT_TRUE(Body->bCollideActors);
  EXPECT_TRUE(Body->bBlockActors);
  EXPECT_FALSE(Body->mbBeingDragged);
  EXPECT_FLOAT_EQ(Hero->CylinderComponent->CollisionRadius, Settings->mCollisionRadius);
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);
  EXPECT_FALSE(Hero->mHeldNPC);
  ASSERT_EQ(Heard.size(), 2u);
  EXPECT_EQ(Heard[1], std::to_string(0x2020007) + ": object " + std::string(*Body->GetName()) + " " +
                          std::to_string((INT)Start.X) + " " + std::to_string((INT)Start.Y) + " " + std::to_string((INT)Start.Z));
}

TEST_F(DragNpcTest, ThePickUpLiftsOnlyOnceTheBodyIsReadyAndTheAnimationEnded) {
  // Each row sets how the pick-up is entered and which signals arrive. The snapping entry needs
  // both the animation end and the ready body, while the takedown entry needs only the body's
  // signal. A ready signal from another NPC must not count as the body's.
  const struct {
    const char* Name;
    UBOOL bFromTakedown;
    UBOOL bAnimEnd;
    INT Ready;  // 0 none, 1 the body, 2 another NPC
    UBOOL bLifts;
  } Cases[] = {
      {"the animation end alone", FALSE, TRUE, 0, FALSE},
      {"the body ready alone", FALSE, FALSE, 1, FALSE},
      {"both", FALSE, TRUE, 1, TRUE},
      {"after a takedown, another NPC ready", TRUE, FALSE, 2, FALSE},
      {"after a takedown, the body ready", TRUE, FALSE, 1, TRUE},
  };
  AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(300, 200, 30.f), 30.f, 30.f, NAME_None, AGloamPawn_NPC::StaticClass()));
  ASSERT_TRUE(Other);
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Set before StartDrag because the pick-up chooses between snap and no snap as it is entered.
    // If the flag outlived its row, the following one would start without the snap too.
    if (Case.bFromTakedown) Request->DragFlags |= FGloamDragRequest::DRAG_FromTakedown;
    ASSERT_TRUE(StartDrag());
    ASSERT_TRUE(In(FGloam3CDragPickUpState::StaticStateTypeId()));
    EXPECT_EQ(In(FGloam3CBlendedMoveState::StaticStateTypeId()), !Case.bFromTakedown) << "a takedown skips the snap";
    if (Case.bAnimEnd) AnimEnd();
    if (Case.Ready) NotifyNpcReady(Hero, Case.Ready == 1 ? Body : Other);
    Step();
    EXPECT_EQ(In(FGloam3CDragLiftState::StaticStateTypeId()), Case.bLifts);
    Manager->RequestAction(FName(TEXT("Cancel")));
    // Let go through an abort so the next case starts afresh.
    Request->DragFlags |= FGloamDragRequest::DRAG_Aborted;
    Step(3);
    ASSERT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
    EXPECT_FALSE(Request->DragFlags & FGloamDragRequest::DRAG_FromTakedown) << "the top state's exit clears it";
  }
}

TEST_F(DragNpcTest, AHitWithinTheShieldConeIsScaledAndAHarmfulHitDropsTheBody) {
  ASSERT_TRUE(StartDrag());
  LiftToCarry();
  const FVector Facing = Hero->Rotation.Vector();
  // The facing turned a quarter in the ground plane: (1, 0, 0) gives (0, 1, 0). Mixed with Facing
  // it yields directions at a known angle.
  const FVector Side(-Facing.Y, Facing.X, 0.f);
  // The cone is 45 degrees to either side. The factors 0.866 and 0.5 are the cosine and sine of 30
  // degrees, so 30 passes and 60 does not. Adding 3 to the height of a unit vector tilts it by
  // about 72 degrees, yet it still counts as shielded, so height must stay out of the angle.
  const struct {
    const char* Name;
    FVector Normal;
    UBOOL bShielded;
  } Cases[] = {
      {"straight ahead", Facing, TRUE},
      {"ahead and a little up", Facing + FVector(0, 0, 3.f), TRUE},
      {"30 degrees off", Facing * 0.866f + Side * 0.5f, TRUE},
      {"60 degrees off", Facing * 0.5f + Side * 0.866f, FALSE},
      {"from the side", Side, FALSE},
      {"from behind", -Facing, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FGloamHitDescription Record = Hit(40.f, Case.Normal);
    FGloam3CEvent_HitReceived Incoming(Hero);
    Incoming.mHit = &Record;
    // The return value tells whether the body took the hit. The damage is scaled in place through
    // mHit, so the local record itself drops from 40 to 10, or keeps its 40 outside the cone.
    EXPECT_EQ(Manager->HandleEvent(Incoming), Case.bShielded);
    EXPECT_FLOAT_EQ(Record.GetDamage(), Case.bShielded ? 10.f : 40.f);
  }

  // Comes from behind, where the body gives no shield, so the missing damage is the one reason for
  // the drag to go on.
  FGloamHitDescription Harmless = Hit(0.f, -Facing);
  FGloam3CEvent_HitApplied Tap(Hero);
  Tap.mHit = &Harmless;
  Manager->HandleEvent(Tap);
  Step(2);
  EXPECT_TRUE(In(FGloam3CDragCarryState::StaticStateTypeId())) << "a hit without damage does not end the drag";
  EXPECT_EQ(Body->mReleaseRequests, 0);

  FGloamHitDescription Harmful = Hit(5.f, -Facing);
  FGloam3CEvent_HitApplied Blow(Hero);
  Blow.mHit = &Harmful;
  Manager->HandleEvent(Blow);
  Step(2);
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  ASSERT_EQ(Body->mReleaseRequests, 1);
  EXPECT_EQ(Body->mReleaseFlag, 1) << "dropped";
  // With a drop yaw of 0 the impulse goes straight along the hero's facing at the drop strength of
  // 100.
  EXPECT_NEAR((Body->mReleaseImpulse - Hero->Rotation.Vector() * 100.f).Size(), 0.f, 0.01f);
}

TEST_F(DragNpcTest, AThrowWithAWallJustAheadOfTheHeadBecomesADrop) {
  ASSERT_TRUE(StartDrag());
  LiftToCarry();
  // The wall is 70 units behind the hero's start: turn to face it.
  Hero->SetRotation(FRotator(0, 32768, 0));
  Manager->RequestAction(FName(TEXT("ThrowNpc")));
  Step(2);
  ASSERT_EQ(Body->mReleaseRequests, 1);
  EXPECT_EQ(Body->mReleaseFlag, 1);
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
}

TEST_F(DragNpcTest, ACheckpointResumesStraightIntoTheCarry) {
  // As a load does: the machine starts afresh, the hero's body is handed back, then the move record.
  Manager->Restart3CMachine(TRUE);
  Request->SetDragTarget(Body);
  // The record holds nothing but the move kind. The body is not part of it, so SetDragTarget above
  // has to supply it before the drag resumes.
  TArray<BYTE> Record;
  FMemoryWriter Saved(Record);
  BYTE Kind = 11;
  Saved << Kind;
  FMemoryReader Load(Record);
  ASSERT_TRUE(Manager->Controller->LoadCurrentMove(Load));
  // Loading just marks the drag for resumption; the frames that follow enter the carry and clear
  // the mark. No animation end or ready signal is sent, so the pick-up and the lift are not waited
  // for.
  EXPECT_EQ(Request->bResumeDrag, 1);
  Step(2);
  EXPECT_TRUE(In(FGloam3CDragCarryState::StaticStateTypeId()));
  EXPECT_EQ(Request->bResumeDrag, 0);
  EXPECT_EQ(Request->DraggedNpc, Body);
  EXPECT_TRUE(Body->mbHeldByHero);
}

TEST_F(DragNpcTest, TheDragRunsInTheNormalFrameAndStopsWhenTickedDuringThePhysicsWork) {
  ASSERT_TRUE(StartDrag());
  LiftToCarry();
  Step(10);
  EXPECT_TRUE(In(FGloam3CDragCarryState::StaticStateTypeId())) << "the 3C runs from the player's tick, before that group";
  // Adds a second 3C tick inside the async-work group, on the pass without priority. The hook
  // stays in place until the test ends, so the ten ordinary frames must come before it.
  FHookRegistration During = UWorld::OnTickGroupPass.Add([this](UWorld*, ETickingGroup _Group, UBOOL _bPriority, ELevelTick, FLOAT _Dt) {
    if (_Group == TG_DuringAsyncWork && !_bPriority) Manager->Tick3C(_Dt);
  });
  Step();
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  // Collision comes back although no release was requested, so restoring it cannot depend on a
  // throw or a drop.
  EXPECT_EQ(Body->mReleaseRequests, 0) << "the stop lets go without a release";
  EXPECT_TRUE(Body->bCollideActors);
}

TEST_F(DragNpcTest, ABodyThatGoesAwayEndsTheDragWithoutTouchingIt) {
  ASSERT_TRUE(StartDrag());
  LiftToCarry();
  Body->Destroy();
  Step(2);
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  // The one line is the start message.
  ASSERT_EQ(Heard.size(), 1u) << "no end message for a body that is gone";
  EXPECT_FALSE(Hero->mDragTarget);
}

// What the drag spawned for the hand goes with the drag's end, once.
TEST_F(DragNpcTest, TheDragsEndDestroysTheActorItHeld) {
  APawn* Held = Level.SpawnPawn(FVector(300, 300, 30.f), 10.f, 10.f);
  ASSERT_TRUE(Held && Held->CollisionComponent);
  ASSERT_TRUE(StartDrag());
  // Put into the request by hand, so the test does not depend on the drag spawning anything.
  Request->HeldActor = Held;
  Body->Destroy();
  Step(2);
  ASSERT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_EQ(Request->HeldActor, nullptr);
  EXPECT_TRUE(Held->bDeleteMe);
  // Destroying the held actor must leave its collision component in the component list.
  EXPECT_TRUE(Held->Components.ContainsItem(Held->CollisionComponent));
  // A second call finds nothing held and must accept that.
  Request->ReleaseHeldActor();
  EXPECT_EQ(Request->HeldActor, nullptr);
}

}  // namespace
