/*
 * Bends an animation's root motion so that the hero ends at a chosen location and rotation. A
 * caller sets the target on the placement move; while the placement state runs, it finds the
 * animation node by name and passes each root motion event to the warp, which rewrites that
 * frame's delta. The target's two flags tell which parts are still open: the warp clears them on
 * arrival, and the state's OnExit places whatever is left at once. Until the node has been found,
 * root motion passes through unchanged.
 */
#include "Moves/Gloam3CRootMotionWarp.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamVNTranslationWindow.h"
#include "GloamPawn_Hero.h"
#include "GloamTraversalEdge.h"
#include "Moves/Gloam3CVerticalNavigation.h"

#include "GameStateMachineBase.h"
#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

namespace {

constexpr DOUBLE RotUnitsToRadians = 3.14159265358979323846 / 32768.0;

// A base that is being destroyed is treated like no base at all.
UBOOL IsValidBase(const AActor* _Base) { return _Base && !_Base->IsPendingKillActor(); }

// The quaternion of a yaw taken as given: 3/4 of a turn stays 3/4 of a turn (the rotator's own
// conversion wraps it to -1/4 first, which loses the direction of the turn).
FQuat YawQuat(INT _Yaw) {
  const DOUBLE Half = (DOUBLE)_Yaw * RotUnitsToRadians * 0.5;
  return FQuat(0.f, 0.f, (FLOAT)std::sin(Half), (FLOAT)std::cos(Half));
}

INT WrapShortest(INT _Units) { return (INT)(SWORD)(_Units & 0xFFFF); }

// Picks which way round to turn. A difference of 49152 units (three quarters) stays 49152 for
// positive, becomes -16384 for negative and also -16384 for shortest. Zero stays zero in each
// case, so a hero already facing the target does not spin a full turn.
INT WrapYaw(INT _Yaw, INT _TurnDirection) {
  switch (_TurnDirection) {
    case PLACEMENTTURN_Positive: return _Yaw & 0xFFFF;
    case PLACEMENTTURN_Negative: {
      const INT Positive = _Yaw & 0xFFFF;
      return Positive ? Positive - 65536 : 0;
    }
    default: return WrapShortest(_Yaw);
  }
}

FQuat YawOnly(const FQuat& _Rotation) { return FRotator(0, _Rotation.Rotator().Yaw, 0).Quaternion(); }

}  // namespace

// ----------------------------------------------------------------------------------------------
// The placement-target move.

FGloam3CPlacementTarget::FGloam3CPlacementTarget(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller)
    : FGloam3CMove(_Pawn, _Controller) {}

const void* FGloam3CPlacementTarget::StaticTypeTag() {
  static const BYTE Tag = 0;
  return &Tag;
}

const void* FGloam3CPlacementTarget::GetTypeTag() const { return StaticTypeTag(); }

void FGloam3CPlacementTarget::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (RotationBase) _Objects.AddItem(RotationBase);
  // The location's base is held too, so that it is not collected under a live target.
  if (TargetLocation.Base) _Objects.AddItem(TargetLocation.Base);
}

// The node name is shared with SetTargetRotation, so when both are called separately the later
// name is the one that is used.
void FGloam3CPlacementTarget::SetTargetLocation(FName _NodeName, const FVector& _Location, AActor* _Base,
                                                INT _TeleportMode) {
  AnimNodeName = _NodeName;
  bLocationTarget = 1;
  TeleportMode = _TeleportMode;
  TargetLocation.Set(_Base, _Location);
}

// Keeps only the yaw asked for; the target is upright. With a valid base the rotation is stored
// relative to it, so the target turns when the base does: yaw 5000 on a base at 1000 is stored as
// 4000, and reads back as 7000 once the base has turned to 3000.
void FGloam3CPlacementTarget::SetTargetRotation(FName _NodeName, const FRotator& _Rotation, AActor* _Base) {
  AnimNodeName = _NodeName;
  bRotationTarget = 1;
  if (!IsValidBase(_Base)) {
    TargetRotation = FRotator(0, _Rotation.Yaw, 0);
    RotationBase = nullptr;
    return;
  }
  const FRotator BaseRotation = _Base->Rotation;
  // Negating the base's pitch and roll cancels them when GetTargetRotation adds the base back, so
  // the result is level at the moment it is set.
  TargetRotation = FRotator(-BaseRotation.Pitch, _Rotation.Yaw - BaseRotation.Yaw, -BaseRotation.Roll);
  RotationBase = _Base;
}

