#include "GloamNPCNavigationHSM.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawn_NPC.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "KyBot.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"

#include <cmath>

void InitNavigationContext(FGloamNavAnimContext& _Context) {
  _Context.mMovementState = NPCMOVE_Direction;
  _Context.mHasTarget = 0;
  _Context.mbLocomotionA = _Context.mbLocomotionB = _Context.mbLocomotionC = FALSE;
  _Context.mStartDirection[0] = _Context.mStartDirection[1] = _Context.mStartDirection[2] = 0;
  _Context.mStateIdA = 0;
  _Context.mStateIdB = 0;
  _Context.mScale = 1.f;
  _Context.mVectors[0] = FVector(0.f, 0.f, 0.f);
  _Context.mVectors[1] = FVector(0.f, 0.f, 0.f);
  _Context.mHero = GCurrentGameInfo && GCurrentGameInfo->AIManager ? GCurrentGameInfo->AIManager->mHero : nullptr;
  if (_Context.mComponent) _Context.mComponent->mReservedIndex = -1;
  _Context.mFoot = 4;
  _Context.mStepCount = 0;
  _Context.mbLeftFirst = FALSE;
  _Context.mStartLocation = _Context.mGoal = _Context.mAdjustedGoal = FVector(0.f, 0.f, 0.f);
  _Context.mCornerData = FGloamNavCornerData();
  _Context.mStopStride = _Context.mStrideLeft = _Context.mStrideRight = 0.f;
  _Context.mStrideScale = 1.f;
  _Context.mPathMode = 0;
  _Context.mbPlanLocked = _Context.mbHoldPlan = FALSE;
  _Context.mbBlendFlags[0] = _Context.mbBlendFlags[1] = TRUE;
  _Context.mbSlopeSampled = FALSE;
  // Ground queries go to the level's navigation world, when it has one.
  _Context.mNavWorld = nullptr;
  const UWorld* World = _Context.mComponent ? _Context.mComponent->GetWorld() : nullptr;
  if (const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr) _Context.mNavWorld = Info->KynapseWorld;
}

FGloamNPCNavigationRootState::FGloamNPCNavigationRootState(FGameStateMachine& _Machine, QWORD _Context)
    : FGameState(_Machine), mContext(reinterpret_cast<FGloamNavAnimContext*>(_Context)) {}

INT FGloamNPCNavigationRootState::HandleEvent(const FGameStateEvent& _Event) {
  mbHandled = FALSE;
  UBOOL (FGloamNPCNavigationRootState::*const Handlers[5])(const FGameStateEvent&) = {
      &FGloamNPCNavigationRootState::OnGenericNotify, &FGloamNPCNavigationRootState::OnNotify,
      &FGloamNPCNavigationRootState::OnImpact,        &FGloamNPCNavigationRootState::OnRootMotion,
      &FGloamNPCNavigationRootState::OnPathUnchanged,
  };
  for (INT i = 0; i < 5; ++i) {
    if ((this->*Handlers[i])(_Event)) {
      if (mContext) ++mContext->mHandledCounts[i];
      return 1;
    }
  }
  return 0;
}

UBOOL FGloamNPCNavigationRootState::OnGenericNotify(const FGameStateEvent& _Event) {
  const FGloamNPCGenericNotifyEvent* Event = GameStateEventCast<FGloamNPCGenericNotifyEvent>(_Event);
  if (!Event) return FALSE;
  if (mContext) {
    mContext->mNotifySource = Event->mSource;
    mContext->mNotifyRecord = Event->mRecord;
  }
  // The navigation state above learns of the end of what it plays.
  for (FGameState* State = GetChild(); State; State = State->GetChild()) {
    if (auto* Nav = dynamic_cast<FGloamNavState*>(State)) Nav->OnAnimNotify(Event->mRecord.EventName);
  }
  mbHandled = TRUE;
  return TRUE;
}

void FGloamNPCNavigationRootState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (!GetChild() && mContext) _Out = FGameStateTransition::OpenChild(&ConstructGameState<FGloamNavRoot>, reinterpret_cast<QWORD>(mContext));
}

UBOOL FGloamNPCNavigationRootState::OnNotify(const FGameStateEvent& _Event) {
  const FGloamNPCNotifyEvent* Event = GameStateEventCast<FGloamNPCNotifyEvent>(_Event);
  if (!Event) return FALSE;
  if (mContext) {
    if (Event->mbInteger) mContext->mNotifyIntValue = Event->mIntValue;
    else mContext->mNotifyValue = Event->mValue;
  }
  mbHandled = TRUE;
  return TRUE;
}

UBOOL FGloamNPCNavigationRootState::OnImpact(const FGameStateEvent& _Event) {
  const FGloamNPCImpactEvent* Event = GameStateEventCast<FGloamNPCImpactEvent>(_Event);
  if (!Event) return FALSE;
  if (mContext) {
    mContext->mImpactHit = Event->mHit;
    mContext->mImpactInfo = Event->mInfo;
  }
  mbHandled = TRUE;
  return TRUE;
}

UBOOL FGloamNPCNavigationRootState::OnRootMotion(const FGameStateEvent& _Event) {
  const FGloamNPCRootMotionEvent* Event = GameStateEventCast<FGloamNPCRootMotionEvent>(_Event);
  if (!Event) return FALSE;
  if (mContext) {
    mContext->mRootMotionRotation = Event->mRotation;
    mContext->mRootMotionDeltaTime = Event->mDeltaTime;
  }
  if (Event->mTranslation) {
    for (FGameState* State = GetChild(); State; State = State->GetChild()) {
      if (auto* Nav = dynamic_cast<FGloamNavState*>(State)) Nav->FilterRootMotion(*Event->mTranslation);
    }
  }
  mbHandled = TRUE;
  return TRUE;
}

UBOOL FGloamNPCNavigationRootState::OnPathUnchanged(const FGameStateEvent& _Event) {
  if (!GameStateEventCast<FGloamNPCPathUnchangedEvent>(_Event)) return FALSE;
  if (mContext) ++mContext->mPathUnchangedCount;
  mbHandled = TRUE;
  return TRUE;
}

// -- Plans ----------------------------------------------------------------------------------------

FLOAT GetTurnOnSpotRatio(FLOAT _Angle) {
  const FLOAT A = Abs(_Angle);
  const FLOAT Ratio = A >= 0.7853982f ? (A - 0.7853982f) * 0.42441317f * 2.f * 0.33333334f + 0.33333334f : A * 1.2732395f * 0.33f;
  return _Angle < 0.f ? -Ratio : Ratio;
}

FLOAT GetNavStopScale(FLOAT _Distance, FLOAT _StopStride) {
  // Without a stop animation there is no stride to scale.
  return _StopStride > 0.f ? _Distance / _StopStride : 1.f;
}

