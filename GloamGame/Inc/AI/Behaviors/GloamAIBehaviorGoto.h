// The behaviour that moves an NPC to a destination. Only what its configuring callers and the
// planning controller use of it so far: the destination with its final facing; the movement
// through the pawn's goto request comes with the NPC's move requests.
#pragma once

#include "GloamAIBehavior.h"
#include "UnVector.h"

class UGloamAIBehaviorGoto : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorGoto, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    // Bits of mGotoFlags.
    GOTO_FinalDirectionSet = 1u << 2,
    GOTO_DestinationFlag = 1u << 3,
  };

  FVector mDestination;
  FVector mFinalDirection;
  DWORD mGotoFlags = 0;

  void SetDestination(const FVector& _Location, UBOOL _bFlag);
  void SetFinalDirection(const FVector& _Direction);
  void ClearFinalDirection() { mGotoFlags &= ~GOTO_FinalDirectionSet; }
  const FVector& GetDestination() const { return mDestination; }
};
