// Sound banks: reference-counted loads by name or from stored bytes, at once or completed by the
// sound engine's callback, and the bank levels that wait for theirs.
#include "AkSoundAssets.h"
#include "GloamAudioTestSupport.h"
#include "UnAsyncLoading.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnEdLoadErrors.h"
#include "UnFile.h"

#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using AK::Headless::ECallKind;

// Fixture for the bank tests that touch two process-wide flags. It saves them before each test and
// puts them back afterwards, so a test may set either one freely without changing what later tests
// see.
class FAkBankTest : public FGloamAudioTest {
protected:
  void SetUp() override {
    // The base set-up and Start come first, so the sound engine is running before a test body asks
    // for a bank. The flags are saved before seek-free loading is turned off, otherwise TearDown
    // would restore the forced value. A test that needs callback loading turns the flag on itself.
    FGloamAudioTest::SetUp();
    Start();
    SavedSeekFree = GUseSeekFreeLoading;
    SavedEditor = GIsEditor;
    GUseSeekFreeLoading = FALSE;
    ClearEdLoadErrors();
  }
  void TearDown() override {
    GUseSeekFreeLoading = SavedSeekFree;
    GIsEditor = SavedEditor;
    ClearEdLoadErrors();
    FGloamAudioTest::TearDown();
  }
  UAkBank* MakeBank(const TCHAR* _Name) {
    return ConstructObject<UAkBank>(UObject::GetTransientPackage(), FName(_Name));
  }
  // Besides "init", which start-up loads.
  std::vector<std::string> Loaded() {
    std::vector<std::string> Names = AK::Headless::GetLoadedBanks();
    // Dropped so that tests can compare the whole list, its size or its emptiness with just the
    // banks they loaded.
    std::erase(Names, "init");
    return Names;
  }

  UBOOL SavedSeekFree = FALSE;
  UBOOL SavedEditor = FALSE;
};

TEST_F(FAkBankTest, TwoUsersKeepABankUntilTheSecondUnloads) {
  UAkBank* Bank = MakeBank(TEXT("Level_Docks"));
  EXPECT_TRUE(Bank->Load());
  EXPECT_TRUE(Bank->Load());
  EXPECT_EQ(Loaded(), std::vector<std::string>{"level_docks"}) << "loaded by its lower-case name, once";
  // Two loads reach the sound engine as one call, because the second only adds a user. The count
  // runs 2, 1, 0 over the loads and unloads, and the bank leaves the engine only at 0. The extra
  // unload at the end holds it at 0, so the next load would start from a true count.
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::LoadBank).size(), 1u);
  Bank->Unload();
  EXPECT_EQ(Loaded().size(), 1u);
  Bank->Unload();
  EXPECT_TRUE(Loaded().empty());
  EXPECT_EQ(Device->GetBankState(TEXT("Level_Docks")), AKBANK_Unloaded);
  Bank->Unload();
  EXPECT_EQ(Bank->mLoadCount, 0) << "an unload without a load leaves no debt";
}

TEST_F(FAkBankTest, FailedLoadsAreReportedInTheEditorOnlyAndTriedAgain) {
  struct FCase {
    const char* Name;
    UBOOL bEditor;
    AKRESULT Result;
    const TCHAR* Error;
  };
  // The expected text carries the result name padded to 28 characters, hence the 13 spaces after
  // the 15 letters of AK_FileNotFound, followed by its numeric code. A null Error means that
  // nothing may be listed.
  const FCase Cases[] = {
      {"game", FALSE, AK_FileNotFound, nullptr},
      {"editor", TRUE, AK_FileNotFound,
       TEXT("UAkBank: Error loading bank Broken (AK_FileNotFound             , 66)")},
      {"already loaded", TRUE, AK_BankAlreadyLoaded, nullptr},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Each case reuses the name Broken, so an error left from the case before would spoil the
    // counts.
    ClearEdLoadErrors();
    GIsEditor = Case.bEditor;
    AK::Headless::SetBankLoadResult("broken", Case.Result);
    UAkBank* Bank = MakeBank(TEXT("Broken"));
    Bank->Load();
    if (Case.Error) {
      ASSERT_EQ(GetEdLoadErrors().Num(), 1);
      EXPECT_EQ(GetEdLoadErrors()[0].Type, EDLOADERROR_Resource);
      EXPECT_STREQ(*GetEdLoadErrors()[0].Desc, Case.Error);
      Bank->Load();
      EXPECT_EQ(GetEdLoadErrors().Num(), 1) << "the same error is listed once";
    } else {
      EXPECT_EQ(GetEdLoadErrors().Num(), 0);
    }
    // A failed load must not count as a user. If it did, the next Load would only raise the count
    // and never ask the engine again.
    EXPECT_EQ(Bank->mLoadCount, 0);
    AK::Headless::SetBankLoadResult("broken", AK_Success);
    EXPECT_TRUE(Bank->Load()) << "a later load tries again";
    // Leaves the bank unloaded, so the next case starts with a fresh request to the engine.
    Bank->Unload();
  }
  GIsEditor = FALSE;
}

