#include "Perception/GloamAISightLines.h"

#include "FMemStack.h"
#include "GloamElementInteractionVolume.h"
#include "GloamElements.h"
#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudParticle.h"
#include "GloamPawn_NPC.h"
#include "GloamTraceFilters.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// The element interaction volume kind that hides what lies behind it.
constexpr BYTE SightBlockingElementKind = 2;

// A sight line stops only at what a line query would hit anyway (the record blocks lines, its
// owner lets the trace see it) and what the AI's trace filter leaves it.
class FSightLineFilter : public FCollisionElementFilter {
public:
  explicit FSightLineFilter(const FCollisionElementFilter* _ActorFilter)
      : ActorFilter(_ActorFilter), LineTest(FCollisionActorFilter::Variant_LineOrExtent, nullptr, nullptr, FALSE, TRUE) {}

  UBOOL Accept(const FCollisionHashElement& _Element, DWORD _TraceFlags) const override {
    if (ActorFilter && !ActorFilter->Accept(_Element, _TraceFlags)) return FALSE;
    return LineTest.Accept(_Element, _TraceFlags);
  }

private:
  const FCollisionElementFilter* ActorFilter;
  FCollisionActorFilter LineTest;
};

// The AI's trace filter of a sight-line mode: triggers and hero-only walls never hide anything.
const FCollisionElementFilter* MakeActorFilter(FMemStack& _Mem, EGloamSightLineFilter _Filter, AActor* _Npc,
                                               AActor* _Target) {
  switch (_Filter) {
    case EGloamSightLineFilter::IgnoreTargetAndNPCs:
      return IgnorePawnsTraceFilter::Make(&_Mem, _Target);
    case EGloamSightLineFilter::IgnoreNPCGatherAll:
      return IgnoreActorsTraceFilter::Make(&_Mem, {_Npc, nullptr, 1, 1});
    case EGloamSightLineFilter::IgnoreNPCAndTarget:
    default:
      return IgnoreActorsTraceFilter::Make(&_Mem, {_Npc, _Target, 1, 1});
  }
}

// The actor of a hit: its component's owner, the world for level geometry.
const AActor* HitActor(const FCollisionQueryHit& _Hit) {
  if (_Hit.Component) return _Hit.Component->GetOwner();
  return GWorld ? GWorld->GetWorldInfo() : nullptr;
}

}  // namespace

DWORD GetSensorRaycastChannels(const UGloamAISensor* /*_Sensor*/, AActor* _Npc) {
  if (const AGloamPawn_NPCInterface* NPC = Cast<AGloamPawn_NPCInterface>(_Npc)) return NPC->GetVisionRaycastFlags();
  return WideSightChannels | SightChannels;
}

namespace {
thread_local QWORD GSightLineTraces = 0;
}  // namespace

QWORD GetSightLineTraceCount() { return GSightLineTraces; }

UBOOL IsSightLineTraceBlocked(const FVector& _Start, const FVector& _End, DWORD _Channels,
                              EGloamSightLineFilter _Filter, AActor* _Npc, AActor* _Target) {
  ++GSightLineTraces;
  FMemStack& Mem = GetThreadMemStack();
  FMemMark Mark(Mem);
  FCollisionQueryIterator* Hits = FCollisionQuery::CreateIterator(FCollisionQuery::Line(_Start, _End, _Channels));
  if (!Hits) return FALSE;
  Hits->Filter = new (Mem) FSightLineFilter(MakeActorFilter(Mem, _Filter, _Npc, _Target));
  FCollisionQueryHit Hit;
  if (!Hits->Next(Hit)) return FALSE;
  if (_Filter != EGloamSightLineFilter::IgnoreNPCGatherAll) return TRUE;
  // Every hit but the NPC's is looked at: the target must be the first thing the line meets
  // (the earliest hit; of equal ones, the first met).
  FCollisionQueryHit Nearest = Hit;
  while (Hits->Next(Hit)) {
    if (Hit.Time < Nearest.Time) Nearest = Hit;
  }
  return HitActor(Nearest) != _Target;
}

UBOOL IsSightLineBlocked(const FVector& _A, const FVector& _B) {
  if (const UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent()) {
    // Compared as transmittance, in the walk's own terms: a cloud of exactly the limit lets the
    // line through however the subtraction rounds.
    constexpr FLOAT ClearTransmittance = 1.f - AGloamLocalizedCloud::SightStopOpacity;
    for (const AGloamLocalizedCloud* Cloud : Manager->mClouds) {
      if (!Cloud || Cloud->IsPendingKill()) continue;
      const FLOAT Opacity = Cloud->Opacity(_A, _B, AGloamLocalizedCloud::SightStopOpacity, CLOUDELEMENT_BlocksSight);
      if (1.f - Opacity < ClearTransmittance) return TRUE;
    }
  }
  UWorld* World = GWorld;
  if (!World) return FALSE;
  FMemMark Mark(GetThreadMemStack());
  for (const FCheckResult* Hit = World->MultiLineCheck(GetThreadMemStack(), _B, _A, FVector(), TRACE_Volumes, nullptr);
       Hit; Hit = Hit->GetNext()) {
    const AGloamElementInteractionVolume* Volume = Cast<AGloamElementInteractionVolume>(Hit->Actor);
    if (Volume && Volume->mElementKind == SightBlockingElementKind) return TRUE;
  }
  return FALSE;
}