void PlanNavStrides(FGloamNavAnimContext& _Context, const FVector& _From, const FVector& _Goal, UBOOL _bMustStop,
                    UBOOL _bPassThrough, INT _EndFoot) {
  _Context.mbLeftFirst = _Context.mFoot == 2;
  _Context.mStartLocation = _From;
  _Context.mGoal = _Goal;
  FVector Direction(_Goal.X - _From.X, _Goal.Y - _From.Y, 0.f);
  const FLOAT Distance = Direction.Size();
  const FLOAT SizeSquared = Direction.SizeSquared();
  if (SizeSquared < 1e-8f) Direction = FVector(0.f, 0.f, 0.f);
  else if (SizeSquared != 1.f) Direction /= appSqrt(SizeSquared);
  _Context.mAdjustedGoal = _bMustStop && !_bPassThrough ? _Goal - Direction * _Context.mStopStride : _Goal;
  _Context.mStepCount = 0;
  const FLOAT First = _Context.mbLeftFirst ? _Context.mStrideLeft : _Context.mStrideRight;
  const FLOAT Pair = _Context.mStrideLeft + _Context.mStrideRight;
  if (!_bMustStop || _bPassThrough || Distance >= 0.5f * First + _Context.mStopStride) {
    const FLOAT B = FVector(_Context.mAdjustedGoal.X - _From.X, _Context.mAdjustedGoal.Y - _From.Y, 0.f).Size();
    // No strides to count with: the plan walks at its own rate.
    if (Pair <= 0.f) {
      _Context.mStrideScale = 1.f;
      return;
    }
    const INT C = (INT)(B / Pair);
    FLOAT E, D;
    if (B - C * Pair >= First) {
      _Context.mStepCount = 2 * C + 1;
      E = C * Pair + First;
      D = (C + 1) * Pair;
    } else {
      _Context.mStepCount = 2 * C;
      E = C * Pair;
      D = C * Pair + First;
    }
    if (_EndFoot != 1 && _EndFoot != 2) {
      if (B - E >= D - B) ++_Context.mStepCount;
      else D = E;
    } else {
      const INT Wanted = ((_Context.mFoot == 2 && _EndFoot == 1) || (_Context.mFoot == 3 && _EndFoot == 2)) ? 0 : 1;
      if ((_Context.mStepCount & 1) == Wanted) D = E;
      else ++_Context.mStepCount;
    }
    _Context.mStrideScale = D > 0.f ? B / D : 1.f;
  } else {
    // A stride of 0 cannot be scaled to the distance.
    _Context.mStrideScale = First > 0.f ? Distance / First : 1.f;
  }
}

FLOAT GetNavCornerScale(FLOAT _ArcLength, FLOAT _StrideLeft, FLOAT _StrideRight) {
  const FLOAT Pair = _StrideLeft + _StrideRight;
  if (Pair <= 0.f || _ArcLength <= 0.f) return 1.f;
  // n strides, an even count: n / 2 pairs, or one stride less or more.
  INT N = 2 * (INT)appRound(_ArcLength / Pair);
  if (N < 2) N = 2;
  const FLOAT Pairs = 0.5f * N * Pair;
  const FLOAT Lengths[3] = {Pairs, Pairs - _StrideRight, Pairs + _StrideLeft};
  FLOAT Best = 1.f, BestError = -1.f;
  for (FLOAT Length : Lengths) {
    if (Length <= 0.f) continue;
    const FLOAT Scale = _ArcLength / Length;
    if (BestError < 0.f || Abs(Scale - 1.f) < BestError) {
      BestError = Abs(Scale - 1.f);
      Best = Scale;
    }
  }
  return Best;
}

// -- Shared state steps ----------------------------------------------------------------------------

namespace {

struct FNavAnimEnd {
  INT Anim;
  FName (*Notify)();
};
const FNavAnimEnd GNavAnimEnds[] = {
    {NAVANIM_Turn, &NPCAnimNotify::TurnOnSpotAnimEnd},
    {NAVANIM_Turn, &NPCAnimNotify::PlantTurnAnimEnd},
    {NAVANIM_Idle2Move, &NPCAnimNotify::Idle2MoveAnimEnd},
    {NAVANIM_Move2Idle, &NPCAnimNotify::Move2IdleAnimEnd},
    {NAVANIM_MoveVariety, &NPCAnimNotify::MoveVarietyAnimEnd},
    {NAVANIM_StrafeTransition, &NPCAnimNotify::StrafeMoveTransitionAnimEnd},
    {NAVANIM_Stairs, &NPCAnimNotify::StairsAnimEnd},
    {NAVANIM_FillIn, &NPCAnimNotify::FillInAnimEnd},
};

FName NAME_NavHeadBone() {
  static const FName Name(TEXT("Bone-Head"));
  return Name;
}
// Above the head bone, where the eyes look from.
constexpr FLOAT NavLookAtHeightOffset = 0.f;

FVector LookAheadPoint(const AGloamPawn_NPC* _NPC, const FVector& _Towards) {
  FVector Direction(_Towards.X - _NPC->Location.X, _Towards.Y - _NPC->Location.Y, 0.f);
  Direction = Direction.SizeSquared() > 1e-8f ? Direction / Direction.Size() : _NPC->Rotation.Vector();
  return _NPC->Location + Direction * 100.f;
}

// The gait his walk goes in, whose stop ends it: a run (movement mode 2) or a walk (1).
INT WalkGaitOf(const UGloamNPCAnimComponent* _Component) { return _Component->mMovementMode == 2 ? 2 : 1; }

// The walk's strides and the stop stride of the gait, from his animations; FALSE, leaving the
// context's strides, when his animations give none (the previous plan stands).
UBOOL LookUpStrides(FGloamNavAnimContext& _Context, UGloamNPCAnimComponent* _Component) {
  FLOAT Left, Right;
  if (!_Component->GetNavWalkStrides(Left, Right)) return FALSE;
  _Context.mStrideLeft = Left;
  _Context.mStrideRight = Right;
  _Context.mStopStride = _Component->GetNavStopStride(WalkGaitOf(_Component));
  return TRUE;
}

// The walk's own gait: the start's mode (3) or the one he stood in becomes a walk.
void EnterWalkGait(UGloamNPCAnimComponent* _Component) {
  if (_Component->mMovementMode != 1 && _Component->mMovementMode != 2) _Component->mMovementMode = 1;
}

// Turns the NPC towards _Target, by no more than his yaw rate allows over _DeltaTime; the walk's root
// motion then carries him that way.
void SteerTowards(AGloamPawn_NPC* _NPC, const FVector& _Target, FLOAT _DeltaTime) {
  const FVector Delta(_Target.X - _NPC->Location.X, _Target.Y - _NPC->Location.Y, 0.f);
  if (Delta.SizeSquared() < 1e-4f) return;
  const INT Limit = (INT)(Abs((FLOAT)_NPC->RotationRate.Yaw) * Max(_DeltaTime, 0.f));
  const INT Turn = Clamp(FRotator::NormalizeAxis(Delta.Rotation().Yaw - _NPC->Rotation.Yaw), -Limit, Limit);
  if (Turn == 0) return;
  FRotator Rotation = _NPC->Rotation;
  Rotation.Yaw = FRotator::NormalizeAxis(Rotation.Yaw + Turn);
  _NPC->SetRotation(Rotation);
  // The engine's own turn towards the desired rotation would undo the limit.
  _NPC->DesiredRotation = Rotation;
}

// Brings the NPC back onto the band of _Radius about the line from _From to _To when he strayed
// beyond it.
void KeepNearPath(AGloamPawn_NPC* _NPC, const FVector& _From, const FVector& _To, FLOAT _Radius) {
  FVector Line(_To.X - _From.X, _To.Y - _From.Y, 0.f);
  const FLOAT Length = Line.Size();
  if (Length < 1e-3f || _Radius <= 0.f) return;
  Line /= Length;
  const FVector Offset(_NPC->Location.X - _From.X, _NPC->Location.Y - _From.Y, 0.f);
  const FVector Across = Offset - Line * (Offset | Line);
  const FLOAT Distance = Across.Size();
  if (Distance <= _Radius) return;
  _NPC->SetLocation(_NPC->Location - Across * (1.f - _Radius / Distance));
}

}  // namespace

