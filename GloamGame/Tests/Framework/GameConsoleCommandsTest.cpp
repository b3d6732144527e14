// The engine object's console commands: which lines they take, and what the save, debug, menu and
// investigation commands change.
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamFrontEndBenchmark.h"
#include "GloamGameInfo.h"
#include "GloamGameFlow.h"
#include "GloamKynapseRoom.h"
#include "GloamSmartObject.h"
#include "UnParticleSystemComponent.h"
#include "UnPawn.h"
#include "GloamUIComponentManager.h"
#include "InGameMenus/GloamUICheatMenuScreen.h"
#include "EngineConsoleCommands.h"
#include "KynapseDebugDraw.h"
#include "KynapseEngine.h"
#include "StatsOverlay.h"
#include "UnCanvas.h"
#include "UnViewport.h"
#include "UnWorldInfo.h"
#include "PlatformManager.h"
#include "SaveTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnArchiveFile.h"
#include "UnFile.h"
#include "UnOutputDevice.h"
#include "UnTaskPerfDatabase.h"
#include "UnWorld.h"
#include "InGameMenus/GloamUIGameMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every channel the engine object publishes on, in order.
class FChannels {
public:
  // Both objects are rooted because nothing else refers to them and garbage collection could take
  // them. The receiver is bound before the subscription starts, so no message can arrive without a
  // place to go. It keeps a pointer to this object, which therefore must not be copied or moved
  // while in use.
  FChannels() {
    Subscriber = ConstructObject<UBroadcastSubscriber>();
    Subscriber->AddToRoot();
    Receiver = ConstructObject<UBroadcastFunctorReceiver>();
    Receiver->AddToRoot();
    Receiver->Bind(Subscriber, &Record, this, TRUE);
    Subscriber->Subscribe(BROADCAST_EngineObject);
  }
  // Messages are cut off before the objects are released, so none can reach Record with a pointer
  // to a destroyed recorder.
  ~FChannels() {
    Subscriber->Unsubscribe(BROADCAST_EngineObject);
    Receiver->Unbind();
    Receiver->RemoveFromRoot();
    Subscriber->RemoveFromRoot();
  }
  // Without the console-command announcements.
  std::vector<INT> Others() const {
    std::vector<INT> Out;
    for (INT Channel : Channels) {
      if (Channel != BROADCAST_EngineConsoleCommand) Out.push_back(Channel);
    }
    return Out;
  }
  std::vector<INT> Channels;
  // The values of all messages in one flat list. An index here matches one in Channels only as
  // long as each message carries exactly one value.
  std::vector<FBroadcastValue> Values;

private:
  // A plain callback cannot carry an object, so the recorder comes back through the context
  // pointer given to Bind.
  static void Record(const FBroadcastMessage* _Message, void* _Context) {
    FChannels* Self = static_cast<FChannels*>(_Context);
    Self->Channels.push_back(_Message->Channel);
    Self->Values.insert(Self->Values.end(), _Message->Values, _Message->Values + _Message->ValueCount);
  }
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
};

// Stands in for the database and accepts each record. Name and text of a record have the same
// index in the two lists.
class FRecordingConnection : public ITaskPerfConnection {
public:
  UBOOL InsertRecord(const FString& _Name, const FString& _Text) override {
    Names.push_back(_Name.GetStdString());
    Texts.push_back(_Text.GetStdString());
    return TRUE;
  }
  std::vector<std::string> Names;
  std::vector<std::string> Texts;
};

class FGameConsoleTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    // The chain has to exist first, because the link below is placed in front of one of its
    // members.
    Engine->InitExecChain();
    // Every command run through the chain, and those the next frame runs, are seen first.
    Engine->ExecChain.InsertBefore(FName(EXECLINK_GloamEngine), FName(TEXT("Seen")), &Seen);
  }
  void TearDown() override {
    // A test may have set a connection that lives on its own stack; the shared database object
    // would keep pointing to it after the test.
    FTaskPerfMemDatabase::Get().SetConnection(nullptr);
    // Runs what is still queued while the engine exists, so that no command is left over for the
    // next test.
    RunQueuedConsoleCommands();
    FSaveTest::TearDown();
  }
  // Sends the line through the chain and gives the name of the link that took it, or NAME_None if
  // none did.
  FName TakenBy(const TCHAR* _Command) {
    FName By;
    Engine->ExecChain.Exec(_Command, *GNull, By);
    return By;
  }
  // The commands the chain saw at the next frame.
  std::vector<std::string> NextFrame() {
    // Cleared first, so the result holds only the commands of this frame and none that went
    // through the chain earlier.
    SeenCommands.clear();
    RunQueuedConsoleCommands();
    return SeenCommands;
  }
  std::vector<std::string> SeenCommands;
  // Returns FALSE so that it only looks on: the command continues to the links behind it.
  FExecFunction Seen{[this](const TCHAR* _Cmd, FOutputDevice&) {
    SeenCommands.push_back(_Cmd);
    return FALSE;
  }};
};

TEST_F(FGameConsoleTest, CommandWordsMatchWholeWordsAndAMatchIsAlwaysTaken) {
  const FName Ours(EXECLINK_GloamEngine);
  struct FCase {
    const TCHAR* Command;
    bool bOurs;
  };
  // Case and leading blanks do not matter, but a word must match to its end: TeleportLoc is taken,
  // TeleportLocation is not. Commands that cannot succeed, such as a teleport to an unknown actor
  // or slot 500, are taken all the same.
  const FCase Cases[] = {
      {TEXT("StoreCamera"), true},           {TEXT("  storecamera now"), true},
      {TEXT("TeleportLoc 1 2 3"), true},     {TEXT("TeleportLocation 1 2 3"), false},
      {TEXT("Teleport NoSuchActor"), true},  {TEXT("Shortcut"), true},
      {TEXT("AIInvestigate X=1"), true},     {TEXT("DEBUGSAVESX"), false},
      {TEXT("SETSAVESLOT 500"), true},       {TEXT("DumpKynapseMemory"), true},
      {TEXT("OPENCHEATMENU"), true},         {TEXT("RESTARTMAINMENU"), true},
      {TEXT("SAVEPROFILE2"), false},         {TEXT("NOSUCHCOMMAND"), false},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Command);
    EXPECT_EQ(TakenBy(Case.Command) == Ours, Case.bOurs);
  }
  EXPECT_EQ(Engine->mCurrentSaveSlot, 0) << "no slot 500";
  // A name longer than any name can be names no actor.
  const std::string Long(2000, 'T');
  // The overlong name is tried as the first and then as the second argument; the command is taken
  // in both places.
  EXPECT_EQ(TakenBy(*FString(("Teleport " + Long).c_str())), Ours);
  EXPECT_EQ(TakenBy(*FString(("Teleport Hero " + Long).c_str())), Ours);
}

TEST_F(FGameConsoleTest, EveryLineIsAnnouncedAndTheDebugSwitchesToggleOneBitEach) {
  FChannels Bus;
  const DWORD Before = Engine->mGameStateFlags[GAMESTATE_ControlWord];
  struct FCase {
    const TCHAR* Command;
    DWORD Bit;
  };
  const FCase Cases[] = {{TEXT("DEBUGSAVES"), GAMESTATE_DebugSaves},
                         {TEXT("DEBUGSAVESASYNC"), GAMESTATE_DebugSavesAsync},
                         {TEXT("DEBUGACTORRECORDSBACKUP"), GAMESTATE_DebugActorRecordsBackup}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Command);
    Engine->Exec(Case.Command, *GNull);
    // Exclusive or expects exactly the one bit to change, whatever the word held before. The
    // second run has to bring the old word back.
    EXPECT_EQ(Engine->mGameStateFlags[GAMESTATE_ControlWord], Before ^ Case.Bit);
    Engine->Exec(Case.Command, *GNull);
    EXPECT_EQ(Engine->mGameStateFlags[GAMESTATE_ControlWord], Before);
  }
  // Three commands, each run twice, give six announcements, and the check below finds nothing else
  // on the bus.
  ASSERT_EQ(Bus.Channels.size(), 6u);
  EXPECT_EQ(Bus.Others(), std::vector<INT>());
  EXPECT_STREQ(Bus.Values[0].GetString(), "DEBUGSAVES");
}

