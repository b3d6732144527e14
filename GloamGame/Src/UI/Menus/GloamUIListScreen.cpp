#include "Menus/GloamUIListScreen.h"

#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "WindowDriverFlags.h"

IMPLEMENT_CLASS(UGloamUIListScreen) {
  PROPERTY(mListClip, CPF_Transient);
  PROPERTY(mDataProvider, CPF_Transient);
  PROPERTY(mDisabledIndex, CPF_Config);
  NATIVE(OnListItemClick);
}

IMPLEMENT_CLASS(UGloamUIListDisplayerScreen) {
  PROPERTY(mDisplayerClip, CPF_Transient);
  PROPERTY(mSelectedElement, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIMainScreenWithSubList) {}

IMPLEMENT_CLASS(UGloamUIQuestRecapScreen) {}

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

// -- List screens ----------------------------------------------------------------------------------

void UGloamUIListScreen::RefreshList() {
  if (!mListClip || !mMenu) return;
  mDataProvider = mMenu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
  if (!mDataProvider) return;
  FillDataProvider(mDataProvider);
  mItemCount = (INT)mDataProvider->GetFloat(TEXT("length"));
  mListClip->SetObject(TEXT("dataProvider"), mDataProvider);
}

void UGloamUIListScreen::UpdateHelp(INT _OptionId) {
  if (!mMenu) return;
  const FString Key = IsEntryEnabled(_OptionId) ? GetItemKey(_OptionId) : FString();
  mMenu->SetHelpText(Key.IsEmpty() ? FString() : Key + TEXT("_HELP"), TRUE);
}

void UGloamUIListScreen::OnListItemClick(UGFxObject* _Item) { OnItemClick(_Item); }

void UGloamUIListScreen::TickActive(FLOAT _DeltaTime) {
  Super::TickActive(_DeltaTime);
  if (!bInputDeviceChanged) return;
  UpdateBackButton();
  RefreshContextBar();
}

void UGloamUIListScreen::GetContextActions(TArray<FGloamUIContextAction>& _Actions) {
  Super::GetContextActions(_Actions);
  for (INT Kind = 0; Kind < 3; ++Kind) AddDefaultContextAction(_Actions, Kind);
}

void UGloamUIListScreen::SetScreenData(UObject* _ScreenData) {
  if (const UGloamUIMenuScreenData* Data = Cast<UGloamUIMenuScreenData>(_ScreenData))
    mSelectedIndex = mSelectedOptionId = Data->SelectedIndex;
}

void UGloamUIListScreen::OnSelectedOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnSelectedOptionChanged(_OldOptionId, _NewOptionId);
  UpdateHelp(_NewOptionId);
}

void UGloamUIListScreen::BindScreenClips() {
  Super::BindScreenClips();
  // The kit reports the list as a widget; a movie whose list is there already binds it here.
  if (!mListClip) mListClip = GetScreenClip(TEXT("list_mc"));
  if (mListClip) RefreshList();
}

UBOOL UGloamUIListScreen::WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  if (_WidgetName != FName(TEXT("list_mc"))) return Super::WidgetInitialized(_WidgetName, _WidgetPath, _Widget);
  mListClip = _Widget;
  if (mMenu) mMenu->QueuePostWidgetInit(this, _Widget);
  return TRUE;
}

void UGloamUIListScreen::OnPostWidgetInit(UGFxObject* _Argument) {
  if (_Argument != mListClip || !mListClip) return;
  RefreshList();
  // With keyboard and mouse a selection at the top follows the list's own.
  INT Index = mSelectedIndex;
  if (bMouseKeyboardActive && Index <= 0) {
    const INT ListIndex = (INT)mListClip->GetFloat(TEXT("selectedIndex"));
    if (ListIndex != -1) Index = ListIndex;
  }
  mSelectedIndex = Index;
  mListClip->SetInt(TEXT("selectedIndex"), Index);
}

void UGloamUIListScreen::OnActivated() {
  Super::OnActivated();
  if (mListClip) {
    mListClip->SetBool(TEXT("focused"), TRUE);
    mListClip->SetInt(TEXT("selectedIndex"), mSelectedIndex);
  }
  UpdateHelp(mSelectedOptionId);
}

void UGloamUIListScreen::OnDeactivated() {
  if (mListClip) mListClip->SetBool(TEXT("focused"), FALSE);
  if (mMenu) mMenu->SetHelpText(FString(), FALSE);
  Super::OnDeactivated();
}

void UGloamUIListScreen::OnClipsCleared() {
  mListClip = nullptr;
  mDataProvider = nullptr;
  Super::OnClipsCleared();
}

UBOOL UGloamUIListDisplayerScreen::RefreshSelectedElement() {
  mSelectedElement = mDataProvider && mSelectedIndex >= 0 ? mDataProvider->GetElement(mSelectedIndex).o : nullptr;
  return TRUE;
}

void UGloamUIListDisplayerScreen::RefreshDisplayer() {
  if (!mDisplayerClip) return;
  mDisplayerClip->SetObject(TEXT("data"), mSelectedElement);
  mDisplayerClip->SetBool(TEXT("isVisible"), TRUE);
}

void UGloamUIListDisplayerScreen::RefreshList() {
  Super::RefreshList();
  RefreshListRows();
}

UBOOL UGloamUIListDisplayerScreen::OnSelectionMoved(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnSelectionMoved(_OldIndex, _NewIndex);
  if (_OldIndex != _NewIndex && mDisplayerClip) mDisplayerClip->SetBool(TEXT("isVisible"), FALSE);
  return bResult;
}

void UGloamUIListDisplayerScreen::OnDeactivated() {
  if (mListClip) mListClip->SetBool(TEXT("focused"), FALSE);
  SetSelection(-1, -1);
  Super::OnDeactivated();
}

void UGloamUIListDisplayerScreen::BindScreenClips() {
  Super::BindScreenClips();
  mDisplayerClip = GetScreenClip(TEXT("displayer_mc"));
}

void UGloamUIListDisplayerScreen::OnClipsCleared() {
  mDisplayerClip = nullptr;
  mSelectedElement = nullptr;
  Super::OnClipsCleared();
}

void UGloamUIListDisplayerScreen::InvalidateRendererSettings() {
  if (mListClip) mListClip->Invoke(TEXT("invalidateRendererSettings"));
}

void UGloamUIMainScreenWithSubList::OnItemClick(UGFxObject* _Item) {
  const INT OptionId = _Item ? (INT)_Item->GetFloat(TEXT("optionID")) : mSelectedOptionId;
  if (EntryLeadsToSubScreen(OptionId)) {
    if (mMenu) mMenu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
    OpenSubScreen(OptionId);
  }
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

// -- Recap screens ---------------------------------------------------------------------------------

void UGloamUIQuestRecapScreen::OnActivated() {
  UpdateBackButton();
  RefreshContextBar();
  TiltWithList(TRUE);
}

void UGloamUIQuestRecapScreen::OnDeactivated() {
  UpdateBackButton();
  RefreshContextBar();
}
