// Level information and the level's game additions.
#include "LevelInfo.h"

#include "EngineExtensionsPrivate.h"
#include "UnArchive.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "UnProp.h"
#include "UnStaticMeshComponent.h"

IMPLEMENT_STRUCT(FLevelInfoEntry, Engine) {
  PROPERTY(Key);
  PROPERTY(Values);
}

IMPLEMENT_CLASS(ULevelInfo) {
  CONFIG(Engine);
  PROPERTY_BOOL(bDiscardLightVolume, CPF_Edit);
  PROPERTY_BOOL(bLevelInfoFlag1, CPF_Edit);
  PROPERTY_BOOL(bIsCityHub, CPF_Edit);
  PROPERTY(LevelInfoEntries, CPF_Edit);
}

namespace {
const TCHAR* const VerozadaPrefix = TEXT("000_Verozada-");
}

void ULevelInfo::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Older data has one value per entry, so it is spread over all four: a first value of 5 reads as
  // 5, 5, 5, 5.
  if (Ar.IsLoading() && Ar.LicenseeVer() < VER_LEVELINFO_ENTRY_VALUES) {
    for (FLevelInfoEntry& Entry : LevelInfoEntries) Entry.Values[1] = Entry.Values[2] = Entry.Values[3] = Entry.Values[0];
  }
}

void ULevelInfo::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  if (!PropertyChangedEvent.Property || appStricmp(*PropertyChangedEvent.Property->GetName(), TEXT("bIsCityHub")) != 0)
    return;
  ULevel* Level = Cast<ULevel>(GetOuter());
  if (!Level) return;
  // The flag is copied onto the mesh components at the moment of the edit, so an actor added
  // afterwards does not get it from here.
  for (AActor* Actor : Level->Actors) {
    AStaticMeshActor* MeshActor = Cast<AStaticMeshActor>(Actor);
    if (MeshActor && MeshActor->StaticMeshComponent) MeshActor->StaticMeshComponent->bCityHubMesh = bIsCityHub;
  }
}

namespace {

// The configured class; null when none is configured or it cannot be loaded.
UClass* FindConfiguredLevelInfoClass() {
  FString ClassName;
  if (!GConfig || !GConfig->GetString(TEXT("Engine.Level"), TEXT("LevelInfoUserClass"), ClassName, GEngineIni) ||
      ClassName.IsEmpty())
    return nullptr;
  return UObject::StaticLoadClass(ULevelInfo::StaticClass(), nullptr, *ClassName, nullptr, LOAD_NoWarn);
}

}  // namespace

// Never null: falls back to the base class when no usable one is configured.
UClass* GetLevelInfoUserClass() {
  UClass* Class = FindConfiguredLevelInfoClass();
  return Class ? Class : ULevelInfo::StaticClass();
}

ULevelInfo* CreateLevelInfo(ULevel* _Level) {
  // The level is the outer of its info, which is how an edit of the info finds the level's actors.
  return Cast<ULevelInfo>(UObject::StaticConstructObject(GetLevelInfoUserClass(), _Level));
}

UBOOL IsVerozadaLevelName(const TCHAR* _PackageName) {
  // Compares just the prefix and ignores case, so "000_verozada-Test" matches; a null name does
  // not.
  return _PackageName && appStrnicmp(_PackageName, VerozadaPrefix, appStrlen(VerozadaPrefix)) == 0;
}

// Reads or writes the level's extra references, each behind its own version test. The order of the
// two must stay the same for saving and loading, or existing data would be misread.
void ULevel::SerializeGameAdditions(FArchive& Ar) {
  if (Ar.LicenseeVer() >= VER_LEVELINFO_REFERENCE) {
    // The reference passes through a plain object pointer, so a loaded object of another class
    // becomes null by the cast instead of being used as level info.
    UObject* Info = LevelInfo;
    Ar << Info;
    if (Ar.IsLoading()) LevelInfo = Cast<ULevelInfo>(Info);
  }
  if (Ar.LicenseeVer() >= VER_LEVEL_EXTRA_OBJECT) Ar << mLevelExtraObject;
  if (!Ar.IsLoading() || Ar.LicenseeVer() >= VER_LEVELINFO_USERCLASS || !LevelInfo) return;
  // Older data holds the engine's class: the user class takes over what it carried.
  UClass* UserClass = FindConfiguredLevelInfoClass();
  // Asks for the configured class without the fallback, so with none configured the loaded object
  // stays as it is.
  if (!UserClass || LevelInfo->GetClass() == UserClass) return;
  ULevelInfo* Replacement = Cast<ULevelInfo>(UObject::StaticConstructObject(UserClass, this));
  if (!Replacement) return;
  // Just the entries and this flag are carried over; other properties keep the values the new
  // object was constructed with.
  Replacement->LevelInfoEntries = LevelInfo->LevelInfoEntries;
  Replacement->bLevelInfoFlag1 = LevelInfo->bLevelInfoFlag1;
  LevelInfo = Replacement;
}

void ULevel::PreSave() {
  Super::PreSave();
  // Templates keep their light volume. For other levels the flag drops it before saving, and the
  // pointer is cleared so nothing reaches the deleted data.
  if (IsTemplate() || !LevelInfo || !LevelInfo->bDiscardLightVolume) return;
  delete PrecomputedLightVolume;
  PrecomputedLightVolume = nullptr;
}

void ListenToLevels() {
  ULevel::OnLevelCreated.AddPermanent([](ULevel* _Level) {
    _Level->bIsTickable = TRUE;
    _Level->LevelInfo = CreateLevelInfo(_Level);
  });
  GLevelLoadedHook.AddPermanent([](UWorld*, ULevel* _Level) {
    // Covers levels whose data brought no info object; one that was loaded is kept.
    if (!_Level->LevelInfo) _Level->LevelInfo = CreateLevelInfo(_Level);
    // Levels with the Verozada prefix are the exception to ticking, decided by the name of their
    // outermost package.
    _Level->bIsTickable = IsVerozadaLevelName(*_Level->GetOutermost()->GetName()) ? FALSE : TRUE;
  });
}
