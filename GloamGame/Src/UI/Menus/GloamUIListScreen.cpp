/*
 * Drives menu screens built around a movie list: it fills a data provider, hands it to the list
 * and keeps the selected index, option id and help text in step. Derived screens supply the rows
 * through FillDataProvider, and list events are listened to between gaining and losing focus. The
 * displayer variant adds a detail panel that hides when the index changes and returns on
 * confirmation. The root variant opens sub-screens beside the list and slides the content on
 * opening and back on closing, using the list geometry recorded once the list is ready.
 */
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


namespace {

// The list's events and the native events they call, in the order they are registered.
const TCHAR* const ListEvents[][2] = {
    {TEXT("listIndexChange"), TEXT("OnSelectedIndexChanged")}, {TEXT("SelectionConfirmed"), TEXT("OnSelectionConfirmed")},
    {TEXT("itemClick"), TEXT("OnListItemClick")},              {TEXT("itemPress"), TEXT("OnListItemPressed")},
    {TEXT("itemDataChange"), TEXT("OnListItemDataChanged")},
};

// A missing clip counts as the origin, so callers can add the result without a check.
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
  // An event without itemData is treated as the item itself.
  if (!Data) Data = _Event;
  const FASValue Id = Data ? Data->Get(TEXT("optionID")) : FASValue();
  // The type check tells a real option id of 0 from a missing one, which gives the fallback.
  return Id.IsNumeric() ? (INT)Data->GetFloat(TEXT("optionID")) : _Fallback;
}

void UGloamUIListScreen::OnSelectedIndexChanged(UGFxObject* _Event) {
  if (!_Event) return;
  const INT Index = _Event->GetInt(TEXT("index"));
  // The row index stands in when the item has no option id of its own.
  SetCurrentOption(Index, GetOptionId(_Event->GetObject(TEXT("itemData")), Index));
}

void UGloamUIListScreen::OnListItemPressed(UGFxObject* /*_Event*/) {}

void UGloamUIListScreen::OnListItemClick(UGFxObject* /*_Event*/) {}

void UGloamUIListScreen::OnListItemDataChanged(UGFxObject* /*_Event*/) {}

void UGloamUIListScreen::OnSelectionConfirmed(UGFxObject* /*_Event*/) {}

UBOOL UGloamUIListScreen::HasOptionHelp(INT _Index) const {
  if (_Index < 0) return FALSE;
  // A MarkedIndex of 0 or less counts as no mark. With 3, option 3 has no help; with 0, option 0
  // still has it.
  return MarkedIndex <= 0 || _Index != MarkedIndex;
}

// Forms the key from the option's label key plus "_HELP". An id of -1, an option without help or a
// disabled entry leaves the key empty.
void UGloamUIListScreen::UpdateHelpText(INT _OptionId) {
  static const FString HelpSuffix(TEXT("_HELP"));
  if (!Menu) return;
  FString Key;
  if (HasOptionHelp(_OptionId) && IsEntryEnabled(_OptionId)) {
    Key = GetOptionLabelKey(_OptionId);
    if (!Key.IsEmpty()) Key += HelpSuffix;
  }
  // An empty key hides the help field.
  Menu->SetHelpText(Key, TRUE);
}

void UGloamUIListScreen::FillDataProvider(UGFxObject* /*_DataProvider*/) {
  // Each concrete list screen has to override this, because RefreshList calls it on every refresh.
  ReportPureVirtual(TEXT("UGloamUIListScreen::FillDataProvider"), PVS_Error);
}

void UGloamUIListScreen::RegisterListEvents() {
  if (!ListClip) return;
  // The second name of each pair must match a function registered with NATIVE above.
  for (const auto& Event : ListEvents) ListClip->AddEventListener(Event[0], this, FName(Event[1]));
}

void UGloamUIListScreen::UnregisterListEvents() {
  if (!ListClip) return;
  for (const auto& Event : ListEvents) ListClip->RemoveEventListener(Event[0]);
}

