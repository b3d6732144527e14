// The light slots of a cloud component: up to eight lights per component, the cells' light level
// from each, and the list of lights the render side finds touching the component, which the two
// threads share under the component's lock.
#pragma once

#include "UnArray.h"
#include "UnColor.h"
#include "UnGuid.h"
#include "UnSync.h"
#include "UnVector.h"

class AGloamLocalizedCloud;
class ULightComponent;
class UWorld;
struct FGloamCloudCell;

struct FGloamCloudLightSlot {
  ULightComponent* Light = nullptr;
  FGuid LightGuid;
  DWORD LightId = 0;
  FVector Position;
  FLinearColor Color;
  FLOAT Brightness = 0.f;

  UBOOL HasIdentity() const { return LightGuid.IsValid() || LightId != 0; }
  // The slot stands for the light (by its guid).
  UBOOL Matches(const ULightComponent* _Light) const;
};

class FGloamCloudLightData {
public:
  static constexpr INT NumSlots = 8;
  // The lock's spin count.
  static constexpr DWORD LockSpinCount = 4000;
  // Lights of the shared list beyond this many are not given slots.
  static constexpr INT MaxSharedLights = 32;

  explicit FGloamCloudLightData(AGloamLocalizedCloud* _Cloud);

  // The slots and masks, taking lights from the shared list when _bTakeShared and the render side
  // has refreshed it; changed lights make their slot pending in every cell.
  void RefreshSlots(UBOOL _bTakeShared, TArray<FGloamCloudCell>& _Cells);
  // The pending light levels of every cell.
  void UpdateCellLevels(TArray<FGloamCloudCell>& _Cells, UWorld* _World) const;
  // The render side's step, once per frame: the shared list becomes the lights touching the
  // component.
  void RefreshSharedList(const TArray<ULightComponent*>& _Lights);
  // The absorbed component's lights join this one's slots (its cells' levels move with them).
  void Absorb(FGloamCloudLightData& _Absorbed, TArray<FGloamCloudCell>& _MyCells, TArray<FGloamCloudCell>& _TheirCells);
  // A split component starts with the source's slots and masks.
  void CopySlotsFrom(const FGloamCloudLightData& _Source);
  // Each slot's colour times its brightness; transparent black for an empty or dying light.
  void GetSlotColors(FLinearColor (&_Out)[NumSlots]) const;
  // The identifiers again from the guids (after load).
  void RehashLightIds();

  FGloamCloudLightSlot Slots[NumSlots];
  // Written by the render side, read and pruned by the game thread, each under Lock.
  TArray<ULightComponent*> SharedLights;
  INT SyncCounter = 1;
  BYTE PresentMask = 0;
  BYTE RestrictedMask = 0;
  BYTE ChangedMask = 0;
  INT Version = 0;
  FCriticalSection Lock{LockSpinCount};
  AGloamLocalizedCloud* Cloud;
};

// A light the cloud's slots may use: present, not being destroyed, attached, with an owner.
UBOOL IsUsableCloudLight(const ULightComponent* _Light);
