/*
 * Plays a surface-dependent effect where a claw strikes, then removes its own actor after a set
 * time. PlaceImpact traces along the claw's direction, looks up the row for the material it hit
 * and plays the effect, then marks the actor as placed. Tick counts the lifetime down only after
 * that mark, so an actor that was never placed does not age.
 */
#include "Moves/GloamClawImpact.h"

#include "CollisionQuery.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamSurfaceTypes.h"
#include "UnClass.h"
#include "UnCollision.h"
#include "UnMatrix.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

namespace {

// How far either way along the claw the surface is looked for, and the claw's probe.
constexpr FLOAT ProbeReach = 10.f;
constexpr INT ProbeChannel = 3;
// Rotator units to degrees.
constexpr FLOAT YawToDegrees = 0.005493164f;

}  // namespace

IMPLEMENT_CLASS(AGloamClawImpact) {
  PROPERTY(mLifetime, CPF_Edit);
  PROPERTY_INT(mFlags);
  PROPERTY(mSurfaceEffectTable, CPF_Edit);
}

AGloamClawImpact::AGloamClawImpact() { mFlags = 0; }

UBOOL AGloamClawImpact::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  const UBOOL bTicked = Super::Tick(DeltaSeconds, TickType);
  if (!(mFlags & CLAWIMPACT_Placed) || IsPendingKillActor()) return bTicked;
  // The lifetime must drop below zero, not just reach it, before the actor goes.
  mLifetime -= DeltaSeconds;
  if (mLifetime < 0.f) {
    if (UWorld* World = GetWorld()) World->DestroyActor(this, FALSE, TRUE);
  }
  return bTicked;
}

void AGloamClawImpact::PlaceImpact(const FVector& _Location, const FRotator& _Rotation) {
  UWorld* World = GetWorld();
  if (World) {
    const FVector D = _Rotation.Vector();
    const FGJKGeomBox Probe(1.f, 1.f, 1.f, FRotationMatrix(_Rotation));
    FCheckResult Hit(1.f);
    // A zero result means a hit. The segment runs from 10 units ahead of the location to 10 behind
    // it, 20 in all, so the location may lie slightly in front of the surface or inside it.
    if (!World->GloamMultiLineCheck(Hit, this, _Location + D * ProbeReach, _Location - D * ProbeReach, Probe,
                                    TRACE_World, ProbeChannel)) {
      FSurfaceEffectRow Entry;
      GetSurfaceTypeEntry(Hit.PhysMaterial, mSurfaceEffectTable, Entry);
      AGloamPawn_Hero* Hero = GetHeroPawn();
      const FVector ViewDirection = Hero ? Hero->Rotation.Vector() : FVector();
      if (mSurfaceEffectTable) {
        FSurfaceDependentEffectArgs Args;
        Args.Table = mSurfaceEffectTable;
        Args.Location = Hit.Location;
        Args.SecondLocation = Hit.Normal;
        Args.Rotation = FRotator(0, 0, 0);
        Args.Normal = ViewDirection.SizeSquared() > 1e-8f ? ViewDirection : FVector();
        Args.Direction = Hit.Normal;
        // A yaw of 16384 units becomes 90, and the fraction is dropped. Without a hero the value
        // is 0.
        Args.Intensity = appTrunc(Hero ? (FLOAT)Hero->Rotation.Yaw * YawToDegrees : 0.f);
        Args.Instigator = Hero;
        Args.Owner = this;
        Args.Surface = Hit.PhysMaterial;
        Args.Object = Hit.Component;
        Args.bSpawnExtras = TRUE;
        PlaySurfaceDependentEffect(Args, Entry);
      }
    }
  }
  // Set even when nothing was hit, so the lifetime runs out in that case too.
  mFlags |= CLAWIMPACT_Placed;
}
