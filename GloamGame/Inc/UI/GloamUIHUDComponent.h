// A HUD component: a UI component that lives on the HUD's movie, binds its widgets when the UI
// framework reports them initialised, forgets them when they are unloaded, and is updated every
// frame by the UI component manager.
#pragma once

#include "GloamUIComponentManager.h"

class FVector2D;
class UGFxObject;

class UGloamUIHUDComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIHUDComponent, UGloamUIComponent, 0, GloamGame)

public:
  // The HUD's widgets make up the gameplay group, which cut scenes hide.
  UGloamUIHUDComponent() { mGroupFlags = GLOAMUIGROUP_Gameplay; }
  // The widget of that name was loaded; TRUE when this component took it.
  virtual UBOOL OnWidgetInitialized(FName _WidgetName, UGFxObject* _Clip) {
    (void)_WidgetName, (void)_Clip;
    return FALSE;
  }
  // The widget of that name went away: its clips are no longer valid.
  virtual void OnWidgetUnloaded(FName _WidgetName) { (void)_WidgetName; }
  // The component's frame.
  virtual void Update(FLOAT _DeltaTime) { (void)_DeltaTime; }

  // What the component shows: 0 shown; a component that hid itself holds 3.
  enum : BYTE { DISPLAY_Shown = 0, DISPLAY_Hidden = 3 };
  BYTE mDisplayState = DISPLAY_Shown;
  // Asked for by the manager's show and hide of the component's kind.
  virtual void Show() {}
  virtual void Hide() {}
  // The manager's visibility update of a kind reaches the components of that kind.
  virtual void UpdateVisibility(INT _Kind) { (void)_Kind; }
  // The HUD movie's events: the viewport it is shown in changed size.
  virtual void OnViewportResized() {}
  // The show reasons of the base, then Show or Hide.
  void ShowComponent(INT _Reason) override;
  void HideComponent(INT _Reason) override;

  // The HUD the component shows on: the manager's, else the local player's.
  AGloamHUD* GetHUD() const;
  // The HUD's widget requests, by name; FALSE without a HUD.
  UBOOL LoadWidget(FName _WidgetName) const;
  UBOOL UnloadWidget(FName _WidgetName) const;
  // The HUD movie's view: its viewport's size in pixels, and a viewport pixel in movie units.
  void GetViewportSize(FLOAT& _OutWidth, FLOAT& _OutHeight) const;
  FVector2D ViewportToMovie(const FVector2D& _Pixel) const;
};
