/*
 * Loads navigation data stored in levels into the kit's databases and takes it out again. Each
 * entry of a pathdata actor belongs to a family and holds two blobs, one of which is chosen by
 * shader platform. The persistent level's actor adds its data at begin play, and streamed levels
 * go through OnLevelStreamed. Each entry's load state prevents loading twice, and listeners are
 * told once per call if something changed.
 */
#include "KynapsePathdata.h"

#include "KyCore.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseDebugDraw.h"
#include "KynapseEngine.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnShaderPlatform.h"
#include "UnStringConv.h"
#include "UnWorld.h"

IMPLEMENT_STRUCT(FKynapsePathdataEntry, KynapseEngine) {
  PROPERTY(Family);
  PROPERTY(GenerationValue);
  PROPERTY(PathdataBlob);
  PROPERTY(PathdataBlobAlt);
  PROPERTY(LoadState);
}

IMPLEMENT_CLASS(AKynapsePathdata) { PROPERTY(Pathdata, CPF_Edit); }

TMulticastHook<void(UKynapseWorld*)> AKynapsePathdata::OnNavigationDataChanged;

namespace {
// The kit reports blobs it cannot parse at this severity; a level without data for this platform
// is not worth a report.
constexpr int ParseReportSeverity = 3;

Ky::Database* FindFamilyDatabase(Ky::World& _Kit, const UKynapsePathdataFamily& _Family) {
  // Databases are found by family name, so entries in different levels that use the same family
  // share one database.
  return _Kit.GetDatabaseManager().FindDatabase((const ANSICHAR*)FTCHARToANSI(*_Family.GetName()));
}
}  // namespace

// Decides the blob for loading and unloading alike, so both have to see the same answer for the
// descriptors to match.
UBOOL UsesAltPathdataBlob() { return IsNextGenerationShaderPlatform(GetRHIShaderPlatform()); }

INT AKynapsePathdata::AddToKynapseWorld(UKynapseWorld* _World) {
  Ky::World* Kit = _World ? _World->GetKitWorld() : nullptr;
  if (!Kit) return 1;
  UBOOL bChanged = FALSE;
  for (FKynapsePathdataEntry& Entry : Pathdata) {
    if (!Entry.Family) continue;
    Ky::Database* Database = FindFamilyDatabase(*Kit, *Entry.Family);
    // The database is made before the blob is looked at, so it exists even if this entry turns out
    // to have no usable data.
    if (!Database) Database = Kit->GetDatabaseManager().CreateDatabase((const ANSICHAR*)FTCHARToANSI(*Entry.Family->GetName()));
    if (!Database || Entry.LoadState != KPLS_NotLoaded) continue;
    Ky::PathdataDescriptor Descriptor;
    // A blob that is empty, cannot be parsed or is refused leaves the entry as not loaded, so a
    // later call tries it again.
    if (!GetPathdataDescriptor(Entry, Descriptor) || Database->AddPathdata(Descriptor) < 0) continue;
    Entry.LoadState = UsesAltPathdataBlob() ? KPLS_LoadedAlt : KPLS_Loaded;
    bChanged = TRUE;
    GetKynapseContext();
    // The navigation mesh on show for this database no longer matches its contents.
    DropShownNavMesh(Database->GetIndex());
  }
  if (bChanged) OnNavigationDataChanged.Broadcast(_World);
  return 1;
}

