// The game's HUD base: its menu layers, and the debug-draw components that draw on the player's
// canvas when the HUD's script asks (the HUD actor of the UI, AGloamUIHUD, derives from it). Debug-draw components add themselves to the HUD of every local
// player when they attach and leave when they go; the HUD does not own them.
#pragma once

#include "UnColor.h"
#include "UnComponent.h"
#include "UnHUD.h"
#include "UnVector.h"

class UCanvas;

// A timed world text of a debug-draw component. Key -1 is none; code that refreshes its lines
// keys them by the object they describe.
struct FGloamDebugString {
  FString mText;
  FColor mColor;
  FVector2D mScreenOffset;
  // Zero: the owner's place.
  FVector mLocation;
  // World seconds.
  FLOAT mExpiryTime = 0.f;
  SQWORD mKey = -1;
  FLOAT mScaleX = 1.f;
  FLOAT mScaleY = 1.f;
};

// A timed bar of a debug-draw component: a label left of a grey frame filled to mFill.
struct FGloamDebugBar {
  FString mLabel;
  FColor mLabelColor;
  FVector2D mScreenOffset;
  // Zero: the owner's place.
  FVector mLocation;
  // World seconds.
  FLOAT mExpiryTime = 0.f;
  SQWORD mKey = -1;
  FLOAT mReserved[2] = {};
  // 0 to 1.
  FLOAT mFill = 0.f;
  FColor mBarColor;
  FLOAT mWidth = 0.f;
  FLOAT mHeight = 0.f;
};

// The key of a debug text about the thing at _Address (_Offset tells its further lines apart).
inline SQWORD DebugStringKey(const void* _Address, INT _Offset = 0) { return (SQWORD)(PTRINT)_Address + _Offset; }

class UGloamDebugDrawComponent : public UActorComponent {
  DECLARE_CLASS(UGloamDebugDrawComponent, UActorComponent, 0, GloamGame)

public:
  // Drawn texts and bars leave once their time is up (one with no duration is drawn once).
  NOT_REFLECTED TArray<FGloamDebugString> mDebugStrings;
  NOT_REFLECTED TArray<FGloamDebugBar> mDebugBars;
  enum : DWORD {
    DEBUGDRAW_Registered = 0x1,
    DEBUGDRAW_Draw = 0x2,
  };
  DWORD mDebugFlags = 0;
  // Frames drawn.
  INT mDrawCount = 0;

  // Adds a text, or with a key other than -1 already held, refreshes that entry's text, colour,
  // offset, location and expiry (world time plus _Duration).
  void AddDebugString(SQWORD _Key, const FString& _Text, const FColor& _Color, const FVector2D& _ScreenOffset,
                      FLOAT _Duration, const FVector& _Location);
  // The entry of that key; null when none.
  const FGloamDebugString* FindDebugString(SQWORD _Key) const;

  // Draws the texts and bars at their owner's place on screen (the owner only while it was
  // rendered in the last 0.1 s; entries with a location of their own always), then lets the
  // entries whose time is up go.
  virtual void DrawDebug(UCanvas* _Canvas);
  void BeginDestroy() override;

protected:
  // Where the point lands on the canvas; FALSE without a camera or behind it.
  static UBOOL ProjectToScreen(const FVector& _Point, const UCanvas* _Canvas, FVector2D& _OutScreen);
  // Removes, last first, the entries whose expiry is not later than the world time.
  void ExpireDebugEntries();
  // Joins the HUDs of the local players once (and leaves them when detached).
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

  // Textures the HUD's movie shows by path name, kept until released.
  TArray<UObject*> mKeptTextures;
  virtual void KeepTexture(UObject* _Texture, const FString& _PathName);
  virtual void ReleaseTexture(UObject* _Texture);
  void BeginDestroy() override;
};
