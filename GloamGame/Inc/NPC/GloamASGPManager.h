// Positioning around a client: NPCs that gather around one thing (a disturbance, the hero) each ask
// for a kind of position and a ring and get a spot there. This is its least form: it keeps who
// takes part and what each asked for, and places them at the client's centre; the sector analysis
// that spreads them around it is not here yet.
#pragma once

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

class UGloamASGPManager : public UObject, public IGloamNPCTargetResolver, public FTickableObject {
  DECLARE_CLASS(UGloamASGPManager, UObject, 0, GloamGame)

public:
  enum : BYTE {
    POSITION_FixedPoint = 5,
    POSITION_ClientCenter = 9,
  };
  enum : DWORD { POSITIONING_Invalid = 1u << 0 };

  UGloamASGPClientInterface* mClient = nullptr;
  // The NPCs placed here, each once.
  TArray<AGloamPawn_NPC*> mNPCs;
  INT mNPCCount = 0;

  // Binds the client and makes the analyzer round it.
  virtual void Initialize(UGloamASGPClientInterface* _Client) {
    mClient = _Client;
    CreateAnalyzer();
  }
  // The NPC takes part here (its request stays as it is).
  void AddNPC(AGloamPawn_NPC* _NPC);
  // The NPC leaves; the kind it had (a fixed-point kind 8 reads as 5).
  BYTE RemoveNPC(AGloamPawn_NPC* _NPC);
  // Lets every NPC go (the client goes away).
  void RemoveAllNPCs();
  // Where the NPC's request places it; FALSE (and its request marked invalid) when nowhere.
  UBOOL GetSlotPosition(AGloamPawn_NPC* _NPC, FVector& _OutLocation);

  UBOOL ResolveTargetLocation(AGloamPawn_NPC* _NPC, const FGloamNPCTargetDescriptor& _Target,
                              FVector& _OutLocation) override;

  // -- Sector analysis round the client ----------------------------------------------------------
  enum : DWORD {
    MANAGER_AnalysisDue = 1u << 0,
    MANAGER_TurnStarted = 1u << 1,
    MANAGER_AtRestOrStarted = 1u << 2,
    MANAGER_CountMeleeArcs = 1u << 3,
    MANAGER_CountRangedSpots = 1u << 4,
  };
  // The AI manager's state flag that makes the analysis walk triangles instead of sampling cells.
  enum : DWORD { AISTATE_FloodSampling = 1u << 21 };

  NOT_REFLECTED FGloamASGPAnalyzer* mAnalyzer = nullptr;
  NOT_REFLECTED FGloamASGPCellSampler* mCellSampler = nullptr;
  NOT_REFLECTED FGloamASGPTriangleWalker* mTriangleWalker = nullptr;
  NOT_REFLECTED FGloamASGPQueryBuffers* mQueryBuffers = nullptr;
  // The cell view of the database analysed last (remade when the database changes).
  NOT_REFLECTED Ky::CellGrid* mCells = nullptr;
  FVector mLastRotation;
  FVector mLastCentre;
  DWORD mManagerFlags = 0;
  // Analyses run, and the walls the last one marked.
  INT mAnalysisCount = 0;
  INT mLastWallCount = 0;
  INT FixedPointCount = 0;
  // Runs of three sectors that can take a ranged attacker (at most 5), and of five round the client
  // that melee attackers can stand in; runs that failed after passing a sector on its candidate.
  INT RangedSpotCount = 0;
  INT MeleeArcCount = 0;
  INT PartialMeleeArcCount = 0;
  INT PartialRangedSpotCount = 0;

  // Makes the analyzer and has the client set its radii.
  void CreateAnalyzer();
  void DestroyAnalyzer();
  void BeginDestroy() override;
  // Re-analyses the client's area when it moved, came to rest or turned.
  void Tick(FLOAT _DeltaTime) override;
  UBOOL IsTickable() const override { return mClient && mClient->IsTickable(); }
  // Rebuilds the analyzer round the client's centre from the navigation data's walls, then
  // recounts the spots and arcs.
  void UpdateAnalysis(const Ky::Database* _Database);
  void SetMeleeArcCounting(UBOOL _bOn);
  void SetRangedSpotCounting(UBOOL _bOn);
  // Counts what the analyzer offers and hands the counts to the client as its quotas.
  void CountSpotsAndArcs();

  // The queries the fight roles make (sectors in the analyzer's turned frame, 0 to 31).
  INT GetSectorOfLocation(const FVector& _Location) const;
  INT GetFreeRings(INT _Sector) const;
  UBOOL IsSectorOpen(INT _Sector) const { return GetFreeRings(_Sector) != 0; }
  // Every sector stepped onto from _Start to _End along the shorter way is open (16 apart: across
  // the 31-to-0 seam).
  UBOOL IsSectorPathOpen(INT _Start, INT _End) const;
  // The next sector from _Start toward _Target: the target within one sector, else two steps on.
  static INT StepTowardSector(INT _Start, INT _Target);
  // World point of a sector on a ring; FALSE when the sector gives none.
  UBOOL GetSectorPosition(INT _Sector, INT _Ring, UBOOL _bExact, FVector& _OutLocation) const;

  // -- The slots the NPCs hold round the client: a sector each, on the ring of the NPC's request.
  struct FHeldSlot {
    INT Sector = 0;
    AGloamPawn_NPC* NPC = nullptr;
  };
  NOT_REFLECTED TArray<FHeldSlot> mHeldSlots;
  // The NPC holds the sector from now on (it takes part here); its earlier slot is let go.
  void HoldSlot(AGloamPawn_NPC* _NPC, INT _Sector);
  // The slot the NPC holds; none when it holds none.
  const FHeldSlot* FindHeldSlot(const AGloamPawn_NPC* _NPC) const;
  // Another NPC holds the sector on the ring.
  UBOOL IsSectorHeldByOther(const AGloamPawn_NPC* _NPC, INT _Sector, INT _Ring) const;
};

// The NPC's positioning request: kind and ring; a change marks the request for a new slot.
void SetPositionKind(AGloamPawn_NPC* _NPC, BYTE _Kind);
void SetPositionRing(AGloamPawn_NPC* _NPC, BYTE _Ring);
