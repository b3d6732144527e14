/*
 * Drives the sound engine through its ordinary AK calls and checks the outcome through return
 * codes, AK::Headless queries and the record of calls. The engine is process-wide state, so tests
 * that start it call Term first, either through the shared fixture or by themselves. Callbacks
 * report through a cookie: a test passes the address of a small local struct, the handler casts
 * pCookie back to that type and counts, and the test reads the counts. Time moves by the seconds
 * handed to RenderAudio, so timed endings are stepped by hand and need no sleeping.
 */
#include "AkSoundEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Gives each test a freshly started engine. Recorder is a member, so it is built before SetUp and
// destroyed after TearDown; the tests below can therefore read GetCalls without creating one. A
// test that must see the engine without a recorder, or before it is started, uses plain TEST
// instead.
class AkSoundEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Term comes before Init because a plain TEST that stopped at a failed ASSERT may have left
    // the engine running with its objects still registered.
    AK::SoundEngine::Term();
    AK::SoundEngine::Init();
  }
  void TearDown() override { AK::SoundEngine::Term(); }

  AK::Headless::FCallRecorder Recorder;
};

// Cookie for OnEnded. Count tells a missing or repeated call from a single one; Id and Object hold
// the values of the latest call.
struct FEnded {
  int Count = 0;
  AkPlayingID Id = 0;
  AkGameObjectID Object = 0;
};

void OnEnded(AkCallbackType Type, AkCallbackInfo* Info) {
  // A failed ASSERT returns from this function, so a callback of another type is reported and
  // never touches the cookie. ASSERT macros need a function returning void, which this one is.
  ASSERT_EQ(Type, AK_EndOfEvent);
  // The cast is unchecked: whoever posts with OnEnded has to pass an FEnded that is still alive
  // when the event ends.
  auto* Ended = static_cast<FEnded*>(Info->pCookie);
  ++Ended->Count;
  Ended->Id = Info->playingID;
  Ended->Object = Info->gameObjID;
}

// The expected numbers are written out rather than compared with each other, so a change of the
// hash fails even if it still ignores case. An empty and a null name both give 0, the ID that
// PostEvent refuses in the next test.
TEST(AkSoundEngineIds, NamesHashWithoutRegardToCase) {
  const struct {
    const char* Name;
    AkUInt32 Id;
  } Cases[] = {{"a", 84696446u}, {"A", 84696446u}, {"Play_Footstep", 1602358412u}, {"PLAY_FOOTSTEP", 1602358412u},
               {"", 0u}};
  for (const auto& Case : Cases) EXPECT_EQ(AK::SoundEngine::GetIDFromString(Case.Name), Case.Id) << Case.Name;
  EXPECT_EQ(AK::SoundEngine::GetIDFromString(nullptr), 0u);
}

TEST_F(AkSoundEngineTest, PostsOnlyOnRegisteredObjectsOfARunningEngine) {
  EXPECT_EQ(AK::SoundEngine::PostEvent(11u, 7), AK_INVALID_PLAYING_ID);
  ASSERT_EQ(AK::SoundEngine::RegisterGameObj(7, "Hero"), AK_Success);
  // The object is registered by now, so event ID 0 alone is the reason for the refusal.
  EXPECT_EQ(AK::SoundEngine::PostEvent(0u, 7), AK_INVALID_PLAYING_ID);
  const AkPlayingID Id = AK::SoundEngine::PostEvent(11u, 7);
  EXPECT_NE(Id, AK_INVALID_PLAYING_ID);
  EXPECT_TRUE(AK::Headless::IsPlaying(Id));
  // Stops the engine in the middle of the test. TearDown calls Term once more, so a second Term on
  // a stopped engine has to be harmless.
  AK::SoundEngine::Term();
  EXPECT_EQ(AK::SoundEngine::PostEvent(11u, 7), AK_INVALID_PLAYING_ID);
  EXPECT_EQ(AK::SoundEngine::RegisterGameObj(7), AK_NotInitialized);
}

