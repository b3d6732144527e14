// The hero's takedown: which NPC the hero can take down from where it stands, and how.
#pragma once

#include "UnComponent.h"
#include "UnMath.h"

class AGloamPawn;
class APawn;

enum EGloamTakedownKind : BYTE {
  TAKEDOWN_Regular = 0,
  TAKEDOWN_FromAbove = 2,
  TAKEDOWN_Special = 3,
  TAKEDOWN_Simple = 4,
  TAKEDOWN_None = 5,
};

class UGloamTakedownComponent : public UActorComponent {
  DECLARE_CLASS(UGloamTakedownComponent, UActorComponent, 0, GloamGame)

public:
  // Tuning, from the script defaults.
  FLOAT mSearchRange = 0.f;
  FLOAT mAboveProbeHeight = 0.f;
  FLOAT mRegularRange = 0.f;
  FLOAT mRegularMinHeight = 0.f;
  FLOAT mRegularMaxHeight = 0.f;
  FLOAT mAboveRange = 0.f;
  FLOAT mAboveMinHeight = 0.f;
  FLOAT mAboveMaxHeight = 0.f;
  FLOAT mTimedHoldTime = 0.f;
  BITFIELD mbDrawDebug : 1 = 0;

  // Whether the candidate can be taken down from where the owner stands, and how (_OutKind is
  // written only on TRUE).
  UBOOL EvaluateTakedown(BYTE& _OutKind, AGloamPawn* _Candidate) const;

  // What the candidate's script answers about takedowns (none: no). The NPC side of these
  // belongs to the NPC's takedown set-up.
  virtual UBOOL CanBeTakenDown(AGloamPawn* _Candidate) const;
  virtual UBOOL IsTakedownTypeEnabled(AGloamPawn* _Candidate, BYTE _Kind) const;
  virtual UBOOL ShouldUseSimpleTakedown(AGloamPawn* _Candidate) const;
  virtual UBOOL IsTakedownConfigValid(AGloamPawn* _Candidate, BYTE _Kind) const;
  // Where a takedown from above lands on the candidate; its location by default.
  virtual FVector GetTakedownPoint(AGloamPawn* _Candidate) const;
  // Whether the candidate shows on the local player's screen; the UI's point test is not here,
  // so every candidate counts as shown.
  virtual UBOOL IsTargetOnScreen(AGloamPawn* _Candidate) const;
  // Whether the owner is climbing (its vertical-navigation state); no by default.
  virtual UBOOL IsOwnerInVerticalNavigation() const { return FALSE; }

private:
  UBOOL IsLineClearBut(const FVector& _Start, const FVector& _End, const AActor* _Allowed) const;
};
