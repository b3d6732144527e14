// The NPC animation component: its request runner and request start rules, the blend values, the
// "Navigation HSM" it builds on attach and the events it posts there, the kinded events, the
// movement-state queries, navigation mode, angle settings, the locomotion metrics and the animation
// request's two exclusive flags.
#include "Animation/GloamAnimMath.h"
#include "AnimNotifyEvents.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCNavigationHSM.h"
#include "GloamNPCProps.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshComponent.h"
#include "UnAnimBlackboard.h"
#include "UnAnimNode.h"
#include "UnAnimSequence.h"
#include "UnController.h"
#include "UnCoreGlobals.h"
#include "WorldLifeTestSupport.h"

#include <cmath>
#include <cstring>

namespace {

// Records what the runner and RunNPCAnimRequest ask of it.
class FRecordingRequest : public FGloamNPCAnimRequest {
public:
  // Each hook writes its name to the log and most then call the base. CanStart gives the answer
  // the test has set.
  UBOOL CanStart() override {
    Calls.AddItem(FString(TEXT("CanStart")));
    return bCanStart;
  }
  void Start() override {
    // The state is logged before the base changes it, so the number tells in which state the
    // runner made the call.
    Calls.AddItem(FString::Printf("Start %d", mState));
    FGloamNPCAnimRequest::Start();
  }
  void Resume() override {
    Calls.AddItem(FString(TEXT("Resume")));
    FGloamNPCAnimRequest::Resume();
  }
  void Stop() override {
    Calls.AddItem(FString::Printf("Stop %d", mState));
    FGloamNPCAnimRequest::Stop();
  }
  // The base is not called. The recorder therefore does not end by itself and reports the body
  // parts the test gave it.
  DWORD Update(FLOAT) override {
    Calls.AddItem(FString(TEXT("Update")));
    return Body;
  }
  void Reset() override {
    Calls.AddItem(FString(TEXT("Reset")));
    FGloamNPCAnimRequest::Reset();
  }
  FString Joined() const {
    FString Out;
    for (INT i = 0; i < Calls.Num(); ++i) Out += (i ? FString(TEXT(", ")) : FString()) + Calls(i);
    return Out;
  }

  mutable TArray<FString> Calls;
  UBOOL bCanStart = TRUE;
  DWORD Body = 0;
};

class FKindedRecorder : public IGloamNPCKindedListener {
public:
  // The event is copied, so a test can read it after the dispatch has returned.
  void OnKindedEvent(UGloamNPCAnimComponent*, const FGloamNPCKindedEvent& _Event) override { Events.AddItem(_Event); }
  TArray<FGloamNPCKindedEvent> Events;
};

class NPCAnimComponentTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    // The tests need the game's own kind of mesh component, so a pawn that came with another kind,
    // or with none, gets one here.
    if (!Cast<UGloamSkeletalMeshComponent>(NPC->Mesh)) {
      NPC->Mesh = ConstructObject<UGloamSkeletalMeshComponent>(NPC);
      NPC->AttachComponent(NPC->Mesh);
    }
    Component = ConstructObject<UGloamNPCAnimComponent>(NPC);
    // Attaching builds the state machine and its context, so Context() may be used from here on.
    NPC->AttachComponent(Component);
    // The pawn passes stances, animation events and set changes on to its component through this
    // pointer.
    NPC->mAnimComponent = Component;
  }

  // Reads the pointer without a test, so it is only for a component that has been attached.
  FGloamNavAnimContext& Context() { return *Component->mStateContext; }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamNPCAnimComponent* Component = nullptr;
};

// Puts a request into each state by hand, runs it, and compares the logged calls and the state it
// ends in.
TEST_F(NPCAnimComponentTest, RunResumesAPausedRequestWithoutItsStartTestAndRestartsARunningOne) {
  struct FCase {
    INT State;
    UBOOL bCanStart;
    const TCHAR* Calls;
    INT StateAfter;
  };
  // The numbers in the expected calls are the states in which they came: 1 is starting, 2 is
  // running and 4 is ending. "Stop 2, CanStart, Start 1" is a running request that is stopped,
  // tested and started anew.
  const FCase Cases[] = {
      {NPCANIMREQ_Paused, TRUE, TEXT("Resume"), NPCANIMREQ_Running},
      // A running one is paused by its stop, then started again.
      {NPCANIMREQ_Running, TRUE, TEXT("Stop 2, CanStart, Start 1"), NPCANIMREQ_Running},
      {NPCANIMREQ_Ending, TRUE, TEXT("Stop 4, CanStart, Start 1"), NPCANIMREQ_Running},
      {NPCANIMREQ_Idle, TRUE, TEXT("CanStart, Start 1"), NPCANIMREQ_Running},
      // A refused start leaves it starting, retried by the runner.
      {NPCANIMREQ_Idle, FALSE, TEXT("CanStart"), NPCANIMREQ_Starting},
  };
  for (const FCase& Case : Cases) {
    FRecordingRequest Request;
    Request.mState = Case.State;
    Request.bCanStart = Case.bCanStart;
    // The answer is TRUE even when the start test refuses, because the request stays in its slot
    // as starting and is tried again.
    EXPECT_TRUE(RunNPCAnimRequest(Component, Request));
    EXPECT_EQ(Request.Joined(), FString(Case.Calls)) << "from state " << Case.State;
    EXPECT_EQ(Request.mState, Case.StateAfter) << "from state " << Case.State;
  }
  FRecordingRequest Request;
  Request.mState = NPCANIMREQ_Running;
  StopNPCAnimRequest(Component, Request);
  EXPECT_EQ(Request.mState, NPCANIMREQ_Paused);
  // An idle request has nothing to stop. It must not become paused, or the runner would count
  // paused frames for it and reset it.
  Request.mState = NPCANIMREQ_Idle;
  StopNPCAnimRequest(Component, Request);
  EXPECT_EQ(Request.mState, NPCANIMREQ_Idle);
}

