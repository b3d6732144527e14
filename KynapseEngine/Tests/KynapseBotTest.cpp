/*
 * Exercises the bridge between engine pawns and the navigation kit: bot handles, body handles and
 * teams are attached to actors of a test level, and the kit objects that come of it are read back.
 * Attaching a handle is the step that builds its kit object, so the tests set up the pawn, the
 * setting and the handle's fields first and attach last. Positions, sizes and speeds cross into
 * the kit at a factor of 0.01, and the second axis changes sign, so a pawn at 300, 200, 100 is
 * expected at 3, -2, 1.
 */
#include <cmath>

#include "KynapseNavigationFixture.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"

// Told of initialised bots.
class UKynapseBotTestListener : public UObject, public IKynapseBotCreatedListener {
  DECLARE_CLASS(UKynapseBotTestListener, UObject, 0, KynapseBotTest)

public:
  // Repeats are kept, so a test can tell from the count that a bot was announced exactly once.
  void OnKynapseBotCreated(KynapseBot* _Bot) override { Created.AddItem(_Bot); }
  // Borrowed pointers: the listener neither deletes a bot nor hears of its end, so an entry is
  // good only while the handle still has that bot.
  NOT_REFLECTED TArray<KynapseBot*> Created;
};
IMPLEMENT_CLASS(UKynapseBotTestListener) { IMPLEMENTS(IKynapseBotCreatedListener); }

namespace {

// The game's avoid-sphere constraint stands in the kit's registry in a run; here a plain one does.
class FTestAvoidSphere : public KynapseAvoidSphereConstraint {};
// Makes a new object at each call and keeps no pointer to it, so the caller is left to own the
// result.
Ky::Object* MakeTestAvoidSphere() { return new FTestAvoidSphere(); }
// Constructed at namespace scope, so the class is registered during static initialisation, ahead
// of the tests. The string is the key of the entry and has to match the name the bots ask for.
const Ky::ClassRegistration TestAvoidSphereRegistration(Ky::ClassKind::Constraint, "GloamPlayerConstraint_AvoidSphere",
                                                        &MakeTestAvoidSphere);

// Gives -1 both for a bot without the constraint and for a constraint of another type, since the
// cast yields null in either case. A comparison with the expected radius then fails instead of
// following a null pointer.
FLOAT AvoidRadiusOf(const KynapseBot& _Bot) {
  const auto* AvoidSphere = dynamic_cast<const KynapseAvoidSphereConstraint*>(_Bot.AvoidSphereConstraint);
  return AvoidSphere ? AvoidSphere->AvoidRadius : -1.f;
}

class KynapseBotTest : public KynapseNavigationFixture {
protected:
  void SetUp() override {
    // This runs before each test while the package registry lasts for the process, so the
    // listener's class is registered by the first test and skipped by the later ones.
    if (!UObject::IsNativePackageRegistered(TEXT("KynapseBotTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("KynapseBotTest"),
                                           [](FNativePackageContents& P) { P.Class<UKynapseBotTestListener>(); });
    }
    KynapseNavigationFixture::SetUp();
  }
};

// A new bot counts as following, so the first FALSE already is a change and asks for a stop and a
// cleared path. The repeated FALSE and TRUE add nothing: four calls leave three requests, in the
// order in which they were made.
TEST_F(KynapseBotTest, PathFollowingRequestsOnlyOnAChange) {
  KynapseBot Bot;
  Bot.SetPathFollowing(FALSE);
  Bot.SetPathFollowing(FALSE);
  EXPECT_EQ(Bot.GetPathFollowingRequests(), (std::vector<int>{Ky::PathFollowingStop, Ky::PathFollowingClearPath}));
  Bot.SetPathFollowing(TRUE);
  Bot.SetPathFollowing(TRUE);
  EXPECT_EQ(Bot.GetPathFollowingRequests(),
            (std::vector<int>{Ky::PathFollowingStop, Ky::PathFollowingClearPath, Ky::PathFollowingStart}));
  EXPECT_TRUE(Bot.bPathFollowing);
}

TEST_F(KynapseBotTest, ABotOfAFamilyWithoutDatabaseIsRefusedAndDestroyed) {
  APawn* Pawn = SpawnPawn(FVector(0, 0, 100), TEXT("Lost"));
  UKynapsePathdataFamily* Elsewhere = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("Sewers")));
  // The kit's own answer, and what the handle makes of it.
  KynapseBot Bot;
  // The bot data is supplied, so that the family without a database is what the kit has to refuse.
  Bot.PathdataFamily = Elsewhere;
  Bot.BotData = BotData;
  EXPECT_EQ(Bot.Initialize(*KitWorld(), "Lost", static_cast<UObject*>(Pawn)), Ky::ErrorMissingData);
  EXPECT_EQ(Bot.GetWorld(), nullptr);

