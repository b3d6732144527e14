/*
 * Hands NPCs slots around a client and keeps those slots current as the client moves. Tick drives
 * the work: it refreshes the room's fixed points, decides whether an analysis is due, rebuilds the
 * sector data, then lets UpdateSlots choose sectors from it. MANAGER_AnalysisDue is shared by
 * these steps and cleared last. Slots are raw pointers owned here, and slot and NPC point at each
 * other, so both links have to be set and cleared together. SetPositionKind and SetPositionRing
 * merely flag the NPC, and a later UpdateSlots acts on the flags.
 */
#include "GloamASGPManager.h"

#include <cfloat>
#include <cmath>

#include "GloamAIDisturbance.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "Navigation/GloamASGPAnalyzer.h"
#include "Navigation/GloamASGPMeshSampling.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamNavMeshQueries.h"
#include "GloamPatrolPoints.h"
#include "GloamPawn_Hero.h"
#include "KyCells.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"

// InnerSlots and OuterSlots are not registered here, so the NPC pointers inside them reach the
// garbage collector through Serialize and AddReferencedObjects instead.
IMPLEMENT_CLASS(UGloamASGPManager) {
  CONFIG(Engine);
  PROPERTY(Client);
  PROPERTY(Hero, CPF_Transient);
  PROPERTY(mLastRotation, CPF_Transient);
  PROPERTY(mLastCentre, CPF_Transient);
  PROPERTY_INT(mManagerFlags, CPF_Transient);
  PROPERTY_INT(mLastRoomID, CPF_Transient);
  PROPERTY(FixedPointCount, CPF_Transient);
  PROPERTY(RangedSpotCount, CPF_Transient);
  PROPERTY(MeleeArcCount, CPF_Transient);
  PROPERTY(PartialMeleeArcCount, CPF_Transient);
  PROPERTY(PartialRangedSpotCount, CPF_Transient);
  PROPERTY(mNPCCount);
  PROPERTY(mNPCs);
  PROPERTY(mAnalysisCount, CPF_Transient);
  PROPERTY(mLastWallCount, CPF_Transient);
  NATIVE(Initialize);
  NATIVE(Terminate);
}

// -- Slots ----------------------------------------------------------------------------------------------

void FASGPSlot::Release() {
  // The slot's position and fixed-point kind survive, because the same slot is lent again to the
  // next NPC. The NPC's PositionSlot is not touched here, so the caller has to clear or overwrite
  // it.
  mFlags &= ~(SLOT_InUse | SLOT_Arrived);
  mManager = nullptr;
  mNPC = nullptr;
  mTravelTime = 0.f;
  mRing = 0;
  mSector = -1;
  // Kind 8 is a temporary marking made by AssignSlot. Back at kind 5, the slot can be matched by
  // the next search for a fixed point.
  if (mKind == UGloamASGPManager::POSITION_RingOnFixedPoint) mKind = UGloamASGPManager::POSITION_FixedPoint;
  if (!HasFixedPoint()) mKind = UGloamASGPManager::POSITION_Ring;
}

namespace {

// 50 units, squared: how far the client moves before its area is analysed again.
constexpr FLOAT AnalysisMoveThresholdSquared = 50.f * 50.f;
// Two fixed points closer than 320 units are one; a doorway that close to the client is unusable.
constexpr FLOAT FixedPointSpacingSquared = 320.f * 320.f;
// Kind 8 stands on its fixed point only while the nearest one is this far from the client.
constexpr FLOAT RingFixedPointReachSquared = 700.f * 700.f;
// An NPC this near its slot (horizontally) has arrived.
constexpr FLOAT ArrivedDistanceSquared = 60.f * 60.f;
// Doorway points move onto the mesh; room point actors count when their flags have this bit.
constexpr INT PointActorFixedPointFlag = 1 << 2;
// The role word value that, with NPC type 2, prefers the inner slots.
constexpr BYTE InnerSlotRole = 1;

// A missing game info or AI manager counts as not observed.
UBOOL IsHeroObserved() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAIManager* AIManager = Game ? Game->AIManager : nullptr;
  return AIManager && AIManager->IsHeroObservedCheck();
}

UBOOL PrefersInnerSlots(const AGloamPawn_NPC* _NPC) { return _NPC->mNPCVariant == 2 && _NPC->mGroupRole == InnerSlotRole; }

// Kinds 5 and 8 both stand on fixed points.
UBOOL FixedPointKindsMatch(BYTE _SlotKind, BYTE _Kind) {
  auto Normal = [](BYTE _Value) {
    return _Value == UGloamASGPManager::POSITION_RingOnFixedPoint ? BYTE(UGloamASGPManager::POSITION_FixedPoint) : _Value;
  };
  // Both sides are folded, so a request of kind 8 finds a slot marked 5 and the reverse; other
  // kinds match only themselves.
  return Normal(_SlotKind) == Normal(_Kind);
}

// Null means the list has no free slot. For the inner list AssignSlot then gives up, while for the
// outer one it can append.
FASGPSlot* FirstFreeSlot(const TArray<FASGPSlot*>& _Slots) {
  for (FASGPSlot* Slot : _Slots) {
    if (Slot && !Slot->IsInUse()) return Slot;
  }
  return nullptr;
}

// Deletes a slot that the caller has already taken out of its list. The back pointer is compared
// before it is cleared, since the NPC may hold a different slot by now.
void FreeSlot(FASGPSlot* _Slot) {
  if (!_Slot) return;
  // The NPC must not keep pointing at freed memory.
  if (_Slot->mNPC && _Slot->mNPC->PositionSlot == _Slot) _Slot->mNPC->PositionSlot = nullptr;
  delete _Slot;
}

}  // namespace

// Can be called again, as Tick and UpdateAnalysis do when the analyzer is missing: helpers are
// created only where absent, and the inner slots are topped up to InnerSlotCount, not replaced.
void UGloamASGPManager::Initialize(UGloamASGPClientInterface* _Client) {
  while (InnerSlots.Num() < InnerSlotCount) InnerSlots.AddItem(new FASGPSlot());
  if (!mTriangleWalker) mTriangleWalker = new FGloamASGPTriangleWalker();
  if (!mQueryBuffers) mQueryBuffers = new FGloamASGPQueryBuffers();
  // Sectors of 11.25 degrees make 32 to the full circle, which the masks with 31 in the sector
  // arithmetic further down rely on.
  if (!mAnalyzer) mAnalyzer = new FGloamASGPAnalyzer(11.25f);
  // The sampler is given the analyzer's pointer, so the analyzer has to exist first.
  if (!mCellSampler) mCellSampler = new FGloamASGPCellSampler(mAnalyzer);
  Client = _Client;
  // Lets the client set its ring radii before the first analysis.
  if (Client) Client->UpdateAnalyzer(mAnalyzer, Client->GetTCADCenter());
}

// Frees the helpers and the slots. The pointers are nulled and the lists emptied, so a second
// call, for instance from BeginDestroy after an explicit Terminate, finds nothing left to free.
void UGloamASGPManager::Terminate() {
  if (mTriangleWalker) {
    mTriangleWalker->Walls.Empty();
    mTriangleWalker->Visited.Empty();
  }
  delete mTriangleWalker;
  delete mQueryBuffers;
  delete mAnalyzer;
  if (mCellSampler) mCellSampler->Reset();
  delete mCellSampler;
  delete mCells;
  mTriangleWalker = nullptr;
  mQueryBuffers = nullptr;
  mAnalyzer = nullptr;
  mCellSampler = nullptr;
  mCells = nullptr;
  while (InnerSlots.Num() > 0) {
    // The slot leaves the list before it is freed, so the list holds no dangling pointer at any
    // moment.
    FASGPSlot* Slot = InnerSlots(0);
    InnerSlots.Remove(0);
    FreeSlot(Slot);
  }
  while (OuterSlots.Num() > 0) {
    FASGPSlot* Slot = OuterSlots(0);
    OuterSlots.Remove(0);
    FreeSlot(Slot);
  }
}

