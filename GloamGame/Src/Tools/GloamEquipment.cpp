#include "GloamEquipment.h"

#include "UnArchive.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamEquipment) {
  PROPERTY(mSelectedWeapon);
  PROPERTY(mRefreshCount, CPF_Transient);
  PROPERTY(mTrackedItems, CPF_Edit);
}

void UGloamEquipment::CheckpointWrite(FArchive& Ar) { Ar << mSelectedWeapon; }

void UGloamEquipment::CheckpointRead(FArchive& Ar) {
  INT Selected = mSelectedWeapon;
  Ar << Selected;
  if (!Ar.IsError()) mSelectedWeapon = Selected;
}
