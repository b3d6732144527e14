#include "Menus/GloamUIListScreen.h"

#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "WindowDriverFlags.h"

IMPLEMENT_CLASS(UGloamUIListScreen) {
  PROPERTY(ListClip, CPF_Transient);
  PROPERTY(DataProvider, CPF_Transient);
  PROPERTY(mDisabledIndex, CPF_Config);
  NATIVE(OnSelectedIndexChanged);
  NATIVE(OnListItemPressed);
  NATIVE(OnListItemClick);
  NATIVE(OnListItemDataChanged);
  NATIVE(OnSelectionConfirmed);
}

IMPLEMENT_CLASS(UGloamUIListDisplayerScreen) {
  PROPERTY(DisplayerClip, CPF_Transient);
  PROPERTY(DisplayerData, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIMainScreenWithSubList) {
  PROPERTY(ListWidth, CPF_Transient);
  PROPERTY(ListX, CPF_Transient);
  PROPERTY(ListY, CPF_Transient);
}


IMPLEMENT_CLASS(UGloamUIGFxCounter) {
  PROPERTY(mTextField, CPF_Transient);
  PROPERTY(mLabelField, CPF_Transient);
  PROPERTY(mShownValue, CPF_Transient);
  PROPERTY(mTargetValue, CPF_Transient);
  PROPERTY(mLabel, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mCountRate);
  PROPERTY(mCountRemainder, CPF_Transient);
  PROPERTY(mQueuedValues, CPF_Transient);
  NATIVE(OnIntroFinished);
  NATIVE(OnOutroFinished);
}

namespace {

// The list's events and the native events they call, in the order they are registered.
const TCHAR* const ListEvents[][2] = {
    {TEXT("listIndexChange"), TEXT("OnSelectedIndexChanged")}, {TEXT("SelectionConfirmed"), TEXT("OnSelectionConfirmed")},
    {TEXT("itemClick"), TEXT("OnListItemClick")},              {TEXT("itemPress"), TEXT("OnListItemPressed")},
    {TEXT("itemDataChange"), TEXT("OnListItemDataChanged")},
};

FVector2D PositionOf(const UGFxObject* _Clip) {
  return _Clip ? FVector2D(_Clip->GetDisplayX(), _Clip->GetDisplayY()) : FVector2D(0.f, 0.f);
}

void PlaceAt(UGFxObject* _Clip, const FVector2D& _Position) {
  if (_Clip) _Clip->SetPosition(_Position.X, _Position.Y);
}

}  // namespace

// -- List screens ----------------------------------------------------------------------------------

INT UGloamUIListScreen::GetEventOptionId(UGFxObject* _Event, INT _Fallback) {
  UGFxObject* Data = _Event ? _Event->GetObject(TEXT("itemData")) : nullptr;
  if (!Data) Data = _Event;
  const FASValue Id = Data ? Data->Get(TEXT("optionID")) : FASValue();
  return Id.IsNumeric() ? (INT)Data->GetFloat(TEXT("optionID")) : _Fallback;
}

void UGloamUIListScreen::OnSelectedIndexChanged(UGFxObject* _Event) {
  if (!_Event) return;
  const INT Index = (INT)_Event->GetFloat(TEXT("index"));
  SetSelection(Index, GetEventOptionId(_Event, Index));
}

void UGloamUIListScreen::OnListItemPressed(UGFxObject* /*_Event*/) {}

void UGloamUIListScreen::OnListItemClick(UGFxObject* /*_Event*/) {}

void UGloamUIListScreen::OnListItemDataChanged(UGFxObject* /*_Event*/) {}

void UGloamUIListScreen::OnSelectionConfirmed(UGFxObject* /*_Event*/) {}

UBOOL UGloamUIListScreen::IsSelectableIndex(INT _Index) const {
  if (_Index < 0) return FALSE;
  return MarkedIndex <= 0 || _Index != MarkedIndex;
}

void UGloamUIListScreen::UpdateHelp(INT _OptionId) {
  if (!Menu) return;
  const FString Key = IsSelectableIndex(_OptionId) && IsEntryEnabled(_OptionId) ? GetItemKey(_OptionId) : FString();
  Menu->SetHelpText(Key.IsEmpty() ? FString() : Key + TEXT("_HELP"), TRUE);
}

void UGloamUIListScreen::FillDataProvider(UGFxObject* /*_DataProvider*/) {
  ReportPureVirtual(TEXT("UGloamUIListScreen::FillDataProvider"), PVS_Error);
}

void UGloamUIListScreen::AddListListeners() {
  if (!ListClip) return;
  for (const auto& Event : ListEvents) ListClip->AddEventListener(Event[0], this, FName(Event[1]));
}

void UGloamUIListScreen::RemoveListListeners() {
  if (!ListClip) return;
  for (const auto& Event : ListEvents) ListClip->RemoveEventListener(Event[0]);
}

void UGloamUIListScreen::RefreshList() {
  if (!ListClip || !Menu) return;
  DataProvider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
  if (!DataProvider) return;
  FillDataProvider(DataProvider);
  EntryCount = DataProvider->GetElementCount();
  ListClip->SetObject(TEXT("dataProvider"), DataProvider);
}

void UGloamUIListScreen::InvalidateDataProvider() {
  if (DataProvider) DataProvider->Invoke(TEXT("invalidate"), TArray<FASValue>{FASValue::Number(0.f)});
  OnDataProviderInvalidated();
}

FVector2D UGloamUIListScreen::GetLeadingPoint() {
  UGFxObject* Item = ListClip ? ListClip->GetObject(TEXT("selectedItem")) : nullptr;
  return PositionOf(Item);
}

void UGloamUIListScreen::RefreshIfShown(FLOAT _DeltaTime) {
  Super::RefreshIfShown(_DeltaTime);
  if (!bInputDeviceChanged) return;
  RefreshPrompts();
  RefreshContextBar();
}

void UGloamUIListScreen::RefreshPrompts() {
  Super::RefreshPrompts();
  if (ListClip) ListClip->Invoke(TEXT("invalidateRendererSettings"));
}

void UGloamUIListScreen::FillContextBar(TArray<FGloamUIContextAction>& _Actions) {
  Super::FillContextBar(_Actions);
  for (INT Group = 0; Group < 3; ++Group) AddContextBarEntries(_Actions, Group);
}

void UGloamUIListScreen::SetScreenData(UObject* _ScreenData) {
  if (const UGloamUIMenuScreenData* Data = Cast<UGloamUIMenuScreenData>(_ScreenData))
    SelectedIndex = SelectedOptionId = Data->SelectedIndex;
}

void UGloamUIListScreen::OnOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnOptionChanged(_OldOptionId, _NewOptionId);
  UpdateHelp(_NewOptionId);
}

