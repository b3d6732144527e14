// The game's build numbers, for everything that reports which build it is.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

// The game's version number and its second build number: "1.3 build 4118.5".
constexpr int32 GameVersionNumber = 4118;
constexpr int32 GameSecondBuildNumber = 5;
// The game's name as its window and reports show it.
constexpr const TCHAR* GameDisplayName = TEXT("Gloam");

// "1.3 build 4118.5", as the logs, the crash reports and the debug menu show it.
FString FormatVersionText();
