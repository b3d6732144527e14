// The ranged fight from a rail: the rail search over the NPC's guidance, the walk to the rail and
// the shuffles along it, and the shots it fires from the attack's muzzle bone.
#include "Behaviors/GloamAIBehaviorGenericRanged.h"

#include "3C/GloamHeadHeightComponent.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "GloamBarkParams.h"
#include "GloamGuidance.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamProjectile.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnMatrix.h"
#include "UnObjPackage.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// Single-precision epsilon, so it serves as "practically zero". It settles the sign of a dot
// product in RailNormal, the right-angle test in AreRailsAdjacent and the choice of side for the
// step to an adjacent rail.
constexpr FLOAT RailFacingDotMin = 1.1920929e-7f;
// 125 degrees either side of the direction to the target.
constexpr FLOAT RailEndCosMin = -0.57357645f;
// The rail faces the target within 60 degrees.
constexpr FLOAT RailFacingCosMin = 0.5f;
// Turned within 10 degrees of the rail the NPC is left as it stands.
constexpr FLOAT RailTurnCosMin = 0.9848077f;

FVector RailFlat(const FVector& _V) { return FVector(_V.X, _V.Y, 0.f); }

// Bone location with a fallback. A zero vector from the mesh counts as "no such bone", so a
// missing mesh and an unknown bone name both end at _Fallback.
FVector BoneOr(const APawn* _Pawn, const TCHAR* _Bone, const FVector& _Fallback) {
  if (!_Pawn || !_Pawn->Mesh) return _Fallback;
  const FVector Bone = _Pawn->Mesh->GetBoneLocation(FName(_Bone));
  return Bone.IsZero() ? _Fallback : Bone;
}

// Point that TryRailShot hands to the attack selection. It degrades from the neck bone to the
// actor's location, and to the zero vector without a target.
FVector TargetNeck(const AActor* _Target) {
  return _Target ? BoneOr(Cast<APawn>(const_cast<AActor*>(_Target)), TEXT("Bone-Neck"), _Target->Location) : FVector();
}

// The rail actor's box; none for an actor without bounds.
UBOOL RailBox(const AActor* _Actor, FBox& _OutBox) {
  if (!_Actor) return FALSE;
  _OutBox = _Actor->GetComponentsBoundingBox(TRUE);
  return _OutBox.IsValid != 0;
}

// With _bHorizontalOnly the point keeps its own height and only X and Y are pulled inside the box.
FVector ClampIntoBox(const FVector& _Point, const FBox& _Box, UBOOL _bHorizontalOnly) {
  return FVector(Clamp(_Point.X, _Box.Min.X, _Box.Max.X), Clamp(_Point.Y, _Box.Min.Y, _Box.Max.Y),
                 _bHorizontalOnly ? _Point.Z : Clamp(_Point.Z, _Box.Min.Z, _Box.Max.Z));
}

// Sets the normal-valid flag, so RailNormal uses the edge's own normal for these rails. An owner
// that is not an actor leaves mActor null, and FindRail drops such a rail.
FGloamAIRailRecord RailFromEdge(const FGloamTraversalEdge& _Edge) {
  FGloamAIRailRecord Rail;
  Rail.mEndA = _Edge.Start;
  Rail.mEndB = _Edge.End;
  Rail.mNormal = _Edge.Normal;
  Rail.mFlags = FGloamAIRailRecord::RAILRECORD_NormalValid;
  Rail.mActor = Cast<AActor>(_Edge.Owner);
  return Rail;
}

}  // namespace

// == Rail geometry =====================================================================================

