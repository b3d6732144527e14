/*
 * Finds the HumanIK nodes of a mesh and gives gameplay a handle on them: switching look-at, reach
 * and feet nodes on or off, and setting the space in which a reach entry is held.
 * GatherHumanIKNodes flattens the node tree and CacheAnimNodes picks nodes from that list, so
 * caching must come before toggles or effector calls can reach a node. The feet lock and feet
 * debug calls bypass the cache and search the loaded feet nodes by pawn. The override bits record
 * what was toggled, apart from the nodes themselves.
 */
#include "GloamReachComponent.h"

#include "GloamAnimNodeHIKFeetOnFloor.h"
#include "GloamAnimNodeHIKLookAt.h"
#include "GloamAnimNodeHIKReach.h"
#include "UnPawn.h"
#include "UnSkeletalMeshComponent.h"
#include "UnSkeletalMeshHumanIK.h"
#include "UnClassBuilder.h"

namespace {

const TCHAR* const GHandsReachName = TEXT("Hands Reach");

// At once: controllers blend with no time, a plain node takes the weight.
void SetNodeActive(UAnimNodeHumanIKBase* _Node, UBOOL _bActive) {
  if (!_Node) return;
  if (UAnimNodeHumanIKController* Controller = Cast<UAnimNodeHumanIKController>(_Node)) {
    if (_bActive) {
      Controller->BlendIn(0.f);
    } else {
      Controller->BlendOut(0.f);
    }
  } else {
    _Node->NodeWeight = _bActive ? 1.f : 0.f;
  }
}

UBOOL IsNodeOf(const UGloamAnimNodeHIKFeetOnFloor* _Node, const APawn* _Pawn) {
  // A null pawn matches no node, and neither does a node that has no component yet.
  return _Pawn && _Node->SkelComponent && _Node->SkelComponent->Owner == _Pawn;
}

template <class F> void ForEachFeetNode(F&& _Fn) {
  for (TObjectIterator<UGloamAnimNodeHIKFeetOnFloor> It; It; ++It) {
    // The iterator also returns template objects, which belong to no running tree and must not be
    // blended.
    if (It->IsTemplate()) continue;
    _Fn(**It);
  }
}

}  // namespace

// The first fitting node in list order wins. The reach and look pointers are cleared up front, so
// nodes of an earlier tree do not linger when the new one lacks them.
void UGloamReachComponent::CacheAnimNodes(const TArray<UAnimNode*>& _Nodes) {
  mVNavReachNode = nullptr;
  mLookAtNode = nullptr;
  mHandsReachNode = nullptr;
  const FName HandsReachName(GHandsReachName);
  for (UAnimNode* Node : _Nodes) {
    if (mVNavReachNode && mLookAtNode && mHandsReachNode) break;
    if (!Node) continue;
    if (!mVNavReachNode) mVNavReachNode = Cast<UGloamAnimNodeHIKReachVNav>(Node);
    if (!mLookAtNode) {
      mLookAtNode = Cast<UGloamAnimNodeHIKLookAt>(Node);
      if (mLookAtNode) {
        // A fresh tree starts its look from rest.
        mLookAtNode->mHeadRotation = mLookAtNode->mChestRotation = FQuat::Identity;
        mLookAtNode->mHeadRotator = FRotator();
        mLookAtNode->mHeadAngularVelocity = mLookAtNode->mChestAngularVelocity = FVector();
        mLookAtNode->mChestWeight = mLookAtNode->mArmsWeight = 0.f;
      }
    }
    // Picked by name as well as class, because the VNav reach node is a base reach node too and
    // the class alone would not tell them apart.
    if (!mHandsReachNode && Node->NodeName == HandsReachName) mHandsReachNode = Cast<UGloamAnimNodeHIKBaseReach>(Node);
    if (!mFeetOnFloorNode) mFeetOnFloorNode = Cast<UGloamAnimNodeHIKFeetOnFloor>(Node);
  }
}

void UGloamReachComponent::GatherHumanIKNodes(USkeletalMeshComponent* _Mesh, TArray<UAnimNode*>& _OutNodes) {
  // Emptied before the checks, so a mesh without HumanIK yields an empty list and not the caller's
  // old contents.
  _OutNodes.Empty();
  FSkeletalMeshHumanIK* HumanIK = _Mesh ? _Mesh->GetHumanIK() : nullptr;
  if (!HumanIK || !HumanIK->GetRoot()) return;
  // The output list is also the work queue: the loop reads its length afresh as children are
  // added. A root with two blends that share one leaf gives four entries, and the same lookup ends
  // a cycle.
  _OutNodes.AddItem(HumanIK->GetRoot());
  // Breadth first; a node reached twice (shared by two parents) is listed once.
  for (INT i = 0; i < _OutNodes.Num(); ++i) {
    const UAnimNodeBlendBase* Blend = Cast<UAnimNodeBlendBase>(_OutNodes[i]);
    if (!Blend) continue;
    for (const FAnimBlendChild& Child : Blend->Children) {
      if (Child.Anim && _OutNodes.FindItemIndex(Child.Anim) == INDEX_NONE) _OutNodes.AddItem(Child.Anim);
    }
  }
}

// A null mesh leads to an empty list, which drops the cached reach and look nodes.
void UGloamReachComponent::CacheAnimNodesFromMesh(USkeletalMeshComponent* _Mesh) {
  TArray<UAnimNode*> Nodes;
  GatherHumanIKNodes(_Mesh, Nodes);
  CacheAnimNodes(Nodes);
}

