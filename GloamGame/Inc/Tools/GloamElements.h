// Elements (fire, water, gas ...) in the world: the element interaction manager's grid of cells,
// its change queue and settings, and the element probe component through which actors feel them.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnArray.h"
#include "UnBox.h"
#include "UnComponent.h"
#include "UnInterface.h"
#include "UnRotator.h"
#include "UnScript.h"
#include "UnTick.h"
#include "UnVector.h"

class AGloamLocalizedCloud;
class UWorld;

inline constexpr INT ELEMENT_AMOUNT_COUNT = 16;

// Bits of an element mask. Bits 0 to 15 follow the sixteen counters (a counter sets its bit while
// it is not zero); bit 15 also stands for "the cell has listeners". The rest is the environment.
enum : DWORD {
  ELEMENTMASK_Counters = 0xFFFF,
  ELEMENTMASK_Listeners = 0x8000,
  // Inside a volume of element kind 0, 1, 2, 3 that keeps no cell list.
  ELEMENTENV_VolumeKind0 = 0x20,
  ELEMENTENV_VolumeKind1 = 0x80,
  ELEMENTENV_VolumeKind2 = 0x200,
  ELEMENTENV_VolumeKind3 = 0x400,
  ELEMENTENV_Wind = 0x1000,
  // Inside solid geometry; then no other environment bit.
  ELEMENTENV_Solid = 0x2000,
  // A fire propagation component lies near.
  ELEMENTENV_Fire = 0x4000,
};
// Counter 10 (element kind 3 of volumes) hides the hero.
inline constexpr DWORD ELEMENTFLAG_Hides = 1u << 10;

// An element description: bit 0 of the first word is the valid bit, the second word the mask.
struct FGloamElementState {
  DWORD mWords[2] = {0, 0};

  static FGloamElementState Make(DWORD _Mask) { return FGloamElementState{{1u, _Mask}}; }
  UBOOL IsValid() const { return (mWords[0] & 1u) != 0; }
  DWORD GetMask() const { return mWords[1]; }
  // The valid bit and the mask; the rest of the first word does not count.
  friend bool operator==(const FGloamElementState& _A, const FGloamElementState& _B) {
    return (_A.mWords[0] & 1u) == (_B.mWords[0] & 1u) && _A.mWords[1] == _B.mWords[1];
  }
};
DECLARE_STRUCT(FGloamElementState)

// A cell of the element grid by its lattice coordinates.
struct FGloamElementCellCoords {
  INT I = 0, J = 0, K = 0;
  friend bool operator==(const FGloamElementCellCoords& _A, const FGloamElementCellCoords& _B) {
    return _A.I == _B.I && _A.J == _B.J && _A.K == _B.K;
  }
};

// A callback registered at a cell: called with (element description, its value) when the cell's
// element state changes. Queuing an equal node (same value and delegate) again withdraws it.
struct FGloamElementListenerNode {
  DWORD Value = 0;
  FScriptDelegate Delegate;
  FGloamElementListenerNode* Next = nullptr;
  // The delegate's function as last looked up, for the class it was found on: a cell's listeners
  // are called again and again, the look-up by name is done once.
  UClass* ResolvedClass = nullptr;
  UFunction* ResolvedFunction = nullptr;

  UBOOL Matches(const FGloamElementListenerNode& _Other) const {
    return Value == _Other.Value && Delegate.Object == _Other.Delegate.Object &&
           Delegate.FunctionName == _Other.Delegate.FunctionName;
  }
};

// One cell of the element grid (a close-packed lattice of neighbour distance 45), kept sorted by
// i, then j, then k. The listener nodes belong to the manager that holds the cell.
struct FGloamElementCell {
  INT I = 0, J = 0, K = 0;
  FVector Point;
  SWORD Counters[ELEMENT_AMOUNT_COUNT] = {};
  FGloamElementListenerNode* Listeners = nullptr;
  DWORD EnvironmentMask = 0;
  // The counters' bits and ELEMENTMASK_Listeners.
  DWORD ElementMask = 0;
  // What the localized clouds set.
  DWORD ExtraMask = 0;
  // Bit 0: its listeners must be called.
  DWORD Dirty = 0;

  FGloamElementCellCoords GetCoords() const { return FGloamElementCellCoords{I, J, K}; }
  // The counters' bits, and the listener bit while it has listeners.
  DWORD ComputeElementMask() const;
};