// First checks the slots the component fills, then puts a recorder into one of them and leads it
// through the states frame by frame.
TEST_F(NPCAnimComponentTest, TheRunnerHoldsOneRequestPerKindAndUpdatesThemByState) {
  FGloamNPCAnimRequestRunner& Runner = Component->GetRequestRunner();
  for (INT Kind = 0; Kind < NPCANIMKIND_Count; ++Kind) {
    ASSERT_NE(Runner.mSlots[Kind], nullptr) << Kind;
    EXPECT_EQ(Runner.mSlots[Kind]->mKind, Kind);
    EXPECT_EQ(Runner.mSlots[Kind]->mComponent, Component) << Kind;
  }
  // The getters must hand out the very objects in the slots, since the runner updates those and
  // would not see changes made to a copy.
  EXPECT_EQ(Runner.GetRequest(NPCANIMKIND_Stance), NPCAnimGetStanceRequest(Component));
  EXPECT_EQ(Runner.GetRequest(NPCANIMKIND_Reaction), NPCAnimGetReactionRequest(Component));
  EXPECT_EQ(Runner.GetRequest(NPCANIMKIND_Damage), NPCAnimGetDamageRequest(Component));
  EXPECT_EQ(Runner.GetRequest(NPCANIMKIND_Investigation), NPCAnimGetInvestigationRequest(Component));
  EXPECT_EQ(Runner.GetRequest(NPCANIMKIND_LayeredAnim), NPCAnimGetLayeredAnimRequest(Component));
  EXPECT_EQ(NPCAnimGetDamageRequest(nullptr), nullptr);

  FRecordingRequest Upper;
  Upper.Body = NPCANIMBODY_Upper;
  // The recorder is a local of this test, so the runner's own request goes back into the slot at
  // the end, before the pointer goes stale.
  Runner.mSlots[NPCANIMKIND_LookAt] = &Upper;
  // An idle request is not called at all, which is why the log below starts with the first
  // CanStart.
  EXPECT_EQ(Runner.Update(0.1f), 0u);
  // Starting: its start test is asked again every frame.
  Upper.mState = NPCANIMREQ_Starting;
  Upper.bCanStart = FALSE;
  Runner.Update(0.1f);
  Upper.bCanStart = TRUE;
  // The start takes up this frame. Update is first called in the next one, and only then does the
  // request claim its body part.
  Runner.Update(0.1f);
  EXPECT_EQ(Upper.Joined(), FString(TEXT("CanStart, CanStart, Start 1")));
  EXPECT_EQ(Runner.Update(0.1f), (DWORD)NPCANIMBODY_Upper);
  // Paused: not updated, and reset on its third paused frame.
  Upper.Calls.Empty();
  Upper.mState = NPCANIMREQ_Paused;
  EXPECT_EQ(Runner.Update(0.1f), 0u);
  Runner.Update(0.1f);
  EXPECT_EQ(Upper.mState, NPCANIMREQ_Paused);
  // The third paused frame: the request is reset and goes to idle, and its frame count starts
  // again at 0 for the next pause.
  Runner.Update(0.1f);
  EXPECT_EQ(Upper.mState, NPCANIMREQ_Idle);
  EXPECT_EQ(Upper.Joined(), FString(TEXT("Reset")));
  EXPECT_EQ(Upper.mPausedFrames, 0);
  // Aborting: resumed once it no longer asks to abort.
  Upper.mState = NPCANIMREQ_Aborting;
  Runner.Update(0.1f);
  EXPECT_EQ(Upper.mState, NPCANIMREQ_Running);

  // The component's tick: the upper body leaves full weight at 5 per second, the lower stays.
  Component->mUpperBodyBlend.SetNow(1.f);
  Component->mLowerBodyBlend.SetNow(1.f);
  // The recorder claims the upper body, so its blend falls by 5 * 0.1 = 0.5. Nothing claims the
  // lower body, which keeps its weight of 1.
  Component->Tick(0.1f);
  EXPECT_FLOAT_EQ(Component->mUpperBodyBlend.Current, 0.5f);
  EXPECT_EQ(Component->mUpperBodyBlend.Target, 0.f);
  EXPECT_EQ(Component->mLowerBodyBlend.Current, 1.f);
  // The upper blend is at 0.5 with a target of 0, so the weights are still on their way.
  EXPECT_TRUE(Component->AreBlendWeightsIncomplete());
  // Once it ends the weight comes back at 10 per second.
  Upper.mState = NPCANIMREQ_Idle;
  // With no request on the upper body it returns at the faster rate: 0.5 + 10 * 0.02 = 0.7.
  Component->Tick(0.02f);
  EXPECT_EQ(Component->mUpperBodyBlend.Rate, 10.f);
  EXPECT_FLOAT_EQ(Component->mUpperBodyBlend.Current, 0.7f);
  Runner.mSlots[NPCANIMKIND_LookAt] = &Runner.mLookAt;
}

TEST(NPCBlendValueTest, AdvanceStepsTowardTheTargetAndLandsOnIt) {
  struct FCase {
    FLOAT Value, Target, Rate, Dt;
    FLOAT ValueAfter, RateAfter;
  };
  // The step is rate times time, here 2 * 0.1 = 0.2. From 0.9 only 0.1 is missing, so the value
  // lands on 1 instead of passing it to 1.1.
  const FCase Cases[] = {
      {0.f, 1.f, 2.f, 0.1f, 0.2f, 2.f},
      {1.f, 0.f, 2.f, 0.1f, 0.8f, 2.f},
      // Less than a step left: on the target, rate cleared.
      {0.9f, 1.f, 2.f, 0.1f, 1.f, 0.f},
      // At the target nothing changes, not even the rate.
      {1.f, 1.f, 2.f, 0.1f, 1.f, 2.f},
      // No rate: it stays.
      {0.f, 1.f, 0.f, 0.1f, 0.f, 0.f},
  };
  for (const FCase& Case : Cases) {
    FGloamRampedValue Blend{Case.Value, Case.Target, Case.Rate};
    // The rate is cleared only by the step that arrives. A value already on its target returns
    // before that and keeps its rate.
    Blend.Advance(Case.Dt);
    EXPECT_FLOAT_EQ(Blend.Current, Case.ValueAfter) << Case.Value << " -> " << Case.Target;
    EXPECT_EQ(Blend.Rate, Case.RateAfter) << Case.Value << " -> " << Case.Target;
  }
}

TEST(NPCAnimRequestFlagsTest, SettingOneOfBits1And5ClearsTheOtherAndClearingLeavesTheOtherAlone) {
  using R = FGloamNPCAnimationRequest;
  // Bit 3 (the location flag) stands in for the bits the setters must not touch.
  struct FCase {
    const char* Name;
    DWORD Before;
    INT Flag;
    UBOOL bOn;
    DWORD After;
  } const Cases[] = {
      {"set 1 over 5", R::ANIMREQ_Bit5 | R::ANIMREQ_Location, 1, TRUE, R::ANIMREQ_Bit1 | R::ANIMREQ_Location},
      {"set 5 over 1", R::ANIMREQ_Bit1 | R::ANIMREQ_Bit0, 5, TRUE, R::ANIMREQ_Bit5 | R::ANIMREQ_Bit0},
      {"set 1 again", R::ANIMREQ_Bit1, 1, TRUE, R::ANIMREQ_Bit1},
      {"clear 1 keeps 5", R::ANIMREQ_Bit1 | R::ANIMREQ_Bit5, 1, FALSE, R::ANIMREQ_Bit5},
      {"clear 5 keeps 1", R::ANIMREQ_Bit1 | R::ANIMREQ_Bit5 | R::ANIMREQ_Location, 5, FALSE,
       R::ANIMREQ_Bit1 | R::ANIMREQ_Location},
      {"clear 5 when clear", 0, 5, FALSE, 0},
  };
  for (const FCase& Case : Cases) {
    R Request;
    // Written directly, because some cases begin with bits 1 and 5 both set, which the setters
    // themselves do not produce.
    Request.mRequestFlags = Case.Before;
    if (Case.Flag == 1) {
      Request.SetAnimRequestFlag1(Case.bOn);
    } else {
      Request.SetAnimRequestFlag5(Case.bOn);
    }
    EXPECT_EQ(Request.mRequestFlags, Case.After) << Case.Name;
  }
}

