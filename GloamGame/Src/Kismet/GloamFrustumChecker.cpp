/*
 * Tells Kismet when a placed actor comes into or goes out of the local hero's camera view. Tick
 * tests the clip volume, an optional cone, an optional distance and last a sight trace, and ends
 * in FireCameIntoView or FireLeftView. These two share bInView, which turns the per-frame answer
 * into one event per change, and both send through FireEvents. TimeInView adds up the seconds in
 * view for the optional minimum time.
 */
#include "GloamFrustumChecker.h"

#include "GloamFrustumCheckerRenderingComponent.h"

#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamGameplayManagers.h"
#include "GloamHelpers.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnWorld.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamSeqEvt_FrustumCheck) {}

UGloamSeqEvt_FrustumCheck::UGloamSeqEvt_FrustumCheck() {
  OutputLinks.Empty();
  // The order of the links is their index: FireEvents activates them by the OUTPUT_ constants, so
  // the two must agree.
  AddOutputLink(TEXT("In view"));
  AddOutputLink(TEXT("Out of view"));
  // In and out of view, every time.
  MaxTriggerCount = 0;
}

IMPLEMENT_CLASS(AGloamFrustumChecker) {
  CONFIG(Engine);
  PROPERTY_BOOL(bRequireMinTimeInView, CPF_Edit);
  PROPERTY_BOOL(bUseMaxDistance, CPF_Edit);
  PROPERTY_BOOL(bUseViewCone, CPF_Edit);
  PROPERTY_BOOL(bHiddenDuringChase, CPF_Edit);
  PROPERTY_BOOL(bInView, CPF_Transient);
  PROPERTY(MinTimeInView, CPF_Edit);
  PROPERTY(MaxDistance, CPF_Edit);
  PROPERTY(ViewConeAngle, CPF_Edit);
  PROPERTY(TimeInView, CPF_Transient);
  PROPERTY(mRenderingComponent);
}

AGloamFrustumChecker::AGloamFrustumChecker() {
  mRenderingComponent = CreateComponent<UGloamFrustumCheckerRenderingComponent>(TEXT("FrustumCheckerRendering0"));
  Components.AddItem(mRenderingComponent);
}

UBOOL AGloamFrustumChecker::WantsConeDrawn() const { return GIsEditor || !bHidden; }

void AGloamFrustumChecker::FireEvents(AController* _Instigator, INT _Output) {
  TArray<INT> Indices;
  // The index list limits the activation to one of the event's two links.
  Indices.AddItem(_Output);
  for (UObject* Object : GeneratedEvents) {
    if (UGloamSeqEvt_FrustumCheck* Event = Cast<UGloamSeqEvt_FrustumCheck>(Object)) {
      Event->CheckActivate(this, _Instigator, FALSE, &Indices, FALSE);
    }
  }
}

void AGloamFrustumChecker::FireCameIntoView(AController* _Instigator) {
  // Tick calls this on each visible frame that has met the minimum time; bInView lets only the
  // first through until the checker leaves view.
  if (bInView) return;
  FireEvents(_Instigator, UGloamSeqEvt_FrustumCheck::OUTPUT_InView);
  bInView = 1;
}

void AGloamFrustumChecker::FireLeftView(AController* _Instigator) {
  if (!bInView) return;
  FireEvents(_Instigator, UGloamSeqEvt_FrustumCheck::OUTPUT_OutOfView);
  bInView = 0;
}

UBOOL AGloamFrustumChecker::Tick(FLOAT DeltaSeconds, ELevelTick /*TickType*/) {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamPawn_Hero* Hero = Player ? Cast<AGloamPawn_Hero>(Player->Pawn) : nullptr;
  const AGloamCamera* Camera = Player ? GetGloamCamera(Player) : nullptr;
  if (!Hero || !Camera) {
    FireLeftView(Player);
    return TRUE;
  }
  const FVector C = Camera->GetViewLocation();
  const FVector4 Clip = Camera->GetViewProjectionMatrix().TransformFVector4(FVector4(Location, 1.f));
  // The comparison with W also drops points behind the camera: with W at -5, X would have to be
  // above 5 and below -5.
  const UBOOL bInFrustum = -Clip.W < Clip.X && Clip.X < Clip.W && -Clip.W < Clip.Y && Clip.Y < Clip.W &&
                           -Clip.W < Clip.Z && Clip.Z < Clip.W;
  UBOOL bInCone = TRUE;
  if (bUseViewCone) {
    const FVector ToCamera = (C - Location).SafeNormal(1e-8f);
    // ViewConeAngle is the full opening: at 90 the camera may stand up to 45 degrees off the
    // checker's facing. The clamp keeps rounding from handing acos a value beyond 1, which would
    // give NaN.
    const FLOAT Dot = Clamp(ToCamera | Rotation.Vector(), -1.f, 1.f);
    const FLOAT Angle = std::acos(Dot) * 180.f / (FLOAT)PI;
    bInCone = Angle <= ViewConeAngle * 0.5f;
  }
  if (!bInFrustum || !bInCone) {
    TimeInView = 0.f;
    FireLeftView(Player);
    return TRUE;
  }

  UBOOL bHidden = FALSE;
  if (bUseMaxDistance && FDistSquared(Location, C) > MaxDistance * MaxDistance) {
    bHidden = TRUE;
  } else if (UWorld* World = GetWorld()) {
    FCheckResult Hit;
    // The line check returns nonzero for a free path, hence the negation. The hero is the source
    // actor, so his own body does not block the sight line.
    bHidden = !World->SingleLineCheck(Hit, Hero, Location, C, TRACE_FrustumCheckSight);
  }
  if (bHiddenDuringChase && GCurrentGameInfo && GCurrentGameInfo->ChaseManager &&
      GCurrentGameInfo->ChaseManager->IsChaseModeActive()) {
    bHidden = TRUE;
  }
  if (bHidden) {
    FireLeftView(Player);
    TimeInView = 0.f;
    return TRUE;
  }
  TimeInView += DeltaSeconds;
  // With MinTimeInView at 0.5 and frames of 0.25 seconds, the second visible frame in a row fires.
  if (!bRequireMinTimeInView || TimeInView >= MinTimeInView) FireCameIntoView(Player);
  return TRUE;
}