// A change queued for a list of cells: the layout of a cell, its counters signed deltas, at most
// one listener node (which the queue takes over).
using FGloamElementChange = FGloamElementCell;

// A box whose cells' environment must be measured again.
struct FGloamElementDirtyRegion {
  FVector Min;
  FVector Max;
  DWORD Flags = 0;
};

// What the element grid tells a fire propagation component near a changed cell. The manager
// looks only at components of exactly the fire propagation class.
class IGloamElementReactor {
public:
  virtual ~IGloamElementReactor() = default;
  virtual void ReactToElement(const FGloamElementCellCoords& _Cell, const FVector& _Point,
                              const FGloamElementState& _Element) = 0;
};

// The hit each element counter deals; entry 15 is also the default. The game's values are
// content (Startup.ElementSettings, the manager's default).
class UGloamElementInteractionSettings : public UObject {
  DECLARE_CLASS(UGloamElementInteractionSettings, UObject, 0, GloamGame)

public:
  FGloamHitTypeSource mEntries[ELEMENT_AMOUNT_COUNT];
};

// The box of grid cells a set of records reaches; empty until a cell is added.
struct FGloamElementCellBox {
  INT MinI = 0x7FFFFFFF, MinJ = 0x7FFFFFFF, MinK = 0x7FFFFFFF;
  INT MaxI = -0x7FFFFFFF - 1, MaxJ = -0x7FFFFFFF - 1, MaxK = -0x7FFFFFFF - 1;
  void Add(INT _I, INT _J, INT _K) {
    MinI = Min(MinI, _I);
    MaxI = Max(MaxI, _I);
    MinJ = Min(MinJ, _J);
    MaxJ = Max(MaxJ, _J);
    MinK = Min(MinK, _K);
    MaxK = Max(MaxK, _K);
  }
};

// The game info's manager of element interactions. Producers and listeners queue changes at
// cells; its tick merges them into the sorted cells once a frame and calls the listeners of the
// cells whose element state changed.
class UGloamElementInteractionManager : public UObject, public FTickableObject {
  DECLARE_CLASS(UGloamElementInteractionManager, UObject, 0, GloamGame)

public:
  // The element grid's spacing and the box its cells are tested with.
  static constexpr FLOAT CellSpacing = 45.f;
  static constexpr FLOAT CellExtent = 22.5f;
  static constexpr FLOAT CellRadius = 15.f;

  // The current game's manager, or null.
  static UGloamElementInteractionManager* GetCurrent();

  // The localized clouds registered with the manager, and the one it calls its own (which does
  // not split or merge its components).
  TArray<AGloamLocalizedCloud*> mClouds;
  AGloamLocalizedCloud* mSpecialCloud = nullptr;
  UGloamElementInteractionSettings* mSettings = nullptr;
  NOT_REFLECTED TArray<FGloamElementCell> mCells;
  // One record per cell of each queued change, merged by the next tick.
  NOT_REFLECTED TArray<FGloamElementChange> mPendingChanges;
  NOT_REFLECTED TArray<FGloamElementDirtyRegion> mDirtyRegions;
  // Bit 0: some cell has its dirty bit.
  DWORD mDirty = 0;

  // "SHOW ELEMENTS": the element interactions' debug display, which draws nothing here.
  void DebugDisplay() {}

  // -- The grid -----------------------------------------------------------------------------------
  static FGloamElementCellCoords WorldToCell(const FVector& _Point);
  static void WorldToCell(const FVector& _Point, INT& _OutI, INT& _OutJ, INT& _OutK);
  static FVector CellToWorld(INT _I, INT _J, INT _K);
  static FVector CellToWorld(const FGloamElementCellCoords& _Cell) { return CellToWorld(_Cell.I, _Cell.J, _Cell.K); }
  // The cell's index in mCells, or -1.
  INT FindCellIndex(INT _I, INT _J, INT _K) const;
  INT FindCellIndex(const FGloamElementCellCoords& _Cell) const { return FindCellIndex(_Cell.I, _Cell.J, _Cell.K); }
  const FGloamElementCell* FindCell(const FGloamElementCellCoords& _Cell) const {
    const INT Index = FindCellIndex(_Cell);
    return Index == INDEX_NONE ? nullptr : &mCells[Index];
  }

