// What the game asks of an NPC pawn without knowing its kind: its override state, its senses, its
// takedowns and its loot. Every operation is the NPC pawn's to give; called on a pawn that does not,
// it reports itself and answers the neutral value.
#pragma once

#include "GloamPawn.h"

class UGloamAIEventStimulus;
class UGloamAIEventOverride;
struct FGloamAISensedEntry;

// An NPC carries loot in this many slots.
inline constexpr INT GLOAM_NPCLootSlotCount = 7;
// Takedown types run from 0 to this one.
inline constexpr INT GLOAM_NPCLastTakedownType = 5;

class AGloamPawn_NPCInterface : public AGloamPawn {
  DECLARE_ABSTRACT_CLASS(AGloamPawn_NPCInterface, AGloamPawn, 0, GloamGame)

public:
  // The event is stamped with the pawn, then its stimulus (override) listeners hear it.
  virtual void SendStimulusEvent(UGloamAIEventStimulus* /*_Event*/)
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::SendStimulusEvent, PVS_Error, )
  virtual void SendOverrideEvent(UGloamAIEventOverride* /*_Event*/)
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::SendOverrideEvent, PVS_Error, )
  // The channels its sight lines are traced over.
  virtual DWORD GetVisionRaycastFlags() const
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::GetVisionRaycastFlags, PVS_Error, return 0;)
  // The head-based frame its senses work in, and the matrix kept beside it.
  virtual FMatrix GetSensorMatrix() const
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::GetSensorMatrix, PVS_Error, return FMatrix::Identity;)
  virtual FMatrix GetTSensorMatrix() const
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::GetTSensorMatrix, PVS_Error, return FMatrix::Identity;)
  virtual void SetOverrideState(BYTE /*_State*/) PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::SetOverrideState, PVS_Error, )
  virtual BYTE GetOverrideState() const PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::GetOverrideState, PVS_Error, return 17;)
  // Whether the actor senses it through the sense (modulo 32); only then is the out value written.
  virtual UBOOL IsSensedBy(AActor* /*_Actor*/, BYTE /*_SenseKind*/, FLOAT& /*_OutValue*/) const
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::IsSensedBy, PVS_Error, return FALSE;)
  virtual UBOOL IsSensedBy(AActor* /*_Actor*/, BYTE /*_SenseKind*/, FGloamAISensedEntry& /*_OutEntry*/) const
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::IsSensedBy, PVS_Error, return FALSE;)
  // The hero bone its senses test now.
  virtual INT GetSenseHeroBoneNumber() const
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::GetSenseHeroBoneNumber, PVS_Error, return 0;)
  virtual FVector GetHeadBonePosition() const
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::GetHeadBonePosition, PVS_Error, return FVector(0.f, 0.f, 0.f);)
  virtual BYTE GetNPCSkinningDefinitionType() const
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::GetNPCSkinningDefinitionType, PVS_Error, return 255;)
  virtual UBOOL IsLying() const PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::IsLying, PVS_Error, return FALSE;)
  virtual UBOOL IsDraggable() const PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::IsDraggable, PVS_Error, return FALSE;)
  virtual UBOOL IsDead() const PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::IsDead, PVS_Error, return FALSE;)
  virtual UBOOL IsCrippled() const PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::IsCrippled, PVS_Error, return FALSE;)
  // The hero can lock on to it.
  virtual UBOOL IsLockable() const PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::IsLockable, PVS_Error, return FALSE;)
  // It has noticed the hero and is after him.
  virtual UBOOL IsAware() const PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::IsAware, PVS_Error, return FALSE;)
  virtual UBOOL IsVulnerable() const PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::IsVulnerable, PVS_Error, return FALSE;)
  // The takedown types: which are open now, and what the level script plays for each. The type is
  // a byte because the takedown code asks by script with one.
  virtual void UpdateTakedownAvailableType() PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::UpdateTakedownAvailableType, PVS_Error, )
  virtual UBOOL IsTakedownTypeEnabled(BYTE /*_Type*/)
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::IsTakedownTypeEnabled, PVS_Error, return FALSE;)
  virtual UBOOL IsTakedownConfigValid(BYTE /*_Type*/)
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::IsTakedownConfigValid, PVS_Error, return FALSE;)
  virtual BYTE GetTakedownState() const PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::GetTakedownState, PVS_Error, return 255;)
  virtual FName GetTakedownKismetEventName(BYTE /*_Type*/)
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::GetTakedownKismetEventName, PVS_Error, return NAME_None;)
  virtual UBOOL ShouldUseSimpleTakedown()
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::ShouldUseSimpleTakedown, PVS_Error, return FALSE;)
  // The loot slots (0 to 6): the actor in one, the socket it hangs at, and its destruction.
  virtual AActor* GetLootInstance(INT /*_Slot*/) const
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::GetLootInstance, PVS_Error, return nullptr;)
  virtual FName GetLootSocketName(INT /*_Slot*/) const
      PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::GetLootSocketName, PVS_Error, return NAME_None;)
  virtual void DestroyLoot(INT /*_Slot*/) PURE_VIRTUAL_SEVERITY(AGloamPawn_NPCInterface::DestroyLoot, PVS_Error, )
};
