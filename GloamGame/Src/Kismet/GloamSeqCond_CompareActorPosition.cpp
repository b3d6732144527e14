/*
 * Routes a sequence by the quarter around mReferenceActor in which mActor stands, measured along
 * the reference actor's own axes, so turning that actor changes the answer. While either actor is
 * unset, no output is chosen.
 */
#include "GloamSeqCond_CompareActorPosition.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"

IMPLEMENT_CLASS(UGloamSeqCond_CompareActorPosition) {
  CONFIG(Engine);
  PROPERTY(mActor, CPF_Edit);
  PROPERTY(mReferenceActor, CPF_Edit);
}

UGloamSeqCond_CompareActorPosition::UGloamSeqCond_CompareActorPosition() {
  AddOutputLink(TEXT("Front Left"));
  AddOutputLink(TEXT("Front Right"));
  AddOutputLink(TEXT("Behind Left"));
  AddOutputLink(TEXT("Behind Right"));
}

void UGloamSeqCond_CompareActorPosition::Activated() {
  Super::Activated();
  if (!mActor || !mReferenceActor) return;
  const FVector Delta = mActor->Location - mReferenceActor->Location;
  const FMatrix Frame = mReferenceActor->LocalToWorld();
  // On the axis itself counts as in front, or as to the right.
  const UBOOL bFront = (Frame.GetAxis(0) | Delta) >= 0.f;
  const UBOOL bRight = (Frame.GetAxis(1) | Delta) >= 0.f;
  // Only the signs count, not the distance: -5 along axis 0 and 3 along axis 1 give
  // OUTPUT_BehindRight.
  ActivateOutputLink(bFront ? (bRight ? OUTPUT_FrontRight : OUTPUT_FrontLeft) : (bRight ? OUTPUT_BehindRight : OUTPUT_BehindLeft));
}
