// Elements (fire, water, gas ...) in the world: the records of the element interaction manager,
// and the element probe component through which a smart object's element points are sensed.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnArray.h"
#include "UnComponent.h"
#include "UnInterface.h"
#include "UnTick.h"
#include "UnVector.h"

// The element kinds' places in a record's amounts.
inline constexpr INT ELEMENT_AMOUNT_COUNT = 16;

// One element record of the element interaction manager.
struct FGloamElementRecord {
  FVector mPosition;
  INT mValues[3] = {0, 0, 0};
  // Per element kind: how much the record adds (negative: takes away).
  SWORD mAmounts[ELEMENT_AMOUNT_COUNT] = {};
  BYTE mBytes[8] = {};
  INT mMoreValues[3] = {0, 0, 0};
  DWORD mFlags = 0;
};

// An element (light, smoke, water, fire ...) as it reaches a listener.
struct FGloamElementContact {
  BYTE mKind = 0;
  // Bit 10: the element hides (the hero's hidden-by-element state follows it).
  DWORD mFlags = 0;
  FVector mLocation;
};
inline constexpr DWORD ELEMENTFLAG_Hides = 1u << 10;

// The elements that affect an actor now (the hero's burning asks which ones sustain a fire): each
// entry is active or not, and an active one may carry the element it stands for.
struct FGloamElementEffect {
  UBOOL mbActive = FALSE;
  UBOOL mbHasElement = FALSE;
  BYTE mElement = 0;
};

struct FGloamElementEffectList {
  TArray<FGloamElementEffect> mEntries;

  // FALSE outside the list.
  UBOOL IsEntryActive(INT _Index) const { return mEntries.IsValidIndex(_Index) && mEntries(_Index).mbActive; }
  // The element of an active entry that carries one, else null.
  const BYTE* GetEntryElement(INT _Index) const {
    return IsEntryActive(_Index) && mEntries(_Index).mbHasElement ? &mEntries(_Index).mElement : nullptr;
  }
};

class AGloamLocalizedCloud;

// One cell of the element grid (a close-packed lattice of neighbour distance 45), kept sorted by
// i, then j, then k: the environment measured there, the element bits of its counters and what
// the localized clouds set as its extra mask.
struct FGloamElementCell {
  INT I = 0, J = 0, K = 0;
  FVector Point;
  SWORD Counters[16] = {};
  DWORD EnvironmentMask = 0;
  DWORD ElementMask = 0;
  DWORD ExtraMask = 0;
  // Its listeners must be called.
  DWORD Dirty = 0;
};

// A cell of the element grid by its lattice coordinates.
struct FGloamElementCellCoords {
  INT I = 0, J = 0, K = 0;
};

// A change of the element counters, queued for a list of cells: per element bit, what it adds.
struct FGloamElementChange {
  SWORD Counters[ELEMENT_AMOUNT_COUNT] = {};
};

// A queued change at one cell.
struct FGloamElementPendingChange {
  FGloamElementCellCoords Cell;
  FGloamElementChange Change;
};

// Environment bits the manager measures at a point.
inline constexpr DWORD ELEMENTENV_Wind = 0x1000;
inline constexpr DWORD ELEMENTENV_Solid = 0x2000;
inline constexpr DWORD ELEMENTENV_Fire = 0x4000;

// The game info's manager of element interactions; smart objects append records to it directly.
// Producers queue counter changes at cells, which its tick merges into the sorted cells once a frame.
class UGloamElementInteractionManager : public UObject, public FTickableObject {
  DECLARE_CLASS(UGloamElementInteractionManager, UObject, 0, GloamGame)

public:
  // The element grid's spacing and the box its cells are tested with.
  static constexpr FLOAT CellSpacing = 45.f;
  static constexpr FLOAT CellExtent = 22.5f;
  static constexpr FLOAT CellRadius = 15.f;

  // The current game's manager, or null.
  static UGloamElementInteractionManager* GetCurrent();

  NOT_REFLECTED TArray<FGloamElementRecord> mElementRecords;
  // The localized clouds registered with the manager, and the one it calls its own (which does
  // not split or merge its components).
  TArray<AGloamLocalizedCloud*> mClouds;
  AGloamLocalizedCloud* mSpecialCloud = nullptr;
  NOT_REFLECTED TArray<FGloamElementCell> mCells;
  // One entry per cell of each queued change, merged by the next tick.
  NOT_REFLECTED TArray<FGloamElementPendingChange> mPendingChanges;
  DWORD mDirty = 0;
  // Per element kind: the damage words of the hit the element deals to what it reaches.
  TArray<FGloamHitDamage> mElementReactions;

  // The element kind's reaction entry; all zero for a kind without one.
  FGloamHitDamage GetElementSettings(BYTE _Kind) const {
    return mElementReactions.IsValidIndex(_Kind) ? mElementReactions(_Kind) : FGloamHitDamage();
  }
  // The entry of the element's kind (its second word).
  FGloamHitDamage GetElementSettings(const struct FGloamElementState& _Element) const;

  // "SHOW ELEMENTS": the element interactions' debug display, which draws nothing here.
  void DebugDisplay() {}