TEST(NPCAnimHelpersTest, SignedYawIsSignedByTheCrossProductAndKindsMapToIndices) {
  struct FCase {
    FVector Direction;
    INT Yaw;
    FLOAT Expected;
  };
  // Yaw is in units of 65536 to the full turn, so 16384 faces +Y and +X then lies a quarter turn
  // to the negative side. The direction needs no unit length and its Z does not count, as (0, -5,
  // 3) shows.
  const FCase Cases[] = {
      {FVector(1, 0, 0), 0, 0.f},
      {FVector(0, 1, 0), 0, PI / 2},
      {FVector(0, -5, 3), 0, -PI / 2},
      // Straight behind: no sine to sign it.
      {FVector(-1, 0, 0), 0, PI},
      {FVector(1, 0, 0), 16384, -PI / 2},
  };
  for (const FCase& Case : Cases) {
    EXPECT_NEAR(SignedYawTo(Case.Direction, FRotator(0, Case.Yaw, 0)), Case.Expected, 1e-4f)
        << Case.Direction.X << "," << Case.Direction.Y << " yaw " << Case.Yaw;
  }
  const INT Indices[] = {0, 1, 2, 3, 4};
  // Kinds 0 to 3 become indices 1 to 4, and index 0 stands for whatever is outside that range: -1
  // and 4 both give 0.
  for (INT Kind = -1; Kind <= 4; ++Kind) EXPECT_EQ(KindToIndex(Kind), Kind >= 0 && Kind <= 3 ? Kind + 1 : 0) << Kind;
  // The way back turns 1 to 4 into 0 to 3 and gives 4 for index 0. An index past the end, such as
  // 5, gives 4 as well.
  for (INT Index : Indices) EXPECT_EQ(IndexToKind(Index), Index >= 1 ? Index - 1 : 4) << Index;
  EXPECT_EQ(IndexToKind(5), 4);
}

// Sends each kind of event through the component and reads what the machine's root state left in
// the context.
TEST_F(NPCAnimComponentTest, AttachBuildsTheNavigationMachineAndItsRootTakesTheFiveEventsInOrder) {
  EXPECT_EQ(Component->mOwnerPawn, NPC);
  ASSERT_NE(Component->mStateContext, nullptr);
  ASSERT_TRUE(Component->IsStateMachineRunning());
  EXPECT_EQ(Context().mScale, 1.f);
  EXPECT_EQ(Context().mStartByte, 4);
  EXPECT_EQ(Component->mFreeTargetingBlend.Current, 1.f);
  // The search goes by name and may find other pawns' machines too, so the test looks for its own
  // among them.
  const TArray<FGameStateMachine*> Machines = FindGameStateMachines(TEXT("Navigation HSM"));
  EXPECT_NE(Machines.FindItemIndex(Component->mStateMachine), INDEX_NONE);
  // The cast is not checked at run time, so the type id is compared right after it.
  FGloamNPCNavigationRootState* Root = static_cast<FGloamNPCNavigationRootState*>(Component->mStateMachine->GetRootState());
  EXPECT_EQ(Root->GetStateTypeId(), FGloamNPCNavigationRootState::StaticStateTypeId());

  FAnimNotifyEventRecord Record;
  Record.EventName = FName(TEXT("Footstep"));
  Component->OnAnimNotify(NPC, Record);
  EXPECT_EQ(Context().mNotifySource, NPC);
  EXPECT_EQ(Context().mNotifyRecord.EventName, Record.EventName);
  // A value notify arrives as a value, its int32.
  Record.EventName = UGloamNPCAnimComponent::GetValueNotifyName(1);
  // A value notify carries its number here. It is counted as a value event below and not as a
  // plain notify.
  Record.Values[0] = 17;
  Component->OnAnimNotify(NPC, Record);
  EXPECT_EQ(Context().mNotifyIntValue, 17);
  // The pawn's animation events reach the component's machine as notifies.
  Record.EventName = FName(TEXT("Swing"));
  NPC->OnAnimationEvent(Record, nullptr);
  EXPECT_EQ(Context().mNotifyRecord.EventName, Record.EventName);
  Component->NotifyAnimValue(0.5f);
  EXPECT_EQ(Context().mNotifyValue, 0.5f);
  FGloamHitDescription Hit;
  Hit.Impulse = 3.f;
  Component->NotifyImpact(Hit, 9);
  EXPECT_EQ(Context().mImpactHit.Impulse, 3.f);
  EXPECT_EQ(Context().mImpactInfo, 9);
  Component->NotifyPathUnchanged();
  Component->NotifyPathUnchanged();
  // Root motion only reaches the machine while the pawn has a navigation bot; this one has none.
  Component->NotifyRootMotion(NPC->Mesh, FRotator(0, 100, 0), 0.1f);
  // The counts are in the order notify, value, impact, root motion and path. Footstep and Swing
  // make the two notifies; the value notify and NotifyAnimValue make the two values.
  EXPECT_EQ(Context().mHandledCounts[0], 2);
  EXPECT_EQ(Context().mHandledCounts[1], 2);
  EXPECT_EQ(Context().mHandledCounts[2], 1);
  EXPECT_EQ(Context().mHandledCounts[3], 0);
  EXPECT_EQ(Context().mHandledCounts[4], 2);
  EXPECT_TRUE(Root->mbHandled);
  // An event of none of the five is not consumed.
  FGloamNPCEarlyInterruptEvent Other;
  // The answer 0 means that no state took the event, and mbHandled follows the last event sent, so
  // it falls back to FALSE.
  EXPECT_EQ(Component->mStateMachine->DispatchEvent(Other), 0);
  EXPECT_FALSE(Root->mbHandled);
  FGloamNPCRootMotionEvent Motion;
  Motion.mRotation = FRotator(0, 100, 0);
  // Sent straight to the machine, past the component's test for a navigation bot. The root does
  // take root motion, so the count of 0 above came from that test.
  EXPECT_EQ(Component->mStateMachine->DispatchEvent(Motion), 1);
  EXPECT_EQ(Context().mRootMotionRotation.Yaw, 100);

  // Only the requested animation's end clears the pending word.
  UAnimSet* Set = ConstructObject<UAnimSet>(NPC);
  UAnimSequence* Wave = Set->AddSequence(FName(TEXT("Wave")));
  UAnimSequence* Bow = Set->AddSequence(FName(TEXT("Bow")));
  Component->mRequestedAnimName = Wave->SequenceName;
  Component->mAnimPending = TRUE;
  // Another animation may end while the requested one is still awaited, so the end is compared by
  // the sequence's name.
  Component->OnAnimEnd(Bow);
  EXPECT_TRUE(Component->mAnimPending);
  Component->OnAnimEnd(Wave);
  EXPECT_FALSE(Component->mAnimPending);

  NPC->DetachComponent(Component);
  EXPECT_EQ(Component->mOwnerPawn, nullptr);
}

