// Scene proxies.
#include "UnSceneProxy.h"

#include "UnCanvas.h"
#include "UnMaterial.h"
#include "RHI.h"
#include "UnPrimitiveComponent.h"
#include "UnCoreGlobals.h"
#include "UnVolume.h"
#include "UnWorld.h"

#include <algorithm>
#include <cstring>

// The flags are ORed in and never cleared, so calling this once per material gathers the union:
// one opaque and one translucent material leave both flags set.
void FPrimitiveViewRelevance::AddMaterialRelevance(const FMaterialViewRelevance& Material) {
  bOpaqueRelevance = bOpaqueRelevance || Material.bOpaque;
  bMaskedRelevance = bMaskedRelevance || Material.bMasked;
  bTranslucentRelevance = bTranslucentRelevance || Material.bTranslucent;
  bLitRelevance = bLitRelevance || Material.bLit;
}

// A null component gives an identity transform, the world depth group and all flags off. The
// component's state is read once, here, so the getters answer without going back to it.
FPrimitiveSceneProxy::FPrimitiveSceneProxy(const UPrimitiveComponent* Component)
    : LocalToWorld(Component ? Component->LocalToWorld : FMatrix::Identity),
      DepthPriorityGroup(Component ? Component->DepthPriorityGroup : (BYTE)SDPG_World),
      bHiddenGame(Component && Component->HiddenGame),
      bSelected(Component && Component->Owner && Component->Owner->bSelected),
      bCastShadow(Component && Component->CastShadow) {}

UBOOL FPrimitiveSceneProxy::IsShown(const FSceneView* /*View*/) const { return !bHiddenGame; }

// The base proxy asks for the dynamic path alone. A hidden proxy still reports its depth group, so
// callers have to test bDynamicRelevance before the mask, as DrawWorldDynamicElements does.
FPrimitiveViewRelevance FPrimitiveSceneProxy::GetViewRelevance(const FSceneView* View) {
  FPrimitiveViewRelevance Relevance;
  Relevance.bDynamicRelevance = IsShown(View);
  Relevance.SetDPG(GetDepthPriorityGroup(View), TRUE);
  return Relevance;
}

namespace {
// X and Y span the circle's plane and should be perpendicular unit vectors, or the result is an
// ellipse. NumSides must be at least 1, which the callers check, because it divides the full turn.
// With 4 sides the step is a quarter turn and the points run X, Y, -X, -Y and back to X.
void DrawCircleLines(FPrimitiveDrawInterface* PDI, const FVector& Base, const FVector& X, const FVector& Y,
                     const FLinearColor& Color, FLOAT Radius, INT NumSides, BYTE DepthPriority) {
  const FLOAT Step = 2.f * PI / (FLOAT)NumSides;
  FVector Last = Base + X * Radius;
  for (INT Side = 1; Side <= NumSides; ++Side) {
    const FLOAT Angle = Step * (FLOAT)Side;
    const FVector Next = Base + (X * appCos(Angle) + Y * appSin(Angle)) * Radius;
    PDI->DrawLine(Last, Next, Color, DepthPriority);
    Last = Next;
  }
}
}  // namespace

void DrawCircle(FPrimitiveDrawInterface* PDI, const FVector& Base, const FVector& X, const FVector& Y,
                const FLinearColor& Color, FLOAT Radius, INT NumSides, BYTE DepthPriority) {
  if (!PDI || NumSides < 1) return;
  DrawCircleLines(PDI, Base, X, Y, Color, Radius, NumSides, DepthPriority);
}

// Fewer than 3 sides or 2 rings enclose no volume, so nothing is drawn.
void DrawSphere(FPrimitiveDrawInterface* PDI, const FVector& Center, const FVector& Radii, INT NumSides, INT NumRings,
                const FMaterialRenderProxy* MaterialRenderProxy, BYTE DepthPriority) {
  if (!PDI || NumSides < 3 || NumRings < 2) return;
  FMeshElement Mesh;
  Mesh.MaterialRenderProxy = MaterialRenderProxy;
  // Scaling comes before the move, so the radii stretch the sphere about its own centre and not
  // about the world's origin.
  Mesh.LocalToWorld = FScaleMatrix(Radii) * FTranslationMatrix(Center);
  Mesh.WorldToLocal = Mesh.LocalToWorld.Inverse();
  // The counts describe a grid of quads, two triangles each, with one extra row and column of
  // vertices. 8 sides and 4 rings give 64 triangles and 9 * 5 = 45 vertices, so the highest index
  // is 44.
  Mesh.NumPrimitives = (UINT)(NumSides * NumRings * 2);
  Mesh.MaxVertexIndex = (UINT)((NumSides + 1) * (NumRings + 1) - 1);
  Mesh.DepthPriorityGroup = DepthPriority;
  PDI->DrawMesh(Mesh);
}

