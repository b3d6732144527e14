// The instances' run-time set-up and editor rules, kind by kind: locks drawing from their seed,
// safe dials and combination codes, masters and slaves kept in step, containers and stashes.
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataGivers.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLocks.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSOGameplaySettings.h"
#include "GloamBarkManager.h"
#include "GloamDifficultyManager.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "SmartObjectDataTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnProp.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Points the template at T as its instance class, creates the instance with the smart object as
// its outer and appends it to the owner's instance list. Tests that call Start make their
// instances first, because Start hands that list to Instantiate.
template <class T> T* MakeInstance(AGloamSmartObject* _Owner, UGSOConfigData* _Template) {
  _Template->mInstanceClass = T::StaticClass();
  T* Instance = ConstructObject<T>(_Owner);
  Instance->SetTemplate(_Template);
  _Owner->mConfigDataInstanceList.AddItem(Instance);
  return Instance;
}

// Shared ground for the tests: a test level with a running game, plus helpers that build a smart
// object, start its configuration data and reach its run-time properties by name and group. The
// usual order is MakeObject, Make and MakeInstance, Start, then writing stored values, then
// InitializeRuntime on the instance under test.
class GSOConfigDataInstancesTest : public testing::Test {
protected:
  // The game is set on the world info before Init runs, so code that reaches the game through the
  // world finds this one. The ammunition test later changes the difficulty through the same
  // object.
  GSOConfigDataInstancesTest() : Level(TEXT("InstancesMap")) {
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
  }

  // A built smart object with a definition and its system component.
  AGloamSmartObject* MakeObject() {
    // The system component and the definition both take the smart object as outer.
    // SOF_ConstructionValid marks the object as built; the container test spawns one object
    // directly, without this helper, to get an unbuilt one.
    auto* Object = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 50));
    Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mDefinition = ConstructObject<UGloamSmartObjectTemplateDefinition>(Object);
    Object->mSmartObjectFlags |= SOF_ConstructionValid;
    return Object;
  }
  // The configuration data's start of play on the smart object, with its instance list.
  static void Start(AGloamSmartObject* _Object, const TArray<UGSOConfigData*>& _ConfigData) {
    // Instantiate comes first because it receives the configuration data and the instances;
    // Initialize then starts play with no components, no definition and no interfaces. A test that
    // needs meshes adds them to the object afterwards.
    _Object->mSystemComponent->Instantiate(nullptr, _ConfigData, _Object->mConfigDataInstanceList);
    _Object->mSystemComponent->Initialize(TArray<FGloamSOComponentEntry>(), nullptr, TArray<FScriptInterface>());
  }
  // Looks the property up in the named group and gives null when the object has none. The typed
  // helpers below dereference the result directly, so their callers must name a property that
  // exists once the object is started.
  static FGSOPropertyValue* Property(AGloamSmartObject* _Object, FName _Name, const TCHAR* _Group) {
    FGSOPropertyHandle Handle;
    return _Object->FindProperty(Handle, _Name, N(_Group)) ? Handle.Value : nullptr;
  }
  // Returns a reference, so a test can plant a stored value through it as well as read one. The
  // cast is static: the named property must really be an integer.
  static INT& IntOf(AGloamSmartObject* _Object, FName _Name, const TCHAR* _Group) {
    return static_cast<FGSOPropertyInt*>(Property(_Object, _Name, _Group))->Value;
  }
  static FLOAT& FloatOf(AGloamSmartObject* _Object, FName _Name, const TCHAR* _Group) {
    return static_cast<FGSOPropertyFloat*>(Property(_Object, _Name, _Group))->Value;
  }
  // Unlike the two helpers above it returns a copy, normalised to true or false, so flags can be
  // read here but not written.
  static UBOOL BoolOf(AGloamSmartObject* _Object, FName _Name, const TCHAR* _Group) {
    return static_cast<FGSOPropertyBool*>(Property(_Object, _Name, _Group))->Value != 0;
  }

  // A started picking lock of the setting, in group "Lock".
  UGSOConfigDataPickingLockInstance* StartLock(const FGSOPicklockSetting& _Setting, INT _Seed = 1234) {
    // Builds a lock whose settings hold just the given entry, which the instance picks by its mId.
    // The D targets take their range from the settings object, 0.25 to 0.75, while the other
    // ranges come from the entry itself.
    AGloamSmartObject* Object = MakeObject();
    auto* Settings = ConstructObject<UGSOGameplaySettingsPicklock>(Object);
    Settings->mSettings.AddItem(_Setting);
    Settings->DrawMin = 0.25f;
    Settings->DrawMax = 0.75f;
    auto* Lock = Make<UGSOConfigDataPickingLock>(Object, TEXT("Lock"));
    Lock->mGPSettings = Settings;
    auto* Instance = MakeInstance<UGSOConfigDataPickingLockInstance>(Object, Lock);
    Instance->mSettingId = _Setting.mId;
    Start(Object, {Lock});
    // The seed is a run-time property, so it is written after Start. InitializeRuntime must
    // follow, since that call draws the targets from the new seed; swapping the two would leave
    // targets from whatever seed was there before.
    IntOf(Object, FName(NAME_mRandomSeedId), TEXT("Lock")) = _Seed;
    Instance->InitializeRuntime();
    return Instance;
  }
  // The ranges of A, B and C do not overlap each other or the 0.25 to 0.75 used for D, so a value
  // drawn from the wrong range fails its check. The three attempts are what the attempt count test
  // expects as fallback.
  static FGSOPicklockSetting RandomSetting(INT _Tumblers, FLOAT _Separation) {
    FGSOPicklockSetting Setting;
    Setting.mId = N(TEXT("Random"));
    Setting.mUseRandomTargets = TRUE;
    Setting.mTumblerCount = _Tumblers;
    Setting.mMinAngleSeparation = _Separation;
    Setting.mAttemptCount = 3;
    Setting.mRangeA = {1.f, 2.f};
    Setting.mRangeB = {10.f, 20.f};
    Setting.mRangeC = {-1.f, 0.f};
    return Setting;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
};

// ----------------------------------------------------------------------------------------------
// Picking locks.

