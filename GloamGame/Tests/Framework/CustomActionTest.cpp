// Custom actions on a pawn whose mesh has a set of timed animations.
#include "GloamCustomAction.h"
#include "GloamPawn.h"
#include "GloamSeqAct_PlayCustomAction.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnAnimSequence.h"
#include "UnArchiveMemory.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

class CustomActionTest : public testing::Test {
protected:
  FTestLevelBuilder Level;
  AGloamPawn* Pawn = nullptr;
  USkeletalMeshComponent* Mesh = nullptr;

  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    // No controller: the mover leaves the pawn where the action puts it.
    Pawn = Cast<AGloamPawn>(Level.SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 50.f, NAME_None,
                                            AGloamPawn::StaticClass()));
    ASSERT_TRUE(Pawn);
    Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
    UAnimSet* Set = ConstructObject<UAnimSet>(Level.GetPackage());
    AddSequence(Set, TEXT("Wave"), 1.5f);
    AddSequence(Set, TEXT("Kneel"), 1.f);
    AddSequence(Set, TEXT("Loop"), 0.5f);
    Mesh->AnimSets.AddItem(Set);
    Pawn->AttachComponent(Mesh);
    Pawn->Mesh = Mesh;
  }

  // Only the length is filled in, because the tests look at when an animation ends and not at any
  // pose.
  static void AddSequence(UAnimSet* Set, const TCHAR* Name, FLOAT Length) {
    Set->AddSequence(FName(Name))->SequenceLength = Length;
  }

  // Builds an action that is ready to start but not started. SetOwner is part of that: an action
  // without an owner refuses to start even though the pawn is its outer, as the last case of
  // AnActionWithoutAnAnimationThePawnHasDoesNotStart shows.
  UGloamCustomAction* MakeAction(std::initializer_list<FCustomActionAnim> Anims) {
    UGloamCustomAction* Action = ConstructObject<UGloamCustomAction>(Pawn);
    for (const FCustomActionAnim& Anim : Anims) Action->Anims.AddItem(Anim);
    Action->SetOwner(Pawn);
    return Action;
  }

  // Cut is stored in Value3, which shortens the glide towards a target: Wave with a cut of 0.5
  // glides for 1.5 - 0.5 = 1 s. The defaults give a plain full-body entry of weight 1.
  static FCustomActionAnim Anim(const TCHAR* Name, BYTE Node = CANODE_FullBody, INT Weight = 1, DWORD Flags = 0,
                                FLOAT Cut = 0.f) {
    FCustomActionAnim Result;
    Result.AnimName = FName(Name);
    Result.Node = Node;
    Result.Weight = Weight;
    Result.AnimFlags = Flags;
    Result.Value3 = Cut;
    return Result;
  }
};

TEST_F(CustomActionTest, ASeededWeightedPickChoosesByWeightAndRepeatsWithItsSeed) {
  UGloamCustomAction* Action =
      MakeAction({Anim(TEXT("Wave"), CANODE_FullBody, 1), Anim(TEXT("Kneel"), CANODE_FullBody, 3)});
  // Seeding inside the lambda restarts the random sequence for each series, so two calls with the
  // same seed can be compared pick by pick.
  auto Picks = [Action](INT Seed) {
    appSrand(Seed);
    std::vector<INT> Result;
    for (INT i = 0; i < 4000; ++i) Result.push_back(Action->PickWeighted());
    return Result;
  };
  const std::vector<INT> First = Picks(1234);
  EXPECT_EQ(First, Picks(1234));
  // Entry 1 has weight 3 out of 1 + 3, so its share should be 0.75. Over 4000 picks the standard
  // deviation of that share is about 0.007, so the tolerance of 0.03 leaves more than four of
  // them.
  const FLOAT Second = (FLOAT)std::count(First.begin(), First.end(), 1) / (FLOAT)First.size();
  EXPECT_NEAR(Second, 0.75f, 0.03f);
  // An index other than 0 or 1 would make the two counts add up to less than 4000.
  EXPECT_EQ(std::count(First.begin(), First.end(), 0) + std::count(First.begin(), First.end(), 1), 4000);

  // With one entry the answer is its index, 0, whatever its weight.
  UGloamCustomAction* Single = MakeAction({Anim(TEXT("Wave"), CANODE_FullBody, 5)});
  EXPECT_EQ(Single->PickWeighted(), 0);
}