FVector UGloamAIBehaviorGenericRangedFightOverRail::RailNormal(const FGloamAIRailRecord& _Rail, const FVector& _From,
                                                              const FVector& _Target) {
  // The stored normal points back to the NPC's side, so its negation is the way across the rail.
  // Rails built from guidance edges leave here, and neither _From nor _Target matters for them.
  if (_Rail.mFlags & FGloamAIRailRecord::RAILRECORD_NormalValid) return -_Rail.mNormal;
  const FVector Direction = (_Rail.mEndA - _Rail.mEndB).SafeNormal();
  // Horizontal perpendicular of the rail, flipped if it points away from the target. With mEndA
  // (100,0,0) and mEndB (0,0,0) the direction is (1,0,0) and the perpendicular (0,-1,0); for a
  // target towards +Y the dot is -1, so (0,1,0) is returned.
  const FVector Normal(Direction.Y, -Direction.X, 0.f);
  return (Normal | RailFlat(_Target - _From).SafeNormal()) < RailFacingDotMin ? -Normal : Normal;
}

// Both ends have to pass, so a rail with one end too far off or too far behind the NPC is refused
// as a whole.
UBOOL UGloamAIBehaviorGenericRangedFightOverRail::IsRailUsable(const FGloamAIRailRecord& _Rail, const FVector& _From,
                                                               const FVector& _Direction, FLOAT _MaxDistSq) {
  for (const FVector* End : {&_Rail.mEndA, &_Rail.mEndB}) {
    const FVector ToEnd = *End - _From;
    // FindRail passes the squared distance to the target, so both ends must be nearer than the
    // target. With the target 1000 units away, an end at 800 passes (640000 < 1000000) and one at
    // 1000 fails.
    if (ToEnd.SizeSquared() >= _MaxDistSq) return FALSE;
    // An end straight to the side gives 0 and passes, one directly behind gives -1 and fails. This
    // lets the NPC step back a little to reach a rail, but not turn round for it.
    if ((ToEnd.SafeNormal() | _Direction) < RailEndCosMin) return FALSE;
  }
  return TRUE;
}

// Measures three sample points, the two ends and the middle, against RailTargetClearance in full
// 3D. One point too close to the target rejects the rail.
UBOOL UGloamAIBehaviorGenericRangedFightOverRail::IsRailAwayFromTarget(const FGloamAIRailRecord& _Rail, const FVector& _Target) {
  const FLOAT Clearance2 = RailTargetClearance * RailTargetClearance;
  const FVector Middle = (_Rail.mEndA + _Rail.mEndB) * 0.5f;
  for (const FVector* Point : {&_Rail.mEndA, &_Rail.mEndB, &Middle}) {
    if ((*Point - _Target).SizeSquared() < Clearance2) return FALSE;
  }
  return TRUE;
}

// Decides in ReevaluateRail between a side step and a walk. Rails whose actors have no valid
// bounds are not adjacent, so a change from an empty previous rail becomes a walk.
UBOOL UGloamAIBehaviorGenericRangedFightOverRail::AreRailsAdjacent(const FGloamAIRailRecord& _Old, const FGloamAIRailRecord& _New) {
  FBox OldBox, NewBox;
  if (!RailBox(_Old.mActor, OldBox) || !RailBox(_New.mActor, NewBox)) return FALSE;
  const FVector OldDirection = (_Old.mEndB - _Old.mEndA).SafeNormal();
  const FVector NewDirection = (_New.mEndB - _New.mEndA).SafeNormal();
  // Only rails at right angles go on. Two rails in one line give an absolute dot of 1 and are
  // refused, whatever the gap between them.
  if (Abs(OldDirection | NewDirection) > RailFacingDotMin) return FALSE;
  // Each rail's end A is pulled into the other's box, and the gap between the two results is
  // compared, heights ignored. Old box X 0..200, Y 0..10 and new box X 200..210, Y 0..200: new end
  // (205,200) becomes (200,10), old end (0,5) becomes (200,5), a gap of 5.
  const FVector NewInOld = ClampIntoBox(_New.mEndA, OldBox, TRUE);
  const FVector OldInNew = ClampIntoBox(_Old.mEndA, NewBox, TRUE);
  return RailFlat(NewInOld - OldInNew).SizeSquared() < AdjacentRailReach * AdjacentRailReach;
}

