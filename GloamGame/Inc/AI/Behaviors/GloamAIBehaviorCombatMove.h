// Moves a fighting NPC round the hero from one sector of the hero's positioning ring to another,
// two sectors a leg, walking to the point of each sector on the way: to a free sector on one side
// (to change sides) or back to the sector of the slot the NPC holds.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"

class UGloamASGPManager;

class UGloamAIBehaviorCombatMove : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorCombatMove, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT {
    COMBATMOVE_Start = 0,
    COMBATMOVE_Plan = 1,
    COMBATMOVE_Walk = 2,
    COMBATMOVE_Done = 3,
  };
  // Bits of mDirectionMode; neither: back to the NPC's own slot.
  enum : INT {
    COMBATMOVEDIR_Decreasing = 1 << 0,
    COMBATMOVEDIR_Increasing = 1 << 1,
  };
  // Bits of mTargetFlags.
  enum : DWORD { COMBATMOVETARGET_Chosen = 1u << 0 };
  // How many sectors either side the search for a free one reaches.
  static constexpr INT SearchReach = 6;

  UGloamAIBehavior* mWalk = nullptr;
  INT mDirectionMode = 0;
  // Where the current leg goes (0 to 31).
  INT mNextSector = 0;
  DWORD mTargetFlags = 0;
  INT mTargetSector = 0;

  // Set by the starter right after Init.
  void SetDirectionMode(INT _Mode) { mDirectionMode = _Mode; }

  // -- UGloamAIBehavior ----------------------------------------------------------------------------
  // Stops the walk and finishes (deferred).
  void Complete(INT _Result) override;
  // -- IGloamAIBehaviorListener
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;
  // -- IGloamFSMInterface
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // The sector a side change from _Start goes to: the farthest one within the reach on the
  // direction's side that the way reaches and no other NPC holds on the NPC's ring; INDEX_NONE
  // when none (or no direction bit is set).
  INT FindTargetSector(INT _Start) const;

protected:
  // The game info's positioning round the hero, which every sector query goes to.
  UGloamASGPManager* GetHeroPositioning() const;
  INT GetRing() const;
  void PlanLeg();
  void StartLeg();
  void RefreshLeg();
};
