// The game's HUD: its menu layers, and the debug-draw components that draw on the player's canvas
// when the HUD's script asks. Debug-draw components add themselves to the HUD of every local
// player when they attach and leave when they go; the HUD does not own them.
#pragma once

#include "UnComponent.h"
#include "UnHUD.h"

class UCanvas;

class UGloamDebugDrawComponent : public UActorComponent {
  DECLARE_CLASS(UGloamDebugDrawComponent, UActorComponent, 0, GloamGame)

public:
  enum : DWORD {
    DEBUGDRAW_Registered = 0x1,
    DEBUGDRAW_Draw = 0x2,
  };
  DWORD mDebugDrawFlags = 0;
  // Frames drawn (what is drawn is the subclass's).
  INT mDrawCount = 0;

  virtual void DrawOnCanvas(UCanvas* /*_Canvas*/) { ++mDrawCount; }
  void BeginDestroy() override;

protected:
  // Joins (and leaves) the HUDs of the local players.
  void Attach() override;
  void Detach() override;
};

class AGloamHUD : public AHUD {
  DECLARE_CLASS(AGloamHUD, AHUD, CLASS_Config, GloamGame)

public:
  // Open menus per layer (0 to 7).
  INT mOpenMenus[8] = {};
  INT mNotificationFlushes = 0;
  // Entries may be null once a component is gone.
  TArray<UGloamDebugDrawComponent*> DebugDrawComponents;
  // Script's own list, released with the HUD.
  TArray<UObject*> mScriptDebugObjects;

  virtual void EnterMenu(INT _Layer);
  virtual void ExitMenu(INT _Layer);
  // Drops the notifications still queued for the hero.
  virtual void FlushNotificationQueue();
  // The HUD's translator: the localised UI text of a key ("?" and the key when it has none).
  virtual FString Translate(const FString& _Key) const;

  // Null entries go (the walk stays at the index); components asking to be drawn draw on the
  // canvas.
  virtual void DrawDebugComponents();
  // The HUD's draw, then the debug components on its canvas.
  void DrawHUD() override;
  void BeginDestroy() override;
};
