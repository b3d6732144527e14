// The parametric 2D blend: children sampled at points of a two-dimensional parameter space (a
// speed and a direction, say), covered by triangles. A named animation input gives the point; the
// three children at the corners of the first triangle that holds it take its barycentric weights,
// the others none. Outside every triangle the weights stay as they were.
#pragma once

#include "UnAnimNodeHandlers.h"
#include "UnVector.h"

// Three child indices; their order is the search order of the node's triangles.
struct FAnimBlendTriangle {
  INT A = 0;
  INT B = 0;
  INT C = 0;
};
DECLARE_STRUCT(FAnimBlendTriangle)

class UAnimNode2DParametricBlend : public UAnimNodeBlendBase {
  DECLARE_CLASS(UAnimNode2DParametricBlend, UAnimNodeBlendBase, 0, Engine)

public:
  FName mInputName;
  // The value at set-up, and the input's first value when the node makes it.
  FVector2D mDefaultParameter = FVector2D(0.f, 0.f);
  // Child i's point.
  TArray<FVector2D> mSamplePositions;
  TArray<FAnimBlendTriangle> mTriangles;
  // Kept in the node's record for content; the weights do not read it.
  BITFIELD bContentFlag : 1 = 0;

  INT GetNodeKind() const override { return ANIMNODE_2DParametricBlend; }
};

// The evaluation record of the 2D blend: the lists and the input name, copied at set-up after the
// blend base's data, the current value and the input's binding.
struct FAnimParametricBlendInstance : FAnimBlendBaseInstance {
  TArray<FVector2D> SamplePositions;
  TArray<FAnimBlendTriangle> Triangles;
  FName InputName;
  UBOOL bContentFlag = FALSE;
  FVector2D CurrentParameter = FVector2D(0.f, 0.f);
  INT InputOffset = INDEX_NONE;
};

class FAnimNode2DParametricBlendHandler
    : public TAnimNodeHandler<FAnimBlendBaseConst, FAnimParametricBlendInstance, FAnimNodeBlendBaseHandler> {
public:
  // Set by the evaluation record's 8-bit counts.
  enum { MaxTriangles = 255, MaxChildren = 255 };

  INT GetNodeTypeId() const override { return ANIMNODE_2DParametricBlend; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void ResetBindings(FAnimNodeInstance& Instance) const override;
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;

  // The weights of the point P over the triangles: the corners of the first triangle that holds P
  // (edges count as inside) get its barycentric weights, every other child 0. Degenerate
  // triangles (coincident corners, or flat) are skipped; with no triangle holding P, or no
  // triangles, the weights are left alone.
  static void ComputeBarycentricWeights(const FVector2D& P, const TArray<FVector2D>& Samples,
                                        const TArray<FAnimBlendTriangle>& Triangles, FAnimChildEntry* Children,
                                        INT NumChildren);
};