TEST_F(FGameConsoleTest, SaveAndDeleteNoticesComeOnlyFromThePlatformNeverFromTypedText) {
  // Both entries are marked present, so a forged line that took effect would show as an entry gone
  // missing.
  Engine->GetSaveSlotEntry(0, SaveKind_Regular)->bPresent = 1;
  Engine->GetSaveSlotEntry(5, SaveKind_Checkpoint)->bPresent = 1;
  Engine->mResumeSaveKind = SaveKind_Regular;
  FChannels Bus;
  // Anyone can type at the console: a forged result is no command of the game's.
  for (const TCHAR* Forged : {TEXT("SAVECOMPLETE SAVESUCCEED=false CONTEXTSLOT=0"),
                              TEXT("DELETECOMPLETE DELETECODE=3 SLOT=5 RECREATE=1")}) {
    SCOPED_TRACE(Forged);
    FName TakenBy;
    Engine->ExecChain.Exec(Forged, *GNull, TakenBy);
    // Compares with the game's own link only; it does not say whether another link takes the line.
    EXPECT_NE(TakenBy, FName(EXECLINK_GloamEngine));
  }
  EXPECT_TRUE(Engine->GetSaveSlotEntry(0, SaveKind_Regular)->bPresent);
  EXPECT_TRUE(Engine->GetSaveSlotEntry(5, SaveKind_Checkpoint)->bPresent);
  EXPECT_EQ(Bus.Others(), std::vector<INT>());

  // The platform's own notices, by direct call, change the catalogue and tell the bus.
  Engine->OnSaveComplete(FALSE, 0);
  // A failed save marks the slot's regular entry as absent and sends one notice.
  EXPECT_FALSE(Engine->GetSaveSlotEntry(0, SaveKind_Regular)->bPresent);
  EXPECT_EQ(Bus.Others(), std::vector<INT>({BROADCAST_EngineSavesChanged}));
  // The recorder adds up over the whole test, so it is emptied before the next notice is looked
  // at.
  Bus.Channels.clear();
  Bus.Values.clear();
  // The same values as in the forged line: code 3, slot 5, recreate. Called directly they do take
  // effect, and the notice of the deletion comes before the one about changed saves.
  Engine->OnDeleteComplete(3, 5, TRUE);
  EXPECT_FALSE(Engine->GetSaveSlotEntry(5, SaveKind_Checkpoint)->bPresent);
  EXPECT_EQ(Bus.Others(), std::vector<INT>({BROADCAST_EngineSaveDeleted, BROADCAST_EngineSavesChanged}));
}

