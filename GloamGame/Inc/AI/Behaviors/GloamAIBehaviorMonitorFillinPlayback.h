// Pushed under an NPC's behaviour once it has started a fill-in the fill-in manager offered: it
// keeps the NPC marked as playing a fill-in until the fill-in is over, and voices the fill-in's own
// voice cue as a bark. It succeeds when the manager clears the mark (the NPC has fallen silent) or
// once that cue has been voiced.
#pragma once

#include "GloamAIBehavior.h"
#include "GloamNPCAudioCue.h"
#include "UnScript.h"

class UGloamPawn_AudioCueListener;

class UGloamAIBehaviorMonitorFillinPlayback : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorMonitorFillinPlayback, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // The cue kind a fill-in voices, and the bark options its bark is given.
  enum : BYTE { FillInCueKind = 14, FillInBarkPriority = 2, FillInBarkTiming = 1 };

  // Registered on the pawn by Start; cleared when the behaviour ends (the object is pooled).
  UGloamPawn_AudioCueListener* mAudioCueListener = nullptr;

  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  void End() override;
  void Abort() override;

  // A voice cue of the pawn: a fill-in's own (kind 14, flag byte clear) becomes its bark.
  SCRIPT_NATIVE(void, OnAudioCue, (AGloamPawn_NPC * _Pawn, FGloamNPCAudioCue& _Cue, UObject* _Notify))
};
