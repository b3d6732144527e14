/*
 * Checks small helpers that the rest of the game calls: achievement names from positions, the flag
 * for an open Steam overlay, the mission an object belongs to, and the lookup of audio descriptors
 * by id. The tests share no fixture; each builds its own objects. The overlay test works on a
 * process-wide callback queue and a single watcher, so it empties the queue first, and a posted
 * notification counts only once the callbacks have run.
 */
#include "Data/GSOComponentInstance.h"
#include "GloamFramework.h"
#include "GloamMissionData.h"
#include "SteamOverlayWatcher.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

TEST(AchievementNameTest, PositionsMapToGroupsOfThirtyTwo) {
  // Groups count from 1 and places within a group from 0: position 36 is 1 * 32 + 4, so it is
  // place 4 of group 2.
  struct FCase {
    INT Position;
    const char* Expected;  // null: no name
  } const Cases[] = {
      {0, "NEW_ACHIEVEMENT_1_0"},  {31, "NEW_ACHIEVEMENT_1_31"}, {32, "NEW_ACHIEVEMENT_2_0"},
      {36, "NEW_ACHIEVEMENT_2_4"}, {-1, nullptr},                {-2, nullptr},
  };
  for (const FCase& Case : Cases) {
    // The starting text shows that a negative position leaves the caller's string as it was
    // instead of emptying it.
    FString Name(TEXT("untouched"));
    const UBOOL bNamed = GetAchievementApiName(Case.Position, Name);
    EXPECT_EQ(bNamed, Case.Expected != nullptr) << Case.Position;
    EXPECT_STREQ(*Name, Case.Expected ? Case.Expected : "untouched") << Case.Position;
  }
}

TEST(SteamOverlayWatcherTest, TheFlagFollowsTheClientsNotifications) {
  FSteamCallbackQueue::Clear();
  CreateSteamOverlayWatcher();
  FSteamOverlayWatcher& Watcher = GetSteamOverlayWatcher();
  // One watcher, however it is reached.
  CreateSteamOverlayWatcher();
  EXPECT_EQ(&GetSteamOverlayWatcher(), &Watcher);
  EXPECT_EQ(Watcher.IsOverlayActive(), 0);

  FSteamCallbackQueue::Post(SteamCallback_OverlayActivated, FSteamOverlayActivated{1});
  EXPECT_EQ(Watcher.IsOverlayActive(), 0);  // not before the client's callbacks run
  SteamAPI_RunCallbacks();
  EXPECT_EQ(Watcher.IsOverlayActive(), 1);

  FSteamCallbackQueue::Post(SteamCallback_OverlayActivated, FSteamOverlayActivated{0});
  SteamAPI_RunCallbacks();
  EXPECT_EQ(Watcher.IsOverlayActive(), 0);

  // Any non-zero first byte means open.
  const FSteamOverlayActivated Open{7};
  // Called directly, without the queue; the return value is the new state of the flag, so 7 comes
  // back as 1.
  EXPECT_EQ(Watcher.OnOverlayActivated(&Open), 1);
  EXPECT_EQ(Watcher.IsOverlayActive(), 1);
  const FSteamOverlayActivated Closed{0};
  EXPECT_EQ(Watcher.OnOverlayActivated(&Closed), 0);
}

TEST(FrameworkServicesTest, GameplayModeIsAlwaysOne) { EXPECT_EQ(GetGlobalGameplayMode(), 1); }

TEST(FrameworkServicesTest, OwningMissionIsTheNearestMissionOuterNeverTheObjectItself) {
  UPackage* Package = UPackage::CreatePackage(TEXT("MissionTestPackage"));
  UGloamMissionData* Outer = ConstructObject<UGloamMissionData>(Package, FName(TEXT("OuterMission")));
  // Any object that is not mission data stands for the groups and goals in between.
  UObject* Group = ConstructObject<UGSOComponentInstanceDescriptor>(Outer, FName(TEXT("Objectives")));
  UGloamMissionData* Inner = ConstructObject<UGloamMissionData>(Group, FName(TEXT("InnerMission")));
  UObject* Goal = ConstructObject<UGSOComponentInstanceDescriptor>(Inner, FName(TEXT("Goal")));
  ASSERT_TRUE(Group && Inner && Goal);

  // The search climbs the chain of outers and starts above the object given. Inner therefore
  // answers with Outer and not with itself, and Outer, with only a package above it, has no
  // mission.
  EXPECT_EQ(GetOwningMissionData(Goal), Inner);
  EXPECT_EQ(GetOwningMissionData(Inner), Outer);  // through a plain group
  EXPECT_EQ(GetOwningMissionData(Outer), nullptr);
  EXPECT_EQ(GetOwningMissionData(nullptr), nullptr);
}

TEST(FrameworkServicesTest, AudioDescriptorLookUpSkipsOtherClassesWithTheSameId) {
  // The class is chosen at run time, so both kinds come back through the base type, and the lookup
  // has to tell them apart by their actual class.
  auto Make = [](UClass* Class, const TCHAR* Id) {
    UGSOComponentInstanceDescriptor* Instance = Cast<UGSOComponentInstanceDescriptor>(UObject::StaticConstructObject(Class));
    Instance->mNameId = FName(Id);
    return Instance;
  };
  UGSOComponentInstanceDescriptor* PlainDoor = Make(UGSOComponentInstanceDescriptor::StaticClass(), TEXT("Door"));
  UGSOComponentInstanceDescriptor* AudioDoor = Make(UGSOComponentInstanceAudioDescriptor::StaticClass(), TEXT("Door"));
  UGSOComponentInstanceDescriptor* AudioDoorLater = Make(UGSOComponentInstanceAudioDescriptor::StaticClass(), TEXT("Door"));
  UGSOComponentInstanceDescriptor* AudioLamp = Make(UGSOComponentInstanceAudioDescriptor::StaticClass(), TEXT("Lamp"));
  // The order is the test: a null entry and a plain door come before the audio door, so both must
  // be skipped, and the first of the two audio doors has to win.
  const TArray<UGSOComponentInstanceDescriptor*> Instances = {nullptr, PlainDoor, AudioLamp, AudioDoor, AudioDoorLater};

  EXPECT_EQ(FindAudioDescriptorById(Instances, FName(TEXT("Door"))), AudioDoor);
  EXPECT_EQ(FindAudioDescriptorById(Instances, FName(TEXT("Lamp"))), AudioLamp);
  EXPECT_EQ(FindAudioDescriptorById(Instances, FName(TEXT("Window"))), nullptr);
  EXPECT_EQ(FindAudioDescriptorById({PlainDoor}, FName(TEXT("Door"))), nullptr);
}

}  // namespace
