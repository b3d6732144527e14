/*
 * Finds the ropes a hero can take or leave by, and keeps the attachment that the rope states act
 * on. CanUseRopeInput asks the targeting component for candidates through FindTargets and stores
 * the first acceptable one in TargetRope or ExitRope; GetTransition repeats that search before it
 * hands out the composite state. Both targets last until PostMachineUpdate, so a state has to copy
 * what it needs before then. SaveCheckpoint and LoadCheckpoint share one record layout and must
 * change together. The free functions at the end limit the swing's yaw and test whether a rope can
 * hang from a point.
 */
#include "Moves/Gloam3CRopeMove.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CFall.h"
#include "Moves/Gloam3CRopeStates.h"
#include "SmartObjects/GloamSmartObject.h"
#include "SmartObjects/GloamSmartObjectSystemComponent.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"

#include "UnArchive.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnCollision.h"
#include "UnWorld.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamRopeSettings) {
  CONFIG(Engine);
  PROPERTY(mGrabOffset, CPF_Edit);
  PROPERTY(mSwingFactor, CPF_Edit);
  PROPERTY(mSwingMargin, CPF_Edit);
  PROPERTY(mTurnRate, CPF_Edit);
  PROPERTY_INT(mRopeFlags, CPF_Edit);
  PROPERTY(mClimbUpScale, CPF_Edit);
  PROPERTY(mClimbDownScale, CPF_Edit);
  PROPERTY(mSlideScale, CPF_Edit);
  PROPERTY(mRotationScale, CPF_Edit);
  PROPERTY(RopeProbeRadius, CPF_Edit);
  PROPERTY(RopeProbeDrop, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamRopeConfigData) {
  PROPERTY_BOOL(bRestrictYaw, CPF_Edit);
  PROPERTY(mMinYaw, CPF_Edit);
  PROPERTY(mMaxYaw, CPF_Edit);
  PROPERTY(mClimbUpLimit, CPF_Edit);
  PROPERTY(mClimbDownLimit, CPF_Edit);
}

namespace {
// Only the address matters: GetTypeTag returns it and GetRopeMove compares it, so the value is
// never read.
const BYTE GRopeMoveTag = 0;

const FName& RopeEnterName() {
  static const FName Name(TEXT("Rope_Enter"));
  return Name;
}

// The bytes of the trailing record of a saved rope: the input's name, then zeros.
constexpr INT SavedRecordBytes = 32;
// 32 - 8 leaves 24 padding bytes, which saving writes and loading reads back, so that whatever
// follows the record in the archive is found at the right place.
constexpr INT SavedNameBytes = 8;

FLOAT HalfHeight(const AGloamPawn_Hero* _Pawn) {
  return _Pawn && _Pawn->CylinderComponent ? _Pawn->CylinderComponent->CollisionHeight : 0.f;
}

// The rope's smart object: the actor itself or one it rides on.
AGloamSmartObject* FindRopeSmartObject(AActor* _Actor) {
  // The depth limit covers the actor and up to seven bases below it, and also ends the walk if the
  // bases form a loop.
  for (INT Depth = 0; _Actor && Depth < 8; ++Depth, _Actor = _Actor->Base) {
    if (AGloamSmartObject* Object = Cast<AGloamSmartObject>(_Actor)) return Object;
  }
  return nullptr;
}

UBOOL IsInRopeComposite(const AGloamPawn_Hero* _Pawn) {
  const FGameStateMachine* Machine = _Pawn && _Pawn->m3CComponentManager ? _Pawn->m3CComponentManager->StateMachine : nullptr;
  return Machine && Machine->IsInState(FGloam3CState_RopeComposite::StaticStateTypeId());
}

UBOOL IsOnRopeStateActive(const AGloamPawn_Hero* _Pawn) {
  const FGameStateMachine* Machine = _Pawn && _Pawn->m3CComponentManager ? _Pawn->m3CComponentManager->StateMachine : nullptr;
  return Machine && Machine->IsInState(FGloam3CState_RopeOn::StaticStateTypeId());
}

// Both ends kept, the higher one first.
void OrderEnds(FGloamTraversalEdge& _Edge) {
  // Equal heights are left as they are. The states rely on Start being the top: RopeOn compares
  // Start.Z for the upper end and End.Z for the lower one.
  if (_Edge.Start.Z < _Edge.End.Z) {
    const FVector Top = _Edge.End;
    _Edge.End = _Edge.Start;
    _Edge.Start = Top;
  }
}

// Serves both directions: with a loading archive the same operators read into the rotator, which
// is how LoadCheckpoint uses it.
void WriteRotator(FArchive& Ar, FRotator& _Rotation) { Ar << _Rotation.Pitch << _Rotation.Yaw << _Rotation.Roll; }
}  // namespace

