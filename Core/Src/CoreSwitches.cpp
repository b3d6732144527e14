/*
 * Answers process-wide questions from the command line, constants and the engine configuration.
 * The demo and member-service switches are looked up once and cached in atomics, so threads can
 * ask without a lock, while the challenge mode is searched for on each call. Class redirects are
 * read from a given ini file and handed to the linker's redirect table.
 */
#include "CoreSwitches.h"

#include "UnCommandLine.h"
#include "UnConfig.h"
#include "UnLinkerRedirects.h"
#include "UnName.h"
#include "UnOutputDevice.h"

#include <atomic>

namespace {

// Answer in bit 0, "computed" in bit 1; racing first calls compute the same answer.
enum { SwitchAnswer = 1, SwitchComputed = 2 };
std::atomic<int32> gDemoMode{0};
std::atomic<int32> gNoHLMMode{0};
std::atomic<int32> gChallengeModeKind{-1};

// The store's number for the product.
constexpr int32 GloamStoreAppId = 402750;

// A found switch is stored as 3 and a missing one as 2. Zero thus means only "not looked up yet",
// and a negative answer is cached as well.
bool CachedSwitch(std::atomic<int32>& _Cache, const TCHAR* _Switch) {
  int32 Value = _Cache.load(std::memory_order_acquire);
  if (!(Value & SwitchComputed)) {
    Value = SwitchComputed | (ParseParam(appCmdLine(), _Switch) ? SwitchAnswer : 0);
    _Cache.store(Value, std::memory_order_release);
  }
  return (Value & SwitchAnswer) != 0;
}

}  // namespace

bool IsDemoMode() { return CachedSwitch(gDemoMode, TEXT("DEMO")); }

bool IsMemberServiceDisabled() { return CachedSwitch(gNoHLMMode, TEXT("NOHLM")); }

// Returns the index of the first matching entry, so "CM=Endurance" gives 2. With no match it
// returns the last value stored, which is -1 if there was none.
int32 GetChallengeModeKindSwitch() {
  static const TCHAR* const Kinds[] = {TEXT("CM=Chain"), TEXT("CM=Ghost"), TEXT("CM=Endurance"), TEXT("CM=Timer")};
  const TCHAR* CmdLine = appCmdLine();
  for (int32 Kind = 0; Kind < (int32)ARRAY_COUNT(Kinds); ++Kind) {
    if (ParseParam(CmdLine, Kinds[Kind])) {
      gChallengeModeKind.store(Kind);
      return Kind;
    }
  }
  return gChallengeModeKind.load();
}

int32 GetTitleId() { return GloamStoreAppId; }

float GetShaderGenerationNumber(int32 _ShaderPlatform) {
  return _ShaderPlatform >= 4 && _ShaderPlatform <= 8 ? 5.0f : 1.0f;
}

TThreadSafeMulticastHook<bool()> gNearClipReducedHook;

// A handler that returns true selects the shorter distance; with no handlers, or none that
// answers, it stays 5.
float GetNearClipDistance() { return gNearClipReducedHook.BroadcastUntilHandled() ? 4.0f : 5.0f; }

int32 BuildClassRedirects(const TCHAR* _ConfigFile) {
  if (!GConfig || !_ConfigFile) return 0;
  const FConfigSection* Section = GConfig->GetSectionPrivate(TEXT("Engine.Engine"), FALSE, TRUE, _ConfigFile);
  if (!Section) return 0;

  int32 Added = 0;
  // A section can hold the same key many times, hence the walk over its pairs instead of a single
  // lookup.
  for (const auto& Pair : *Section) {
    // Only the makers' key: the engine's own "ActiveClassRedirects" lines are not theirs to apply.
    if (Pair.Key != TEXT("mActiveClassRedirects")) continue;
    const TCHAR* Value = *Pair.Value;
    UBOOL bInstanceOnly = FALSE;
    ParseUBOOL(Value, TEXT("InstanceOnly="), bInstanceOnly);
    FString ObjectName, OldClassName, NewClassName;
    Parse(Value, TEXT("ObjectName="), ObjectName);
    Parse(Value, TEXT("OldClassName="), OldClassName);
    Parse(Value, TEXT("NewClassName="), NewClassName);

    EClassRedirectKind Kind = CLASSREDIRECT_Class;
    const FString* Source = &OldClassName;
    // InstanceOnly outranks ObjectName, and both outrank the plain class redirect. A line with
    // OldClassName=Foo and NewClassName=Bar alone redirects class Foo to Bar.
    if (bInstanceOnly) {
      Kind = CLASSREDIRECT_InstanceOnly;
    } else if (!ObjectName.IsEmpty()) {
      Kind = CLASSREDIRECT_Object;
      Source = &ObjectName;
    }
    // Names are measured before an FName is made from them. An empty new name passes this test.
    if (Source->IsEmpty() || Source->Len() > FName::MaxNameLength || NewClassName.Len() > FName::MaxNameLength) {
      warnf(TEXT("Class redirect ignored (no source name, or a name too long): %s"), Value);
      continue;
    }
    AddClassRedirect(Kind, FName(*Source), FName(*NewClassName));
    ++Added;
  }
  return Added;
}

// Restores the starting values, so the next query reads the command line again. Redirects and hook
// handlers stay in place.
void ResetCoreSwitches() {
  gDemoMode.store(0);
  gNoHLMMode.store(0);
  gChallengeModeKind.store(-1);
}