TEST_F(CustomActionTest, AnActionEndsWithItsFirstAnimationOrItsDurationAndTellsThePawn) {
  // Quarter seconds add up exactly.
  constexpr FLOAT Quarter = 0.25f;
  // A duration of 0 leaves the end to the animations: the kneel's 1 s is 4 ticks of 0.25 s. With a
  // duration of 2 s the action is still current after the eighth tick, which reaches 2 s exactly,
  // and ends in the ninth.
  struct FCase {
    const char* Name;
    FLOAT Duration;
    INT FramesToEnd;
  } const Cases[] = {{"until the kneel ends", 0.f, 4}, {"two seconds of a loop", 2.f, 9}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Wave comes first in the list but runs longer than Kneel, so an end after 4 ticks shows that
    // the animation that finishes first decides, not the first entry. The loop cannot end by
    // itself and leaves the end to the duration.
    UGloamCustomAction* Action = Case.Duration == 0.f
                                     ? MakeAction({Anim(TEXT("Wave")), Anim(TEXT("Kneel"), CANODE_UpperBody)})
                                     : MakeAction({Anim(TEXT("Loop"), CANODE_FullBody, 1, CUSTOMANIM_Loop)});
    Action->Duration = Case.Duration;
    ASSERT_TRUE(Pawn->PlayCustomAction(Action));
    INT Frames = 0;
    // The limit of 100 frames turns an action that never ends into a failed count instead of a
    // hang.
    while (Pawn->mCurrentCustomAction == Action && Frames < 100) {
      Level.Tick(Quarter, 1);
      ++Frames;
    }
    EXPECT_EQ(Frames, Case.FramesToEnd);
    // When the kneel ends after 1 s, Wave still has 0.5 s to run, so it can only be gone because
    // the action stopped it. The loop case never plays Wave and passes here in any event.
    EXPECT_FALSE(Pawn->GetPlayingCustomAnim(CANODE_FullBody, FName(TEXT("Wave")))) << "its animations stop with it";
  }
}

TEST_F(CustomActionTest, AGlideClosesItsShareOfTheOffsetEachTickAndEndsOnTheTarget) {
  UGloamCustomAction* Action = MakeAction({Anim(TEXT("Wave"), CANODE_FullBody, 1, 0, 0.5f)});
  const FVector Start = Pawn->Location;
  const FVector Target = Start + FVector(100.f, 0.f, 0.f);
  // A full turn is 65536 rotation units, so 16384 is a quarter turn.
  Action->SetTargetTransform(Target, FRotator(0, 16384, 0));
  // Setting a target also sets the move flag; the test never sets it by hand.
  EXPECT_TRUE(Action->Flags & CUSTOMACTION_MoveToTarget);
  ASSERT_EQ(Pawn->Physics, PHYS_None);
  ASSERT_TRUE(Pawn->PlayCustomAction(Action));
  // The glide lasts the animation less its cut: 1 s, so each tick closes a tenth of what is left.
  Level.Tick(Frame10Hz, 1);
  EXPECT_NEAR(Pawn->Location.X, Start.X + 10.f, 1e-3f);
  Level.Tick(Frame10Hz, 1);
  // The first tick covers 10 of the 100 units and the second a tenth of the remaining 90, which
  // makes 19. A glide at constant speed would be at 20 here.
  EXPECT_NEAR(Pawn->Location.X, Start.X + 19.f, 1e-3f);
  // Yaw closes by the same share as the position. Rotators hold whole units, so each tick can drop
  // a fraction, and the tolerance of 3 allows for that.
  EXPECT_NEAR(Pawn->Rotation.Yaw, 16384 * 0.19f, 3.f);
  // Twenty more ticks carry the action past the 1.5 s of Wave. Closing a tenth per tick never
  // arrives by itself (after ten ticks about 35 of the 100 units would be left), so the exact
  // comparisons below hold only if the end puts the pawn on the target outright.
  Level.Tick(Frame10Hz, 20);
  EXPECT_EQ(Pawn->mCurrentCustomAction, nullptr);
  EXPECT_EQ(Pawn->Location, Target);
  EXPECT_EQ(Pawn->Rotation, FRotator(0, 16384, 0));
}

