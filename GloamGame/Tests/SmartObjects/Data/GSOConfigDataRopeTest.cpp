// The rope placement's editor check: its limits, its archetype, and whether the rope can hang from
// the template's socket where the object stands.
#include "Data/GSOConfigDataKinds.h"
#include "GloamSmartObject.h"
#include "SmartObjectDataTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks which messages Validate gives for a rope instance, first without an owning smart object,
// then on an object 400 above a floor. Check flattens each message to its level number and text,
// so one comparison covers level, wording, order and the absence of further messages. The fixture
// builds the floor and a template naming the group and socket; PlacedRope then makes an object,
// component and socket to match. From there a test changes the length, socket rotation, socket
// name or construction flag and compares the texts.
std::vector<std::string> Check(UGSOConfigDataRopeInstance* _Rope) {
  TArray<FGSOValidationMessage> Messages;
  _Rope->Validate(Messages);
  std::vector<std::string> Texts;
  for (const FGSOValidationMessage& Message : Messages) Texts.push_back(std::to_string(Message.Level) + " " + *Message.Text);
  return Texts;
}

class GSOConfigDataRopeTest : public testing::Test {
protected:
  GSOConfigDataRopeTest() {
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    // These two names have to agree with PlacedRope: the group name is that of its component
    // entry, and the socket name is its default socket.
    Template = ConstructObject<UGSOConfigDataRope>(Level.GetPackage());
    Template->mGroupName = N(TEXT("RopeMesh"));
    Template->mRopeSpawnSocketName = N(TEXT("RopeTop"));
  }
  // A rope object standing at 400 whose mesh has the socket with that rotation.
  UGSOConfigDataRopeInstance* PlacedRope(const FRotator& _SocketRotation, const TCHAR* _SocketName = TEXT("RopeTop")) {
    AGloamSmartObject* SmartObject = Level.Spawn<AGloamSmartObject>(FVector(0, 0, 400));
    // Without this flag Validate returns before the anchor checks and gives no message, as the
    // last case below shows.
    SmartObject->mSmartObjectFlags |= SOF_ConstructionValid;
    USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>(Level.GetPackage());
    FSocketTransformRecord Socket;
    Socket.SocketName = N(_SocketName);
    Socket.Rotation = _SocketRotation;
    Mesh->mSocketTransforms.AddItem(Socket);
    auto* Component = ConstructObject<USkeletalMeshComponent>(SmartObject);
    Component->SkeletalMesh = Mesh;
    // The component is only constructed, not attached, so its transform is written by hand and has
    // to repeat the spawn height of 400.
    Component->LocalToWorld = FTranslationMatrix(FVector(0, 0, 400));
    FGloamSOComponentEntry Entry;
    Entry.mName = Entry.mIdentifier = N(TEXT("RopeMesh"));
    Entry.mComponent = Component;
    SmartObject->mComponentList.AddItem(Entry);
    auto* Rope = ConstructObject<UGSOConfigDataRopeInstance>(SmartObject);
    Rope->SetTemplate(Template);
    Rope->mRopeArchetype = Template;
    return Rope;
  }

  FTestLevelBuilder Level{TEXT("RopeMap")};
  UGSOConfigDataRope* Template = nullptr;
};

TEST_F(GSOConfigDataRopeTest, LimitsAndArchetypeAreCheckedWithoutAnOwner) {
  struct FCase {
    FVector2D Pitch, Yaw;
    std::vector<std::string> Texts;
  };
  const std::string NotOwned = "1 GSOConfigDataRopeInstance: Not owned by a valid smart object";
  // Equal limits pass: 10 to 10 gives only the ownership message. 20 to 10 and 5 to -5 have X
  // above Y, so each puts a level 0 message before it.
  const FCase Cases[] = {
      {{10, 10}, {-30, 30}, {NotOwned}},
      {{20, 10}, {0, 0}, {"0 GSOConfigDataRopeInstance: Pitch limits are inverted, X is min, Y is max", NotOwned}},
      {{0, 10}, {5, -5}, {"0 GSOConfigDataRopeInstance: Yaw limits are inverted, X is min, Y is max", NotOwned}},
  };
  for (const FCase& Case : Cases) {
    auto* Rope = ConstructObject<UGSOConfigDataRopeInstance>(Level.GetPackage());
    Rope->SetTemplate(Template);
    Rope->mRopeArchetype = Template;
    Rope->mPitchLimits = Case.Pitch;
    Rope->mYawLimits = Case.Yaw;
    EXPECT_EQ(Check(Rope), Case.Texts) << Case.Pitch.X << " " << Case.Pitch.Y;
  }
  auto* NoArchetype = ConstructObject<UGSOConfigDataRopeInstance>(Level.GetPackage());
  EXPECT_EQ(Check(NoArchetype), (std::vector<std::string>{"1 GSOConfigDataRopeInstance: No rope archetype found", NotOwned}))
      << "no socket message without an owner";
}

TEST_F(GSOConfigDataRopeTest, TheAnchorMustBeFoundLevelAndClearBelow) {
  UGSOConfigDataRopeInstance* Hanging = PlacedRope(FRotator());
  Hanging->mRopeLength = 300.f;
  EXPECT_EQ(Check(Hanging), std::vector<std::string>{}) << "a level socket 400 above the floor holds 300";

  // The same anchor at 400 now needs 450, which would end 50 below the floor.
  Hanging->mRopeLength = 450.f;
  EXPECT_EQ(Check(Hanging),
            std::vector<std::string>{"0 GSOConfigDataRopeInstance: Collision below rope anchor, cannot spawn rope for requested length (450.000)"});

  // 16384 is a quarter of the 65536 units in a full turn, so this pitch points the socket's X axis
  // straight up. A length of 100 clears the floor, which leaves the angle as the only complaint.
  UGSOConfigDataRopeInstance* Up = PlacedRope(FRotator(16384, 0, 0));
  Up->mRopeLength = 100.f;
  EXPECT_EQ(Check(Up), std::vector<std::string>{"0 GSOConfigDataRopeInstance: Rope anchor angle is bad, X axis should be in horizontal plane"});

  UGSOConfigDataRopeInstance* Elsewhere = PlacedRope(FRotator(), TEXT("Handle"));
  EXPECT_EQ(Check(Elsewhere), std::vector<std::string>{"1 GSOConfigDataRopeInstance: Rope spawn socket not found (RopeTop)"});

  // Uses the upright socket that failed above, so an empty result can only come from the cleared
  // flag.
  UGSOConfigDataRopeInstance* Unbuilt = PlacedRope(FRotator(16384, 0, 0));
  Unbuilt->GetOwnerSmartObject()->mSmartObjectFlags &= ~SOF_ConstructionValid;
  EXPECT_EQ(Check(Unbuilt), std::vector<std::string>{}) << "an object not built is not checked further";
}

}  // namespace
