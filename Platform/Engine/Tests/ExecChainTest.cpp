// The command chain: order by named links, first taker wins, and the engine's own links.
#include "EngineTestSupport.h"

#include "UnCommandLine.h"
#include "UnExec.h"
#include "UnStreamingManager.h"

#include <string>
#include <thread>
#include <vector>

namespace {

// Takes the commands that start with its keyword; records every command it was offered.
class FRecordingExec : public FExec {
public:
  // The log, name and keyword are kept as plain pointers, so they must outlive the handler. The
  // tests pass string literals and a log declared before it.
  FRecordingExec(std::vector<std::string>* InLog, const char* InName, const TCHAR* InKeyword)
      : Log(InLog), Name(InName), Keyword(InKeyword) {}
  // The name is logged before the keyword is compared, so the log lists handlers that refused a
  // command as well as the one that took it. ParseCommand moves the local pointer on and leaves
  // Cmd as it was.
  UBOOL Exec(const TCHAR* Cmd, FOutputDevice&) override {
    Log->push_back(Name);
    const TCHAR* Str = Cmd;
    return ParseCommand(&Str, Keyword);
  }

private:
  std::vector<std::string>* Log;
  const char* Name;
  const TCHAR* Keyword;
};

// The link names become standard strings, so a whole chain can be compared with a list in one
// expectation.
std::vector<std::string> Names(const FExecChain& Chain) {
  std::vector<std::string> Out;
  for (const FName& Name : Chain.GetLinkNames()) Out.push_back(*Name.ToString());
  return Out;
}

TEST(ExecChainTest, LinksGoWhereTheirNeighboursAreNamedAndTheFirstTakerStopsTheWalk) {
  std::vector<std::string> Log;
  FRecordingExec Engine(&Log, "Engine", TEXT("EXIT"));
  FRecordingExec Game(&Log, "Game", TEXT("OPEN"));
  FRecordingExec GameInfo(&Log, "GameInfo", TEXT("CHEAT"));
  FRecordingExec Navigation(&Log, "Navigation", TEXT("KyDrawNavMesh"));
  FRecordingExec Shadow(&Log, "Shadow", TEXT("OPEN"));
  FOutputDeviceNull Ar;

  FExecChain Chain;
  ASSERT_TRUE(Chain.Add(FName(TEXT("Engine")), &Engine));
  // The chain grows from Engine to Game, Engine; then Game, GameInfo, Engine; and last Game,
  // GameInfo, Navigation, Engine. InsertBefore puts a link directly ahead of its neighbour, which
  // is why Navigation comes after GameInfo.
  ASSERT_TRUE(Chain.InsertBefore(FName(TEXT("Engine")), FName(TEXT("Game")), &Game));
  ASSERT_TRUE(Chain.InsertAfter(FName(TEXT("Game")), FName(TEXT("GameInfo")), &GameInfo));
  ASSERT_TRUE(Chain.InsertBefore(FName(TEXT("Engine")), FName(TEXT("Navigation")), &Navigation));
  EXPECT_EQ(Names(Chain), (std::vector<std::string>{"Game", "GameInfo", "Navigation", "Engine"}));

  // Refusals change nothing.
  EXPECT_FALSE(Chain.Add(FName(TEXT("Game")), &Shadow)) << "taken name";
  EXPECT_FALSE(Chain.Add(NAME_None, &Shadow));
  // The cast picks the overload for a handler pointer, as Add also accepts a resolver.
  EXPECT_FALSE(Chain.Add(FName(TEXT("Null")), static_cast<FExec*>(nullptr)));
  // An unknown neighbour makes the insertion fail; the link is not put at an end of the chain
  // instead.
  EXPECT_FALSE(Chain.InsertAfter(FName(TEXT("Missing")), FName(TEXT("Shadow")), &Shadow));
  EXPECT_EQ(Chain.Num(), 4);

  FName TakenBy;
  EXPECT_TRUE(Chain.Exec(TEXT("KyDrawNavMesh 1"), Ar, TakenBy));
  EXPECT_EQ(TakenBy, FName(TEXT("Navigation")));
  EXPECT_EQ(Log, (std::vector<std::string>{"Game", "GameInfo", "Navigation"})) << "the engine was not asked";

  Log.clear();
  EXPECT_FALSE(Chain.Exec(TEXT("NOSUCHCOMMAND"), Ar, TakenBy));
  // TakenBy still held Navigation from the command before, so this shows that an untaken command
  // clears it.
  EXPECT_TRUE(TakenBy.IsNone());
  EXPECT_EQ(Log, (std::vector<std::string>{"Game", "GameInfo", "Navigation", "Engine"}));

  Log.clear();
  EXPECT_FALSE(Chain.Exec(TEXT("   "), Ar));
  EXPECT_FALSE(Chain.Exec(nullptr, Ar));
  EXPECT_TRUE(Log.empty()) << "an empty command is offered to nobody";

  EXPECT_TRUE(Chain.Remove(FName(TEXT("Navigation"))));
  EXPECT_FALSE(Chain.Remove(FName(TEXT("Navigation"))));
  Log.clear();
  // Navigation took this command earlier. With its link gone, the walk goes through the other
  // three and nobody takes it.
  EXPECT_FALSE(Chain.Exec(TEXT("KyDrawNavMesh"), Ar));
  EXPECT_EQ(Log, (std::vector<std::string>{"Game", "GameInfo", "Engine"}));
}

TEST(ExecChainTest, AResolvedLinkIsAskedForItsHandlerAtEachCommandAndSkippedWhenThereIsNone) {
  std::vector<std::string> Log;
  FRecordingExec Manager(&Log, "PlatformManager", TEXT("PROFILE"));
  FExec* Current = nullptr;
  FExecChain Chain;
  // The resolver captures Current by reference, so setting the variable later changes the handler
  // without touching the chain.
  ASSERT_TRUE(Chain.Add(FName(TEXT("PlatformManager")), FExecChain::FResolver([&Current]() { return Current; })));
  FOutputDeviceNull Ar;
  EXPECT_FALSE(Chain.Exec(TEXT("PROFILE RESET"), Ar));
  Current = &Manager;
  EXPECT_TRUE(Chain.Exec(TEXT("PROFILE RESET"), Ar));
  // A single entry: the first command found no handler behind the link and was passed over without
  // failing.
  EXPECT_EQ(Log, (std::vector<std::string>{"PlatformManager"}));
}

TEST(ExecChainTest, AHandlerThatChangesTheChainChangesTheNextCommandOnly) {
  FExecChain Chain;
  std::vector<std::string> Log;
  FRecordingExec Late(&Log, "Late", TEXT("LATE"));
  // The handler removes its own link and adds another while the chain is being walked. It returns
  // FALSE, so the walk goes on, yet Late must not be offered this command.
  FExecFunction Adder([&](const TCHAR*, FOutputDevice&) {
    Log.push_back("Adder");
    Chain.Remove(FName(TEXT("Adder")));
    Chain.Add(FName(TEXT("Late")), &Late);
    return FALSE;
  });
  Chain.Add(FName(TEXT("Adder")), &Adder);
  FOutputDeviceNull Ar;
  EXPECT_FALSE(Chain.Exec(TEXT("LATE"), Ar));
  EXPECT_EQ(Log, (std::vector<std::string>{"Adder"}));
  EXPECT_TRUE(Chain.Exec(TEXT("LATE"), Ar));
  // On the second command Adder is no longer in the chain, so only Late adds to the log.
  EXPECT_EQ(Log, (std::vector<std::string>{"Adder", "Late"}));
}

class ExecEngineTest : public FEngineTest {};

TEST_F(ExecEngineTest, TheGameEnginesChainAsksTheGameBeforeTheEngineAndTheGameCanInsert) {
  ASSERT_TRUE(Engine->Init());
  // The makers' platform-manager link comes with the engine extensions of the test start-up.
  EXPECT_EQ(Names(Engine->ExecChain), (std::vector<std::string>{"Game", "PlatformManager", "Engine"}));

  FOutputDeviceMemory Ar;
  // A STAT page that nobody knows is not taken by any link, so Exec returns FALSE, unlike the
  // known page below.
  EXPECT_FALSE(Engine->Exec(TEXT("STAT NOSUCHPAGE"), Ar));
  EXPECT_TRUE(Engine->Exec(TEXT("stat levels"), Ar));
  EXPECT_TRUE(Engine->bShowLevelStats);

  // A handler the game places ahead of the engine's keywords wins over them.
  std::vector<std::string> Log;
  // The handler claims EXIT, which the engine also understands. Since it sits ahead of the
  // engine's link, the exit request flag must stay unset.
  FRecordingExec Navigation(&Log, "Navigation", TEXT("EXIT"));
  ASSERT_TRUE(Engine->ExecChain.InsertBefore(FName(EXECLINK_Engine), FName(EXECLINK_Navigation), &Navigation));
  EXPECT_TRUE(Engine->Exec(TEXT("EXIT"), Ar));
  EXPECT_FALSE(GIsRequestingExit);
  // The handler is a local, so its link is removed before it goes out of scope. After that the
  // engine's own link receives the quit command; TearDown resets the flag it sets.
  ASSERT_TRUE(Engine->ExecChain.Remove(FName(EXECLINK_Navigation)));
  EXPECT_TRUE(Engine->Exec(TEXT("quit"), Ar));
  EXPECT_TRUE(GIsRequestingExit);
}

TEST_F(ExecEngineTest, PauseTextureStreamingTogglesEveryStreamingManager) {
  ASSERT_TRUE(Engine->Init());
  FOutputDeviceMemory Ar;
  // The command is a toggle, so the test depends on streaming not being paused at the start. The
  // second command is in lower case to show that case does not matter.
  ASSERT_FALSE(GStreamingManager->IsTextureStreamingPaused());
  EXPECT_TRUE(Engine->Exec(TEXT("PauseTextureStreaming"), Ar));
  EXPECT_TRUE(GStreamingManager->IsTextureStreamingPaused());
  EXPECT_TRUE(Engine->Exec(TEXT("pausetexturestreaming"), Ar));
  EXPECT_FALSE(GStreamingManager->IsTextureStreamingPaused());
}

TEST_F(ExecEngineTest, StreamingCommandsSetTheNamedLevelsRequests) {
  ASSERT_TRUE(Engine->Init());
  // The entry is only added to the world's list and no level is loaded: the commands are judged by
  // the flags they set on it.
  ULevelStreamingKismet* Streaming = ConstructObject<ULevelStreamingKismet>(GWorld->GetWorldInfo());
  Streaming->PackageName = FName(TEXT("EngineTestStreamed"));
  GWorld->GetWorldInfo()->StreamingLevels.AddItem(Streaming);
  FOutputDeviceMemory Ar;
  struct FCase {
    const TCHAR* Command;
    UBOOL bLoaded;
    UBOOL bVisible;
  };
  // The cases run in order on the same entry, so each must overwrite the flags of the one before.
  // The second writes the level's name in lower case, which still matches because FName ignores
  // case.
  const FCase Cases[] = {
      {TEXT("STREAMLEVELIN EngineTestStreamed"), TRUE, TRUE},
      {TEXT("STREAMLEVELOUT engineteststreamed"), FALSE, FALSE},
      {TEXT("ONLYLOADLEVEL EngineTestStreamed"), TRUE, FALSE},
  };
  for (const FCase& Case : Cases) {
    EXPECT_TRUE(Engine->Exec(Case.Command, Ar));
    EXPECT_EQ((UBOOL)Streaming->bShouldBeLoaded, Case.bLoaded) << Case.Command;
    EXPECT_EQ((UBOOL)Streaming->bShouldBeVisible, Case.bVisible) << Case.Command;
    EXPECT_EQ((UBOOL)Streaming->bUnloadRequested, !Case.bLoaded) << Case.Command;
  }
  // The command counts as taken even when the level is unknown; the message in the output is the
  // only sign.
  EXPECT_TRUE(Engine->Exec(TEXT("STREAMLEVELIN NoSuchLevel"), Ar));
  EXPECT_TRUE(Ar.Contains(TEXT("Can't find level 'NoSuchLevel'")));
}

TEST_F(ExecEngineTest, CommandsQueuedByOtherThreadsRunOnTheGameThreadWhenAsked) {
  ASSERT_TRUE(Engine->Init());
  std::vector<std::string> Log;
  FRecordingExec Navigation(&Log, "Navigation", TEXT("PING"));
  ASSERT_TRUE(Engine->ExecChain.InsertBefore(FName(EXECLINK_Engine), FName(EXECLINK_Navigation), &Navigation));
  // Joining the thread ensures that all three calls are done before the queue is examined. The
  // empty command is dropped when it is queued, which leaves 2.
  std::thread([] {
    EnqueueConsoleCommand(TEXT("PING"));
    EnqueueConsoleCommand(TEXT(""));  // nothing to run
    EnqueueConsoleCommand(TEXT("QUIT"));
  }).join();
  EXPECT_EQ(GetNumQueuedConsoleCommands(), 2);
  // Queueing runs nothing: neither the handler nor the engine has seen a command until
  // RunQueuedConsoleCommands is called.
  EXPECT_TRUE(Log.empty());
  EXPECT_FALSE(GIsRequestingExit);

  RunQueuedConsoleCommands();
  // Both went down the chain in order: PING was the navigation's, QUIT the engine's.
  EXPECT_EQ(Log, (std::vector<std::string>{"Navigation", "Navigation"}));
  EXPECT_TRUE(GIsRequestingExit);
  EXPECT_EQ(GetNumQueuedConsoleCommands(), 0);
  ASSERT_TRUE(Engine->ExecChain.Remove(FName(EXECLINK_Navigation)));
}

}  // namespace