// Null when the edge's owner is missing or is no actor. The attachment's valid flag is not
// consulted, so a caller that cares about it has to test IsValid itself.
AActor* FGloamRopeAttachment::GetActor() const { return Cast<AActor>(Target.Edge.Owner); }

// Null is a normal result for a rope without a smart object, system component or config data. The
// states then skip the yaw limits and let a climb animation run to its full length.
UGloamRopeConfigData* FindRopeConfig(AActor* _RopeActor) {
  AGloamSmartObject* Object = FindRopeSmartObject(_RopeActor);
  UGloamSmartObjectSystemComponent* System = Object ? Object->mSystemComponent : nullptr;
  return System ? System->FindConfigDataOfClass<UGloamRopeConfigData>() : nullptr;
}

FGloam3CRopeMove::FGloam3CRopeMove(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller)
    : FGloam3CMove(_Pawn, _Controller) {
  CurrentRope.Target.Edge.Kind = TEK_Segment;
  TargetRope.Target.Edge.Kind = TEK_Segment;
  ExitRope.Target.Edge.Kind = TEK_Segment;
}

const void* FGloam3CRopeMove::GetTypeTag() const { return &GRopeMoveTag; }

// Reports the objects the move points at, so that garbage collection does not take them while the
// hero uses a rope. An attachment's owner counts only while the attachment is valid.
void FGloam3CRopeMove::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (CurrentRope.IsValid() && CurrentRope.Target.Edge.Owner) _Objects.AddItem(CurrentRope.Target.Edge.Owner);
  if (RopeActor) _Objects.AddItem(RopeActor);
  if (RopeConfig) _Objects.AddItem(RopeConfig);
  if (RequestedRope) _Objects.AddItem(RequestedRope);
  if (TargetRope.IsValid() && TargetRope.Target.Edge.Owner) _Objects.AddItem(TargetRope.Target.Edge.Owner);
  if (ExitRope.IsValid() && ExitRope.Target.Edge.Owner) _Objects.AddItem(ExitRope.Target.Edge.Owner);
}

// Drops the ropes but keeps Pawn and Controller, which the root state's OnExit still uses after
// this call.
void FGloam3CRopeMove::Reset() {
  RopeActor = nullptr;
  RopeConfig = nullptr;
  RequestedRope = nullptr;
  CurrentRope.Clear();
  TargetRope.Clear();
  ExitRope.Clear();
}

// Falls back to the class defaults, so callers can use the result without a null check.
const UGloamRopeSettings* FGloam3CRopeMove::GetSettings() const {
  const UGloamHeroSettings* Settings = Pawn ? Pawn->mHeroSettings : nullptr;
  if (Settings && Settings->mRopeSettings) return Settings->mRopeSettings;
  return GetDefault<UGloamRopeSettings>();
}

// The height at which the hero's mesh stands, used as his floor throughout the rope code. With the
// pawn at Z 200 and a mesh translation of -90 it is 110; without a mesh the feet location stands
// in.
FLOAT FGloam3CRopeMove::GetMeshFloorHeight() const {
  if (!Pawn) return 0.f;
  return Pawn->Mesh ? Pawn->Location.Z + Pawn->Mesh->Translation.Z : Pawn->GetFeetLocation().Z;
}

