// The echo component (UI kind 26): a memory flashback. The screen takes an echo's look through two
// post-process effects and, in the full form, an echo movie loaded into a loader under the HUD's
// "Echo_mc" plays over the game before the look fades back. Each phase is told on the bus:
// 0x06030001 the fade-in ended, 0x06030002 the movie completed, 0x06030003 the fade-out ended.
#pragma once

#include "GloamUIComponentManager.h"
#include "UnPostProcessSettings.h"

class UBroadcastPublisher;
class UGFxLoader;
class UGFxObject;
class UGloamObjectReferenceBase;
class UGloamSwfReference;

inline constexpr INT GLOAMUI_Echo = 26;

enum : INT {
  BROADCAST_EchoOpened = 0x06030001,
  BROADCAST_EchoMiddle = 0x06030002,
  BROADCAST_EchoClosed = 0x06030003,
};

// An echo's look: how long it fades in and out, and the block effect A is made from.
class UGloamEchoSettings : public UObject {
  DECLARE_CLASS(UGloamEchoSettings, UObject, 0, GloamGame)

public:
  FLOAT mFadeInTime = 0.f;
  FLOAT mFadeOutTime = 0.f;
  FPostProcessSettings mEffectParameters;
};

class UGloamUIEchoComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIEchoComponent, UGloamUIComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD { ECHOFLAG_Active = 1u << 0, ECHOFLAG_StartPending = 1u << 1 };
  enum : BYTE { ECHOMODE_EffectOnly = 0, ECHOMODE_Movie = 1, ECHOMODE_Idle = 5 };
  enum : BYTE { ECHOPHASE_FadeIn = 0, ECHOPHASE_Movie = 1, ECHOPHASE_FadeOut = 2, ECHOPHASE_Idle = 3 };

  // Its phases are looked at every frame.
  UGloamUIEchoComponent() {
    Kind = GLOAMUI_Echo;
    bAlwaysUpdate = 1;
  }

  DWORD mFlags = 0;
  BYTE mMode = ECHOMODE_Idle;
  BYTE mPhase = ECHOPHASE_Idle;
  // Handles in the post-process effect manager; -1: none.
  INT mEffectA = -1;
  INT mEffectB = -1;
  UGloamEchoSettings* mEffectOnlySettings = nullptr;
  UGloamEchoSettings* mMovieSettings = nullptr;
  // The HUD's "Echo_mc", hidden but while a movie plays.
  UGFxObject* mRootWidget = nullptr;
  // The loaded movie's root, and the loader it loads into.
  UGFxObject* mContent = nullptr;
  UGFxLoader* mLoader = nullptr;
  UGloamSwfReference* mMovieReference = nullptr;
  // Where the phases are told.
  UBroadcastPublisher* mChannel = nullptr;

  // -- The level scripts' operations --------------------------------------------------------------
  // A new movie reference from the template (a loaded echo stops first), loading.
  void PrepareEcho(UGloamSwfReference* _Template);
  // The same from the movie's package and object names (a restored state); both must be set.
  void PrepareEchoByName(const FString& _MovieName, const FString& _SecondName);
  // Mode 0: the look alone; mode 1: the look and the movie (pending until the movie is loaded).
  // Ignored while active.
  void StartEcho(BYTE _Mode);
  // While the movie plays it plays its outro; otherwise the echo stops at once.
  void EndEcho();
  void SetRootWidget(UGFxObject* _Clip);
  UBOOL IsEchoLoaded() const;
  UBOOL IsEchoActive() const { return (mFlags & ECHOFLAG_Active) != 0; }
  UBOOL IsEchoIdle() const { return (mFlags & (ECHOFLAG_Active | ECHOFLAG_StartPending)) == 0; }

  // -- Script events --------------------------------------------------------------------------------
  SCRIPT_NATIVE(void, OnObjectReferenceLoaded, (UGloamObjectReferenceBase * _Reference))
  SCRIPT_NATIVE(void, OnObjectReferenceLoadError, (UGloamObjectReferenceBase * _Reference))
  SCRIPT_NATIVE(void, OnMovieLoaded, ())
  SCRIPT_NATIVE(void, OnAnimationCompleted, ())

  // -- The component ------------------------------------------------------------------------------
  void Update(FLOAT _DeltaTime) override;
  void Clean() override;
  void NotifyPause(UBOOL _bPaused) override;
  // The deactivation hook: the echo stops.
  void ClearContent(UBOOL _bA, UBOOL _bB) override;
  UBOOL IsReady() const override { return mRootWidget != nullptr; }
  // The base record, then the movie reference's package and object names.
  void SaveState(FArchive& _Ar) override;
  void LoadState(FArchive& _Ar) override;
  void BeginDestroy() override;

  void StopEcho();

private:
  UGloamEchoSettings* GetSettings() const;
  void BeginEffects();
  void FinishEcho();
  UBOOL IsEffectABlending() const;
  void Announce(INT _Message);
  void ListenToReference();
};
