/*
 * Marks the places and facings of a dialogue's participants and draws them for designers. The
 * actor holds the slots relative to itself, and GetSlotWorldTransform is the one place that turns
 * them into world space; both the component's bounds and the proxy's drawing use it, so they
 * agree. The actor creates the component, the component creates the proxy, and the proxy reaches
 * back through the component's owner to read the slots when it draws.
 */
#include "GloamAIDialogue.h"

#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"

IMPLEMENT_STRUCT(FGloamAIDialogueSlot, GloamGame) {
  PROPERTY(Location, CPF_Edit);
  PROPERTY(Rotation, CPF_Edit);
  PROPERTY(Tag, CPF_Edit);
}

IMPLEMENT_CLASS(AGloamAIDialogue) {
  CONFIG(Engine);
  PROPERTY(ParticipantSlots, CPF_Edit);
  PROPERTY(mRenderingComponent);
}

IMPLEMENT_CLASS(UGloamAIDialogueRenderingComponent) { CONFIG(Engine); }

// == Marker ==========================================================================================

AGloamAIDialogue::AGloamAIDialogue() {
  mRenderingComponent = CreateComponent<UGloamAIDialogueRenderingComponent>(TEXT("AIDialogueRendering0"));
  Components.AddItem(mRenderingComponent);
}

// An index out of range gives the marker's own transform. Otherwise the slot's pose is applied
// first and the marker's after it: a slot at X 100 on an unrotated, unscaled marker at X 500 lands
// at X 600.
FMatrix AGloamAIDialogue::GetSlotWorldTransform(INT _Index) const {
  if (!ParticipantSlots.IsValidIndex(_Index)) return LocalToWorld();
  const FGloamAIDialogueSlot& Slot = ParticipantSlots(_Index);
  return FRotationTranslationMatrix(Slot.Rotation, Slot.Location) * LocalToWorld();
}

// == Rendering component =============================================================================

UGloamAIDialogueRenderingComponent::UGloamAIDialogueRenderingComponent() {
  // The component is only there to be seen, so it takes no part in collision.
  CollideActors = 0;
  BlockActors = 0;
  BlockZeroExtent = 0;
}

void UGloamAIDialogueRenderingComponent::UpdateBounds() {
  const AGloamAIDialogue* Dialogue = Cast<AGloamAIDialogue>(Owner);
  if (!Dialogue) {
    Bounds = FBoxSphereBounds(FVector(), FVector(), 0.f);
    return;
  }
  // Starts from the marker's own place, so the box is valid even with no slots.
  FBox Box(Dialogue->Location, Dialogue->Location);
  for (INT Index = 0; Index < Dialogue->ParticipantSlots.Num(); ++Index) {
    Box += Dialogue->GetSlotWorldTransform(Index).GetOrigin();
  }
  // The box so far holds only points; the margin leaves room for the spheres and arrows drawn
  // around them, which could otherwise be culled too early.
  Box = Box.ExpandBy(BoundsMargin);
  const FVector Extent = Box.GetExtent();
  Bounds = FBoxSphereBounds(Box.GetCenter(), Extent, Extent.Size());
}

FPrimitiveSceneProxy* UGloamAIDialogueRenderingComponent::CreateSceneProxy() { return new FGloamAIDialogueSceneProxy(this); }

// == Scene proxy =====================================================================================

FGloamAIDialogueSceneProxy::FGloamAIDialogueSceneProxy(const UGloamAIDialogueRenderingComponent* _Component)
    : FPrimitiveSceneProxy(_Component), mComponent(_Component) {}

const AGloamAIDialogue* FGloamAIDialogueSceneProxy::GetDialogue() const {
  return mComponent ? Cast<AGloamAIDialogue>(mComponent->Owner) : nullptr;
}

FPrimitiveViewRelevance FGloamAIDialogueSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  // The untouched relevance returned here has no draw pass set, so the marker is not drawn in this
  // view.
  const AGloamAIDialogue* Dialogue = GetDialogue();
  // A designers' marker: seen in the editor, in game only while not hidden.
  if (!Dialogue || !(GIsEditor || !Dialogue->bHidden) || !IsShown(_View)) return Relevance;
  Relevance.bDynamicRelevance = TRUE;
  Relevance.SetDPG(SDPG_World, TRUE);
  return Relevance;
}

void FGloamAIDialogueSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View,
                                                     UINT _DPGIndex, DWORD _Flags) {
  const AGloamAIDialogue* Dialogue = GetDialogue();
  if (_PDI && Dialogue) {
    for (INT Index = 0; Index < Dialogue->ParticipantSlots.Num(); ++Index) {
      const FMatrix SlotToWorld = Dialogue->GetSlotWorldTransform(Index);
      const FVector Position = SlotToWorld.GetOrigin();
      DrawWireSphere(_PDI, Position, FLinearColor(AIDialogueSlotColor), SlotSphereRadius, SlotSphereSides, SDPG_World);
      // Going through a direction vector drops the slot's roll; the two side axes are then chosen
      // to fit the facing, as the arrow needs a full frame.
      const FVector Facing = SlotToWorld.Rotator().Vector();
      FVector Side, Up;
      Facing.FindBestAxisVectors(Side, Up);
      DrawDirectionalArrow(_PDI, FMatrix(Facing, Side, Up, Position), FLinearColor(AIDialogueArrowColor), SlotArrowLength,
                           SlotArrowHeadSize, SDPG_World);
    }
  }
  FPrimitiveSceneProxy::DrawDynamicElements(_PDI, _View, _DPGIndex, _Flags);
}
