/*
 * Helps non-player pawns follow waypoint routes: finding and comparing waypoints, reading duty
 * attributes, choosing the next stop and testing arrival. Several jobs come in two forms, one
 * working on route or routine structs and one on an action path execution context. Objects are
 * queried through IWaypointInterface, so one that lacks it usually yields an empty or default
 * answer. State lives in the passed structs, the context and the pawn; choosing a stop can change
 * the stored direction, so those calls are not plain queries.
 */
#include "GloamNPCMoveOps.h"

#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointAction.h"
#include "Navigation/WaypointAttributes.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

#include <cmath>

namespace {

// Leaves out Z, so a point directly above another is at distance 0. The result is squared: compare
// it with a squared radius, or with another result from here.
FLOAT HorizontalDistanceSquared(const FVector& _A, const FVector& _B) {
  const FLOAT DX = _A.X - _B.X;
  const FLOAT DY = _A.Y - _B.Y;
  return DX * DX + DY * DY;
}

UWaypointAttribute_Duty* FindDuty(const IWaypointInterface* _Interface) {
  const INT Count = _Interface ? _Interface->GetWaypointAttributeCount() : 0;
  for (INT Index = 0; Index < Count; ++Index) {
    if (UWaypointAttribute_Duty* Duty = Cast<UWaypointAttribute_Duty>(_Interface->GetWaypointAttribute(Index))) return Duty;
  }
  return nullptr;
}

// Sets object and interface together or neither, so a null object or one without the interface
// gives a default reference.
FGloamWaypointRef MakeRef(UObject* _Object) {
  FGloamWaypointRef Ref;
  if (IWaypointInterface* Interface = InterfaceCast<IWaypointInterface>(_Object)) {
    Ref.mObject = _Object;
    Ref.mInterface = Interface;
  }
  return Ref;
}

}  // namespace

UBOOL IsProjectionOnSegment(const FVector& _A, const FVector& _B, const FVector& _P) {
  const FVector AB = _B - _A;
  const FLOAT LengthSquared = AB.SizeSquared();
  // No segment to divide by: only its one point lies on it.
  if (LengthSquared <= 0.f) return _P == _A;
  // T is how far along AB the foot of the perpendicular from P falls. With A (0,0,0), B (10,0,0)
  // and P (4,3,0) the dot product is -40, so T is 40 / 100 = 0.4 and the test passes; P at X = 12
  // gives 1.2 and fails.
  const FLOAT T = -((_A - _P) | AB) / LengthSquared;
  return T >= 0.f && T <= 1.f;
}

FVector GetWaypointPosition(UObject* _Object) {
  if (const IWaypointInterface* Interface = InterfaceCast<IWaypointInterface>(_Object)) return Interface->GetLocation();
  if (const AActor* Actor = Cast<AActor>(_Object)) return Actor->Location;
  return FVector();
}

FVector FGloamRouteCursor::GetWaypointLocation(INT _Index) const {
  return mWaypoints.IsValidIndex(_Index) ? GetWaypointPosition(mWaypoints(_Index)) : FVector();
}

UBOOL FGloamRouteCursor::HasAction(INT _Index, UClass* _Class) const {
  const IWaypointInterface* Interface = mWaypoints.IsValidIndex(_Index) ? InterfaceCast<IWaypointInterface>(mWaypoints(_Index)) : nullptr;
  // A missing interface or a null class makes the count 0, so the loop is skipped and the answer
  // is FALSE.
  const INT Count = Interface && _Class ? Interface->GetWaypointActionCount() : 0;
  for (INT Index = 0; Index < Count; ++Index) {
    const UWaypointAction* Action = Interface->GetWaypointAction(Index);
    if (Action && Action->IsA(_Class)) return TRUE;
  }
  return FALSE;
}

// Walks the chain from the first object and returns the one horizontally nearest the point, or
// null if the chain is empty. The strict comparison lets the earlier object win a tie.
UObject* FindNearestInChain(const FGloamWaypointRoute& _Route, UObject* _First, const FVector& _Point) {
  UObject* Nearest = nullptr;
  FLOAT Best = 3.4028235e38f;
  TArray<UObject*> Met;
  // Chains may loop back on themselves; stopping at an object already met is what ends the walk
  // then.
  for (UObject* Object = _First; Object && Met.FindItemIndex(Object) == INDEX_NONE;) {
    Met.AddItem(Object);
    const FLOAT Distance = HorizontalDistanceSquared(GetWaypointPosition(Object), _Point);
    if (Distance < Best) {
      Best = Distance;
      Nearest = Object;
    }
    const IWaypointInterface* Interface = InterfaceCast<IWaypointInterface>(Object);
    // An object without the interface is still measured, but the walk ends there because it has no
    // successor to offer.
    Object = Interface ? Interface->GetChainNextWaypoint(&_Route) : nullptr;
  }
  return Nearest;
}