// With _bBest FALSE the first rail that passes the tests is returned; otherwise the one whose
// actor lies horizontally nearest to the target. _OutRail is left untouched when nothing passes,
// so callers must look at the result first.
UBOOL UGloamAIBehaviorGenericRangedFightOverRail::FindRail(AGloamPawn_NPC* _NPC, const FVector& _Target, FLOAT _RadiusFactor,
                                                           UBOOL _bBest, FGloamAIRailRecord& _OutRail) {
  if (!_NPC) return FALSE;
  const FVector From = _NPC->Location;
  const FVector Extent = _NPC->GetCylinderExtent();
  // The guidance of the meshes round the NPC, read for this search.
  TArray<FGloamTraversalEdge> Points;
  // The search volume scales with the NPC's collision cylinder: its radius times _RadiusFactor,
  // and half its half-height.
  UGloamEnvironmentProbeComponent::CollectPointsAround(_NPC, Points, From, Extent.X * _RadiusFactor, Extent.Z * 0.5f, 0);
  const FVector Direction = (_Target - From).SafeNormal();
  // Upper limit for the rail's ends. An NPC standing exactly on its target gets 0 here, and then
  // no rail is usable.
  const FLOAT MaxDistSq = (_Target - From).SizeSquared();
  UBOOL bFound = FALSE;
  FLOAT BestDistSq = 0.f;
  for (const FGloamTraversalEdge& Point : Points) {
    if (!(Point.Flags & TEF_Rail)) continue;
    const FGloamAIRailRecord Rail = RailFromEdge(Point);
    // The aim point is kept inside the rail actor's box: a rail without one cannot be shot from.
    if (!Rail.mActor) continue;
    if (!IsRailUsable(Rail, From, Direction, MaxDistSq) || !IsRailAwayFromTarget(Rail, _Target)) continue;
    if ((RailNormal(Rail, From, _Target) | Direction) < RailFacingCosMin) continue;
    if (!_bBest) {
      _OutRail = Rail;
      return TRUE;
    }
    // Measured from the rail actor's location, not from the edge. Several edges of one actor
    // therefore tie, and the strict comparison below keeps the first of them.
    const FLOAT DistSq = RailFlat(Rail.mActor->Location - _Target).SizeSquared();
    if (!bFound || DistSq < BestDistSq) {
      _OutRail = Rail;
      BestDistSq = DistSq;
      bFound = TRUE;
    }
  }
  return bFound;
}

UBOOL UGloamAIBehaviorGenericRangedFightOverRail::HasRailFacingTarget(AGloamPawn_NPC* _NPC) {
  AActor* Target = _NPC ? _NPC->GetCombatTarget() : nullptr;
  if (!Target) return FALSE;
  // An archer that can walk up to its target has no use for a rail.
  if (_NPC->CanReachLocation(Target->Location)) return FALSE;
  FGloamAIRailRecord Rail;
  // Any fitting rail answers the question, so the search stops at the first and the record is
  // thrown away.
  return FindRail(_NPC, Target->Location, RailTestRadiusFactor, FALSE, Rail);
}

// The spot on the rail where the NPC should stand, used as walk destination, step target and
// distance reference. It follows the target sideways, which is what sets off the shuffles. Without
// a target or a rail actor it is the pawn's own location, so the distance to it is zero and no
// move follows.
FVector UGloamAIBehaviorGenericRangedFightOverRail::RailAimPoint() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  const AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  const AActor* RailActor = mCurrentRail.mActor;
  if (!Target || !RailActor) return Pawn ? Pawn->Location : FVector();
  const FVector Normal = RailNormal(mCurrentRail, Pawn->Location, Target->Location);
  // Projects the target onto the plane through the rail actor, then clamps the result into its
  // box. Actor at the origin, normal (1,0,0), target (500,80,40): the projection is (0,80,40), and
  // a box with Y -50..50 and Z 0..100 makes it (0,50,40).
  const FVector OnPlane = Target->Location - Normal * ((Target->Location - RailActor->Location) | Normal);
  FBox Box;
  return RailBox(RailActor, Box) ? ClampIntoBox(OnPlane, Box, FALSE) : OnPlane;
}

