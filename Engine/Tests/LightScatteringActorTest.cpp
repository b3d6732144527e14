// The light-scattering actor placed from content: its member naming its scattering component names
// the placed actor's own copy, not the template's.
#include "GloamLightScattering.h"
#include "ImageReflections.h"
#include "TestLevelBuilder.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

TEST(LightScatteringActor, APlacedActorNamesItsOwnCopyOfTheTemplatesComponent) {
  FTestLevelBuilder Level(TEXT("LightScatteringActorMap"));
  Level.Build();
  // A template as content describes one: its component in its list and named by its member.
  AGloamLightScattering* Template = ConstructObject<AGloamLightScattering>(Level.GetPackage(), FName(TEXT("Shaft")));
  UImageReflectionRoomComponent* Component = ConstructObject<UImageReflectionRoomComponent>(Template, FName(TEXT("Glow")));
  Component->mBoundsMargin = 7.f;
  Template->Components.AddItem(Component);
  Template->mLightScatteringComponent = Component;
  AGloamLightScattering* Placed = Cast<AGloamLightScattering>(Level.GetWorld()->SpawnActor(
      AGloamLightScattering::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(), Template, TRUE));
  ASSERT_TRUE(Placed);
  ASSERT_EQ(Placed->Components.Num(), 1);
  EXPECT_EQ(Placed->mLightScatteringComponent, Placed->Components[0]);
  EXPECT_EQ(Placed->mLightScatteringComponent->GetOuter(), Placed);
  EXPECT_EQ(Cast<UImageReflectionRoomComponent>(Placed->mLightScatteringComponent)->mBoundsMargin, 7.f);
  EXPECT_EQ(Template->mLightScatteringComponent, Component) << "the template keeps its own";
  // It is the one attached with the placed actor.
  EXPECT_TRUE(Placed->mLightScatteringComponent->IsAttached());
}

}  // namespace
