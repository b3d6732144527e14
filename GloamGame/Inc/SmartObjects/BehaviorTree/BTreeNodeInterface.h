// What the tree editor asks of a behaviour-tree node: its children and their slots, the classes it
// takes where, how it is shown, and the edits it accepts. A node class answers what it supplies;
// the rest reports itself as not implemented and answers a neutral value.
#pragma once

#include "UnArray.h"
#include "UnInterface.h"
#include "UnString.h"

class UClass;

class UBTreeNodeInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UBTreeNodeInterface, UInterface, GloamGame, IBTreeNodeInterface)
};

class IBTreeNodeInterface {
  DECLARE_NATIVE_INTERFACE(IBTreeNodeInterface, UBTreeNodeInterface)

  // The node object behind the interface.
  virtual UObject* GetBTreeNodeObject() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::GetBTreeNodeObject, PVS_Error, return nullptr;)

  // _Index -1 appends to a list; _SlotName says which slot ("Child", "Event", "Default", ...).
  virtual UBOOL BTI_AddNode(UObject* /*_Node*/, INT /*_Index*/, const FString& /*_SlotName*/)
      PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_AddNode, PVS_Error, return FALSE;)
  virtual UBOOL BTI_RemoveNode(INT /*_Index*/) PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_RemoveNode, PVS_Error, return FALSE;)
  virtual UBOOL BTI_IsExternNode() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_IsExternNode, PVS_Error, return FALSE;)
  virtual UBOOL BTI_CanSupportExternTree()
      PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_CanSupportExternTree, PVS_Error, return FALSE;)
  virtual FString BTI_GetIconExtern() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetIconExtern, PVS_Error, return FString();)
  virtual FString BTI_GetIconExpand() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetIconExpand, PVS_Error, return FString();)
  virtual FString BTI_GetIconCollapsed() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetIconCollapsed, PVS_Error, return FString();)
  virtual FString BTI_GetBTreeNodeName(UObject* /*_Parent*/)
      PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetBTreeNodeName, PVS_Error, return FString();)
  virtual FString BTI_GetBTreeNodeToolTip(UObject* /*_Parent*/)
      PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetBTreeNodeToolTip, PVS_Error, return FString();)
  virtual INT BTI_GetChildCount() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetChildCount, PVS_Error, return 0;)
  virtual UObject* BTI_GetChild(INT /*_Index*/) PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetChild, PVS_Error, return nullptr;)
  virtual void BTI_GetChildClass(TArray<UClass*>& /*_OutClasses*/) PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetChildClass, PVS_Error, )
  virtual void BTI_GetExternChildClass(TArray<UClass*>& /*_OutClasses*/)
      PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetExternChildClass, PVS_Error, )
  virtual UObject* BTI_GetExternObject() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetExternObject, PVS_Error, return nullptr;)
  virtual void BTI_GetChildClassMetaData(UClass* /*_Class*/, TArray<FString>& /*_OutSlotNames*/)
      PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetChildClassMetaData, PVS_Error, )
  virtual void BTI_GetExternChildClassMetaData(UClass* /*_Class*/, TArray<FString>& /*_OutSlotNames*/)
      PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetExternChildClassMetaData, PVS_Error, )
  virtual void BTI_GetMetaData(TArray<FString>& /*_OutMetaData*/) PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetMetaData, PVS_Error, )
  virtual UBOOL BTI_CanMoveChildNode(UObject* /*_Child*/)
      PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_CanMoveChildNode, PVS_Error, return FALSE;)
  virtual UBOOL BTI_MoveChildNodeUp(UObject* /*_Child*/)
      PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_MoveChildNodeUp, PVS_Error, return FALSE;)
  virtual UBOOL BTI_MoveChildNodeDown(UObject* /*_Child*/)
      PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_MoveChildNodeDown, PVS_Error, return FALSE;)
  virtual UBOOL BTI_DragAndDropNode(UObject* /*_Dragged*/, UObject* /*_SourceParent*/, INT /*_SourceIndex*/, UObject* /*_DropTarget*/)
      PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_DragAndDropNode, PVS_Error, return FALSE;)
  virtual UBOOL BTI_CanRemove() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_CanRemove, PVS_Error, return FALSE;)
  virtual UBOOL BTI_CanRemoveKeepChild() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_CanRemoveKeepChild, PVS_Error, return FALSE;)
  virtual UBOOL BTI_CanBeDragged() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_CanBeDragged, PVS_Error, return FALSE;)
  virtual UBOOL BTI_CanAcceptDrop() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_CanAcceptDrop, PVS_Error, return FALSE;)
  virtual UBOOL BTI_CanBeCopied() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_CanBeCopied, PVS_Error, return FALSE;)
  virtual UBOOL BTI_PasteNode(UObject* /*_Pasted*/, UObject* /*_Target*/)
      PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_PasteNode, PVS_Error, return FALSE;)
  virtual FString BTI_GetCategory() PURE_VIRTUAL_SEVERITY(UBTreeNodeInterface::BTI_GetCategory, PVS_Error, return FString();)
};
