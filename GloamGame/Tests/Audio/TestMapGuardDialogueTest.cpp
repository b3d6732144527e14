// The built-in map's guard dialogue, played with a sound engine: as GuardSpawner's guard spawns the
// level script names him, and 1.5 s later he says two lines from his head, the second as the first
// one's sound ends, each shown by the notifier; the dialogue's and the manager's listeners hear its
// lines and its end, and the speaker state takes a state at each line.
#include "AkSoundEngine.h"
#include "GloamAudioDialogue.h"
#include "GloamAudioDialogueManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "GloamSeqAct_NarrativeDialog.h"
#include "GloamUISubtitlesManager.h"
#include "SoundTestSupport.h"
#include "TestMapRouteTest.h"
#include "UnAkComponent.h"
#include "UnClassBuilder.h"

#include "../UI/SubtitlesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class UGuardDialogueTestHearer : public UObject {
  DECLARE_CLASS(UGuardDialogueTestHearer, UObject, 0, TestMapGuardDialogueTest)

public:
  // What it heard, of the one dialogue it follows (the map's other dialogues reach it too).
  NOT_REFLECTED std::vector<std::string> Heard;
  UObject* Followed = nullptr;
  SCRIPT_NATIVE(void, HeardLineStarted, (UObject * _Dialogue))
  SCRIPT_NATIVE(void, HeardLineEnded, (UObject * _Dialogue, UBOOL _bInterrupted))
  SCRIPT_NATIVE(void, HeardDialogueStarted, (UObject * _Dialogue))
  SCRIPT_NATIVE(void, HeardDialogueEnded, (UObject * _Dialogue, UBOOL _bInterrupted))
};
IMPLEMENT_CLASS(UGuardDialogueTestHearer) {
  NATIVE(HeardLineStarted);
  NATIVE(HeardLineEnded);
  NATIVE(HeardDialogueStarted);
  NATIVE(HeardDialogueEnded);
}
void UGuardDialogueTestHearer::HeardLineStarted(UObject* _Dialogue) {
  if (_Dialogue == Followed) Heard.push_back("LineStarted");
}
void UGuardDialogueTestHearer::HeardLineEnded(UObject* _Dialogue, UBOOL _bInterrupted) {
  if (_Dialogue == Followed) Heard.push_back(_bInterrupted ? "LineEnded!" : "LineEnded");
}
void UGuardDialogueTestHearer::HeardDialogueStarted(UObject* _Dialogue) {
  // The level script makes its dialogue as it starts it: the first one started by the guard.
  if (!Followed && _Dialogue && Cast<UGloamSeqAct_NarrativeDialog>(_Dialogue->GetOuter())) Followed = _Dialogue;
  if (_Dialogue == Followed) Heard.push_back("DialogueStarted");
}
void UGuardDialogueTestHearer::HeardDialogueEnded(UObject* _Dialogue, UBOOL _bInterrupted) {
  if (_Dialogue == Followed) Heard.push_back(_bInterrupted ? "DialogueEnded!" : "DialogueEnded");
}

namespace {

constexpr FLOAT DialogueFrame = 1.f / 15.f;

class TestMapGuardDialogueTest : public TestMapRouteTest {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("TestMapGuardDialogueTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("TestMapGuardDialogueTest"),
                                           [](FNativePackageContents& P) { P.Class<UGuardDialogueTestHearer>(); });
    }
    TestMapRouteTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Audio.Start());
    Hearer = ConstructObject<UGuardDialogueTestHearer>(UObject::GetTransientPackage());
    Hearer->AddToRoot();
  }
  void TearDown() override {
    if (Hearer) Hearer->RemoveFromRoot();
    Audio.Stop();
    TestMapRouteTest::TearDown();
  }

  UGloamAudioDialogueListener* Listen() const {
    auto* Listener = ConstructObject<UGloamAudioDialogueListener>(Hearer);
    Listener->__OnLineStarted__Delegate = FScriptDelegate(Hearer, FName(TEXT("HeardLineStarted")));
    Listener->__OnLineEnded__Delegate = FScriptDelegate(Hearer, FName(TEXT("HeardLineEnded")));
    Listener->__OnDialogueStarted__Delegate = FScriptDelegate(Hearer, FName(TEXT("HeardDialogueStarted")));
    Listener->__OnDialogueEnded__Delegate = FScriptDelegate(Hearer, FName(TEXT("HeardDialogueEnded")));
    return Listener;
  }

  FTestAudioDevice Audio;
  AK::Headless::FCallRecorder Recorder;
  UGuardDialogueTestHearer* Hearer = nullptr;
};

