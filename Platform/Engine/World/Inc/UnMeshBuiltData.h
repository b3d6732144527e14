// Game additions: what mesh components keep from the level's lighting build, small enough for the
// game's built-data objects to hold without the component headers.
#pragma once

#include "UnArchive.h"
#include "UnArray.h"

class UObject;

// Game additions: the block of built data a mesh component keeps from the level's lighting build
// (opaque here: its bytes travel as they are).
struct FMeshBuiltDataBlock {
  TArray<BYTE> Bytes;
  friend FArchive& operator<<(FArchive& Ar, FMeshBuiltDataBlock& Block) { return Ar << Block.Bytes; }
};

// What a static mesh component keeps per level of detail from the lighting build: its shadow
// maps and shadow vertex buffers, and its light map's data (opaque here).
struct FStaticMeshComponentLODInfo {
  TArray<UObject*> ShadowMaps;
  TArray<UObject*> ShadowVertexBuffers;
  TArray<BYTE> LightMapData;

  friend FArchive& operator<<(FArchive& Ar, FStaticMeshComponentLODInfo& Info) {
    return Ar << Info.ShadowMaps << Info.ShadowVertexBuffers << Info.LightMapData;
  }
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) const {
    for (UObject* Object : ShadowMaps) if (Object) ObjectArray.AddItem(Object);
    for (UObject* Object : ShadowVertexBuffers) if (Object) ObjectArray.AddItem(Object);
  }
};