AGloamPawn_NPC* FGloamNavState::GetNPC() const {
  return mContext && mContext->mComponent ? mContext->mComponent->mOwnerPawn : nullptr;
}

void FGloamNavState::OnEnter() {
  mbAnimEnded = FALSE;
  mFrames = 0;
  UGloamNPCAnimComponent* Component = GetComponent();
  if (!Component || !mContext) return;
  if (GetNavAnim() >= 0) Component->mNavAnimState = (BYTE)GetNavAnim();
  if (GetEntryMovementState() >= 0) mContext->mMovementState = GetEntryMovementState();
}

void FGloamNavState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (FGameStateFactory Next = NextState()) _Out = FGameStateTransition::Replace(Next, reinterpret_cast<QWORD>(mContext));
}

void FGloamNavState::FilterRootMotion(FVector& _Translation) const {
  // The walk's strides are scaled so that whole ones end where the plan ends, and the stop's so
  // that it ends on its goal. A corner keeps his pace: its scale for an arc shorter than a stride
  // would slow him to a crawl that his bot takes for a stall.
  const UGloamNPCAnimComponent* Component = GetComponent();
  const INT Anim = GetNavAnim();
  if (!mContext || !Component || (Anim != NAVANIM_Walk && Anim != NAVANIM_Move2Idle) || Component->mNavAnimState != Anim) return;
  if (GetStateTypeId() == FGloamNavMoveCorner::StaticStateTypeId()) return;
  if (!(mContext->mStrideScale > 0.f)) return;
  _Translation.X *= mContext->mStrideScale;
  _Translation.Y *= mContext->mStrideScale;
}

void FGloamNavState::AppendDebugLines(TArray<FString>& _Lines) const {
  const UGloamNPCAnimComponent* Component = GetComponent();
  if (!Component || !mContext) {
    _Lines.AddItem(FString(GetStateName()));
    return;
  }
  FString Line = FString::Printf(TEXT("%s: navigation animation %d, movement state %d"), GetStateName(), (INT)Component->mNavAnimState,
                                 mContext->mMovementState);
  if (GetStateTypeId() == FGloamNavStairs::StaticStateTypeId()) {
    Line += (Component->mTreeValues.StairsFlags & 2u) ? TEXT(", going up") : TEXT(", going down");
  } else if (GetStateTypeId() == FGloamNavPlantTurn::StaticStateTypeId()) {
    Line += FString::Printf(TEXT(", planted on foot %d"), mContext->mFoot);
  }
  _Lines.AddItem(Line);
}

void FGloamNavState::OnAnimNotify(FName _Notify) {
  const UGloamNPCAnimComponent* Component = GetComponent();
  if (!Component) return;
  for (const FNavAnimEnd& End : GNavAnimEnds) {
    if (End.Anim == Component->mNavAnimState && End.Notify() == _Notify) mbAnimEnded = TRUE;
  }
}

UBOOL FGloamNavState::HasMoveOrder() const {
  const UGloamNPCAnimComponent* Component = GetComponent();
  return Component && (Component->mFlags & (UGloamNPCAnimComponent::NPCANIMFLAG_DestinationA | UGloamNPCAnimComponent::NPCANIMFLAG_DestinationB));
}

UBOOL FGloamNavState::GetGoal(FVector& _Out) const {
  const UGloamNPCAnimComponent* Component = GetComponent();
  return Component && Component->GetDestination(_Out);
}

UBOOL FGloamNavState::IsGoalFar() const {
  const AGloamPawn_NPC* NPC = GetNPC();
  FVector Goal;
  if (!NPC || !GetGoal(Goal)) return FALSE;
  const FVector Delta = Goal - NPC->Location;
  const FLOAT HalfHeight = NPC->CylinderComponent ? NPC->CylinderComponent->CollisionHeight : 0.f;
  return FVector(Delta.X, Delta.Y, 0.f).SizeSquared() > 81.f || Abs(Delta.Z) > 2.f * HalfHeight;
}

UBOOL FGloamNavState::IsCustomActionPlaying() const {
  const UGloamNPCAnimComponent* Component = GetComponent();
  return Component && (Component->mRequestFlags & UGloamNPCAnimComponent::REQFLAG_ActionPlaying);
}

UBOOL FGloamNavState::IsMoveOrderSuspended() const {
  const UGloamNPCAnimComponent* Component = GetComponent();
  return Component && (Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_MoveOrderSuspended) != 0;
}

namespace {

// A goal this far round behind him (150 degrees) is more than the walk's steering can take in its
// stride.
constexpr FLOAT NavPlantTurnAngle = 2.6179939f;
// A rise over the stretch he walked this steep is a stair, not a slope.
constexpr FLOAT NavStairsSlope = 0.3f;
// The stretch of walk over which the slope under him is measured.
constexpr FLOAT NavStairsSampleLength = 30.f;
// The turn at a corner worth walking as one, and how near it he starts it.
constexpr FLOAT NavCornerMinAngle = 0.17453292f;
constexpr FLOAT NavCornerReachStrides = 2.f;
constexpr FLOAT NavCornerReachDefault = 100.f;
// The shuffle's pace when the walk's root speed is not known.
constexpr FLOAT NavAdjustPace = 100.f;

FLOAT HalfHeightOf(const AGloamPawn_NPC* _NPC) {
  return _NPC->CylinderComponent ? _NPC->CylinderComponent->CollisionHeight : 0.f;
}

}  // namespace

FLOAT FGloamNavState::GetGoalAngle() const {
  const AGloamPawn_NPC* NPC = GetNPC();
  FVector Goal;
  if (!NPC || !GetGoal(Goal)) return 0.f;
  return NPCAnimSignedAngle(NPC->Rotation, Goal - NPC->Location, TRUE);
}

