// The custom animation behaviour under a real behaviour manager: what Setup keeps, the lone looped
// animation, the wait for a calm NPC, the maximum duration with and without letting the animation
// finish, the stop condition, the give-way answer and the pause draw.
#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamCustomAction.h"
#include "GloamFocusControlHead.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnARPlayCA.h"
#include "GloamPawn_NPC.h"
#include "Navigation/WaypointCondition.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// A stop condition the test answers for.
class UTestCustomAnimationStop : public UWaypointActionCondition {
  DECLARE_CLASS(UTestCustomAnimationStop, UWaypointActionCondition, 0, GloamAIBehaviorCustomAnimationTest)

public:
  // With these defaults the condition answers with a known "no", so a behaviour that carries it
  // keeps running until a case changes one of the two fields.
  UBOOL bKnown = TRUE;
  UBOOL bValue = FALSE;
  // The return value says whether there is an answer at all and the out value is the answer
  // itself. The out value is written even when bKnown is FALSE, so the caller has to look at the
  // return value first.
  UBOOL GetValue(UBOOL& _OutValue, UActionPathExecutionContext* /*_Context*/) override {
    _OutValue = bValue;
    return bKnown;
  }
};
IMPLEMENT_CLASS(UTestCustomAnimationStop) {}

// Plays from its start until it is stopped; the test's frames stop it once its time is over.
class UTestTimedAnimation : public UGloamCustomAction {
  DECLARE_CLASS(UTestTimedAnimation, UGloamCustomAction, 0, GloamAIBehaviorCustomAnimationTest)

public:
  // Reports success without touching the owner, so nothing here ends the animation on its own; the
  // fixture's Frame watches the play request's remaining time instead.
  UBOOL Start(INT /*_Index*/) override { return TRUE; }
  void Stop() override {
    // Only the action that is still the owner's current one clears it. A late Stop on an action
    // that has already been replaced must not throw out its successor.
    if (Owner && Owner->mCurrentCustomAction == this) Owner->SetCurrentCustomAction(nullptr);
  }
};
IMPLEMENT_CLASS(UTestTimedAnimation) {}

// Hears every behaviour that ends.
class UTestCustomAnimationEnds : public UObject, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UTestCustomAnimationEnds, UObject, 0, GloamAIBehaviorCustomAnimationTest)

public:
  // Holds bare pointers in the order the behaviours ended, sub-behaviours included. They are
  // compared by address only, so the list has to be emptied before a pooled object is used again,
  // which Make does.
  std::vector<UGloamAIBehavior*> Ended;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE /*_EndCode*/) override { Ended.push_back(_Behavior); }
  UBOOL HasEnded(UGloamAIBehavior* _Behavior) const {
    for (UGloamAIBehavior* Behavior : Ended)
      if (Behavior == _Behavior) return TRUE;
    return FALSE;
  }
};
IMPLEMENT_CLASS(UTestCustomAnimationEnds) { IMPLEMENTS(IGloamAIBehaviorListener); }