// == Behaviour operations ==============================================================================

FGloamNPCAimingRequest* UGloamAIBehaviorGenericRangedFightOverRail::GetAimingRequest() const {
  // Callers write straight into this request: aim point, step target, side and fire flag all
  // travel through it to the animation. A non-null result also implies a valid pawn.
  AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn ? NPCAnimGetAimingRequest(Pawn->mAnimComponent) : nullptr;
}

void UGloamAIBehaviorGenericRangedFightOverRail::StopAiming() {
  AGloamPawn_NPC* Pawn = GetPawn();
  FGloamNPCAimingRequest* Aiming = GetAimingRequest();
  if (Pawn && Aiming) StopNPCAnimRequest(Pawn->mAnimComponent, *Aiming);
}

// The field is cleared even when the pawn is gone, so a later Start builds a new listener. A
// second call finds null and does nothing, which matters because both Complete and the Done state
// come here.
void UGloamAIBehaviorGenericRangedFightOverRail::RemoveAttackListener() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && mAttackListener) Pawn->RemoveAttackListener(mAttackListener);
  mAttackListener = nullptr;
}

// Target location lifted by the hero's current head height, or by EyeHeight if the hero has no
// head height component. Targets other than a hero are not lifted.
FVector UGloamAIBehaviorGenericRangedFightOverRail::GetRaisedTargetLocation() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  const AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  if (!Target) return FVector();
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(const_cast<AActor*>(Target));
  const FLOAT Height = Hero ? (Hero->mHeadHeightComponent ? Hero->mHeadHeightComponent->GetCurrentHeight() : Hero->EyeHeight) : 0.f;
  return Target->Location + FVector(0.f, 0.f, Height);
}

void UGloamAIBehaviorGenericRangedFightOverRail::RequestRailBark(INT _Value, BYTE _Priority, BYTE _Timing) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  FGloamBarkParams Params;
  Params.SetKindEleven((BYTE)_Value);
  Params.PriorityType = _Priority;
  Params.TimingType = _Timing;
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, Pawn, this);
  mBarkRequest = Request;
  // A request that Submit turns down is not kept, so mBarkRequest never holds a refused one after
  // this call.
  if (Request && !Request->Submit()) mBarkRequest = nullptr;
}

UBOOL UGloamAIBehaviorGenericRangedFightOverRail::Update(FLOAT _DeltaTime) {
  const INT State = GetState();
  // Rail changes and shot attempts are made from here, ahead of the base update, and not by most
  // of the states themselves. Shoot is left out so that a running shot is not broken off by a new
  // rail or a second attempt.
  if (!IsEnded() && State != OVERRAIL_Done && State != OVERRAIL_Shoot) {
    // TRUE from CheckRailChange means that it has already asked for a state; a shot attempt after
    // it would ask for another one.
    if (!CheckRailChange(_DeltaTime)) TryRailShot();
  }
  if (mRailAttack) mRailAttack->TickCooldown(_DeltaTime);
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  FGloamNPCAimingRequest* Aiming = GetAimingRequest();
  // Plain location as the default aim point. The Aim and Shoot states write the raised location
  // over it.
  if (Aiming && Target) Aiming->mAimPoint = Target->Location;
  return UGloamAIBehaviorGenericRole::Update(_DeltaTime);
}

