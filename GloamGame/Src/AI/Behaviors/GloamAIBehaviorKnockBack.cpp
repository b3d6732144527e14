/*
 * Three behaviours for an NPC knocked off its feet: falling, being knocked back, and hitting a
 * wall on the way. A fall watches the ground and sends the NPC a landing override when it gets
 * near. A knock-back works out direction and level from its override event, plays the matching
 * animation and turns the pawn to fit the push. If a physical hit reports a wall meanwhile, the
 * animation is cut short and the hit-wall behaviour runs as a child, followed by the unbalanced
 * one. Parents follow their children through OnBehaviorEnded, and the event handlers answer 0 to
 * let an override through and 2 to refuse it.
 */
#include "Behaviors/GloamAIBehaviorKnockBack.h"
#include "Behaviors/GloamAIBehaviorUnbalanced.h"

#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAINPCObjects.h"
#include "GloamBarkParams.h"
#include "GloamCustomAction.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "UnAnimSequence.h"
#include "UnBoneAtom.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnMatrix.h"
#include "UnObjPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnRotator.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamAIBehaviorFall) {
  CONFIG(AI);
  PROPERTY(mFallRequest, CPF_Transient);
  PROPERTY_INT(mFallFlags);
}

IMPLEMENT_CLASS(UGloamAIBehaviorKnockBack) {
  CONFIG(AI);
  PROPERTY(mRemainingTurn);
  PROPERTY(mKnockBackLevel);
  PROPERTY(mKnockBackDirection);
  PROPERTY(mImpulse);
  PROPERTY_INT(mKnockBackOptions);
  PROPERTY(mPlayAnimBehavior, CPF_Transient);
  PROPERTY(mHitWallBehavior, CPF_Transient);
  PROPERTY(mUnbalancedBehavior, CPF_Transient);
  PROPERTY(mWallNormal);
  PROPERTY(mPhysicalHitListener, CPF_Transient);
  // Both come from the config. mTurnRate is in radians per second and mMaxTurnAngle in degrees, as
  // UpdateTurn and ComputeRemainingTurn convert them.
  PROPERTY(mTurnRate, CPF_Config);
  PROPERTY(mMaxTurnAngle, CPF_Config);
  // Registered by name because Start binds the listener's delegate to the name OnPhysicalHit.
  // Rename one and the other must follow.
  NATIVE(OnPhysicalHit);
}

IMPLEMENT_CLASS(UGloamAIBehaviorHitWall) {
  CONFIG(Engine);
  PROPERTY(mPlayAnimBehavior, CPF_Transient);
  PROPERTY(mUnbalancedBehavior, CPF_Transient);
  PROPERTY(mWallNormal);
}