void UGloamUIListScreen::BindClips() {
  Super::BindClips();
  // The kit reports the list as a widget; a movie whose list is there already binds it here.
  if (!ListClip) ListClip = GetScreenClip(TEXT("list_mc"));
  if (ListClip) RefreshList();
}

UBOOL UGloamUIListScreen::WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  if (Super::WidgetInitialized(_WidgetName, _WidgetPath, _Widget)) return TRUE;
  if (_WidgetName != FName(TEXT("list_mc"))) return FALSE;
  ListClip = _Widget;
  QueueDeferredCall(_Widget);
  return TRUE;
}

void UGloamUIListScreen::SyncListSelection() {
  if (!ListClip) return;
  if (GUsingKeyboardMouse) {
    const INT ListIndex = (INT)ListClip->GetFloat(TEXT("selectedIndex"));
    if (ListIndex != -1 && SelectedIndex <= 0) SelectedIndex = ListIndex;
  }
  ListClip->SetInt(TEXT("selectedIndex"), SelectedIndex);
}

void UGloamUIListScreen::PostWidgetInit(UGFxObject* _Widget) {
  if (!_Widget || _Widget != ListClip) return;
  RefreshList();
  SyncListSelection();
  if (IsLoadedFlag()) Show();
}

void UGloamUIListScreen::OnFocusGained() {
  Super::OnFocusGained();
  if (ListClip) {
    AddListListeners();
    ListClip->SetBool(TEXT("focused"), TRUE);
    SyncListSelection();
  }
  UpdateHelp(SelectedOptionId);
}

void UGloamUIListScreen::OnFocusLost() {
  if (ListClip) {
    RemoveListListeners();
    ListClip->SetBool(TEXT("focused"), FALSE);
  }
  UpdateHelp(-1);
  Super::OnFocusLost();
}

void UGloamUIListScreen::ClearClipReferences() {
  ListClip = nullptr;
  DataProvider = nullptr;
  Super::ClearClipReferences();
}

// -- Displayer screens -----------------------------------------------------------------------------

UBOOL UGloamUIListDisplayerScreen::RefreshSelectedElement() {
  DisplayerData = DataProvider && SelectedIndex >= 0 ? DataProvider->GetElement(SelectedIndex).o : nullptr;
  return TRUE;
}