INT AKynapsePathdata::RemoveFromKynapseWorld(UKynapseWorld* _World) {
  Ky::World* Kit = _World ? _World->GetKitWorld() : nullptr;
  if (!Kit) return 1;
  UBOOL bChanged = FALSE;
  for (FKynapsePathdataEntry& Entry : Pathdata) {
    Ky::Database* Database = Entry.Family ? FindFamilyDatabase(*Kit, *Entry.Family) : nullptr;
    if (!Database) continue;
    Ky::PathdataDescriptor Descriptor;
    // The descriptor is parsed again from the same blob to tell the database what to remove, so
    // the blob must still be in memory. If removal fails, the entry keeps its loaded state.
    if (Entry.LoadState != KPLS_NotLoaded && GetPathdataDescriptor(Entry, Descriptor) &&
        Database->RemovePathdata(Descriptor) >= 0) {
      Entry.LoadState = KPLS_NotLoaded;
      bChanged = TRUE;
    }
    GetKynapseContext();
    // Done whenever the family has a database, even if this entry had nothing loaded.
    DropShownNavMesh(Database->GetIndex());
  }
  if (bChanged) OnNavigationDataChanged.Broadcast(_World);
  return 1;
}

UBOOL AKynapsePathdata::GetPathdataDescriptor(FKynapsePathdataEntry& _Entry, Ky::PathdataDescriptor& _OutDescriptor) {
  const TArray<BYTE>& Blob = UsesAltPathdataBlob() ? _Entry.PathdataBlobAlt : _Entry.PathdataBlob;
  // Leaves before the mute below, so each mute is paired with exactly one unmute.
  if (!Blob.Num()) return FALSE;
  // The kit checks every size, count and version before it copies anything out of the blob.
  Ky::ReportMute::MuteSeverity(ParseReportSeverity);
  const int Result = Ky::ParsePathdata(Blob.GetData(), (std::size_t)Blob.Num(), _OutDescriptor);
  Ky::ReportMute::UnmuteSeverity(ParseReportSeverity);
  return Result == Ky::Ok && _OutDescriptor.IsValid();
}

UBOOL AKynapsePathdata::IsInLevel(ULevel* _Level) { return GetLevel() == _Level; }

void AKynapsePathdata::PostBeginPlay() {
  Super::PostBeginPlay();
  UWorld* World = GetWorld();
  UKynapseWorld* Navigation = World ? GetCurrentKynapseWorld(World) : nullptr;
  // Actors in streamed levels skip this step and are added by OnLevelStreamed instead.
  if (Navigation && IsInLevel(World->PersistentLevel)) AddToKynapseWorld(Navigation);
}

void AKynapsePathdata::BeginDestroy() {
  for (FKynapsePathdataEntry& Entry : Pathdata) {
    // This frees the blobs without touching the kit's databases. RemoveFromKynapseWorld needs the
    // blobs, so it has to run earlier.
    Entry.PathdataBlob.Empty();
    Entry.PathdataBlobAlt.Empty();
  }
  Pathdata.Empty();
  Super::BeginDestroy();
}

AKynapsePathdata* FindLevelPathdata(ULevel* _Level, UBOOL _bFallBackToPersistent) {
  if (_Level) for (AActor* Actor : _Level->Actors) {
    AKynapsePathdata* Pathdata = Cast<AKynapsePathdata>(Actor);
    if (Pathdata && !Pathdata->IsPendingKillActor()) return Pathdata;
  }
  UWorld* World = _Level ? _Level->GetOwningWorld() : GWorld;
  if (_bFallBackToPersistent && World && World->PersistentLevel && World->PersistentLevel != _Level) {
    // The second search passes FALSE, so the fallback goes one level deep and cannot repeat.
    return FindLevelPathdata(World->PersistentLevel, FALSE);
  }
  return nullptr;
}

void OnLevelStreamed(ULevel* _Level, UBOOL _bRemoved) {
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(_Level ? _Level->GetOwningWorld() : nullptr);
  // No fallback here: a streamed level without pathdata of its own must not add or remove the
  // persistent level's data.
  AKynapsePathdata* Pathdata = Navigation ? FindLevelPathdata(_Level, FALSE) : nullptr;
  if (!Pathdata) return;
  if (_bRemoved) Pathdata->RemoveFromKynapseWorld(Navigation);
  else Pathdata->AddToKynapseWorld(Navigation);
}
