/*
 * Collects map check messages in one list shared by all callers. CheckMapForErrors empties it,
 * marks a check as active, then lets the actors and after them the OnCheckWorld listeners report
 * through Add. The entries stay readable until the next check or Clear.
 */
#include "UnMapCheck.h"

#include "UnActor.h"
#include "UnLevel.h"
#include "UnWorld.h"

namespace {
TArray<FMapCheckEntry>& Entries() {
  static TArray<FMapCheckEntry> List;
  return List;
}
UBOOL GMapCheckActive = FALSE;
}  // namespace

constinit TMulticastHook<void(UWorld*)> FMapCheck::OnCheckWorld;

void FMapCheck::Add(EMapCheckSeverity Severity, UObject* Object, const TCHAR* Message, const TCHAR* Category,
                    const TCHAR* Key) {
  FMapCheckEntry Entry;
  Entry.Severity = Severity;
  Entry.Object = Object;
  Entry.Message = Message ? Message : TEXT("");
  Entry.Category = Category ? Category : TEXT("");
  Entry.Key = Key ? Key : TEXT("");
  Entries().AddItem(Entry);
}

const TArray<FMapCheckEntry>& FMapCheck::GetEntries() { return Entries(); }

void FMapCheck::Clear() { Entries().Empty(); }

UBOOL FMapCheck::IsActive() { return GMapCheckActive; }

void CheckMapForErrors(UWorld* World) {
  FMapCheck::Clear();
  if (!World) return;
  // Restoring the earlier value keeps an outer check active when a nested one ends.
  const UBOOL bWasActive = GMapCheckActive;
  GMapCheckActive = TRUE;
  for (FActorIterator It(World, TRUE); It; ++It) It->CheckForErrors();
  FMapCheck::OnCheckWorld.Broadcast(World);
  GMapCheckActive = bWasActive;
}
