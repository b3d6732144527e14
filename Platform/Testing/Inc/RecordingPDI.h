// A primitive draw interface that keeps every mesh element a scene proxy draws, for the tests of
// what proxies draw.
#pragma once

#include "UnSceneProxy.h"

#include <vector>

class FRecordingPDI : public FPrimitiveDrawInterface {
public:
  std::vector<FMeshElement> Meshes;
  void DrawMesh(const FMeshElement& Mesh) override { Meshes.push_back(Mesh); }
};
