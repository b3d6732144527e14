// A HUD component: a UI component whose clips live on the HUD movie. It listens to the HUD
// movie's events, fades its clips in and out as its hide locks come and go (0.2 s), and hides
// itself on layer 0 while a menu is up.
#pragma once

#include "GloamUIComponentManager.h"
#include "UnGFxObjects.h"

class FVector2D;

class UGloamUIHUDComponent : public UGloamUIComponent, public IGFxMovieEventListener {
  DECLARE_CLASS(UGloamUIHUDComponent, UGloamUIComponent, CLASS_Abstract | CLASS_Config, GloamGame)

public:
  // The HUD's clips are its HUD elements, which cut scenes, videos and overlays hide.
  UGloamUIHUDComponent() { CategoryFlags = UICATEGORY_HUDElements; }

  // Listens to the HUD movie (none without a running game).
  void Init() override;
  void BeginDestroy() override;
  // Each referenced clip of a tweenable movie fades to alpha 1 or 0 over 0.2 s.
  void OnShow() override;
  void OnHide() override;
  // A menu hides it on layer 0; any other state lets it go.
  void OnUIStateChanged(BYTE _State) override;
  // Whether the clips of the widget it binds are there (components without one: always).
  virtual UBOOL IsWidgetReady() const { return TRUE; }

  // -- Helpers of the HUD widgets ----------------------------------------------------------------
  // The running HUD and its movie.
  AGloamUIHUD* GetHUD() const;
  UGloamUITweenableMoviePlayer* GetHUDMovie() const;
  // The HUD movie's view: its viewport's size in pixels, and a viewport pixel in movie units.
  void GetViewportSize(FLOAT& _OutWidth, FLOAT& _OutHeight) const;
  FVector2D ViewportToMovie(const FVector2D& _Pixel) const;

protected:
  void FadeReferencedObjects(FLOAT _Alpha);
};
