// The pin lock node on the test map's cabinet, asked for "PickLock" as the hero's interaction asks:
// the tree shows the close view and starts the node, the test holds the stick and the trigger and
// plays the lock's animation (it poses the pick and ends the view's set, fail and opening
// animations). The lock's progress comes from and goes to the cabinet's properties.
#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "AnimNotifyEvents.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectManager.h"
#include "BehaviorTree/Actions/GSOBActionObjectStateNodes.h"
#include "GSOBActionPicklockingNewPlayerNode.h"
#include "GSOGameplaySettings.h"
#include "GSOLogicImplementor.h"
#include "GSOPickLockGameplayActor.h"
#include "GameContent.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "LockPickTestSupport.h"
#include "SoundTestSupport.h"
#include "TestLevelBuilder.h"
#include "TimeDilationManager.h"
#include "UnAnimSequence.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Length of one tree tick in seconds. The tick counts in the tests follow from it: 15 ticks are
// 0.5 s, 30 ticks are one second.
constexpr FLOAT PinLockTick = 1.f / 30.f;

// Each test follows the same order: write the cabinet's properties and the shared settings, call
// Start, then alternate between input (PosePick, Stick, Torsion, EndViewAnimation) and Update, and
// read the result from Frame, the properties and the recorded sounds. Values the node takes at its
// start have to be written before Start; input counts only once an Update follows it.
class PicklockingNewPlayerNodeTest : public testing::Test {
protected:
  // The sound is started before play begins, and the cabinet's logic and config data are looked up
  // only after the first level tick. The helpers are wrapped in ASSERT_NO_FATAL_FAILURE because a
  // fatal assertion leaves only the function it stands in; without the wrapper SetUp would run on
  // with null pointers.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Game = Map.Game;
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    ASSERT_NO_FATAL_FAILURE(Sound.Start());
    // The view's set-up pushes its effect as the running game's viewport lets it.
    ASSERT_TRUE(Game->PostProcessManagerWrapper);
    Level->BeginPlay();
    Level->Tick(PinLockTick);
    Cabinet = Level->FindActor<AGloamSmartObject>(TEXT("TestPinLock"));
    ASSERT_TRUE(Cabinet && Cabinet->IsConstructionValid());
    Trees = Cast<UGSOLogicBTImplementor>(Cabinet->mSystemComponent->mLogicImplementor);
    ASSERT_TRUE(Trees);
    Lock = Cast<UGSOConfigDataPickingLockInstance>(Cabinet->mSystemComponent->FindConfigData(UGSOConfigDataPickingLock::StaticClass(), Group, TRUE));
    Setup = Cast<UGSOConfigDataSetupAlternateGameplayInstance>(
        Cabinet->mSystemComponent->FindConfigData(UGSOConfigDataSetupAlternateGameplay::StaticClass(), Group, TRUE));
    ASSERT_TRUE(Lock && Setup);
    LockData = Cast<UGSOConfigDataPickingLock>(Lock->mTemplate);
    // Exactly one setting is required because the tests edit and check mSettings(0) as the setting
    // of this lock.
    ASSERT_TRUE(LockData && LockData->mGPSettings && LockData->mGPSettings->mSettings.Num() == 1);
    Settings = LockData->mGPSettings;
    // The values fill FSaved by position, so their order must match its fields; the first two are
    // both INT and would swap without a compile error. This comes after every assertion on the
    // pointers, so once Settings is set, Lock, Setup and LockData are set too.
    Saved = {Settings->mSettings(0).mTumblerCount, Lock->mLastTumblerIndex, Setup->mPrefab, (UBOOL)LockData->mbFocusOpensLock,
             Node()->mOutOfAttemptsAIEvent};
  }
  void TearDown() override {
    // The content is shared by every test of the process.
    if (Settings) {
      // Settings doubles as the sign that SetUp got as far as saving. If an assertion stopped it
      // earlier, Settings is still null and Saved holds only zeros, which must not be written into
      // the content.
      Settings->mSettings(0).mTumblerCount = Saved.TumblerCount;
      Lock->mLastTumblerIndex = Saved.LastTumbler;
      Setup->mPrefab = Saved.Prefab;
      LockData->mbFocusOpensLock = Saved.bFocusOpens;
      Node()->mOutOfAttemptsAIEvent = Saved.AIEvent;
    }
    // The level goes first, while the sound is still started, the reverse of SetUp. The global
    // game pointer is put back last, so that it doesn't stay on the game of the level just
    // destroyed.
    Level.reset();
    Sound.Stop();
    GCurrentGameInfo = SavedGame;
  }

  // Sends the request and runs one tick, without checking that the node is running: some tests
  // expect it to have completed by then. Tests that need it running check Frame themselves.
  void Start() {
    Request.InitSmartObjectEvent(SOAET_Request, 0, Hero, FName(TEXT("PickLock")), 0, 0, SOEVENTMODE_KeptOnMainFlow, Group, 0);
    FGloamSORequestResult Result;
    Trees->ProcessActionEvent(&Request, FName(), Result);
    Update();
  }
  // Ticks the cabinet's trees and not the level. Whatever runs on the world's clock stands still
  // meanwhile, which is why the highlight test moves TimeSeconds by hand.
  void Update(INT _Ticks = 1) {
    for (INT Index = 0; Index < _Ticks; ++Index) Trees->Tick(PinLockTick);
  }
  // Finds the node by its path in the loaded content rather than through the running flow. What a
  // test changes on it therefore outlasts the test, so mOutOfAttemptsAIEvent is among the saved
  // values.
  UGSOBActionPicklockingNewPlayerNode* Node() const {
    return Cast<UGSOBActionPicklockingNewPlayerNode>(
        UObject::StaticFindObject(UGSOBActionPicklockingNewPlayerNode::StaticClass(), nullptr, TEXT("GloamSmartObjects.PinLockTree.PickLock")));
  }
  UBOOL FindFlow(UGSOBehaviorTreeInstance*& _Instance, UGSOBehaviorExecutionStack*& _Stack) const {
    return Trees->FindFlowBySource(Hero, _Instance, _Stack);
  }
  // Null when the hero has no flow in the trees, which is how the tests see that the node has
  // ended. Look the frame up again after each Update instead of keeping the pointer, since the
  // update may have ended the flow that holds it.
  FPicklockFrame* Frame() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return FindFlow(Instance, Stack) ? Node()->FindPicklockFrame(Stack) : nullptr;
  }
  AGSOPickLockGameplayActor* View() const { return Cast<AGSOPickLockGameplayActor>(Setup->mSpawnedPrefabActor); }

  // The lock's animation: the pick's tip under tumbler _Tumbler at height _Height (0 on the
  // collision line, 1 at its top, where the key pin's top stands in the middle of the shear band).
  void PosePick(INT _Tumbler, FLOAT _Height) { PosePinLockPick(View(), _Tumbler, _Height); }
  // The view's animation that the node waits for ends.
  void EndViewAnimation() { EndPinLockViewAnimation(View()); }
  // The values stay in the action map until they are overwritten, so a stick once pushed counts as
  // held in every later Update. A test that wants a short push has to send Stick(0, 0) afterwards.
  void Stick(FLOAT _X, FLOAT _Y) {
    Actions->Analog[FName(TEXT("InteractLeftStickX"))] = _X;
    Actions->Analog[FName(TEXT("InteractLeftStickY"))] = _Y;
  }
  // The trigger that gives this torsion through the lock's torsion curve.
  void Torsion(FLOAT _Torsion) { Actions->Trigger(_Torsion > 0.f ? 0.05f + 0.95f * _Torsion : 0.f); }

  FGSOPropertyValue* Property(const TCHAR* _Name) const { return FindPinLockProperty(Cabinet, _Name); }
  INT IntProperty(const TCHAR* _Name) const { return GetPinLockIntProperty(Cabinet, _Name); }
  // Writes straight into the stored value, as a number for an int property and as zero or non-zero
  // for a bool one. This lets one helper serve masks and counters as well as flags such as
  // mHasFailed.
  void SetIntProperty(const TCHAR* _Name, INT _Value) {
    FGSOPropertyValue* Value = Property(_Name);
    ASSERT_TRUE(Value) << _Name;
    if (Value->GetType() == GSOPROP_Int) static_cast<FGSOPropertyInt*>(Value)->Value = _Value;
    if (Value->GetType() == GSOPROP_Bool) static_cast<FGSOPropertyBool*>(Value)->Value = _Value != 0;
  }
  // How many events of the sound the lock posted so far.
  INT Posted(UAkEvent* _Event) const { return Sound.CountPosted(_Event); }
  const UGloamLockPickAudioSettings& Audio() const { return *Settings->mAudioSettings; }

  struct FSaved {
    INT TumblerCount;
    INT LastTumbler;
    UObject* Prefab;
    UBOOL bFocusOpens;
    UGloamAudioCueDescription* AIEvent;
  };

  // Read while the fixture is constructed, before SetUp loads the map, so it holds the game that
  // was current before this test.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  const FName Group = FName(TEXT("PinLock"));
  FLockPickTestMap Map;
  FPinLockTestSound Sound;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGloamSmartObject* Cabinet = nullptr;
  UGSOLogicBTImplementor* Trees = nullptr;
  UGSOConfigDataPickingLockInstance* Lock = nullptr;
  UGSOConfigDataSetupAlternateGameplayInstance* Setup = nullptr;
  UGSOConfigDataPickingLock* LockData = nullptr;
  UGSOGameplaySettingsPicklock* Settings = nullptr;
  FSaved Saved{};
  FGloamSmartObjectEvent Request;
};

