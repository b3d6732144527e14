#include "ViewportRatioConstraints.h"

#include "UnEngine.h"
#include "UnViewport.h"

namespace {

constexpr FLOAT DefaultRatio = 1.3333334f;

TArray<FViewportAspectConstraint>& Stack() {
  static TArray<FViewportAspectConstraint> Entries;
  return Entries;
}

FViewport* GameViewport() { return GEngine ? GEngine->GameViewportFrame : nullptr; }

// Without a game viewport nothing can be constrained: the stack starts over.
UBOOL HasGameViewport() {
  if (GameViewport()) return TRUE;
  Stack().Empty();
  return FALSE;
}

void Push(const FViewportAspectConstraint& _Entry) {
  if (!HasGameViewport()) return;
  TArray<FViewportAspectConstraint>& Entries = Stack();
  const INT Count = Entries.Num();
  const INT NewestKind = Count > 0 ? Entries(Count - 1).OwnerKind : 0;
  const auto IsHeld = [](INT _Kind) { return _Kind >= 3 && _Kind <= 5; };
  if (Count > 0 && IsHeld(NewestKind) && !IsHeld(_Entry.OwnerKind)) {
    Entries.InsertItem(_Entry, Count - 1);
  } else {
    Entries.AddItem(_Entry);
  }
}

}  // namespace

void PushAspectConstraint(INT _OwnerKind, UBOOL _bEnable, FLOAT _Ratio) {
  FViewportAspectConstraint Entry;
  Entry.OwnerKind = _OwnerKind;
  Entry.bConstrained = _bEnable ? TRUE : FALSE;
  Entry.Ratio = _Ratio;
  Push(Entry);
}

void PopAspectConstraint(INT _OwnerKind) {
  if (!HasGameViewport()) return;
  TArray<FViewportAspectConstraint>& Entries = Stack();
  for (INT Index = Entries.Num() - 1; Index >= 0; --Index) {
    if (Entries(Index).OwnerKind == _OwnerKind) {
      Entries.Remove(Index);
      return;
    }
  }
}

void GetCurrentAspectConstraint(UBOOL& _bOutConstrained, FLOAT& _OutRatio) {
  _bOutConstrained = FALSE;
  _OutRatio = DefaultRatio;
  FViewport* Viewport = GameViewport();
  if (!HasGameViewport()) return;
  const TArray<FViewportAspectConstraint>& Entries = Stack();
  if (Entries.Num() == 0) {
    _OutRatio = Viewport->GetDesiredAspectRatio();
    return;
  }
  _bOutConstrained = Entries.Last().bConstrained;
  _OutRatio = Entries.Last().Ratio;
}

const TArray<FViewportAspectConstraint>& GetAspectConstraints() {
  HasGameViewport();
  return Stack();
}
