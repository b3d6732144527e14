// The game's audio component on a placed emitter: what it posts and stops, the end of its event,
// the distance modes, the emitter settings that wait for their emitter, the AI noise it announces,
// and the callbacks a detach cancels.
#include "AkSoundAssets.h"
#include "GloamAudioComponent.h"
#include "GloamSoundEmitter.h"
#include "GloamSoundManager.h"
#include "HitsTestSupport.h"
#include "SoundTestSupport.h"
#include "UnAkComponent.h"

#include <gtest/gtest.h>

namespace {

using AK::Headless::ECallKind;

// Drives the audio component of a spawned emitter and checks the calls it makes to a sound engine
// that records them. SetUp places the emitter, gives its component a play event with a radius of
// 1000 and puts the listener 200 units away, inside that radius. Tests then call Play, Stop or
// Tick, move the listener with SetListener, and compare the recorded calls with the component's
// own flags. Counts run from the last ClearCalls, so checks later in a test include the calls of
// its earlier steps.
class AudioComponentTest : public FHitsTest {
protected:
  void SetUp() override {
    // Level and Device come from the base fixture, so its set-up has to run before anything is
    // spawned.
    FHitsTest::SetUp();
    Emitter = Cast<AGloamSoundEmitter>(Level->Spawn(AGloamSoundEmitter::StaticClass(), FVector(0, 0, 100)));
    ASSERT_NE(Emitter, nullptr);
    Audio = Emitter->mAudioComponent;
    ASSERT_NE(Audio, nullptr);
    Audio->PlayEvent = MakeEvent(TEXT("Play_Brazier"));
    Audio->PlayEvent->mMaxAttenuationRadius = 1000.f;
    SetListener(FVector(200, 0, 100));
    // Comes last, so that calls made while spawning are not counted by the tests.
    AK::Headless::ClearCalls();
  }
  void SetListener(const FVector& _At) { Device->mListenerLocation = _At; }
  size_t Count(ECallKind _Kind) const { return CallsOf(_Kind).size(); }
  // Null while the owner has no emitter, which is the case before the first sound and again after
  // a distance silence.
  UAkComponent* Sound() const { return Audio->FindEmitter(Emitter); }

