#include "GSOBreakable.h"

#include "GloamBreakableMeshComponent.h"
#include "GloamCommandManager.h"
#include "UnAudioComponent.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_CLASS(AGSOBreakable) {
  CONFIG(Engine);
  PROPERTY(mThrowLocation, CPF_Transient);
  PROPERTY(mThrowVelocity, CPF_Transient);
  PROPERTY(mThrowGravityZ, CPF_Transient);
  PROPERTY(mThrowGravityScale, CPF_Transient);
  PROPERTY(mThrowInstigator, CPF_Transient);
  PROPERTY(mFlightTime, CPF_Transient);
  PROPERTY(mFlightCarry, CPF_Transient);
  PROPERTY(mFlightStep);
  PROPERTY(mBreakableMesh, CPF_Transient);
  PROPERTY(mBreakableMeshDescriptorComponent, CPF_Transient);
}

namespace {

// The breakable leaves the hand that carried it.
class FGloamBreakableReleaseCommand : public TGloamCommand<FGloamBreakableReleaseCommand> {
public:
  using TGloamCommand::TGloamCommand;
  void Execute() override { static_cast<AActor*>(mObject)->SetBase(nullptr); }
};

// Carried, it let the hero through; in flight it collides again.
class FGloamBreakableCollideCommand : public TGloamCommand<FGloamBreakableCollideCommand> {
public:
  using TGloamCommand::TGloamCommand;
  void Execute() override {
    AActor* Actor = static_cast<AActor*>(mObject);
    Actor->SetCollision(TRUE, Actor->bBlockActors, Actor->bIgnoreEncroachers);
  }
};

}  // namespace

void AGSOBreakable::PreThrow() {
  if (UGloamCommandManager* Commands = UGloamCommandManager::Get()) {
    Commands->AddCommand(FGloamBreakableReleaseCommand(this), 0.f);
    Commands->AddCommand(FGloamBreakableCollideCommand(this), 0.f);
  }
  mBreakableFlags |= BREAKABLE_PreThrown;
}

void AGSOBreakable::Throw(const FVector& _LaunchLocation, const FVector& _Velocity, FLOAT _GravityZ, FLOAT _GravityScale,
                          AActor* _Instigator) {
  mThrowLocation = _LaunchLocation;
  mThrowVelocity = _Velocity;
  mThrowGravityZ = _GravityZ;
  mThrowGravityScale = _GravityScale;
  mThrowInstigator = _Instigator;
  mBreakableFlags |= BREAKABLE_Thrown;
  Location = _LaunchLocation;
}

void AGSOBreakable::UpdateFlightCollision() {
  if (UPrimitiveComponent* Mesh = GetMainMesh()) {
    Mesh->CollideActors = TRUE;
    Mesh->BlockActors = TRUE;
  }
}

void AGSOBreakable::UpdateFlightRigidBodyCollision() {
  if (UPrimitiveComponent* Mesh = GetMainMesh()) {
    Mesh->BlockRigidBody = TRUE;
    Mesh->bNotifyRigidBodyCollision = TRUE;
  }
}

FVector AGSOBreakable::GetFlightPosition(FLOAT _Time) const {
  FVector Position = mThrowLocation + mThrowVelocity * _Time;
  Position.Z += 0.5f * GetThrowGravityZ() * _Time * _Time;
  return Position;
}

UBOOL AGSOBreakable::IsBroken() const { return FALSE; }
void AGSOBreakable::Break(const FCheckResult&, FLOAT, FLOAT) {}
void AGSOBreakable::OnFlightImpact(const FCheckResult&) {}
void AGSOBreakable::PerformPhysics(FLOAT _DeltaSeconds) { Super::PerformPhysics(_DeltaSeconds); }
void AGSOBreakable::TickSpecial(FLOAT _DeltaSeconds) { Super::TickSpecial(_DeltaSeconds); }
UBOOL AGSOBreakable::IsTargetableFast() { return Super::IsTargetableFast(); }
void AGSOBreakable::SetSOSkeletalMeshTickingPolicy(BYTE _Policy, FName _GroupName) {
  Super::SetSOSkeletalMeshTickingPolicy(_Policy, _GroupName);
}
void AGSOBreakable::OnSmartObjectInitialized(AGloamSmartObject* _SmartObject) { Super::OnSmartObjectInitialized(_SmartObject); }
UBOOL AGSOBreakable::ShouldBeSaved() { return Super::ShouldBeSaved(); }
void AGSOBreakable::AddReferencedObjects(TArray<UObject*>& ObjectArray) { Super::AddReferencedObjects(ObjectArray); }
void AGSOBreakable::StepFlight(FLOAT) {}