namespace {

// The trace flags of the fall's ground check.
constexpr DWORD FallGroundTraceFlags = 8397023;
// The fall animation: the shared request's code, and the landing override the NPC sends itself.
constexpr INT FallRequestCode = 11;
constexpr BYTE LandingOverrideType = 67;
// Overrides a fall lets through: a knock-out and the landing.
constexpr BYTE FallKnockOutType = 62;
// Overrides a knock-back refuses, and another knock-back.
constexpr BYTE KnockBackRefusedTypeA = 59;
constexpr BYTE KnockBackRefusedTypeB = 72;
constexpr BYTE KnockBackType = 61;
// The knock-back bark: category 2, kind 2 in context 1, option byte 4.
constexpr BYTE KnockBackBarkCategory = 2;
constexpr BYTE KnockBackBarkContext = 1;
constexpr BYTE KnockBackBarkOption = 4;
// A source moving against the push faster than this (units per second) knocks harder; a wall hit
// is one the pawn runs into faster than this.
constexpr FLOAT StrongPushSpeed = 10.f;
constexpr FLOAT WallImpactSpeed = 10.f;
// How far ahead the pawn's acceleration counts in the wall test (seconds).
constexpr FLOAT WallImpactLookAhead = 0.033333335f;
// Side sectors of a push or a wall: 45 and 135 degrees.
constexpr FLOAT SideAngle = 0.7853982f;
// Together the two limits cut the circle into four quarters: ahead up to 45 degrees either way,
// the sides from there to 135, and behind beyond that.
constexpr FLOAT BehindAngle = 2.3561945f;
// The turn's unit factors, as the animation data was tuned with them.
constexpr FLOAT RadiansToUnits = 10430.21875f;
// The inverse of RadiansToUnits, so an angle measured with one and applied with the other keeps
// its size: 16384 units become 1.57082 and turn back into 16384. Change one and the other has to
// change with it.
constexpr FLOAT UnitsToRadians = 9.5875264e-5f;
// This one is 32768 divided by pi. It is used just for pushing the target off the source's course.
constexpr FLOAT ClampRadiansToUnits = 10430.378f;
constexpr FLOAT DegreesToRadians = 3.1415927f * 0.0055555557f;

// The knock-back entries, level by level, for a push ahead, left, right and behind.
constexpr INT KnockBackAnimIDs[2][4] = {{80, 78, 79, 77}, {84, 82, 83, 81}};
// A mirrored NPC's direction: ahead and behind swap, and left and right.
constexpr BYTE MirroredDirection[4] = {3, 2, 1, 0};

// A signed angle of a vector in the pawn's frame: 0 when it points against the pawn's forward
// axis, positive toward its left.
FLOAT SideAngleOf(const AGloamPawn_NPC* _Pawn, const FVector& _V) {
  FVector X, Y, Z;
  FRotationMatrix(_Pawn->Rotation).GetAxes(X, Y, Z);
  // Both parts are negated, so a vector straight against the forward axis gives 0, one pointing to
  // the pawn's left gives +90 degrees, and one along the forward axis gives 180 either way.
  return atan2f(-(_V | Y), -(_V | X));
}

UGloamCustomAction* PawnAnimation(const AGloamPawn_NPC* _Pawn, INT _ID) {
  // Entry 0 stands for "no animation": GetKnockBackAnimID returns it for a direction or level
  // outside its table, and it ends up as null here.
  if (!_Pawn || _ID <= 0 || _ID >= _Pawn->mAnimationTable.Num()) return nullptr;
  return _Pawn->mAnimationTable(_ID);
}

INT YawOf(const FVector& _V) { return _V.Rotation().Yaw; }

// The horizontal movement of the root over the whole of the animation's first sequence, in
// world space; zero when the mesh lacks the sequence.
FVector RootMotionOf(const AGloamPawn_NPC* _Pawn, UGloamCustomAction* _Animation) {
  if (!_Pawn->Mesh || _Animation->Anims.Num() == 0) return FVector();
  UAnimSequence* Sequence = _Pawn->Mesh->FindAnimSequence(_Animation->Anims(0).AnimName);
  if (!Sequence) return FVector();
  FBoneAtom Start, End;
  // Track 0 is sampled at the start and at the end, so what counts is the net movement and not the
  // path between.
  if (!Sequence->SampleTrack(0, 0.f, FBoneAtom::Identity, Start) ||
      !Sequence->SampleTrack(0, Sequence->SequenceLength, FBoneAtom::Identity, End))
    return FVector();
  FVector Movement = End.Translation - Start.Translation;
  Movement.Z = 0.f;
  // The sampled movement is relative to the pawn, so the pawn's rotation carries it into the
  // world, where it can be compared with the push.
  return FRotationMatrix(_Pawn->Rotation).TransformNormal(Movement);
}

UBOOL IsNPCSource(const UGloamAIEventOverride* _Event) {
  return _Event && _Event->mSource && _Event->mSource->IsA(AGloamPawn_NPC::StaticClass());
}

}  // namespace

UClass* GetUnbalancedBehaviorClass() { return UGloamAIBehaviorUnbalanced::StaticClass(); }

// -- Fall -------------------------------------------------------------------------------------------

FLOAT UGloamAIBehaviorFall::GetGroundDistance() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  UWorld* World = Pawn ? Pawn->GetWorld() : nullptr;
  // Without a world the answer is the same as for a line that meets no ground.
  if (!World) return GroundCheckReach;
  const FLOAT HalfHeight = Pawn->CylinderComponent ? Pawn->CylinderComponent->CollisionHeight : 0.f;
  const FVector Start = Pawn->Location;
  // The line starts at the pawn's centre, so the half height is added to make it reach
  // GroundCheckReach below the feet.
  const FVector End = Start - FVector(0.f, 0.f, HalfHeight + GroundCheckReach);
  FCheckResult Hit(1.f);
  // A clear line found no ground.
  if (World->SingleLineCheck(Hit, Pawn, End, Start, FallGroundTraceFlags)) return GroundCheckReach;
  // Measured from the feet: a centre at 300 with a half height of 80 over ground at 100 gives 120.
  return Pawn->Location.Z - HalfHeight - Hit.Location.Z;
}