  UKynapseBotHandle* Handle = AddBotHandle(Pawn, MakeSetting(), nullptr, Elsewhere);
  // After a refusal the handle looks as if it had never made a bot: no pointer, the flag off, and
  // nothing left under the name in the kit world.
  EXPECT_EQ(Handle->GetBot(), nullptr);
  EXPECT_FALSE(Handle->bBotCreated);
  EXPECT_EQ(KitWorld()->FindBot("Lost"), nullptr);
}

TEST_F(KynapseBotTest, ABotJoinsUnderItsOwnersNameSizedFromItsCylinder) {
  APawn* Pawn = SpawnPawn(FVector(100, 200, 100), TEXT("Walker"), 30.f, 80.f);
  UKynapseBotHandle* Handle = AddBotHandle(Pawn, MakeSetting());
  KynapseBot* Bot = Handle->GetBot();
  ASSERT_NE(Bot, nullptr);
  EXPECT_TRUE(Handle->bBotCreated);
  EXPECT_EQ(KitWorld()->FindBot("Walker"), Bot);
  EXPECT_EQ(Bot->Pawn, Pawn);
  EXPECT_EQ(Bot->PathdataFamily, Family);
  // Width and depth are the cylinder's diameter, 2 * 30 * 0.01 = 0.6, and the height is twice the
  // half-height, 2 * 80 * 0.01 = 1.6. A body handle uses a larger width factor for the same
  // radius, so the two sizings are not interchangeable.
  EXPECT_FLOAT_EQ(Bot->GetBody().Width, 0.6f);
  EXPECT_FLOAT_EQ(Bot->GetBody().Depth, 0.6f);
  EXPECT_FLOAT_EQ(Bot->GetBody().Height, 1.6f);
  ASSERT_NE(Bot->GetBrain(), nullptr);
  EXPECT_FLOAT_EQ(Bot->GetBrain()->GetMaxSpeed(), Pawn->GetMaxSpeed() * 0.01f);
  EXPECT_EQ(Bot->GetBody().GetActiveInputCount(), 5);
  EXPECT_EQ(Bot->GetBody().GetActiveOutputCount(), 6);
  // The setting's goto, so the velocity-obstacle accessor finds it.
  EXPECT_NE(Bot->GetVelocityObstaclesGoto(), nullptr);
  // The radius changes during initialisation: a bot that was merely constructed still has the
  // initial one.
  EXPECT_FLOAT_EQ(AvoidRadiusOf(*Bot), KynapseBot::PlayerAvoidRadius);
  EXPECT_FLOAT_EQ(AvoidRadiusOf(KynapseBot()), KynapseBot::InitialAvoidRadius);
}