TEST_F(AkSoundEngineTest, EndCallbackRunsOnceWhenAskedFor) {
  AK::SoundEngine::RegisterGameObj(3);
  FEnded Asked, NotAsked;
  const AkPlayingID A = AK::SoundEngine::PostEvent(5u, 3, AK_EndOfEvent, &OnEnded, &Asked);
  // Passes a handler and a cookie but no flags. The flags decide whether the end is reported, so
  // NotAsked stays at 0 when B stops.
  const AkPlayingID B = AK::SoundEngine::PostEvent(5u, 3, 0, &OnEnded, &NotAsked);
  AK::Headless::FinishPlayingID(A);
  // Finishing the same ID again must do nothing; otherwise Asked.Count would be 2.
  AK::Headless::FinishPlayingID(A);
  AK::SoundEngine::StopPlayingID(B);
  EXPECT_EQ(Asked.Count, 1);
  EXPECT_EQ(Asked.Id, A);
  EXPECT_EQ(Asked.Object, 3u);
  EXPECT_EQ(NotAsked.Count, 0);
  EXPECT_TRUE(AK::Headless::GetPlayingIDs().empty());
}

TEST_F(AkSoundEngineTest, AnEventWithALengthEndsOnceThatMuchAudioHasRendered) {
  AK::SoundEngine::RegisterGameObj(3);
  // Durations are in milliseconds while RenderAudio takes seconds. The length belongs to the event
  // ID, so event 6, posted below without one, plays on.
  AK::SoundEngine::SetEventDuration(5u, 100);
  FEnded Timed, Endless;
  const AkPlayingID A = AK::SoundEngine::PostEvent(5u, 3, AK_EndOfEvent, &OnEnded, &Timed);
  const AkPlayingID B = AK::SoundEngine::PostEvent(6u, 3, AK_EndOfEvent, &OnEnded, &Endless);
  // A frame without time ends nothing.
  AK::SoundEngine::RenderAudio();
  // 60 of the 100 ms have been rendered, so A still plays.
  AK::SoundEngine::RenderAudio(0.06f);
  EXPECT_TRUE(AK::Headless::IsPlaying(A));
  EXPECT_EQ(Timed.Count, 0);
  // The total is now 60 + 50 = 110 ms, past the 100 ms length, so A ends within this call and its
  // callback has run by the time the call returns.
  AK::SoundEngine::RenderAudio(0.05f);
  EXPECT_FALSE(AK::Headless::IsPlaying(A));
  EXPECT_EQ(Timed.Count, 1);
  EXPECT_EQ(Timed.Id, A);
  // A long frame after the end checks two things: B has no length to run out, and it keeps playing
  // however much is rendered.
  AK::SoundEngine::RenderAudio(10.f);
  EXPECT_TRUE(AK::Headless::IsPlaying(B));
  EXPECT_EQ(Endless.Count, 0);
  // A length of 0 forgets it: the next post plays until stopped.
  AK::SoundEngine::SetEventDuration(5u, 0);
  const AkPlayingID C = AK::SoundEngine::PostEvent(5u, 3);
  AK::SoundEngine::RenderAudio(10.f);
  EXPECT_TRUE(AK::Headless::IsPlaying(C));
}

// Where the end was heard, and how often.
struct FEndedOn {
  // Atomic because the sound thread increments it while the test thread may read it. Thread is a
  // plain field and relies on the order of writes in OnEndedOn.
  std::atomic<int> Count{0};
  std::thread::id Thread;
};

void OnEndedOn(AkCallbackType, AkCallbackInfo* Info) {
  auto* Ended = static_cast<FEndedOn*>(Info->pCookie);
  // Written before Count goes up. A reader that first sees the new Count is then sure to see this
  // thread ID too, which is the order in which the test reads them.
  Ended->Thread = std::this_thread::get_id();
  ++Ended->Count;
}

