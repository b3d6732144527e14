/*
 * Holds the texts of one current location volume and remembers at most one other as pending. A
 * volume entered while both slots are empty is shown at once; a different one entered otherwise
 * takes the pending slot.
 */
#include "GloamUILocationIndicator.h"

#include "GloamLocationIndicatorVolume.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUILocationIndicator) {
  PROPERTY(mCurrentVolume, CPF_Transient);
  PROPERTY(mPendingVolume, CPF_Transient);
  PROPERTY(mShownLocation, CPF_Transient);
  PROPERTY(mShownSubLocation, CPF_Transient);
}

void UGloamUILocationIndicator::ShowVolume(AGloamLocationIndicatorVolume* _Volume) {
  mCurrentVolume = _Volume;
  mShownLocation = _Volume ? _Volume->mLocationText : FString();
  mShownSubLocation = _Volume ? _Volume->mSubLocationText : FString();
}

void UGloamUILocationIndicator::SetLocationVolume(AGloamLocationIndicatorVolume* _Volume, UBOOL _bEntered) {
  if (!_Volume) return;
  if (_bEntered) {
    if (_Volume == mCurrentVolume) return;
    if (!mCurrentVolume && !mPendingVolume) ShowVolume(_Volume);
    else mPendingVolume = _Volume;
    return;
  }
  if (_Volume == mCurrentVolume) ShowVolume(nullptr);
}

// Clears the volume from both slots, so neither pointer names it afterwards; a null argument
// changes nothing.
void UGloamUILocationIndicator::ForgetLocationVolume(AGloamLocationIndicatorVolume* _Volume) {
  if (_Volume && _Volume == mCurrentVolume) ShowVolume(nullptr);
  if (_Volume == mPendingVolume) mPendingVolume = nullptr;
}
