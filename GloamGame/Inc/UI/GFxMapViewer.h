// The clip the map viewer shows its maps in: it loads a map movie through a loader clip of its own
// ("mapLoader_mc", inside its masked holder when it has one) and hands the loaded movie to the
// game's map viewer.
#pragma once

#include "UnGFxObjects.h"
#include "UnScript.h"

class UGFxMapViewer : public UGFxObject {
  DECLARE_CLASS(UGFxMapViewer, UGFxObject, CLASS_Transient, GloamGame)

public:
  UGFxObject* mLoader = nullptr;
  FString mLoadingAddress;

  void LoadMapMovie(const FString& _Address);
  void UnloadMapMovie();
  // Whether the clip's origin, on the stage, lies on the visible mask ("mask_mc" of the masked
  // holder or of this clip; without a mask everything is visible).
  UBOOL IsClipOriginInsideMask(UGFxObject* _Clip);

  // The loader's "complete": the game's map viewer hears of the movie and its address.
  SCRIPT_NATIVE(void, OnLoadCompleted, ())
  SCRIPT_NATIVE(void, OnUnloadCompleted, ())
};

// The content object of a loaded movie (its "content" child), wrapped as the class.
UGFxObject* GetGFxContentObject(UGFxObject* _Movie, UClass* _Class = nullptr);
