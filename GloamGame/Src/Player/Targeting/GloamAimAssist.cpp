// The aim assist: while the bow aims, how much the aim is helped by the targets near the camera's
// aim ray, from 1 with the ray through a target's box down along the marksman's curve.
#include "Targeting/GloamTargetingComponent.h"

#include "GloamCamera.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "PlatformManager.h"
#include "UnCurve.h"
#include "UnSkeletalMeshComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>

namespace {

// Rotators count 65536 units to a full turn, so 16384 units, a quarter turn, come out near 1.5708.
constexpr FLOAT RadiansPerUnit = 9.58738e-5f;

// The bounding box of the actor's primitive components.
FBox GetComponentsBox(const AActor& _Actor) {
  // The box starts out invalid, so the first one added replaces it instead of stretching it from
  // the world origin. With no attached primitive it stays invalid, which the caller tests before
  // using it.
  FBox Box(0);
  for (const UActorComponent* Component : _Actor.Components) {
    const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(const_cast<UActorComponent*>(Component));
    if (Primitive && Primitive->IsAttached()) Box += FBox::BuildAABB(Primitive->Bounds.Origin, Primitive->Bounds.BoxExtent);
  }
  return Box;
}

FLOAT SquaredDistanceToBox(const FVector& _Point, const FBox& _Box) {
  // Clamping each axis gives the point of the box nearest to _Point, or the point itself when it
  // is inside, for a distance of 0. With X at 15, a box of 0 to 10 and the other axes within, the
  // result is 25.
  const FVector Nearest(Clamp(_Point.X, _Box.Min.X, _Box.Max.X), Clamp(_Point.Y, _Box.Min.Y, _Box.Max.Y),
                        Clamp(_Point.Z, _Box.Min.Z, _Box.Max.Z));
  return (_Point - Nearest).SizeSquared();
}

// A point exactly on a face is not inside; it goes on to the curve with a distance of 0.
UBOOL IsStrictlyInside(const FVector& _Point, const FBox& _Box) {
  return _Point.X > _Box.Min.X && _Point.X < _Box.Max.X && _Point.Y > _Box.Min.Y && _Point.Y < _Box.Max.Y &&
         _Point.Z > _Box.Min.Z && _Point.Z < _Box.Max.Z;
}

// An NPC in play, alive, and drawn within the last second.
UBOOL CountsForAimAssist(const AActor* _Actor) {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(const_cast<AActor*>(_Actor));
  if (!NPC || NPC->IsDead() || !NPC->Mesh) return FALSE;
  const AWorldInfo* Info = NPC->GetWorldInfo();
  // At time 20, an NPC last drawn at 19.2 counts and one last drawn at 18.5 does not.
  return Info && Info->TimeSeconds - NPC->Mesh->LastRenderTime <= 1.f;
}

}  // namespace

void UGloamTargetingComponent::UpdateAimAssist(FLOAT /*_DeltaTime*/) {
  UGloamMarksmanComponent* Marksman = mHero ? mHero->mMarksmanComponent : nullptr;
  if (!Marksman) return;
  const UPlatformManager* Platform = GetPlatformManager();
  // Only profile settings with the option cleared zero the strength here; without a platform
  // manager or profile settings the update goes on.
  if (Platform && Platform->GetProfileSettings() &&
      !(const_cast<UPlatformManager*>(Platform)->GetProfileSettingsData().GameplayFlagsA & PROFILE_AimAssist)) {
    Marksman->mAimAssistStrength = 0.f;
    return;
  }
  if (!Marksman->IsMarksmanActive() || !GGloamEnableAimAssist) return;
  const AGloamCamera* Camera = GetGloamCamera(mController);
  if (!Camera) return;
  // The camera keeps one view: it is the aim pair too.
  const FVector Aim = Camera->CameraCache.POV.Location;
  const FRotator AimRotation = Camera->CameraCache.POV.Rotation;
  const UGloamMarksmanSettings* Settings = Marksman->GetSettings();
  // Set only while debugging, so a null World also switches off the drawing below.
  UWorld* World = GGloamDebugNewAimAssist ? mHero->GetWorld() : nullptr;

  // Stays 0 when no candidate passes the checks, and that 0 is stored after the loop.
  FLOAT Strength = 0.f;
  TArray<FGloamSmartObjectCandidate> Candidates;
  if (mHero->mEnvironmentProbe) mHero->mEnvironmentProbe->GetTargetCandidates(TRUE, Candidates);
  for (const FGloamSmartObjectCandidate& Entry : Candidates) {
    const AActor* Actor = Entry.mActor;
    if (!CountsForAimAssist(Actor)) continue;
    const FBox Box = GetComponentsBox(*Actor);
    if (!Box.IsValid) continue;
    // The margin around the box comes from its X size alone: 60 wide with a scale of 0.5 reaches
    // 15.
    const FLOAT Reach = Box.GetSize().X * 0.5f * Settings->mAimAssistRadiusScale;
    if (World) {
      FDebugDrawRecorder& Draw = World->DebugDraw.GetBatcher(FALSE, 0.f);
      Draw.DrawBox(Box, FMatrix::Identity, FLinearColor(0.f, 1.f, 0.f));
      Draw.DrawBox(Box.ExpandBy(Reach), FMatrix::Identity, FLinearColor(1.f, 1.f, 0.f));
    }
    // The actor projected onto the aim ray.
    const FVector ToActor = Actor->Location - Aim;
    const FRotator ToRotation = ToActor.Rotation();
    const FLOAT DeltaPitch = (FLOAT)FRotator::NormalizedAxisDelta(AimRotation.Pitch, ToRotation.Pitch);
    const FLOAT DeltaYaw = (FLOAT)FRotator::NormalizedAxisDelta(AimRotation.Yaw, ToRotation.Yaw);
    const FLOAT Angle = std::sqrt(DeltaPitch * DeltaPitch + DeltaYaw * DeltaYaw) * RadiansPerUnit;
    // The cosine turns the actor's distance into a length along the ray: 1000 away and 60 degrees
    // off gives a point 500 ahead. Beyond 90 degrees the point falls behind the camera.
    const FVector OnRay = Aim + AimRotation.Vector() * (std::cos(Angle) * ToActor.Size());
    FLOAT Value;
    if (IsStrictlyInside(OnRay, Box)) {
      Value = 1.f;
    } else {
      const FLOAT Squared = SquaredDistanceToBox(OnRay, Box);
      const FLOAT ReachSquared = Reach * Reach;
      // Out of reach leaves the strength as the entries before made it.
      if (!(Squared <= ReachSquared) || ReachSquared <= 0.f) continue;
      // The curve is read at the ratio of squares, so half the reach looks up 0.25, not 0.5. The
      // check above keeps the divisor above zero; without a curve the value is 0.
      Value = Settings->mAimAssistStrengthCurve ? Settings->mAimAssistStrengthCurve->GetSafeValueAt(Squared / ReachSquared) : 0.f;
    }
    if (World) {
      World->DebugDraw.GetBatcher(FALSE, 0.f)
          .DrawString(Actor->Location, FString::Printf(TEXT("Aim Assist Str: %.4f"), Value), FLinearColor(1.f, 1.f, 1.f));
    }
    // A later candidate within reach replaces the value of an earlier one, so the order of the
    // candidates matters.
    Strength = Value;
  }
  Marksman->mAimAssistStrength = Strength;
}
