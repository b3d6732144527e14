// The music manager over a running game and a fresh sound engine: the situation's entry events and
// levels, the stingers, the checkpoint's state groups, the panel and the audio manager's start.
#include "WorldLifeTestSupport.h"

#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamAIControllerKismet.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISchmittTrigger.h"
#include "GloamAudioDevice.h"
#include "GloamAudioManager.h"
#include "GloamDebugGameComponent.h"
#include "GloamMusicMgr.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "SoundTestSupport.h"
#include "UnArchiveMemory.h"
#include "UnOutputDevice.h"
#include "UnStringConv.h"
#include "UnWorld.h"

#include <string>
#include <vector>

namespace {

using AK::Headless::ECallKind;

// Runs a started game with its audio manager and music manager, and gives the music manager events
// whose names carry their table index. Tests set the situation on the AI side, tick the music and
// read back with Posted what was sent to the sound engine, as short names in order.
class MusicManagerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->AIManager && Game->AIManager->Stage);
    Audio = Engine->mAudioManager;
    ASSERT_TRUE(Audio && Audio->mMusicManager);
    Music = Audio->mMusicManager;
    EXPECT_TRUE(Game->Managers.ContainsItem(Music)) << "the game info took the music manager";
    // One event per table index, named after it.
    for (INT Index = 0; Index < UGloamMusicMgr::NumEvents; ++Index) {
      // The name carries the index, so a posted id can be traced back to its table entry by
      // NameOf. The stingers below carry on the same numbering from NumEvents.
      FGloamMusicEventEntry Entry;
      Entry.Index = Index;
      Entry.Event = Event(FString::Printf(TEXT("Music_%d"), Index));
      Music->mMusicEvents.AddItem(Entry);
    }
    Music->StartEvent = Event(TEXT("Music_Start"));
    Music->StopEvent = Event(TEXT("Music_Stop"));
    // The shipped defaults may have been loaded by another test: the tests say what they rely on.
    Music->StingerPeriod = 30.f;
    Music->ResetDelay = 1000.f;
    Music->StingerNoneWeight = 0;
    for (INT Index = 0; Index < UGloamMusicMgr::NumStingers; ++Index) {
      Music->Stingers[Index].Weight = 0;
      Music->Stingers[Index].Event = Event(FString::Printf(TEXT("Music_%d"), UGloamMusicMgr::NumEvents + Index));
    }
    // The table must be built again, as the entries have only just been added. A table built
    // before this point would not contain them.
    Music->bEventTableBuilt = 0;
    ASSERT_TRUE(Sound.Start());
    // Made last, so that the calls of starting the game and the sound are not among those the
    // tests read. TearDown lets go of it before the sound stops, which is also why it is held by
    // pointer.
    Recorder = std::make_unique<AK::Headless::FCallRecorder>();
  }
  void TearDown() override {
    Recorder.reset();
    Sound.Stop();
    FWorldLifeTest::TearDown();
  }

  // Sets the event name directly and leaves the object unnamed. The ids compared in NameOf come
  // from that name.
  UAkEvent* Event(const FString& _Name) {
    auto* Made = ConstructObject<UAkEvent>(Music);
    Made->mEventName = _Name;
    return Made;
  }
  // What was posted on the music object since the last call, by name ("21" for table index 21,
  // "S0".."S2" for the stingers, "Start" and "Stop").
  std::vector<std::string> Posted() {
    // Reading also empties the record, so each call gives what came since the one before.
    // ClearCalls drops state calls as well as posts: a test that wants both must fetch the state
    // calls first. Tests also call it just to discard what their preparation posted.
    std::vector<std::string> Names;
    for (const AK::Headless::FCall& Call : AK::Headless::GetCalls(ECallKind::PostEvent)) {
      EXPECT_EQ(Call.GameObject, UGloamAudioDevice::MusicManagerGameObject);
      Names.push_back(NameOf(Call.Id));
    }
    AK::Headless::ClearCalls();
    return Names;
  }
  // An id cannot be turned back into its name, so the candidate names are hashed one after another
  // until one matches. Indices from NumEvents on are stingers and count from zero again, so
  // NumEvents + 1 reads "S1". An id that matches nothing reads "?", which shows up in the failed
  // comparison.
  std::string NameOf(DWORD _Id) const {
    if (_Id == Music->StartEvent->GetEventID()) return "Start";
    if (_Id == Music->StopEvent->GetEventID()) return "Stop";
    for (INT Index = 0; Index < UGloamMusicMgr::NumEvents + UGloamMusicMgr::NumStingers; ++Index) {
      if (_Id != AK::SoundEngine::GetIDFromString(TCHAR_TO_ANSI(*FString::Printf(TEXT("Music_%d"), Index)))) continue;
      return Index >= UGloamMusicMgr::NumEvents ? "S" + std::to_string(Index - UGloamMusicMgr::NumEvents) : std::to_string(Index);
    }
    return "?";
  }
  void SetSituation(DWORD _RunFlags, UBOOL _bHeroLost = FALSE) {
    UGloamAISTAGE* Stage = Game->AIManager->Stage;
    // Replaces the run bits as a whole and keeps the other stage flags, so a situation from an
    // earlier step cannot linger.
    Stage->mStageFlags = (Stage->mStageFlags & ~UGloamAISTAGE::STAGEFLAG_RunBits) | _RunFlags;
    Game->AIManager->mbHeroLost = _bHeroLost;
  }

  AGloamGameInfo* Game = nullptr;
  UGloamAudioManager* Audio = nullptr;
  UGloamMusicMgr* Music = nullptr;
  FTestAudioDevice Sound;
  std::unique_ptr<AK::Headless::FCallRecorder> Recorder;
};

