#include "GloamASGPManager.h"

#include <cmath>

#include "GloamAIDisturbance.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "Navigation/GloamASGPAnalyzer.h"
#include "Navigation/GloamASGPMeshSampling.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "KyCells.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamASGPManager) {
  PROPERTY(mClient);
  PROPERTY(mNPCs);
  PROPERTY(mNPCCount);
  PROPERTY(mLastRotation, CPF_Transient);
  PROPERTY(mLastCentre, CPF_Transient);
  PROPERTY_INT(mManagerFlags, CPF_Transient);
  PROPERTY(mAnalysisCount, CPF_Transient);
  PROPERTY(mLastWallCount, CPF_Transient);
  PROPERTY(FixedPointCount, CPF_Transient);
  PROPERTY(RangedSpotCount, CPF_Transient);
  PROPERTY(MeleeArcCount, CPF_Transient);
  PROPERTY(PartialMeleeArcCount, CPF_Transient);
  PROPERTY(PartialRangedSpotCount, CPF_Transient);
}

void UGloamASGPManager::AddNPC(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return;
  mNPCs.AddUniqueItem(_NPC);
  _NPC->mPositionManager = this;
  ++mNPCCount;
  // Its target is the slot it takes here: what its fight roles resolve to walk and face.
  FGloamNPCTargetDescriptor& Target = _NPC->mTargetDescriptor;
  const UBOOL bHero = mClient && mClient->IsA(UGloamASGPClientHero::StaticClass());
  Target.mKind = bHero ? FGloamNPCTargetDescriptor::KIND_Hero : FGloamNPCTargetDescriptor::KIND_Slot;
  Target.mActor = bHero ? static_cast<AActor*>(GetHeroPawn()) : nullptr;
  Target.mIndex = -1;
}

BYTE UGloamASGPManager::RemoveNPC(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return 0;
  mNPCs.RemoveItem(_NPC);
  for (INT i = mHeldSlots.Num() - 1; i >= 0; --i) {
    if (mHeldSlots(i).NPC == _NPC) mHeldSlots.Remove(i);
  }
  if (_NPC->mPositionManager == this) {
    _NPC->mPositionManager = nullptr;
    _NPC->mTargetDescriptor = FGloamNPCTargetDescriptor();
  }
  --mNPCCount;
  return _NPC->mPositionKind == 8 ? static_cast<BYTE>(POSITION_FixedPoint) : _NPC->mPositionKind;
}

void UGloamASGPManager::RemoveAllNPCs() {
  while (mNPCs.Num() > 0) RemoveNPC(mNPCs.Last());
}

UBOOL UGloamASGPManager::GetSlotPosition(AGloamPawn_NPC* _NPC, FVector& _OutLocation) {
  if (!_NPC || !mClient || !mNPCs.ContainsItem(_NPC)) return FALSE;
  // Kinds 6 and 7 name no position; every other kind stands at the centre until sectors spread them.
  if (_NPC->mPositionKind == 6 || _NPC->mPositionKind == 7) {
    _NPC->mPositioningFlags |= POSITIONING_Invalid;
    return FALSE;
  }
  _OutLocation = _NPC->mPositionKind == POSITION_ClientCenter ? mClient->GetRealTCADCenter() : mClient->GetTCADCenter();
  return TRUE;
}

UBOOL UGloamASGPManager::ResolveTargetLocation(AGloamPawn_NPC* _NPC, const FGloamNPCTargetDescriptor& /*_Target*/,
                                               FVector& _OutLocation) {
  return GetSlotPosition(_NPC, _OutLocation);
}

void SetPositionKind(AGloamPawn_NPC* _NPC, BYTE _Kind) {
  if (!_NPC) return;
  if (_NPC->mPositionKind != _Kind) _NPC->mPositioningFlags |= UGloamASGPManager::POSITIONING_Invalid;
  _NPC->mPositionKind = _Kind;
}

