// The frames of the hiding spot (kind 32) and the assembly line (kind 35). Both keep the size of
// the complex interaction's frame: their few fields live in its spare bytes, so a frame built where
// another was starts all clear and a saved stack keeps its layout.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"

#include <cstring>

inline constexpr BYTE GSOFRAME_HidingSpot = 32;
inline constexpr BYTE GSOFRAME_AssemblyLine = 35;

// The hiding spot's frame: the base's contextual action is the quick exit; the time hidden and the
// second prompt (the normal exit) sit in the spare words.
struct FGSOHidingSpotFrame : FComplexInteractionFrame {
  BYTE GetKind() const override { return GSOFRAME_HidingSpot; }

  FLOAT GetTimeHidden() const {
    FLOAT Value;
    std::memcpy(&Value, Spare2 + 2, sizeof(Value));
    return Value;
  }
  void SetTimeHidden(FLOAT _Value) { std::memcpy(Spare2 + 2, &_Value, sizeof(_Value)); }
  FName GetSecondAction() const {
    FName Value;
    std::memcpy(static_cast<void*>(&Value), Spare3, sizeof(Value));
    return Value;
  }
  void SetSecondAction(FName _Value) { std::memcpy(static_cast<void*>(Spare3), &_Value, sizeof(_Value)); }
};

// The assembly line's frame: whether "CA_Drop" is shown, and whether its start locked "Cancel".
struct FGSOAssemblyLineFrame : FComplexInteractionFrame {
  BYTE GetKind() const override { return GSOFRAME_AssemblyLine; }

  UBOOL IsDropPromptShown() const { return Spare2[0] != 0; }
  void SetDropPromptShown(UBOOL _bShown) { Spare2[0] = _bShown ? 1 : 0; }
  UBOOL HasLockedCancel() const { return Spare2[1] != 0; }
  void SetLockedCancel(UBOOL _bLocked) { Spare2[1] = _bLocked ? 1 : 0; }
};

static_assert(sizeof(FGSOHidingSpotFrame) == sizeof(FComplexInteractionFrame) && sizeof(FGSOAssemblyLineFrame) == sizeof(FComplexInteractionFrame),
              "the hiding spot and the assembly line keep the complex interaction's record size");
static_assert(sizeof(FName) == sizeof(FComplexInteractionFrame::Spare3), "the second prompt fills the last spare word");
