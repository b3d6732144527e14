// The lock-pick HUD (UI kind 18, the movie clip "Lockpick_mc"): a row of tumblers ("tumble_%d" in
// "tumblerHolder_mc") of the lock being picked or the frame being searched, the worked one
// selected and marked by the cursor, the done ones completed, a failure flashed on a tumbler and
// its target-zone glow. It keeps the row's state, so the interactions may drive it before its clip
// is bound, and the clip bound later shows it all.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUIHUDComponent.h"

class UBroadcastSubscriber;
class UGFxObject;

inline constexpr INT GLOAMUI_Lockpick = 18;

// One tumbler of the row: its clip (none until a row is built in the widget) and its flags.
struct FGloamUITumbler {
  enum : BYTE { TUMBLER_Completed = 0x1 };
  UGFxObject* Clip = nullptr;
  BYTE Flags = 0;

  UBOOL IsCompleted() const { return (Flags & TUMBLER_Completed) != 0; }
};

class UGloamUILockpick : public UGloamUIHUDComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUILockpick, UGloamUIHUDComponent, 0, GloamGame)

public:
  // Hidden, on the overlay layer, until an interaction shows it.
  UGloamUILockpick() {
    Kind = GLOAMUI_Lockpick;
    HideCounters[UIHIDE_Overlay] = 1;
  }

  // The widget and its parts; none until the UI framework reports the widget initialised.
  UGFxObject* mClip = nullptr;
  UGFxObject* mCursor = nullptr;
  UGFxObject* mTumblerHolder = nullptr;
  // 0 lock picking, 1 frame search; any other mode is always shown.
  BYTE mMode = 0;
  NOT_REFLECTED TArray<FGloamUITumbler> mTumblers;
  // The worked tumbler, kept also when it lies outside the row.
  INT mCurrentTumbler = 0;
  // The gap between two tumblers, in movie units.
  INT mSpacing = 8;
  // The holder's x: the row is centred on the widget.
  FLOAT mHolderOffset = 0.f;
  // How the last close went: the lock was opened.
  BITFIELD mbClosedOpen : 1 = 0;

  INT GetTumblerCount() const { return mTumblers.Num(); }
  UBOOL IsTumblerCompleted(INT _Index) const;
  UGFxObject* GetTumblerClip(INT _Index) const { return IsTumblerIndex(_Index) ? mTumblers(_Index).Clip : nullptr; }

  // Hears the profile saves.
  UBroadcastSubscriber* mSubscriber = nullptr;
  void PostInitProperties() override;
  void BeginDestroy() override;

  // Clears the row and loads "Lockpick_mc" (a widget loaded already stays).
  virtual void Open();
  // The widget's "alpha" by the player's HUD option of the mode; the widget stays loaded and
  // running while at 0.
  virtual void UpdateVisibility();
  // The widget-initialised path: "Lockpick_mc" binds the widget and its "cursor_mc", applies the
  // visibility and builds the row of what is set up already.
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  // The clip went: the row is cleared and the clips forgotten.
  void OnSubMovieUnloaded(FName _MovieName) override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // The interactions show a lock (mode 0) or a frame (mode 1) of _Count tumblers, none done; the
  // widget is loaded when it is not, and its initialisation builds the row.
  virtual void SetTumblers(BYTE _Mode, INT _Count);
  // The worked tumbler plays "_Selected" and the cursor slides to it; an index outside the row is
  // only kept.
  virtual void SelectTumbler(INT _Index);
  // The tumbler is done: "_Completed", kept over rebuilds.
  virtual void MarkPinCompleted(INT _Index);
  void MarkTumblerCompleted(INT _Index) { MarkPinCompleted(_Index); }
  // The tumbler's "fail_mc" plays "_Failed".
  virtual void PlayPinFailed(INT _Index);
  // The "alpha" of the tumbler's "sweetspot_mc".
  virtual void SetPinSpotAlpha(INT _Index, FLOAT _Alpha);
  // The holder leaves the widget and the row is forgotten; the widget and cursor stay.
  void Clean() override;
  // Clears the row and closes the widget; _bOpened: the lock was opened.
  using UGloamUIHUDComponent::Close;
  virtual void Close(UBOOL _bOpened);

protected:
  // A new holder in the widget with a clip per tumbler, laid out and showing its state.
  void RebuildTumblers();

private:
  UBOOL IsTumblerIndex(INT _Index) const { return _Index >= 0 && _Index < mTumblers.Num(); }
};
