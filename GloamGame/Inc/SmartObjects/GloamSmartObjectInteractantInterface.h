// What smart objects ask of the pawns that use them: their kind, the objects they pick up and put
// back, the animation they hand over to the smart object (control mode, sub-trees and their sets,
// the animation blackboards), and their hands' sockets. A pawn that leaves an operation alone
// reports it as not implemented (an error, not the end of the game: NPCs leave most of them) and
// answers a neutral value.
#pragma once

#include "UnInterface.h"
#include "UnObjBase.h"
#include "UnName.h"

class AActor;
class AGloamSmartObject;
struct FGloamHitDescription;
class FAnimBlackboard;
class UAnimSet;
class UAnimTree;

// What an interactant is to a smart object; the same numbers pick the approach waypoints of its
// meshes (0 "WaypointPlayer", 1 "WaypointNPC").
enum InteractantType : BYTE {
  IT_Player = 0,
  IT_NPC = 1,
  IT_Kismet = 2,
  IT_Ghost = 3,
  // The smart-object system itself (an interactant that does not say, and the system's own events).
  IT_SmartObjectSystem = 4,
};
DECLARE_ENUM(InteractantType)

class UGloamSmartObjectInteractantInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamSmartObjectInteractantInterface, UInterface, GloamGame, IGloamSmartObjectInteractant)
};

class IGloamSmartObjectInteractant {
  DECLARE_NATIVE_INTERFACE(IGloamSmartObjectInteractant, UGloamSmartObjectInteractantInterface)

  // Callers reach the operations through the table: their order is binding.
  // What it is to a smart object (InteractantType).
  virtual BYTE GetInteractantType()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::GetInteractantType, PVS_Error, return IT_SmartObjectSystem;)
  virtual UBOOL CanPickUpObject(AActor* /*_Object*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::CanPickUpObject, PVS_Error, return TRUE;)
  virtual void OnPickUpObject(AActor* /*_Object*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::OnPickUpObject, PVS_Error, )
  virtual void OnPutBackObject(AActor* /*_Object*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::OnPutBackObject, PVS_Error, )
  virtual AActor* RetrieveObjectToPutBack()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::RetrieveObjectToPutBack, PVS_Error, return nullptr;)
  virtual void OnDropObject(AActor* /*_Object*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::OnDropObject, PVS_Error, )
  virtual void SetAnimationControlMode(BYTE /*_Mode*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::SetAnimationControlMode, PVS_Error, )
  // A tree in a sub-tree slot (none clears it).
  virtual void SetSubAnimTree(UAnimTree* /*_Tree*/, INT /*_Slot*/, UBOOL /*_bFlag*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::SetSubAnimTree, PVS_Error, )
  virtual void AddSubAnimTreeAnimSet(UAnimSet* /*_Set*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::AddSubAnimTreeAnimSet, PVS_Error, )
  virtual void RemoveSubAnimTreeAnimSet(UAnimSet* /*_Set*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::RemoveSubAnimTreeAnimSet, PVS_Error, )
  virtual void UseDefaultAimOffsetAnimation(UBOOL /*_bUse*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::UseDefaultAimOffsetAnimation, PVS_Error, )
  virtual void ForceSOAnimationCleanUp()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::ForceSOAnimationCleanUp, PVS_Error, )
  virtual FName GetSOSubtreeBlackboardKey(INT /*_Index*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::GetSOSubtreeBlackboardKey, PVS_Error, return NAME_None;)
  virtual FName GetLeftHandSocketName()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::GetLeftHandSocketName, PVS_Error, return NAME_None;)
  virtual FName GetRightHandSocketName()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::GetRightHandSocketName, PVS_Error, return NAME_None;)
  virtual FAnimBlackboard* GetAnimationInputBlackboard()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::GetAnimationInputBlackboard, PVS_Error, return nullptr;)
  virtual FAnimBlackboard* GetAnimationOutputBlackboard()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::GetAnimationOutputBlackboard, PVS_Error, return nullptr;)
  virtual UBOOL IsInteracting()
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::IsInteracting, PVS_Error, return FALSE;)
  virtual AGloamSmartObject* GetInteractingSmartObject() const
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::GetInteractingSmartObject, PVS_Error, return nullptr;)
  // TRUE when it handles a hit that one of its held objects received.
  virtual UBOOL OnChildHitReceived(const FGloamHitDescription& /*_Hit*/)
      PURE_VIRTUAL_SEVERITY(UGloamSmartObjectInteractantInterface::OnChildHitReceived, PVS_Error, return FALSE;)
};
