// Players.
#include "UnLocalPlayer.h"

#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnGameInfo.h"
#include "UnPostProcessChain.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UPlayer) { PROPERTY(Actor); }

IMPLEMENT_CLASS(ULocalPlayer) {
  CONFIG(Engine);
  PROPERTY_FORWARD(ViewportClient, UGameViewportClient);
  PROPERTY(ControllerId);
  PROPERTY(Origin);
  PROPERTY(Size);
  PROPERTY(PlayerPostProcess);
}

UPostProcessEffect* ULocalPlayer::FindPostProcessEffect(FName EffectName) const {
  return PlayerPostProcess ? PlayerPostProcess->FindPostProcessEffect(EffectName) : nullptr;
}

// Joins this player to the game of the current world: Login makes the controller, SetPlayer ties
// it to this player, PostLogin finishes. Each failure returns FALSE with a reason in OutError.
UBOOL ULocalPlayer::SpawnPlayActor(const FString& URL, FString& OutError) {
  UWorld* World = GWorld;
  AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!Info) {
    OutError = TEXT("No world to join");
    return FALSE;
  }
  AGameInfo* Game = Info->Game;
  if (!Game || Game->IsPendingKillActor()) {
    OutError = TEXT("The world has no game to join");
    return FALSE;
  }
  // "Map?Key=Value#Portal": the options, and the portal the player comes through.
  FString Options, Portal;
  const INT OptionsStart = URL.InStr(TEXT("?"));
  if (OptionsStart != INDEX_NONE) Options = URL.Mid(OptionsStart);
  const INT PortalStart = URL.InStr(TEXT("#"));
  if (PortalStart != INDEX_NONE) {
    Portal = URL.Mid(PortalStart + 1);
    // Options may follow the portal: "Map#Door?Team=1" gives the portal "Door" and the options
    // "?Team=1".
    const INT End = Portal.InStr(TEXT("?"));
    if (End != INDEX_NONE) Portal = Portal.Left(End);
  }
  FString Error;
  APlayerController* PC = Game->Login(Portal, Options, Error);
  if (!PC) {
    OutError = Error.Len() ? Error : FString(TEXT("Login failed"));
    return FALSE;
  }
  // The player is attached first, so PostLogin works on a controller that already has one.
  PC->SetPlayer(this);
  Game->PostLogin(PC);
  return TRUE;
}

// On FALSE, OutPOV is left untouched.
UBOOL ULocalPlayer::GetViewPoint(FTPOV& OutPOV) const {
  if (!Actor || Actor->IsPendingKillActor()) return FALSE;
  Actor->GetPlayerViewPoint(OutPOV.Location, OutPOV.Rotation);
  OutPOV.FOV = Actor->GetFOVAngle();
  return TRUE;
}

// Origin and Size are fractions of the screen; the result is in pixels. With a full view and a
// ratio of 2, 1000x400 becomes 800 wide from X 100, and 1000x1000 becomes 500 high from Y 250.
FIntRect ULocalPlayer::CalcViewRect(INT SizeX, INT SizeY, UBOOL bConstrainAspectRatio, FLOAT AspectRatio) const {
  FLOAT X = Origin.X * SizeX, Y = Origin.Y * SizeY;
  FLOAT W = Size.X * SizeX, H = Size.Y * SizeY;
  if (bConstrainAspectRatio && AspectRatio > 0.f && W > 0.f && H > 0.f) {
    if (W / H > AspectRatio) {
      // Wider than asked: bars left and right.
      const FLOAT NewW = H * AspectRatio;
      X += (W - NewW) * 0.5f;
      W = NewW;
    } else {
      const FLOAT NewH = W / AspectRatio;
      Y += (H - NewH) * 0.5f;
      H = NewH;
    }
  }
  // Adding a half before truncating rounds to the nearest pixel. Width and height are rounded on
  // their own and then added to the rounded corner.
  const INT X0 = appTrunc(X + 0.5f), Y0 = appTrunc(Y + 0.5f);
  return FIntRect(X0, Y0, X0 + appTrunc(W + 0.5f), Y0 + appTrunc(H + 0.5f));
}