namespace {

using FCustomAnimation = UGloamAIBehaviorCustomAnimation;

// Each case gets a fresh level with a floor, one NPC, a real behaviour manager and a listener. The
// usual path is Animation and Entry to build the list, Make to set the behaviour up, direct writes
// to its optional fields, StartBehavior, and then Frame as often as needed. Fields such as
// mMaxDuration, mStopCondition and mHeadRequest are written after Make and before StartBehavior.
class GloamAIBehaviorCustomAnimationTest : public testing::Test {
protected:
  void SetUp() override {
    // The classes declared above belong to this package name, so it is registered before any of
    // them is constructed further down.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorCustomAnimationTest"), [](FNativePackageContents& P) {
      P.Class<UTestTimedAnimation>();
      P.Class<UTestCustomAnimationStop>();
      P.Class<UTestCustomAnimationEnds>();
    });
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    // A fatal failure in SetUp keeps the test body from running, so the cases can use Pawn and
    // Controller without checking them again.
    ASSERT_NE(Pawn, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    // The manager is initialised with the controller and then hung on it, so code that starts from
    // the controller finds the same manager that Frame updates.
    Controller->mBehaviorManager = Manager;
    Ends = ConstructObject<UTestCustomAnimationEnds>(Pawn);
    Manager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Ends));
    // Mindset 1 is the calm level. Cases that need another one call SetMindset again before they
    // start their behaviour.
    SetMindset(1);
  }

  // Builds a new mindset manager each time instead of changing the level of the old one, so a case
  // starts from exactly the level given. It has to run before StartBehavior, because the behaviour
  // notes the mindset when it starts.
  void SetMindset(BYTE _Level) {
    auto* Mindset = ConstructObject<UGloamAIAwarenessMindsetManager>(Pawn);
    Mindset->EnsureAwarenessTrigger();
    Mindset->Initialize(Controller, _Level, nullptr);
    Controller->mAwarenessMindsetManager = Mindset;
  }
  // An animation of that length (0: endless).
  UGloamCustomAction* Animation(FLOAT _Seconds) {
    auto* Anim = ConstructObject<UTestTimedAnimation>(Pawn);
    Anim->SetOwner(Pawn);
    // With a duration of 0 Frame returns early and never stops the animation, which is what makes
    // it endless here.
    Anim->Duration = _Seconds;
    // An action without clips plays nothing.
    FCustomActionAnim Clip;
    Clip.AnimName = FName(TEXT("Idle"));
    Anim->Anims.AddItem(Clip);
    return Anim;
  }
  // The defaults give an entry that Setup accepts as long as the animation is not null: one
  // parameter name and one loop. Cases that want a rejected entry spoil one of these parts.
  static FGloamCustomAnimationEntry Entry(UGloamCustomAction* _Animation, INT _LoopCount = 1) {
    FGloamCustomAnimationEntry Result;
    Result.mAnimation = _Animation;
    Result.mParameters.AddItem(FName(TEXT("Idle")));
    Result.mLoopCount = _LoopCount;
    return Result;
  }
  FCustomAnimation* Make(const TArray<FGloamCustomAnimationEntry>& _Entries, UBOOL _bKeepMindsetOne = FALSE,
                         UBOOL _bLoopList = FALSE, INT _Mode = 0, UGloamNPCDefinition* _AIData = nullptr) {
    // Pooled: a case's behaviour may be the object of the case before.
    Ends->Ended.clear();
    auto* Behavior = Cast<FCustomAnimation>(ConstructPooledObject(Pawn, FCustomAnimation::StaticClass()));
    Behavior->Setup(Controller, _Entries, _Mode, _AIData, _bKeepMindsetOne, _bLoopList);
    return Behavior;
  }
  // Null when the behaviour has no sub-behaviour or when it is not a play-anim, so a null result
  // also serves as the sign that nothing is being played.
  UGloamAIBehaviorPlayAnim* Playing(FCustomAnimation* _Behavior) const {
    return Cast<UGloamAIBehaviorPlayAnim>(_Behavior->mSubBehavior);
  }
  // One frame: the behaviours, then the pawn's requests; an animation whose time is over ends.
  void Frame(FLOAT _DeltaSeconds = 0.1f) {
    Manager->Update(_DeltaSeconds);
    Pawn->UpdateActionRequests(_DeltaSeconds);
    UGloamCustomAction* Current = Pawn->mCurrentCustomAction;
    // Without a current animation, or with an endless one, there is no end to look for.
    if (!Current || Current->Duration <= 0.f) return;
    // The result is collected first and the stop comes after the loop, so whatever stopping does
    // to the active requests cannot disturb the walk over them.
    UBOOL bOver = FALSE;
    for (UGloamPawnActionRequest* Request : Pawn->mActiveActionRequests) {
      auto* Play = Cast<UGloamPawnARPlayCA>(Request);
      // Several entries often share one animation object, so matching the animation is not enough:
      // a request for the same animation that is not playing yet must not end the one that is.
      if (Play && Play->mAnimation == Current && Play->mbPlaying && Play->GetTimeLeft() <= 0.f) bOver = TRUE;
    }
    if (bOver) Pawn->StopCustomAction(Current);
  }
  // Frames until the behaviour has ended; the seconds it took, or -1 when it has not by the limit.
  FLOAT RunUntilEnded(FCustomAnimation* _Behavior, FLOAT _Limit) {
    FLOAT Time = 0.f;
    while (Time < _Limit) {
      Frame(0.1f);
      Time += 0.1f;
      if (Ends->HasEnded(_Behavior)) return Time;
    }
    return -1.f;
  }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UTestCustomAnimationEnds* Ends = nullptr;
};

