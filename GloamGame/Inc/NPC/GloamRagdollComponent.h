// A pawn's ragdoll: the physics state its mesh takes, chosen among requests in four priority
// slots. The highest active slot wins; a request in a lower one waits behind it. A state machine
// ("Ragdoll HSM") carries the body from one state to the next through the mesh's force-control
// stack, the owner's physics and its collision cylinder.
#pragma once

#include "GloamPawn.h"
#include "UnName.h"
#include "UnVector.h"

class FGameStateMachine;
class UPhysicsAssetInstance;
class UPrimitiveComponent;
class URB_BodyInstance;
class USkeletalMeshComponent;
struct FGloamHitDescription;

// A ragdoll request: the blend time of its force-control change (the ragdoll behaviour writes -1.0
// once it is completed: the state's own blend), its slot (0 to 3), the body state it asks for
// (its kind), whether it is active, and the tag it answers as the current ragdoll state.
struct FGloamRagdollRequest {
  FLOAT mDuration = 0.f;
  BYTE mLayer = 0;
  BYTE mRagdollState = 0;
  BYTE mActive = 0;
  BYTE mSpare = 0;
};
DECLARE_STRUCT(FGloamRagdollRequest)

// The body kinds: 0 animated, 1 ragdoll, 2 and 3 motorized ragdoll (tight, loose), 4 motorized on
// the feet, 5 kinematic, 6 animated and unmoved; 7 (and above) the mesh's default state.
inline constexpr BYTE RAGDOLLKIND_FullAnim = 0;
inline constexpr BYTE RAGDOLLKIND_Ragdoll = 1;
inline constexpr BYTE RAGDOLLKIND_Default = 7;

class UGloamRagdollComponent;

// Drives a mesh's motorized physics (the motorized-on-feet state makes one).
struct FGloamRagdollMotorDriver {
  USkeletalMeshComponent* Mesh = nullptr;
};

// What the machine's states work on.
struct FGloamRagdollContext {
  // Tells the context from other records handed around as context words.
  static constexpr DWORD TypeTag = 0x5244484D;
  DWORD Tag = TypeTag;
  AActor* Owner = nullptr;
  USkeletalMeshComponent* Mesh = nullptr;
  UPrimitiveComponent* Collision = nullptr;
  UGloamRagdollComponent* Component = nullptr;
  FGloamRagdollRequest* Requests = nullptr;
  FGloamRagdollMotorDriver* MotorDriver = nullptr;
  UBOOL bShutdown = FALSE;
  // The request of the highest active slot (slot 0 when none is active).
  FGloamRagdollRequest* Current = nullptr;
  // The kind of the body state last entered; 7 at first and after the Off state.
  INT CurrentKind = RAGDOLLKIND_Default;
};