void UGloamUIListDisplayerScreen::ShowDisplayer() {
  if (!DisplayerClip) return;
  DisplayerClip->SetObject(TEXT("data"), DisplayerData);
  DisplayerClip->SetBool(TEXT("isVisible"), TRUE);
}

void UGloamUIListDisplayerScreen::RefreshList() {
  Super::RefreshList();
  RefreshListRows();
}

void UGloamUIListDisplayerScreen::OnSelectionConfirmed(UGFxObject* /*_Event*/) {
  if (MarkedIndex == SelectedIndex || !DisplayerClip || !DisplayerData) return;
  if (ShouldShowDisplayer()) ShowDisplayer();
}

UBOOL UGloamUIListDisplayerScreen::OnSelectionMoved(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnSelectionMoved(_OldIndex, _NewIndex);
  if (_OldIndex != _NewIndex && DisplayerClip) DisplayerClip->SetBool(TEXT("isVisible"), FALSE);
  return bResult;
}

void UGloamUIListDisplayerScreen::BindClips() {
  Super::BindClips();
  DisplayerClip = GetScreenClip(TEXT("displayer_mc"));
}

void UGloamUIListDisplayerScreen::ClearClipReferences() {
  DisplayerClip = nullptr;
  DisplayerData = nullptr;
  Super::ClearClipReferences();
}

void UGloamUIListDisplayerScreen::InvalidateRendererSettings() {
  if (ListClip) ListClip->Invoke(TEXT("invalidateRendererSettings"));
}

// -- Root screens with sub-screens beside the list -------------------------------------------------

UGloamUIJournalMSTransitionSettings* UGloamUIMainScreenWithSubList::GetSlideSettings() const {
  return Cast<UGloamUIJournalMSTransitionSettings>(TransitionSettings);
}

void UGloamUIMainScreenWithSubList::HighlightItem(UBOOL _bHighlighted, INT _Index) {
  if (ListClip) ListClip->Invoke(TEXT("highlightItem"), TArray<FASValue>{FASValue::Number((FLOAT)_Index), FASValue::Boolean(_bHighlighted)});
}

void UGloamUIMainScreenWithSubList::PostWidgetInit(UGFxObject* _Widget) {
  if (!_Widget || _Widget != ListClip) return;
  RefreshList();
  ListClip->SetInt(TEXT("selectedIndex"), SelectedIndex);
  ListWidth = ListClip->GetFloat(TEXT("width"));
  ListX = ListClip->GetDisplayX();
  ListY = ListClip->GetDisplayY();
  if (ParentManager && ParentManager->GetActiveScreen() != this) HighlightItem(TRUE, SelectedIndex);
  if (IsLoadedFlag()) Show();
}

void UGloamUIMainScreenWithSubList::RefreshPrompts() {
  Super::RefreshPrompts();
  if (ListClip) ListClip->Invoke(TEXT("invalidateHighlightedItem"));
}

void UGloamUIMainScreenWithSubList::OnFocusGained() {
  if (ListClip) HighlightItem(FALSE, SelectedIndex);
  Super::OnFocusGained();
}

UBOOL UGloamUIMainScreenWithSubList::OnSelectionMoved(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnSelectionMoved(_OldIndex, _NewIndex);
  if (ListClip) HighlightItem(FALSE, _OldIndex);
  return bResult;
}

void UGloamUIMainScreenWithSubList::OnListItemPressed(UGFxObject* /*_Event*/) {
  if (OpenSubScreen(SelectedOptionId)) HighlightItem(TRUE, SelectedIndex);
}

FVector2D UGloamUIMainScreenWithSubList::GetLeadingPoint() {
  if (Screens.Num() == 0) return Super::GetLeadingPoint() + FVector2D(ListX, ListY);
  const UGloamUIJournalMSTransitionSettings* Settings = GetSlideSettings();
  auto* Leading = dynamic_cast<UGloamUIScreenLeadingToAnotherOneInterface*>(GetActiveScreen());
  if (!Settings || !Leading || GetActiveScreen() == this) return FVector2D(0.f, 0.f);
  return Leading->GetLeadingPoint() + FVector2D(ListX + (FLOAT)Screens.Num() * Settings->ScreenSpacing, ListY);
}

void UGloamUIMainScreenWithSubList::TakeContextBarContent(UGFxObject* _ContentClip, UBOOL _bUpdate) {
  UGFxObject* Content = _ContentClip ? _ContentClip->GetObject(TEXT("contextBarContent")) : nullptr;
  if (!Content || Content->GetFloat(TEXT("length")) <= 0.f) return;
  UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr;
  if (!Bar) return;
  Bar->SetContextBarContent(Content);
  if (_bUpdate) Bar->Invoke(TEXT("update"));
}

