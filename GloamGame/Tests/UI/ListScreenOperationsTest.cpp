// The list screens' shared operations: what a refresh reports to the selection handlers, how an
// element's option id is read, the help line of the selected option, the redraw on a change of
// input device, and the displayer's binding.
#include "GFxMovie.h"
#include "GloamUIDialogManager.h"
#include "Menus/GloamUIListScreen.h"
#include "Menus/GloamUIMenu.h"
#include "MenuTestSupport.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Lists what its test hands it and records what the selection handlers hear.
class UListOpsTestScreen : public UGloamUIListDisplayerScreen {
  DECLARE_CLASS(UListOpsTestScreen, UGloamUIListDisplayerScreen, 0, ListScreenOperationsTests)

public:
  // Each element's "optionID" (no member for an undefined value), and whether the fill keeps
  // the count.
  std::vector<FASValue> Ids;
  UBOOL bKeepCount = FALSE;
  // Each pair is (old, new), in the order in which the handler was called.
  std::vector<std::pair<INT, INT>> IndexChanges;
  std::vector<std::pair<INT, INT>> OptionChanges;
  INT Refreshes = 0;

  // Element N takes its id from Ids[N], so a test sets both the number of elements and their ids
  // through that one vector.
  void FillDataProvider(UGFxObject* _Provider) override {
    for (INT Index = 0; Index < (INT)Ids.size(); ++Index) {
      UGFxObject* Element = CreateMovieObject(TEXT("Object"));
      // A default FASValue is the undefined one. Skipping the Set leaves the member out
      // altogether, which is the case of an element without an id.
      if (Ids[Index].Type != FASValue().Type) Element->Set(TEXT("optionID"), Ids[Index]);
      _Provider->SetElementObject(Index, Element);
    }
    if (bKeepCount) EntryCount = (INT)Ids.size();
  }
  // Option 2 is the one without a label, so that the help line can be tested with an empty key;
  // others get keys such as Option1.
  FString GetOptionLabelKey(INT _OptionId) const override { return _OptionId == 2 ? FString() : FString::Printf(TEXT("Option%d"), _OptionId); }
  UBOOL OnCurrentIndexChanged(INT _Old, INT _New) override {
    // The change is recorded before the base runs, so a further change set off by the base would
    // come later in the list. The base's answer is passed on unchanged.
    IndexChanges.emplace_back(_Old, _New);
    return Super::OnCurrentIndexChanged(_Old, _New);
  }
  void OnCurrentOptionChanged(INT _Old, INT _New) override {
    OptionChanges.emplace_back(_Old, _New);
    Super::OnCurrentOptionChanged(_Old, _New);
  }
  void OnListRefreshed() override { ++Refreshes; }
};
IMPLEMENT_CLASS(UListOpsTestScreen) {}

namespace {

class ListScreenOperationsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The package name is the one given in DECLARE_CLASS, and the registration comes before the
    // test screen is constructed below.
    UObject::StaticRegisterNativePackage(TEXT("ListScreenOperationsTests"), [](FNativePackageContents& P) { P.Class<UListOpsTestScreen>(); });
    // The device test overwrites both globals, so they are saved here and put back in TearDown to
    // keep tests independent of each other.
    SavedKeyboardMouse = GUsingKeyboardMouse;
    SavedChanged = bInputDeviceChanged;
    Menu = ConstructObject<UGloamUIMenu>(UGloamUIMenu::StaticClass());
    Movie = StartMenuMovie(Menu);
    // The order matters from here: the movie must exist before the menu is initialised with it,
    // and the root clip must be found before the help field can be looked up in it.
    Menu->Initialize(Movie);
    Menu->mRootClip = Movie->GetVariableObject(TEXT("menu_mc"));
    Menu->mHelpFieldClip = Menu->mRootClip->GetObject(TEXT("helpFieldTxt_mc"));
    Screen = ConstructObject<UListOpsTestScreen>(Menu);
    Screen->Menu = Menu;
    // A plain movie object stands in for the list clip, so the tests can read back what the screen
    // sets and calls on it.
    Screen->ListClip = Menu->CreateMovieObject(TEXT("Object"));
  }
  void TearDown() override {
    GUsingKeyboardMouse = SavedKeyboardMouse;
    bInputDeviceChanged = SavedChanged;
    // Unlike the two input globals this one is not saved; it is simply reset to closed after each
    // test.
    GMenuIsOpen = FALSE;
  }
  FString HelpText() const {
    UGFxObject* Field = Menu->mHelpFieldClip ? Menu->mHelpFieldClip->GetObject(TEXT("textField")) : nullptr;
    // The marker text keeps a missing field apart from one that is there but empty.
    return Field ? Field->GetText() : FString(TEXT("<no field>"));
  }
  UBOOL HelpShown() const { return Menu->mHelpFieldClip && Menu->mHelpFieldClip->GetVisible(); }
  // Counts the ActionScript calls recorded on the object under that method name; other recorded
  // operations are passed over. The object must not be null.
  INT CountInvokes(UGFxObject* _Object, const wchar_t* _Method) const {
    INT Count = 0;
    for (const FGFxDisplayObject::FCall& Call : _Object->GetValue()->GetCalls())
      if (Call.Operation == L"Invoke" && Call.Member == _Method) ++Count;
    return Count;
  }

  INT SavedKeyboardMouse = 0;
  INT SavedChanged = 0;
  UGloamUIMenu* Menu = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
  UListOpsTestScreen* Screen = nullptr;
};

