/*
 * Keeps a weapon selection through checkpoints and copies it, the inventory counts of the listed
 * items and two state values into transient fields that a refresh rewrites together.
 */
#include "GloamEquipment.h"

#include "UnArchive.h"
#include "GloamInventorySystem.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamEquipment) {
  PROPERTY(mSelectedWeapon);
  PROPERTY(mRefreshCount, CPF_Transient);
  PROPERTY(mHUDItems);
  PROPERTY(mHUDCounts, CPF_Transient);
  PROPERTY(mHUDSelection, CPF_Transient);
  PROPERTY(mHUDHealthState, CPF_Transient);
  PROPERTY(mHUDFocusState, CPF_Transient);
}

void UGloamEquipment::RefreshHUD(const UGloamInventorySystem* _Inventory, INT _HealthState, INT _FocusState) {
  mHUDCounts.Empty();
  for (FName Item : mHUDItems) mHUDCounts.AddItem(_Inventory ? _Inventory->GetItemCount(Item) : 0);
  mHUDSelection = mSelectedWeapon;
  mHUDHealthState = _HealthState;
  mHUDFocusState = _FocusState;
}

void UGloamEquipment::CheckpointWrite(FArchive& Ar) { Ar << mSelectedWeapon; }

void UGloamEquipment::CheckpointRead(FArchive& Ar) {
  // Starts as the current weapon and is committed only after the error test, so a failed read
  // leaves the selection unchanged.
  INT Selected = mSelectedWeapon;
  Ar << Selected;
  if (!Ar.IsError()) mSelectedWeapon = Selected;
}
