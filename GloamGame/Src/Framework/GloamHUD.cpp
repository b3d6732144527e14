/*
 * Draws debug texts and bars over the game view and keeps some HUD bookkeeping: open menus per
 * layer, notification flushes and kept textures. A debug component puts itself into the list of
 * each local player's HUD when attached and takes itself out on detach or destruction. DrawHUD
 * walks that list, and each component with the draw flag projects its entries to the screen, draws
 * them and then drops those whose time is up. Expiry times are in world seconds, on the same clock
 * that drawing reads.
 */
#include "GloamHUD.h"

#include "GFxMovie.h"
#include "GloamCamera.h"
#include "GloamDebugDraw.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "GloamUIAnimation.h"
#include "GloamUIComponentManager.h"
#include "GloamUIHUDComponent.h"
#include "GloamUIText.h"
#include "Targeting/GloamTargetingScreen.h"

#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnGFxObjects.h"
#include "UnViewport.h"
#include "UnControllerPlayer.h"
#include "UnHUDCanvas.h"
#include "UnStringConv.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamDebugDrawComponent) {
  PROPERTY_INT(mDebugFlags);
  PROPERTY(mDrawCount, CPF_Transient);
}

namespace {
// The HUD of every local player of the component's world.
template <class F> void ForEachLocalHUD(UWorld* _World, F&& _Do) {
  if (!_World) return;
  for (AController* Controller : AController::GetControllerList(_World)) {
    APlayerController* Player = Cast<APlayerController>(Controller);
    if (!Player || !Player->IsLocalPlayerController()) continue;
    if (AGloamHUD* HUD = Cast<AGloamHUD>(Player->myHUD)) _Do(HUD);
  }
}
}  // namespace

namespace {
FLOAT WorldTime() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}
}  // namespace

void UGloamDebugDrawComponent::AddDebugString(SQWORD _Key, const FString& _Text, const FColor& _Color,
                                              const FVector2D& _ScreenOffset, FLOAT _Duration, const FVector& _Location) {
  // Key -1 means an entry without identity, which is appended each time. Any other key reuses its
  // entry: two calls with key 7 leave one string, two calls with -1 leave two.
  FGloamDebugString* Entry = _Key != -1 ? const_cast<FGloamDebugString*>(FindDebugString(_Key)) : nullptr;
  if (!Entry) {
    Entry = &mDebugStrings(mDebugStrings.Add());
    Entry->mKey = _Key;
  }
  Entry->mText = _Text;
  Entry->mColor = _Color;
  Entry->mScreenOffset = _ScreenOffset;
  Entry->mLocation = _Location;
  // Even a duration of 0 lasts until the next DrawDebug, which draws first and expires afterwards.
  Entry->mExpiryTime = WorldTime() + _Duration;
}

// The result points into the array, so it holds only until a string is added or removed.
const FGloamDebugString* UGloamDebugDrawComponent::FindDebugString(SQWORD _Key) const {
  for (const FGloamDebugString& Entry : mDebugStrings) {
    if (Entry.mKey == _Key) return &Entry;
  }
  return nullptr;
}

// Turns a world point into canvas pixels through the local player's camera. On FALSE the output is
// left untouched. TRUE only means that the point is in front of the camera; its pixels may still
// lie outside the canvas.
UBOOL UGloamDebugDrawComponent::ProjectToScreen(const FVector& _Point, const UCanvas* _Canvas, FVector2D& _OutScreen) {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  const AGloamCamera* Camera = Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr;
  if (!Camera || !_Canvas) return FALSE;
  const FVector4 Clip = Camera->GetViewProjectionMatrix().TransformFVector4(FVector4(_Point, 1.f));
  // At W of zero or below the point is level with or behind the camera, and the division would
  // fail or mirror it.
  if (Clip.W <= 0.f) return FALSE;
  // Maps -1..1 to the canvas size, with Y flipped because canvas Y grows downwards. On a 1280x720
  // canvas, ratios of 0.5 and 0.5 give X = 640 * 1.5 = 960 and Y = 360 * 0.5 = 180.
  _OutScreen.X = _Canvas->ClipX * 0.5f * (1.f + Clip.X / Clip.W);
  _OutScreen.Y = _Canvas->ClipY * 0.5f * (1.f - Clip.Y / Clip.W);
  return TRUE;
}