// Three circles about the world axes, in the XY, XZ and YZ planes, stand for the sphere; the cost
// is 3 * NumSides lines.
void DrawWireSphere(FPrimitiveDrawInterface* PDI, const FVector& Base, const FLinearColor& Color, FLOAT Radius,
                    INT NumSides, BYTE DepthPriority) {
  if (!PDI || NumSides < 1) return;
  const FVector X(1.f, 0.f, 0.f), Y(0.f, 1.f, 0.f), Z(0.f, 0.f, 1.f);
  DrawCircleLines(PDI, Base, X, Y, Color, Radius, NumSides, DepthPriority);
  DrawCircleLines(PDI, Base, X, Z, Color, Radius, NumSides, DepthPriority);
  DrawCircleLines(PDI, Base, Y, Z, Color, Radius, NumSides, DepthPriority);
}

// The arrow lies along the matrix's X axis and starts at its origin. Shaft and head both pass
// through ArrowToWorld, so any scale in it resizes them together.
void DrawDirectionalArrow(FPrimitiveDrawInterface* PDI, const FMatrix& ArrowToWorld, const FLinearColor& Color,
                          FLOAT Length, FLOAT ArrowSize, BYTE DepthPriority) {
  if (!PDI) return;
  const FVector Tip = ArrowToWorld.TransformFVector(FVector(Length, 0.f, 0.f));
  PDI->DrawLine(Tip, ArrowToWorld.TransformFVector(FVector()), Color, DepthPriority);
  // Each barb ends ArrowSize back from the tip and ArrowSize out to one side. Length 100 and
  // ArrowSize 10 put the ends at (90, ±10, 0) and (90, 0, ±10).
  const FVector Barbs[4] = {FVector(Length - ArrowSize, ArrowSize, 0.f), FVector(Length - ArrowSize, -ArrowSize, 0.f),
                            FVector(Length - ArrowSize, 0.f, ArrowSize), FVector(Length - ArrowSize, 0.f, -ArrowSize)};
  for (const FVector& Barb : Barbs) PDI->DrawLine(Tip, ArrowToWorld.TransformFVector(Barb), Color, DepthPriority);
}

void DrawWireBox(FPrimitiveDrawInterface* PDI, const FBox& Box, const FLinearColor& Color, BYTE DepthPriority) {
  if (!PDI) return;
  const FVector& A = Box.Min;
  const FVector& B = Box.Max;
  // Corners 0 to 3 go round the Min.Z face and 4 to 7 repeat that order at Max.Z, so corner i + 4
  // is directly above corner i. The edge loop depends on this order.
  const FVector Corners[8] = {FVector(A.X, A.Y, A.Z), FVector(B.X, A.Y, A.Z), FVector(B.X, B.Y, A.Z),
                              FVector(A.X, B.Y, A.Z), FVector(A.X, A.Y, B.Z), FVector(B.X, A.Y, B.Z),
                              FVector(B.X, B.Y, B.Z), FVector(A.X, B.Y, B.Z)};
  // Each pass draws a bottom edge, a top edge and an upright, 12 edges in all. The modulo takes
  // corner 3 back to 0; the 4 is added after it so that the top edges stay within 4 to 7.
  for (INT i = 0; i < 4; ++i) {
    PDI->DrawLine(Corners[i], Corners[(i + 1) % 4], Color, DepthPriority);
    PDI->DrawLine(Corners[i + 4], Corners[(i + 1) % 4 + 4], Color, DepthPriority);
    PDI->DrawLine(Corners[i], Corners[i + 4], Color, DepthPriority);
  }
}