TEST_F(AkSoundEngineTest, TheThreadedModeCallsBackOnTheSoundThreadAndCancelsWhatItHolds) {
  AK::SoundEngine::RegisterGameObj(3);
  AK::SoundEngine::SetEventDuration(5u, 100);
  // Switched on after the fixture's Init, and it lasts until Term, as the end of the test checks.
  AK::Headless::SetThreadedMode(true);
  ASSERT_TRUE(AK::Headless::IsThreadedMode());
  FEndedOn Heard, Cancelled;
  AK::SoundEngine::PostEvent(5u, 3, AK_EndOfEvent, &OnEndedOn, &Heard);
  AK::SoundEngine::RenderAudio(0.2f);
  // RenderAudio may return before the sound thread has made its calls, so the test waits here
  // before it reads Heard.
  AK::Headless::WaitForSoundThread();
  EXPECT_EQ(Heard.Count.load(), 1);
  EXPECT_NE(Heard.Thread, std::this_thread::get_id()) << "on the layer's own thread";
  // Two ended in one frame; while the first holds the thread, the second's cookie is cancelled:
  // it is never called.
  static std::atomic<bool> Release{false};
  // Captures nothing, so it converts to a plain callback pointer. That is why Release is static: a
  // lambda can use a static local without capturing it.
  auto Blocking = [](AkCallbackType, AkCallbackInfo* Info) {
    while (!Release.load()) std::this_thread::yield();
    ++static_cast<FEndedOn*>(Info->pCookie)->Count;
  };
  FEndedOn Blocker;
  AK::SoundEngine::PostEvent(5u, 3, AK_EndOfEvent, Blocking, &Blocker);
  AK::SoundEngine::PostEvent(5u, 3, AK_EndOfEvent, &OnEndedOn, &Cancelled);
  // Both events have the 100 ms length set above, so this 200 ms frame ends them together, with
  // Blocker's callback queued ahead of Cancelled's.
  AK::SoundEngine::RenderAudio(0.2f);
  // Has to come before Release is set, while the second callback is still held back. It also has
  // to return without waiting for the callback in progress: that one spins until the next line, so
  // a waiting cancel would hang the test.
  AK::SoundEngine::CancelEventCallbackCookie(&Cancelled);
  Release = true;
  // Blocker and Cancelled live on this stack, so the sound thread must be through with its
  // callbacks before the test reads them or returns.
  AK::Headless::WaitForSoundThread();
  EXPECT_EQ(Blocker.Count.load(), 1);
  EXPECT_EQ(Cancelled.Count.load(), 0);
  AK::SoundEngine::Term();
  EXPECT_FALSE(AK::Headless::IsThreadedMode()) << "Term ends it";
}

TEST_F(AkSoundEngineTest, ACancelledCallbackIsNeverCalledAndTheSoundPlaysOn) {
  AK::SoundEngine::RegisterGameObj(3);
  FEnded ByCookie, ById, Kept;
  const AkPlayingID A = AK::SoundEngine::PostEvent(5u, 3, AK_EndOfEvent, &OnEnded, &ByCookie);
  // Shares its cookie with A under another event, so one cancel by cookie has to silence both.
  const AkPlayingID A2 = AK::SoundEngine::PostEvent(6u, 3, AK_EndOfEvent, &OnEnded, &ByCookie);
  const AkPlayingID B = AK::SoundEngine::PostEvent(5u, 3, AK_EndOfEvent, &OnEnded, &ById);
  const AkPlayingID C = AK::SoundEngine::PostEvent(5u, 3, AK_EndOfEvent, &OnEnded, &Kept);
  AK::SoundEngine::CancelEventCallbackCookie(&ByCookie);
  // Cancels by playing ID, which reaches this one post. Kept uses the same event, object and
  // handler and must still be called.
  AK::SoundEngine::CancelEventCallback(B);
  EXPECT_TRUE(AK::Headless::IsPlaying(A));
  EXPECT_TRUE(AK::Headless::IsPlaying(B));
  AK::Headless::FinishPlayingID(A);
  // A2 is stopped while the others are finished, so a cancelled callback is checked on both ways
  // of ending.
  AK::SoundEngine::StopPlayingID(A2);
  AK::Headless::FinishPlayingID(B);
  AK::Headless::FinishPlayingID(C);
  EXPECT_EQ(ByCookie.Count, 0);
  EXPECT_EQ(ById.Count, 0);
  EXPECT_EQ(Kept.Count, 1);
  EXPECT_EQ(Kept.Id, C);
}

TEST_F(AkSoundEngineTest, StopAllEndsWhatPlaysOnTheObjectOnlyOrOnEveryObject) {
  AK::SoundEngine::RegisterGameObj(3);
  AK::SoundEngine::RegisterGameObj(4);
  FEnded Ended;
  const AkPlayingID A = AK::SoundEngine::PostEvent(5u, 3, AK_EndOfEvent, &OnEnded, &Ended);
  const AkPlayingID B = AK::SoundEngine::PostEvent(6u, 3);
  const AkPlayingID C = AK::SoundEngine::PostEvent(5u, 4);
  // Ends both events on object 3, with or without a callback, and leaves the same event on object
  // 4 alone.
  EXPECT_EQ(AK::SoundEngine::StopAll(3), AK_Success);
  EXPECT_FALSE(AK::Headless::IsPlaying(A));
  EXPECT_FALSE(AK::Headless::IsPlaying(B));
  EXPECT_TRUE(AK::Headless::IsPlaying(C));
  EXPECT_EQ(Ended.Count, 1);
  AK::SoundEngine::StopAll();
  EXPECT_TRUE(AK::Headless::GetPlayingIDs().empty());
  // Both forms are recorded under one kind: the call for object 3 and the call for every object.
  EXPECT_EQ(AK::Headless::GetCalls(AK::Headless::ECallKind::StopAll).size(), 2u);
}