void UGloamDebugDrawComponent::DrawDebug(UCanvas* _Canvas) {
  ++mDrawCount;
  const FLOAT Now = WorldTime();
  // Without a canvas nothing is drawn, but entries still expire below.
  if (_Canvas) {
    const AActor* Owner = GetOwner();
    FVector2D OwnerScreen;
    // The owner counts as shown if it was rendered within the last 0.1 s and lies in front of the
    // camera. Worked out once, for all entries that hang on it.
    const UBOOL bOwnerShown =
        Owner && Now - Owner->LastRenderTime < 0.1f && ProjectToScreen(Owner->Location, _Canvas, OwnerScreen);
    // An entry's own location, else its owner's place.
    auto Anchor = [&](const FVector& _Location, const FVector2D& _Offset, FVector2D& _Out) {
      UBOOL bShown = bOwnerShown;
      _Out = OwnerScreen;
      // A zero location stands for "none set", so such an entry follows the owner and hides with
      // it. An entry with its own location doesn't depend on the owner being shown.
      if (!_Location.IsZero()) bShown = ProjectToScreen(_Location, _Canvas, _Out);
      _Out = _Out + _Offset;
      return bShown;
    };
    for (const FGloamDebugString& Entry : mDebugStrings) {
      FVector2D Screen;
      if (!Anchor(Entry.mLocation, Entry.mScreenOffset, Screen)) continue;
      _Canvas->SetPos(Screen.X, Screen.Y);
      _Canvas->DrawColor = Entry.mColor;
      _Canvas->DrawText(Entry.mText, FALSE, Entry.mScaleX, Entry.mScaleY);
    }
    for (const FGloamDebugBar& Bar : mDebugBars) {
      FVector2D Screen;
      if (!Anchor(Bar.mLocation, Bar.mScreenOffset, Screen)) continue;
      // Grey spans the full width and the bar colour covers the filled share: a fill of 0.25 on a
      // width of 80 colours 20.
      DrawDebugRect2D(Screen.X, Screen.Y, Bar.mWidth, Bar.mHeight, FColor(128, 128, 128, 255));
      DrawDebugRect2D(Screen.X, Screen.Y, Bar.mFill * Bar.mWidth, Bar.mHeight, Bar.mBarColor);
      FLOAT LabelWidth = 0.f, LabelHeight = 0.f;
      _Canvas->TextSize(Bar.mLabel, LabelWidth, LabelHeight);
      // The label ends 5 units left of the bar: with the bar at 300 and a text width of 42.4, it
      // starts at 300 - 5 - 42 = 253.
      DrawDebugText2D(Bar.mLabel, Bar.mLabelColor, FVector2D(Screen.X - 5.f - (FLOAT)appRound(LabelWidth), Screen.Y));
    }
  }
  ExpireDebugEntries();
}

void UGloamDebugDrawComponent::ExpireDebugEntries() {
  const FLOAT Now = WorldTime();
  // From the end, so that a removal doesn't shift entries still to be visited.
  for (INT Index = mDebugStrings.Num() - 1; Index >= 0; --Index) {
    if (mDebugStrings(Index).mExpiryTime <= Now) mDebugStrings.Remove(Index);
  }
  for (INT Index = mDebugBars.Num() - 1; Index >= 0; --Index) {
    if (mDebugBars(Index).mExpiryTime <= Now) mDebugBars.Remove(Index);
  }
}

void UGloamDebugDrawComponent::Attach() {
  Super::Attach();
  // The flag spares a repeated attach the walk over the HUDs; Detach clears it so that the next
  // attach registers again.
  if (mDebugFlags & DEBUGDRAW_Registered) return;
  ForEachLocalHUD(GetWorld(), [this](AGloamHUD* _HUD) { _HUD->DebugDrawComponents.AddUniqueItem(this); });
  mDebugFlags |= DEBUGDRAW_Registered;
}

void UGloamDebugDrawComponent::Detach() {
  ForEachLocalHUD(GetWorld(), [this](AGloamHUD* _HUD) { _HUD->DebugDrawComponents.RemoveItem(this); });
  mDebugFlags &= ~DEBUGDRAW_Registered;
  Super::Detach();
}

void UGloamDebugDrawComponent::BeginDestroy() {
  Super::BeginDestroy();
  // Covers a component destroyed while still listed, which DrawDebugComponents would otherwise
  // reach.
  ForEachLocalHUD(GWorld, [this](AGloamHUD* _HUD) { _HUD->DebugDrawComponents.RemoveItem(this); });
}

IMPLEMENT_CLASS(AGloamHUD) {
  PROPERTY(mOpenMenus);
  PROPERTY(mNotificationFlushes);
  PROPERTY(DebugDrawComponents, CPF_Transient);
  PROPERTY(mScriptDebugObjects, CPF_Transient);
  PROPERTY(mKeptTextures, CPF_Transient);
}

void AGloamHUD::KeepTexture(UObject* _Texture, const FString& /*_PathName*/) {
  // Duplicates are kept on purpose: a texture kept twice needs two releases before the HUD lets go
  // of it.
  if (_Texture) mKeptTextures.AddItem(_Texture);
}

void AGloamHUD::ReleaseTexture(UObject* _Texture) {
  // One reference goes per release.
  const INT Index = mKeptTextures.FindItemIndex(_Texture);
  if (Index != INDEX_NONE) mKeptTextures.Remove(Index);
}

void AGloamHUD::EnterMenu(INT _Layer) {
  if (_Layer >= 0 && _Layer < (INT)ARRAY_COUNT(mOpenMenus)) ++mOpenMenus[_Layer];
}

void AGloamHUD::ExitMenu(INT _Layer) {
  // Stops at zero, so a surplus exit can't cancel out a later EnterMenu.
  if (_Layer >= 0 && _Layer < (INT)ARRAY_COUNT(mOpenMenus) && mOpenMenus[_Layer] > 0) --mOpenMenus[_Layer];
}

void AGloamHUD::FlushNotificationQueue() { ++mNotificationFlushes; }

FString AGloamHUD::Translate(const FString& _Key) const { return LocalizeGlobalUIText(_Key, TRUE); }

void AGloamHUD::DrawDebugComponents() {
  // The index moves on only past a kept entry; after a removal the next one already sits in the
  // same slot.
  for (INT Index = 0; Index < DebugDrawComponents.Num();) {
    UGloamDebugDrawComponent* Component = DebugDrawComponents(Index);
    if (!Component) {
      DebugDrawComponents.Remove(Index);
      continue;
    }
    if (Component->mDebugFlags & UGloamDebugDrawComponent::DEBUGDRAW_Draw) Component->DrawDebug(Canvas);
    ++Index;
  }
}

void AGloamHUD::DrawHUD() {
  Super::DrawHUD();
  DrawDebugComponents();
}

void AGloamHUD::BeginDestroy() {
  DebugDrawComponents.Empty();
  mScriptDebugObjects.Empty();
  Super::BeginDestroy();
}