TEST_F(KynapseBotTest, AHandleJoinsTheNavigationOfTheWorldItIsAttachedIn) {
  // A map's placed pawns attach before their world is the engine's current one.
  APawn* Pawn = SpawnPawn(FVector(0, 0, 100), TEXT("Placed"));
  UWorld* const Current = GWorld;
  // Until the pointer is put back, a lookup through the global would find no world, so both
  // handles have to reach the navigation through the actor that they are attached to.
  GWorld = nullptr;
  UKynapseModifierSetting* Setting = MakeSetting();
  Setting->Goto = ConstructObject<UKynapseModifierGoto_GapDynamicAvoidance>(Setting);
  // Activated ahead of the attach, which builds the bot and its modifiers; gap avoidance looks for
  // the service at that point.
  KitWorld()->ActivateService(Ky::ServiceKind::Gap);
  UKynapseBotHandle* Handle = AddBotHandle(Pawn, Setting);
  UKynapseBodyHandle* BodyHandle = ConstructObject<UKynapseBodyHandle>(Pawn);
  Pawn->AttachComponent(BodyHandle);
  // Put back before the first ASSERT, because a failed one returns at once and would leave the
  // later tests without a current world.
  GWorld = Current;
  ASSERT_NE(Handle->GetBot(), nullptr);
  EXPECT_EQ(Handle->GetBot()->GetWorld(), KitWorld());
  // The setting's gap avoidance found the bot's world's service.
  EXPECT_EQ(Handle->GetBot()->GetBrain()->GetModifier(Ky::ModifierRole::SelectPathNodeCandidate)->GetClass(),
            NoPathNodeUpdateForDummiesModifier::StaticClass());
  ASSERT_NE(BodyHandle->GetBody(), nullptr);
  EXPECT_EQ(BodyHandle->GetBody()->GetWorld(), KitWorld());
}

TEST_F(KynapseBotTest, AListenedBotWaitsForPlayAndIsAnnounced) {
  UKynapseBotTestListener* Listener = ConstructObject<UKynapseBotTestListener>(Level.GetPackage());
  APawn* Pawn = SpawnPawn(FVector(0, 0, 100), TEXT("Late"));
  UKynapseBotHandle* Handle = AddBotHandle(Pawn, MakeSetting(), Listener);
  ASSERT_NE(Handle->GetBot(), nullptr);
  // With a listener the attach makes the bot but leaves it outside the kit world; without one it
  // joins during the attach. A bot pointer alone therefore doesn't mean that the bot is
  // initialised.
  EXPECT_EQ(Handle->GetBot()->GetWorld(), nullptr);
  // The pawn plays already (spawned): the handle added later hears its play-start step itself.
  Handle->BeginPlay();
  EXPECT_EQ(Handle->GetBot()->GetWorld(), KitWorld());
  ASSERT_EQ(Listener->Created.Num(), 1);
  EXPECT_EQ(Listener->Created[0], Handle->GetBot());
}

TEST_F(KynapseBotTest, ADummyBotIsNamedApartAndStaysPut) {
  APawn* Pawn = SpawnPawn(FVector(0, 0, 100), TEXT("Guard"));
  UKynapseBotHandle* Handle = AddBotHandle(Pawn, MakeSetting(), nullptr, nullptr, TRUE);
  KynapseBot* Bot = Handle->GetBot();
  ASSERT_NE(Bot, nullptr);
  EXPECT_EQ(Bot->GetName(), "Guard_dummy");
  EXPECT_TRUE(Bot->bDummy);
  // A copy, not a reference, so that it still holds the old position after the sync.
  const Ky::Vec3 Before = Bot->GetBody().Position;
  Pawn->Location = FVector(500, 500, 100);
  Bot->SyncWithPawn();
  EXPECT_EQ(Bot->GetBody().Position, Before);
  // A dummy has no path node to update to; a follower selects as the kit does.
  Ky::Modifier* Candidate = Bot->GetBrain()->GetModifier(Ky::ModifierRole::SelectPathNodeCandidate);
  ASSERT_NE(Candidate, nullptr);
  EXPECT_EQ(Candidate->GetClass(), NoPathNodeUpdateForDummiesModifier::StaticClass());
  Ky::Path Path;
  // Three nodes, asked from the first one: there are nodes ahead to choose from, so the refusal
  // comes from the bot being a dummy and not from the path having ended.
  Path.Nodes = {Ky::Vec3(0, 0, 0), Ky::Vec3(1, 0, 0), Ky::Vec3(2, 0, 0)};
  int Node = -1;
  EXPECT_FALSE(static_cast<NoPathNodeUpdateForDummiesModifier*>(Candidate)->SelectCandidate(*Bot, Path, 0, Node));
  // The dummy is usable only for a game pawn, which a plain pawn is not.
  EXPECT_FALSE(Bot->IsUsable());
  Handle->SetHandleDummy(FALSE);
  EXPECT_FALSE(Bot->bDummy);
  EXPECT_TRUE(Bot->IsUsable());
}