TEST_F(GloamAIBehaviorCustomAnimationTest, SetupKeepsOnlyPlayableEntriesAndTakesTheDefinitionsValuesOnlyWithAMode) {
  UGloamCustomAction* Anim = Animation(1.f);
  TArray<FGloamCustomAnimationEntry> Entries;
  // Four entries go in and one comes out: the first has no animation, the second no parameters and
  // the third a negative loop count. A loop count of 0 is valid, so the fourth is kept.
  Entries.AddItem(Entry(nullptr));
  FGloamCustomAnimationEntry NoParameters = Entry(Anim);
  NoParameters.mParameters.Empty();
  Entries.AddItem(NoParameters);
  Entries.AddItem(Entry(Anim, -1));
  FGloamCustomAnimationEntry Kept = Entry(Anim, 0);
  // All three low bits are set on the way in; only bit 0 may survive, hence the 1 expected below.
  Kept.mFlags = 0x7;
  Kept.mSettings.mRate = 2.f;
  Entries.AddItem(Kept);

  auto* Definition = ConstructObject<UGloamNPCDefinition>(Pawn);
  Definition->mFlags |= UGloamNPCDefinition::NPCDEF_CustomAnimationOption;
  // Each slot gets its own number, so a shifted or swapped copy would show: index 3 holds 10 + 3 =
  // 13, and index 5 of the pause ranges holds 20 + 5 = 25.
  for (INT i = 0; i < 4; ++i) Definition->mCustomAnimationValues[i] = 10 + i;
  for (INT i = 0; i < 6; ++i) Definition->mCustomAnimationPauseRanges[i] = 20 + i;

  FCustomAnimation* Behavior = Make(Entries, TRUE, FALSE, 1, Definition);
  ASSERT_EQ(Behavior->mAnimations.Num(), 1);
  EXPECT_EQ(Behavior->mAnimations(0).mAnimation, Anim);
  EXPECT_EQ(Behavior->mAnimations(0).mLoopCount, 0);
  EXPECT_EQ(Behavior->mAnimations(0).mFlags, 1u) << "only the bark option is kept";
  EXPECT_FLOAT_EQ(Behavior->mAnimations(0).mSettings.mRate, 2.f);
  // The flags are compared as a whole, so a stray bit fails too. KeepMindsetOne comes from the
  // argument, RandomPause from bit 0 of mode 1, and DefinitionOption from the flag set on the
  // definition.
  EXPECT_EQ(Behavior->mFlags, FCustomAnimation::CANIM_KeepMindsetOne | FCustomAnimation::CANIM_RandomPause |
                                  FCustomAnimation::CANIM_DefinitionOption);
  EXPECT_EQ(Behavior->mAIValues[3], 13);
  EXPECT_EQ(Behavior->mPauseRanges[5], 25);

  // Without a mode (or without a definition) nothing of the definition is taken.
  for (const INT Mode : {0, 1}) {
    // The first pass has a definition but mode 0, the second has mode 1 but no definition. Either
    // one missing is enough to leave the values at zero and the random pause off.
    FCustomAnimation* Plain = Make(Entries, FALSE, TRUE, Mode, Mode ? nullptr : Definition);
    EXPECT_EQ(Plain->mFlags, (DWORD)FCustomAnimation::CANIM_LoopList) << Mode;
    EXPECT_EQ(Plain->mPauseRanges[5], 0) << Mode;
    EXPECT_EQ(Plain->mAIValues[0], 0) << Mode;
  }
}

