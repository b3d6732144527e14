#include "GloamElements.h"

#include "GloamGameInfo.h"
#include "GloamLocalizedCloud.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"

#include <algorithm>

IMPLEMENT_CLASS(UGloamElementInteractionManager) {
  PROPERTY(mClouds);
  PROPERTY(mSpecialCloud);
  PROPERTY_INT(mDirty, CPF_Transient);
  PROPERTY(mElementReactions);
}

namespace {

// The element grid's axes (neighbour distance 45) and their inverse.
const FVector ElementAxisA(45.f, 0.f, 0.f);
const FVector ElementAxisB(22.5f, 38.97114f, 0.f);
const FVector ElementAxisC(0.f, 25.980762f, 36.742348f);

// Halves round up.
INT RoundHalfUp(FLOAT _Value) { return appFloor(_Value + 0.5f); }

// What counts as solid for cells: the world's static geometry and movers.
constexpr DWORD BlockingTraceFlags = TRACE_World;

// The unit directions of a lattice's 12 neighbours, in the clouds' neighbour order.
const INT NeighbourOffsets[12][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}, {-1, 1, 0}, {1, -1, 0},
                                     {0, 0, 1},  {0, -1, 1}, {1, -1, 1}, {0, 0, -1}, {0, 1, -1}, {-1, 1, -1}};

}  // namespace

void UGloamElementInteractionManager::WorldToCell(const FVector& _Point, INT& _OutI, INT& _OutJ, INT& _OutK) {
  _OutI = RoundHalfUp(0.022222223f * _Point.X - 0.012830006f * _Point.Y + 0.009072184f * _Point.Z);
  _OutJ = RoundHalfUp(0.025660012f * _Point.Y - 0.018144367f * _Point.Z);
  _OutK = RoundHalfUp(0.027216552f * _Point.Z);
}

FVector UGloamElementInteractionManager::CellToWorld(INT _I, INT _J, INT _K) {
  return ElementAxisA * (FLOAT)_I + ElementAxisB * (FLOAT)_J + ElementAxisC * (FLOAT)_K;
}

INT UGloamElementInteractionManager::FindCellIndex(INT _I, INT _J, INT _K) const {
  INT Low = 0, High = mCells.Num() - 1;
  while (Low <= High) {
    const INT Mid = (Low + High) / 2;
    const FGloamElementCell& Cell = mCells[Mid];
    const INT Order = Cell.I != _I ? (Cell.I < _I ? -1 : 1) : Cell.J != _J ? (Cell.J < _J ? -1 : 1) : Cell.K != _K ? (Cell.K < _K ? -1 : 1) : 0;
    if (Order == 0) return Mid;
    if (Order < 0) Low = Mid + 1;
    else High = Mid - 1;
  }
  return INDEX_NONE;
}

UBOOL UGloamElementInteractionManager::SetCellExtra(INT _I, INT _J, INT _K, DWORD& _OutEnvironment, DWORD& _OutElement,
                                                     DWORD _Value) {
  const INT Index = FindCellIndex(_I, _J, _K);
  if (Index == INDEX_NONE) return FALSE;
  FGloamElementCell& Cell = mCells[Index];
  _OutEnvironment = Cell.EnvironmentMask;
  _OutElement = Cell.ElementMask;
  Cell.ExtraMask = _Value;
  // Bit 15 of the element mask: the cell has listeners, who must hear of it.
  if (Cell.ElementMask & 0x8000) {
    Cell.Dirty |= 1;
    mDirty |= 1;
  }
  return TRUE;
}

UBOOL UGloamElementInteractionManager::IsPointBlocked(const FVector& _Point, FLOAT _Size) {
  if (!GWorld) return FALSE;
  FCheckResult Hit;
  return !GWorld->PointCheck(Hit, _Point, FVector(_Size, _Size, _Size), BlockingTraceFlags);
}

DWORD UGloamElementInteractionManager::QueryEnvironment(const FVector& _Point, FVector* _OutWind, UBOOL /*_bCheckFire*/,
                                                        FLOAT /*_Extent*/, FLOAT _Radius) {
  if (_OutWind) *_OutWind = FVector();
  if (IsPointBlocked(_Point, _Radius)) return ELEMENTENV_Solid;
  return 0;
}

