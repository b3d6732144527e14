/*
 * Drives a lock-picking widget: a centred row of tumbler clips with a cursor that moves to the
 * selected one. SetTumblers stores the row's state and RebuildTumblers turns it into clips once
 * the sub-movie is loaded, so the row may be set before or after loading. The pin methods then
 * change single tumblers by index. A saved profile reaches OnMessage, which shows or hides the
 * widget according to its mode.
 */
#include "GloamUILockpick.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamUIComponentManager.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamHUDProfileOptions.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "PlatformProfileSettings.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnInterface.h"

IMPLEMENT_CLASS(UGloamUILockpick) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mClip, CPF_Transient);
  PROPERTY(mCursor, CPF_Transient);
  PROPERTY(mTumblerHolder, CPF_Transient);
  PROPERTY(mMode, CPF_Transient);
  PROPERTY(mCurrentTumbler, CPF_Transient);
  PROPERTY(mSpacing);
  PROPERTY(mHolderOffset, CPF_Transient);
  PROPERTY_BOOL(mbClosedOpen, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

const TCHAR* const WidgetName = TEXT("Lockpick_mc");

// The mode's HUD option: lock picking and frame search each have one, any other mode shows.
UBOOL IsModeShown(BYTE _Mode) {
  const DWORD HudFlags = GetHUDProfileSettings().HudFlagsB;
  if (_Mode == 0) return (HudFlags & PROFILE_Picklock) != 0;
  if (_Mode == 1) return (HudFlags & PROFILE_SearchFrame) != 0;
  return TRUE;
}

}  // namespace

UBOOL UGloamUILockpick::IsTumblerCompleted(INT _Index) const { return IsTumblerIndex(_Index) && mTumblers(_Index).IsCompleted(); }

void UGloamUILockpick::PostInitProperties() {
  Super::PostInitProperties();
  // Templates do not subscribe, so mSubscriber stays null on them and BeginDestroy has to test it.
  if (IsTemplate()) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUILockpickSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_ProfileSaved);
}

void UGloamUILockpick::BeginDestroy() {
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::BeginDestroy();
}

void UGloamUILockpick::Open() {
  Clean();
  LoadSubMovieByName(FName(WidgetName));
}

UBOOL UGloamUILockpick::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != FName(WidgetName)) return FALSE;
  mClip = _Content;
  mCursor = mClip ? mClip->GetObject(TEXT("cursor_mc")) : nullptr;
  UpdateVisibility();
  RebuildTumblers();
  return TRUE;
}

void UGloamUILockpick::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName != FName(WidgetName)) return;
  Clean();
  mClip = nullptr;
  mCursor = nullptr;
}

void UGloamUILockpick::UpdateVisibility() {
  // Uses alpha, while Close and SetTumblers use the visible flag, so a profile change cannot bring
  // a closed widget back on screen.
  if (mClip) mClip->SetFloat(TEXT("alpha"), IsModeShown(mMode) ? 1.f : 0.f);
}

void UGloamUILockpick::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel == BROADCAST_ProfileSaved) UpdateVisibility();
}

void UGloamUILockpick::SetTumblers(BYTE _Mode, INT _Count) {
  mMode = _Mode;
  mTumblers.Empty(Max(_Count, 0));
  // Zeroed entries have no clip and no completed bit, so the new row starts unsolved; a count of
  // zero or less leaves it empty.
  if (_Count > 0) mTumblers.AddZeroed(_Count);
  // Without a clip the row is only stored here, and OnContentLoaded builds it once the movie has
  // arrived.
  if (!mClip) {
    LoadSubMovieByName(FName(WidgetName));
    return;
  }
  // A closed widget shows again for the new row.
  mClip->SetVisible(TRUE);
  RebuildTumblers();
}