void UGloamASGPManager::BeginDestroy() {
  Super::BeginDestroy();
  Terminate();
}

void UGloamASGPManager::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Slots are run-time state: an archive that saves or loads gets nothing from them.
  if (!Ar.IsObjectReferenceCollector()) return;
  for (TArray<FASGPSlot*>* Slots : {&InnerSlots, &OuterSlots}) {
    for (FASGPSlot* Slot : *Slots) {
      if (!Slot) continue;
      // The archive works on a UObject pointer, so the NPC goes through a local and is written
      // back afterwards. Without the write-back a reference cleared by the collector would live on
      // in the slot.
      UObject* NPC = Slot->mNPC;
      Ar << NPC;
      // The collector clears references to NPCs being destroyed.
      Slot->mNPC = static_cast<AGloamPawn_NPC*>(NPC);
    }
  }
}

// Reports the NPCs held in slots to the collector, which cannot find them by itself inside plain
// structs.
void UGloamASGPManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (TArray<FASGPSlot*>* Slots : {&InnerSlots, &OuterSlots}) {
    for (FASGPSlot* Slot : *Slots) {
      if (Slot && Slot->mNPC) ObjectArray.AddItem(Slot->mNPC);
    }
  }
}

// Takes back slots whose NPC is gone or about to be destroyed. The inner list does not grow on
// demand, so a slot left marked as used would be lost to later NPCs.
void UGloamASGPManager::PreGarbageCollect() {
  for (TArray<FASGPSlot*>* Slots : {&InnerSlots, &OuterSlots}) {
    for (FASGPSlot* Slot : *Slots) {
      if (!Slot || !Slot->IsInUse()) continue;
      AGloamPawn_NPC* NPC = Slot->mNPC;
      if (NPC && !NPC->IsPendingKillActor()) continue;
      if (NPC && NPC->PositionSlot == Slot) NPC->PositionSlot = nullptr;
      Slot->Release();
    }
  }
}

// Registers the NPC even when AssignSlot finds no free inner slot; its PositionSlot is then not
// set here.
void UGloamASGPManager::AddNPC(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return;
  AssignSlot(_NPC);
  // The first NPC makes an analysis due, so its sector is chosen from fresh data in the next Tick.
  if (mNPCCount == 0) mManagerFlags |= MANAGER_AnalysisDue;
  ++mNPCCount;
  mNPCs.AddUniqueItem(_NPC);
  _NPC->mPositionManager = this;
  // Its target is the slot it takes here: what its fight roles resolve to walk and face.
  FGloamNPCTargetDescriptor& Target = _NPC->mTargetDescriptor;
  const UBOOL bHero = Client && Client->IsA(UGloamASGPClientHero::StaticClass());
  // With a hero client the target is the hero actor itself. For other clients the actor stays null
  // and the kind refers to the slot.
  Target.mKind = bHero ? FGloamNPCTargetDescriptor::KIND_Hero : FGloamNPCTargetDescriptor::KIND_Slot;
  Target.mActor = bHero ? static_cast<AActor*>(GetHeroPawn()) : nullptr;
  Target.mIndex = -1;
}

// Returns the position kind the NPC held, with kind 8 reported as 5. If it had no slot of this
// manager, the kind it asked for is returned instead.
BYTE UGloamASGPManager::RemoveNPC(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return 0;
  // An NPC that found no slot (a fifth inner request) has nothing to release.
  BYTE Kind = _NPC->PositionKind;
  if (FASGPSlot* Slot = _NPC->PositionSlot; Slot && Slot->mManager == this) {
    // Read before Release, which resets the slot's kind.
    Kind = Slot->mKind;
    Slot->Release();
    _NPC->PositionSlot = nullptr;
  }
  --mNPCCount;
  mNPCs.RemoveItem(_NPC);
  // An NPC that has since joined another manager keeps that manager and its target.
  if (_NPC->mPositionManager == this) {
    _NPC->mPositionManager = nullptr;
    _NPC->mTargetDescriptor = FGloamNPCTargetDescriptor();
  }
  return Kind == POSITION_RingOnFixedPoint ? BYTE(POSITION_FixedPoint) : Kind;
}

// RemoveNPC takes the NPC out of mNPCs, which is what ends the loop; walking the array with an
// iterator would break as it shrinks.
void UGloamASGPManager::RemoveAllNPCs() {
  while (mNPCs.Num() > 0) RemoveNPC(mNPCs.Last());
}

// The outer list grows on demand and the manager owns the new slot. Free outer slots are dropped
// again when the client's room changes.
FASGPSlot* UGloamASGPManager::AppendOuterSlot() {
  FASGPSlot* Slot = new FASGPSlot();
  OuterSlots.AddItem(Slot);
  return Slot;
}

// Outer requests, meaning ring 3 or kind 8, try a fixed point if the kind asks for one, then a
// free outer slot, then a new one, so they do not fail. Inner requests return null once the inner
// slots are used up. Apart from a fixed point chosen again, the NPC's former slot is not released
// here; UpdateSlot does that before it calls.
FASGPSlot* UGloamASGPManager::AssignSlot(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return nullptr;
  BYTE Kind = _NPC->PositionKind;
  const BYTE Ring = _NPC->PositionRing;
  FASGPSlot* Slot = nullptr;
  if (Ring == 3 || Kind == POSITION_RingOnFixedPoint) {
    if (Kind == POSITION_FixedPoint || Kind == POSITION_FixedPointNoMove || Kind == POSITION_RingOnFixedPoint) {
      Slot = ChooseFixedPointSlot(_NPC, Kind);
      // Only the local kind falls back to a ring place. The NPC keeps its request, so UpdateSlot
      // later sees a fixed kind on a slot without a fixed point and tries again.
      if (!Slot) Kind = POSITION_Ring;
    }
    if (!Slot) {
      if (PrefersInnerSlots(_NPC)) Slot = FirstFreeSlot(InnerSlots);
      for (INT Index = 0; !Slot && Index < OuterSlots.Num(); ++Index) {
        FASGPSlot* Outer = OuterSlots(Index);
        // A free slot with a fixed point is passed over unless its kind is the one wanted, which
        // keeps fixed points for the NPCs that ask for them.
        if (Outer && !Outer->IsInUse() && (!Outer->HasFixedPoint() || Outer->mKind == Kind)) Slot = Outer;
      }
      if (!Slot) Slot = AppendOuterSlot();
    }
  } else {
    Slot = FirstFreeSlot(InnerSlots);
    if (!Slot) return nullptr;
  }
  // Wipes the last holder's sector, ring and travel time. It has to come before the claim below,
  // since it also clears the manager, the NPC and the in-use flag.
  Slot->Release();
  Slot->mManager = this;
  Slot->mNPC = _NPC;
  Slot->mFlags |= FASGPSlot::SLOT_InUse;
  _NPC->PositionSlot = Slot;
  // A kind 8 NPC gets a ring sector besides its fixed point, because GetSlotPosition switches
  // between the two as the client comes and goes.
  if (Kind == POSITION_RingOnFixedPoint && Slot->mKind == POSITION_FixedPoint &&
      (Slot->mFixedPointKind == FASGPSlot::FIXEDPOINT_Doorway || Slot->mFixedPointKind == FASGPSlot::FIXEDPOINT_Actor)) {
    Slot->mSector = ChooseRingSector(_NPC);
    Slot->mRing = Ring;
    Slot->mKind = POSITION_RingOnFixedPoint;
  }
  return Slot;
}

