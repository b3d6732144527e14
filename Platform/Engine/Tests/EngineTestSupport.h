// The engine tests' fixture: the null renderer and a game engine made as start-up makes it, shut
// down and collected afterwards, and small maps built in code.
#pragma once

#include "WorldTestClasses.h"

#include "GameContent.h"
#include "RHI.h"
#include "UnAsyncLoading.h"
#include "UnCommandLine.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnEngineMaps.h"
#include "UnLevelContent.h"
#include "UnMoviePlayer.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnStreaming.h"

#include <gtest/gtest.h>

// A second map: a floor and one test actor named "Marker" at (100, 0, 50).
inline void BuildEngineTestMapB(UWorld* World, ULevel* Level) {
  FCollisionSurface Surface;
  const INT Index = Level->Geometry.AddSurface(Surface);
  Level->Geometry.AddBox(FBox(FVector(-500, -500, -16), FVector(500, 500, 0)), Index);
  Level->Geometry.Build();
  World->RefreshLevelGeometry();
  World->SpawnActor(ATestActor::StaticClass(), FName(TEXT("Marker")), FVector(100, 0, 50), FRotator(), nullptr, TRUE,
                    FALSE, nullptr, nullptr, TRUE, Level);
}

// A level to stream in: a wall across x = 300 and one test actor named "Streamed".
inline void BuildEngineTestStreamed(UWorld* World, ULevel* Level) {
  FCollisionSurface Surface;
  const INT Index = Level->Geometry.AddSurface(Surface);
  Level->Geometry.AddBox(FBox(FVector(300, -500, 0), FVector(316, 500, 300)), Index);
  Level->Geometry.Build();
  World->RefreshLevelGeometry();
  World->SpawnActor(ATestActor::StaticClass(), FName(TEXT("Streamed")), FVector(200, 0, 50), FRotator(), nullptr, TRUE,
                    FALSE, nullptr, nullptr, TRUE, Level);
}

// The actor of that name in the world's levels in play; null when none.
inline AActor* FindActorNamed(UWorld* World, const TCHAR* Name) {
  for (FActorIterator It(World, TRUE); It; ++It) {
    if (It->GetName() == Name) return *It;
  }
  return nullptr;
}

// A game's engine class, as the configuration names one.
class UTestGameEngine : public UGameEngine {
  DECLARE_CLASS(UTestGameEngine, UGameEngine, CLASS_Config | CLASS_Transient, EngineTest)
};

class FEngineTest : public FWorldTest {
protected:
  UGameEngine* Engine = nullptr;

  void SetUp() override {
    FWorldTest::SetUp();
    // The default map is the game's test map.
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    RHIInit(TRUE);
    appSetCmdLine(TEXT(""));
    GIsRequestingExit = FALSE;
    GFullScreenMovie->Reset();
    RegisterLevelBuilder(TEXT("EngineTestMapB"), &BuildEngineTestMapB);
    RegisterLevelBuilder(TEXT("EngineTestStreamed"), &BuildEngineTestStreamed);
    Engine = Cast<UGameEngine>(UEngine::CreateEngine());
    ASSERT_NE(Engine, nullptr);
  }

  void TearDown() override {
    if (Engine) Engine->PreExit();
    Engine = nullptr;
    FAsyncPackageLoader::Get().StepsPerPass = 1;
    UObject::CollectGarbage();
    RHIExit();
    GIsRequestingExit = FALSE;
    GFullScreenMovie->Reset();
    EXPECT_EQ(GEngine, nullptr);
    EXPECT_EQ(GWorld, nullptr);
  }

  void TickFrames(INT Frames, FLOAT DeltaSeconds = 1.f / 30.f) {
    for (INT i = 0; i < Frames; ++i) Engine->Tick(DeltaSeconds);
  }

  FString CurrentMapName() const { return GWorld ? GWorld->GetOutermost()->GetName() : FString(TEXT("<none>")); }
};
