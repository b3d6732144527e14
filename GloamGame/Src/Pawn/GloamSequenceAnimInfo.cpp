#include "GloamSequenceAnimInfo.h"

#include "UnAnimSequence.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamSequenceMarker, GloamGame) {
  PROPERTY(mValue);
  PROPERTY(mId);
  PROPERTY(mRotation);
  PROPERTY(mTranslation);
}

IMPLEMENT_STRUCT(FGloamSequenceAnimEntry, GloamGame) {
  PROPERTY(mReferenceRotation);
  PROPERTY(mReferenceTranslation);
  PROPERTY(mDisplacement);
  PROPERTY(mMarkers);
}

IMPLEMENT_CLASS(UGloamSequenceAnimInfo) { PROPERTY(mEntries); }

UAnimSequence* UGloamSequenceAnimInfo::GetSequence() const { return Cast<UAnimSequence>(GetOuter()); }

IMPLEMENT_CLASS(UGloamSequenceAnimInfoFactory) {}

UGloamSequenceAnimInfoFactory::UGloamSequenceAnimInfoFactory() { SupportedClass = UGloamSequenceAnimInfo::StaticClass(); }
