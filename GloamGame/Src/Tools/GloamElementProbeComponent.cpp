// The element probe component: numbered points that listen at their grid cells.
#include "GloamElements.h"

#include "GloamGameInfo.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_STRUCT(FGloamElementState, GloamGame) {}

IMPLEMENT_CLASS(UGloamElementProbeListenerInterface) {}

IMPLEMENT_CLASS(UGloamElementProbeComponent) {
  PROPERTY(mOwnerLocation, CPF_Transient);
  PROPERTY(mOwnerRotation, CPF_Transient);
  PROPERTY_INT(mProbeFlags, CPF_Transient);
  PROPERTY(mAggregate, CPF_Transient);
  NATIVE(OnProbeChangeNotify);
}

namespace {

const FName& NAME_OnProbeChangeNotify() {
  // Made on first use, not during static initialisation.
  static const FName Name(TEXT("OnProbeChangeNotify"));
  return Name;
}

// The manager is there and not on its way out.
UGloamElementInteractionManager* LiveManager() {
  // A null answer is normal while the game shuts down: Listen then leaves the probe unregistered,
  // and StopListening only clears its flag.
  UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent();
  return Manager && !Manager->HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed) ? Manager : nullptr;
}

// A callback may also add probes, which can move the records in mProbes. Callers must index
// mProbes again afterwards and not use a reference taken before.
template <class TCall> void TellListeners(const TArray<UObject*>& _Listeners, TCall&& _Call) {
  // A listener may add listeners while it is told.
  const TArray<UObject*> Copy = _Listeners;
  for (UObject* Object : Copy) {
    if (!Object || Object->IsPendingKill()) continue;
    if (IGloamElementProbeListener* Listener = InterfaceCast<IGloamElementProbeListener>(Object)) _Call(*Listener);
  }
}

}  // namespace

// A negative number asks for the first free record or a new one at the end. A given number is
// taken as it is, and the gap is filled with free records: with 3 records, asking for 5 creates 3,
// 4 and 5. The record is not marked in use until PlaceProbe, and the caller has to check whether
// it already is.
INT UGloamElementProbeComponent::AllocateProbe(INT _Probe) {
  if (_Probe < 0) {
    for (INT Index = 0; Index < mProbes.Num(); ++Index) {
      if (!(mProbes[Index].mFlags & ELEMENTPROBEPOINT_InUse)) return Index;
    }
    _Probe = mProbes.Num();
  }
  // One script call must not grow the records without bound.
  if (_Probe >= MaxProbes) {
    debugf(NAME_Warning, "%s: probe number %d refused (at most %d probes)", *GetPathName(), _Probe, MaxProbes);
    return INDEX_NONE;
  }
  while (mProbes.Num() <= _Probe) mProbes.AddItem(FGloamElementProbe());
  return _Probe;
}

INT UGloamElementProbeComponent::AddProbeAtSocket(UMeshComponent* _Mesh, FName _Socket, INT _Probe) {
  if (!_Mesh || _Socket.IsNone()) return INDEX_NONE;
  const INT Probe = AllocateProbe(_Probe);
  // A number already in use is refused, so an existing probe is never displaced.
  if (Probe == INDEX_NONE || (mProbes[Probe].mFlags & ELEMENTPROBEPOINT_InUse)) return INDEX_NONE;
  FGloamElementProbe& Record = mProbes[Probe];
  Record.mSocket = _Socket;
  Record.mMesh = _Mesh;
  Record.mOffset = FVector();
  Record.mFlags = 0;
  // Makes Tick check mesh probes even when the owner stands still.
  mProbeFlags |= ELEMENTPROBE_HasSockets;
  return PlaceProbe(Probe);
}

INT UGloamElementProbeComponent::AddProbeAtOffset(const FVector& _Offset, UBOOL _bLocal, INT _Probe) {
  const INT Probe = AllocateProbe(_Probe);
  if (Probe == INDEX_NONE || (mProbes[Probe].mFlags & ELEMENTPROBEPOINT_InUse)) return INDEX_NONE;
  FGloamElementProbe& Record = mProbes[Probe];
  Record.mSocket = NAME_None;
  Record.mMesh = nullptr;
  Record.mOffset = _Offset;
  Record.mFlags = _bLocal ? DWORD(ELEMENTPROBEPOINT_Local) : DWORD(0);
  // Makes a turn of the owner count as movement in Tick.
  if (_bLocal) mProbeFlags |= ELEMENTPROBE_HasLocal;
  return PlaceProbe(Probe);
}