  // -- The queue ----------------------------------------------------------------------------------
  // Gives the change one listener node with the delegate and the value (freeing one it had).
  static void MakeListenerChange(FGloamElementChange& _Change, const FScriptDelegate& _Delegate, DWORD _Value);
  // Frees the change's listener node.
  static void ReleaseChange(FGloamElementChange& _Change);
  // Calls one listener with a cell's element state; _Self's default body for an unbound node.
  // The node keeps the function it found for as long as its object's class stays the same.
  static void CallListener(UObject* _Self, FGloamElementListenerNode& _Node, const FGloamElementState& _State);
  // Queues one copy of the change per listed cell; the change gives up its listener node either
  // way. FALSE, queuing nothing, on a manager on its way out, for no cells, or for a change with
  // all deltas zero and no listener.
  UBOOL QueueChange(const TArray<FGloamElementCellCoords>& _Cells, FGloamElementChange& _Change);
  UBOOL QueueChange(const TArray<FGloamElementCellCoords>& _Cells, FGloamElementChange&& _Change) {
    return QueueChange(_Cells, _Change);
  }
  // The box, widened by half a cell, is measured again by the next tick.
  void AddDirtyRegion(const FBox& _Bounds);
  // For an existing cell: its environment and element masks, and the value as its extra mask
  // (a cell with listeners is marked to call them). FALSE, changing nothing, for no cell.
  UBOOL SetCellExtra(INT _I, INT _J, INT _K, DWORD& _OutEnvironment, DWORD& _OutElement, DWORD _Value);

  // -- Queries ------------------------------------------------------------------------------------
  // Whether an axis box of that half-size at the point overlaps the world's blocking geometry.
  static UBOOL IsPointBlocked(const FVector& _Point, FLOAT _Size);
  // The environment at a point: ELEMENTENV_Solid alone when a box of half-size _Radius there is
  // blocked; else the fire (with _bCheckFire), wind and list-less volume bits. _OutWind (when
  // asked) gets two vectors: the wind volumes' effect and velocity, or zero and the world's wind.
  static DWORD QueryEnvironment(const FVector& _Point, FVector* _OutWind, UBOOL _bCheckFire, FLOAT _Extent, FLOAT _Radius);
  // The wind at the point (two vectors, as QueryEnvironment gives them).
  static void GetWindAt(const FVector& _Point, FVector (&_OutWind)[2]);
  // The nearest point of the lattice of that spacing whose box of half-size _Radius is free: the
  // nearest lattice point, else its 12 neighbours in order of closeness to the point. FALSE when
  // all thirteen are blocked.
  static UBOOL FindNearestFreeCell(const FVector& _Point, FVector& _OutPoint, FGloamElementCellCoords& _OutCell,
                                   FLOAT _Spacing, FLOAT _Radius);
  static UBOOL FindNearestFreeCell(const FVector& _Point, FVector& _OutPoint, FLOAT _Spacing, FLOAT _Radius) {
    FGloamElementCellCoords Cell;
    return FindNearestFreeCell(_Point, _OutPoint, Cell, _Spacing, _Radius);
  }
  // FindNearestFreeCell on the element grid (spacing 45, radius 15); FALSE with the zero point
  // and cell when the nearest cell and its neighbours are all blocked.
  static UBOOL SnapToElementGrid(const FVector& _Point, FVector& _OutPoint, FGloamElementCellCoords& _OutCell);
  // FindNearestFreeCell on the lattice of _Spacing with the radius _Size / 2.
  static UBOOL SnapToGrid(const FVector& _Point, FVector& _OutPoint, FLOAT _Spacing, FLOAT _Size);
  // Every fire propagation component of the actors around the point is told of the cell's element.
  static void NotifyFireNearCell(const FGloamElementCellCoords& _Cell, const FVector& _Point,
                                 const FGloamElementState& _Element);

  // -- Element settings ---------------------------------------------------------------------------
  // The hit an element deals: the settings entry of its strongest element (5, 1, 7, 6, 4, 0, 3,
  // 2, 8 in that order), else entry 15; entry 15 for an invalid description.
  FGloamHitTypeSource GetElementSettings(const FGloamElementState& _Element) const;
  static INT GetElementSettingsIndex(const FGloamElementState& _Element);
  // Water puts fire out unless fire is there too; the valid bit is not looked at.
  static UBOOL IsExtinguishingElement(const FGloamElementState& _Element);
  static UBOOL IsIgnitingElement(const FGloamElementState& _Element);

