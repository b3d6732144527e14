#include "PdLauncher.h"

#include "UnLocalize.h"

bool RunLauncher() { return true; }

FString LauncherText(const TCHAR* _Key) { return Localize(TEXT("Launcher"), _Key, TEXT("Launcher")); }
