// An AI event that carries a perception stimulus to one receiver (an NPC or an NPC-lite): what it
// is, where it comes from, who caused it and how loud it reached the receiver.
#pragma once

#include "UnObject.h"
#include "UnRotator.h"
#include "UnVector.h"

class AActor;
class APawn;

class UGloamAIEventStimulus : public UObject {
  DECLARE_CLASS(UGloamAIEventStimulus, UObject, 0, GloamGame)

public:
  BYTE Kind = 0;
  AActor* Receiver = nullptr;
  AActor* Source = nullptr;
  APawn* Instigator = nullptr;
  FVector Location;
  FRotator Rotation;
  INT RoomID = 0;
  // How loud the stimulus reached the receiver, and how much of it the way there absorbed.
  FLOAT Strength = 0.f;
  FLOAT Attenuation = 0.f;
  // How serious it is, a value of "EAIEventStimulusSeverity"; set by whoever raises it.
  BYTE mSeverity = 0;
  // A second location the receiver may investigate (what the describing pawn gives as its second vector).
  FVector InvestigateLocation;

  virtual void InitForNPC(AActor* _Receiver, BYTE _Kind, const FVector& _Location, const FRotator& _Rotation,
                          INT _RoomID);
};

// The stimulus kinds the hero's shout makes.
inline constexpr BYTE AISTIMULUS_NPCLiteNoise = 5;
inline constexpr BYTE AISTIMULUS_HeroShout = 6;