void UGloamAIBehaviorGenericRangedFightOverRail::Start() {
  AGloamPawn_NPC* Pawn = GetPawn();
  // A recycled behaviour keeps what no property resets: it starts without a rail.
  mCurrentRail = FGloamAIRailRecord();
  mPreviousRail = FGloamAIRailRecord();
  mRailAttack = nullptr;
  if (Pawn) {
    // The ranged stance is switched off for the stay at the rail; the Done state switches it on
    // again.
    Pawn->SetRangedStance(FALSE);
    if (!mAttackListener) {
      mAttackListener = ConstructObject<UGloamPawn_NPCAttackListener>(UObject::GetTransientPackage());
      // Bound by name, so the string has to match the handler's name exactly. Renaming
      // OnProjectileActivated alone would cut the link between the animation and the projectile.
      mAttackListener->__OnProjectileActivated__Delegate.Bind(this, FName(TEXT("OnProjectileActivated")));
      Pawn->AddAttackListener(mAttackListener);
    }
  }
  ChangeState(OVERRAIL_Start, TRUE);
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  if (FGloamNPCAimingRequest* Aiming = GetAimingRequest()) {
    Aiming->mMode = 0;
    if (Target) Aiming->mAimPoint = Target->Location;
    // Pawn needs no test of its own here, since GetAimingRequest returns null without one.
    RunNPCAnimRequest(Pawn->mAnimComponent, *Aiming);
  }
  if (Pawn) Pawn->SetFootIKLocking(TRUE);
  UGloamAIBehaviorGenericRole::Start();
}

// The guard keeps the clean-up to a behaviour still running. It undoes what Start set up, the foot
// lock, the aiming request and the listener, before the base class ends the behaviour.
void UGloamAIBehaviorGenericRangedFightOverRail::Complete(INT _Result) {
  if (!IsEnded()) {
    if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->SetFootIKLocking(FALSE);
    StopAiming();
    RemoveAttackListener();
  }
  // The walk completed and the success rule on it, then the final state.
  UGloamAIBehaviorGenericRole::Complete(_Result);
}

// == Rails =============================================================================================

UBOOL UGloamAIBehaviorGenericRangedFightOverRail::CheckRailChange(FLOAT _DeltaTime) {
  // Returns TRUE when a move was asked for, and Update then skips the shot. The order counts: a
  // long walk first, then a better rail, then a correction along the current one.
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  if (!Target) return FALSE;
  // On its way to a rail still far off: keep walking, no shot.
  if (GetState() == OVERRAIL_WalkToRail && (mRailFlags & RAILFLAG_RailFound) &&
      (Pawn->Location - RailAimPoint()).SizeSquared() > RailWalkReach * RailWalkReach) {
    // Leaving here skips ReevaluateRail, so its timer stands still and the rail is not swapped
    // while the NPC is still far from it.
    ChangeState(OVERRAIL_WalkToRail, TRUE);
    return TRUE;
  }
  if (ReevaluateRail(_DeltaTime)) return TRUE;
  // Heights are ignored because RailAimPoint takes its Z from the target, clamped into the rail's
  // box, which says nothing about where the NPC's own location lies.
  if ((mRailFlags & RAILFLAG_RailFound) &&
      RailFlat(Pawn->Location - RailAimPoint()).SizeSquared() > RailShuffleReach * RailShuffleReach) {
    ChangeState(OVERRAIL_Shuffle, TRUE);
    return TRUE;
  }
  return FALSE;
}