void FGloam3CPlacementTarget::SetTarget(FName _NodeName, const FVector& _Location, const FRotator& _Rotation,
                                        AActor* _Base, INT _TeleportMode) {
  SetTargetLocation(_NodeName, _Location, _Base, _TeleportMode);
  SetTargetRotation(_NodeName, _Rotation, _Base);
}

// Faces the hero against the edge's normal. An owner that is not an actor casts to null, and the
// rotation is then kept without a base.
void FGloam3CPlacementTarget::SetTargetFromEdge(FName _NodeName, const FGloamTraversalTarget& _Target,
                                                INT _TeleportMode) {
  SetTarget(_NodeName, _Target.Point, (-_Target.Edge.Normal).Rotation(), Cast<AActor>(_Target.Edge.Owner),
            _TeleportMode);
}

// Without a location target this is the pawn's own location, so the distance left to cover is
// zero.
FVector FGloam3CPlacementTarget::GetTargetLocation() {
  if (bLocationTarget) return TargetLocation.Get();
  return Pawn ? Pawn->Location : FVector();
}

FRotator FGloam3CPlacementTarget::GetTargetRotation() const {
  if (!bRotationTarget) return Pawn ? Pawn->Rotation : FRotator();
  if (!IsValidBase(RotationBase)) return TargetRotation;
  const FRotator Base = RotationBase->Rotation;
  return FRotator(TargetRotation.Pitch + Base.Pitch, TargetRotation.Yaw + Base.Yaw, TargetRotation.Roll + Base.Roll);
}

UBOOL FGloam3CPlacementTarget::IsInPlacementState() const {
  const UGloam3CComponentManager* Manager = Pawn ? Pawn->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine &&
         Manager->StateMachine->IsInState(FGloam3CPlacementState::StaticStateTypeId());
}

FGloam3CPlacementTarget* GetPlacementTarget(const FGloam3CController* _Controller) {
  return _Controller ? _Controller->FindExtraMove<FGloam3CPlacementTarget>() : nullptr;
}

FGloam3CPlacementTarget* GetHeroPlacementTarget(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager ? GetPlacementTarget(Manager->Controller) : nullptr;
}

// ----------------------------------------------------------------------------------------------
// The playing animation.

namespace {
// The root track's motion to the end of the node's sequence, from its playing time or from its
// start, in the mesh's space. A sequence without a root track has none: the warp then closes the
// whole gap to the target.
FBoneAtom GetRootMotionToEnd(USkeletalMeshComponent* _Mesh, INT _Node, UBOOL _bFromNow) {
  if (!_Mesh || !_Mesh->SkeletalMesh || _Mesh->SkeletalMesh->RefSkeleton.Num() == 0) return FBoneAtom();
  if (!_Mesh->AnimTree.IsInitialized() || _Node < 0 || _Node >= _Mesh->AnimTree.NumNodes()) return FBoneAtom();
  if (!_Mesh->AnimTree.GetHandler(_Node).IsNodeOfType(ANIMNODE_Sequence)) return FBoneAtom();
  const FAnimSequenceInstance& Instance = static_cast<const FAnimSequenceInstance&>(_Mesh->AnimTree.GetInstance(_Node));
  UAnimSequence* Sequence = Instance.Sequence;
  const UAnimSet* Set = Sequence ? Sequence->GetAnimSet() : nullptr;
  const INT Track = Set ? Set->FindTrackIndex(_Mesh->SkeletalMesh->RefSkeleton(0).Name) : INDEX_NONE;
  const FLOAT From = _bFromNow ? Instance.CurrentTime : 0.f;
  const FLOAT To = Sequence ? Sequence->SequenceLength : 0.f;
  FBoneAtom Start;
  FBoneAtom End;
  // A null sequence leaves the track at INDEX_NONE, and that test comes first, so the sequence is
  // not dereferenced.
  if (Track == INDEX_NONE || !Sequence->SampleTrack(Track, From, FBoneAtom(), Start) ||
      !Sequence->SampleTrack(Track, To, FBoneAtom(), End)) {
    return FBoneAtom();
  }
  FBoneAtom Motion;
  Motion.Translation = End.Translation - Start.Translation;
  const FQuat Turn = End.Rotation * Start.Rotation.Inverse();
  // A turn of nearly zero length cannot be normalized and is replaced by no rotation.
  Motion.Rotation = Turn.SizeSquared() < 1e-8f ? FQuat(0.f, 0.f, 0.f, 1.f) : Turn.GetNormalized();
  return Motion;
}
}  // namespace

