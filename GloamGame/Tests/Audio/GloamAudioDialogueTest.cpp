// The dialogue object's lines, speakers and listeners, and the game info's registry that plays a
// dialogue line by line on its speakers and ends it.
#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "SoundTestSupport.h"
#include "GloamAudioDialogue.h"
#include "GloamGameInfo.h"
#include "TestLevelBuilder.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes down what its listener's delegates call, in order.
class UAudioDialogueTestHearer : public UObject {
  DECLARE_CLASS(UAudioDialogueTestHearer, UObject, 0, GloamAudioDialogueTest)

public:
  NOT_REFLECTED std::vector<std::string> Heard;
  SCRIPT_NATIVE(void, HeardLineStarted, (UObject * _Dialogue))
  SCRIPT_NATIVE(void, HeardLineEnded, (UObject * _Dialogue, UBOOL _bInterrupted))
  SCRIPT_NATIVE(void, HeardDialogueStarted, (UObject * _Dialogue))
  SCRIPT_NATIVE(void, HeardDialogueEnded, (UObject * _Dialogue, UBOOL _bInterrupted))

  UGloamAudioDialogueListener* MakeListener() {
    auto* Listener = ConstructObject<UGloamAudioDialogueListener>(this);
    Listener->__OnLineStarted__Delegate = FScriptDelegate(this, FName(TEXT("HeardLineStarted")));
    Listener->__OnLineEnded__Delegate = FScriptDelegate(this, FName(TEXT("HeardLineEnded")));
    Listener->__OnDialogueStarted__Delegate = FScriptDelegate(this, FName(TEXT("HeardDialogueStarted")));
    Listener->__OnDialogueEnded__Delegate = FScriptDelegate(this, FName(TEXT("HeardDialogueEnded")));
    return Listener;
  }
};
IMPLEMENT_CLASS(UAudioDialogueTestHearer) {
  NATIVE(HeardLineStarted);
  NATIVE(HeardLineEnded);
  NATIVE(HeardDialogueStarted);
  NATIVE(HeardDialogueEnded);
}
void UAudioDialogueTestHearer::HeardLineStarted(UObject*) { Heard.push_back("LineStarted"); }
void UAudioDialogueTestHearer::HeardLineEnded(UObject*, UBOOL) { Heard.push_back("LineEnded"); }
void UAudioDialogueTestHearer::HeardDialogueStarted(UObject*) { Heard.push_back("DialogueStarted"); }
void UAudioDialogueTestHearer::HeardDialogueEnded(UObject*, UBOOL) { Heard.push_back("DialogueEnded"); }

namespace {

using FHeard = std::vector<std::string>;

class GloamAudioDialogueTest : public testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAudioDialogueTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAudioDialogueTest"),
                                           [](FNativePackageContents& P) { P.Class<UAudioDialogueTestHearer>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    SavedGame = GCurrentGameInfo;
    GCurrentGameInfo = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Hearer = ConstructObject<UAudioDialogueTestHearer>(UObject::GetTransientPackage());
    Hearer->AddToRoot();
    Speaker = Level.Spawn<ACameraActor>(FVector(0, 0, 100));
  }
  void TearDown() override {
    Hearer->RemoveFromRoot();
    GCurrentGameInfo = SavedGame;
    StopSound();
  }

  // The engine's audio device over a fresh sound engine, for lines that sound.
  void StartSound() { ASSERT_TRUE(Audio.Start()); }
  void StopSound() { Audio.Stop(); }