TEST_F(KynapseBotTest, SyncTakesThePawnsPoseSpeedAndLimit) {
  APawn* Pawn = SpawnPawn(FVector(0, 0, 100), TEXT("Runner"));
  KynapseBot* Bot = AddBotHandle(Pawn, MakeSetting())->GetBot();
  ASSERT_NE(Bot, nullptr);
  Pawn->Location = FVector(300, 200, 100);
  Pawn->Velocity = FVector(0, 300, 0);
  Pawn->Rotation = FRotator(0, 0, 0);
  // The limit is set on the bot, and the sync hands it on to the body's input and the goto
  // modifier alike: 450 * 0.01 = 4.5.
  Bot->SetMaxSpeed(450.f);
  Bot->SyncWithPawn();
  const Ky::Body& Body = Bot->GetBody();
  EXPECT_EQ(Body.Position, Ky::Vec3(3.f, -2.f, 1.f));
  // The pose faces where it moves (the kit's mirrored second axis), the front input where it looks.
  EXPECT_NEAR(Body.Front.Y, -1.f, 1e-5f);
  // The look direction goes through the same scaling as a length, so the unit vector along X
  // arrives as 0.01 and not as 1.
  EXPECT_NEAR(Body.GetInput(Ky::BodyInput::Front)->Vector.X, 0.01f, 1e-7f);
  EXPECT_FLOAT_EQ(Body.GetInput(Ky::BodyInput::Speed)->Value, 3.f);
  EXPECT_FLOAT_EQ(Body.GetInput(Ky::BodyInput::MaxSpeed)->Value, 4.5f);
  EXPECT_FLOAT_EQ(Bot->GetBrain()->GetModifier<Ky::GotoModifier>(Ky::ModifierRole::Goto)->Speed, 4.5f);
}

TEST_F(KynapseBotTest, PlayerConstraintKindsAboveOneChangeNothing) {
  KynapseBot* Bot = AddBotHandle(SpawnPawn(FVector(0, 0, 100), TEXT("Picky")), MakeSetting())->GetBot();
  ASSERT_NE(Bot, nullptr);
  // Kind 0 picks the base constraint and kind 1 the avoid sphere. Kind 2 is ignored, so the brain
  // keeps the one it had.
  Bot->SelectPlayerConstraint(0);
  EXPECT_EQ(Bot->GetBrain()->GetPlayerConstraint(), Bot->BaseConstraint);
  Bot->SelectPlayerConstraint(2);
  EXPECT_EQ(Bot->GetBrain()->GetPlayerConstraint(), Bot->BaseConstraint);
  Bot->SelectPlayerConstraint(1);
  // Checked first, since two null pointers would also compare equal in the next line.
  ASSERT_NE(Bot->AvoidSphereConstraint, nullptr);
  EXPECT_EQ(Bot->GetBrain()->GetPlayerConstraint(), Bot->AvoidSphereConstraint);
}

