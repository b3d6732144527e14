/*
 * Loads separate Flash movies into loader clips, for the parts of the HUD and for the map, and
 * unloads them again. Loading is asynchronous: the calls only start it, and the work that needs
 * the finished movie is done in the handlers of the "complete" and "unload" events. A HUD
 * component is first given its description, which sets the game modes it loads in, its flags and
 * its unload delay. UnloadSubMovie may put the unload off, and TickSubMovie then counts the delay
 * and calls it again.
 */
#include "Widgets/GFxHUDComponent.h"

#include "GloamGameInfo.h"
#include "GFxMovie.h"
#include "UnObjPackage.h"
#include "GloamMapViewer.h"
#include "GloamUIComponentManager.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUIScreenPositioningManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamUIHUDComponentInfo, GloamGame) {
  PROPERTY(ComponentKind, CPF_Edit);
  PROPERTY_INT(GameModeMask, CPF_Edit);
  PROPERTY(ClipName, CPF_Edit);
  PROPERTY(SubMovie, CPF_Edit);
  PROPERTY_CLASS(ContentClass, UGFxObject, CPF_Edit);
  PROPERTY_INT(LoadFlags, CPF_Edit);
  PROPERTY(UnloadDelay, CPF_Edit);
}

IMPLEMENT_CLASS(UGFxLoader) {}

IMPLEMENT_CLASS(UGFxHUDComponent) {
  PROPERTY(ComponentKind);
  PROPERTY_INT(GameModeMask);
  PROPERTY(ClipName);
  PROPERTY(SubMovie);
  PROPERTY_CLASS(ContentClass, UGFxObject);
  PROPERTY_INT(LoadFlags);
  PROPERTY(UnloadDelay);
  PROPERTY(mLoader, CPF_Transient);
  PROPERTY_BOOL(mLoaded, CPF_Transient);
  PROPERTY_BOOL(mUnloadPending, CPF_Transient);
  PROPERTY(mUnloadTimer, CPF_Transient);
  NATIVE(OnLoadCompleted);
  NATIVE(OnUnloadCompleted);
}

IMPLEMENT_CLASS(UGFxMapViewer) {
  PROPERTY(MapPath);
  PROPERTY(mMapLoader, CPF_Transient);
  PROPERTY(mMaskedHolder, CPF_Transient);
  NATIVE(OnLoadCompleted);
  NATIVE(OnUnloadCompleted);
}

namespace {

const TCHAR* const LoaderClass = TEXT("flash.display.Loader");

UGloamUIScreenPositioningManager* HUDPositioning() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  UGloamUITweenableMoviePlayer* Movie = Manager ? Manager->GetHUDMovie() : nullptr;
  return Movie ? Movie->PositioningManager : nullptr;
}

}  // namespace

// -- Shared helpers ------------------------------------------------------------------------------

void LoadIntoLoader(UGFxObject* _Loader, const FString& _Url) {
  // The request has to be created in the loader's own movie, so a loader without a movie player
  // cannot load.
  if (!_Loader || !_Loader->mMoviePlayer) return;
  const TArray<FASValue> Arguments = {FASValue::String(_Url)};
  UGFxObject* Request = _Loader->mMoviePlayer->CreateObject(TEXT("flash.net.URLRequest"), nullptr, &Arguments);
  if (Request) _Loader->Invoke(TEXT("load"), TArray<FASValue>{FASValue::Object(Request)});
}

void UnloadLoader(UGFxObject* _Loader, UBOOL _bStop) {
  if (_Loader) _Loader->Invoke(TEXT("unloadAndStop"), TArray<FASValue>{FASValue::Boolean(_bStop)});
}

UGFxObject* GetGFxContentObject(UGFxObject* _Clip, UClass* _Class) {
  return _Clip && _Clip->IsValid() ? _Clip->GetObject(TEXT("content"), _Class) : nullptr;
}

// Flash sends "complete" and "unload" to this object and not to the loader itself, so listeners
// are added here.
UGFxObject* GetGFxContentLoaderInfo(UGFxObject* _Clip) {
  return _Clip && _Clip->IsValid() ? _Clip->GetObject(TEXT("contentLoaderInfo")) : nullptr;
}