void UGloamAIBehaviorFall::Start() {
  UGloamAIBehaviorOverride::Start();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) {
    OnCompleted(1);
    return;
  }
  // The kind of fall is settled once, here. A high fall plays the fall animation and can send the
  // landing; a low one just waits in Update until the pawn stops falling.
  if (GetGroundDistance() >= Pawn->mFallCheckDistance) {
    mFallFlags |= FALLFLAG_High;
  } else {
    mFallFlags &= ~FALLFLAG_High;
  }
  if (!(mFallFlags & FALLFLAG_High)) return;
  // The code goes into the shared request before the action request is queued, so the right
  // animation is already named when the queue is worked.
  if (FGloamNPCSharedRequest* Shared = Pawn->mAnimComponent ? NPCAnimGetSharedRequest(Pawn->mAnimComponent) : nullptr) {
    Shared->mCode = FallRequestCode;
    Shared->mValue = 0;
    Shared->mbStarted = 0;
  }
  auto* Request = ConstructObject<UGloamPawnARAnimActionRequest>(Pawn);
  mFallRequest = Request;
  Pawn->AddActionRequestListenerPair(this, this);
  // A request that was not queued is forgotten at once, so LeaveFallRequest has nothing to leave
  // later.
  if (!Request->QueueOn(Pawn)) mFallRequest = nullptr;
}

