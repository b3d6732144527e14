// The two physical reactions a hit can start on a prop: the physics mover, which throws the prop's
// body with an impulse and lets it settle, and the monostatic reaction, which rocks a prop in place
// and brings it back. Each is a component of the prop's actor for one of its meshes, made on the
// first reaction and kept for the next.
#pragma once

#include "UnComponent.h"
#include "UnObjBase.h"
#include "UnVector.h"

class AActor;
class UPrimitiveComponent;

// What the mover is handed: the push and where it lands.
struct FGloamImpulseRecord {
  FVector mImpulse;
  FVector mLocation;
  // Where the push ends up on the body once it moved (the mover's).
  FVector mBodyLocation;
};
DECLARE_STRUCT(FGloamImpulseRecord)

// A zero push with both locations at the origin.
void InitImpulseRecord(FGloamImpulseRecord& _Record);

// The mover's state: moving from the push until its body settles.
enum : BYTE {
  PHYSICSMOVER_Idle = 0,
  PHYSICSMOVER_Moving = 1,
  PHYSICSMOVER_Finished = 2,
};

class UGloamPhysicsMeshMoverComponent : public UActorComponent {
  DECLARE_CLASS(UGloamPhysicsMeshMoverComponent, UActorComponent, 0, GloamGame)

public:
  // The mesh whose body it moves.
  UPrimitiveComponent* mMesh = nullptr;
  FGloamImpulseRecord mImpulse;
  NOT_REFLECTED BYTE mState = PHYSICSMOVER_Idle;

  // Stores the record; activates (the push goes to the body) when its mesh is attached and has a
  // physics body.
  void ApplyImpulse(const FGloamImpulseRecord& _Impulse);
  void Stop();
  // Given and settled, or never started.
  UBOOL IsFinished() const { return mState != PHYSICSMOVER_Moving; }
  // A moving body that has gone to sleep has settled.
  void Tick(FLOAT _DeltaSeconds) override;
};

// The actor's mover for the mesh (the first of its components that moves that mesh); null without
// a mesh. Made and attached to the actor when asked.
UGloamPhysicsMeshMoverComponent* FindOrCreatePhysicsMover(AActor* _Actor, UPrimitiveComponent* _Mesh, UBOOL _bCreate);

class UGloamMonostaticMeshComponent : public UActorComponent {
  DECLARE_CLASS(UGloamMonostaticMeshComponent, UActorComponent, 0, GloamGame)

public:
  UPrimitiveComponent* mMesh = nullptr;
  // The push it runs, and for how long a push rocks the mesh.
  FVector mImpulse;
  FVector mLocation;
  FLOAT mPushDuration = 1.f;
  NOT_REFLECTED FLOAT mPushTime = 0.f;
  NOT_REFLECTED UBOOL mbPushing = FALSE;

  // Starts the push when the component is attached and the impulse is not zero.
  void Push(const FVector& _Impulse, const FVector& _Location);
  // Ends a running push.
  void Stop();
  UBOOL IsFinished() const { return !mbPushing; }
  void Tick(FLOAT _DeltaSeconds) override;
};

// The actor's monostatic component for the mesh; made and attached when asked.
UGloamMonostaticMeshComponent* FindOrCreateMonostaticComponent(AActor* _Actor, UPrimitiveComponent* _Mesh, UBOOL _bCreate);

// The physical reactions, the hit areas and the element areas.
void RegisterSmartObjectReactionNatives(FNativePackageContents& P);
