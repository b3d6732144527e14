// A skeletal mesh's HumanIK chain: the kit's character made from the mesh's bones, the chain's
// root node, and the per-update work that runs the chain on the pose.
//
// Each bone is a node of the character. A binding names the bone a body effector reaches with
// and, for a limb, the limb's root and middle bones; without them the effector moves and turns
// its bone with everything below it. Each update, on the game thread, the chain is ticked, the
// record is filled from the pose (every effector where its bone is, with no reach), the chain
// writes effectors, the kit solves, and the solved bones go back onto the pose.
#pragma once

#include "UnArray.h"
#include "UnBoneAtom.h"
#include "UnName.h"

struct HIKCharacter;
struct HIKCharacterState;
struct HIKEffectorSetState;
class UAnimNodeHumanIKBase;
class USkeletalMeshComponent;

struct FHumanIKBoneBinding {
  INT EffectorId = 0;
  FName Bone;
  // Both None: the effector moves and turns Bone itself.
  FName LimbRoot;
  FName LimbMid;
};

class FSkeletalMeshHumanIK {
public:
  FSkeletalMeshHumanIK() = default;
  ~FSkeletalMeshHumanIK();
  FSkeletalMeshHumanIK(const FSkeletalMeshHumanIK&) = delete;
  FSkeletalMeshHumanIK& operator=(const FSkeletalMeshHumanIK&) = delete;

  // FALSE, keeping nothing, without a mesh or root, or when a binding's bones are missing or a
  // limb's bones do not hang from each other.
  UBOOL Init(USkeletalMeshComponent& Mesh, UAnimNodeHumanIKBase* Root, const TArray<FHumanIKBoneBinding>& Bindings);
  void Release();
  UAnimNodeHumanIKBase* GetRoot() const { return Root; }

  // Runs the chain on the mesh's local atoms.
  void Update(USkeletalMeshComponent& Mesh, FLOAT DeltaSeconds);

private:
  HIKCharacter* Character = nullptr;
  HIKCharacterState* State = nullptr;
  HIKEffectorSetState* Effectors = nullptr;
  UAnimNodeHumanIKBase* Root = nullptr;
  // Per binding: the effector and its bone.
  TArray<INT> EffectorIds;
  TArray<INT> EffectorBones;
  TArray<FBoneAtom> Space;
  UBOOL bStarted = FALSE;
};
