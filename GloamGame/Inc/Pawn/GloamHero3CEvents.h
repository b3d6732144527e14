// The 3C event kinds the hero sends (Gloam3CEvent.h), with what each carries. Three kinds, the
// ones that end what the hero was doing (tear-down, callback 40, teleport), also answer to the
// shared "interrupt" group's tag.
#pragma once

#include "Gloam3CEvent.h"
#include "UnMath.h"

class AActor;
class UAnimNotify;
class UObject;
class UPrimitiveComponent;
class USkeletalMeshComponent;
struct FBoneAtom;
struct FAnimNotifyEventRecord;
struct FPawnMoveHit;
struct FGloamHitDescription;

// A hit reached the hero, before it takes effect: handlers may change the hit (a block marks it);
// a handler that consumes it answers for the hit (mResult); one that marks it handled keeps the
// hurt reaction from playing. States see the event as const, so the answers are mutable.
class FGloam3CEvent_HitReceived : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_HitReceived, Gloam3CEvent)
  FGloamHitDescription* mHit = nullptr;
  mutable UBOOL mResult = FALSE;
  mutable UBOOL mbHandled = FALSE;
};
// The movement code's name for it (the melee block's hit event).
typedef FGloam3CEvent_HitReceived FGloam3CHitEvent;

// The hit took effect on the hero's health or focus.
class FGloam3CEvent_HitApplied : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_HitApplied, Gloam3CEvent)
  const FGloamHitDescription* mHit = nullptr;
};

class FGloam3CEvent_LoopEnd : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_LoopEnd, Gloam3CEvent)
  const FAnimNotifyEventRecord* mEvent = nullptr;
  UAnimNotify* mNotify = nullptr;
};

class FGloam3CEvent_Posture : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_Posture, Gloam3CEvent)
  // 1 to 7, or 0.
  INT mPosture = 0;
};

class FGloam3CEvent_Notify : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_Notify, Gloam3CEvent)
  const FAnimNotifyEventRecord* mEvent = nullptr;
  UAnimNotify* mNotify = nullptr;
};

class FGloam3CEvent_Bump : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_Bump, Gloam3CEvent)
  AActor* mOther = nullptr;
  UPrimitiveComponent* mOtherComponent = nullptr;
  FVector mHitNormal;
};

class FGloam3CEvent_WallHit : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_WallHit, Gloam3CEvent)
  FVector mHitNormal;
  AActor* mWall = nullptr;
  UPrimitiveComponent* mWallComponent = nullptr;
};

// The movement code's names for the bump and the wall hit (the gap jump's).
typedef FGloam3CEvent_Bump FGloamBumpEvent;
typedef FGloam3CEvent_WallHit FGloamHitWallEvent;

class FGloam3CEvent_PawnHit : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_PawnHit, Gloam3CEvent)
  FVector mHitNormal;
  AActor* mOther = nullptr;
  const FPawnMoveHit* mHit = nullptr;
};

class FGloam3CEvent_Landed : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_Landed, Gloam3CEvent)
  FVector mHitNormal;
  FVector mLocation;
  AActor* mFloor = nullptr;
  UPrimitiveComponent* mFloorComponent = nullptr;
  INT mValue = 0;
};

class FGloam3CEvent_RagdollRequest : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_RagdollRequest, Gloam3CEvent)
  INT mWords[3] = {0, 0, 0};
};

class FGloam3CEvent_EngineNotification : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_EngineNotification, Gloam3CEvent)
  INT mWord = 0;
  FLOAT mValue = 0.f;
};

class FGloam3CEvent_MeshNotification : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_MeshNotification, Gloam3CEvent)
  USkeletalMeshComponent* mMesh = nullptr;
  FLOAT mValue = 0.f;
};

// Sent every tick after the hero's physics step.
class FGloam3CEvent_MovementTick : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_MovementTick, Gloam3CEvent)
  FLOAT mDeltaTime = 0.f;
};
typedef FGloam3CEvent_MovementTick FGloamPostPhysicsEvent;

// A custom action of the hero ended (its kind and the action).
class FGloam3CEvent_CustomActionEnded : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_CustomActionEnded, Gloam3CEvent)
  UObject* mAction = nullptr;
  BYTE mKind = 0;
};

// The mesh's root motion was extracted (the mesh, two words and a value as the mesh gives them),
// with the frame's root-motion delta, which handlers may rewrite, and the time step.
class FGloam3CEvent_RootMotion : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_RootMotion, Gloam3CEvent)
  USkeletalMeshComponent* mMesh = nullptr;
  INT mA = 0;
  INT mB = 0;
  FLOAT mValue = 0.f;
  FBoneAtom* mDelta = nullptr;
  FLOAT mDeltaTime = 0.f;
};

// A custom animation node's event (its sequence's event record and the node).
class FGloam3CEvent_CustomAnimNode : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_CustomAnimNode, Gloam3CEvent)
  const FAnimNotifyEventRecord* mEvent = nullptr;
  INT mNodeIndex = 0;
};

// The kinds below carry one int, 1 as the hero sends them.
class FGloam3CEvent_PreLoad : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_PreLoad, Gloam3CEvent)
  INT mValue = 1;
};

class FGloam3CEvent_Callback56 : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_Callback56, Gloam3CEvent)
  INT mValue = 1;
};

// The interrupt group: no event of this kind itself is sent.
class FGloam3CEvent_Interrupt : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_Interrupt, Gloam3CEvent)
  INT mValue = 1;
};

class FGloam3CEvent_TearDown : public FGloam3CEvent_Interrupt {
public:
  DECLARE_3C_EVENT_GROUP_MEMBER(FGloam3CEvent_TearDown, FGloam3CEvent_Interrupt)
};

class FGloam3CEvent_Callback40 : public FGloam3CEvent_Interrupt {
public:
  DECLARE_3C_EVENT_GROUP_MEMBER(FGloam3CEvent_Callback40, FGloam3CEvent_Interrupt)
};

class FGloam3CEvent_Teleport : public FGloam3CEvent_Interrupt {
public:
  DECLARE_3C_EVENT_GROUP_MEMBER(FGloam3CEvent_Teleport, FGloam3CEvent_Interrupt)
};

// An NPC must open the door the hero peeks through: the peek ends.
class FGloam3CEvent_PeekInterruption : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_PeekInterruption, Gloam3CEvent)
  AActor* mDoor = nullptr;
};

class AGloamProjectile;
// The bow shoots its nocked arrow.
class FGloam3CEvent_ArrowFired : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_ArrowFired, Gloam3CEvent)
  AGloamProjectile* mArrow = nullptr;
};