TEST_F(FGameConsoleTest, ProfileAndSlotCommandsGoToThePlatformsProfile) {
  Service.SetProfileSaveSlot(5);
  EXPECT_TRUE(Engine->Exec(TEXT("SAVEPROFILE"), *GNull));
  // Slot 7 is set only in memory, after 5 was saved, so getting 5 back shows that loading really
  // replaced the current profile.
  Service.SetProfileSaveSlot(7);
  EXPECT_TRUE(Engine->Exec(TEXT("LOADPROFILE"), *GNull));
  EXPECT_EQ(Service.GetProfileSaveSlot(), 5) << "read back";
  EXPECT_TRUE(Engine->Exec(TEXT("RESETPROFILE"), *GNull));
  EXPECT_EQ(Service.GetProfileSaveSlot(), 0);
  EXPECT_TRUE(Engine->Exec(TEXT("SETSAVESLOT 12"), *GNull));
  EXPECT_EQ(Engine->mCurrentSaveSlot, 12);
  EXPECT_EQ(Service.GetProfileSaveSlot(), 12);
  // A negative slot is taken as a command but changes nothing, so slot 12 stays.
  EXPECT_TRUE(Engine->Exec(TEXT("SETSAVESLOT -1"), *GNull));
  EXPECT_EQ(Engine->mCurrentSaveSlot, 12);
  // Without a local player controller a pause request changes nothing and tells nobody.
  FChannels Bus;
  EXPECT_TRUE(Engine->Exec(TEXT("PAUSEGAME"), *GNull));
  EXPECT_EQ(Bus.Others(), std::vector<INT>());
}

TEST_F(FGameConsoleTest, TheMainMenuIsRestartedOnTheFrontEndAndOpenedElsewhere) {
  FTestLevelBuilder Level;
  // The map of the last URL is what tells the command where the player is, so the test sets it
  // directly and loads no map.
  Engine->LastURL.Map = TEXT("Mission1");
  Engine->Exec(TEXT("OPENMAINMENU"), *GNull);
  const std::string FrontEnd = GetGloamMainMenuMapName().GetStdString();
  // The command only queues another one; it passes through the chain at the next frame. The Seen
  // link records it there.
  EXPECT_EQ(NextFrame(), std::vector<std::string>({"OPEN " + FrontEnd + "?QUIET?loadingScreenName="}));

  Engine->LastURL.Map = GetGloamMainMenuMapName();
  Engine->Exec(TEXT("OPENMAINMENU"), *GNull);
  EXPECT_EQ(NextFrame(), std::vector<std::string>({"RESTARTMAINMENU"}));
}

TEST_F(FGameConsoleTest, AnInvestigationRecordNeedsEveryValueAndHoldsTheRoomsLine) {
  FTestLevelBuilder Level;
  FRecordingConnection Connection;
  FTaskPerfMemDatabase::Get().SetConnection(&Connection);
  FTaskPerfMemDatabase::Get().SetRunId(42);

  // The first line is complete but lacks DUMPFILE; the second has it but lacks Ro.
  Engine->Exec(TEXT("AIInvestigate X=1 Y=2 Z=3 Pi=4 Ya=5 Ro=6 Ky=Nowhere"), *GNull);
  Engine->Exec(TEXT("AIInvestigate DUMPFILE X=1 Y=2 Z=3 Pi=4 Ya=5 Ky=Nowhere"), *GNull);
  EXPECT_TRUE(Connection.Names.empty()) << "without DUMPFILE, or with a value missing, nothing is filed";

  // Console text reaches the database as the record's value, whatever it holds.
  Engine->Exec(TEXT("AIInvestigate DUMPFILE X=1 Y=2.5 Z=-3 Pi=4 Ya=5 Ro=6 Ky=x'--OR--'1'='1"), *GNull);
  ASSERT_EQ(Connection.Names.size(), 1u);
  // A reverse search limited to position 0 finds the text only at the very start, so this checks
  // the prefix and leaves the rest of the name open.
  EXPECT_EQ(Connection.Names[0].rfind("AIInvestigation_42_", 0), 0u);
  // No room matches the typed text, so the line carries -1 as the id, the text exactly as typed
  // and an error text in place of the area names.
  EXPECT_EQ(Connection.Texts[0],
            "Sentinel RunID: 42\nSentinel Position: 1.000000 2.500000 -3.000000\nSentinel Rotation: 4 5 6\n"
            "-1,x'--OR--'1'='1,(ERROR)__Room_do_not,_exist_in_the_map,1\n");

  AGloamKynapseRoom* Room = Level.Spawn<AGloamKynapseRoom>(FVector(0, 0, 0), FRotator(), FName(TEXT("Room_7")));
  ASSERT_NE(Room, nullptr);
  // The top byte is the area and the next one the sub-area: 0x01 and 0x02 here, which match the
  // names registered below.
  Room->mRoomId = 0x0102FFFF;
  SetNavRoomAreaName(1, TEXT("Docks"));
  SetNavRoomSubAreaName(1, 2, TEXT("Warehouse"));
  const FGuid Unknown(0x11, 0x22, 0x33, 0x44);
  Room->mLinkedObjects.AddItem(Unknown);
  const FString Path = Room->GetPathName();
  // The path is typed in upper case to show that the room is found regardless of case. The record
  // then holds the room's own spelling, not the typed one.
  Engine->Exec(*FString::Printf(TEXT("AIInvestigate DUMPFILE X=0 Y=0 Z=0 Pi=0 Ya=0 Ro=0 Ky=%s"), *Path.ToUpper()),
               *GNull);
  // The names are global, so they are cleared before the next ASSERT, which could leave the test
  // early.
  ClearNavRoomNames();
  ASSERT_EQ(Connection.Texts.size(), 2u);
  // Cuts out the last line. The text ends with a line break, so the search starts one character
  // before it; the + 1 then steps over the break it finds.
  const std::string Line = Connection.Texts[1].substr(Connection.Texts[1].rfind("\n", Connection.Texts[1].size() - 2) + 1);
  EXPECT_EQ(Line, std::to_string(0x0102FFFF) + "," + Path.GetStdString() +
                      ",Docks,Warehouse,1,00000011000000220000003300000044:=:1\n");
}

