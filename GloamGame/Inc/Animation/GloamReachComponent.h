// The reach component: a pawn's quick way to its inverse-kinematics nodes (vertical-navigation
// reach, look-at, hands reach, feet on floor) without searching the tree each time. Script forces
// them on or off, attaches the reach targets, and switches any pawn's feet planting.
#pragma once

#include "UnComponent.h"

class AActor;
class APawn;
class UAnimNode;
class UAnimNodeHumanIKBase;
class UGloamAnimNodeHIKBaseReach;
class UGloamAnimNodeHIKFeetOnFloor;
class UGloamAnimNodeHIKLookAt;
class UGloamAnimNodeHIKReachVNav;
class USkeletalMeshComponent;

// Which nodes script holds forced on.
enum : DWORD {
  REACHOVR_VNav = 1u << 0,
  REACHOVR_LookAt = 1u << 1,
  REACHOVR_Hands = 1u << 2,
  REACHOVR_Feet = 1u << 3,
};

class UGloamReachComponent : public UActorComponent {
  DECLARE_CLASS(UGloamReachComponent, UActorComponent, 0, GloamGame)

public:
  UGloamAnimNodeHIKReachVNav* mVNavReachNode = nullptr;
  UGloamAnimNodeHIKLookAt* mLookAtNode = nullptr;
  // The reach node named "Hands Reach".
  UGloamAnimNodeHIKBaseReach* mHandsReachNode = nullptr;
  UGloamAnimNodeHIKFeetOnFloor* mFeetOnFloorNode = nullptr;
  DWORD mActiveOverrides = 0;

  virtual void ActivateNPCFeetLock(APawn* _Pawn);
  virtual void DeactivateNPCFeetLock(APawn* _Pawn);
  virtual void DebugFeetPlanting(APawn* _Pawn);
  // Script passes the entry (0 left wrist to 3 right foot) and a bone; FALSE, changing nothing,
  // when the entry or the bone is not there.
  virtual UBOOL SetEffectorInWorld(INT _EntryIndex);
  virtual UBOOL SetEffectorLocalToBone(INT _EntryIndex, INT _BoneIndex);
  virtual UBOOL SetEffectorLocalToModel(INT _EntryIndex, AActor* _Actor);
  // The pawn calls it once its animation tree is set up, and again when it is rebuilt.
  virtual void CacheAnimNodes(const TArray<UAnimNode*>& _Nodes);
  // The same over the mesh's HumanIK chain.
  void CacheAnimNodesFromMesh(USkeletalMeshComponent* _Mesh);

  void ToggleLookAtActiveOverride();
  void ToggleVNavActiveOverride();
  void ToggleHandsActiveOverride();
  void ToggleFeetActiveOverride();

  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  // The mesh's HumanIK chain, its nodes from the root down (what CacheAnimNodes takes).
  static void GatherHumanIKNodes(USkeletalMeshComponent* _Mesh, TArray<UAnimNode*>& _OutNodes);

private:
  void Toggle(DWORD _Bit, UAnimNodeHumanIKBase* _Node);
};
