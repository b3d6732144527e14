// The built-in map's matinee: from the level's start it animates the Dancer by the north wall for
// two seconds, then gives the figure back and logs that it has ended.
#include "GameContent.h"
#include "TestLevelBuilder.h"
#include "UnInterp.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapMatineeTest, TheDancerIsUnderTheMatineesControlForItsTwoSecondsAndFreeAfter) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  ASkeletalMeshActorMAT* Dancer = Level.FindActor<ASkeletalMeshActorMAT>(TEXT("Dancer"));
  ASSERT_TRUE(Dancer && Dancer->SkeletalMeshComponent && Dancer->SkeletalMeshComponent->SkeletalMesh);
  const USkeletalMeshComponent* Body = Dancer->SkeletalMeshComponent;

  FScopedLogCapture Log;
  Level.BeginPlay();
  Level.Tick(1.f / 30.f, 30);
  EXPECT_TRUE(Body->bClothKeepSimulating) << "a second in, the matinee has the figure";
  EXPECT_FALSE(Log.Contains(TEXT("Dancer: the matinee has ended")));

  Level.Tick(1.f / 30.f, 45);
  EXPECT_FALSE(Body->bClothKeepSimulating) << "given back at the end";
  EXPECT_TRUE(Log.Contains(TEXT("Dancer: the matinee has ended")));
}

}  // namespace
