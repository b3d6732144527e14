#include "Menus/GloamUIListScreen.h"

#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "WindowDriverFlags.h"

IMPLEMENT_CLASS(UGloamUIListScreen) {
  PROPERTY(ListClip, CPF_Transient);
  PROPERTY(DataProvider, CPF_Transient);
  PROPERTY(mDisabledIndex, CPF_Config);
  NATIVE(OnListItemClick);
}

IMPLEMENT_CLASS(UGloamUIListDisplayerScreen) {
  PROPERTY(DisplayerClip, CPF_Transient);
  PROPERTY(DisplayerData, CPF_Transient);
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
  if (!ListClip || !Menu) return;
  DataProvider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
  if (!DataProvider) return;
  FillDataProvider(DataProvider);
  EntryCount = (INT)DataProvider->GetFloat(TEXT("length"));
  ListClip->SetObject(TEXT("dataProvider"), DataProvider);
}

void UGloamUIListScreen::UpdateHelp(INT _OptionId) {
  if (!Menu) return;
  const FString Key = IsEntryEnabled(_OptionId) ? GetItemKey(_OptionId) : FString();
  Menu->SetHelpText(Key.IsEmpty() ? FString() : Key + TEXT("_HELP"), TRUE);
}

void UGloamUIListScreen::OnListItemClick(UGFxObject* _Item) { OnItemClick(_Item); }

void UGloamUIListScreen::RefreshIfShown(FLOAT _DeltaTime) {
  Super::RefreshIfShown(_DeltaTime);
  if (!bInputDeviceChanged) return;
  RefreshPrompts();
  RefreshContextBar();
}

void UGloamUIListScreen::FillContextBar(TArray<FGloamUIContextAction>& _Actions) {
  Super::FillContextBar(_Actions);
  for (INT Kind = 0; Kind < 3; ++Kind) AddContextBarEntries(_Actions, Kind);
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
  if (_WidgetName != FName(TEXT("list_mc"))) return Super::WidgetInitialized(_WidgetName, _WidgetPath, _Widget);
  ListClip = _Widget;
  if (Menu) Menu->QueueDeferredCall(this, _Widget);
  return TRUE;
}

void UGloamUIListScreen::PostWidgetInit(UGFxObject* _Argument) {
  if (_Argument != ListClip || !ListClip) return;
  RefreshList();
  // With keyboard and mouse a selection at the top follows the list's own.
  INT Index = SelectedIndex;
  if (bMouseKeyboardActive && Index <= 0) {
    const INT ListIndex = (INT)ListClip->GetFloat(TEXT("selectedIndex"));
    if (ListIndex != -1) Index = ListIndex;
  }
  SelectedIndex = Index;
  ListClip->SetInt(TEXT("selectedIndex"), Index);
}

void UGloamUIListScreen::OnFocusGained() {
  Super::OnFocusGained();
  if (ListClip) {
    ListClip->SetBool(TEXT("focused"), TRUE);
    ListClip->SetInt(TEXT("selectedIndex"), SelectedIndex);
  }
  UpdateHelp(SelectedOptionId);
}

void UGloamUIListScreen::OnFocusLost() {
  if (ListClip) ListClip->SetBool(TEXT("focused"), FALSE);
  if (Menu) Menu->SetHelpText(FString(), FALSE);
  Super::OnFocusLost();
}

void UGloamUIListScreen::ClearClipReferences() {
  ListClip = nullptr;
  DataProvider = nullptr;
  Super::ClearClipReferences();
}

UBOOL UGloamUIListDisplayerScreen::RefreshSelectedElement() {
  DisplayerData = DataProvider && SelectedIndex >= 0 ? DataProvider->GetElement(SelectedIndex).o : nullptr;
  return TRUE;
}

void UGloamUIListDisplayerScreen::RefreshDisplayer() {
  if (!DisplayerClip) return;
  DisplayerClip->SetObject(TEXT("data"), DisplayerData);
  DisplayerClip->SetBool(TEXT("isVisible"), TRUE);
}

void UGloamUIListDisplayerScreen::RefreshList() {
  Super::RefreshList();
  RefreshListRows();
}

UBOOL UGloamUIListDisplayerScreen::OnSelectionMoved(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnSelectionMoved(_OldIndex, _NewIndex);
  if (_OldIndex != _NewIndex && DisplayerClip) DisplayerClip->SetBool(TEXT("isVisible"), FALSE);
  return bResult;
}

void UGloamUIListDisplayerScreen::OnFocusLost() {
  if (ListClip) ListClip->SetBool(TEXT("focused"), FALSE);
  SetSelection(-1, -1);
  Super::OnFocusLost();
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

void UGloamUIMainScreenWithSubList::OnItemClick(UGFxObject* _Item) {
  const INT OptionId = _Item ? (INT)_Item->GetFloat(TEXT("optionID")) : SelectedOptionId;
  if (EntryLeadsToSubScreen(OptionId)) {
    if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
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

void UGloamUIQuestRecapScreen::OnFocusGained() {
  RefreshPrompts();
  RefreshContextBar();
  TiltWithList(TRUE);
}

void UGloamUIQuestRecapScreen::OnFocusLost() {
  RefreshPrompts();
  RefreshContextBar();
}