TEST_F(NPCAnimComponentTest, KindedEventsReachTheirKindsListenersAndKindsPast14NoOne) {
  FKindedRecorder Three, Eleven;
  Component->mKindedListeners[3].AddItem(&Three);
  Component->mKindedListeners[11].AddItem(&Eleven);
  // The kind is a byte and can be as high as 255. Values past 14 have to be dropped before they
  // are used as an index into the listeners.
  for (BYTE Kind : {BYTE(15), BYTE(200), BYTE(255)}) Component->DispatchKindedEventToListeners(FGloamNPCKindedEvent{Kind, 1});
  EXPECT_EQ(Three.Events.Num() + Eleven.Events.Num(), 0);
  Component->DispatchKindedEventToListeners(FGloamNPCKindedEvent{3, 7});
  ASSERT_EQ(Three.Events.Num(), 1);
  EXPECT_EQ(Three.Events(0).mValue, 7);
  // Kinds 11 and 14 copy their value into bits 10 and 11 of the pawn's flags.
  NPC->mNPCFlags = 0;
  // The bit numbers do not follow the kinds: kind 11 goes to bit 10 and kind 14 to bit 11.
  Component->DispatchKindedEventToListeners(FGloamNPCKindedEvent{11, 1});
  Component->DispatchKindedEventToListeners(FGloamNPCKindedEvent{14, 1});
  EXPECT_EQ(NPC->mNPCFlags, (1u << 10) | (1u << 11));
  // A value of 0 clears the bit of its own kind only, so bit 10 stays on.
  Component->DispatchKindedEventToListeners(FGloamNPCKindedEvent{14, 0});
  EXPECT_EQ(NPC->mNPCFlags, 1u << 10);
  // Writing the flag does not use the event up. The listeners of kind 11 receive it as well.
  EXPECT_EQ(Eleven.Events.Num(), 1);

  // A hit (kind 8) says whether it came from behind: the pawn faces +X.
  FKindedRecorder Hits;
  Component->mKindedListeners[8].AddItem(&Hits);
  NPC->Rotation = FRotator(0, 0, 0);
  FGloamHitDescription Hit;
  Hit.HitDirection = FVector(1, 0, 0);
  Component->DispatchHitEvent(Hit, 8, 5);
  Hit.HitDirection = FVector(-1, 0, 0);
  Component->DispatchHitEvent(Hit, 8, 5);
  // This hit goes to the listeners of kind 3. Its value of 5 is not passed on, as only kind 8
  // fills in the details of a hit.
  Component->DispatchHitEvent(Hit, 3, 5);
  ASSERT_EQ(Hits.Events.Num(), 2);
  EXPECT_FALSE(Hits.Events(0).mbFromBehind) << "pushed the way it faces: hit from behind is a positive dot";
  EXPECT_TRUE(Hits.Events(1).mbFromBehind);
  EXPECT_EQ(Hits.Events(1).mValue, 5);
  ASSERT_EQ(Three.Events.Num(), 2);
  EXPECT_EQ(Three.Events(1).mValue, 0) << "other hits carry their kind alone";
}

// Sets the context's state by hand and asks the component's queries, then its aim rotation and its
// destinations.
TEST_F(NPCAnimComponentTest, MovementQueriesFollowTheContextsState) {
  struct FCase {
    INT State;
    BYTE MoveSpeed;
    INT Class;
    UBOOL bIdle, bIn2389, bMovingOrIdle;
  };
  // States 2 and 3 also look at the move speed: state 2 with speed 0 is class 3, and state 3 with
  // speed 1 is class 2. Moving or idle holds for states 1 and 4 alone.
  const FCase Cases[] = {
      {0, 0, 0, FALSE, FALSE, FALSE}, {1, 0, 1, TRUE, FALSE, TRUE},  {2, 0, 3, FALSE, TRUE, FALSE},
      {3, 1, 2, FALSE, TRUE, FALSE},  {4, 0, 0, FALSE, FALSE, TRUE}, {5, 0, 4, FALSE, FALSE, FALSE},
      {6, 0, 1, FALSE, FALSE, FALSE}, {7, 0, 2, FALSE, FALSE, FALSE}, {8, 0, 2, FALSE, TRUE, FALSE},
      {9, 0, 0, FALSE, TRUE, FALSE},
  };
  for (const FCase& Case : Cases) {
    Context().mMovementState = Case.State;
    Component->mTreeValues.MoveSpeed = Case.MoveSpeed;
    EXPECT_EQ(Component->GetMovementClass(), Case.Class) << Case.State;
    EXPECT_EQ(Component->IsMovementStateIdle(), Case.bIdle) << Case.State;
    EXPECT_EQ(Component->IsMovementStateIn2389(), Case.bIn2389) << Case.State;
    EXPECT_EQ(Component->IsMovingOrIdle(TRUE), Case.bMovingOrIdle) << Case.State;
  }
  NPC->Velocity = FVector(0, 0, 0);
  // With FALSE the pawn's velocity is asked and not the state. The test is exact, so even 0.01
  // units per second is no longer standing still.
  EXPECT_TRUE(Component->IsMovingOrIdle(FALSE));
  NPC->Velocity = FVector(0.01f, 0, 0);
  EXPECT_FALSE(Component->IsMovingOrIdle(FALSE));

  Context().mMovementState = 2;
  Context().mHasTarget = 1;
  EXPECT_TRUE(Component->IsWalkingWithTarget());
  Context().mMovementState = 0;
  Component->mDirectionYaw = 1234;
  // Where the aim comes from depends on the state: the direction yaw in state 0, the start
  // direction in state 6 and the stance's rotation in state 5.
  EXPECT_EQ(Component->GetAimRotation(), FRotator(0, 1234, 0));
  Context().mMovementState = 6;
  // A quarter of 4003 is 1000.75, which is cut to a yaw of 1000.
  Context().mStartDirection[1] = 4003;
  EXPECT_EQ(Component->GetAimRotation(), FRotator(0, 1000, 0)) << "a quarter, truncated";
  Context().mMovementState = 5;
  // State 5 is of movement class 4, so the rotation is taken from index 4.
  Component->mStanceRotations[4] = FRotator(0, 77, 0);
  EXPECT_EQ(Component->GetAimRotation(), FRotator(0, 77, 0)) << "the stance rotation of its class";

  // Destinations: B before A, neither without their bits.
  FVector Out;
  EXPECT_FALSE(Component->GetDestination(Out));
  Component->mDestinationA = FVector(1, 0, 0);
  Component->mDestinationB = FVector(2, 0, 0);
  // The flag makes the destination count, not the vector. A stored position without its bit is
  // ignored.
  Component->mFlags |= UGloamNPCAnimComponent::NPCANIMFLAG_DestinationA;
  ASSERT_TRUE(Component->GetDestination(Out));
  EXPECT_EQ(Out, FVector(1, 0, 0));
  // Both bits are on now, and B is chosen although A is still there.
  Component->mFlags |= UGloamNPCAnimComponent::NPCANIMFLAG_DestinationB;
  ASSERT_TRUE(Component->GetDestination(Out));
  EXPECT_EQ(Out, FVector(2, 0, 0));
  // SetDestinationA needs a valid navigation bot, which this pawn lacks.
  Component->mFlags = 0;
  // The flags were cleared first, so a destination taken over by this call would show up in the
  // next line.
  Component->SetDestinationA(FVector(5, 5, 5));
  EXPECT_FALSE(Component->GetDestination(Out));

  // Not attached, so it has no machine, and the state ids are -1. The attached component answers 0
  // instead.
  UGloamNPCAnimComponent* Loose = ConstructObject<UGloamNPCAnimComponent>(NPC);
  EXPECT_EQ(Loose->GetStateIdA(), -1);
  EXPECT_EQ(Loose->GetStateIdB(), -1);
  EXPECT_FALSE(Loose->CanMachineRun());
  EXPECT_EQ(Component->GetStateIdA(), 0);
  Component->mFlags |= UGloamNPCAnimComponent::NPCANIMFLAG_MachineMayRun;
  EXPECT_TRUE(Component->CanMachineRun());
}