TEST_F(AkSoundEngineTest, AStopActionEndsTheEventOnTheObjectAndKeepsItsFade) {
  AK::SoundEngine::RegisterGameObj(3);
  AK::SoundEngine::RegisterGameObj(4);
  FEnded Ended;
  const AkPlayingID A = AK::SoundEngine::PostEvent(5u, 3, AK_EndOfEvent, &OnEnded, &Ended);
  const AkPlayingID B = AK::SoundEngine::PostEvent(6u, 3);
  const AkPlayingID C = AK::SoundEngine::PostEvent(5u, 4);
  // This call is recorded as well, which makes the stop below entry 1 of the record and not entry
  // 0.
  EXPECT_EQ(AK::SoundEngine::ExecuteActionOnEvent(5u, AK::SoundEngine::AkActionOnEventType_Pause, 3, 100), AK_Success);
  EXPECT_TRUE(AK::Headless::IsPlaying(A)) << "a pause ends nothing";
  EXPECT_EQ(AK::SoundEngine::ExecuteActionOnEvent(5u, AK::SoundEngine::AkActionOnEventType_Stop, 3, 250,
                                                  AkCurveInterpolation_Linear),
            AK_Success);
  // No frame has been rendered since the stop, yet A is gone: the 250 ms fade is kept in the
  // record but does not delay the end.
  EXPECT_FALSE(AK::Headless::IsPlaying(A));
  EXPECT_EQ(Ended.Count, 1);
  EXPECT_TRUE(AK::Headless::IsPlaying(B)) << "another event";
  EXPECT_TRUE(AK::Headless::IsPlaying(C)) << "another object";
  const auto Calls = AK::Headless::GetCalls(AK::Headless::ECallKind::ExecuteActionOnEvent);
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[1].Id, 5u);
  EXPECT_EQ(Calls[1].GameObject, 3u);
  // For this kind of call, State carries the action type.
  EXPECT_EQ(Calls[1].State, (AkUInt32)AK::SoundEngine::AkActionOnEventType_Stop);
  EXPECT_EQ(Calls[1].TransitionMs, 250);
}

struct FHeardDuration {
  int Count = 0;
  // Starts at -1 because 0 is a real answer, the one given for an event without a length.
  float Ms = -1.f;
  AkPlayingID Id = 0;
};

void OnDuration(AkCallbackType Type, AkCallbackInfo* Info) {
  // The cast to AkDurationCallbackInfo below is valid for AK_Duration alone, so other types leave
  // before it.
  if (Type != AK_Duration) return;
  auto* Heard = static_cast<FHeardDuration*>(Info->pCookie);
  ++Heard->Count;
  Heard->Ms = static_cast<AkDurationCallbackInfo*>(Info)->fEstimatedDuration;
  Heard->Id = Info->playingID;
}

TEST_F(AkSoundEngineTest, ALengthIsToldOnceAtTheFirstFrameAndThePositionFollowsTheRenderedAudio) {
  AK::SoundEngine::RegisterGameObj(3);
  AK::SoundEngine::SetEventDuration(5u, 2500);
  FHeardDuration Timed, Endless, Unasked;
  const AkUInt32 Flags = AK_Duration | AK_EnableGetSourcePlayPosition;
  const AkPlayingID A = AK::SoundEngine::PostEvent(5u, 3, Flags, &OnDuration, &Timed);
  const AkPlayingID B = AK::SoundEngine::PostEvent(6u, 3, Flags, &OnDuration, &Endless);
  // Uses the same handler but asks for the end instead of the duration, so Unasked must stay at 0.
  const AkPlayingID C = AK::SoundEngine::PostEvent(5u, 3, AK_EndOfEvent, &OnDuration, &Unasked);
  EXPECT_EQ(Timed.Count, 0) << "not before the sound starts";
  AK::SoundEngine::RenderAudio(0.25f);
  AK::SoundEngine::RenderAudio(0.25f);
  EXPECT_EQ(Timed.Count, 1);
  EXPECT_EQ(Timed.Id, A);
  EXPECT_FLOAT_EQ(Timed.Ms, 2500.f);
  EXPECT_EQ(Endless.Count, 1);
  EXPECT_FLOAT_EQ(Endless.Ms, 0.f) << "a length nobody knows";
  EXPECT_EQ(Unasked.Count, 0);
  AkTimeMs Position = -1;
  ASSERT_EQ(AK::SoundEngine::GetSourcePlayPosition(A, &Position), AK_Success);
  // Two frames of 250 ms each have been rendered since the post, which gives 500. The length of
  // 2500 ms is far off, so A still plays and has a position.
  EXPECT_EQ(Position, 500);
  EXPECT_EQ(AK::SoundEngine::GetSourcePlayPosition(C, &Position), AK_Fail) << "posted without the position flag";
  AK::SoundEngine::StopPlayingID(B);
  EXPECT_EQ(AK::SoundEngine::GetSourcePlayPosition(B, &Position), AK_Fail) << "no longer playing";
}