UBOOL IsOriginOverClip(UGFxObject* _Clip, UGFxObject* _Other) {
  if (!_Other || !_Clip || !_Clip->mMoviePlayer) return FALSE;
  // A new point is at 0, 0, which is the clip's own origin. It is turned into stage coordinates
  // because hitTestPoint expects those.
  UGFxObject* Origin = _Clip->mMoviePlayer->CreateObject(TEXT("flash.geom.Point"));
  const FASValue Global = _Clip->Invoke(TEXT("localToGlobal"), TArray<FASValue>{FASValue::Object(Origin)});
  if (Global.Type != GFXVALUE_Object || !Global.o) return FALSE;
  // The last argument asks for a test against the drawn shape and not just its bounding box.
  const FASValue Hit = _Other->Invoke(TEXT("hitTestPoint"), TArray<FASValue>{FASValue::Number(Global.o->GetFloat(TEXT("x"))),
                                                                             FASValue::Number(Global.o->GetFloat(TEXT("y"))),
                                                                             FASValue::Boolean(TRUE)});
  return Hit.Type == GFXVALUE_Boolean && Hit.b ? TRUE : FALSE;
}

// -- HUD sub-movies ------------------------------------------------------------------------------

void UGFxHUDComponent::SetSubMovieDescription(const FGloamUIHUDComponentInfo& _Description) {
  ComponentKind = _Description.ComponentKind;
  GameModeMask = _Description.GameModeMask;
  ClipName = _Description.ClipName;
  SubMovie = _Description.SubMovie;
  ContentClass = _Description.ContentClass;
  LoadFlags = _Description.LoadFlags;
  UnloadDelay = _Description.UnloadDelay;
  // The clip stays hidden until OnLoadCompleted shows it.
  SetVisible(FALSE);
}

// A movie named Compass in the package HUD gives "/ package/HUD/Compass.gfx".
FString UGFxHUDComponent::GetMoviePath() const {
  if (!SubMovie) return FString();
  return FString::Printf(TEXT("/ package/%s/%s.gfx"), *SubMovie->GetOutermost()->GetName(), *SubMovie->GetName());
}

UGloamUIComponent* UGFxHUDComponent::FindOwner() const {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent(ComponentKind) : nullptr;
}

// TRUE means that a load was started. FALSE covers both a movie that is already loaded or loading
// and a game mode that the component is not meant for.
UBOOL UGFxHUDComponent::LoadSubMovie() {
  if (mLoaded) {
    // A load while the unload waits keeps the movie.
    mUnloadTimer = 0.f;
    mUnloadPending = 0;
    return FALSE;
  }
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // The mask has bit 1 for a normal game, 2 for a challenge game and 4 for no game at all. A mask
  // of 5 therefore loads in a normal game and without a game, but not in a challenge.
  const INT Mode = !Game ? 2 : (Game->IsChallengeModeGame() ? 1 : 0);
  if (!(GameModeMask & (1u << Mode))) return FALSE;
  if (!mLoader || !mLoader->IsValid())
    mLoader = Cast<UGFxLoader>(AttachMovie(LoaderClass, TEXT("hudCmpLoader_mc"), -1, UGFxLoader::StaticClass()));
  // The listener is added before the load starts, so that the event cannot be missed.
  if (UGFxObject* Info = GetGFxContentLoaderInfo(mLoader)) Info->AddEventListener(TEXT("complete"), this, FName(TEXT("OnLoadCompleted")));
  LoadIntoLoader(mLoader, GetMoviePath());
  // This is set when the load is requested, not when it is done, so a second call in between does
  // not start another load.
  mLoaded = 1;
  return TRUE;
}

void UGFxHUDComponent::OnLoadCompleted() {
  UGloamUIComponent* Owner = FindOwner();
  // LoadSubMovie adds the listener again for each load, so it is taken off after each one.
  if (UGFxObject* Info = GetGFxContentLoaderInfo(mLoader)) Info->RemoveEventListener(TEXT("complete"));
  if ((LoadFlags & HUDLOAD_CameraBased) && mLoader) {
    mLoader->SetPosition(0.f, 0.f);
    if (UGloamUIScreenPositioningManager* Positioning = HUDPositioning()) Positioning->AddCameraObject(ClipName, mLoader);
  }
  // The owner hears of the movie before the clip becomes visible, so what it sets up here is in
  // place when the clip is shown.
  if (Owner) Owner->OnSubMovieLoaded(ClipName);
  SetVisible(TRUE);
}

