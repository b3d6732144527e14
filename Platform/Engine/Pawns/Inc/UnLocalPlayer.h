// Players: who a player controller plays for. A local player sits at this machine, in its
// viewport client's viewport (a share of it given by Origin and Size, all of it by default).
#pragma once

#include "UnCamera.h"
#include "UnIntPoint.h"
#include "UnObject.h"

class APlayerController;
class UGameViewportClient;
class UPostProcessChain;
class UPostProcessEffect;

class UPlayer : public UObject {
  DECLARE_CLASS(UPlayer, UObject, CLASS_Transient | CLASS_Config, Engine)

public:
  // The controller playing for this player.
  APlayerController* Actor = nullptr;
};

class ULocalPlayer : public UPlayer {
  DECLARE_CLASS(ULocalPlayer, UPlayer, CLASS_Transient | CLASS_Config, Engine)

public:
  UGameViewportClient* ViewportClient = nullptr;
  // The game pad (or keyboard, 0) of this player.
  INT ControllerId = 0;
  // Its share of the viewport, as fractions.
  FVector2D Origin = FVector2D(0.f, 0.f);
  FVector2D Size = FVector2D(1.f, 1.f);

  // Joins the game of the current world: its game info's Login and PostLogin make the controller.
  // FALSE with the reason in OutError when there is no world, no game or the login failed.
  virtual UBOOL SpawnPlayActor(const FString& URL, FString& OutError);
  // The view of the frame: its controller's camera. FALSE without a controller.
  virtual UBOOL GetViewPoint(FTPOV& OutPOV) const;
  // Its share of a viewport of SizeX by SizeY, letterboxed (or pillarboxed) to AspectRatio when
  // bConstrainAspectRatio.
  FIntRect CalcViewRect(INT SizeX, INT SizeY, UBOOL bConstrainAspectRatio, FLOAT AspectRatio) const;

  // The view rectangle of the last frame drawn.
  FIntRect LastViewRect;

  // The effects drawn over this player's view (none: none).
  UPostProcessChain* PlayerPostProcess = nullptr;
  // The chain's effect of that name; null when none.
  UPostProcessEffect* FindPostProcessEffect(FName EffectName) const;
};