  FGloamDialogueLine Line(const TCHAR* _Event = TEXT(""), INT _DurationMs = 0) const {
    FGloamDialogueLine Result;
    Result.mSpeaker = Speaker;
    Result.mSoundEvent = _Event;
    Result.mDurationMs = _DurationMs;
    return Result;
  }
  UGloamAudioDialogue* MakeDialogue(const TArray<FGloamDialogueLine>& _Lines) {
    auto* Dialogue = ConstructObject<UGloamAudioDialogue>(Hearer);
    Dialogue->AppendLines(_Lines);
    Dialogue->AddListener(Hearer->MakeListener());
    return Dialogue;
  }
  UGloamAudioDialogueRegistry* Registry() const { return GCurrentGameInfo->AudioRegistry; }
  void Tick(FLOAT _DeltaTime) {
    if (Audio.Device) Audio.Device->Update(_DeltaTime);
    if (Registry()) Registry()->Tick(_DeltaTime);
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGame = nullptr;
  UAudioDialogueTestHearer* Hearer = nullptr;
  AActor* Speaker = nullptr;
  FTestAudioDevice Audio;
  AK::Headless::FCallRecorder Recorder;
};

TEST_F(GloamAudioDialogueTest, AppendingLinesSetsTheFirstCurrentLineOnceAndCountsFromZero) {
  auto* Dialogue = ConstructObject<UGloamAudioDialogue>(Hearer);
  auto* Next = ConstructObject<UGloamAudioDialogue>(Hearer);
  EXPECT_EQ(Next->mDialogueId, Dialogue->mDialogueId + 1);
  EXPECT_EQ(Dialogue->mCurrentLine, -1);
  EXPECT_EQ(Dialogue->GetCurrentLine(), nullptr);
  TArray<FGloamDialogueLine> Two;
  Two.AddItem(Line(TEXT("A")));
  Two.AddItem(Line(TEXT("B")));
  EXPECT_EQ(Dialogue->AppendLines(Two), 1);
  EXPECT_EQ(Dialogue->mCurrentLine, 0);
  Dialogue->mCurrentLine = 1;
  TArray<FGloamDialogueLine> Three = Two;
  Three.AddItem(Line(TEXT("C")));
  EXPECT_EQ(Dialogue->AppendLines(Three), 4);
  EXPECT_EQ(Dialogue->mCurrentLine, 1) << "later appends leave it";
  EXPECT_EQ(Dialogue->AppendLines(Dialogue->mLines), 4) << "its own list adds nothing";
  ASSERT_EQ(Dialogue->mLines.Num(), 5);
  EXPECT_EQ(Dialogue->mLines(4).mSoundEvent, FString(TEXT("C")));
}

TEST_F(GloamAudioDialogueTest, SpeakersMustAllStillStand) {
  TArray<FGloamDialogueLine> Lines;
  Lines.AddItem(Line());
  Lines.AddItem(Line());
  AActor* Second = Level.Spawn<ACameraActor>(FVector(100, 0, 100));
  Lines(1).mSpeaker = Second;
  UGloamAudioDialogue* Dialogue = MakeDialogue(Lines);
  EXPECT_TRUE(Dialogue->AreSpeakersAlive());
  Level.GetWorld()->DestroyActor(Second);
  EXPECT_FALSE(Dialogue->AreSpeakersAlive());
  Dialogue->mLines(1).mSpeaker = nullptr;
  EXPECT_FALSE(Dialogue->AreSpeakersAlive());
}

TEST_F(GloamAudioDialogueTest, AListenerBeingDestroyedHearsALineStartButNotItsEnd) {
  auto* Dialogue = ConstructObject<UGloamAudioDialogue>(Hearer);
  UGloamAudioDialogueListener* Listener = Hearer->MakeListener();
  Dialogue->AddListener(Listener);
  Dialogue->AddListener(nullptr);
  EXPECT_EQ(Dialogue->mListeners.Num(), 1);
  Listener->MarkPendingKill();
  Dialogue->NotifyLineStarted();
  Dialogue->NotifyLineEnded(FALSE);
  Dialogue->NotifyDialogueEnded(FALSE);
  EXPECT_EQ(Hearer->Heard, (FHeard{"LineStarted", "DialogueEnded"}));
}

TEST_F(GloamAudioDialogueTest, TheRegistryPlaysEachLineUntilItsSoundEndsThenEndsTheDialogue) {
  StartSound();
  TArray<FGloamDialogueLine> Lines;
  Lines.AddItem(Line(TEXT("Say_First")));
  Lines.AddItem(Line(TEXT("Say_Second")));
  UGloamAudioDialogue* Dialogue = MakeDialogue(Lines);
  ASSERT_TRUE(AudioRegistryPlay(Dialogue));
  EXPECT_TRUE(Dialogue->IsPlaying());
  EXPECT_FALSE(AudioRegistryPlay(Dialogue)) << "once at a time";
  const std::vector<AkPlayingID> First = AK::Headless::GetPlayingIDs();
  ASSERT_EQ(First.size(), 1u) << "the first line sounds on its speaker";
  EXPECT_EQ(AK::Headless::GetCalls(AK::Headless::ECallKind::PostEvent).back().Id,
            AK::SoundEngine::GetIDFromString("Say_First"));
  Tick(1.f);
  EXPECT_EQ(Hearer->Heard, (FHeard{"DialogueStarted", "LineStarted"})) << "a sound that plays on holds the line";

  AK::Headless::FinishPlayingID(First[0]);
  Tick(0.1f);
  EXPECT_EQ(Dialogue->mCurrentLine, 1);
  EXPECT_EQ(Hearer->Heard, (FHeard{"DialogueStarted", "LineStarted", "LineEnded", "LineStarted"}));
  const std::vector<AkPlayingID> Second = AK::Headless::GetPlayingIDs();
  ASSERT_EQ(Second.size(), 1u);
  AK::Headless::FinishPlayingID(Second[0]);
  Tick(0.1f);
  EXPECT_EQ(Hearer->Heard.back(), "DialogueEnded");
  EXPECT_FALSE(Dialogue->IsPlaying());
  EXPECT_FALSE(Registry()->IsRegistered(Dialogue));
}

TEST_F(GloamAudioDialogueTest, ALineEndsByItsDurationOrAtOnceWhenSilent) {
  StartSound();
  TArray<FGloamDialogueLine> Lines;
  Lines.AddItem(Line(TEXT("Say_Long"), 500));
  Lines.AddItem(Line());
  UGloamAudioDialogue* Dialogue = MakeDialogue(Lines);
  ASSERT_TRUE(AudioRegistryPlay(Dialogue));
  Tick(0.3f);
  EXPECT_EQ(Dialogue->mCurrentLine, 0);
  Tick(0.3f);
  EXPECT_EQ(Dialogue->mCurrentLine, 1);
  EXPECT_TRUE(AK::Headless::GetPlayingIDs().empty()) << "the timed-out sound was stopped";
  Tick(0.f);
  EXPECT_EQ(Hearer->Heard.back(), "DialogueEnded") << "the silent line lasted one update";
}

TEST_F(GloamAudioDialogueTest, AnUnregisteredDialogueStopsItsSoundAndHearsNothingMore) {
  StartSound();
  TArray<FGloamDialogueLine> Lines;
  Lines.AddItem(Line(TEXT("Say_First")));
  UGloamAudioDialogue* Dialogue = MakeDialogue(Lines);
  ASSERT_TRUE(AudioRegistryPlay(Dialogue));
  ASSERT_EQ(AK::Headless::GetPlayingIDs().size(), 1u);
  Hearer->Heard.clear();
  AudioRegistryUnregister(Dialogue);
  EXPECT_FALSE(Dialogue->IsPlaying());
  EXPECT_TRUE(AK::Headless::GetPlayingIDs().empty());
  Tick(1.f);
  EXPECT_TRUE(Hearer->Heard.empty());
}

TEST_F(GloamAudioDialogueTest, WithoutAGameOrALineNothingPlays) {
  UGloamAudioDialogue* Empty = MakeDialogue(TArray<FGloamDialogueLine>());
  EXPECT_FALSE(AudioRegistryPlay(Empty));
  TArray<FGloamDialogueLine> Lines;
  Lines.AddItem(Line());
  UGloamAudioDialogue* Dialogue = MakeDialogue(Lines);
  GCurrentGameInfo = nullptr;
  EXPECT_FALSE(AudioRegistryPlay(Dialogue));
  AudioRegistryUnregister(Dialogue);
  EXPECT_FALSE(Dialogue->IsPlaying());
}

TEST_F(GloamAudioDialogueTest, TheSpeakerFocusRegistryKeepsOneEntryPerSpeaker) {
  AGloamGameInfo* Game = GCurrentGameInfo;
  const FName Head(TEXT("Bone-Head"));
  Game->SetSpeakerFocus(Speaker, AGloamGameInfo::SPEAKERFOCUS_Speaking, Head);
  Game->SetSpeakerFocus(Speaker, AGloamGameInfo::SPEAKERFOCUS_Speaking, Head);
  EXPECT_EQ(Game->mSpeakerFocus.Num(), 1);
  Game->EndSpeakerFocus(Speaker);
  const AGloamGameInfo::FSpeakerFocusEntry* Entry = Game->FindSpeakerFocus(Speaker);
  ASSERT_NE(Entry, nullptr);
  EXPECT_EQ(Entry->mState, AGloamGameInfo::SPEAKERFOCUS_Ended);
  EXPECT_EQ(Entry->mBoneName, Head);
  Game->EndSpeakerFocus(nullptr);
  EXPECT_EQ(Game->FindSpeakerFocus(nullptr), nullptr);
}

}  // namespace