TEST_F(GloamAIBehaviorCustomAnimationTest, OnlyALoneLoopedEntryWithoutLimitsIsPlayedAsOneEndlessAnimation) {
  struct FCase {
    const char* Name;
    INT Entries;
    UBOOL bLoopList;
    FLOAT MaxDuration;
    UBOOL bStopCondition;
    UBOOL bEndless;
  };
  // The first row is the only one that meets every requirement. Each of the others changes a
  // single thing, so a failure points at the condition that was missed.
  const FCase Cases[] = {
      {"lone looped entry", 1, TRUE, 0.f, FALSE, TRUE},
      {"list not looped", 1, FALSE, 0.f, FALSE, FALSE},
      {"two entries", 2, TRUE, 0.f, FALSE, FALSE},
      {"maximum duration", 1, TRUE, 30.f, FALSE, FALSE},
      {"stop condition", 1, TRUE, 0.f, TRUE, FALSE},
  };
  for (const FCase& Case : Cases) {
    UGloamCustomAction* Anim = Animation(2.f);
    TArray<FGloamCustomAnimationEntry> Entries;
    for (INT i = 0; i < Case.Entries; ++i) Entries.AddItem(Entry(Anim));
    FCustomAnimation* Behavior = Make(Entries, FALSE, Case.bLoopList);
    Behavior->mMaxDuration = Case.MaxDuration;
    if (Case.bStopCondition) Behavior->mStopCondition = ConstructObject<UTestCustomAnimationStop>(Pawn);
    Manager->StartBehavior(Behavior);
    // The sub-behaviour and its action request must both exist before they are examined, and two
    // frames are given for that.
    Frame();
    Frame();
    UGloamAIBehaviorPlayAnim* First = Playing(Behavior);
    ASSERT_NE(First, nullptr) << Case.Name;
    EXPECT_EQ(Behavior->GetState(), FCustomAnimation::STATE_Play) << Case.Name;
    EXPECT_EQ(First->GetIsLooped(), Case.bEndless) << Case.Name;
    ASSERT_NE(First->mActionRequest, nullptr) << Case.Name;
    // The play-anim and the request it handed to the pawn carry separate loop flags; both have to
    // agree with the case.
    EXPECT_EQ(First->mActionRequest->mbLooped != 0, Case.bEndless) << Case.Name;
    EXPECT_EQ(First->mParameters.Num(), 1) << Case.Name;
    // Ends the behaviour by hand, since an endless one would otherwise still hold the pawn when
    // the next row starts.
    Behavior->Complete(0);
    Frame();
    Frame();
    EXPECT_TRUE(Ends->HasEnded(Behavior)) << Case.Name;
  }
}

TEST_F(GloamAIBehaviorCustomAnimationTest, TheEndlessAnimationIsOnePlayAnimForAsLongAsTheBehaviourRuns) {
  TArray<FGloamCustomAnimationEntry> Entries;
  Entries.AddItem(Entry(Animation(0.f)));
  FCustomAnimation* Behavior = Make(Entries, FALSE, TRUE);
  Manager->StartBehavior(Behavior);
  Frame();
  UGloamAIBehaviorPlayAnim* First = Playing(Behavior);
  ASSERT_NE(First, nullptr);
  // A hundred frames of 0.1 s are about 10 s of play.
  for (INT i = 0; i < 100; ++i) Frame();
  EXPECT_EQ(Playing(Behavior), First);
  // The same pointer alone would not rule out a restart that got the same object back, so the
  // listener must not have heard the first one end either.
  EXPECT_FALSE(Ends->HasEnded(First)) << "never restarted";
  EXPECT_EQ(Behavior->mPlays, 0);
}

