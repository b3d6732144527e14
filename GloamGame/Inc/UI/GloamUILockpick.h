// The lock-pick HUD (UI kind 18, the movie clip "Lockpick_mc"): a pin per tumbler of the lock
// being picked, the one being picked selected and marked by the cursor, the set ones completed, a
// failure flashed on a pin and its target-zone glow. It keeps what it shows, so the lock-picking
// interactions may drive it before its clip is bound, and a clip bound later shows it all.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUIHUDComponent.h"

class UBroadcastSubscriber;
class UGFxObject;

inline constexpr INT GLOAMUI_Lockpick = 18;

class UGloamUILockpick : public UGloamUIHUDComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUILockpick, UGloamUIHUDComponent, 0, GloamGame)

public:
  // Horizontal distance between two pins in the clip.
  static constexpr FLOAT PinSpacing = 40.f;

  // Hidden, on the overlay layer, until an interaction shows it.
  UGloamUILockpick() {
    Kind = GLOAMUI_Lockpick;
    HideCounters[UIHIDE_Overlay] = 1;
  }

  // The clip and its parts; none until the UI framework reports the widget initialised.
  UGFxObject* mClip = nullptr;
  UGFxObject* mCursor = nullptr;
  UGFxObject* mPinsContainer = nullptr;
  TArray<UGFxObject*> mPins;

  // What is shown: the mode SetupTumblers was given, the tumblers (1 = set), the selected one (-1:
  // none), each pin's target-zone glow and how often a failure was flashed on it.
  INT mMode = 0;
  BITFIELD mbSetUp : 1 = 0;
  TArray<BYTE> mTumblerCompleted;
  INT mCurrentTumbler = -1;
  TArray<FLOAT> mSpotAlphas;
  TArray<INT> mFailures;
  // How the last close went: the lock was opened.
  BITFIELD mbClosedOpen : 1 = 0;

  INT GetTumblerCount() const { return mTumblerCompleted.Num(); }
  UBOOL IsTumblerCompleted(INT _Index) const;

  // Hears the profile saves.
  UBroadcastSubscriber* mSubscriber = nullptr;
  void PostInitProperties() override;
  void BeginDestroy() override;

  // Clears the pins and loads "Lockpick_mc" (a widget loaded already stays).
  virtual void Open();
  // The UI framework bound "Lockpick_mc": binds "cursor_mc", applies the visibility and builds the
  // pins of what is shown already.
  virtual void WidgetInitialized(UGFxObject* _Clip);
  // The widget's "alpha" by the player's HUD option of the mode (lock picking, frame search; any
  // other mode always shows); the widget stays loaded and running while at 0.
  virtual void UpdateVisibility();
  // Its clip, "Lockpick_mc".
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  // The clip went: the pins are cleared and the clips forgotten.
  void OnSubMovieUnloaded(FName _MovieName) override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // Opens the widget with one pin per tumbler, none set or selected (a negative count: none).
  virtual void SetupTumblers(INT _Mode, INT _Count);
  // The pin goes "_Selected" (the one before back to its own state) and the cursor moves to it.
  virtual void SetCurrentTumbler(INT _Index);
  // The pin plays "_Completed".
  virtual void MarkPinCompleted(INT _Index);
  // The pin's "fail_mc" plays "_Failed".
  virtual void PlayPinFailed(INT _Index);
  // The "alpha" of the pin's "sweetspot_mc".
  virtual void SetPinSpotAlpha(INT _Index, FLOAT _Alpha);
  // The clean step: the pins go, nothing is set up.
  virtual void ClearTumblers();
  // Clears the pins and closes the widget; _bOpened: the lock was opened.
  using UGloamUIHUDComponent::Close;
  virtual void Close(UBOOL _bOpened);

private:
  UBOOL IsTumblerIndex(INT _Index) const { return _Index >= 0 && _Index < GetTumblerCount(); }
  UGFxObject* GetPin(INT _Index) const { return _Index >= 0 && _Index < mPins.Num() ? mPins(_Index) : nullptr; }
  // The pins of the tumblers shown, made or found in the container and showing their state.
  void BuildPins();
  void ShowPinState(INT _Index);
};