// On equal distances the first object is returned.
UObject* PickFarther(UObject* _A, UObject* _B, const FVector& _Point) {
  return HorizontalDistanceSquared(GetWaypointPosition(_A), _Point) < HorizontalDistanceSquared(GetWaypointPosition(_B), _Point)
             ? _B
             : _A;
}

void SetWaypointObject(FGloamWaypoint& _Waypoint, IWaypointInterface* _Interface) {
  if (_Interface) _Waypoint.mObject = _Interface->GetWaypointObject();
}

void ResetRouteFillIns(FGloamWaypointRoute& /*_Route*/, AGloamPawn_NPC* _NPC) {
  if (!_NPC) return;
  _NPC->mFillIns.Empty();
  _NPC->mFillInsDone.Empty();
}

// The waypoint's own duty takes precedence over its parent's. The search goes up one level only,
// and FindDuty accepts a null parent.
UWaypointAttribute_Duty* GetDutyAttribute(const FGloamWaypoint& _Waypoint) {
  if (UWaypointAttribute_Duty* Own = FindDuty(_Waypoint.mInterface)) return Own;
  return _Waypoint.mInterface ? FindDuty(_Waypoint.mInterface->GetParentWaypoint()) : nullptr;
}

// Answers 1 unless the stored kind applies. Kind 4 with counters 0 and 0 gives 1, but with 0 and 2
// gives 4. Kind 2 with a first counter of -1 gives 2, and with 1 gives 1. A missing duty counts as
// kind 0.
INT GetDutyKind(const FGloamWaypoint& _Waypoint) {
  const UWaypointAttribute_Duty* Duty = GetDutyAttribute(_Waypoint);
  const INT Kind = Duty ? Duty->mRouteStartMode : 0;
  if (Kind != 3 && _Waypoint.mDutyCounters[0] == 0 && _Waypoint.mDutyCounters[1] == 0) return 1;
  if (Kind == 4 || _Waypoint.mDutyCounters[0] < 0) return Kind;
  return 1;
}

IWaypointInterface* FindNearestInChain(UActionPathExecutionContext* _Context, IWaypointInterface* _First, const FVector& _Point) {
  IWaypointInterface* Nearest = nullptr;
  FLOAT Best = 3.4028235e38f;
  TArray<IWaypointInterface*> Met;
  // The context goes into each selection, so the path walked can depend on it. The list of met
  // nodes stops a circular chain from running forever.
  for (IWaypointInterface* Node = _First; Node && !Met.ContainsItem(Node); Node = Node->SelectNextWaypoint(0, _Context)) {
    Met.AddItem(Node);
    const FLOAT Distance = HorizontalDistanceSquared(Node->GetLocation(), _Point);
    if (Distance < Best) {
      Best = Distance;
      Nearest = Node;
    }
  }
  return Nearest;
}

// Applies the same rule as the waypoint overload, with the path's saved node and action indices as
// the two counters and the duty taken from the path's owner waypoint. A null path gives 1.
INT GetDutyKind(const UActionPathObject* _Path) {
  IWaypointInterface* Root = _Path ? InterfaceCast<IWaypointInterface>(_Path->GetOwnerWaypoint()) : nullptr;
  const UWaypointAttribute_Duty* Duty = Root ? Root->GetActionPathOccupation() : nullptr;
  const INT Mode = Duty ? Duty->mRouteStartMode : 0;
  if (!_Path) return 1;
  if (Mode != 3 && _Path->mSavedNodeIndex == 0 && _Path->mSavedActionIndex == 0) return 1;
  if (Mode == 4 || _Path->mSavedNodeIndex < 0) return Mode;
  return 1;
}

// Clears both lists even when there is no context or current node, then refills the first from the
// node's attributes for this pawn's category. A list offered by two attributes is added once.
void ResetRouteFillIns(UActionPathExecutionContext* _Context, AGloamPawn_NPC* _NPC) {
  if (!_NPC) return;
  _NPC->mFillIns.Empty();
  _NPC->mFillInsDone.Empty();
  IWaypointInterface* Node = _Context ? _Context->mCurrentNode.mInterface : nullptr;
  const INT Category = UWaypointAttribute_FillIn::GetCategory(_NPC->mNPCKind);
  const INT Count = Node ? Node->GetWaypointAttributeCount() : 0;
  for (INT Index = 0; Index < Count; ++Index) {
    const UWaypointAttribute_FillIn* FillIn = Cast<UWaypointAttribute_FillIn>(Node->GetWaypointAttribute(Index));
    if (UObject* List = FillIn ? FillIn->GetFillIn(Category) : nullptr) _NPC->mFillIns.AddUniqueItem(List);
  }
}

