// The echo component (UI kind 26): it holds at most one prepared echo (a clip the UI kit loads
// from the echo's data object) and plays it through an opening, a shown and a closing phase. The
// movie's callbacks move it on (OnEchoLoaded, OnOpeningEnded, OnMiddleEvent, OnClosingEnded);
// the bus hears the three moments on 0x6030001 to 0x6030003.
#pragma once

#include "GloamUIComponentManager.h"

class UBroadcastPublisher;
class UGFxObject;

inline constexpr INT GLOAMUI_Echo = 26;

enum : INT {
  BROADCAST_EchoOpened = 0x06030001,
  BROADCAST_EchoMiddle = 0x06030002,
  BROADCAST_EchoClosed = 0x06030003,
};

class UGloamUIEchoComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIEchoComponent, UGloamUIComponent, 0, GloamGame)

public:
  enum : BYTE { ECHO_Idle = 0, ECHO_Opening = 1, ECHO_Shown = 2, ECHO_Closing = 3 };

  UGloamUIEchoComponent() { Kind = GLOAMUI_Echo; }

  // The component's own copy of the prepared echo's data.
  UObject* mEchoData = nullptr;
  // What the UI kit would hold: the echo's movie and clip, and the loader while one runs.
  UObject* mEchoMovie = nullptr;
  FString mEchoClip;
  BITFIELD mbLoaderActive : 1 = 0;
  // Variant 1 asked before the echo was loaded: it starts once loading completes.
  BITFIELD mbWaitingToPlay : 1 = 0;
  BYTE mPhase = ECHO_Idle;
  BYTE mVariant = 0;
  UBroadcastPublisher* mPublisher = nullptr;

  // The HUD movie's echo clip, kept hidden until an echo plays.
  UGFxObject* mHUDClip = nullptr;
  void SetHUDClip(UGFxObject* _Clip);

  UBOOL IsEchoIdle() const { return mPhase == ECHO_Idle && !mbWaitingToPlay; }
  UBOOL IsEchoLoaded() const { return mEchoMovie && !mEchoClip.IsEmpty() && mEchoData && mbLoaderActive; }
  // Ends the loaded echo, keeps a copy of the data and starts loading it.
  void PrepareEcho(UObject* _EchoData);
  void PlayEcho(BYTE _Variant);
  // The outro when shown, else the echo ends at once.
  void StopEcho();

  // -- The movie's callbacks ------------------------------------------------------------------------
  void OnEchoLoaded(UObject* _Movie, const FString& _Clip);
  void OnOpeningEnded();
  void OnMiddleEvent();
  void OnClosingEnded();

private:
  void StartPlaying();
  void EndEcho();
  void Announce(INT _Channel);
};