// Writes rope, location, rotation, input name and padding, in the order LoadCheckpoint reads them.
void FGloam3CRopeMove::SaveCheckpoint(FArchive& Ar) {
  UObject* Rope = RopeActor;
  Ar << Rope;
  const INT Kind = Controller ? Controller->CurrentMoveKind : 0;
  // The pawn's own place is saved only while he is on the rope. During entry ExitLocation still
  // holds where he stood when the composite began, and while leaving it holds where the exit
  // started, so no half-finished placement is stored.
  FVector Location = Kind == ROPEKIND_On && Pawn ? Pawn->Location : ExitLocation;
  Ar << Location.X << Location.Y << Location.Z;
  FRotator Rotation = Pawn ? Pawn->Rotation : FRotator();
  WriteRotator(Ar, Rotation);
  FName Input = RopeEnterName();
  Ar << Input;
  BYTE Zeros[SavedRecordBytes - SavedNameBytes] = {};
  Ar.Serialize(Zeros, sizeof(Zeros));
}

// Returns TRUE only if the hero was put at the saved place. The whole record is read before
// anything is judged, so an early return does not leave the archive in the middle of it.
UBOOL FGloam3CRopeMove::LoadCheckpoint(FArchive& Ar) {
  StoredLocation = FVector();
  UObject* Rope = nullptr;
  Ar << Rope;
  FVector Location;
  Ar << Location.X << Location.Y << Location.Z;
  FRotator Rotation;
  WriteRotator(Ar, Rotation);
  FName Input;
  Ar << Input;
  BYTE Rest[SavedRecordBytes - SavedNameBytes] = {};
  Ar.Serialize(Rest, sizeof(Rest));
  // A record cut short or holding no place puts nobody anywhere.
  if (Ar.IsError() || !appIsFinite(Location) || !Pawn) {
    RequestedRope = nullptr;
    return FALSE;
  }
  // The record does not carry the move kind. It is taken from the controller as it stands now, so
  // CurrentMoveKind has to hold the wanted value before this call.
  const INT Kind = Controller ? Controller->CurrentMoveKind : 0;
  if (Kind != ROPEKIND_On && Kind != ROPEKIND_Leaving) {
    Pawn->TeleportTo(Location, Pawn->Rotation, FALSE);
    RequestedRope = nullptr;
    return TRUE;
  }
  // Only a rope is taken again: a live, shown actor of a rope's smart object.
  AActor* RopeActorFound = Cast<AActor>(Rope);
  if (!RopeActorFound || RopeActorFound->IsPendingKillActor() || RopeActorFound->bHidden || !FindRopeSmartObject(RopeActorFound)) {
    RequestedRope = nullptr;
    return FALSE;
  }
  RequestedRope = RopeActorFound;
  // The rope becomes the base before the teleport; if the teleport fails, the base is taken away
  // again below so the hero is not left attached.
  Pawn->SetBase(RopeActorFound, FVector(0.f, 0.f, 1.f));
  if (!Pawn->TeleportTo(Location, Pawn->Rotation, FALSE)) {
    // A hero that could not be put back by the rope does not resume on it.
    RequestedRope = nullptr;
    Pawn->SetBase(nullptr, FVector(0.f, 0.f, 1.f));
    return FALSE;
  }
  // Becomes the grab point when CanUseRopeInput finds RequestedRope again, in place of the point
  // the targeting proposes.
  StoredLocation = Location;
  if (Controller) {
    Controller->DesiredRotation = Rotation;
    Controller->DesiredVelocity = FVector();
  }
  return TRUE;
}

// Leaves an empty transition and type 0 when no rope can be taken. Although const, it changes
// TargetRope through the search below. The composite gets the controller as its context, since it
// looks the move up from there.
void FGloam3CRopeMove::GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const {
  _Out = FGameStateTransition();
  _OutTypeId = 0;
  if (Controller && Controller->CurrentMoveKind == ROPEKIND_Entering) {
    FGloam3CMove::GetTransition(_Out, _OutTypeId);
    return;
  }
  // Finding the rope again fills the target that the rope machine enters.
  if (!const_cast<FGloam3CRopeMove*>(this)->CanUseRopeInput(RopeEnterName())) return;
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CState_RopeComposite>(), reinterpret_cast<QWORD>(Controller));
  _OutTypeId = FGloam3CState_RopeComposite::StaticStateTypeId();
}