// Runs one step and lets its result decide who holds the physics mode. Nonzero takes it and sets
// the flag; the first zero afterwards returns the pawn to walking and clears the flag. Zero
// without the flag leaves the pawn's mode alone, so a mode set elsewhere survives. A holder with
// no action counts as zero.
INT UpdateWaypointActionPhysics(FGloamWaypointActionHolder& _Holder, AGloamPawn_NPC* _NPC, INT _Value) {
  const INT Result = _Holder.mAction ? _Holder.mAction->Step(_NPC, _Value) : 0;
  // The mode byte is written as it stands: the engine's physics change is not run.
  if (Result != 0) {
    _Holder.mFlags |= FGloamWaypointActionHolder::HOLDER_PhysicsTaken;
    if (_NPC) _NPC->Physics = static_cast<EPhysics>(NPC_WaypointActionPhysics);
  } else if (_Holder.mFlags & FGloamWaypointActionHolder::HOLDER_PhysicsTaken) {
    if (_NPC) _NPC->Physics = PHYS_Walking;
    _Holder.mFlags &= ~FGloamWaypointActionHolder::HOLDER_PhysicsTaken;
  }
  return Result;
}

// Gives the mode back without stepping the action. The flag makes a repeated call harmless to a
// mode set in between.
void EndWaypointActionPhysics(FGloamWaypointActionHolder& _Holder, AGloamPawn_NPC* _NPC) {
  if (!(_Holder.mFlags & FGloamWaypointActionHolder::HOLDER_PhysicsTaken)) return;
  if (_NPC) _NPC->Physics = PHYS_Walking;
  _Holder.mFlags &= ~FGloamWaypointActionHolder::HOLDER_PhysicsTaken;
}

void AdvanceTimers(FGloamAwarenessTimers& _Timers, FLOAT _DeltaTime) {
  FLOAT* Timer = _Timers.mTimers;
  Timer[0] += _DeltaTime;
  Timer[1] += _DeltaTime;
  // Read before any change to the third timer, since it gates the fourth as well. A negative value
  // means stopped: with the third at -1 neither moves, while with the third at 0 and the fourth at
  // -1 only the third advances.
  const UBOOL bThirdRuns = Timer[2] >= 0.f;
  if (bThirdRuns && Timer[3] >= 0.f) Timer[3] += _DeltaTime;
  if (bThirdRuns) Timer[2] += _DeltaTime;
}

// == Routine helpers =================================================================================

void ApplyPendingNPCSetting(FGloamPendingNPCSetting& _Owner) {
  // Without a pawn the flag stays set, so the setting is still pending for a later call. Once a
  // pawn is there the flag is cleared, even if there is no record to apply.
  if (!(_Owner.mFlags & FGloamPendingNPCSetting::PENDING_Setting) || !_Owner.mNPC) return;
  if (_Owner.mRecord) _Owner.mRecord->ApplyTo(_Owner.mNPC);
  _Owner.mFlags &= ~FGloamPendingNPCSetting::PENDING_Setting;
}

// Asks the provider for the target after the current one and uses the routine's mode only when
// there is none. It does not store the choice as the current target, but it may change the
// direction flag.
FGloamWaypointRef ChooseNextRoutineWaypoint(FGloamNPCRoutine& _Routine) {
  if (!_Routine.mProvider) return FGloamWaypointRef();
  UObject* Next = _Routine.mProvider->GetNextTarget(_Routine.mCurrentTarget, _Routine.mbBackwards);
  if (!Next) {
    switch (_Routine.mMode) {
      case ROUTINEMODE_PingPong:
        _Routine.mbBackwards = !_Routine.mbBackwards;
        // Asks again from the same target after turning round, so at the end of A, B, C the answer
        // is B. If nothing lies that way either, the reference comes back empty with the direction
        // still flipped.
        Next = _Routine.mProvider->GetNextTarget(_Routine.mCurrentTarget, _Routine.mbBackwards);
        break;
      case ROUTINEMODE_Once: return FGloamWaypointRef();
      default:
        // Restarting must also reset the direction, or the next call would walk backwards from the
        // first target.
        _Routine.mbBackwards = FALSE;
        Next = _Routine.mProvider->GetFirstTarget();
        break;
    }
  }
  return MakeRef(Next);
}

