// The map check: the editor's report of what is wrong with a map, one entry per finding, each with
// its severity, the object it is about (or none), the message, its category and a key that names
// the fix. Every actor adds its findings (AActor::CheckForErrors); the check of a world asks each
// actor of its levels in play, then the parties above the world (the levels' scripts).
#pragma once

#include "UnArray.h"
#include "UnHook.h"
#include "UnString.h"

class UObject;
class UWorld;

enum EMapCheckSeverity {
  MCTYPE_CRITICALERROR = 0,
  MCTYPE_ERROR = 1,
  MCTYPE_WARNING = 2,
  MCTYPE_PERFORMANCEWARNING = 3,
  MCTYPE_NOTE = 4,
};

struct FMapCheckEntry {
  EMapCheckSeverity Severity = MCTYPE_NOTE;
  UObject* Object = nullptr;
  FString Message;
  FString Category;
  FString Key;
};

// The engine's severities of two of its own checks, which others' findings share.
inline constexpr EMapCheckSeverity MCTYPE_LightingSeverity = MCTYPE_PERFORMANCEWARNING;
inline constexpr EMapCheckSeverity MCTYPE_KillZSeverity = MCTYPE_WARNING;
// The severity of the findings of level-script objects' own checks.
inline constexpr EMapCheckSeverity MCTYPE_LevelScriptSeverity = MCTYPE_NOTE;
// The category of the checks' findings.
inline constexpr const TCHAR* MAPCHECK_Category = TEXT("UnErrorChecking");

class FMapCheck {
public:
  static void Add(EMapCheckSeverity Severity, UObject* Object, const TCHAR* Message, const TCHAR* Category,
                  const TCHAR* Key);
  static const TArray<FMapCheckEntry>& GetEntries();
  static void Clear();
  // While a check of a world runs.
  static UBOOL IsActive();
  // A check of a world, after its actors: what lives above the world adds its findings here.
  static TMulticastHook<void(UWorld*)> OnCheckWorld;
};

// Clears the report, then every actor of the world's levels in play adds its findings, then the
// listeners of FMapCheck::OnCheckWorld.
void CheckMapForErrors(UWorld* World);
