/*
 * Holds the tree of map regions: bounds, discovery flags, texts and the clips that draw them.
 * Parents and sub-regions are linked both ways by edited content, so the walks up and down the
 * tree cannot rely on it being well formed. Discovered bounds are derived data and must be
 * recomputed when bDiscovered changes.
 */
#include "GloamMapRegionData.h"

#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamMapRegionData) {
  PROPERTY(mName, CPF_Edit);
  PROPERTY(mBounds, CPF_Edit);
  PROPERTY(mDiscoveredBounds, CPF_Transient);
  PROPERTY(mParent, CPF_Edit);
  PROPERTY(mSubRegions, CPF_Edit);
  PROPERTY(mMapClip, CPF_Transient);
  PROPERTY(mHighlightClip, CPF_Transient);
  PROPERTY(mNewClip, CPF_Transient);
  PROPERTY_BOOL(bDiscovered, CPF_Edit);
  PROPERTY_BOOL(bNew, CPF_Edit);
  PROPERTY_BOOL(bRegionFlagUnused);
  PROPERTY_BOOL(bHighlighted, CPF_Transient);
  PROPERTY_BOOL(bExclusiveSubRegions, CPF_Edit);
  PROPERTY(mDetailRegion, CPF_Edit);
  PROPERTY(mTextSection, CPF_Edit);
  PROPERTY(mTextKey, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamMapRegionDataRoot) { PROPERTY(mMapPackageObject, CPF_Edit); }

void ShowMapClip(UGFxObject* _Clip, UBOOL _bShow) {
  if (_Clip) _Clip->SetVisible(_bShow);
}

UGloamMapRegionData* UGloamMapRegionData::GetRootRegion() {
  UGloamMapRegionData* Region = this;
  TArray<UGloamMapRegionData*> Met;
  while (Region->mParent) {
    // A loop in the content would walk for ever.
    Met.AddItem(Region);
    // In a loop where A and B are each other's parent, a walk from A stops at B and one from B
    // stops at A.
    if (Met.ContainsItem(Region->mParent)) break;
    Region = Region->mParent;
  }
  return Region;
}

// The index is defined just under a parent with bExclusiveSubRegions; it is INDEX_NONE otherwise,
// or when the parent does not list this region.
INT UGloamMapRegionData::GetSubRegionIndex() const {
  if (!mParent || !mParent->bExclusiveSubRegions) return INDEX_NONE;
  return mParent->mSubRegions.FindItemIndex(const_cast<UGloamMapRegionData*>(this));
}

void UGloamMapRegionData::RecomputeDiscoveredBounds() {
  mDiscoveredBounds = FBox();
  // Returning here leaves the bounds of the sub-regions as they were, since the recursion is not
  // reached.
  if (!bDiscovered) return;
  if (mSubRegions.Num() == 0) {
    mDiscoveredBounds = mBounds;
    return;
  }
  // A region with sub-regions covers only what its discovered sub-regions cover.
  for (UGloamMapRegionData* Sub : mSubRegions) {
    if (!Sub || Sub == this) continue;
    Sub->RecomputeDiscoveredBounds();
    if (Sub->mDiscoveredBounds.IsValid) mDiscoveredBounds += Sub->mDiscoveredBounds;
  }
}

void UGloamMapRegionData::ForgetClips() {
  mMapClip = nullptr;
  mHighlightClip = nullptr;
  mNewClip = nullptr;
}

void UGloamMapRegionData::CollectTree(TArray<UGloamMapRegionData*>& _Out) {
  // Adding the region before descending lets this test end loops and keep a shared sub-region from
  // being listed twice.
  if (_Out.ContainsItem(this)) return;
  _Out.AddItem(this);
  for (UGloamMapRegionData* Sub : mSubRegions) {
    if (Sub) Sub->CollectTree(_Out);
  }
}