TEST_F(NPCAnimComponentTest, InitializeConvertsTheAngleSettingsOnceAndChoosesTheNavigationMode) {
  const FLOAT K = 0.017453292f;
  // Settings 3 and 4 start at 999 to show that they are not converted but derived: 3 is made from
  // setting 1 and 4 from setting 5.
  const FLOAT Degrees[6] = {-90.f, 45.f, 30.f, 999.f, 999.f, -60.f};
  for (INT i = 0; i < 6; ++i) Component->mAngleSettings[i] = Degrees[i];
  Component->mLeanAngle = 30.f;
  // Must be set before Initialize, which reads the option to choose the navigation mode.
  Game->AIManager->mOptionFlags |= UGloamAIManager::OPTION_AnimNavigation;
  Component->Initialize();
  // A second call must not convert again. Otherwise setting 1 would go from 45 degrees to 0.785
  // radians and then down to 0.0137.
  Component->Initialize();
  // The sign is dropped along with the conversion, so -90 degrees becomes 1.5708 radians.
  EXPECT_FLOAT_EQ(Component->mAngleSettings[0], 90.f * K);
  EXPECT_FLOAT_EQ(Component->mAngleSettings[1], 45.f * K);
  EXPECT_FLOAT_EQ(Component->mAngleSettings[2], 30.f * K);
  EXPECT_FLOAT_EQ(Component->mAngleSettings[3], 45.f * K * K) << "setting 1 converted twice";
  // The size of setting 5 in radians: -60 degrees becomes 1.0472, while setting 5 itself keeps its
  // sign and unit.
  EXPECT_FLOAT_EQ(Component->mAngleSettings[4], 60.f * K);
  EXPECT_EQ(Component->mAngleSettings[5], -60.f) << "kept in degrees";
  // The lean angle is kept as its sine, and the sine of 30 degrees is 0.5.
  EXPECT_NEAR(Component->mLeanSine, 0.5f, 1e-5f);
  ASSERT_NE(Component->mRequestRunner, nullptr);
  EXPECT_EQ(Component->mUpperBodyBlend.Current, 1.f);
  EXPECT_EQ(Component->mTreeValues.UpperBodyOverrideRatio, 1.f);
  // The AI manager's option switched animation-driven navigation on.
  EXPECT_TRUE(Component->IsAnimNavigationEnabled());
  EXPECT_EQ(NPC->Mesh->RootMotionMode, RMM_Accel);
  EXPECT_EQ(NPC->Mesh->RootMotionRotationMode, RMRM_RotateActor);

  // The same mode again changes nothing; mode 0 writes the current node's speed (none: 0).
  NPC->Mesh->RootMotionMode = RMM_Ignore;
  Component->SetNavigationMode(TRUE);
  // The mode planted above is still there, so the repeated call returned before it touched the
  // mesh.
  EXPECT_EQ(NPC->Mesh->RootMotionMode, RMM_Ignore);
  // A value that no node supplies, so the 0 read below must have been written by the switch to
  // mode 0.
  NPC->mLocomotionSpeed = 42.f;
  Context().mMovementState = 2;
  Component->SetNavigationMode(FALSE);
  EXPECT_FALSE(Component->IsAnimNavigationEnabled());
  EXPECT_EQ(NPC->mLocomotionSpeed, 0.f) << "the table has no move node of gait 0";
}

TEST_F(NPCAnimComponentTest, TheAIManagersSwitchTurnsTheLivingNPCsAnimatedNavigationOnAndOff) {
  // The manager's switch goes through its list of NPCs, so a pawn that isn't registered would not
  // be reached.
  Game->AIManager->RegisterPawn(NPC);
  ASSERT_TRUE(Game->AIManager->mNPCs.ContainsItem(NPC));
  ASSERT_FALSE(Component->IsAnimNavigationEnabled());
  // Sets the option for the NPCs that are initialized later and switches those already in the
  // list, as this component was attached before.
  Game->AIManager->EnableAnimNavigation(TRUE);
  EXPECT_NE(Game->AIManager->mOptionFlags & UGloamAIManager::OPTION_AnimNavigation, 0u);
  EXPECT_TRUE(Component->IsAnimNavigationEnabled()) << "an NPC set up before the switch";
  EXPECT_EQ(NPC->Mesh->RootMotionMode, RMM_Accel);
  Game->AIManager->EnableAnimNavigation(FALSE);
  EXPECT_EQ(Game->AIManager->mOptionFlags & UGloamAIManager::OPTION_AnimNavigation, 0u);
  EXPECT_FALSE(Component->IsAnimNavigationEnabled());
}