using Strings = std::vector<std::string>;

TEST_F(MusicManagerTest, TheAudioManagerStartsTheMusicAtItsFirstUpdateAndOnlyWithADevice) {
  // Initialize only marks the start as pending. The audio manager's first tick posts the start
  // event and clears the mark, and until then ticking the music itself has no effect.
  Audio->Initialize(FALSE);
  EXPECT_TRUE(Audio->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_StartupPending);
  EXPECT_FALSE(Music->bStarted);
  Music->Tick(0.1f);
  EXPECT_TRUE(Posted().empty()) << "not started: the music does nothing";
  Audio->Tick(0.1f);
  EXPECT_FALSE(Audio->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_StartupPending);
  EXPECT_EQ(Posted(), Strings({"Start"}));
  Audio->Tick(0.1f);
  EXPECT_TRUE(Posted().empty()) << "started once";
  // The first started tick always enters a situation, calm here, and sets the search timer.
  Music->Tick(0.1f);
  EXPECT_EQ(Posted(), Strings({"34"}));
  FLOAT Timer = -1.f;
  EXPECT_TRUE(AK::Headless::GetRTPCValue(UGloamMusicMgr::SearchTimerRtpc, UGloamAudioDevice::MusicManagerGameObject, Timer));
  EXPECT_EQ(Timer, 0.f);

  Sound.Stop();
  // The flags are cleared by hand so that a pending mark seen afterwards could only come from this
  // Initialize. The music stays started from the first half of the test.
  Audio->mAudioManagerFlags = 0;
  Audio->Initialize(FALSE);
  EXPECT_FALSE(Audio->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_StartupPending) << "no device: no music";
  EXPECT_TRUE(Music->bStarted) << "nor a reset";
}