FLOAT FGloamNavState::GetHeadingAngle() const {
  const AGloamPawn_NPC* NPC = GetNPC();
  FVector Target;
  if (!NPC || !GetSteerTarget(Target)) return 0.f;
  return NPCAnimSignedAngle(NPC->Rotation, Target - NPC->Location, TRUE);
}

UBOOL FGloamNavState::CanStepTo() const {
  const UGloamNPCAnimComponent* Component = GetComponent();
  const AGloamPawn_NPC* NPC = GetNPC();
  FVector Goal;
  if (!Component || !NPC || !GetGoal(Goal) || (Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_RequestBit18)) return FALSE;
  const FVector Delta = Goal - NPC->Location;
  const FLOAT Across = FVector(Delta.X, Delta.Y, 0.f).Size();
  return Across > 0.1f && Across <= 50.f && Abs(Delta.Z) <= 1.1f * HalfHeightOf(NPC);
}

UBOOL FGloamNavState::CanAdjust() const {
  const AGloamPawn_NPC* NPC = GetNPC();
  FVector Goal;
  if (!NPC || NPC->mLocomotionDistance <= 0.f || !GetGoal(Goal)) return FALSE;
  const FVector Delta = Goal - NPC->Location;
  return FVector(Delta.X, Delta.Y, 0.f).Size() <= NPC->mLocomotionDistance && Abs(Delta.Z) <= 1.1f * HalfHeightOf(NPC);
}

UBOOL FGloamNavState::ShouldTurnOnSpot() const {
  const UGloamNPCAnimComponent* Component = GetComponent();
  return Component && Abs(GetHeadingAngle()) >= Component->mTurnThreshold * 0.017453292f;
}

UBOOL FGloamNavState::IsWalkingOn() const {
  const UGloamNPCAnimComponent* Component = GetComponent();
  const AGloamPawn_NPC* NPC = GetNPC();
  return Component && NPC && Component->mMaxLocomotionSpeed > 0.f && NPC->Velocity.Size2D() >= 0.5f * Component->mMaxLocomotionSpeed;
}

UBOOL FGloamNavState::CanStart() const { return GetNPC() && !ShouldTurnOnSpot() && !IsWalkingOn(); }

UBOOL FGloamNavState::UpdateStairs() {
  UGloamNPCAnimComponent* Component = GetComponent();
  const AGloamPawn_NPC* NPC = GetNPC();
  if (!Component || !NPC || !mContext || !HasMoveOrder()) {
    if (Component) Component->mTreeValues.StairsState = 0;
    if (mContext) mContext->mbSlopeSampled = FALSE;
    return FALSE;
  }
  if (!mContext->mbSlopeSampled) {
    mContext->mSlopeSample = NPC->Location;
    mContext->mbSlopeSampled = TRUE;
    return Component->mTreeValues.StairsState != 0;
  }
  const FVector Delta = NPC->Location - mContext->mSlopeSample;
  const FLOAT Across = FVector(Delta.X, Delta.Y, 0.f).Size();
  // Too short a stretch says nothing of the ground: the last verdict holds.
  if (Across < NavStairsSampleLength) return Component->mTreeValues.StairsState != 0;
  const UBOOL bStairs = Abs(Delta.Z) >= NavStairsSlope * Across;
  if (bStairs) {
    if (Delta.Z > 0.f) Component->mTreeValues.StairsFlags |= 2u;
    else Component->mTreeValues.StairsFlags &= ~2u;
  }
  Component->mTreeValues.StairsState = bStairs ? 1 : 0;
  mContext->mSlopeSample = NPC->Location;
  return bStairs;
}

UBOOL FGloamNavState::FindPathCorner(FVector& _Corner, FVector& _After) const {
  const UGloamNPCAnimComponent* Component = GetComponent();
  const KynapseBot* Bot = Component ? Component->GetValidBot() : nullptr;
  if (!Bot) return FALSE;
  const Ky::Brain* Brain = Bot->GetBrain();
  const Ky::Path& Path = Brain->GetPath();
  const INT Node = Brain->GetCurrentNode();
  // The node he walks to is a corner only when another follows it.
  if (Node < 0 || Node + 1 >= (INT)Path.Nodes.size()) return FALSE;
  const Ky::Vec3& Corner = Path.Nodes[size_t(Node)];
  const Ky::Vec3& After = Path.Nodes[size_t(Node + 1)];
  _Corner = KyKitToEngine(FVector(Corner.X, Corner.Y, Corner.Z));
  _After = KyKitToEngine(FVector(After.X, After.Y, After.Z));
  return TRUE;
}

UBOOL FGloamNavState::GetSteerTarget(FVector& _Out) const {
  FVector After;
  return FindPathCorner(_Out, After) || GetGoal(_Out);
}

FGameStateFactory FGloamNavState::WalkTransition(UBOOL _bInCorner) {
  const UGloamNPCAnimComponent* Component = GetComponent();
  const AGloamPawn_NPC* NPC = GetNPC();
  if (IsCustomActionPlaying()) return &ConstructGameState<FGloamNavCustomAction>;
  if (!HasMoveOrder() || !IsGoalFar()) return &ConstructGameState<FGloamNavStop>;
  if (!Component || !NPC) return nullptr;
  // His strides brought him to where the stop's own stride ends on the goal.
  FVector Goal;
  if (mContext && mContext->mStopStride > 0.f && GetGoal(Goal) &&
      (Goal - NPC->Location).SizeSquared2D() <= Square(mContext->mStopStride)) {
    return &ConstructGameState<FGloamNavStop>;
  }
  // The level took the animated navigation back: the root stops him.
  if (!Component->IsAnimNavigationEnabled()) return &ConstructGameState<FGloamNavRoot>;
  // Held mid-walk: he stands where he is and walks on once let go.
  if (IsMoveOrderSuspended()) return &ConstructGameState<FGloamNavIdleAgain>;
  if (UpdateStairs()) return &ConstructGameState<FGloamNavStairs>;
  if (Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_TransitionToStrafe) return &ConstructGameState<FGloamNavStrafe>;
  if (Component->mTreeValues.CycleBreakerID != 0) return &ConstructGameState<FGloamNavFillIn>;
  if (Abs(GetGoalAngle()) >= NavPlantTurnAngle) return &ConstructGameState<FGloamNavPlantTurn>;
  FVector Corner, After;
  const UBOOL bCorner = FindPathCorner(Corner, After);
  if (_bInCorner) {
    // Past the corner he walked, or his path turned elsewhere: the straight walk again.
    const FLOAT Radius = Max(mContext->mCornerData.Radius, 1.f);
    const UBOOL bPassed = !bCorner || (Corner - mContext->mCornerData.Location).SizeSquared2D() > 1.f ||
                          (NPC->Location - Corner).SizeSquared2D() <= Radius * Radius;
    return bPassed ? &ConstructGameState<FGloamNavMove> : nullptr;
  }
  if (bCorner) {
    const FLOAT Reach = NPC->mLocomotionDistance > 0.f ? NavCornerReachStrides * NPC->mLocomotionDistance : NavCornerReachDefault;
    const FVector In(Corner.X - NPC->Location.X, Corner.Y - NPC->Location.Y, 0.f);
    const FVector Out(After.X - Corner.X, After.Y - Corner.Y, 0.f);
    const FLOAT Turn = Abs(SignedYawTo(Out, In.Rotation()));
    if (In.SizeSquared() <= Reach * Reach && Turn >= NavCornerMinAngle) return &ConstructGameState<FGloamNavMoveCorner>;
  }
  return nullptr;
}