// Builds by hand what a running animation tree would supply, a sequence with its record and a node
// in the output blackboard, and then has the component measure it.
TEST_F(NPCAnimComponentTest, LocomotionMetricsComeFromTheWalkNodeAndTheMeshsSets) {
  EXPECT_EQ(LookupAnimEntry(2, 1, 2), FName(TEXT("//AINav/Move/Walk/Left")));
  EXPECT_EQ(LookupAnimEntry(1, 0, 2), FName(TEXT("//AINav/Idle/Idle/Left")));
  // The table has no entry for this combination and answers NAME_None, so callers must expect a
  // missing node.
  EXPECT_EQ(LookupAnimEntry(2, 0, 2), NAME_None);

  // The walk node's sequence: 1.2 s long, markers of kinds 0-3 and a root displacement of 5.
  UAnimSet* Set = ConstructObject<UAnimSet>(NPC);
  UAnimSequence* Walk = Set->AddSequence(FName(TEXT("MoveForward")));
  Walk->SequenceLength = 1.2f;
  UGloamSequenceAnimInfo* Info = ConstructObject<UGloamSequenceAnimInfo>(Set);
  Set->SequenceAnimInfo = Info;
  FGloamSequenceAnimRecord Record;
  // The displacement is measured in the ground plane: the root of 3 * 3 + 4 * 4 is 5, and the 9
  // along Z does not count.
  Record.Transforms[2].Translation = FVector(3.f, 4.f, 9.f);
  // Indexed by marker kind, and not in rising order, so the timings must go by kind and not by the
  // order of time.
  const FLOAT Times[4] = {0.9f, 0.2f, 0.5f, 0.1f};
  for (INT k = 0; k < 4; ++k) {
    FGloamSequenceAnimMarker Marker;
    Marker.Kind = (BYTE)k;
    Marker.Time = Times[k];
    Record.Markers.AddItem(Marker);
  }
  // The key is made from the sequence itself, so the record is found again only through the same
  // function.
  Info->Records.Set(UGloamSequenceAnimInfo::MakeRecordKey(Walk), Record);
  NPC->Mesh->AnimSets.AddItem(Set);
  UAnimNodeSequence* Node = ConstructObject<UAnimNodeSequence>(NPC);
  Node->AnimSeqName = Walk->SequenceName;
  FAnimBlackboard& Outputs = *NPC->GetAnimationOutputBlackboard();
  // The output entry is found by the key of the node's path, the same path that the component
  // looks up when it measures.
  const INT Offset = Outputs.FindOrAdd(GetAnimInputKey(LookupAnimEntry(2, 1, 2)), 16, nullptr);
  ASSERT_NE(Offset, INDEX_NONE);
  UObject* NodeObject = Node;
  // The node's pointer sits 8 bytes into the entry. It is copied as bytes because the blackboard
  // is untyped memory.
  memcpy(Outputs.Get<BYTE>(Offset) + 8, &NodeObject, sizeof(NodeObject));

  Component->mTimingScale = 2.f;
  Component->RefreshLocomotionMetrics();
  // The last two arguments are in the other order than in LookupAnimEntry, where this same node is
  // (2, 1, 2).
  EXPECT_TRUE(Component->HasLocomotionNode(2, 2, 1));
  EXPECT_FALSE(Component->HasLocomotionNode(2, 2, 2));
  EXPECT_FLOAT_EQ(Component->mMaxLocomotionSpeed, 5.f);
  // (m1 - m3, m2 - m1, m0 - m2, L - m0 + m3), times the timing scale.
  const FLOAT Expected[4] = {0.1f, 0.3f, 0.4f, 0.4f};
  for (INT k = 0; k < 4; ++k) EXPECT_NEAR(Component->mWalkTimings[k], 2.f * Expected[k], 1e-5f) << k;
  // The blackboard has no run node, so the run timings are 0 and not a copy of the walk's.
  EXPECT_EQ(Component->mRunTimings[0], 0.f);
  // The refresh sets this bit. The tests of the animation sets below use it to see whether the
  // locomotion was measured.
  EXPECT_NE(Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_RequestBit17, 0u);
  // "MoveStartLeft" is missing: bit 21 and context flags A and B stay clear.
  EXPECT_EQ(Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_MoveStartAnim, 0u);
  EXPECT_FALSE(Context().mbLocomotionA);
  EXPECT_FALSE(Context().mbLocomotionB);

  // A new sequence in a set is not noticed by itself. The flags change only with the refresh that
  // follows.
  Set->AddSequence(FName(TEXT("MoveStartLeft")));
  Component->RefreshLocomotionMetrics();
  EXPECT_NE(Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_MoveStartAnim, 0u);
  EXPECT_TRUE(Context().mbLocomotionA);
  EXPECT_TRUE(Context().mbLocomotionB);
}

// Gives the pawn a stance table of its own, sets a stance and reads the copies the component keeps
// of the current entry.
TEST_F(NPCAnimComponentTest, StanceDataComesFromTheCurrentEntry) {
  UGloamNPCMovementDefinition* Table = ConstructObject<UGloamNPCMovementDefinition>(NPC);
  FGloamNPCStanceEntry Entry;
  Entry.mStance = 2;
  // The table holds degrees and the component holds rotations: 90 degrees is a quarter of 65536,
  // which is 16384.
  Entry.mYawOffsets[1] = 90.f;
  Entry.mAnimParams[0] = 0.5f;
  Entry.mAnimValue = 3;
  Entry.mFlags = FGloamNPCStanceEntry::STANCEENTRY_Mirrored;
  Table->mEntries.AddItem(Entry);
  NPC->SetStanceTableOverride(Table);
  NPC->SetStance(2, TRUE);
  EXPECT_EQ(Component->mStanceByte, 2);
  EXPECT_EQ(Component->mStanceAnimValue, 3.f);
  EXPECT_EQ(Component->mStanceRotations[1], FRotator(0, 16384, 0));
  EXPECT_EQ(Component->mStanceFloats[0], 0.5f);
  EXPECT_NE(Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_StanceMirrored, 0u);
  // A stance set through the stance request lands on the pawn.
  Entry.mStance = 0;
  // The new entry is not mirrored, so the component's bit must be cleared when the stance changes
  // and not only set.
  Entry.mFlags = 0;
  // AddItem copies the entry, so the one for stance 2 keeps its mirrored flag and the table now
  // has both.
  Table->mEntries.AddItem(Entry);
  FGloamNPCStanceRequest& Request = *NPCAnimGetStanceRequest(Component);
  Request.mStance = 0;
  RunNPCAnimRequest(Component, Request);
  EXPECT_EQ(NPC->mStance, 0);
  // Nothing to draw or stow: it is over at once.
  EXPECT_EQ(Request.mState, NPCANIMREQ_Idle);
  EXPECT_EQ(Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_StanceMirrored, 0u);
}

TEST_F(NPCAnimComponentTest, TheStanceRequestBringsTheHandsItemsOutOrBackAsTheStanceWants) {
  // Nothing but the hands: those who wait for a stance with an item in hand see it reached.
  NPC->mPropItems[0] = ConstructObject<UGloamNPCPropItem>(NPC);
  // Both hands begin opposite to what the request asks: the first is empty and the second holds
  // its item. The request therefore has one item to bring out and one to put back.
  NPC->mPropInHand[0] = 0;
  NPC->mPropInHand[1] = 1;
  FGloamNPCStanceRequest& Request = *NPCAnimGetStanceRequest(Component);
  Request.mbProp0Out = TRUE;
  Request.mbProp1Out = FALSE;
  RunNPCAnimRequest(Component, Request);
  FGloamAIStance Now;
  // Read through the pawn's descriptor, which is what those who wait for a stance compare with.
  NPC->GetStanceDescriptor(Now);
  EXPECT_TRUE(Now.mFirstHandOut);
  EXPECT_FALSE(Now.mSecondHandOut);
}

