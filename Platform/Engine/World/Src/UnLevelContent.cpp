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
// Broadcast with two arrays of equal length: Placed[i] is the actor made from Templates[i].
// Templates that could not be placed are in neither.
constinit TMulticastHook<void(UWorld* World, ULevel* Level, const TArray<AActor*>& Templates,
                              const TArray<AActor*>& Placed)>
    GPopulateLevelHook;

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Lowercase keys make package names match without regard to case; null gives the empty key.
std::string BuilderKey(const TCHAR* PackageName) {
  std::string Key(PackageName ? PackageName : "");
  for (char& C : Key) C = (char)appToLower(C);
  return Key;
}

// Built on first use, so builders can be registered from the constructors of static objects.
std::map<std::string, FLevelBuilder>& Builders() {
  static std::map<std::string, FLevelBuilder> Map;
  return Map;
}

}  // namespace

// A later builder for the same package replaces the earlier one. A null or empty name or a null
// builder is ignored.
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

// Looks first for the level of the package's world, then for one under the usual name, then for
// any level directly in the package. Only when all three fail is a level made, and only then is
// OnLevelCreated sent.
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

// Fills a level in a fixed order: world information, builder, static geometry, navigation world,
// actors, and then the references between them. The level must already belong to World. Nothing
// here guards against a second run, which would place the content again.
UBOOL PopulateLevel(UWorld* World, ULevel* Level) {
  if (!World || !Level || !World->ContainsLevel(Level)) return FALSE;
  // Made before the builder runs, so the builder and the steps below can count on it if the spawn
  // succeeds.
  if (!Level->WorldInfo) {
    Level->WorldInfo = Cast<AWorldInfo>(World->SpawnActor(AWorldInfo::StaticClass(), NAME_None, FVector(), FRotator(),
                                                          nullptr, TRUE, FALSE, nullptr, nullptr, TRUE, Level));
  }
  UPackage* Package = Level->GetOutermost();
  // Marks where this call's actors begin. The world information may have been added before this
  // point, which is why it is flagged separately at the end.
  const INT FirstPlaced = Level->Actors.Num();
  if (FLevelBuilder Builder = FindLevelBuilder(*Package->GetName())) Builder(World, Level);

  // The content's models are the level's static geometry.
  UBOOL bGeometryAdded = FALSE;
  for (TObjectIterator<UModel> It; It; ++It) {
    if (It->GetOutermost() != Package || It->IsPendingKill() || It->Boxes.Num() == 0) continue;
    FCollisionSurface Surface;
    Surface.PhysMaterial = It->PhysMaterial;
    // One surface per model, shared by all its boxes, carries the physical material.
    const INT SurfaceIndex = Level->Geometry.AddSurface(Surface);
    for (const FBox& Box : It->Boxes) {
      if (!Level->Geometry.AddBox(Box, SurfaceIndex))
        debugf(NAME_Warning, "%s: a box of %s could not be added", *Package->GetName(), *It->GetName());
    }
    bGeometryAdded = TRUE;
  }
  // Built once after all models are in, and not for each box; the world is refreshed only if
  // something was added.
  if (bGeometryAdded) {
    Level->Geometry.Build();
    World->RefreshLevelGeometry();
  }

  // Actors the content describes in the package serve as the templates of the level's actors.
  TArray<AActor*> Templates;
  for (TObjectIterator<AActor> It; It; ++It) {
    // Actors directly inside a level are placed ones, among them those the builder has just
    // spawned. Taking them as templates would place them a second time.
    if (It->GetOutermost() == Package && !It->GetOuter()->IsA(ULevel::StaticClass()) && !It->IsPendingKill())
      Templates.AddItem(*It);
  }
  // The game's: the navigation world the level names loads before its actors are placed, as their
  // navigation (bot handles, pathdata) looks for it when they begin play.
  if (AWorldInfo* Info = Level->WorldInfo) {
    // A pass of its own ahead of the placing loop, because the world information may come after
    // actors that need these values. With several, the last one that names a navigation world
    // wins.
    for (AActor* Template : Templates) {
      const AWorldInfo* InfoTemplate = Cast<AWorldInfo>(Template);
      if (InfoTemplate && !InfoTemplate->KynapseWorldName.IsEmpty()) Info->KynapseWorldName = InfoTemplate->KynapseWorldName;
      // The sound world's outside room may be made as the first rooms are placed.
      if (InfoTemplate) {
        Info->OutsideEnvironmentName = InfoTemplate->OutsideEnvironmentName;
        Info->OutsideRoomTone = InfoTemplate->OutsideRoomTone;
        Info->OutsidePriority = InfoTemplate->OutsidePriority;
      }
    }
    UClass* NavigationClass =
        Cast<UClass>(UObject::StaticFindObject(UClass::StaticClass(), ANY_PACKAGE, TEXT("KynapseWorld")));
    // The class is looked up by name, so the step is skipped where it doesn't exist. A navigation
    // world already set is kept.
    if (NavigationClass && !Info->KynapseWorld && !Info->KynapseWorldName.IsEmpty()) {
      Info->KynapseWorld = UObject::StaticLoadObject(NavigationClass, nullptr, *Info->KynapseWorldName, nullptr,
                                                     LOAD_Quiet | LOAD_NoWarn);
    }
  }
  TArray<AActor*> PlacedTemplates, Placed;
  // Parallel to StreamingCopies: equal indexes hold an original and its copy, and both lists grow
  // together.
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
        // Tested first so that a template without map information doesn't wipe what the level has.
        if (InfoTemplate->MyMapInfo) Info->MyMapInfo = InfoTemplate->MyMapInfo;
        // The game's.
        if (!InfoTemplate->KynapseWorldName.IsEmpty()) Info->KynapseWorldName = InfoTemplate->KynapseWorldName;
        if (InfoTemplate->MapStringAsset) Info->MapStringAsset = InfoTemplate->MapStringAsset;
        Info->bUseRenderTimeAllowance = InfoTemplate->bUseRenderTimeAllowance;
        Info->RenderTimeAllowance = InfoTemplate->RenderTimeAllowance;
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
          // Info becomes the outer of the copy, so it belongs to this level and not to the
          // content.
          if (ULevelStreaming* Copy = Cast<ULevelStreaming>(UObject::StaticDuplicateObject(Streaming, Info))) {
            Info->StreamingLevels.AddItem(Copy);
            StreamingTemplates.AddItem(Streaming);
            StreamingCopies.AddItem(Copy);
          }
        }
        // Paired like a placed actor, so that references to the content's world information lead
        // to the level's own.
        PlacedTemplates.AddItem(InfoTemplate);
        Placed.AddItem(Info);
      }
      continue;
    }
    // Under the content's name, unless the level holds one of that name already.
    const FName Name = UObject::StaticFindObjectFast(nullptr, Level, Template->GetFName()) ? NAME_None : Template->GetFName();
    AActor* Actor = World->SpawnActor(Template->GetClass(), Name, Template->Location, Template->Rotation, Template, TRUE,
                                      FALSE, nullptr, nullptr, TRUE, Level);
    // The failed template enters neither list, which keeps them parallel. References to it stay as
    // they are.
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
  // Streaming levels aren't actors, so their pairs are added to the map by hand.
  for (INT i = 0; i < StreamingCopies.Num(); ++i) Remap.Add(StreamingTemplates[i], StreamingCopies[i]);
  // Waits until all actors are placed, because one may refer to another that comes later in the
  // list. Serializing an object with Remap passes its references through HandleObjectReference,
  // which swaps them in place.
  for (AActor* Actor : Placed) {
    Actor->Serialize(Remap);
    for (UActorComponent* Component : Actor->Components) {
      // Only components inside the actor are its own to change; one that belongs to another object
      // is left alone.
      if (Component && Component->GetOuter() == Actor) Component->Serialize(Remap);
    }
  }
  for (ULevelStreaming* Copy : StreamingCopies) Copy->Serialize(Remap);
  // A placed actor the content bases on another stays on it, as a level's saved actors do.
  for (INT i = 0; i < PlacedTemplates.Num() && i < Placed.Num(); ++i) {
    UObject* Base = PlacedTemplates[i]->Base;
    if (!Base) continue;
    // Base is a local copy that the call may swap. If it comes back unchanged, the base was not
    // placed and the actor gets none.
    Remap.HandleObjectReference(Base);
    if (AActor* PlacedBase = Cast<AActor>(Base); PlacedBase && Base != PlacedTemplates[i]->Base) Placed[i]->SetBase(PlacedBase);
  }
  // What the level's content and builder made is the level's own; what spawns later is not.
  if (Level->WorldInfo) Level->WorldInfo->bLoadedWithLevel = 1;
  // Covers the builder's actors as well as the placed ones. The null test is needed since
  // RemoveActor leaves empty slots.
  for (INT i = FirstPlaced; i < Level->Actors.Num(); ++i) {
    if (AActor* Actor = Level->Actors[i]) Actor->bLoadedWithLevel = 1;
  }
  // Goes out before GLevelLoadedHook, so listeners of the latter find whatever those of the former
  // have done to the placed actors.
  GPopulateLevelHook.Broadcast(World, Level, PlacedTemplates, Placed);
  GLevelLoadedHook.Broadcast(World, Level);
  return TRUE;
}

