/*
 * Loads a map movie into a loader clip and tells the map viewer when it is there. LoadMapMovie
 * creates the loader when needed and the player calls OnLoadCompleted by name, while unloading
 * calls its own handler directly.
 */
#include "GFxMapViewer.h"

#include "GloamMapViewer.h"
#include "GloamUIComponentManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGFxMapViewer) {
  PROPERTY(mLoader, CPF_Transient);
  PROPERTY(mLoadingAddress, CPF_Transient);
  NATIVE(OnLoadCompleted);
  NATIVE(OnUnloadCompleted);
}

UGFxObject* GetGFxContentObject(UGFxObject* _Movie, UClass* _Class) {
  return _Movie && _Movie->IsValid() ? _Movie->GetObject(TEXT("content"), _Class) : nullptr;
}

void UGFxMapViewer::LoadMapMovie(const FString& _Address) {
  if (!IsValid() || !mMoviePlayer) return;
  // A valid loader is used again; one that is missing or has become invalid is replaced.
  if (!mLoader || !mLoader->IsValid()) {
    UGFxObject* Holder = GetObject(TEXT("maskedHolder_mc"));
    if (!Holder) Holder = this;
    mLoader = Holder->AttachMovie(TEXT("flash.display.Loader"), TEXT("mapLoader_mc"));
  }
  mLoadingAddress = _Address;
  mMoviePlayer->LoadMovieInto(mLoader, _Address, this, FName(TEXT("OnLoadCompleted")));
}

void UGFxMapViewer::UnloadMapMovie() {
  if (!mLoader || !mMoviePlayer) return;
  mMoviePlayer->UnloadMovieFrom(mLoader);
  mLoadingAddress.Empty();
  // Called straight away, since no callback is given to the unload.
  OnUnloadCompleted();
}

UBOOL UGFxMapViewer::IsClipOriginInsideMask(UGFxObject* _Clip) {
  if (!_Clip || !_Clip->IsValid()) return FALSE;
  FLOAT X = 0.f, Y = 0.f;
  // The clip's own origin, 0,0, is turned into global coordinates in place.
  _Clip->LocalToGlobal(X, Y);
  UGFxObject* Holder = GetObject(TEXT("maskedHolder_mc"));
  UGFxObject* Mask = Holder ? Holder->GetObject(TEXT("mask_mc")) : nullptr;
  if (!Mask) Mask = GetObject(TEXT("mask_mc"));
  // Without a mask nothing is cut off, so the point counts as inside.
  return Mask ? Mask->HitTestPoint(X, Y) : TRUE;
}

void UGFxMapViewer::OnLoadCompleted() {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  UGloamMapViewer* Viewer = UI ? UI->GetMapViewer() : nullptr;
  if (Viewer && mLoader) Viewer->OnMapMovieLoaded(mLoader, mLoader->GetString(TEXT("url")));
}

void UGFxMapViewer::OnUnloadCompleted() {}
