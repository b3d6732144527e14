// The pickpocket gauge: segments told before its clip loads show once it does, the sum bar jumps
// only at the end of a segment, the outro clears it, and a clip of the wrong class is not kept.
#include "GFxDualGauge.h"
#include "GFxMovie.h"
#include "GloamUIPickPocket.h"
#include "UnGFxObjects.h"
#include "UnObject.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

class GloamUIPickPocketTest : public testing::Test {
protected:
  void SetUp() override {
    Player = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Player->Start(TEXT("Test.HUD")));
    Clip = Player->GetMovie()->GetStage().AddChild(L"PickPocket_mc");
    Clip->AddChild(L"separatorsHolder_mc");
    Clip->AddChild(L"progressBarMain_mc")->AddChild(L"bar_mc");
    Clip->AddChild(L"progressBarSum_mc")->AddChild(L"bar_mc");
    Widget = ConstructObject<UGloamUIPickPocket>(UObject::GetTransientPackage());
  }
  UBOOL Load(UClass* _Class = UGFxDualGauge::StaticClass()) {
    return Widget->OnContentLoaded(FName(TEXT("PickPocket_mc")), Player->Wrap(Clip, _Class));
  }
  void Segments(std::initializer_list<FLOAT> _Fractions) {
    TArray<FLOAT> List;
    for (FLOAT Fraction : _Fractions) List.AddItem(Fraction);
    Widget->SetSegments(List);
  }
  FLOAT Bar(const wchar_t* _Path) const { return Player->GetMovie()->GetVariable(_Path)->GetFloat(L"rotation"); }
  FLOAT Main() const { return Bar(L"PickPocket_mc.progressBarMain_mc.bar_mc"); }
  FLOAT Sum() const { return Bar(L"PickPocket_mc.progressBarSum_mc.bar_mc"); }
  FGFxDisplayObject* Separators() const { return Clip->GetChild(L"separatorsHolder_mc"); }

  UGFxMoviePlayer* Player = nullptr;
  FGFxDisplayObject* Clip = nullptr;
  UGloamUIPickPocket* Widget = nullptr;
};

TEST_F(GloamUIPickPocketTest, SegmentsToldBeforeTheClipLoadsShowWithASeparatorWhereEachStarts) {
  Segments({0.25f, 0.25f, 0.5f});
  EXPECT_FALSE(Widget->IsHidden()) << "the interaction released its overlay lock";
  EXPECT_FALSE(Widget->OnContentLoaded(FName(TEXT("Lockpick_mc")), Player->Wrap(Clip, UGFxDualGauge::StaticClass())));
  EXPECT_EQ(Widget->mGauge, nullptr);
  ASSERT_TRUE(Load());
  ASSERT_TRUE(Widget->mGauge);
  ASSERT_EQ(Separators()->NumChildren(), 3);
  const FLOAT Angles[] = {0.f, 90.f, 180.f};
  for (INT Index = 0; Index < 3; ++Index) {
    const FGFxDisplayObject* Separator = Separators()->GetChild(L"separator" + std::to_wstring(Index) + L"_mc");
    ASSERT_TRUE(Separator) << Index;
    EXPECT_EQ(Separator->GetClassName(), L"PickPocketSeparator");
    EXPECT_FLOAT_EQ(Separator->GetFloat(L"rotation"), Angles[Index]) << Index;
  }
  EXPECT_EQ(Clip->GetCurrentLabel(), L"_Intro");
}

TEST_F(GloamUIPickPocketTest, TheSumBarJumpsOnlyAtTheEndOfEachSegment) {
  ASSERT_TRUE(Load());
  Segments({0.25f, 0.75f});
  Widget->SetProgress(0.1f);
  EXPECT_FLOAT_EQ(Main(), 36.f);
  EXPECT_FLOAT_EQ(Sum(), 0.f) << "still within the first segment";
  EXPECT_EQ(Widget->mCurrentSegment, 0);
  Widget->SetProgress(0.3f);
  EXPECT_FLOAT_EQ(Sum(), 90.f) << "the first segment completed";
  EXPECT_EQ(Widget->mCurrentSegment, 1);
  Widget->SetProgress(0.5f);
  EXPECT_FLOAT_EQ(Sum(), 90.f);
  Widget->SetProgress(1.f);
  EXPECT_FLOAT_EQ(Sum(), 360.f);
  EXPECT_FLOAT_EQ(Main(), 360.f);

  UGFxObject* Separator = Player->Wrap(Separators()->GetChild(L"separator1_mc"));
  ASSERT_TRUE(Separator && Separator->IsValid());
  Widget->PlayOutro();
  EXPECT_EQ(Clip->GetCurrentLabel(), L"_Outro");
  EXPECT_EQ(Separators()->NumChildren(), 0);
  EXPECT_FALSE(Separator->IsValid()) << "a wrapper of a removed separator names nothing";
  EXPECT_EQ(Widget->mSegments.Num(), 0);
  EXPECT_TRUE(Widget->IsHidden());
  Widget->SetProgress(0.5f);
  EXPECT_FLOAT_EQ(Main(), 0.f) << "no segments: nothing to show";
}

TEST_F(GloamUIPickPocketTest, AClipOfAnotherClassIsNotKept) {
  Segments({1.f});
  EXPECT_TRUE(Load(UGFxObject::StaticClass())) << "the clip's name was the widget's";
  EXPECT_EQ(Widget->mGauge, nullptr);
  Widget->SetProgress(0.5f);
  EXPECT_EQ(Separators()->NumChildren(), 0);
}

}  // namespace
