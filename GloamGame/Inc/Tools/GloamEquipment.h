// The hero's equipment holder: the selected weapon, refreshed after a checkpoint load, and what a
// checkpoint keeps of it.
#pragma once

#include "UnComponent.h"

class FArchive;
class UGloamInventorySystem;

class UGloamEquipment : public UActorComponent {
  DECLARE_CLASS(UGloamEquipment, UActorComponent, 0, GloamGame)

public:
  // The selected weapon slot; -1 for none.
  INT mSelectedWeapon = -1;
  // How many after-load refreshes ran (the HUD redraws on each).
  INT mRefreshCount = 0;

  // The items the equipment's HUD lists, and what it shows of them as last refreshed: each item's
  // count, the selection, and the health and focus states.
  TArray<FName> mHUDItems;
  TArray<INT> mHUDCounts;
  INT mHUDSelection = -1;
  INT mHUDHealthState = 0;
  INT mHUDFocusState = 0;
  virtual void RefreshHUD(const UGloamInventorySystem* _Inventory, INT _HealthState, INT _FocusState);
  // After a checkpoint load: the HUD and the held weapon follow the restored state.
  virtual void RefreshAfterLoad() { ++mRefreshCount; }
  virtual void CheckpointWrite(FArchive& Ar);
  virtual void CheckpointRead(FArchive& Ar);
};
