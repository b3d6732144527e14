/*
 * Gives HUD components their shared behaviour: listening to the HUD movie, fading their clips,
 * hiding under menus and mapping screen pixels to movie coordinates. Init and BeginDestroy form
 * the pair that adds and removes the listener. OnShow and OnHide tween the alpha of the referenced
 * clips and then set VisibilityState, while a change of UI state works through a hide lock.
 */
#include "GloamUIHUDComponent.h"

#include "GloamGameInfo.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUIHUD.h"
#include "HUD/GloamUIScreenPlacement.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIHUDComponent) { CONFIG(UI); }

namespace {

// The HUD movie of the running gameplay game; none in the front end.
UGloamUITweenableMoviePlayer* RunningHUDMovie() {
  if (!AGloamGameInfo::GetCurrent()) return nullptr;
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetHUDMovie() : nullptr;
}

constexpr FLOAT HUDFadeSeconds = 0.2f;

}  // namespace

void UGloamUIHUDComponent::Init() {
  Super::Init();
  if (UGloamUITweenableMoviePlayer* Movie = RunningHUDMovie()) Movie->AddMovieEventListener(this);
}

void UGloamUIHUDComponent::BeginDestroy() {
  if (UGloamUITweenableMoviePlayer* Movie = RunningHUDMovie()) Movie->RemoveMovieEventListener(this);
  Super::BeginDestroy();
}

void UGloamUIHUDComponent::FadeReferencedObjects(FLOAT _Alpha) {
  for (UGFxObject* Clip : ReferencedObjects) {
    auto* Movie = Clip ? Cast<UGloamUITweenableMoviePlayer>(Clip->mMoviePlayer) : nullptr;
    // Clips that are null, no longer valid or played by another kind of movie player are skipped,
    // so they do not stop the rest from fading.
    if (!Movie || !Clip->IsValid()) continue;
    UGFxObject* Props = Movie->CreateObject(TEXT("Object"));
    if (!Props) continue;
    Props->SetFloat(TEXT("alpha"), _Alpha);
    TweenTo(Movie, Clip, Clip->GetName(), HUDFadeSeconds, Props, nullptr);
  }
}

void UGloamUIHUDComponent::OnShow() {
  FadeReferencedObjects(1.f);
  VisibilityState = UIVISIBILITY_Shown;
}

void UGloamUIHUDComponent::OnHide() {
  FadeReferencedObjects(0.f);
  VisibilityState = UIVISIBILITY_Hidden;
}

void UGloamUIHUDComponent::OnUIStateChanged(BYTE _State) {
  if (_State == UIState_Menu) {
    AddHideLock(UIHIDE_State, 1);
  } else {
    RemoveHideLock(UIHIDE_State, 1);
  }
}

AGloamUIHUD* UGloamUIHUDComponent::GetHUD() const {
  // A component without a manager of its own falls back to the global one; the result can still be
  // null.
  UGloamUIComponentManager* Manager = GetManager() ? GetManager() : GetUIComponentManager();
  return Manager ? Manager->GetHUD() : nullptr;
}

UGloamUITweenableMoviePlayer* UGloamUIHUDComponent::GetHUDMovie() const {
  UGloamUIComponentManager* Manager = GetManager() ? GetManager() : GetUIComponentManager();
  return Manager ? Manager->GetHUDMovie() : nullptr;
}

void UGloamUIHUDComponent::GetViewportSize(FLOAT& _OutWidth, FLOAT& _OutHeight) const {
  if (const AGloamUIHUD* HUD = GetHUD()) {
    HUD->GetViewportSize(_OutWidth, _OutHeight);
    return;
  }
  GetPlacementViewportSize(_OutWidth, _OutHeight);
}

FVector2D UGloamUIHUDComponent::ViewportToMovie(const FVector2D& _Pixel) const {
  FLOAT Width, Height;
  GetViewportSize(Width, Height);
  FLOAT Left = 0.f, Top = 0.f, Right = 1280.f, Bottom = 720.f;
  if (const UGloamUITweenableMoviePlayer* Movie = GetHUDMovie()) Movie->GetVisibleFrameRect(Left, Top, Right, Bottom);
  if (Width <= 0.f || Height <= 0.f) return _Pixel;
  // Scales the pixel to the visible frame and shifts it by the frame's corner. With a viewport
  // 1920 wide and a frame from -160 to 1440, X = 960 gives 1600 / 1920 * 960 - 160 = 640, the
  // middle of both.
  return FVector2D((Right - Left) / Width * _Pixel.X + Left, (Bottom - Top) / Height * _Pixel.Y + Top);
}