// Names longer than 28 characters are cut, as code 76 shows, and shorter ones are filled with
// spaces. A gap inside the table, such as 70, gives a padded Unknown, while codes outside it, 79
// and -1, give an empty string.
TEST(AkBankResultNames, AreTheSoundEnginesPaddedToTwentyEight) {
  const struct {
    INT Code;
    const TCHAR* Name;
  } Cases[] = {{0, TEXT("AK_NotImplemented           ")},
               {1, TEXT("AK_Success                  ")},
               {70, TEXT("Unknown                     ")},
               {76, TEXT("AK_SSEInstructionsNotSupport")},
               {78, TEXT("AK_UnsupportedChannelConfig ")},
               {79, TEXT("")},
               {-1, TEXT("")}};
  for (const auto& Case : Cases) EXPECT_EQ(UAkBank::GetResultName(Case.Code), Case.Name) << Case.Code;
}

TEST_F(FAkBankTest, InTheCookedGameLoadsCompleteThroughTheCallback) {
  GUseSeekFreeLoading = TRUE;
  UAkBank* Bank = MakeBank(TEXT("Streamed"));
  // TRUE here means only that the request was accepted; the bank is still loading on the next
  // line.
  EXPECT_TRUE(Bank->Load());
  EXPECT_EQ(Device->GetBankState(TEXT("Streamed")), AKBANK_Loading);
  // Rendering is what lets the headless engine deliver the callback, so the state stays at loading
  // until this call.
  AK::SoundEngine::RenderAudio();
  const FAkBankStatus Status = Device->GetBankStatus(TEXT("Streamed"));
  EXPECT_EQ(Status.State, AKBANK_Loaded);
  EXPECT_EQ(Status.Result, AK_Success);
  EXPECT_GE(Status.LoadTime, 0.f);
  Bank->Unload();
  EXPECT_EQ(Device->GetBankState(TEXT("Streamed")), AKBANK_Unloaded);
}

TEST_F(FAkBankTest, StoredBytesLoadFromMemoryOnTheGamesDeviceOnly) {
  UAkBank* Bank = MakeBank(TEXT("Packed"));
  const BYTE Bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The size is kept apart from the stored data and must be set to match it, here 8 bytes for
  // both.
  Bank->mInMemorySize = sizeof(Bytes);
  // The bulk data may be resized only while locked for writing, and Realloc returns the buffer to
  // fill.
  Bank->mBankData.Lock(LOCK_READ_WRITE);
  appMemcpy(Bank->mBankData.Realloc(sizeof(Bytes)), Bytes, sizeof(Bytes));
  Bank->mBankData.Unlock();

  EXPECT_TRUE(Bank->Load());
  EXPECT_TRUE(Bank->mBankFlags & UAkBank::BANKFLAG_InMemory);
  EXPECT_NE(Bank->mBankID, AK_INVALID_BANK_ID);
  EXPECT_EQ(Loaded().size(), 1u);
  Bank->Unload();
  EXPECT_FALSE(Bank->mBankFlags & UAkBank::BANKFLAG_InMemory);
  EXPECT_TRUE(Loaded().empty());

  // Claiming more bytes than stored loads nothing.
  Bank->mInMemorySize = 64;
  // 64 bytes claimed against 8 stored makes Load fail outright; it does not fall back to loading
  // the bank by name.
  EXPECT_FALSE(Bank->Load());
  EXPECT_TRUE(Loaded().empty());
}

TEST_F(FAkBankTest, ABankLevelLoadsItsNamedBanksAndWaitsForThem) {
  GUseSeekFreeLoading = TRUE;
  UAkBank* Shared = MakeBank(TEXT("Shared"));
  UGloamAudioBankLevel* Level = ConstructObject<UGloamAudioBankLevel>(UObject::GetTransientPackage());
  Level->mBankNames.AddItem(TEXT("Shared"));
  Level->mBankNames.AddItem(TEXT(""));
  Level->mBankNames.AddItem(TEXT("Level_Ambience"));
  // This is more than a query: the first call also starts the loads, so the level needs no
  // separate request.
  EXPECT_FALSE(Level->AreBanksLoaded()) << "asks for its banks, which are still loading";
  ASSERT_EQ(Level->mBankNames.Num(), 2) << "empty names go outside the editor";
  ASSERT_EQ(Level->mLoadedBanks.Num(), 2);
  EXPECT_EQ(Level->mLoadedBanks[0], Shared) << "a bank that exists is used";
  // No bank object named Level_Ambience existed, so the level made one inside itself. Shared was
  // found instead and keeps its own outer.
  EXPECT_EQ(Level->mLoadedBanks[1]->GetOuter(), Level);
  EXPECT_TRUE(Level->mLevelBankFlags & UGloamAudioBankLevel::LEVELBANK_Requested);
  AK::SoundEngine::RenderAudio();
  EXPECT_TRUE(Level->AreBanksLoaded());
  Level->UnloadBanks();
  EXPECT_EQ(Level->mLoadedBanks.Num(), 0);
  // The level held the only use of Shared, so giving it back brings the count to 0.
  EXPECT_EQ(Shared->mLoadCount, 0);
}

