// Level builders, and filling levels from their packages.
#include "UnLevelContent.h"

#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnContentRegistry.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnPhysMaterial.h"
#include "UnPlacedActorReferences.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UModel) {
  PROPERTY(Boxes, CPF_Edit);
  PROPERTY(PhysMaterial, CPF_Edit);
}

constinit TMulticastHook<void(UWorld* World, ULevel* Level)> GLevelLoadedHook;
constinit TMulticastHook<void(UWorld* World, ULevel* Level, const TArray<AActor*>& Templates,
                              const TArray<AActor*>& Placed)>
    GPopulateLevelHook;

#include <map>
#include <string>

namespace {

std::string BuilderKey(const TCHAR* PackageName) {
  std::string Key(PackageName ? PackageName : "");
  for (char& C : Key) C = (char)appToLower(C);
  return Key;
}

std::map<std::string, FLevelBuilder>& Builders() {
  static std::map<std::string, FLevelBuilder> Map;
  return Map;
}

}  // namespace

void RegisterLevelBuilder(const TCHAR* PackageName, FLevelBuilder Builder) {
  if (!PackageName || !*PackageName || !Builder) return;
  Builders()[BuilderKey(PackageName)] = Builder;
  // Code-built levels need no content: an empty definition lets the registry find the package.
  if (!FContentRegistry::Get().PackageFileExists(PackageName)) FContentRegistry::Get().DefinePackage(PackageName);
}

void UnregisterLevelBuilder(const TCHAR* PackageName) { Builders().erase(BuilderKey(PackageName)); }

FLevelBuilder FindLevelBuilder(const TCHAR* PackageName) {
  auto It = Builders().find(BuilderKey(PackageName));
  return It == Builders().end() ? nullptr : It->second;
}

ULevel* FindOrCreatePackageLevel(UPackage* Package) {
  if (!Package) return nullptr;
  if (UWorld* World = Cast<UWorld>(UObject::StaticFindObjectFast(UWorld::StaticClass(), Package,
                                                                  FName(TEXT("TheWorld"))))) {
    if (World->PersistentLevel) return World->PersistentLevel;
  }
  if (ULevel* Level = FindObject<ULevel>(Package, TEXT("PersistentLevel"))) return Level;
  for (TObjectIterator<ULevel> It; It; ++It) {
    if (It->GetOuter() == Package) return *It;
  }
  ULevel* Level = ConstructObject<ULevel>(Package, FName(TEXT("PersistentLevel")));
  if (Level) ULevel::OnLevelCreated.Broadcast(Level);
  return Level;
}

