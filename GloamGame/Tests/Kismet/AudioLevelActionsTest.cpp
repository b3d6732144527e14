// The audio level actions over a running game and a fresh sound engine: starting and stopping
// emitters, dynamic dialogue, attenuation, the animation-sound mute, room priorities and the
// matinee dialogue line.
#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAudioComponent.h"
#include "GloamAudioDialogue.h"
#include "GloamAudioManager.h"
#include "GloamAudioOcclusion.h"
#include "GloamAudioVolume.h"
#include "GloamGameInfo.h"
#include "GloamInterpAction_Dialog.h"
#include "GloamSeqAct_PlayDialogue.h"
#include "GloamSeqAct_SetAttenuationScaling.h"
#include "GloamSeqAct_SetAudioVolumePriority.h"
#include "GloamSeqAct_SoundEmitter.h"
#include "GloamSeqAct_ToggleAnimSounds.h"
#include "GloamSoundEmitter.h"
#include "HitsTestSupport.h"
#include "UnAkComponent.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>


namespace {

using AK::Headless::ECallKind;

class AudioLevelActionsTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    // Created after the base set-up and released before the base tear-down, so the recorder lives
    // strictly inside the engine's lifetime.
    Recorder = std::make_unique<AK::Headless::FCallRecorder>();
  }
  void TearDown() override {
    Recorder.reset();
    FHitsTest::TearDown();
  }
  // The duration is in seconds and is written on a new event before anything plays it, so each
  // emitter's sound has its own length.
  AGloamSoundEmitter* MakeEmitter(const TCHAR* _Event, FLOAT _Seconds) {
    auto* Emitter = Cast<AGloamSoundEmitter>(Level->Spawn(AGloamSoundEmitter::StaticClass(), FVector(0, 0, 100)));
    Emitter->mAudioComponent->PlayEvent = MakeEvent(_Event);
    Emitter->mAudioComponent->PlayEvent->mDuration = _Seconds;
    return Emitter;
  }
  template <class T> T* MakeAction() { return ConstructObject<T>(Level->GetPackage()); }
  // Clears every input before setting one, so an impulse left from an earlier step cannot take
  // part. A test that wants two at once sets the second by hand afterwards. _Input has to be a
  // valid index of the op.
  static void Impulse(USequenceOp* _Op, INT _Input) {
    for (FSeqOpInputLink& Link : _Op->InputLinks) Link.bHasImpulse = 0;
    _Op->InputLinks(_Input).bHasImpulse = 1;
  }

  std::unique_ptr<AK::Headless::FCallRecorder> Recorder;
};

TEST_F(AudioLevelActionsTest, EmitterStartWaitsForItsTargetsOnly) {
  // The target lasts 0.5 seconds and the action's own emitter 10, so the moment of completion
  // tells which of them is waited for.
  AGloamSoundEmitter* Target = MakeEmitter(TEXT("Play_Target"), 0.5f);
  AGloamSoundEmitter* Extra = MakeEmitter(TEXT("Play_Extra"), 10.f);
  auto* Start = MakeAction<UGloamSeqAct_SoundEmitterStart>();
  Start->mSoundEmitter = Extra;

  // Without targets it is done at its first update, whatever its own emitter plays.
  Start->Activated();
  EXPECT_TRUE(Extra->IsSoundPlaying());
  EXPECT_TRUE(Start->UpdateOp(0.f));
  EXPECT_TRUE(Start->OutputLinks(0).bHasImpulse);
  // Completion resets bStarted, which is why the next UpdateOp, with no new activation, returns
  // false.
  EXPECT_FALSE(Start->bStarted);
  // Nothing here passes the impulse on to a linked op, so the test clears it before looking again.
  Start->OutputLinks(0).bHasImpulse = 0;
  EXPECT_FALSE(Start->UpdateOp(0.f)) << "not started again: it waits";

  Start->Targets.AddItem(Target);
  Start->Activated();
  EXPECT_TRUE(Target->IsSoundPlaying());
  EXPECT_FALSE(Start->UpdateOp(0.f));
  EXPECT_FALSE(Start->OutputLinks(0).bHasImpulse);
  // 0.6 seconds is past the target's 0.5 but far short of the other emitter's 10, so the action
  // finishes while its own emitter still has sound left.
  AK::SoundEngine::RenderAudio(0.6f);
  EXPECT_FALSE(Target->IsSoundPlaying());
  EXPECT_TRUE(Start->UpdateOp(0.f));
  EXPECT_TRUE(Start->OutputLinks(0).bHasImpulse);

  // A target going away is not waited for.
  Start->OutputLinks(0).bHasImpulse = 0;
  // The target starts again and no audio is rendered after that, so its 0.5 seconds cannot have
  // run out. Only the pending kill can complete the action.
  Start->Activated();
  Target->MarkPendingKill();
  EXPECT_TRUE(Start->UpdateOp(0.f));
}

