// Level scripting on a mesh's guidance: put the hero onto one of its points in vertical navigation,
// and replace its guidance materials while the level runs.
#pragma once

#include "UnSequence.h"

class UGloamGuidanceMaterial;

class UGloamSeqAct_SetVNavMode : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetVNavMode, USequenceAction, CLASS_Config, GloamGame)

public:
  BITFIELD bSetVNavMode : 1 = 0;
  INT mVNavMode = 0;
  // Among the mesh's nodes or edges whose flags are not zero, in source order.
  INT mGuidanceIndex = 0;
  // 0: a node, 1: an edge.
  BYTE mGuidanceKind = 0;

  UGloamSeqAct_SetVNavMode();
  // Variable link 0 ("Target") names the mesh actor; the second link may set the mode.
  void Activated() override;
};

class UGloamSeqAct_GuidanceRuntimeOverride : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_GuidanceRuntimeOverride, USequenceAction, CLASS_Config, GloamGame)

public:
  // By the guidance-material index of the meshes' nodes, edges and surface triangles.
  TArray<UGloamGuidanceMaterial*> mNodeMaterials;
  TArray<UGloamGuidanceMaterial*> mEdgeMaterials;
  TArray<UGloamGuidanceMaterial*> mSurfaceMaterials;

  // The targets' meshes take the lists; the engine's activation is not run.
  void Activated() override;
};