// Drops targets that no state has picked up, so a later update cannot act on an old search.
// RopeEntry copies TargetRope to CurrentRope in its OnEnter for this reason.
void FGloam3CRopeMove::PostMachineUpdate() {
  TargetRope.Clear();
  ExitRope.Clear();
}

// FALSE means that no search was made, for want of a pawn, targeting component, settings or cone;
// TRUE may still come with an empty list. The origin is the pawn's location until a cone is built,
// then the cone's apex.
UBOOL FGloam3CRopeMove::FindTargets(UBOOL _bExit, TArray<FGloamTraversalCandidate>& _OutTargets, FVector& _OutOrigin) {
  _OutTargets.Empty();
  _OutOrigin = Pawn ? Pawn->Location : FVector();
  const UGloamTargetingComponent* Targeting = Pawn ? Pawn->GetTargetingComponent() : nullptr;
  if (!Targeting) return FALSE;
  const UGloamAimConeSettings* ConeSettings = _bExit ? static_cast<const UGloamAimConeSettings*>(Targeting->mRopeExitTargetingSettings)
                                                     : static_cast<const UGloamAimConeSettings*>(Targeting->mRopeTargetingSettings);
  FTargetingCone Cone;
  // ConeSettings is the very pointer that the branches below dereference for their range, so this
  // null check covers them too.
  if (!ConeSettings || !Targeting->BuildTargetingCone(ConeSettings, FALSE, Cone)) return FALSE;
  FGloamTraversalTargetQuery Query;
  Query.mOrigin = Cone.Apex;
  _OutOrigin = Cone.Apex;
  // The player controller keeps no debug switches of its own for the two queries yet.
  TArray<FGloamTraversalTargetRecord> Records;
  Records.Reserve(5);
  if (_bExit) {
    Query.mLength = Targeting->mRopeExitTargetingSettings->mRange;
    Targeting->FindRopeExitTargets(Records, Query, Cone, Targeting->mRopeExitTargetingSettings, FALSE);
  } else {
    Query.mLength = Targeting->mRopeTargetingSettings->mRange;
    Targeting->FindRopeTargets(Records, Query, Cone, Targeting->mRopeTargetingSettings, FALSE);
  }
  for (const FGloamTraversalTargetRecord& Record : Records) {
    FGloamTraversalCandidate Candidate;
    Candidate.Target.Edge = Record.mEdge;
    Candidate.Target.Point = Record.mPoint;
    Candidate.Score = Record.mScore;
    _OutTargets.AddItem(Candidate);
  }
  return TRUE;
}