UBOOL UGFxHUDComponent::UnloadSubMovie() {
  if (!mLoaded || !(LoadFlags & HUDLOAD_OnDemand)) return FALSE;
  // With a delay of 2 seconds the first call only marks the unload as pending. Calls at 1.5
  // seconds still wait, and the one TickSubMovie makes once the timer reaches 2 goes on to unload.
  // Without a delay the first call unloads at once.
  if ((UnloadDelay > 0.f && !mUnloadPending) || (mUnloadPending && UnloadDelay > mUnloadTimer)) {
    mUnloadPending = 1;
    return TRUE;
  }
  if (UGFxObject* Info = GetGFxContentLoaderInfo(mLoader)) Info->AddEventListener(TEXT("unload"), this, FName(TEXT("OnUnloadCompleted")));
  UnloadLoader(mLoader, TRUE);
  mLoaded = 0;
  if (LoadFlags & HUDLOAD_CameraBased) {
    // Registered under ClipName in OnLoadCompleted, so the same name takes it out again.
    if (UGloamUIScreenPositioningManager* Positioning = HUDPositioning()) Positioning->RemoveCameraObject(ClipName);
  }
  mUnloadTimer = 0.f;
  mUnloadPending = 0;
  return TRUE;
}

void UGFxHUDComponent::TickSubMovie(FLOAT _DeltaSeconds) {
  if (!mUnloadPending) return;
  mUnloadTimer += _DeltaSeconds;
  // This must stay the exact opposite of the waiting test in UnloadSubMovie, or the call would
  // only mark the unload as pending again.
  if (UnloadDelay <= mUnloadTimer) UnloadSubMovie();
}

void UGFxHUDComponent::OnUnloadCompleted() {
  SetVisible(FALSE);
  UGloamUIComponent* Owner = FindOwner();
  if (UGFxObject* Info = GetGFxContentLoaderInfo(mLoader)) Info->RemoveEventListener(TEXT("unload"));
  if (Owner) Owner->OnSubMovieUnloaded(ClipName);
}

// -- The map viewer's clip -----------------------------------------------------------------------

void UGFxMapViewer::LoadMapMovie(const FString& _Url) {
  if (!IsValid()) return;
  // The loader and its listeners are made once and serve each later map, which is why the handlers
  // here do not remove them.
  if (!mMapLoader || !mMapLoader->IsValid()) {
    mMaskedHolder = GetObject(TEXT("maskedHolder_mc"));
    UGFxObject* Holder = mMaskedHolder ? mMaskedHolder : this;
    mMapLoader = Cast<UGFxLoader>(Holder->AttachMovie(LoaderClass, TEXT("mapLoader_mc"), 0, UGFxLoader::StaticClass()));
    if (UGFxObject* Info = GetGFxContentLoaderInfo(mMapLoader)) {
      Info->AddEventListener(TEXT("complete"), this, FName(TEXT("OnLoadCompleted")));
      Info->AddEventListener(TEXT("unload"), this, FName(TEXT("OnUnloadCompleted")));
    }
  }
  LoadIntoLoader(mMapLoader, _Url);
}

void UGFxMapViewer::UnloadMapMovie() {
  if (mMapLoader) UnloadLoader(mMapLoader, TRUE);
}

// The address is read from the loader, so the viewer is told which movie has actually arrived.
// Without an address or a viewer the event is dropped.
void UGFxMapViewer::OnLoadCompleted() {
  UGFxObject* Info = GetGFxContentLoaderInfo(mMapLoader);
  const FString Url = Info ? Info->GetString(TEXT("url")) : FString();
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  UGloamMapViewer* Viewer = Manager ? Manager->GetMapViewer() : nullptr;
  if (!Url.IsEmpty() && Viewer) Viewer->OnMapMovieLoaded(mMapLoader, Url);
}

// LoadMapMovie registers this function by name, so it has to exist although there is nothing to
// do.
void UGFxMapViewer::OnUnloadCompleted() {}

// A clip that is missing or no longer valid counts as outside. Where the movie has no mask,
// nothing is cut off and a valid clip counts as inside.
UBOOL UGFxMapViewer::IsClipOriginInsideMask(UGFxObject* _Clip) {
  if (!_Clip || !_Clip->IsValid()) return FALSE;
  UGFxObject* Holder = GetObject(TEXT("maskedHolder_mc"));
  UGFxObject* Mask = Holder ? Holder->GetObject(TEXT("mask_mc")) : nullptr;
  if (!Mask) Mask = GetObject(TEXT("mask_mc"));
  return Mask ? IsOriginOverClip(_Clip, Mask) : TRUE;
}