FVector UGloamElementProbeComponent::GetProbePosition(const FGloamElementProbe& _Probe) const {
  if (_Probe.mMesh) {
    // The mesh origin remains the answer for a mesh that is not skeletal, or when neither a socket
    // nor a bone has that name.
    FVector Location = _Probe.mMesh->GetOrigin();
    if (const auto* Skeletal = Cast<USkeletalMeshComponent>(_Probe.mMesh)) {
      // A socket of that name, else a bone.
      if (!Skeletal->GetSocketWorldLocationAndRotation(_Probe.mSocket, Location) &&
          Skeletal->MatchRefBone(_Probe.mSocket) != INDEX_NONE) {
        Location = Skeletal->GetBoneLocation(_Probe.mSocket);
      }
    }
    return Location;
  }
  const AActor* Actor = GetOwner();
  // Without an owner the offset itself is the world position.
  if (!Actor) return _Probe.mOffset;
  if (!(_Probe.mFlags & ELEMENTPROBEPOINT_Local)) return Actor->Location + _Probe.mOffset;
  // A local offset turns with the owner: at a yaw of 90 degrees and no scaling, (100, 0, 0)
  // becomes (0, 100, 0). Other offsets keep to the world axes.
  return Actor->Location + Actor->LocalToWorld().TransformNormal(_Probe.mOffset);
}

// Both ways of adding a probe end here, with the socket, mesh, offset and Local flag already set.
// The state starts out empty, so the first one reported counts as a change.
INT UGloamElementProbeComponent::PlaceProbe(INT _Probe) {
  FGloamElementProbe& Record = mProbes[_Probe];
  Record.mLastVector = FVector();
  const FVector Position = GetProbePosition(Record);
  // Two cells are kept: the raw one only shows whether the probe has moved, the snapped one is
  // where it listens.
  Record.mRawCell = UGloamElementInteractionManager::WorldToCell(Position);
  FVector Snapped;
  if (!UGloamElementInteractionManager::SnapToElementGrid(Position, Snapped, Record.mCell)) Record.mCell = Record.mRawCell;
  Record.mState = FGloamElementState();
  // Drops all flags but Local. Listening must be clear, or Listen would return without queueing
  // anything.
  Record.mFlags = (Record.mFlags & ELEMENTPROBEPOINT_Local) | ELEMENTPROBEPOINT_InUse;
  Listen(_Probe);
  return _Probe;
}

namespace {

// The same node registers the callback and, queued again, withdraws it.
void QueueProbeNode(UGloamElementInteractionManager* _Manager, UObject* _Component, INT _Probe,
                    const FGloamElementCellCoords& _Cell) {
  FGloamElementChange Change;
  // The probe number travels with the callback, so OnProbeChangeNotify can tell which probe it
  // concerns.
  UGloamElementInteractionManager::MakeListenerChange(Change, FScriptDelegate(_Component, NAME_OnProbeChangeNotify()), (DWORD)_Probe);
  TArray<FGloamElementCellCoords> Cells;
  Cells.AddItem(_Cell);
  _Manager->QueueChange(Cells, Change);
}

}  // namespace

void UGloamElementProbeComponent::Listen(INT _Probe) {
  FGloamElementProbe& Record = mProbes[_Probe];
  // Queueing the node twice would withdraw it, so the flag has to match what was queued.
  if (Record.mFlags & ELEMENTPROBEPOINT_Listening) return;
  UGloamElementInteractionManager* Manager = LiveManager();
  // Not lost: the flag stays clear and ListenAll tries again each tick.
  if (!Manager) return;
  QueueProbeNode(Manager, this, _Probe, Record.mCell);
  Record.mFlags |= ELEMENTPROBEPOINT_Listening;
}

