/*
 * Moves HUD clips each frame and feeds smoke points to a particle emitter on the camera lens.
 * TickManager drives four independent groups: elements that follow a world position, idle elements
 * that wander around their origin, camera objects that sway with the view and the hero, and smoke
 * effects. Clips are registered by the Add methods and then written on every tick, so anything
 * else that moves a registered clip is overwritten. Tuning values come from Settings, and groups
 * or elements without theirs are skipped. The anchor functions stand apart and turn an actor, bone
 * or socket into a world location.
 */
#include "HUD/GloamUIScreenPositioningManager.h"

#include "HUD/GloamUISmokeEffectParticles.h"

#include "Camera/GloamEmitCameraLens.h"
#include "GFxMovie.h"
#include "GloamCamera.h"
#include "GloamHeroStates.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSocketTransforms.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUIScreenPlacement.h"
#include "PortServices.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnEmitter.h"
#include "UnMath.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

#include <cmath>
#include <string>

IMPLEMENT_STRUCT(FUIWorldAnchor, GloamGame) {
  PROPERTY(Actor);
  PROPERTY(AttachName);
  PROPERTY(AttachMode);
  PROPERTY(ScreenOffset);
}

IMPLEMENT_CLASS(UGloamUIIdleAnimationSettings) {
  CONFIG(Engine);
  PROPERTY(Mass, CPF_Edit);
  PROPERTY(MaxForce, CPF_Edit);
  PROPERTY(MaxSpeed, CPF_Edit);
  PROPERTY(LeashRadius, CPF_Edit);
  PROPERTY(WanderDistance, CPF_Edit);
  PROPERTY(WanderRadius, CPF_Edit);
  PROPERTY(WanderJitter, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamUIWorldPositioningSettings) {
  CONFIG(Engine);
  // A value of 1 holds elements within 0.8 of the half screen; other values let them run out to
  // 1.2, past the edge.
  PROPERTY(MarginMode, CPF_Edit);
  // Bit flags, tested one by one in UpdateElements.
  PROPERTY_INT(PositioningFlags, CPF_Edit);
  PROPERTY(RepulsionStrength, CPF_Edit);
  PROPERTY(VelocityDamping, CPF_Edit);
  PROPERTY(RepulsionRadiusScale, CPF_Edit);
  PROPERTY(SmoothTime, CPF_Edit);
  PROPERTY(FarScale, CPF_Edit);
  PROPERTY(NearScale, CPF_Edit);
  PROPERTY(NearDistance, CPF_Edit);
  PROPERTY(FarDistance, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamUIPositioningSettings) {
  CONFIG(Engine);
  PROPERTY(IdleAnimationSettings, CPF_Edit);
  PROPERTY(WorldPositioningSettings, CPF_Edit);
  PROPERTY(RotationSwayX, CPF_Edit);
  PROPERTY(RotationSwayY, CPF_Edit);
  PROPERTY(VelocitySwayX, CPF_Edit);
  PROPERTY(VelocitySwayY, CPF_Edit);
  PROPERTY(SwayAmplitude, CPF_Edit);
  PROPERTY(SwaySmoothTime, CPF_Edit);
  PROPERTY(RotationShare, CPF_Edit);
  PROPERTY(VelocityTilt, CPF_Edit);
  PROPERTY(CornerTilt, CPF_Edit);
  PROPERTY(CameraTilt, CPF_Edit);
  PROPERTY(TiltCurve, CPF_Edit);
  PROPERTY(NegativeTiltScale, CPF_Edit);
  PROPERTY(PositiveTiltScale, CPF_Edit);
  PROPERTY(SwayBaseX, CPF_Edit);
  PROPERTY(SwayBaseY, CPF_Edit);
  PROPERTY(MaxSwayOffset, CPF_Edit);
  PROPERTY(SmokeTemplate, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamUIIdleElement) {
  PROPERTY(ElementName);
  PROPERTY(Clip);
  PROPERTY(IdleSettings);
  PROPERTY(Strength);
  PROPERTY(Origin);
  PROPERTY(Position);
  PROPERTY(Velocity);
  PROPERTY(Steering);
  PROPERTY(ExternalForce);
  PROPERTY(WanderAngle);
}

IMPLEMENT_CLASS(UGloamUICameraBasedGFxObject) {
  PROPERTY(ElementName);
  PROPERTY(Clip);
  PROPERTY(BasePosition);
}

IMPLEMENT_CLASS(UGloamUISmokeEffect) {
  PROPERTY(Points);
  PROPERTY_BOOL(bSpawned);
}

IMPLEMENT_CLASS(UGloamUIScreenPositioningManager) {
  PROPERTY(Settings);
  PROPERTY(Movie);
  PROPERTY(NextElementId);
  PROPERTY(IdleElements);
  PROPERTY(CameraObjects);
  PROPERTY(SmokeEffects);
  // Sway and tilt are running values smoothed from frame to frame, and the emitter is spawned on
  // demand, so none of the three is saved.
  PROPERTY(SwayOffset, CPF_Transient);
  PROPERTY(Tilt, CPF_Transient);
  PROPERTY(SmokeEmitter, CPF_Transient);
}

// -- Anchors -------------------------------------------------------------------------------------

namespace {

USkeletalMeshComponent* AnchorMesh(const AActor* _Actor) {
  // A pawn answers with its own Mesh even when that is null; its other components are not
  // searched.
  if (const APawn* Pawn = Cast<APawn>(_Actor)) return Pawn->Mesh;
  for (UActorComponent* Component : _Actor->Components)
    if (USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(Component)) return Mesh;
  return nullptr;
}

// An actor of static meshes only (a smart object's parts): the first of them whose mesh has the
// socket.
const UStaticMeshComponent* AnchorStaticMesh(const AActor* _Actor, FName _Socket) {
  for (UActorComponent* Component : _Actor->Components) {
    const auto* Mesh = Cast<UStaticMeshComponent>(Component);
    if (Mesh && Mesh->StaticMesh && Mesh->StaticMesh->FindSocket(_Socket)) return Mesh;
  }
  return nullptr;
}

}  // namespace

UBOOL IsAnchorValid(const FUIWorldAnchor& _Anchor) {
  const AActor* Actor = _Anchor.Actor;
  // An actor on its way out counts as gone, although the pointer is still set.
  if (!Actor || Actor->IsPendingKillActor()) return FALSE;
  // Only a socket depends on a mesh here. A bone anchor is valid with just a live actor, since its
  // location falls back to the actor's.
  if (_Anchor.AttachMode != UIANCHOR_Socket) return TRUE;
  if (const USkeletalMeshComponent* Mesh = AnchorMesh(Actor))
    return !Mesh->IsPendingKill() && Mesh->IsAttached() && Mesh->SkeletalMesh ? TRUE : FALSE;
  // Static meshes count only when the actor has no skeletal mesh, and then the socket must exist
  // on one of them.
  const UStaticMeshComponent* Static = AnchorStaticMesh(Actor, _Anchor.AttachName);
  return Static && !Static->IsPendingKill() && Static->IsAttached() ? TRUE : FALSE;
}

FVector GetAnchorWorldLocation(const FUIWorldAnchor& _Anchor) {
  // An invalid anchor yields the world origin, which looks like any other location, so a caller
  // that must tell them apart asks IsAnchorValid first.
  if (!IsAnchorValid(_Anchor)) return FVector(0.f, 0.f, 0.f);
  const AActor* Actor = _Anchor.Actor;
  if (_Anchor.AttachName.IsNone() || _Anchor.AttachMode == UIANCHOR_None) return Actor->Location;
  const USkeletalMeshComponent* Mesh = AnchorMesh(Actor);
  // Only sockets are looked up on static meshes; a bone anchor without a skeletal mesh ends at the
  // actor's location below.
  if (!Mesh && _Anchor.AttachMode == UIANCHOR_Socket) {
    FVector Location, Scale;
    FRotator Rotation;
    const UStaticMeshComponent* Static = AnchorStaticMesh(Actor, _Anchor.AttachName);
    return Static && GetSocketWorldTransform(_Anchor.AttachName, Static, Location, Rotation, Scale) ? Location : Actor->Location;
  }
  if (!Mesh) return Actor->Location;
  if (_Anchor.AttachMode == UIANCHOR_Bone) {
    // The bone is looked up first, so that a name the skeleton lacks gives the actor's location.
    return Mesh->MatchRefBone(_Anchor.AttachName) != INDEX_NONE ? Mesh->GetBoneLocation(_Anchor.AttachName) : Actor->Location;
  }
  FVector Location;
  FRotator Rotation;
  return Mesh->GetSocketWorldLocationAndRotation(_Anchor.AttachName, Location, &Rotation) ? Location : Actor->Location;
}

// -- Elements ------------------------------------------------------------------------------------

namespace {

// Each of these names is built on its first use and then reused, which spares the per-frame writes
// from building it again.
FGFxName Name_x() { static const FGFxName Name(L"x"); return Name; }
FGFxName Name_y() { static const FGFxName Name(L"y"); return Name; }
FGFxName Name_z() { static const FGFxName Name(L"z"); return Name; }
FGFxName Name_XScale() { static const FGFxName Name(L"_xscale"); return Name; }
FGFxName Name_YScale() { static const FGFxName Name(L"_yscale"); return Name; }
FGFxName Name_OnScreen() { static const FGFxName Name(L"bIsOnScreen"); return Name; }
FGFxName Name_Angle() { static const FGFxName Name(L"angle"); return Name; }

UBOOL IsUsableClip(const UGFxObject* _Clip) { return _Clip && !_Clip->IsPendingKill() && _Clip->IsValid(); }

// x ← x + (t − x)·dt/(T + dt); a paused frame of an instant smoothing leaves x.
FVector2D Smooth(const FVector2D& _Value, const FVector2D& _Target, FLOAT _DeltaTime, FLOAT _Time) {
  const FLOAT Denominator = _Time + _DeltaTime;
  if (Denominator == 0.f) return _Value;
  // With _Time 0.08 and a step of 0.02 the value covers 0.02 / 0.1 = 0.2 of the way. With _Time 0
  // the share is 1 and the value jumps to its target.
  const FLOAT K = _DeltaTime / Denominator;
  return FVector2D(_Value.X + (_Target.X - _Value.X) * K, _Value.Y + (_Target.Y - _Value.Y) * K);
}

FLOAT Length(const FVector2D& _V) { return std::sqrt(_V.X * _V.X + _V.Y * _V.Y); }

FVector2D Normalised(const FVector2D& _V) {
  const FLOAT SizeSquared = _V.X * _V.X + _V.Y * _V.Y;
  // A vector too short to have a direction gives zero, so an element at rest adds no heading to
  // its steering.
  if (SizeSquared < 1e-8f) return FVector2D(0.f, 0.f);
  const FLOAT Scale = 1.f / std::sqrt(SizeSquared);
  return FVector2D(_V.X * Scale, _V.Y * Scale);
}

// Shortens a vector to _Max and keeps its direction: (3, 4) limited to 2.5 becomes (1.5, 2).
// Shorter vectors pass unchanged.
FVector2D LimitLength(const FVector2D& _V, FLOAT _Max) {
  const FLOAT Size = Length(_V);
  if (Size <= _Max || Size <= 0.f) return _V;
  return FVector2D(_V.X * _Max / Size, _V.Y * _Max / Size);
}

// The clip moved to the pixel, through the movie's frame.
void PlaceClip(UGFxObject* _Clip, const FVector2D& _Pixels, const UGFxMoviePlayer* _Movie) {
  const FVector2D Frame = PixelsToMovieFrame(_Pixels, _Movie);
  _Clip->SetPosition(Frame.X, Frame.Y);
}

}  // namespace

INT UGloamUIScreenPositioningManager::AddElement(UGFxObject* _Clip, const FVector& _WorldLocation, BYTE _SettingsIndex,
                                                 FLOAT _DistanceOffset, const FVector2D& _ScreenOffset) {
  // The caller gets -1 for an unusable clip, and nothing is stored.
  if (!IsUsableClip(_Clip)) return -1;
  FGloamUIPositionedElement Element;
  Element.Clip = _Clip;
  // The id, not the array index, is the handle for later calls, because RemoveElement moves
  // records about.
  Element.Id = NextElementId++;
  Element.ElementFlags = 1;
  Element.WorldLocation = _WorldLocation;
  Element.ScreenOffset = _ScreenOffset;
  // The index is not checked here. UpdateElements skips an element whose index has no settings,
  // and its clip then stays where this method puts it.
  Element.SettingsIndex = _SettingsIndex;
  Element.DistanceOffset = _DistanceOffset;
  FVector2D Screen;
  PlaceOnScreenEdge(_WorldLocation, Screen, 1.2f);
  const FVector2D Pixels = NormalisedToPixels(Screen);
  // Both start at the final place, so the clip doesn't slide in from elsewhere on its first
  // frames. The offset is in viewport pixels and is added after projection.
  Element.Target = Element.Displayed = FVector2D(Pixels.X + _ScreenOffset.X, Pixels.Y + _ScreenOffset.Y);
  PlaceClip(_Clip, Element.Displayed, Movie);
  // Half the clip's size is measured once, here; the push between elements uses this value even if
  // the clip is resized later.
  Element.HalfSize = FVector2D(_Clip->GetFloat(TEXT("width")) * 0.5f, _Clip->GetFloat(TEXT("height")) * 0.5f);
  Elements.AddItem(Element);
  return Element.Id;
}

void UGloamUIScreenPositioningManager::SetElementLocation(INT _Id, const FVector& _WorldLocation) {
  for (FGloamUIPositionedElement& Element : Elements)
    if (Element.Id == _Id) Element.WorldLocation = _WorldLocation;
}

// Fills the gap with the last record instead of shifting the rest, so the order of the elements
// changes. An unknown id does nothing.
void UGloamUIScreenPositioningManager::RemoveElement(INT _Id) {
  for (INT Index = 0; Index < Elements.Num(); ++Index) {
    if (Elements(Index).Id != _Id) continue;
    // The last record takes its place.
    Elements(Index) = Elements.Last();
    Elements.Remove(Elements.Num() - 1);
    return;
  }
}

// The pointer leads into the array itself. Adding, removing or clearing elements can move or drop
// the record, so it must not be kept across those calls.
const FGloamUIPositionedElement* UGloamUIScreenPositioningManager::FindElement(INT _Id) const {
  for (const FGloamUIPositionedElement& Element : Elements)
    if (Element.Id == _Id) return &Element;
  return nullptr;
}

// Takes each element from projection through smoothing and pushing to the values written on its
// clip. Elements are handled in array order, so a later one measures its distance to the positions
// that earlier ones have already taken this frame.
void UGloamUIScreenPositioningManager::UpdateElements(FLOAT _DeltaTime) {
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  const APawn* Hero = Player ? Player->Pawn : nullptr;
  for (INT Index = 0; Index < Elements.Num(); ++Index) {
    FGloamUIPositionedElement& Element = Elements(Index);
    const UGloamUIWorldPositioningSettings* World =
        Settings && Element.SettingsIndex < UIPOSITION_NumWorldSettings ? Settings->WorldPositioningSettings[Element.SettingsIndex] : nullptr;
    if (!World || !IsUsableClip(Element.Clip)) continue;
    FVector2D Screen;
    // The result tells whether the world point itself is in view, not whether the position was
    // clamped: a visible point at 0.95 is held at 0.8 in margin mode 1 and still counts as on
    // screen.
    const UBOOL bOnScreen = PlaceOnScreenEdge(Element.WorldLocation, Screen, World->MarginMode == 1 ? 0.8f : 1.2f);
    const FVector2D Projected = NormalisedToPixels(Screen);
    // Smoothed twice: the target follows the projection here, and the displayed position follows
    // the target below.
    Element.Target = Smooth(Element.Target, FVector2D(Projected.X + Element.ScreenOffset.X, Projected.Y + Element.ScreenOffset.Y),
                            _DeltaTime, World->SmoothTime);
    // With a damping below 1 the push dies away once nothing renews it.
    Element.Velocity = FVector2D(Element.Velocity.X * World->VelocityDamping, Element.Velocity.Y * World->VelocityDamping);
    // Only this element is pushed here. The other one moves in its own turn, and only if its own
    // settings carry the flag.
    if (World->PositioningFlags & UIPOSITION_PushApart) {
      const FLOAT Own = Max(Element.HalfSize.X, Element.HalfSize.Y);
      for (INT Other = 0; Other < Elements.Num(); ++Other) {
        if (Other == Index) continue;
        const FGloamUIPositionedElement& Them = Elements(Other);
        // Each element counts as a circle with the larger of its half sizes as radius.
        const FLOAT R = Max(Them.HalfSize.X, Them.HalfSize.Y) + Own;
        FVector2D Apart(Element.Displayed.X - Them.Displayed.X, Element.Displayed.Y - Them.Displayed.Y);
        const FLOAT DistanceSquared = Apart.X * Apart.X + Apart.Y * Apart.Y;
        // Compares squares to spare a root for distant pairs. Half sizes of 50 and 30 give R = 80,
        // and pairs about 113 pixels apart or more are left alone.
        if (DistanceSquared >= 2.f * R * R) continue;
        const FLOAT Radius = R * World->RepulsionRadiusScale;
        if (Radius == 0.f) continue;
        // The small addition keeps the division by E below from a zero.
        const FLOAT E = std::sqrt(DistanceSquared) + 0.0001f;
        // Two at the very same point have no direction apart: the later goes down, the earlier up.
        if (DistanceSquared < 1e-12f) Apart = FVector2D(0.f, Index > Other ? 0.0001f : -0.0001f);
        const FLOAT Push = (Radius - E) / Radius;
        // Dividing by E cancels the length of Apart, so the push depends on Push alone: at half
        // the radius Push is 0.5 and the velocity gains about a quarter of RepulsionStrength.
        const FLOAT K = Push * Push * World->RepulsionStrength / E;
        Element.Velocity = FVector2D(Element.Velocity.X + K * Apart.X, Element.Velocity.Y + K * Apart.Y);
      }
    }
    // With this flag set the velocity still builds up and decays, but it doesn't move the element.
    if (!(World->PositioningFlags & UIPOSITION_NoPushMotion))
      Element.Target = FVector2D(Element.Target.X + Element.Velocity.X, Element.Target.Y + Element.Velocity.Y);
    Element.Displayed = Smooth(Element.Displayed, Element.Target, _DeltaTime, World->SmoothTime);

    // Stays in force without the distance flag, without a hero, and for distances below
    // NearDistance.
    FLOAT Scale = World->NearScale;
    if ((World->PositioningFlags & UIPOSITION_ScaleByDistance) && Hero) {
      // The offset is taken off the distance, so a positive one makes the element count as nearer.
      const FLOAT D = (Element.WorldLocation - Hero->Location).Size() - Element.DistanceOffset;
      if (D > World->FarDistance) {
        Scale = World->FarScale;
      } else if (D >= World->NearDistance) {
        // Stays 0 when both distances are equal, which avoids a division by zero.
        FLOAT t = 0.f;
        if (World->FarDistance < World->NearDistance) {
          t = (D - World->FarDistance) / (World->NearDistance - World->FarDistance);
        } else if (World->FarDistance > World->NearDistance) {
          t = (D - World->NearDistance) / (World->FarDistance - World->NearDistance);
        }
        // With distances 500 and 1500 and scales 1 and 0.5, an element at 1000 has t = 0.5 and a
        // scale of 0.75.
        Scale = World->NearScale + (World->FarScale - World->NearScale) * Clamp(t, 0.f, 1.f);
      }
    }
    // Stays 0 while the world point is in view. Otherwise it is the direction from the screen
    // centre to the displayed position, in radians with y down: 0 at the right edge, PI / 2 at the
    // bottom.
    FLOAT Angle = 0.f;
    if (!bOnScreen) {
      const FVector2D Normal = PixelsToNormalised(Element.Displayed);
      Angle = std::atan2(Normal.Y, Normal.X);
    }
    // Straight to the kit: this runs for every element every frame.
    FGFxDisplayObject* Clip = Element.Clip->GetValue();
    const FVector2D Frame = PixelsToMovieFrame(Element.Displayed, Movie);
    Clip->SetFloat(Name_x(), Frame.X);
    Clip->SetFloat(Name_y(), Frame.Y);
    // The clip's scale is a percentage, so 1 is written as 100.
    Clip->SetFloat(Name_XScale(), Scale * 100.f);
    Clip->SetFloat(Name_YScale(), Scale * 100.f);
    Clip->SetBool(Name_OnScreen(), bOnScreen != FALSE);
    Clip->SetFloat(Name_Angle(), Angle);
  }
}

// -- Idle elements -------------------------------------------------------------------------------

UBOOL UGloamUIScreenPositioningManager::AddIdleElement(FName _ElementName, UGFxObject* _Clip, INT _SettingsIndex, FLOAT _Strength) {
  // The settings must exist now, because the element keeps a pointer to them and doesn't look them
  // up by index again.
  if (!_Clip || !Settings || _SettingsIndex < 0 || _SettingsIndex >= Settings->IdleAnimationSettings.Num() ||
      !Settings->IdleAnimationSettings(_SettingsIndex)) {
    return FALSE;
  }
  // A name can be registered once. A second call reports success but keeps the first clip,
  // settings and strength.
  for (const UGloamUIIdleElement* Existing : IdleElements)
    if (Existing && Existing->ElementName == _ElementName) return TRUE;
  UGloamUIIdleElement* Element = ConstructObject<UGloamUIIdleElement>(this);
  Element->ElementName = _ElementName;
  Element->Clip = _Clip;
  Element->IdleSettings = Settings->IdleAnimationSettings(_SettingsIndex);
  Element->Strength = _Strength;
  // The clip's place at this moment becomes the centre of its wandering, in the movie's own
  // coordinates, so no pixel conversion follows later.
  Element->Origin = Element->Position = FVector2D(_Clip->GetDisplayX(), _Clip->GetDisplayY());
  IdleElements.AddItem(Element);
  return TRUE;
}

UBOOL UGloamUIScreenPositioningManager::RemoveIdleElement(FName _ElementName, UGFxObject* _Clip) {
  for (INT Index = 0; Index < IdleElements.Num(); ++Index) {
    const UGloamUIIdleElement* Element = IdleElements(Index);
    // Name and clip must both match; a name now held by another clip is left registered.
    if (Element && Element->ElementName == _ElementName && Element->Clip == _Clip) {
      IdleElements.Remove(Index);
      return TRUE;
    }
  }
  return FALSE;
}

// Sums the steering for each element, turns it into a limited acceleration, and moves velocity and
// then position by it. Strength scales mass, force, speed and distances alike.
void UGloamUIScreenPositioningManager::UpdateIdleElements(FLOAT _DeltaTime) {
  for (UGloamUIIdleElement* Element : IdleElements) {
    const UGloamUIIdleAnimationSettings* Idle = Element ? Element->IdleSettings : nullptr;
    if (!Idle) continue;
    const FLOAT S = Element->Strength;
    // The steering force is divided by this: a weightless element has no motion to speak of.
    const FLOAT Mass = Idle->Mass * S;
    // Written this way round, the test also catches a mass that is not a number.
    if (!(Mass > 0.f)) {
      Element->Steering = FVector2D(0.f, 0.f);
      continue;
    }
    const FLOAT Leash = Idle->LeashRadius * S;
    const FVector2D Heading = Normalised(Element->Velocity);
    // The leash is tested at a point ahead along the motion, so an element turns back before it
    // gets there. At rest this point is the position itself.
    const FVector2D Ahead(Element->Position.X + Heading.X * Idle->WanderDistance * S,
                          Element->Position.Y + Heading.Y * Idle->WanderDistance * S);
    const FVector2D FromOrigin(Ahead.X - Element->Origin.X, Ahead.Y - Element->Origin.Y);
    if (Length(FromOrigin) > Leash) {
      const FVector2D Home = Normalised(FVector2D(Element->Origin.X - Element->Position.X, Element->Origin.Y - Element->Position.Y));
      const FLOAT Speed = Idle->MaxSpeed * S;
      // The steering is the wanted velocity, straight home at full speed, less the current one,
      // which also brakes sideways drift.
      Element->Steering.X += Home.X * Speed - Element->Velocity.X;
      Element->Steering.Y += Home.Y * Speed - Element->Velocity.Y;
    } else {
      const FLOAT Theta = Element->WanderAngle;
      // Steers to a point on a circle set ahead of the element. At rest the heading is zero and
      // the circle alone sets the element moving.
      Element->Steering.X += Heading.X * Idle->WanderDistance * S + std::cos(Theta) * Idle->WanderRadius * S;
      Element->Steering.Y += Heading.Y * Idle->WanderDistance * S + std::sin(Theta) * Idle->WanderRadius * S;
      const FLOAT J = Idle->WanderJitter * S;
      // For a draw from 0 to 32767 the angle changes by between -J / 2 and J / 2, so the course
      // bends gradually instead of jumping.
      Element->WanderAngle += J * ((FLOAT)appRand() / 32767.f) - J / 2.f;
    }
    // The external force is not cleared here and acts on every tick until it is changed.
    Element->Steering.X += Element->ExternalForce.X;
    Element->Steering.Y += Element->ExternalForce.Y;
    // The limit applies after the division by mass, so it caps the acceleration.
    const FVector2D Acceleration = LimitLength(FVector2D(Element->Steering.X / Mass, Element->Steering.Y / Mass), Idle->MaxForce * S);
    Element->Velocity = LimitLength(FVector2D(Element->Velocity.X + Acceleration.X * _DeltaTime, Element->Velocity.Y + Acceleration.Y * _DeltaTime),
                                    Idle->MaxSpeed * S);
    // Uses the velocity just worked out, not the one from the frame before.
    Element->Position.X += Element->Velocity.X * _DeltaTime;
    Element->Position.Y += Element->Velocity.Y * _DeltaTime;
    // The motion goes on without a usable clip; only the write is skipped.
    if (IsUsableClip(Element->Clip)) Element->Clip->SetPosition(Element->Position.X, Element->Position.Y);
    // Steering is summed afresh each frame; left over, it would pile up.
    Element->Steering = FVector2D(0.f, 0.f);
  }
}

// -- Camera objects ------------------------------------------------------------------------------

UBOOL UGloamUIScreenPositioningManager::AddCameraObject(FName _ElementName, UGFxObject* _Clip) {
  if (!_Clip) return FALSE;
  // Returning here also keeps BasePosition: read again from a clip already in motion, it would
  // take in the current sway.
  for (const UGloamUICameraBasedGFxObject* Existing : CameraObjects)
    if (Existing && Existing->ElementName == _ElementName) return TRUE;
  UGloamUICameraBasedGFxObject* Object = ConstructObject<UGloamUICameraBasedGFxObject>(this);
  Object->ElementName = _ElementName;
  Object->Clip = _Clip;
  Object->BasePosition = FVector2D(_Clip->GetDisplayX(), _Clip->GetDisplayY());
  CameraObjects.AddItem(Object);
  return TRUE;
}

UBOOL UGloamUIScreenPositioningManager::RemoveCameraObject(FName _ElementName) {
  for (INT Index = 0; Index < CameraObjects.Num(); ++Index) {
    if (CameraObjects(Index) && CameraObjects(Index)->ElementName == _ElementName) {
      CameraObjects.Remove(Index);
      return TRUE;
    }
  }
  return FALSE;
}

// Works out one sway offset and one tilt from camera and hero, and applies them to each camera
// object around its own base position. Without a camera or hero their shares are zero and the
// values settle towards the rest of the target.
void UGloamUIScreenPositioningManager::UpdateCameraObjects(FLOAT _DeltaTime) {
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (!Player || CameraObjects.Num() == 0 || !Settings) return;
  const AGloamCamera* Camera = GetGloamCamera(Player);
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Player->Pawn);

  FVector V(0.f, 0.f, 0.f);
  if (Hero) {
    // Turns the velocity into a share of ground speed: 300 at a ground speed of 600 gives a length
    // of 0.5. Anything faster is cut to 1 below.
    const FLOAT SpeedFactor = Hero->GroundSpeed > 0.f ? Hero->GroundSpeed : 1.f;
    V = Hero->Velocity / SpeedFactor;
    if (V.SizeSquared() > 1.f) V = V.SafeNormal();
  }
  FVector Right(0.f, 0.f, 0.f), Up(0.f, 0.f, 0.f), Forward(0.f, 0.f, 0.f);
  FLOAT YawRate = 0.f, PitchRate = 0.f, ZoomBlend = 0.f;
  if (Camera) {
    const FMatrix ViewProjection = Camera->GetViewProjectionMatrix();
    // The matrix multiplies row vectors, so its columns hold the world directions that raise clip
    // x, y and z. They carry the projection's scale and need not have unit length.
    Right = FVector(ViewProjection.M[0][0], ViewProjection.M[1][0], ViewProjection.M[2][0]);
    Up = FVector(ViewProjection.M[0][1], ViewProjection.M[1][1], ViewProjection.M[2][1]);
    Forward = FVector(ViewProjection.M[0][2], ViewProjection.M[1][2], ViewProjection.M[2][2]);
    YawRate = (FLOAT)Camera->mRotationSpeed.Yaw;
    PitchRate = (FLOAT)Camera->mRotationSpeed.Pitch;
    ZoomBlend = Camera->GetZoomBlend();
  }
  const UGloamUIPositioningSettings& S = *Settings;
  const FLOAT SmoothDenominator = S.SwaySmoothTime / 6.f + _DeltaTime;
  // The same share as in Smooth, with a sixth of SwaySmoothTime as its time: 0.6 and a step of
  // 0.025 give 0.025 / 0.125 = 0.2.
  const FLOAT K = SmoothDenominator != 0.f ? _DeltaTime / SmoothDenominator : 0.f;
  // RotationShare divides the sway between camera turn and hero motion: at 0.25 the turn counts a
  // quarter and the motion three quarters.
  const FLOAT TargetX =
      (YawRate * S.RotationSwayX * S.RotationShare + (V | Right) * S.VelocitySwayX * (1.f - S.RotationShare)) * S.SwayAmplitude + S.SwayBaseX;
  const FLOAT TargetY =
      (-(V | Up) * S.VelocitySwayY * (1.f - S.RotationShare) - S.RotationSwayY * PitchRate * S.RotationShare) * S.SwayAmplitude + S.SwayBaseY;
  SwayOffset = FVector2D(SwayOffset.X + (TargetX - SwayOffset.X) * K, SwayOffset.Y + (TargetY - SwayOffset.Y) * K);

  const UBOOL bCorner = Hero && IsHeroInCornerLockState(Hero);
  // The corner tilt replaces the one from motion and is not scaled by VelocityTilt. The curve is
  // read at a negative value while the hero moves along the camera's forward direction; without a
  // curve this part is 0.
  FLOAT TiltTarget = bCorner ? S.CornerTilt : (S.TiltCurve ? S.TiltCurve->GetSafeValueAt(-(V | Forward)) : 0.f) * S.VelocityTilt;
  TiltTarget += ZoomBlend * S.CameraTilt;
  Tilt += (TiltTarget - Tilt) * K;
  // Drops the tiny remainder that smoothing leaves behind.
  if (std::fabs(Tilt) < 1e-8f) Tilt = 0.f;
  Tilt = Clamp(Tilt, -1.f, 1.f);
  // Tilt is negated on the negative side, so NegativeTiltScale alone decides the sign there: a
  // tilt of -0.5 with a scale of 20 gives 10.
  const FLOAT Applied = Tilt > 0.f ? Tilt * S.PositiveTiltScale : (Tilt < 0.f ? -Tilt * S.NegativeTiltScale : 0.f);

  // The wide HUD's shift, worked out again only when the display region changes.
  FPortDisplayRegion Region;
  GetPortServices().FindDisplayRegion(1, Region);
  if (Region.X != mWideHudRegion[0] || Region.Y != mWideHudRegion[1] || Region.Width != mWideHudRegion[2] ||
      Region.Height != mWideHudRegion[3]) {
    mWideHudRegion[0] = Region.X;
    mWideHudRegion[1] = Region.Y;
    mWideHudRegion[2] = Region.Width;
    mWideHudRegion[3] = Region.Height;
    const FPortDisplayRegion Wide = GetPortServices().ComputeWideHudRect(Region);
    // Converts the offset to a frame 720 units high: a Y of 60 in a height of 1080 gives 40.
    mWideHudShift = Wide.Height > 0 ? (FLOAT)Wide.Y * 720.f / (FLOAT)Wide.Height : 0.f;
  }

  static const FName Objectives(TEXT("Objectives_mc")), Tutorial(TEXT("TutorialDialog_mc"));
  for (UGloamUICameraBasedGFxObject* Object : CameraObjects) {
    if (!Object || !IsUsableClip(Object->Clip)) continue;
    // Limits the shared offset itself, so the next frame's smoothing starts from the limited
    // value.
    SwayOffset = LimitLength(SwayOffset, S.MaxSwayOffset);
    FLOAT Y = Object->BasePosition.Y + SwayOffset.Y;
    // The two named clips take the shift with the opposite sign to the others.
    Y += (Object->ElementName == Objectives || Object->ElementName == Tutorial) ? -mWideHudShift : mWideHudShift;
    FGFxDisplayObject* Clip = Object->Clip->GetValue();
    Clip->SetFloat(Name_x(), Object->BasePosition.X + SwayOffset.X);
    Clip->SetFloat(Name_y(), Y);
    Clip->SetFloat(Name_z(), Applied);
  }
}

// -- Smoke ---------------------------------------------------------------------------------------

void UGloamUIScreenPositioningManager::UpdateSmoke() {
  // Spawns the lens emitter when the first effect is listed, hands over the points of new effects,
  // and takes the emitter down once no effect is listed and no spawned location remains.
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamCamera* Camera = Player ? GetGloamCamera(Player) : nullptr;
  if (!Camera || !Player->Pawn || !Settings || !Settings->SmokeTemplate) return;
  if (!SmokeEmitter && SmokeEffects.Num() > 0 && GWorld) {
    SmokeEmitter = Cast<AGloamEmitCameraLensGeneric>(
        GWorld->SpawnActor(AGloamEmitCameraLensGeneric::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, FALSE, FALSE, Player->Pawn));
    if (SmokeEmitter) {
      // A life span of 0 keeps the actor from expiring; it goes only through the removal below.
      SmokeEmitter->LifeSpan = 0.f;
      // The template is set before the camera takes over the emitter.
      SmokeEmitter->PS_CameraEffect = Settings->SmokeTemplate;
      Camera->AddLensEffectEmitter(SmokeEmitter, nullptr);
    }
  }
  UParticleSystemComponent* System = SmokeEmitter ? SmokeEmitter->ParticleSystemComponent : nullptr;
  if (!System) return;
  // Stays true for an empty list, which lets the code run on to the removal below.
  UBOOL bAllSpawned = TRUE;
  for (const UGloamUISmokeEffect* Effect : SmokeEffects) bAllSpawned &= Effect && Effect->bSpawned;
  if (!bAllSpawned) {
    // The first matching instance takes all the waiting points. If there is none yet, the effects
    // stay unspawned and the next tick tries again.
    for (FParticleEmitterInstance* Instance : System->EmitterInstances) {
      if (!Instance || !Instance->IsA(FGloamUISmokeEmitterInstance::StaticType)) continue;
      // Taken last first: the effect's first point spawns first.
      TArray<FVector>& Locations = static_cast<FGloamUISmokeEmitterInstance*>(Instance)->PendingSpawnLocations;
      // Since points are taken from the end, those of a later effect in this list spawn before
      // those of an earlier one.
      for (UGloamUISmokeEffect* Effect : SmokeEffects) {
        if (!Effect || Effect->bSpawned) continue;
        for (INT Point = Effect->Points.Num() - 1; Point >= 0; --Point) Locations.AddItem(PixelsToSmokePlane(Effect->Points(Point)));
        // Marks the points as handed over, so that the next tick doesn't queue them a second time.
        Effect->bSpawned = 1;
      }
      return;
    }
    return;
  }
  if (SmokeEffects.Num() > 0) return;
  // Locations still held by an instance keep the emitter in place.
  for (const FParticleEmitterInstance* Instance : System->EmitterInstances)
    if (Instance && Instance->SpawnedLocations.Num() > 0) return;
  System->DeactivateSystem();
  Camera->RemoveCameraLensEffect(SmokeEmitter);
  // Forgetting the emitter lets the next effect spawn a new one.
  SmokeEmitter = nullptr;
}

// -- The frame -----------------------------------------------------------------------------------

void UGloamUIScreenPositioningManager::TickManager(FLOAT _DeltaTime) {
  // No step uses a result of another, and each checks its own needs, so one with nothing to do
  // doesn't hold up the rest.
  UpdateElements(_DeltaTime);
  UpdateIdleElements(_DeltaTime);
  UpdateCameraObjects(_DeltaTime);
  UpdateSmoke();
}

// Drops the registered clips. Smoke effects and their emitter stay, as do the sway and tilt. The
// id counter runs on too, so an id from before doesn't match an element added afterwards.
void UGloamUIScreenPositioningManager::Clear() {
  Elements.Empty();
  // The clip is released first, because an object may live on after it leaves the list.
  for (UGloamUICameraBasedGFxObject* Object : CameraObjects)
    if (Object) Object->Clip = nullptr;
  CameraObjects.Empty();
  IdleElements.Empty();
}

// Elements is not among the properties registered above, so the garbage collector learns of its
// clips only here. Without this a clip could be collected while its record still points to it.
void UGloamUIScreenPositioningManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGloamUIPositionedElement& Element : Elements)
    if (Element.Clip) ObjectArray.AddItem(Element.Clip);
}
