// A HUD component: a UI component that lives on the HUD's movie, binds its widgets when the UI
// framework reports them initialised, forgets them when they are unloaded, and is updated every
// frame by the UI component manager.
#pragma once

#include "GloamUIComponentManager.h"

class UGFxObject;

class UGloamUIHUDComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIHUDComponent, UGloamUIComponent, 0, GloamGame)

public:
  // The widget of that name was loaded; TRUE when this component took it.
  virtual UBOOL OnWidgetInitialized(FName _WidgetName, UGFxObject* _Clip) {
    (void)_WidgetName, (void)_Clip;
    return FALSE;
  }
  // The widget of that name went away: its clips are no longer valid.
  virtual void OnWidgetUnloaded(FName _WidgetName) { (void)_WidgetName; }
  // The component's frame.
  virtual void Update(FLOAT _DeltaTime) { (void)_DeltaTime; }

  // The HUD the component shows on: the manager's, else the local player's.
  AGloamHUD* GetHUD() const;
  // The HUD's widget requests, by name; FALSE without a HUD.
  UBOOL LoadWidget(FName _WidgetName) const;
  UBOOL UnloadWidget(FName _WidgetName) const;
};