// mTumblerLocked keeps one bit per tumbler, 1 while it is locked. 0x5 is binary 101: tumblers 0
// and 2 are locked and tumbler 1 is set, which the frame must show as 1, 0, 1. The saved values
// differ from those of a fresh lock, so a start that ignored them would be noticed.
TEST_F(PicklockingNewPlayerNodeTest, TheStartSetsUpTheViewAndTakesTheLocksProgressFromItsProperties) {
  // Tumbler 1 set, two attempts left, the pick last under tumbler 2, a failure noted.
  SetIntProperty(TEXT("mTumblerLocked"), 0x5);
  SetIntProperty(TEXT("mRemainingAttempts"), 2);
  SetIntProperty(TEXT("mCurrentTargetIndex"), 2);
  SetIntProperty(TEXT("mHasFailed"), 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  const FPicklockFrame* Run = Frame();
  ASSERT_TRUE(Run);
  ASSERT_TRUE(View());
  EXPECT_EQ(Run->mVisualActor, View());
  EXPECT_EQ(Run->mCurrentTumbler, 2);
  // The pick's position is the tumbler's index plus one, so tumbler 2 stands at 3.
  EXPECT_FLOAT_EQ(Run->mPickPosition, 3.f);
  // No tumbler has been left yet; -1 keeps this apart from having left tumbler 0.
  EXPECT_EQ(Run->mPreviousTumbler, -1);
  EXPECT_EQ(Run->mLastTumbler, 2);
  EXPECT_EQ(Run->mRemainingAttempts, 2);
  EXPECT_EQ(Run->mTumblerLocked[0], 1);
  EXPECT_EQ(Run->mTumblerLocked[1], 0);
  EXPECT_EQ(Run->mTumblerLocked[2], 1);
  EXPECT_EQ(Run->mGameplayState, PINLOCK_Picking);
  EXPECT_EQ(Run->mCameraShakeKind, PICKLOCK_NoShake);
  EXPECT_EQ(Run->ContextualAction, FName(TEXT("CA_PickLockTumbler")));
  // The reference heights of the view's body and first tumbler.
  EXPECT_FLOAT_EQ(Run->mCollisionLine.Z, 0.5f);
  EXPECT_FLOAT_EQ(Run->mCollisionLineMax.Z, 1.5f);
  EXPECT_FLOAT_EQ(Run->mTumblerMax.Z, 2.6f);
  EXPECT_FLOAT_EQ(Run->mTumblerLockedValue.Z, 2.3f);
  // The tumblers stand on the body's "Sherline" sockets, one unit apart, the row's end after them.
  for (INT Tumbler = 0; Tumbler < 3; ++Tumbler) {
    USkeletalMeshComponent* Mesh = View()->GetTumblerMesh(Tumbler);
    ASSERT_TRUE(Mesh);
    EXPECT_TRUE(View()->Components.ContainsItem(Mesh)) << Tumbler;
    EXPECT_FLOAT_EQ(Mesh->Translation.X, (FLOAT)Tumbler);
  }
  // The three tumblers stand at 0, 1 and 2, so the end piece takes the next place, 3.
  EXPECT_FLOAT_EQ(View()->mEndMesh->Translation.X, 3.f);
  INT Count = 0;
  FLOAT Size = 0.f;
  EXPECT_TRUE(View()->mMainMesh->GetAnimVariableInt(FName(TEXT("Lockpick_iTumblerCount")), Count));
  EXPECT_EQ(Count, 3);
  EXPECT_TRUE(View()->GetTumblerMesh(1)->GetAnimVariable(FName(TEXT("Tumbler_fSize")), Size));
  EXPECT_FLOAT_EQ(Size, 0.8f);
  // The actor's animation ends reach the node.
  ASSERT_EQ(View()->AnimListeners.Num(), 1);
  EXPECT_EQ(View()->AnimListeners(0), Run->mVisualActorListener);
  EXPECT_EQ(IntProperty(TEXT("mFocusUsed")), 1);
  // The failure written before the start is cleared by it, in the property itself and not only in
  // the frame.
  EXPECT_EQ(IntProperty(TEXT("mHasFailed")), 0);
  EXPECT_EQ(Posted(Audio().mEnterEvent), 1);
}

// Measures the hold time in ticks, first at full torsion on tumbler 0 and then at half torsion on
// tumbler 1, and compares the two. In between, the torsion stays on after the set to show that it
// must drop to zero before it counts again.
TEST_F(PicklockingNewPlayerNodeTest, HalfTheTorsionTakesTwiceAsLongAndTorsionMustBeLetGoAfterASet) {
  ASSERT_NO_FATAL_FAILURE(Start());
  PosePick(0, 1.f);
  ASSERT_EQ(Frame()->mCurrentTumbler, 0);
  Torsion(1.f);
  INT FullTicks = 0;
  // The limit of 60 ticks, four times the expected 15, ends the loop if the tumbler never sets;
  // the assertion after it then reports the state.
  for (; FullTicks < 60 && Frame()->mGameplayState == PINLOCK_Picking; ++FullTicks) Update();
  ASSERT_EQ(Frame()->mGameplayState, PINLOCK_TumblerSet);
  EXPECT_NEAR(FullTicks, 15, 1) << "the setting's 0.5 s hold time";
  EXPECT_EQ(Posted(Audio().mTumblerSetEvent), 1);
  EXPECT_TRUE(Frame()->mPicklockFlags & PICKLOCK_WaitVisualActor);
  EXPECT_EQ(IntProperty(TEXT("mTumblerLocked")), 0x7) << "set once its animation ends";
  EndViewAnimation();
  Update(5);
  EXPECT_EQ(Frame()->mGameplayState, PINLOCK_Picking);
  // 0x7 has become 0x6, binary 110: only the bit of tumbler 0 is cleared.
  EXPECT_EQ(IntProperty(TEXT("mTumblerLocked")), 0x6);
  EXPECT_EQ(Frame()->mSetProgress, 0.f) << "the torsion held since the set builds nothing";

  // Let go, the pick lowered slides to tumbler 1 and is raised there.
  Torsion(0.f);
  PosePick(0, 0.f);
  // One tick of stick is enough to choose tumbler 1; the slide then goes on without it. From
  // position 1 to 2 at four tumblers a second takes 0.25 s, or 8 ticks, and the 11 ticks run here
  // cover it.
  Stick(1.f, 0.f);
  Update();
  Stick(0.f, 0.f);
  Update(10);
  ASSERT_EQ(Frame()->mCurrentTumbler, 1);
  ASSERT_FLOAT_EQ(Frame()->mPickPosition, 2.f);
  PosePick(1, 1.f);
  // Half torsion isn't half trigger: the helper turns 0.5 into a trigger value of 0.05 + 0.95 *
  // 0.5 = 0.525, which the lock's curve maps back to 0.5.
  Torsion(0.5f);
  INT HalfTicks = 0;
  for (; HalfTicks < 120 && Frame()->mGameplayState == PINLOCK_Picking; ++HalfTicks) Update();
  ASSERT_EQ(Frame()->mGameplayState, PINLOCK_TumblerSet);
  // With 15 ticks at full torsion this expects about 30. The margin is twice that of the first
  // measurement because an error of one tick there is doubled here.
  EXPECT_NEAR(HalfTicks, 2 * FullTicks, 2);
}

// Loses two attempts in a row, the second being the last. It checks what changes at the moment of
// failure and what waits for the fail animation, for the attempt count as well as for the alarm
// noise.
TEST_F(PicklockingNewPlayerNodeTest, TheAttemptIsSpentWhenTheFailAnimationEndsAndTheLastOneRelocksTheLock) {
  UGloamAudioCueDescription* Alarm = ConstructObject<UGloamAudioCueDescription>(UObject::GetTransientPackage());
  Alarm->mEnabled = TRUE;
  Alarm->mRadius = 800.f;
  Alarm->mKind = 3;
  // The alarm is put on the shared node before the start; TearDown puts the content's own event
  // back.
  Node()->mOutOfAttemptsAIEvent = Alarm;
  ASSERT_TRUE(Game->SoundManager);
  FSoundEventRecording Sounds(Game->SoundManager);
  // The cabinet's noises alone.
  auto Heard = [&] {
    std::vector<SoundEventRecord> Own;
    for (const SoundEventRecord& Sound : Sounds.Heard())
      if (Sound.mInstigator == Cabinet) Own.push_back(Sound);
    return Own;
  };
  SetIntProperty(TEXT("mTumblerLocked"), 0x6);
  SetIntProperty(TEXT("mRemainingAttempts"), 2);
  SetIntProperty(TEXT("mCurrentTargetIndex"), 1);
  // Under tumbler 1, lowered: its key pin's top is far below the shear band.
  ASSERT_NO_FATAL_FAILURE(Start());
  PosePick(1, 0.f);
  Torsion(1.f);
  // The setting fails at one unit a second.
  Update(25);
  EXPECT_EQ(Frame()->mGameplayState, PINLOCK_Picking);
  // 25 ticks are 0.83 s, so at one unit a second the progress is near 0.83, short of the failure
  // at 1. The 10 ticks that follow bring it to 35 ticks, or 1.17 s, which is past it.
  EXPECT_GT(Frame()->mFailProgress, 0.7f);
  EXPECT_EQ(Posted(Audio().mForcingEvent), 1) << "on the first tick of torsion";
  Update(10);
  ASSERT_EQ(Frame()->mGameplayState, PINLOCK_Failed);
  Update(30);
  EXPECT_EQ(Frame()->mRemainingAttempts, 2) << "not before the fail animation ends";
  EndViewAnimation();
  Update();
  EXPECT_EQ(Frame()->mGameplayState, PINLOCK_Picking);
  EXPECT_EQ(Frame()->mRemainingAttempts, 1);
  EXPECT_EQ(IntProperty(TEXT("mRemainingAttempts")), 1);
  FLOAT Used = 0.f;
  EXPECT_TRUE(View()->GetTumblerMesh(0)->GetAnimVariable(FName(TEXT("Lockpick_fRemainingAttempts")), Used));
  EXPECT_FLOAT_EQ(Used, 2.f) << "three attempts, one left";
  Update(30);
  EXPECT_EQ(Frame()->mFailProgress, 0.f) << "the torsion held since the failure does nothing";

  // One tick without torsion is needed before the second try, since torsion held since the failure
  // is ignored. The 40 ticks after it are 1.33 s, enough to fail again.
  Torsion(0.f);
  Update();
  Torsion(1.f);
  Update(40);
  ASSERT_EQ(Frame()->mGameplayState, PINLOCK_Failed);
  // Neither the first lost attempt nor the second failure itself has made a noise; the alarm comes
  // only when the last attempt's animation ends.
  EXPECT_TRUE(Heard().empty());
  EndViewAnimation();
  Update();
  // The count went from 1 to none and was refilled to 3 in the same step. Tumbler 0, set when the
  // test began, is locked again as well: 0x6 has become 0x7.
  EXPECT_EQ(Frame()->mRemainingAttempts, 3) << "the setting's attempts";
  EXPECT_EQ(IntProperty(TEXT("mTumblerLocked")), 0x7);
  EXPECT_EQ(Posted(Audio().mOutOfAttemptsEvent), 1);
  const std::vector<SoundEventRecord> Alarms = Heard();
  ASSERT_EQ(Alarms.size(), 1u);
  EXPECT_EQ(Alarms[0].mFlags, (DWORD)SoundEventRecord::FLAG_DebugDraw);
  EXPECT_FLOAT_EQ(Alarms[0].mRadius, 800.f);
  EXPECT_EQ(Alarms[0].mExtraValue, 3);
  EXPECT_EQ(Alarms[0].mLocation, Cabinet->Location);
  EXPECT_EQ(Alarms[0].mIndex, -1);
}

// The stick is held to the right throughout the first part, so the pose of the pick alone decides
// when the slide begins. With 0x5, tumbler 1 is already set and must be skipped on the way from 0
// to 2.
TEST_F(PicklockingNewPlayerNodeTest, ThePickSlidesOnlyLoweredToTheNearestLockedTumblerInTheSticksDirection) {
  SetIntProperty(TEXT("mTumblerLocked"), 0x5);
  ASSERT_NO_FATAL_FAILURE(Start());
  PosePick(0, 0.5f);
  Stick(1.f, 0.f);
  Update(15);
  EXPECT_EQ(Frame()->mCurrentTumbler, 0) << "raised, the pick stays";
  EXPECT_FLOAT_EQ(Frame()->mPickPosition, 1.f);
  PosePick(0, 0.f);
  Update();
  // The current tumbler changes on the tick that chooses it, while the pick is still on its way;
  // mPickPosition follows over the next ticks.
  EXPECT_EQ(Frame()->mCurrentTumbler, 2) << "tumbler 1 is set";
  EXPECT_EQ(Frame()->mPreviousTumbler, 0);
  EXPECT_EQ(Posted(Audio().mTumblerChangeEvent), 1);
  // Four tumblers a second.
  Update(6);
  // The tick that chose the tumbler already moved the pick, so 1 + 6 = 7 ticks count: 1 + 7 * 4 /
  // 30 = 1.933.
  EXPECT_NEAR(Frame()->mPickPosition, 1.f + 7.f * 4.f * PinLockTick, 1e-4f);
  Update(10);
  // 17 ticks at this speed would cover 2.27 units, but the way is only 2 long, so the pick stops
  // at exactly 3.
  EXPECT_FLOAT_EQ(Frame()->mPickPosition, 3.f);
  EXPECT_EQ(Frame()->mCurrentTumbler, 2) << "nothing locked further on";
  EXPECT_EQ(Posted(Audio().mTumblerChangeEvent), 1);
  Stick(-1.f, 0.2f);
  Update();
  EXPECT_EQ(Frame()->mCurrentTumbler, 0);
  EXPECT_EQ(Frame()->mPreviousTumbler, 2);
  // The property takes the new target one tick after the stick turned, long before the pick gets
  // back to tumbler 0.
  EXPECT_EQ(IntProperty(TEXT("mCurrentTargetIndex")), 0);
}

// The highlight a tumbler shows while its key pin's top is in the shear band.
FLOAT Highlight(USkeletalMeshComponent* _Mesh) {
  // The fades have to be brought up to the world's present time before the parameter is read;
  // otherwise it would show the value of an earlier moment.
  _Mesh->UpdateParameterFades();
  return _Mesh->RenderParameters[PINLOCK_HighlightEffect];
}

TEST_F(PicklockingNewPlayerNodeTest, TheHighlightFadesInOnTheShearLineAndOutOnTheTumblerThePickLeft) {
  ASSERT_NO_FATAL_FAILURE(Start());
  USkeletalMeshComponent* First = View()->GetTumblerMesh(0);
  AWorldInfo* Info = Level->GetWorldInfo();
  // The fades run on the world's clock.
  auto Advance = [&](INT _Ticks) {
    for (INT Index = 0; Index < _Ticks; ++Index) {
      // The clock moves before the tick, so the node's fade requests in that tick already see the
      // new time.
      Info->TimeSeconds += PinLockTick;
      Update();
    }
  };
  PosePick(0, 1.f);
  Advance(1);
  EXPECT_TRUE(Frame()->mTargetZoneFlags & PICKZONE_OnZone);
  EXPECT_EQ(Posted(Audio().mShearLineEvent), 1);
  // Ten ticks have passed in all, 0.33 s, which leaves room beyond the 0.2 s of the fade.
  Advance(9);
  EXPECT_FLOAT_EQ(Highlight(First), 1.f) << "in over 0.2 s";
  // Lowered, the pick leaves for tumbler 1: tumbler 0's highlight goes out over 0.3 s although the
  // node asks for it every tick.
  PosePick(0, 0.f);
  Stick(1.f, 0.f);
  Advance(1);
  Stick(0.f, 0.f);
  ASSERT_EQ(Frame()->mPreviousTumbler, 0);
  EXPECT_EQ(Sound.StopFades(Audio().mShearLineEvent), std::vector<INT>{0}) << "the pin top left the band";
  // Five ticks are 0.17 s, about halfway through the 0.3 s fade, so the value must lie strictly
  // between 0 and 1. Six more make 0.37 s and the fade is over.
  Advance(5);
  EXPECT_GT(Highlight(First), 0.f);
  EXPECT_LT(Highlight(First), 1.f);
  Advance(6);
  EXPECT_FLOAT_EQ(Highlight(First), 0.f);
}

// Without a prefab no view can be spawned and the node ends in its first tick. The progress
// written beforehand is unlike a fresh lock's, so an end that wrote defaults or empty frame values
// over it would show. Neither the enter nor the exit sound may play, as the lock was never
// entered.
TEST_F(PicklockingNewPlayerNodeTest, AStartWithoutItsViewCompletesAndItsEndLeavesTheLocksProgress) {
  SetIntProperty(TEXT("mTumblerLocked"), 0x5);
  SetIntProperty(TEXT("mCurrentTargetIndex"), 2);
  SetIntProperty(TEXT("mRemainingAttempts"), 2);
  Setup->mPrefab = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start());
  Update(3);
  EXPECT_FALSE(View());
  EXPECT_FALSE(Frame()) << "the node completed at its start";
  EXPECT_EQ(IntProperty(TEXT("mTumblerLocked")), 0x5);
  EXPECT_EQ(IntProperty(TEXT("mCurrentTargetIndex")), 2);
  EXPECT_EQ(IntProperty(TEXT("mRemainingAttempts")), 2);
  EXPECT_EQ(IntProperty(TEXT("mIsUnlocked")), 0);
  EXPECT_EQ(Posted(Audio().mEnterEvent), 0);
  EXPECT_EQ(Posted(Audio().mExitEvent), 0);
}