TEST_F(TestMapGuardDialogueTest, TheGuardSaysBothLinesFromHisHeadOneAfterTheOthersSoundAndTheListenersHearIt) {
  USequence* Script = MainSequence();
  ASSERT_NE(Script, nullptr);
  auto* Say = FindObject<UGloamSeqAct_NarrativeDialog>(Script, TEXT("Dialogue_Say"));
  auto* Ended = FindObject<USequenceOp>(Script, TEXT("Dialogue_LogEnded"));
  ASSERT_TRUE(Say && Ended);
  UGloamAudioDialogueManager* Dialogues = GetDialogueManager();
  ASSERT_NE(Dialogues, nullptr);
  Dialogues->AddListener(Listen());
  const FScopedSubtitlesOption SubtitlesOn;
  UGloamUISubtitlesManager* Notifier = GetSubtitlesManager();
  ASSERT_NE(Notifier, nullptr) << "the game shows subtitles";
  const AkUniqueID Lines[2] = {AK::SoundEngine::GetIDFromString("Play_GuardMutter_First"),
                               AK::SoundEngine::GetIDFromString("Play_GuardMutter_Second")};

  FLOAT Clock = 0.f;
  FLOAT PostedAt[2] = {-1.f, -1.f};
  INT ShownWhileFirst = -1;
  for (INT Frame = 0; Frame < 8 * 15 && Ended->ActivateCount == 0; ++Frame) {
    Map->Level.Tick(DialogueFrame);
    AK::SoundEngine::RenderAudio(DialogueFrame);
    Clock += DialogueFrame;
    for (const AK::Headless::FCall& Call : AK::Headless::GetCalls(AK::Headless::ECallKind::PostEvent)) {
      for (INT i = 0; i < 2; ++i) {
        if (Call.Id == Lines[i] && PostedAt[i] < 0.f) PostedAt[i] = Clock;
      }
    }
    if (PostedAt[0] >= 0.f && PostedAt[1] < 0.f && ShownWhileFirst < 0) ShownWhileFirst = Notifier->Lines.Num();
  }
  ASSERT_GE(PostedAt[0], 0.f) << "the first line was never said";
  ASSERT_GE(PostedAt[1], 0.f) << "the second line was never said";
  // 1.5 s after the guard spawns, which he does within his spawner's first frames.
  EXPECT_GE(PostedAt[0], 1.5f);
  EXPECT_LT(PostedAt[0], 2.5f);
  EXPECT_NEAR(PostedAt[1] - PostedAt[0], 1.f, 2 * DialogueFrame) << "after the first one's sound";
  ASSERT_GT(Ended->ActivateCount, 0) << "the level script never heard the end";

  // Both on the guard's head emitter, with the end, duration and position callbacks.
  // The finished action let its dialogue go: the guard is its one target, every line's speaker.
  AGloamPawn_NPC* Guard = Say->Targets.Num() == 1 ? Cast<AGloamPawn_NPC>(Say->Targets(0)) : nullptr;
  EXPECT_EQ(Say->mDialogue, nullptr);
  ASSERT_NE(Guard, nullptr);
  UAkComponent* Head = nullptr;
  for (UActorComponent* Component : Guard->Components) {
    auto* Emitter = Cast<UAkComponent>(Component);
    if (Emitter && Emitter->BoneName == FName(TEXT("Socket_Head"))) Head = Emitter;
  }
  ASSERT_NE(Head, nullptr);
  INT Posts = 0;
  for (const AK::Headless::FCall& Call : AK::Headless::GetCalls(AK::Headless::ECallKind::PostEvent)) {
    if (Call.Id != Lines[0] && Call.Id != Lines[1]) continue;
    ++Posts;
    EXPECT_EQ(Call.GameObject, Head->GetGameObjectID());
    EXPECT_EQ(Call.Flags, 65545u);
    EXPECT_NE(Call.PlayingId, AK_INVALID_PLAYING_ID);
  }
  EXPECT_EQ(Posts, 2);
  EXPECT_GE(ShownWhileFirst, 1) << "the notifier showed the first line";

  EXPECT_EQ(Hearer->Heard, (std::vector<std::string>{"DialogueStarted", "LineStarted", "LineEnded", "DialogueStarted",
                                                     "LineStarted", "LineEnded", "DialogueEnded"}));
  // Each line's attempt set it; the guard's own line never counts (it is not playing yet).
  INT NoneStates = 0;
  for (const AK::Headless::FCall& Call : AK::Headless::GetCalls(AK::Headless::ECallKind::SetState)) {
    if (Call.Id == UGloamAudioDialogueManager::SpeakerStateGroup)
      NoneStates += Call.State == UGloamAudioDialogueManager::SpeakerStateNone;
  }
  EXPECT_GE(NoneStates, 2);
  EXPECT_FALSE(Dialogues->mActiveDialogues.ContainsItem(Say->mDialogue)) << "the action let its dialogue go";
}

}  // namespace
