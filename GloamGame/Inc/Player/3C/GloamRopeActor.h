// A rope let down from an anchor. A deploy animation drives its bones; the bones give a chain of
// cubic Bezier segments (root, then knot, in-handle and out-handle per knot) along which the actor
// builds a tube for its rope mesh component. The copy of its guidance point lets a destroyed rope
// take the point out of the hero's guidance again.
#pragma once

#include "GloamTraversalEdge.h"
#include "GuidanceData.h"
#include "Rendering/GloamDynamicMeshComponent.h"
#include "UnSkeletalMeshActor.h"

class UGloamRopeMeshComponent;

// Off: the samples are spread evenly over the curve's parameter; on: over its length.
extern UBOOL GRopeArcLengthSampling;

// The rope's curve over arrays its caller owns (the frame memory stack while a mesh is built).
// Segment i runs from Knots[i] (handle OutHandles[i]) to Knots[i + 1] (handle InHandles[i + 1]).
struct FGloamRopeCurve {
  INT KnotCount = 0;
  const FVector* Knots = nullptr;
  const FVector* InHandles = nullptr;
  const FVector* OutHandles = nullptr;
  // One entry per knot: the length up to it. Filled by ComputeLengths.
  FLOAT* CumulativeLength = nullptr;
  FLOAT TotalLength = 0.f;

  FVector Evaluate(INT _Segment, FLOAT _T) const;
  FVector Derivative(INT _Segment, FLOAT _T) const;
  // The segment's length from 0 to _X (trapezoids of ten equal steps).
  FLOAT SegmentLength(INT _Segment, FLOAT _X) const;
  void ComputeLengths();
  // The segment and local parameter of a global parameter in [0, 1].
  void MapParameter(FLOAT _U, INT& _OutSegment, FLOAT& _OutT) const;
  FVector PointAt(FLOAT _U) const;
  // The global parameter at an arc length (clamped to the curve), by guarded Newton steps.
  FLOAT FindParameterForLength(FLOAT _Length) const;
};

class AGloamRopeActor : public ASkeletalMeshActor {
  DECLARE_CLASS(AGloamRopeActor, ASkeletalMeshActor, CLASS_Config, GloamGame)

public:
  // Samples per unit of the curve's parameter; below 1 no tube is built.
  INT mSampleCount = 8;
  // Vertices around the tube (one more repeats the first at the seam).
  INT mRingSides = 6;
  FLOAT mRadius = 1.5f;
  BITFIELD bDeployAnimEnded : 1 = 0;
  // Set at spawn: the tube is built and the bones update.
  BITFIELD bProceduralMesh : 1 = 0;
  UGloamRopeMeshComponent* mRopeMeshComponent = nullptr;
  INT mBoneNameCount = 0;
  // The deployed length, never negative; 0 is the whole curve.
  FLOAT mLength = 0.f;
  TArray<FName> mKnotBoneNames;
  TArray<FName> mInHandleBoneNames;
  TArray<FName> mOutHandleBoneNames;
  TArray<INT> mKnotBones;
  TArray<INT> mInHandleBones;
  TArray<INT> mOutHandleBones;
  // The copy of the point the hero's guidance keeps for the rope (an edge from the anchor down).
  NOT_REFLECTED FGloamTraversalEdge mGuidancePoint;
  // The guidance source its mesh component holds: the record its guidance point is known by.
  NOT_REFLECTED FGuidanceDataRecord mGuidanceRecord;
  // The tube's build, kept between frames: its mesh changes every frame of the deploy and keeps
  // its size, so that no frame goes to the heap for it (the mesh component hands back the last
  // frame's arrays when it takes the new ones).
  NOT_REFLECTED TArray<FVector> mTubeSamples;
  NOT_REFLECTED TArray<FVector> mTubeRing;
  NOT_REFLECTED TArray<FGloamDynamicMeshVertex> mTubeVertices;
  NOT_REFLECTED TArray<INT> mTubeIndices;

  AGloamRopeActor();

  // Its guidance point leaves the hero's guidance: as it is taken out of the world, and at the
  // latest when it is collected.
  void PostScriptDestroyed() override;
  void BeginDestroy() override;
  void LeaveHeroGuidance();
  // The bones stop updating once the rope has deployed and not been seen for a second; while they
  // update, the tube follows them.
  void TickSpecial(FLOAT DeltaSeconds) override;
  virtual void UpdateBoneUpdating();
  // Its mesh component holds the rope's own guidance source.
  void Spawned() override;
  // Resolves the bone names once the components are in place.
  void PreBeginPlay() override;
  void BindGuidanceSource();
  virtual void ResolveBoneNames();
  // Hands the tube along the bones' curve to the rope mesh component (empty without the
  // procedural mesh, without knots or for a curve of no length).
  virtual void BuildRopeMesh();
  // The deploy animation's end.
  void OnAnimationEvent(const FAnimNotifyEventRecord& Event, UAnimNotify_AnimationEvent* Notify) override;

  // The tube's pieces, for a curve, sample count, length, ring sides and radius.
  static INT SampleCurve(const FGloamRopeCurve& _Curve, INT _SampleCount, FLOAT _Length, TArray<FVector>& _OutSamples);
  static void BuildRing(INT _Sides, TArray<FVector>& _OutRing);
  static void BuildTubeVertices(const TArray<FVector>& _Samples, const TArray<FVector>& _Ring, FLOAT _Radius,
                                TArray<FGloamDynamicMeshVertex>& _OutVertices);
  static void BuildTubeIndices(INT _VertexCount, INT _Sides, TArray<INT>& _OutIndices);
};