TEST_F(GSOConfigDataInstancesTest, ARandomLockDrawsSeparatedAnglesAndValuesInTheirRangesTheSameForTheSameSeed) {
  UGSOConfigDataPickingLockInstance* Lock = StartLock(RandomSetting(3, 90.f));
  // The last index is the tumbler count less one: three tumblers give 2.
  EXPECT_EQ(Lock->mLastTumblerIndex, 2);
  ASSERT_EQ(Lock->mTargetAngles.Num(), 3);
  // Separation is checked between neighbours only, as a plain difference. Angles of 10, 200 and 20
  // would pass although the first and third are 10 apart, and so would 350 next to 10, since
  // nothing wraps at 360.
  EXPECT_GE(std::fabs(Lock->mTargetAngles(1) - Lock->mTargetAngles(0)), 90.f);
  EXPECT_GE(std::fabs(Lock->mTargetAngles(2) - Lock->mTargetAngles(1)), 90.f);
  for (INT Index = 0; Index < 3; ++Index) {
    EXPECT_TRUE(Lock->mTargetAngles(Index) >= 0.f && Lock->mTargetAngles(Index) <= 360.f);
    EXPECT_TRUE(Lock->mTargetValuesA(Index) >= 1.f && Lock->mTargetValuesA(Index) <= 2.f);
    EXPECT_TRUE(Lock->mTargetValuesB(Index) >= 10.f && Lock->mTargetValuesB(Index) <= 20.f);
    EXPECT_TRUE(Lock->mTargetValuesC(Index) >= -1.f && Lock->mTargetValuesC(Index) <= 0.f);
    // Taking a draw from 1 mirrors the range onto itself here: a draw of 0.25 gives 0.75 and the
    // reverse. The bounds therefore hold, but this check alone cannot tell the mirrored value from
    // the plain one.
    EXPECT_TRUE(Lock->mTargetValuesD(Index) >= 0.25f && Lock->mTargetValuesD(Index) <= 0.75f) << "1 - a draw in 0.25..0.75";
  }

  // Drawn again from the same seed: the same five lists; the game's own sequence never moves.
  const TArray<FLOAT> Angles = Lock->mTargetAngles, A = Lock->mTargetValuesA, B = Lock->mTargetValuesB,
                      C = Lock->mTargetValuesC, D = Lock->mTargetValuesD;
  // Notes the first number after seeding the global generator, seeds it again, and lets the lock
  // draw. If the lock took even one number from the global sequence, the next appRand would give
  // the second number instead of the first.
  appSrand(77);
  const INT Expected = appRand();
  appSrand(77);
  Lock->InitializeRuntime();
  EXPECT_EQ(appRand(), Expected);
  // Exact equality also proves that a repeated InitializeRuntime replaces the lists; appending
  // would leave six entries where there were three.
  EXPECT_EQ(Lock->mTargetAngles, Angles);
  EXPECT_EQ(Lock->mTargetValuesA, A);
  EXPECT_EQ(Lock->mTargetValuesB, B);
  EXPECT_EQ(Lock->mTargetValuesC, C);
  EXPECT_EQ(Lock->mTargetValuesD, D);

  // Another seed, other targets.
  UGSOConfigDataPickingLockInstance* Other = StartLock(RandomSetting(3, 90.f), 99);
  // A fresh lock on its own object, with the same setting, so the seed is the one input that
  // differs.
  EXPECT_NE(Other->mTargetAngles, Angles);
}

TEST_F(GSOConfigDataInstancesTest, PresetTargetsAreCompletedFromTheFirstMissingTumbler) {
  // Starts from the random setting and switches random targets off, then presets one tumbler out
  // of three. With no separation asked for, the two drawn angles are free to fall anywhere.
  FGSOPicklockSetting Setting = RandomSetting(3, 0.f);
  Setting.mUseRandomTargets = FALSE;
  Setting.mTargetAngles = {45.f};
  Setting.mTargetValuesA = {1.5f};
  Setting.mTargetValuesB = {15.f};
  Setting.mTargetValuesC = {-0.5f};
  UGSOConfigDataPickingLockInstance* Lock = StartLock(Setting);
  ASSERT_EQ(Lock->mTargetAngles.Num(), 3);
  // Index 0 must hold the presets untouched; indices 1 and 2 are filled by drawing.
  EXPECT_EQ(Lock->mTargetAngles(0), 45.f);
  EXPECT_EQ(Lock->mTargetValuesA(0), 1.5f);
  EXPECT_EQ(Lock->mTargetValuesB(0), 15.f);
  EXPECT_EQ(Lock->mTargetValuesC(0), -0.5f);
  EXPECT_EQ(Lock->mTargetValuesA.Num(), 3);
  // The setting has no preset list for D, so only the two drawn tumblers add a value. This list is
  // then shorter than the other four and its indices do not match the tumbler indices.
  EXPECT_EQ(Lock->mTargetValuesD.Num(), 2) << "values only for the drawn tumblers";
}

TEST_F(GSOConfigDataInstancesTest, LocksThatCannotBeSatisfiedStillStart) {
  // No angle is 400 degrees from another: the draws stop and the farthest is kept.
  UGSOConfigDataPickingLockInstance* Lock = StartLock(RandomSetting(4, 400.f));
  // Angles lie between 0 and 360, so two of them differ by 360 at most and 400 can never be met.
  // The lock must still end up with all four tumblers rather than search forever.
  EXPECT_EQ(Lock->mTargetAngles.Num(), 4);
  // A negative count draws nothing; an unknown setting gives no tumbler.
  Lock = StartLock(RandomSetting(-2, 0.f));
  EXPECT_EQ(Lock->mTargetAngles.Num(), 0);
  // With no tumblers the count less one is -1, so code using the last index must expect a negative
  // value.
  EXPECT_EQ(Lock->mLastTumblerIndex, -1);
  // The instance is reused with an id that no entry carries. Running the set-up again must end
  // with an empty list instead of failing on the missing setting.
  Lock->mSettingId = N(TEXT("Unknown"));
  Lock->InitializeRuntime();
  EXPECT_EQ(Lock->mTargetAngles.Num(), 0);
}