TEST_F(CustomActionTest, PhysicsFootIKRootMotionAndThePawnValueAreRestoredAtTheEnd) {
  Mesh->RootMotionMode = RMM_Velocity;
  Mesh->RootMotionRotationMode = RMRM_Ignore;
  Pawn->SetPhysics(PHYS_Walking);
  // CUSTOMACTION_KeepPhysics means two things: as Physics it leaves the pawn's mode alone, as
  // EndPhysics it goes back to the mode from before the action. Any other EndPhysics is set as
  // given, which is why the last case ends falling and not walking.
  struct FCase {
    const char* Name;
    BYTE Physics, EndPhysics;
    EPhysics During, After;
  } const Cases[] = {
      {"physics left alone", CUSTOMACTION_KeepPhysics, CUSTOMACTION_KeepPhysics, PHYS_Walking, PHYS_Walking},
      {"flying, then back", PHYS_Flying, CUSTOMACTION_KeepPhysics, PHYS_Flying, PHYS_Walking},
      {"flying, then falling", PHYS_Flying, PHYS_Falling, PHYS_Flying, PHYS_Falling},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The last case leaves the pawn falling, so each case sets its own starting mode instead of
    // relying on the one before.
    Pawn->SetPhysics(PHYS_Walking);
    UGloamCustomAction* Action = MakeAction({Anim(TEXT("Kneel"))});
    Action->Physics = Case.Physics;
    Action->EndPhysics = Case.EndPhysics;
    Action->Flags = CUSTOMACTION_NoFootIK | CUSTOMACTION_PawnOptionOff;
    Action->PawnValue = 7;
    ASSERT_TRUE(Pawn->PlayCustomAction(Action));
    // Starts at -1, which is neither of the expected values, so a lookup that leaves it unwritten
    // cannot pass as 0 or 1.
    FLOAT FootIK = -1.f;
    EXPECT_EQ(Pawn->Physics, Case.During);
    EXPECT_TRUE(Mesh->GetAnimVariable(FName(TEXT("FootIKActivation")), FootIK) && FootIK == 0.f);
    EXPECT_EQ(Mesh->RootMotionMode, RMM_Ignore) << "a one-off plays without root motion";
    EXPECT_FALSE(Pawn->mbCustomActionOption);
    EXPECT_EQ(Pawn->mCustomActionValue, 7);
    // Stopped before any tick, so the checks below show that Stop alone restores everything,
    // without the animation having to run out.
    Action->Stop();
    EXPECT_EQ(Pawn->Physics, Case.After);
    EXPECT_TRUE(Mesh->GetAnimVariable(FName(TEXT("FootIKActivation")), FootIK) && FootIK == 1.f);
    EXPECT_EQ(Mesh->RootMotionMode, RMM_Velocity);
    EXPECT_TRUE(Pawn->mbCustomActionOption);
    // The pawn value drops to 0 when the action stops; 7 was there only while it ran.
    EXPECT_EQ(Pawn->mCustomActionValue, 0);
    EXPECT_EQ(Pawn->mCurrentCustomAction, nullptr);
  }
}

TEST_F(CustomActionTest, AnActionWithoutAnAnimationThePawnHasDoesNotStart) {
  // -1 names no particular entry and leaves the choice to the action, while a number such as the 3
  // below asks for that entry.
  EXPECT_FALSE(MakeAction({Anim(TEXT("Missing"))})->Start(-1));
  EXPECT_FALSE(MakeAction({})->Start(-1));
  UGloamCustomAction* Random = MakeAction({Anim(TEXT("Wave"))});
  Random->PlayMode = CUSTOMACTION_ModeRandom;
  EXPECT_FALSE(Random->Start(3)) << "no entry 3";
  // Built by hand because MakeAction would give it an owner. Wave exists on the pawn, so the
  // missing owner is the only reason left to refuse.
  UGloamCustomAction* Ownerless = ConstructObject<UGloamCustomAction>(Pawn);
  Ownerless->Anims.AddItem(Anim(TEXT("Wave")));
  EXPECT_FALSE(Ownerless->Start(-1));
}

