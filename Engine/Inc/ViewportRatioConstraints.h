// The game viewport's aspect-constraint stack, which the window driver applies to the game view.
// It lives below the game and the driver so that the camera (which never calls the window driver)
// pushes the entries the driver reads. The newest entry holds.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

struct FViewportAspectConstraint {
  INT OwnerKind = 0;
  UBOOL bConstrained = FALSE;
  FLOAT Ratio = 1.3333334f;
};

// An entry of the owner kind: constrained to the ratio while enabled, lifting the constraint
// otherwise. While the newest entry belongs to an owner of kind 3-5 and the new one does not, the
// new entry goes just under it, so the newest keeps holding.
void PushAspectConstraint(INT _OwnerKind, UBOOL _bEnable, FLOAT _Ratio);
// Takes off the newest entry of that owner kind.
void PopAspectConstraint(INT _OwnerKind);
// The newest entry's flag and ratio; without one, not constrained at the game viewport's ratio;
// without a game viewport, not constrained at 1.3333334.
void GetCurrentAspectConstraint(UBOOL& _bOutConstrained, FLOAT& _OutRatio);
// Oldest first. Empty while the engine has no game viewport.
const TArray<FViewportAspectConstraint>& GetAspectConstraints();