TEST_F(NPCAnimComponentTest, RebuildingTheAnimSetsOrdersChainDefinitionAndStanceAndFallsBackToTheMesh) {
  auto MakeSet = [&](const TCHAR* _Name) { return ConstructObject<UAnimSet>(NPC, FName(_Name)); };
  UAnimSet* Current = MakeSet(TEXT("Current"));
  // With no definition and no stance table the mesh's own list is the only source, so it has to be
  // taken over as the base.
  NPC->Mesh->AnimSets = {Current};
  // Nothing to draw on: the mesh's own sets again, and the locomotion measured.
  NPC->RebuildAnimSets();
  EXPECT_EQ(NPC->Mesh->AnimSets, TArray<UAnimSet*>({Current}));
  EXPECT_EQ(NPC->mBaseAnimSets, TArray<UAnimSet*>({Current}));
  EXPECT_NE(Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_RequestBit17, 0u);

  UAnimSet *First = MakeSet(TEXT("First")), *Second = MakeSet(TEXT("Second")), *Own = MakeSet(TEXT("Own")),
           *Stance = MakeSet(TEXT("Stance")), *Custom = MakeSet(TEXT("Custom")), *Bundle = MakeSet(TEXT("Bundle"));
  UGloamNPCDefinition* Definition = ConstructObject<UGloamNPCDefinition>(NPC);
  UGloamNPCAnimSetLink* LinkA = ConstructObject<UGloamNPCAnimSetLink>(Definition);
  UGloamNPCAnimSetLink* LinkB = ConstructObject<UGloamNPCAnimSetLink>(Definition);
  LinkA->mAnimSets = {First};
  LinkB->mAnimSets = {Second};
  // LinkA is the head of the chain and LinkB follows it. The sets come out from the end of the
  // chain, so Second stands before First.
  LinkA->mNext = LinkB;
  Definition->mFirstAnimSetLink = LinkA;
  Definition->mAnimSets = {Own};
  UGloamNPCMovementDefinition* Table = ConstructObject<UGloamNPCMovementDefinition>(Definition);
  FGloamNPCStanceEntry Entry;
  Entry.mStance = 0;
  // The null entry must be left out of the result, as the list that goes to the mesh has no gap
  // for it.
  Entry.mAnimSets = {nullptr, Stance};
  Table->mEntries.AddItem(Entry);
  Definition->mStanceTable = Table;
  NPC->mNPCDefinition = Definition;
  NPC->mCustomAnimSets = {Custom};
  NPC->RebuildAnimSets();
  // The custom set is not part of the base list. It is added only on the mesh, so it can be taken
  // off again without a rebuild.
  EXPECT_EQ(NPC->mBaseAnimSets, TArray<UAnimSet*>({Second, First, Own, Stance}));
  EXPECT_EQ(NPC->Mesh->AnimSets, TArray<UAnimSet*>({Second, First, Own, Stance, Custom})) << "custom sets follow";

  UGloamNPCAnimSetLink* Override = ConstructObject<UGloamNPCAnimSetLink>(NPC);
  Override->mAnimSets = {Bundle};
  // The override takes the place of the whole chain and of the definition's own sets. The stance's
  // sets are still added after it.
  NPC->mAnimSetBundleOverride = Override;
  NPC->RebuildAnimSets();
  EXPECT_EQ(NPC->mBaseAnimSets, TArray<UAnimSet*>({Bundle, Stance}));

  // In the editor a preview list wins and the locomotion is left as it was.
  NPC->mEditorPreviewAnimSets = {Own};
  // Cleared so that the bit for measured locomotion would show if the call below refreshed it.
  Component->mFlags = 0;
  const UBOOL bWasEditor = GIsEditor;
  // A global that other code reads too, so it is on for this one call and back before the checks.
  GIsEditor = TRUE;
  // Asks for First, but the preview list holds Own and takes its place.
  NPC->SetAnimSets({First});
  GIsEditor = bWasEditor;
  EXPECT_EQ(NPC->mBaseAnimSets, TArray<UAnimSet*>({Own}));
  EXPECT_EQ(Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_RequestBit17, 0u);
}

// Writes the node's blackboard entries by hand and calls the release at each stage until nothing
// holds the custom set any more.
TEST_F(NPCAnimComponentTest, CustomSetsStayWhileTheirNodeIsBusyAndLeaveOnceItIsDone) {
  UAnimSet* Base = ConstructObject<UAnimSet>(NPC);
  UAnimSet* Fillin = ConstructObject<UAnimSet>(NPC);
  NPC->mCustomAnimSets = {Fillin};
  NPC->ApplyAnimSetList({Base});
  ASSERT_EQ(NPC->Mesh->AnimSets, TArray<UAnimSet*>({Base, Fillin}));
  NPC->mCustomAnimSetKey = FName(TEXT("//Fillin"));
  const DWORD Key = GetAnimInputKey(NPC->mCustomAnimSetKey);
  FAnimBlackboard& Inputs = *NPC->GetAnimationInputBlackboard();
  FAnimBlackboard& Outputs = *NPC->GetAnimationOutputBlackboard();
  // No entries yet: kept.
  NPC->ReleaseCustomAnimSets();
  // Without blackboard entries nothing tells whether the node is done, so the set is kept.
  EXPECT_EQ(NPC->mCustomAnimSets.Num(), 1);
  // In this input entry the reference to the set is at byte 4 and the flags are at byte 12. The
  // output entry tells with bit 0 of its first byte that the node is busy.
  const INT In = Inputs.FindOrAdd(Key, 16, nullptr);
  const INT Out = Outputs.FindOrAdd(Key, 4, nullptr);
  ASSERT_NE(In, INDEX_NONE);
  ASSERT_NE(Out, INDEX_NONE);
  // Any value other than 0 will do, as the test only checks that the release clears it.
  const QWORD Reference = 0x1234;
  memcpy(Inputs.Get<BYTE>(In) + 4, &Reference, sizeof(Reference));
  const DWORD Disabled = 1;
  memcpy(Inputs.Get<BYTE>(In) + 12, &Disabled, sizeof(Disabled));
  *Outputs.Get<BYTE>(Out) = 1;
  // The tree still plays the node.
  NPC->ReleaseCustomAnimSets();
  // The input is already disabled, but the node is still busy. Taking its set away now would leave
  // it playing a sequence that the mesh can't find.
  EXPECT_EQ(NPC->mCustomAnimSets.Num(), 1);
  EXPECT_EQ(NPC->Mesh->AnimSets.Num(), 2);
  *Outputs.Get<BYTE>(Out) = 0;
  NPC->ReleaseCustomAnimSets();
  EXPECT_EQ(NPC->mCustomAnimSets.Num(), 0);
  EXPECT_EQ(NPC->Mesh->AnimSets, TArray<UAnimSet*>({Base}));
  // Starts at 1, so that the check can pass only if a real 0 was copied from the entry.
  QWORD Cleared = 1;
  memcpy(&Cleared, Inputs.Get<BYTE>(In) + 4, sizeof(Cleared));
  EXPECT_EQ(Cleared, 0u);
}

