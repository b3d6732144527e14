/*
 * Draws what the environment probe currently holds, for reading on screen: its box, nodes, edges,
 * surfaces and counts. DrawDebug first refreshes the box and the point lists, then walks each list
 * and hands the nodes on for a text label. That label is built from the flag bits of the point,
 * followed by marks for an override and for the element selected in the mesh's guidance data. The
 * text functions only read the point they are given, while DrawDebug changes the probe through its
 * refresh.
 */
#include "Pawn/GloamEnvironmentProbeDebug.h"

#include "Debug/GloamDebugDraw.h"
#include "DebugDraw.h"
#include "Framework/GloamEnumDisplayName.h"
#include "GuidanceData.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnClassBuilder.h"
#include "UnStaticMeshComponent.h"

// GetGuidanceFlagNames uses a bit's number as the enum value, so the order here must follow the
// bits: mask 4 is bit 2, GF_Railing. The reserved names hold places 8 and 10.
IMPLEMENT_ENUM(EGuidanceFlags, GloamGame, "GF_LedgeOrPipe", "GF_Claw", "GF_Railing", "GF_Rail", "GF_Corner", "GF_Ledge",
               "GF_VerticalNavigation", "GF_Hand", "GF_Reserved8", "GF_Rope", "GF_Reserved10", "GF_MAX")

namespace {

// The text stands a little above the node, clear of its normal line.
const FVector PointTextOffset(0.f, 0.f, 12.f);

UBOOL IsSelectedElement(const FGloamGuidancePoint& _Point) {
  // Runtime points name no element of their source.
  if (!_Point.Element || _Point.ElementIndex < 0) return FALSE;
  // Element is an untyped pointer and this cast checks nothing, so it must have been stored as a
  // UPrimitiveComponent pointer. The Cast after it does the checking and gives null for other
  // kinds of component.
  auto* Primitive = static_cast<UPrimitiveComponent*>(const_cast<void*>(_Point.Element));
  const UStaticMeshComponent* Mesh = Cast<UStaticMeshComponent>(Primitive);
  const UGuidanceData* Data = Mesh ? UGuidanceData::FindForMesh(Mesh->StaticMesh) : nullptr;
  // Kind and index must both match, or element 3 of one kind would also mark element 3 of another.
  return Data && Data->Record.SelectedKind == _Point.Kind && Data->Record.SelectedIndex == _Point.ElementIndex;
}

}  // namespace

FString GetGuidanceFlagNames(DWORD _Mask) {
  FString Text;
  for (INT Bit = 0; Bit < GuidanceFlagCount; ++Bit) {
    if (!(_Mask & (1u << Bit))) continue;
    const FString Name = GetEnumDisplayName(TEXT("EGuidanceFlags"), static_cast<BYTE>(Bit));
    // Skipped before the separator is added, so a bit without a name leaves no double space.
    if (Name.IsEmpty()) continue;
    if (!Text.IsEmpty()) Text += TEXT(" ");
    Text += Name;
  }
  return Text;
}

FString GetPointDebugText(const FGloamGuidancePoint& _Point) {
  FString Text = GetGuidanceFlagNames(_Point.Flags);
  auto Append = [&Text](const TCHAR* _Mark) {
    if (!Text.IsEmpty()) Text += TEXT(" ");
    Text += _Mark;
  };
  if (_Point.bOverride) Append(TEXT("!"));
  if (IsSelectedElement(_Point)) Append(TEXT("M"));
  return Text;
}

void DrawPointDebugText(const FGloamGuidancePoint& _Point) {
  const FString Text = GetPointDebugText(_Point);
  if (Text.IsEmpty()) return;
  if (FDebugDrawRecorder* Batcher = GetDebugLineBatcher(0.f)) {
    Batcher->DrawString(_Point.Start + PointTextOffset, Text, FLinearColor(FColor(255, 255, 255)));
  }
}

// Drawn for this frame only: the pawn's debug display calls it every frame it is on.
void UGloamEnvironmentProbeComponent::DrawDebug() {
  UpdateBox();
  RebuildPointLists();
  // An invalid box is not drawn, but the lists and the text below still are.
  if (bBoxValid) DrawDebugBox(FBox(mBoxMin, mBoxMax), FMatrix::Identity, FColor(255, 255, 0));
  for (const FGloamGuidancePoint& Node : mNodes) {
    DrawDebugPoint(Node.Start, FColor(0, 255, 0), 4.f, FALSE, 0.f);
    DrawDebugLine(Node.Start, Node.Start + Node.Normal * 10.f, FColor(0, 0, 255), FALSE, 0.f);
    if (Node.bOverride) DrawDebugSphere(Node.Start, 5.f, 8, FColor(255, 0, 255), FALSE, 0.f);
    DrawPointDebugText(Node);
  }
  for (const FGloamGuidancePoint& Edge : mEdges) {
    const FVector Mid = (Edge.Start + Edge.End) * 0.5f;
    DrawDebugLine(Edge.Start, Edge.End, FColor(0, 255, 0), FALSE, 0.f);
    DrawDebugLine(Mid, Mid + Edge.Normal * 10.f, FColor(0, 0, 255), FALSE, 0.f);
    DrawDebugLine(Mid, Mid + Edge.SideAxis * 10.f, FColor(255, 0, 0), FALSE, 0.f);
  }
  for (const FGloamGuidancePoint& Surface : mSurfaces) {
    DrawDebugLine(Surface.Start, Surface.End, FColor(0, 255, 255), FALSE, 0.f);
    DrawDebugLine(Surface.End, Surface.Third, FColor(0, 255, 255), FALSE, 0.f);
    DrawDebugLine(Surface.Third, Surface.Start, FColor(0, 255, 255), FALSE, 0.f);
    const FVector Centroid = (Surface.Start + Surface.End + Surface.Third) * 0.3333f;
    DrawDebugLine(Centroid, Centroid + Surface.Normal * 10.f, FColor(0, 0, 255), FALSE, 0.f);
  }
  DrawDebugText2D(bBoxValid ? FString(TEXT("Valid")) : FString(TEXT("Invalid")),
                  bBoxValid ? FColor(0, 255, 0) : FColor(255, 0, 0));
  // These are half extents: a box 200 wide prints 100.00.
  const FVector Half = (mBoxMax - mBoxMin) * 0.5f;
  DrawDebugText2D(FString::Printf(TEXT("Box Size (%.2f, %.2f, %.2f)"), Half.X, Half.Y, Half.Z), FColor(255, 255, 255));
  DrawDebugText2D(FString::Printf(TEXT("Nodes %d  Edges %d  Surface %d"), mNodes.Num(), mEdges.Num(), mSurfaces.Num()),
                  FColor(255, 255, 255));
}