// Base is the middle of the cylinder, not its foot: the rings lie HalfHeight below and above it
// along Z.
void DrawWireCylinder(FPrimitiveDrawInterface* PDI, const FVector& Base, const FVector& X, const FVector& Y,
                      const FVector& Z, const FLinearColor& Color, FLOAT Radius, FLOAT HalfHeight, INT NumSides,
                      BYTE DepthPriority) {
  if (!PDI || NumSides < 1) return;
  const FLOAT Step = 2.f * PI / (FLOAT)NumSides;
  FVector Last = Base + X * Radius;
  for (INT Side = 1; Side <= NumSides; ++Side) {
    const FLOAT Angle = Step * (FLOAT)Side;
    const FVector Next = Base + (X * appCos(Angle) + Y * appSin(Angle)) * Radius;
    PDI->DrawLine(Last - Z * HalfHeight, Next - Z * HalfHeight, Color, DepthPriority);
    PDI->DrawLine(Last + Z * HalfHeight, Next + Z * HalfHeight, Color, DepthPriority);
    // The upright is drawn at the side's first point only, so neighbouring sides don't draw it
    // twice; 8 sides make 24 lines.
    PDI->DrawLine(Last - Z * HalfHeight, Last + Z * HalfHeight, Color, DepthPriority);
    Last = Next;
  }
}

// Draws straight from the world's actors, without a scene snapshot. A component takes part if it
// is an attached primitive with a proxy whose relevance for this view is dynamic.
void DrawWorldDynamicElements(UWorld* World, FPrimitiveDrawInterface* PDI, const FSceneView& View) {
  if (!World || !PDI) return;
  for (FActorIterator It(World); It; ++It) {
    for (UActorComponent* Component : It->Components) {
      const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
      FPrimitiveSceneProxy* Proxy = Primitive && Primitive->IsAttached() ? Primitive->GetSceneProxy() : nullptr;
      if (!Proxy) continue;
      const FPrimitiveViewRelevance Relevance = Proxy->GetViewRelevance(&View);
      if (!Relevance.bDynamicRelevance) continue;
      // Both end groups are included. The proxy is called once for each group in its mask and is
      // told which one, so a proxy can split its drawing between groups.
      for (UINT Group = SDPG_UnrealEdBackground; Group <= SDPG_PostProcess; ++Group) {
        if (Relevance.GetDPG(Group)) Proxy->DrawDynamicElements(PDI, &View, Group);
      }
    }
  }
}

void FDebugRenderSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* PDI, const FSceneView* View, UINT DPGIndex,
                                                 DWORD /*Flags*/) {
  // Lines belong to one depth group; without this test a caller that goes through several groups
  // would draw them again in each.
  if (!PDI || DPGIndex != GetDepthPriorityGroup(View)) return;
  for (const FDebugLine& Line : Lines) PDI->DrawLine(Line.Start, Line.End, FLinearColor(Line.Color), (BYTE)DPGIndex, Line.Thickness);
}

// Points are row vectors, so the factors apply from left to right: the move to the eye must come
// before the rotation. With no rotation and the eye at the origin, the world point (10, 2, 3)
// becomes (2, 3, 10), its depth last.
FMatrix FSceneView::MakeViewMatrix(const FVector& Origin, const FRotator& Rotation) {
  // World to eye space (x forward, y right, z up), then to view space (x right, y up, z forward).
  return FTranslationMatrix(-Origin) * FInverseRotationMatrix(Rotation) *
         FMatrix(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1));
}

// Constant initialisation makes the hook ready before any static constructor runs, so code in
// other files can subscribe during start-up in any order.
constinit TMulticastHook<void(FSceneView&)> FSceneView::OnProjectionInitialized;

// ViewMatrix, ViewRect, FOV and the clipping distances must be set beforehand. Subscribers run
// last and see finished matrices; one that changes the view or projection has to call
// UpdateDerivedMatrices again.
void FSceneView::InitProjection() {
  const FLOAT Width = (FLOAT)(ViewRect.Max.X - ViewRect.Min.X), Height = (FLOAT)(ViewRect.Max.Y - ViewRect.Min.Y);
  // An empty or inverted rectangle falls back to 16:9 instead of dividing by zero.
  const FLOAT Aspect = Width > 0.f && Height > 0.f ? Width / Height : 16.f / 9.f;
  // FOV is the full horizontal angle in degrees, and PI / 360 turns it into half the angle in
  // radians. 90 degrees gives an XScale of 1 and, at 16:9, a YScale of about 1.78. The clamp keeps
  // the tangent away from zero and from its pole.
  const FLOAT XScale = 1.f / appTan(Clamp(FOV, 1.f, 179.f) * (PI / 360.f));
  const FLOAT YScale = XScale * Aspect;
  // These floors keep Far - Near at 1 or about that, so the depth terms can be divided by it. The
  // distances set on the view are left as they were.
  const FLOAT Near = Max(NearClippingDistance, 0.001f);
  const FLOAT Far = Max(FarClippingDistance, Near + 1.f);
  FarClippingPlaneForProjection = Far;
  // The third column of the fourth component carries view depth into w. After the divide by w, a
  // point at Near has depth 0 and one at Far has depth 1.
  ProjectionMatrix = FMatrix(FPlane(XScale, 0.f, 0.f, 0.f), FPlane(0.f, YScale, 0.f, 0.f),
                             FPlane(0.f, 0.f, Far / (Far - Near), 1.f), FPlane(0.f, 0.f, -Near * Far / (Far - Near), 0.f));
  // The axis swap in MakeViewMatrix keeps handedness, so an ordinary view has a positive
  // determinant and a negative one means a reflection.
  bMirrored = ViewMatrix.Determinant() < 0.f;
  UpdateDerivedMatrices();
  OnProjectionInitialized.Broadcast(*this);
}

