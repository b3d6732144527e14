// The world information's game additions and the game's map check of it.
#include "WorldInfoAdditions.h"

#include "UnArchive.h"
#include "UnCString.h"
#include "UnCoreGlobals.h"
#include "UnCrc.h"
#include "UnLightComponent.h"
#include "UnMapCheck.h"
#include "UnObjPackage.h"
#include "UnURL.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <unordered_set>

namespace {

const TCHAR* const EditorPlayPrefix = TEXT("UEDPIE");
const TCHAR* const GamePlayPrefix = TEXT("UEDPC");

// The hash of a light's identity the map check compares; 0 (skipped) for a zero identity, or in a
// cooked game for an identity the cook stored no hash for.
DWORD LightGuidHash(const FGuid& _Guid, DWORD _StoredHash) {
  if (GUseSeekFreeLoading) return _StoredHash;
  if (!_Guid.IsValid()) return 0;
  const DWORD Words[4] = {_Guid.A, _Guid.B, _Guid.C, _Guid.D};
  return appMemCrc(Words, sizeof(Words), 0);
}

}  // namespace

// Builds the section name from the part of the map name before its first underscore. In the
// editor, UEDPIEDocks_Night loses its prefix, is cut at the underscore and gives Tst_Maps_Docks. A
// null info or a name with no underscore gives an empty string.
FString GetMapIniSectionName(const AWorldInfo* _Info) {
  if (!_Info) return FString();
  FString Name = _Info->CommittedPersistentLevelName.IsNone() ? _Info->GetOutermost()->GetName()
                                                               : _Info->CommittedPersistentLevelName.ToString();
  const TCHAR* Prefix = GIsEditor ? EditorPlayPrefix : GamePlayPrefix;
  const INT PrefixLength = appStrlen(Prefix);
  if (appStrnicmp(*Name, Prefix, PrefixLength) == 0) Name = Name.Mid(PrefixLength);
  const INT Underscore = Name.InStr(TEXT("_"));
  if (Underscore == INDEX_NONE) return FString();
  return FString::Printf("Tst_Maps_%s", *Name.Left(Underscore));
}

// While bRebuildFlagsLocked is set the call changes nothing, whether it would raise the flag or
// clear it.
void AWorldInfo::SetSpatializationNeedsRebuild(UBOOL bNeedsRebuild) {
  if (!bRebuildFlagsLocked) bSpatializationNeedsRebuild = bNeedsRebuild ? 1 : 0;
}

// An empty name is refused first, so it cannot match an empty default map.
UBOOL AWorldInfo::IsMenuLevel(const FString& MapName) {
  return !MapName.IsEmpty() && MapName.Equals(FURL::UrlConfig.DefaultLocalMap);
}

// Obeys the same lock as SetSpatializationNeedsRebuild.
void AWorldInfo::SetNavigationNeedsRebuild(UBOOL bNeedsRebuild) {
  if (!bRebuildFlagsLocked) bNavigationNeedsRebuild = bNeedsRebuild ? 1 : 0;
}

void AWorldInfo::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Data older than this version asks for a rebuild. The mark is made after the base class has
  // loaded its part, and it still goes through the setter, so a locked flag stays as it is.
  if (Ar.IsLoading() && Ar.LicenseeVer() < VER_WORLDINFO_SPATIALIZATION) SetSpatializationNeedsRebuild(TRUE);
}

void AWorldInfo::CheckForErrors() {
  Super::CheckForErrors();
  // A world info that is not the current world's own is reported as a duplicate and skips the
  // rebuild messages. The engine's checks and the light scan below run either way.
  if (!GWorld || GWorld->GetWorldInfo() != this) {
    FMapCheck::Add(MCTYPE_KillZSeverity, this, TEXT("Duplicate level info!"), MAPCHECK_Category, TEXT("DuplicateLevelInfo"));
  } else {
    struct FRebuild {
      UBOOL bNeeded;
      const TCHAR* Message;
      const TCHAR* Key;
    };
    // The built flags are negated and the needs flags taken as they are, so a nonzero bNeeded
    // means stale in each row.
    const FRebuild Rebuilds[] = {
        {!bGuidancesBuilt, TEXT("Guidances need to be rebuilt!"), TEXT("RebuildGuidances")},
        {bNavigationNeedsRebuild, TEXT("Kynapse needs to be rebuilt!"), TEXT("RebuildKynpaseWorld")},
        {bSpatializationNeedsRebuild, TEXT("Spatialization need to be rebuilt!"), TEXT("RebuildSpatialization")},
        {!bDialogBuilt, TEXT("Dialog need to be rebuilt!"), TEXT("RebuildDialog")},
    };
    for (const FRebuild& Rebuild : Rebuilds) {
      if (Rebuild.bNeeded) FMapCheck::Add(MCTYPE_LightingSeverity, nullptr, Rebuild.Message, MAPCHECK_Category, Rebuild.Key);
    }
  }
  CheckEngineWorldInfoErrors();

  // Light identities must be unique by their hashes, each kind apart.
  std::unordered_set<DWORD> LightHashes, LightmapHashes;
  // The iterator walks the loaded light components of the whole process, so lights outside this
  // level are compared too.
  for (TObjectIterator<ULightComponent> It; It; ++It) {
    ULightComponent* Light = *It;
    if (Light->HasAnyFlags(RF_ClassDefaultObject)) continue;
    const DWORD Hashes[2] = {LightGuidHash(Light->LightGuid, Light->LightGuidHash),
                             LightGuidHash(Light->LightmapGuid, Light->LightmapGuidHash)};
    std::unordered_set<DWORD>* Sets[2] = {&LightHashes, &LightmapHashes};
    for (INT Kind = 0; Kind < 2; ++Kind) {
      if (Hashes[Kind] == 0) continue;
      // The first light with a hash passes and each later one is reported: three lights sharing a
      // hash give two errors.
      if (!Sets[Kind]->insert(Hashes[Kind]).second) {
        const FString Message = FString::Printf("Hashed LightGuid of lightcomponent (%s) clashes with another Guid!",
                                                *Light->GetPathName());
        FMapCheck::Add(MCTYPE_KillZSeverity, Light->GetOwner(), *Message, MAPCHECK_Category, TEXT("RebuildDialog"));
      }
    }
  }
}