void SetPositionRing(AGloamPawn_NPC* _NPC, BYTE _Ring) {
  if (!_NPC) return;
  constexpr DWORD Forced = 1u << 1;
  const BYTE Old = _NPC->mPositionRing;
  _NPC->mPositioningFlags &= ~Forced;
  if (Old == _Ring) return;
  _NPC->mPositioningFlags |= UGloamASGPManager::POSITIONING_Invalid;
  _NPC->mPositionRing = _Ring;
  // Moving between the inner rings and the outer one takes a new slot.
  if (_Ring == 3 || ((_Ring == 1 || _Ring == 2) && Old >= 3)) _NPC->mPositioningFlags |= Forced;
}

// -- Sector analysis round the client ------------------------------------------------------------

namespace {

// Navigation data kept this fine: cells of about 8 metres, corners packed to about 3 centimetres.
constexpr FLOAT AnalysisUnitsPerMetre = 4096.f;
// Walls further above or below the centre than this slope belong to another floor.
constexpr FLOAT AnalysisMaxSlopeDegrees = 45.f;
// The sector frame starts half a quadrant before the client's facing.
constexpr FLOAT AnalysisHalfQuadrantDegrees = 45.f;
// 50 units, squared.
constexpr FLOAT AnalysisMoveThresholdSquared = 2500.f;

FGloamASGPPoint ToNavPoint(const FVector& _World) {
  const FVector Nav = KyEngineToKit(_World);
  return {Nav.X, Nav.Y, Nav.Z};
}

const Ky::Database* FindAnalysisDatabase() {
  UKynapseWorld* Navigation = GWorld ? GetCurrentKynapseWorld(GWorld) : nullptr;
  Ky::World* Kit = Navigation ? Navigation->GetKitWorld() : nullptr;
  if (!Kit) return nullptr;
  Ky::DatabaseManager& Databases = Kit->GetDatabaseManager();
  for (INT i = 0; i < Databases.GetDatabaseCount(); ++i) {
    const Ky::Database* Database = Databases.GetDatabase(i);
    if (Database && Database->HasData()) return Database;
  }
  return nullptr;
}

}  // namespace

void UGloamASGPManager::CreateAnalyzer() {
  if (mAnalyzer) return;
  mAnalyzer = new FGloamASGPAnalyzer(11.25f);
  mCellSampler = new FGloamASGPCellSampler(mAnalyzer);
  mTriangleWalker = new FGloamASGPTriangleWalker();
  mQueryBuffers = new FGloamASGPQueryBuffers();
  if (mClient) mClient->UpdateAnalyzer(mAnalyzer, mClient->GetTCADCenter());
}

void UGloamASGPManager::DestroyAnalyzer() {
  delete mCells;
  delete mQueryBuffers;
  delete mTriangleWalker;
  delete mCellSampler;
  delete mAnalyzer;
  mCells = nullptr;
  mQueryBuffers = nullptr;
  mTriangleWalker = nullptr;
  mCellSampler = nullptr;
  mAnalyzer = nullptr;
}

void UGloamASGPManager::BeginDestroy() {
  DestroyAnalyzer();
  UObject::BeginDestroy();
}

void UGloamASGPManager::Tick(FLOAT /*_DeltaTime*/) {
  if (!mClient || !GetHeroPawn()) return;
  if (!mAnalyzer) CreateAnalyzer();
  if (mManagerFlags & MANAGER_AnalysisDue) {
    mManagerFlags |= MANAGER_TurnStarted | MANAGER_AtRestOrStarted;
  } else {
    const FVector Centre = mClient->GetTCADCenter();
    const FVector Velocity = mClient->GetVelocity();
    const UBOOL bMoved = (Centre - mLastCentre).SizeSquared() > AnalysisMoveThresholdSquared;
    const UBOOL bAtRest = std::fabs(Velocity.X) < 0.0001f && std::fabs(Velocity.Y) < 0.0001f && std::fabs(Velocity.Z) < 0.0001f;
    const UBOOL bStart = bMoved || (bAtRest && !(mManagerFlags & MANAGER_AtRestOrStarted));
    // A turn at rest starts one analysis; the next tick's turn test is skipped.
    const UBOOL bTurned = bAtRest && !bStart && !(mManagerFlags & MANAGER_TurnStarted) &&
                          (mClient->GetTCADRotation() | mLastRotation) < mAnalyzer->CosSectorAngle;
    mManagerFlags &= ~(MANAGER_AnalysisDue | MANAGER_TurnStarted | MANAGER_AtRestOrStarted);
    if (bStart || bTurned) mManagerFlags |= MANAGER_AnalysisDue;
    if (bTurned) mManagerFlags |= MANAGER_TurnStarted;
    if (bAtRest || bStart) mManagerFlags |= MANAGER_AtRestOrStarted;
  }
  if (mManagerFlags & MANAGER_AnalysisDue) UpdateAnalysis(FindAnalysisDatabase());
  mManagerFlags &= ~MANAGER_AnalysisDue;
}