TEST_F(MusicManagerTest, SituationsPostTheirEntryEventsAndLevelsFollowInside) {
  Music->PostStartEvent();
  Posted();
  // The steps build on one another, since what is posted depends on the situation left as well as
  // the one entered. The same alert at level 2 posts nothing when it follows an alert, but "36"
  // when it follows calm. Reordering the steps changes the expected lists.
  const struct {
    const char* Name;
    DWORD Flags;
    UBOOL bHeroLost;
    BYTE AlertLevel;
    Strings Expected;
  } Steps[] = {
      {"calm", 0, FALSE, 0, {"34"}},
      {"still calm", 0, FALSE, 0, {}},
      {"suspicious, nobody suspects", UGloamAISTAGE::STAGEFLAG_SuspiciousRuns, FALSE, 0, {"39", "54"}},
      {"the chase wins over suspicion; the level is cleared", UGloamAISTAGE::STAGEFLAG_SuspiciousRuns | UGloamAISTAGE::STAGEFLAG_ChaseRuns,
       FALSE, 0, {"11", "8", "57", "58"}},
      {"a chase that lost the hero is an alert, left chase", UGloamAISTAGE::STAGEFLAG_ChaseRuns, TRUE, 0, {"36", "13"}},
      {"the chase gone, the threat falls silently", UGloamAISTAGE::STAGEFLAG_AlertRuns, FALSE, 2, {}},
      {"the alert level rises to 3", UGloamAISTAGE::STAGEFLAG_AlertRuns, FALSE, 3, {"53"}},
      {"back to calm", 0, FALSE, 0, {"34", "57", "58"}},
      {"an alert from calm announces no level", UGloamAISTAGE::STAGEFLAG_AlertRuns, FALSE, 2, {"36"}},
  };
  for (const auto& Step : Steps) {
    SCOPED_TRACE(Step.Name);
    SetSituation(Step.Flags, Step.bHeroLost);
    Game->AIManager->mAlertLevel = Step.AlertLevel;
    Music->Tick(0.01f);
    EXPECT_EQ(Posted(), Step.Expected);
  }
  EXPECT_EQ(Music->Intensity, 1) << "alert level 2 is threat 1";
}

TEST_F(MusicManagerTest, TheSuspicionLevelIsTheHighestBuildUpNearTheHero) {
  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
  ASSERT_TRUE(Hero);
  Game->AIManager->mHero = Hero;
  // Gauge 0 belongs to an NPC 400 units from the hero, gauge 1 to one moved out to 2600. Both have
  // the band 0.2 to 0.7, so a value counts as its distance above 0.2 divided by 0.5.
  UGloamAISchmittTrigger* Gauges[2] = {};
  const FVector Places[2] = {FVector(400, 0, 100), FVector(-400, 0, 100)};
  for (INT Index = 0; Index < 2; ++Index) {
    auto* NPC = Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(Places[Index], 34.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), AGloamAIControllerKismet::StaticClass()));
    ASSERT_TRUE(NPC);
    Game->AIManager->mNPCs.AddUniqueItem(NPC);
    auto* Controller = Cast<AGloamAIController>(NPC->Controller);
    ASSERT_TRUE(Controller);
    if (!Controller->mAwarenessMindsetManager) Controller->mAwarenessMindsetManager = ConstructObject<UGloamAIAwarenessMindsetManager>(Controller);
    Gauges[Index] = Controller->mAwarenessMindsetManager->EnsureAwarenessTrigger();
    Gauges[Index]->mLowerThreshold = 0.2f;
    Gauges[Index]->mUpperThreshold = 0.7f;
    // Moved out of the band without a collision check.
    if (Index == 1) NPC->Location = FVector(-2600, 0, 100);
  }
  Music->SuspicionMediumThreshold = 0.4f;
  Music->SuspicionHighThreshold = 0.8f;
  Music->PostStartEvent();
  Posted();
  SetSituation(UGloamAISTAGE::STAGEFLAG_SuspiciousRuns);
  // Puts the far gauge at the top of its band: (0.7 - 0.2) / 0.5 = 1, above the high threshold of
  // 0.8. If that NPC were counted, the level would be high and not the lowest.
  Gauges[1]->mValue = 0.7f;
  Music->Tick(0.01f);
  EXPECT_EQ(Posted(), Strings({"39", "54"})) << "the far NPC takes no part";
  // (0.45 - 0.2) / 0.5 = 0.5: medium.
  Gauges[0]->mValue = 0.45f;
  Music->Tick(0.01f);
  EXPECT_EQ(Posted(), Strings({"55"}));
  Music->Tick(0.01f);
  EXPECT_TRUE(Posted().empty()) << "an unchanged level says nothing";
  // A gauge without a span is skipped rather than divided by.
  Gauges[0]->mUpperThreshold = Gauges[0]->mLowerThreshold;
  Music->Tick(0.01f);
  EXPECT_EQ(Posted(), Strings({"54"}));
}

