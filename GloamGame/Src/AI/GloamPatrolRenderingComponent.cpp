/*
 * Draws a patrol point's links as debug lines with arrows. The component works out bounds that
 * cover the point and its next points, and its proxy copies the lines and text when it is built. A
 * later change to the point therefore shows only once the component makes a new proxy.
 */
#include "GloamPatrolRenderingComponent.h"

#include "GloamPatrolPoints.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"

IMPLEMENT_CLASS(UGloamPatrolRenderingComponent) { CONFIG(Engine); }

namespace {
// A blue-green-red word as a colour, opaque.
FColor FromBGRWord(DWORD _Word) {
  // The lowest byte is red: 0x00204080 gives red 128, green 64 and blue 32.
  return FColor((BYTE)(_Word & 0xFF), (BYTE)((_Word >> 8) & 0xFF), (BYTE)((_Word >> 16) & 0xFF), 255);
}
constexpr FLOAT LineThickness = 2.f;
constexpr FLOAT LineArrowSize = 8.f;
}  // namespace

UGloamPatrolRenderingComponent::UGloamPatrolRenderingComponent() {
  CollideActors = 0;
  BlockActors = 0;
  BlockZeroExtent = 0;
}

void UGloamPatrolRenderingComponent::UpdateBounds() {
  const AGloamBasePatrolPoint* Point = Cast<AGloamBasePatrolPoint>(Owner);
  FBox Box = Point ? FBox(Point->Location, Point->Location) : FBox(FVector(), FVector());
  if (Point) {
    // The bounds must reach the far ends of the links, or the lines would be culled while still in
    // view.
    for (const AGloamBasePatrolPoint* Linked : Point->mNextPoints) {
      if (Linked) Box += Linked->Location;
    }
  }
  // For points at x = 0 and x = 100 the half size is 50, so the centre lies at 50 and the sphere's
  // radius is 50.
  const FVector Extent = (Box.Max - Box.Min) * 0.5f;
  Bounds = FBoxSphereBounds(Box.Min + Extent, Extent, Extent.Size());
}

FPrimitiveSceneProxy* UGloamPatrolRenderingComponent::CreateSceneProxy() {
  return new FGloamPatrolRenderingSceneProxy(this);
}

FGloamPatrolRenderingSceneProxy::FGloamPatrolRenderingSceneProxy(const UGloamPatrolRenderingComponent* _Component)
    : FDebugRenderSceneProxy(_Component), mOwner(_Component ? _Component->Owner : nullptr) {
  AGloamBasePatrolPoint* Point = Cast<AGloamBasePatrolPoint>(const_cast<AActor*>(mOwner));
  if (!Point) return;
  if (const AGloamPatrolPoint* Patrol = Cast<AGloamPatrolPoint>(Point); Patrol && Patrol->mCustomActions.Num() > 0) {
    FDebugText Text;
    Text.Location = Point->Location + FVector(0.f, 0.f, 20.f);
    Text.Text = TEXT("CustomAction");
    Text.Color = FColor(255, 255, 255, 255);
    Text.XScale = 0.4f;
    Text.YScale = 0.4f;
    Texts.AddItem(Text);
  }
  TArray<AGloamBasePatrolPoint*> Scratch;
  // Stored on the point itself, which is why the owner's const is cast away above.
  Point->mColor = FromBGRWord(Point->ComputeColor(Scratch));
  for (const AGloamBasePatrolPoint* Linked : Point->mNextPoints) {
    if (!Linked) continue;
    Lines.AddItem(FDebugLine{Point->Location, Linked->Location, Point->mColor, LineThickness, LineArrowSize});
  }
  // With no next point to show the way, the editor draws the facing instead, at half brightness to
  // tell it from a link.
  if (GIsEditor && Point->HasDirection() && Point->mNextPoints.Num() == 0) {
    const FColor Half(Point->mColor.R / 2, Point->mColor.G / 2, Point->mColor.B / 2, 255);
    Lines.AddItem(FDebugLine{Point->Location, Point->GetDirectionEnd(), Half, LineThickness, LineArrowSize});
  }
}

FPrimitiveViewRelevance FGloamPatrolRenderingSceneProxy::GetViewRelevance(const FSceneView* _View) {
  static const FName PatrolPointName(TEXT("GloamPatrolPoint"));
  static const FName MiniMapEditorPointName(TEXT("GloamMiniMapEditorPoint"));
  static const FName SentinelPointName(TEXT("GloamSentinelPoint"));
  UBOOL bPlainPoint = mOwner != nullptr;
  // The whole class chain is searched, so classes derived from the named ones are excluded as
  // well.
  for (const UClass* Class = mOwner ? mOwner->GetClass() : nullptr; Class; Class = Class->GetSuperClass()) {
    const FName Name = Class->GetFName();
    if (Name == PatrolPointName || Name == MiniMapEditorPointName || Name == SentinelPointName) bPlainPoint = FALSE;
  }
  FPrimitiveViewRelevance Relevance;
  Relevance.bDynamicRelevance = IsShown(_View) && bPlainPoint;
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  return Relevance;
}
