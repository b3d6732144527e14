/*
 * Runs a cloud actor that grows and then expires, and the blast that one explosion class delivers
 * as it spawns. The first tick starts particles and sound and notes the cloud's density; later
 * ticks scale that density up while growth lasts, then wait for the lifetime to end before
 * destroying the actor. The blast works apart from the ticks: it gathers the actors around it
 * once, sorts pawns into three rings, and then handles camera shake, the hero's flash and the
 * NPCs. Flash strength is computed first and handed on, so the post-process code needs no
 * knowledge of the explosion.
 */
#include "GloamElementalCloud.h"

#include "FMemStack.h"
#include "GloamAIManager.h"
#include "GloamAudioComponent.h"
#include "GloamCamera.h"
#include "GloamCritterBase.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamLocalizedCloud.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnCrowdAgent.h"
#include "UnDistributions.h"
#include "UnParticleSystemComponent.h"
#include "UnPawn.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamElementalCloudExplosionDefinition) {
  CONFIG(Engine);
  PROPERTY(mInnerRadius, CPF_Edit);
  PROPERTY(mMiddleRadius, CPF_Edit);
  PROPERTY(mOuterRadius, CPF_Edit);
  PROPERTY(mParticleTemplate, CPF_Edit);
  PROPERTY(mGrowTime, CPF_Edit);
}

IMPLEMENT_CLASS(AGloamElementalCloud) {
  CONFIG(Engine);
  // The edited value is also the running countdown: Tick subtracts from it in place, so it doesn't
  // keep the configured lifetime.
  PROPERTY(mLifetime, CPF_Edit);
  PROPERTY_INT(mCloudFlags, CPF_Transient);
  PROPERTY(mDefinition, CPF_Edit);
  PROPERTY(mParticleEffect, CPF_Transient);
  PROPERTY(mAudioComponent, CPF_Edit);
  PROPERTY(mGrowTimeLeft, CPF_Transient);
  // The edited value holds only for clouds whose definition has no particle template; otherwise
  // StartCloud overwrites it.
  PROPERTY(mGrowTime, CPF_Edit);
  PROPERTY(mCloud, CPF_Edit);
  PROPERTY(mGrowCurve, CPF_Edit);
  PROPERTY(mInitialDensity, CPF_Transient);
}

IMPLEMENT_CLASS(AGloamElementalCloudDryIce) { CONFIG(Engine); }
IMPLEMENT_CLASS(AGloamElementalCloudDryIceFog) { CONFIG(Engine); }
IMPLEMENT_CLASS(AGloamElementalCloudDryIcePowder) { CONFIG(Engine); }
IMPLEMENT_CLASS(AGloamElementalCloudPhosphorous) { CONFIG(Engine); }
IMPLEMENT_CLASS(AGloamElementalCloudDryIceMineExplosion) { CONFIG(Engine); }
IMPLEMENT_CLASS(AGloamElementalCloudPhosphorousExplosion) { CONFIG(Engine); }
IMPLEMENT_CLASS(AGloamImpactLitPhosphorousExplosion) { CONFIG(Engine); }
IMPLEMENT_CLASS(AGloamElementalCloudPhosphorousMineExplosion) { CONFIG(Engine); }

namespace {

// Where the curve's keys end; a curve without keys (or a constant) has no end.
FLOAT CurveEndTime(const UDistributionFloat* _Curve) {
  // The cast is needed only because Cast is given a non-const pointer; the curve is just read.
  const auto* Keys = Cast<UDistributionFloatConstantCurve>(const_cast<UDistributionFloat*>(_Curve));
  if (!Keys || Keys->Points.Num() == 0) return 3.4028235e38f;
  return Keys->Points.Last().InVal;
}

constexpr FLOAT DensityTolerance = 0.00000001f;
constexpr FLOAT FlashThreshold = 0.00000011920929f;
// The explosion's overlap query: pawns, volumes, others and the game's shapes.
constexpr DWORD ExplosionTraceFlags = 0x802093;
constexpr INT ExplosionShakeKind = 3;
constexpr INT CrowdAgentExplosionDamage = 10000;

}  // namespace