// The bit decides the direction, not the node's present weight. With a null node the bit still
// flips, so a second call returns it to where it was.
void UGloamReachComponent::Toggle(DWORD _Bit, UAnimNodeHumanIKBase* _Node) {
  if (mActiveOverrides & _Bit) {
    mActiveOverrides &= ~_Bit;
    SetNodeActive(_Node, FALSE);
  } else {
    SetNodeActive(_Node, TRUE);
    mActiveOverrides |= _Bit;
  }
}

void UGloamReachComponent::ToggleLookAtActiveOverride() { Toggle(REACHOVR_LookAt, mLookAtNode); }
void UGloamReachComponent::ToggleVNavActiveOverride() { Toggle(REACHOVR_VNav, mVNavReachNode); }
void UGloamReachComponent::ToggleHandsActiveOverride() { Toggle(REACHOVR_Hands, mHandsReachNode); }
void UGloamReachComponent::ToggleFeetActiveOverride() { Toggle(REACHOVR_Feet, mFeetOnFloorNode); }

void UGloamReachComponent::ActivateNPCFeetLock(APawn* _Pawn) {
  ForEachFeetNode([&](UGloamAnimNodeHIKFeetOnFloor& Node) {
    if (IsNodeOf(&Node, _Pawn)) Node.BlendIn(0.f);
  });
}

void UGloamReachComponent::DeactivateNPCFeetLock(APawn* _Pawn) {
  ForEachFeetNode([&](UGloamAnimNodeHIKFeetOnFloor& Node) {
    if (IsNodeOf(&Node, _Pawn)) Node.BlendOut(0.f);
  });
}

// Flips the debug bits on the pawn's nodes and clears them on all others, so the display follows
// one pawn at a time. Calling again for the same pawn turns it off, and a null pawn clears it
// everywhere.
void UGloamReachComponent::DebugFeetPlanting(APawn* _Pawn) {
  constexpr DWORD DebugBits = HIKFEET_DebugA | HIKFEET_DebugB;
  ForEachFeetNode([&](UGloamAnimNodeHIKFeetOnFloor& Node) {
    if (IsNodeOf(&Node, _Pawn)) {
      Node.mFeetFlags ^= DebugBits;
    } else {
      Node.mFeetFlags &= ~DebugBits;
    }
  });
}

// The entry is set on both reach nodes where it is valid, and success means at least one took it.
// An index outside the entry range fails before any node is asked.
UBOOL UGloamReachComponent::SetEffectorInWorld(INT _EntryIndex) {
  if (_EntryIndex < 0 || _EntryIndex >= HIKREACH_EntryCount) return FALSE;
  UBOOL bDone = FALSE;
  for (UGloamAnimNodeHIKBaseReach* Node : {static_cast<UGloamAnimNodeHIKBaseReach*>(mVNavReachNode), mHandsReachNode}) {
    if (Node && Node->IsValidReachEntry(_EntryIndex)) {
      Node->SetReachEntryInWorld(_EntryIndex);
      bDone = TRUE;
    }
  }
  return bDone;
}

// Here each node judges the entry and bone itself and reports back; one refusal does not keep the
// other from being set.
UBOOL UGloamReachComponent::SetEffectorLocalToBone(INT _EntryIndex, INT _BoneIndex) {
  if (_EntryIndex < 0 || _EntryIndex >= HIKREACH_EntryCount) return FALSE;
  UBOOL bDone = FALSE;
  for (UGloamAnimNodeHIKBaseReach* Node : {static_cast<UGloamAnimNodeHIKBaseReach*>(mVNavReachNode), mHandsReachNode}) {
    if (Node && Node->SetReachEntryLocalToBone(_EntryIndex, _BoneIndex)) bDone = TRUE;
  }
  return bDone;
}

UBOOL UGloamReachComponent::SetEffectorLocalToModel(INT _EntryIndex, AActor* _Actor) {
  if (_EntryIndex < 0 || _EntryIndex >= HIKREACH_EntryCount) return FALSE;
  UBOOL bDone = FALSE;
  for (UGloamAnimNodeHIKBaseReach* Node : {static_cast<UGloamAnimNodeHIKBaseReach*>(mVNavReachNode), mHandsReachNode}) {
    if (Node && Node->SetReachEntryLocalToActor(_EntryIndex, _Actor)) bDone = TRUE;
  }
  return bDone;
}

// Reports the cached nodes to the garbage collector, so that they are not freed while this
// component still points at them.
void UGloamReachComponent::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (UObject* Node : {static_cast<UObject*>(mVNavReachNode), static_cast<UObject*>(mLookAtNode),
                        static_cast<UObject*>(mHandsReachNode), static_cast<UObject*>(mFeetOnFloorNode)}) {
    if (Node) _Objects.AddItem(Node);
  }
}

// All fields are transient: they describe the running tree and have to be filled again by caching
// after a load.
IMPLEMENT_CLASS(UGloamReachComponent) {
  PROPERTY(mVNavReachNode, CPF_Transient);
  PROPERTY(mLookAtNode, CPF_Transient);
  PROPERTY(mHandsReachNode, CPF_Transient);
  PROPERTY(mFeetOnFloorNode, CPF_Transient);
  PROPERTY_INT(mActiveOverrides, CPF_Transient);
}