TEST_F(AudioLevelActionsTest, EmitterStopCutsEverythingOrStopsEachSound) {
  AGloamSoundEmitter* Emitter = MakeEmitter(TEXT("Play_Loop"), 0.f);
  auto* Stop = MakeAction<UGloamSeqAct_SoundEmitterStop>();
  Stop->Targets.AddItem(Emitter);
  for (const UBOOL bStopAll : {TRUE, FALSE}) {
    SCOPED_TRACE(bStopAll);
    Emitter->PlaySound();
    // Drops the calls made by PlaySound, so the counts below belong to the stop alone. The sound
    // is started again on each pass because the previous one stopped it.
    AK::Headless::ClearCalls();
    Stop->bStopAll = bStopAll;
    Stop->Activated();
    // Exactly one of the two routes is taken: a single StopAll with the flag set, or a single
    // action on the event without it.
    EXPECT_EQ(AK::Headless::GetCalls(ECallKind::StopAll).size(), bStopAll ? 1u : 0u);
    EXPECT_EQ(AK::Headless::GetCalls(ECallKind::ExecuteActionOnEvent).size(), bStopAll ? 0u : 1u) << "the fade";
  }
}

TEST_F(AudioLevelActionsTest, DialogueResolvesIntoTheSpeakersSequenceAndPausesInMilliseconds) {
  AActor* Speaker = Level->Spawn(AGloamSoundEmitter::StaticClass(), FVector(0, 0, 0));
  auto* Dialogue = MakeAction<UGloamSeqAct_PlayDialogue>();
  // The test drives inputs 0 to 5: 0 resolves the dialogue, the others act on the sequence that
  // results.
  ASSERT_EQ(Dialogue->InputLinks.Num(), 6);
  Dialogue->mSpeaker = Speaker;
  Dialogue->mDialogueEvent = MakeEvent(TEXT("Guard_Greets"));
  Dialogue->mTransitionTime = 0.25f;
  Impulse(Dialogue, 0);
  Dialogue->Activated();
  const auto Resolved = AK::Headless::GetCalls(ECallKind::ResolveDialogueEvent);
  ASSERT_EQ(Resolved.size(), 1u);
  EXPECT_EQ(Resolved[0].Id, UAkAudioDevice::GetIDFromString(Dialogue->mDialogueEvent->GetName())) << "by its name";
  EXPECT_EQ(Resolved[0].Value, 1.f) << "a single argument 0";
  const AkPlayingID Sequence = Device->GetDynamicSequence(Speaker, FALSE);
  ASSERT_NE(Sequence, AK_INVALID_PLAYING_ID);
  // The recorded resolve call carries the id it resolved to in Flags, and the speaker's playlist
  // has to hold that id and nothing else.
  EXPECT_EQ(AK::Headless::GetDynamicSequence(Sequence).Playlist, std::vector<AkUniqueID>{Resolved[0].Flags});

  // Pause and resume take mTransitionTime in milliseconds, 0.25 * 1000 = 250, while play and break
  // pass 0. Inputs 2 and 3 both pause.
  const struct {
    INT Input;
    AK::Headless::EDynamicSequenceAction Action;
    AkTimeMs Transition;
  } Cases[] = {
      {1, AK::Headless::EDynamicSequenceAction::Play, 0},     {2, AK::Headless::EDynamicSequenceAction::Pause, 250},
      {3, AK::Headless::EDynamicSequenceAction::Pause, 250},  {4, AK::Headless::EDynamicSequenceAction::Resume, 250},
      {5, AK::Headless::EDynamicSequenceAction::Break, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Input);
    AK::Headless::ClearCalls();
    Impulse(Dialogue, Case.Input);
    Dialogue->Activated();
    const auto Actions = AK::Headless::GetCalls(ECallKind::DynamicSequenceAction);
    ASSERT_EQ(Actions.size(), 1u);
    // Each input has to reach the sequence found for the speaker above, not open another.
    EXPECT_EQ(Actions[0].PlayingId, Sequence);
    EXPECT_EQ(Actions[0].State, (AkUInt32)Case.Action);
    EXPECT_EQ(Actions[0].TransitionMs, Case.Transition);
  }
  // The first input with an impulse wins; without a speaker nothing happens.
  AK::Headless::ClearCalls();
  // Input 4 alone would resume and input 2 pauses. The recorded pause shows that the lower index
  // decides, although 4 was set first.
  Impulse(Dialogue, 4);
  Dialogue->InputLinks(2).bHasImpulse = 1;
  Dialogue->Activated();
  ASSERT_EQ(AK::Headless::GetCalls(ECallKind::DynamicSequenceAction).size(), 1u);
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::DynamicSequenceAction)[0].State,
            (AkUInt32)AK::Headless::EDynamicSequenceAction::Pause);
  Dialogue->mSpeaker = nullptr;
  AK::Headless::ClearCalls();
  Dialogue->Activated();
  // Looks at the whole log without a kind, so a resolve call would fail it as much as a sequence
  // action.
  EXPECT_TRUE(AK::Headless::GetCalls().empty());
}

