// A navigation room's place in scene rendering: selectable in the editor, it draws only the debug
// geometry handed to its proxy (none by default), and only while its owner is a room.
#pragma once

#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"

class UGloamKynapseRoomRenderingComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamKynapseRoomRenderingComponent, UPrimitiveComponent, CLASS_Config, GloamGame)

public:
  UGloamKynapseRoomRenderingComponent();
  // A point at the room's place (at the origin without a room).
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

class FGloamKynapseRoomRenderingSceneProxy : public FDebugRenderSceneProxy {
public:
  explicit FGloamKynapseRoomRenderingSceneProxy(const UGloamKynapseRoomRenderingComponent* _Component);
  // Drawn while the room is visible and the proxy shown.
  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;

  const UGloamKynapseRoomRenderingComponent* mComponent = nullptr;
};
