// An AI event that carries something perceived (a noise, a sighting, a hit, a body) to one
// receiver.
#pragma once

#include "GloamAIEvent.h"

class UGloamAIEventStimulus : public UGloamAIEvent {
  DECLARE_CLASS(UGloamAIEventStimulus, UGloamAIEvent, 0, GloamGame)

public:
  // How serious it is, an "EAIEventStimulusSeverity" value: higher is more severe.
  BYTE mSeverity = 0;
  // How the receiver reacts and whether it escalates: the stimulus database writes both with the
  // severity.
  BYTE mReactionByte = 0;
  BYTE mEscalationByte = 0;
  // The source's posture class (0, 1 or 2) where its creator determines it.
  BYTE mPosture = 0;
  // A heard sound's sub-kind.
  BYTE mSubKind = 0;
  // A movement value of the source, where its creator stores one.
  FLOAT mMotionValue = 0.f;
  // Who made the noise, and how much of it the way to the receiver absorbed (the hero's shout).
  AActor* mInstigator = nullptr;
  FLOAT mAttenuation = 0.f;
  // The disturbance the stimulus is about, where its creator knows it (0: none).
  INT mDisturbanceId = 0;
  enum : DWORD {
    // The receiver also reports the hero himself (a touch) with the stimulus.
    STIMFLAG_AlsoReportHero = 1u << 2,
  };
  DWORD mFlags = 0;
  // The way the stimulus travelled to the receiver.
  FVector mDirection;
  // Ticks the STAGE holds it back before it is routed (0: at once; -1 once done).
  INT mDelayCounter = 0;
  // A heard sound's: the way it took to the receiver (the gatherer's path value), and who made it
  // (1 and 2: the hero).
  INT mPathValue = 0;
  BYTE mSourceByte = 0;
  // How far round its location its creator means it to carry (0: not said).
  FLOAT mRadius = 0.f;

  // The priority of a type among equally severe stimuli (0 for a type not listed).
  static INT GetTypePriority(BYTE _Type);
};
