// The small helpers other subsystems share: string-pair search, dialogue keys, the target search's
// tests, the bone-chain offset, action texts, kind text records and the attachment flags.
#include "Animation/GloamBoneChainControl.h"
#include "Data/GSOActionTexts.h"
#include "GloamHelpers.h"
#include "GloamHeroHeldItems.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamTessitId.h"
#include "Targeting/GloamTargetSearchTests.h"
#include "TestLevelBuilder.h"
#include "UnLocalize.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

// The result is an index into the whole array, not one counted from the start index. From 1 the
// search passes over (Key, Other), whose key alone matches, and answers 2. A start at the array's
// size (3) or beyond it (7) finds nothing and gives -1.
TEST(SharedHelpersTest, AStringPairIsFoundFromTheStartIndexWithoutRegardToCase) {
  TArray<FGloamStringPair> Pairs;
  Pairs.AddItem({TEXT("key"), TEXT("VALUE")});
  Pairs.AddItem({TEXT("Key"), TEXT("Other")});
  Pairs.AddItem({TEXT("KEY"), TEXT("value")});
  const FGloamStringPair Sought{TEXT("Key"), TEXT("Value")};
  const struct {
    INT Start;
    INT Expected;
  } Cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, -1}, {7, -1}};
  for (const auto& Case : Cases) EXPECT_EQ(FindStringPair(Pairs, Sought, Case.Start), Case.Expected) << Case.Start;
  EXPECT_EQ(FindStringPair(Pairs, {TEXT("Key"), TEXT("")}, 0), -1) << "the value counts too";
  // An empty value is compared like any other and is no wildcard: the same kind of search that
  // failed above succeeds once a pair with an empty value stands at index 3.
  Pairs.AddItem({TEXT("Empty"), TEXT("")});
  EXPECT_EQ(FindStringPair(Pairs, {TEXT("empty"), TEXT("")}, 0), 3);
}

// Dialogue texts of one section, by key.
class FDialogueTexts : public FLocalizedTextSource {
public:
  std::map<std::string, std::string> Texts;
  // Mutable because the lookup is const and still has to note which package it was asked for.
  mutable std::string LastPackage;
  // The package is noted before anything is checked, so a lookup that fails leaves its trace too.
  // On failure _Out keeps what it held.
  UBOOL FindLocalizedText(const TCHAR* _Package, const TCHAR* _Section, const TCHAR* _Key, FString& _Out) const override {
    LastPackage = _Package;
    if (FString(_Section) != TEXT("Dialogue")) return FALSE;
    const auto Found = Texts.find(_Key);
    if (Found == Texts.end()) return FALSE;
    _Out = Found->second.c_str();
    return TRUE;
  }
};

TEST(SharedHelpersTest, ADialogueLineTakesItsTextsFromItsKeyWithTheirSuffixes) {
  FTestLevelBuilder Level(TEXT("DialogueMap"));
  FDialogueTexts Texts;
  // Greet has a text for each of the three suffixes. Bye has its character's name and a bare key,
  // which leaves the sound without a text and sends the subtitle to the fallback.
  Texts.Texts = {{"Greet_snd", "Play_Greet"}, {"Greet_char", "Guard"}, {"Greet_txt", "Hello."}, {"Bye", "Farewell."},
                 {"Bye_char", "Guard"}};
  // The global source now points at a local object, so it has to be cleared before this test
  // returns.
  appSetLocalizedTextSource(&Texts);
  FGloamTessitId Line(TEXT("Dialogue"), TEXT("Greet"));
  FillDialogueKeys(Line, TEXT("Lines"));
  EXPECT_EQ(Texts.LastPackage, "Lines");
  EXPECT_EQ(Line.mSoundText, FString(TEXT("Play_Greet")));
  EXPECT_EQ(Line.mCharacterText, FString(TEXT("Guard")));
  EXPECT_EQ(Line.mText, FString(TEXT("Hello.")));
  // No subtitle under the suffix: the base key's text, in the current map's package.
  FGloamTessitId Bye(TEXT("Dialogue"), TEXT("Bye"));
  // With no package given, the lookup takes the name the level was built with, which is why the
  // test names its level DialogueMap.
  FillDialogueKeys(Bye, nullptr);
  appSetLocalizedTextSource(nullptr);
  EXPECT_EQ(Texts.LastPackage, "DialogueMap");
  EXPECT_EQ(Bye.mText, FString(TEXT("Farewell.")));
  // The fallback to the bare key is for the subtitle. A missing sound text stays empty and does
  // not become "Farewell."
  EXPECT_TRUE(Bye.mSoundText.IsEmpty());
}