// Follows the same scheme on a context, with the end behaviour read from the current node's duty:
// 1 turns round, 2 stops, and anything else, including no duty, restarts forwards at the path's
// owner waypoint.
FGloamWaypointRef ChooseNextRoutineWaypoint(UActionPathExecutionContext* _Context) {
  IWaypointInterface* Current = _Context ? _Context->mCurrentNode.mInterface : nullptr;
  if (!Current) return FGloamWaypointRef();
  IWaypointInterface* Next = Current->SelectNextWaypoint(_Context->mDirection, _Context);
  if (!Next) {
    const UWaypointAttribute_Duty* Duty = Current->GetActionPathOccupation();
    switch (Duty ? Duty->mEndOfRoutineMode : 0) {
      case 1: {
        const BYTE Backwards = UActionPathExecutionContext::DIRECTION_Backwards;
        _Context->mDirection = _Context->mDirection == Backwards ? (BYTE)UActionPathExecutionContext::DIRECTION_Forwards : Backwards;
        Next = Current->SelectNextWaypoint(_Context->mDirection, _Context);
        break;
      }
      case 2: return FGloamWaypointRef();
      default:
        _Context->mDirection = UActionPathExecutionContext::DIRECTION_Forwards;
        Next = _Context->mActionPath ? InterfaceCast<IWaypointInterface>(_Context->mActionPath->GetOwnerWaypoint()) : nullptr;
        break;
    }
  }
  return MakeRef(Next ? Next->GetWaypointObject() : nullptr);
}

UBOOL IsWithinReachOfRoutineTarget(const FGloamNPCRoutine& _Routine) {
  const AGloamPawn_NPC* NPC = _Routine.mNPC;
  if (!_Routine.mProvider || !_Routine.mCurrentTarget || !NPC || NPC->IsPendingKillActor() || NPC->IsDead()) return FALSE;
  const FLOAT Radius = _Routine.mbRunning ? _Routine.mRunRadius : _Routine.mWalkRadius;
  // Both sides are squared, and height plays no part in reach.
  if (HorizontalDistanceSquared(NPC->Location, GetWaypointPosition(_Routine.mCurrentTarget)) > Radius * Radius) return FALSE;
  const IWaypointInterface* Interface = InterfaceCast<IWaypointInterface>(_Routine.mCurrentTarget);
  INT Facing = 0;
  if (!Interface || !Interface->GetWaypointFacing(Facing)) return TRUE;
  // Wraps the yaw difference into the signed 16-bit range, where 65536 units are a full turn. Yaw
  // 65500 against facing 100 gives 65400, which becomes -136, so the pawn passes; the limit of 728
  // is about 4 degrees.
  const INT Difference = static_cast<SWORD>(static_cast<WORD>((NPC->Rotation.Yaw - Facing) & 0xFFFF));
  return std::abs(Difference) < 728;
}

// The pointer leads into the owner's own array, so use it before that array changes. Null means no
// entry.
const INT* FindValueByInterface(const FGloamRoutineValues& _Owner, const FGloamWaypointRef& _Ref) {
  for (const FGloamRoutineValueEntry& Entry : _Owner.mValues) {
    if (Entry.mRef == _Ref) return &Entry.mValue;
  }
  return nullptr;
}

const INT* FindValueByObjectAndId(const FGloamRoutineValues& _Owner, UObject* _Object, FName _Id) {
  const IWaypointInterface* Interface = InterfaceCast<IWaypointInterface>(_Object);
  if (!Interface) return nullptr;
  for (const FGloamRoutineMapEntry& Entry : _Owner.mMaps) {
    if (Entry.mRef.mObject != _Object) continue;
    const INT Index = Entry.mIds.FindItemIndex(_Id);
    if (Index != INDEX_NONE && Entry.mValues.IsValidIndex(Index)) return &Entry.mValues(Index);
    // Only the first entry for the object is consulted; if it lacks the id, the waypoint's own
    // value is used instead.
    break;
  }
  return Interface->FindWaypointValue(_Id);
}

// A threshold of 0 means no limit, and an object with no recorded value counts as below. With
// threshold 3, a value of 2 gives TRUE and 3 gives FALSE.
UBOOL IsBelowThreshold(const FGloamRoutineValues& _Owner, UObject* _Object) {
  const IWaypointInterface* Interface = InterfaceCast<IWaypointInterface>(_Object);
  const INT Threshold = Interface ? Interface->GetWaypointThreshold() : 0;
  if (!_Object || Threshold == 0) return TRUE;
  const INT* Value = FindValueByInterface(_Owner, MakeRef(_Object));
  return !Value || *Value < Threshold;
}

void ForwardToRoutineContext(IGloamRoutineContext* _Context, UObject* _Object) {
  if (_Context) _Context->Take(_Object);
}
