// An AI event that must take over an NPC's behaviour at once (a fall, a knock-back, a scripted
// takeover).
#pragma once

#include "GloamAIEvent.h"
#include "GloamHitReactionSystemInterface.h"
#include "UnArray.h"

class UGloamAIEventOverride : public UGloamAIEvent {
  DECLARE_CLASS(UGloamAIEventOverride, UGloamAIEvent, 0, GloamGame)

public:
  // Event types in order of precedence: where the override's own type stands is its priority.
  TArray<BYTE> mPriorityTypes;
  // Carried to whoever answers the override (bit 2: the hero landed on the NPC).
  DWORD mOverrideOptions = 0;
  // The hit that caused the override, where there is one.
  FGloamHitDescription mHit;
  // 1: in effect; 10: in effect while the projectile that hit keeps its flag bit 1.
  BYTE mOverrideMode = 0;
  // For the behaviour that answers it (the knock-back level: 0, 1, or 2 = its own choice).
  BYTE mBehaviorParam = 0;

  // What the answering behaviour reads beyond the base event (the verozada's reactions fill them):
  // mOverrideOptions is the flag word (bit 0, bit 1 closing reaction, bit 3 not final).
  AActor* mTarget = nullptr;
  BYTE mOption = 0;
  FVector mFirstVector = FVector(0.f, 0.f, 0.f);
  FVector mSecondVector = FVector(0.f, 0.f, 0.f);
  FVector mPoint = FVector(0.f, 0.f, 0.f);
  FLOAT mAmount = 0.f;
  // An override's source is its receiver.
  void InitEvent(AGloamPawn_NPC* _Receiver, BYTE _Type, const FVector& _Location, const FVector& _SecondLocation,
                 INT _RoomID) override;
  void InitEvent(AGloamNPCLite* _Receiver, BYTE _Type, const FVector& _Location, const FVector& _SecondLocation,
                 INT _RoomID) override;
  void InitEvent(AGloamCritterBase* _Receiver, BYTE _Type, const FVector& _Location, const FVector& _SecondLocation,
                 INT _RoomID) override;
  // Where mType first stands in mPriorityTypes; -1 when it is not there.
  virtual INT GetPriorityIndex() const;

  UBOOL IsOverrideActive() const;
};
