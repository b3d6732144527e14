/*
 * Draws the view cone of a frustum checker as wire lines and gives the drawing its bounds. The
 * component reads its owning checker in UpdateBounds, while the scene proxy copies the values it
 * needs when it is built and draws from those copies. GetViewRelevance decides whether the proxy
 * is drawn in a view; DrawDynamicElements then lays four rim lines and a curved grid, with a full
 * sphere added for cones wider than a half turn.
 */
#include "GloamFrustumCheckerRenderingComponent.h"

#include "GloamFrustumChecker.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamFrustumCheckerRenderingComponent) { CONFIG(Engine); }

namespace {

// A checker without a reach is drawn and bounded at this size.
constexpr FLOAT DefaultReach = 100.f;
// Lengthens the four rim lines alone: without a reach they end at 120 and stick out past the cap
// at 100.
constexpr FLOAT DefaultReachScale = 1.2f;
constexpr INT SphereSegments = 36;
// Points per side of the cone's cap.
constexpr INT CapGrid = 13;
constexpr FLOAT LineThickness = 1.f;

FLOAT ReachOf(const AGloamFrustumChecker& _Checker) { return _Checker.bUseMaxDistance ? _Checker.MaxDistance : DefaultReach; }

// The unit direction at a yaw and a pitch (radians) off the checker's facing, in its own frame.
FVector ConeDirection(FLOAT _Yaw, FLOAT _Pitch) {
  return FVector(std::cos(_Pitch) * std::cos(_Yaw), std::cos(_Pitch) * std::sin(_Yaw), std::sin(_Pitch));
}

}  // namespace

UGloamFrustumCheckerRenderingComponent::UGloamFrustumCheckerRenderingComponent() {
  // The drawing takes no part in collision, so it does not stop actors or zero-extent line checks.
  CollideActors = 0;
  BlockActors = 0;
  BlockZeroExtent = 0;
}

void UGloamFrustumCheckerRenderingComponent::UpdateBounds() {
  const AGloamFrustumChecker* Checker = Cast<AGloamFrustumChecker>(Owner);
  if (!Checker) {
    Bounds = FBoxSphereBounds(FVector(), FVector(), 0.f);
    return;
  }
  const FLOAT Half = ReachOf(*Checker);
  const FVector Extent(Half, Half, Half);
  // The sphere goes round the corners of the box: a half size of 100 gives a radius of about 173.
  Bounds = FBoxSphereBounds(Checker->Location, Extent, Extent.Size());
}

FPrimitiveSceneProxy* UGloamFrustumCheckerRenderingComponent::CreateSceneProxy() {
  return new FGloamFrustumCheckerSceneProxy(this);
}

FGloamFrustumCheckerSceneProxy::FGloamFrustumCheckerSceneProxy(const UGloamFrustumCheckerRenderingComponent* _Component)
    : FPrimitiveSceneProxy(_Component) {
  const AGloamFrustumChecker* Checker = _Component ? Cast<AGloamFrustumChecker>(_Component->Owner) : nullptr;
  if (!Checker) return;
  mbChecker = TRUE;
  // Copied because the proxy is used on the rendering thread, where the actor must not be read. A
  // later change to the checker shows once a new proxy is built.
  mbWantsDraw = Checker->WantsConeDrawn();
  mbUseRadius = Checker->bUseMaxDistance;
  mbCone = Checker->bUseViewCone;
  mRadius = Checker->MaxDistance;
  mAngle = Checker->ViewConeAngle;
  mLocation = Checker->Location;
  mRotation = Checker->Rotation;
}

FPrimitiveViewRelevance FGloamFrustumCheckerSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  Relevance.bDynamicRelevance = mbChecker && mbWantsDraw && IsShown(_View);
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  return Relevance;
}

void FGloamFrustumCheckerSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* /*_View*/,
                                                         UINT /*_DPGIndex*/, DWORD /*_Flags*/) {
  if (!_PDI || !mbChecker || !mbCone) return;
  const BYTE Group = DepthPriorityGroup;
  FLOAT Reach = mbUseRadius ? mRadius : DefaultReach;
  const FLOAT Scale = mbUseRadius ? 1.f : DefaultReachScale;
  // Turns the full angle in degrees into half of it in radians in one step: 90 becomes about
  // 0.785, which is 45 degrees.
  FLOAT HalfAngle = mAngle * (FLOAT)PI / 360.f;
  const FRotationTranslationMatrix ToWorld(mRotation, mLocation);
  if (HalfAngle > (FLOAT)PI * 0.5f) {
    DrawWireSphere(_PDI, mLocation, FLinearColor(FrustumCheckerSphereColor), Reach, SphereSegments, Group);
    // Wider than a half turn: the cap is drawn round the back, opening the other way.
    Reach = -Reach;
    // An angle of 270 has a half angle of 135 degrees, so the cap spans 45 degrees to each side
    // behind the checker and outlines the part the cone leaves out.
    HalfAngle = (FLOAT)PI - HalfAngle;
  }
  const FLinearColor Inner(mbUseRadius ? FrustumCheckerInnerColor : FrustumCheckerNoRadiusColor);
  const FLinearColor Outer(mbUseRadius ? FrustumCheckerOuterColor : FrustumCheckerNoRadiusColor);
  const FVector Rim[4] = {ConeDirection(HalfAngle, 0.f), ConeDirection(-HalfAngle, 0.f), ConeDirection(0.f, HalfAngle),
                          ConeDirection(0.f, -HalfAngle)};
  for (const FVector& Direction : Rim) {
    _PDI->DrawLine(mLocation, ToWorld.TransformFVector(Direction * (Reach * Scale)), Outer, Group, LineThickness);
  }
  FVector Cap[CapGrid][CapGrid];
  for (INT Row = 0; Row < CapGrid; ++Row) {
    for (INT Column = 0; Column < CapGrid; ++Column) {
      // Column 0 gives -HalfAngle, column 6 gives 0 and column 12 gives HalfAngle; the rows do the
      // same for the pitch.
      const FLOAT Yaw = -HalfAngle + 2.f * HalfAngle * (FLOAT)Column / (FLOAT)(CapGrid - 1);
      const FLOAT Pitch = -HalfAngle + 2.f * HalfAngle * (FLOAT)Row / (FLOAT)(CapGrid - 1);
      Cap[Row][Column] = ToWorld.TransformFVector(ConeDirection(Yaw, Pitch) * Reach);
    }
  }
  for (INT Row = 0; Row < CapGrid; ++Row) {
    for (INT Column = 0; Column < CapGrid; ++Column) {
      // Each point draws only the lines to its next column and next row, so no line is drawn
      // twice. Lines along the border take the outer colour.
      if (Column + 1 < CapGrid) {
        const UBOOL bEdge = Row == 0 || Row == CapGrid - 1;
        _PDI->DrawLine(Cap[Row][Column], Cap[Row][Column + 1], bEdge ? Outer : Inner, Group, LineThickness);
      }
      if (Row + 1 < CapGrid) {
        const UBOOL bEdge = Column == 0 || Column == CapGrid - 1;
        _PDI->DrawLine(Cap[Row][Column], Cap[Row + 1][Column], bEdge ? Outer : Inner, Group, LineThickness);
      }
    }
  }
}