void UGloamUIMainScreenWithSubList::SlideContent(const FVector2D& _Target, FLOAT _Duration, BYTE _TweenType,
                                                 UGloamUIScreenAnimation* _Animation) {
  const FVector2D Current = GetContentPosition();
  ShiftMenuParticles(FVector2D(_Target.X - Current.X, _Target.Y - Current.Y), _Duration);
  if (bLoadAllScreens) {
    SetContentPosition(_Target);
    return;
  }
  if (!ContentClip || !_Animation) return;
  auto* Tween = ConstructObject<UGloamUITweenAnimation>(UGloamUITweenAnimation::StaticClass(), this);
  Tween->SetClip(ContentClip);
  Tween->TweenDuration = _Duration;
  SetUIDataString(Tween->TweenProperties, TEXT("TweenType"), GetTweenTypeName(_TweenType));
  SetUIDataNumber(Tween->TweenProperties, TEXT("x"), _Target.X);
  SetUIDataNumber(Tween->TweenProperties, TEXT("y"), _Target.Y);
  _Animation->AddChild(Tween);
}

void UGloamUIMainScreenWithSubList::PlayShowTransition(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  const UBOOL bPush = LeavingScreen == nullptr;
  UGloamUIScreenAnimation* Animation = nullptr;
  if (bPush && Menu) {
    Animation = ConstructObject<UGloamUIScreenAnimation>(UGloamUIScreenAnimation::StaticClass(), this);
    Animation->ScreenMode = UGloamUIScreenAnimation::SCREENANIM_Intro;
    Animation->Screen = _Screen;
    Animation->AddChild(Menu->CreateTimelineAnimation(bLoadAllScreens ? TEXT("_Default") : TEXT("_Intro"), TEXT("onIntroFinished_CPP"),
                                                      _Screen->ContentClip));
  }
  const UGloamUIJournalMSTransitionSettings* Settings = GetSlideSettings();
  if (bPush && Settings) {
    const INT Index = FindScreenIndex(_Screen);
    UGloamUIMenuScreen* Previous = Index >= 1 ? Screens(Index - 1) : nullptr;
    FVector2D Delta(0.f, 0.f);
    if (Previous) {
      const FVector2D Q = Previous->GetContainerPosition();
      const FLOAT Width = Previous->ContainerClip ? Previous->ContainerClip->GetFloat(TEXT("width")) : 0.f;
      FVector2D P(Q.X + Width + Settings->ScreenSpacing, Q.Y);
      if (auto* Leading = dynamic_cast<UGloamUIScreenLeadingToAnotherOneInterface*>(Previous)) P.Y += Leading->GetLeadingPoint().Y;
      _Screen->SetContainerPosition(P);
      Delta = FVector2D(Q.X - P.X, Q.Y - P.Y);
    } else {
      FVector2D Q(0.f, 0.f);
      UGFxObject* Item = ListClip ? ListClip->GetObject(TEXT("selectedItem")) : nullptr;
      if (Item) {
        Q = PositionOf(Item);
        UGFxObject* ItemParent = Item->GetObject(TEXT("parent"));
        UGFxObject* Container = ListClip->GetObject(TEXT("container"));
        if (ItemParent && Container && ItemParent->GetValue() == Container->GetValue()) Q = Q + PositionOf(ListClip);
      }
      const FLOAT X0 = ListWidth + ListX + Settings->ScreenSpacing;
      PlaceAt(RootClip, FVector2D(X0, Q.Y));
      Delta = FVector2D(ListX - X0, ListY - Q.Y);
    }
    if (Delta.X != 0.f || Delta.Y != 0.f) {
      const FVector2D C = GetContentPosition();
      const FVector2D Target(((FLOAT)Index * Settings->LevelShift + C.X + Delta.X) * Settings->SlideScale, C.Y + Delta.Y);
      SlideContent(Target, Settings->IntroDuration, Settings->IntroTweenType, Animation);
    }
  }
  TakeContextBarContent(_Screen->ContentClip, !bLoadAllScreens);
  if (Animation && Animation->Children.Num() > 0) AddTransitionAnimation(Animation);
}

