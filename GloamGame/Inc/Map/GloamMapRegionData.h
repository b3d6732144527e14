// The player's map as content: a tree of regions. A root stands for one map movie; each of its
// sub-regions is a clip inside its parent's clip (a district, or a floor of a building). The flags
// say what the player knows; the clips are bound by the map viewer while the movie is loaded.
#pragma once

#include "UnBox.h"
#include "UnObject.h"

class UGFxObject;

class UGloamMapRegionData : public UObject {
  DECLARE_CLASS(UGloamMapRegionData, UObject, 0, GloamGame)

public:
  // A root's movie name in its package; a sub-region's clip instance name in its parent's clip.
  // Also the stem of the "_H" (highlight) and "_New" clips.
  FString mName;
  FBox mBounds;
  // What of the region the player knows: its discovered sub-regions' boxes, or its own box.
  FBox mDiscoveredBounds;
  UGloamMapRegionData* mParent = nullptr;
  TArray<UGloamMapRegionData*> mSubRegions;
  // Bound while the map movie is loaded; never saved.
  UGFxObject* mMapClip = nullptr;
  UGFxObject* mHighlightClip = nullptr;
  UGFxObject* mNewClip = nullptr;
  // One flag word: bit 0 discovered, bit 1 new, bit 3 highlighted, bit 4 exclusive sub-regions.
  BITFIELD bDiscovered : 1 = 0;
  BITFIELD bNew : 1 = 0;
  BITFIELD bRegionFlagUnused : 1 = 0;
  BITFIELD bHighlighted : 1 = 0;
  // Only the current one of the sub-regions is shown (the floors of a building).
  BITFIELD bExclusiveSubRegions : 1 = 0;
  // The region's detailed map (usable once discovered and no longer new), and its name's text: the
  // key in the section (followed by "_txt") of the map's string table.
  UGloamMapRegionData* mDetailRegion = nullptr;
  FString mTextSection;
  FString mTextKey;

  // Follows the parents to the top. A region met twice (content that loops) ends the walk there.
  UGloamMapRegionData* GetRootRegion();
  // The index among the parent's sub-regions when the parent shows one at a time; else -1.
  INT GetSubRegionIndex() const;
  // Recomputes this region's discovered box and its sub-regions', depth first.
  void RecomputeDiscoveredBounds();
  void ForgetClips();
  // This region and every region below it, parents first.
  void CollectTree(TArray<UGloamMapRegionData*>& _Out);
};

class UGloamMapRegionDataRoot : public UGloamMapRegionData {
  DECLARE_CLASS(UGloamMapRegionDataRoot, UGloamMapRegionData, 0, GloamGame)

public:
  // Any object of the package that holds the map movie; without one the map cannot be shown.
  UObject* mMapPackageObject = nullptr;
};

// Shows or hides a clip that may not be bound.
void ShowMapClip(UGFxObject* _Clip, UBOOL _bShow);