FPlacedActorReferences::FPlacedActorReferences(const TArray<AActor*>& Templates, const TArray<AActor*>& Placed) {
  // Pairs by position and stops at the end of the shorter list.
  for (INT i = 0; i < Templates.Num() && i < Placed.Num(); ++i) Map[Templates[i]] = Placed[i];
}

// Anything not in the map, null included, stays as it is, so references to assets and classes pass
// through untouched.
void FPlacedActorReferences::HandleObjectReference(UObject*& Object) {
  auto Found = Map.find(Object);
  if (Found != Map.end()) Object = Found->second;
}

// ----------------------------------------------------------------------------------------------
// The model's BSP.

namespace {

// A box with its node flags; both halves of a split box keep them.
struct FBspBox {
  FBox Box;
  BYTE Flags = 0;
};

// Touching faces count as inside, so two equal boxes contain each other. The caller has to break
// that tie.
UBOOL BoxContains(const FBox& Outer, const FBox& Inner) {
  return Outer.Min.X <= Inner.Min.X && Outer.Min.Y <= Inner.Min.Y && Outer.Min.Z <= Inner.Min.Z &&
         Outer.Max.X >= Inner.Max.X && Outer.Max.Y >= Inner.Max.Y && Outer.Max.Z >= Inner.Max.Z;
}

// Turns a list of boxes into a tree of planes. Build splits the space at box faces until a region
// holds a single box, and BuildChain closes that region with the box's six faces. Nodes refer to
// each other by index in Model.Nodes.
class FBspBuilder {
public:
  explicit FBspBuilder(UModel& InModel) : Model(InModel) {}

