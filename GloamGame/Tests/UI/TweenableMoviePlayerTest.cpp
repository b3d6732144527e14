// The game's movie player: TweenTo reads the tweenable properties of the movie's script version
// and the ease from its props, a newer tween of a name replaces the older one (whose callback is
// still heard), and StopTweens reverts or freezes. Callbacks are read from the clip they invoke.
#include "GFxMovie.h"
#include "GloamUITweenableMoviePlayer.h"
#include "UnGFxObjects.h"
#include "UnObjPackage.h"
#include "UnObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test starts a player on a bare stage with two clips: one whose properties are tweened and
// one that hears the callbacks. Tests that only evaluate eases never call Start.
class TweenableMoviePlayerTest : public testing::Test {
protected:
  // The script version must be on the definition before the player starts, as it decides which
  // property names TweenTo accepts. A test that calls this twice closes the first player itself,
  // because the fields keep only the latest one.
  void Start(INT _Version) {
    Definition = ConstructObject<UGFxMovieDefinition>(UObject::GetTransientPackage());
    Definition->ActionScriptVersion = _Version;
    Player = ConstructObject<UGloamUITweenableMoviePlayer>(UObject::GetTransientPackage());
    Player->MovieInfo = Definition;
    ASSERT_TRUE(Player->Start(FALSE));
    Player->GetMovie()->GetStage().AddChild(L"clip_mc");
    Player->GetMovie()->GetStage().AddChild(L"listener_mc");
    Clip = Player->GetVariableObject(TEXT("clip_mc"));
    Listener = Player->GetVariableObject(TEXT("listener_mc"));
    ASSERT_TRUE(Clip && Listener);
  }
  void TearDown() override {
    // Player is still null in a test that never called Start.
    if (Player) Player->Close();
  }
  // Builds the script object that TweenTo reads. It is created by the player's movie, so Start
  // must come first; a null ease or callback leaves that key out altogether.
  UGFxObject* Props(std::initializer_list<std::pair<const TCHAR*, FLOAT>> _Numbers, const TCHAR* _Ease = nullptr,
                    const TCHAR* _Callback = nullptr) {
    UGFxObject* Object = Player->CreateObject(TEXT("Object"));
    for (const auto& [Name, Value] : _Numbers) Object->SetFloat(Name, Value);
    if (_Ease) Object->SetString(TEXT("TweenType"), _Ease);
    if (_Callback) Object->SetString(TEXT("callback"), _Callback);
    return Object;
  }
  // The methods the listener clip was invoked with, in order.
  std::vector<std::wstring> Heard() const {
    std::vector<std::wstring> Out;
    // The clip's record can hold other operations too, so only the invocations are kept.
    for (const FGFxDisplayObject::FCall& Call : Listener->GetValue()->GetCalls())
      if (Call.Operation == L"Invoke") Out.push_back(Call.Member);
    return Out;
  }

  // As a member it exists before Start makes the clips and outlives TearDown, so it covers the
  // whole test.
  FGFxCallRecorder Recorder;
  UGFxMovieDefinition* Definition = nullptr;
  UGloamUITweenableMoviePlayer* Player = nullptr;
  UGFxObject* Clip = nullptr;
  UGFxObject* Listener = nullptr;
};

TEST_F(TweenableMoviePlayerTest, APropertyMakesATweenOfItsEaseAndAnEaseAloneMakesNone) {
  Start(3);
  EXPECT_TRUE(TweenTo(Player, Clip, TEXT("fade"), 1.f, Props({{TEXT("alpha"), 0.f}}, TEXT("easeIn")), nullptr));
  ASSERT_EQ(Player->Tweens.Num(), 1);
  EXPECT_EQ(Player->Tweens(0).Ease, TWEEN_EaseIn);
  EXPECT_EQ(Player->Tweens(0).StartValue, 1.f) << "an alpha never set is opaque";
  // An ease and a callback without a property give FALSE and add no record, so a caller can't rely
  // on the callback to learn that it ended.
  EXPECT_FALSE(TweenTo(Player, Clip, TEXT("none"), 1.f, Props({}, TEXT("easeIn"), TEXT("Done")), Listener));
  EXPECT_EQ(Player->Tweens.Num(), 1) << "nothing to tween: no callback either";
  // An ActionScript 2 name in an ActionScript 3 movie is no property of it.
  EXPECT_FALSE(TweenTo(Player, Clip, TEXT("as2"), 1.f, Props({{TEXT("_alpha"), 0.f}}), nullptr));
}