TEST_F(GloamAIBehaviorCustomAnimationTest, KeepingToMindsetOneWaitsInThePauseWhileTheMindsetAtTheStartWasNotOne) {
  for (const BYTE Level : {1, 2, 4, 5}) {
    SetMindset(Level);
    TArray<FGloamCustomAnimationEntry> Entries;
    Entries.AddItem(Entry(Animation(1.f)));
    // TRUE is the request to keep to mindset 1, which makes any other level at the start hold the
    // behaviour in its pause.
    FCustomAnimation* Behavior = Make(Entries, TRUE);
    Manager->StartBehavior(Behavior);
    for (INT i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Behavior->mMindset, Level);
    if (Level == 1) {
      EXPECT_EQ(Behavior->GetState(), FCustomAnimation::STATE_Play) << (INT)Level;
    } else {
      EXPECT_EQ(Behavior->GetState(), FCustomAnimation::STATE_Pause) << (INT)Level;
      EXPECT_EQ(Playing(Behavior), nullptr) << (INT)Level;
      // The mindset noted at the start decides, not the one the NPC calms down to.
      Controller->mAwarenessMindsetManager->ForceMindset(1);
      for (INT i = 0; i < 5; ++i) Frame();
      EXPECT_EQ(Behavior->GetState(), FCustomAnimation::STATE_Pause) << (INT)Level;
    }
    Behavior->Complete(0);
    Frame();
    Frame();
    ASSERT_TRUE(Ends->HasEnded(Behavior)) << (INT)Level;
  }
}

TEST_F(GloamAIBehaviorCustomAnimationTest, AMaximumDurationCutsTheAnimationUnlessItMayFinishFirst) {
  // Two 3 s animations, the second running when 5 s have passed: cut then, or at its end (6 s).
  for (const UBOOL bFinish : {FALSE, TRUE}) {
    UGloamCustomAction* Anim = Animation(3.f);
    TArray<FGloamCustomAnimationEntry> Entries;
    Entries.AddItem(Entry(Anim));
    Entries.AddItem(Entry(Anim));
    // The list is looped, so it has no end of its own and only the maximum duration can finish the
    // behaviour at 5 s or 6 s.
    FCustomAnimation* Behavior = Make(Entries, FALSE, TRUE);
    Behavior->mMaxDuration = 5.f;
    if (bFinish) Behavior->mFlags |= FCustomAnimation::CANIM_FinishAnimOnTimeOut;
    Manager->StartBehavior(Behavior);

    FLOAT Time = 0.f;
    // Stops after 49 frames, at about 4.9 s: past the first animation's 3 s and just short of the
    // limit. The bound of 4.85 leaves room for rounding in the summed float.
    for (; Time < 4.85f; Time += 0.1f) Frame();
    ASSERT_FALSE(Ends->HasEnded(Behavior)) << "still running at 4.9 s, finish " << bFinish;
    UGloamAIBehaviorPlayAnim* Second = Playing(Behavior);
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(Behavior->mCurrentIndex, 1);
    // Taken while the second animation still runs, because its remaining time is read after the
    // behaviour has ended and tells a cut from a finished play.
    UGloamPawnARPlayCA* Request = Second->mActionRequest;
    ASSERT_NE(Request, nullptr);

    const FLOAT Ended = RunUntilEnded(Behavior, 3.f);
    ASSERT_GT(Ended, 0.f) << bFinish;
    if (bFinish) {
      // The full time is the 4.9 s already run plus what RunUntilEnded measured. Two plays of 3 s
      // give 6 s, and the upper bound leaves room for frames lost between animations.
      EXPECT_GT(Time + Ended, 5.9f);
      EXPECT_LT(Time + Ended, 7.f);
      EXPECT_FLOAT_EQ(Request->GetTimeLeft(), 0.f) << "played to its end";
    } else {
      EXPECT_GT(Time + Ended, 4.95f);
      EXPECT_LT(Time + Ended, 5.35f);
      // Cut at about 5 s, the second animation has played roughly 2 of its 3 s, so about 1 s
      // should remain.
      EXPECT_GT(Request->GetTimeLeft(), 0.5f) << "cut short";
    }
    EXPECT_TRUE(Ends->HasEnded(Second));
    EXPECT_EQ(Pawn->mCurrentCustomAction, nullptr);
  }
}

