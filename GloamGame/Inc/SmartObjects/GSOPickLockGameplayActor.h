// The lock-picking view's actor and the listeners through which the lock-picking logic follows its
// animations: every animation event the actor receives goes to each listener, in registration
// order, as a call of the listener's delegate with the listener's context and payload.
#pragma once

#include "GSOPrefabActor.h"
#include "UnMatrix.h"
#include "UnScript.h"

class USkeletalMeshComponent;

// The tumbler meshes the actor carries: a lock picked in this view has at most this many tumblers.
inline constexpr INT PICKLOCKVISUAL_TumblerMeshes = 7;

class UGloamSmartObjectAnimListener : public UObject {
  DECLARE_CLASS(UGloamSmartObjectAnimListener, UObject, 0, GloamGame)

public:
  // Handed back with each event: the logic keeps its smart object and its own record here.
  UObject* ListenerContext = nullptr;
  UObject* ListenerPayload = nullptr;
  // The logic binds it to itself and "OnPicklockVisualActorAnimEnd".
  SCRIPT_DELEGATE(void, OnAnimationEvent,
                  (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Context, UObject* _Payload))

  // Whether its calls still reach anyone: an unbound delegate is only skipped, one whose object
  // has gone is not.
  UBOOL IsDelegateObjectGone() const;
};

class AGSOPickLockGameplayActor : public AGSOPrefabActor {
  DECLARE_CLASS(AGSOPickLockGameplayActor, AGSOPrefabActor, CLASS_Config, GloamGame)

public:
  // In registration order; the same listener may stand twice.
  TArray<UGloamSmartObjectAnimListener*> AnimListeners;

  // The lock body with the pick, the tumblers in their row and the end of the row, made with the
  // actor ("MainMesh", "TumblerMesh0" to "TumblerMesh6", "EndMesh"); content gives them their
  // meshes. The main and end meshes are the actor's components from the start; a tumbler joins
  // when the lock-picking places it.
  USkeletalMeshComponent* mMainMesh = nullptr;
  USkeletalMeshComponent* mTumblerMeshes[PICKLOCKVISUAL_TumblerMeshes] = {};
  USkeletalMeshComponent* mEndMesh = nullptr;

  // A null listener is ignored.
  void AddAnimListener(UGloamSmartObjectAnimListener* _Listener);
  // Takes out every registration of the listener.
  void RemoveAnimListener(UGloamSmartObjectAnimListener* _Listener);

  AGSOPickLockGameplayActor();

  // Null past the seventh tumbler or for one without a skeletal mesh.
  USkeletalMeshComponent* GetTumblerMesh(INT _Index) const;

  // The lock's frame is the actor's own space: a mesh's bones and sockets combined with the mesh's
  // placement on the actor (its translation, rotation and scale), in the mesh's current pose.
  static FMatrix GetMeshToLock(const USkeletalMeshComponent* _Mesh);
  // FALSE, leaving the output, for a missing mesh or bone.
  static UBOOL GetBoneLocationInLock(const USkeletalMeshComponent* _Mesh, INT _BoneIndex, FVector& _OutLocation);
  static UBOOL GetBoneLocationInLock(const USkeletalMeshComponent* _Mesh, FName _BoneName, FVector& _OutLocation);
  // The mesh's socket on its bone (following the pose), else its recorded socket transform; FALSE,
  // leaving the outputs, when it has neither.
  static UBOOL GetSocketTransformInLock(const USkeletalMeshComponent* _Mesh, FName _SocketName, FMatrix& _OutTransform);
  static UBOOL GetSocketLocationInLock(const USkeletalMeshComponent* _Mesh, FName _SocketName, FVector& _OutLocation);
  // Puts the mesh on the actor where the main mesh's socket is (translation, rotation and 3D
  // scale); FALSE, leaving it where it is, when the socket is missing.
  UBOOL PlaceAtMainMeshSocket(USkeletalMeshComponent* _Mesh, FName _SocketName) const;
  // Animation variables by name, made when missing, on the main mesh and/or each tumbler mesh
  // that exists.
  void SetMeshesAnimVariable(FName _Name, FLOAT _Value, UBOOL _bMain, UBOOL _bTumblers) const;
  void SetMeshesAnimVariableInt(FName _Name, INT _Value, UBOOL _bMain, UBOOL _bTumblers) const;
  // Listeners that have gone, or whose delegate object has, are dropped on the way.
  void HandleAnimationEvent(const FAnimNotifyEventRecord& _Event, UAnimNotify_AnimationEvent* _Notify) override;
};
