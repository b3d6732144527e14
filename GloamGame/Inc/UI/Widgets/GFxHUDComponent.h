// HUD sub-movies: parts of the HUD that are movies of their own, loaded at run time into a clip of
// the HUD movie through an ActionScript loader ("hudCmpLoader_mc"), their content handed to the
// owning UI component wrapped in the description's content class; some only while needed, and
// unloaded after a delay. The loader helpers are shared with other screens.
#pragma once

#include "UnGFxObjects.h"
#include "UnScript.h"

class UGloamUIComponent;

// Where a sub-movie may load (GameModeMask).
enum EGFxHUDGameMode : DWORD {
  HUDGAMEMODE_Normal = 0x1,
  HUDGAMEMODE_ChallengeMode = 0x2,
  HUDGAMEMODE_NoGame = 0x4,
};

// LoadFlags.
enum EGFxHUDLoadFlags : DWORD {
  // Placed at (0, 0) and swayed with the camera by the positioning manager.
  HUDLOAD_CameraBased = 0x1,
  // Loaded only when the owner asks, and may be unloaded.
  HUDLOAD_OnDemand = 0x2,
};

// The description of one HUD sub-movie, as the HUD settings list it.
struct FGloamUIHUDComponentInfo {
  BYTE ComponentKind = 0;
  DWORD GameModeMask = HUDGAMEMODE_Normal | HUDGAMEMODE_ChallengeMode;
  // The clip under the HUD movie's root, and the sub-movie's identity.
  FName ClipName;
  UGFxMovieDefinition* SubMovie = nullptr;
  // The class the owner wraps the loaded content in.
  UClass* ContentClass = nullptr;
  DWORD LoadFlags = 0;
  // Seconds between the unload request and the unload.
  FLOAT UnloadDelay = 0.f;
};
DECLARE_STRUCT(FGloamUIHUDComponentInfo)

// The wrapper class of ActionScript loader clips.
class UGFxLoader : public UGFxObject {
  DECLARE_CLASS(UGFxLoader, UGFxObject, CLASS_Transient, GloamGame)
};

class UGFxHUDComponent : public UGFxObject {
  DECLARE_CLASS(UGFxHUDComponent, UGFxObject, CLASS_Transient, GloamGame)

public:
  // The description.
  BYTE ComponentKind = 0;
  DWORD GameModeMask = 0;
  FName ClipName;
  UGFxMovieDefinition* SubMovie = nullptr;
  UClass* ContentClass = nullptr;
  DWORD LoadFlags = 0;
  FLOAT UnloadDelay = 0.f;
  // The running state.
  UGFxLoader* mLoader = nullptr;
  BITFIELD mLoaded : 1 = 0;
  BITFIELD mUnloadPending : 1 = 0;
  FLOAT mUnloadTimer = 0.f;

  // The loader's content loaded or unloaded (script events, as the loader's listeners call them).
  SCRIPT_NATIVE(void, OnLoadCompleted, ())
  SCRIPT_NATIVE(void, OnUnloadCompleted, ())

  // Takes the description and hides the clip.
  void SetSubMovieDescription(const FGloamUIHUDComponentInfo& _Description);
  // Starts loading; FALSE when loaded already (a pending unload is cancelled) or the game mode
  // does not allow it.
  UBOOL LoadSubMovie();
  // Unloads, now or after the delay; FALSE when nothing is loaded or it does not load on demand.
  UBOOL UnloadSubMovie();
  // Counts a pending unload down.
  void TickSubMovie(FLOAT _DeltaSeconds);
  // "/ package/<Package>/<Name>.gfx" of the sub-movie; empty without one.
  FString GetMoviePath() const;

private:
  UGloamUIComponent* FindOwner() const;
};

// The clip the map viewer shows its maps in: it loads a map movie through a loader clip of its own
// ("mapLoader_mc", inside its masked holder "maskedHolder_mc" when it has one) and hands the
// loaded movie to the game's map viewer.
class UGFxMapViewer : public UGFxObject {
  DECLARE_CLASS(UGFxMapViewer, UGFxObject, CLASS_Transient, GloamGame)

public:
  FString MapPath;
  UGFxLoader* mMapLoader = nullptr;
  UGFxObject* mMaskedHolder = nullptr;

  SCRIPT_NATIVE(void, OnLoadCompleted, ())
  SCRIPT_NATIVE(void, OnUnloadCompleted, ())
  void LoadMapMovie(const FString& _Url);
  void UnloadMapMovie();
  // Whether the clip's origin, on the stage, lies on the visible mask ("mask_mc" of the masked
  // holder or of this clip; without a mask everything is visible).
  UBOOL IsClipOriginInsideMask(UGFxObject* _Clip);
};

// Starts loading the url into the loader clip (a "flash.net.URLRequest" handed to its "load").
void LoadIntoLoader(UGFxObject* _Loader, const FString& _Url);
// The loader's "unloadAndStop".
void UnloadLoader(UGFxObject* _Loader, UBOOL _bStop);
// The clip's "content" wrapped as the class (UGFxObject without one); null without content.
UGFxObject* GetGFxContentObject(UGFxObject* _Clip, UClass* _Class = nullptr);
UGFxObject* GetGFxContentLoaderInfo(UGFxObject* _Clip);
// Whether the origin of the clip lies on the shape of the other.
UBOOL IsOriginOverClip(UGFxObject* _Clip, UGFxObject* _Other);
