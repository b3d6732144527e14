// The lock-pick HUD: what it is told before its clip is bound shows once the clip is, the pins
// follow the tumblers' states, and indices outside the lock touch nothing.
#include "GFxMovie.h"
#include "GloamUILockpick.h"
#include "UnGFxObjects.h"
#include "UnObject.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

class GloamUILockpickTest : public testing::Test {
protected:
  void SetUp() override {
    Player = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Player->Start(TEXT("Test.HUD")));
    FGFxDisplayObject* Clip = Player->GetMovie()->GetStage().AddChild(L"Lockpick_mc");
    Clip->AddChild(L"cursor_mc");
    ClipObject = Player->Wrap(Clip);
    Widget = ConstructObject<UGloamUILockpick>(UObject::GetTransientPackage());
  }

  FGFxDisplayObject* Pin(INT _Index) const {
    return Player->GetMovie()->GetVariable(L"Lockpick_mc.pins_mc.pin" + std::to_wstring(_Index) + L"_mc");
  }
  std::wstring PinLabel(INT _Index) const { return Pin(_Index) ? Pin(_Index)->GetCurrentLabel() : L"(no pin)"; }

  UGFxMoviePlayer* Player = nullptr;
  UGFxObject* ClipObject = nullptr;
  UGloamUILockpick* Widget = nullptr;
};

TEST_F(GloamUILockpickTest, WhatItWasToldBeforeItsClipShowsOnceTheClipIsBound) {
  Widget->SetupTumblers(0, 3);
  Widget->SetCurrentTumbler(1);
  Widget->MarkPinCompleted(0);
  Widget->SetPinSpotAlpha(1, 0.5f);
  Widget->WidgetInitialized(ClipObject);

  EXPECT_FLOAT_EQ(ClipObject->GetFloat(TEXT("alpha")), 1.f);
  EXPECT_EQ(PinLabel(0), L"_Completed");
  EXPECT_EQ(PinLabel(1), L"_Selected");
  EXPECT_EQ(PinLabel(2), L"_Locked");
  EXPECT_EQ(Pin(3), nullptr);
  EXPECT_FLOAT_EQ(Pin(1)->FindPath(L"sweetspot_mc")->GetFloat(L"alpha"), 0.5f);
  EXPECT_FLOAT_EQ(Player->GetMovie()->GetVariable(L"Lockpick_mc.cursor_mc")->GetX(), UGloamUILockpick::PinSpacing);
}

TEST_F(GloamUILockpickTest, TheSelectionMovesOnAndASetPinStaysCompleted) {
  Widget->WidgetInitialized(ClipObject);
  Widget->SetupTumblers(0, 3);
  Widget->SetCurrentTumbler(0);
  // As the picking sets a tumbler: completed while still selected, then the next one selected.
  Widget->MarkPinCompleted(0);
  EXPECT_EQ(PinLabel(0), L"_Selected");
  Widget->SetCurrentTumbler(1);
  EXPECT_EQ(PinLabel(0), L"_Completed");
  EXPECT_EQ(PinLabel(1), L"_Selected");
  EXPECT_TRUE(Widget->IsTumblerCompleted(0));

  Widget->PlayPinFailed(1);
  EXPECT_EQ(Pin(1)->FindPath(L"fail_mc")->GetCurrentLabel(), L"_Failed");
  EXPECT_EQ(Widget->mFailures(1), 1);
}

TEST_F(GloamUILockpickTest, IndicesOutsideTheLockTouchNothing) {
  Widget->WidgetInitialized(ClipObject);
  Widget->SetupTumblers(0, 3);
  Widget->SetCurrentTumbler(1);
  // The open lock's index (past the last) and the debug switch's 9.
  for (INT Index : {-1, 3, 9}) {
    Widget->MarkPinCompleted(Index);
    Widget->PlayPinFailed(Index);
    Widget->SetPinSpotAlpha(Index, 1.f);
  }
  Widget->SetCurrentTumbler(9);
  EXPECT_EQ(Widget->mCurrentTumbler, -1);
  EXPECT_EQ(PinLabel(1), L"_Locked");
  for (INT Index = 0; Index < 3; ++Index) {
    EXPECT_FALSE(Widget->IsTumblerCompleted(Index));
    EXPECT_EQ(Widget->mFailures(Index), 0);
    EXPECT_EQ(Widget->mSpotAlphas(Index), 0.f);
  }
}

TEST_F(GloamUILockpickTest, ClosingClearsThePinsAndASecondSetUpShowsTheNewLockOnly) {
  Widget->WidgetInitialized(ClipObject);
  Widget->SetupTumblers(0, 3);
  Widget->MarkPinCompleted(2);
  UGFxObject* FirstPin = ClipObject->GetObject(TEXT("pins_mc"))->GetObject(TEXT("pin0_mc"));
  Widget->Close(TRUE);
  EXPECT_EQ(Widget->GetTumblerCount(), 0);
  EXPECT_FALSE(Widget->mbSetUp);
  EXPECT_TRUE(Widget->mbClosedOpen);
  EXPECT_FALSE(ClipObject->GetVisible());
  EXPECT_FALSE(Pin(0)->IsVisible());

  Widget->SetupTumblers(0, 2);
  EXPECT_TRUE(ClipObject->GetVisible());
  EXPECT_TRUE(FirstPin->IsValid()) << "the pins' clips outlive a close";
  EXPECT_TRUE(Pin(0)->IsVisible());
  EXPECT_FALSE(Widget->IsTumblerCompleted(1));
  EXPECT_EQ(PinLabel(1), L"_Locked");
}

}  // namespace
