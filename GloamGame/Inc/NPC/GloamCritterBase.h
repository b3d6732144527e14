// The critters: small creatures and devices that notice the hero without being full NPCs (dogs,
// birds, security cameras). Only what the AI's events need of them so far.
#pragma once

#include "UnActor.h"

class UGloamAISensorConfig;

class AGloamCritterBase : public AActor {
  DECLARE_CLASS(AGloamCritterBase, AActor, CLASS_Config, GloamGame)

public:
  // Kinds 2 and 3 are the ones an NPC takes more seriously when it sees them.
  BYTE mCritterKind = 0;
  // Its one sense (the sensor debug drawing shows it in the critter's own frame).
  UGloamAISensorConfig* mSensorConfig = nullptr;
  // Its id among the critters, and its flag word (4: the AI's searches ignore what it does).
  INT mCritterID = -1;
  DWORD mCritterFlags = 0;
  // The state of its state machine (1 calm, 2 nervous, 3 alarmed, 4 dead, 5 removed; 0 before it
  // starts). Level-script events read it, and NPCs remember it.
  BYTE mCritterState = 0;
  BYTE GetCritterState() const { return mCritterState; }

  // What it hears: the strength of a stimulus of the type at the fraction of its reach (0 while
  // critters have no curves), and the stimulus itself (no critter reacts to one yet).
  virtual FLOAT EvaluateStimulusCurve(BYTE /*_Type*/, FLOAT /*_X*/) const { return 0.f; }
  virtual void ReceiveStimulus(class UGloamAIEventStimulus* /*_Stimulus*/) {}
  // Explosions and blasts kill it.
  virtual void Kill() {}
};

// The dog among the critters: a class of its own so that content and scripts place and recognise
// dogs; it behaves as any critter. The AI manager keeps the registered ones for the NPCs' senses.
class AGloamDog : public AGloamCritterBase {
  DECLARE_CLASS(AGloamDog, AGloamCritterBase, CLASS_Config, GloamGame)
};

// A wall-mounted camera that watches for the hero as a critter does; level scripts hear of its
// state changes.
class AGloamSecurityCamera : public AGloamCritterBase {
  DECLARE_CLASS(AGloamSecurityCamera, AGloamCritterBase, CLASS_Config, GloamGame)
};