UBOOL UGloamAIBehaviorGenericRangedFightOverRail::ReevaluateRail(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  // Runs down even without a target, so the search is due at once when one turns up.
  mRailSearchTimer -= _DeltaTime;
  if (!Target || mRailSearchTimer > 0.f) return FALSE;
  mRailSearchTimer = RailSearchPeriod;
  FGloamAIRailRecord Found;
  const UBOOL bFound = FindBestRail(Pawn, Target->Location, Found);
  if (bFound) mRailFlags |= RAILFLAG_RailFound;
  else mRailFlags &= ~RAILFLAG_RailFound;
  // Rails are told apart by their actor, so another edge of the same actor changes nothing. When
  // none is found, mCurrentRail stays as it was and only the cleared flag keeps CheckRailChange
  // from moving towards it.
  if (!bFound || Found.mActor == mCurrentRail.mActor) return FALSE;
  // The old rail has to be saved before it is overwritten, since the adjacency test below compares
  // the two.
  mPreviousRail = mCurrentRail;
  mCurrentRail = Found;
  mCurrentRail.mFlags |= FGloamAIRailRecord::RAILRECORD_NormalValid;
  ChangeState(AreRailsAdjacent(mPreviousRail, mCurrentRail) ? OVERRAIL_StepToAdjacentRail : OVERRAIL_WalkToRail, TRUE);
  return TRUE;
}

// TRUE only when Shoot was asked for. Otherwise the NPC is sent to Settle, or to Done if there is
// no pawn.
UBOOL UGloamAIBehaviorGenericRangedFightOverRail::TryRailShot() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) {
    ChangeState(OVERRAIL_Done, TRUE);
    return FALSE;
  }
  AActor* Target = Pawn->GetCombatTarget();
  // The Shoot state's exit sets the readiness to zero, so it has to build up to the full interval
  // again between shots.
  if (Target && Pawn->mAttackReadiness >= Pawn->GetAttackInterval(FALSE)) {
    mRailAttack = Pawn->SelectAttack(TargetNeck(Target), AGloamPawn_NPC::ATTACKFILTER_RangedOnly);
    UBOOL bClear = FALSE;
    // The trace and the range test are made only for a new attack. If the pawn already has a
    // current attack, bClear stays FALSE and the condition below lets it through without them.
    if (mRailAttack && !Pawn->mCurrentAttack) {
      AActor* HitActor = nullptr;
      bClear = Pawn->TraceAttack(mRailAttack, 0.f, Target, mCurrentRail.mActor, HitActor) &&
               mRailAttack->IsUsableAt(Pawn->Location, Target->Location);
    }
    if (mRailAttack && (bClear || Pawn->mCurrentAttack)) {
      if (!Pawn->mCurrentAttack) {
        Pawn->mSelectedAttack = mRailAttack;
        // The miss is decided before the shot. With a miss chance of 0.25 the sum exceeds 1 for
        // rolls above 0.75, about one in four. A flag already set skips the roll and stays until
        // Shoot is left.
        if ((Pawn->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_ForcedMiss) || appFrand() + Pawn->GetMissChance() > 1.f)
          Pawn->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
      }
      ChangeState(OVERRAIL_Shoot, TRUE);
      return TRUE;
    }
  }
  ChangeState(OVERRAIL_Settle, TRUE);
  return FALSE;
}

void UGloamAIBehaviorGenericRangedFightOverRail::FaceRail() {
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  if (!Target) return;
  const FVector Normal = RailNormal(mCurrentRail, Pawn->Location, Target->Location);
  // Keeps small deviations from causing a visible snap, as the turn below happens in a single
  // move. Facing 5 degrees off gives 0.996 and stays; 15 degrees off gives 0.966 and is turned.
  if ((Pawn->Rotation.Vector() | Normal) >= RailTurnCosMin) return;
  UWorld* World = Pawn->GetWorld();
  if (!World) return;
  // A pawn turns about its upright axis only.
  FCheckResult Hit(1.f);
  World->MoveActor(Pawn, FVector(0.f, 0.f, 0.f), FRotator(0, Normal.Rotation().Yaw, 0), 0, Hit);
}