FGameStateFactory FGloamNavState::Fallback() const {
  if (IsCustomActionPlaying()) return &ConstructGameState<FGloamNavCustomAction>;
  if (!HasMoveOrder() || !IsGoalFar()) return nullptr;
  return &ConstructGameState<FGloamNavRoot>;
}

// -- The states -------------------------------------------------------------------------------------

#define NAV_ANIM(Name, Anim, Movement)                                   \
  INT Name::GetNavAnim() const { return Anim; }                         \
  INT Name::GetEntryMovementState() const { return Movement; }
NAV_ANIM(FGloamNavRoot, -1, 0)
NAV_ANIM(FGloamNavIdle, NAVANIM_Idle, NPCMOVE_Idle)
NAV_ANIM(FGloamNavHold, -1, -1)
NAV_ANIM(FGloamNavTurnOnSpot, -1, NPCMOVE_TurnOnSpot)
NAV_ANIM(FGloamNavStart, NAVANIM_Idle2Move, NPCMOVE_MoveStart)
NAV_ANIM(FGloamNavStop, NAVANIM_Move2Idle, NPCMOVE_MoveStop)
NAV_ANIM(FGloamNavCustomAction, -1, -1)
NAV_ANIM(FGloamNavMove, NAVANIM_Walk, NPCMOVE_Move)
NAV_ANIM(FGloamNavPlantTurn, NAVANIM_Turn, NPCMOVE_PlantTurn)
NAV_ANIM(FGloamNavIdleAgain, NAVANIM_Idle, NPCMOVE_Idle)
NAV_ANIM(FGloamNavStairs, NAVANIM_Stairs, NPCMOVE_Move)
NAV_ANIM(FGloamNavAdjust, NAVANIM_Adjust, NPCMOVE_Adjust)
NAV_ANIM(FGloamNavFillIn, NAVANIM_FillIn, -1)
NAV_ANIM(FGloamNavMoveCorner, NAVANIM_Walk, NPCMOVE_Move)
NAV_ANIM(FGloamNavStepTo, -1, NPCMOVE_Idle)
NAV_ANIM(FGloamNavStrafe, NAVANIM_StrafeTransition, -1)
#undef NAV_ANIM

void FGloamNavRoot::OnEnter() {
  FGloamNavState::OnEnter();
  UGloamNPCAnimComponent* Component = GetComponent();
  AGloamPawn_NPC* NPC = GetNPC();
  if (!Component || !mContext) return;
  Component->mMovementMode = 4;
  if (NPC) {
    NPC->Velocity = NPC->Acceleration = FVector(0.f, 0.f, 0.f);
    mContext->mRootLocation = NPC->Location;
  }
}
void FGloamNavRoot::Update(FLOAT /*_DeltaTime*/) { ++mFrames; }
FGameStateFactory FGloamNavRoot::NextState() {
  // A frame here at least: a state falling back at once does not spin through the root.
  if (mFrames < 1) return nullptr;
  const UGloamNPCAnimComponent* Component = GetComponent();
  const UBOOL bReady = Component && Component->IsNavigationRootActive() && Component->IsAnimNavigationEnabled();
  return bReady ? &ConstructGameState<FGloamNavIdle> : nullptr;
}

void FGloamNavIdle::OnEnter() {
  FGloamNavState::OnEnter();
  if (UGloamNPCAnimComponent* Component = GetComponent()) {
    Component->mMovementMode = 0;
    // His walk's figures (a stride for the shuffle, the pace for walking on) before he is asked on.
    FLOAT Left, Right;
    Component->GetNavWalkStrides(Left, Right);
  }
  if (mContext) mContext->mFoot = 4;
  if (AGloamPawn_NPC* NPC = GetNPC()) NPC->Velocity = NPC->Acceleration = FVector(0.f, 0.f, 0.f);
  // Standing: no turn carries over into the next start.
  if (UGloamNPCAnimComponent* Component = GetComponent()) Component->mTreeValues.TurnRate = 0.f;
}
void FGloamNavIdle::Update(FLOAT /*_DeltaTime*/) {}
FGameStateFactory FGloamNavIdle::NextState() {
  if (IsCustomActionPlaying()) return &ConstructGameState<FGloamNavCustomAction>;
  const UGloamNPCAnimComponent* Component = GetComponent();
  if (Component && GetNPC() && HasMoveOrder() && IsGoalFar() && !IsMoveOrderSuspended()) {
    if (Component->mFlags & (1u << 5)) return &ConstructGameState<FGloamNavHold>;
    if (CanStepTo()) return &ConstructGameState<FGloamNavStepTo>;
    if (CanAdjust()) return &ConstructGameState<FGloamNavAdjust>;
    if (CanStart()) return &ConstructGameState<FGloamNavStart>;
    if (ShouldTurnOnSpot()) return &ConstructGameState<FGloamNavTurnOnSpot>;
    if (IsWalkingOn()) return &ConstructGameState<FGloamNavMove>;
  }
  return Fallback();
}

void FGloamNavHold::OnEnter() { FGloamNavState::OnEnter(); }
void FGloamNavHold::Update(FLOAT /*_DeltaTime*/) {}
FGameStateFactory FGloamNavHold::NextState() {
  const UGloamNPCAnimComponent* Component = GetComponent();
  // Held, he waits out his far goal here: only a custom action takes him.
  if (Component && (Component->mFlags & (1u << 5))) return IsCustomActionPlaying() ? &ConstructGameState<FGloamNavCustomAction> : nullptr;
  return &ConstructGameState<FGloamNavIdle>;
}

