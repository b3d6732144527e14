// The moments the game is not playable. The transition screen (kind 29) fades the HUD's
// "BlackScreen" post-process effect between the picture and black: each requester holds a reason
// bit and the picture comes back only when the last is released. The loading screen (kind 30)
// answers the save and load messages of the bus: the saving icon for at least two seconds, and a
// black-out with a loading movie and a sound while a load runs.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "Camera/BlendedValues.h"
#include "GloamUIComponentManager.h"
#include "UnGFxObjects.h"
#include "UnScript.h"

class UMaterialInstanceConstant;

// The reasons that hold the screen black.
enum EGloamTransitionReason : BYTE {
  TRANSITIONREASON_Loading = 5,
  TRANSITIONREASON_LevelScript = 6,
};

// Where the fade goes.
enum EGloamTransitionState : BYTE {
  TRANSITIONSTATE_FadingIn = 0,
  TRANSITIONSTATE_FadingOut = 1,
  TRANSITIONSTATE_AtRest = 2,
};

class UGloamUITransitionScreenComponent : public UGloamUIComponent, public IGFxMovieEventListener {
  DECLARE_CLASS(UGloamUITransitionScreenComponent, UGloamUIComponent, CLASS_Config, GloamGame)

public:
  UMaterialInstanceConstant* BlackScreenMaterial = nullptr;
  // The index of its "Alpha" entry (an index, so that the entry's array may grow); -1 without one.
  INT AlphaParameter = INDEX_NONE;
  FLOAT DefaultHideTime = 0.5f;
  FLOAT DefaultShowTime = 0.5f;
  // 0 the picture, 1 black.
  NOT_REFLECTED FBlendedFloat Opacity;
  BYTE TransitionState = TRANSITIONSTATE_AtRest;
  DWORD ShowReasons = 0;

  UGloamUITransitionScreenComponent();

  // The HUD's "BlackScreen" material and its "Alpha".
  void Init() override;
  // The blend runs on, "Alpha" follows; the effect is switched off once the picture is back.
  void Update(FLOAT _DeltaTime) override;
  // Back to the picture once no reason holds it (a time below 0: DefaultHideTime).
  SCRIPT_NATIVE(void, FadeIn, (FLOAT _Time, BYTE _Reason))
  // To black for the reason (a negative time: DefaultShowTime; 0: at once).
  SCRIPT_NATIVE(void, FadeOut, (FLOAT _Time, BYTE _Reason))

  UBOOL IsFading() const { return TransitionState == TRANSITIONSTATE_FadingIn || TransitionState == TRANSITIONSTATE_FadingOut; }
  UBOOL IsFullyBlack() const { return Opacity.Value == 1.f; }
  UBOOL IsHeld() const { return ShowReasons != 0; }
  void SetBlackScreenEnabled(UBOOL _bEnabled);

  // -- The giver conversations' named transition (their stand-in) -------------------------------
  FName mTransition;
  BITFIELD mbShowing : 1 = 0;
  void StartTransition(FName _Transition);
  void EndTransition(FName _Transition);
  UBOOL IsShowing() const { return mbShowing ? TRUE : FALSE; }

private:
  void WriteAlpha();
};
// The name older code knows it by.
typedef UGloamUITransitionScreenComponent UGloamUITransitionScreen;

class UGloamUILoadingScreen : public UGloamUIComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUILoadingScreen, UGloamUIComponent, CLASS_Config, GloamGame)

public:
  UGFxObject* SaveIconMovie = nullptr;
  UGFxObject* SavingClip = nullptr;
  // The load flags.
  BITFIELD bSaveInProgress : 1 = 0;
  BITFIELD bLoadingScreenShown : 1 = 0;
  BITFIELD bSaveIconShown : 1 = 0;
  FLOAT SaveIconTime = 0.f;
  FLOAT LoadingMovieRequested = 0.f;
  // The loading screen the next travel shows, as the front end chose it (its URL's
  // "?loadingScreenName=%s"); empty when none was chosen.
  FString mLoadingScreenName;
  // Hears the engine object's save and load messages.
  UBroadcastSubscriber* mSubscriber = nullptr;

  UGloamUILoadingScreen();
  void Init() override;
  void BeginDestroy() override;
  // The saving icon's time: it leaves two seconds after its intro once the save has ended.
  void Update(FLOAT _DeltaTime) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  // The icon's outro has played: its sub-movie goes.
  SCRIPT_NATIVE(void, OnOutroFinished, ())

  SCRIPT_NATIVE(void, StartLoadingScreen, (FLOAT _FadeTime, UBOOL _bPlayMovie, FName _Movie))
  SCRIPT_NATIVE(void, EndLoadingScreen, (FLOAT _FadeTime))
  // A full-screen movie playing stops, and the end of loading sounds.
  SCRIPT_NATIVE(void, ConditionalStopFullScreenMovie, ())

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  void OnSaveStarted();
  void OnLoadStarted();
  void OnLoadEnded();

private:
  UGloamUITransitionScreenComponent* GetTransitionScreen() const;
};

// The front end's choice of loading screen for the travel it starts; nothing without a component.
void SetLoadingScreenName(UGloamUILoadingScreen* _Loading, const FString& _Name);
