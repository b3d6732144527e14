#include "GloamPatrolPoints.h"

#include "GloamPatrolRenderingComponent.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamBasePatrolPoint) {
  PROPERTY(mLinkedPoints, CPF_Edit);
  PROPERTY(mColor, CPF_Transient);
  PROPERTY(mLinkColor, CPF_Edit);
  PROPERTY_BOOL(mbHasDirection, CPF_Edit);
  PROPERTY(mDirectionLength, CPF_Edit);
  PROPERTY(mRenderingComponent);
}
IMPLEMENT_CLASS(AGloamPatrolPoint) { PROPERTY(mCustomAction, CPF_Edit); }
IMPLEMENT_CLASS(AGloamMiniMapEditorPoint) {}
IMPLEMENT_CLASS(AGloamSentinelPoint) {
  PROPERTY(mSentinelFlags, CPF_Edit);
  PROPERTY(mLabel, CPF_Edit);
  PROPERTY(mNextPoint, CPF_Edit);
  PROPERTY(mChildren, CPF_Edit);
  PROPERTY(mParentOwner, CPF_Edit);
}

AGloamBasePatrolPoint::AGloamBasePatrolPoint() {
  mRenderingComponent = CreateComponent<UGloamPatrolRenderingComponent>(TEXT("PatrolRendering0"));
  Components.AddItem(mRenderingComponent);
}

DWORD AGloamBasePatrolPoint::ComputeColor(TArray<AGloamBasePatrolPoint*>& _Scratch) {
  _Scratch.AddUniqueItem(this);
  return (DWORD)mLinkColor;
}

FVector AGloamBasePatrolPoint::GetDirectionEnd() const { return Location + Rotation.Vector() * mDirectionLength; }