FBoneAtom GetRemainingRootMotion(USkeletalMeshComponent* _Mesh, INT _Node) { return GetRootMotionToEnd(_Mesh, _Node, TRUE); }

FBoneAtom GetWholeRootMotion(USkeletalMeshComponent* _Mesh, INT _Node) { return GetRootMotionToEnd(_Mesh, _Node, FALSE); }

// Every check comes before the first write, so a FALSE result leaves the output as it was. The
// node type must be confirmed before the cast, because only a sequence node has this instance
// layout.
UBOOL GetWarpAnimation(USkeletalMeshComponent* _Mesh, INT _Node, FGloamWarpAnimation& _Out) {
  if (!_Mesh || !_Mesh->AnimTree.IsInitialized() || _Node < 0 || _Node >= _Mesh->AnimTree.NumNodes()) return FALSE;
  if (!_Mesh->AnimTree.GetHandler(_Node).IsNodeOfType(ANIMNODE_Sequence)) return FALSE;
  const FAnimSequenceInstance& Instance = static_cast<const FAnimSequenceInstance&>(_Mesh->AnimTree.GetInstance(_Node));
  if (!Instance.Sequence) return FALSE;
  _Out.Position = Instance.CurrentTime;
  _Out.Length = Instance.Sequence->SequenceLength;
  // Both rates multiply: a node at 1.5 playing a sequence scaled by 2 advances 3 seconds of
  // animation per second.
  _Out.PlayRate = Instance.Rate * Instance.Sequence->RateScale;
  _Out.Remaining = GetRemainingRootMotion(_Mesh, _Node);
  // A node that does not play forward keeps the whole sequence as its window.
  _Out.WindowStart = 0.f;
  _Out.WindowEnd = _Out.Length;
  GetVNTranslationWindow(&Instance, _Out.WindowStart, _Out.WindowEnd);
  return TRUE;
}

