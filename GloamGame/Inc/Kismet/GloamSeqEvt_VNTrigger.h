// Level scripting: the hero took (output 0) or left (output 1) a vertical-navigation object's
// element; the cross-over form hears cross-overs. Each fires when the element's object name and
// index are its own; the moves call only the events of exactly their class.
#pragma once

#include "UnName.h"
#include "UnSequence.h"

struct FGloamTraversalEdge;

class UGloamSeqEvt_VNTrigger : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_VNTrigger, USequenceEvent, CLASS_Config, GloamGame)

public:
  enum { OUTPUT_Enter = 0, OUTPUT_Exit = 1 };
  FName mVNObjectName;
  INT mVNObjectIndex = 0;
  // Which moves' notifications it hears: the moves compare it with their own flag.
  BITFIELD bVNFlag : 1 = 0;

  UGloamSeqEvt_VNTrigger();
  // TRUE when it fired.
  virtual UBOOL NotifyEnter(AActor* _Originator, AActor* _Instigator, const FGloamTraversalEdge& _Record);
  virtual UBOOL NotifyExit(AActor* _Originator, AActor* _Instigator, const FGloamTraversalEdge& _Record);

  UBOOL IsRecordOf(const FGloamTraversalEdge& _Record) const;

private:
  UBOOL Fire(AActor* _Originator, AActor* _Instigator, const FGloamTraversalEdge& _Record, INT _Output);
};

class UGloamSeqEvt_CrossOverTrigger : public UGloamSeqEvt_VNTrigger {
  DECLARE_CLASS(UGloamSeqEvt_CrossOverTrigger, UGloamSeqEvt_VNTrigger, CLASS_Config, GloamGame)

public:
  // Every cross-over trigger (of exactly this class) attached to the pawn hears the edge.
  static void FireAll(AActor* _Pawn, const FGloamTraversalEdge& _Edge, UBOOL _bStart);
};
