/*
 * Builds the version text: numbers 7 and 2 give "1.3 build 007.2".
 */
#include "GameVersion.h"

#include "UnString.h"

FString FormatVersionText() {
  TCHAR Text[256];
  appSnprintf(Text, ARRAY_COUNT(Text), "1.3 build %03i.%i", GameVersionNumber, GameSecondBuildNumber);
  return FString(Text);
}