  // Returns the index of the subtree's root, or INDEX_NONE for an empty list. The list is changed
  // on the way: covered boxes are erased from it.
  INT Build(std::vector<FBspBox>& List) {
    // A box inside another adds nothing (the first of equal ones stays).
    for (size_t i = 0; i < List.size(); ++i) {
      for (size_t j = 0; j < List.size(); ++j) {
        if (i == j || !BoxContains(List[j].Box, List[i].Box)) continue;
        // For equal boxes only the later one goes; without this test both would be erased.
        if (BoxContains(List[i].Box, List[j].Box) && i < j) continue;
        List.erase(List.begin() + (long)i);
        // Steps back because the next box has moved into this place. At 0 the unsigned index
        // wraps, and the loop's ++i brings it back to 0.
        --i;
        break;
      }
    }
    if (List.empty()) return INDEX_NONE;
    if (List.size() == 1) return BuildChain(List[0]);
    FBox Region(0);
    for (const FBspBox& Entry : List) Region += Entry.Box;
    // The face plane strictly inside the region that splits the list most evenly.
    INT BestAxis = -1;
    FLOAT BestValue = 0.f;
    size_t BestCost = ~(size_t)0;
    for (INT Axis = 0; Axis < 3; ++Axis) {
      std::vector<FLOAT> Values;
      for (const FBspBox& Entry : List) {
        Values.push_back(Entry.Box.Min[Axis]);
        Values.push_back(Entry.Box.Max[Axis]);
      }
      // Sorted first because std::unique drops only neighbouring duplicates.
      std::sort(Values.begin(), Values.end());
      Values.erase(std::unique(Values.begin(), Values.end()), Values.end());
      // A few candidates spread over the sorted faces keep large levels fast to build.
      const size_t Step = Max<size_t>(1, Values.size() / 16);
      // With 100 different faces Step is 6, which tries 17 of them; with fewer than 32 each one is
      // tried.
      for (size_t k = 0; k < Values.size(); k += Step) {
        const FLOAT Value = Values[k];
        // A plane on the region's border would leave one side empty and the other as large as
        // before, so the recursion would make no headway. Strictly inside, both sides get at least
        // one box.
        if (!(Value > Region.Min[Axis] && Value < Region.Max[Axis])) continue;
        size_t Back = 0, Front = 0;
        for (const FBspBox& Entry : List) {
          if (Entry.Box.Max[Axis] <= Value) {
            ++Back;
          } else if (Entry.Box.Min[Axis] >= Value) {
            ++Front;
          } else {
            ++Back;
            ++Front;
          }
        }
        // Balance weighs four times as much as a cut box. For 10 boxes, a 6 to 5 split with one
        // cut costs 24 + 1 = 25 and beats a clean 7 to 3 split at 28.
        const size_t Cost = Max(Back, Front) * 4 + (Back + Front - List.size());
        if (Cost < BestCost) {
          BestCost = Cost;
          BestAxis = Axis;
          BestValue = Value;
        }
      }
    }
    if (BestAxis < 0) return BuildChain(List[0]);
    std::vector<FBspBox> BackList, FrontList;
    for (const FBspBox& Entry : List) {
      // The same tests as in the count above, so the lists match the cost. A box that only touches
      // the plane isn't cut.
      if (Entry.Box.Max[BestAxis] <= BestValue) {
        BackList.push_back(Entry);
      } else if (Entry.Box.Min[BestAxis] >= BestValue) {
        FrontList.push_back(Entry);
      } else {
        // A box from 0 to 10 cut at 4 becomes 0 to 4 at the back and 4 to 10 at the front.
        FBspBox Lower = Entry, Upper = Entry;
        Lower.Box.Max[BestAxis] = BestValue;
        Upper.Box.Min[BestAxis] = BestValue;
        BackList.push_back(Lower);
        FrontList.push_back(Upper);
      }
    }
    FBspNode Split;
    FVector Normal(0.f, 0.f, 0.f);
    Normal[BestAxis] = 1.f;
    // The normal points up the axis, so the front side is the one with larger coordinates.
    Split.Plane = FPlane(Normal, BestValue);
    // Added before its children, which puts the root of the whole tree at node 0.
    const INT Index = Model.Nodes.AddItem(Split);
    const INT Back = Build(BackList);
    const INT Front = Build(FrontList);
    // Reached through the index again: the recursive calls append to Nodes, which can move the
    // array and would leave an earlier reference dangling.
    Model.Nodes[Index].iBack = Back;
    Model.Nodes[Index].iFront = Front;
    return Index;
  }

private:
  // Six faces, each facing out, the next behind the one before; behind the last is solid.
  INT BuildChain(const FBspBox& Entry) {
    const FBox& Box = Entry.Box;
    // All normals point outwards, so a point in the box is behind all six. For X from 2 to 5 the
    // first two planes have the distances 5 and -2, and x = 3 lies 2 behind one and 1 behind the
    // other.
    const FPlane Planes[6] = {
        FPlane(1.f, 0.f, 0.f, Box.Max.X),  FPlane(-1.f, 0.f, 0.f, -Box.Min.X), FPlane(0.f, 1.f, 0.f, Box.Max.Y),
        FPlane(0.f, -1.f, 0.f, -Box.Min.Y), FPlane(0.f, 0.f, 1.f, Box.Max.Z),  FPlane(0.f, 0.f, -1.f, -Box.Min.Z),
    };
    // Both starts are taken before anything is appended: the chain's links and the hull's entries
    // are counted from them.
    const INT First = Model.Nodes.Num();
    const INT Hull = Model.LeafHulls.Num();
    for (INT i = 0; i < 6; ++i) {
      FBspNode Node;
      Node.Plane = Planes[i];
      Node.NumVertices = 4;
      Node.NodeFlags = Entry.Flags;
      Node.iFront = INDEX_NONE;
      // The six nodes are appended without a break, so the next one's index is known before it
      // exists.
      Node.iBack = i < 5 ? First + i + 1 : INDEX_NONE;
      // Only the last node, the one with solid behind it, points to the hull.
      Node.iCollisionBound = i == 5 ? Hull : INDEX_NONE;
      Model.Nodes.AddItem(Node);
      Model.LeafHulls.AddItem(First + i);
    }
    // A hull is six node indexes, this end mark and then the box as six numbers, 13 entries in
    // all. GetLeafHullBox depends on this layout.
    Model.LeafHulls.AddItem(INDEX_NONE);
    const FLOAT Corners[6] = {Box.Min.X, Box.Min.Y, Box.Min.Z, Box.Max.X, Box.Max.Y, Box.Max.Z};
    for (FLOAT Value : Corners) {
      INT Bits;
      // Copies the bits of the float into the integer array. A conversion would cut 0.5 down to 0.
      std::memcpy(&Bits, &Value, sizeof(Bits));
      Model.LeafHulls.AddItem(Bits);
    }
    return First;
  }

