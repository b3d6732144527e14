// Level scripting: the focus states raise these when the hero uses focus in combat, on a lock, on
// a pocket, with the eye or with the bow, with the hero as originator and instigator; output 0
// when the state starts, 1 when it ends, 2 when the combat or pickpocket verozada starts.
#pragma once

#include "UnSequence.h"

class UGloamSeqEvt_FocusModeBase : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_FocusModeBase, USequenceEvent, CLASS_Abstract, GloamGame)

public:
  enum { OUTPUT_Started = 0, OUTPUT_Ended = 1, OUTPUT_Verozada = 2 };
  UGloamSeqEvt_FocusModeBase();
};

// Kept so that old levels still load; nothing raises it ("GloamSeqEvt_FocusModeChanged" in script).
class UDEPRECATED_GloamSeqEvt_FocusModeChanged : public USequenceEvent {
  DECLARE_CLASS(UDEPRECATED_GloamSeqEvt_FocusModeChanged, USequenceEvent, CLASS_Config, GloamGame)
};

class UGloamSeqEvt_FocusModeCombat : public UGloamSeqEvt_FocusModeBase {
  DECLARE_CLASS(UGloamSeqEvt_FocusModeCombat, UGloamSeqEvt_FocusModeBase, CLASS_Config, GloamGame)

public:
  // Set when the strike's verozada starts (output 2), with the chosen focus point's cinematic type.
  BITFIELD bCinematic : 1 = 0;
  INT CinematicType = 0;
  UGloamSeqEvt_FocusModeCombat();
};

class UGloamSeqEvt_FocusModeLockpick : public UGloamSeqEvt_FocusModeBase {
  DECLARE_CLASS(UGloamSeqEvt_FocusModeLockpick, UGloamSeqEvt_FocusModeBase, CLASS_Config, GloamGame)
};

class UGloamSeqEvt_FocusModePickpocket : public UGloamSeqEvt_FocusModeBase {
  DECLARE_CLASS(UGloamSeqEvt_FocusModePickpocket, UGloamSeqEvt_FocusModeBase, CLASS_Config, GloamGame)

public:
  // Set when the pickpocket verozada starts (output 2).
  BITFIELD bVerozada : 1 = 0;
  UGloamSeqEvt_FocusModePickpocket();
};

class UGloamSeqEvt_FocusModeTheEye : public UGloamSeqEvt_FocusModeBase {
  DECLARE_CLASS(UGloamSeqEvt_FocusModeTheEye, UGloamSeqEvt_FocusModeBase, CLASS_Config, GloamGame)
};

class UGloamSeqEvt_FocusModeMarksman : public UGloamSeqEvt_FocusModeBase {
  DECLARE_CLASS(UGloamSeqEvt_FocusModeMarksman, UGloamSeqEvt_FocusModeBase, CLASS_Config, GloamGame)
};

// Activates every event of the class in the hero's world with the hero as originator and
// instigator, on the output; a combat event first takes the cinematic flag and type, a pickpocket
// event the verozada flag (output 2).
void ActivateFocusModeEvents(UClass* _EventClass, AActor* _Hero, INT _Output, UBOOL _bCinematic = FALSE,
                             INT _CinematicType = 0);