TEST_F(MusicManagerTest, StingersAreDrawnOncePerPeriodByWeight) {
  Music->PostStartEvent();
  Music->StingerPeriod = 10.f;
  Music->ResetDelay = 1000.f;
  // A tick of zero seconds lets the music enter its first situation, so that the entry event is
  // discarded here and does not mix with the stingers.
  Music->Tick(0.f);
  Posted();
  // No weight at all: the first stinger; a frame far past the period posts one and takes one off.
  Music->RunningTime = 9.f;
  // The time goes from 9 to 34, past the period of 10. One period is taken off, leaving 24, and
  // one stinger is posted although more than one period fits. The next tick starts at 24, already
  // above 10, so it crosses nothing.
  Music->Tick(25.f);
  EXPECT_EQ(Posted(), Strings({"S0"}));
  EXPECT_FLOAT_EQ(Music->RunningTime, 24.f);
  Music->Tick(1.f);
  EXPECT_TRUE(Posted().empty()) << "already past the period: nothing is crossed";

  // Only the none weight: never a stinger.
  Music->StingerNoneWeight = 5;
  // Repeated because the stinger is drawn at random. Each round goes from 9.5 to 10.5 and so
  // really makes a draw, and twenty empty results show that the weight of "none" is respected.
  for (INT Round = 0; Round < 20; ++Round) {
    Music->RunningTime = 9.5f;
    Music->Tick(1.f);
  }
  EXPECT_TRUE(Posted().empty());
  // Only the second stinger has weight.
  Music->StingerNoneWeight = 0;
  // The second stinger now holds the whole weight, 3 out of 3, so the outcome is certain despite
  // the random draw.
  Music->Stingers[1].Weight = 3;
  Music->RunningTime = 9.5f;
  Music->Tick(1.f);
  EXPECT_EQ(Posted(), Strings({"S1"}));
}