TEST_F(PicklockingNewPlayerNodeTest, TheViewRunsAtRealSpeedWhileTheWorldIsSlowedAndNotWhileItIsStopped) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(View());
  UTimeDilationManager* Manager = Game->TimeDilationManager;
  ASSERT_TRUE(Manager);
  // The view asks for the inverse of the world's speed: 1 / 0.5 = 2 and 1 / 0.25 = 4, so that the
  // product is 1. A speed of zero or below has no usable inverse, and no request may be made.
  const struct {
    FLOAT World;
    FLOAT View;  // 0: no request
  } Cases[] = {{0.5f, 2.f}, {0.25f, 4.f}, {0.f, 0.f}, {-1.f, 0.f}};
  for (const auto& Case : Cases) {
    // Emptied before each case, so that a request left by the case before can't pass for a new
    // one.
    Manager->mCustomTimeDilations.Empty();
    Level->GetWorldInfo()->CustomTimeDilation = Case.World;
    Update();
    const TMap<AActor*, FLOAT>* Requests = Manager->mCustomTimeDilations.Find(FName(TEXT("PickLockVisualActor")));
    const FLOAT* Asked = Requests ? Requests->Find(View()) : nullptr;
    if (Case.View > 0.f) {
      ASSERT_TRUE(Asked) << Case.World;
      EXPECT_FLOAT_EQ(*Asked, Case.View);
    } else {
      EXPECT_FALSE(Asked) << Case.World;
    }
  }
  Level->GetWorldInfo()->CustomTimeDilation = 1.f;
}

