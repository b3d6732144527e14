// The lock-pick HUD's tumbler row: what it is told before its widget is bound is built once the
// widget is, a rebuild keeps what is done, indices outside the row are only kept, and its clean-up
// takes the row out of the widget and forgets it.
#include "GFxMovie.h"
#include "GloamUILockpick.h"
#include "UnGFxObjects.h"
#include "UnObject.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tests the tumbler row by calling the lock-pick widget directly and looking up the resulting
// clips by path in the movie. SetUp registers the tumbler symbols and builds only the widget's
// clip and its cursor; the holder and the tumblers in it are made by the widget. The widget starts
// unbound, so a test chooses whether SetTumblers and the marks come before or after Bind. Tumbler
// and Label then show what was really built, apart from what the widget remembers.
class GloamUILockpickTest : public testing::Test {
protected:
  void SetUp() override {
    Player = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Player->Start(TEXT("Test.HUD")));
    FGFxMovie& Movie = *Player->GetMovie();
    FGFxSymbol Tumbler;
    Tumbler.TotalFrames = 12;
    Tumbler.Labels = {{L"_Normal", 1, 4, L""}, {L"_Selected", 5, 4, L""}, {L"_Completed", 9, 4, L""}};
    // The layout test relies on this width: neighbouring tumblers stand 30 plus the widget's
    // spacing apart.
    Tumbler.Members = {{L"width", 30.f}};
    // Fail is registered only after this symbol, which works because no tumbler is built until a
    // test binds the widget.
    Tumbler.Clips = {L"fail_mc:Fail"};
    Movie.AddSymbol(L"Tumbler", Tumbler);
    FGFxSymbol Fail;
    Fail.Labels = {{L"_Failed", 1, 1, L""}};
    Movie.AddSymbol(L"Fail", Fail);
    Movie.BuildClips({L"Lockpick_mc", L"Lockpick_mc.cursor_mc"}, Movie.GetStage());
    ClipObject = Player->Wrap(Movie.GetVariable(L"Lockpick_mc"));
    Widget = ConstructObject<UGloamUILockpick>(UObject::GetTransientPackage());
  }

  FGFxDisplayObject* Tumbler(INT _Index) const {
    return Player->GetMovie()->GetVariable(L"Lockpick_mc.tumblerHolder_mc.tumble_" + std::to_wstring(_Index));
  }
  // A missing tumbler gives a text that matches no label, so a comparison fails readably instead
  // of following a null pointer.
  std::wstring Label(INT _Index) const { return Tumbler(_Index) ? Tumbler(_Index)->GetCurrentLabel() : L"(none)"; }
  // ASSERT_TRUE returns only from this helper, not from the test that calls it.
  void Bind() { ASSERT_TRUE(Widget->OnContentLoaded(FName(TEXT("Lockpick_mc")), ClipObject)); }

  UGFxMoviePlayer* Player = nullptr;
  UGFxObject* ClipObject = nullptr;
  UGloamUILockpick* Widget = nullptr;
};

TEST_F(GloamUILockpickTest, BeforeItsWidgetTheRowIsOnlySizedAndTheFirstBindingBuildsItWithWhatIsDone) {
  // A clip with another name is refused, which leaves the widget unbound for the steps that
  // follow.
  EXPECT_FALSE(Widget->OnContentLoaded(FName(TEXT("Stamina_mc")), ClipObject));
  Widget->SetTumblers(0, 3);
  Widget->MarkTumblerCompleted(0);
  Widget->SelectTumbler(1);
  EXPECT_EQ(Widget->GetTumblerCount(), 3);
  EXPECT_EQ(Widget->mTumblerHolder, nullptr);
  EXPECT_EQ(Widget->GetTumblerClip(0), nullptr);
  EXPECT_EQ(Tumbler(0), nullptr);

  Bind();
  // This compares pointers, so asking for the same clip twice must give the same wrapper.
  EXPECT_EQ(Widget->mCursor, ClipObject->GetObject(TEXT("cursor_mc")));
  EXPECT_EQ(Label(0), L"_Completed");
  EXPECT_FALSE(Tumbler(0)->IsPlaying()) << "a done tumbler stops at its label";
  EXPECT_EQ(Label(1), L"_Selected");
  EXPECT_EQ(Label(2), L"_Normal");
  EXPECT_EQ(Tumbler(3), nullptr);
  // Laid out by the tumblers' widths and the gap between them.
  const FLOAT Step = 30.f + (FLOAT)Widget->mSpacing;
  EXPECT_FLOAT_EQ(Tumbler(1)->GetX(), Step);
  EXPECT_FLOAT_EQ(Tumbler(2)->GetX(), 2.f * Step);
}