// Picks a fixed point for the NPC, or null if none is usable. Any usable actor point beats the
// doorways; among doorways, the one closest to the client competes with the one closest to the
// NPC.
FASGPSlot* UGloamASGPManager::ChooseFixedPointSlot(AGloamPawn_NPC* _NPC, BYTE _Kind) {
  if (!_NPC || !Client) return nullptr;
  const FVector RealCentre = Client->GetRealTCADCenter();
  const FLOAT ClientDistance = (RealCentre - _NPC->Location).SizeSquared();
  FASGPSlot* BestActor = nullptr;
  FASGPSlot* BestByScore = nullptr;
  FASGPSlot* BestByCentre = nullptr;
  FLOAT BestActorScore = 0.f, BestScore = 0.f, BestCentre = 0.f;
  for (FASGPSlot* Slot : OuterSlots) {
    if (!Slot || !FixedPointKindsMatch(Slot->mKind, _Kind)) continue;
    // The NPC's own slot stays in the running, so it can keep its place when nothing better is
    // free.
    if (Slot->IsInUse() && Slot->mNPC != _NPC) continue;
    if (!IsFixedPointUsable(Slot)) continue;
    // ClientDistance is the same for each slot and does not change their ranking. It matters when
    // this score is compared with BestCentre, which is measured from the client.
    const FLOAT Score = (Slot->mPosition - _NPC->Location).SizeSquared() + ClientDistance;
    if (Slot->mFixedPointKind == FASGPSlot::FIXEDPOINT_Actor) {
      if (!BestActor || Score < BestActorScore) {
        BestActor = Slot;
        BestActorScore = Score;
      }
      continue;
    }
    if (!BestByScore || Score < BestScore) {
      BestByScore = Slot;
      BestScore = Score;
    }
    const FLOAT Centre = 1.3f * (Slot->mPosition - RealCentre).SizeSquared();
    if (!BestByCentre || Centre < BestCentre) {
      BestByCentre = Slot;
      BestCentre = Centre;
    }
  }
  FASGPSlot* Chosen = BestActor;
  // With the NPC 300 units from its best doorway and 400 from the client, BestScore is 90000 +
  // 160000 = 250000. A doorway 400 from the client has 1.3 * 160000 = 208000 and wins; at 450 it
  // has 263250 and loses.
  if (!Chosen) Chosen = (BestByCentre && BestCentre <= BestScore) ? BestByCentre : BestByScore;
  // The NPC's own slot is released first, so AssignSlot can claim it like a free one.
  if (Chosen && Chosen->IsInUse() && Chosen->mNPC == _NPC) {
    Chosen->Release();
    _NPC->PositionSlot = nullptr;
  }
  return Chosen;
}

// Only doorways are restricted: nearer than 320 units to the client's real centre, they count just
// while IsHeroObserved holds.
UBOOL UGloamASGPManager::IsFixedPointUsable(const FASGPSlot* _Slot) const {
  if (!_Slot || !Client) return FALSE;
  if (_Slot->mFixedPointKind != FASGPSlot::FIXEDPOINT_Doorway) return TRUE;
  if ((_Slot->mPosition - Client->GetRealTCADCenter()).SizeSquared() >= FixedPointSpacingSquared) return TRUE;
  return IsHeroObserved();
}

void UGloamASGPManager::UpdateSlots(FLOAT _DeltaTime) {
  // The sectors are cleared in a pass of their own, before any is chosen. Otherwise the first NPC
  // to choose would avoid sectors that others still hold from the previous analysis.
  if (mManagerFlags & MANAGER_AnalysisDue) {
    for (TArray<FASGPSlot*>* Slots : {&InnerSlots, &OuterSlots}) {
      for (FASGPSlot* Slot : *Slots) Slot->mSector = -1;
    }
  }
  // By index: a reassignment may append outer slots.
  for (INT Index = 0; Index < InnerSlots.Num(); ++Index) {
    if (InnerSlots(Index)->IsInUse()) UpdateSlot(InnerSlots(Index), _DeltaTime);
  }
  for (INT Index = 0; Index < OuterSlots.Num(); ++Index) {
    if (OuterSlots(Index)->IsInUse()) UpdateSlot(OuterSlots(Index), _DeltaTime);
  }
}

// Works in three stages: a request that no longer suits the slot takes a new slot, an outdated
// sector is chosen again, and finally arrival and travel time are updated. The first stage returns
// early, as does a fixed kind in the second.
void UGloamASGPManager::UpdateSlot(FASGPSlot* _Slot, FLOAT _DeltaTime) {
  AGloamPawn_NPC* NPC = _Slot ? _Slot->mNPC : nullptr;
  if (!NPC) return;
  const BYTE Kind = NPC->PositionKind;
  const BYTE Ring = NPC->PositionRing;
  const UBOOL bFixedKind = Kind >= POSITION_FixedPoint && Kind <= POSITION_RingOnFixedPoint;
  // Both links are cut before AssignSlot runs. Afterwards _Slot may be free or belong to the NPC
  // anew, so the callers return at once. If no slot is found, POSITIONING_Forced is left as it
  // was.
  auto Reassign = [&]() {
    _Slot->Release();
    NPC->PositionSlot = nullptr;
    if (AssignSlot(NPC)) {
      // The new slot has no sector yet for most kinds; POSITIONING_Invalid makes the next update
      // choose one.
      NPC->PositioningFlags &= ~DWORD(POSITIONING_Forced);
      NPC->PositioningFlags |= POSITIONING_Invalid;
    }
  };
  if (_Slot->HasFixedPoint() != bFixedKind || (NPC->PositioningFlags & POSITIONING_Forced)) {
    Reassign();
    return;
  }
  UBOOL bRepick = (NPC->PositioningFlags & POSITIONING_Invalid) != 0;
  // A sector is given up when its level no longer lets the ring through and its candidate is not
  // good either. For example, ring 3 in a sector of level 2 stays only on a good candidate.
  if (!bRepick && _Slot->mSector >= 0 && _Slot->mSector < SectorCount &&
      !RingFitsLevel(Ring, GetFreeRings(_Slot->mSector)) && !IsCandidateGood(_Slot->mSector, Ring)) {
    bRepick = TRUE;
  }
  if ((mManagerFlags & MANAGER_AnalysisDue) || bRepick) {
    if (bFixedKind) {
      Reassign();
      // Undoes the flag Reassign has just set. A fixed kind needs no sector, and with the flag
      // left on it would be reassigned on each update.
      NPC->PositioningFlags &= ~DWORD(POSITIONING_Invalid);
      return;
    }
    _Slot->mSector = ChooseSector(NPC);
    _Slot->mRing = Ring;
    _Slot->mKind = Kind;
    NPC->PositioningFlags &= ~DWORD(POSITIONING_Invalid);
  }
  FVector Location;
  if (NPC->ResolveTargetLocation(this, Location)) {
    // Height is ignored, so an NPC within 60 units on the ground plan has arrived even if its slot
    // lies above or below it.
    const UBOOL bArrived = (Location - NPC->Location).SizeSquared2D() <= ArrivedDistanceSquared;
    if (bArrived) {
      _Slot->mFlags |= FASGPSlot::SLOT_Arrived;
      _Slot->mTravelTime = 0.f;
    } else {
      _Slot->mFlags &= ~DWORD(FASGPSlot::SLOT_Arrived);
      _Slot->mTravelTime += _DeltaTime;
    }
  } else {
    // With no location to walk to, the time still counts, and the arrived flag keeps its last
    // value.
    _Slot->mTravelTime += _DeltaTime;
  }
}