TEST(SharedHelpersTest, ThePlaneTestsTakeTheFrontTheRadiusTheReachAndTheHeightBand) {
  // The plane stands at the origin, 100 up, and faces -X, so points with negative x are in front
  // of it. The functions' last argument is the value held against Threshold: 1 passes 0.5 and 0
  // does not.
  FGloamTargetPlane Plane;
  Plane.Origin = FVector(0, 0, 100);
  Plane.Normal = FVector(-1, 0, 0);
  Plane.Threshold = 0.5f;
  FGloamTargetSearchLimits Limits;
  Limits.ReachDistance = 100.f;
  Limits.MaxHeight = 150.f;
  Limits.Radius = 30.f;
  // In front (x <= 0) with the value, or within the radius of the origin on the ground plane.
  EXPECT_TRUE(IsNearPlaneOrigin(FVector(-50, 0, 0), Plane, Limits, 1.f));
  // This point is in front but 50 away from the origin, beyond the radius of 30, so without the
  // value nothing lets it through.
  EXPECT_FALSE(IsNearPlaneOrigin(FVector(-50, 0, 0), Plane, Limits, 0.f));
  // The distance on the ground is sqrt(20² + 20²) = 28.3, inside the radius of 30. The height of
  // 900 and the place behind the plane don't count here. The next point is sqrt(30² + 1²) = 30.02
  // away and just misses.
  EXPECT_TRUE(IsNearPlaneOrigin(FVector(20, 20, 900), Plane, Limits, 0.f));
  EXPECT_FALSE(IsNearPlaneOrigin(FVector(30, 1, 0), Plane, Limits, 0.f));

  // The reach runs from (0, 0) to (-100, 0); the segment crosses it at x = -50.
  const struct {
    const char* Name;
    FVector Point, A, B;
    UBOOL bExpected;
  } Cases[] = {
      {"crossing, origin above", FVector(-60, 0, 0), FVector(-50, -40, 7), FVector(-50, 40, 3), TRUE},
      {"the segment a unit beside the reach", FVector(-60, 0, 0), FVector(-50, 1, 0), FVector(-50, 40, 0), FALSE},
      {"past the reach", FVector(-60, 0, 0), FVector(-150, -40, 0), FVector(-150, 40, 0), FALSE},
      {"the origin below the point", FVector(-60, 0, 120), FVector(-50, -40, 0), FVector(-50, 40, 0), FALSE},
      {"the origin too high above", FVector(-60, 0, -60), FVector(-50, -40, 0), FVector(-50, 40, 0), FALSE},
      {"behind the plane", FVector(10, 0, 0), FVector(-50, -40, 0), FVector(-50, 40, 0), FALSE},
  };
  // The height test takes the plane's origin, at 100, against the point. A point at 0 has it 100
  // above, within MaxHeight of 150; one at 120 has it 20 below; one at -60 has it 160 above, which
  // is too far. The segment's own heights, 7 and 3 in the first case, don't matter. The last point
  // is 10 from the origin on the ground and still fails, so the radius does not excuse a point
  // behind the plane here.
  for (const auto& Case : Cases) {
    EXPECT_EQ(DoesReachCrossSegment(Case.Point, Case.A, Case.B, Plane, Limits, 1.f), Case.bExpected) << Case.Name;
  }
}

// A world for the target search: a hero at the middle of a floor and a block 200 high between x =
// 400 and 600. The hero's settings are made by hand with round numbers, so that expected points
// can be worked out on paper.
class TargetSearchTest : public testing::Test {
protected:
  FTestLevelBuilder Level;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamHeroSettings* Settings = nullptr;

  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    // A block to stand on, with a gap beside it.
    Level.AddSolidBox(FBox(FVector(400, -100, 0), FVector(600, 100, 200)));
    Level.Build();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass()));
    ASSERT_TRUE(Hero);
    Settings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Settings->mMoveSettings = ConstructObject<UGloamHeroMoveProbeSettings>(Level.GetPackage());
    Settings->mMoveSettings->mProbeHeight = 40.f;
    Settings->mHangPointOffset = FVector(-20, 0, -10);
    Settings->mHangPointHeight = 5.f;
    Hero->mHeroSettings = Settings;
  }
};