UBOOL UGloamAIBehaviorFall::Update(FLOAT /*_DeltaTime*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return FALSE;
  // Tested before the physics, so that a high fall sends its landing while the pawn is still in
  // the air. A pawn that stops falling without coming through here ends the behaviour with no
  // landing event.
  if ((mFallFlags & FALLFLAG_High) && GetGroundDistance() < LandingDistance) {
    Land();
    return TRUE;
  }
  if (Pawn->Physics == PHYS_Falling) return FALSE;
  OnCompleted(1);
  return TRUE;
}

// Needs a pawn, which Update has checked. The event goes out while the fall is still the running
// behaviour, so HandleOverrideEvent has to let the landing type through, or the fall would refuse
// its own landing.
void UGloamAIBehaviorFall::Land() {
  AGloamPawn_NPC* Pawn = GetPawn();
  auto* Landing = ConstructObject<UGloamAIEventOverride>(UObject::GetTransientPackage());
  Landing->InitEvent(Pawn, LandingOverrideType, Pawn->Location, Pawn->mRoomLocation, Pawn->GetCurrentRoomId());
  Pawn->mDeathMode = 0;
  Pawn->SendOverrideEvent(Landing);
  OnCompleted(1);
}

// A null event is refused here along with the unlisted types; the knock-back lets a null event
// through.
INT UGloamAIBehaviorFall::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  if (_Event && (_Event->mType == FallKnockOutType || _Event->mType == LandingOverrideType)) return 0;
  return 2;
}

void UGloamAIBehaviorFall::LeaveFallRequest(BYTE _Mode) {
  UGloamPawnARAnimActionRequest* Request = mFallRequest;
  // Cleared before Leave is called, so a listener call that comes back during it no longer matches
  // and does nothing.
  mFallRequest = nullptr;
  if (Request) Request->Leave(_Mode);
}

void UGloamAIBehaviorFall::Complete(INT _Result) {
  if (IsEnded()) return;
  // The request is left with mode 1 when the fall is cut short from outside. OnCompleted uses mode
  // 0 for a fall that ends by itself.
  LeaveFallRequest(1);
  if (mSubBehavior) mSubBehavior->Complete(0);
  UGloamAIBehavior::Complete(_Result);
}

void UGloamAIBehaviorFall::OnCompleted(INT _Result) {
  if (!IsSucceeded()) LeaveFallRequest(0);
  UGloamAIBehaviorOverride::OnCompleted(_Result);
}

void UGloamAIBehaviorFall::OnRequestedActionEnded(UObject* _Request) {
  if (_Request && _Request == mFallRequest) mFallRequest = nullptr;
}

void UGloamAIBehaviorFall::OnRequestedActionCancelled(UObject* _Request) { OnRequestedActionEnded(_Request); }

void UGloamAIBehaviorFall::OnRequestedActionWillNotPlay(UObject* _Request) {
  // Compared with the stored request because the listener is registered on the pawn and may hear
  // of requests that are not this fall's.
  if (!_Request || _Request != mFallRequest) return;
  // The NPC does not keep a bark without its animation.
  if (mBarkRequest && mBarkRequest == mFallRequest->mBarkRequest) {
    UGloamBarkRequestBase* Bark = mBarkRequest;
    // Cleared before the cancel, so anything the bark calls back finds it already gone.
    mBarkRequest = nullptr;
    Bark->Cancel(TRUE);
  }
  mFallRequest = nullptr;
}

// -- Knock-back -------------------------------------------------------------------------------------

void UGloamAIBehaviorKnockBack::GoTo(INT _State) {
  // Asking for the current state does nothing, so its entry code is not run a second time.
  if (GetState() != _State) ChangeState(_State, TRUE);
}

void UGloamAIBehaviorKnockBack::Start() {
  // Made on the first start and kept by End, so later starts of the same pooled behaviour reuse
  // it. After an Abort a new one is made.
  if (!mPhysicalHitListener) {
    mPhysicalHitListener = ConstructObject<UGloamPawn_NPCPhysicalHitListener>(UObject::GetTransientPackage());
    mPhysicalHitListener->__OnPhysicalHit__Delegate = FScriptDelegate(this, FName(TEXT("OnPhysicalHit")));
  }
  // Added before the base start, so hits are heard from the moment the knock-back state can run.
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->AddPhysicalHitListener(mPhysicalHitListener);
  UGloamAIBehaviorOverride::Start();
}

void UGloamAIBehaviorKnockBack::End() {
  // The listener stays with the pooled behaviour for its next start.
  if (AGloamPawn_NPC* Pawn = GetPawn(); Pawn && mPhysicalHitListener) Pawn->RemovePhysicalHitListener(mPhysicalHitListener);
  mPlayAnimBehavior = nullptr;
  UGloamAIBehaviorOverride::End();
}

void UGloamAIBehaviorKnockBack::Abort() {
  UGloamAIBehavior::Abort();
  UnregisterAsBehaviorListener();
  // Unlike End, this drops the listener altogether. A pawn that is being destroyed is left alone
  // and just the reference is cleared.
  if (mPhysicalHitListener) {
    AGloamPawn_NPC* Pawn = GetPawn();
    if (Pawn && !Pawn->IsPendingKillActor()) Pawn->RemovePhysicalHitListener(mPhysicalHitListener);
    mPhysicalHitListener = nullptr;
  }
  mPlayAnimBehavior = nullptr;
}

INT UGloamAIBehaviorKnockBack::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  if (!_Event) return 0;
  switch (_Event->mType) {
    case KnockBackRefusedTypeA:
    case KnockBackRefusedTypeB:
      return 2;
    case KnockBackType: {
      // A new knock-back is weighed against the current one only while that one is still playing.
      // In the other states it is let through.
      if (GetState() != STATE_KnockBack) return 0;
      // Starting values for the case without a pawn, where ComputeDirectionAndLevel leaves both
      // untouched.
      BYTE Direction = DIRECTION_Behind;
      BYTE Level = 0;
      ComputeDirectionAndLevel(_Event, Direction, Level);
      // A new push takes over when it is stronger, or when both are level 1 and it comes from
      // another side. Level 1 over level 0 passes; level 0 over level 0 is refused whatever its
      // direction.
      const UBOOL bStronger = Level > mKnockBackLevel;
      const UBOOL bOtherSide = Level == 1 && mKnockBackLevel == 1 && Direction != mKnockBackDirection;
      return bStronger || bOtherSide ? 0 : 2;
    }
    default:
      return 0;
  }
}

void UGloamAIBehaviorKnockBack::Complete(INT _Result) {
  if (IsEnded()) return;
  if (mPlayAnimBehavior) {
    mPlayAnimBehavior->Complete(0);
    // The animation stopped at once, so there is no later end to wait for and the behaviour can be
    // completed here.
    if (mPlayAnimBehavior->IsSucceeded()) {
      mPlayAnimBehavior = nullptr;
      if (mSubBehavior) mSubBehavior->Complete(0);
      UGloamAIBehavior::Complete(_Result);
      GoTo(STATE_Done);
      return;
    }
  } else if (mUnbalancedBehavior) {
    mUnbalancedBehavior->Complete(0);
  } else if (mHitWallBehavior) {
    mHitWallBehavior->Complete(0);
  } else {
    // No child of its own is running, so the base completes it directly and no state change is
    // needed.
    if (mSubBehavior) mSubBehavior->Complete(0);
    UGloamAIBehavior::Complete(_Result);
    return;
  }
  // The child was asked to stop and may take a while. Ended handles no calls, so nothing happens
  // until OnBehaviorEnded moves on to Done, whose update reports the end.
  GoTo(STATE_Ended);
  MarkEnded();
}

FVector UGloamAIBehaviorKnockBack::GetPushVector() const {
  if (mKnockBackOptions & KNOCKBACKOPT_UseImpulse) return mImpulse;
  return mOverrideEvent ? mOverrideEvent->mHit.HitNormal : FVector();
}

void UGloamAIBehaviorKnockBack::ComputeDirectionAndLevel(UGloamAIEventOverride* _Event, BYTE& _Direction,
                                                         BYTE& _Level) const {
  AGloamPawn_NPC* Pawn = GetPawn();
  // Both outputs stay as the caller set them, so callers must fill them in beforehand.
  if (!Pawn || !_Event) return;
  const FVector Push = (mKnockBackOptions & KNOCKBACKOPT_UseImpulse) ? mImpulse : _Event->mHit.HitNormal;
  // A given direction counts only as long as no impulse is used; an impulse always has its
  // direction worked out.
  if ((mKnockBackOptions & KNOCKBACKOPT_DirectionGiven) && !(mKnockBackOptions & KNOCKBACKOPT_UseImpulse)) {
    _Direction = mKnockBackDirection;
  } else {
    // The result names the side the push comes from: one toward the pawn's left gives +90 degrees
    // and DIRECTION_Right. Exactly 45 degrees still counts as ahead, and exactly 135 as a side.
    const FLOAT Angle = SideAngleOf(Pawn, Push);
    if (fabsf(Angle) > BehindAngle) _Direction = DIRECTION_Behind;
    else if (Angle > SideAngle) _Direction = DIRECTION_Right;
    else if (Angle < -SideAngle) _Direction = DIRECTION_Left;
    else _Direction = DIRECTION_Ahead;
  }
  // A level set beforehand wins. Otherwise a moving source decides by its speed against the push:
  // a push of (1, 0, 0) and a velocity of (-50, 0, 0) give 50, above 10, so level 1. A push
  // without a source is level 1 as well.
  if (mKnockBackOptions & KNOCKBACKOPT_LevelGiven) {
    _Level = mKnockBackLevel;
  } else if (_Event->mSource) {
    // The hero's movement-state test is not answered here: the speed test decides alone.
    _Level = -(Push | _Event->mSource->Velocity) > StrongPushSpeed ? 1 : 0;
  } else {
    _Level = 1;
  }
}

INT UGloamAIBehaviorKnockBack::GetKnockBackAnimID(BYTE _Direction, BYTE _Level) const {
  if (_Level > 1 || _Direction > DIRECTION_Behind) return 0;
  const AGloamPawn_NPC* Pawn = GetPawn();
  // Mirroring applies to level 0 alone. A push from the left, direction 1, becomes 2 and picks
  // entry 79 instead of 78.
  if (_Level == 0 && Pawn && Pawn->mNPCKind == MirroredKind) _Direction = MirroredDirection[_Direction];
  return KnockBackAnimIDs[_Level][_Direction];
}

UGloamCustomAction* UGloamAIBehaviorKnockBack::GetKnockBackAnimation() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return nullptr;
  UGloamCustomAction* Animation = PawnAnimation(Pawn, GetKnockBackAnimID(mKnockBackDirection, mKnockBackLevel));
  if (!Animation || !(mKnockBackOptions & KNOCKBACKOPT_PrivateAnimation)) return Animation;
  auto* Copy = ConstructObject<UGloamCustomAction>(UGloamCustomAction::StaticClass(), Pawn, NAME_None, RF_NoFlags,
                                                   Animation);
  if (!Copy) return Animation;
  // Keeps the link to the table's own animation, since the copy is a separate object.
  Copy->Template = Animation;
  // The copy plays its first animation without the template's second timing.
  static_assert(offsetof(FCustomActionAnim, Value2) == 4 * sizeof(DWORD), "the fifth word of an entry");
  // Changed on the copy, because the table's animation is shared by whatever else plays it.
  if (Copy->Anims.Num() > 0) Copy->Anims(0).Value2 = 0.f;
  return Copy;
}

void UGloamAIBehaviorKnockBack::StartBark(BYTE _Option2) {
  // A knock-back caused by another NPC goes without a bark, and mBarkRequest is left as it was.
  if (IsNPCSource(mOverrideEvent)) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  FGloamBarkParams Params;
  Params.ExchangeRole = KnockBackBarkCategory;
  Params.SetKindTwo(KnockBackBarkContext);
  Params.PriorityType = KnockBackBarkOption;
  Params.TimingType = _Option2;
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, Pawn, this);
  mBarkRequest = Request;
  // A refused bark is dropped, so the child behaviour is not handed one that will not be said.
  if (Request && !Request->Submit()) mBarkRequest = nullptr;
}

void UGloamAIBehaviorKnockBack::EnterKnockBack() {
  // Goes straight to the unbalanced state, without animation, damage or a level being worked out.
  if (mKnockBackOptions & KNOCKBACKOPT_UnbalancedOnly) {
    GoTo(STATE_Unbalanced);
    return;
  }
  AGloamPawn_NPC* Pawn = GetPawn();
  if (mOverrideEvent) {
    // Only 0 and 1 are rows of the table: any other value leaves the level to the behaviour.
    const BYTE Param = mOverrideEvent->mBehaviorParam;
    mKnockBackLevel = Param <= 1 ? Param : LevelWorkedOut;
    if (Param <= 1) {
      mKnockBackOptions |= KNOCKBACKOPT_LevelGiven;
    } else {
      mKnockBackOptions &= ~KNOCKBACKOPT_LevelGiven;
    }
    // Must come before the animation is fetched below, which is looked up by exactly this
    // direction and level.
    ComputeDirectionAndLevel(mOverrideEvent, mKnockBackDirection, mKnockBackLevel);
    if (Pawn && Pawn->mDamageSystem) Pawn->mDamageSystem->SubtractHealth(mOverrideEvent->mStrength);
  }
  // Started before the animation behaviour is set up, because that one is handed the bark request.
  StartBark(1);
  auto* Play = Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()));
  if (Play) {
    Play->Init(mController);
    Play->mBarkRequest = mBarkRequest;
    Play->mAnimation = GetKnockBackAnimation();
    mPlayAnimBehavior = StartSubBehavior(Play) ? Play : nullptr;
  }
  // Comes after the animation is started, so that the turn is measured on the very animation being
  // played and no second private copy is made for it.
  ComputeRemainingTurn();
}

void UGloamAIBehaviorKnockBack::ComputeRemainingTurn() {
  mRemainingTurn = 0.f;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !mOverrideEvent) return;
  UGloamCustomAction* Animation =
      mPlayAnimBehavior && mPlayAnimBehavior->mAnimation ? mPlayAnimBehavior->mAnimation : GetKnockBackAnimation();
  if (!Animation || Animation->Anims.Num() == 0) return;
  // The direction in which the animation itself carries the pawn. The remaining turn is what
  // brings this into line with the target.
  const INT RootYaw = YawOf(RootMotionOf(Pawn, Animation));
  INT Target = YawOf(-GetPushVector());
  if (AActor* Source = mOverrideEvent->mSource) {
    FVector Course = Source->Velocity;
    Course.Z = 0.f;
    // The signed angle from the source's course to the target, in radians.
    const FLOAT Off = FRotator::NormalizedAxisDelta(Target, YawOf(Course)) * UnitsToRadians;
    const FLOAT MaxOff = mMaxTurnAngle * DegreesToRadians;
    // Pushed out to exactly MaxOff from the source's course, on the side it already lies.
    if (fabsf(Off) < MaxOff) {
      // With a limit of 30 degrees and a target 3000 units off the course, Off is 0.2876 and
      // MaxOff 0.5236. The target gains 2461 units and ends at 5461, which is 30 degrees. A target
      // exactly on the course is pushed to the positive side.
      const FLOAT Sign = Off >= 0.f ? 1.f : -1.f;
      Target += (INT)((Sign * MaxOff - Off) * ClampRadiansToUnits);
    }
  }
  mRemainingTurn = FRotator::NormalizedAxisDelta(Target, RootYaw) * UnitsToRadians;
}

void UGloamAIBehaviorKnockBack::UpdateTurn(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  // The exact test against zero works because the last step takes off precisely what is left.
  if (!Pawn || mRemainingTurn == 0.f) return;
  const FLOAT Step = _DeltaTime * mTurnRate;
  // At most one step in either direction: at 3 radians per second and 0.1 seconds the step is 0.3,
  // so a turn of 0.5 leaves 0.2 and the next update finishes it.
  const FLOAT Turn = Clamp(mRemainingTurn, -Step, Step);
  mRemainingTurn -= Turn;
  const FRotator Current = Pawn->Rotation;
  // Built on the pawn's current yaw at each update, so the turn adds to whatever other rotation
  // has happened since.
  Pawn->DesiredRotation =
      FRotator(Current.Pitch, FRotator::NormalizeAxis(Current.Yaw + (INT)(Turn * RadiansToUnits)), Current.Roll);
  Pawn->RotationRate.Yaw = (INT)(mTurnRate * RadiansToUnits * (mRemainingTurn > 0.f ? 1.f : -1.f));
}

void UGloamAIBehaviorKnockBack::OnPhysicalHit(AActor* _HitActor, UPrimitiveComponent* /*_HitComponent*/,
                                              FVector /*_HitLocation*/, FVector _HitNormal) {
  AGloamPawn_NPC* Pawn = GetPawn();
  // Hits count only while the pawn is being thrown. Once the hit-wall state is entered, further
  // contacts are ignored.
  if (!_HitActor || !Pawn || IsEnded() || GetState() != STATE_KnockBack) return;
  // Negative when the pawn moves into the surface: a velocity of (-50, 0, 0) against a normal of
  // (1, 0, 0) gives -50, which passes. Acceleration is counted in, so a pawn just being pushed
  // into the wall can qualify before its velocity shows it.
  const FLOAT Impact = (Pawn->Velocity + Pawn->Acceleration * WallImpactLookAhead) | _HitNormal;
  if (!(-Impact > WallImpactSpeed)) return;
  // Flag and normal are set before the animation is completed, because OnBehaviorEnded reads the
  // flag to choose the next state and EnterHitWall reads the normal.
  mKnockBackOptions |= KNOCKBACKOPT_WallHit;
  mWallNormal = _HitNormal;
  // Its end leads to the hit-wall state.
  if (mPlayAnimBehavior) {
    mPlayAnimBehavior->Complete(0);
  } else {
    GoTo(STATE_HitWall);
  }
}