TEST_F(AudioLevelActionsTest, AttenuationScalingPrefersTheGameAudioComponents) {
  AGloamSoundEmitter* Emitter = MakeEmitter(TEXT("Play_Scaled"), 0.f);
  Emitter->PlaySound();
  // The sound's own component is looked up once the emitter is playing, so that the test can see
  // the scale arrive there and not just on mAudioComponent.
  UAkComponent* Sound = Emitter->mAudioComponent->FindEmitter(Emitter);
  ASSERT_TRUE(Sound);
  // A known start value, so the 3 read later must have been written by the action.
  Sound->SetAttenuationScale(1.f);
  AActor* Plain = Level->Spawn(AGloamAudioVolume::StaticClass(), FVector(500, 0, 0));
  ASSERT_TRUE(Plain);
  // Gives the plain actor a sound component before the action runs, so there is something for the
  // scale to be applied to.
  UAkComponent* PlainSound = Device->FindOrCreateEmitter(Plain, NAME_None);
  ASSERT_TRUE(PlainSound);
  auto* Scaling = MakeAction<UGloamSeqAct_SetAttenuationScaling>();
  Scaling->mAttenuationScaling = 3.f;
  Scaling->Targets.AddItem(Emitter);
  Scaling->Targets.AddItem(Plain);
  Scaling->Activated();
  EXPECT_EQ(Emitter->mAudioComponent->AttenuationScale, 3.f);
  EXPECT_EQ(Sound->mAttenuationScale, 3.f) << "through its component";
  EXPECT_EQ(PlainSound->mAttenuationScale, 3.f) << "an actor without game audio components";
}

TEST_F(AudioLevelActionsTest, AnimationSoundsStayMutedUntilAnEnableReachesAnyToggle) {
  UGloamAudioManager* Audio = Game->AudioManager;
  ASSERT_TRUE(Audio);
  auto* First = MakeAction<UGloamSeqAct_ToggleAnimSounds>();
  auto* Second = MakeAction<UGloamSeqAct_ToggleAnimSounds>();
  // Starts from no flags, so the bit seen next was set by the first action.
  Audio->mAudioManagerFlags = 0;
  Impulse(First, 1);
  First->Activated();
  EXPECT_TRUE(Audio->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_AnimSoundsOff);
  // Input 1 mutes and input 0 enables. The mute is one bit on the shared manager, not a count or a
  // state of each action, so a different action can lift it with a single enable.
  Impulse(Second, 0);
  Second->Activated();
  EXPECT_FALSE(Audio->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_AnimSoundsOff);
}