TEST_F(GSOConfigDataInstancesTest, OnlyAnUnsetAttemptCountTakesTheSettings) {
  // Stored is the attempt count found on the object, Expected the one after set-up. Zero and
  // negative both count as unset and give way to the setting's 3, whereas a stored 2 survives, so
  // a partly used lock keeps its remaining attempts.
  struct Case {
    INT Stored;
    INT Expected;
  };
  for (const Case& C : {Case{2, 2}, Case{0, 3}, Case{-1, 3}}) {
    UGSOConfigDataPickingLockInstance* Lock = StartLock(RandomSetting(1, 0.f));
    AGloamSmartObject* Object = Lock->GetOwnerSmartObject();
    // StartLock has already run the set-up once and may have filled the count, so the stored value
    // is written over it before the set-up runs a second time.
    IntOf(Object, FName(NAME_mRemainingAttempts), TEXT("Lock")) = C.Stored;
    Lock->InitializeRuntime();
    EXPECT_EQ(IntOf(Object, FName(NAME_mRemainingAttempts), TEXT("Lock")), C.Expected) << "stored " << C.Stored;
  }
}

TEST_F(GSOConfigDataInstancesTest, ALockAnswersItsSettingAudioAndEditorChoices) {
  UGSOConfigDataPickingLockInstance* Lock = StartLock(RandomSetting(1, 0.f));
  auto* Settings = Cast<UGSOConfigDataPickingLock>(Lock->mTemplate)->mGPSettings;
  // The second entry is added after the lock has started, so finding it below shows that
  // GetSetting reads the settings list at the time of the call.
  FGSOPicklockSetting Second = RandomSetting(5, 0.f);
  Second.mId = N(TEXT("Second"));
  Settings->mSettings.AddItem(Second);
  Settings->mAudioSettings = ConstructObject<UGloamLockPickAudioSettings>(Settings);
  EXPECT_EQ(Lock->GetAudioSettings(), Settings->mAudioSettings);

  FGSOPicklockSetting Out;
  // 42 matches neither entry's tumbler count, which makes it plain whether the out parameter was
  // written: 5 after a hit, still 42 after a miss.
  Out.mTumblerCount = 42;
  Lock->mSettingId = N(TEXT("Second"));
  ASSERT_TRUE(Lock->GetSetting(Out));
  EXPECT_EQ(Out.mTumblerCount, 5);
  Lock->mSettingId = N(TEXT("Missing"));
  Out.mTumblerCount = 42;
  EXPECT_FALSE(Lock->GetSetting(Out));
  EXPECT_EQ(Out.mTumblerCount, 42) << "left as it was";

  TArray<FString> Choices;
  // The instance's current id is "Missing" at this point, yet it is not offered: the choices come
  // from the ids in the settings, in list order, and not from the value being edited.
  Lock->GetPropertyValueChoices(Lock->GetClass()->FindPropertyByName(N(TEXT("mSettingId"))), Choices);
  EXPECT_EQ(Choices, (TArray<FString>{TEXT("None"), TEXT("Random"), TEXT("Second")})) << "after the engine's own";
  Choices.Empty();
  Lock->GetPropertyValueChoices(Lock->GetClass()->FindPropertyByName(N(TEXT("mGroupName"))), Choices);
  EXPECT_EQ(Choices, (TArray<FString>{TEXT("None")})) << "another name takes the engine's only";
}

// ----------------------------------------------------------------------------------------------
// Safe dials.

TEST_F(GSOConfigDataInstancesTest, ASafeDrawsOnlyUnsetDialsOnItsPositions) {
  // Each seed gets its own object, so no dial angle carries over from one round to the next.
  for (INT Seed : {1, 2, 3, 500, 32767}) {
    AGloamSmartObject* Object = MakeObject();
    auto* Safe = Make<UGSOConfigDataSafeDial>(Object, TEXT("Safe"));
    // Ten positions divide the circle into steps of 360 / 10 = 36 degrees, which is the step the
    // last check uses.
    Safe->mDialPositionCount = 10;
    Safe->mMeshNameList = {N(TEXT("DialA")), N(TEXT("DialB"))};
    auto* DialA = Make<UGSOConfigDataDial>(Object, TEXT("DialA"));
    auto* DialB = Make<UGSOConfigDataDial>(Object, TEXT("DialB"));
    auto* Instance = MakeInstance<UGSOConfigDataSafeDialInstance>(Object, Safe);
    Start(Object, {Safe, DialA, DialB});
    IntOf(Object, FName(NAME_mRandomSeedId), TEXT("Safe")) = Seed;
    // Zero is a valid angle and must count as set; -1 is the unset mark. Both are written after
    // Start, so the set-up begins from known angles.
    FloatOf(Object, FName(NAME_mDialAngle), TEXT("DialA")) = 0.f;
    FloatOf(Object, FName(NAME_mDialAngle), TEXT("DialB")) = -1.f;
    Instance->InitializeRuntime();
    EXPECT_EQ(FloatOf(Object, FName(NAME_mDialAngle), TEXT("DialA")), 0.f) << "a set dial keeps its angle";
    const FLOAT Angle = FloatOf(Object, FName(NAME_mDialAngle), TEXT("DialB"));
    // The upper bound is exclusive because a full turn is the same place as 0. Ten positions run
    // from 0 to 9 * 36 = 324.
    EXPECT_TRUE(Angle >= 0.f && Angle < 360.f) << Angle;
    // A drawn angle must be a whole number of steps: 108 leaves 0 over 36, while 100 would leave
    // 28.
    EXPECT_FLOAT_EQ(std::fmod(Angle, 36.f), 0.f) << Angle;
  }
}

