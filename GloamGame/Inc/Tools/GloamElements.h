// Elements (fire, water, gas ...) in the world: the records of the element interaction manager,
// and the element probe component through which a smart object's element points are sensed.
#pragma once

#include "UnArray.h"
#include "UnComponent.h"
#include "UnVector.h"

// The element kinds' places in a record's amounts.
inline constexpr INT ELEMENT_AMOUNT_COUNT = 16;

// One element record of the element interaction manager.
struct FGloamElementRecord {
  FVector mPosition;
  INT mValues[3] = {0, 0, 0};
  // Per element kind: how much the record adds (negative: takes away).
  SWORD mAmounts[ELEMENT_AMOUNT_COUNT] = {};
  BYTE mBytes[8] = {};
  INT mMoreValues[3] = {0, 0, 0};
  DWORD mFlags = 0;
};

// The game info's manager of element interactions; smart objects append records to it directly.
class UGloamElementInteractionManager : public UObject {
  DECLARE_CLASS(UGloamElementInteractionManager, UObject, 0, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamElementRecord> mElementRecords;

  // "SHOW ELEMENTS": the element interactions' debug display, which draws nothing here.
  void DebugDisplay() {}
};

// The points of an actor where elements are sensed and given off.
class UGloamElementProbeComponent : public UActorComponent {
  DECLARE_CLASS(UGloamElementProbeComponent, UActorComponent, 0, GloamGame)

public:
  // Offsets from the actor.
  TArray<FVector> mProbePoints;
  BITFIELD mbFinalized : 1 = 0;

  // A new point; its index. The component is not final until Finalize.
  INT AddProbePoint(const FVector& _Offset);
  void ClearProbePoints();
  void Finalize() { mbFinalized = 1; }
};