TEST_F(NPCAnimComponentTest, TheSmartObjectSubtreeLeavesOnlyOnceDisabledAndReportedDone) {
  UAnimSet* Base = ConstructObject<UAnimSet>(NPC);
  UAnimSet* Interaction = ConstructObject<UAnimSet>(NPC);
  NPC->mSOSubAnimTreeSets = {Interaction};
  NPC->ApplyAnimSetList({Base});
  // The interaction's sets come after the base list, as the custom sets do, so that cleaning up
  // leaves the base as it was.
  ASSERT_EQ(NPC->Mesh->AnimSets, TArray<UAnimSet*>({Base, Interaction}));
  const DWORD Key = GetAnimInputKey(FName(TEXT("//SmartObjectInteraction")));
  FAnimBlackboard& Inputs = *NPC->GetAnimationInputBlackboard();
  FAnimBlackboard& Outputs = *NPC->GetAnimationOutputBlackboard();
  const INT In = Inputs.FindOrAdd(Key, 16, nullptr);
  // This output entry has 12 bytes, because the done report is at byte 8, behind the busy bit in
  // the first byte.
  const INT Out = Outputs.FindOrAdd(Key, 12, nullptr);
  ASSERT_NE(In, INDEX_NONE);
  ASSERT_NE(Out, INDEX_NONE);
  const QWORD Reference = 0x1234;
  memcpy(Inputs.Get<BYTE>(In) + 4, &Reference, sizeof(Reference));
  // Each of the first three cases fails one condition: not disabled, still busy, or not reported
  // done. The fourth meets all three and must stay last, as it removes what the others need to
  // find.
  struct FCase {
    DWORD InputFlags;
    BYTE OutputFirst;
    BYTE OutputDone;
    UBOOL bCleared;
  };
  // Enabled, still busy (first byte bit 0) or not reported done (byte +8 bit 0): kept.
  for (const FCase& Case : {FCase{0, 0, 1, FALSE}, FCase{1, 1, 1, FALSE}, FCase{1, 0, 0, FALSE}, FCase{1, 0, 1, TRUE}}) {
    memcpy(Inputs.Get<BYTE>(In) + 12, &Case.InputFlags, sizeof(DWORD));
    Outputs.Get<BYTE>(Out)[0] = Case.OutputFirst;
    Outputs.Get<BYTE>(Out)[8] = Case.OutputDone;
    // A call that finds a condition missing changes nothing, so the same entries serve for the
    // next case.
    NPC->CleanUpSOSubtree();
    EXPECT_EQ(NPC->mSOSubAnimTreeSets.Num(), Case.bCleared ? 0 : 1) << Case.InputFlags << Case.OutputFirst << Case.OutputDone;
  }
  EXPECT_EQ(NPC->Mesh->AnimSets, TArray<UAnimSet*>({Base}));
  QWORD Cleared = 1;
  memcpy(&Cleared, Inputs.Get<BYTE>(In) + 4, sizeof(Cleared));
  EXPECT_EQ(Cleared, 0u);
}

TEST_F(NPCAnimComponentTest, TheAnimationControlModeSwitchesTheNavigationModeAndOtherModesChangeNothing) {
  // Reads the component's flag afresh at each call, so it shows the mode after the latest switch.
  const auto Navigation = [this] { return (Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_AnimNavigation) != 0; };
  NPC->SetAnimationControlMode(1);
  EXPECT_TRUE(Navigation());
  NPC->SetAnimationControlMode(0);
  EXPECT_FALSE(Navigation()) << "the animation follows the smart object";
  // Called while the mode is off, which it must stay. Mode 1 switches navigation on and mode 0
  // off; mode 2 does neither.
  NPC->SetAnimationControlMode(2);
  EXPECT_FALSE(Navigation());
  NPC->SetAnimationControlMode(1);
  EXPECT_TRUE(Navigation());
}

// Sends three notifies for the same sequence through the pawn, so the class or the name of the
// notify decides whether it counts as an end.
TEST_F(NPCAnimComponentTest, AnAnimationsEndReachesTheComponentThroughThePawnsAnimationEvents) {
  UAnimSet* Set = ConstructObject<UAnimSet>(NPC);
  UAnimSequence* Wave = Set->AddSequence(FName(TEXT("Wave")));
  Component->mRequestedAnimName = Wave->SequenceName;
  FAnimNotifyEventRecord Record;
  Record.Sequence = Wave;
  // A notify of another kind is not an end.
  Component->mAnimPending = TRUE;
  // The sequence is the requested one, so only the class of the notify keeps this from being taken
  // as its end.
  NPC->OnAnimationEvent(Record, ConstructObject<UAnimNotify_OnAnimPlayEvent>(NPC));
  EXPECT_TRUE(Component->mAnimPending);
  NPC->OnAnimationEvent(Record, ConstructObject<UAnimNotify_OnAnimEndEvent>(NPC));
  EXPECT_FALSE(Component->mAnimPending);
  // The loop-end notify by its name.
  Component->mAnimPending = TRUE;
  // A general animation event has no class of its own for the end of a loop, so here the event's
  // name is compared.
  Record.EventName = FName(TEXT("OnAnimLoopEnd"));
  NPC->OnAnimationEvent(Record, ConstructObject<UAnimNotify_AnimationEvent>(NPC));
  EXPECT_FALSE(Component->mAnimPending);
}

TEST(NPCRootRotationBlendTest, TheWeightBlendsTheRootRotationTowardNoneTheShortWay) {
  // The sine and cosine of 45 degrees, the half angle of a quarter turn. (0, 0, Half, Half) is
  // thus a turn of 90 degrees about Z.
  const FLOAT Half = appSqrt(0.5f);
  struct FCase {
    FQuat Rotation;
    FLOAT Weight;
    // |W| of the result: cos of half the rotation left.
    FLOAT AbsW;
  } Cases[] = {
      {FQuat(0.f, 0.f, Half, Half), 1.f, Half},
      {FQuat(0.f, 0.f, Half, Half), 0.f, 1.f},
      {FQuat(0.f, 0.f, Half, Half), 0.5f, appCos(PI / 8.f)},
      // The same quarter turn from the other side of the sphere blends the same.
      {FQuat(0.f, 0.f, -Half, -Half), 0.5f, appCos(PI / 8.f)},
      // Nothing left to normalise: none.
      {FQuat(0.f, 0.f, 0.f, 0.f), 1.f, 1.f},
  };
  for (const FCase& Case : Cases) {
    // The weight is the part of the rotation that is kept. Half of 90 degrees leaves 45, and W is
    // the cosine of half of that, cos(PI / 8) or about 0.924.
    const FQuat Result = BlendRootRotationWithIdentity(Case.Rotation, Case.Weight);
    // The result must have unit length, even for the zero quaternion, which can't be normalised
    // and gives no rotation instead.
    EXPECT_NEAR(Result.SizeSquared(), 1.f, 1e-5f);
    // A quaternion and its negative are the same rotation, so W is compared without its sign.
    EXPECT_NEAR(Abs(Result.W), Case.AbsW, 1e-5f) << "weight " << Case.Weight;
  }
}

}  // namespace