// Names go through as text, as a package's name table would carry them.
class FNameTextWriter : public FMemoryWriter {
public:
  using FMemoryWriter::FMemoryWriter;
  using FArchive::operator<<;
  // Declaring this overload hides the other stream operators of the base class, which is why the
  // using declaration brings them back. Each name becomes exactly one string in the stream.
  FArchive& operator<<(FName& Name) override {
    FString Text = Name.ToString();
    return *this << Text;
  }
};

// Counterpart of FNameTextWriter. It has to take exactly one string per name, or each field after
// the first name would be read from the wrong place.
class FNameTextReader : public FMemoryReader {
public:
  using FMemoryReader::FMemoryReader;
  using FArchive::operator<<;
  FArchive& operator<<(FName& Name) override {
    FString Text;
    *this << Text;
    // The name is made anew from its text, so nothing in the bytes depends on an index into the
    // running name table.
    Name = FName(*Text);
    return *this;
  }
};

TEST_F(CustomActionTest, OldDataPlaysOneRandomEntryWithEvenWeights) {
  UGloamCustomAction* Action =
      MakeAction({Anim(TEXT("Wave"), CANODE_FullBody, 9), Anim(TEXT("Kneel"), CANODE_UpperBody, 3)});
  Action->PlayMode = CUSTOMACTION_ModeRandomOld;
  TArray<BYTE> Bytes;
  {
    FNameTextWriter Writer(Bytes);
    Action->Serialize(Writer);
  }
  // Data from before version 32 loads with weight 1 for each entry, so 9 and 3 become 1 and 1;
  // version 32 keeps the stored weights.
  struct FCase {
    INT Version;
    INT Weights[2];
  } const Cases[] = {{31, {1, 1}}, {32, {9, 3}}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Version);
    UGloamCustomAction* Loaded = ConstructObject<UGloamCustomAction>(Pawn);
    FNameTextReader Reader(Bytes);
    // Both cases read the same bytes, so the version is the only thing that can make the loaded
    // weights differ. It has to be set before Serialize for the load to see it.
    Reader.SetLicenseeVer(Case.Version);
    Loaded->Serialize(Reader);
    Loaded->PostLoad();
    ASSERT_EQ(Loaded->Anims.Num(), 2);
    EXPECT_EQ(Loaded->Anims[0].Weight, Case.Weights[0]);
    EXPECT_EQ(Loaded->Anims[1].Weight, Case.Weights[1]);
    // The old random mode is turned into the current one for both versions, unlike the weights.
    EXPECT_EQ(Loaded->PlayMode, CUSTOMACTION_ModeRandom);
    Loaded->SetOwner(Pawn);
    ASSERT_TRUE(Loaded->Start(-1));
    // The two entries sit on different nodes, so each can be looked up by itself. Both values are
    // 0 or 1, so their being unequal means that exactly one entry plays.
    const UBOOL bWave = Pawn->GetPlayingCustomAnim(CANODE_FullBody, FName(TEXT("Wave"))) != nullptr;
    const UBOOL bKneel = Pawn->GetPlayingCustomAnim(CANODE_UpperBody, FName(TEXT("Kneel"))) != nullptr;
    EXPECT_NE(bWave, bKneel) << "one entry plays";
    // Without this the entry picked in the first case would still be playing in the second, and
    // both lookups could succeed.
    Loaded->Stop();
  }
}

// The level action on a pawn whose full-body and upper-body nodes have keys: each frame the level
// ticks, then the action updates, as the level script runs it.
class PlayCustomActionTest : public CustomActionTest {
protected:
  UGloamSeqAct_PlayCustomAction* Play = nullptr;
  // A set the mesh does not have by itself. Bow exists only here, so it can play only while the
  // level action lends the set to the pawn.
  UAnimSet* Lent = nullptr;