// Runs once, from the first tick that finds the started flag clear. It sets that flag before
// anything else, and the definition may be null, in which case the cloud grows without particles.
void AGloamElementalCloud::StartCloud() {
  mCloudFlags |= ELEMENTALCLOUD_Started;
  if (mDefinition && mDefinition->mParticleTemplate) {
    mParticleEffect = ConstructObject<UParticleSystemComponent>(this);
    // Automatic activation is off before attaching, so that the system starts only at
    // ActivateSystem, with its warmup time and template in place.
    mParticleEffect->bAutoActivate = 0;
    AttachComponent(mParticleEffect);
    mParticleEffect->WarmupTime = mDefinition->mParticleTemplate->WarmupTime;
    mParticleEffect->SetTemplate(mDefinition->mParticleTemplate);
    mParticleEffect->ActivateSystem();
    mGrowTime = mDefinition->mGrowTime;
  }
  // Must follow the definition block, which may replace mGrowTime; the countdown and the divisor
  // in Tick have to start equal.
  mGrowTimeLeft = mGrowTime;
  // Density is overwritten during growth, so the full value is kept here as the one that progress
  // scales.
  if (mCloud) mInitialDensity = mCloud->Density;
  if (mAudioComponent) mAudioComponent->Play();
}

UBOOL AGloamElementalCloud::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  if (!Super::Tick(DeltaSeconds, TickType)) return FALSE;
  if (IsPendingKillActor()) return TRUE;
  // The starting tick returns before the countdowns, so its DeltaSeconds is not taken from the
  // growth time or the lifetime.
  if (!(mCloudFlags & ELEMENTALCLOUD_Started)) {
    StartCloud();
    return TRUE;
  }
  mGrowTimeLeft -= DeltaSeconds;
  // Lifetime runs during growth too but is tested only afterwards: with 5 seconds of growth and a
  // lifetime of 2, the cloud still lasts until growth ends.
  mLifetime -= DeltaSeconds;
  if (mGrowTimeLeft >= 0.f) {
    // A zero growth time would divide by zero below.
    if (mCloud && mGrowCurve && mGrowTime != 0.f) {
      FLOAT Progress = 1.f - mGrowTimeLeft / mGrowTime;
      // Up to its last key the curve shapes the progress; past it the linear value is used. With a
      // growth time of 4 and 1 second left, progress is 0.75: a curve ending at 0.5 is skipped and
      // the density becomes 0.75 of the initial one.
      if (Progress <= CurveEndTime(mGrowCurve)) Progress = mGrowCurve->GetFloatValue(Progress);
      const FLOAT NewDensity = Progress * mInitialDensity;
      // Render state is refreshed only when the density really moves, so a flat stretch of the
      // curve costs no update.
      if (std::fabs(NewDensity - mCloud->Density) >= DensityTolerance) {
        mCloud->Density = NewDensity;
        mCloud->UpdateRenderState();
      }
    }
    return TRUE;
  }
  // Growth is over: the particles run out, and the cloud goes once its lifetime has too.
  if (mLifetime < 0.f) {
    if (mAudioComponent) mAudioComponent->Stop();
    if (mParticleEffect) mParticleEffect->DeactivateSystem();
    if (UWorld* World = GetWorld()) World->DestroyActor(this);
    return TRUE;
  }
  // This point is reached on each tick between the end of growth and the end of the lifetime,
  // hence the check that the system is still active.
  if (mParticleEffect && mParticleEffect->bIsActive) mParticleEffect->DeactivateSystem();
  return TRUE;
}

// Answers 0, 1 or 2 for the innermost ring that holds the body, or INDEX_NONE beyond them. The
// squares are subtracted, not the lengths: with radius 30 and an inner ring of 100, a distance of
// 104 gives 10816 - 900 = 9916, below 10000, so ring 0. Limits are exclusive, and the tests assume
// radii that grow outward.
INT FindExplosionRing(FLOAT _HorizontalDistanceSquared, FLOAT _CollisionRadius, FLOAT _Inner, FLOAT _Middle, FLOAT _Outer) {
  const FLOAT D = _HorizontalDistanceSquared - _CollisionRadius * _CollisionRadius;
  if (D < _Inner * _Inner) return 0;
  if (D < _Middle * _Middle) return 1;
  if (D < _Outer * _Outer) return 2;
  return INDEX_NONE;
}

void AGloamElementalCloudPhosphorousExplosion::Spawned() {
  Super::Spawned();
  PostSpawnStrike();
}

