// A level with a navigation world of one family ("Guards") whose database holds a cooked 20 m
// square of floor round the origin, and helpers that place pawns with handles and build modifier
// settings.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "KynapseModifiers.h"
#include "TestLevelBuilder.h"
#include "UnPawn.h"
#include "UnWorldInfo.h"

// SetUp makes the navigation world, its kit world and the floor in that order; the helpers depend
// on all three. Kit coordinates are metres and level coordinates are centimetres, so a pawn at X
// -500 stands at -5 in the kit. Derived tests change the family, the database or the world info
// freely, since SetUp runs afresh for each test.
class KynapseNavigationFixture : public testing::Test {
protected:
  void SetUp() override {
    Family = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("Guards")));
    Navigation = ConstructObject<UKynapseWorld>(Level.GetPackage(), FName(TEXT("Navigation")));
    // The family has to be listed before CreateKitWorld, as the database looked up below carries
    // its name.
    Navigation->PathdataFamilies.AddItem(Family);
    Navigation->CreateKitWorld();
    Level.GetWorldInfo()->KynapseWorld = Navigation;
    // A fatal failure in SetUp keeps the test body from running, so tests use KitWorld() and
    // Database without checking them again.
    ASSERT_NE(KitWorld(), nullptr);
    Database = KitWorld()->GetDatabaseManager().FindDatabase("Guards");
    ASSERT_NE(Database, nullptr);
    Ky::CookInput Floor;
    Floor.Vertices = {Ky::Vec3(-10, -10, 0), Ky::Vec3(10, -10, 0), Ky::Vec3(10, 10, 0), Ky::Vec3(-10, 10, 0)};
    // Two triangles share the diagonal from corner 0 to corner 2 and together cover the square.
    Floor.Triangles = {0, 1, 2, 0, 2, 3};
    std::vector<unsigned char> Blob;
    ASSERT_TRUE(Ky::CookPathdata(Floor, Blob));
    Ky::PathdataDescriptor Descriptor;
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    // A negative result means the data was refused; zero is a valid one.
    ASSERT_GE(Database->AddPathdata(Descriptor), 0);
    BotData = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("BotData")));
  }
  void TearDown() override {
    // The handles let go of their kit objects before the collection takes the kit world.
    DropKynapseHandleObjects(KitWorld());
  }

  Ky::World* KitWorld() const { return Navigation->GetKitWorld(); }

  // A pawn whose bot handle is configured as given and then attached.
  UKynapseBotHandle* AddBotHandle(APawn* _Pawn, UKynapseModifierSetting* _Setting, UObject* _Listener = nullptr,
                                  UKynapsePathdataFamily* _Family = nullptr, UBOOL _bDummy = FALSE) {
    UKynapseBotHandle* Handle = ConstructObject<UKynapseBotHandle>(_Pawn);
    // Without a family of its own, the handle uses "Guards", the one family here that has a
    // database with floor in it.
    Handle->PathdataFamily = _Family ? _Family : Family;
    Handle->ModifierSetting = _Setting;
    Handle->BotData = BotData;
    Handle->BotCreatedListener = _Listener;
    Handle->bDummy = _bDummy;
    // Attaching comes last because it creates the bot from the fields set above. Callers read
    // GetBot() straight from the returned handle, so a field set after this line would come too
    // late for that bot.
    _Pawn->AttachComponent(Handle);
    return Handle;
  }
  // Sizes are in centimetres. With the default half height of 80, a pawn placed at Z 80 has its
  // feet on the floor at Z 0.
  APawn* SpawnPawn(const FVector& _Location, const TCHAR* _Name, FLOAT _Radius = 30.f, FLOAT _HalfHeight = 80.f) {
    return Level.SpawnPawn(_Location, _Radius, _HalfHeight, FName(_Name), APawn::StaticClass());
  }

  // A setting whose fourteen roles are filled with plain kit kinds (Goto: the velocity obstacles).
  UKynapseModifierSetting* MakeSetting() {
    // Every call makes a new setting with its own modifiers, so a test can retune or empty one
    // without touching another bot's.
    UKynapseModifierSetting* Setting = ConstructObject<UKynapseModifierSetting>(Level.GetPackage());
    Setting->CanGo = ConstructObject<UKynapseModifierCanGo_NavMesh>(Setting);
    Setting->ComputeTargetPoint = ConstructObject<UKynapseModifierComputeTargetPoint_Trivial>(Setting);
    Setting->DetectAccident = ConstructObject<UKynapseModifierDetectAccident_PredictMove>(Setting);
    Setting->DetectGoalChanged = ConstructObject<UKynapseModifierDetectGoalChanged_Distance3D>(Setting);
    Setting->DetectGoalReached = ConstructObject<UKynapseModifierDetectGoalReached_Distance3D>(Setting);
    Setting->DetectPathNodeReached = ConstructObject<UKynapseModifierDetectPathNodeReached_Distance3D>(Setting);
    Setting->GraphStatusAwareness = ConstructObject<UKynapseModifierGraphStatusAwareness_LPFDistance2D>(Setting);
    Setting->FindNodesFromPositions =
        ConstructObject<UKynapseModifierFindNodesFromPositions_NearestReachable>(Setting);
    Setting->Goto = ConstructObject<UKynapseModifierGoto_VelocityObstacles>(Setting);
    Setting->RefineGoal = ConstructObject<UKynapseModifierRefineGoal_Trivial>(Setting);
    // A bot built from the setting holds a replacement in this role, so values tuned here do not
    // show up in its brain.
    Setting->SelectPathNodeCandidate = ConstructObject<UKynapseModifierSelectPathNodeCandidate_NextPathNode>(Setting);
    Setting->Steering = ConstructObject<UKynapseModifierSteering_SimpleBiped>(Setting);
    Setting->CheckDirectWay = ConstructObject<UKynapseModifierCheckDirectWay_Distance>(Setting);
    Setting->PathRefiningControl = ConstructObject<UKynapseModifierPathRefiningControl_PathRefiner>(Setting);
    return Setting;
  }
  // The setting's fourteen references, in declaration order.
  static std::vector<UKynapseModifier**> Roles(UKynapseModifierSetting* _Setting) {
    // The fields point to different modifier classes, so their addresses do not convert to
    // UKynapseModifier** by themselves. The casts hold only while UKynapseModifier sits at the
    // start of each of those classes. Callers index the list up to Ky::ModifierRoleCount and write
    // through it, so a new role needs an entry here as well as in MakeSetting.
    return {reinterpret_cast<UKynapseModifier**>(&_Setting->CanGo),
            reinterpret_cast<UKynapseModifier**>(&_Setting->ComputeTargetPoint),
            reinterpret_cast<UKynapseModifier**>(&_Setting->DetectAccident),
            reinterpret_cast<UKynapseModifier**>(&_Setting->DetectGoalChanged),
            reinterpret_cast<UKynapseModifier**>(&_Setting->DetectGoalReached),
            reinterpret_cast<UKynapseModifier**>(&_Setting->DetectPathNodeReached),
            reinterpret_cast<UKynapseModifier**>(&_Setting->GraphStatusAwareness),
            reinterpret_cast<UKynapseModifier**>(&_Setting->FindNodesFromPositions),
            reinterpret_cast<UKynapseModifier**>(&_Setting->Goto),
            reinterpret_cast<UKynapseModifier**>(&_Setting->RefineGoal),
            reinterpret_cast<UKynapseModifier**>(&_Setting->SelectPathNodeCandidate),
            reinterpret_cast<UKynapseModifier**>(&_Setting->Steering),
            reinterpret_cast<UKynapseModifier**>(&_Setting->CheckDirectWay),
            reinterpret_cast<UKynapseModifier**>(&_Setting->PathRefiningControl)};
  }

  FTestLevelBuilder Level;
  UKynapsePathdataFamily* Family = nullptr;
  UKynapseWorld* Navigation = nullptr;
  Ky::Database* Database = nullptr;
  // Handed to handles as a plain object; a second family object serves because it needs no floor
  // or database.
  UObject* BotData = nullptr;
};
