// The parametric 2D blend node and its evaluator.
#include "AnimNodeParametricBlend.h"

#include "UnClassBuilder.h"
#include "UnObjStructs.h"
#include "UnOutputDevice.h"

#include <cmath>

IMPLEMENT_STRUCT(FAnimBlendTriangle, Engine) {
  PROPERTY(A);
  PROPERTY(B);
  PROPERTY(C);
}

IMPLEMENT_CLASS(UAnimNode2DParametricBlend) {
  PROPERTY(mInputName, CPF_Edit);
  PROPERTY(mDefaultParameter, CPF_Edit);
  PROPERTY(mSamplePositions, CPF_Edit);
  PROPERTY(mTriangles, CPF_Edit);
  PROPERTY_BOOL(bContentFlag, CPF_Edit);
}

void FAnimNode2DParametricBlendHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                    FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  FAnimNodeBlendBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  const UAnimNode2DParametricBlend& Node =
      *CastChecked<UAnimNode2DParametricBlend>(const_cast<UAnimNode*>(&Editor));
  FAnimParametricBlendInstance& Set = I(InstanceTemplate);
  Set.SamplePositions = Node.mSamplePositions;
  Set.Triangles = Node.mTriangles;
  if (Set.Triangles.Num() > MaxTriangles || Const.NumChildren > MaxChildren) {
    warnf(TEXT("%s: a 2D blend holds at most %d triangles and %d children; the rest are not used"),
          *Node.GetPathName(), (INT)MaxTriangles, (INT)MaxChildren);
    if (Set.Triangles.Num() > MaxTriangles) Set.Triangles.Remove(MaxTriangles, Set.Triangles.Num() - MaxTriangles);
  }
  Set.InputName = Node.mInputName;
  Set.bContentFlag = Node.bContentFlag;
  Set.CurrentParameter = Node.mDefaultParameter;
}

void FAnimNode2DParametricBlendHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                     FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::InitInstance(Tree, Const, Instance);
  FAnimParametricBlendInstance& Blend = I(Instance);
  const DWORD Key = ResolveAnimInputKey(Blend.InputName, *Const.SubTreePath);
  const FLOAT Initial[2] = {Blend.CurrentParameter.X, Blend.CurrentParameter.Y};
  Blend.InputOffset = Key ? Tree.GetInputs().FindOrAdd(Key, sizeof(Initial), Initial) : INDEX_NONE;
  if (const FLOAT* Value = Tree.GetInputs().Get<FLOAT>(Blend.InputOffset)) {
    Blend.CurrentParameter = FVector2D(Value[0], Value[1]);
  }
  ComputeBarycentricWeights(Blend.CurrentParameter, Blend.SamplePositions, Blend.Triangles, Blend.Children,
                            Const.NumChildren);
}

void FAnimNode2DParametricBlendHandler::ResetBindings(FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::ResetBindings(Instance);
  I(Instance).InputOffset = INDEX_NONE;
}

void FAnimNode2DParametricBlendHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                 const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
  FAnimParametricBlendInstance& Blend = I(Instance);
  if (const FLOAT* Value = Tree.GetInputs().Get<FLOAT>(Blend.InputOffset)) {
    Blend.CurrentParameter = FVector2D(Value[0], Value[1]);
    ComputeBarycentricWeights(Blend.CurrentParameter, Blend.SamplePositions, Blend.Triangles, Blend.Children,
                              Const.NumChildren);
  }
}

void FAnimNode2DParametricBlendHandler::ComputeBarycentricWeights(const FVector2D& P, const TArray<FVector2D>& Samples,
                                                                  const TArray<FAnimBlendTriangle>& Triangles,
                                                                  FAnimChildEntry* Children, INT NumChildren) {
  if (Triangles.Num() == 0) return;
  auto Valid = [&](INT Index) { return Index >= 0 && Index < Samples.Num() && Index < NumChildren; };
  for (const FAnimBlendTriangle& T : Triangles) {
    // Corners that name no sample or child cannot be weighted.
    if (!Valid(T.A) || !Valid(T.B) || !Valid(T.C)) continue;
    const FVector2D& A = Samples[T.A];
    const FLOAT E1x = Samples[T.B].X - A.X, E1y = Samples[T.B].Y - A.Y;
    const FLOAT E2x = Samples[T.C].X - A.X, E2y = Samples[T.C].Y - A.Y;
    const FLOAT Qx = P.X - A.X, Qy = P.Y - A.Y;
    const FLOAT EA = E1x * E1x + E1y * E1y;
    const FLOAT EC = E2x * E2x + E2y * E2y;
    if (std::fabs(EA) < 1e-8f || std::fabs(EC) < 1e-8f) continue;
    const FLOAT EB = E2x * E1x + E2y * E1y;
    const FLOAT S = Qx * E1x + Qy * E1y;
    const FLOAT Tq = Qx * E2x + Qy * E2y;
    // A flat triangle (corners on one line) has no inside.
    const FLOAT Denominator = EC * EA - EB * EB;
    if (!(std::fabs(Denominator) > 1e-12f * EA * EC)) continue;
    const FLOAT Inverse = 1.f / Denominator;
    const FLOAT WB = (S * EC - Tq * EB) * Inverse;
    const FLOAT WC = (Tq * EA - S * EB) * Inverse;
    const FLOAT WA = 1.f - WB - WC;
    if (WA >= 0.f && WB >= 0.f && WC >= 0.f) {
      for (INT i = 0; i < NumChildren; ++i) Children[i].Weight = 0.f;
      Children[T.A].Weight = WA;
      Children[T.B].Weight = WB;
      Children[T.C].Weight = WC;
      return;
    }
  }
}