// Rewrites one frame's root motion in one of three ways, depending on where the playing time lies:
// before the window it keeps only the yaw of the turn, inside it closes part of the error, and
// after it covers the full remaining distance at once.
void WarpRootMotion(FGloam3CPlacementTarget& _Target, const FGloamWarpAnimation& _Animation, FBoneAtom& _Delta,
                    FLOAT _DeltaTime) {
  AGloamPawn_Hero* Pawn = _Target.Pawn;
  if (!Pawn) return;
  const FLOAT P = _Animation.Position;
  const FLOAT End = _Animation.WindowEnd;
  const FVector PawnLocation = Pawn->Location;
  const FRotator PawnRotation = Pawn->Rotation;
  const FRotationMatrix PawnAxes(PawnRotation);
  const FQuat PawnQuat = PawnRotation.Quaternion();

  // The frame that reaches the window's end exactly still warps (its share is the whole rest);
  // the frames after it place what is left.
  const FLOAT Rest = End - (P + _DeltaTime);
  if (Rest < 0.f) {
    // After the window: whatever is left of the target, at once.
    if (_Target.bLocationTarget) {
      const FVector Offset = _Target.GetTargetLocation() - PawnLocation;
      // The flag is dropped on a frame that finds the hero already there, not on the frame that
      // moves him. If something stops him short, the next frame tries again, and OnExit still sees
      // the target as open.
      if (Offset.IsZero()) {
        _Target.bLocationTarget = 0;
        _Delta.Translation = FVector();
      } else {
        _Delta.Translation = PawnAxes.InverseTransformNormal(Offset);
      }
    }
    if (_Target.bRotationTarget) {
      const FQuat Left = PawnQuat.Inverse() * _Target.GetTargetRotation().Quaternion();
      if (Left.Equals(FQuat::Identity, 1e-4f)) {
        _Target.bRotationTarget = 0;
        _Delta.Rotation = FQuat::Identity;
      } else {
        // The turn is worked out in the pawn's frame and carried over into that of the mesh as it
        // stood when the warp began. Scale and origin are removed first because a quaternion can
        // only be built from a pure rotation.
        FMatrix StartFrame = _Target.MeshToWorldAtStart;
        StartFrame.RemoveScaling(1e-8f);
        StartFrame.SetOrigin(FVector());
        const FQuat Frame(StartFrame);
        _Delta.Rotation = Frame.Inverse() * Left * Frame;
      }
    }
    return;
  }

  if (P < _Animation.WindowStart) {
    // Before the window the animation only turns about the vertical.
    _Delta.Rotation = YawOnly(_Delta.Rotation);
    return;
  }

  const FVector Target = _Target.GetTargetLocation();
  FVector RemainingTranslation = _Animation.Remaining.Translation;
  // The side is chosen once, while it is still zero, and then kept, so it cannot flip halfway.
  // Authored motion of 50 to one side with the target at -30 gives a negative product, hence -1,
  // and the motion is mirrored to -50. A product of zero keeps the authored side.
  if (std::fabs(_Target.Side) < 1e-8f) {
    const FLOAT Lateral = (Target - PawnLocation) | PawnAxes.GetAxis(1);
    _Target.Side = RemainingTranslation.Y * Lateral >= 0.f ? 1.f : -1.f;
  }
  // Mirrored once: the authored sideways motion and turn follow the side the target is on.
  RemainingTranslation.Y *= _Target.Side;
  const INT RemainingYaw = (INT)((FLOAT)_Animation.Remaining.Rotation.Rotator().Yaw * _Target.Side);
  // This frame's share of the rest of the window; an animation that does not play forward
  // closes none of it.
  FLOAT K = 1.f;
  if (Rest > 0.f) {
    // The share of the error to close now is this frame's time over all the time left. With frames
    // of 0.1, 0.3 left after this one and a rate of 1, the shares are 1/4, 1/3, 1/2 and 1, which
    // spreads the correction evenly.
    K = _Animation.PlayRate > 0.f ? _DeltaTime / (_DeltaTime + Rest / _Animation.PlayRate) : 0.f;
    // Written as a negation so that NaN becomes 0 as well.
    if (!(K >= 0.f)) K = 0.f;
    if (K > 1.f) K = 1.f;
  }

  if (_Target.bLocationTarget) {
    const FVector AuthoredLeft = _Target.MeshToWorldAtStart.TransformNormal(RemainingTranslation);
    const FVector AuthoredNow = PawnAxes.TransformNormal(_Delta.Translation);
    // The error is the gap to the target minus what the animation will still cover by itself. With
    // a gap of 200, 150 still authored, a share of 0.25 and 10 authored for this frame, the hero
    // moves 12.5 plus 10.
    const FVector World = (Target - PawnLocation - AuthoredLeft) * K + AuthoredNow;
    _Delta.Translation = PawnAxes.InverseTransformNormal(World);
  }
  if (_Target.bRotationTarget) {
    const INT YawLeft = WrapYaw(_Target.GetTargetRotation().Yaw - PawnRotation.Yaw, _Target.TurnDirection);
    const FQuat Authored = PawnQuat * YawQuat(RemainingYaw);
    const FQuat Wanted = PawnQuat * YawQuat(YawLeft);
    // A plain slerp takes the short way round, which would undo a forced turn direction, so those
    // cases blend along the full path.
    FQuat Blend = _Target.TurnDirection == PLACEMENTTURN_Shortest ? SlerpQuat(Authored, Wanted, K)
                                                                 : SlerpQuatFullPath(Authored, Wanted, K);
    const FLOAT Size2 = Blend.SizeSquared();
    if (std::fabs(Size2 - 1.f) > 0.01f) Blend.Normalize(1e-8f);
    // Adds only the correction to the authored turn. With 8192 units still authored, 16384 wanted
    // and a share of 0.25, that is 2048 more this frame.
    _Delta.Rotation = YawOnly(_Delta.Rotation) * (Authored.Inverse() * Blend);
  }
}

// ----------------------------------------------------------------------------------------------
// The placement state.