void AGloamElementalCloudPhosphorousExplosion::PostSpawnStrike() {
  const UGloamElementalCloudExplosionDefinition* Definition = mDefinition;
  UWorld* World = GetWorld();
  if (!Definition || !World) return;
  // The largest of the three, so the query covers every ring whichever radius is the biggest.
  const FLOAT Reach = Max(Definition->mInnerRadius, Max(Definition->mMiddleRadius, Definition->mOuterRadius));
  UBOOL bFound = FALSE;
  FVector RoomPoint;
  const INT Room = GetRoomIDAtLocation(Location, bFound, RoomPoint);

  TArray<AActor*> Struck;
  {
    // The hit list lives on the frame stack and is released with this scope; only the actor
    // pointers are carried out of it.
    FMemMark Mark(GMainThreadMemStack);
    for (FCheckResult* Hit = World->MultiPointCheck(GMainThreadMemStack, Location, FVector(Reach, Reach, Reach),
                                                    ExplosionTraceFlags, this);
         Hit; Hit = Hit->GetNext()) {
      // An actor can be hit more than once, and must be struck only once.
      if (Hit->Actor && Hit->Actor != this) Struck.AddUniqueItem(Hit->Actor);
    }
  }
  for (AActor* Actor : Struck) {
    // Checked at each turn, because striking one actor may have destroyed another further down the
    // list.
    if (!IsLiveActor(Actor)) continue;
    if (AGloamPawn* Pawn = Cast<AGloamPawn>(Actor)) {
      // Height is left out of the rings; vertically, only the query box limits which pawns are
      // struck.
      const FLOAT DX = Pawn->Location.X - Location.X;
      const FLOAT DY = Pawn->Location.Y - Location.Y;
      const FLOAT Radius = Pawn->GetCylinderExtent().X;
      FVector Unused;
      switch (FindExplosionRing(DX * DX + DY * DY, Radius, Definition->mInnerRadius, Definition->mMiddleRadius,
                                Definition->mOuterRadius)) {
        case 0: Pawn->OnAreaImpactNear(Location, Unused, Room); break;
        case 1: Pawn->OnAreaImpactMiddle(Location, Unused, Room); break;
        case 2: Pawn->OnAreaImpactFar(Location, Unused, Room); break;
        default: break;
      }
    } else if (AGameCrowdAgent* Agent = Cast<AGameCrowdAgent>(Actor)) {
      if (UFunction* TakeDamage = Agent->FindFunction(FName(TEXT("TakeDamage")))) {
        // ProcessEvent reads this as the script function's raw parameter block, so the order,
        // types and sizes of the fields must match TakeDamage's declaration.
        struct {
          INT Damage;
          AController* InstigatedBy;
          FVector HitLocation;
          FVector Momentum;
          UClass* DamageType;
          BYTE HitInfo[32];
          AActor* DamageCauser;
        } Parms{CrowdAgentExplosionDamage, nullptr, Location, FVector(), nullptr, {}, this};
        Agent->ProcessEvent(TakeDamage, &Parms);
      }
    } else if (AGloamCritterBase* Critter = Cast<AGloamCritterBase>(Actor)) {
      // Critters, like crowd agents, are not tested against the rings: being found by the box
      // query is enough, even in its corners, which lie beyond Reach.
      Critter->Kill();
    }
  }

  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) {
    if (UGloamCameraModifier_CameraShake* Shakes = GetGloamCameraShakeModifier(Player)) {
      // Distance plays no part here: the shake is added at full scale wherever the local player
      // is.
      if (UCameraShake* Shake = Shakes->GetShakeOfKind(ExplosionShakeKind)) Shakes->AddShake(Shake, 1.f);
    }
    if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Player->Pawn)) {
      const FLOAT Strength = GetHeroFlashStrength(Hero, Location, Definition->mOuterRadius);
      if (Strength > FlashThreshold) StartHeroBlindEffect(Hero, Strength);
    }
  }

  AGloamGameInfo* Game = Cast<AGloamGameInfo>(GCurrentGameInfo);
  if (Game && Game->AIManager) {
    for (APawn* Pawn : Game->AIManager->mNPCs) {
      AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
      // Each live NPC on the list records the blast, however far away; nothing here filters by
      // distance or sight.
      if (NPC && NPC->IsLiveNPC()) NPC->mExplosionPoints.AddItem(Location);
    }
  }
}

// -- The hero's flash ------------------------------------------------------------------------------