TEST_F(AkSoundEngineTest, SwitchesAndParametersAreKeptPerObjectUntilItGoes) {
  AK::SoundEngine::RegisterGameObj(1);
  AK::SoundEngine::RegisterGameObj(2);
  EXPECT_EQ(AK::SoundEngine::SetSwitch(100u, 200u, 1), AK_Success);
  // Object 9 was never registered, so the switch is refused.
  EXPECT_EQ(AK::SoundEngine::SetSwitch(100u, 201u, 9), AK_IDNotFound);
  EXPECT_EQ(AK::SoundEngine::SetRTPCValue(300u, 0.5f, 2, 250, AkCurveInterpolation_Linear), AK_Success);
  EXPECT_EQ(AK::Headless::GetSwitchState(100u, 1), 200u);
  // 0 stands for a switch that was never set on this object; the value on object 1 does not show
  // through.
  EXPECT_EQ(AK::Headless::GetSwitchState(100u, 2), 0u);
  float Value = -1.f;
  EXPECT_TRUE(AK::Headless::GetRTPCValue(300u, 2, Value));
  EXPECT_EQ(Value, 0.5f);
  EXPECT_FALSE(AK::Headless::GetRTPCValue(300u, 1, Value));

  FEnded Ended;
  AK::SoundEngine::PostEvent(5u, 2, AK_EndOfEvent, &OnEnded, &Ended);
  // Unregistering drops the object's parameters and ends what plays on it, but without the end
  // callback, unlike StopAll or StopPlayingID.
  AK::SoundEngine::UnregisterGameObj(2);
  EXPECT_FALSE(AK::Headless::GetRTPCValue(300u, 2, Value));
  EXPECT_TRUE(AK::Headless::GetPlayingIDs().empty());
  EXPECT_EQ(Ended.Count, 0);

  const auto Calls = AK::Headless::GetCalls();
  // The index depends on which calls were recorded before SetRTPCValue, so adding or removing a
  // recorded call earlier in this test moves it.
  const auto& Rtpc = Calls[3];
  EXPECT_EQ(Rtpc.Kind, AK::Headless::ECallKind::SetRTPCValue);
  EXPECT_EQ(Rtpc.TransitionMs, 250);
  EXPECT_EQ(Rtpc.Curve, AkCurveInterpolation_Linear);
}

// Plain TEST, because the fixture would already have started the engine. The steps climb in order
// of need: Init with settings asks for the memory manager first, then the stream manager, and
// succeeds once both exist.
TEST(AkSoundEngineStartUp, TheSoundEngineNeedsTheMemoryAndStreamManagers) {
  AK::SoundEngine::Term();
  AkInitSettings Init;
  AkPlatformInitSettings Platform;
  EXPECT_EQ(AK::SoundEngine::Init(&Init, &Platform), AK_MemManagerNotInitialized);
  AkMemSettings Memory;
  // A limit of one is what lets the second CreatePool below fail.
  Memory.uMaxNumPools = 1;
  ASSERT_EQ(AK::MemoryMgr::Init(&Memory), AK_Success);
  EXPECT_EQ(AK::SoundEngine::Init(&Init, &Platform), AK_StreamMgrNotInitialized);
  ASSERT_NE(AK::StreamMgr::Create(AkStreamMgrSettings()), nullptr);
  // The music engine depends on the sound engine, which has not been started yet at this point.
  EXPECT_EQ(AK::MusicEngine::Init(nullptr), AK_NotInitialized);
  EXPECT_EQ(AK::SoundEngine::Init(&Init, &Platform), AK_Success);
  EXPECT_NE(AK::MemoryMgr::CreatePool(nullptr, 64, 32, AkMalloc), AK_INVALID_POOL_ID);
  EXPECT_EQ(AK::MemoryMgr::CreatePool(nullptr, 64, 32, AkMalloc), AK_INVALID_POOL_ID) << "one pool allowed";
  // Term on the sound engine takes the memory manager down with it, so a later start has to set it
  // up again.
  AK::SoundEngine::Term();
  EXPECT_FALSE(AK::MemoryMgr::IsInitialized());
}