TEST_F(KynapseBotTest, ReattachingKeepsTheBotDetachingDropsIt) {
  APawn* Pawn = SpawnPawn(FVector(0, 0, 100), TEXT("Stayer"));
  UKynapseBotHandle* Handle = AddBotHandle(Pawn, MakeSetting());
  KynapseBot* Bot = Handle->GetBot();
  ASSERT_NE(Bot, nullptr);
  // Reattaches the components while the pawn lives on. The same address afterwards shows that the
  // bot was kept and not made anew, so pointers held elsewhere stay good.
  Pawn->ForceUpdateComponents(FALSE);
  EXPECT_EQ(Handle->GetBot(), Bot);
  // This ends the bot, so the local pointer is not used again; the checks ask the handle and look
  // the name up in the kit world.
  Pawn->DetachComponent(Handle);
  EXPECT_EQ(Handle->GetBot(), nullptr);
  EXPECT_FALSE(Handle->bBotCreated);
  EXPECT_EQ(KitWorld()->FindBot("Stayer"), nullptr);
}

TEST_F(KynapseBotTest, HandleWithoutOwnerTouchesNoBot) {
  // Created without owner: flagged as created, with no bot that its dummy switches could reach.
  UKynapseBotHandle* Handle = ConstructObject<UKynapseBotHandle>(Level.GetPackage());
  // Set beforehand so that the later switch to FALSE is a real change, the path on which a missing
  // bot would be touched.
  Handle->bDummy = 1;
  Handle->CreateKynapseObject();
  // The flag tells that creation was run, not that there is a bot, so code that needs one has to
  // test the pointer as well.
  EXPECT_TRUE(Handle->bBotCreated);
  EXPECT_EQ(Handle->GetBot(), nullptr);
  Handle->SetHandleDummy(FALSE);
  EXPECT_FALSE(Handle->bDummy);
  EXPECT_EQ(Handle->GetBot(), nullptr);
  EXPECT_EQ(Handle->InitializeBot(), 0);
}

TEST_F(KynapseBotTest, BodiesAreSizedFromTheCylinderOrKeepTheKitsSizes) {
  // Cylinder sizes in engine units against the expected kit sizes. A radius of 30 gives 30 *
  // 2.828427 * 0.01, about 0.85. A zero radius or a negative half-height falls back to the kit's
  // default for that dimension alone; the other is still taken from the cylinder.
  struct FCase {
    FLOAT Radius, HalfHeight;
    FLOAT Width, Height;
  };
  const Ky::Body Defaults;
  const FCase Cases[] = {
      {30.f, 80.f, 30.f * 2.828427f * 0.01f, 1.6f},
      {0.f, 80.f, Defaults.Width, 1.6f},
      {30.f, -5.f, 30.f * 2.828427f * 0.01f, Defaults.Height},
  };
  INT Index = 0;
  for (const FCase& Case : Cases) {
    // The index moves on here, so the pawns are Body0 to Body2 while a failure in the first case
    // prints 1.
    APawn* Pawn = SpawnPawn(FVector(0, 0, 100), *FString::Printf(TEXT("Body%d"), Index++));
    // Changed between the spawn and the attach, because the body reads the cylinder when its
    // handle is attached.
    Pawn->CylinderComponent->CollisionRadius = Case.Radius;
    Pawn->CylinderComponent->CollisionHeight = Case.HalfHeight;
    UKynapseBodyHandle* Handle = ConstructObject<UKynapseBodyHandle>(Pawn);
    Pawn->AttachComponent(Handle);
    ASSERT_NE(Handle->GetBody(), nullptr) << Index;
    EXPECT_FLOAT_EQ(Handle->GetBody()->Width, Case.Width) << Index;
    EXPECT_FLOAT_EQ(Handle->GetBody()->Height, Case.Height) << Index;
    EXPECT_EQ(Handle->GetBody()->Handle, Handle);
  }
  // Not a pawn: no body.
  AActor* Crate = Level.SpawnStaticMeshBox(FBox(FVector(-10, -10, 0), FVector(10, 10, 20)));
  UKynapseBodyHandle* Handle = ConstructObject<UKynapseBodyHandle>(Crate);
  Crate->AttachComponent(Handle);
  EXPECT_EQ(Handle->GetBody(), nullptr);
}

