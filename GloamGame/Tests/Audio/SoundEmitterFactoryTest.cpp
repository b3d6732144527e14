// The sound-emitter factories: no placing without an event, the event taken from the selection,
// the menu entry, and an emitter placed with its own copy of the event.
#include "GloamAudioComponent.h"
#include "GloamSoundEmitter.h"
#include "GloamSoundEmitterFactories.h"

#include "AkSoundAssets.h"
#include "TestLevelBuilder.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace {

// GWorld is a global, so each test points it at the world of its own level and TearDown puts the
// old one back. gtest runs TearDown after a failed ASSERT too, so later tests do not inherit a
// world that has gone.
class SoundEmitterFactoryTest : public testing::Test {
protected:
  void SetUp() override {
    SavedWorld = GWorld;
    GWorld = Level.GetWorld();
    // The object's name and its event name differ so that the tests can tell them apart: the menu
    // entry shows Play_Wind, while GetEventName gives Play_Wind_Loop.
    Event = ConstructObject<UAkEvent>(Level.GetPackage(), FName(TEXT("Play_Wind")));
    Event->mEventName = TEXT("Play_Wind_Loop");
  }
  void TearDown() override { GWorld = SavedWorld; }

  FTestLevelBuilder Level{TEXT("EmitterFactoryMap")};
  UWorld* SavedWorld = nullptr;
  UAkEvent* Event = nullptr;
};

template <class TFactory> void CheckSelectionAndMenu(UAkEvent* _Event) {
  TFactory* Factory = ConstructObject<TFactory>();
  const FString Plain = Factory->GetMenuName();
  FString Error;
  EXPECT_FALSE(Factory->CanCreateActor(Error));
  EXPECT_EQ(Error, TEXT("Error_CouldNotCreateActor_NoEvent"));

  // The factory itself stands first in the selection as an object that is not an event; it must be
  // passed over rather than end the search.
  Factory->AutoFillFields({Factory, _Event});
  EXPECT_EQ(Factory->mEvent, _Event);
  Error.Empty();
  EXPECT_TRUE(Factory->CanCreateActor(Error));
  EXPECT_EQ(Factory->GetMenuName(), Plain + TEXT(": Play_Wind"));

  Factory->AutoFillFields({});
  EXPECT_EQ(Factory->mEvent, nullptr) << "an empty selection clears the event";
  EXPECT_FALSE(Factory->CanCreateActor(Error));
  EXPECT_EQ(Factory->GetMenuName(), Plain);
}

TEST_F(SoundEmitterFactoryTest, TheEventComesFromTheSelectionAndIsNeededToPlace) {
  CheckSelectionAndMenu<UActorFactorySoundEmitter>(Event);
  CheckSelectionAndMenu<UActorFactorySplineSoundEmitter>(Event);
}

TEST_F(SoundEmitterFactoryTest, APlacedEmitterPlaysItsOwnCopyOfTheEvent) {
  UActorFactorySplineSoundEmitter* Factory = ConstructObject<UActorFactorySplineSoundEmitter>();
  Factory->mEvent = Event;
  TArray<AActor*> Told;
  // The lambda holds Told by reference, so Told is declared first and outlives the registration.
  FHookRegistration Listening = UActorFactory::OnActorCreated.Add([&](AActor* _Actor) { Told.AddItem(_Actor); });
  const FVector Where(100, 200, 50);
  AActor* Placed = Factory->CreateActor(&Where, nullptr, nullptr);
  AGloamSplineSoundEmitter* Emitter = Cast<AGloamSplineSoundEmitter>(Placed);
  ASSERT_NE(Emitter, nullptr);
  EXPECT_EQ(Emitter->Location, Where);
  ASSERT_NE(Emitter->mAudioComponent, nullptr);
  UAkEvent* Copy = Emitter->mAudioComponent->PlayEvent;
  ASSERT_NE(Copy, nullptr);
  EXPECT_NE(Copy, Event);
  EXPECT_EQ(Copy->GetEventName(), TEXT("Play_Wind_Loop"));
  // The copy sits beside the emitter, in the same outer, not inside it.
  EXPECT_EQ(Copy->GetOuter(), Emitter->GetOuter());
  EXPECT_TRUE(Copy->HasAnyFlags(RF_Public));
  EXPECT_EQ(Told.Num(), 1);
  EXPECT_EQ(Told(0), Placed);
}

TEST_F(SoundEmitterFactoryTest, APointFactoryPlacesAPointEmitter) {
  UActorFactorySoundEmitter* Factory = ConstructObject<UActorFactorySoundEmitter>();
  Factory->mEvent = Event;
  // All three arguments may be null; a location is not required.
  AActor* Placed = Factory->CreateActor(nullptr, nullptr, nullptr);
  ASSERT_NE(Placed, nullptr);
  // Compares the exact class, since a Cast would also accept a subclass.
  EXPECT_EQ(Placed->GetClass(), AGloamSoundEmitter::StaticClass());
}

}  // namespace