TEST_F(AudioLevelActionsTest, ARoomsNewPriorityPutsItBackInItsPlace) {
  UGloamAudioOcclusionManager* Occlusion = Game->AudioOcclusionManager;
  ASSERT_TRUE(Occlusion);
  auto* First = Cast<AGloamAudioVolume>(Level->Spawn(AGloamAudioVolume::StaticClass(), FVector(0, 0, 0)));
  auto* Second = Cast<AGloamAudioVolume>(Level->Spawn(AGloamAudioVolume::StaticClass(), FVector(0, 0, 0)));
  auto* Gone = Cast<AGloamAudioVolume>(Level->Spawn(AGloamAudioVolume::StaticClass(), FVector(0, 0, 0)));
  ASSERT_TRUE(First && Second && Gone);
  for (AGloamAudioVolume* Room : {First, Second}) {
    // Taken out before its priority is written, so that the AddVolume calls below place both rooms
    // by the value 5.
    Occlusion->RemoveVolume(Room);
    Room->mPriority = 5;
  }
  Occlusion->AddVolume(First);
  Occlusion->AddVolume(Second);
  // Marked before the action runs but still listed in its targets, so the action itself has to
  // pass over it.
  Gone->MarkPendingKill();
  auto* Priority = MakeAction<UGloamSeqAct_SetAudioVolumePriority>();
  Priority->mPriority = 9;
  Priority->Targets.AddItem(Second);
  Priority->Targets.AddItem(Gone);
  Priority->Activated();
  EXPECT_EQ(Second->mPriority, 9);
  EXPECT_NE(Gone->mPriority, 9) << "a room that is going is skipped";
  // Point queries walk the rooms by ascending priority: the raised room moved behind the other.
  const INT FirstAt = Occlusion->mVolumes.FindItemIndex(First);
  const INT SecondAt = Occlusion->mVolumes.FindItemIndex(Second);
  ASSERT_GE(FirstAt, 0);
  ASSERT_GE(SecondAt, 0);
  // Both rooms began at 5, and now the pair reads 5 then 9. Writing mPriority alone would not move
  // a room, so the action has to place it again.
  EXPECT_LT(FirstAt, SecondAt);
  // Comparing neighbours is enough to prove the whole list ascending, other rooms of the level
  // included. Equal priorities are allowed, hence less or equal.
  for (INT Index = 1; Index < Occlusion->mVolumes.Num(); ++Index) {
    EXPECT_LE(Occlusion->mVolumes(Index - 1)->mPriority, Occlusion->mVolumes(Index)->mPriority) << Index;
  }
}

TEST_F(AudioLevelActionsTest, AMatineeLineIsRegisteredUntilItsDialogueEnds) {
  auto* Line = ConstructObject<UGloamInterpAction_Dialog>(Level->GetPackage());
  // Has to be set before Execute, which carries it over to the dialogue as the registration option
  // flag checked below.
  Line->bDialogueOption = 1;
  // A line that sounds, so that it lasts.
  Line->mLine.mSpeaker = Level->Spawn(AGloamSoundEmitter::StaticClass(), FVector(0, 0, 0));
  Line->mLine.mSoundEvent = MakeEvent(TEXT("Play_Line"));
  Line->mLine.mSoundEvent->mDuration = 5.f;
  // Both arguments can be null here because the speaker and the sound come from mLine.
  Line->Execute(nullptr, nullptr);
  ASSERT_TRUE(Line->mDialogue && Line->mListener);
  EXPECT_TRUE(Line->mDialogue->mDialogueFlags & UGloamAudioDialogue::DIALOGUEFLAG_RegistrationOption);
  EXPECT_EQ(Line->mDialogue->mLines.Num(), 1);
  EXPECT_TRUE(Line->mDialogue->mListeners.ContainsItem(Line->mListener));
  // Both pointers are copied first because OnDialogueEnded clears the fields, and the last check
  // still needs the two objects.
  UGloamAudioDialogue* Said = Line->mDialogue;
  UGloamAudioDialogueListener* Listener = Line->mListener;
  // Called directly, so the test need not render the line's 5 seconds. The action has to leave the
  // dialogue's listener list as well as forget its own pointers, or the dialogue would keep a
  // listener whose action is done with it.
  Line->OnDialogueEnded(Said, FALSE);
  EXPECT_EQ(Line->mDialogue, nullptr);
  EXPECT_EQ(Line->mListener, nullptr);
  EXPECT_FALSE(Said->mListeners.ContainsItem(Listener));
}

}  // namespace