TEST_F(ListScreenOperationsTest, AnEmptyFillReportsNoSelectionAndAFullOneTheCurrentElementsId) {
  // Setting the field directly calls no handler, so the change from 1 to -1 checked below can only
  // come from the refresh.
  Screen->SelectedIndex = 1;
  Screen->RefreshList();
  // Stops the test here if nothing was reported, since back() on an empty vector is undefined
  // behaviour.
  ASSERT_FALSE(Screen->IndexChanges.empty());
  EXPECT_EQ(Screen->IndexChanges.back(), std::make_pair(1, -1));
  EXPECT_EQ(Screen->OptionChanges.back().second, -1);
  EXPECT_EQ(Screen->SelectedOptionId, -1);
  EXPECT_EQ(Screen->Refreshes, 1) << "the hook runs before the selection is read back";
  EXPECT_EQ(Screen->ListClip->GetObject(TEXT("dataProvider")), Screen->DataProvider);

  // With elements, the count kept or not: the element at the current index gives the id.
  for (const UBOOL bKeep : {FALSE, TRUE}) {
    // The ids start at 10 so that they cannot be mistaken for positions: at index 2 the answer
    // must be 12, while a fallback would give 2.
    Screen->Ids = {FASValue::Integer(10), FASValue::Integer(11), FASValue::Integer(12)};
    Screen->bKeepCount = bKeep;
    Screen->SelectedIndex = 2;
    Screen->RefreshList();
    EXPECT_EQ(Screen->SelectedIndex, 2) << bKeep;
    EXPECT_EQ(Screen->SelectedOptionId, 12) << bKeep;
  }
  // A stale index is not clamped: no element, so its own position.
  Screen->SelectedIndex = 5;
  Screen->RefreshList();
  EXPECT_EQ(Screen->SelectedIndex, 5);
  EXPECT_EQ(Screen->SelectedOptionId, 5);
}

TEST_F(ListScreenOperationsTest, AnOptionIdThatIsNoNumberFallsBackToThePosition) {
  // The tested id always sits at position 1, so an expected 1 means the fallback was used. The
  // string "9" is not converted to a number, while the float 3.0 is accepted as 3.
  const struct {
    FASValue Id;
    INT Expected;
  } Cases[] = {
      {FASValue::Integer(7), 7},
      {FASValue::Number(3.f), 3},
      {FASValue::String(TEXT("9")), 1},
      {FASValue(), 1},
  };
  for (const auto& Case : Cases) {
    Screen->Ids = {FASValue::Integer(0), Case.Id};
    // Each case starts from index 0, so that the event below is a real change from 0 to 1.
    Screen->SelectedIndex = 0;
    Screen->RefreshList();
    // The event carries the new index and the element itself; the element is taken from the
    // provider the refresh has just filled, so its id is the one under test.
    UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
    Event->SetInt(TEXT("index"), 1);
    Event->SetObject(TEXT("itemData"), Screen->DataProvider->GetElementObject(1));
    Screen->OnSelectedIndexChanged(Event);
    EXPECT_EQ(Screen->SelectedIndex, 1);
    EXPECT_EQ(Screen->SelectedOptionId, Case.Expected);
  }
  // No element object: the default.
  EXPECT_EQ(Screen->GetOptionId(nullptr, 4), 4);
  Screen->OnSelectedIndexChanged(nullptr);
  EXPECT_EQ(Screen->SelectedIndex, 1) << "a null event is ignored";
}