// Turns the slot's kind into a place in the world. FALSE means there is none at the moment, which
// ResolveTargetLocation answers by asking for a new sector.
UBOOL UGloamASGPManager::GetSlotPosition(FASGPSlot* _Slot, FVector& _OutLocation) {
  if (!_Slot || !Client) return FALSE;
  auto SectorPosition = [&]() -> UBOOL {
    // A released slot has sector -1 and ring 0, so it has no ring place until a sector has been
    // chosen.
    if (_Slot->mSector < 0 || _Slot->mSector >= SectorCount || _Slot->mRing == 0) return FALSE;
    return GetSectorPosition(_Slot->mSector, _Slot->mRing, _Slot->mKind == POSITION_RingExact, _OutLocation);
  };
  switch (_Slot->mKind) {
    case POSITION_Front:
    case POSITION_Behind:
    case POSITION_Side:
    case POSITION_Ring:
    case POSITION_RingExact:
      return SectorPosition();
    case POSITION_FixedPoint:
      _OutLocation = _Slot->mPosition;
      return TRUE;
    case POSITION_RingOnFixedPoint: {
      FVector Nearest;
      // The fixed point nearest to the NPC decides, which need not be the one in its slot. At 800
      // units from the client (640000 against 490000) the NPC stands on its own point; at 600
      // (360000) it moves to its ring sector.
      if (_Slot->mNPC && NearestFixedPoint(_Slot->mNPC, Nearest) &&
          (Nearest - Client->GetRealTCADCenter()).SizeSquared() >= RingFixedPointReachSquared) {
        _OutLocation = _Slot->mPosition;
        return TRUE;
      }
      return SectorPosition();
    }
    case POSITION_ClientCenter:
      _OutLocation = Client->GetRealTCADCenter();
      return TRUE;
    default:
      // Kinds 6 and 7 hold a place without walking to one.
      return FALSE;
  }
}

// A failed lookup flags the request as invalid, so the next UpdateSlot picks again instead of
// leaving the NPC with a dead slot.
UBOOL UGloamASGPManager::ResolveTargetLocation(AGloamPawn_NPC* _NPC, const FGloamNPCTargetDescriptor& /*_Target*/,
                                               FVector& _OutLocation) {
  if (!_NPC || !_NPC->PositionSlot) return FALSE;
  if (GetSlotPosition(_NPC->PositionSlot, _OutLocation)) return TRUE;
  _NPC->PositioningFlags |= POSITIONING_Invalid;
  return FALSE;
}

// Looks at free and occupied fixed points alike. At equal distance the earlier slot wins.
UBOOL UGloamASGPManager::NearestFixedPoint(const AGloamPawn_NPC* _NPC, FVector& _OutLocation) const {
  if (!_NPC) return FALSE;
  const FASGPSlot* Best = nullptr;
  FLOAT BestDistance = 0.f;
  for (const FASGPSlot* Slot : OuterSlots) {
    if (!Slot || !Slot->HasFixedPoint()) continue;
    const FLOAT Distance = (Slot->mPosition - _NPC->Location).SizeSquared();
    if (!Best || Distance < BestDistance) {
      Best = Slot;
      BestDistance = Distance;
    }
  }
  if (!Best) return FALSE;
  _OutLocation = Best->mPosition;
  return TRUE;
}

UBOOL UGloamASGPManager::IsNearFixedPoint(const FVector& _Point) const {
  for (const FASGPSlot* Slot : OuterSlots) {
    if (!Slot || !Slot->HasFixedPoint()) continue;
    // The first point closer than 320 units settles the answer. While the hero is observed that
    // answer is FALSE, so UpdateFixedPoints then accepts points that stand closer together.
    if ((Slot->mPosition - _Point).SizeSquared() < FixedPointSpacingSquared) return !IsHeroObserved();
  }
  return FALSE;
}

// Replaces the fixed points when the client enters another room. An unknown room leaves the old
// points in place, and mLastRoomID unchanged, so the change is picked up once the room can be
// found.
void UGloamASGPManager::UpdateFixedPoints() {
  if (!Hero || !Client) return;
  const INT RoomID = Client->GetRoomID();
  AGloamKynapseRoom* Room = GetRoomByID(RoomID);
  if (!Room || RoomID == mLastRoomID) return;
  // Points held by NPCs stay with them; the free ones belong to the old room.
  for (INT Index = OuterSlots.Num() - 1; Index >= 0; --Index) {
    // Walked from the end, so that removing an entry does not shift those still to be visited.
    if (OuterSlots(Index) && OuterSlots(Index)->IsInUse()) continue;
    FASGPSlot* Slot = OuterSlots(Index);
    OuterSlots.Remove(Index);
    FreeSlot(Slot);
  }
  // Makes NPCs with fixed kinds seek a point again in this Tick, now among the new room's points.
  mManagerFlags |= MANAGER_AnalysisDue;
  mLastRoomID = RoomID;
  // Counts only the points added for this room, not those kept because an NPC holds them.
  FixedPointCount = 0;
  auto AddFixedPoint = [&](const FVector& _Point, BYTE _FixedPointKind) {
    if (IsNearFixedPoint(_Point)) return;
    FASGPSlot* Slot = AppendOuterSlot();
    Slot->mKind = POSITION_FixedPoint;
    Slot->mFixedPointKind = _FixedPointKind;
    Slot->mPosition = _Point;
    ++FixedPointCount;
  };
  for (INT Index = 0; Index < Room->GetDelimiterCount(); ++Index) {
    const AGloamKynapseRoomDelimiter* Delimiter = Room->GetDelimiter(Index);
    if (!Delimiter || !(Delimiter->mDelimiterFlags & AGloamKynapseRoomDelimiter::DELIMFLAG_DoorwayPoint)) continue;
    // A doorway to a room without a group is left out, unless this room has no group either.
    if (Delimiter->TouchesUngroupedRoom() && !Room->HasNoGroup()) continue;
    // The point is projected first, so the spacing test compares places on the mesh, where NPCs
    // will stand.
    AddFixedPoint(ProjectPointOnNavMesh(Delimiter->mPassagePoint, RoomID), FASGPSlot::FIXEDPOINT_Doorway);
  }
  for (AActor* Actor : Room->mPointActors) {
    // The point actors the level data marks are patrol points with the fixed-point bit.
    const auto* Point = Cast<AGloamBasePatrolPoint>(Actor);
    if (!Point || !(Point->mPatrolPointFlags & PointActorFixedPointFlag)) continue;
    AddFixedPoint(Point->Location, FASGPSlot::FIXEDPOINT_Actor);
  }
}

// -- Sectors ---------------------------------------------------------------------------------------------

UBOOL UGloamASGPManager::RingFitsLevel(INT _Ring, INT _Level) {
  // Levels 1 to 3 let rings 1 and 2 through, but ring 3 needs the full level 3. Level 0 lets none
  // through, and ring 0 never fits.
  if (_Ring == 1 || _Ring == 2) return _Level >= 1 && _Level <= 3;
  return _Ring == 3 && _Level == 3;
}