TEST_F(GloamAIBehaviorCustomAnimationTest, TheListEndsTheBehaviourOnlyWhenAskedToStopThereAndTheStopConditionDecidesAlone) {
  // Played to its end: with the stop bit it ends, without it waits in the pause.
  for (const UBOOL bStop : {FALSE, TRUE}) {
    TArray<FGloamCustomAnimationEntry> Entries;
    // One entry played twice for 0.5 s, so the list is over after about 1 s, well inside the 3 s
    // limit used below.
    Entries.AddItem(Entry(Animation(0.5f), 2));
    FCustomAnimation* Behavior = Make(Entries);
    if (bStop) Behavior->mFlags |= FCustomAnimation::CANIM_StopAtListEnd;
    Manager->StartBehavior(Behavior);
    const FLOAT Ended = RunUntilEnded(Behavior, 3.f);
    if (bStop) {
      EXPECT_GT(Ended, 0.95f) << "twice 0.5 s";
      EXPECT_LT(Ended, 2.f);
    } else {
      // RunUntilEnded gave -1: the behaviour outlived the limit.
      EXPECT_LT(Ended, 0.f);
      EXPECT_EQ(Behavior->GetState(), FCustomAnimation::STATE_Pause);
      // The only entry has index 0, so 1 means the position has moved past the end of the list.
      EXPECT_EQ(Behavior->mCurrentIndex, 1);
      Behavior->Complete(0);
      Frame();
    }
  }

  // A condition overrides the limits: no answer or yes stops, no keeps playing past them.
  struct FCase {
    UBOOL bKnown;
    UBOOL bValue;
    UBOOL bStops;
  };
  for (const FCase& Case : {FCase{TRUE, FALSE, FALSE}, FCase{TRUE, TRUE, TRUE}, FCase{FALSE, FALSE, TRUE}}) {
    TArray<FGloamCustomAnimationEntry> Entries;
    Entries.AddItem(Entry(Animation(0.5f)));
    FCustomAnimation* Behavior = Make(Entries, FALSE, TRUE);
    // The limit is shorter than one 0.5 s animation. A "no" from the condition must therefore
    // carry the behaviour through 2 s, ten times the limit, while the other two answers end it.
    Behavior->mMaxDuration = 0.2f;
    auto* Condition = ConstructObject<UTestCustomAnimationStop>(Pawn);
    Condition->bKnown = Case.bKnown;
    Condition->bValue = Case.bValue;
    Behavior->mStopCondition = Condition;
    Manager->StartBehavior(Behavior);
    const FLOAT Ended = RunUntilEnded(Behavior, 2.f);
    EXPECT_EQ(Ended > 0.f, Case.bStops) << Case.bKnown << Case.bValue;
    if (!Case.bStops) {
      // Turning the answer to yes shows that the condition is asked again while the behaviour
      // runs, and it also ends the behaviour before the next case.
      Condition->bValue = TRUE;
      EXPECT_GT(RunUntilEnded(Behavior, 1.f), 0.f);
    }
  }
}

