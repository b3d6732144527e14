// Where the participants of an AI dialogue stand: a marker that level designers place, with one
// slot (a position and a facing relative to the marker) per participant. Who takes the slots and
// when is the script's business; natively it only shows them to designers: a sphere per slot
// with an arrow for its facing.
#pragma once

#include "UnActor.h"
#include "UnArray.h"
#include "UnMatrix.h"
#include "UnName.h"
#include "UnObjStructs.h"
#include "UnPrimitiveComponent.h"
#include "UnRotator.h"
#include "UnSceneProxy.h"
#include "UnVector.h"

struct FGloamAIDialogueSlot {
  // In the marker's local space.
  FVector Location;
  FRotator Rotation;
  // The script's; not read natively.
  FName Tag;
};
DECLARE_STRUCT(FGloamAIDialogueSlot)

class AGloamAIDialogue : public AActor {
  DECLARE_CLASS(AGloamAIDialogue, AActor, CLASS_Config, GloamGame)

public:
  TArray<FGloamAIDialogueSlot> ParticipantSlots;
  class UGloamAIDialogueRenderingComponent* mRenderingComponent = nullptr;

  AGloamAIDialogue();

  // The slot's own rotation and translation, then the marker's; the marker's alone for an index
  // that names no slot.
  FMatrix GetSlotWorldTransform(INT _Index) const;
};

// What designers see of a dialogue marker. A debug-draw component: no collision.
class UGloamAIDialogueRenderingComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamAIDialogueRenderingComponent, UPrimitiveComponent, CLASS_Config, GloamGame)

public:
  // Widening of the bounds round the marker and its slots, on every side.
  static constexpr FLOAT BoundsMargin = 50.f;

  UGloamAIDialogueRenderingComponent();

  // A box round the marker and every slot, widened by BoundsMargin; all zero without a dialogue
  // owner.
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

// Reaches the marker through its component at every draw, so slots edited since show at once.
class FGloamAIDialogueSceneProxy : public FPrimitiveSceneProxy {
public:
  static constexpr FLOAT SlotSphereRadius = 100.f;
  static constexpr INT SlotSphereSides = 36;
  // Just above 120 in single precision.
  static constexpr FLOAT SlotArrowLength = 120.00001f;
  static constexpr FLOAT SlotArrowHeadSize = 10.f;

  explicit FGloamAIDialogueSceneProxy(const UGloamAIDialogueRenderingComponent* _Component);

  // Dynamic only, and only while the marker is visible and the view shows it.
  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override { return sizeof(*this); }

  // The marker of the component, when it is one.
  const AGloamAIDialogue* GetDialogue() const;

  const UGloamAIDialogueRenderingComponent* mComponent = nullptr;
};

inline const FColor AIDialogueSlotColor(15, 220, 220, 255);
inline const FColor AIDialogueArrowColor(255, 255, 0, 255);