void UGloamAIBehaviorKnockBack::EnterUnbalanced() {
  UClass* Class = GetUnbalancedBehaviorClass();
  UGloamAIBehavior* Unbalanced = Class ? MakePooledBehavior(Class) : nullptr;
  if (Unbalanced) {
    Unbalanced->Init(mController);
    mUnbalancedBehavior = StartSubBehavior(Unbalanced) ? Unbalanced : nullptr;
  }
  StartBark(0);
  if (mUnbalancedBehavior) {
    // The bark starts after the child here, so it is handed over afterwards and not before the
    // start as for the animation.
    mUnbalancedBehavior->mBarkRequest = mBarkRequest;
  } else {
    // Nothing to stand up with: the knock-back is over.
    GoTo(STATE_Done);
  }
}

void UGloamAIBehaviorKnockBack::EnterHitWall() {
  // The flag has done its work. Left set, it would send the end of a later animation back into
  // this state.
  mKnockBackOptions &= ~KNOCKBACKOPT_WallHit;
  auto* HitWall = Cast<UGloamAIBehaviorHitWall>(MakePooledBehavior(UGloamAIBehaviorHitWall::StaticClass()));
  if (!HitWall) return;
  HitWall->Init(mController);
  // Set before the child starts, since its animation and the pawn's rotation are chosen from the
  // normal.
  HitWall->mWallNormal = mWallNormal;
  mHitWallBehavior = StartSubBehavior(HitWall) ? HitWall : nullptr;
  if (!mHitWallBehavior) GoTo(STATE_Done);
}