void UGloamUILockpick::RebuildTumblers() {
  if (!mClip) return;
  mTumblerHolder = mClip->CreateEmptyMovieClip(TEXT("tumblerHolder_mc"));
  FLOAT X = 0.f;
  for (INT Index = 0; Index < mTumblers.Num() && mTumblerHolder; ++Index) {
    FGloamUITumbler& Tumbler = mTumblers(Index);
    Tumbler.Clip = mTumblerHolder->AttachMovie(TEXT("Tumbler"), FString::Printf(TEXT("tumble_%d"), Index));
    if (!Tumbler.Clip) continue;
    const FLOAT Width = Tumbler.Clip->GetFloat(TEXT("width"));
    if (Tumbler.IsCompleted()) Tumbler.Clip->GotoAndStop(TEXT("_Completed"));
    else Tumbler.Clip->GotoAndPlay(TEXT("_Normal"));
    Tumbler.Clip->SetPosition(X, 0.f);
    // With a spacing of 10 and clips 40 wide, the tumblers land at 0, 50 and 100.
    X += (FLOAT)mSpacing + Width;
  }
  // Moving the holder left by half its width centres the row: a holder 140 wide goes to -70.
  mHolderOffset = mTumblerHolder ? -0.5f * mTumblerHolder->GetFloat(TEXT("width")) : 0.f;
  if (mTumblerHolder) mTumblerHolder->SetPosition(mHolderOffset, 0.f);
  // Comes after the offset is set, because the cursor's target is computed from mHolderOffset.
  SelectTumbler(mCurrentTumbler);
  UGloamUIComponentManager* UI = GetUIComponentManager();
  if (auto* Actions = UI ? UI->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions) : nullptr) {
    const UBOOL bShown = IsModeShown(mMode);
    Actions->SetEnabled(FName(TEXT("CA_PickLockTumbler")), bShown);
    Actions->SetEnabled(FName(TEXT("CA_InteractPullSwitch")), bShown);
  }
  UpdateVisibility();
}

void UGloamUILockpick::SelectTumbler(INT _Index) {
  mCurrentTumbler = _Index;
  if (!mClip || !IsTumblerIndex(_Index)) return;
  UGFxObject* Clip = mTumblers(_Index).Clip;
  if (mCursor && Clip) {
    if (UGloamUITweenableMoviePlayer* Movie = GetHUDMovie()) {
      if (UGFxObject* Props = Movie->CreateObject(TEXT("Object"))) {
        // The clip's position is relative to the holder, so the holder's offset is added: a
        // tumbler at 50 with an offset of -70 puts the cursor at -20.
        Props->SetFloat(TEXT("x"), Clip->GetDisplayX() + mHolderOffset);
        TweenTo(Movie, mCursor, mCursor->GetName(), 0.2f, Props, nullptr);
      }
    }
  }
  if (Clip) Clip->GotoAndPlay(TEXT("_Selected"));
}

void UGloamUILockpick::MarkPinCompleted(INT _Index) {
  if (!IsTumblerIndex(_Index)) return;
  FGloamUITumbler& Tumbler = mTumblers(_Index);
  // The bit is set even without a clip; RebuildTumblers reads it to put a new clip straight on its
  // completed frame.
  Tumbler.Flags |= FGloamUITumbler::TUMBLER_Completed;
  if (Tumbler.Clip) Tumbler.Clip->GotoAndPlay(TEXT("_Completed"));
}

void UGloamUILockpick::PlayPinFailed(INT _Index) {
  UGFxObject* Clip = GetTumblerClip(_Index);
  if (UGFxObject* Fail = Clip ? Clip->GetObject(TEXT("fail_mc")) : nullptr) Fail->GotoAndPlay(TEXT("_Failed"));
}

void UGloamUILockpick::SetPinSpotAlpha(INT _Index, FLOAT _Alpha) {
  UGFxObject* Clip = GetTumblerClip(_Index);
  if (UGFxObject* Spot = Clip ? Clip->GetObject(TEXT("sweetspot_mc")) : nullptr) Spot->SetFloat(TEXT("alpha"), _Alpha);
}

void UGloamUILockpick::Clean() {
  Super::Clean();
  // The holder has to leave the movie while its pointer is still known; the tumbler clips attached
  // to it go with it.
  if (mClip && mTumblerHolder) mClip->Invoke(TEXT("removeChild"), TArray<FASValue>{FASValue::Object(mTumblerHolder)});
  mTumblerHolder = nullptr;
  mCurrentTumbler = 0;
  mTumblers.Empty();
}

// Hides the widget but keeps its movie loaded, so the next SetTumblers can show it again without a
// load.
void UGloamUILockpick::Close(UBOOL _bOpened) {
  Clean();
  mbClosedOpen = _bOpened ? 1 : 0;
  if (mClip) mClip->SetVisible(FALSE);
}