void FGloamNavTurnOnSpot::OnEnter() {
  FGloamNavState::OnEnter();
  UGloamNPCAnimComponent* Component = GetComponent();
  AGloamPawn_NPC* NPC = GetNPC();
  if (!Component || !NPC) return;
  // He turns to face the way his path leaves, which is the goal only on a straight path.
  FVector Focus;
  if (!GetSteerTarget(Focus)) Focus = NPC->Location + NPC->Rotation.Vector();
  const FLOAT Angle = NPCAnimSignedAngle(NPC->Rotation, Focus - NPC->Location, TRUE);
  Component->mPreviousMovementMode = Component->mMovementMode;
  if (Abs(Angle) >= Component->mTurnThreshold * 0.017453292f) {
    Component->mNavAnimState = NAVANIM_Turn;
    MarkNPCAnimVariable(NPC, TEXT("//TurnOnSpotRoot"));
    SetNPCAnimVariableFloat(NPC, TEXT("PlantTurn_bReplay"), 1.f);
    Component->mTreeValues.TurnOnSpotRatio = GetTurnOnSpotRatio(Angle);
  } else {
    // Too small to play: over at once.
    mbAnimEnded = TRUE;
  }
  // He looks where he turns to, at the height of his eyes.
  FVector LookAt = LookAheadPoint(NPC, Focus);
  if (NPC->Mesh && NPC->Mesh->MatchRefBone(NAME_NavHeadBone()) != INDEX_NONE) {
    LookAt.Z = NPC->Mesh->GetBoneLocation(NAME_NavHeadBone()).Z + NavLookAtHeightOffset;
  }
  Component->mLookAtPoint = LookAt;
}
void FGloamNavTurnOnSpot::Update(FLOAT /*_DeltaTime*/) {}
FGameStateFactory FGloamNavTurnOnSpot::NextState() {
  // Idle takes the start once the NPC faces his goal.
  if (mbAnimEnded) return &ConstructGameState<FGloamNavIdle>;
  if (IsCustomActionPlaying()) return &ConstructGameState<FGloamNavCustomAction>;
  // Turned far enough, or the goal came within a shuffle, while he turned.
  if (HasMoveOrder() && IsGoalFar() && !IsMoveOrderSuspended()) {
    if (CanAdjust()) return &ConstructGameState<FGloamNavAdjust>;
    if (CanStart()) return &ConstructGameState<FGloamNavStart>;
  }
  return nullptr;
}

void FGloamNavStart::OnEnter() {
  FGloamNavState::OnEnter();
  UGloamNPCAnimComponent* Component = GetComponent();
  AGloamPawn_NPC* NPC = GetNPC();
  FVector Goal;
  if (!Component || !NPC || !mContext || !GetGoal(Goal)) return;
  Component->mMovementMode = 3;
  // A new walk measures its ground afresh.
  mContext->mbSlopeSampled = FALSE;
  if (mContext->mFoot != 1 && mContext->mFoot != 2) mContext->mFoot = 1;
  if (LookUpStrides(*mContext, Component) && (!mContext->mbHoldPlan || mContext->mGoal != Goal)) {
    PlanNavStrides(*mContext, NPC->Location, Goal, TRUE, FALSE, 0);
  }
  Component->mTreeValues.StartTurnAngle = NPCAnimSignedAngle(NPC->Rotation, Goal - NPC->Location, TRUE);
  MarkNPCAnimVariable(NPC, TEXT("//StartSpeedRoot"));
  Component->mLookAtPoint = LookAheadPoint(NPC, Goal);
  // The start plays at the rate that makes its stride one pair of the walk's.
  const FLOAT Pair = mContext->mStrideLeft + mContext->mStrideRight;
  const FLOAT StartStride = Component->GetNavStartStride();
  Component->mTreeValues.MoveSetPlayRate = StartStride > 0.f && Pair > 1.f ? Pair / StartStride : mContext->mStrideScale;
}
void FGloamNavStart::Update(FLOAT /*_DeltaTime*/) { ++mFrames; }
FGameStateFactory FGloamNavStart::NextState() {
  // The start plays out first.
  if (!mbAnimEnded) return IsCustomActionPlaying() ? &ConstructGameState<FGloamNavCustomAction> : nullptr;
  if (HasMoveOrder() && IsGoalFar()) return &ConstructGameState<FGloamNavMove>;
  return &ConstructGameState<FGloamNavStop>;
}

void FGloamNavStop::OnEnter() {
  FGloamNavState::OnEnter();
  UGloamNPCAnimComponent* Component = GetComponent();
  AGloamPawn_NPC* NPC = GetNPC();
  if (!Component || !NPC || !mContext) return;
  mContext->mStopLocation = NPC->Location;
  // The gait he walked in is the one his stop ends.
  if (Component->mMovementMode == 1 || Component->mMovementMode == 2) Component->mPreviousMovementMode = Component->mMovementMode;
  if (Component->mMovementMode != 1 && Component->mMovementMode != 2) Component->mMovementMode = 1;
  mContext->mStopStride = Component->GetNavStopStride(Component->mPreviousMovementMode);
  mContext->mStrideScale = 1.f;
  FVector Goal;
  if (HasMoveOrder() && !IsMoveOrderSuspended() && GetGoal(Goal)) {
    mContext->mGoal = Goal;
    mContext->mStrideScale = GetNavStopScale(FVector(Goal.X - NPC->Location.X, Goal.Y - NPC->Location.Y, 0.f).Size(), mContext->mStopStride);
  } else {
    Goal = NPC->Location + NPC->Rotation.Vector();
  }
  // A mirrored stance stops mirrored: its stop may turn past a quarter turn.
  const UBOOL bMirrored = (Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_StanceMirrored) != 0;
  const FLOAT StopAngle = NPCAnimSignedAngle(NPC->Rotation, Goal - NPC->Location, TRUE);
  Component->mTreeValues.StopTurnAngle = bMirrored ? StopAngle : Clamp(StopAngle, -1.5707964f, 1.5707964f);
  Component->mLookAtPoint = LookAheadPoint(NPC, Goal);
  MarkNPCAnimVariable(NPC, TEXT("//Move2IdleRoot"));
  const TCHAR* Timer = Component->mPreviousMovementMode == 2 ? TEXT("//RunStopAny/SetTime")
                       : bMirrored                          ? TEXT("//MoveStopMirrored/SetTime")
                       : (mContext->mFoot == 0 || mContext->mFoot == 3) ? TEXT("//MoveStopRight/SetTime")
                                                                         : TEXT("//MoveStopLeft/SetTime");
  SetNPCAnimVariableFloat(NPC, Timer, mContext->mStopStartTime);
}
void FGloamNavStop::Update(FLOAT /*_DeltaTime*/) {}
FGameStateFactory FGloamNavStop::NextState() {
  if (mbAnimEnded) return &ConstructGameState<FGloamNavIdle>;
  if (HasMoveOrder() && IsGoalFar() && mFrames > 0) return &ConstructGameState<FGloamNavStart>;
  // His stop's own stride carries him onto the goal it stops at: that goal is as good as reached.
  const AGloamPawn_NPC* NPC = GetNPC();
  FVector Goal;
  if (NPC && mContext && mContext->mStopStride > 0.f && HasMoveOrder() && GetGoal(Goal) &&
      (Goal - mContext->mGoal).SizeSquared2D() <= 1.f && (Goal - NPC->Location).SizeSquared2D() <= Square(mContext->mStopStride + 1.f)) {
    return nullptr;
  }
  return Fallback();
}

