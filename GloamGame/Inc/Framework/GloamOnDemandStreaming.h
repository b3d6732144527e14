// What keeps the on-demand streaming levels (UGloamLevelStreamingOnDemand) of an NPC's assets
// loaded: each user of an NPC kind takes one use count on the levels its definitions name and
// gives it back when done.
#pragma once

#include "UnArray.h"
#include "UnName.h"

class UGloamLevelStreamingOnDemand;
class UGloamNPCDefinition;
class UGloamNPCSkinningDefinition;
class UObject;

// The world's on-demand levels whose package names are listed, each once, in the world's order;
// names of None and levels of other kinds are skipped.
void FindOnDemandStreamingLevels(const TArray<FName>& _PackageNames, TArray<UGloamLevelStreamingOnDemand*>& _Out);
// One use count on each level the names give.
void RequestOnDemandStreamingLevels(const TArray<FName>& _PackageNames);
// Gives back one use count on each of them, where it was taken in the world's current level.
void ReleaseOnDemandStreamingLevels(const TArray<FName>& _PackageNames);

// The four package names of an NPC kind: the skinning definition's, then the NPC definition's three.
void GetNPCAssetPackageNames(const UGloamNPCDefinition* _Definition, const UGloamNPCSkinningDefinition* _Skinning,
                             TArray<FName>& _OutNames);
// The referencer is not recorded: every call must be matched by a release of the same definitions.
void AddNPCAssetReferences(UObject* _Referencer, const UGloamNPCDefinition* _Definition,
                           const UGloamNPCSkinningDefinition* _Skinning);
void ReleaseNPCAssetReferences(UObject* _Referencer, const UGloamNPCDefinition* _Definition,
                               const UGloamNPCSkinningDefinition* _Skinning);