TEST_F(GSOConfigDataInstancesTest, ASafeWithoutPositionsOrSocketsLeavesItsDialsAlone) {
  AGloamSmartObject* Object = MakeObject();
  auto* Safe = Make<UGSOConfigDataSafeDial>(Object, TEXT("Safe"));
  // The position count is left alone here, unlike in the test above, so there is no step size to
  // draw with and the dial must keep its unset -1.
  Safe->mMeshNameList = {N(TEXT("DialA"))};
  auto* Dial = Make<UGSOConfigDataDial>(Object, TEXT("DialA"));
  auto* Instance = MakeInstance<UGSOConfigDataSafeDialInstance>(Object, Safe);
  Start(Object, {Safe, Dial});
  EXPECT_EQ(FloatOf(Object, FName(NAME_mDialAngle), TEXT("DialA")), -1.f) << "no positions, nothing drawn";

  // Two dial meshes but one socket: the second dial stays where it is.
  Safe->mMeshNameList = {N(TEXT("DialA")), N(TEXT("DialB"))};
  // Dial meshes and sockets are paired by index. DialA has SocketA at index 0, and DialB at index
  // 1 has no partner.
  Safe->mSocketNameList = {N(TEXT("SocketA"))};
  USkeletalMeshComponent* Meshes[3];
  const TCHAR* Names[3] = {TEXT("Safe"), TEXT("DialA"), TEXT("DialB")};
  // Each mesh is registered twice under one name, in the component list and as a mesh group, since
  // Start passed no components. The offset of 5 on each axis makes a reset to zero visible.
  for (INT Index = 0; Index < 3; ++Index) {
    Meshes[Index] = ConstructObject<USkeletalMeshComponent>(Object);
    Meshes[Index]->Translation = FVector(5.f, 5.f, 5.f);
    FGloamSOComponentEntry Entry;
    Entry.mName = N(Names[Index]);
    Entry.mComponent = Meshes[Index];
    Object->mComponentList.AddItem(Entry);
    FGloamSOMeshGroup Group;
    Group.mGroupName = Entry.mName;
    Group.mMeshComponent = Meshes[Index];
    Object->mGroups.AddItem(Group);
  }
  // Run by hand after the meshes are in place, because they were added only after the object had
  // started.
  Instance->RefreshComponents();
  EXPECT_EQ(Meshes[1]->Translation, FVector(0.f, 0.f, 0.f)) << "reset for its socket";
  EXPECT_EQ(Meshes[2]->Translation, FVector(5.f, 5.f, 5.f));
}

// ----------------------------------------------------------------------------------------------
// The lock checks.

TEST_F(GSOConfigDataInstancesTest, LockCodesAreCheckedAgainstTheirRanges) {
  AGloamSmartObject* Object = MakeObject();
  auto* Combo = Make<UGSOConfigDataComboLock>(Object, TEXT("Combo"));
  Combo->mSlotGroupList = {N(TEXT("S1")), N(TEXT("S2")), N(TEXT("S3"))};
  TArray<UGSOConfigData*> ConfigData = {Combo};
  for (const TCHAR* Group : {TEXT("S1"), TEXT("S2"), TEXT("S3")}) {
    auto* Slot = Make<UGSOConfigDataComboLockSlot>(Object, Group);
    auto* SlotInstance = MakeInstance<UGSOConfigDataComboLockSlotInstance>(Object, Slot);
    // Comparing with std::string compares the text; two raw pointers would compare addresses. The
    // third slot's maximum of 8 lets 9 be valid in the first two slots and out of range in the
    // third.
    SlotInstance->mSlotMax = Group == std::string("S3") ? 8 : 9;
    ConfigData.AddItem(Slot);
  }
  auto* ComboInstance = MakeInstance<UGSOConfigDataComboLockInstance>(Object, Combo);
  auto* Safe = Make<UGSOConfigDataSafeDial>(Object, TEXT("Safe"));
  // Ten positions make 9 the highest dial code, so 10 is the first value beyond the range. The two
  // sockets and two meshes below fix the expected code length at two.
  Safe->mDialPositionCount = 10;
  Safe->mSocketNameList = {N(TEXT("A")), N(TEXT("B"))};
  Safe->mMeshNameList = {N(TEXT("DialA")), N(TEXT("DialB"))};
  auto* SafeInstance = MakeInstance<UGSOConfigDataSafeDialInstance>(Object, Safe);
  ConfigData.AddItem(Safe);
  Start(Object, ConfigData);

  // Expected holds the full list of message texts in order, so an extra, missing or reordered
  // message fails the case. An empty list means that validation must stay silent.
  struct Case {
    const char* What;
    UGSOConfigDataInstance* Instance;
    TArray<INT> Code;
    INT SlotCount;
    std::vector<std::string> Expected;
  };
  // In the short combination, 2 digits differ from 4 slots, and 4 exceeds the template's 3, which
  // gives two messages; the digits 1 and 2 are in range and add none. The empty one has 0 digits
  // for 0 slots, so its length matches and only the shortness is reported.
  const Case Cases[] = {
      {"a combination beyond its third slot", ComboInstance, {1, 5, 9}, 3,
       {"GSOConfigDataComboLockInstance: Success code (1 5 9) is out of slot range"}},
      {"a combination in range", ComboInstance, {0, 9, 8}, 3, {}},
      {"a short combination naming more slots than there are", ComboInstance, {1, 2}, 4,
       {"GSOConfigDataComboLockInstance: Slot count doesn't match success code length",
        "GSOConfigDataComboLockInstance: Instance slot count (4) is larger than template slot count (3)"}},
      {"an empty combination", ComboInstance, {}, 0, {"GSOConfigDataComboLockInstance: Success code is too short"}},
      {"a dial code at the position count", SafeInstance, {10, 3}, 0,
       {"GSOConfigDataSafeDialInstance: Success code (10 3) is out of dial range"}},
      {"a negative dial code", SafeInstance, {-1, 3}, 0, {}},
      {"a dial code longer than the dials", SafeInstance, {1, 2, 3}, 0,
       {"GSOConfigDataSafeDialInstance: Socket name list doesn't have same length as success code",
        "GSOConfigDataSafeDialInstance: Mesh name list doesn't have same length as success code"}},
  };
  for (const Case& C : Cases) {
    // The cast tells the two kinds apart: only the combination lock has a slot count of its own,
    // so SlotCount is ignored for the safe's cases. Code and count are overwritten each round, so
    // the cases do not depend on their order.
    if (auto* Lock = Cast<UGSOConfigDataComboLockInstance>(C.Instance)) {
      Lock->mSuccessCode = C.Code;
      Lock->mSlotCount = C.SlotCount;
    } else {
      Cast<UGSOConfigDataSafeDialInstance>(C.Instance)->mSuccessCode = C.Code;
    }
    TArray<FGSOValidationMessage> Messages;
    C.Instance->Validate(Messages);
    EXPECT_EQ(TextsOf(Messages), C.Expected) << C.What;
  }

  // A slot group with no slot data is reported on its own, and counts as out of range.
  Combo->mSlotGroupList(1) = N(TEXT("Nowhere"));
  // The code 1 1 1 would fit all three slots if the second group still had slot data, so both
  // messages below stem from that one missing slot.
  ComboInstance->mSuccessCode = {1, 1, 1};
  ComboInstance->mSlotCount = 3;
  TArray<FGSOValidationMessage> Messages;
  ComboInstance->Validate(Messages);
  EXPECT_EQ(TextsOf(Messages), (std::vector<std::string>{"GSOConfigDataComboLockInstance: Missing GSOConfigDataComboLockSlot for group Nowhere",
                                                         "GSOConfigDataComboLockInstance: Success code (1 1 1) is out of slot range"}));
  // Stops the test here if the count is wrong, because the next line indexes the list.
  ASSERT_EQ(Messages.Num(), 2);
  EXPECT_EQ(Messages(0).Level, 1);
}

