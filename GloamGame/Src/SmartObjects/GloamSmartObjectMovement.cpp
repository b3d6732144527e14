// The smart object's per-frame life as an engine actor: its tick, the follow of its simulated body,
// the physics step that warns pawns standing on its moving meshes, whether it still needs ticking,
// the engine notifications it observes and its blocking of pawns.
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamPhysicsReactions.h"
#include "GloamPawnsOnMovedMesh.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectServices.h"
#include "GloamSmartObjectSystemComponent.h"
#include "RigidBodyPhysics.h"
#include "UnCallbackEvent.h"
#include "UnDynamicLightEnvironment.h"
#include "UnLevel.h"
#include "UnParticleSystemComponent.h"
#include "UnPawn.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// The engine's notifications it follows, by their numbers.
enum : INT {
  SOCALLBACK_MapChange = 2,
  SOCALLBACK_ValidityCheck = 40,
  SOCALLBACK_Rebuild = 74,
};

// Below these it is at rest: its speed squared for free movement, a follow's squared move.
constexpr FLOAT MinMovingSpeedSquared = 0.0001f;
constexpr FLOAT MinFollowMoveSquared = 0.0001f;

UBOOL HasAnySpeed(const FVector& _Velocity, FLOAT _Threshold) {
  return Abs(_Velocity.X) >= _Threshold || Abs(_Velocity.Y) >= _Threshold || Abs(_Velocity.Z) >= _Threshold;
}

}  // namespace

UBOOL AGloamSmartObject::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  const UBOOL bTicked = Super::Tick(DeltaSeconds, TickType);
  if (IsPendingKillActor() || !IsReadyForPlay()) return bTicked;

  // The end of a slide is asked for until the logic takes it.
  if ((mSmartObjectFlags & SOF_SlideAccepted) && !(mSmartObjectFlags & SOF_Sliding)) {
    FGloamSORequestResult Result;
    if (mSystemComponent) {
      mSystemComponent->RequestPhysicReaction(this, FGloamHitDescription(), SOPR_SlideFast, GetGroupFromMesh(GetMainMesh()),
                                              Result);
    }
    if (Result.mStatus == 0) mSmartObjectFlags &= ~SOF_SlideAccepted;
  }
  // The contact hook sets it again while contacts slide.
  mSmartObjectFlags &= ~SOF_Sliding;

  UBOOL bFree = TRUE;
  for (INT i = 0; i < mContactList.Num();) {
    FGloamSOContactRecord& Record = mContactList[i];
    if (Record.mTouching || Record.mAge <= 0.f) bFree = FALSE;
    if (Record.mTouching) {
      Record.mTouching = 0;
    } else if (Record.mAge >= SOCONTACT_AgeFrames * DeltaSeconds) {
      // The last record fills its place and is examined next.
      mContactList.RemoveSwap(i);
      continue;
    }
    Record.mAge += DeltaSeconds;
    ++i;
  }
  if (bFree && Physics == PHYS_RigidBody && Velocity.SizeSquared() > MinMovingSpeedSquared) {
    mMovingTime += DeltaSeconds;
  } else {
    mMovingTime = 0.f;
  }

  if (auto* Mover = Cast<UGloamPhysicsMeshMoverComponent>(mReactingComponent)) {
    if (Mover->IsFinished() || !Mover->IsAttached()) EndPhysicalReaction();
  } else if (auto* Monostatic = Cast<UGloamMonostaticMeshComponent>(mReactingComponent)) {
    if (Monostatic->IsFinished() || !Monostatic->IsAttached()) {
      EndPhysicalReaction();
      OnPhysicReactionEnded();
    }
  }

  if (!(mSmartObjectFlags & SOF_DynamicLightingApplied) && HasAnySpeed(Velocity, SOCONTACT_RestSpeed)) {
    UpdateMeshComponentVisibility(FALSE);
  }
  return bTicked;
}