void FGloamNavCustomAction::OnEnter() { FGloamNavState::OnEnter(); }
void FGloamNavCustomAction::Update(FLOAT /*_DeltaTime*/) { ++mFrames; }
FGameStateFactory FGloamNavCustomAction::NextState() {
  if (IsCustomActionPlaying()) return nullptr;
  if (HasMoveOrder() && IsGoalFar()) return &ConstructGameState<FGloamNavMove>;
  return &ConstructGameState<FGloamNavIdle>;
}

void FGloamNavMove::OnEnter() {
  FGloamNavState::OnEnter();
  UGloamNPCAnimComponent* Component = GetComponent();
  AGloamPawn_NPC* NPC = GetNPC();
  FVector Goal;
  if (!Component || !NPC || !mContext) return;
  EnterWalkGait(Component);
  if (!HasMoveOrder() || !GetGoal(Goal)) return;
  // A strafe froze the plan: it stands for this walk.
  if (mContext->mbPlanLocked) {
    mContext->mbPlanLocked = FALSE;
    return;
  }
  // Without strides the previous plan stands.
  if (!LookUpStrides(*mContext, Component)) return;
  PlanNavStrides(*mContext, NPC->Location, Goal, TRUE, FALSE, 0);
  Component->mTreeValues.MoveSetPlayRate = mContext->mStrideScale;
}
void FGloamNavMove::Update(FLOAT _DeltaTime) {
  if (UGloamNPCAnimComponent* Component = GetComponent()) {
    if (mContext) Component->mTreeValues.MoveSetPlayRate = mContext->mStrideScale;
  }
  AGloamPawn_NPC* NPC = GetNPC();
  FVector Target;
  if (NPC && GetSteerTarget(Target)) SteerTowards(NPC, Target, _DeltaTime);
}
FGameStateFactory FGloamNavMove::NextState() { return WalkTransition(FALSE); }

void FGloamNavPlantTurn::OnEnter() {
  FGloamNavState::OnEnter();
  UGloamNPCAnimComponent* Component = GetComponent();
  AGloamPawn_NPC* NPC = GetNPC();
  FVector Goal;
  if (!Component || !NPC || !mContext) return;
  const FLOAT Angle = GetGoal(Goal) ? NPCAnimSignedAngle(NPC->Rotation, Goal - NPC->Location, TRUE) : 0.f;
  // He plants the foot on the side he turns to.
  mContext->mFoot = Angle < 0.f ? 2 : 3;
  if (mContext->mFoot == 2) MarkNPCAnimVariable(NPC, TEXT("//WideTurnLeftRoot"));
  else MarkNPCAnimVariable(NPC, TEXT("//WideTurnRightRoot"));
  const UBOOL bWide = (mContext->mFoot == 2 && Angle <= -1.3962635f) || (mContext->mFoot == 3 && Angle >= 1.3962635f);
  if (bWide) Component->mTreeValues.PlantAndTurnFlags |= 1u;
  else Component->mTreeValues.PlantAndTurnFlags &= ~1u;
  Component->mTreeValues.PlantAndTurnAngle = Angle;
}
void FGloamNavPlantTurn::Update(FLOAT /*_DeltaTime*/) {}
FGameStateFactory FGloamNavPlantTurn::NextState() {
  // A walk at rate 0 has no stride to plant the turn in.
  const UGloamNPCAnimComponent* Component = GetComponent();
  const UBOOL bNoWalk = Component && Component->mTreeValues.MoveSetPlayRate <= 0.f;
  return mbAnimEnded || bNoWalk ? &ConstructGameState<FGloamNavMove> : nullptr;
}

void FGloamNavIdleAgain::OnEnter() {
  FGloamNavState::OnEnter();
  // As idle; the walk's variables stay for the walk on.
  if (UGloamNPCAnimComponent* Component = GetComponent()) {
    Component->mMovementMode = 0;
    Component->mTreeValues.TurnRate = 0.f;
  }
  if (mContext) mContext->mFoot = 4;
  if (AGloamPawn_NPC* NPC = GetNPC()) NPC->Velocity = NPC->Acceleration = FVector(0.f, 0.f, 0.f);
}
void FGloamNavIdleAgain::Update(FLOAT /*_DeltaTime*/) {
  if (AGloamPawn_NPC* NPC = GetNPC()) NPC->Velocity = NPC->Acceleration = FVector(0.f, 0.f, 0.f);
}
FGameStateFactory FGloamNavIdleAgain::NextState() { return IsMoveOrderSuspended() ? nullptr : &ConstructGameState<FGloamNavMove>; }

void FGloamNavStairs::OnEnter() { FGloamNavState::OnEnter(); }
void FGloamNavStairs::Update(FLOAT _DeltaTime) {
  const UGloamNPCAnimComponent* Component = GetComponent();
  if (!Component) return;
  const UBOOL bUp = (Component->mTreeValues.StairsFlags & 2u) != 0;
  MarkNPCAnimVariable(GetNPC(), bUp ? TEXT("//MoveStairsUpLoop") : TEXT("//MoveStairsDownLoop"));
  AGloamPawn_NPC* NPC = GetNPC();
  FVector Target;
  if (NPC && GetSteerTarget(Target)) SteerTowards(NPC, Target, _DeltaTime);
}
FGameStateFactory FGloamNavStairs::NextState() {
  // Off the stairs, or the order over: the walk goes on or stops.
  const UBOOL bStairs = UpdateStairs();
  if (IsCustomActionPlaying()) {
    if (UGloamNPCAnimComponent* Component = GetComponent()) Component->mTreeValues.StairsState = 0;
    return &ConstructGameState<FGloamNavCustomAction>;
  }
  return bStairs ? nullptr : &ConstructGameState<FGloamNavMove>;
}

void FGloamNavAdjust::OnEnter() {
  FGloamNavState::OnEnter();
  if (UGloamNPCAnimComponent* Component = GetComponent()) Component->mMovementMode = 2;
}
void FGloamNavAdjust::Update(FLOAT _DeltaTime) {
  AGloamPawn_NPC* NPC = GetNPC();
  const UGloamNPCAnimComponent* Component = GetComponent();
  FVector Goal;
  if (!NPC || !Component || !HasMoveOrder() || !GetGoal(Goal)) {
    mbAnimEnded = TRUE;
    return;
  }
  // He shuffles straight there at no more than his walking pace.
  const FLOAT Pace = Component->mMaxLocomotionSpeed > 0.f ? Component->mMaxLocomotionSpeed : NavAdjustPace;
  const FVector Delta(Goal.X - NPC->Location.X, Goal.Y - NPC->Location.Y, 0.f);
  const FLOAT Distance = Delta.Size();
  const FLOAT Travel = Pace * Max(_DeltaTime, 0.f);
  if (Distance <= Travel) {
    NPC->SetLocation(FVector(Goal.X, Goal.Y, NPC->Location.Z));
    mbAnimEnded = TRUE;
  } else {
    NPC->SetLocation(NPC->Location + Delta * (Travel / Distance));
  }
}
FGameStateFactory FGloamNavAdjust::NextState() {
  if (mbAnimEnded || !HasMoveOrder() || !IsGoalFar()) return &ConstructGameState<FGloamNavIdle>;
  if (IsMoveOrderSuspended() || CanAdjust()) return IsCustomActionPlaying() ? &ConstructGameState<FGloamNavCustomAction> : nullptr;
  // The goal moved beyond a shuffle.
  if (CanStart()) return &ConstructGameState<FGloamNavStart>;
  return Fallback();
}