TEST_F(GSOConfigDataInstancesTest, APickingLockNeedsASettingAndPresetsForEveryTumbler) {
  // Only the list for C is short, with one value for two tumblers. One short list is enough for
  // the report, and it gives a single message.
  FGSOPicklockSetting Setting = RandomSetting(2, 0.f);
  Setting.mUseRandomTargets = FALSE;
  Setting.mTargetAngles = {1.f, 2.f};
  Setting.mTargetValuesA = {1.f, 2.f};
  Setting.mTargetValuesB = {1.f, 2.f};
  Setting.mTargetValuesC = {1.f};
  UGSOConfigDataPickingLockInstance* Lock = StartLock(Setting);
  TArray<FGSOValidationMessage> Messages;
  Lock->Validate(Messages);
  EXPECT_EQ(TextsOf(Messages), (std::vector<std::string>{"GSOConfigDataPickingLockInstance: Target settings count don't match requested tumbler count"}));
  Messages.Empty();
  // With no setting chosen there is no tumbler count to compare, so the message about None stands
  // alone.
  Lock->mSettingId = FName();
  Lock->Validate(Messages);
  EXPECT_EQ(TextsOf(Messages), (std::vector<std::string>{"GSOConfigDataPickingLockInstance: mSettingId can't be set to None"}));
}

TEST_F(GSOConfigDataInstancesTest, AnUnsetComboSlotTakesItsDefault) {
  // Zero is a real slot position and is kept, unlike a zero attempt count on a picking lock. Only
  // the negative value gives way to the default of 7, which differs from each stored value.
  for (INT Stored : {-1, 0, 4}) {
    AGloamSmartObject* Object = MakeObject();
    auto* Slot = Make<UGSOConfigDataComboLockSlot>(Object, TEXT("S1"));
    auto* Instance = MakeInstance<UGSOConfigDataComboLockSlotInstance>(Object, Slot);
    Instance->mSlotDefault = 7;
    Start(Object, {Slot});
    IntOf(Object, FName(NAME_mComboSlotState), TEXT("S1")) = Stored;
    Instance->InitializeRuntime();
    EXPECT_EQ(IntOf(Object, FName(NAME_mComboSlotState), TEXT("S1")), Stored < 0 ? 7 : Stored);
  }
}

// ----------------------------------------------------------------------------------------------
// Masters and slaves.

class GSOMasterSlaveTest : public GSOConfigDataInstancesTest {
protected:
  // The base fixture is built first, so the level and game exist by now. It makes one master,
  // three possible slaves and Plain, which starts without configuration data and so cannot take a
  // master.
  GSOMasterSlaveTest() {
    MasterObject = MakeObject();
    auto* MasterData = Make<UGSOConfigDataObjectMaster>(MasterObject, TEXT("Default"));
    Master = MakeInstance<UGSOConfigDataObjectMasterInstance>(MasterObject, MasterData);
    Start(MasterObject, {MasterData});
    for (INT Index = 0; Index < 3; ++Index) {
      SlaveObjects[Index] = MakeObject();
      auto* SlaveData = Make<UGSOConfigDataObjectSlave>(SlaveObjects[Index], TEXT("Default"));
      Slaves[Index] = MakeInstance<UGSOConfigDataObjectSlaveInstance>(SlaveObjects[Index], SlaveData);
      Start(SlaveObjects[Index], {SlaveData});
    }
    Plain = MakeObject();
    Start(Plain, {});
  }
  // One edit of the master's slave list, as the editor makes it.
  void Edit(const TArray<AActor*>& _New) {
    // The order matters: the hook before the edit is the last moment the instance can see the old
    // list, and the one after it sees the new. Assigning mSlaveList directly, as some tests do,
    // skips both hooks and leaves the slaves unaware.
    UProperty* List = Master->GetClass()->FindPropertyByName(N(TEXT("mSlaveList")));
    Master->PreEditChangeProperty(List);
    Master->mSlaveList = _New;
    FPropertyChangedEvent Event;
    Event.Property = List;
    Master->PostEditChangeProperty(Event);
  }
  // Reads the flag published on the slave's smart object, not the master list behind it, so a test
  // can check that the two agree.
  UBOOL IsASlave(INT _Index) { return BoolOf(SlaveObjects[_Index], FName(NAME_mIsASlave), TEXT("Default")); }

  AGloamSmartObject* MasterObject = nullptr;
  UGSOConfigDataObjectMasterInstance* Master = nullptr;
  AGloamSmartObject* SlaveObjects[3] = {};
  UGSOConfigDataObjectSlaveInstance* Slaves[3] = {};
  AGloamSmartObject* Plain = nullptr;
};

