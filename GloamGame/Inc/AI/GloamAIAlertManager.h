// The AI manager's alert manager: the game-wide alert level that the smart objects and the AI
// raise. Only the raise is here so far; the strategies that react to it come with the AI's
// awareness, and until then its update does nothing.
#pragma once

#include "UnVector.h"
#include "UnObject.h"

class AActor;
class UGloamAIEventStimulus;
class UGloamAIManager;

class UGloamAIAlertManager : public UObject {
  DECLARE_CLASS(UGloamAIAlertManager, UObject, 0, GloamGame)

public:
  // The AI manager that owns it.
  UGloamAIManager* mManager = nullptr;
  // While set, raises are ignored.
  BITFIELD mbDisabled : 1 = 0;
  // The level the last raise recorded, where it came from, and the stimulus that caused it (none
  // for a raise without one).
  BYTE mAlertLevel = 0;
  FVector mAlertLocation;
  UGloamAIEventStimulus* mAlertStimulus = nullptr;

  virtual void Initialize(UGloamAIManager* _Manager) { mManager = _Manager; }
  virtual void Update(FLOAT /*_DeltaSeconds*/) {}
  virtual void RaiseAlert(BYTE _Level, UGloamAIEventStimulus* _Stimulus, AActor* _Source);
  // Every room of the room's group becomes alerted, and the bus hears each room's zone.
  virtual void MarkRoomGroupAlerted(class AGloamKynapseRoom* _Room);
};

// The bus channel of an alert's start (no value) and of a zone whose rooms became alerted (the zone).
inline constexpr INT BROADCAST_AlertStarted = 0x020D0002;
inline constexpr INT BROADCAST_AlertZone = 0x020D0005;
