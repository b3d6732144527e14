// The frame of the frame search (kind 10): the hidden targets laid out on the searched surface,
// its four corners and edges, the hand in frame coordinates (x to the right, y down the frame,
// the surface at z 0) with its blended velocity and world position, and the object's properties
// the search drives. Frames live in the stack's arena, copied byte for byte and never destroyed
// one by one, so the lists are held in place.
#pragma once

#include "Camera/BlendedValues.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOPropertyHandle.h"

inline constexpr INT GSOFRAME_FrameSearch = 10;
// The targets a search holds; a layout asking for more keeps the first ones.
inline constexpr INT FRAMESEARCH_MaxTargets = 16;
// "mEdgeId" while the hand is on no edge.
inline constexpr INT FRAMESEARCH_NoEdge = 4;
// FindCornerAhead's answer for none.
inline constexpr INT FRAMESEARCH_NoCorner = 4;

// FFrameSearchFrame::mSearchState.
enum : BYTE {
  FRAMESEARCH_ChooseEdge = 0,
  FRAMESEARCH_Searching = 1,
  FRAMESEARCH_Done = 2,
  FRAMESEARCH_SlideRequested = 3,
  FRAMESEARCH_Sliding = 4,
  FRAMESEARCH_CornerRequested = 5,
  FRAMESEARCH_TurningCorner = 6,
  FRAMESEARCH_Starting = 7,
};

struct FFrameSearchTarget {
  FLOAT X = 0.f;
  FLOAT Y = 0.f;
  FLOAT ActivationRadius = 0.f;
  FLOAT FeedbackRadius = 0.f;
};

struct FFrameSearchCorner {
  BYTE Id = 0;
  FLOAT X = 0.f;
  FLOAT Y = 0.f;
  FLOAT Z = 0.f;
};

struct FFrameSearchEdge {
  BYTE Id = 0;
  FVector Start;
  FVector End;
};

struct alignas(16) FFrameSearchFrame : FComplexInteractionFrame {
  INT mTargetCount = 0;
  FFrameSearchTarget mTargets[FRAMESEARCH_MaxTargets];
  INT mEdgeCount = 0;
  FFrameSearchEdge mEdges[4];
  INT mCornerCount = 0;
  FFrameSearchCorner mCorners[4];
  // Multiplies the radius scales.
  FLOAT mRadiusUnit = 0.f;
  FVector2D mHand;
  // The hand's world position smoothed for the view; its velocity in frame units per second.
  FBlendedVector mHandWorldPosition;
  FBlendedVector2D mHandVelocity;
  // The old hand position less the new one, of the last move.
  FVector2D mLastDisplacement;
  // The hand during timed slides and corner turns, and where the next slide goes.
  FBlendedVector2D mSlide;
  FVector2D mSlideDirection;
  BYTE mSearchState = FRAMESEARCH_Starting;
  // "FrameActivation" ends heard since the last pull.
  BYTE mActivationEndCount = 0;
  FGSOPropertyHandle mEdgeId;
  FGSOPropertyHandle mRatioToActivate;
  FGSOPropertyHandle mBodyExtensionX;
  FGSOPropertyHandle mBodyExtensionY;
  FGSOPropertyHandle mSearchRatio;
  FGSOPropertyHandle mCurrentSpeedX;
  FGSOPropertyHandle mCurrentSpeedY;
  FGSOPropertyHandle mCurrentTargetIndex;
  // The frame's basis: unit axes and the origin at corner 0.
  FVector mAxisX;
  FVector mAxisY;
  FVector mAxisZ;
  FVector mOrigin;
  // The object's UGSOConfigDataFrameSearchInstance; none when the start gave up.
  UObject* mConfiguration = nullptr;

  BYTE GetKind() const override { return GSOFRAME_FrameSearch; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FComplexInteractionFrame::ReportReferencedObjects(_Out);
    if (mConfiguration) _Out.AddItem(mConfiguration);
  }
};
