// A primitive draw interface that keeps every mesh element and line a scene proxy draws, for the
// tests of what proxies draw.
#pragma once

#include "UnSceneProxy.h"

#include <vector>

class FRecordingPDI : public FPrimitiveDrawInterface {
public:
  struct FLine {
    FVector Start;
    FVector End;
    FLinearColor Color;
  };
  std::vector<FMeshElement> Meshes;
  std::vector<FLine> Lines;
  void DrawMesh(const FMeshElement& Mesh) override { Meshes.push_back(Mesh); }
  void DrawLine(const FVector& Start, const FVector& End, const FLinearColor& Color, BYTE /*DepthPriorityGroup*/,
                FLOAT /*Thickness*/ = 0.f) override {
    Lines.push_back(FLine{Start, End, Color});
  }
};