TEST_F(FGameConsoleTest, TheParticleListingNamesTheActiveSystemsOfSmartObjects) {
  FTestLevelBuilder Level;
  AGloamSmartObject* Door = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 50));
  APawn* Other = Level.SpawnPawn(FVector(300, 0, 50), 10.f, 10.f);
  ASSERT_TRUE(Door && Other);
  UParticleSystem* Sparks = ConstructObject<UParticleSystem>(Level.GetPackage(), FName(TEXT("Sparks")));
  UParticleSystem* Smoke = ConstructObject<UParticleSystem>(Level.GetPackage(), FName(TEXT("Smoke")));
  // Owner is filled in by hand because the component is never attached to the actor.
  auto MakeComponent = [](AActor* _Owner, UParticleSystem* _Template, UBOOL _bActive) {
    UParticleSystemComponent* Component = ConstructObject<UParticleSystemComponent>(_Owner);
    Component->Owner = _Owner;
    Component->Template = _Template;
    Component->bIsActive = _bActive;
    return Component;
  };
  // Of the three, only Sparks is both active and on a smart object. Smoke fails once for being
  // inactive and once for belonging to a pawn, so the listing has a single entry between its two
  // frame lines.
  MakeComponent(Door, Sparks, TRUE);
  MakeComponent(Door, Smoke, FALSE);
  MakeComponent(Other, Smoke, TRUE);
  FOutputDeviceMemory Ar;
  EXPECT_TRUE(Engine->Exec(TEXT("LISTACTIVEGSOPARTICLES"), Ar));
  std::vector<std::string> Lines;
  for (const FOutputDeviceMemory::FLine& Line : Ar.GetLines()) Lines.push_back(Line.Text.GetStdString());
  EXPECT_EQ(Lines, (std::vector<std::string>{"----------- GSO active particle system : BEGIN -----------",
                                             Sparks->GetPathName().GetStdString(),
                                             "----------- GSO active particle system : END -----------"}));
}