TEST_F(GloamAIBehaviorCustomAnimationTest, AReasonOneRequestAboveLevelOneWaitsForTheLastAnimationsLastTenthOfASecond) {
  UGloamCustomAction* Anim = Animation(1.f);
  TArray<FGloamCustomAnimationEntry> Entries;
  Entries.AddItem(Entry(Anim));
  Entries.AddItem(Entry(Anim));
  FCustomAnimation* Behavior = Make(Entries);
  // Not playing yet: nothing to wait for.
  EXPECT_TRUE(Behavior->AllowsInterruption(2, 1, FALSE));
  Manager->StartBehavior(Behavior);
  Frame();
  UGloamAIBehaviorPlayAnim* First = Playing(Behavior);
  ASSERT_NE(First, nullptr);
  // The first of two: refused even when it is nearly over.
  First->SetCurrentTime(0.95f);
  // The first argument is the level and the second the reason. With 0.05 s left this would be
  // allowed for the last entry, but another one is still to come.
  EXPECT_FALSE(Behavior->AllowsInterruption(2, 1, FALSE));
  // Other reasons and level 1 are never refused.
  EXPECT_TRUE(Behavior->AllowsInterruption(2, 0, FALSE));
  EXPECT_TRUE(Behavior->AllowsInterruption(1, 1, FALSE));

  // Puts the first animation at its end, so Frame finds no time left and stops it. The loop then
  // gives the behaviour up to five frames to move to the second entry.
  First->SetCurrentTime(1.f);
  for (INT i = 0; i < 5 && Behavior->mCurrentIndex == 0; ++i) Frame();
  ASSERT_EQ(Behavior->mCurrentIndex, 1);
  // A new index does not by itself mean that the second animation has a request, so up to five
  // more frames are allowed for one to appear.
  for (INT i = 0; i < 5 && !(Playing(Behavior) && Playing(Behavior)->mActionRequest); ++i) Frame();
  UGloamAIBehaviorPlayAnim* Last = Playing(Behavior);
  ASSERT_NE(Last, nullptr);
  struct FCase {
    FLOAT Time;
    UBOOL bGivesWay;
  };
  // The animation lasts 1 s. At 0.9 exactly a tenth remains and the request is still refused; at
  // 0.91 only 0.09 s remains and it is granted. No frame runs between the rows, so the time stays
  // where it was set.
  for (const FCase& Case : {FCase{0.f, FALSE}, FCase{0.9f, FALSE}, FCase{0.91f, TRUE}, FCase{0.99f, TRUE}}) {
    Last->SetCurrentTime(Case.Time);
    EXPECT_EQ(Behavior->AllowsInterruption(3, 1, TRUE), Case.bGivesWay) << Case.Time;
  }
}

TEST_F(GloamAIBehaviorCustomAnimationTest, BetweenAnimationsTheHeadLooksAheadOrAtTheTargetByMindsetAndIsLetGoAfter) {
  TArray<FGloamCustomAnimationEntry> Entries;
  Entries.AddItem(Entry(Animation(1.f)));
  AGloamPawn_NPC* Target = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(300, 200, 100), 30.f, 80.f, NAME_None,
                                                                AGloamPawn_NPC::StaticClass(),
                                                                AGloamAIPuppetController::StaticClass()));
  ASSERT_NE(Target, nullptr);
  Pawn->mTargetPawn = Target;

  // Not calm: a look of its own, 100 units straight ahead of the eyes, under the behaviour's name.
  SetMindset(2);
  // Keeping to mindset 1 while the level is 2 holds the behaviour in its pause, the state in which
  // it steers the head.
  FCustomAnimation* Behavior = Make(Entries, TRUE);
  Manager->StartBehavior(Behavior);
  Frame();
  Frame();
  UGloamFocusControlHead* Own = Behavior->mOwnHeadRequest;
  ASSERT_NE(Own, nullptr);
  EXPECT_TRUE(Pawn->IsActiveFocus(Own));
  EXPECT_EQ(Own->mFocusName, Behavior->GetFName());
  // Worked out from the pawn's present eye position and view direction, and compared with a small
  // tolerance because both sides are float sums.
  const FVector Ahead = Pawn->GetPawnViewLocation() + Pawn->GetViewRotation().Vector() * 100.f;
  EXPECT_LT((Own->ComputeFocusPosition(Pawn) - Ahead).Size(), 0.01f);
  Behavior->Complete(0);
  Frame();
  // A look the behaviour made itself is dropped at the end. The local pointer is kept to check
  // that the pawn no longer follows it.
  EXPECT_EQ(Behavior->mOwnHeadRequest, nullptr);
  EXPECT_FALSE(Pawn->IsActiveFocus(Own));

  // Alert: the creator's look follows the target; it is stopped, not forgotten.
  SetMindset(5);
  Behavior = Make(Entries, TRUE);
  auto* Given = ConstructObject<UGloamFocusControlHead>(Pawn);
  // With a look supplied by the creator the behaviour makes none of its own, so mOwnHeadRequest
  // must stay null.
  Behavior->mHeadRequest = Given;
  Manager->StartBehavior(Behavior);
  Frame();
  Frame();
  EXPECT_EQ(Behavior->mOwnHeadRequest, nullptr);
  EXPECT_TRUE(Pawn->IsActiveFocus(Given));
  EXPECT_EQ(Given->mFocusActor, Target);
  EXPECT_EQ(Given->mFocusName, Behavior->GetFName());
  Behavior->Complete(0);
  Frame();
  // The supplied look remains attached to the behaviour, but it is no longer active and its target
  // has been cleared.
  EXPECT_EQ(Behavior->mHeadRequest, Given);
  EXPECT_FALSE(Pawn->IsActiveFocus(Given));
  EXPECT_EQ(Given->mFocusActor, nullptr);
}