FLOAT GetHeroFlashStrength(AGloamPawn_Hero* _Hero, const FVector& _Location, FLOAT _Radius) {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  UWorld* World = _Hero ? _Hero->GetWorld() : nullptr;
  if (!Player || !World) return 0.f;
  FVector ViewLocation;
  FRotator ViewRotation;
  FLOAT FOV = 90.f;
  FLOAT Aspect = 1.7777778f;
  if (ACamera* Camera = Player->PlayerCamera) {
    Camera->GetCameraViewPoint(ViewLocation, ViewRotation);
    FOV = Camera->GetFOVAngle();
    if (Camera->bConstrainAspectRatio && Camera->ConstrainedAspectRatio > 0.f) Aspect = Camera->ConstrainedAspectRatio;
  } else {
    ViewLocation = _Hero->GetEyeLocation();
    ViewRotation = Player->Rotation;
  }
  FCheckResult Hit(1.f);
  // A zero result means that world geometry lies between the eye and the blast, so there is no
  // flash.
  if (!World->SingleLineCheck(Hit, _Hero, _Location, ViewLocation, TRACE_World | TRACE_StopAtAnyHit)) return 0.f;

  // The point in the view's frame, then on the screen (-1 to 1 on both axes).
  const FMatrix View = FRotationMatrix(ViewRotation);
  const FVector Delta = _Location - ViewLocation;
  const FLOAT Forward = Delta | View.GetAxis(0);
  // Besides dropping points behind the view, this keeps the divisions below away from zero.
  if (Forward <= 0.f) return 0.f;
  // Half the view's width at one unit forward: an FOV of 90 degrees gives tan(45) = 1.
  const FLOAT HalfWidth = std::tan(FOV * 0.5f * (PI / 180.f));
  if (HalfWidth <= 0.f) return 0.f;
  const FLOAT ScreenX = (Delta | View.GetAxis(1)) / (Forward * HalfWidth);
  // The view's half height is its half width divided by the aspect, hence the multiplication.
  const FLOAT ScreenY = (Delta | View.GetAxis(2)) * Aspect / (Forward * HalfWidth);
  if (std::fabs(ScreenX) > 1.f || std::fabs(ScreenY) > 1.f) return 0.f;

  FLOAT Strength = ((1.f - std::fabs(ScreenX)) + (1.f - std::fabs(ScreenY))) * 0.5f * 0.5f;
  if (_Radius > 0.f) {
    // Negative beyond the radius and then not added, so a distant blast in view still flashes by
    // its screen position alone. At ScreenX 0.5, ScreenY 0 and half the radius away: 0.375 + 0.25
    // = 0.625.
    const FLOAT Share = (_Radius - Delta.Size()) / _Radius * 0.5f;
    if (Share > FlashThreshold) Strength += Share;
  }
  return Strength;
}

namespace {
// A flash holds a moment at full strength, then fades.
constexpr FLOAT BlindHoldTime = 1.5f;
constexpr FLOAT BlindBlendOutTime = 1.f;
constexpr INT BlindEffectPriority = 640;
}  // namespace

void StartHeroBlindEffect(AGloamPawn_Hero* _Hero, FLOAT _Strength) {
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  if (!_Hero || !Effects) return;
  // The hero's flash that still runs takes the new strength.
  for (FGloamPostProcessLayer<FGloamPostProcessBlindParams>& Layer : Effects->mBlindLayers) {
    if (Effects->GetEffectContext(Layer.mHandle) != _Hero || Effects->IsEffectInactive(Layer.mHandle)) continue;
    // The new strength replaces the old even when weaker, and the running effect keeps its own
    // timing.
    Layer.mParams.Amount = _Strength;
    return;
  }
  FGloamPostProcessBlendParams Params;
  Params.Duration = BlindHoldTime;
  Params.BlendInTime = 0.f;
  Params.BlendOutTime = BlindBlendOutTime;
  Params.Priority = BlindEffectPriority;
  INT Handle = -1;
  // Comes before the layer is added, since the layer is tied to the effect through Handle.
  Effects->AddEffect(Handle, _Hero, Params);
  FGloamPostProcessBlindParams Blind;
  Blind.Flags = 1;
  Blind.Amount = _Strength;
  CameraEffectStackAddLayer(*Effects, Handle, Blind, nullptr, TEXT("Blind"));
}