  // -- Clouds -------------------------------------------------------------------------------------
  // Once per cloud.
  void RegisterCloud(AGloamLocalizedCloud* _Cloud);
  void UnregisterCloud(AGloamLocalizedCloud* _Cloud);
  // The first registered cloud with a cell at the lattice point nearest the point.
  AGloamLocalizedCloud* FindCloudAt(const FVector& _Point) const;

  // The probes and element volumes of actors that began play before the manager was there (a
  // map's actors begin play as they are placed, before the game makes its managers) register.
  void RegisterActorsInPlay(UWorld* _World);

  void PostInitProperties() override;
  void BeginDestroy() override;
  void ClearDirty() { mDirty = 0; }
  // Dirty regions, then the queued changes, then the listeners of dirty cells.
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override;

private:
  // The box of the cells the queued records reach, kept up to date as they are queued (sorting
  // the batch numbers its cells within it), and how many records it has seen since the last merge.
  NOT_REFLECTED FGloamElementCellBox mPendingBox;
  NOT_REFLECTED INT mPendingBoxRecords = 0;
  // The queue's other array: the batch being merged.
  NOT_REFLECTED TArray<FGloamElementChange> mMergeScratch;
  // Each cell's coordinates packed into one number in the cells' order (see PackCell), so that
  // finding a batch's cells reads a small array instead of the cell records; empty when some
  // cell lies beyond what the packing holds.
  NOT_REFLECTED TArray<QWORD> mCellKeys;
  // After a large merge that kept the cells' places, a table of their places by key (see
  // AddCellHints); empty otherwise.
  NOT_REFLECTED TArray<DWORD> mCellHints;
  NOT_REFLECTED UBOOL mbCellsBeyondKeys = FALSE;
  // The indices in mCells of the cells marked dirty, so that calling their listeners does not walk
  // the whole grid; made again whenever the cells are laid out anew.
  NOT_REFLECTED TArray<INT> mDirtyCells;
  // Some index of mDirtyCells came after a larger one (the list is sorted before the calls).
  NOT_REFLECTED UBOOL mbDirtyCellsOutOfOrder = FALSE;
  void MeasureDirtyRegions();
  void RebuildCellKeys();
  // The first cell at or after _From not before the change's cell.
  INT FindCellFrom(INT _From, const FGloamElementChange& _Change) const;
  void MergePendingChanges();
  void CallListeners();
  void MarkDirty(INT _CellIndex) {
    FGloamElementCell& Cell = mCells[_CellIndex];
    if (!(Cell.Dirty & 1)) {
      if (mDirtyCells.Num() > 0 && mDirtyCells.Last() > _CellIndex) mbDirtyCellsOutOfOrder = TRUE;
      mDirtyCells.AddItem(_CellIndex);
    }
    Cell.Dirty |= 1;
    mDirty |= 1;
  }
};

// What an element probe component tells its listeners. Every operation does nothing unless the
// listener needs it.
class UGloamElementProbeListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamElementProbeListenerInterface, UInterface, GloamGame, IGloamElementProbeListener)
};

class IGloamElementProbeListener {
  DECLARE_NATIVE_INTERFACE(IGloamElementProbeListener, UGloamElementProbeListenerInterface)

  // The union over all probes changed.
  virtual void OnProbeAggregateChange(const FGloamElementState& /*_Old*/, const FGloamElementState& /*_New*/) {}
  virtual void OnProbeStateChange(INT /*_Probe*/, const FGloamElementState& /*_Old*/, const FGloamElementState& /*_New*/) {}
  virtual void OnProbeCellChange(INT /*_Probe*/, const FGloamElementCellCoords& /*_Old*/,
                                 const FGloamElementCellCoords& /*_New*/) {}
  // The cell's vector value (its wind) changed.
  virtual void OnProbeVectorChange(INT /*_Probe*/, const FVector& /*_Old*/, const FVector& /*_New*/) {}
};