UBOOL UGloamElementInteractionManager::FindNearestFreeCell(const FVector& _Point, FVector& _OutPoint, FLOAT _Spacing,
                                                           FLOAT _Radius) {
  if (_Spacing <= 0.f) return FALSE;
  const FVector A(_Spacing, 0.f, 0.f), B(0.5f * _Spacing, 0.8660254f * _Spacing, 0.f),
      C(0.f, 0.57735026f * _Spacing, 0.8164966f * _Spacing);
  const FLOAT K = _Point.Z / C.Z;
  const FLOAT J = (_Point.Y - C.Y * K) / B.Y;
  const FLOAT I = (_Point.X - B.X * J) / A.X;
  const FVector Nearest = A * (FLOAT)RoundHalfUp(I) + B * (FLOAT)RoundHalfUp(J) + C * (FLOAT)RoundHalfUp(K);
  if (!IsPointBlocked(Nearest, _Radius)) {
    _OutPoint = Nearest;
    return TRUE;
  }
  const FVector Toward = (_Point - Nearest) / _Spacing;
  struct FCandidate {
    FLOAT Distance;
    FVector Point;
  };
  FCandidate Candidates[12];
  for (INT Index = 0; Index < 12; ++Index) {
    const INT* Offset = NeighbourOffsets[Index];
    const FVector Step = A * (FLOAT)Offset[0] + B * (FLOAT)Offset[1] + C * (FLOAT)Offset[2];
    Candidates[Index] = FCandidate{(Step / _Spacing - Toward).SizeSquared(), Nearest + Step};
  }
  std::stable_sort(Candidates, Candidates + 12, [](const FCandidate& X, const FCandidate& Y) { return X.Distance < Y.Distance; });
  for (const FCandidate& Candidate : Candidates) {
    if (IsPointBlocked(Candidate.Point, _Radius)) continue;
    _OutPoint = Candidate.Point;
    return TRUE;
  }
  return FALSE;
}

UBOOL UGloamElementInteractionManager::SnapToElementGrid(const FVector& _Point, FVector& _OutPoint,
                                                         FGloamElementCellCoords& _OutCell) {
  if (!FindNearestFreeCell(_Point, _OutPoint, CellSpacing, CellRadius)) {
    _OutPoint = FVector();
    _OutCell = FGloamElementCellCoords();
    return FALSE;
  }
  WorldToCell(_OutPoint, _OutCell.I, _OutCell.J, _OutCell.K);
  return TRUE;
}

UBOOL UGloamElementInteractionManager::SnapToGrid(const FVector& _Point, FVector& _OutPoint, FLOAT _Spacing, FLOAT _Size) {
  return FindNearestFreeCell(_Point, _OutPoint, _Spacing, _Size * 0.5f);
}

void UGloamElementInteractionManager::RegisterCloud(AGloamLocalizedCloud* _Cloud) {
  if (_Cloud) mClouds.AddUniqueItem(_Cloud);
}

void UGloamElementInteractionManager::UnregisterCloud(AGloamLocalizedCloud* _Cloud) {
  mClouds.RemoveItem(_Cloud);
  if (mSpecialCloud == _Cloud) mSpecialCloud = nullptr;
}

AGloamLocalizedCloud* UGloamElementInteractionManager::FindCloudAt(const FVector& _Point) const {
  for (AGloamLocalizedCloud* Cloud : mClouds) {
    if (Cloud && !Cloud->IsPendingKill() && Cloud->HasCellAt(_Point)) return Cloud;
  }
  return nullptr;
}

void UGloamElementInteractionManager::BeginDestroy() {
  mClouds.Empty();
  mSpecialCloud = nullptr;
  mCells.Empty();
  mPendingChanges.Empty();
  Super::BeginDestroy();
}

namespace {

INT CompareCells(const FGloamElementCellCoords& _A, INT _I, INT _J, INT _K) {
  if (_A.I != _I) return _A.I < _I ? -1 : 1;
  if (_A.J != _J) return _A.J < _J ? -1 : 1;
  if (_A.K != _K) return _A.K < _K ? -1 : 1;
  return 0;
}

// Bit n while counter n is non-zero.
DWORD CounterMask(const SWORD (&_Counters)[ELEMENT_AMOUNT_COUNT]) {
  DWORD Mask = 0;
  for (INT Bit = 0; Bit < ELEMENT_AMOUNT_COUNT; ++Bit) {
    if (_Counters[Bit] != 0) Mask |= 1u << Bit;
  }
  return Mask;
}

void AddCounters(SWORD (&_Into)[ELEMENT_AMOUNT_COUNT], const SWORD (&_Delta)[ELEMENT_AMOUNT_COUNT]) {
  for (INT Bit = 0; Bit < ELEMENT_AMOUNT_COUNT; ++Bit) _Into[Bit] = (SWORD)(_Into[Bit] + _Delta[Bit]);
}

}  // namespace

UBOOL UGloamElementInteractionManager::QueueChange(const TArray<FGloamElementCellCoords>& _Cells,
                                                    const FGloamElementChange& _Change) {
  if (HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed) || _Cells.Num() == 0 || CounterMask(_Change.Counters) == 0)
    return FALSE;
  for (const FGloamElementCellCoords& Cell : _Cells) mPendingChanges.AddItem(FGloamElementPendingChange{Cell, _Change});
  return TRUE;
}

UBOOL UGloamElementInteractionManager::IsTickable() const {
  return !HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed | RF_FinishDestroyed) && mPendingChanges.Num() > 0;
}

