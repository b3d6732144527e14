// How seriously an NPC takes a stimulus at a distance: per stimulus kind and band of distance, the
// severity with the reaction and escalation bytes that drive its reaction, and a value that
// perception reads. Content data; native code only reads it.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class APawn;
class UGloamAIEventStimulus;

// A band covers MinDistance <= d < MaxDistance.
struct FGloamStimulusSeverityBand {
  FLOAT MinDistance = 0.f;
  FLOAT MaxDistance = 0.f;
  BYTE ReactionByte = 0;
  BYTE Severity = 0;
  BYTE EscalationByte = 0;
};
DECLARE_STRUCT(FGloamStimulusSeverityBand)

struct FGloamStimulusSeverityEntry {
  TArray<BYTE> Kinds;
  TArray<FGloamStimulusSeverityBand> Bands;
};
DECLARE_STRUCT(FGloamStimulusSeverityEntry)

struct FGloamStimulusValueBand {
  FLOAT MinDistance = 0.f;
  FLOAT MaxDistance = 0.f;
  FLOAT Value = 0.f;
  // Applies while the hero can be noticed and is not hunted.
  FLOAT HeroFactor = 1.f;
};
DECLARE_STRUCT(FGloamStimulusValueBand)

struct FGloamStimulusValueEntry {
  TArray<BYTE> Kinds;
  TArray<FGloamStimulusValueBand> Bands;
};
DECLARE_STRUCT(FGloamStimulusValueEntry)

class UGloamAIStimulusDb : public UObject {
  DECLARE_CLASS(UGloamAIStimulusDb, UObject, CLASS_Config, GloamGame)

public:
  // Both searched in order: the first entry listing the kind with a band covering the distance.
  TArray<FGloamStimulusSeverityEntry> mSeverityTable;
  TArray<FGloamStimulusValueEntry> mValueTable;

  // Whether some severity entry lists the event's kind.
  UBOOL HasKind(const UGloamAIEventStimulus* _Event) const;
  // Fills the event's severity, reaction and escalation bytes for the pawn at its mindset level.
  void Classify(INT _MindsetLevel, APawn* _Pawn, UGloamAIEventStimulus* _Event) const;
  // The perception value of a kind at a distance; FALSE without a hero or a covering band.
  UBOOL GetValue(BYTE _Kind, FLOAT& _OutValue, FLOAT _Distance) const;

  const FGloamStimulusSeverityBand* FindSeverityBand(BYTE _Kind, FLOAT _Distance) const;
  const FGloamStimulusValueBand* FindValueBand(BYTE _Kind, FLOAT _Distance) const;
};
