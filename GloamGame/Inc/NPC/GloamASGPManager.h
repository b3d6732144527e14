// Positioning around a client: NPCs that gather around one thing (the hero, a disturbance, a point)
// each ask for a kind of position and a ring; the manager gives each a slot, picks a sector of the
// circle round the client for it and turns the slot into a location. It analyses the area round the
// client again when the client moves, comes to rest or turns, and counts the spots, arcs and fixed
// points the fight roles hand out.
#pragma once

#include "GloamManager.h"
#include "GloamPawn_NPC.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnTick.h"
#include "UnVector.h"

class UGloamAIDisturbance;
struct FGloamASGPAnalyzer;
struct FGloamASGPCellSampler;
struct FGloamASGPTriangleWalker;
struct FGloamASGPQueryBuffers;
namespace Ky {
class CellGrid;
class Database;
}  // namespace Ky

// What a manager places NPCs around. Its own bodies stand in for the clients' and report that
// they were reached.
class UGloamASGPClientInterface : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamASGPClientInterface, UObject, 0, GloamGame)

public:
  // Centre of the analysed area, world units.
  virtual FVector GetTCADCenter() const;
  // Where the client really is (kind 9 puts an NPC there; distances measure from it).
  virtual FVector GetRealTCADCenter() const;
  virtual FVector GetTCADRotation() const;
  virtual FVector GetVelocity() const;
  // Sets the analyzer's radii (navigation metres) for an analysis round _Centre (world units).
  virtual void UpdateAnalyzer(FGloamASGPAnalyzer* _Analyzer, const FVector& _Centre);
  virtual INT GetRoomID() const;
  // How far the analysis reaches, navigation metres.
  virtual FLOAT GetRangedAttackLimit() const;
  // Whether its manager ticks through the engine (the others are ticked by their owners).
  virtual UBOOL IsTickable() const;
  virtual UBOOL IsGoodPosition(const FVector& _NavPosition, INT _Ring) const;
  // The client moved or its participants changed.
  virtual void UpdateClient() {}

  // What the chase's roles read and write (ranged, close and far slots, each of the last two with
  // a fallback used when it is 0; the two rings the chasers want). Its manager fills the quotas
  // from its last analysis: ranged spots, melee arcs (fallback: partial arcs), fixed points
  // (fallback: partial ranged spots).
  INT mRangedQuota = 0;
  INT mCloseQuota = 0;
  INT mCloseFallbackQuota = 0;
  INT mFarQuota = 0;
  INT mFarFallbackQuota = 0;
  BITFIELD mbPrimaryRingWanted : 1 = 0;
  BITFIELD mbSecondaryRingWanted : 1 = 0;
};

// The hero as a positioning client: the one the game info holds, that the chasers take rings round.
// Every answer but the real centre comes from the hero pawn; without one the vectors are zero.
class UGloamASGPClientHero : public UGloamASGPClientInterface {
  DECLARE_CLASS(UGloamASGPClientHero, UGloamASGPClientInterface, 0, GloamGame)

public:
  // Written by UpdateAnalyzer.
  FVector mRealCenter;

  FVector GetTCADCenter() const override;
  FVector GetRealTCADCenter() const override { return mRealCenter; }
  FVector GetTCADRotation() const override;
  FVector GetVelocity() const override;
  void UpdateAnalyzer(FGloamASGPAnalyzer* _Analyzer, const FVector& _Centre) override;
  INT GetRoomID() const override;
  FLOAT GetRangedAttackLimit() const override { return 12.f; }
  UBOOL IsTickable() const override;
  // Whether the hero's neck can be seen from the candidate (a box trace from 140 units above it).
  UBOOL IsGoodPosition(const FVector& _NavPosition, INT _Ring) const override;
};

// Places investigators around a disturbance.
class UGloamASGPClientDisturbance : public UGloamASGPClientInterface {
  DECLARE_CLASS(UGloamASGPClientDisturbance, UGloamASGPClientInterface, 0, GloamGame)

public:
  UGloamAIDisturbance* mDisturbance = nullptr;
  // Written by UpdateAnalyzer.
  FVector mRealCenter;
  INT mUpdateCount = 0;