struct FBankEnded {
  int Count = 0;
  // Starts as a failure, so a callback that never ran cannot pass for a successful load.
  AKRESULT Result = AK_Fail;
};

void OnBank(AkBankID, const void*, AKRESULT Result, AkMemPoolId, void* Cookie) {
  auto* Ended = static_cast<FBankEnded*>(Cookie);
  ++Ended->Count;
  Ended->Result = Result;
}

TEST_F(AkSoundEngineTest, BankLoadsWithACallbackEndAtTheNextFrame) {
  FBankEnded First, Again, Cancelled;
  AkBankID Id = 0;
  EXPECT_EQ(AK::SoundEngine::LoadBank("Level", &OnBank, &First, AK_DEFAULT_POOL_ID, Id), AK_Success);
  EXPECT_EQ(Id, AK::SoundEngine::GetIDFromString("level"));
  // The same bank under another spelling. The request itself is accepted because nothing has
  // loaded yet; the clash shows up in the callback's result at the next frame.
  EXPECT_EQ(AK::SoundEngine::LoadBank("LEVEL", &OnBank, &Again, AK_DEFAULT_POOL_ID, Id), AK_Success);
  EXPECT_EQ(AK::SoundEngine::LoadBank("Other", &OnBank, &Cancelled, AK_DEFAULT_POOL_ID, Id), AK_Success);
  AK::SoundEngine::CancelBankCallbackCookie(&Cancelled);
  EXPECT_TRUE(AK::Headless::GetLoadedBanks().empty());
  // Completes the waiting loads in the order they were asked for: First loads the bank, then Again
  // finds it already there.
  AK::SoundEngine::RenderAudio();
  EXPECT_EQ(First.Count, 1);
  EXPECT_EQ(First.Result, AK_Success);
  EXPECT_EQ(Again.Result, AK_BankAlreadyLoaded);
  EXPECT_EQ(Cancelled.Count, 0);
  // The two are Level and Other: cancelling the cookie removed the report, not the load.
  EXPECT_EQ(AK::Headless::GetLoadedBanks().size(), 2u) << "a cancelled callback still loads";
  EXPECT_EQ(AK::SoundEngine::UnloadBank("level"), AK_Success);
  // The first unload took effect at once, without a frame, so the second finds no such bank.
  EXPECT_EQ(AK::SoundEngine::UnloadBank("level"), AK_UnknownBankID);
}

TEST_F(AkSoundEngineTest, SendsApplyAsCountedAndGoWithTheirObject) {
  AK::SoundEngine::RegisterGameObj(4);
  const AkAuxSendValue Sends[2] = {{7, 0.5f}, {8, 1.f}};
  // Two sends are in the array but the count is 1, so {8, 1.0} must be left out.
  EXPECT_EQ(AK::SoundEngine::SetGameObjectAuxSendValues(4, Sends, 1), AK_Success);
  EXPECT_EQ(AK::Headless::GetAuxSends(4), (std::vector<AkAuxSendValue>{{7, 0.5f}}));
  // A count of 0 with a null array clears the sends.
  EXPECT_EQ(AK::SoundEngine::SetGameObjectAuxSendValues(4, nullptr, 0), AK_Success);
  EXPECT_TRUE(AK::Headless::GetAuxSends(4).empty());
  EXPECT_EQ(AK::SoundEngine::SetGameObjectAuxSendValues(9, Sends, 2), AK_IDNotFound);
  const AkSoundPosition At{{1.f, 2.f, 3.f}, {0.f, 0.f, 1.f}};
  EXPECT_EQ(AK::SoundEngine::SetMultiplePositions(4, &At, 1, AkMultiPositionType::MultiDirections), AK_Success);
  EXPECT_EQ(AK::Headless::GetPositions(4), std::vector<AkSoundPosition>{At});
  AK::SoundEngine::UnregisterGameObj(4);
  EXPECT_TRUE(AK::Headless::GetPositions(4).empty());
}


