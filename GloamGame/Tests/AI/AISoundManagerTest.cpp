// The AI's queue of heard sounds: the AI manager makes it with its sub-managers and registers it
// with the game's sound manager; it keeps the events meant for the AI exactly as they came, in
// their order, and leaves the sound manager when it goes. On the test map the hero's steps are
// such events.
#include "GloamAIManager.h"
#include "GloamAISoundManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSoundData.h"
#include "GloamSoundManager.h"
#include "LockPickTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnGameInfo.h"
#include "UnPlayerInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Hears what the sound manager hands out, as it was handed out.
class UAISoundTestRecorder : public UObject, public IGloamSoundListener {
  DECLARE_CLASS(UAISoundTestRecorder, UObject, 0, AISoundManagerTest)

public:
  NOT_REFLECTED std::vector<SoundEventRecord> Heard;
  void OnSoundEvent(SoundEventRecord _Record) override { Heard.push_back(_Record); }
};
IMPLEMENT_CLASS(UAISoundTestRecorder) { IMPLEMENTS(IGloamSoundListener); }

namespace {

void RegisterTestClasses() {
  if (!UObject::IsNativePackageRegistered(TEXT("AISoundManagerTest"))) {
    UObject::StaticRegisterNativePackage(TEXT("AISoundManagerTest"),
                                         [](FNativePackageContents& P) { P.Class<UAISoundTestRecorder>(); });
  }
}

// Every field of the record, so a queue that changed any of them is caught.
void ExpectSameRecord(const SoundEventRecord& _Got, const SoundEventRecord& _Sent) {
  EXPECT_EQ(_Got.mFlags, _Sent.mFlags);
  EXPECT_EQ(_Got.mRadius, _Sent.mRadius);
  EXPECT_EQ(_Got.mExtraValue, _Sent.mExtraValue);
  EXPECT_EQ(_Got.mDrawDuration, _Sent.mDrawDuration);
  EXPECT_EQ(_Got.mLocation, _Sent.mLocation);
  EXPECT_EQ(_Got.mSecondLocation, _Sent.mSecondLocation);
  EXPECT_EQ(_Got.mNormal, _Sent.mNormal);
  EXPECT_EQ(_Got.mInstigator, _Sent.mInstigator);
  EXPECT_EQ(_Got.mIndex, _Sent.mIndex);
  EXPECT_EQ(_Got.mObject, _Sent.mObject);
}

UBOOL IsRegistered(const UGloamSoundManager* _Sounds, const UObject* _Listener) {
  for (const TScriptInterface<IGloamSoundListener>& Entry : _Sounds->mListeners) {
    if (Entry.GetObject() == _Listener && Entry.GetInterface()) return TRUE;
  }
  return FALSE;
}

class AISoundManagerTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterTestClasses();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    Game->CreateManagers();
    ASSERT_TRUE(Game->SoundManager && Game->AIManager);
    Queue = Game->AIManager->mAISoundManager;
    ASSERT_TRUE(Queue) << "made with the AI's sub-managers";
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("AISoundManagerMap")};
  AGloamGameInfo* Game = nullptr;
  UGloamAISoundManager* Queue = nullptr;
};

TEST_F(AISoundManagerTest, OnlyEventsMeantForTheAIAreQueuedAsTheyCameInTheirOrder) {
  EXPECT_TRUE(IsRegistered(Game->SoundManager, Queue));
  auto* Disturbance = ConstructObject<UGloamSoundDataDisturbance>(Level.GetPackage());
  Disturbance->mDisturbanceValue = 12;
  AActor* Source = Game;
  // Each event distinct in every field; bit 0 alone decides.
  const struct {
    DWORD Flags;
    bool bQueued;
  } Cases[] = {{0x0, false}, {0x1, true}, {0x2, false}, {0xFFFFFFFF, true}, {0xFFFFFFFE, false}};
  std::vector<SoundEventRecord> Sent;
  INT Number = 0;
  for (const auto& Case : Cases) {
    ++Number;
    SoundEventRecord Event;
    Event.mFlags = Case.Flags;
    Event.mRadius = 100.f * Number;
    Event.mExtraValue = 0x0100 | Number;
    Event.mDrawDuration = Number == 2 ? -1.f : 0.5f * Number;
    Event.mLocation = FVector(1.f * Number, 2.f, 3.f);
    Event.mSecondLocation = FVector(4.f, 5.f * Number, 6.f);
    Event.mNormal = FVector(0.f, 0.f, 1.f * Number);
    Event.mInstigator = Number % 2 ? Source : nullptr;
    Event.mIndex = 40 + Number;
    Event.mObject = Number == 4 ? Disturbance : nullptr;
    Game->SoundManager->BroadcastSoundEvent(Event);
    if (Case.bQueued) Sent.push_back(Event);
  }
  ASSERT_EQ(Queue->mSoundEvents.Num(), (INT)Sent.size());
  for (INT Index = 0; Index < Queue->mSoundEvents.Num(); ++Index) {
    SCOPED_TRACE(Index);
    ExpectSameRecord(Queue->mSoundEvents(Index), Sent[(size_t)Index]);
  }
}

