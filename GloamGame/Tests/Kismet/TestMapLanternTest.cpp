// The built-in map's lantern: 8 s in, a matinee hangs a lantern on the LanternBearer's hand socket
// and takes it off three seconds later; while it hangs the level script keeps LanternGlow lit and
// LanternPost shown, and it flares a spark at the lantern that dies a second later.
#include "GameContent.h"
#include "GloamFXEvent.h"
#include "GloamPatrolPoints.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnParticleSystemComponent.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT LanternFrame = 1.f / 30.f;

// Ticks on to _Time seconds of play.
void TickTo(FTestLevelBuilder& _Level, FLOAT& _Now, FLOAT _Time) {
  for (; _Now < _Time; _Now += LanternFrame) _Level.Tick(LanternFrame);
}

// The lantern the matinee hangs on the bearer: registered at his hand's socket, attached there.
UActorComponent* FindLantern(const USkeletalMeshComponent* _Body) {
  for (const USkeletalMeshComponent::FSocketComponentEntry& Entry : _Body->SocketComponents) {
    if (Entry.SocketName == FName(TEXT("Socket_Lantern")) && Entry.Name == TEXT("Lantern")) return Entry.Component;
  }
  return nullptr;
}

UINT CountSparks(FTestLevelBuilder& _Level) {
  UINT Count = 0;
  for (AActor* Actor : _Level.GetLevel()->Actors) {
    // Placed emitters (the glow among them) are effect events too, but no sparks.
    auto* Event = Cast<AGloamFXEvent>(Actor);
    if (Event && !Event->IsA(AGloamFXEmitter::StaticClass()) && !Event->IsPendingKillActor() && Event->mbStarted) ++Count;
  }
  return Count;
}

TEST(TestMapLanternTest, TheLanternHangsOnTheBearersHandWhileItsGlowBurnsAndItsPostShows) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  auto* Bearer = Level.FindActor<ASkeletalMeshActorMAT>(TEXT("LanternBearer"));
  auto* Glow = Level.FindActor<AGloamFXEmitter>(TEXT("LanternGlow"));
  auto* Post = Level.FindActor<AGloamWorldPoint>(TEXT("LanternPost"));
  ASSERT_TRUE(Bearer && Bearer->SkeletalMeshComponent && Glow && Post);
  const USkeletalMeshComponent* Body = Bearer->SkeletalMeshComponent;
  UParticleSystemComponent* Flame = nullptr;
  for (UActorComponent* Component : Glow->Components) {
    if (auto* Found = Cast<UParticleSystemComponent>(Component)) Flame = Found;
  }
  ASSERT_TRUE(Flame);

  FScopedLogCapture Log;
  Level.BeginPlay();
  FLOAT Now = 0.f;
  TickTo(Level, Now, 8.3f);
  EXPECT_EQ(FindLantern(Body), nullptr) << "not yet hung";
  EXPECT_FALSE(Glow->mbActive || Flame->bIsActive);
  EXPECT_TRUE(Post->bHidden);
  EXPECT_EQ(CountSparks(Level), 0u);

  TickTo(Level, Now, 8.8f);
  UActorComponent* Lantern = FindLantern(Body);
  ASSERT_NE(Lantern, nullptr) << "hung half a second into the matinee";
  EXPECT_EQ(Lantern->GetAttachParent(), Body) << "on the hand's socket";
  EXPECT_TRUE(Glow->mbActive && Flame->bIsActive);
  EXPECT_FALSE(Post->bHidden);
  EXPECT_TRUE(Log.Contains(TEXT("Lantern lit")));
  EXPECT_TRUE(Log.Contains(TEXT("Lantern spark")));
  EXPECT_EQ(CountSparks(Level), 1u);
  EXPECT_FALSE(Log.Contains(TEXT("Lantern spark gone")));

  TickTo(Level, Now, 9.8f);
  EXPECT_TRUE(Log.Contains(TEXT("Lantern spark gone"))) << "the spark dies a second after it flares";
  EXPECT_EQ(CountSparks(Level), 0u);
  EXPECT_NE(FindLantern(Body), nullptr);

  TickTo(Level, Now, 11.8f);
  EXPECT_EQ(FindLantern(Body), nullptr) << "taken off at 3.5 s";
  EXPECT_FALSE(Lantern->IsAttached());
  EXPECT_FALSE(Glow->mbActive || Flame->bIsActive);
  EXPECT_TRUE(Post->bHidden);
  EXPECT_TRUE(Log.Contains(TEXT("Lantern out")));
  EXPECT_FALSE(Log.Contains(TEXT("Lantern bearer: the matinee has ended")));

  TickTo(Level, Now, 12.3f);
  EXPECT_TRUE(Log.Contains(TEXT("Lantern bearer: the matinee has ended")));
}

}  // namespace