// What the game's audio update asks of the sound engine every frame.
void RunAudioFrame(AkGameObjectID Object) {
  AkSoundPosition Position;
  AkListenerPosition Listener;
  const AkAuxSendValue Send{7, 0.5f};
  // The record test below compares the kinds of these five calls in exactly this order, so a
  // change here needs the same change there.
  AK::SoundEngine::SetListenerPosition(Listener);
  AK::SoundEngine::SetPosition(Object, Position);
  AK::SoundEngine::SetGameObjectAuxSendValues(Object, &Send, 1);
  AK::SoundEngine::SetRTPCValue(300u, 0.5f, Object, 0, AkCurveInterpolation_Linear);
  AK::SoundEngine::RenderAudio();
}

// Plain TEST, because the fixture's own recorder would live through the whole test and nothing
// could be checked without one.
TEST(AkSoundEngineRecord, CallsAreKeptOnlyWhileARecorderLives) {
  using AK::Headless::ECallKind;
  AK::SoundEngine::Term();
  AK::SoundEngine::Init();
  ASSERT_EQ(AK::SoundEngine::RegisterGameObj(4, "Emitter"), AK_Success);
  // Without a recorder, this many frames must leave the record empty, so a long session does not
  // pile up calls. The object's state is replaced each frame, not added to, which is why one
  // position and one send remain.
  for (int Frame = 0; Frame < 10000; ++Frame) RunAudioFrame(4);
  EXPECT_TRUE(AK::Headless::GetCalls().empty());
  EXPECT_EQ(AK::Headless::GetPositions(4).size(), 1u) << "the state is kept all the same";
  EXPECT_EQ(AK::Headless::GetAuxSends(4).size(), 1u);
  {
    // Lives to the end of this block. The 10000 frames before it do not appear; the record starts
    // with the calls made from here on.
    AK::Headless::FCallRecorder Recorder;
    RunAudioFrame(4);
    std::vector<ECallKind> Kinds;
    for (const AK::Headless::FCall& Call : AK::Headless::GetCalls()) Kinds.push_back(Call.Kind);
    EXPECT_EQ(Kinds, (std::vector<ECallKind>{ECallKind::SetListenerPosition, ECallKind::SetPosition,
                                             ECallKind::SetAuxSendValues, ECallKind::SetRTPCValue,
                                             ECallKind::RenderAudio}));
    EXPECT_EQ(AK::Headless::GetCalls(ECallKind::SetAuxSendValues)[0].Sends.size(), 1u);
  }
  EXPECT_TRUE(AK::Headless::GetCalls().empty()) << "the record goes with the last recorder";
  AK::SoundEngine::Term();
}

}  // namespace