TEST_F(TweenableMoviePlayerTest, TheEasesFollowTheirCurvesAndAnUnknownEaseJumps) {
  struct FCase {
    const TCHAR* Name;
    BYTE Ease;
    FLOAT AtHalf;
  };
  // At half time the cubic ease in gives 0.5^3 = 12.5% and the quartic one 0.5^4 = 6.25%; the ease
  // outs mirror them at 87.5% and 93.75%. An unknown name becomes a jump, which is at its end
  // value straight away.
  const FCase Cases[] = {
      {TEXT("linear"), TWEEN_Linear, 50.f},          {TEXT("easeIn"), TWEEN_EaseIn, 12.5f},
      {TEXT("easeOut"), TWEEN_EaseOut, 87.5f},       {TEXT("easeInQuart"), TWEEN_EaseInQuart, 6.25f},
      {TEXT("easeOutQuart"), TWEEN_EaseOutQuart, 93.75f}, {TEXT("easeInOutQuart"), TWEEN_EaseInOutQuart, 50.f},
      {TEXT("bounce"), TWEEN_Jump, 100.f},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(ParseTweenEase(Case.Name), Case.Ease) << *FString(Case.Name);
    EXPECT_NEAR(EvaluateTweenEase(Case.Ease, 0.5f, 1.f, 0.f, 100.f), Case.AtHalf, 1e-3f) << *FString(Case.Name);
  }
  EXPECT_EQ(GetTweenEaseName(TWEEN_Callback), FString(TEXT("callback")));
  EXPECT_TRUE(GetTweenEaseName(TWEEN_Jump).IsEmpty());
  // With no duration the progress would be 0/0, so the end value has to be returned without
  // dividing.
  EXPECT_EQ(EvaluateTweenEase(TWEEN_Linear, 0.f, 0.f, 0.f, 100.f), 100.f) << "no duration: at the end";
}

TEST_F(TweenableMoviePlayerTest, AnActionScript3RotationTakesTheShortWayAndAnActionScript2OneDoesNot) {
  Start(3);
  ASSERT_TRUE(TweenTo(Player, Clip, TEXT("turn"), 1.f, Props({{TEXT("rotation"), 350.f}}), nullptr));
  // From 0, turning to 350 is 350 degrees one way but only 10 the other, so the end is stored as
  // 350 - 360 = -10.
  EXPECT_EQ(Player->Tweens(0).EndValue, -10.f);
  // Start overwrites Player, and TearDown closes only the last one.
  Player->Close();
  Start(2);
  ASSERT_TRUE(TweenTo(Player, Clip, TEXT("turn"), 1.f, Props({{TEXT("_rotation"), 350.f}}), nullptr));
  EXPECT_EQ(Player->Tweens(0).EndValue, 350.f);
}

TEST_F(TweenableMoviePlayerTest, ANewerTweenOfTheNameDropsTheOlderWhoseCallbackIsStillHeard) {
  Start(3);
  ASSERT_TRUE(TweenTo(Player, Clip, TEXT("fade"), 1.f, Props({{TEXT("alpha"), 0.f}}, nullptr, TEXT("OnFirst")), Listener));
  Player->TickMovie(0.25f);
  ASSERT_TRUE(TweenTo(Player, Clip, TEXT("fade"), 1.f, Props({{TEXT("alpha"), 1.f}}, nullptr, TEXT("OnSecond")), Listener));
  // A tiny step is enough: the dropped tween's callback is delivered by the next tick, long before
  // its own second is over.
  Player->TickMovie(0.01f);
  EXPECT_EQ(Heard(), (std::vector<std::wstring>{L"OnFirst"})) << "dropped, and heard as it goes";
  EXPECT_EQ(Player->Tweens.Num(), 2) << "the newer alpha and callback";
  // This brings the newer tween to 1.01 of its 1 second, so both its records finish and go.
  Player->TickMovie(1.f);
  EXPECT_EQ(Heard(), (std::vector<std::wstring>{L"OnFirst", L"OnSecond"}));
  EXPECT_EQ(Player->Tweens.Num(), 0);
  EXPECT_EQ(Clip->GetFloat(TEXT("alpha")), 1.f);
}