void UGloamElementProbeComponent::StopListening(INT _Probe) {
  FGloamElementProbe& Record = mProbes[_Probe];
  if (!(Record.mFlags & ELEMENTPROBEPOINT_Listening)) return;
  Record.mFlags &= ~ELEMENTPROBEPOINT_Listening;
  // Withdraws at mCell, which must therefore still be the cell the probe was registered with.
  if (UGloamElementInteractionManager* Manager = LiveManager()) QueueProbeNode(Manager, this, _Probe, Record.mCell);
}

// Null until the probe has a valid state. The pointer leads into mProbes, so it must not be kept
// across adding a probe.
const FGloamElementState* UGloamElementProbeComponent::GetProbeState(INT _Probe) const {
  return IsProbeValid(_Probe) && mProbes[_Probe].mState.IsValid() ? &mProbes[_Probe].mState : nullptr;
}

void UGloamElementProbeComponent::AddListener(UObject* _Listener) {
  if (!_Listener) return;
  mListeners.AddUniqueItem(_Listener);
  // The next tick works out the aggregate again, but the listener hears of it only if it differs
  // from the last one.
  mProbeFlags |= ELEMENTPROBE_Notify;
}

void UGloamElementProbeComponent::AddStateListener(INT _Probe, UObject* _Listener) {
  if (!IsProbeValid(_Probe) || !_Listener) return;
  FGloamElementProbe& Record = mProbes[_Probe];
  Record.mStateListeners.AddUniqueItem(_Listener);
  // It hears the state it joins on the next tick.
  if (Record.mState.IsValid()) {
    // On that tick all state listeners of this probe are told, with an empty old state, not just
    // the one that joined.
    Record.mFlags |= ELEMENTPROBEPOINT_Pending;
    mProbeFlags |= ELEMENTPROBE_Notify;
  }
}

void UGloamElementProbeComponent::AddCellListener(INT _Probe, UObject* _Listener) {
  if (IsProbeValid(_Probe) && _Listener) mProbes[_Probe].mCellListeners.AddUniqueItem(_Listener);
}

void UGloamElementProbeComponent::AddVectorListener(INT _Probe, UObject* _Listener) {
  if (!IsProbeValid(_Probe) || !_Listener) return;
  mProbes[_Probe].mVectorListeners.AddUniqueItem(_Listener);
  // Asks for a wind reading on the next tick. The listener hears nothing if the wind equals
  // mLastVector.
  mProbes[_Probe].mFlags |= ELEMENTPROBEPOINT_ReadVector;
}

void UGloamElementProbeComponent::NoteWindBit(FGloamElementProbe& _Probe) {
  const DWORD Wind = (_Probe.mState.GetMask() & ELEMENTENV_Wind) ? ELEMENTPROBEPOINT_Wind : 0u;
  // Only a flip of the wind bit, on or off, asks for a new reading.
  if ((_Probe.mFlags & ELEMENTPROBEPOINT_Wind) != Wind) _Probe.mFlags |= ELEMENTPROBEPOINT_ReadVector;
  _Probe.mFlags = (_Probe.mFlags & ~ELEMENTPROBEPOINT_Wind) | Wind;
}

void UGloamElementProbeComponent::OnProbeChangeNotify(FGloamElementState _State, INT _Probe) {
  // A callback can still arrive for a probe that has been given up or while the component is
  // detached.
  if (!IsProbeValid(_Probe) || !IsAttached()) return;
  // The solid, fire-near and listener bits do not concern a probe.
  _State.mWords[1] &= ~(ELEMENTENV_Solid | ELEMENTENV_Fire | ELEMENTMASK_Listeners);
  FGloamElementProbe& Record = mProbes[_Probe];
  // Compared after masking, so a change in those bits alone goes unreported.
  if (_State == Record.mState) return;
  mProbeFlags |= ELEMENTPROBE_Notify;
  // The listeners hear the real change now, so the introduction still owed to a new one is
  // dropped.
  Record.mFlags &= ~ELEMENTPROBEPOINT_Pending;
  const FGloamElementState Old = Record.mState;
  TellListeners(Record.mStateListeners, [&](IGloamElementProbeListener& _Listener) { _Listener.OnProbeStateChange(_Probe, Old, _State); });
  // Stored after the listeners are told, so GetProbeState called from a callback still gives the
  // old state.
  mProbes[_Probe].mState = _State;
  NoteWindBit(mProbes[_Probe]);
}

