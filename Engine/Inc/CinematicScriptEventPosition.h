// Where cinematic script events happen: designers place an actor with a list of points, each a
// place relative to the actor. A point may follow a source, an animation sequence (its reference
// transform) or a camera actor (its Matinee movement at time 0); the editor keeps the points up to
// date with their sources and the actor's rendering component draws every point. Scripts read the
// points in play.
#pragma once

#include "UnActor.h"
#include "UnCallbackEvent.h"
#include "UnGuid.h"
#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"

class UAnimSequence;
class UAnimSet;
class USeqAct_Interp;

// The editor's notifications the actor follows, and the one it sends, by the engine's numbers.
enum : INT {
  // A map change; flag 1: a new map.
  CINEMATIC_CALLBACK_MapChange = 2,
  // Sent with the actor when its points moved.
  CINEMATIC_CALLBACK_PointsChanged = 12,
  CINEMATIC_CALLBACK_Refresh = 59,
  // An object was changed.
  CINEMATIC_CALLBACK_ObjectChanged = 71,
};

struct FCinematicScriptEventPoint {
  FVector mPosition;
  FRotator mRotation;
  // The set that holds mAnim: saved, to find mAnim again by mAnimId after loading.
  UAnimSet* mAnimSet = nullptr;
  FGuid mAnimId;
  FName mAnimName;
  UAnimSequence* mAnim = nullptr;
  // A camera actor whose Matinee places the point.
  AActor* mActor = nullptr;
  // Added to the height mAnim gives.
  FLOAT mHeightOffset = 0.f;
};
DECLARE_STRUCT(FCinematicScriptEventPoint)

class UCinematicScriptEventPositionRenderingComponent;

class ACinematicScriptEventPosition : public AActor {
  DECLARE_CLASS(ACinematicScriptEventPosition, AActor, 0, Engine)

public:
  TArray<FCinematicScriptEventPoint> mPoints;
  // Set whenever the points were recomputed.
  BITFIELD mDirty : 1 = 0;
  UCinematicScriptEventPositionRenderingComponent* mRenderingComponent = nullptr;

  ACinematicScriptEventPosition();

  // Takes the point's place from its source; a point without a usable source keeps its values.
  void UpdatePointFromSource(INT _Index);
  void UpdateAllPoints();
  // The Matinee one of whose object variables refers to the actor (remembered per actor); null
  // when none does.
  static USeqAct_Interp* FindMatineeForActor(AActor* _Actor);
  static void ForgetMatineeForActor(AActor* _Actor);
  static void EmptyMatineeCache();

  // The editor's notifications (GCallbackEvent) of the three numbers it follows.
  void OnCallback(INT _Type, DWORD _Flag, UObject* _Object);

  // Listens to the editor's notifications (actors made by loading too).
  void PostInitProperties() override;
  // Binds each point's sequence again by its identifier within its set.
  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  // Stops listening first.
  void BeginDestroy() override;

private:
  NOT_REFLECTED FHookRegistration mCallbackRegistration;
};

class UCinematicScriptEventPositionRenderingComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UCinematicScriptEventPositionRenderingComponent, UPrimitiveComponent, 0, Engine)

public:
  UCinematicScriptEventPositionRenderingComponent();

  // The owner and its points, padded by 50 units; zero without an owner of the right class.
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

// Draws every point of the component's owner: a sphere at the point and an arrow along its
// forward axis.
class FCinematicScriptEventPositionSceneProxy : public FPrimitiveSceneProxy {
public:
  explicit FCinematicScriptEventPositionSceneProxy(const UCinematicScriptEventPositionRenderingComponent* _Component);

  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override { return sizeof(*this) + GetAllocatedSize(); }

private:
  const UCinematicScriptEventPositionRenderingComponent* mComponent;
};
