// The lines of spoken dialogues, as the dialogue code and the lists that carry lines hold them.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

class AActor;

// The texts of a line beside its key (subtitles and the like; carried, not read here).
struct FGloamDialogueLineTexts {
  FString mText0;
  FString mText1;
  FString mText2;
  FString mText3;
  FString mText4;
};
DECLARE_STRUCT(FGloamDialogueLineTexts)

// One line of a dialogue (shared with whatever plays it).
struct FGloamDialogueLine {
  // Base of the localisation section names of the line's facial animation.
  FString mFaceFXSection;
  // The line's key in those sections.
  FString mLineKey;
  FGloamDialogueLineTexts mTexts;
  DWORD mLineFlags = 0;
  // How long the line lasts when its sound does not end it first, in ms (0: as long as its sound).
  INT mDurationMs = 0;
  INT mValues[3] = {};
  // The sound event the speaker says the line with (none: silent).
  FString mSoundEvent;
  // Who says the line.
  AActor* mSpeaker = nullptr;
  INT mReserved = 0;
};
DECLARE_STRUCT(FGloamDialogueLine)