  // -- The grid -----------------------------------------------------------------------------------
  static void WorldToCell(const FVector& _Point, INT& _OutI, INT& _OutJ, INT& _OutK);
  static FVector CellToWorld(INT _I, INT _J, INT _K);
  // The cell's index in mCells, or -1.
  INT FindCellIndex(INT _I, INT _J, INT _K) const;
  // Queues the change for every listed cell. FALSE, queuing nothing, for no cells, a change of
  // nothing, or a manager on its way out.
  UBOOL QueueChange(const TArray<FGloamElementCellCoords>& _Cells, const FGloamElementChange& _Change);
  // The free cell nearest the point on the element grid (FindNearestFreeCell with spacing 45 and
  // radius 15); FALSE with the zero point and cell when it and its neighbours are all blocked.
  static UBOOL SnapToElementGrid(const FVector& _Point, FVector& _OutPoint, FGloamElementCellCoords& _OutCell);
  // For an existing cell: its environment and element masks, and the value as its extra mask
  // (a cell with listeners is marked to call them). FALSE, changing nothing, for no cell.
  UBOOL SetCellExtra(INT _I, INT _J, INT _K, DWORD& _OutEnvironment, DWORD& _OutElement, DWORD _Value);

  // -- Probes -------------------------------------------------------------------------------------
  // Whether an axis box of that half-size at the point overlaps the world's blocking geometry.
  static UBOOL IsPointBlocked(const FVector& _Point, FLOAT _Size);
  // The environment at a point: ELEMENTENV_Solid alone when a box of half-size _Radius there is
  // blocked. _OutWind (when asked) is the wind there: the world's default wind without a wind
  // volume, which nothing places yet.
  static DWORD QueryEnvironment(const FVector& _Point, FVector* _OutWind, UBOOL _bCheckFire, FLOAT _Extent, FLOAT _Radius);
  // The nearest point of the lattice of that spacing (origin at the world's origin) whose box of
  // half-size _Radius is free: the nearest lattice point, else its 12 neighbours in order of
  // closeness to the direction toward _Point. FALSE when all thirteen are blocked.
  static UBOOL FindNearestFreeCell(const FVector& _Point, FVector& _OutPoint, FLOAT _Spacing, FLOAT _Radius);
  // FindNearestFreeCell on the lattice of _Spacing with the radius _Size / 2.
  static UBOOL SnapToGrid(const FVector& _Point, FVector& _OutPoint, FLOAT _Spacing, FLOAT _Size);

  // -- Clouds -------------------------------------------------------------------------------------
  // Once per cloud.
  void RegisterCloud(AGloamLocalizedCloud* _Cloud);
  void UnregisterCloud(AGloamLocalizedCloud* _Cloud);
  // The first registered cloud with a cell at the lattice point nearest the point.
  AGloamLocalizedCloud* FindCloudAt(const FVector& _Point) const;

  void BeginDestroy() override;
  // Merges the queued changes into the cells.
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override;
};

// What elements reach: told when one does, and asked whether a point lies on its mesh.
class UGloamElementListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamElementListenerInterface, UInterface, GloamGame, IGloamElementListener)
};

class IGloamElementListener {
  DECLARE_NATIVE_INTERFACE(IGloamElementListener, UGloamElementListenerInterface)

  virtual UObject* GetElementListenerObject() = 0;
  virtual void OnElementReached(const FGloamElementContact& /*_Element*/)
      PURE_VIRTUAL(IGloamElementListener::OnElementReached, )
  virtual UBOOL IsPointOnMesh(const FVector& /*_Point*/) PURE_VIRTUAL(IGloamElementListener::IsPointOnMesh, return FALSE;)
};

// The element an actor is in, as the element notification reports it: a flag word (bit 0 counts)
// and the element's kind.
struct FGloamElementState {
  DWORD mWords[2] = {0, 0};
};
DECLARE_STRUCT(FGloamElementState)

// What an actor with element probes is told: its element changed, one of its probe points moved.
class UGloamElementNotificationInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamElementNotificationInterface, UInterface, GloamGame, IGloamElementNotification)
};

class IGloamElementNotification {
  DECLARE_NATIVE_INTERFACE(IGloamElementNotification, UGloamElementNotificationInterface)

  // Whether the change did something.
  virtual UBOOL OnElementChanged(const FGloamElementState& /*_NewElement*/) { return FALSE; }
  virtual void OnElementProbeMoved(const FVector& /*_OldPosition*/, const FVector& /*_NewPosition*/) {}
};

// Bits of FGloamElementProbePoint::mFlags.
enum : DWORD {
  ELEMENTPROBEPOINT_InUse = 0x1,
  // Its second listeners mark the component as listened to.
  ELEMENTPROBEPOINT_MarksListeners = 0x2,
};
// Bits of UGloamElementProbeComponent::mProbeFlags.
enum : DWORD {
  ELEMENTPROBE_HasListeners = 0x1,
  // Cleared by its owner when it lays its points out anew.
  ELEMENTPROBE_Laid = 0x8,
};

struct FGloamElementProbePoint {
  FVector mOffset;
  FVector mPosition;
  DWORD mFlags = 0;
  TArray<UObject*> mListenersA;
  TArray<UObject*> mListenersB;
};

// The points of an actor where elements are sensed and given off.
class UGloamElementProbeComponent : public UActorComponent {
  DECLARE_CLASS(UGloamElementProbeComponent, UActorComponent, 0, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamElementProbePoint> mProbes;
  DWORD mProbeFlags = 0;

  // Sets up point number _Index at the offset from its owner (turned with the owner when
  // _bLocal); the index, or -1 when refused (no owner, or an index that is not an existing point
  // or the next one).
  INT AddProbeAtOffset(const FVector& _Offset, UBOOL _bLocal, INT _Index);
  // The listener joins the point's first or second list (once), when the point is in use.
  void RegisterProbeListenerA(INT _Index, UObject* _Listener);
  void RegisterProbeListenerB(INT _Index, UObject* _Listener);
  // The list's storage shrinks to its count.
  void TrimProbeList() { mProbes.Shrink(); }
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
