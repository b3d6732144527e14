/*
 * Lets a data list define the choices of the ELoadPriorityType enum and the number behind each.
 * Creating the list object fills a name-to-priority map and replaces the enum's names. Editing a
 * streaming level's type then turns the enum index into a name and looks up its priority.
 */
#include "LevelStreamingPriority.h"

#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnStreaming.h"

IMPLEMENT_STRUCT(FLevelStreamingPriorityEntry, Engine) {
  PROPERTY(Name);
  PROPERTY(Priority);
}

IMPLEMENT_CLASS(ULevelStreamingPriority) { PROPERTY(mPriorities, CPF_Edit); }

UBOOL ULevelStreamingPriority::FindPriority(FName _Name, INT& _OutPriority) const {
  const INT* Found = mPriorityByName.Find(_Name);
  if (!Found) return FALSE;
  _OutPriority = *Found;
  return TRUE;
}

void ULevelStreamingPriority::ApplyPriorities() {
  UEnum* Enum = Cast<UEnum>(UObject::StaticFindObject(UEnum::StaticClass(), ANY_PACKAGE, TEXT("ELoadPriorityType")));
  if (!Enum) return;
  TArray<FName> Names;
  for (const FLevelStreamingPriorityEntry& Entry : mPriorities) {
    // For a repeated name the last priority wins in the map.
    mPriorityByName.Set(Entry.Name, Entry.Priority);
    Names.AddItem(Entry.Name);
  }
  // An empty list keeps the names there are: a streaming level always has a value to pick.
  if (Names.Num() == 0) return;
  TArray<FString> DisplayNames;
  DisplayNames.AddZeroed(Names.Num());
  Enum->SetEnums(Names, DisplayNames);
}

void ULevelStreamingPriority::PostInitProperties() {
  Super::PostInitProperties();
  // The class default object is skipped, so it does not rewrite the shared enum.
  if (!HasAnyFlags(RF_ClassDefaultObject)) ApplyPriorities();
}

void ULevelStreaming::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  if (PropertyChangedEvent.Property && PropertyChangedEvent.Property->GetFName() == FName(TEXT("LoadPriorityType"))) {
    const UEnum* Enum =
        Cast<UEnum>(UObject::StaticFindObject(UEnum::StaticClass(), ANY_PACKAGE, TEXT("ELoadPriorityType")));
    LoadPriorityName = Enum ? Enum->GetEnum(LoadPriorityType) : FName();
    // Set before the lookup, which leaves it unchanged on a miss: an unknown name gets priority 0.
    LoadPriority = 0;
    if (GEngine && GEngine->LevelStreamingPriority) {
      GEngine->LevelStreamingPriority->FindPriority(LoadPriorityName, LoadPriority);
    }
  }
  Super::PostEditChangeProperty(PropertyChangedEvent);
}