// Everything here follows from ViewMatrix and ProjectionMatrix and goes stale when either is
// changed.
void FSceneView::UpdateDerivedMatrices() {
  InvProjectionMatrix = ProjectionMatrix.Inverse();
  ViewProjectionMatrix = ViewMatrix * ProjectionMatrix;
  InvViewProjectionMatrix = ViewProjectionMatrix.Inverse();
  const FMatrix InvView = ViewMatrix.Inverse();
  const FVector Origin = InvView.GetOrigin();
  // Putting the eye's position in front cancels the view's own translation and leaves the
  // rotation. Positions fed to the translated matrices must therefore be relative to the eye,
  // which also spares precision far from the world's origin.
  TranslatedViewMatrix = FTranslationMatrix(Origin) * ViewMatrix;
  TranslatedViewProjectionMatrix = TranslatedViewMatrix * ProjectionMatrix;
  InvTranslatedViewProjectionMatrix = TranslatedViewProjectionMatrix.Inverse();
  // An orthographic projection has an eye direction rather than a place.
  if (ProjectionMatrix.M[3][3] == 1.f) {
    // View space has z forward, so axis 2 of the inverse is the view direction in world space. A w
    // of 0 marks a direction and a w of 1 a position.
    const FVector Direction = InvView.GetAxis(2);
    ViewOriginVector = FVector4(Direction.X, Direction.Y, Direction.Z, 0.f);
  } else {
    ViewOriginVector = FVector4(Origin.X, Origin.Y, Origin.Z, 1.f);
  }
}

// Only the view matrix is rebuilt. The combined and inverse matrices keep the old view until
// InitProjection or UpdateDerivedMatrices runs.
void FSceneView::SetViewPoint(const FVector& Origin, const FRotator& Rotation) {
  ViewOrigin = Origin;
  ViewRotation = Rotation;
  ViewMatrix = MakeViewMatrix(Origin, Rotation);
}

// Projects by the view's axes and FOV instead of ProjectionMatrix. TRUE means the point is beyond
// the near plane, not that it lies within ViewRect; on FALSE, OutScreen is not written.
UBOOL FSceneView::WorldToScreen(const FVector& WorldPoint, FVector2D& OutScreen) const {
  const FVector Offset = WorldPoint - ViewOrigin;
  const FLOAT Depth = Offset | GetViewDirection();
  if (Depth < NearClippingDistance) return FALSE;
  const FLOAT HalfWidth = (FLOAT)(ViewRect.Max.X - ViewRect.Min.X) * 0.5f;
  const FLOAT HalfHeight = (FLOAT)(ViewRect.Max.Y - ViewRect.Min.Y) * 0.5f;
  // One scale serves both axes, so pixels are square. In a 1280 wide view at 90 degrees, a point
  // 100 deep and 50 to the right has a scale of 640 / 1 / 100 = 6.4 and lands 320 pixels right of
  // centre.
  const FLOAT Scale = HalfWidth / appTan(Clamp(FOV, 1.f, 179.f) * (PI / 360.f)) / Depth;
  OutScreen = FVector2D((FLOAT)ViewRect.Min.X + HalfWidth + (Offset | GetViewRight()) * Scale,
                        (FLOAT)ViewRect.Min.Y + HalfHeight - (Offset | GetViewUp()) * Scale);
  return TRUE;
}