// Builds a new provider on each call rather than editing the old one, then settles the selection.
// Nothing happens until both the list clip and the menu exist.
void UGloamUIListScreen::RefreshList() {
  if (!ListClip || !Menu) return;
  DataProvider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
  if (!DataProvider) return;
  // The count of this fill only: a screen that keeps none leaves 0 and the provider is asked.
  EntryCount = 0;
  FillDataProvider(DataProvider);
  ListClip->SetObject(TEXT("dataProvider"), DataProvider);
  // Makes the list take the new provider at once, so that the steps below work on updated rows.
  ListClip->Invoke(TEXT("validateNow"));
  OnListRefreshed();
  const UBOOL bHasElements = EntryCount > 0 || DataProvider->GetInt(TEXT("length")) > 0;
  // The tilt and the particle shift go by the count.
  if (EntryCount <= 0) EntryCount = Max(DataProvider->GetInt(TEXT("length")), DataProvider->GetElementCount());
  if (!bHasElements) {
    // With no rows there is nothing to select, and the id of -1 also hides the help text.
    SetCurrentOption(-1, -1);
    return;
  }
  // A stale index is not clamped: its missing element gives the index itself.
  UGFxObject* Element = DataProvider->GetElementObject(SelectedIndex);
  SetCurrentOption(SelectedIndex, GetOptionId(Element, SelectedIndex));
}

void UGloamUIListScreen::InvalidateDataProvider() {
  if (DataProvider) DataProvider->Invoke(TEXT("invalidate"), TArray<FASValue>{FASValue::Number(0.f)});
  OnDataProviderInvalidated();
}

FVector2D UGloamUIListScreen::GetLeadingPoint() {
  UGFxObject* Item = ListClip ? ListClip->GetObject(TEXT("selectedItem")) : nullptr;
  return PositionOf(Item);
}

void UGloamUIListScreen::OnInputModeChanged() {
  Super::OnInputModeChanged();
  if (ListClip) ListClip->Invoke(TEXT("invalidateRendererSettings"));
}

void UGloamUIListScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  Super::CollectContextActions(_Actions);
  for (INT Group = 0; Group < 3; ++Group) AddContextBarEntries(_Actions, Group);
}

void UGloamUIListScreen::SetScreenData(UObject* _ScreenData) {
  // The data holds just an index, so it serves as the option id too until RefreshList finds the
  // real one.
  if (const UGloamUIMenuScreenData* Data = Cast<UGloamUIMenuScreenData>(_ScreenData))
    SelectedIndex = SelectedOptionId = Data->SelectedIndex;
}

void UGloamUIListScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
  UpdateHelpText(_NewOptionId);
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
  // The list is filled later, in OnDeferredCall, and not while the widget is still being reported.
  QueueDeferredCall(_Widget);
  return TRUE;
}

void UGloamUIListScreen::SyncListSelection() {
  if (!ListClip) return;
  if (GUsingKeyboardMouse) {
    const INT ListIndex = (INT)ListClip->GetFloat(TEXT("selectedIndex"));
    // With keyboard and mouse the list's own selection is adopted if ours is still 0 or below:
    // list 2 and ours 0 give 2, while ours at 3 stays and is written to the list.
    if (ListIndex != -1 && SelectedIndex <= 0) SelectedIndex = ListIndex;
  }
  ListClip->SetInt(TEXT("selectedIndex"), SelectedIndex);
}

void UGloamUIListScreen::OnDeferredCall(UGFxObject* _Widget) {
  // A queued call may outlive its list, for example after ClearMovieObjects, so any widget but the
  // current one is ignored.
  if (!_Widget || _Widget != ListClip) return;
  RefreshList();
  SyncListSelection();
  if (IsLoadedFlag()) Show();
}

void UGloamUIListScreen::OnFocusGained() {
  Super::OnFocusGained();
  if (ListClip) {
    // Listeners go on before the focus and selection are written, so an index change these raise
    // reaches OnSelectedIndexChanged.
    RegisterListEvents();
    ListClip->SetBool(TEXT("focused"), TRUE);
    SyncListSelection();
  }
  UpdateHelpText(SelectedOptionId);
}