// Bits of FGloamElementProbe::mFlags.
enum : DWORD {
  ELEMENTPROBEPOINT_Local = 0x1,
  ELEMENTPROBEPOINT_InUse = 0x2,
  ELEMENTPROBEPOINT_Pending = 0x4,
  // The state's wind bit.
  ELEMENTPROBEPOINT_Wind = 0x8,
  // The vector value must be read again.
  ELEMENTPROBEPOINT_ReadVector = 0x10,
  // Its callback is registered at its cell. A probe placed before the game has its manager
  // (actors of the map begin play first) registers on the first tick that finds one.
  ELEMENTPROBEPOINT_Listening = 0x20,
};
// Bits of UGloamElementProbeComponent::mProbeFlags.
enum : DWORD {
  ELEMENTPROBE_Notify = 0x1,
  ELEMENTPROBE_HasLocal = 0x2,
  ELEMENTPROBE_HasSockets = 0x4,
  // Its probes are withdrawn when the owner is destroyed.
  ELEMENTPROBE_Registered = 0x8,
};

// One probe point: at a mesh socket, or at an offset from the owner.
struct FGloamElementProbe {
  FName mSocket;
  class UMeshComponent* mMesh = nullptr;
  FVector mOffset;
  FVector mLastVector;
  // Where the probe is registered with the manager, and the cell of its position.
  FGloamElementCellCoords mCell;
  FGloamElementCellCoords mRawCell;
  TArray<UObject*> mStateListeners;
  TArray<UObject*> mCellListeners;
  TArray<UObject*> mVectorListeners;
  FGloamElementState mState;
  DWORD mFlags = 0;
};

// The points of an actor where it feels the elements of the grid: each probe listens at its cell
// and follows its owner or socket; listeners hear of its state, cell and wind, and of the union.
class UGloamElementProbeComponent : public UActorComponent {
  DECLARE_CLASS(UGloamElementProbeComponent, UActorComponent, 0, GloamGame)

public:
  // More probes than any actor carries: a larger number is refused.
  static constexpr INT MaxProbes = 256;

  NOT_REFLECTED TArray<FGloamElementProbe> mProbes;
  FVector mOwnerLocation;
  FRotator mOwnerRotation;
  DWORD mProbeFlags = 0;
  FGloamElementState mAggregate;
  NOT_REFLECTED TArray<UObject*> mListeners;

  // The probe number: -1 takes the first free record (or the end); the array grows until the
  // number exists. INDEX_NONE for a number above MaxProbes.
  INT AllocateProbe(INT _Probe);
  // The probe number, or -1 for no mesh or socket, a refused number or a record in use.
  INT AddProbeAtSocket(class UMeshComponent* _Mesh, FName _Socket, INT _Probe);
  // At the offset from the owner, turned with it when _bLocal; -1 for a refused number or a
  // record in use.
  INT AddProbeAtOffset(const FVector& _Offset, UBOOL _bLocal, INT _Probe);
  UBOOL IsProbeValid(INT _Probe) const {
    return mProbes.IsValidIndex(_Probe) && (mProbes[_Probe].mFlags & ELEMENTPROBEPOINT_InUse);
  }
  // Where the probe is now (its socket, or the owner and its offset).
  FVector GetProbeLocation(INT _Probe) const {
    return mProbes.IsValidIndex(_Probe) ? GetProbePosition(mProbes[_Probe]) : FVector();
  }
  // The probe's state when it has a valid one, else null.
  const FGloamElementState* GetProbeState(INT _Probe) const;
  void AddListener(UObject* _Listener);
  void AddStateListener(INT _Probe, UObject* _Listener);
  void AddCellListener(INT _Probe, UObject* _Listener);
  void AddVectorListener(INT _Probe, UObject* _Listener);
  void CompactProbes() { mProbes.Shrink(); }
  // The manager's callback at a probe's cell.
  SCRIPT_NATIVE(void, OnProbeChangeNotify, (FGloamElementState _State, INT _Probe))

  void BeginPlay() override;
  void Tick(FLOAT _DeltaSeconds) override;
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  // Withdraws every probe's callback and frees the records.
  void WithdrawProbes();
  // Registers the callback of every probe in use that does not listen yet.
  void ListenAll();

protected:
  void Detach() override;

private:
  INT PlaceProbe(INT _Probe);
  FVector GetProbePosition(const FGloamElementProbe& _Probe) const;
  // Registers the probe's callback at its cell, or withdraws it; each only once.
  void Listen(INT _Probe);
  void StopListening(INT _Probe);
  void NoteWindBit(FGloamElementProbe& _Probe);
};