  FVector GetTCADCenter() const override;
  FVector GetRealTCADCenter() const override { return mRealCenter; }
  FVector GetTCADRotation() const override { return FVector(1.f, 0.f, 0.f); }
  FVector GetVelocity() const override { return FVector(0.f, 0.f, 0.f); }
  void UpdateAnalyzer(FGloamASGPAnalyzer* _Analyzer, const FVector& _Centre) override;
  INT GetRoomID() const override;
  FLOAT GetRangedAttackLimit() const override { return 6.f; }
  UBOOL IsTickable() const override { return FALSE; }
  UBOOL IsGoodPosition(const FVector& /*_NavPosition*/, INT /*_Ring*/) const override { return TRUE; }
  void UpdateClient() override { ++mUpdateCount; }
};

// A fixed point of a room: the AI manager's pool places NPCs near a place through these, moving an
// idle one with SetCenter rather than making another.
class UGloamASGPClientGenericPosition : public UGloamASGPClientInterface {
  DECLARE_CLASS(UGloamASGPClientGenericPosition, UGloamASGPClientInterface, 0, GloamGame)

public:
  FVector mCenter;
  // Written by UpdateAnalyzer.
  FVector mRealCenter;
  FVector mRotation;
  INT mRoomID = -1;

  // The real centre follows until the next analysis puts it on the mesh: a re-targeted client must
  // not send its kind-9 NPCs to the place it served before.
  void SetCenter(const FVector& _Center, INT _RoomID) {
    mCenter = _Center;
    mRealCenter = _Center;
    mRoomID = _RoomID;
  }
  void SetRotation(const FVector& _Rotation) { mRotation = _Rotation; }

  FVector GetTCADCenter() const override { return mCenter; }
  FVector GetRealTCADCenter() const override { return mRealCenter; }
  FVector GetTCADRotation() const override { return mRotation; }
  FVector GetVelocity() const override { return FVector(0.f, 0.f, 0.f); }
  void UpdateAnalyzer(FGloamASGPAnalyzer* _Analyzer, const FVector& _Centre) override;
  INT GetRoomID() const override { return mRoomID; }
  FLOAT GetRangedAttackLimit() const override { return 6.f; }
  UBOOL IsTickable() const override { return FALSE; }
  UBOOL IsGoodPosition(const FVector& /*_NavPosition*/, INT /*_Ring*/) const override { return TRUE; }
};

// A place round the client held by one NPC: a sector and ring, or a fixed point (a doorway's
// passage point, a room's point actor). Allocated on the heap and owned by its manager.
struct FASGPSlot {
  enum : BYTE { FIXEDPOINT_None = 0, FIXEDPOINT_Doorway = 1, FIXEDPOINT_Actor = 2 };
  enum : DWORD { SLOT_InUse = 1u << 0, SLOT_Arrived = 1u << 1 };

  INT mSector = -1;
  class UGloamASGPManager* mManager = nullptr;
  AGloamPawn_NPC* mNPC = nullptr;
  // The fixed point's location.
  FVector mPosition;
  // Seconds spent getting there.
  FLOAT mTravelTime = 0.f;
  BYTE mKind = 0;
  BYTE mRing = 0;
  BYTE mFixedPointKind = FIXEDPOINT_None;
  DWORD mFlags = 0;

  UBOOL IsInUse() const { return (mFlags & SLOT_InUse) != 0; }
  UBOOL HasFixedPoint() const { return mFixedPointKind != FIXEDPOINT_None; }
  // Free again; a fixed point stays one (kind 8 falls back to 5), any other slot becomes kind 3.
  void Release();
};

class UGloamASGPManager : public UGloamManager, public IGloamNPCTargetResolver, public FTickableObject {
  DECLARE_CLASS(UGloamASGPManager, UGloamManager, 0, GloamGame)

public:
  // What an NPC's PositionKind asks for.
  enum : BYTE {
    POSITION_Front = 0,
    POSITION_Behind = 1,
    POSITION_Side = 2,
    POSITION_Ring = 3,
    POSITION_RingExact = 4,
    POSITION_FixedPoint = 5,
    POSITION_FixedPointNoMove = 6,
    POSITION_OwnSector = 7,
    POSITION_RingOnFixedPoint = 8,
    POSITION_ClientCenter = 9,
  };
  // The NPC's PositioningFlags.
  enum : DWORD { POSITIONING_Invalid = 1u << 0, POSITIONING_Forced = 1u << 1 };
  enum { InnerSlotCount = 4, SectorCount = 32 };