void UGloamUIListScreen::OnFocusLost() {
  if (ListClip) {
    // Listeners come off first, so events raised by dropping the focus are no longer handled.
    UnregisterListEvents();
    ListClip->SetBool(TEXT("focused"), FALSE);
  }
  // The id of -1 hides the help text while the screen is not in focus.
  UpdateHelpText(-1);
  Super::OnFocusLost();
}

void UGloamUIListScreen::ClearMovieObjects() {
  ListClip = nullptr;
  DataProvider = nullptr;
  Super::ClearMovieObjects();
}

// -- Displayer screens -----------------------------------------------------------------------------

void UGloamUIListDisplayerScreen::ShowDisplayer() {
  if (!DisplayerClip) return;
  // The object is assigned again after each fill to give the clip the new contents.
  DisplayerClip->SetObject(TEXT("data"), DisplayerData);
  DisplayerClip->SetBool(TEXT("isVisible"), TRUE);
}

void UGloamUIListDisplayerScreen::RefreshList() {
  Super::RefreshList();
  RefreshListRows();
  // If FillDisplayerData returns false the displayer is left as it was.
  if (DisplayerClip && DisplayerData && FillDisplayerData()) ShowDisplayer();
}

void UGloamUIListDisplayerScreen::OnSelectionConfirmed(UGFxObject* /*_Event*/) {
  // Confirming the marked row changes nothing, so the displayer is not filled again.
  if (MarkedIndex == SelectedIndex || !DisplayerClip || !DisplayerData) return;
  if (FillDisplayerData()) ShowDisplayer();
}

UBOOL UGloamUIListDisplayerScreen::OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnCurrentIndexChanged(_OldIndex, _NewIndex);
  // The displayer still shows the previous row's data, so it is hidden until the new row is
  // confirmed. An unchanged index leaves it visible.
  if (_OldIndex != _NewIndex && DisplayerClip) DisplayerClip->SetBool(TEXT("isVisible"), FALSE);
  return bResult;
}

void UGloamUIListDisplayerScreen::BindClips() {
  // The data first: the base's first refresh may already show the displayer.
  DisplayerData = CreateMovieObject(TEXT("Object"));
  DisplayerClip = GetScreenClip(TEXT("displayer_mc"));
  Super::BindClips();
}

void UGloamUIListDisplayerScreen::ClearMovieObjects() {
  DisplayerClip = nullptr;
  DisplayerData = nullptr;
  Super::ClearMovieObjects();
}

void UGloamUIListDisplayerScreen::InvalidateRendererSettings() {
  if (ListClip) ListClip->Invoke(TEXT("invalidateRendererSettings"));
}

// -- Root screens with sub-screens beside the list -------------------------------------------------

UGloamUIJournalMSTransitionSettings* UGloamUIMainScreenWithSubList::GetSlideSettings() const {
  // Gives null when the settings are of another class; the transitions then play without a slide.
  return Cast<UGloamUIJournalMSTransitionSettings>(TransitionSettings);
}

void UGloamUIMainScreenWithSubList::HighlightItem(UBOOL _bHighlighted, INT _Index) {
  if (ListClip) ListClip->Invoke(TEXT("highlightItem"), TArray<FASValue>{FASValue::Number((FLOAT)_Index), FASValue::Boolean(_bHighlighted)});
}

// Takes the place of the base version and also records the list's width and position, which both
// transitions and GetLeadingPoint depend on.
void UGloamUIMainScreenWithSubList::OnDeferredCall(UGFxObject* _Widget) {
  if (!_Widget || _Widget != ListClip) return;
  RefreshList();
  ListClip->SetInt(TEXT("selectedIndex"), SelectedIndex);
  ListWidth = ListClip->GetFloat(TEXT("width"));
  ListX = ListClip->GetDisplayX();
  ListY = ListClip->GetDisplayY();
  // While a sub-screen is active, the row that leads to it stays highlighted.
  if (ParentManager && ParentManager->GetActiveScreen() != this) HighlightItem(TRUE, SelectedIndex);
  if (IsLoadedFlag()) Show();
}