UBOOL PopulateLevel(UWorld* World, ULevel* Level) {
  if (!World || !Level || !World->ContainsLevel(Level)) return FALSE;
  if (!Level->WorldInfo) {
    Level->WorldInfo = Cast<AWorldInfo>(World->SpawnActor(AWorldInfo::StaticClass(), NAME_None, FVector(), FRotator(),
                                                          nullptr, TRUE, FALSE, nullptr, nullptr, TRUE, Level));
  }
  UPackage* Package = Level->GetOutermost();
  const INT FirstPlaced = Level->Actors.Num();
  if (FLevelBuilder Builder = FindLevelBuilder(*Package->GetName())) Builder(World, Level);

  // The content's models are the level's static geometry.
  UBOOL bGeometryAdded = FALSE;
  for (TObjectIterator<UModel> It; It; ++It) {
    if (It->GetOutermost() != Package || It->IsPendingKill() || It->Boxes.Num() == 0) continue;
    FCollisionSurface Surface;
    Surface.PhysMaterial = It->PhysMaterial;
    const INT SurfaceIndex = Level->Geometry.AddSurface(Surface);
    for (const FBox& Box : It->Boxes) {
      if (!Level->Geometry.AddBox(Box, SurfaceIndex))
        debugf(NAME_Warning, "%s: a box of %s could not be added", *Package->GetName(), *It->GetName());
    }
    bGeometryAdded = TRUE;
  }
  if (bGeometryAdded) {
    Level->Geometry.Build();
    World->RefreshLevelGeometry();
  }

  // Actors the content describes in the package serve as the templates of the level's actors.
  TArray<AActor*> Templates;
  for (TObjectIterator<AActor> It; It; ++It) {
    if (It->GetOutermost() == Package && !It->GetOuter()->IsA(ULevel::StaticClass()) && !It->IsPendingKill())
      Templates.AddItem(*It);
  }
  // The game's: the navigation world the level names loads before its actors are placed, as their
  // navigation (bot handles, pathdata) looks for it when they begin play.
  if (AWorldInfo* Info = Level->WorldInfo) {
    for (AActor* Template : Templates) {
      const AWorldInfo* InfoTemplate = Cast<AWorldInfo>(Template);
      if (InfoTemplate && !InfoTemplate->KynapseWorldName.IsEmpty()) Info->KynapseWorldName = InfoTemplate->KynapseWorldName;
    }
    UClass* NavigationClass =
        Cast<UClass>(UObject::StaticFindObject(UClass::StaticClass(), ANY_PACKAGE, TEXT("KynapseWorld")));
    if (NavigationClass && !Info->KynapseWorld && !Info->KynapseWorldName.IsEmpty()) {
      Info->KynapseWorld = UObject::StaticLoadObject(NavigationClass, nullptr, *Info->KynapseWorldName, nullptr,
                                                     LOAD_Quiet | LOAD_NoWarn);
    }
  }
  TArray<AActor*> PlacedTemplates, Placed;
  TArray<UObject*> StreamingTemplates;
  TArray<ULevelStreaming*> StreamingCopies;
  for (AActor* Template : Templates) {
    // The level has its world information: the content's gives it its settings.
    if (AWorldInfo* InfoTemplate = Cast<AWorldInfo>(Template)) {
      if (AWorldInfo* Info = Level->WorldInfo) {
        Info->Title = InfoTemplate->Title;
        Info->TimeDilation = InfoTemplate->TimeDilation;
        Info->DefaultGravityZ = InfoTemplate->DefaultGravityZ;
        Info->WorldGravityZ = InfoTemplate->WorldGravityZ;
        Info->KillZ = InfoTemplate->KillZ;
        if (InfoTemplate->MyMapInfo) Info->MyMapInfo = InfoTemplate->MyMapInfo;
        // The game's.
        if (!InfoTemplate->KynapseWorldName.IsEmpty()) Info->KynapseWorldName = InfoTemplate->KynapseWorldName;
        if (InfoTemplate->MapStringAsset) Info->MapStringAsset = InfoTemplate->MapStringAsset;
        Info->MassiveIAVFrameBudget = InfoTemplate->MassiveIAVFrameBudget;
        Info->MassiveIAVReleaseDelay = InfoTemplate->MassiveIAVReleaseDelay;
        Info->MassiveIAVRebuildDistance = InfoTemplate->MassiveIAVRebuildDistance;
        for (INT Category = 0; Category < AWorldInfo::NumMassiveIAVCategories; ++Category) {
          Info->MassiveIAVCategories[Category] = InfoTemplate->MassiveIAVCategories[Category];
          Info->MassiveIAVCategoriesHighEnd[Category] = InfoTemplate->MassiveIAVCategoriesHighEnd[Category];
        }
        // The level's own copies: they keep the streaming state of this level's life.
        for (ULevelStreaming* Streaming : InfoTemplate->StreamingLevels) {
          if (!Streaming) continue;
          if (ULevelStreaming* Copy = Cast<ULevelStreaming>(UObject::StaticDuplicateObject(Streaming, Info))) {
            Info->StreamingLevels.AddItem(Copy);
            StreamingTemplates.AddItem(Streaming);
            StreamingCopies.AddItem(Copy);
          }
        }
        PlacedTemplates.AddItem(InfoTemplate);
        Placed.AddItem(Info);
      }
      continue;
    }
    // Under the content's name, unless the level holds one of that name already.
    const FName Name = UObject::StaticFindObjectFast(nullptr, Level, Template->GetFName()) ? NAME_None : Template->GetFName();
    AActor* Actor = World->SpawnActor(Template->GetClass(), Name, Template->Location, Template->Rotation, Template, TRUE,
                                      FALSE, nullptr, nullptr, TRUE, Level);
    if (!Actor) {
      debugf(NAME_Warning, "%s: the actor %s could not be placed", *Package->GetName(), *Template->GetName());
      continue;
    }
    PlacedTemplates.AddItem(Template);
    Placed.AddItem(Actor);
  }
  // The content's actors refer to one another as templates: the placed actors take the placed ones.
  // So do the level's streaming-level copies and the content's references to them (a streaming
  // volume's levels, a level's volumes).
  FPlacedActorReferences Remap(PlacedTemplates, Placed);
  for (INT i = 0; i < StreamingCopies.Num(); ++i) Remap.Add(StreamingTemplates[i], StreamingCopies[i]);
  for (AActor* Actor : Placed) {
    Actor->Serialize(Remap);
    for (UActorComponent* Component : Actor->Components) {
      if (Component && Component->GetOuter() == Actor) Component->Serialize(Remap);
    }
  }
  for (ULevelStreaming* Copy : StreamingCopies) Copy->Serialize(Remap);
  // A placed actor the content bases on another stays on it, as a level's saved actors do.
  for (INT i = 0; i < PlacedTemplates.Num() && i < Placed.Num(); ++i) {
    UObject* Base = PlacedTemplates[i]->Base;
    if (!Base) continue;
    Remap.HandleObjectReference(Base);
    if (AActor* PlacedBase = Cast<AActor>(Base); PlacedBase && Base != PlacedTemplates[i]->Base) Placed[i]->SetBase(PlacedBase);
  }
  // What the level's content and builder made is the level's own; what spawns later is not.
  if (Level->WorldInfo) Level->WorldInfo->bLoadedWithLevel = 1;
  for (INT i = FirstPlaced; i < Level->Actors.Num(); ++i) {
    if (AActor* Actor = Level->Actors[i]) Actor->bLoadedWithLevel = 1;
  }
  GPopulateLevelHook.Broadcast(World, Level, PlacedTemplates, Placed);
  GLevelLoadedHook.Broadcast(World, Level);
  return TRUE;
}

FPlacedActorReferences::FPlacedActorReferences(const TArray<AActor*>& Templates, const TArray<AActor*>& Placed) {
  for (INT i = 0; i < Templates.Num() && i < Placed.Num(); ++i) Map[Templates[i]] = Placed[i];
}

void FPlacedActorReferences::HandleObjectReference(UObject*& Object) {
  auto Found = Map.find(Object);
  if (Found != Map.end()) Object = Found->second;
}