TEST_F(KynapseBotTest, ABodyFacesItsVelocityElseItsRotation) {
  APawn* Pawn = SpawnPawn(FVector(0, 0, 100), TEXT("Pose"));
  UKynapseBodyHandle* Handle = ConstructObject<UKynapseBodyHandle>(Pawn);
  Pawn->AttachComponent(Handle);
  Ky::Body& Body = *Handle->GetBody();
  // A yaw of 16384 is a quarter turn of 65536 and points along +Y, which the mirrored axis turns
  // into -1. The tiny velocity along X counts as standing still, so the rotation decides.
  Pawn->Rotation = FRotator(0, 16384, 0);
  Pawn->Velocity = FVector(0.00005f, 0, 0);
  UpdateKitBodyPose(Body, Pawn);
  EXPECT_NEAR(Body.Front.Y, -1.f, 1e-4f);
  Pawn->Velocity = FVector(-200, 0, 0);
  UpdateKitBodyPose(Body, Pawn);
  EXPECT_NEAR(Body.Front.X, -1.f, 1e-4f);
  // Half a turn may come out as 180 or -180, which are the same heading, hence the absolute value.
  EXPECT_NEAR(std::fabs(Body.Angles.Z), 180.f, 1e-3f);
}

TEST_F(KynapseBotTest, TeamsGatherTheBodiesOfTheirMembers) {
  APawn* Bot = SpawnPawn(FVector(0, 0, 100), TEXT("Member1"));
  KynapseBot* Kit = AddBotHandle(Bot, MakeSetting())->GetBot();
  APawn* Plain = SpawnPawn(FVector(200, 0, 100), TEXT("Member2"));
  UKynapseBodyHandle* BodyHandle = ConstructObject<UKynapseBodyHandle>(Plain);
  Plain->AttachComponent(BodyHandle);
  AKynapseTeam* Team = Level.Spawn<AKynapseTeam>(FVector(0, 0, 0));
  Team->TeamComponent = ConstructObject<UKynapseTeamComponent>(Team, FName(TEXT("Squad")));
  // The team itself is listed as a member with neither a bot nor a body handle; it adds no body,
  // and the other two keep their order.
  Team->TeamComponent->Members = {Bot, Plain, Team};
  Team->AttachComponent(Team->TeamComponent);
  // The kit's team is made at play start, by which time both members have their bodies.
  Team->TeamComponent->BeginPlay();
  Ky::Team* KitTeam = Team->TeamComponent->mKynapseTeam;
  ASSERT_NE(KitTeam, nullptr);
  EXPECT_EQ(KitTeam->GetName(), "Squad");
  EXPECT_EQ(KitTeam->GetBodies(), (std::vector<Ky::Body*>{&Kit->GetBody(), BodyHandle->GetBody()}));
  // A bot whose handle names the team joins it once initialised.
  APawn* Recruit = SpawnPawn(FVector(-200, 0, 100), TEXT("Member3"));
  UKynapseBotHandle* RecruitHandle = ConstructObject<UKynapseBotHandle>(Recruit);
  RecruitHandle->PathdataFamily = Family;
  RecruitHandle->ModifierSetting = MakeSetting();
  RecruitHandle->BotData = BotData;
  // Has to be set before the attach, which initialises the bot and joins it to the team, so the
  // handle is put together by hand here.
  RecruitHandle->BotTeam = Team;
  Recruit->AttachComponent(RecruitHandle);
  ASSERT_NE(RecruitHandle->GetBot(), nullptr);
  EXPECT_EQ(KitTeam->GetBodies().back(), &RecruitHandle->GetBot()->GetBody());
  // Detaching takes the team out of the kit world, so the local team pointer is not to be used
  // past this line.
  Team->DetachComponent(Team->TeamComponent);
  EXPECT_EQ(Team->TeamComponent->mKynapseTeam, nullptr);
  EXPECT_TRUE(KitWorld()->GetTeams().empty());
}

}  // namespace