void UGloamUIMainScreenWithSubList::OnInputModeChanged() {
  Super::OnInputModeChanged();
  if (ListClip) ListClip->Invoke(TEXT("invalidateHighlightedItem"));
}

void UGloamUIMainScreenWithSubList::OnFocusGained() {
  // The highlight stands for an open sub-screen, so it goes when the list itself is in focus
  // again.
  if (ListClip) HighlightItem(FALSE, SelectedIndex);
  Super::OnFocusGained();
}

UBOOL UGloamUIMainScreenWithSubList::OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnCurrentIndexChanged(_OldIndex, _NewIndex);
  if (ListClip) HighlightItem(FALSE, _OldIndex);
  return bResult;
}

void UGloamUIMainScreenWithSubList::OnListItemPressed(UGFxObject* /*_Event*/) {
  // The row is highlighted only if a sub-screen really opened.
  if (OpenSubScreen(SelectedOptionId)) HighlightItem(TRUE, SelectedIndex);
}

FVector2D UGloamUIMainScreenWithSubList::GetLeadingPoint() {
  // With no sub-screen open, the point is the selected item's position moved by the list's own.
  if (Screens.Num() == 0) return Super::GetLeadingPoint() + FVector2D(ListX, ListY);
  const UGloamUIJournalMSTransitionSettings* Settings = GetSlideSettings();
  auto* Leading = dynamic_cast<UGloamUIScreenLeadingToAnotherOneInterface*>(GetActiveScreen());
  if (!Settings || !Leading || GetActiveScreen() == this) return FVector2D(0.f, 0.f);
  // One spacing is added per open screen: with ListX 100, a spacing of 20 and two screens, X moves
  // by 140.
  return Leading->GetLeadingPoint() + FVector2D(ListX + (FLOAT)Screens.Num() * Settings->ScreenSpacing, ListY);
}

void UGloamUIMainScreenWithSubList::TakeContextBarContent(UGFxObject* _ContentClip, UBOOL _bUpdate) {
  UGFxObject* Content = _ContentClip ? _ContentClip->GetObject(TEXT("contextBarContent")) : nullptr;
  // Missing or empty content leaves the bar as it is instead of clearing it.
  if (!Content || Content->GetFloat(TEXT("length")) <= 0.f) return;
  UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr;
  if (!Bar) return;
  Bar->SetContextBarContent(Content);
  if (_bUpdate) Bar->Invoke(TEXT("update"));
}

