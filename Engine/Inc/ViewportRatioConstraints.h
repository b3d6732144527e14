// The game viewport's aspect-ratio constraints, which the camera and the UI push around their
// views, videos and menus. The stack is the game viewport's own (the window driver's viewport keeps
// it and applies it to the first player's camera); these calls reach it from code that never sees
// the window driver. A game viewport without a stack keeps nothing.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

struct FViewportAspectConstraint {
  INT OwnerKind = 0;
  UBOOL bConstrained = FALSE;
  FLOAT Ratio = 1.3333334f;
};

// What a game viewport with an aspect stack answers.
class IViewportAspectStack {
public:
  virtual ~IViewportAspectStack() = default;
  virtual void AddAspectConstraint(INT _Kind, UBOOL _bEnabled, FLOAT _Ratio) = 0;
  virtual void PopAspectConstraint(INT _Kind) = 0;
  virtual void GetActiveAspect(UBOOL& _bEnabled, FLOAT& _Ratio) const = 0;
  // Oldest first.
  virtual TArray<FViewportAspectConstraint> ListAspectConstraints() const = 0;
};

// The engine's game viewport's stack; null without one.
IViewportAspectStack* GetGameViewportAspectStack();

// An entry of the owner kind: constrained to the ratio while enabled, lifting the constraint
// otherwise. While the newest entry belongs to an owner of kind 3-5 and the new one does not, the
// new entry goes just under it, so the newest keeps holding.
void PushAspectConstraint(INT _OwnerKind, UBOOL _bEnable, FLOAT _Ratio);
// Takes off the newest entry of that owner kind.
void PopAspectConstraint(INT _OwnerKind);
// The newest entry's flag and ratio; without one, not constrained (at the camera's ratio, or the
// game viewport's without a stack); without a game viewport, not constrained at 1.3333334.
void GetCurrentAspectConstraint(UBOOL& _bOutConstrained, FLOAT& _OutRatio);
// Oldest first. Empty without a game viewport that keeps a stack.
TArray<FViewportAspectConstraint> GetAspectConstraints();