TEST_F(GSOMasterSlaveTest, EditsOfTheSlaveListCarryTheMasterToTheSlaves) {
  AActor* A = SlaveObjects[0];
  AActor* B = SlaveObjects[1];
  // Works in two steps: an empty entry is added first and then filled with an object. The first
  // edit has no object to link, and the link is made by the second.
  Edit({nullptr});
  Edit({A});
  EXPECT_EQ(Slaves[0]->mMasterList, (TArray<AActor*>{MasterObject}));
  EXPECT_TRUE(IsASlave(0));

  // Replaced in place: from A to B.
  Edit({B});
  EXPECT_EQ(Slaves[0]->mMasterList.Num(), 0);
  EXPECT_FALSE(IsASlave(0));
  EXPECT_EQ(Slaves[1]->mMasterList, (TArray<AActor*>{MasterObject}));

  // An object that cannot be a slave is refused.
  Edit({B, nullptr});
  Edit({B, Plain});
  // The refused object is replaced by null in its own entry; the entry itself stays and B before
  // it is untouched.
  EXPECT_EQ(Master->mSlaveList, (TArray<AActor*>{B, nullptr}));

  // The same slave twice holds the master once.
  Edit({B, B});
  EXPECT_EQ(Slaves[1]->mMasterList, (TArray<AActor*>{MasterObject}));

  // Two removed in one edit: only the later one hears of it.
  Slaves[0]->mMasterList = {MasterObject};
  // The links are set by hand on both sides, without the edit hooks, to give a known starting
  // state whatever the earlier edits left behind.
  Slaves[1]->mMasterList = {MasterObject};
  Master->mSlaveList = {A, B, SlaveObjects[2]};
  Edit({SlaveObjects[2]});
  EXPECT_EQ(Slaves[0]->mMasterList, (TArray<AActor*>{MasterObject})) << "the earlier one keeps its master";
  EXPECT_EQ(Slaves[1]->mMasterList.Num(), 0);
}

TEST_F(GSOMasterSlaveTest, BothSidesPublishTheirFlagsAndLinkOperationsKeepThemCurrent) {
  // Set directly, so the master's flag is not published until InitializeRuntime reads the list.
  // RemoveSlave then updates the flag itself, with no further set-up call.
  Master->mSlaveList = {SlaveObjects[0]};
  Master->InitializeRuntime();
  EXPECT_TRUE(BoolOf(MasterObject, FName(NAME_mIsAMaster), TEXT("Default")));
  Master->RemoveSlave(SlaveObjects[0]);
  EXPECT_FALSE(BoolOf(MasterObject, FName(NAME_mIsAMaster), TEXT("Default")));

  AActor* Other = SlaveObjects[2];
  // Two masters are needed to show that the flag follows the number left: removing one of two
  // keeps it set, removing the last clears it.
  Slaves[0]->mMasterList = {MasterObject, Other};
  Slaves[0]->InitializeRuntime();
  EXPECT_TRUE(IsASlave(0));
  Slaves[0]->RemoveMaster(Other);
  EXPECT_TRUE(IsASlave(0)) << "one master left";
  Slaves[0]->RemoveMaster(MasterObject);
  EXPECT_FALSE(IsASlave(0));
}

TEST_F(GSOMasterSlaveTest, ValidationRepairsStaleRelations) {
  // Makes two different kinds of bad entry: Plain has no definition at all, while Bare has a
  // definition but no slave data. Each gets its own message prefix.
  Plain->mDefinition = nullptr;
  AGloamSmartObject* Bare = MakeObject();
  Start(Bare, {});
  Master->mSlaveList = {SlaveObjects[0], nullptr, Plain, Bare};
  TArray<FGSOValidationMessage> Messages;
  Master->Validate(Messages);
  // Four entries give two messages: the real slave is fine and the null entry is dropped silently.
  // Bare comes after Plain in the list but is reported first.
  EXPECT_EQ(TextsOf(Messages),
            (std::vector<std::string>{
                "GSOConfigDataObjectMaster: Found an invalid relation between Master->Slave, Object Named: " + std::string(*Bare->GetName()) +
                    " is no longer our slave",
                "GSOConfigDataObjectSlave: Found an invalid relation between Master->Slave, Object Named: " + std::string(*Plain->GetName()) +
                    " is no longer our slave"}));
  // Validation does more than report: it edits the list, leaving only the valid slave.
  EXPECT_EQ(Master->mSlaveList, (TArray<AActor*>{SlaveObjects[0]}));

  // The same check from the slave's side. The warning about several masters judges the list before
  // its repair, with three entries, although only one is left afterwards.
  Slaves[0]->mMasterList = {MasterObject, nullptr, Bare};
  Messages.Empty();
  Slaves[0]->Validate(Messages);
  EXPECT_EQ(TextsOf(Messages),
            (std::vector<std::string>{"GSOConfigDataObjectSlave: This object have more than 1 master, this feature is not supported for now",
                                      "GSOConfigDataObjectSlave: Found an invalid relation between Slave->Master, Object Named: " +
                                          std::string(*Bare->GetName()) + " is no longer our master"}));
  EXPECT_EQ(Slaves[0]->mMasterList, (TArray<AActor*>{MasterObject}));
}

// ----------------------------------------------------------------------------------------------
// Containers and stashes.

TEST_F(GSOConfigDataInstancesTest, AContainerDropsObjectsGoneOrUnbuiltOnceAndKeepsTheOthers) {
  AGloamSmartObject* Container = MakeObject();
  auto* Data = Make<UGSOConfigDataContainer>(Container, TEXT("Default"));
  // Turns on the handling whose effect is checked on Kept below, where bHardAttach starts TRUE and
  // must end cleared.
  Data->mPhysicsContained = TRUE;
  auto* Instance = MakeInstance<UGSOConfigDataContainerInstance>(Container, Data);
  AGloamSmartObject* Kept = MakeObject();
  AGloamSmartObject* Destroyed = MakeObject();
  // Spawned directly, so it lacks the SOF_ConstructionValid flag that MakeObject sets; that is
  // what makes it unbuilt.
  AGloamSmartObject* Unbuilt = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 0));
  for (AGloamSmartObject* Object : {Kept, Destroyed, Unbuilt}) Instance->mObjectList.AddItem({FName(), Object});
  Kept->bHardAttach = TRUE;
  ASSERT_TRUE(Destroyed->Destroy());
  Start(Container, {Data});
  // Entries whose object is dropped stay in the list with a null object, so the indices of the
  // others do not move. Code that walks the list must expect null.
  ASSERT_EQ(Instance->mObjectList.Num(), 3) << "entries stay, their objects go";
  EXPECT_EQ(Instance->GetObjectAt(0), Kept);
  EXPECT_EQ(Instance->GetObjectAt(1), nullptr);
  EXPECT_EQ(Instance->GetObjectAt(2), nullptr);
  EXPECT_FALSE(Kept->bHardAttach) << "its physics set up";

  // Removing fills the gap from the end.
  AGloamSmartObject* Last = MakeObject();
  // The list is now Kept, null, null, Last. Removing index 0 moves the final entry into it, giving
  // Last, null, null, so neither the order nor an index held across a removal can be relied on.
  Instance->mObjectList.AddItem({FName(), Last});
  Instance->RemoveObject(Kept);
  ASSERT_EQ(Instance->mObjectList.Num(), 3);
  EXPECT_EQ(Instance->GetObjectAt(0), Last);
}

