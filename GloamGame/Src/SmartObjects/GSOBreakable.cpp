#include "GSOBreakable.h"

#include "GloamCommandManager.h"
#include "GloamSurfaceTypes.h"
#include "UnAudioComponent.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_STRUCT(FGSOPhysicsSoundEntry, GloamGame) {
  PROPERTY(mSound);
  PROPERTY(mParameter);
  PROPERTY(mParticle);
  PROPERTY(mDecal);
}

IMPLEMENT_CLASS(UGSOPhysicsSoundSettings) {
  PROPERTY(mBreak);
  PROPERTY(mPush);
  PROPERTY(mWobble);
  PROPERTY(mSlide);
  PROPERTY(mHit);
}

IMPLEMENT_CLASS(AGSOSimplePhysic) {
  PROPERTY(mPhysicsSoundSettings);
  PROPERTY(mPhysicalMaterial);
}

IMPLEMENT_CLASS(AGSOBreakable) {
  PROPERTY(mThrowLocation, CPF_Transient);
  PROPERTY(mThrowVelocity, CPF_Transient);
  PROPERTY(mThrowGravityZ, CPF_Transient);
  PROPERTY(mThrowGravityScale, CPF_Transient);
  PROPERTY(mThrowInstigator, CPF_Transient);
}

const FGSOPhysicsSoundEntry* UGSOPhysicsSoundSettings::GetEntry(BYTE _Kind) const {
  switch (_Kind) {
    case GSOPHYSSOUND_Break: return &mBreak;
    case GSOPHYSSOUND_Push: return &mPush;
    case GSOPHYSSOUND_Wobble: return &mWobble;
    case GSOPHYSSOUND_Slide: return &mSlide;
    case GSOPHYSSOUND_Hit: return &mHit;
    default: return nullptr;
  }
}

BYTE GetGSOSurfaceType(const UPhysicalMaterial* _Material) {
  const auto* Property = _Material ? _Material->GetPhysicalMaterialProperty<UGloamPhysicalMaterialProperty>() : nullptr;
  return Property ? Property->SurfaceType : static_cast<BYTE>(SURFACE_Default);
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