TEST_F(GloamAIBehaviorCustomAnimationTest, ThePauseIsDrawnFromTheMindsetsRangeWithTheGamesRandomNumbers) {
  auto* Definition = ConstructObject<UGloamNPCDefinition>(Pawn);
  // Read in pairs of minimum and maximum: 100 to 200 is used for mindset 1, 300 to 1300 for
  // mindset 2, and the pair of sevens for mindset 4.
  const INT Ranges[6] = {100, 200, 300, 1300, 7, 7};
  for (INT i = 0; i < 6; ++i) Definition->mCustomAnimationPauseRanges[i] = Ranges[i];
  TArray<FGloamCustomAnimationEntry> Entries;
  Entries.AddItem(Entry(Animation(1.f)));

  // Mode bit 0 draws; the pause is the range's minimum when the range is empty.
  auto Draw = [&](BYTE _Mindset, INT _Mode, INT _Seed) {
    SetMindset(_Mindset);
    FCustomAnimation* Behavior = Make(Entries, TRUE, FALSE, _Mode, Definition);
    // Seeded after the setup and right before the start, so the same seed leads to the same draw.
    appSrand(_Seed);
    Manager->StartBehavior(Behavior);
    Frame();
    // Read before Complete, while the behaviour still holds the value it drew. It is there after
    // one frame even for mindset 1, where the animation plays first.
    const INT Pause = Behavior->mPause;
    Behavior->Complete(0);
    Frame();
    Frame();
    return Pause;
  };
  // Mode 2 has bit 0 clear, so no pause is drawn although the definition has a range for this
  // mindset.
  EXPECT_EQ(Draw(4, 2, 1), FCustomAnimation::NoPause) << "mode without bit 0";
  // Minimum and maximum are both 7, which leaves nothing to draw from and yields the minimum.
  EXPECT_EQ(Draw(4, 1, 1), 7);
  const INT First = Draw(2, 1, 1234);
  EXPECT_GE(First, 300);
  // The maximum is exclusive: 1299 is the largest pause this range can give.
  EXPECT_LT(First, 1300);
  EXPECT_EQ(Draw(2, 1, 1234), First) << "the game's seed repeats it";
  std::vector<INT> Others;
  for (INT Seed = 1; Seed <= 8; ++Seed) Others.push_back(Draw(2, 1, Seed));
  // Counts how many of the eight draws equal the first one. Chance repeats are fine; only eight
  // equal values fail.
  EXPECT_NE(std::count(Others.begin(), Others.end(), Others[0]), (long)Others.size()) << "the seed changes it";
  const INT Calm = Draw(1, 1, 99);
  EXPECT_GE(Calm, 100);
  EXPECT_LT(Calm, 200);
}

}  // namespace
