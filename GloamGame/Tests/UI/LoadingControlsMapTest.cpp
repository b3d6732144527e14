// The loading movies' controls map: which text field each binding names, and the labels it writes.
#include "ActionKeysCache.h"
#include "GFxMovie.h"
#include "LoadingControlsMap.h"
#include "UnStringConv.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how one binding piece becomes a text field name, then runs InitControlScheme on movies
// built by hand. The fixture's movie offers a Controls_XBOX symbol and an empty holder clip;
// InitControlScheme puts the picture in the holder as controlsMap_mc and writes labels from the
// rows in FActionKeysCache. The cache and GUsingKeyboardMouse outlive a test, so the fixture saves
// and restores both. They must be set before InitControlScheme is called, since they decide what
// it writes.
TEST(LoadingControlsMapTest, APieceNamesTheOtherControlOfALeftStickPairElseItselfWhole) {
  struct FCase {
    const char* Piece;
    const char* Field;
  } const Cases[] = {
      {" A_Button ", "A_Button"},
      {"LEFT_JOYSTICK&&X_Button", "X_Button"},
      {"X_Button && left_joystick", "X_Button"},
      {"LeftStick&&Y_Button", "Y_Button"},
      {"LEFT_JOYSTICK&&LEFT_JOYSTICK", "LEFT_JOYSTICK&&LEFT_JOYSTICK"},
      {"A_Button&&B_Button", "A_Button&&B_Button"},
      {"LEFT_JOYSTICK&&A_Button&&B_Button", "LEFT_JOYSTICK&&A_Button&&B_Button"},
      {"&&Y_Button", "&&Y_Button"},
  };
  // The stick is found on either side and in either case. Two sticks, no stick or three parts
  // leave the piece whole.
  for (const FCase& Case : Cases) EXPECT_EQ(GetControlsMapFieldName(FString(Case.Piece)), FString(Case.Field)) << Case.Piece;
}

class LoadingControlsMapMovieTest : public testing::Test {
protected:
  void SetUp() override {
    Saved = FActionKeysCache::GetEntries();
    SavedKeyboard = GUsingKeyboardMouse;
    FGFxSymbol Pad;
    Pad.Clips = {L"A_Button", L"X_Button", L"Y_Button", L"LEFT_JOYSTICK", L"F"};
    Movie.AddSymbol(L"Controls_XBOX", Pad);
    // Only the holder is built here, so a controlsMap_mc found later was put there by
    // InitControlScheme.
    Movie.BuildClips({L"root1", L"root1.controlsHolder_mc"}, Movie.GetStage());
  }
  void TearDown() override {
    FActionKeysCache::Replace(Saved);
    GUsingKeyboardMouse = SavedKeyboard;
  }
  static FActionKeysEntry Row(const char* _Action, const char* _Pad, const char* _Keyboard) {
    FActionKeysEntry Entry;
    Entry.mAction = _Action;
    Entry.mGamePadText = _Pad;
    Entry.mKeyboardText = _Keyboard;
    return Entry;
  }
  std::string Field(const wchar_t* _Name) {
    FGFxDisplayObject* Map = Movie.GetVariable(L"root1.controlsHolder_mc.controlsMap_mc");
    FGFxDisplayObject* Text = Map ? Map->GetChild(_Name) : nullptr;
    return Text ? std::string(*appFromWide(Text->GetText())) : "<none>";
  }

  FGFxMovie Movie;
  TArray<FActionKeysEntry> Saved;
  INT SavedKeyboard = 0;
};

TEST_F(LoadingControlsMapMovieTest, EachControlListsItsActionsInTableOrder) {
  // Jump's "||" gives two pieces, so it labels both A_Button and X_Button. Dash's pair also yields
  // X_Button and, being the later row, follows Jump there.
  FActionKeysCache::Replace({Row("Jump", "A_Button||X_Button", "F"), Row("Dash", "LEFT_JOYSTICK&&X_Button", "G"),
                             Row("Combo", "LEFT_JOYSTICK&&A_Button&&Y_Button", ""), Row("Nothing", "", "")});
  GUsingKeyboardMouse = 0;
  FGFxCallRecorder Recorder;
  InitControlScheme(Movie);
  EXPECT_EQ(Field(L"A_Button"), "?Jump");
  EXPECT_EQ(Field(L"X_Button"), "?Jump / ?Dash");
  EXPECT_EQ(Field(L"Y_Button"), "") << "a three-part combination names no field";
  EXPECT_EQ(Field(L"LEFT_JOYSTICK"), "");
  FGFxDisplayObject* Map = Movie.GetVariable(L"root1.controlsHolder_mc.controlsMap_mc");
  ASSERT_NE(Map, nullptr);
  ASSERT_FALSE(Map->GetCalls().empty());
  // The reset has to come first; after the labels it could wipe them.
  EXPECT_EQ(Map->GetCalls()[0].Member, L"resetAllTextFields");
  EXPECT_TRUE(Map->GetChild(L"X_Button")->IsVisible());

  // With the keyboard in use its texts name the fields of the same picture.
  FGFxMovie KeyboardMovie;
  FGFxSymbol Pad;
  Pad.Clips = {L"F", L"G"};
  KeyboardMovie.AddSymbol(L"Controls_XBOX", Pad);
  KeyboardMovie.BuildClips({L"root1", L"root1.controlsHolder_mc"}, KeyboardMovie.GetStage());
  GUsingKeyboardMouse = 1;
  // The cache still holds the rows set above, so Jump's keyboard text F now picks the field.
  InitControlScheme(KeyboardMovie);
  FGFxDisplayObject* F = KeyboardMovie.GetVariable(L"root1.controlsHolder_mc.controlsMap_mc.F");
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(std::string(*appFromWide(F->GetText())), "?Jump");

  // A movie without the holder gets nothing.
  FGFxMovie Bare;
  InitControlScheme(Bare);
  EXPECT_EQ(Bare.GetStage().NumChildren(), 0);
}

}  // namespace