void UGloamASGPManager::UpdateAnalysis(const Ky::Database* _Database) {
  if (!mClient) return;
  // Without navigation data the analyzer stays as it was and only the counts are made again.
  if (!_Database || !_Database->HasData()) {
    CountSpotsAndArcs();
    return;
  }
  if (!mAnalyzer) CreateAnalyzer();
  if (!mCells || &mCells->GetDatabase() != _Database) {
    delete mCells;
    mCells = new Ky::CellGrid(*_Database, AnalysisUnitsPerMetre);
    // Records of another database's cells would be kept by their keys: start over.
    delete mCellSampler;
    mCellSampler = new FGloamASGPCellSampler(mAnalyzer);
  }
  const FVector Centre = mClient->GetTCADCenter();
  const FGloamASGPPoint NavCentre = ToNavPoint(Centre);
  // The centre onto the mesh: 2 metres round it, 10 metres up or down.
  Ky::NavPoint OnMesh;
  _Database->Locate(Ky::Vec3(NavCentre.X, NavCentre.Y, NavCentre.Z), OnMesh, 2.f, 10.f);
  if (OnMesh.Poly == 0) return;
  const FGloamASGPPoint MeshCentre = {OnMesh.Position.X, OnMesh.Position.Y, OnMesh.Position.Z};
  mClient->UpdateAnalyzer(mAnalyzer, KyKitToEngine(FVector(MeshCentre.X, MeshCentre.Y, MeshCentre.Z)));

  // The centre's cell in the mesh's integer units (rounded half away from zero).
  const FLOAT UnitsPerMetre = mCells->GetUnitsPerMetre();
  const DOUBLE XI = std::round(DOUBLE(MeshCentre.X) * UnitsPerMetre);
  const DOUBLE YI = std::round(DOUBLE(MeshCentre.Y) * UnitsPerMetre);
  const INT CellX = INT(std::ceil(XI / Ky::CellGrid::CellSize)) - 1;
  const INT CellY = INT(std::floor(YI / Ky::CellGrid::CellSize));
  const INT Reach =
      std::max(1, INT(std::lround(mClient->GetRangedAttackLimit() / Ky::CellGrid::CellSize * UnitsPerMetre)));

  mAnalyzer->Rebuild(MeshCentre);
  // Slots are raised to floors below the client's own height (over the mesh), never to a storey above.
  FGloamASGPPoint SamplingCentre = MeshCentre;
  SamplingCentre.Z = std::max(NavCentre.Z, MeshCentre.Z + 0.01f);
  const TArray<FGloamASGPWallSegment>* Walls = nullptr;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAIManager* AIManager = Game ? Game->AIManager : nullptr;
  if (AIManager && (AIManager->mStateFlags & AISTATE_FloodSampling)) {
    const FGloamASGPCellBox Box = {CellX - Reach, CellY - Reach, CellX + Reach, CellY + Reach};
    mTriangleWalker->Init(*mCells, 1.25f * mAnalyzer->SamplingRadius, AnalysisMaxSlopeDegrees, SamplingCentre,
                          MeshCentre, Box, mAnalyzer);
    FGloamASGPTriangleId Start;
    FLOAT Height = 0.f;
    if (FindCellTriangleUnder(*mCells, SamplingCentre, 0.f, Start, Height)) mTriangleWalker->Walk(Start);
    Walls = &mTriangleWalker->Walls;
  } else {
    // The mesh queries of one update ask for up to 256 results.
    INT X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;
    mCells->GetCellRange(X0, Y0, X1, Y1);
    mQueryBuffers->Reserve(256, 0, (X1 - X0 + 1) * (Y1 - Y0 + 1));
    mCellSampler->Update(*mCells, {CellX - 1, CellY - 1, CellX + 1, CellY + 1}, SamplingCentre);
    Walls = &mCellSampler->GetWalls(CellX, CellY);
  }
  const FVector Forward = KyEngineToKitDirection(mClient->GetTCADRotation());
  mAnalyzer->MarkWalls(Walls->GetData(), Walls->Num(), nullptr, 0, MeshCentre, AnalysisMaxSlopeDegrees,
                       {Forward.X, Forward.Y, Forward.Z}, AnalysisHalfQuadrantDegrees);
  mLastWallCount = Walls->Num();
  ++mAnalysisCount;
  mLastCentre = Centre;
  mLastRotation = mClient->GetTCADRotation();
  CountSpotsAndArcs();
}

