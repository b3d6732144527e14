// The cheat manager's commands: NPCs picked by the numbers their names end in, lock levels named by
// the end of their display names, the bone markers and their colours, the light listing, the
// smart objects' debug display, and console lines that carry the commands' parameters.
#include "DebugDraw.h"
#include "GloamActionMapManager.h"
#include "GloamCheatManager.h"
#include "GloamDebugBoneDisplay.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "TestLevelBuilder.h"
#include "UnCoreGlobals.h"
#include "UnDynamicLightEnvironment.h"
#include "UnLightComponent.h"
#include "UnOutputDevice.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CheatManagerTest : public testing::Test {
protected:
  void SetUp() override {
    // The global belongs to the whole process, so the earlier value is kept for TearDown to put
    // back.
    SavedGame = GCurrentGameInfo;
    Level = std::make_unique<FTestLevelBuilder>(TEXT("CheatMap"));
    Game = Level->Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Cheats = ConstructObject<UGloamCheatManager>();
  }
  void TearDown() override {
    // Trails are kept outside the level but refer to the meshes of its pawns, so they go before
    // the level does.
    ClearBoneTrails();
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }
  // A streaming level, loaded or not, after those already listed.
  ULevel* AddStreamingLevel(UBOOL _bLoaded) {
    // Made in both cases, but linked to the streaming entry only when loaded. An entry that is not
    // loaded still takes up its place in StreamingLevels, and with it a level number.
    ULevel* Streamed = ConstructObject<ULevel>(Level->GetWorld());
    ULevelStreaming* Streaming = ConstructObject<ULevelStreamingKismet>(Level->GetWorldInfo());
    if (_bLoaded) Streaming->LoadedLevel = Streamed;
    Level->GetWorldInfo()->StreamingLevels.AddItem(Streaming);
    return Streamed;
  }
  // In the persistent level a spawned one; in a streaming level one made in it (only its name and
  // its level count).
  APawn* AddNPC(const TCHAR* _Name, ULevel* _Level, UClass* _Class = AGloamPawn_NPC::StaticClass()) {
    // Spawned pawns stand 200 apart, by the number registered so far, so that none is placed
    // inside another. The others are only constructed with the level as their outer.
    APawn* Pawn = _Level == Level->GetLevel()
                      ? Cast<APawn>(Level->Spawn(_Class, FVector(Game->mRegisteredPawns.Num() * 200.f, 500.f, 100.f), FRotator(), FName(_Name)))
                      : Cast<APawn>(UObject::StaticConstructObject(_Class, _Level, FName(_Name)));
    EXPECT_TRUE(Pawn) << _Name;
    if (Pawn) Game->mRegisteredPawns.AddItem(Pawn);
    return Pawn;
  }
  // Joins the names in the order the parser returns them, so a case checks the order as well as
  // the choice. No match gives an empty text.
  std::string Selected(const TCHAR* _Ids) {
    TArray<APawn*> Pawns;
    Cheats->ParsePawnIDsStringInputPawnsOut(FString(_Ids), Pawns);
    std::string Names;
    for (APawn* Pawn : Pawns) Names += (Names.empty() ? "" : " ") + Pawn->GetName().GetStdString();
    return Names;
  }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamGameInfo* SavedGame = nullptr;
  UGloamCheatManager* Cheats = nullptr;
};

TEST_F(CheatManagerTest, PawnIdsSelectTheNPCsWhoseNamesEndInTheirNumbersInTheirLevels) {
  // The number after the dash counts the streaming levels from 1 in the order they were added:
  // First is 1, Second is 2 and the unloaded one is 3, while 0 stands for the persistent level.
  ULevel* First = AddStreamingLevel(TRUE);
  ULevel* Second = AddStreamingLevel(TRUE);
  AddStreamingLevel(FALSE);
  AddNPC(TEXT("Guard_3"), Level->GetLevel());
  AddNPC(TEXT("Guard_13"), Level->GetLevel());
  AddNPC(TEXT("Guard_x"), Level->GetLevel());
  // Numbers too large for an id (the second would be 3 in 32 bits).
  AddNPC(TEXT("Guard_99999999999"), Level->GetLevel());
  AddNPC(TEXT("Guard_4294967299"), Level->GetLevel());
  AddNPC(TEXT("Archer_3"), First);
  AddNPC(TEXT("Thief_3"), Second);
  // Not an NPC: never selected.
  AddNPC(TEXT("Pawn_3"), Level->GetLevel(), APawn::StaticClass());
  // An id is a number, or a number and a level joined by a dash, and spaces separate several ids.
  // Without a level it selects in every loaded level. The whole number at the end of the name
  // counts, so 3 does not pick Guard_13. 2147483647 is the largest INT and would find the guard
  // with the oversized number if such numbers were cut down to the limit.
  const struct {
    const TCHAR* Ids;
    const char* Expected;
  } Cases[] = {
      {TEXT("3"), "Guard_3 Archer_3 Thief_3"},
      {TEXT("3-2"), "Thief_3"},
      {TEXT("3-0"), "Guard_3"},
      {TEXT("3-3"), ""},  // the third streaming level is not loaded
      {TEXT("13 3-1"), "Guard_13 Archer_3"},
      {TEXT("99999999999"), ""},
      {TEXT("2147483647"), ""},
      {TEXT("x three"), ""},
      {TEXT(""), ""},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Selected(Case.Ids), Case.Expected) << *FString(Case.Ids);
  TArray<APawn*> Pawns;
  // The pawns are still there and still registered with the game; only the global that leads to it
  // is cleared.
  GCurrentGameInfo = nullptr;
  Cheats->ParsePawnIDsStringInputPawnsOut(FString(TEXT("3")), Pawns);
  EXPECT_EQ(Pawns.Num(), 0) << "no game, no NPCs";
}