void FGloamNavFillIn::OnEnter() {
  FGloamNavState::OnEnter();
  // The fill-in asked for is the one it plays; the next needs a new ask.
  if (UGloamNPCAnimComponent* Component = GetComponent()) Component->mTreeValues.CycleBreakerID = 0;
}
void FGloamNavFillIn::Update(FLOAT /*_DeltaTime*/) {}
FGameStateFactory FGloamNavFillIn::NextState() {
  if (mbAnimEnded) return &ConstructGameState<FGloamNavMove>;
  if (IsCustomActionPlaying()) return &ConstructGameState<FGloamNavCustomAction>;
  // It plays out while the walk goes on.
  return HasMoveOrder() && IsGoalFar() ? nullptr : Fallback();
}

void FGloamNavMoveCorner::OnEnter() {
  FGloamNavState::OnEnter();
  if (!mContext) return;
  if (UGloamNPCAnimComponent* Component = GetComponent()) EnterWalkGait(Component);
  AGloamPawn_NPC* NPC = GetNPC();
  FVector Corner, After;
  if (NPC && FindPathCorner(Corner, After)) {
    // The arc through the corner: the way in to it times the turn it makes.
    const FVector In(Corner.X - NPC->Location.X, Corner.Y - NPC->Location.Y, 0.f);
    const FVector Out(After.X - Corner.X, After.Y - Corner.Y, 0.f);
    const FLOAT Turn = SignedYawTo(Out, In.Rotation());
    mContext->mCornerData.Location = Corner;
    mContext->mCornerData.Points[0] = NPC->Location;
    mContext->mCornerData.Points[1] = After;
    mContext->mCornerData.ArcLength = Abs(In.Size() * Turn);
    mContext->mStartLocation = NPC->Location;
  }
  mContext->mPathMode = 1;
  mContext->mCornerData.Radius = Min(0.5f * mContext->mCornerData.ArcLength, 50.f);
  mContext->mStrideScale = GetNavCornerScale(mContext->mCornerData.ArcLength, mContext->mStrideLeft, mContext->mStrideRight);
}
void FGloamNavMoveCorner::Update(FLOAT _DeltaTime) {
  if (UGloamNPCAnimComponent* Component = GetComponent()) {
    if (mContext) Component->mTreeValues.MoveSetPlayRate = mContext->mStrideScale;
  }
  AGloamPawn_NPC* NPC = GetNPC();
  FVector Goal;
  if (!NPC || !mContext || !GetGoal(Goal)) return;
  // Within the turn's radius of the corner he heads on to the leg after it.
  const FGloamNavCornerData& Corner = mContext->mCornerData;
  const UBOOL bCorner = mContext->mPathMode == 1 && !Corner.Points[1].IsZero();
  const UBOOL bTurning = bCorner && (NPC->Location - Corner.Location).SizeSquared2D() <= Square(Max(Corner.Radius, 1.f));
  // He keeps to the leg he walks, into the corner and then out of it: a band about the line to
  // the path's end would pull him off the leg before the corner.
  if (!bCorner) KeepNearPath(NPC, mContext->mStartLocation, Goal, Corner.Radius);
  else if (bTurning) KeepNearPath(NPC, Corner.Location, Corner.Points[1], Corner.Radius);
  else KeepNearPath(NPC, mContext->mStartLocation, Corner.Location, Corner.Radius);
  FVector Target;
  if (bTurning) Target = Corner.Points[1];
  else if (!GetSteerTarget(Target)) Target = Goal;
  SteerTowards(NPC, Target, _DeltaTime);
}
FGameStateFactory FGloamNavMoveCorner::NextState() {
  FGameStateFactory Next = WalkTransition(TRUE);
  if (Next && mContext) mContext->mPathMode = 0;
  return Next;
}

void FGloamNavStepTo::OnEnter() { FGloamNavState::OnEnter(); }
void FGloamNavStepTo::Update(FLOAT _DeltaTime) {
  AGloamPawn_NPC* NPC = GetNPC();
  FVector Goal;
  if (!NPC || !GetGoal(Goal)) {
    mbAnimEnded = TRUE;
    return;
  }
  const FVector Delta(Goal.X - NPC->Location.X, Goal.Y - NPC->Location.Y, 0.f);
  const FLOAT Distance = Delta.Size();
  const FLOAT Travel = 500.f * _DeltaTime;
  // Closer than a frame's travel: onto the target.
  if (Distance <= Travel) {
    NPC->SetLocation(FVector(Goal.X, Goal.Y, NPC->Location.Z));
    mbAnimEnded = TRUE;
  } else {
    NPC->SetLocation(NPC->Location + Delta * (Travel / Distance));
  }
}
FGameStateFactory FGloamNavStepTo::NextState() {
  // The goal moved beyond a short step: the fallback takes it.
  if (!mbAnimEnded) return CanStepTo() ? nullptr : Fallback();
  if (AGloamPawn_NPC* NPC = GetNPC()) NPC->Velocity = NPC->Acceleration = FVector(0.f, 0.f, 0.f);
  return &ConstructGameState<FGloamNavIdle>;
}

void FGloamNavStrafe::OnEnter() {
  FGloamNavState::OnEnter();
  if (mContext) mContext->mbPlanLocked = TRUE;
  // The transition asked for is under way.
  if (UGloamNPCAnimComponent* Component = GetComponent()) Component->mFlags &= ~UGloamNPCAnimComponent::NPCANIMFLAG_TransitionToStrafe;
}
void FGloamNavStrafe::Update(FLOAT /*_DeltaTime*/) {}
FGameStateFactory FGloamNavStrafe::NextState() {
  if (HasMoveOrder() && IsGoalFar() && !IsMoveOrderSuspended() && CanAdjust()) return &ConstructGameState<FGloamNavAdjust>;
  if (mbAnimEnded && HasMoveOrder() && IsGoalFar()) return &ConstructGameState<FGloamNavMove>;
  if (IsCustomActionPlaying()) return &ConstructGameState<FGloamNavCustomAction>;
  // It plays out while the walk goes on.
  return !mbAnimEnded && HasMoveOrder() && IsGoalFar() ? nullptr : Fallback();
}
