// The planning controller of the NPCs that take part in the STAGE, the group situations of the
// awareness code: its NPC is registered with the STAGE from Build to Reset, can be kept out of
// it, and an alerted NPC entering a room alerts the room's group and the calm NPCs in the room.
#pragma once

#include "GloamAIPuppetController.h"

class UGloamAIEventStimulus;

class AGloamAIControllerSTAGEActor : public AGloamAIPuppetController {
  DECLARE_CLASS(AGloamAIControllerSTAGEActor, AGloamAIPuppetController, CLASS_Config, GloamGame)

public:
  // The flag word and its bits: bit 0, the STAGE may recruit the NPC (SetExcludedFromStage clears it).
  union {
    DWORD mStageFlags = 1;
    struct {
      BITFIELD mIsAvailableForStage : 1;
    };
  };

  // Alive, initialised, not dead and not excluded.
  virtual UBOOL IsAvailableForStage();
  virtual void SetExcludedFromStage(UBOOL _bExcluded);

  void Build() override;
  void Reset() override;
  void OnRoomEntered(APawn* _Pawn, INT _PreviousRoomID, INT _RoomID) override;

  // -- Stimulus severity (the local disturbance manager asks it for each stimulus it lets by) -----
  // Fills the event's severity, reaction and escalation bytes from the first database that knows
  // its kind: the one of the sense that senses its source, the pawn's own, its definition's.
  // Without one the event stays as sent.
  virtual void ClassifyStimulus(INT _MindsetLevel, UGloamAIEventStimulus* _Event);
  class UGloamAIStimulusDb* ChooseStimulusDb(const UGloamAIEventStimulus* _Event) const;
};