void UGloamElementProbeComponent::BeginPlay() {
  Super::BeginPlay();
  if (const AActor* Actor = GetOwner()) {
    // The starting pose is the baseline, so the first tick does not take it for a movement.
    mOwnerLocation = Actor->Location;
    mOwnerRotation = Actor->Rotation;
  }
  mProbeFlags &= ~ELEMENTPROBE_Notify;
  if (mProbeFlags & ELEMENTPROBE_Registered) mProbeFlags &= ~ELEMENTPROBE_HasLocal;
  mAggregate = FGloamElementState();
}

// The order matters: unregistered probes are registered first, then states are told, then moved
// probes change cells, and the wind is read last so that it comes from the new cell.
void UGloamElementProbeComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  if (!AGloamGameInfo::GetCurrent() || mProbes.Num() == 0) return;
  ListenAll();

  if (mProbeFlags & ELEMENTPROBE_Notify) {
    // Cleared before the listeners run, so a callback that sets it again gets another pass on the
    // next tick.
    mProbeFlags &= ~ELEMENTPROBE_Notify;
    FGloamElementState Aggregate;
    for (INT Probe = 0; Probe < mProbes.Num(); ++Probe) {
      FGloamElementProbe& Record = mProbes[Probe];
      if (!(Record.mFlags & ELEMENTPROBEPOINT_InUse) || !Record.mState.IsValid()) continue;
      Aggregate.mWords[0] |= 1u;
      // The masks are combined: probes with masks 1 and 4 give 5, which does not tell which probe
      // met what.
      Aggregate.mWords[1] |= Record.mState.GetMask();
      if (Record.mFlags & ELEMENTPROBEPOINT_Pending) {
        Record.mFlags &= ~ELEMENTPROBEPOINT_Pending;
        // Copied, because the record may move while the listeners are told.
        const FGloamElementState State = Record.mState;
        TellListeners(Record.mStateListeners,
                      [&](IGloamElementProbeListener& _Listener) { _Listener.OnProbeStateChange(Probe, FGloamElementState(), State); });
        NoteWindBit(mProbes[Probe]);
      }
    }
    // When no probe has a valid state the aggregate is stored below but not told.
    if (Aggregate.IsValid() && !(Aggregate == mAggregate)) {
      const FGloamElementState Old = mAggregate;
      TellListeners(mListeners, [&](IGloamElementProbeListener& _Listener) { _Listener.OnProbeAggregateChange(Old, Aggregate); });
    }
    mAggregate = Aggregate;
  }

  AActor* Actor = GetOwner();
  const UBOOL bSockets = (mProbeFlags & ELEMENTPROBE_HasSockets) != 0;
  if (Actor && (bSockets || !Actor->bStatic)) {
    // Rotation counts only with local offsets, as the others do not turn with the owner.
    const UBOOL bMoved = Actor->Location != mOwnerLocation ||
                         ((mProbeFlags & ELEMENTPROBE_HasLocal) && Actor->Rotation != mOwnerRotation);
    if (bSockets || bMoved) {
      mOwnerLocation = Actor->Location;
      mOwnerRotation = Actor->Rotation;
      for (INT Probe = 0; Probe < mProbes.Num(); ++Probe) {
        FGloamElementProbe& Record = mProbes[Probe];
        // A bone or socket can move while the owner stands still, so mesh probes are checked each
        // time and offset probes only after a movement.
        if (!(Record.mFlags & ELEMENTPROBEPOINT_InUse) || (!Record.mMesh && !bMoved)) continue;
        const FVector Position = GetProbePosition(Record);
        const FGloamElementCellCoords Raw = UGloamElementInteractionManager::WorldToCell(Position);
        // Movement within one raw cell ends here, before any snapping or new registration.
        if (Raw == Record.mRawCell) continue;
        FGloamElementCellCoords Cell;
        FVector Snapped;
        if (!UGloamElementInteractionManager::SnapToElementGrid(Position, Snapped, Cell)) Cell = Raw;
        const FGloamElementCellCoords Old = Record.mCell;
        // Has to come before mCell changes, as the withdrawal goes to the old cell.
        StopListening(Probe);
        Record.mCell = Cell;
        Listen(Probe);
        // Old and Cell may be equal, since two raw cells can snap to the same one.
        TellListeners(Record.mCellListeners, [&](IGloamElementProbeListener& _Listener) { _Listener.OnProbeCellChange(Probe, Old, Cell); });
        mProbes[Probe].mRawCell = Raw;
        mProbes[Probe].mFlags |= ELEMENTPROBEPOINT_ReadVector;
      }
    }
  }

  for (INT Probe = 0; Probe < mProbes.Num(); ++Probe) {
    FGloamElementProbe& Record = mProbes[Probe];
    if (!(Record.mFlags & ELEMENTPROBEPOINT_InUse) || !(Record.mFlags & ELEMENTPROBEPOINT_ReadVector) ||
        Record.mVectorListeners.Num() == 0) {
      continue;
    }
    Record.mFlags &= ~ELEMENTPROBEPOINT_ReadVector;
    FVector Wind[2];
    UGloamElementInteractionManager::GetWindAt(UGloamElementInteractionManager::CellToWorld(Record.mCell), Wind);
    // GetWindAt fills two vectors, and only the second is followed here.
    if (Wind[1] == Record.mLastVector) continue;
    const FVector Old = Record.mLastVector;
    Record.mLastVector = Wind[1];
    TellListeners(Record.mVectorListeners, [&](IGloamElementProbeListener& _Listener) { _Listener.OnProbeVectorChange(Probe, Old, Wind[1]); });
  }
}