void UGloamElementInteractionManager::Tick(FLOAT /*_DeltaSeconds*/) {
  if (mPendingChanges.Num() == 0) return;
  TArray<FGloamElementPendingChange> Pending = std::move(mPendingChanges);
  mPendingChanges.Empty();
  Pending.Sort([](const FGloamElementPendingChange& _A, const FGloamElementPendingChange& _B) {
    return CompareCells(_A.Cell, _B.Cell.I, _B.Cell.J, _B.Cell.K) < 0;
  });
  // One change per cell; those that add up to nothing are dropped.
  TArray<FGloamElementPendingChange> Combined;
  for (const FGloamElementPendingChange& Change : Pending) {
    if (Combined.Num() > 0) {
      const FGloamElementCellCoords& Last = Combined.Last().Cell;
      if (CompareCells(Change.Cell, Last.I, Last.J, Last.K) == 0) {
        AddCounters(Combined.Last().Change.Counters, Change.Change.Counters);
        continue;
      }
      if (CounterMask(Combined.Last().Change.Counters) == 0) Combined.Pop();
    }
    Combined.AddItem(Change);
  }
  if (Combined.Num() > 0 && CounterMask(Combined.Last().Change.Counters) == 0) Combined.Pop();

  // Both lists are sorted: one merge. Cells left with no element go; new cells measure their
  // environment once.
  TArray<FGloamElementCell> Merged;
  Merged.Reserve(mCells.Num() + Combined.Num());
  INT Next = 0;
  for (const FGloamElementPendingChange& Change : Combined) {
    const FGloamElementCellCoords& At = Change.Cell;
    while (Next < mCells.Num() && CompareCells(At, mCells[Next].I, mCells[Next].J, mCells[Next].K) > 0) {
      Merged.AddItem(mCells[Next++]);
    }
    if (Next < mCells.Num() && CompareCells(At, mCells[Next].I, mCells[Next].J, mCells[Next].K) == 0) {
      FGloamElementCell Cell = mCells[Next++];
      AddCounters(Cell.Counters, Change.Change.Counters);
      Cell.ElementMask = (Cell.ElementMask & 0x8000u) | CounterMask(Cell.Counters);
      if (Cell.ElementMask != 0) Merged.AddItem(Cell);
      continue;
    }
    FGloamElementCell Cell;
    Cell.I = At.I;
    Cell.J = At.J;
    Cell.K = At.K;
    Cell.Point = CellToWorld(At.I, At.J, At.K);
    AddCounters(Cell.Counters, Change.Change.Counters);
    Cell.ElementMask = CounterMask(Cell.Counters);
    Cell.EnvironmentMask = QueryEnvironment(Cell.Point, nullptr, TRUE, CellExtent, CellRadius);
    Merged.AddItem(Cell);
  }
  while (Next < mCells.Num()) Merged.AddItem(mCells[Next++]);
  mCells = std::move(Merged);
}

IMPLEMENT_CLASS(UGloamElementListenerInterface) {}

IMPLEMENT_STRUCT(FGloamElementState, GloamGame) {}
IMPLEMENT_CLASS(UGloamElementNotificationInterface) {}

IMPLEMENT_CLASS(UGloamElementProbeComponent) { PROPERTY_INT(mProbeFlags, CPF_Transient); }

INT UGloamElementProbeComponent::AddProbeAtOffset(const FVector& _Offset, UBOOL _bLocal, INT _Index) {
  AActor* Actor = GetOwner();
  if (!Actor || _Index < 0 || _Index > mProbes.Num()) return INDEX_NONE;
  if (_Index == mProbes.Num()) mProbes.AddItem(FGloamElementProbePoint());
  FGloamElementProbePoint& Point = mProbes[_Index];
  Point.mOffset = _Offset;
  Point.mPosition = Actor->Location + (_bLocal ? FRotationMatrix(Actor->Rotation).TransformNormal(_Offset) : _Offset);
  Point.mFlags |= ELEMENTPROBEPOINT_InUse;
  return _Index;
}

void UGloamElementProbeComponent::RegisterProbeListenerA(INT _Index, UObject* _Listener) {
  if (!mProbes.IsValidIndex(_Index) || !_Listener || !(mProbes[_Index].mFlags & ELEMENTPROBEPOINT_InUse)) return;
  mProbes[_Index].mListenersA.AddUniqueItem(_Listener);
}

void UGloamElementProbeComponent::RegisterProbeListenerB(INT _Index, UObject* _Listener) {
  if (!mProbes.IsValidIndex(_Index) || !_Listener || !(mProbes[_Index].mFlags & ELEMENTPROBEPOINT_InUse)) return;
  FGloamElementProbePoint& Point = mProbes[_Index];
  Point.mListenersB.AddUniqueItem(_Listener);
  if (Point.mFlags & ELEMENTPROBEPOINT_MarksListeners) mProbeFlags |= ELEMENTPROBE_HasListeners;
}

void UGloamElementProbeComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGloamElementProbePoint& Point : mProbes) {
    for (UObject* Listener : Point.mListenersA) ObjectArray.AddItem(Listener);
    for (UObject* Listener : Point.mListenersB) ObjectArray.AddItem(Listener);
  }
}

FGloamHitDamage UGloamElementInteractionManager::GetElementSettings(const FGloamElementState& _Element) const {
  const INT Kind = (INT)_Element.mWords[1];
  return mElementReactions.IsValidIndex(Kind) ? mElementReactions(Kind) : FGloamHitDamage();
}

UGloamElementInteractionManager* UGloamElementInteractionManager::GetCurrent() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->ElementInteractionManager : nullptr;
}