void FCanvasPrimitiveDrawInterface::DrawLine(const FVector& Start, const FVector& End, const FLinearColor& Color,
                                             BYTE /*DepthPriorityGroup*/, FLOAT /*Thickness*/) {
  if (!Canvas) return;
  FVector A = Start, B = End;
  const FLOAT DepthA = View.GetViewDepth(A);
  const FLOAT DepthB = View.GetViewDepth(B);
  const FLOAT Near = View.NearClippingDistance;
  // Past this test at least one end is at or beyond the near plane. If the other is in front of
  // it, the two depths differ and the divisions below cannot be by zero. With Near 10 and depths 0
  // and 40, A moves a quarter of the way to B.
  if (DepthA < Near && DepthB < Near) return;
  // Whatever lies behind the near plane is cut off.
  if (DepthA < Near) A = A + (B - A) * ((Near - DepthA) / (DepthB - DepthA));
  else if (DepthB < Near) B = B + (A - B) * ((Near - DepthB) / (DepthA - DepthB));
  FVector2D ScreenA, ScreenB;
  if (View.WorldToScreen(A, ScreenA) && View.WorldToScreen(B, ScreenB)) DrawLine2D(Canvas, ScreenA, ScreenB, Color);
}

void FCanvasPrimitiveDrawInterface::DrawPoint(const FVector& Position, const FLinearColor& Color, FLOAT PointSize,
                                              BYTE /*DepthPriorityGroup*/) {
  FVector2D Screen;
  if (!Canvas || !View.WorldToScreen(Position, Screen)) return;
  // The size is in pixels and does not shrink with distance; anything under one pixel is drawn as
  // one.
  const FLOAT Half = Max(PointSize, 1.f) * 0.5f;
  DrawBox2D(Canvas, Screen - FVector2D(Half, Half), Screen + FVector2D(Half, Half), Color);
}

// Rebuilds the faces from the hull's planes and its loose vertices: the corners lying on a plane
// are collected and then ordered by angle. The polygons stay in the hull's own space. A null brush
// gives an empty list.
void GetBrushPolygons(const UBrushComponent* Brush, TArray<TArray<FVector>>& OutPolygons) {
  OutPolygons.Empty();
  if (!Brush) return;
  const FCollisionConvexHull& Hull = Brush->GetHull();
  const TArray<FVector>& Corners = Hull.GetVertices();
  for (const FPlane& Plane : Hull.GetPlanes()) {
    const FVector Normal = FVector(Plane.X, Plane.Y, Plane.Z).SafeNormal();
    const FLOAT Scale = FVector(Plane.X, Plane.Y, Plane.Z).Size();
    // A plane without a normal has no direction and would divide by zero below.
    if (Scale <= 0.f) continue;
    TArray<FVector> Face;
    FVector Centre;
    for (const FVector& Corner : Corners) {
      // The plane may not be normalised; dividing by its normal's length makes this a true
      // distance. A PlaneDot of 0.016 with a normal of length 2 is 0.008 away and counts as on the
      // plane.
      if (Abs(Plane.PlaneDot(Corner)) / Scale <= 0.01f) {
        Face.AddItem(Corner);
        Centre += Corner;
      }
    }
    // Fewer than three corners, as from a plane that just touches the hull, make no face.
    if (Face.Num() < 3) continue;
    Centre /= (FLOAT)Face.Num();
    // Round the face's centre, counter-clockwise seen from outside.
    const FVector U = (Face(0) - Centre).SafeNormal();
    // U and V are perpendicular axes within the face, so a corner's angle is the arctangent of its
    // V part over its U part.
    const FVector V = Normal ^ U;
    // U is a copy, so the sort may move the first corner without changing the axes it compares by.
    // The angles start from -PI, so any corner may come first; the outline is closed, and the
    // start makes no difference.
    std::sort(Face.begin(), Face.end(), [&](const FVector& A, const FVector& B) {
      return appAtan2((A - Centre) | V, (A - Centre) | U) < appAtan2((B - Centre) | V, (B - Centre) | U);
    });
    OutPolygons.AddItem(Face);
  }
}

// The base is built first, so LocalToWorld is ready to take the corners to world space.
// DrawDynamicElements then uses them without a transform.
FBrushSceneProxy::FBrushSceneProxy(const UBrushComponent* Component)
    : FPrimitiveSceneProxy(Component), BrushColor(255, 255, 255, 255) {
  GetBrushPolygons(Component, Polygons);
  for (TArray<FVector>& Face : Polygons) {
    for (FVector& Corner : Face) Corner = LocalToWorld.TransformFVector(Corner);
  }
  if (const AVolume* Volume = Component ? Cast<AVolume>(Component->Owner) : nullptr) BrushColor = Volume->BrushColor;
}