// State 2 means not yet judged, 1 good and 0 bad. Without a client an unjudged candidate counts as
// not good. The client gets X, Y and Z in navigation space, unlike the WorldX, WorldY and WorldZ
// used in GetSectorPosition.
UBOOL UGloamASGPManager::IsCandidateGood(INT _Sector, INT _Ring) {
  FGloamASGPSlot* Candidate = mAnalyzer ? mAnalyzer->GetSlot(WrapSector(_Sector), _Ring) : nullptr;
  if (!Candidate || !Candidate->Valid) return FALSE;
  // Asked of the client once per analysis.
  if (Candidate->State == 2 && Client)
    Candidate->State = Client->IsGoodPosition(FVector(Candidate->X, Candidate->Y, Candidate->Z), _Ring) ? 1 : 0;
  return Candidate->State == 1;
}

// A sector counts as held only on the same ring, so two NPCs may share a direction at different
// distances.
UBOOL UGloamASGPManager::IsSectorHeldByOther(const AGloamPawn_NPC* _NPC, INT _Sector, INT _Ring) const {
  const INT Sector = WrapSector(_Sector);
  for (const TArray<FASGPSlot*>* Slots : {&InnerSlots, &OuterSlots}) {
    for (const FASGPSlot* Slot : *Slots) {
      if (Slot && Slot->IsInUse() && Slot->mNPC != _NPC && Slot->mSector == Sector && Slot->mRing == _Ring) return TRUE;
    }
  }
  return FALSE;
}

// Scans from the lowest offset upward and reports the first hit: with holders at -2 and +1 the
// result is -2. If there is none, the offset is set to _Distance, so it means nothing unless TRUE
// is returned.
UBOOL UGloamASGPManager::FindHeldSectorNear(const AGloamPawn_NPC* _NPC, INT _Sector, INT _Distance, INT _Ring,
                                            INT& _OutOffset) const {
  for (INT Offset = -_Distance; Offset <= _Distance; ++Offset) {
    if (IsSectorHeldByOther(_NPC, _Sector + Offset, _Ring)) {
      _OutOffset = Offset;
      return TRUE;
    }
  }
  _OutOffset = _Distance;
  return FALSE;
}

// Returns the first sector from _First up to but not including _End that reaches the NPC's ring
// and is not held, or -1. The range may run past either end of the circle, since each lookup wraps
// the index.
INT UGloamASGPManager::FirstOpenSector(const AGloamPawn_NPC* _NPC, INT _First, INT _End, INT _Step) const {
  if (!_NPC || _Step <= 0) return -1;
  const INT Ring = _NPC->PositionRing;
  for (INT Sector = _First; Sector < _End; Sector += _Step) {
    const INT Level = GetFreeRings(Sector);
    // Stricter than RingFitsLevel: ring 2 needs level 2 here, where RingFitsLevel accepts level 1.
    if (Level >= Ring && Level > 0 && !IsSectorHeldByOther(_NPC, Sector, Ring)) return WrapSector(Sector);
  }
  return -1;
}

// Like FirstOpenSector, but goes by the verdict on the sector's candidate point instead of its
// level, so it can still find a place in a walled sector.
INT UGloamASGPManager::FirstCandidateSector(const AGloamPawn_NPC* _NPC, INT _First, INT _End, INT _Step) {
  if (!_NPC || _Step <= 0) return -1;
  const INT Ring = _NPC->PositionRing;
  for (INT Sector = _First; Sector < _End; Sector += _Step) {
    if (IsCandidateGood(Sector, Ring) && !IsSectorHeldByOther(_NPC, Sector, 3)) return WrapSector(Sector);
  }
  return -1;
}

INT UGloamASGPManager::ChooseSector(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return 0;
  switch (_NPC->PositionKind) {
    case POSITION_Front:
    case POSITION_Behind:
    case POSITION_Side:
      return ChooseQuadrantSector(_NPC);
    case POSITION_Ring:
    case POSITION_RingExact:
    case POSITION_RingOnFixedPoint:
      return ChooseRingSector(_NPC);
    case POSITION_OwnSector:
      return GetSectorOfLocation(_NPC->Location);
    // Fixed points and the client's centre have their position without a sector, so any valid
    // index will do.
    default:
      return 0;
  }
}

void UGloamASGPManager::ComputeQuadrantBounds() {
  const FLOAT Width = mAnalyzer && mAnalyzer->SectorAngle > 0.f ? mAnalyzer->SectorAngle : 11.25f;
  // For sectors of 11.25 degrees this is 8; the 0.5 rounds to the nearest whole number.
  const INT N = Max(1, INT(90.f / Width + 0.5f));
  // Quadrants 0, 1, 3 and 2.
  const INT Order[4] = {0, 1, 3, 2};
  // Each pair holds a first and a last sector. With 8 to a quadrant the pairs are 0-7, 8-15, 24-31
  // and 16-23. The frame starts 45 degrees before the client's facing, so 0-7 is centred on the
  // front and 16-23 on the back, which is why Behind reads from index 6.
  for (INT Index = 0; Index < 4; ++Index) {
    mQuadrantBounds[2 * Index] = Order[Index] * N;
    mQuadrantBounds[2 * Index + 1] = Order[Index] * N + N - 1;
  }
  mManagerFlags |= MANAGER_QuadrantsComputed;
}

// Searches the quadrant that the NPC's kind names. If nothing there is open it returns the
// fallback, so the caller gets a sector in any case.
INT UGloamASGPManager::ChooseQuadrantSector(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return 0;
  const INT Own = GetSectorOfLocation(_NPC->Location);
  INT Fallback = Own;
  const INT* Bounds = nullptr;
  switch (_NPC->PositionKind) {
    case POSITION_Front:
      Bounds = &mQuadrantBounds[0];
      break;
    case POSITION_Behind:
      Bounds = &mQuadrantBounds[6];
      break;
    case POSITION_Side:
      // Half a quadrant back, so the side is judged from the quadrant's middle.
      Fallback = WrapSector(Own - mQuadrantBounds[1] / 2);
      // With 8 sectors to a quadrant the shift is 7 / 2 = 3. An NPC in sector 2 becomes 31 and
      // takes side 24-31; one in sector 10 becomes 7 and takes side 8-15.
      Bounds = Fallback >= 16 ? &mQuadrantBounds[4] : &mQuadrantBounds[2];
      break;
    default:
      return Own;
  }
  // The last sector of a quadrant is never searched.
  for (INT Step = 3; Step >= 1; --Step) {
    const INT Found = FirstOpenSector(_NPC, Bounds[0], Bounds[1], Step);
    if (Found >= 0) return Found;
  }
  return Fallback;
}