TEST_F(CheatManagerTest, LockLevelsAreNamedByTheEndOfTheirDisplayNames) {
  // The text has to be the end of a display name, whatever its case: "Menu" ends "Weapon Menu",
  // while "Weapon" only begins it. "3C" picks the name that ends there and not "3C HSM", which
  // goes on. An empty text would be the end of every name, so it has to be turned away by itself.
  const struct {
    const TCHAR* Text;
    INT Level;
  } Cases[] = {
      {TEXT("Weapon Menu"), ACTIONLOCK_WeaponMenu},
      {TEXT("weapon menu"), ACTIONLOCK_WeaponMenu},
      {TEXT("Menu"), ACTIONLOCK_WeaponMenu},
      {TEXT("3C"), ACTIONLOCK_3C},
      {TEXT("3C HSM"), ACTIONLOCK_3C_HSM},
      {TEXT("Lock Level System"), ACTIONLOCK_System},
      {TEXT("Gameplay"), ACTIONLOCK_Gameplay},
      {TEXT("ACTIONLOCK_MAX"), -1},  // the maximum is no level
      {TEXT("Weapon"), -1},
      {TEXT(""), -1},
      {TEXT("Level Weapon Menu and more"), -1},
  };
  for (const auto& Case : Cases) EXPECT_EQ(FindLockLevelBySuffix(FString(Case.Text)), Case.Level) << *FString(Case.Text);
}