class UGloamRagdollComponent : public UActorComponent {
  DECLARE_CLASS(UGloamRagdollComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  enum { NumPriorities = 4 };

  // Kept from the highest active slot: its kind and slot (GLOAMPAWN_NoRagdollState: none).
  FGloamRagdollState mCurrentState;

  UGloamRagdollComponent();
  // Whether the mesh's physics is bound to the ragdoll, and the last request it was given.
  BITFIELD mbPhysicsBound : 1 = 0;
  INT mLastRequest[3] = {0, 0, 0};
  // The request held in each slot (mActive set while it holds).
  FGloamRagdollRequest mRequests[NumPriorities];
  // Set by the ragdoll behaviour when its episode is over.
  BITFIELD mbFinished : 1 = 0;
  // Bit 0 is cleared by the dead behaviour.
  DWORD mRagdollFlags = 0;
  // Bodies that collide report it during a ragdoll's first moments when this allows it.
  static UBOOL GRagdollCollisionNotify;
  // Whether a ragdoll starts with the owner's velocity.
  BITFIELD mbInheritVelocity : 1 = 1;

  // The machine and its context (made when the component is first initialised).
  NOT_REFLECTED FGameStateMachine* mRagdollHSM = nullptr;
  NOT_REFLECTED FGloamRagdollContext* mRagdollContext = nullptr;
  // The machine was found settled at its root or default state; only its own steps, its start
  // and its end move it from there, and each of them clears this.
  NOT_REFLECTED UBOOL mbMachineSettled = FALSE;

  // -- Requests ---------------------------------------------------------------------------------
  // Holds the request in its slot (a slot above 3 counts as 3), active; at or above the highest
  // active slot the machine runs at once.
  virtual void PushRagdollRequest(const FGloamRagdollRequest& _Request);
  // The slot lets go; when it was the highest active one the machine runs at once.
  virtual void PopRagdollRequest(BYTE _Slot);
  // The same, the slot emptied.
  virtual void ClearRagdollRequest(BYTE _Layer);
  const FGloamRagdollRequest& GetRagdollRequest(BYTE _Slot) const { return mRequests[Min<INT>(_Slot, NumPriorities - 1)]; }
  // The tag of the highest active slot, or of slot 0 when none is active.
  BYTE GetCurrentRagdollTag() const;
  // The highest active slot; INDEX_NONE when none is.
  INT GetHighestActiveSlot() const;
  // Keeps the state in its slot (a priority above 3 counts as 3; state 7 lets the slot go).
  virtual void SetRagdollState(const FGloamRagdollState& _State);
  BYTE GetState() const { return mCurrentState.State; }
  // The kind asked for by the highest active slot; GLOAMPAWN_NoRagdollState without one.
  BYTE GetRagdollState() const { return mCurrentState.State; }
  // The kind of the body state the machine last entered (7: the default or off).
  INT GetCurrentBodyKind() const;
  // The mesh's physics lets go of the ragdoll.
  virtual void ReleasePhysicsBinding();
  virtual void Request(INT _A, INT _B, INT _C);
  // The meshes the machine works on.
  void SetMeshes(USkeletalMeshComponent* _Mesh, UPrimitiveComponent* _Collision);
  // Slot 3 takes the default state at once.
  void ForceOff();

  // -- The bodies -------------------------------------------------------------------------------
  // A hit on the body: its push (direction times strength) at its location on the struck bone's body.
  NOT_REFLECTED INT mHitsTaken = 0;
  virtual void ApplyHit(const FGloamHitDescription& _Hit);
  // A force at a world point of the bone's body; nothing when the bone has no body.
  virtual void AddForceAtBone(FName _Bone, const FVector& _Location, const FVector& _Force);
  // The bone's body turns faster by _Torque (a change of its angular velocity).
  virtual void AddTorqueToBone(FName _Bone, const FVector& _Torque);
  // The impulse at the location as a change of the bone's body's velocity, waking it.
  void ApplyBoneImpulse(FName _Bone, const FVector& _Impulse, const FVector& _Location);
  void SetBoneVelocityChange(FName _Bone, const FVector& _Delta);
  // Point damage on its bone, radial damage on every body from the instigator outwards.
  void ApplyDamageImpulse(const FGloamHitDescription& _Damage);
  // The physics body of the owner's mesh for that bone; none without one.
  URB_BodyInstance* FindBoneBody(FName _Bone) const;
  USkeletalMeshComponent* GetOwnerMesh() const;
  UPhysicsAssetInstance* GetPhysicsAssetInstance() const;

  // The machine with the frame time.
  void Tick(FLOAT _DeltaSeconds) override;
  void BeginDestroy() override;

  // The machine and its context, once (the owner's mesh and cylinder are taken then); slot 3 lets
  // go.
  void InitializeRagdoll();
  // The machine runs once more, shutting down, and goes with its context.
  void TerminateRagdoll();
  // The machine runs once (zero time for an immediate change).
  void UpdateMachine(FLOAT _DeltaSeconds);
  // No request, the machine settled in its default state, the mesh and cylinder in place: a step
  // would change nothing.
  UBOOL IsMachineIdle() const;
  // The machine's part of that: running, not shutting down, its root with the default kind last
  // and nothing above it but the default state.
  UBOOL IsMachineSettled() const;

protected:
  void Attach() override;

private:
  // mCurrentState from the highest active slot.
  void SelectState();
};