// Nine tumblers against a view with three meshes. The count and the last index are changed
// together, and 0x1FF has nine bits set, one for each locked tumbler. The saved index 9 is one
// past the last, so it comes down to 8.
TEST_F(PicklockingNewPlayerNodeTest, ALockOfMoreTumblersThanTheViewHasPlacesNoMeshesAndTouchesOnlyThoseThatExist) {
  Settings->mSettings(0).mTumblerCount = 9;
  Lock->mLastTumblerIndex = 8;
  SetIntProperty(TEXT("mTumblerLocked"), 0x1FF);
  SetIntProperty(TEXT("mCurrentTargetIndex"), 9);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(Frame() && View());
  EXPECT_EQ(Frame()->mLastTumbler, 8);
  EXPECT_EQ(Frame()->mCurrentTumbler, 8) << "the debug switch's index comes into the tumblers held";
  EXPECT_EQ(Frame()->mPinSlots, PICKLOCK_MaxPinTumblers);
  for (INT Tumbler = 0; Tumbler < 3; ++Tumbler) EXPECT_FALSE(View()->Components.ContainsItem(View()->GetTumblerMesh(Tumbler))) << Tumbler;
  Stick(-1.f, 0.f);
  Update();
  // Tumblers 8 and 7 have no mesh in the view, yet the pick still moves between them by index.
  EXPECT_EQ(Frame()->mCurrentTumbler, 7);
  Torsion(1.f);
  Update(10);
  // Ten ticks are 0.33 s, less than the 0.5 s to set a tumbler or the one second to fail, so all
  // nine bits must remain.
  EXPECT_EQ(IntProperty(TEXT("mTumblerLocked")), 0x1FF);
}