  void SetUp() override {
    CustomActionTest::SetUp();
    // Keys belong to nodes by position, so their order matters: full body, overlay, upper body. An
    // empty key fills the place of a node that has none.
    Pawn->mCustomAnimNodeKeys.AddItem(FName(TEXT("//CustomFullBody")));
    Pawn->mCustomAnimNodeKeys.AddItem(FName(TEXT("//CustomOverlay")));
    Pawn->mCustomAnimNodeKeys.AddItem(FName(TEXT("//CustomUpperBody")));
    // At ten frames a second, 0.2 s is two ticks for each blend; the frame counts in the tests
    // rest on this.
    Pawn->SetCustomAnimBlendTimes(0.2f, 0.2f);
    Play = ConstructObject<UGloamSeqAct_PlayCustomAction>(Level.GetPackage());
    Play->mCustomActionTemplate = ConstructObject<UGloamCustomAction>(Level.GetPackage());
    Play->mPawn = Pawn;
    Lent = ConstructObject<UAnimSet>(Level.GetPackage());
    AddSequence(Lent, TEXT("Bow"), 1.f);
    Play->mAnimSets.AddItem(Lent);
  }

  // Adds one entry to the template and gives the start input for a single update. The entry stays
  // in the template, so a test that starts twice empties the list in between. A failed ASSERT here
  // leaves only this helper, and the calling test goes on.
  void Start(FName _Anim, BYTE _Node, DWORD _Flags = 0) {
    Play->mCustomActionTemplate->Anims.AddItem(Anim(*_Anim.ToString(), _Node, 1, _Flags));
    Play->Activated();
    Play->InputLinks(0).bHasImpulse = 1;
    ASSERT_FALSE(Play->UpdateOp(Frame10Hz));
    Play->InputLinks(0).bHasImpulse = 0;
  }

  // One frame; TRUE when the action finished in it.
  UBOOL Step() {
    // The level goes first so that the update sees the pawn's state and slot weights of the same
    // frame.
    Level.Tick(Frame10Hz, 1);
    return Play->UpdateOp(Frame10Hz);
  }

  // Gives -1 when nothing is published under the key, to keep that apart from a slot that is
  // published with weight 0.
  FLOAT Weight(const TCHAR* _Key) {
    FLOAT Value = -1.f;
    return Pawn->GetPublishedNodeWeight(FName(_Key), Value) ? Value : -1.f;
  }
};

TEST_F(PlayCustomActionTest, FinishesOnlyOnceTheActionEndedAndItsSlotWeighsExactlyZero) {
  // "Bow" is only in the lent set: the pawn plays it while the action holds the set.
  Start(FName(TEXT("Bow")), CANODE_UpperBody);
  EXPECT_TRUE(Play->OutputLinks(0).bHasImpulse);
  ASSERT_TRUE(Pawn->mCurrentCustomAction);
  EXPECT_EQ(Pawn->mCurrentCustomAction, Play->mCustomAction);
  EXPECT_TRUE(Mesh->AnimSets.ContainsItem(Lent));
  EXPECT_EQ(Weight(TEXT("//CustomUpperBody")), 0.f) << "published as it starts, not blended in yet";

  INT Frames = 0, EndedAt = -1;
  UBOOL bFinished = FALSE;
  while (!bFinished && Frames < 40) {
    bFinished = Step();
    ++Frames;
    // Notes the first frame in which the pawn has no current action; later frames leave it alone.
    if (EndedAt < 0 && !Pawn->mCurrentCustomAction) EndedAt = Frames;
    if (!bFinished) { EXPECT_FALSE(Play->OutputLinks(1).bHasImpulse); }
  }
  ASSERT_TRUE(bFinished);
  ASSERT_GT(EndedAt, 0);
  EXPECT_GE(EndedAt, 10) << "the bow lasts a second";
  // The blend-out takes two ticks: the one in which the action ends and the one after it. The
  // level action finishes in that second tick, when the weight reaches 0.
  EXPECT_EQ(Frames, EndedAt + 1) << "the end, then the 0.2 s blend-out";
  EXPECT_EQ(Weight(TEXT("//CustomUpperBody")), 0.f);
  EXPECT_TRUE(Play->OutputLinks(1).bHasImpulse);

  // Finishing does not tidy up; deactivating does. It takes the lent set off the mesh, resets the
  // handle to -1 and removes the listener from the pawn.
  Play->DeActivated();
  EXPECT_FALSE(Mesh->AnimSets.ContainsItem(Lent));
  EXPECT_EQ(Play->mAnimSetsHandle, -1);
  EXPECT_EQ(Play->mListener, nullptr);
  EXPECT_EQ(Pawn->mCustomActionListeners.Num(), 0);
  EXPECT_EQ(Play->mCustomAction, nullptr);
}