void UGloamASGPManager::SetMeleeArcCounting(UBOOL _bOn) {
  if (_bOn && !(mManagerFlags & MANAGER_CountMeleeArcs)) mManagerFlags |= MANAGER_AnalysisDue;
  mManagerFlags = _bOn ? (mManagerFlags | MANAGER_CountMeleeArcs) : (mManagerFlags & ~DWORD(MANAGER_CountMeleeArcs));
}

void UGloamASGPManager::SetRangedSpotCounting(UBOOL _bOn) {
  if (_bOn && !(mManagerFlags & MANAGER_CountRangedSpots)) mManagerFlags |= MANAGER_AnalysisDue;
  mManagerFlags = _bOn ? (mManagerFlags | MANAGER_CountRangedSpots) : (mManagerFlags & ~DWORD(MANAGER_CountRangedSpots));
}

void UGloamASGPManager::CountSpotsAndArcs() {
  RangedSpotCount = MeleeArcCount = PartialMeleeArcCount = PartialRangedSpotCount = 0;
  if (mAnalyzer && mClient) {
    // A sector passes when its level lets the ring through, else on its candidate (judged once per
    // analysis; the count does not wait on the verdict). 0 fails, 1 passes on the level, 2 on the candidate.
    auto Test = [&](INT _Sector, INT _Ring, INT _PassLevel) {
      if (mAnalyzer->GetFreeRings(_Sector) >= _PassLevel) return 1;
      FGloamASGPSlot* Slot = mAnalyzer->GetSlot(_Sector, _Ring);
      if (!Slot || !Slot->Valid) return 0;
      if (Slot->State == 2) Slot->State = mClient->IsGoodPosition(FVector(Slot->X, Slot->Y, Slot->Z), _Ring) ? 1 : 0;
      return 2;
    };
    auto Run = [&](INT _First, INT _Count, INT _Ring, INT _PassLevel, INT& _Found, INT& _Partial) {
      UBOOL bOnCandidate = FALSE;
      for (INT Step = 0; Step < _Count; ++Step) {
        const INT Result = Test(_First + Step, _Ring, _PassLevel);
        if (Result == 0) {
          if (bOnCandidate) ++_Partial;
          return;
        }
        bOnCandidate |= Result == 2;
      }
      ++_Found;
    };
    if (mManagerFlags & MANAGER_CountRangedSpots) {
      for (INT Sector = 0; Sector <= 30 && RangedSpotCount < 5; ++Sector)
        Run(Sector - 1, 3, 2, 1, RangedSpotCount, PartialRangedSpotCount);
    }
    if (mManagerFlags & MANAGER_CountMeleeArcs) {
      for (INT Sector = 0; Sector <= 28; Sector += 2) Run(Sector - 2, 5, 3, 3, MeleeArcCount, PartialMeleeArcCount);
    }
  }
  if (!mClient) return;
  mClient->mRangedQuota = RangedSpotCount;
  mClient->mCloseQuota = MeleeArcCount;
  mClient->mCloseFallbackQuota = PartialMeleeArcCount;
  mClient->mFarQuota = FixedPointCount;
  mClient->mFarFallbackQuota = PartialRangedSpotCount;
}

