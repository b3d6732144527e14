/*
 * Turns package names into load requests on the current world's on-demand streaming levels. Each
 * matching level gets one AddRequest or one RemoveRequest per call. The NPC functions collect
 * their names from a definition and its skinning, then go through the same request and release
 * pair. A release works its names out again from its arguments, so it needs the same definitions,
 * unchanged, to reach the levels the request reached.
 */
#include "GloamOnDemandStreaming.h"

#include "GloamLevelStreaming.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCSkinningDefinition.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// Appends to _Out without emptying it, and the early exit counts what is already there, so callers
// pass a fresh array.
void FindOnDemandStreamingLevels(const TArray<FName>& _PackageNames, TArray<UGloamLevelStreamingOnDemand*>& _Out) {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  if (!Info) return;
  for (ULevelStreaming* Streaming : Info->StreamingLevels) {
    // A name listed twice asks for its level once: the walk ends when every name could be served.
    if (_Out.Num() >= _PackageNames.Num()) return;
    auto* OnDemand = Cast<UGloamLevelStreamingOnDemand>(Streaming);
    // Absent NPC assets arrive as NAME_None; without this test they would match a level whose
    // package name is unset.
    if (!OnDemand || OnDemand->PackageName == NAME_None || !_PackageNames.ContainsItem(OnDemand->PackageName)) continue;
    _Out.AddUniqueItem(OnDemand);
  }
}

void RequestOnDemandStreamingLevels(const TArray<FName>& _PackageNames) {
  TArray<UGloamLevelStreamingOnDemand*> Levels;
  FindOnDemandStreamingLevels(_PackageNames, Levels);
  for (UGloamLevelStreamingOnDemand* Level : Levels) Level->AddRequest();
}

void ReleaseOnDemandStreamingLevels(const TArray<FName>& _PackageNames) {
  TArray<UGloamLevelStreamingOnDemand*> Levels;
  FindOnDemandStreamingLevels(_PackageNames, Levels);
  for (UGloamLevelStreamingOnDemand* Level : Levels) Level->RemoveRequest();
}

// Index 0 is the skinning's package, followed by NumAssetPackages entries; a missing definition
// still fills its places with NAME_None.
void GetNPCAssetPackageNames(const UGloamNPCDefinition* _Definition, const UGloamNPCSkinningDefinition* _Skinning,
                             TArray<FName>& _OutNames) {
  _OutNames.Empty();
  _OutNames.AddItem(_Skinning ? _Skinning->mAssetPackage.mPackageName : NAME_None);
  for (INT Index = 0; Index < UGloamNPCDefinition::NumAssetPackages; ++Index) {
    _OutNames.AddItem(_Definition ? _Definition->mAssetPackages[Index].mPackageName : NAME_None);
  }
}

void AddNPCAssetReferences(UObject* /*_Referencer*/, const UGloamNPCDefinition* _Definition,
                           const UGloamNPCSkinningDefinition* _Skinning) {
  TArray<FName> Names;
  GetNPCAssetPackageNames(_Definition, _Skinning, Names);
  RequestOnDemandStreamingLevels(Names);
}

void ReleaseNPCAssetReferences(UObject* /*_Referencer*/, const UGloamNPCDefinition* _Definition,
                               const UGloamNPCSkinningDefinition* _Skinning) {
  TArray<FName> Names;
  GetNPCAssetPackageNames(_Definition, _Skinning, Names);
  ReleaseOnDemandStreamingLevels(Names);
}