TEST_F(TargetSearchTest, TheHangPointFacesIntoTheContactAndRisesByTheStandingHeight) {
  FGloamTargetCandidate Candidate;
  // The facing is the contact normal turned round: a surface that looks towards -Y is faced along
  // +Y.
  Candidate.ContactNormal = FVector(0, -1, 0);
  Candidate.ContactPoint = FVector(100, 200, 300);
  // Facing +Y, the offset's -20 along the facing is -20 on Y.
  const FVector Expected(100, 180, 300 - 10 + Hero->GetStandingCollisionExtent().Z + 5);
  // On Z the contact's 300 loses the offset's 10, then gains the hero's standing half height and
  // the 5 of mHangPointHeight.
  EXPECT_TRUE(ComputeHangPoint(Candidate, Hero).Equals(Expected, 1e-3f));
}

TEST_F(TargetSearchTest, ThePathAndTheSpotAreTestedAgainstTheWorldButThePawnAndWhatIsIgnored) {
  // The target at x = 300 lies before the block, which starts at 400, and the one at 700 lies
  // behind it. The hero stands at the start of both paths and does not block itself.
  EXPECT_FALSE(IsPathToPointBlocked(FVector(300, 0, 90), nullptr, Hero));
  EXPECT_TRUE(IsPathToPointBlocked(FVector(700, 0, 90), nullptr, Hero)) << "the block is in the way";
  // Another pawn halfway there blocks the way, unless it is the object to ignore.
  APawn* Other = Level.SpawnPawn(FVector(190, 0, 90), 30.f, 86.f);
  ASSERT_TRUE(Other);
  EXPECT_TRUE(IsPathToPointBlocked(FVector(300, 0, 90), nullptr, Hero));
  EXPECT_FALSE(IsPathToPointBlocked(FVector(300, 0, 90), Other, Hero)) << "the ignored object's own";

  // Spots where the pawn's centre would be: its half height above what it stands on.
  FGloamTargetCandidate Spot;
  Spot.ContactNormal = FVector(0, 0, 1);
  // Half the pawn's height turns a surface into a centre: on top of the block, at 200, the centre
  // belongs at 200 + H.
  const FLOAT H = Hero->GetCylinderExtent().Z;
  const struct {
    const char* Name;
    FVector Point;
    UBOOL bRejected;
  } Cases[] = {
      {"free and held up by the block", FVector(500, 0, 200 + H), FALSE},
      {"free and held up by the floor", FVector(-300, 0, H), FALSE},
      {"just within the probe's reach of the floor", FVector(-300, 0, H + 15), FALSE},
      {"over a gap deeper than the pawn and its probe", FVector(-300, 0, H + 25), TRUE},
      {"where the other pawn stands", FVector(190, 0, 90), TRUE},
      {"where the pawn itself stands", Hero->Location, FALSE},
  };
  // A gap of 15 below the pawn's feet still counts as held up and one of 25 does not, so the limit
  // lies between the two. The hero's own place passes because the hero is left out of the overlap
  // test, while the other pawn's place fails.
  for (const auto& Case : Cases) {
    Spot.ContactPoint = Case.Point;
    EXPECT_EQ(IsStandSpotRejected(Spot, 20.f, Hero), Case.bRejected) << Case.Name;
  }
}

TEST(SharedHelpersTest, AChainOffsetMovesEachElementByItsShareAndTurnsItsCompanions) {
  auto* Mesh = ConstructObject<USkeletalMeshComponent>();
  // The bone matrices are filled in by hand and the component gets no mesh, so the indices below
  // simply follow the order of Places.
  Mesh->SpaceBases.Empty();
  const FVector Places[] = {FVector(0, 0, 0), FVector(0, 0, 50), FVector(0, 0, 100), FVector(0, 10, 50),
                            FVector(0, -10, 50), FVector(0, 10, 100), FVector(0, -10, 100)};
  for (const FVector& Place : Places) {
    FMatrix Bone = FMatrix::Identity;
    Bone.SetOrigin(Place);
    Mesh->SpaceBases.AddItem(Bone);
  }
  FGloamBoneChainControl Control;
  Control.Component = Mesh;
  Control.RootBone = 0;
  Control.ChainLength = 2;
  // The lists run side by side: bones 3 and 4 flank chain bone 1 at height 50, and bones 5 and 6
  // flank chain bone 2 at height 100.
  Control.ChainBones = {1, 2};
  Control.CompanionBonesA = {3, 5};
  Control.CompanionBonesB = {4, 6};
  // An element's share grows along the chain: the first of two takes 1/2 of 20, which is 10, and
  // the second takes 2/2, which is 20.
  ApplyChainOffset(Control, FVector(0, 20, 0));
  EXPECT_TRUE(Mesh->SpaceBases(1).GetOrigin().Equals(FVector(0, 10, 50), 1e-4f)) << "half the offset";
  EXPECT_TRUE(Mesh->SpaceBases(2).GetOrigin().Equals(FVector(0, 20, 100), 1e-4f)) << "the whole offset";
  // The first element's companions move with it and turn about it as the chain bends: by the arc
  // sine of the bend (10 across 50 up), in whole 16-bit turn units, about -X.
  // 2058 units, 0.19731 radians.
  const struct {
    // The sine is 10 / sqrt(10² + 50²) = 0.19612, and its arc sine, 0.19740, is a little under
    // 2059 units, cut to 2058. An arm of 10 turned by 0.19731 is 10 * cos = 9.8060 across and 10 *
    // sin = 1.9603 down, with both signs swapped on the other side.
    INT Bone;
    FVector Arm;
  } Companions[] = {{3, FVector(0, 9.8060f, -1.9603f)}, {4, FVector(0, -9.8060f, 1.9603f)}};
  for (const auto& Companion : Companions) {
    const FVector Arm = Mesh->SpaceBases(Companion.Bone).GetOrigin() - Mesh->SpaceBases(1).GetOrigin();
    EXPECT_TRUE(Arm.Equals(Companion.Arm, 1e-3f)) << Companion.Bone << ": " << Arm.X << " " << Arm.Y << " " << Arm.Z;
  }
  // Nothing for a chain without elements.
  Control.ChainLength = 0;
  // The bone lists are still filled, so it is the length of 0 alone that stops the offset.
  const FVector Before = Mesh->SpaceBases(2).GetOrigin();
  ApplyChainOffset(Control, FVector(0, 20, 0));
  EXPECT_EQ(Mesh->SpaceBases(2).GetOrigin(), Before);
}