TEST_F(MusicManagerTest, ACheckpointKeepsTheStateGroupsAndCombatComesBackAsAnInfiltration) {
  auto Id = [](const char* _Name) { return AK::SoundEngine::GetIDFromString(_Name); };
  AK::SoundEngine::SetState(Id("STGR_MU_Generic_Gameplay_Type"), Id("ST_MU_Combat"));
  AK::SoundEngine::SetState(Id("STGR_MU_MissionType"), Id("ST_MU_MType_Race"));
  AK::SoundEngine::SetState(Id("STGR_MU_MissionSpecific_Type"), Id("ST_MU_MST_03"));
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Music->WriteCheckpointData(Writer);
  // Fourteen state groups are written as one 32-bit id each, 56 bytes in all. A group that has not
  // been set is written as 0.
  ASSERT_EQ(Bytes.Num(), 14 * 4);
  const DWORD* Saved = reinterpret_cast<const DWORD*>(Bytes.GetData());
  EXPECT_EQ(Saved[0], Id("ST_MU_Combat"));
  EXPECT_EQ(Saved[5], Id("ST_MU_MType_Race"));
  EXPECT_EQ(Saved[13], Id("ST_MU_MST_03"));
  EXPECT_EQ(Saved[1], 0u);

  // Changed after the save, so that finding the saved state again at the end proves that it was
  // restored and not just left alone.
  AK::SoundEngine::SetState(Id("STGR_MU_MissionSpecific_Type"), Id("ST_MU_MST_01"));
  Music->PostStartEvent();
  Music->Situation = UGloamMusicMgr::SITUATION_Alert;
  Posted();
  FMemoryReader Reader(Bytes);
  Music->ReadCheckpointData(Reader);
  // Fetched before Posted, which would clear these calls. Reading a checkpoint sets all fourteen
  // groups in an order of its own: the mission-specific group is last in the saved data but second
  // when set.
  const std::vector<AK::Headless::FCall> Sets = AK::Headless::GetCalls(ECallKind::SetState);
  EXPECT_EQ(Posted(), Strings({"Stop", "Start"}));
  EXPECT_TRUE(Music->bStarted);
  EXPECT_EQ(Music->Situation, UGloamMusicMgr::SITUATION_None);
  std::vector<DWORD> Groups;
  for (const AK::Headless::FCall& Call : Sets) Groups.push_back(Call.Id);
  ASSERT_EQ(Groups.size(), 14u);
  EXPECT_EQ(Groups[0], Id("STGR_MU_Generic_Gameplay_Type"));
  EXPECT_EQ(Groups[1], Id("STGR_MU_MissionSpecific_Type"));
  EXPECT_EQ(Groups[13], Id("STGR_MU_Gameplay"));
  // Two saved values are not restored as they were. A saved combat comes back as the mission
  // state, and the saved race type as infiltration, while the mission-specific state returns
  // unchanged.
  EXPECT_EQ(AK::Headless::GetState(Id("STGR_MU_Generic_Gameplay_Type")), Id("ST_MU_Mission"));
  EXPECT_EQ(AK::Headless::GetState(Id("STGR_MU_MissionType")), Id("ST_MU_MType_Infiltrate"));
  EXPECT_EQ(AK::Headless::GetState(Id("STGR_MU_MissionSpecific_Type")), Id("ST_MU_MST_03"));
}

TEST_F(MusicManagerTest, DebugMusicTogglesThePanelThroughTheEnginesCommands) {
  UWorld* World = Level->GetWorld();
  if (!World->DebugGameComponent) World->DebugGameComponent = ConstructObject<UGloamDebugGameComponent>(World);
  UGloamDebugGameComponent* Debug = World->DebugGameComponent;
  // The command is given to the engine and not to the music manager, so the chain that passes
  // commands on has to be set up first.
  Engine->InitExecChain();
  EXPECT_TRUE(Engine->Exec(TEXT("DEBUGMUSIC"), *GLog));
  EXPECT_TRUE(Music->bDebug);
  Music->PostStartEvent();
  Music->Tick(0.5f);
  std::vector<std::string> Lines;
  // Other code may draw on the same debug component, so just the texts of the group "MusicManager"
  // are gathered, in the order in which they were added.
  for (const FDebugRenderGroup& Group : Debug->mPendingRenderGroups) {
    if (Group.Name != FName(TEXT("MusicManager"))) continue;
    for (const FDebugRenderText& Text : Group.Texts) Lines.push_back(TCHAR_TO_ANSI(*Text.Text));
  }
  ASSERT_GE(Lines.size(), 6u);
  EXPECT_EQ(Lines[0], "Music Manager Debugging Informations");
  // The single tick of 0.5 seconds is shown against the stinger period of 30 from SetUp.
  EXPECT_EQ(Lines[1], "Running Time: 0.50 / 30.00");
  EXPECT_EQ(Lines[3], "Started: YES");
  EXPECT_EQ(Lines[6], "STGR_MU_Players_Location: ");
  EXPECT_EQ(Lines[7], "None");
  EXPECT_TRUE(Engine->Exec(TEXT("DEBUGMUSIC"), *GLog));
  EXPECT_FALSE(Music->bDebug) << "twice: as before";
  EXPECT_FALSE(Engine->Exec(TEXT("DEBUGMUSICX_NOT_A_COMMAND"), *GLog));
}

}  // namespace