// Unlike the base, this ignores the hidden flag: brushes are outlined whenever the editor is
// running and never in the game.
FPrimitiveViewRelevance FBrushSceneProxy::GetViewRelevance(const FSceneView* View) {
  FPrimitiveViewRelevance Relevance;
  Relevance.bDynamicRelevance = GIsEditor;
  Relevance.SetDPG(GetDepthPriorityGroup(View), TRUE);
  return Relevance;
}

void FBrushSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* PDI, const FSceneView* View, UINT DPGIndex,
                                           DWORD /*Flags*/) {
  if (!PDI || DPGIndex != GetDepthPriorityGroup(View)) return;
  for (const TArray<FVector>& Face : Polygons) {
    for (INT Index = 0; Index < Face.Num(); ++Index) {
      // The modulo joins the last corner to the first. Faces are outlined on their own, so an edge
      // shared by two of them is drawn twice.
      PDI->DrawLine(Face(Index), Face((Index + 1) % Face.Num()), FLinearColor(BrushColor), (BYTE)DPGIndex);
    }
  }
}

// Counts what the arrays have allocated, not what they use. The outer term covers the face arrays'
// own headers, and the loop adds the corners they hold.
DWORD FBrushSceneProxy::GetMemoryFootprint() const {
  DWORD Size = (DWORD)(sizeof(*this) + Polygons.Max() * sizeof(TArray<FVector>));
  for (const TArray<FVector>& Face : Polygons) Size += (DWORD)(Face.Max() * sizeof(FVector));
  return Size;
}

TThreadSafeMulticastHook<bool(FPrimitiveSceneProxy&, const FBoxSphereBounds&, UBOOL)>
    FPrimitiveSceneProxy::OnUpdateSceneTransform;

// The new transform is stored first, so handlers already see it on the proxy. A handler that
// returns true takes over the update, and the reinsertion is skipped.
void FPrimitiveSceneProxy::UpdateSceneTransform(const FMatrix& NewLocalToWorld, const FBoxSphereBounds& NewBounds,
                                                UBOOL bPaddedRequest) {
  SetTransform(NewLocalToWorld);
  if (OnUpdateSceneTransform.BroadcastUntilHandled(*this, NewBounds, bPaddedRequest)) return;
  ReinsertIntoScene(NewBounds);
}

// The view's constants as every back end takes them: through the context's parameter setters.
void FRHICommandContext::SetViewUniformParameters(const FSceneView& View, const FMatrix& ViewTransform,
                                                  const FVector& OriginOffset) {
  // Both blocks start zeroed, so any floats beyond those filled in below are uploaded as zero.
  FLOAT Vertex[ViewUniformVertexBytes / sizeof(FLOAT)] = {};
  FLOAT Pixel[ViewUniformPixelBytes / sizeof(FLOAT)] = {};
  std::memcpy(Vertex, &ViewTransform.M[0][0], 16 * sizeof(FLOAT));
  // The eye must be in the same space as ViewTransform. RenderClassic passes the negated view
  // origin along with the translated matrix, which puts the eye at zero.
  const FVector Eye = View.ViewOrigin + OriginOffset;
  const FLOAT EyeAndOffset[8] = {Eye.X, Eye.Y, Eye.Z, 1.f, OriginOffset.X, OriginOffset.Y, OriginOffset.Z, 0.f};
  std::memcpy(Vertex + 16, EyeAndOffset, sizeof(EyeAndOffset));
  const FVector Direction = View.GetViewDirection();
  // The position in this array is the constant's place in the uploaded block, so reordering it
  // changes what a shader reads. The mirror sign sits at index 11, and the view direction starts
  // at 12.
  const FLOAT PixelData[16] = {Eye.X,
                               Eye.Y,
                               Eye.Z,
                               1.f,
                               View.RenderTargetRect[0],
                               View.RenderTargetRect[1],
                               View.RenderTargetRect[2],
                               View.RenderTargetRect[3],
                               View.NearClippingDistance,
                               View.FarClippingDistance,
                               View.CurrentWorldTime,
                               View.bMirrored ? -1.f : 1.f,
                               Direction.X,
                               Direction.Y,
                               Direction.Z,
                               0.f};
  std::memcpy(Pixel, PixelData, sizeof(PixelData));
  SetVertexShaderParameter(ViewUniformVertexSlot, 0, ViewUniformVertexBytes, Vertex);
  SetPixelShaderParameter(ViewUniformPixelSlot, 0, ViewUniformPixelBytes, Pixel);
}