  enum : DWORD {
    MANAGER_AnalysisDue = 1u << 0,
    MANAGER_TurnStarted = 1u << 1,
    MANAGER_AtRestOrStarted = 1u << 2,
    MANAGER_CountMeleeArcs = 1u << 3,
    MANAGER_CountRangedSpots = 1u << 4,
    MANAGER_QuadrantsComputed = 1u << 5,
  };
  // The AI manager's state flag that makes the analysis flood the mesh instead of using the area cache.
  enum : DWORD { AISTATE_FloodSampling = 1u << 21 };

  UGloamASGPClientInterface* Client = nullptr;
  // Refreshed every tick.
  class AGloamPawn_Hero* Hero = nullptr;
  // Rings 1 and 2: four, made by Initialize.
  NOT_REFLECTED TArray<FASGPSlot*> InnerSlots;
  // Ring 3, kind 8 and the fixed points; grown on demand.
  NOT_REFLECTED TArray<FASGPSlot*> OuterSlots;
  // Sampling state (the flood), border list, analyzer and area cache.
  NOT_REFLECTED FGloamASGPTriangleWalker* mTriangleWalker = nullptr;
  NOT_REFLECTED FGloamASGPQueryBuffers* mQueryBuffers = nullptr;
  NOT_REFLECTED FGloamASGPAnalyzer* mAnalyzer = nullptr;
  NOT_REFLECTED FGloamASGPCellSampler* mCellSampler = nullptr;
  // The cell view of the database analysed last (remade when the database changes).
  NOT_REFLECTED Ky::CellGrid* mCells = nullptr;
  // First and last sector of quadrants 0, 1, 3 and 2, in that order.
  NOT_REFLECTED INT mQuadrantBounds[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  FVector mLastRotation;
  FVector mLastCentre;
  DWORD mManagerFlags = 0;
  INT mLastRoomID = -1;
  INT FixedPointCount = 0;
  // Runs of three sectors that can take a ranged attacker (at most 5), and of five that melee
  // attackers can stand in; runs that failed after passing a sector on its candidate.
  INT RangedSpotCount = 0;
  INT MeleeArcCount = 0;
  INT PartialMeleeArcCount = 0;
  INT PartialRangedSpotCount = 0;
  // Raised by every AddNPC, lowered by every RemoveNPC.
  INT mNPCCount = 0;
  // The NPCs that joined, each once (slotless ones too), so the client's owner can let them all go.
  TArray<AGloamPawn_NPC*> mNPCs;
  // Analyses run, and the walls the last one marked.
  INT mAnalysisCount = 0;
  INT mLastWallCount = 0;
  // The analyzer's centre as the slots' navigation ray casts start from it: located once for all
  // of them, again when the centre, the database or its data change.
  NOT_REFLECTED mutable const Ky::Database* mRayStartDatabase = nullptr;
  NOT_REFLECTED mutable INT mRayStartRevision = -1;
  NOT_REFLECTED mutable FVector mRayStartCentre;
  NOT_REFLECTED mutable FVector mRayStartPosition;
  NOT_REFLECTED mutable QWORD mRayStartPoly = 0;
  NOT_REFLECTED mutable INT mRayStartStatus = 0;

  // -- Life ------------------------------------------------------------------------------------------
  SCRIPT_NATIVE(void, Initialize, (UGloamASGPClientInterface * _Client))
  SCRIPT_NATIVE(void, Terminate, ())
  void BeginDestroy() override;
  void Serialize(FArchive& Ar) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  void PreLoadCheckpoint() override {}
  // Slots of NPCs gone without RemoveNPC are let go (the count stays).
  void PreGarbageCollect() override;
  void Tick(FLOAT _DeltaTime) override;
  UBOOL IsTickable() const override { return Client && Client->IsTickable(); }

  // -- Joining and leaving -------------------------------------------------------------------------
  // The NPC gets a slot when one fits its request; the count rises either way.
  void AddNPC(AGloamPawn_NPC* _NPC);
  // The NPC leaves; the kind its slot had (8 reads as 5), 0 without a slot.
  BYTE RemoveNPC(AGloamPawn_NPC* _NPC);
  // Lets every NPC go (the client goes away).
  void RemoveAllNPCs();
  // Where the slot puts its NPC; FALSE when nowhere.
  UBOOL GetSlotPosition(FASGPSlot* _Slot, FVector& _OutLocation);
  // The NPC's slot location; a failure marks its request invalid.
  UBOOL ResolveTargetLocation(AGloamPawn_NPC* _NPC, const FGloamNPCTargetDescriptor& _Target,
                              FVector& _OutLocation) override;
  void SetMeleeArcCounting(UBOOL _bOn);
  void SetRangedSpotCounting(UBOOL _bOn);
  // Navigation data came or went: what the area cache holds is stale.
  void ResetAreaCache();

  // -- Slots -----------------------------------------------------------------------------------------
  FASGPSlot* AssignSlot(AGloamPawn_NPC* _NPC);
  FASGPSlot* ChooseFixedPointSlot(AGloamPawn_NPC* _NPC, BYTE _Kind);
  UBOOL IsFixedPointUsable(const FASGPSlot* _Slot) const;
  void UpdateSlots(FLOAT _DeltaTime);
  void UpdateSlot(FASGPSlot* _Slot, FLOAT _DeltaTime);
  // The location of the fixed point nearest to the NPC; FALSE while there is none.
  UBOOL NearestFixedPoint(const AGloamPawn_NPC* _NPC, FVector& _OutLocation) const;
  // Rebuilds the fixed points when the client's room changed.
  void UpdateFixedPoints();
  UBOOL IsNearFixedPoint(const FVector& _Point) const;

  // -- Sectors ---------------------------------------------------------------------------------------
  INT ChooseSector(AGloamPawn_NPC* _NPC);
  INT ChooseQuadrantSector(AGloamPawn_NPC* _NPC);
  INT ChooseRingSector(AGloamPawn_NPC* _NPC);
  INT FirstOpenSector(const AGloamPawn_NPC* _NPC, INT _First, INT _End, INT _Step) const;
  INT FirstCandidateSector(const AGloamPawn_NPC* _NPC, INT _First, INT _End, INT _Step);
  // The first sector within _Distance of _Sector (offsets in increasing order) another NPC holds at
  // the ring: TRUE with its offset, else FALSE with the offset set to _Distance.
  UBOOL FindHeldSectorNear(const AGloamPawn_NPC* _NPC, INT _Sector, INT _Distance, INT _Ring, INT& _OutOffset) const;
  // Another NPC's slot holds the sector at the ring.
  UBOOL IsSectorHeldByOther(const AGloamPawn_NPC* _NPC, INT _Sector, INT _Ring) const;
  // The ring can stand in a sector of that level.
  static UBOOL RingFitsLevel(INT _Ring, INT _Level);
  // The sector's candidate for the ring is valid and, judged once per analysis, good.
  UBOOL IsCandidateGood(INT _Sector, INT _Ring);
  static INT WrapSector(INT _Sector) { return _Sector & (SectorCount - 1); }

  // -- Analysis --------------------------------------------------------------------------------------
  void UpdateAnalysis();
  // Counts what the analyzer offers and hands the counts to the client as its quotas.
  void CountSpotsAndArcs();
  void ComputeQuadrantBounds();
  // The queries the fight roles make (sectors in the analyzer's turned frame, 0 to 31).
  INT GetSectorOfLocation(const FVector& _Location) const;
  INT GetFreeRings(INT _Sector) const;
  UBOOL IsSectorOpen(INT _Sector) const { return GetFreeRings(_Sector) != 0; }
  // Every sector stepped onto from _Start to _End along the shorter way is open (16 apart: across
  // the 31-to-0 seam).
  UBOOL IsSectorPathOpen(INT _Start, INT _End) const;
  // The next sector from _Start toward _Target: the target within one sector, else two steps on.
  static INT StepTowardSector(INT _Start, INT _Target);
  // World point of a sector on a ring, tested by a raycast from the centre; FALSE when none.
  UBOOL GetSectorPosition(INT _Sector, INT _Ring, UBOOL _bExact, FVector& _OutLocation) const;

private:
  FASGPSlot* AppendOuterSlot();
};

// The NPC's positioning request: kind and ring; a change marks the request for a new slot.
void SetPositionKind(AGloamPawn_NPC* _NPC, BYTE _Kind);
void SetPositionRing(AGloamPawn_NPC* _NPC, BYTE _Ring);