TEST_F(GSOConfigDataInstancesTest, AContainerOffersTheSocketsOfItsMeshesForItsEntries) {
  AGloamSmartObject* Object = MakeObject();
  auto* Definition = Cast<UGloamSmartObjectTemplateDefinition>(Object->mDefinition);
  // Both static descriptors below share this mesh with its two sockets, so a descriptor that
  // wrongly takes part would bring Top and Bottom in again.
  auto* Shelf = ConstructObject<UStaticMesh>(Object);
  for (const TCHAR* Name : {TEXT("Top"), TEXT("Bottom")}) {
    auto* Socket = ConstructObject<UStaticMeshSocket>(Shelf);
    Socket->SocketName = N(Name);
    Shelf->Sockets.AddItem(Socket);
  }
  auto* Drawer = ConstructObject<USkeletalMesh>(Object);
  auto* Inside = ConstructObject<USkeletalMeshSocket>(Drawer);
  Inside->SocketName = N(TEXT("Inside"));
  Drawer->Sockets.AddItem(Inside);
  struct Mesh {
    const TCHAR* Name;
    DWORD Flags;
    UBOOL bStatic;
  };
  // Taking part: any mesh of the lowest flag, the group's own of the second.
  for (const Mesh& M : {Mesh{TEXT("Shelf"), 1, TRUE}, Mesh{TEXT("Default"), 2, FALSE}, Mesh{TEXT("Other"), 2, TRUE}}) {
    UGSOComponentDescriptor* Descriptor;
    if (M.bStatic) {
      auto* Static = ConstructObject<UGSOComponentStaticMeshDescriptor>(Definition);
      Static->mMesh = Shelf;
      Descriptor = Static;
    } else {
      auto* Skeletal = ConstructObject<UGSOComponentSkeletalMeshDescriptor>(Definition);
      Skeletal->mMesh = Drawer;
      Descriptor = Skeletal;
    }
    Descriptor->mNameId = N(M.Name);
    Descriptor->mEntryFlags = M.Flags;
    Definition->mComponentDescriptorList.AddItem(Descriptor);
  }
  // The object is never started here: the sockets are found through the definition's mesh
  // descriptors, so the choices work in the editor without live components.
  auto* Instance = MakeInstance<UGSOConfigDataContainerInstance>(Object, Make<UGSOConfigDataContainer>(Object, TEXT("Default")));
  TArray<FString> Choices;
  // The property is looked up on the entry struct, not on the instance's class, because the socket
  // name is a field of each contained object.
  Instance->GetPropertyValueChoices(TStructTraits<FGSOContainedObject>::StaticStruct()->FindPropertyByName(N(TEXT("mSocketName"))), Choices);
  EXPECT_EQ(Choices, (TArray<FString>{TEXT("None"), TEXT("Top"), TEXT("Bottom"), TEXT("Inside")}));
}

TEST_F(GSOConfigDataInstancesTest, AStashHoldsOneObjectAtMost) {
  AGloamSmartObject* Object = MakeObject();
  AGloamSmartObject* Contents[2] = {MakeObject(), MakeObject()};
  struct Case {
    BYTE Type;
    INT Entries;
    UBOOL bReported;
  };
  // The limit lies between one and two entries and holds for the stash type alone; the other two
  // types may hold two objects without a report.
  for (const Case& C : {Case{SOContainerType_Stash, 2, TRUE}, Case{SOContainerType_Stash, 1, FALSE}, Case{SOContainerType_Stash, 0, FALSE},
                        Case{0, 2, FALSE}, Case{2, 2, FALSE}}) {
    auto* Stash = Make<UGSOConfigDataStashContainer>(Object, TEXT("Default"));
    Stash->mContainerType = C.Type;
    auto* Instance = MakeInstance<UGSOConfigDataStashContainerInstance>(Object, Stash);
    for (INT Index = 0; Index < C.Entries; ++Index) Instance->mObjectList.AddItem({N(TEXT("Socket")), Contents[Index]});
    TArray<FGSOValidationMessage> Messages;
    Instance->Validate(Messages);
    const std::vector<std::string> Texts = TextsOf(Messages);
    // Looks for this one message and ignores others, so the test does not depend on what else
    // validation may say about the container.
    const UBOOL bReported =
        std::find(Texts.begin(), Texts.end(),
                  "GSOConfigDataStashContainer: This container is of type SOContainerType_Stash, so it cannot contain more than 1 object") != Texts.end();
    EXPECT_EQ(bReported, C.bReported) << "type " << (INT)C.Type << ", " << C.Entries << " entries";
  }
}

