// The built-in map's renderer content: the scattering lamp and shaft with their glows, and the
// reflection panels in the scene with their room round the fog room at the player start.
#include "GloamLightScattering.h"
#include "GloamLightScatteringComponent.h"
#include "ImageReflections.h"
#include "NullRHI.h"
#include "RenderingThread.h"
#include "TestMapSupport.h"
#include "TestPortServices.h"
#include "UnLightComponent.h"

#include <gtest/gtest.h>

namespace {

template <class T> T* FindComponent(const AActor* _Actor) {
  for (UActorComponent* Component : _Actor->Components) {
    if (T* Found = Cast<T>(Component)) return Found;
  }
  return nullptr;
}

TEST(TestMapRendererContentTest, TheLampsGlowAndThePanelsReflectionsReachTheSceneRoundTheFogRoom) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  RHIInit(TRUE);
  GImageReflectionScene.Reset();
  {
    FTestPortServices Port;
    Port.bImageReflections = TRUE;
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    FlushRenderingCommands();

    APointLightLS* Lamp = Map.Level.FindActor<APointLightLS>(TEXT("HaloLamp"));
    ASSERT_TRUE(Lamp);
    auto* Halo = Cast<UGloamLightScatteringComponent>(Lamp->mLightScattering);
    ASSERT_TRUE(Halo) << "the lamp names its glow";
    EXPECT_TRUE(Halo->IsAttached());
    EXPECT_TRUE(Halo->GetSceneProxy());
    EXPECT_TRUE(FindComponent<UPointLightComponent>(Lamp));
    AGloamLightScattering* Shaft = Map.Level.FindActor<AGloamLightScattering>(TEXT("HaloShaft"));
    ASSERT_TRUE(Shaft && Shaft->mLightScatteringComponent);
    EXPECT_TRUE(Shaft->mLightScatteringComponent->GetSceneProxy());

    // The room is gathered from its two panels round the fog room at the player start.
    AImageReflectionRoom* Room = Map.Level.FindActor<AImageReflectionRoom>(TEXT("ReflectionRoom"));
    ASSERT_TRUE(Room);
    auto* Volume = FindComponent<UImageReflectionRoomComponent>(Room);
    ASSERT_TRUE(Volume);
    EXPECT_TRUE(Volume->GetSceneProxy()) << "layout 0";
    for (const TCHAR* Name : {TEXT("ReflectionPanelNorth"), TEXT("ReflectionPanelSouth")}) {
      AActor* Panel = Map.Level.FindActor<AImageReflectionMaterialFunction>(Name);
      ASSERT_TRUE(Panel) << Name;
      auto* Reflector = FindComponent<UImageBasedReflectionMatFunctionComponent>(Panel);
      ASSERT_TRUE(Reflector) << Name;
      EXPECT_TRUE(GImageReflectionScene.HasReflection(Reflector)) << Name << ": IBR is on, its reflection is in the scene";
      EXPECT_FALSE(Reflector->CollideActors) << Name << " touches nothing";
    }
    Volume->UpdateBounds();
    AActor* Fog = Map.Level.FindActor<AActor>(TEXT("StartFogVolume"));
    ASSERT_TRUE(Fog);
    const FVector Centre = Volume->Bounds.Origin, Extent = Volume->Bounds.BoxExtent;
    EXPECT_NEAR(Centre.X, Fog->Location.X, 1.f);
    EXPECT_NEAR(Centre.Y, Fog->Location.Y, 1.f);
    EXPECT_NEAR(Centre.Z, Fog->Location.Z, 1.f);
    // The fog room's 150 x 150 x 100 half-sides, the panels' 2 units of thickness and the margin.
    EXPECT_NEAR(Extent.X, 160.f, 1.f);
    EXPECT_NEAR(Extent.Y, 162.f, 1.f);
    EXPECT_NEAR(Extent.Z, 110.f, 1.f);
  }
  FlushRenderingCommands();
  GImageReflectionScene.Reset();
  RHIExit();
}

}  // namespace