// Answers whether the input can be served and, for entering and exiting, stores the target as a
// side effect. An unknown input gives FALSE.
UBOOL FGloam3CRopeMove::CanUseRopeInput(FName _Input) {
  static const FName NAME_RopeExit(TEXT("Rope_Exit"));
  static const FName NAME_RopeSlide(TEXT("Rope_Slide"));
  if (!Pawn) return FALSE;
  const UBOOL bInComposite = IsInRopeComposite(Pawn);
  // While the composite is still entering or already leaving, no new rope input is accepted.
  if (bInComposite && !IsOnRopeStateActive(Pawn)) return FALSE;
  if (_Input == RopeEnterName()) {
    // Invalidated before the search, so that a failed one cannot leave an earlier target in force.
    TargetRope.SetValid(FALSE);
    TArray<FGloamTraversalCandidate> Candidates;
    Candidates.Reserve(5);
    FVector Origin;
    FindTargets(FALSE, Candidates, Origin);
    const UBOOL bOnRope = CurrentRope.IsValid();
    const FLOAT Floor = GetMeshFloorHeight();
    for (FGloamTraversalCandidate& Candidate : Candidates) {
      FGloamTraversalTarget& Target = Candidate.Target;
      if (bOnRope && Target.Edge.IsSameEdge(CurrentRope.Target.Edge)) continue;
      OrderEnds(Target.Edge);
      FGloamRopeAttachment Taken;
      Taken.Target = Target;
      Taken.GrabPoint = Target.Point;
      if (RequestedRope) {
        // After a checkpoint only the rope being resumed will do, however well another one scores.
        if (Cast<AActor>(Target.Edge.Owner) != RequestedRope) continue;
        Taken.GrabPoint = StoredLocation;
      } else if (bOnRope) {
        const FLOAT Step = Pawn->MaxStepHeight;
        // A change of rope needs the new one to pass the hero's level: its bottom below his floor
        // and its top more than two steps above. With a floor of 300 and a step of 30, the bottom
        // must be under 300 and the top over 360.
        if (!(Target.Edge.End.Z < Floor && Target.Edge.Start.Z > Floor + 2.f * Step)) continue;
        Taken.GrabPoint.Z = Floor;
      } else {
        // Keeps the grab point far enough below the top. A top at 1000 with a grab offset of 50
        // and a half height of 90 gives 860, so a point at 900 is lowered to 860 while one at 700
        // stays.
        const FLOAT Highest = Target.Edge.Start.Z - GetSettings()->mGrabOffset - HalfHeight(Pawn);
        if (Highest < Taken.GrabPoint.Z) Taken.GrabPoint.Z = Highest;
      }
      Taken.SetValid(TRUE);
      // The first candidate that passes wins. Scores are not compared here, so the order of the
      // targeting's list decides.
      TargetRope = Taken;
      return TRUE;
    }
    return FALSE;
  }
  if (_Input == NAME_RopeExit) {
    ExitRope.SetValid(FALSE);
    if (!bInComposite) return FALSE;
    TArray<FGloamTraversalCandidate> Candidates;
    FVector Origin;
    FindTargets(TRUE, Candidates, Origin);
    if (Candidates.Num() == 0) return FALSE;
    ExitRope.Target = Candidates(0).Target;
    ExitRope.GrabPoint = Candidates(0).Target.Point;
    ExitRope.SetValid(TRUE);
    // Passes the exit point on to the fall, whose request FGloam3CState_RopeExitRelease later
    // opens its child with.
    if (FGloamFallRequest* Fall = GetFallRequest(Controller)) {
      Fall->ExitPoint = ExitRope.Target.Point;
      Fall->bExitPointSet = 1;
      // Measured from the search origin: 500 above a point at 350 gives a drop of 150. A point
      // higher than the origin counts as 0.
      Fall->ExitDropHeight = Max(Origin.Z - ExitRope.Target.Point.Z, 0.f);
      Fall->ExitWords[0] = Fall->ExitWords[1] = 0;
    }
    return TRUE;
  }
  if (_Input == NAME_RopeSlide) return CurrentRope.IsValid();
  return FALSE;
}

// The tag is compared before the cast, so a request slot that holds another kind of move gives
// null rather than a wrongly typed pointer.
FGloam3CRopeMove* GetRopeMove(const FGloam3CController* _Controller) {
  FGloam3CMove* Move = _Controller ? _Controller->GetMoveRequest(MOVEREQ_Rope) : nullptr;
  return Move && Move->IsType(&GRopeMoveTag) ? static_cast<FGloam3CRopeMove*>(Move) : nullptr;
}

FGloam3CRopeMove* GetHeroRopeMove(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager ? GetRopeMove(Manager->Controller) : nullptr;
}

// Registers the same factory and type id that GetTransition hands out, so both ways lead into the
// same composite.
void RegisterRopeRoute() {
  SetGloam3CMoveRoute(ROUTE_Rope, FGloam3CRoute{Gloam3CFactory<FGloam3CState_RopeComposite>(),
                                                FGloam3CState_RopeComposite::StaticStateTypeId()});
}

// ----------------------------------------------------------------------------------------------
// The swing's limits.

namespace {
// Folds an angle into the signed 16-bit range: 40000 becomes -25536 and 65535 becomes -1.
INT Wrap16(INT _Value) { return (INT)(SWORD)(_Value & 0xFFFF); }
// 182.04445 is 65536 / 360, so 90 degrees give 16384. 180 degrees give 32768, which wraps to
// -32768; a range that ends there is laid out again in LimitRopeSwing.
INT ToUnits16(FLOAT _Degrees) { return Wrap16((INT)(_Degrees * 182.04445f)); }
}  // namespace