TEST_F(GSOConfigDataInstancesTest, MixedAmmunitionFollowsTheDifficultyAndTheLastOneBeyondIt) {
  AGloamSmartObject* Object = MakeObject();
  auto* Ammo = MakeInstance<UGSOConfigDataMixedAmmoInstance>(Object, Make<UGSOConfigDataMixedAmmo>(Object, TEXT("Default")));
  auto* Arrow = ConstructObject<UGloamInventoryItemSettings>(Object);
  // The first difficulty has one ammunition entry and the second has two, so the size of the
  // resulting list shows which difficulty was used.
  Ammo->mContainedAmmo.AddItem({{{Arrow, 3}}});
  Ammo->mContainedAmmo.AddItem({{{Arrow, 1}, {Arrow, 2}}});
  // Keeps a manager that the game's own set-up may have made and creates one only if there is
  // none.
  if (!Game->DifficultyManager) Game->DifficultyManager = ConstructObject<UGloamDifficultyManager>(Game);
  struct Case {
    INT Difficulty;
    INT Entries;
  };
  // An index outside the list is held to its ends: with two difficulties, 7 becomes 1 and gives
  // two entries, and -3 becomes 0 and gives one.
  for (const Case& C : {Case{0, 1}, Case{1, 2}, Case{7, 2}, Case{-3, 1}}) {
    Game->DifficultyManager->mCurrentIndex = C.Difficulty;
    Ammo->InitializeRuntime();
    EXPECT_EQ(Ammo->mAmmoList.Num(), C.Entries) << "difficulty " << C.Difficulty;
  }
  // No difficulty entries: an empty list, never an entry before the first.
  Ammo->mContainedAmmo.Empty();
  // The last case above left one entry in mAmmoList, so this also shows that the old list is
  // cleared and not merely left unfilled.
  Ammo->InitializeRuntime();
  EXPECT_EQ(Ammo->mAmmoList.Num(), 0);

  // Loaded, every entry is seen.
  Ammo->mContainedAmmo.AddItem({{{Arrow, 3, 0}, {Arrow, 1, 1}}});
  Ammo->PostLoad();
  EXPECT_EQ(Ammo->mContainedAmmo(0).mAmmoList(0).mSeen, 1);
  EXPECT_EQ(Ammo->mContainedAmmo(0).mAmmoList(1).mSeen, 1);
}

// ----------------------------------------------------------------------------------------------
// Givers and pickpockets.

TEST_F(GSOConfigDataInstancesTest, AStationMovesItsSingleStockIntoItsListsOnceAndChecksEveryItem) {
  AGloamSmartObject* Object = MakeObject();
  auto* Station = MakeInstance<UGSOConfigDataStationInstance>(Object, Make<UGSOConfigDataStation>(Object, TEXT("Shop")));
  Station->mBarkVoiceDefinition = ConstructObject<UGloamBarkVoiceDefinition>(Object);
  auto* Item = ConstructObject<UGloamInventoryItemSettings>(Object);
  // Three items in the old flat list must become one item list holding all three, not three lists
  // of one.
  Station->mLegacyItemList = {{Item, 0}, {Item, 1}, {Item, 2}};
  Station->PostLoad();
  ASSERT_EQ(Station->mItemList.Num(), 1);
  EXPECT_EQ(Station->mItemList(0).mItems.Num(), 3);
  EXPECT_EQ(Station->mLegacyItemList.Num(), 0);
  // The first load emptied the old list, so the second finds nothing to move. Without that
  // emptying, each load would add the stock again.
  Station->PostLoad();
  EXPECT_EQ(Station->mItemList.Num(), 1) << "a second load changes nothing";

  TArray<FGSOValidationMessage> Messages;
  Station->RevisitIndices = {0};
  Station->Validate(Messages);
  EXPECT_EQ(TextsOf(Messages), std::vector<std::string>{}) << "valid items, one revisit per list";

  // Two ways for an item to be invalid: a negative index on a real item, and no item with a valid
  // index. They sit in different lists and each gives its own message. The emptied revisit list
  // adds none, although there are now two item lists.
  Station->mItemList(0).mItems(0).mIndex = -1;
  Station->mItemList.AddItem({{{nullptr, 0}}});
  Station->RevisitIndices.Empty();
  Messages.Empty();
  Station->Validate(Messages);
  EXPECT_EQ(TextsOf(Messages), (std::vector<std::string>{"UGSOConfigDataStationInstance: Every items in mItemList must be valid!",
                                                         "UGSOConfigDataStationInstance: Every items in mItemList must be valid!"}));
}

TEST_F(GSOConfigDataInstancesTest, APickpocketsAudioComesFromItsGameplaySettings) {
  AGloamSmartObject* Object = MakeObject();
  auto* Data = Make<UGSOConfigDataPickPocket>(Object, TEXT("Default"));
  auto* Instance = MakeInstance<UGSOConfigDataPickPocketInstance>(Object, Data);
  // Without gameplay settings the answer is null, so callers must allow for it. The settings are
  // assigned to the template afterwards and found at the next call, without any set-up in between.
  EXPECT_EQ(Instance->GetAudioSettings(), nullptr);
  Data->mGPSettings = ConstructObject<UGSOGameplaySettingsPickPocket>(Object);
  Data->mGPSettings->mAudioSettings = ConstructObject<UGloamPickPocketAudioSettings>(Object);
  EXPECT_EQ(Instance->GetAudioSettings(), Data->mGPSettings->mAudioSettings);
}

TEST_F(GSOConfigDataInstancesTest, AnyInteractantOfAnyMethodNeedsAnActionOfThatMethod) {
  AGloamSmartObject* Object = MakeObject();
  auto* Global = Make<UGSOConfigDataGlobal>(Object, TEXT("Default"));
  auto* Walk = ConstructObject<UGSOConfigSubDataAction>(Global);
  // The pair is interactant first, then method, in the same order as the arguments of
  // HasGSOInteraction. The null action placed ahead of Walk must be skipped.
  Walk->mInteractions.AddItem({0, 0});
  Global->mActionList = {nullptr, Walk};
  // With both arguments at their "any" values, an ordinary action such as Walk does not count. An
  // action stored with method 3 is needed, which the next one has; its interactant 1 does not
  // matter.
  EXPECT_FALSE(HasGSOInteraction(Global, 4, 3));
  EXPECT_TRUE(HasGSOInteraction(Global, 0, 3)) << "method 3: any method of the interactant";
  EXPECT_TRUE(HasGSOInteraction(Global, 4, 0)) << "interactant 4: any interactant of the method";
  auto* Any = ConstructObject<UGSOConfigSubDataAction>(Global);
  Any->mInteractions.AddItem({1, 3});
  Global->mActionList.AddItem(Any);
  EXPECT_TRUE(HasGSOInteraction(Global, 4, 3));
  // A missing configuration answers false, so callers need not check for null first.
  EXPECT_FALSE(HasGSOInteraction(nullptr, 4, 3));
}

}  // namespace
