// An indoor volume's brush, which the game draws too when its volume asks for it (designers see
// where indoors begins while they play the level).
#pragma once

#include "UnSceneProxy.h"
#include "UnVolume.h"

class AGloamIndoorVolume;
class FColoredMaterialRenderProxy;

class UGloamIndoorBrushComponent : public UBrushComponent {
  DECLARE_CLASS(UGloamIndoorBrushComponent, UBrushComponent, 0, GloamGame)

public:
  // The tools' labels and their object; the game reads neither.
  TArray<FString> mLabels;
  UObject* mLabelledObject = nullptr;

  // Always in the editor; in the game only for an indoor volume drawn in game.
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

class FGloamIndoorBrushSceneProxy : public FBrushSceneProxy {
public:
  explicit FGloamIndoorBrushSceneProxy(const UGloamIndoorBrushComponent* _Component);
  ~FGloamIndoorBrushSceneProxy() override;

  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  // The brush's triangles as one mesh; outside the game also the wire brush.
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override;
  // Whether the volume holds the point.
  UBOOL PointQuery(const FVector& _Point) const;

  const AGloamIndoorVolume* mVolume = nullptr;
  // The corners of all faces in order, and a fan of corners - 2 triangles per face over them.
  TArray<FVector> mVertices;
  TArray<WORD> mIndices;

private:
  UBOOL DrawsInGame() const;
  FColoredMaterialRenderProxy* mMaterialProxy = nullptr;
};
