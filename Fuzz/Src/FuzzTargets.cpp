/*
 * Gathers the targets defined in other sources into one table, finds them there by exact name and
 * runs inputs through them. A new target needs both a declaration and a place in the table, since
 * lookup goes through the table alone.
 */
#include "GloamFuzz.h"

#include "UnObject.h"

extern const FFuzzTarget GFuzzCheckpoint;
extern const FFuzzTarget GFuzzLevelRecords;
extern const FFuzzTarget GFuzzProfile;
extern const FFuzzTarget GFuzzContent;
extern const FFuzzTarget GFuzzLocalization;
extern const FFuzzTarget GFuzzWavelet;
extern const FFuzzTarget GFuzzBindings;
extern const FFuzzTarget GFuzzSmartObjectProperties;
extern const FFuzzTarget GFuzzConfig;
extern const FFuzzTarget GFuzzNavigation;

const std::vector<FFuzzTarget>& GetFuzzTargets() {
  static const std::vector<FFuzzTarget> Targets = {
      GFuzzCheckpoint, GFuzzLevelRecords, GFuzzProfile, GFuzzContent, GFuzzLocalization,
      GFuzzWavelet,    GFuzzBindings,     GFuzzSmartObjectProperties, GFuzzConfig, GFuzzNavigation,
  };
  return Targets;
}

const FFuzzTarget* FindFuzzTarget(const std::string& Name) {
  for (const FFuzzTarget& Target : GetFuzzTargets()) {
    if (Name == Target.Name) return &Target;
  }
  // The regression test relies on null to report a folder that names no target.
  return nullptr;
}

bool RunFuzzInput(const FFuzzTarget& Target, const std::uint8_t* Data, std::size_t Size) {
  const bool bTaken = Target.Run(Data, Size);
  // What inputs made and let go of is collected now and then, as play collects it.
  static unsigned Runs = 0;
  // The count is shared by all targets, so the 64th, 128th and later multiples collect, whichever
  // target ran.
  if (++Runs % 64 == 0) UObject::CollectGarbage();
  return bTaken;
}