TEST_F(TweenableMoviePlayerTest, StopWithRevertRestoresEveryPropertyAndDeliversNothing) {
  Start(3);
  Clip->SetFloat(TEXT("x"), 10.f);
  Clip->SetFloat(TEXT("y"), 20.f);
  ASSERT_TRUE(TweenTo(Player, Clip, TEXT("move"), 1.f,
                      Props({{TEXT("x"), 100.f}, {TEXT("y"), 200.f}, {TEXT("alpha"), 0.f}}, nullptr, TEXT("OnMoved")), Listener));
  ASSERT_TRUE(TweenTo(Player, Clip, TEXT("other"), 1.f, Props({{TEXT("z"), 5.f}}), nullptr));
  // Each property is a record of its own and so is the callback: x, y, alpha and OnMoved for
  // "move", plus z for "other".
  EXPECT_EQ(Player->Tweens.Num(), 5);
  Player->TickMovie(0.5f);
  // The clip is halfway by now, so the old values can only come back from the start values kept in
  // the records. The callback record goes as well, unlike in a stop without revert.
  Player->StopTweens(TEXT("move"), TRUE);
  EXPECT_EQ(Player->Tweens.Num(), 1) << "four records of the name went";
  EXPECT_EQ(Clip->GetFloat(TEXT("x")), 10.f);
  EXPECT_EQ(Clip->GetFloat(TEXT("y")), 20.f);
  EXPECT_EQ(Clip->GetFloat(TEXT("alpha")), 1.f);
  // Runs past the original end to show that no callback was merely delayed.
  Player->TickMovie(1.f);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(TweenableMoviePlayerTest, StopWithoutRevertFreezesAnInstantTweenAtItsEndAndTheCallbackStillFires) {
  Start(3);
  // Stopped before it ever ticked: no time of no duration.
  ASSERT_TRUE(TweenTo(Player, Clip, TEXT("snap"), 0.f, Props({{TEXT("alpha"), 0.5f}}, nullptr, TEXT("OnSnapped")), Listener));
  Player->StopTweens(TEXT("snap"), FALSE);
  ASSERT_TRUE(TweenTo(Player, Clip, TEXT("slide"), 1.f, Props({{TEXT("x"), 100.f}}), nullptr));
  Player->TickMovie(0.25f);
  EXPECT_EQ(Heard(), (std::vector<std::wstring>{L"OnSnapped"})) << "a callback of the name still fires on time";
  Player->StopTweens(TEXT("slide"), FALSE);
  for (const FGloamTween& Tween : Player->Tweens) {
    // A frozen tween has equal start and end values, so any later tick writes the same value
    // again. The NaN check guards the instant tween, where elapsed time over duration would be
    // 0/0.
    EXPECT_EQ(Tween.StartValue, Tween.EndValue);
    EXPECT_FALSE(std::isnan(Tween.EndValue));
  }
  Player->TickMovie(1.f);
  // A quarter of the way from 0 to 100; had the tween run on, this tick would have taken x to 100.
  EXPECT_EQ(Clip->GetFloat(TEXT("x")), 25.f) << "frozen where it stood";
  EXPECT_EQ(Clip->GetFloat(TEXT("alpha")), 0.5f);
}

// Starts a tween of its own when the first callback is heard, which moves the records the tick is
// still removing.
struct FTweenOnCall : IGFxFunction {
  // Both pointers are set by the test before the first tick and are not owned here.
  UGloamUITweenableMoviePlayer* Player = nullptr;
  UGFxObject* Clip = nullptr;
  INT Calls = 0;
  FGFxValue Call(FGFxDisplayObject&, const std::vector<FGFxValue>&) override {
    // Only the first call adds a tween, so the number of records left over is known.
    if (Calls++ == 0) Player->AddTween(Clip, TEXT("late"), 1.f, TEXT("y"), 50.f, TWEEN_Linear, FString(), nullptr);
    return FGFxValue();
  }
};

TEST_F(TweenableMoviePlayerTest, ACallbackThatStartsATweenDuringTheRemovalLosesNoRecord) {
  Start(3);
  auto Function = std::make_shared<FTweenOnCall>();
  Function->Player = Player;
  Function->Clip = Clip;
  // Putting a function on the clip under the callback's name lets the invocation run code in the
  // middle of the tick.
  Listener->GetValue()->Set(L"OnDone", FGFxValue::MakeFunction(Function));
  for (const TCHAR* Name : {TEXT("a"), TEXT("b"), TEXT("c")})
    ASSERT_TRUE(TweenTo(Player, Clip, Name, 0.1f, Props({{TEXT("x"), 1.f}}, nullptr, TEXT("OnDone")), Listener));
  // Outlasts the tick, so it is the record that would go missing if the removal lost its place.
  ASSERT_TRUE(TweenTo(Player, Clip, TEXT("long"), 5.f, Props({{TEXT("z"), 1.f}}), nullptr));
  // Ends a, b and c in one tick: six of the seven records, a property and a callback for each
  // name.
  Player->TickMovie(0.2f);
  EXPECT_EQ(Function->Calls, 3) << "every finished callback heard once";
  ASSERT_EQ(Player->Tweens.Num(), 2) << "the long one and the one a callback started";
  EXPECT_EQ(Player->Tweens(0).Name, FString(TEXT("long")));
  // The new record is added at the end, behind the long one, and stays because its own second has
  // yet to run.
  EXPECT_EQ(Player->Tweens(1).Name, FString(TEXT("late")));
}

}  // namespace