// Prefers the NPC's own sector, provided the ring fits and no other NPC holds that ring within
// three sectors. Otherwise it looks alternately behind and ahead at growing distances, then falls
// back to a plain scan, and last of all to its own sector.
INT UGloamASGPManager::ChooseRingSector(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return 0;
  const INT Ring = _NPC->PositionRing;
  const INT Own = GetSectorOfLocation(_NPC->Location);
  INT Offset = 0;
  if (RingFitsLevel(Ring, GetFreeRings(Own))) {
    if (!FindHeldSectorNear(_NPC, Own, 3, Ring, Offset) && GetFreeRings(Own) != 0) return Own;
  } else {
    Offset = 0;
    if (Ring == 3) {
      // Where ring 3 does not fit the NPC's own sector, a good candidate point is taken before the
      // search moves out by levels.
      const INT Found = FirstCandidateSector(_NPC, Own, SectorCount, 1);
      if (Found >= 0) return Found;
    }
  }
  // Out both ways, stepping past the sectors others crowd.
  INT Back = Offset < 0 ? 3 - Offset : 3;
  // The side where a neighbour was found starts farther out: an offset of -2 gives 5 behind and 3
  // ahead, an offset of +1 gives 3 behind and 4 ahead.
  INT Forward = Offset > 0 ? Offset + 3 : 3;
  INT BackProgress = 0, ForwardProgress = 0;
  // On failure the step grows, by one where the ring does not fit or by the distance to the holder
  // found. A holder in the tried sector itself adds nothing, so that sector is tried again.
  auto Try = [&](INT _Sector, INT& _Step) {
    if (!RingFitsLevel(Ring, GetFreeRings(_Sector))) {
      _Step += 1;
      return FALSE;
    }
    INT Held = 0;
    if (!FindHeldSectorNear(_NPC, _Sector, 3, Ring, Held)) return TRUE;
    _Step += Abs(Held);
    return FALSE;
  };
  // Progress adds the whole distance from Own on each try, not the growth, so the loop ends even
  // if a step stops growing. With 32 sectors, if no ring fits, the distances behind are 3, 4, 5,
  // 6, 7 and 8, and progress reaches 33.
  while (BackProgress < SectorCount) {
    BackProgress += Back;
    const INT Behind = WrapSector(Own - Back);
    if (Try(Behind, Back)) return Behind;
    if (ForwardProgress >= SectorCount) break;
    ForwardProgress += Forward;
    const INT Ahead = WrapSector(Own + Forward);
    if (Try(Ahead, Forward)) return Ahead;
  }
  const INT Found = (Ring == 2 || Ring == 3) ? FirstCandidateSector(_NPC, Own, SectorCount, 1)
                                             : FirstOpenSector(_NPC, Own, SectorCount, 1);
  return Found >= 0 ? Found : Own;
}

// -- Tick and analysis ------------------------------------------------------------------------------

namespace {

// Navigation data kept this fine: cells of about 8 metres, corners packed to about 3 centimetres.
constexpr FLOAT AnalysisUnitsPerMetre = 4096.f;
// Walls further above or below the centre than this slope belong to another floor.
constexpr FLOAT AnalysisMaxSlopeDegrees = 45.f;
// The sector frame starts half a quadrant before the client's facing.
constexpr FLOAT AnalysisHalfQuadrantDegrees = 45.f;
// The client's centre onto the mesh: 2 navigation metres round it, 1000 units up or down.
constexpr FLOAT AnalysisSnapRadius = 200.f;
constexpr FLOAT AnalysisSnapHeight = 1000.f;
// The flood and the mesh queries of one analysis gather up to this many borders.
constexpr INT AnalysisBorderCapacity = 256;

// The analyzer works in navigation space, so engine positions are converted here before they are
// handed to it.
FGloamASGPPoint ToNavPoint(const FVector& _World) {
  const FVector Nav = KyEngineToKit(_World);
  return {Nav.X, Nav.Y, Nav.Z};
}

// Takes the first database that has data. Null means there is no navigation world or nothing is
// loaded; callers have to expect this at any time and not keep the pointer without checking it
// again.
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

FGloamNavMeshAgent HeroNavigationAgent() {
  FGloamNavMeshAgent Agent;
  UKynapseWorld* Navigation = GWorld ? GetCurrentKynapseWorld(GWorld) : nullptr;
  Agent.mWorld = Navigation ? Navigation->GetKitWorld() : nullptr;
  return Agent;
}

}  // namespace

// Starts an analysis when one was requested, when the client has moved more than 50 units since
// the last, when it comes to rest, or when it turns far enough at rest. Small movements and
// repeated turns are passed over to save work.
void UGloamASGPManager::Tick(FLOAT _DeltaTime) {
  Hero = GetHeroPawn();
  if (!Hero || !Client) return;
  if (!mAnalyzer) Initialize(Client);
  // Has to precede the test below, because a change of room makes an analysis due.
  UpdateFixedPoints();
  if (mManagerFlags & MANAGER_AnalysisDue) {
    mManagerFlags |= MANAGER_TurnStarted | MANAGER_AtRestOrStarted;
  } else {
    const FVector Centre = Client->GetTCADCenter();
    const FVector Velocity = Client->GetVelocity();
    const UBOOL bMoved = (Centre - mLastCentre).SizeSquared() > AnalysisMoveThresholdSquared;
    const UBOOL bAtRest = std::fabs(Velocity.X) < 0.0001f && std::fabs(Velocity.Y) < 0.0001f && std::fabs(Velocity.Z) < 0.0001f;
    // Coming to rest counts once, as the flag remembers rest from the tick before. It is also set
    // by a start, so a client that stops right after an analysis does not get another for
    // stopping.
    const UBOOL bStart = bMoved || (bAtRest && !(mManagerFlags & MANAGER_AtRestOrStarted));
    // A turn at rest starts one analysis; the next tick's turn test is skipped.
    const UBOOL bTurned = bAtRest && !bStart && !(mManagerFlags & MANAGER_TurnStarted) &&
                          (Client->GetTCADRotation() | mLastRotation) < mAnalyzer->CosSectorAngle;
    // All three flags are rebuilt from this tick's findings; the old values were needed for the
    // tests above.
    mManagerFlags &= ~DWORD(MANAGER_AnalysisDue | MANAGER_TurnStarted | MANAGER_AtRestOrStarted);
    if (bStart || bTurned) mManagerFlags |= MANAGER_AnalysisDue;
    if (bTurned) mManagerFlags |= MANAGER_TurnStarted;
    if (bAtRest || bStart) mManagerFlags |= MANAGER_AtRestOrStarted;
  }
  UpdateAnalysis();
  UpdateSlots(_DeltaTime);
  // Cleared only after UpdateSlots, which reads it to know that sectors have to be chosen again. A
  // request raised between ticks stays set until the next one.
  mManagerFlags &= ~DWORD(MANAGER_AnalysisDue);
}

