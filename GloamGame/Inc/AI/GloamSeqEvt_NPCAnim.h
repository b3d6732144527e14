// Level scripting: the fight of an NPC of the spawner the event is attached to. The attack event
// follows each strike's request (0 started, 1 ended, 2 cancelled); the block event fires as the NPC
// blocks a blow.
#pragma once

#include "UnSequence.h"

class AGloamPawn_NPC;

class UGloamSeqEvt_NPCAnim_Attack : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_NPCAnim_Attack, USequenceEvent, 0, GloamGame)

public:
  enum : INT { OUTPUT_Started = 0, OUTPUT_Ended = 1, OUTPUT_Cancelled = 2 };
  UGloamSeqEvt_NPCAnim_Attack();

  // Fires the output on every attack event of the pawn's spawner, in list order, with the pawn as
  // originator and instigator; nothing without a pawn or a spawner.
  static void Raise(AGloamPawn_NPC* _Pawn, INT _Output);
};

class UGloamSeqEvt_NPCAnim_Block : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_NPCAnim_Block, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_NPCAnim_Block();

  // Fires every block event of the pawn's spawner, in list order, with the pawn as originator and
  // instigator; nothing without a pawn or a spawner.
  static void Raise(AGloamPawn_NPC* _Pawn);
};
