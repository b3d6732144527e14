// Elements (fire, water, gas ...) in the world: the records of the element interaction manager,
// and the element probe component through which a smart object's element points are sensed.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnArray.h"
#include "UnComponent.h"
#include "UnInterface.h"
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

// An element (light, smoke, water, fire ...) as it reaches a listener.
struct FGloamElementContact {
  BYTE mKind = 0;
  // Bit 10: the element hides (the hero's hidden-by-element state follows it).
  DWORD mFlags = 0;
  FVector mLocation;
};
inline constexpr DWORD ELEMENTFLAG_Hides = 1u << 10;

// The elements that affect an actor now (the hero's burning asks which ones sustain a fire): each
// entry is active or not, and an active one may carry the element it stands for.
struct FGloamElementEffect {
  UBOOL mbActive = FALSE;
  UBOOL mbHasElement = FALSE;
  BYTE mElement = 0;
};

struct FGloamElementEffectList {
  TArray<FGloamElementEffect> mEntries;

  // FALSE outside the list.
  UBOOL IsEntryActive(INT _Index) const { return mEntries.IsValidIndex(_Index) && mEntries(_Index).mbActive; }
  // The element of an active entry that carries one, else null.
  const BYTE* GetEntryElement(INT _Index) const {
    return IsEntryActive(_Index) && mEntries(_Index).mbHasElement ? &mEntries(_Index).mElement : nullptr;
  }
};

// The game info's manager of element interactions; smart objects append records to it directly.
class UGloamElementInteractionManager : public UObject {
  DECLARE_CLASS(UGloamElementInteractionManager, UObject, 0, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamElementRecord> mElementRecords;
  // Per element kind: the damage words of the hit the element deals to what it reaches.
  TArray<FGloamHitDamage> mElementReactions;

  // The element kind's reaction entry; all zero for a kind without one.
  FGloamHitDamage GetElementSettings(BYTE _Kind) const {
    return mElementReactions.IsValidIndex(_Kind) ? mElementReactions(_Kind) : FGloamHitDamage();
  }

  // "SHOW ELEMENTS": the element interactions' debug display, which draws nothing here.
  void DebugDisplay() {}
};

// What elements reach: told when one does, and asked whether a point lies on its mesh.
class UGloamElementListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamElementListenerInterface, UInterface, GloamGame, IGloamElementListener)
};

class IGloamElementListener {
  DECLARE_NATIVE_INTERFACE(IGloamElementListener, UGloamElementListenerInterface)

  virtual UObject* GetElementListenerObject() = 0;
  virtual void OnElementReached(const FGloamElementContact& /*_Element*/)
      PURE_VIRTUAL(IGloamElementListener::OnElementReached, )
  virtual UBOOL IsPointOnMesh(const FVector& /*_Point*/) PURE_VIRTUAL(IGloamElementListener::IsPointOnMesh, return FALSE;)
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