TEST_F(PicklockingNewPlayerNodeTest, TheOpenLocksSwitchOpensTheLockAtTheStart) {
  ASSERT_TRUE(Game->SmartObjectManager);
  const DWORD Flags = Game->SmartObjectManager->DebugFlags;
  Game->SmartObjectManager->DebugFlags |= GSODEBUG_OpenLocks;
  // All three tumblers are locked, so only the switch can account for the lock being open
  // afterwards.
  SetIntProperty(TEXT("mTumblerLocked"), 0x7);
  ASSERT_NO_FATAL_FAILURE(Start());
  Update(2);
  Game->SmartObjectManager->DebugFlags = Flags;
  EXPECT_FALSE(Frame());
  EXPECT_EQ(IntProperty(TEXT("mIsUnlocked")), 1);
  EXPECT_EQ(Posted(Audio().mExitEvent), 1);
}

// The index the older node leaves (its tumbler count once open, 9 from its debug switch) and a
// negative one come into the lock's tumblers.
class PinLockCurrentTumblerTest : public PicklockingNewPlayerNodeTest, public testing::WithParamInterface<std::pair<INT, INT>> {};

// With three tumblers the valid indices are 0 to 2: 1 stays, 3 and 9 become 2, and -4 becomes 0.
// The pick's position follows the clamped index, so a saved 9 gives position 3 and not 10.
TEST_P(PinLockCurrentTumblerTest, TheSavedIndexIsClampedIntoTheTumblersHeld) {
  SetIntProperty(TEXT("mCurrentTargetIndex"), GetParam().first);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Frame()->mCurrentTumbler, GetParam().second);
  EXPECT_FLOAT_EQ(Frame()->mPickPosition, (FLOAT)(GetParam().second + 1));
}
INSTANTIATE_TEST_SUITE_P(SavedIndices, PinLockCurrentTumblerTest,
                         testing::Values(std::make_pair(1, 1), std::make_pair(3, 2), std::make_pair(9, 2), std::make_pair(-4, 0)));

// The hero isn't in focus in this test, so the node ends within the first ticks. Unlike a start
// without its view, the lock was entered here, so the exit sound plays once; the lock stays closed
// and its tumblers keep their state.
TEST_F(PicklockingNewPlayerNodeTest, AFocusLockEndsAsSoonAsTheHeroIsNotInFocus) {
  LockData->mbFocusOpensLock = TRUE;
  SetIntProperty(TEXT("mTumblerLocked"), 0x5);
  ASSERT_NO_FATAL_FAILURE(Start());
  Update(3);
  EXPECT_FALSE(Frame());
  EXPECT_EQ(IntProperty(TEXT("mIsUnlocked")), 0);
  EXPECT_EQ(IntProperty(TEXT("mTumblerLocked")), 0x5);
  EXPECT_EQ(Posted(Audio().mExitEvent), 1);
  EXPECT_FALSE(View()) << "the tree took the view away";
}

}  // namespace