void UGloamAIBehaviorGenericRangedFightOverRail::StartRailMove() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  // The aiming request is halted for the walk; the exit of OVERRAIL_WalkToRail runs it again.
  StopAiming();
  Pawn->AimAt(Pawn->GetCombatTarget());
  // Taken once, so the walk heads for the spot as it was at the start. A target that moves
  // meanwhile is made up for by the shuffle.
  const FVector Point = RailAimPoint();
  StartRoleChild<UGloamAIBehaviorGoto>(mRailMove, [&](UGloamAIBehaviorGoto& _Walk) {
    _Walk.SetPaceFlag(Pawn->DecidePace(Point, TRUE));
    _Walk.SetDestination(Point, TRUE);
    _Walk.SetMovementMode(Pawn->mCombatMovementMode);
    // The same direction that RailNormal returns for a rail with a valid normal, so the NPC
    // arrives facing across the rail and FaceRail has little left to turn.
    _Walk.SetFinalDirection(-mCurrentRail.mNormal);
  });
}

// == States ============================================================================================

UBOOL UGloamAIBehaviorGenericRangedFightOverRail::UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  FGloamNPCAimingRequest* Aiming = GetAimingRequest();
  const UBOOL bEnter = _Kind == GloamFSMCall_Enter;
  const UBOOL bUpdate = _Kind == GloamFSMCall_Update;
  const UBOOL bExit = _Kind == GloamFSMCall_Exit;
  switch (_State) {
    // Nothing happens in this state itself; the checks in Update lead out of it.
    case OVERRAIL_Start:
      return TRUE;
    case OVERRAIL_WalkToRail:
      if (bEnter) StartRailMove();
      else if (bUpdate) {
        // No walk child means that there is nothing to wait for, whether it has ended or was never
        // started.
        if (!mRailMove) ChangeState(OVERRAIL_Settle, TRUE);
        else if (Pawn) Pawn->AimAt(Target);
      } else if (bExit && Aiming && Pawn) {
        Aiming->mMode = 0;
        RunNPCAnimRequest(Pawn->mAnimComponent, *Aiming);
      }
      return TRUE;
    // A pass-through state: entering it releases the engagement handle and goes straight on to
    // Aim.
    case OVERRAIL_Settle:
      if (bEnter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
        ChangeState(OVERRAIL_Aim, TRUE);
      }
      return TRUE;
    case OVERRAIL_Aim:
      if ((bEnter || bUpdate) && Aiming) Aiming->mAimPoint = GetRaisedTargetLocation();
      return TRUE;
    case OVERRAIL_Shuffle:
      if (bEnter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
        if (Aiming) {
          // Written on entry and again during updates, because the point slides along the rail as
          // the target moves.
          Aiming->mStepTarget = RailAimPoint();
          Aiming->mbStepTargetSet = TRUE;
        }
        FaceRail();
      } else if (bUpdate && !TryRailShot()) {
        if (Pawn && RailFlat(Pawn->Location - RailAimPoint()).SizeSquared() <= RailShuffleReach * RailShuffleReach) {
          ChangeState(OVERRAIL_Settle, TRUE);
        } else {
          if (Aiming) {
            Aiming->mStepTarget = RailAimPoint();
            Aiming->mbStepTargetSet = TRUE;
          }
          FaceRail();
        }
      }
      return TRUE;
    case OVERRAIL_StepToAdjacentRail:
      if (bEnter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
        if (Aiming && Pawn && Target) {
          const FVector Normal = RailNormal(mCurrentRail, Pawn->Location, Target->Location);
          // Sign of the cross product's Z tells on which side of the rail's normal the pawn faces.
          // Normal (1,0,0) with facing (0,1,0) gives Z 1 and side 1; the two swapped give -1 and
          // side 2. Zero is kept for "no step", which the update branch waits for.
          Aiming->mSide = (Normal ^ Pawn->Rotation.Vector()).Z >= RailFacingDotMin ? 1.f : 2.f;
        }
      } else if (bUpdate && (!Aiming || Aiming->mSide == 0.f)) {
        ChangeState(OVERRAIL_Settle, TRUE);
      }
      return TRUE;
    case OVERRAIL_Shoot:
      if (bEnter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
        if (Aiming) {
          Aiming->mAimPoint = GetRaisedTargetLocation();
          Aiming->mbFire = TRUE;
        }
        RequestRailBark(3, 3, 0);
      } else if (bUpdate) {
        if (Aiming) Aiming->mAimPoint = GetRaisedTargetLocation();
        // The shot animation is over.
        if (!Aiming || (!Aiming->mbFire && Aiming->mBusy2 == 0)) {
          // Has to be read before the state changes, since the exit branch clears the flag. It
          // reflects the roll made in TryRailShot, not where the projectile landed.
          const UBOOL bMissed = Pawn && (Pawn->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_ForcedMiss);
          RequestRailBark(bMissed ? 2 : 1, 1, 1);
          ChangeState(OVERRAIL_Settle, TRUE);
        }
      } else if (bExit && Pawn) {
        // Clears everything that belonged to this shot, however the state is left, so the next
        // attempt chooses its attack and rolls its miss anew. The cooldown started here is run
        // down by Update.
        Pawn->mAttackReadiness = 0.f;
        Pawn->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
        Pawn->mCurrentAttack = nullptr;
        Pawn->mSelectedAttack = nullptr;
        if (mRailAttack) mRailAttack->StartCooldown();
      }
      return TRUE;
    // Entered from OnProjectileActivated once the projectile is away, and left for Settle at once.
    case OVERRAIL_Reload:
      if (bEnter) {
        if (Pawn) ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
        ChangeState(OVERRAIL_Settle, TRUE);
      }
      return TRUE;
    case OVERRAIL_Done:
      // The work is done on entry only. An update reports FALSE, an exit TRUE.
      if (!bEnter) return bExit;
      OnCompleted(0);
      if (Pawn) {
        Pawn->SetFootIKLocking(FALSE);
        Pawn->SetRangedStance(TRUE);
      }
      RemoveAttackListener();
      StopAiming();
      return TRUE;
    default:
      return FALSE;
  }
}