// Snaps the client's centre to the mesh, rebuilds the analyzer round it, gathers the walls nearby,
// marks the sectors they block, and counts the free places. The counts come last because they read
// the sector levels.
void UGloamASGPManager::UpdateAnalysis() {
  if (!(mManagerFlags & MANAGER_AnalysisDue) || !Client) return;
  if (!mAnalyzer) Initialize(Client);
  const Ky::Database* Database = FindAnalysisDatabase();
  // Without navigation data the analyzer stays as it was and only the counts are made again.
  if (Database && Database->HasData()) {
    // The grid belongs to one database, so it is made anew when another takes its place.
    if (!mCells || &mCells->GetDatabase() != Database) {
      delete mCells;
      mCells = new Ky::CellGrid(*Database, AnalysisUnitsPerMetre);
      // Records of another database's cells would be kept by their keys: start over.
      ResetAreaCache();
    }
    AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    UGloamAIManager* AIManager = Game ? Game->AIManager : nullptr;
    // Chooses between two ways of gathering walls, a flood over triangles or sampling by cells.
    // Both end in the same MarkWalls call.
    const UBOOL bFlood = AIManager && (AIManager->mStateFlags & AISTATE_FloodSampling);
    // Streamed-out navigation data leaves the triangles remembered from the last analysis dangling.
    const TArray<FGloamASGPTriangleId>& Remembered = bFlood ? mTriangleWalker->Visited : mCellSampler->TriangleIds;
    if (Remembered.Num() > 0 && !AreRememberedTrianglesLoaded(Remembered, *mCells)) ResetAreaCache();

    FVector OnMesh = Client->GetTCADCenter();
    FGloamNavMeshQueryOptions Options;
    Options.mHeightTolerance = AnalysisSnapHeight;
    // Limits the snap to the client's room, so a nearer piece of mesh in a neighbouring room is
    // not taken.
    Options.mRoomFilter = Client->GetRoomID();
    const FGloamNavMeshAgent Agent = HeroNavigationAgent();
    Ky::TriangleRef Triangle;
    FindNearestNavMeshPoint(OnMesh, AnalysisSnapRadius, &Agent, Database, Options, &Triangle, TRUE);
    // No triangle under the client: the counts keep their values.
    if (!Triangle.IsValid()) return;
    // OnMesh is the snapped centre by now. The hero, disturbance and generic clients keep it as
    // mRealCenter and set the ring radii for this analysis.
    Client->UpdateAnalyzer(mAnalyzer, OnMesh);
    const FGloamASGPPoint MeshCentre = ToNavPoint(OnMesh);

    // The centre's cell in the mesh's integer units (rounded half away from zero).
    const FLOAT UnitsPerMetre = mCells->GetUnitsPerMetre();
    const DOUBLE XI = std::round(DOUBLE(MeshCentre.X) * UnitsPerMetre);
    const DOUBLE YI = std::round(DOUBLE(MeshCentre.Y) * UnitsPerMetre);
    // A centre exactly on a border goes to the lower cell in X, but to the upper one in Y below.
    // At 2.5 cells both give 2; at exactly 2 cells, X gives 1 and Y gives 2.
    const INT CellX = INT(std::ceil(XI / Ky::CellGrid::CellSize)) - 1;
    const INT CellY = INT(std::floor(YI / Ky::CellGrid::CellSize));
    // The ranged attack limit in whole cells, at least 1: with cells of about 8 metres, a limit of
    // 24 reaches 3 cells each way.
    const INT Reach =
        std::max(1, INT(std::lround(Client->GetRangedAttackLimit() / Ky::CellGrid::CellSize * UnitsPerMetre)));

    const UBOOL bHeroClient = Client->IsA(UGloamASGPClientHero::StaticClass());
    // The hero client's centre is his room location once his room is known, so the rings are built
    // round his own position instead.
    mAnalyzer->Rebuild(ToNavPoint(bHeroClient && Hero ? Hero->Location : Client->GetTCADCenter()));
    // A database freed and another made in its place must not find this one's start.
    mRayStartDatabase = nullptr;
    // Slots are raised to floors below the client's own height (over the mesh), never to a storey above.
    const FGloamASGPPoint NavCentre = ToNavPoint(Client->GetTCADCenter());
    FGloamASGPPoint SamplingCentre = MeshCentre;
    // A client at height 3 over mesh at 1 samples from 3. One at 0.5, below the mesh, samples from
    // 1.01, so the start stays above the surface.
    SamplingCentre.Z = std::max(NavCentre.Z, MeshCentre.Z + 0.01f);
    const TArray<FGloamASGPWallSegment>* Walls = nullptr;
    if (bFlood) {
      const FGloamASGPCellBox Box = {CellX - Reach, CellY - Reach, CellX + Reach, CellY + Reach};
      mTriangleWalker->Walls.Empty(AnalysisBorderCapacity);
      // The flood runs a quarter beyond the sampling radius, so walls just outside it are gathered
      // too.
      mTriangleWalker->Init(*mCells, 1.25f * mAnalyzer->SamplingRadius, AnalysisMaxSlopeDegrees, SamplingCentre,
                            MeshCentre, Box, mAnalyzer);
      FGloamASGPTriangleId Start;
      FLOAT Height = 0.f;
      if (FindCellTriangleUnder(*mCells, SamplingCentre, 0.f, Start, Height)) mTriangleWalker->Walk(Start);
      Walls = &mTriangleWalker->Walls;
    } else {
      // These starting values describe an empty range: (-1 - 0 + 1) squared is 0 cells.
      INT X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;
      mCells->GetCellRange(X0, Y0, X1, Y1);
      mQueryBuffers->Reserve(AnalysisBorderCapacity, 0, (X1 - X0 + 1) * (Y1 - Y0 + 1));
      // The sampler covers the centre's cell and its eight neighbours.
      mCellSampler->Update(*mCells, {CellX - 1, CellY - 1, CellX + 1, CellY + 1}, SamplingCentre);
      Walls = &mCellSampler->GetWalls(CellX, CellY);
    }
    const FVector Forward = KyEngineToKitDirection(Client->GetTCADRotation());
    mAnalyzer->MarkWalls(Walls->GetData(), Walls->Num(), nullptr, 0, MeshCentre, AnalysisMaxSlopeDegrees,
                         {Forward.X, Forward.Y, Forward.Z}, AnalysisHalfQuadrantDegrees);
    if (!(mManagerFlags & MANAGER_QuadrantsComputed)) ComputeQuadrantBounds();
    mLastWallCount = Walls->Num();
    ++mAnalysisCount;
    // The baselines for Tick's movement and turn tests. They are stored only after a complete
    // analysis, so a failed snap leaves the old centre in force and movement can trigger another
    // attempt.
    mLastCentre = Client->GetTCADCenter();
    mLastRotation = Client->GetTCADRotation();
  }
  CountSpotsAndArcs();
}

// Drops the sampler's records and the stored ray start. The null database makes GetSectorPosition
// locate the start again.
void UGloamASGPManager::ResetAreaCache() {
  if (mCellSampler) mCellSampler->Reset();
  mRayStartDatabase = nullptr;
}

void UGloamASGPManager::SetMeleeArcCounting(UBOOL _bOn) {
  // Counting happens during an analysis, so switching it on requests one; a repeated call does
  // not. Switching off requests nothing, and the old count stands until the next analysis.
  if (_bOn && !(mManagerFlags & MANAGER_CountMeleeArcs)) mManagerFlags |= MANAGER_AnalysisDue;
  mManagerFlags = _bOn ? (mManagerFlags | MANAGER_CountMeleeArcs) : (mManagerFlags & ~DWORD(MANAGER_CountMeleeArcs));
}

void UGloamASGPManager::SetRangedSpotCounting(UBOOL _bOn) {
  if (_bOn && !(mManagerFlags & MANAGER_CountRangedSpots)) mManagerFlags |= MANAGER_AnalysisDue;
  mManagerFlags = _bOn ? (mManagerFlags | MANAGER_CountRangedSpots) : (mManagerFlags & ~DWORD(MANAGER_CountRangedSpots));
}