UBOOL UGloamAIBehaviorKnockBack::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  const UBOOL bEnter = _Kind == GloamFSMCall_Enter;
  const UBOOL bUpdate = _Kind == GloamFSMCall_Update;
  switch (_State) {
    case STATE_KnockBack:
      if (bEnter) EnterKnockBack();
      if (bUpdate) UpdateTurn(_DeltaTime);
      return bEnter || bUpdate;
    case STATE_Unbalanced:
      if (bEnter) EnterUnbalanced();
      return bEnter;
    case STATE_HitWall:
      if (bEnter) EnterHitWall();
      return bEnter;
    case STATE_Ended:
      return FALSE;
    case STATE_Done:
      // Reported from an update and not on entry, so the change into Done is complete before the
      // behaviour ends.
      if (bUpdate) OnCompleted(1);
      return bUpdate;
    default:
      return UGloamAIBehaviorOverride::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

void UGloamAIBehaviorKnockBack::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  if (_Behavior && _Behavior == mPlayAnimBehavior) {
    // An end asked for from outside comes first, then a wall hit, and the unbalanced state after
    // those. In any other case the knock-back is over.
    mPlayAnimBehavior = nullptr;
    if (IsEnded()) GoTo(STATE_Done);
    else if (mKnockBackOptions & KNOCKBACKOPT_WallHit) GoTo(STATE_HitWall);
    else if (mKnockBackLevel == 1 && (mKnockBackOptions & KNOCKBACKOPT_UnbalancedOnly)) GoTo(STATE_Unbalanced);
    else GoTo(STATE_Done);
  } else if (_Behavior && (_Behavior == mHitWallBehavior || _Behavior == mUnbalancedBehavior)) {
    if (_Behavior == mHitWallBehavior) mHitWallBehavior = nullptr;
    else mUnbalancedBehavior = nullptr;
    // Both children are final steps: whichever of them ends, nothing follows but Done.
    GoTo(STATE_Done);
  }
  UGloamAIBehaviorOverride::OnBehaviorEnded(_Behavior, _EndCode);
}