  UModel& Model;
};

}  // namespace

// Rebuilds the tree from Boxes and drops the old nodes and hulls. NodeFlags is null or holds one
// byte for each entry of Boxes.
void UModel::BuildBSP(const BYTE* NodeFlags) {
  static INT GBuildSerial = 0;
  // The counter is shared by all models, so each build gets a number of its own and a changed
  // BuildSerial shows that older node indexes are out of date.
  BuildSerial = ++GBuildSerial;
  Nodes.Empty();
  LeafHulls.Empty();
  RootOutside = TRUE;
  std::vector<FBspBox> List;
  for (INT i = 0; i < Boxes.Num(); ++i) {
    const FBox& Box = Boxes[i];
    // Flat, inverted or invalid boxes enclose no space and are passed over. The flags are still
    // read by the index in Boxes, so skipping one doesn't shift those of the rest.
    if (!Box.IsValid || !(Box.Max.X > Box.Min.X && Box.Max.Y > Box.Min.Y && Box.Max.Z > Box.Min.Z)) continue;
    List.push_back(FBspBox{Box, NodeFlags ? NodeFlags[i] : (BYTE)0});
  }
  FBspBuilder(*this).Build(List);
}

// Reads back the box that BuildChain stored; iCollisionBound is the value from a chain's last
// node. For a hull at 0 the scan stops at the end mark at 6, and the six numbers are at 7 to 12.
FBox UModel::GetLeafHullBox(INT iCollisionBound) const {
  INT i = iCollisionBound;
  while (LeafHulls.IsValidIndex(i) && LeafHulls[i] != INDEX_NONE) ++i;
  // Checking the last of the six covers those before it; a hull that is cut short gives an empty
  // box.
  if (!LeafHulls.IsValidIndex(i + 6)) return FBox(0);
  FLOAT Values[6];
  for (INT k = 0; k < 6; ++k) std::memcpy(&Values[k], &LeafHulls[i + 1 + k], sizeof(FLOAT));
  return FBox(FVector(Values[0], Values[1], Values[2]), FVector(Values[3], Values[4], Values[5]));
}