TEST_F(GloamUILockpickTest, ARebuildKeepsTheDoneTumblersAndAnIndexOutsideTheRowIsOnlyKept) {
  Bind();
  Widget->SetTumblers(1, 3);
  // Tumbler 0 is both selected and completed, so the label checked below shows that completion
  // outlasts losing the selection.
  Widget->SelectTumbler(0);
  Widget->MarkTumblerCompleted(0);
  Widget->PlayPinFailed(1);
  EXPECT_EQ(Player->GetMovie()->GetVariable(L"Lockpick_mc.tumblerHolder_mc.tumble_1.fail_mc")->GetCurrentLabel(), L"_Failed");

  // No tumbler has index 7, yet it becomes the current one, and tumbler 1 stays normal.
  Widget->SelectTumbler(7);
  EXPECT_EQ(Widget->mCurrentTumbler, 7);
  EXPECT_EQ(Label(0), L"_Completed");
  EXPECT_EQ(Label(1), L"_Normal");
  // For a row of three these are one below the start, one past the end and one far outside.
  for (const INT Index : {-1, 3, 7}) Widget->MarkTumblerCompleted(Index);
  EXPECT_FALSE(Widget->IsTumblerCompleted(1) || Widget->IsTumblerCompleted(2));

  Widget->SelectTumbler(1);
  // Loading the same clip again builds the row anew, so the labels below can only come from the
  // state the widget kept.
  Widget->OnContentLoaded(FName(TEXT("Lockpick_mc")), ClipObject);
  EXPECT_EQ(Label(0), L"_Completed");
  EXPECT_EQ(Label(1), L"_Selected");
  EXPECT_EQ(Label(2), L"_Normal");
}

TEST_F(GloamUILockpickTest, CleaningTakesTheRowOutOfTheWidgetAndKeepsTheWidget) {
  // Never built: only the entries and the current tumbler go.
  Widget->SetTumblers(0, 2);
  // A selection other than 0 is needed for the reset by Clean to show.
  Widget->SelectTumbler(1);
  Widget->Clean();
  EXPECT_EQ(Widget->GetTumblerCount(), 0);
  EXPECT_EQ(Widget->mCurrentTumbler, 0);
  EXPECT_EQ(Widget->mClip, nullptr);

  Bind();
  Widget->SetTumblers(0, 2);
  ASSERT_TRUE(Tumbler(1));
  // Clean sets the member to null, so the wrapper is kept here to check afterwards that it no
  // longer names a clip.
  UGFxObject* Holder = Widget->mTumblerHolder;
  Widget->Clean();
  EXPECT_EQ(Player->GetMovie()->GetVariable(L"Lockpick_mc.tumblerHolder_mc"), nullptr);
  EXPECT_FALSE(Holder->IsValid());
  EXPECT_EQ(Widget->mTumblerHolder, nullptr);
  EXPECT_EQ(Widget->GetTumblerCount(), 0);
  // Unlike the row, the binding survives Clean, so the next SetTumblers builds at once without
  // another load.
  EXPECT_EQ(Widget->mClip, ClipObject);
  EXPECT_TRUE(Widget->mCursor);
  // The next lock builds a new row in the same widget.
  Widget->SetTumblers(0, 1);
  EXPECT_EQ(Label(0), L"_Selected") << "the current tumbler is the first again";
  EXPECT_EQ(Tumbler(1), nullptr);
}

}  // namespace