// -- Hit wall ---------------------------------------------------------------------------------------

void UGloamAIBehaviorHitWall::GoTo(INT _State) {
  if (GetState() != _State) ChangeState(_State, TRUE);
}

void UGloamAIBehaviorHitWall::Start() {
  // The state is set before the base start, and the extra pass is requested so the reaction
  // follows the impact without delay.
  GoTo(STATE_Start);
  if (mController) mController->RequestExtraUpdatePass();
  // The FSM base registers it with the manager.
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorHitWall::End() {
  UGloamAIBehaviorFSM::End();
  Cleanup();
}

void UGloamAIBehaviorHitWall::Abort() {
  UGloamAIBehaviorFSM::Abort();
  Cleanup();
}

void UGloamAIBehaviorHitWall::Complete(INT _Result) {
  if (IsEnded()) return;
  if (mPlayAnimBehavior) {
    mPlayAnimBehavior->Complete(0);
    // If the animation stopped at once its pointer is cleared here. Otherwise OnBehaviorEnded does
    // it, and Done waits for that.
    if (mPlayAnimBehavior->IsSucceeded()) mPlayAnimBehavior = nullptr;
  } else if (mUnbalancedBehavior) {
    mUnbalancedBehavior->Complete(0);
  } else {
    if (mSubBehavior) mSubBehavior->Complete(0);
    UGloamAIBehavior::Complete(_Result);
    return;
  }
  GoTo(STATE_Done);
  MarkEnded();
}

UGloamCustomAction* UGloamAIBehaviorHitWall::GetHitWallAnimation(FRotator& _Rotation) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return nullptr;
  // Pitch and roll become zero, so the pawn stands upright against the wall. Without a pawn the
  // caller's rotation is left as it was.
  _Rotation = FRotator(0, 0, 0);
  const FLOAT Angle = SideAngleOf(Pawn, mWallNormal);
  // The left side is the starting value and what remains when the three tests below fail, for
  // angles under -45 degrees down to -135.
  INT Entry = ANIM_WallLeft;
  INT YawOffset = -16384;
  if (fabsf(Angle) > BehindAngle) {
    Entry = ANIM_WallBehind;
    YawOffset = 0;
  } else if (Angle > SideAngle) {
    Entry = ANIM_WallRight;
    YawOffset = 16384;
  } else if (Angle >= -SideAngle) {
    Entry = ANIM_WallAhead;
    YawOffset = 32768;
  }
  // The offset sets the pawn square to the wall on the side that hit. For a wall ahead of a pawn
  // facing yaw 0 the normal's yaw is 32768; adding 32768 gives 65536, which normalizes to 0, so a
  // pawn already square to the wall does not turn.
  _Rotation.Yaw = FRotator::NormalizeAxis(YawOffset + YawOf(mWallNormal));
  return PawnAnimation(Pawn, Entry);
}

