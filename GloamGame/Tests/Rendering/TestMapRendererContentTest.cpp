// The built-in map's renderer content: the scattering lamp and shaft with their glows, and the
// reflection panel in the scene with its room around it.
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

TEST(TestMapRendererContentTest, TheLampsGlowAndThePanelsReflectionReachTheScene) {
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

    AActor* Panel = Map.Level.FindActor<AImageReflectionMaterialFunction>(TEXT("ReflectionPanel"));
    ASSERT_TRUE(Panel);
    auto* Reflector = FindComponent<UImageBasedReflectionMatFunctionComponent>(Panel);
    ASSERT_TRUE(Reflector);
    EXPECT_TRUE(GImageReflectionScene.HasReflection(Reflector)) << "IBR is on: the panel's reflection is in the scene";
    EXPECT_FALSE(Reflector->CollideActors) << "the panel touches nothing";
    AImageReflectionRoom* Room = Map.Level.FindActor<AImageReflectionRoom>(TEXT("ReflectionRoom"));
    ASSERT_TRUE(Room);
    auto* Volume = FindComponent<UImageReflectionRoomComponent>(Room);
    ASSERT_TRUE(Volume);
    EXPECT_TRUE(Volume->GetSceneProxy()) << "layout 0";
    Volume->UpdateBounds();
    EXPECT_NEAR(Volume->Bounds.Origin.X, Reflector->Bounds.Origin.X, 1.f);
    EXPECT_NEAR(Volume->Bounds.BoxExtent.Y, Reflector->Bounds.BoxExtent.Y + 50.f, 1.f) << "the panel's, 50 wider";
  }
  FlushRenderingCommands();
  GImageReflectionScene.Reset();
  RHIExit();
}

}  // namespace