TEST_F(CheatManagerTest, CurveBonesTrailOnePathPerBoneInAColourOfThePawnAndBone) {
  APawn* Pawns[2] = {Level->SpawnPawn(FVector(0, 0, 100), 30.f, 50.f), Level->SpawnPawn(FVector(300, 0, 100), 30.f, 50.f)};
  for (APawn* Pawn : Pawns) {
    ASSERT_TRUE(Pawn);
    Pawn->Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
    Pawn->Mesh->SkeletalMesh = ConstructObject<USkeletalMesh>(Pawn);
    // Four bones, numbered 0 to 3. Only bone 2 gets a name, which its trail is expected to carry.
    Pawn->Mesh->SkeletalMesh->RefSkeleton.AddZeroed(4);
    Pawn->Mesh->SkeletalMesh->RefSkeleton(2).Name = FName(TEXT("Hand"));
  }
  Cheats->ClearCurveBone();
  EXPECT_EQ(CountBoneTrails(), 0) << "clearing nothing is harmless";
  Cheats->DisplayCurveBoneByID(Pawns[0], 2, 0.f);
  Cheats->DisplayCurveBoneByID(Pawns[0], 3, 2.f);
  Cheats->DisplayCurveBoneByID(Pawns[0], 4, 0.f);  // the bone count: past the skeleton
  Cheats->DisplayCurveBoneByID(Pawns[0], -1, 0.f);
  Cheats->DisplayCurveBoneByID(Pawns[1], 2, 0.f);
  Cheats->DisplayCurveBoneByID(nullptr, 1, 0.f);
  // Of the six calls, two for the first pawn and one for the second are accepted. The indices 4
  // and -1 and the null pawn add nothing and do no harm.
  ASSERT_EQ(CountBoneTrails(), 3);
  const TArray<const FGloamBoneTrail*> Mine = GetBoneTrails(Pawns[0]->Mesh);
  ASSERT_EQ(Mine.Num(), 2);
  const FGloamBoneTrail& Forever = *Mine(0);
  const FGloamBoneTrail& Timed = *Mine(1);
  EXPECT_EQ(Forever.BoneName, FName(TEXT("Hand")));
  EXPECT_EQ(Forever.Lifetime, -1.f) << "0 keeps the trail growing until cleared";
  EXPECT_EQ(Forever.PointColor, GetCurveBoneColour(Pawns[0], 2));
  EXPECT_EQ(Forever.PointColor.A, 255);
  // Blue is held to the lower half of its range, while bones and pawns still have to differ in
  // colour.
  EXPECT_LE(Forever.PointColor.B, 128);
  EXPECT_NE(GetCurveBoneColour(Pawns[0], 2), GetCurveBoneColour(Pawns[0], 3));
  EXPECT_NE(GetCurveBoneColour(Pawns[0], 2), GetCurveBoneColour(Pawns[1], 2));

  // Two seconds at 60 frames a second, then more: the timed trail stops near 120 points.
  for (INT Frame = 0; Frame < 180; ++Frame) TickBoneTrails(1.f / 60.f);
  // A tick in which no time passes adds no point: the endless trail still has 180 afterwards, one
  // for each of the 180 frames.
  TickBoneTrails(0.f);
  // Two seconds times 60 frames is 120. Summing 1/60 in floating point can end a frame early or
  // late, hence the tolerance of 1; the 60 frames after that add nothing.
  EXPECT_NEAR(Timed.Points.Num(), 120, 1);
  EXPECT_EQ(Timed.Lifetime, 0.f);
  EXPECT_EQ(Forever.Points.Num(), 180);
  EXPECT_EQ(Forever.Points(0), Pawns[0]->Mesh->GetBoneMatrix(2).GetOrigin());

  FDebugDrawRecorder Batcher;
  DrawBoneTrails(&Batcher);
  // One timed trail and two endless ones, of bone 2 on each pawn. With 120 points in the timed one
  // that is 120 + 360 = 480 points, and 477 lines, as each of the three trails has one line less
  // than points.
  const INT Points = Timed.Points.Num() + 2 * 180;
  EXPECT_EQ(Batcher.GetPoints().Num(), Points) << "an expired trail is still drawn";
  EXPECT_EQ(Batcher.GetLines().Num(), Points - 3) << "one line less than points per trail";
  ASSERT_GT(Batcher.GetPoints().Num(), 0);
  EXPECT_EQ(Batcher.GetPoints()(0).PointSize, 3.f);

  // The same pawn and bone again empties the trail already there and does not add a fourth.
  Cheats->DisplayCurveBoneByID(Pawns[0], 3, 1.f);
  EXPECT_EQ(GetBoneTrails(Pawns[0]->Mesh)(1)->Points.Num(), 0) << "shown again: it starts over";
  EXPECT_EQ(CountBoneTrails(), 3);
  // Removal goes by mesh: both trails of the first pawn go and the one of the second stays.
  RemoveBoneTrails(Pawns[0]->Mesh);
  EXPECT_EQ(CountBoneTrails(), 1);
  Cheats->ClearCurveBone();
  EXPECT_EQ(CountBoneTrails(), 0);
}

TEST_F(CheatManagerTest, TheLightListingWritesTheLightsOfTheFirstLaterFrameThatTestsThem) {
  UPointLightComponent* Point = ConstructObject<UPointLightComponent>();
  Point->Radius = 300.f;
  EXPECT_STREQ(*DescribeExpensiveLight(Point), " radius=300.00");
  // The volume count is described only along with this switch, and it comes ahead of the radius.
  Point->bUseVolumes = 1;
  Point->NumVolumes = 2;
  EXPECT_STREQ(*DescribeExpensiveLight(Point), " numVolumes=2 radius=300.00");
  // The class's default object has nothing to describe, so the radius above is written because it
  // was changed.
  UPointLightComponent* Default = UPointLightComponent::StaticClass()->GetDefaultObject<UPointLightComponent>();
  EXPECT_STREQ(*DescribeExpensiveLight(Default), "");
  UPointLightComponent* Other = ConstructObject<UPointLightComponent>();
  Other->Radius = 120.f;

  // The test moves the frame counter by hand, so it has to put the value back at the end for the
  // tests after it.
  const QWORD SavedFrame = GFrameCounter;
  Cheats->ListExpensiveLights();
  FScopedLogCapture Log;
  FDynamicLightEnvironmentState::OnLightTested.Broadcast(Point, 4);
  EXPECT_FALSE(Log.Contains(TEXT("radius="))) << "this frame is not the one asked for";
  ++GFrameCounter;
  // A light tested against no point must not use up the request either: the frame seven after it
  // is still listed.
  FDynamicLightEnvironmentState::OnLightTested.Broadcast(Point, 0);
  EXPECT_FALSE(Log.Contains(TEXT("radius="))) << "a light tested against no point";
  // The lights are tested only now and then: the next frames test none.
  GFrameCounter += 6;
  FDynamicLightEnvironmentState::OnLightTested.Broadcast(Point, 4);
  // A second light in the same frame: the request ends with the frame, not with the first light
  // written.
  FDynamicLightEnvironmentState::OnLightTested.Broadcast(Other, 2);
  EXPECT_TRUE(Log.Contains(TEXT(" numVolumes=2 radius=300.00")));
  EXPECT_TRUE(Log.Contains(TEXT(" radius=120.00"))) << "every light of that frame";
  // Emptied so that the last check sees only what the next frame writes.
  Log.Clear();
  ++GFrameCounter;
  FDynamicLightEnvironmentState::OnLightTested.Broadcast(Point, 4);
  EXPECT_FALSE(Log.Contains(TEXT("radius="))) << "one frame only";
  GFrameCounter = SavedFrame;
}