void UGloamAIBehaviorHitWall::EnterAnimation() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) {
    Complete(0);
    return;
  }
  FRotator Rotation = Pawn->Rotation;
  UGloamCustomAction* Animation = GetHitWallAnimation(Rotation);
  // The pawn is snapped round at once, and the same rotation is set as the desired one so that it
  // does not turn back while the animation plays.
  Pawn->SetRotation(Rotation);
  Pawn->SetDesiredRotation(Rotation, FALSE, FALSE, -1.f);
  auto* Play = Animation ? Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()))
                         : nullptr;
  if (Play) {
    Play->mAnimation = Animation;
    Play->Init(mController);
    mPlayAnimBehavior = StartSubBehavior(Play) ? Play : nullptr;
  }
  // Covers a missing table entry, an empty pool and a refused start alike. No child is set at this
  // point, so the reaction ends here instead of waiting.
  if (!mPlayAnimBehavior) Complete(0);
}

UBOOL UGloamAIBehaviorHitWall::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  const UBOOL bEnter = _Kind == GloamFSMCall_Enter;
  const UBOOL bUpdate = _Kind == GloamFSMCall_Update;
  switch (_State) {
    case STATE_Start:
      if (!bEnter) return FALSE;
      // Start passes straight on; the animation is launched by the entry of the next state.
      GoTo(STATE_Animation);
      if (mController) mController->RequestExtraUpdatePass();
      return TRUE;
    case STATE_Animation:
      if (bEnter) EnterAnimation();
      return bEnter;
    case STATE_Unbalanced: {
      if (!bEnter) return FALSE;
      UClass* Class = GetUnbalancedBehaviorClass();
      UGloamAIBehavior* Unbalanced = Class ? MakePooledBehavior(Class) : nullptr;
      if (Unbalanced) {
        Unbalanced->Init(mController);
        mUnbalancedBehavior = StartSubBehavior(Unbalanced) ? Unbalanced : nullptr;
      }
      // Nothing to stand up with: done.
      if (!mUnbalancedBehavior) GoTo(STATE_Done);
      return TRUE;
    }
    case STATE_Done:
      if (!bUpdate) return FALSE;
      // Done may be entered while a child is still stopping. The end is reported only when both
      // pointers are clear, so no child outlives its parent's report.
      if (!mPlayAnimBehavior && !mUnbalancedBehavior) OnCompleted(1);
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

void UGloamAIBehaviorHitWall::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  if (_Behavior && _Behavior == mPlayAnimBehavior) {
    // Ran to its end: on to standing up; completed: the reaction is cut short.
    if (_EndCode == 3) GoTo(STATE_Unbalanced);
    else if (_EndCode == 4) Complete(0);
    mPlayAnimBehavior = nullptr;
  } else if (_Behavior && _Behavior == mUnbalancedBehavior) {
    // Standing up is the last step, so its end is the end of the whole reaction and no further
    // state is needed.
    OnCompleted(1);
    mUnbalancedBehavior = nullptr;
  }
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
}