void UGloamUIMainScreenWithSubList::SlideContent(const FVector2D& _Target, FLOAT _Duration, BYTE _TweenType,
                                                 UGloamUIScreenAnimation* _Animation) {
  const FVector2D Current = GetContentPosition();
  // The particles move by the same distance as the content, so the shift is taken before the
  // content position changes.
  ShiftMenuParticles(FVector2D(_Target.X - Current.X, _Target.Y - Current.Y), _Duration);
  if (bLoadAllScreens) {
    // When all screens are loaded together the content jumps to its place without a tween.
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

// Places a newly opened screen to the right of the one before it, then slides the content so that
// it takes that one's place. When LeavingScreen is set, the player is going back: just the context
// bar is updated here, and PlayHideTransition does the slide.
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
      // With the previous screen at X 500, width 300 and a spacing of 20, the new one goes to 820
      // and Delta.X is -320.
      FVector2D P(Q.X + Width + Settings->ScreenSpacing, Q.Y);
      // Lines the new screen up with the row that opened it.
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
        // An item directly inside the list's container has a position relative to the list, so the
        // list's position is added.
        if (ItemParent && Container && ItemParent->GetValue() == Container->GetValue()) Q = Q + PositionOf(ListClip);
      }
      // The first sub-screen starts past the list's right edge. With ListX 100, ListWidth 400 and
      // a spacing of 20, X0 is 520 and Delta.X is -420, which brings it to where the list was.
      const FLOAT X0 = ListWidth + ListX + Settings->ScreenSpacing;
      PlaceAt(RootClip, FVector2D(X0, Q.Y));
      Delta = FVector2D(ListX - X0, ListY - Q.Y);
    }
    if (Delta.X != 0.f || Delta.Y != 0.f) {
      const FVector2D C = GetContentPosition();
      // The deeper the level, the larger the extra shift. With Index 1, LevelShift 10, content at
      // -420, Delta.X -320 and a scale of 1, the target is -730.
      const FVector2D Target(((FLOAT)Index * Settings->LevelShift + C.X + Delta.X) * Settings->SlideScale, C.Y + Delta.Y);
      SlideContent(Target, Settings->IntroDuration, Settings->IntroTweenType, Animation);
    }
  }
  TakeContextBarContent(_Screen->ContentClip, !bLoadAllScreens);
  if (Animation && Animation->Children.Num() > 0) AddTransitionAnimation(Animation);
}

// Plays the outro of a screen that is covered or closed. On closing, it also slides the content
// back by the distance the opening added.
void UGloamUIMainScreenWithSubList::PlayHideTransition(UGloamUIMenuScreen* _Screen) {
  if (!_Screen) return;
  const UBOOL bPush = LeavingScreen == nullptr;
  // A covered screen stays visible unless the settings ask for it to be unloaded.
  if (bPush && TransitionSettings && !TransitionSettings->bUnloadCoveredScreens) return;
  auto* Animation = ConstructObject<UGloamUIScreenAnimation>(UGloamUIScreenAnimation::StaticClass(), this);
  Animation->ScreenMode = UGloamUIScreenAnimation::SCREENANIM_Outro;
  Animation->Screen = _Screen;
  if (Menu) Animation->AddChild(Menu->CreateTimelineAnimation(TEXT("_Outro"), TEXT("onOutroFinished_CPP"), _Screen->ContentClip));
  const UGloamUIJournalMSTransitionSettings* Settings = GetSlideSettings();
  // No slide back is needed when the whole menu is closing.
  if (!bPush && Settings && !(Menu && Menu->IsClosing())) {
    FVector2D Delta(0.f, 0.f);
    INT Level = 0;
    if (UGloamUIMenuScreen* Top = GetTopScreen()) {
      Delta = LeavingScreen->GetContainerPosition() - Top->GetContainerPosition();
      // One above the top screen's index is the level the leaving screen had, so the same
      // LevelShift is taken off again.
      Level = FindScreenIndex(Top) + 1;
    } else {
      const FVector2D P = PositionOf(RootClip);
      // Reverses the first sub-screen's offset: 520 - 100 gives 420 against the -420 used on
      // opening.
      Delta = FVector2D(P.X - ListX, P.Y - ListY);
      // No sub-screen is left, so the bar returns to the root screen's own content.
      TakeContextBarContent(ContentClip, TRUE);
    }
    if (Delta.X != 0.f || Delta.Y != 0.f) {
      // A scale of 0 would divide by zero: it stands for no scaling.
      const FLOAT Scale = Settings->SlideScale != 0.f ? Settings->SlideScale : 1.f;
      const FVector2D C = GetContentPosition();
      // Undoes the opening example at a scale of 1: content at -730 with Delta.X 320 and Level 1
      // gives -410 - 10 = -420, the position before the slide.
      const FVector2D Target((C.X + Delta.X) / Scale - (FLOAT)Level * Settings->LevelShift, C.Y + Delta.Y);
      SlideContent(Target, Settings->OutroDuration, Settings->OutroTweenType, Animation);
    }
  }
  // Added even without a slide, since the outro timeline has to play in either case.
  AddTransitionAnimation(Animation);
}