void AGloamSmartObject::SyncActorToRBPhysics() {
  // The engine's own follow puts the actor on the body itself; this one keeps the collision
  // component's offset from the actor. Its built meshes leave the engine's collision component
  // unset: the main mesh stands for it then.
  UPrimitiveComponent* Collision = CollisionComponent ? CollisionComponent : GetMainMesh();
  if (!Collision || bDeleteMe) return;
  FRigidBodyFollowState Body;
  if (!GetRootBodyState(Collision, Body)) return;
  Velocity = Body.LinearVelocity;
  AngularVelocity = Body.AngularVelocity;
  const FMatrix ComponentToActor = Collision->LocalToWorld * LocalToWorld().Inverse();
  const FMatrix ActorTM = ComponentToActor.Inverse() * Body.WorldTM;
  const FVector NewLocation = ActorTM.GetOrigin();
  const FRotator NewRotation = ActorTM.Rotator();
  if ((NewLocation - Location).SizeSquared() > MinFollowMoveSquared || NewRotation != Rotation) {
    Location = NewLocation;
    Rotation = NewRotation;
    ForceUpdateComponents(TRUE);
    bIsMoving = 1;
  } else if (bIsMoving) {
    ForceUpdateComponents(TRUE);
    bIsMoving = 0;
  }
}

void AGloamSmartObject::PerformPhysics(FLOAT DeltaSeconds) {
  Super::PerformPhysics(DeltaSeconds);
  for (const FGloamSOMeshGroup& Group : mGroups) {
    auto* Mesh = Cast<UMeshComponent>(Group.mMeshComponent);
    if (!Mesh || !Mesh->bTickComponent || !Mesh->IsAttached() || !(Mesh->PrimitiveFlags3 & PRIMFLAGS3_UpdateOption)) {
      continue;
    }
    NotifyPawnsOnMovedMesh(Mesh);
  }
}

UBOOL AGloamSmartObject::NeedsTicking() {
  if (!IsConstructionValid()) return FALSE;
  const AWorldInfo* Info = GetWorldInfo();
  if (Info && Info->TimeSeconds - LastRenderTime < SOTICK_RenderedGrace) return TRUE;
  const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(mDefinition);
  const UGloamSmartObjectDescriptor* Shared = Instance ? Instance->GetInstanceObjectDescriptor() : nullptr;
  if (Shared && (Shared->mFlags & GSOSHARED_AlwaysTickable)) return TRUE;
  if (mReactingComponent || (mSystemComponent && mSystemComponent->HasPendingWork())) return TRUE;
  if (bIsMoving || (Base && Base->bIsMoving)) return TRUE;
  for (UActorComponent* Component : Components) {
    if (!Component) continue;
    if (const auto* Particles = Cast<UParticleSystemComponent>(Component)) {
      if (!Particles->bWasCompleted && Particles->bIsActive) return TRUE;
    } else if (const auto* Lighting = Cast<UDynamicLightEnvironmentComponent>(Component)) {
      if (Lighting->SettleCount < 4) return TRUE;
    }
    if (Component->NeedsUpdateTransform()) return TRUE;
  }
  return FALSE;
}

UBOOL AGloamSmartObject::IgnoreBlockingBy(const AActor* Other) const {
  if (!(mSmartObjectFlags & SOF_PawnsBlock) && Other && Other->IsA(APawn::StaticClass())) return TRUE;
  return Super::IgnoreBlockingBy(Other);
}

void AGloamSmartObject::PostInitProperties() {
  Super::PostInitProperties();
  if (IsTemplate()) return;
  mCallbackRegistration = GCallbackEvent.Add([this](INT _Type, DWORD _Flag, UObject*) { OnEngineCallback(_Type, _Flag); });
}

void AGloamSmartObject::OnEngineCallback(INT _Type, DWORD _Flag) {
  if (_Type == SOCALLBACK_ValidityCheck) {
    UpdateValidity();
    return;
  }
  if (!(_Type == SOCALLBACK_MapChange && _Flag == 1) && _Type != SOCALLBACK_Rebuild) return;
  if (!mDefinition) {
    UpdateValidity();
    return;
  }
  Instantiate(TRUE);
  ApplyBuiltData(this);
  if (IsConstructionValid() && GetLevel()) ForceUpdateComponents(FALSE);
}
