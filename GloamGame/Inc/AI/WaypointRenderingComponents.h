// What level designers see of waypoints in the editor: their links, dialogue and patrol relations,
// the smart objects their interact actions use, and the sockets NPCs attach to. Debug-draw
// components: no collision, nothing drawn in the game.
#pragma once

#include "UnPrimitiveComponent.h"
#include "UnRotator.h"
#include "UnSceneProxy.h"

class IWaypointInterface;

// A point relative to its waypoint at which an NPC attaches to it.
class UWaypointSocket : public UObject {
  DECLARE_CLASS(UWaypointSocket, UObject, 0, GloamGame)

public:
  FVector mLocalPosition;
  FRotator mLocalRotation;
  // May be none.
  FName mSocketName;
};

// The editor's socket selection: which owner's socket is picked (none: no selection).
struct FWaypointSocketSelection {
  const UObject* mOwner = nullptr;
  INT mSocketIndex = INDEX_NONE;
};

// Line colours of the waypoint drawings.
namespace WaypointRenderingColors {
inline constexpr FColor White(255, 255, 255, 255);
inline constexpr FColor Red(255, 0, 0, 255);
inline constexpr FColor PaleBlue(200, 200, 255, 255);
inline constexpr FColor Amber(255, 200, 100, 255);
inline constexpr FColor Orange(255, 72, 0, 255);
// Each of red, green and blue times 0.4, opaque.
FColor Darken(const FColor& _Color);
}  // namespace WaypointRenderingColors

// A waypoint's links, dialogue actors and patrol, drawn again when its owner marks it dirty.
class UWaypointRenderingComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UWaypointRenderingComponent, UPrimitiveComponent, 0, GloamGame)

public:
  // Set by the owner's changes; the proxy's next editor draw rebuilds its lines and clears it.
  BITFIELD mbRebuildLines : 1 = 1;

  UWaypointRenderingComponent();
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

// A line from a waypoint to each smart object its interact actions use.
class UWaypointInteractionRenderingComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UWaypointInteractionRenderingComponent, UPrimitiveComponent, 0, GloamGame)

public:
  UWaypointInteractionRenderingComponent();
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

// The sockets of the waypoint that owns it.
class USocketWaypointRenderingComponent : public UPrimitiveComponent {
  DECLARE_CLASS(USocketWaypointRenderingComponent, UPrimitiveComponent, 0, GloamGame)

public:
  USocketWaypointRenderingComponent();
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

// Draws its line records: an arrow head of the record's size at the end when the size is above 0.
class FWaypointLinesSceneProxy : public FDebugRenderSceneProxy {
public:
  explicit FWaypointLinesSceneProxy(const UPrimitiveComponent* _Component);
  // Dynamic only when the view shows the owner.
  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;

  const AActor* mOwner = nullptr;
};

class FWaypointRenderingSceneProxy : public FWaypointLinesSceneProxy {
public:
  explicit FWaypointRenderingSceneProxy(UWaypointRenderingComponent* _Component);
  // In the editor, rebuilds the lines first when the component asks it.
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;

  UWaypointRenderingComponent* mComponent = nullptr;
};

// The waypoint's lines as its proxy draws them.
void BuildWaypointRenderingLines(IWaypointInterface* _Waypoint, TArray<FDebugRenderSceneProxy::FDebugLine>& _OutLines);

// What the editor picks when a socket is clicked.
class HTrackSocketProxy : public HHitProxy {
public:
  HTrackSocketProxy(const AActor* _Owner, INT _SocketIndex) : mOwner(_Owner), mSocketIndex(_SocketIndex) {}
  const TCHAR* GetTypeName() const override { return TEXT("HTrackSocketProxy"); }

  const AActor* mOwner;
  INT mSocketIndex;
};

class FSocketWaypointRenderingSceneProxy : public FPrimitiveSceneProxy {
public:
  struct FSocketLine {
    FVector Start;
    FVector End;
    FColor Color;
    BYTE DepthPriority = 0;
    FLOAT Thickness = 0.f;
  };
  struct FSocketPoint {
    FVector Position;
    FColor Color;
    FLOAT Size = 0.f;
  };

  explicit FSocketWaypointRenderingSceneProxy(const USocketWaypointRenderingComponent* _Component);
  ~FSocketWaypointRenderingSceneProxy() override;

  HHitProxy* CreateHitProxies(const UPrimitiveComponent* _Component, TArray<HHitProxy*>& _OutHitProxies) override;
  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override;

  AActor* mOwner = nullptr;
  // One per socket, owned here.
  TArray<HTrackSocketProxy*> mHitProxies;
  // The last frame's drawing.
  TArray<FSocketLine> mLines;
  TArray<FSocketPoint> mPoints;
  TArray<FDebugRenderSceneProxy::FDebugText> mTexts;
};