// Keeps the hero's yaw, relative to the rope, between two limits by changing the requested swing.
// The result may be large when he is outside the range, so the caller passes it through
// ClampRopeSwing afterwards.
FRotator LimitRopeSwing(const FRotator& _Swing, INT _RelativeYaw, FLOAT _MinDegrees, FLOAT _MaxDegrees,
                        FLOAT _MarginDegrees) {
  FRotator Swing = _Swing;
  INT Y = Wrap16(_RelativeYaw);
  const INT Min = ToUnits16(_MinDegrees);
  INT Max = ToUnits16(_MaxDegrees);
  const INT Margin = ToUnits16(_MarginDegrees);
  if (Max < Min) {
    // The range wraps through 0: lay it out in one run.
    if (Y < Max) Y += 65535;
    Max += 65535;
  }
  // Within the margin a swing towards the near end is dropped, while one away from it passes. For
  // a range of -45 to 45 degrees with a margin of 5, a yaw of 7500 is past 8192 - 910 = 7282, so a
  // positive swing becomes zero.
  if ((Swing.Yaw > 0 && Y >= Max - Margin) || (Swing.Yaw < 0 && Y <= Min + Margin)) Swing = FRotator();
  if (Y >= Max || Y <= Min) {
    // At or past an end the request is replaced by the shorter way back to the margin. In the same
    // range a yaw of 9000 gives -1718 towards the upper end and -16282 towards the lower, so -1718
    // is taken.
    const INT ToMax = Wrap16(Max - Margin - Y);
    const INT ToMin = Wrap16(Min + Margin - Y);
    Swing = FRotator(0, Abs(ToMax) < Abs(ToMin) ? ToMax : ToMin, 0);
  }
  return Swing;
}

FRotator ClampRopeSwing(const FRotator& _Swing, FLOAT _DeltaTime, FLOAT _TurnRate) {
  // The most the hero may turn in this step: 0.016 s at 90 degrees per second is 262 units. Abs
  // keeps the lower bound below the upper one for a negative rate, and a zero step allows no turn.
  const INT Limit = Abs((INT)(_DeltaTime * _TurnRate * 182.04445f));
  return FRotator(Clamp(_Swing.Pitch, -Limit, Limit), Clamp(_Swing.Yaw, -Limit, Limit), Clamp(_Swing.Roll, -Limit, Limit));
}

// Tests the direction of the socket's X axis, then the free space straight below it. _OutReason is
// written on every path. Without a world or with no length the trace is skipped and the angle
// alone decides.
UBOOL CheckRopeAnchor(UWorld* _World, AActor* _Ignored, const FVector& _Location, const FVector& _AxisX, FLOAT _Length, BYTE& _OutReason) {
  // sin(1 degree): a slightly tilted socket still hangs the rope straight.
  const FLOAT MaxAxisZ = 0.0175f;
  const FVector Axis = _AxisX.SafeNormal();
  // The axis is normalized first, so only its slope counts: (10, 0, 0.1) has a Z near 0.01 and
  // passes, (10, 0, 0.5) near 0.05 does not. An axis without length is a bad angle as well.
  if (Axis.IsZero() || Abs(Axis.Z) > MaxAxisZ) {
    _OutReason = ROPEANCHOR_BadAngle;
    return FALSE;
  }
  if (_World && _Length > 0.f) {
    FCheckResult Hit(1.f);
    const FVector End = _Location - FVector(0.f, 0.f, _Length);
    // The line check returns TRUE when nothing is in the way, hence the negation.
    if (!_World->SingleLineCheck(Hit, _Ignored, End, _Location, TRACE_World | TRACE_StopAtAnyHit)) {
      _OutReason = ROPEANCHOR_Blocked;
      return FALSE;
    }
  }
  _OutReason = ROPEANCHOR_Ok;
  return TRUE;
}
