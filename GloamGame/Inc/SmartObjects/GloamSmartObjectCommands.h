// The deferred world commands of smart-object actions: physics switched on and off, placement,
// attachment to a socket, detachment, a push reaction and a pawn's attachments re-evaluated.
// Actions build one on their stack and hand it to the game's command manager, which runs a copy
// once its delay has passed and it can still execute.
#pragma once

#include "GloamCommandManager.h"
#include "UnName.h"
#include "UnRotator.h"
#include "UnVector.h"

class AActor;
class UMeshComponent;
class UPrimitiveComponent;

// The smart-object flag bits the physics commands save and restore: the actor flag's top bit (bit
// 3) and whether the main mesh's body was awake (bit 4).
enum : DWORD {
  SOF_SavedPhysicsFlag = 0x8,
  SOF_SavedBodyAwake = 0x10,
};

// The mark (mMeshFlags) of a mesh that the enable command already put into the physics scene.
inline constexpr DWORD MESHFLAG_PhysicsCommandMark = 0x40;

// A command on one actor: it runs while the actor is there, not on its way out, not unreachable,
// ready for play and initialised.
class FGloamActorCommand : public FGloamCommand {
public:
  explicit FGloamActorCommand(AActor* _TargetActor = nullptr) : mTargetActor(_TargetActor) {}
  UBOOL CanExecute() const override;
  void CollectReferences(TArray<UObject*>& _Objects) const override;

  AActor* mTargetActor = nullptr;
};

// A physics command acts on its actor or, without one, on a single mesh component.
class FGloamPhysicsCommand : public FGloamActorCommand {
public:
  FGloamPhysicsCommand(AActor* _TargetActor, UMeshComponent* _TargetComponent)
      : FGloamActorCommand(_TargetActor), mTargetComponent(_TargetComponent) {}
  // The component when set and alive, else the actor's test.
  UBOOL CanExecute() const override;
  void CollectReferences(TArray<UObject*>& _Objects) const override;

  UMeshComponent* mTargetComponent = nullptr;
};

class FGloamEnablePhysicsCommand : public TGloamCommand<FGloamEnablePhysicsCommand, FGloamPhysicsCommand> {
public:
  using TGloamCommand::TGloamCommand;
  void Execute() override;
};

class FGloamDisablePhysicsCommand : public TGloamCommand<FGloamDisablePhysicsCommand, FGloamPhysicsCommand> {
public:
  using TGloamCommand::TGloamCommand;
  void Execute() override;
};

class FGloamSetLocationCommand : public TGloamCommand<FGloamSetLocationCommand, FGloamActorCommand> {
public:
  FGloamSetLocationCommand(AActor* _TargetActor, const FVector& _Location) : TGloamCommand(_TargetActor), mLocation(_Location) {}
  void Execute() override;

  FVector mLocation;
};

class FGloamSetRotationCommand : public TGloamCommand<FGloamSetRotationCommand, FGloamActorCommand> {
public:
  FGloamSetRotationCommand(AActor* _TargetActor, const FRotator& _Rotation) : TGloamCommand(_TargetActor), mRotation(_Rotation) {}
  void Execute() override;

  FRotator mRotation;
};

// Attaches an object (an actor, or a component of one) to a socket of a parent mesh.
class FGloamAttachToSocketCommand : public TGloamCommand<FGloamAttachToSocketCommand, FGloamActorCommand> {
public:
  FGloamAttachToSocketCommand() = default;
  void Execute() override;
  // The object, its mesh, the parent mesh and the parent actor are held as well as the target.
  void CollectReferences(TArray<UObject*>& _Objects) const override;

  UObject* mObject = nullptr;
  UPrimitiveComponent* mObjectMesh = nullptr;
  FName mSocketName;
  UPrimitiveComponent* mParentMesh = nullptr;
  AActor* mParentActor = nullptr;
  UBOOL mFlag = FALSE;
  FVector mRelativeOffset;
};

// The target leaves its base.
class FGloamDetachCommand : public TGloamCommand<FGloamDetachCommand, FGloamActorCommand> {
public:
  using TGloamCommand::TGloamCommand;
  void Execute() override;
};

class FGloamPushReactionCommand : public TGloamCommand<FGloamPushReactionCommand, FGloamActorCommand> {
public:
  FGloamPushReactionCommand(AActor* _TargetActor, const FVector& _Impulse, const FVector& _Location)
      : TGloamCommand(_TargetActor), mImpulse(_Impulse), mLocation(_Location) {}
  void Execute() override;

  FVector mImpulse;
  FVector mLocation;
};

// The pawn's attached components are evaluated again; when that fails the pawn falls.
class FGloamPawnAttachmentCommand : public TGloamCommand<FGloamPawnAttachmentCommand, FGloamActorCommand> {
public:
  using TGloamCommand::TGloamCommand;
  void Execute() override;
};