TEST_F(CheatManagerTest, TheSmartObjectsDebugDisplayFollowsTheNameFilter) {
  AGloamSmartObject* Objects[2] = {Level->Spawn<AGloamSmartObject>(FVector(0, 0, 50), FRotator(), FName(TEXT("Chest_A"))),
                                   Level->Spawn<AGloamSmartObject>(FVector(300, 0, 50), FRotator(), FName(TEXT("Door_B")))};
  ASSERT_TRUE(Objects[0] && Objects[1]);
  // A filter that matches no name must switch nothing on, unlike the empty filter after it, which
  // matches every object.
  Cheats->ShowSODebugDisplay(FString(TEXT("nobody")));
  EXPECT_FALSE(Objects[0]->mbDebuggingMode || Objects[1]->mbDebuggingMode);
  Cheats->ShowSODebugDisplay(FString());
  EXPECT_TRUE(Objects[0]->mbDebuggingMode && Objects[1]->mbDebuggingMode);
  // Written in small letters for Door_B: the filter ignores case and leaves the object it does not
  // match switched on.
  Cheats->HideSODebugDisplay(FString(TEXT("door_b")));
  EXPECT_TRUE(Objects[0]->mbDebuggingMode);
  EXPECT_FALSE(Objects[1]->mbDebuggingMode);
}

TEST_F(CheatManagerTest, ConsoleLinesRunTheCommandsWithTheirParameters) {
  AGloamPlayerController* Player = Level->Spawn<AGloamPlayerController>(FVector(0, 0, 100));
  ASSERT_TRUE(Player);
  Player->EnableCheats();
  // The commands below belong to this class, so with another cheat manager the lines would run
  // nothing.
  ASSERT_TRUE(Cast<UGloamCheatManager>(Player->CheatManager));
  Player->mActionMapManager = ConstructObject<UGloamActionMapManager>(Player);
  UGloamActionMapManager* Actions = Player->mActionMapManager;
  const FName Group(TEXT("ToolsMenu")), Action(TEXT("OpenWeaponsMenu"));
  // The group leads to the action's name, and the action needs an entry of its own for a lock to
  // be kept on. Both are filled by hand in place of a loaded action map.
  Actions->mGroupMap.Set(Group, TArray<FName>({Action}));
  Actions->mActionMap.Set(Action, FGloamActionMapEntry());
  Actions->LockGroup(Group, ACTIONLOCK_WeaponMenu);
  ASSERT_TRUE(Actions->IsActionLocked(Action));

  // Names a real level, but the lock was set on the weapon menu's, so that lock has to stay.
  Player->ConsoleCommand(FString(TEXT("UnlockActionGroup ToolsMenu Level Gameplay")));
  EXPECT_TRUE(Actions->IsActionLocked(Action)) << "another level";
  Player->ConsoleCommand(FString(TEXT("UnlockActionGroup ToolsMenu NoSuchLevel")));
  EXPECT_TRUE(Actions->IsActionLocked(Action));
  // Two blanks ahead, small letters, a name of two words and a blank behind: the last parameter
  // takes the rest of the line, is trimmed, and then still ends the display name "Weapon Menu".
  Player->ConsoleCommand(FString(TEXT("UnlockActionGroup ToolsMenu  weapon menu ")));
  EXPECT_FALSE(Actions->IsActionLocked(Action)) << "the text runs to the end of the line";

  AGloamSmartObject* Object = Level->Spawn<AGloamSmartObject>(FVector(0, 300, 50), FRotator(), FName(TEXT("Chest_A")));
  ASSERT_TRUE(Object);
  // The parameter is left off the line altogether and arrives as an empty filter.
  Player->ConsoleCommand(FString(TEXT("ShowSODebugDisplay")));
  EXPECT_TRUE(Object->mbDebuggingMode) << "no filter: every smart object";
  Player->ConsoleCommand(FString(TEXT("HideSODebugDisplay chest_a")));
  EXPECT_FALSE(Object->mbDebuggingMode);
}

}  // namespace