void UGloamUIMainScreenWithSubList::PlayHideTransition(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  const UBOOL bPush = LeavingScreen == nullptr;
  if (bPush && TransitionSettings && !TransitionSettings->bUnloadCoveredScreens) return;
  auto* Animation = ConstructObject<UGloamUIScreenAnimation>(UGloamUIScreenAnimation::StaticClass(), this);
  Animation->ScreenMode = UGloamUIScreenAnimation::SCREENANIM_Outro;
  Animation->Screen = _Screen;
  if (Menu) Animation->AddChild(Menu->CreateTimelineAnimation(TEXT("_Outro"), TEXT("onOutroFinished_CPP"), _Screen->ContentClip));
  const UGloamUIJournalMSTransitionSettings* Settings = GetSlideSettings();
  if (!bPush && Settings && !(Menu && Menu->IsClosing())) {
    FVector2D Delta(0.f, 0.f);
    INT Level = 0;
    if (UGloamUIMenuScreen* Top = GetTopScreen()) {
      Delta = LeavingScreen->GetContainerPosition() - Top->GetContainerPosition();
      Level = FindScreenIndex(Top) + 1;
    } else {
      const FVector2D P = PositionOf(RootClip);
      Delta = FVector2D(P.X - ListX, P.Y - ListY);
      TakeContextBarContent(ContentClip, TRUE);
    }
    if (Delta.X != 0.f || Delta.Y != 0.f) {
      // A scale of 0 would divide by zero: it stands for no scaling.
      const FLOAT Scale = Settings->SlideScale != 0.f ? Settings->SlideScale : 1.f;
      const FVector2D C = GetContentPosition();
      const FVector2D Target((C.X + Delta.X) / Scale - (FLOAT)Level * Settings->LevelShift, C.Y + Delta.Y);
      SlideContent(Target, Settings->OutroDuration, Settings->OutroTweenType, Animation);
    }
  }
  AddTransitionAnimation(Animation);
}

// -- Counter ---------------------------------------------------------------------------------------

void UGloamUIGFxCounter::SetUp(UBOOL /*_bSetUp*/) {
  SetFunction(TEXT("onIntroFinished"), this, FName(TEXT("OnIntroFinished")));
  SetFunction(TEXT("onOutroFinished"), this, FName(TEXT("OnOutroFinished")));
  UGFxObject* Clip = GetObject(TEXT("counterTxt_mc"));
  UGFxObject* Field = Clip ? Clip->GetObject(TEXT("textField")) : nullptr;
  mTextField = Field ? Field : Clip;
  UGFxObject* LabelClip = GetObject(TEXT("labelTxt_mc"));
  UGFxObject* LabelField = LabelClip ? LabelClip->GetObject(TEXT("textField")) : nullptr;
  mLabelField = LabelField ? LabelField : LabelClip;
  ShowValue();
}

void UGloamUIGFxCounter::OnIntroFinished() {}

void UGloamUIGFxCounter::OnOutroFinished() { mState = COUNTER_OutroEnded; }

void UGloamUIGFxCounter::SetValue(INT _Value, const FString& _Label, UBOOL _bImmediate) {
  mLabel = _Label;
  if (mLabelField) mLabelField->SetText(_Label);
  if (_bImmediate) {
    mQueuedValues.Empty();
    mShownValue = mTargetValue = _Value;
    mCountRemainder = 0.f;
    mState = COUNTER_Finished;
    ShowValue();
    return;
  }
  if (mState == COUNTER_Counting) {
    mQueuedValues.AddItem(_Value);
    return;
  }
  mTargetValue = _Value;
  mState = COUNTER_Counting;
  GotoAndPlay(TEXT("_Intro"));
}

void UGloamUIGFxCounter::Tick(FLOAT _DeltaTime) {
  if (mState != COUNTER_Counting) return;
  mCountRemainder += _DeltaTime * mCountRate;
  const INT Steps = (INT)mCountRemainder;
  mCountRemainder -= (FLOAT)Steps;
  const INT Difference = mTargetValue - mShownValue;
  const INT Move = Min(Steps, Abs(Difference));
  mShownValue += Difference > 0 ? Move : -Move;
  ShowValue();
  if (mShownValue != mTargetValue) return;
  if (mQueuedValues.Num() > 0) {
    mTargetValue = mQueuedValues(0);
    mQueuedValues.Remove(0);
  } else {
    mState = COUNTER_Finished;
    GotoAndPlay(TEXT("_Outro"));
  }
}

void UGloamUIGFxCounter::Reset() {
  mQueuedValues.Empty();
  mShownValue = mTargetValue = 0;
  mCountRemainder = 0.f;
  mState = COUNTER_Idle;
  ShowValue();
}

void UGloamUIGFxCounter::ShowValue() {
  if (mTextField) mTextField->SetText(FString::Printf(TEXT("%d"), mShownValue));
}