void FGloam3CPlacementState::OnEnter() {
  FGloam3CState::OnEnter();
  // The node index belongs to the previous placement and has to be looked up again.
  AnimNode = INDEX_NONE;
  FGloam3CPlacementTarget* Target = GetTarget();
  if (!Target) return;
  // Identity marks the matrix as not yet captured; the first root motion event that has a mesh
  // fills it in.
  Target->MeshToWorldAtStart = FMatrix::Identity;
  if (Target->Pawn) {
    Target->StartLocation = Target->Pawn->Location;
    Target->StartRotation = Target->Pawn->Rotation;
  }
}

// A flag still set here means the state ended before the warp arrived, so the hero is moved to the
// target outright. Rotation is handed to the controller as the desired one rather than applied to
// the pawn.
void FGloam3CPlacementState::OnExit() {
  FGloam3CPlacementTarget* Target = GetTarget();
  AGloamPawn_Hero* Pawn = Target ? Target->Pawn : nullptr;
  if (!Pawn) return;
  if (Target->bLocationTarget) {
    // The base is read before the move and set again after it, so the hero stays attached to the
    // same actor.
    AActor* OldBase = Pawn->Base;
    const FVector Location = Target->GetTargetLocation();
    if (Target->TeleportMode == 1) {
      // The collision override of a teleport: placed where asked, not pushed out by encroachment.
      const UBOOL bCollide = Pawn->bCollideActors;
      // Both flags are saved first and put back right after the move, so the override lasts for
      // this one call.
      const UBOOL bIgnoreEncroachers = Pawn->bIgnoreEncroachers;
      Pawn->bIgnoreEncroachers = 1;
      Pawn->bCollideActors = 0;
      Pawn->SetLocation(Location);
      Pawn->bCollideActors = bCollide;
      Pawn->bIgnoreEncroachers = bIgnoreEncroachers;
    } else {
      Pawn->SetLocation(Location);
    }
    if (OldBase) Pawn->SetBase(OldBase, FVector(0.f, 0.f, 1.f));
    Target->bLocationTarget = 0;
  }
  if (Target->bRotationTarget) {
    if (Target->Controller) Target->Controller->DesiredRotation = Target->GetTargetRotation();
    Target->bRotationTarget = 0;
  }
  // Must follow the move above, since it records where the hero finally stands.
  if (FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Pawn)) VN->TeleportPoint = Pawn->Location;
  Target->Reset();
}

// A root motion event arrives wrapped in a pawn event, so two casts are needed. Anything else goes
// on to the base class.
INT FGloam3CPlacementState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    if (const FGloam3CRootMotionEvent* RootMotion =
            PawnEvent->mEvent ? PawnEvent->mEvent->As<FGloam3CRootMotionEvent>() : nullptr) {
      return WarpRootMotion(*RootMotion);
    }
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloam3CPlacementState::PostUpdate(FLOAT /*_DeltaTime*/) {
  FGloam3CPlacementTarget* Target = GetTarget();
  // The search is repeated each frame until the node turns up, so the animation may start after
  // the state does. Once found, the index is kept until the state is entered again.
  if (AnimNode != INDEX_NONE || !Target || Target->AnimNodeName.IsNone() || !Target->Pawn) return;
  USkeletalMeshComponent* Mesh = Target->Pawn->Mesh;
  if (!Mesh || !Mesh->AnimTree.IsInitialized()) return;
  AnimNode = Mesh->AnimTree.FindNodeByName(Target->AnimNodeName);
}

INT FGloam3CPlacementState::WarpRootMotion(const FGloam3CRootMotionEvent& _Event) {
  FGloam3CPlacementTarget* Target = GetTarget();
  if (!Target) return 1;
  // Captured once and then left alone, because the rest of the authored motion is measured in the
  // mesh's frame at the start, not in the turning one.
  if (Target->MeshToWorldAtStart == FMatrix::Identity && _Event.mMesh) {
    Target->MeshToWorldAtStart = _Event.mMesh->LocalToWorld;
    Target->WorldToMeshAtStart = _Event.mMesh->LocalToWorld.InverseSafe();
  }
  FGloamWarpAnimation Animation;
  if (AnimNode == INDEX_NONE || !_Event.mDelta || !GetWarpAnimation(_Event.mMesh, AnimNode, Animation)) return 1;
  ::WarpRootMotion(*Target, Animation, *_Event.mDelta, _Event.mDeltaTime);
  return 1;
}