TEST(SharedHelpersTest, ActionTextsAndKindRecordsAreLookedUpAndTakenOver) {
  TArray<FGSOActionTextsEntry> Table;
  FGSOActionTextsEntry Open;
  Open.Key = 3;
  Open.Texts.Texts[0] = TEXT("Open");
  Open.Texts.Texts[4] = TEXT("Opened");
  Table.AddItem(Open);
  // A copy of the first entry with the same key and another first text, so the lookup shows which
  // of two duplicates it takes.
  FGSOActionTextsEntry Second = Open;
  Second.Texts.Texts[0] = TEXT("Second");
  Table.AddItem(Second);
  EXPECT_EQ(FindActionTexts(Table, 3).Texts[0], FString(TEXT("Open"))) << "the first entry of the key";
  EXPECT_EQ(FindActionTexts(Table, 3).Texts[4], FString(TEXT("Opened")));
  // A key that is not in the table gives a full set of empty texts, which a caller can read
  // without a check.
  const FGSOActionTexts Missing = FindActionTexts(Table, 9);
  for (const FString& Text : Missing.Texts) EXPECT_TRUE(Text.IsEmpty());

  FString Text(TEXT("Lever"));
  // The text is moved into the record, so the caller's string is empty afterwards and must not be
  // counted on.
  const FGSOKindTextRecord Record = MakeKindTextRecord(2, 7, Text);
  EXPECT_EQ(Record.Kind, 2);
  EXPECT_EQ(Record.Value, 7);
  EXPECT_EQ(Record.Text, FString(TEXT("Lever")));
  EXPECT_TRUE(Text.IsEmpty()) << "the argument gives its text up";
}

TEST(SharedHelpersTest, TheAttachmentFlagsSwitchTheActorsBitAndItsMainMeshsTwo) {
  FTestLevelBuilder Level;
  AStaticMeshActor* Item = Level.SpawnStaticMeshBox(FBox(FVector(0, 0, 0), FVector(10, 10, 10)));
  ASSERT_TRUE(Item);
  UMeshComponent* Mesh = Item->StaticMeshComponent;
  // Bit 0 is set beforehand on both to show that foreign bits survive. Switching on adds 0x2 to
  // the actor and 0x4 and 0x20 to the mesh (0x1 + 0x24 = 0x25), and switching off takes away just
  // those.
  Item->mGameActorFlags = 0x1;
  Mesh->mMeshFlags = 0x1;
  SetAttachedActorFlags(Item, TRUE);
  EXPECT_EQ(Item->mGameActorFlags, 0x3u);
  EXPECT_EQ(Mesh->mMeshFlags, 0x25u);
  SetAttachedActorFlags(Item, FALSE);
  EXPECT_EQ(Item->mGameActorFlags, 0x1u);
  EXPECT_EQ(Mesh->mMeshFlags, 0x1u);
  // No actor is a valid argument: the call has to return without touching anything.
  SetAttachedActorFlags(nullptr, TRUE);
}

}  // namespace