TEST_F(AISoundManagerTest, GoingItLeavesTheSoundManagerAndItsQueue) {
  auto* Other = ConstructObject<UAISoundTestRecorder>(Level.GetPackage());
  Game->SoundManager->RegisterSoundListener(Other);
  SoundEventRecord Event;
  Event.mFlags = 1;
  Game->SoundManager->BroadcastSoundEvent(Event);
  ASSERT_EQ(Queue->mSoundEvents.Num(), 1);

  Queue->ConditionalBeginDestroy();
  EXPECT_FALSE(IsRegistered(Game->SoundManager, Queue));
  EXPECT_EQ(Queue->mSoundEvents.Num(), 0);
  EXPECT_TRUE(IsRegistered(Game->SoundManager, Other)) << "the other listeners stay";
  Game->SoundManager->BroadcastSoundEvent(Event);
  EXPECT_EQ(Queue->mSoundEvents.Num(), 0);
  EXPECT_EQ(Other->Heard.size(), 2u);
}

// The test map in play, the hero at the player start with his controller and the player's input.
class TestMapAISoundsTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterTestClasses();
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    APlayerStart* Start = Level->FindActor<APlayerStart>(TEXT("PlayerStart"));
    ASSERT_TRUE(Start);
    ASSERT_NO_FATAL_FAILURE(StandHeroBeforeObject(*Level, Map.Hero, Map.Player, Start->Location.X, Start->Location.Y,
                                                  Map.Hero->Rotation));
    Level->BeginPlay();
  }
  void TearDown() override {
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
};

TEST_F(TestMapAISoundsTest, TheHerosStepsAreQueuedForTheAIAsTheyWereAnnounced) {
  UGloamAISoundManager* Queue = Map.Game->AIManager ? Map.Game->AIManager->mAISoundManager : nullptr;
  ASSERT_TRUE(Queue);
  auto* Recorder = ConstructObject<UAISoundTestRecorder>(UObject::GetTransientPackage());
  Map.Game->SoundManager->RegisterSoundListener(Recorder);

  // He lands, then the player holds the forward key until a step is heard.
  for (INT Frame = 0; Frame < 30; ++Frame) Level->Tick(1.f / 30.f);
  Queue->mSoundEvents.Empty();
  Recorder->Heard.clear();
  UPlayerInput* Input = Map.Player->PlayerInput;
  Input->SetBind(FName(TEXT("W")), FString(TEXT("Axis aBaseY Speed=1.0")));
  Input->InputKey(0, FName(TEXT("W")), IE_Pressed);
  const FVector From = Map.Hero->Location;
  for (INT Frame = 0; Frame < 90 && Queue->mSoundEvents.Num() == 0; ++Frame) Level->Tick(1.f / 30.f);
  EXPECT_GT((Map.Hero->Location - From).Size2D(), 1.f) << "the player's input walks the hero";
  ASSERT_GT(Queue->mSoundEvents.Num(), 0) << "a step within three seconds";

  // What the AI has is what was announced to everyone, those meant for it alone.
  std::vector<SoundEventRecord> ForAI;
  for (const SoundEventRecord& Heard : Recorder->Heard) {
    if (Heard.mFlags & 1) ForAI.push_back(Heard);
  }
  ASSERT_EQ(Queue->mSoundEvents.Num(), (INT)ForAI.size());
  for (INT Index = 0; Index < Queue->mSoundEvents.Num(); ++Index) ExpectSameRecord(Queue->mSoundEvents(Index), ForAI[(size_t)Index]);
  // The step's noise as the map's content gives it.
  const SoundEventRecord& Step = Queue->mSoundEvents(0);
  EXPECT_EQ(Step.mInstigator, Map.Hero);
  EXPECT_EQ(Step.mFlags, 1u);
  EXPECT_EQ(Step.mRadius, 400.f);
  EXPECT_EQ(Step.mExtraValue, 8 | 1 << 8) << "a step, made by the hero";
}

}  // namespace
