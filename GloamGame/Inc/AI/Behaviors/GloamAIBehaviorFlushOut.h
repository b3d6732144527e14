// The NPC the chase designates drives the hero out of the hiding smart object he hides in; the
// others support meanwhile.
#pragma once

#include "Behaviors/GloamAIBehaviorGenericRole.h"

class IGloamSmartObjectInterface;

class UGloamAIBehaviorFlushOut : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorFlushOut, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  enum : INT {
    FLUSHOUTSTATE_Choose = 0,
    FLUSHOUTSTATE_Support = 1,
    FLUSHOUTSTATE_FlushOut = 2,
    FLUSHOUTSTATE_Flushed = 3,
    FLUSHOUTSTATE_Done = 4,
  };
  // The NPC's flush-out state once it is through, whichever way.
  static constexpr BYTE FlushOutDone = 2;
  // The interaction's walk runs to the hiding spot.
  static constexpr BYTE FlushOutUrgency = 3;

  UGloamAIBehavior* mSupport = nullptr;
  // The interaction "FlushOut" on the hiding spot.
  UGloamAIBehavior* mFlushOutInteraction = nullptr;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mFlushOutInteraction);
    _OutSlots.AddItem(&mSupport);
  }
  INT GetFinalState() const override { return FLUSHOUTSTATE_Done; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // -- UGloamAIBehavior
  // An order to hold back sends it to support (after a running interaction).
  UBOOL Update(FLOAT _DeltaTime) override;
  // Looks at the hero and stands among the NPCs placed round him.
  void Start() override;

  // The smart object the interaction goes to: the NPC's flush-out target, or, for a slave hiding
  // spot, its first master while that one stands ready; none without a target.
  static IGloamSmartObjectInterface* ChooseFlushOutObject(class AGloamSmartObject* _Target);

protected:
  void StartFlushOut();
};
