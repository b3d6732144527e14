#include "Perception/GloamAISightLines.h"

#include "FMemStack.h"
#include "GloamBlockingVolume_Hero.h"
#include "GloamElementInteractionVolume.h"
#include "GloamElements.h"
#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudParticle.h"
#include "GloamPawn_NPC.h"
#include "UnPrimitiveComponent.h"
#include "UnTrigger.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// The element interaction volume kind that hides what lies behind it.
constexpr BYTE SightBlockingElementKind = 2;

// Drops the hits a sight-line filter ignores before they are tested precisely; what is left is
// what a line query would hit anyway (the record blocks lines, its owner lets the trace see it).
class FSightLineFilter : public FCollisionQueryFilter {
public:
  FSightLineFilter(EGloamSightLineFilter _Filter, AActor* _Npc, AActor* _Target)
      : Filter(_Filter), Npc(_Npc), Target(_Target),
        LineTest(FCollisionActorFilter::Variant_LineOrExtent, nullptr, nullptr, FALSE, TRUE) {}

  UBOOL Accept(const FCollisionHashElement& _Element, DWORD _TraceFlags) const override {
    const AActor* Owner = _Element.Component ? _Element.Component->GetOwner() : nullptr;
    if (!Owner) return FALSE;
    if (Owner->IsA(ATrigger::StaticClass()) || Owner->IsA(AGloamBlockingVolume_Hero::StaticClass())) return FALSE;
    switch (Filter) {
      case EGloamSightLineFilter::IgnoreNPCAndTarget:
        if (Owner == Npc || Owner == Target) return FALSE;
        break;
      case EGloamSightLineFilter::IgnoreTargetAndNPCs:
        if (Owner == Target || Owner->IsA(AGloamPawn_NPC::StaticClass())) return FALSE;
        break;
      case EGloamSightLineFilter::IgnoreNPCGatherAll:
        if (Owner == Npc) return FALSE;
        break;
    }
    return LineTest.Accept(_Element, _TraceFlags);
  }

private:
  EGloamSightLineFilter Filter;
  AActor* Npc;
  AActor* Target;
  FCollisionActorFilter LineTest;
};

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
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  const FSightLineFilter Filter(_Filter, _Npc, _Target);
  if (!FCollisionQuery::GatherHits(FCollisionQuery::Line(_Start, _End, _Channels), &Filter, Hits)) return FALSE;
  // Every hit but the NPC's was gathered: the target must be the first thing the line meets.
  if (_Filter == EGloamSightLineFilter::IgnoreNPCGatherAll) return HitActor(Hits(0)) != _Target;
  return TRUE;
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
    if (Volume && Volume->mElementType == SightBlockingElementKind) return TRUE;
  }
  return FALSE;
}