TEST_F(ListScreenOperationsTest, TheHelpLineIsTheLabelKeysHelpTextAndHiddenWithoutKeyOrSelection) {
  Screen->UpdateHelpText(1);
  EXPECT_TRUE(HelpShown());
  // The help key is the label key with _HELP appended, here Option1_HELP, and the menu translates
  // it.
  EXPECT_EQ(HelpText(), Menu->Translate(TEXT("Option1_HELP")));
  Screen->UpdateHelpText(2);
  EXPECT_FALSE(HelpShown()) << "an empty label key";
  // Shows the line again first; otherwise it would still be hidden from option 2 and the next
  // check would prove nothing.
  Screen->UpdateHelpText(1);
  Screen->UpdateHelpText(-1);
  EXPECT_FALSE(HelpShown()) << "no selection";
  // Option 3 has a label key of its own, Option3, so here it is the match with MarkedIndex that
  // keeps the line hidden.
  Screen->MarkedIndex = 3;
  Screen->UpdateHelpText(3);
  EXPECT_FALSE(HelpShown()) << "the excluded option";
}

TEST_F(ListScreenOperationsTest, ADeviceChangeRedrawsTheListsRenderersOnce) {
  FGFxCallRecorder Recorder;
  // Both globals are pinned before the first update, so the check for 0 calls does not depend on
  // the state an earlier test or the menu's start left behind.
  GUsingKeyboardMouse = 0;
  bInputDeviceChanged = 0;
  Screen->UpdateScreen(0.f);
  EXPECT_EQ(CountInvokes(Screen->ListClip, L"invalidateRendererSettings"), 0);
  GUsingKeyboardMouse = 1;
  bInputDeviceChanged = 1;
  Screen->UpdateScreen(0.f);
  // The count covers both updates: none from the first and exactly one from the second.
  EXPECT_EQ(CountInvokes(Screen->ListClip, L"invalidateRendererSettings"), 1);
  // Without a list only the base runs.
  Screen->ListClip = nullptr;
  // There is nothing to compare here: the call passes if it gets through without using the missing
  // list clip.
  Screen->OnInputModeChanged();
}

TEST_F(ListScreenOperationsTest, TheDisplayerBindsItsClipAndAFreshDataObject) {
  UGFxObject* Content = Menu->CreateMovieObject(TEXT("Object"));
  UGFxObject* Displayer = Menu->CreateMovieObject(TEXT("Object"));
  // BindClips finds the displayer by this member name on the content clip, so both must be in
  // place before it is called.
  Content->SetObject(TEXT("displayer_mc"), Displayer);
  Screen->ContentClip = Content;
  Screen->BindClips();
  EXPECT_EQ(Screen->DisplayerClip, Displayer);
  ASSERT_TRUE(Screen->DisplayerData);
  // The base fills nothing: a refresh leaves the displayer hidden.
  Screen->Ids = {FASValue::Integer(0)};
  Screen->RefreshList();
  EXPECT_FALSE(Displayer->GetBool(TEXT("isVisible")));
  // Showing hands the data object to the clip and makes it visible; the refresh before did not do
  // this because the base had nothing to show.
  Screen->ShowDisplayer();
  EXPECT_EQ(Displayer->GetObject(TEXT("data")), Screen->DisplayerData);
  EXPECT_TRUE(Displayer->GetBool(TEXT("isVisible")));
  Screen->ClearMovieObjects();
  // The four references are joined with "or", so a single one left set after the clearing fails
  // the check.
  EXPECT_FALSE(Screen->DisplayerClip || Screen->DisplayerData || Screen->ListClip || Screen->DataProvider);
}

}  // namespace