TEST_F(FAkBankTest, APackageWithABankLevelFinishesOnceItsBanksAreIn) {
  GUseSeekFreeLoading = TRUE;
  FContentRegistry::Get()
      .DefinePackage(TEXT("BankLevelMap"))
      .AddObject(UGloamAudioBankLevel::StaticClass(), TEXT("Banks"))
      .Set(TEXT("mBankNames"), TEXT("(\"Level_Ambience\")"));
  FAsyncPackageLoader& Loader = FAsyncPackageLoader::Get();
  UPackage* Finished = nullptr;
  ASSERT_TRUE(Loader.LoadPackageAsync(FName(TEXT("BankLevelMap")), [&](FName, UPackage* _Package) { Finished = _Package; }));
  // Ten passes give the rest of the package ample time, so only the bank can be holding it back.
  // No audio is rendered here, so the bank cannot complete.
  for (INT Pass = 0; Pass < 10; ++Pass) Loader.ProcessAsyncLoading();
  EXPECT_EQ(Finished, nullptr) << "its bank is still loading";
  EXPECT_TRUE(Loader.IsAsyncLoading());
  EXPECT_EQ(Device->GetBankState(TEXT("Level_Ambience")), AKBANK_Loading);
  AK::SoundEngine::RenderAudio();
  Loader.ProcessAsyncLoading();
  EXPECT_NE(Finished, nullptr);
  EXPECT_FALSE(Loader.IsAsyncLoading());
  Loader.CancelAsyncLoading();
  // The registry is shared by the whole process, so the definition would otherwise outlast this
  // test.
  FContentRegistry::Get().RemovePackageDefinition(TEXT("BankLevelMap"));
}

TEST_F(FAkBankTest, EventsTakeTheirObjectsNameWhenSavedWithout) {
  UAkEvent* Unnamed = ConstructObject<UAkEvent>(UObject::GetTransientPackage(), FName(TEXT("Play_Gate")));
  UAkEvent* Named = ConstructObject<UAkEvent>(UObject::GetTransientPackage(), FName(TEXT("Play_Other")));
  Named->mEventName = TEXT("Play_Bell");
  // PostLoad is called by hand because these objects are constructed, not loaded from a package.
  Unnamed->PostLoad();
  Named->PostLoad();
  EXPECT_EQ(Unnamed->mEventName, TEXT("Play_Gate"));
  EXPECT_TRUE(Unnamed->mEventFlags & UAkEvent::EVENTFLAG_NameFromObject);
  EXPECT_EQ(Named->mEventName, TEXT("Play_Bell"));
  EXPECT_FALSE(Named->mEventFlags & UAkEvent::EVENTFLAG_NameFromObject);
  UAkDialogueEvent* Dialogue = ConstructObject<UAkDialogueEvent>(UObject::GetTransientPackage(), FName(TEXT("VO_1")));
  Dialogue->mEventName = TEXT("Stale");
  Dialogue->PostLoad();
  // A dialogue event takes its object's name even over a saved one, unlike the plain event above.
  EXPECT_EQ(Dialogue->mEventName, TEXT("VO_1"));
}

TEST_F(FAkBankTest, TheSizeQueryReportsByItsMode) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const FString Folder = FString::Printf(TEXT("%s/AkBankSize_%d"), *GFileManager->ConvertToAbsolutePath(TEXT(".")),
                                         (INT)getpid());
  Device->BankFolder = Folder;
  GFileManager->MakeDirectory(*(Folder + TEXT("/Windows")), TRUE);
  // A failed ASSERT leaves only this lambda, not the test, so the size checks would still run.
  auto WriteBank = [&](const TCHAR* _Name, INT _Size) {
    const FString Path = Folder + TEXT("/Windows/") + _Name + TEXT(".bnk");
    FILE* File = std::fopen(*Path, "wb");
    ASSERT_NE(File, nullptr);
    std::vector<char> Bytes(_Size, 'b');
    std::fwrite(Bytes.data(), 1, Bytes.size(), File);
    std::fclose(File);
  };
  WriteBank(TEXT("Exact"), 196608);
  WriteBank(TEXT("Over"), 196609);
  // Mode 0 reports a size only above 196608 bytes, so Exact gives 0 and Over, one byte larger,
  // gives 196609. Mode 2 reports the size whatever it is, mode 1 gives 0 even for Over, and a bank
  // without a file gives 0.
  const struct {
    const TCHAR* Name;
    BYTE Mode;
    INT Size;
  } Cases[] = {{TEXT("Exact"), 0, 0}, {TEXT("Over"), 0, 196609}, {TEXT("Exact"), 2, 196608},
               {TEXT("Over"), 1, 0},  {TEXT("Missing"), 2, 0}};
  for (const auto& Case : Cases) {
    UAkBank* Bank = MakeBank(Case.Name);
    Bank->mSizeReportMode = Case.Mode;
    EXPECT_EQ(Bank->GetPlatformFileSize(), Case.Size) << Case.Name << " mode " << (INT)Case.Mode;
  }
  GFileManager->DeleteDirectory(*Folder, FALSE, TRUE);
}

}  // namespace