// == The shot ==========================================================================================

void UGloamAIBehaviorGenericRangedFightOverRail::OnProjectileActivated(AGloamPawn_NPC* /*_NPC*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Target = Pawn ? Pawn->GetCombatTarget() : nullptr;
  // The current attack marks a shot still owed. It is cleared after the release below, so a second
  // notification for the same shot ends here.
  if (!Pawn || !Target || !Pawn->GetWorld() || !Pawn->mCurrentAttack) return;
  // Nothing to shoot without a projectile to make.
  if (!mProjectileArchetype) return;
  // Supplies the attack for the release, while the spread comes from the pawn's current attack.
  // The two can differ, since TryRailShot selects mRailAttack even when an attack is already under
  // way.
  const UGloamNPCRangedAttack* Ranged = mRailAttack ? Cast<UGloamNPCRangedAttack>(mRailAttack->mAttack) : nullptr;
  if (!Ranged) return;
  // Shot from the rail attack's muzzle bone, spawned along the aim and launched along the miss
  // (the current attack's spread).
  const UGloamNPCRangedAttack* Shot = Cast<UGloamNPCRangedAttack>(Pawn->mCurrentAttack->mAttack);
  AGloamPawn_NPC::FProjectileRelease Release;
  Release.mArchetype = mProjectileArchetype;
  Release.mAttack = Ranged;
  Release.mHandBone = Pawn->mCombatClass == AGloamPawn_NPC::COMBATCLASS_Melee ? TEXT("Bone-L-Hand") : TEXT("Bone-R-Hand");
  // A current attack that is not a ranged one adds no spread.
  Release.mSpreadAngle = Shot ? Shot->mSpreadAngle : 0.f;
  Release.mMuzzleFrame = AGloamPawn_NPC::FProjectileRelease::MUZZLE_Bone;
  Release.mbSpawnUnturned = TRUE;
  Pawn->ReleaseProjectile(Target, Release);
  Pawn->mCurrentAttack = nullptr;
  ChangeState(OVERRAIL_Reload, TRUE);
}