namespace {

TEST_F(AkSoundEngineTest, ADynamicSequenceKeepsWhatWasEnqueuedAndGoesWithItsObject) {
  namespace Sequence = AK::SoundEngine::DynamicSequence;
  EXPECT_EQ(Sequence::Open(7), AK_INVALID_PLAYING_ID) << "an object not registered";
  ASSERT_EQ(AK::SoundEngine::RegisterGameObj(7), AK_Success);
  const AkPlayingID Id = Sequence::Open(7);
  ASSERT_NE(Id, AK_INVALID_PLAYING_ID);
  const AkUInt32 Arguments[] = {11, 12};
  // The node stands for the event together with its arguments: the same pair of arguments gives
  // the same node, while dropping one gives another. Event 0 resolves to nothing.
  const AkUniqueID Node = AK::SoundEngine::DynamicDialogue::ResolveDialogueEvent(99, Arguments, 2);
  EXPECT_NE(Node, AK_INVALID_UNIQUE_ID);
  EXPECT_EQ(AK::SoundEngine::DynamicDialogue::ResolveDialogueEvent(99, Arguments, 2), Node) << "the same path";
  EXPECT_NE(AK::SoundEngine::DynamicDialogue::ResolveDialogueEvent(99, Arguments, 1), Node);
  EXPECT_EQ(AK::SoundEngine::DynamicDialogue::ResolveDialogueEvent(0, Arguments, 2), AK_INVALID_UNIQUE_ID);
  // Locks, adds one node and unlocks, twice. The record must hold 2 enqueues afterwards; if the
  // second unlock reported the whole list again, it would hold 3.
  for (int Round = 0; Round < 2; ++Round) {
    Sequence::Playlist* List = Sequence::LockPlaylist(Id);
    ASSERT_NE(List, nullptr);
    List->Enqueue(Node);
    EXPECT_EQ(Sequence::UnlockPlaylist(Id), AK_Success);
  }
  EXPECT_EQ(AK::Headless::GetCalls(AK::Headless::ECallKind::DynamicSequenceEnqueue).size(), 2u) << "each once";
  EXPECT_EQ(Sequence::Pause(Id, 250), AK_Success);
  AK::Headless::FDynamicSequence State = AK::Headless::GetDynamicSequence(Id);
  EXPECT_TRUE(State.bOpen && State.bPaused);
  EXPECT_EQ(State.Playlist, (std::vector<AkUniqueID>{Node, Node}));
  // The sequence closes with its object, so its ID stays valid as a number but Play on it fails.
  AK::SoundEngine::UnregisterGameObj(7);
  EXPECT_FALSE(AK::Headless::GetDynamicSequence(Id).bOpen);
  EXPECT_EQ(Sequence::Play(Id), AK_Fail);
}

TEST_F(AkSoundEngineTest, TheMaxRadiusIsTheLargestOfWhatPlaysOnTheObject) {
  ASSERT_EQ(AK::SoundEngine::RegisterGameObj(5), AK_Success);
  AK::SoundEngine::SetEventMaxRadius(1, 300.f);
  AK::SoundEngine::SetEventMaxRadius(2, 800.f);
  // Starts at -1 to show that the query writes 0 when nothing plays, rather than leaving the
  // variable untouched.
  AkReal32 Radius = -1.f;
  EXPECT_EQ(AK::SoundEngine::Query::GetMaxRadius(5, Radius), AK_Success);
  EXPECT_EQ(Radius, 0.f) << "nothing plays";
  AK::SoundEngine::PostEvent(1, 5);
  AK::SoundEngine::PostEvent(2, 5);
  // Event 3 has no radius set and must not disturb the result: the largest of 300 and 800 is still
  // 800.
  AK::SoundEngine::PostEvent(3, 5);
  EXPECT_EQ(AK::SoundEngine::Query::GetMaxRadius(5, Radius), AK_Success);
  EXPECT_EQ(Radius, 800.f);
  EXPECT_EQ(AK::SoundEngine::Query::GetMaxRadius(6, Radius), AK_IDNotFound);
}

TEST(AkSoundEngineStreams, TheMonitorSeesEachDevicesOpenStreams) {
  // Clears any earlier stream manager, so that Get returns null below and the one created here is
  // the only one.
  AK::SoundEngine::Term();
  AK::Headless::FCallRecorder Recorder;
  EXPECT_EQ(AK::StreamMgr::Get(), nullptr);
  AkMemSettings Memory;
  Memory.uMaxNumPools = 1;
  ASSERT_EQ(AK::MemoryMgr::Init(&Memory), AK_Success);
  AK::IAkStreamMgr* Manager = AK::StreamMgr::Create(AkStreamMgrSettings());
  ASSERT_EQ(AK::StreamMgr::Get(), Manager);
  // An empty hook is enough, since streams are opened through AK::Headless and the test reads no
  // data.
  struct FHook : IAkLowLevelIOHook {
  } Hook;
  const AkDeviceID Device = AK::StreamMgr::CreateDevice(AkDeviceSettings(), &Hook);
  ASSERT_NE(Device, AK_INVALID_DEVICE_ID);
  const AkUInt32 Bank = AK::Headless::OpenStream(Device, "Init.bnk");
  AK::Headless::OpenStream(Device, "Music.wem");
  AK::IAkDeviceProfile* Profile = Manager->GetStreamMgrProfile()->GetDeviceProfile(0);
  ASSERT_NE(Profile, nullptr);
  ASSERT_EQ(Profile->GetNumStreams(), 2u);
  AK::AkStreamRecord Record;
  ASSERT_TRUE(Profile->GetStreamRecord(0, Record));
  EXPECT_EQ(Record.szStreamName, "Init.bnk");
  // With two streams open the valid indexes are 0 and 1, so 2 is refused with false.
  EXPECT_FALSE(Profile->GetStreamRecord(2, Record));
  AK::Headless::CloseStream(Bank);
  EXPECT_EQ(Profile->GetNumStreams(), 1u);
  Manager->GetStreamMgrProfile()->StartMonitoring();
  EXPECT_TRUE(AK::Headless::IsStreamMonitoring());
  Manager->GetStreamMgrProfile()->StopMonitoring();
  EXPECT_FALSE(AK::Headless::IsStreamMonitoring());
  // Init was never called on the sound engine here, yet Term still removes the stream manager.
  // Manager and Profile are not used after this.
  AK::SoundEngine::Term();
  EXPECT_EQ(AK::StreamMgr::Get(), nullptr);
}

}  // namespace