void UGloamElementProbeComponent::ListenAll() {
  for (INT Probe = 0; Probe < mProbes.Num(); ++Probe) {
    // Catches probes placed while there was no manager.
    if ((mProbes[Probe].mFlags & (ELEMENTPROBEPOINT_InUse | ELEMENTPROBEPOINT_Listening)) == ELEMENTPROBEPOINT_InUse) Listen(Probe);
  }
}

// Records stay in the array, so numbers keep their meaning and AllocateProbe can hand out the
// freed ones. A second run finds nothing in use, so Detach followed by BeginDestroy withdraws each
// probe once.
void UGloamElementProbeComponent::WithdrawProbes() {
  for (INT Probe = 0; Probe < mProbes.Num(); ++Probe) {
    FGloamElementProbe& Record = mProbes[Probe];
    if (!(Record.mFlags & ELEMENTPROBEPOINT_InUse)) continue;
    StopListening(Probe);
    Record.mStateListeners.Empty();
    Record.mCellListeners.Empty();
    Record.mFlags &= ~ELEMENTPROBEPOINT_InUse;
  }
}

void UGloamElementProbeComponent::Detach() {
  // Its owner leaves the world: the cells forget its probes.
  if (!IsDetachingToReattach() && (mProbeFlags & ELEMENTPROBE_Registered) && GetOwner() && GetOwner()->IsPendingKill()) {
    // A detach that will reattach, or whose owner stays in the world, leaves the probes listening.
    WithdrawProbes();
  }
  Super::Detach();
}

void UGloamElementProbeComponent::BeginDestroy() {
  if (!HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) WithdrawProbes();
  Super::BeginDestroy();
}

// Neither mListeners nor mProbes is registered as a property, so the garbage collector learns of
// these objects here. Another object pointer in the probe record would need its own line.
void UGloamElementProbeComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (UObject* Listener : mListeners) ObjectArray.AddItem(Listener);
  for (const FGloamElementProbe& Record : mProbes) {
    if (Record.mMesh) ObjectArray.AddItem(Record.mMesh);
    for (UObject* Listener : Record.mStateListeners) ObjectArray.AddItem(Listener);
    for (UObject* Listener : Record.mCellListeners) ObjectArray.AddItem(Listener);
    for (UObject* Listener : Record.mVectorListeners) ObjectArray.AddItem(Listener);
  }
}