INT UGloamASGPManager::GetSectorOfLocation(const FVector& _Location) const {
  return mAnalyzer ? mAnalyzer->SectorOfPoint(ToNavPoint(_Location)) : 0;
}

namespace {
// +1 or -1 along the shorter way from _Start to _End, 0 when they are the same; 16 apart, the
// larger index steps up and the smaller down, so both cross the seam.
INT SectorStep(INT _Start, INT _End) {
  const INT Apart = (_End - _Start) & 31;
  if (Apart == 0) return 0;
  if (Apart != 16) return Apart < 16 ? 1 : -1;
  return (_Start & 31) > (_End & 31) ? 1 : -1;
}
}  // namespace

UBOOL UGloamASGPManager::IsSectorPathOpen(INT _Start, INT _End) const {
  const INT Step = SectorStep(_Start, _End);
  for (INT Sector = _Start & 31; Sector != (_End & 31);) {
    Sector = (Sector + Step) & 31;
    if (!IsSectorOpen(Sector)) return FALSE;
  }
  return TRUE;
}

INT UGloamASGPManager::StepTowardSector(INT _Start, INT _Target) {
  const INT Apart = (_Target - _Start) & 31;
  if (Apart <= 1 || Apart >= 31) return _Target & 31;
  return (_Start + 2 * SectorStep(_Start, _Target)) & 31;
}

INT UGloamASGPManager::GetFreeRings(INT _Sector) const { return mAnalyzer ? mAnalyzer->GetFreeRings(_Sector) : 0; }

UBOOL UGloamASGPManager::GetSectorPosition(INT _Sector, INT _Ring, UBOOL _bExact, FVector& _OutLocation) const {
  if (!mAnalyzer) return FALSE;
  FGloamASGPPoint Point;
  if (mAnalyzer->GetSectorPoint(_Sector, _Ring, _bExact, Point)) {
    _OutLocation = KyKitToEngine(FVector(Point.X, Point.Y, Point.Z));
    return TRUE;
  }
  // A walled sector may still have a candidate on the mesh.
  const FGloamASGPSlot* Slot = mAnalyzer->GetSlot(_Sector, _Ring);
  if (!Slot || !Slot->Valid) return FALSE;
  _OutLocation = FVector(Slot->WorldX, Slot->WorldY, Slot->WorldZ);
  return TRUE;
}

void UGloamASGPManager::HoldSlot(AGloamPawn_NPC* _NPC, INT _Sector) {
  if (!_NPC || !mNPCs.ContainsItem(_NPC)) return;
  for (FHeldSlot& Slot : mHeldSlots) {
    if (Slot.NPC != _NPC) continue;
    Slot.Sector = _Sector & 31;
    return;
  }
  FHeldSlot Slot;
  Slot.Sector = _Sector & 31;
  Slot.NPC = _NPC;
  mHeldSlots.AddItem(Slot);
}

const UGloamASGPManager::FHeldSlot* UGloamASGPManager::FindHeldSlot(const AGloamPawn_NPC* _NPC) const {
  for (const FHeldSlot& Slot : mHeldSlots) {
    if (Slot.NPC == _NPC) return &Slot;
  }
  return nullptr;
}

UBOOL UGloamASGPManager::IsSectorHeldByOther(const AGloamPawn_NPC* _NPC, INT _Sector, INT _Ring) const {
  for (const FHeldSlot& Slot : mHeldSlots) {
    if (Slot.NPC && Slot.NPC != _NPC && Slot.Sector == (_Sector & 31) && Slot.NPC->mPositionRing == _Ring) return TRUE;
  }
  return FALSE;
}