void UGloamASGPManager::CountSpotsAndArcs() {
  // Zeroed before the flags are tested, so a kind of counting that is switched off reports 0.
  RangedSpotCount = MeleeArcCount = PartialMeleeArcCount = PartialRangedSpotCount = 0;
  if (mAnalyzer && Client) {
    // A sector passes when its level lets the ring through, else on its candidate (judged once per
    // analysis; the count does not wait on the verdict). 0 fails, 1 passes on the level, 2 on the candidate.
    auto Test = [&](INT _Sector, INT _Ring, INT _PassLevel) {
      if (mAnalyzer->GetFreeRings(_Sector) >= _PassLevel) return 1;
      FGloamASGPSlot* Slot = mAnalyzer->GetSlot(_Sector, _Ring);
      if (!Slot || !Slot->Valid) return 0;
      if (Slot->State == 2) Slot->State = Client->IsGoodPosition(FVector(Slot->X, Slot->Y, Slot->Z), _Ring) ? 1 : 0;
      return 2;
    };
    // Tests a run of neighbouring sectors. Results of 1, 2, 1 count as found; 1, 2, 0 as partial,
    // since a candidate had carried the run before it broke; 1, 1, 0 as neither.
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
      // Overlapping runs of three sectors on ring 2, where level 1 is enough. The count stops at
      // 5, so a fully open area gives 5 spots.
      for (INT Sector = 0; Sector <= 30 && RangedSpotCount < 5; ++Sector)
        Run(Sector - 1, 3, 2, 1, RangedSpotCount, PartialRangedSpotCount);
    }
    if (mManagerFlags & MANAGER_CountMeleeArcs) {
      // Runs of five sectors on ring 3 at full level, centred on each even sector from 0 to 28: at
      // most 15 arcs.
      for (INT Sector = 0; Sector <= 28; Sector += 2) Run(Sector - 2, 5, 3, 3, MeleeArcCount, PartialMeleeArcCount);
    }
  }
  if (!Client) return;
  Client->mRangedQuota = RangedSpotCount;
  Client->mCloseQuota = MeleeArcCount;
  Client->mCloseFallbackQuota = PartialMeleeArcCount;
  // The far quota comes from the fixed points, not from the sectors, and the partial ranged spots
  // serve as its fallback.
  Client->mFarQuota = FixedPointCount;
  Client->mFarFallbackQuota = PartialRangedSpotCount;
}

INT UGloamASGPManager::GetSectorOfLocation(const FVector& _Location) const {
  return mAnalyzer ? mAnalyzer->SectorOfPoint(ToNavPoint(_Location)) : 0;
}

namespace {
// +1 or -1 along the shorter way from _Start to _End, 0 when they are the same; 16 apart, the
// larger index steps up and the smaller down, so both cross the seam.
INT SectorStep(INT _Start, INT _End) {
  // The mask gives the distance upward round the circle, also for negative differences: from 30 to
  // 2 it is -28 & 31 = 4, so the way is up across the seam.
  const INT Apart = (_End - _Start) & 31;
  if (Apart == 0) return 0;
  if (Apart != 16) return Apart < 16 ? 1 : -1;
  return (_Start & 31) > (_End & 31) ? 1 : -1;
}
}  // namespace

// Checks the sectors after _Start up to and including _End, along the shorter way. _Start itself
// is not checked, and a path to the same sector is open without any test.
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
  // Neighbours and the sector itself are reached directly; a step of two would overshoot them.
  if (Apart <= 1 || Apart >= 31) return _Target & 31;
  // Goes two sectors at a time: from 30 towards 4 the next stop is 32 & 31 = 0.
  return (_Start + 2 * SectorStep(_Start, _Target)) & 31;
}

// Without an analyzer the level is 0, which lets no ring through.
INT UGloamASGPManager::GetFreeRings(INT _Sector) const { return mAnalyzer ? mAnalyzer->GetFreeRings(WrapSector(_Sector)) : 0; }

// Gives the ring point of a sector in engine space. A blocked sector falls back to its candidate
// point, and a free one is checked with a ray from the centre, so the NPC is not sent through a
// wall.
UBOOL UGloamASGPManager::GetSectorPosition(INT _Sector, INT _Ring, UBOOL _bExact, FVector& _OutLocation) const {
  // Before the first analysis the analyzer has no centre to put ring points round.
  if (!mAnalyzer || mAnalyzer->Centre.X == FLT_MAX) return FALSE;
  const INT Sector = WrapSector(_Sector);
  FGloamASGPPoint Point;
  if (!mAnalyzer->GetSectorPoint(Sector, _Ring, _bExact, Point)) {
    // A walled sector may still have a candidate on the mesh.
    const FGloamASGPSlot* Candidate = mAnalyzer->GetSlot(Sector, _Ring);
    // Written before the test, so on this failure the caller finds the centre in _OutLocation.
    _OutLocation = KyKitToEngine(FVector(mAnalyzer->Centre.X, mAnalyzer->Centre.Y, mAnalyzer->Centre.Z));
    if (!Candidate || !Candidate->Valid) return FALSE;
    _OutLocation = FVector(Candidate->WorldX, Candidate->WorldY, Candidate->WorldZ);
    return TRUE;
  }
  _OutLocation = KyKitToEngine(FVector(Point.X, Point.Y, Point.Z));
  // Without navigation data there is nothing to test the point against.
  const Ky::Database* Database = FindAnalysisDatabase();
  if (!Database) return TRUE;
  const Ky::Vec3 From(mAnalyzer->Centre.X, mAnalyzer->Centre.Y, mAnalyzer->Centre.Z);
  const FVector Centre(From.X, From.Y, From.Z);
  // Several slots ask from the same centre, so the located start is kept and found again only when
  // the database, its revision or the centre has changed.
  if (mRayStartDatabase != Database || mRayStartRevision != Database->GetDataRevision() || mRayStartCentre != Centre) {
    Ky::NavPoint Located;
    mRayStartStatus = INT(Database->LocateRayStart(From, Located));
    mRayStartDatabase = Database;
    mRayStartRevision = Database->GetDataRevision();
    mRayStartCentre = Centre;
    mRayStartPosition = FVector(Located.Position.X, Located.Position.Y, Located.Position.Z);
    mRayStartPoly = Located.Poly;
  }
  Ky::NavPoint Start;
  Start.Position = Ky::Vec3(mRayStartPosition.X, mRayStartPosition.Y, mRayStartPosition.Z);
  Start.Poly = mRayStartPoly;
  // Begins as the wanted point. If the ray does not get there, the position is taken from Reached
  // instead.
  Ky::Vec3 Reached(Point.X, Point.Y, Point.Z);
  if (!Database->RayCast(Start, Ky::LocateStatus(mRayStartStatus), From, Ky::Vec3(Point.X, Point.Y, Point.Z), 0xFFFFFFFFu,
                         &Reached))
    _OutLocation = KyKitToEngine(FVector(Reached.X, Reached.Y, Reached.Z));
  return TRUE;
}

// -- The NPC's request -----------------------------------------------------------------------------

void SetPositionKind(AGloamPawn_NPC* _NPC, BYTE _Kind) {
  if (!_NPC) return;
  // Only a real change raises the flag, so a caller may repeat its request each tick without
  // causing a new choice.
  if (_NPC->PositionKind != _Kind) _NPC->PositioningFlags |= UGloamASGPManager::POSITIONING_Invalid;
  _NPC->PositionKind = _Kind;
}

void SetPositionRing(AGloamPawn_NPC* _NPC, BYTE _Ring) {
  if (!_NPC) return;
  const BYTE Old = _NPC->PositionRing;
  // A pending demand for a new slot came from an earlier request, so it is dropped even if the
  // ring stays the same.
  _NPC->PositioningFlags &= ~DWORD(UGloamASGPManager::POSITIONING_Forced);
  if (Old == _Ring) return;
  // This flag alone keeps the slot and renews its sector, as from ring 1 to 2. From 2 to 3 the
  // forced flag is added below, and the slot itself is exchanged.
  _NPC->PositioningFlags |= UGloamASGPManager::POSITIONING_Invalid;
  _NPC->PositionRing = _Ring;
  // Moving between the inner rings and the outer one takes a new slot.
  if (_Ring == 3 || ((_Ring == 1 || _Ring == 2) && Old >= 3))
    _NPC->PositioningFlags |= UGloamASGPManager::POSITIONING_Forced;
}