TEST_F(FGameConsoleTest, TheCheatMenuOpensOnTheGameMenuInPlayOnly) {
  UGloamUIComponentManager* Manager = ConstructObject<UGloamUIComponentManager>();
  // Rooted so that garbage collection leaves the manager alone; the end of the test takes it off
  // again.
  Manager->AddToRoot();
  FTestLevelBuilder Level;
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_NE(Game, nullptr);
  Game->UIComponentManager = Manager;
  // The command finds the menu through this global, which must be reset at the end because the
  // game info belongs to this test's level.
  GCurrentGameInfo = Game;
  UGloamUIMenuLevelComponent* Menu =
      Cast<UGloamUIMenuLevelComponent>(Manager->RegisterComponent(UGloamUIGameMenuComponent::StaticClass(), GLOAMUI_GameMenu));
  ASSERT_NE(Menu, nullptr);

  Menu->Init();
  // With a menu already open the command must add no screen.
  Manager->UIState = UIState_Menu;
  Engine->Exec(TEXT("OPENCHEATMENU"), *GNull);
  EXPECT_EQ(Menu->InitInfo->Entries.Num(), 0);

  // The game menu opens on the debug screen with the command's data.
  Manager->UIState = UIState_Game;
  Engine->Exec(TEXT("OPENCHEATMENU LEVELSELECT"), *GNull);
  EXPECT_EQ(Manager->UIState, UIState_Menu);
  ASSERT_EQ(Menu->InitInfo->Entries.Num(), 1);
  EXPECT_EQ(Menu->InitInfo->Entries(0).ScreenClass, UGloamUICheatMenuScreen::StaticClass());
  const UGloamUICheatMenuScreenData* Data = Cast<UGloamUICheatMenuScreenData>(Menu->InitInfo->Entries(0).ScreenData);
  ASSERT_NE(Data, nullptr);
  EXPECT_TRUE(Data->bOpenLevelSelection);
  // One menu at a time.
  Engine->Exec(TEXT("OPENCHEATMENU"), *GNull);
  // The previous command left the state at UIState_Menu, so this one is ignored. The same data
  // pointer shows that the open screen was not replaced.
  EXPECT_EQ(Menu->InitInfo->Entries(0).ScreenData, Data);

  GCurrentGameInfo = nullptr;
  Manager->RemoveFromRoot();
}

TEST_F(FGameConsoleTest, ACommandFileRunsItsLinesThroughTheChain) {
  const FString File = GetGloamSaveFolder() + TEXT("commands.txt");
  // Lines starting with a semicolon or two slashes, with or without leading blanks, and empty
  // lines are skipped. DEBUGSAVES is the line whose effect is checked; being a switch, it must
  // have run an odd number of times to show.
  ASSERT_TRUE(appSaveStringToFile(TEXT("; a comment\nDEBUGSAVES\n\n  // another\nSTAT NOSUCHPAGE\nKyDrawNavMesh\n"), *File));
  const DWORD Before = Engine->mGameStateFlags[GAMESTATE_ControlWord];
  FOutputDeviceMemory Ar;
  EXPECT_TRUE(Engine->Exec(*(FString(TEXT("EXEC ")) + File), Ar));
  EXPECT_EQ(Engine->mGameStateFlags[GAMESTATE_ControlWord], Before ^ GAMESTATE_DebugSaves);
  EXPECT_TRUE(Ar.Contains(TEXT("Execing ")));
  // A missing file still counts as a command taken; the failure shows only in the output.
  EXPECT_TRUE(Engine->Exec(TEXT("EXEC NoSuchFile.txt"), Ar));
  EXPECT_TRUE(Ar.Contains(TEXT("Can't find file 'NoSuchFile.txt'")));

  // A file that runs itself stops.
  ASSERT_TRUE(appSaveStringToFile(*(FString(TEXT("DEBUGSAVES\nEXEC ")) + File + TEXT("\n")), *File));
  Engine->Exec(*(FString(TEXT("EXEC ")) + File), *GNull);
  EXPECT_NE(Engine->mGameStateFlags[GAMESTATE_ControlWord] & GAMESTATE_DebugSaves, 0u) << "an even number of runs";
}