  AGloamSoundEmitter* Emitter = nullptr;
  UGloamAudioComponent* Audio = nullptr;
};

TEST_F(AudioComponentTest, PlayPostsWithItsCookieAndStopsByEventFadeOrAtOnce) {
  Audio->Play();
  std::vector<AK::Headless::FCall> Posts = CallsOf(ECallKind::PostEvent);
  ASSERT_EQ(Posts.size(), 1u);
  EXPECT_EQ(Posts[0].Id, Audio->PlayEvent->GetEventID());
  // Asks the engine to report the end of the event. The cookie is handed back with that report and
  // is how the component can be found again, so it must not be null.
  EXPECT_EQ(Posts[0].Flags, (AkUInt32)AK_EndOfEvent);
  EXPECT_NE(Posts[0].Cookie, nullptr);
  ASSERT_NE(Sound(), nullptr);
  EXPECT_EQ(Posts[0].GameObject, Sound()->GetGameObjectID());
  EXPECT_TRUE(Audio->bPlaying);
  // Again while playing: a second post, unless told to ignore it.
  Audio->Play();
  EXPECT_EQ(Count(ECallKind::PostEvent), 2u);
  Audio->bIgnorePlayWhilePlaying = 1;
  Audio->Play();
  EXPECT_EQ(Count(ECallKind::PostEvent), 2u);

  // Without a stop event: the play event fades out over the stop fade time.
  Audio->StopFadeTime = 0.25f;
  Audio->Stop();
  std::vector<AK::Headless::FCall> Actions = CallsOf(ECallKind::ExecuteActionOnEvent);
  ASSERT_EQ(Actions.size(), 1u);
  EXPECT_EQ(Actions[0].Id, Audio->PlayEvent->GetEventID());
  EXPECT_EQ(Actions[0].TransitionMs, 250);
  EXPECT_FALSE(Audio->bPlaying);
  // Stopping what does not play asks nothing.
  Audio->Stop();
  EXPECT_EQ(Count(ECallKind::ExecuteActionOnEvent), 1u);

  // With one, the stop event is posted instead.
  Audio->StopEvent = MakeEvent(TEXT("Stop_Brazier"));
  Audio->bIgnorePlayWhilePlaying = 0;
  Audio->Play();
  Audio->Stop();
  Posts = CallsOf(ECallKind::PostEvent);
  // The play event was posted just before, so the last post is the one made by Stop.
  EXPECT_EQ(Posts.back().Id, Audio->StopEvent->GetEventID());
  // Still the one fade from earlier in the test: with a stop event set, Stop no longer asks for a
  // fade.
  EXPECT_EQ(Count(ECallKind::ExecuteActionOnEvent), 1u);

  // Goes out although Stop has already run, and is aimed at the emitter's game object rather than
  // at one event.
  Audio->HardStop();
  std::vector<AK::Headless::FCall> StopAlls = CallsOf(ECallKind::StopAll);
  ASSERT_EQ(StopAlls.size(), 1u);
  EXPECT_EQ(StopAlls[0].GameObject, Sound()->GetGameObjectID());
}

TEST_F(AudioComponentTest, TheEndOfItsEventEndsThePlay) {
  Audio->Play();
  const AkPlayingID Id = CallsOf(ECallKind::PostEvent)[0].PlayingId;
  ASSERT_NE(Id, AK_INVALID_PLAYING_ID);
  // Plays the engine's part and ends the event. The flag is checked straight after, without a
  // tick, so the end callback itself must clear it.
  AK::Headless::FinishPlayingID(Id);
  EXPECT_FALSE(Audio->bPlaying);
}

TEST_F(AudioComponentTest, DistanceModesSilenceAndRestartAsTheListenerMoves) {
  const struct {
    BYTE Mode;
    UBOOL bRestarts;
  } Cases[] = {{AUDIODIST_EventRadius, TRUE}, {AUDIODIST_CustomRadius, TRUE},
               {AUDIODIST_EventRadiusOnce, FALSE}, {AUDIODIST_CustomRadiusOnce, FALSE}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE((INT)Case.Mode);
    // The cases share one component, so each must undo the last: Stop ends a play still marked as
    // running, ClearCalls forgets what that recorded, and clearing bAutoPlayed lets the automatic
    // play start again.
    Audio->Stop();
    AK::Headless::ClearCalls();
    Audio->DistanceMode = Case.Mode;
    // Equal to the event's own radius, so the same listener positions, at 200, 1500 and 300 units,
    // suit both kinds of mode.
    Audio->CustomRadius = 1000.f;
    Audio->bAutoPlay = 1;
    Audio->bAutoPlayed = 0;
    Audio->Elapsed = 0.f;
    SetListener(FVector(200, 0, 100));
    Audio->Tick(0.1f);
    ASSERT_EQ(Count(ECallKind::PostEvent), 1u);
    ASSERT_TRUE(Audio->bPlaying);

    // Out of the radius: stopped on the emitter, which leaves the owner; still playing.
    SetListener(FVector(1500, 0, 100));
    Audio->Tick(0.1f);
    EXPECT_EQ(Count(ECallKind::ExecuteActionOnEvent), 1u);
    EXPECT_EQ(Sound(), nullptr);
    EXPECT_TRUE(Audio->bPlaying);
    // A second tick outside must not ask for the stop again.
    Audio->Tick(0.1f);
    EXPECT_EQ(Count(ECallKind::ExecuteActionOnEvent), 1u);

    // Back in.
    SetListener(FVector(300, 0, 100));
    Audio->Tick(0.1f);
    // The count includes the first post, so 2 means one restart, and 1 means a mode that plays
    // once and stays silent.
    EXPECT_EQ(Count(ECallKind::PostEvent), Case.bRestarts ? 2u : 1u);
    EXPECT_EQ(Sound() != nullptr, (bool)Case.bRestarts);
  }
}

TEST_F(AudioComponentTest, AnEndArrivingAfterTheSilenceKeepsThePlay) {
  Audio->DistanceMode = AUDIODIST_EventRadius;
  Audio->bAutoPlay = 1;
  Audio->Tick(0.1f);
  // Kept from the first post, because the end reported below must belong to the sound that the
  // distance silence stopped.
  const AkPlayingID Id = CallsOf(ECallKind::PostEvent)[0].PlayingId;
  SetListener(FVector(5000, 0, 100));
  Audio->Tick(0.1f);
  // The same call clears bPlaying in the test of a normal end. Here the component silenced the
  // sound itself and still counts as playing, so the late end must not finish the play.
  AK::Headless::FinishPlayingID(Id);
  EXPECT_TRUE(Audio->bPlaying);
}

TEST_F(AudioComponentTest, SettingsWaitForTheEmitterAndApplyOnTheFirstTickThatFindsIt) {
  // The two factors multiply: 2 times 1.5 gives the 3 expected on the emitter.
  Audio->AttenuationScale = 2.f;
  Audio->SetAttenuationMultiplier(1.5f);
  Audio->SetEmitterNeverOccluded(TRUE);
  ASSERT_EQ(Sound(), nullptr);
  EXPECT_TRUE(Audio->bEmitterSettingsPending);
  // With no emitter yet, a tick must leave the settings pending rather than drop them.
  Audio->Tick(0.1f);
  EXPECT_TRUE(Audio->bEmitterSettingsPending);
  // Made through the device, not by Play, so it is the next tick that has to notice it.
  UAkComponent* Created = Device->FindOrCreateEmitter(Emitter, NAME_None);
  ASSERT_NE(Created, nullptr);
  Audio->Tick(0.1f);
  EXPECT_FALSE(Audio->bEmitterSettingsPending);
  EXPECT_FLOAT_EQ(Created->mAttenuationScale, 3.f);
  EXPECT_TRUE(Created->mComponentFlags & UAkComponent::AKCOMP_NeverOccluded);
  EXPECT_FALSE(Created->mComponentFlags & UAkComponent::AKCOMP_DiscardPaths);
}

TEST_F(AudioComponentTest, PlayAnnouncesItsNoiseToTheAI) {
  // Has to exist before the first Play to record all four noises.
  FSoundEventRecording Heard(Game->SoundManager);
  Audio->AISoundSettings = ConstructObject<UGloamSoundProperties>(Level->GetPackage());
  // Not everything arrives as set: flags of 3 are heard as 1, and of 0x1207 only the low byte, 7,
  // comes through.
  Audio->AISoundSettings->mFlags = 3;
  Audio->AISoundSettings->mRadius = 800.f;
  Audio->AISoundSettings->mExtraValue = 0x1207;
  // Wider than 32 bits, so a tag cut short on the way would not compare equal.
  Audio->NoiseTag = 0x1122334455667788ull;
  // Stands away from the emitter, so the heard location tells which of the two was the source.
  AActor* Thrower = Level->Spawn(AGloamSoundEmitter::StaticClass(), FVector(-400, 0, 100));

  Audio->Play();
  // A noise location of zero is unset: the owner is heard where it stands.
  Audio->NoiseLocation = FVector(0, 0, 0);
  Audio->Play();
  Audio->NoiseLocation = FVector(10, 20, 30);
  Audio->Play();
  // Unset again, or the last noise would be heard at (10, 20, 30) instead of where the thrower
  // stands.
  Audio->NoiseLocation = FVector(0, 0, 0);
  Audio->SetOverrideAISource(Thrower);
  Audio->Play();
  const std::vector<SoundEventRecord>& Records = Heard.Heard();
  ASSERT_EQ(Records.size(), 4u);
  const SoundEventRecord& First = Records[0];
  EXPECT_EQ(First.mFlags, 1u);
  EXPECT_EQ(First.mRadius, 800.f);
  EXPECT_EQ(First.mExtraValue, 7);
  EXPECT_EQ(First.mLocation, Emitter->Location);
  EXPECT_FALSE(First.HasRoomPoint());
  EXPECT_EQ(First.mNormal, FVector(0, 0, 0));
  EXPECT_EQ(First.mInstigator, Emitter);
  EXPECT_EQ(First.mIndex, -1);
  EXPECT_EQ(First.mTag, 0x1122334455667788ull);
  EXPECT_EQ(Records[1].mLocation, Emitter->Location);
  EXPECT_EQ(Records[2].mLocation, FVector(10, 20, 30));
  EXPECT_EQ(Records[3].mInstigator, Thrower);
  EXPECT_EQ(Records[3].mLocation, Thrower->Location);
}

TEST_F(AudioComponentTest, ADetachHardStopsAndCancelsItsCallbacks) {
  Audio->Play();
  // Both ids are taken before the detach, since Sound() returns null once the emitter has left its
  // owner.
  const AkPlayingID Id = CallsOf(ECallKind::PostEvent)[0].PlayingId;
  const AkGameObjectID Object = Sound()->GetGameObjectID();
  Emitter->DetachComponent(Audio);
  std::vector<AK::Headless::FCall> StopAlls = CallsOf(ECallKind::StopAll);
  ASSERT_EQ(StopAlls.size(), 1u);
  EXPECT_EQ(StopAlls[0].GameObject, Object);
  std::vector<AK::Headless::FCall> Cancels = CallsOf(ECallKind::CancelEventCallback);
  ASSERT_FALSE(Cancels.empty());
  EXPECT_NE(Cancels.back().Cookie, nullptr);
  // Whatever still ends of it reaches nobody.
  AK::Headless::FinishPlayingID(Id);
}

}  // namespace
