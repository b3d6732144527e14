/*
 * Passes aspect ratio constraints on to the game viewport when that viewport keeps a stack of
 * them, and reads the active one back. Without such a stack, pushing and popping do nothing.
 */
#include "ViewportRatioConstraints.h"

#include "UnEngine.h"
#include "UnViewport.h"

namespace {

constexpr FLOAT DefaultRatio = 1.3333334f;

FViewport* GameViewport() { return GEngine ? GEngine->GameViewportFrame : nullptr; }

}  // namespace

// Null both without a game viewport and with one that does not implement the stack.
IViewportAspectStack* GetGameViewportAspectStack() { return dynamic_cast<IViewportAspectStack*>(GameViewport()); }

void PushAspectConstraint(INT _OwnerKind, UBOOL _bEnable, FLOAT _Ratio) {
  if (IViewportAspectStack* Stack = GetGameViewportAspectStack()) Stack->AddAspectConstraint(_OwnerKind, _bEnable, _Ratio);
}

void PopAspectConstraint(INT _OwnerKind) {
  if (IViewportAspectStack* Stack = GetGameViewportAspectStack()) Stack->PopAspectConstraint(_OwnerKind);
}

void GetCurrentAspectConstraint(UBOOL& _bOutConstrained, FLOAT& _OutRatio) {
  // Set first, so that the caller gets unconstrained 4:3 when there is no viewport at all.
  _bOutConstrained = FALSE;
  _OutRatio = DefaultRatio;
  if (const IViewportAspectStack* Stack = GetGameViewportAspectStack()) {
    Stack->GetActiveAspect(_bOutConstrained, _OutRatio);
  } else if (const FViewport* Viewport = GameViewport()) {
    _OutRatio = Viewport->GetDesiredAspectRatio();
  }
}

TArray<FViewportAspectConstraint> GetAspectConstraints() {
  const IViewportAspectStack* Stack = GetGameViewportAspectStack();
  return Stack ? Stack->ListAspectConstraints() : TArray<FViewportAspectConstraint>();
}
