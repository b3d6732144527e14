/*
 * Drives the challenge mode widgets on the HUD: the score with its pop-ups, chain and multiplier,
 * the timer with its countdown and loot lines, and the leaderboard. In each widget OnContentLoaded
 * looks up the named child clips once its movie arrives, and the setters then write text or play
 * frame labels on them. A clip that is not found stays null and its updates are skipped. Points
 * from a score event wait in a pop-up and join the score when that pop-up leaves, so Update has to
 * be called regularly.
 */
#include "GloamUIChallengeMode.h"

#include "GloamObjective.h"
#include "GloamUIGFxCounter.h"
#include "GloamUIHelpers.h"
#include "HUD/GloamUIHUD.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "Widgets/GFxHUDComponent.h"

IMPLEMENT_STRUCT(FGloamChallengeScoreLine, GloamGame) {
  PROPERTY(Key);
  PROPERTY(Value);
  PROPERTY(Kind);
}

IMPLEMENT_CLASS(UGloamUIChallengeModeScore) {
  CONFIG(UI);
  PROPERTY(ScoreText, CPF_Transient);
  PROPERTY(ChainText, CPF_Transient);
  PROPERTY(QuickChainClip, CPF_Transient);
  PROPERTY(TimeLeftClip, CPF_Transient);
  PROPERTY(TimeLeftText, CPF_Transient);
  PROPERTY(MultiplierText, CPF_Transient);
  PROPERTY(MultiplierBar, CPF_Transient);
  PROPERTY(MarkerHolder, CPF_Transient);
  PROPERTY(Markers, CPF_Transient);
  PROPERTY(ActivePopup, CPF_Transient);
  PROPERTY(HeatMeter, CPF_Transient);
  PROPERTY(Score, CPF_Transient);
  PROPERTY(PopupPoints, CPF_Transient);
  PROPERTY(PopupReason, CPF_Transient);
  PROPERTY(PopupTimer, CPF_Transient);
  PROPERTY(bNextPopupFirst, CPF_Transient);
  PROPERTY(MultiplierStep, CPF_Transient);
  PROPERTY_INT(ScoreFlags, CPF_Transient);
  PROPERTY(HeatMeterFrames, CPF_Transient);
  PROPERTY(SecondsUnit, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIChallengeModeTimer) {
  CONFIG(UI);
  PROPERTY(CountdownClip, CPF_Transient);
  PROPERTY(CountdownText, CPF_Transient);
  PROPERTY(EndingClip, CPF_Transient);
  PROPERTY(ShortTimeLeftText, CPF_Transient);
  PROPERTY(LongTimeLeftClip, CPF_Transient);
  PROPERTY(LongTimeLeftText, CPF_Transient);
  PROPERTY(UnitText, CPF_Transient);
  PROPERTY(LootReminderClip, CPF_Transient);
  PROPERTY(SpecialLootCountText, CPF_Transient);
  PROPERTY(LastTimeLeft, CPF_Transient);
  PROPERTY_INT(TimerFlags, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIChallengeModeLeaderboard) {
  CONFIG(UI);
  PROPERTY(LeaderboardRoot, CPF_Transient);
  PROPERTY(PlayerScoreText, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIChallengeScreenData) {
  PROPERTY(mGoal);
  PROPERTY(mCommonLootCollected);
  PROPERTY(mCommonLootTotal);
  PROPERTY(mSpecialLootCollected);
  PROPERTY(mSpecialLootTotal);
  PROPERTY(mLongestChain);
  PROPERTY(mScoreLines);
}


namespace {

UGFxObject* Child(UGFxObject* _Clip, const TCHAR* _Name) {
  // Passing null on lets lookups be nested, as with the text inside a pop-up's inner clip, without
  // a test at each level.
  return _Clip ? _Clip->GetObject(_Name, UGFxObject::StaticClass()) : nullptr;
}

void PlayLabel(UGFxObject* _Clip, const TCHAR* _Label) {
  if (_Clip) _Clip->GotoAndPlay(_Label);
}

void ShowClip(UGFxObject* _Clip, UBOOL _bVisible) {
  if (_Clip) _Clip->SetVisible(_bVisible);
}

void SetClipText(UGFxObject* _Clip, const FString& _Text) {
  if (_Clip) _Clip->SetText(_Text);
}

FString Translated(const AGloamUIHUD* _HUD, const TCHAR* _Key) {
  // The cast is there because Translate is not a const method, while the HUD is handed around as
  // const.
  return _HUD ? const_cast<AGloamUIHUD*>(_HUD)->Translate(_Key) : FString();
}

}  // namespace

UBOOL IsChallengeWidgetSettled(const UGloamUIHUDComponent& _Component) {
  // A component is unsettled when one of its sub-movies has loaded but its clips are not all
  // found. With nothing loaded there is nothing to wait for, and the answer is TRUE.
  for (const UGFxHUDComponent* SubMovie : _Component.SubMovies)
    if (SubMovie && SubMovie->mLoaded && !_Component.IsWidgetReady()) return FALSE;
  return TRUE;
}

// -- Score ----------------------------------------------------------------------------------------

UGloamUIChallengeModeScore::~UGloamUIChallengeModeScore() {
  // The animated number is a plain C++ object owned by this widget, so it must be deleted by hand.
  delete ScoreNumber;
  ScoreNumber = nullptr;
}

UBOOL UGloamUIChallengeModeScore::OnContentLoaded(FName _MovieName, UGFxObject* _Widget) {
  // FALSE tells the caller that this movie does not belong to the widget. Nothing has been changed
  // at that point.
  if (_MovieName != FName(TEXT("ChallengeMode_Score_mc")) || !_Widget) return FALSE;
  ScoreText = Child(_Widget, TEXT("scoreTxt_mc"));
  SetClipText(ScoreText, TEXT("0"));
  // The content can load again, and the old number is tied to the previous text clip, so a new one
  // is made for the new clip.
  delete ScoreNumber;
  ScoreNumber = new FAnimatedNumber(ScoreText);
  ChainText = Child(_Widget, TEXT("chainTxt_mc"));
  QuickChainClip = Child(_Widget, TEXT("quickChain_mc"));
  MultiplierText = Child(_Widget, TEXT("multiplierTxt_mc"));
  SetClipText(MultiplierText, FString());
  MultiplierBar = Child(_Widget, TEXT("multiplierBar_mc"));
  MarkerHolder = Child(_Widget, TEXT("multiplierMarkerHolder_mc"));
  TimeLeftClip = Child(_Widget, TEXT("timeleft_mc"));
  TimeLeftText = Child(TimeLeftClip, TEXT("timeleftTxt_mc"));
  PopupClips[0] = Child(_Widget, TEXT("scoreNew_mc1"));
  PopupClips[1] = Child(_Widget, TEXT("scoreNew_mc2"));
  ActivePopup = nullptr;
  HeatMeter = Child(_Widget, TEXT("heatMeter_mc"));
  // The frame count is read once here and later turns a heat value into a frame. Without the clip
  // the meter's setters do nothing.
  if (HeatMeter) HeatMeterFrames = HeatMeter->GetFloat(TEXT("totalFrames"));
  if (const AGloamUIHUD* HUD = GetHUD()) SecondsUnit = Translated(HUD, TEXT("Challenge_TimeSecondsUnit"));
  if (VisibilityState == UIVISIBILITY_Shown) HideChain();
  return TRUE;
}

void UGloamUIChallengeModeScore::OnContentAttached(FName /*_MovieName*/) { AddHideLock(UIHIDE_Overlay, 1); }

UBOOL UGloamUIChallengeModeScore::IsWidgetReady() const {
  // The pop-up clips and the heat meter are not required, so a movie without them still counts as
  // ready.
  return ScoreText && ChainText && QuickChainClip && MultiplierText && MultiplierBar && MarkerHolder && TimeLeftClip && TimeLeftText;
}

void UGloamUIChallengeModeScore::ResetHideCounters() {
  Super::ResetHideCounters();
  Score = 0;
  if (ScoreNumber) ScoreNumber->Reset();
  // A showing pop-up goes without its points.
  if (ActivePopup) {
    ActivePopup->GotoAndPlay(TEXT("default"));
    ActivePopup = nullptr;
  }
  if (VisibilityState == UIVISIBILITY_Shown) HideChain();
  // Taken again after the base class has reset, so the widget ends up with the same overlay lock
  // it got when its content was attached.
  AddHideLock(UIHIDE_Overlay, 1);
}

void UGloamUIChallengeModeScore::HideChain() {
  ShowClip(ChainText, FALSE);
  ShowClip(TimeLeftClip, FALSE);
}

void UGloamUIChallengeModeScore::SetScore(INT _NewScore) {
  Score = _NewScore;
  // Score holds the real total at once, while ScoreNumber moves the displayed figure towards it.
  if (ScoreNumber) ScoreNumber->SetTarget(_NewScore, FALSE);
}

// Adds the waiting points and starts the exit animation. ActivePopup is left set, so the caller
// must clear or replace it, or the same points would be added again.
void UGloamUIChallengeModeScore::CommitPopup() {
  SetScore(Score + PopupPoints);
  PlayLabel(ActivePopup, TEXT("out"));
}

// Shows points with their reason in a pop-up. With _bMerge, an event with the same reason as the
// showing pop-up joins it: 100 waiting points and 50 more give 150, and the timer starts over.
// Otherwise the showing pop-up is committed first, so its points are not lost when PopupPoints is
// overwritten.
void UGloamUIChallengeModeScore::AddScoreEvent(INT _Points, const FString& _ReasonKey, INT _TimeBonus, UBOOL _bMerge) {
  if (_bMerge && ActivePopup && _ReasonKey == PopupReason) {
    PopupPoints += _Points;
    UGFxObject* Text = Child(Child(ActivePopup, TEXT("inner_mc")), TEXT("scoreTxt_mc"));
    SetClipText(Text, FString::Printf(_Points >= 1 ? TEXT("+%d") : TEXT("%d"), PopupPoints));
    PopupTimer = 0.f;
    return;
  }
  if (ActivePopup) CommitPopup();
  // Two clips take turns, so the old pop-up can play its exit while the new one enters.
  UGFxObject* Popup = PopupClips[bNextPopupFirst ? 0 : 1];
  bNextPopupFirst = bNextPopupFirst ? 0 : 1;
  ActivePopup = Popup;
  // A pop-up clip without its inner part shows nothing, yet its points still count once, when it
  // leaves.
  if (UGFxObject* Inner = Child(Popup, TEXT("inner_mc"))) {
    // Only an event with a time bonus uses the "time" layout, which has the extra text for the
    // seconds.
    if (_TimeBonus != 0) {
      Inner->GotoAndPlay(TEXT("time"));
      if (UGFxObject* TimeText = Child(Inner, TEXT("timeTxt_mc"))) {
        TimeText->SetText(FString::Printf(_TimeBonus >= 1 ? TEXT("+%d ") : TEXT("%d "), _TimeBonus) + SecondsUnit);
        TimeText->GotoAndPlay(_TimeBonus >= 1 ? TEXT("increase") : TEXT("decrease"));
      }
    } else {
      Inner->GotoAndPlay(TEXT("score"));
    }
    UGFxObject* ScoreClip = Child(Inner, TEXT("scoreTxt_mc"));
    UGFxObject* Background = Child(Popup, TEXT("bg_mc"));
    // Text and background are changed together or not at all, so their increase or decrease look
    // matches. 0 points count as a decrease.
    if (ScoreClip && Background) {
      const UBOOL bIncrease = _Points >= 1;
      ScoreClip->SetText(FString::Printf(bIncrease ? TEXT("+%d") : TEXT("%d"), _Points));
      ScoreClip->GotoAndPlay(bIncrease ? TEXT("increase") : TEXT("decrease"));
      Background->GotoAndPlay(bIncrease ? TEXT("increase") : TEXT("decrease"));
    }
    UGFxObject* Reason = Child(Inner, TEXT("reasonTxt_mc"));
    const AGloamUIHUD* HUD = GetHUD();
    if (Reason && HUD) Reason->SetText(Translated(HUD, *_ReasonKey));
  }
  PlayLabel(Popup, TEXT("in"));
  PopupPoints = _Points;
  PopupReason = _ReasonKey;
  PopupTimer = 0.f;
}

void UGloamUIChallengeModeScore::Update(FLOAT _DeltaTime) {
  if (ActivePopup) {
    // The limit is tested before the time is added, so a pop-up leaves on the update after the
    // timer has reached PopupSeconds.
    if (PopupTimer >= PopupSeconds) {
      CommitPopup();
      ActivePopup = nullptr;
    } else {
      PopupTimer += _DeltaTime;
    }
  }
  if (ScoreNumber) ScoreNumber->Tick(_DeltaTime);
}

void UGloamUIChallengeModeScore::SetChainTimeLeft(INT _Seconds) {
  if (!TimeLeftClip || !TimeLeftText) return;
  // One digit gets a leading zero, so 7 is shown as "07" and 12 as "12".
  TimeLeftText->SetText(FString::Printf(_Seconds <= 9 ? TEXT("0%d") : TEXT("%d"), _Seconds));
  // The flag remembers which look is playing, so the "ending" label starts once when the time
  // falls to 10 or less instead of restarting with each call. Time added above 10 switches it
  // back.
  if (!IsTimeEnding() && _Seconds <= 10) {
    TimeLeftClip->GotoAndPlay(TEXT("ending"));
    ScoreFlags |= SCOREFLAG_TimeEnding;
  } else if (IsTimeEnding() && _Seconds > 10) {
    TimeLeftClip->GotoAndPlay(TEXT("default"));
    ScoreFlags &= ~SCOREFLAG_TimeEnding;
  }
}

void UGloamUIChallengeModeScore::SetMultiplier(FLOAT _Multiplier, INT _Step) {
  if (!MultiplierText) return;
  if (_Step != INDEX_NONE && _Step != MultiplierStep) {
    // Markers sit between steps, so going up and coming back use the same one. From step 1 to 2
    // the index is 2 - 1 = 1, and from 2 to 1 it is 1 again. A jump over several steps plays one
    // marker: 0 to 3 plays marker 2.
    const INT Marker = _Step > MultiplierStep ? _Step - 1 : _Step;
    if (Markers.IsValidIndex(Marker)) PlayLabel(Markers(Marker), _Step > MultiplierStep ? TEXT("increase") : TEXT("decrease"));
    MultiplierText->GotoAndPlay(TEXT("change"));
    MultiplierStep = _Step;
  }
  // Written even when the step is unchanged or INDEX_NONE, since the multiplier's value can change
  // within a step.
  MultiplierText->SetText(FString::Printf(TEXT("x%.1f"), _Multiplier));
}

void UGloamUIChallengeModeScore::AddMultiplierMarker(FLOAT _Fraction) {
  if (!MarkerHolder || !MultiplierBar) return;
  // The current count makes the instance name unique, and the order of the calls fixes the index
  // that SetMultiplier uses. Markers must therefore be added from the lowest step up.
  UGFxObject* Marker = MarkerHolder->AttachMovie(TEXT("MultiplierMarker"), FString::Printf(TEXT("MultiplierMarker_%d"), Markers.Num()),
                                                 -1, UGFxObject::StaticClass());
  if (!Marker) return;
  // The bar is a circle, and the angle runs against the fraction: 0.25 gives 0.75 * 360 = 270
  // degrees, and 1 gives 0.
  Marker->SetFloat(TEXT("rotation"), (1.f - _Fraction) * 360.f);
  Markers.AddItem(Marker);
}

void UGloamUIChallengeModeScore::SetMultiplierBarValue(FLOAT _Value) {
  if (MultiplierBar) MultiplierBar->SetFloat(TEXT("value"), _Value);
}

void UGloamUIChallengeModeScore::SetMultiplierBarMaximum(FLOAT _Value) {
  if (MultiplierBar) MultiplierBar->SetFloat(TEXT("maximum"), _Value);
}

void UGloamUIChallengeModeScore::PlayQuickChain() { PlayLabel(QuickChainClip, TEXT("enabled")); }

void UGloamUIChallengeModeScore::SetChainVisible(UBOOL _bVisible) {
  // While the widget is hidden the request is dropped, not remembered.
  if (VisibilityState != UIVISIBILITY_Shown) return;
  ShowClip(ChainText, _bVisible);
  ShowClip(TimeLeftClip, _bVisible);
}

void UGloamUIChallengeModeScore::SetHeatMeterVisible(UBOOL _bVisible) { ShowClip(HeatMeter, _bVisible); }

void UGloamUIChallengeModeScore::SetHeatMeterValue(FLOAT _Value) {
  if (!HeatMeter) return;
  FLOAT Frame = _Value * HeatMeterFrames;
  // Movie frames count from 1, so a value of 0 must still land on frame 1. With 40 frames a value
  // of 0.5 gives frame 20.
  if (Frame <= 1.f) Frame = 1.f;
  HeatMeter->GotoAndStopI(appTrunc(Frame));
}

void UGloamUIChallengeModeScore::SetChainCount(INT _Count) { SetClipText(ChainText, FString::Printf(TEXT("%d"), _Count)); }

// -- Timer ----------------------------------------------------------------------------------------

UBOOL UGloamUIChallengeModeTimer::OnContentLoaded(FName _MovieName, UGFxObject* _Widget) {
  if (_MovieName != FName(TEXT("ChallengeMode_Timer_mc")) || !_Widget) return FALSE;
  const AGloamUIHUD* HUD = GetHUD();
  // The fixed texts are translated through the HUD, so without one the load is refused before any
  // clip is taken.
  if (!HUD) return FALSE;
  CountdownClip = Child(_Widget, TEXT("countdown_mc"));
  if (CountdownClip) {
    if (UGFxObject* Description = Child(CountdownClip, TEXT("descTxt_mc")))
      SetGFxTextFieldText(Description, Translated(HUD, TEXT("Challenge_Timer_CountdownDescription")));
    CountdownText = Child(CountdownClip, TEXT("timerTxt_mc"));
  }
  LootReminderClip = Child(_Widget, TEXT("lootReminderTxt_mc"));
  if (LootReminderClip) SetGFxTextFieldText(LootReminderClip, Translated(HUD, TEXT("Challenge_Timer_LootReminder")));
  EndingClip = Child(_Widget, TEXT("challengeEnding_mc"));
  if (EndingClip) {
    if (UGFxObject* Description = Child(EndingClip, TEXT("descTxt_mc")))
      SetGFxTextFieldText(Description, Translated(HUD, TEXT("Challenge_Timer_Description")));
    UnitText = Child(EndingClip, TEXT("unitTxt_mc"));
    SetGFxTextFieldText(UnitText, Translated(HUD, TEXT("Challenge_TimeSecondsUnit")));
    ShortTimeLeftText = Child(EndingClip, TEXT("shortTimeleftTxt_mc"));
    LongTimeLeftClip = Child(EndingClip, TEXT("longTimeleftTxt_mc"));
    // The long time is a clip with its own text inside. The clip is what gets shown or animated,
    // and the text is what gets written.
    LongTimeLeftText = Child(LongTimeLeftClip, TEXT("timerTxt_mc"));
  }
  SpecialLootCountText = Child(_Widget, TEXT("specialLootCountTxt_mc"));
  return TRUE;
}

void UGloamUIChallengeModeTimer::OnContentAttached(FName /*_MovieName*/) { AddHideLock(UIHIDE_Overlay, 1); }

UBOOL UGloamUIChallengeModeTimer::IsWidgetReady() const {
  // The special loot counter is left out, so a movie without it still counts as ready.
  return CountdownClip && CountdownText && EndingClip && ShortTimeLeftText && LongTimeLeftClip && LongTimeLeftText && UnitText &&
         LootReminderClip;
}

void UGloamUIChallengeModeTimer::ResetHideCounters() {
  Super::ResetHideCounters();
  AddHideLock(UIHIDE_Overlay, 1);
}

void UGloamUIChallengeModeTimer::PlayCountdown(UBOOL _bIntro) {
  // The intro and outro play only while the widget is shown. Calls at other times are dropped.
  if (VisibilityState != UIVISIBILITY_Shown || !CountdownClip) return;
  CountdownClip->GotoAndPlay(_bIntro ? TEXT("_Intro") : TEXT("_Outro"));
}

void UGloamUIChallengeModeTimer::SetCountdownNumber(INT _Number) {
  if (!CountdownText) return;
  // Zero ends the countdown by hiding the number instead of displaying "0".
  if (_Number == 0) {
    CountdownText->SetVisible(FALSE);
    return;
  }
  CountdownText->GotoAndPlay(TEXT("_Update"));
  SetGFxTextFieldText(CountdownText, FString::Printf(TEXT("%d"), _Number));
}

// The loot reminder and the "all found" line share this one clip, so showing either replaces the
// other's text, and hiding either hides the line.
void UGloamUIChallengeModeTimer::ShowLootLine(UBOOL _bShow, const TCHAR* _Key) {
  if (!LootReminderClip || !GetUIComponentManager()) return;
  UGFxObject* Inner = Child(LootReminderClip, TEXT("inner_mc"));
  const AGloamUIHUD* HUD = GetHUD();
  if (!Inner || !HUD) return;
  // When hiding, the text is left as it was.
  if (_bShow) SetGFxTextFieldText(Inner, Translated(HUD, _Key));
  LootReminderClip->SetVisible(_bShow);
}

void UGloamUIChallengeModeTimer::ShowLootReminder(UBOOL _bShow) { ShowLootLine(_bShow, TEXT("Challenge_Timer_LootReminder")); }

void UGloamUIChallengeModeTimer::ShowAllLootFound(UBOOL _bShow) { ShowLootLine(_bShow, TEXT("Challenge_Timer_AllLootFound")); }

void UGloamUIChallengeModeTimer::SetPaused(UBOOL _bPause) {
  PlayLabel(LongTimeLeftClip, _bPause ? TEXT("pause") : TEXT("default"));
  if (_bPause) TimerFlags |= TIMERFLAG_Paused;
  else TimerFlags &= ~TIMERFLAG_Paused;
}

void UGloamUIChallengeModeTimer::PlayTimeAdded() {
  // The "add" label would take the clip out of its paused look, so it is skipped during a pause.
  if (!IsPaused()) PlayLabel(LongTimeLeftClip, TEXT("add"));
}

// Returns TRUE when the number differs from the last one, so a caller can tell a new second from a
// repeated call. The short form pads to two digits, so 7 is written as "07".
UBOOL UGloamUIChallengeModeTimer::SetTimeLeft(INT _Seconds) {
  if (_Seconds == LastTimeLeft) return FALSE;
  if (IsLongFormat() && LongTimeLeftClip) {
    SetGFxTextFieldText(LongTimeLeftText, FormatDuration(_Seconds, FALSE));
  } else if (ShortTimeLeftText) {
    SetGFxTextFieldText(ShortTimeLeftText, FString::Printf(TEXT("%02d"), _Seconds));
  }
  LastTimeLeft = _Seconds;
  return TRUE;
}

void UGloamUIChallengeModeTimer::SetSpecialLootCount(INT _Found, INT _Total) {
  // Both numbers are padded to two digits, so 3 of 12 reads "03 / 12".
  if (SpecialLootCountText) SetGFxTextFieldText(SpecialLootCountText, FString::Printf(TEXT("%02d / %02d"), _Found, _Total));
}

void UGloamUIChallengeModeTimer::SetEndingVisible(UBOOL _bVisible) { ShowClip(EndingClip, _bVisible); }

void UGloamUIChallengeModeTimer::SetLongTimeFormat(UBOOL _bLong) {
  // The short number with its unit and the long clip exclude each other. The flag also tells
  // SetTimeLeft which of the two to write to.
  ShowClip(ShortTimeLeftText, !_bLong);
  ShowClip(UnitText, !_bLong);
  ShowClip(LongTimeLeftClip, _bLong);
  if (_bLong) TimerFlags |= TIMERFLAG_LongFormat;
  else TimerFlags &= ~TIMERFLAG_LongFormat;
}

void UGloamUIChallengeModeTimer::SetSpecialLootCountVisible(UBOOL _bVisible) { ShowClip(SpecialLootCountText, _bVisible); }

// -- Leaderboard ----------------------------------------------------------------------------------

UBOOL UGloamUIChallengeModeLeaderboard::OnContentLoaded(FName _MovieName, UGFxObject* _Widget) {
  if (_MovieName != FName(TEXT("ChallengeMode_Leaderboard_mc")) || !_Widget) return FALSE;
  // The whole widget is kept because the "_Update" label played by SetPlayerScore is on its root,
  // not on the score text.
  LeaderboardRoot = _Widget;
  PlayerScoreText = Child(_Widget, TEXT("playerScoreTxt_mc"));
  return TRUE;
}

void UGloamUIChallengeModeLeaderboard::OnContentAttached(FName /*_MovieName*/) { AddHideLock(UIHIDE_Overlay, 1); }

UBOOL UGloamUIChallengeModeLeaderboard::IsWidgetReady() const { return LeaderboardRoot && PlayerScoreText; }

void UGloamUIChallengeModeLeaderboard::ResetHideCounters() {
  // The base class resets first, and then the overlay lock from OnContentAttached is taken again.
  Super::ResetHideCounters();
  AddHideLock(UIHIDE_Overlay, 1);
}

void UGloamUIChallengeModeLeaderboard::SetPlayerScore(INT _Score) {
  SetClipText(PlayerScoreText, FString::Printf(TEXT("%d"), _Score));
  PlayLabel(LeaderboardRoot, TEXT("_Update"));
}