TEST_F(PlayCustomActionTest, TheStopInputStopsThePawnsActionAndTheLevelActionWaitsForTheBlendOut) {
  Start(FName(TEXT("Loop")), CANODE_FullBody, CUSTOMANIM_Loop);
  // Twenty ticks are 2 s, four times the length of Loop, and long enough for the blend-in to reach
  // full weight.
  for (INT i = 0; i < 20; ++i) ASSERT_FALSE(Step()) << "a loop never ends by itself";
  EXPECT_EQ(Weight(TEXT("//CustomFullBody")), 1.f);
  Play->InputLinks(1).bHasImpulse = 1;
  // No level tick has passed since the stop, so the weight had no time to fall. The two steps
  // below supply the 0.2 s of the blend-out.
  EXPECT_FALSE(Play->UpdateOp(Frame10Hz)) << "ended, but still weighs 1";
  Play->InputLinks(1).bHasImpulse = 0;
  EXPECT_EQ(Pawn->mCurrentCustomAction, nullptr);
  EXPECT_FALSE(Step());
  EXPECT_TRUE(Step());
}

TEST_F(PlayCustomActionTest, ASlotWithoutAKeyOrPastTheWatchedNodesNeverFinishesIt) {
  // Keys for every node but arms, head and face; the props node is past the watched ones, so its
  // action ends by its duration.
  for (const TCHAR* Key : {TEXT(""), TEXT(""), TEXT(""), TEXT("//CustomProps")}) Pawn->mCustomAnimNodeKeys.AddItem(FName(Key));
  struct FCase {
    const TCHAR* Name;
    BYTE Node;
  } const Cases[] = {{TEXT("props"), CANODE_Props}, {TEXT("head"), CANODE_Head}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Start adds an entry each time, so without this the second case would hold two kneels.
    Play->mCustomActionTemplate->Anims.Empty();
    Play->mCustomActionTemplate->Duration = 1.2f;
    Start(FName(TEXT("Kneel")), Case.Node);
    UBOOL bFinished = FALSE;
    // Twenty steps are 2 s, enough for the 1.2 s duration and the 0.2 s blend-out, so an update
    // that is still unfinished is waiting for something that does not come.
    for (INT i = 0; i < 20 && !bFinished; ++i) bFinished = Step();
    EXPECT_EQ(Pawn->mCurrentCustomAction, nullptr) << "the action has ended";
    // The level action has noticed the end, so what keeps it from finishing is the weight of the
    // slot.
    EXPECT_TRUE(Play->bCustomActionEnded);
    EXPECT_FALSE(bFinished);
    Play->DeActivated();
  }
  EXPECT_EQ(Weight(TEXT("//CustomProps")), 0.f) << "the props slot did publish";
}

TEST_F(PlayCustomActionTest, WithoutAPawnItEndsAtOnceFiringNothing) {
  // The template has a playable entry, so the missing pawn alone decides the outcome: the update
  // reports itself finished at once.
  Play->mPawn = nullptr;
  Play->mCustomActionTemplate->Anims.AddItem(Anim(TEXT("Kneel")));
  Play->Activated();
  Play->InputLinks(0).bHasImpulse = 1;
  EXPECT_TRUE(Play->UpdateOp(Frame10Hz));
  EXPECT_FALSE(Play->OutputLinks(0).bHasImpulse);
  EXPECT_FALSE(Play->OutputLinks(1).bHasImpulse);
  EXPECT_EQ(Pawn->mCurrentCustomAction, nullptr);
  EXPECT_EQ(Play->mListener, nullptr);
  Play->DeActivated();
}

}  // namespace
