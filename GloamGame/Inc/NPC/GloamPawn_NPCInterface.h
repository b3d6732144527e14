// What the game asks of an NPC pawn without knowing its kind: whether it is dead, and the loot it
// carries in its loot slots (one actor per slot, empty when null).
#pragma once

#include "GloamPawn.h"

// An NPC carries loot in this many slots.
inline constexpr INT GLOAM_NPCLootSlotCount = 7;

class AGloamPawn_NPCInterface : public AGloamPawn {
  DECLARE_ABSTRACT_CLASS(AGloamPawn_NPCInterface, AGloamPawn, 0, GloamGame)

public:
  virtual UBOOL IsDead() const { return FALSE; }
  // The loot actor in the slot; null for an empty slot or one outside 0 to 6.
  virtual AActor* GetLootInstance(INT _Slot) const;
  // The socket the slot's loot hangs at; None outside 0 to 6.
  virtual FName GetLootSocketName(INT /*_Slot*/) const { return NAME_None; }
  // The slot's loot is detached, destroyed and the slot emptied; nothing for an empty slot or one
  // outside 0 to 6.
  virtual void DestroyLoot(INT _Slot);

  // The loot attachment actor of each slot.
  AActor* mCarriedItems[GLOAM_NPCLootSlotCount] = {};

  // The head-based matrix its senses work in.
  virtual FMatrix GetSensorMatrix() const { return FMatrix::Identity; }
  // The channels its sight lines are traced over: both sight channel sets unless it keeps its own.
  virtual DWORD GetVisionRaycastFlags() const;
  // Where its head is (kept up to date by the pawn); its location unless it keeps one.
  virtual FVector GetHeadBonePosition() const { return Location; }
};
