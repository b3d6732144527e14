/*
 * Builds and takes down the small world in which the world's tests run. SetUp registers the test
 * package, builds a level with one floor and makes a rooted engine object the current GEngine.
 * StartGame then spawns the game info by its name in that package, so the registration has to come
 * first. That game info supplies the recording tick manager the tests read. TearDown detaches the
 * engine and destroys the level last.
 */
#include "WorldLifeTestSupport.h"

#include "GloamDifficultyManager.h"
#include "GloamGameNatives.h"
#include "PlatformManagerPC.h"
#include "SteamOverlayWatcher.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UWorldLifeTestTickManager) { IMPLEMENTS(ISmartObjectTickManagerInterface); }
IMPLEMENT_CLASS(AWorldLifeTestGameInfo) {}

UObject* AWorldLifeTestGameInfo::CreateSmartObjectTickManager() {
  return ConstructObject<UWorldLifeTestTickManager>(GetTransientPackage());
}

void RegisterWorldLifeTestNatives() {
  UObject::StaticRegisterNativePackage(TEXT("WorldLifeTest"), [](FNativePackageContents& P) {
    P.Class<AWorldLifeTestGameInfo>();
    P.Class<UWorldLifeTestTickManager>();
  });
}

void FWorldLifeTest::SetUp() {
  RegisterWorldLifeTestNatives();
  GFullScreenMovie->Reset();
  FSteamOverlayActivated Hidden;
  GetSteamOverlayWatcher().OnOverlayActivated(&Hidden);
  Level = std::make_unique<FTestLevelBuilder>(TEXT("WorldLifeMap"));
  Level->AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level->Build();
  Engine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
  Engine->AddToRoot();
  GEngine = Engine;
  Platform = ConstructObject<UPlatformManagerPC>(UObject::GetTransientPackage());
  ASSERT_TRUE(Platform->Init());
  Engine->PlatformManager = Platform;
}

void FWorldLifeTest::TearDown() {
  FSteamOverlayActivated Hidden;
  GetSteamOverlayWatcher().OnOverlayActivated(&Hidden);
  GFullScreenMovie->Reset();
  // GEngine is cleared only while it still points at this fixture's engine, and before the engine
  // leaves the root set, which is what protects it from garbage collection.
  if (GEngine == Engine) GEngine = nullptr;
  Engine->PlatformManager = nullptr;
  Engine->RemoveFromRoot();
  Level.reset();
}

AWorldLifeTestGameInfo* FWorldLifeTest::StartGame() {
  FString Error;
  AGameInfo* Game = AGameInfo::SpawnGameInfo(Level->GetWorld(), TEXT("?Game=WorldLifeTest.WorldLifeTestGameInfo"), Error);
  EXPECT_NE(Game, nullptr) << *Error;
  // A small world plays no difficulty level unless its test applies one: the default level the
  // game info takes comes from content that an earlier test of the process may have loaded.
  if (auto* Gloam = Cast<AGloamGameInfo>(Game); Gloam && Gloam->DifficultyManager) {
    Gloam->DifficultyManager->mCurrentSettings = nullptr;
    Gloam->DifficultyManager->mCurrentIndex = 0;
  }
  return Cast<AWorldLifeTestGameInfo>(Game);
}