TEST_F(FGameConsoleTest, TheNavigationLinkTakesItsDrawKeywordsBeforeTheEngine) {
  // Sent by hand so that the modules listening to it add their links to the chain, as they do when
  // the engine starts.
  UEngine::OnInitExecChain.Broadcast(Engine);
  const TArray<FName> Links = Engine->ExecChain.GetLinkNames();
  const INT Navigation = Engine->ExecChain.FindIndex(FName(EXECLINK_Navigation));
  ASSERT_NE(Navigation, INDEX_NONE);
  // The order matters because the first link that takes a command ends the search: navigation,
  // then the platform manager, then the engine.
  EXPECT_EQ(Engine->ExecChain.FindIndex(FName(EXECLINK_PlatformManager)), Navigation + 1);
  EXPECT_EQ(Engine->ExecChain.FindIndex(FName(EXECLINK_Engine)), Navigation + 2);
  const INT Before = GetKynapseDebugDrawState().DrawNavMesh;
  EXPECT_EQ(TakenBy(TEXT("KyDrawNavMesh")), FName(EXECLINK_Navigation));
  EXPECT_NE(GetKynapseDebugDrawState().DrawNavMesh, Before);
  // The second run switches the drawing back, since this state is global and would outlast the
  // test.
  EXPECT_EQ(TakenBy(TEXT("KyDrawNavMesh")), FName(EXECLINK_Navigation));
  EXPECT_EQ(TakenBy(TEXT("KyDumpObstaclesToFile")), NAME_None);
}

TEST_F(FGameConsoleTest, TheNavigationTimingsPageShowsTheKitWorldsClock) {
  FTestLevelBuilder Level;
  UKynapseWorld* Navigation = ConstructObject<UKynapseWorld>(Level.GetPackage());
  Navigation->CreateKitWorld();
  Level.GetWorldInfo()->KynapseWorld = Navigation;
  // The clock adds up the two ticks, 10 + 2.5 = 12.5 s, which the page prints with two decimals.
  Navigation->TickNavigation(Level.GetWorld(), 10.f);
  Navigation->TickNavigation(Level.GetWorld(), 2.5f);
  FViewport Viewport(nullptr);
  Viewport.Resize(1280, 720, FALSE);
  FCanvas Canvas(nullptr);
  const INT Bottom = DrawKynapseTimings(&Viewport, &Canvas, 0, 100);
  std::vector<std::string> Texts;
  for (const FCanvasItem& Item : Canvas.GetItems()) Texts.push_back(Item.Text.GetStdString());
  // Three rows, each a label followed by its value, so labels have even indexes and values odd
  // ones.
  ASSERT_EQ(Texts.size(), 6u);
  EXPECT_EQ(Texts[0], "Kynapse Current Time: ");
  EXPECT_EQ(Texts[1], "12.50 s");
  EXPECT_EQ(Texts[2], "Kynapse Last Elapsed Time: ");
  EXPECT_EQ(Texts[4], "Kynapse Last Async Elapsed Time: ");
  // The two elapsed times are checked only for their unit, not for a number.
  for (const size_t Duration : {3u, 5u}) {
    EXPECT_TRUE(Texts[Duration].ends_with(" ms")) << Texts[Duration];
  }
  // The page returns where the next one may begin: the start at 100 plus three rows. Each row
  // height is cut to a whole number before it is multiplied, so the order of cast and product
  // matters.
  EXPECT_EQ(Bottom, 100 + 3 * (INT)(GetFontMaxCharHeight(nullptr) * 1.1f));
  // Another kind of navigation world draws nothing.
  Level.GetWorldInfo()->KynapseWorld = Navigation->GetOuter();
  FCanvas None(nullptr);
  // The starting position comes back unchanged, so a page drawn below would leave no gap.
  EXPECT_EQ(DrawKynapseTimings(&Viewport, &None, 0, 100), 100);
  EXPECT_EQ(None.GetItems().Num(), 0);
}

}  // namespace
