// The sound, foot-on-floor, foley and attachment notifies: which firings play and are announced,
// where the announced sound is, the mirrored contact types, the level-scripted silence, the foley
// definition that gives a notify its sound, and what the attach and detach notifies hang on and
// take off the mesh.
#include "GloamAnimNotifyAttachments.h"
#include "GloamAnimNotifySounds.h"
#include "GloamAnimNotify_FootOnFloor.h"
#include "GloamAudioManager.h"
#include "GloamFoleyDefinition.h"
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_ToggleAnimSounds.h"
#include "GloamSoundManager.h"
#include "HitsTestSupport.h"
#include "UnClassBuilder.h"

#include "UnAkComponent.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

// Keeps each record it is handed, in the order of arrival, so that a test can count the
// announcements and read their fields. The fixture registers one with the sound manager, and the
// looping tests empty its list before each row.
class UNotifySoundListener : public UObject, public IGloamSoundListener {
  DECLARE_CLASS(UNotifySoundListener, UObject, 0, AnimSoundNotifiesTest)

public:
  NOT_REFLECTED TArray<SoundEventRecord> Records;
  void OnSoundEvent(SoundEventRecord _Record) override { Records.AddItem(_Record); }
};
IMPLEMENT_CLASS(UNotifySoundListener) { IMPLEMENTS(IGloamSoundListener); }

namespace {

using AK::Headless::ECallKind;

// A hero with a two-bone mesh, a sound event and its properties, for tests that call Notify
// directly with a hand-made record. No animation has to run: the record alone tells the notify
// which mesh fired, at which rate and between which times.
class AnimSoundNotifiesTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    // The package named in the listener's DECLARE_CLASS is registered here before the first
    // listener is constructed on the next line.
    UObject::StaticRegisterNativePackage(TEXT("AnimSoundNotifiesTest"),
                                         [](FNativePackageContents& P) { P.Class<UNotifySoundListener>(); });
    Listener = ConstructObject<UNotifySoundListener>(Level->GetPackage());
    Game->SoundManager->RegisterSoundListener(Listener);
    // A manager that the game already has is kept. Its flags are zeroed either way, so that each
    // test starts with animation sounds on.
    if (!Game->AudioManager) Game->AudioManager = ConstructObject<UGloamAudioManager>(Level->GetPackage());
    Game->AudioManager->mAudioManagerFlags = 0;
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Asset = ConstructObject<USkeletalMesh>(Level->GetPackage());
    Asset->AddBone(FName(TEXT("Root")), NAME_None, FVector(0.f, 0.f, -80.f));
    // The hand stands away from the hero's own location. The location test relies on that to tell
    // a sound at the bone from one at the owner.
    Asset->AddBone(FName(TEXT("Hand_R")), FName(TEXT("Root")), FVector(20.f, 10.f, 100.f));
    // The socket sits on Hand_R, so whatever is attached at Grip is also found under that bone.
    // The attach test reads the bone name back, and the detach test clears the bone to take a
    // socket's component off.
    Asset->AddSocket(FName(TEXT("Grip")), FName(TEXT("Hand_R")));
    Mesh->SetSkeletalMesh(Asset);
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    Sound = ConstructObject<UAkEvent>(Level->GetPackage());
    Sound->mEventName = TEXT("Notify_Whoosh");
    Properties = ConstructObject<UGloamSoundProperties>(Level->GetPackage());
    // Flags, radius and extra value all differ (5, 300, 7), so a record with two of them swapped,
    // or one left at zero, fails the announcement test.
    Properties->mFlags = 5;
    Properties->mRadius = 300.f;
    Properties->mExtraValue = 7;
    // Cleared last, so that Posts() counts only what the test itself causes and nothing from
    // spawning the hero or building the objects.
    AK::Headless::ClearCalls();
  }

  // By default a plain forward firing: rate 1, time moving from 0.1 to 0.2. For a backward one the
  // caller has to turn both around, a negative rate and a previous time above the current one,
  // because the direction check looks at both.
  FAnimNotifyEventRecord Firing(FLOAT _Rate = 1.f, FLOAT _From = 0.1f, FLOAT _To = 0.2f, UBOOL _bMirrored = FALSE) {
    FAnimNotifyEventRecord Record;
    Record.MeshComponent = Mesh;
    Record.PlayRate = _Rate;
    Record.PreviousTime = _From;
    Record.CurrentTime = _To;
    Record.Flags = _bMirrored ? (DWORD)ANIMNOTIFYF_Mirrored : 0u;
    return Record;
  }
  // Each call makes a new notify, but they share the fixture's Sound and Properties. A test may
  // clear a pointer on its own notify; changing the shared objects themselves would reach every
  // other notify made here.
  UGloamAnimNotify_AkEvent* MakeAkNotify(BYTE _Direction = NOTIFYDIR_Both) {
    auto* Notify = ConstructObject<UGloamAnimNotify_AkEvent>(Level->GetPackage());
    Notify->AkEvent = Sound;
    Notify->mSoundProperties = Properties;
    Notify->mPlayDirection = _Direction;
    return Notify;
  }
  // Counts the posts since the last ClearCalls, not since the last firing. A test that fires
  // several times must clear in between or expect the sum.
  size_t Posts() const { return CallsOf(ECallKind::PostEvent).size(); }

  UNotifySoundListener* Listener = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  USkeletalMeshComponent* Mesh = nullptr;
  USkeletalMesh* Asset = nullptr;
  UAkEvent* Sound = nullptr;
  UGloamSoundProperties* Properties = nullptr;
};

// Rate and time movement must agree with the wanted direction. With Forward, rate 1 from 0.2 to
// 0.1 is refused because time ran back; with Backward, rate -1 from 0.1 to 0.2 is refused because
// time ran on. Both lets either direction through.
TEST(NotifyPlayDirectionTest, AFiringPassesOnlyInItsDirection) {
  const struct {
    BYTE Direction;
    FLOAT Rate, From, To;
    UBOOL bPasses;
  } Cases[] = {
      {NOTIFYDIR_Both, 1.f, 0.f, 0.1f, TRUE},      {NOTIFYDIR_Both, -1.f, 0.2f, 0.1f, TRUE},
      {NOTIFYDIR_Forward, 1.f, 0.f, 0.1f, TRUE},   {NOTIFYDIR_Forward, -1.f, 0.2f, 0.1f, FALSE},
      {NOTIFYDIR_Forward, 1.f, 0.2f, 0.1f, FALSE},  // scrubbed back
      {NOTIFYDIR_Backward, -1.f, 0.2f, 0.1f, TRUE}, {NOTIFYDIR_Backward, 1.f, 0.f, 0.1f, FALSE},
      {NOTIFYDIR_Backward, -1.f, 0.1f, 0.2f, FALSE},
  };
  for (const auto& Case : Cases) {
    FAnimNotifyEventRecord Record;
    Record.PlayRate = Case.Rate;
    Record.PreviousTime = Case.From;
    Record.CurrentTime = Case.To;
    EXPECT_EQ(PassesNotifyPlayDirection(Case.Direction, Record), Case.bPasses)
        << (INT)Case.Direction << " rate " << Case.Rate << " from " << Case.From << " to " << Case.To;
  }
}

TEST_F(AnimSoundNotifiesTest, AnEventPlaysAndIsAnnouncedWithItsProperties) {
  MakeAkNotify()->Notify(Firing());
  EXPECT_EQ(Posts(), 1u);
  ASSERT_EQ(Listener->Records.Num(), 1);
  // A reference into the listener's array, good only while no further record is added. The test
  // fires once, before this line.
  const SoundEventRecord& Got = Listener->Records(0);
  EXPECT_EQ(Got.mFlags, 5u);
  EXPECT_EQ(Got.mRadius, 300.f);
  EXPECT_EQ(Got.mExtraValue, 7);
  EXPECT_EQ(Got.mInstigator, Hero);
  EXPECT_EQ(Got.mIndex, -1);
  // The lowest finite float on each axis, compared exactly. A second location left at zero would
  // fail, since zero is a real place in the world.
  EXPECT_EQ(Got.mSecondLocation, FVector(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
  EXPECT_EQ(Got.mLocation, Hero->Location) << "no bone: the owner's place";
}

// Posting and announcing are counted apart because they can differ: without sound properties the
// event still plays, giving one post, but there is nothing to announce. The other rows stop before
// either happens.
TEST_F(AnimSoundNotifiesTest, FiringsThatStaySilent) {
  const struct {
    const char* What;
    BYTE Direction;
    FLOAT Rate;
    UBOOL bSoundsOff, bRemote, bNoProperties;
    size_t ExpectedPosts;
    INT ExpectedAnnounced;
  } Cases[] = {
      {"forward only, played backward", NOTIFYDIR_Forward, -1.f, FALSE, FALSE, FALSE, 0, 0},
      {"animation sounds off", NOTIFYDIR_Both, 1.f, TRUE, FALSE, FALSE, 0, 0},
      {"a hero below authority", NOTIFYDIR_Both, 1.f, FALSE, TRUE, FALSE, 0, 0},
      {"no sound properties: played, not announced", NOTIFYDIR_Both, 1.f, FALSE, FALSE, TRUE, 1, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    AK::Headless::ClearCalls();
    Listener->Records.Empty();
    // Each row sets the flag, the role and the notify afresh and empties both counts, so no row
    // depends on the one before it and rows can be added or moved.
    Game->AudioManager->mAudioManagerFlags = Case.bSoundsOff ? (DWORD)UGloamAudioManager::AUDIOFLAG_AnimSoundsOff : 0u;
    // In the engine's role order an autonomous proxy ranks below authority, which is the state
    // this row needs. The pawn itself stays the same.
    Hero->Role = Case.bRemote ? ROLE_AutonomousProxy : ROLE_Authority;
    UGloamAnimNotify_AkEvent* Notify = MakeAkNotify(Case.Direction);
    if (Case.bNoProperties) Notify->mSoundProperties = nullptr;
    // A backward row swaps the times as well, from 0.2 to 0.1, so that the record describes true
    // backward play and only the notify's direction setting can silence it.
    Notify->Notify(Case.Rate < 0.f ? Firing(Case.Rate, 0.2f, 0.1f) : Firing());
    EXPECT_EQ(Posts(), Case.ExpectedPosts);
    EXPECT_EQ(Listener->Records.Num(), Case.ExpectedAnnounced);
  }
  Hero->Role = ROLE_Authority;
}

// The bone name Claw stands for the hero's claw object, not for a bone, as the mesh has none by
// that name. Without such an object the sound falls back to the owner's location. In the last row
// the claw object is set too, yet Hand_R still gives the bone's place.
TEST_F(AnimSoundNotifiesTest, TheSoundIsAtTheClawTheBoneOrTheOwner) {
  AActor* Claw = Level->Spawn(ASkeletalMeshActor::StaticClass(), FVector(300, 40, 120));
  ASSERT_NE(Claw, nullptr);
  const struct {
    const char* What;
    const TCHAR* Bone;
    AActor* ClawObject;
    FVector Expected;
  } Cases[] = {
      {"the claw object", TEXT("Claw"), Claw, FVector(300, 40, 120)},
      {"no claw object, no such bone", TEXT("Claw"), nullptr, Hero->Location},
      {"a bone of the mesh", TEXT("Hand_R"), Claw, Mesh->GetBoneLocation(FName(TEXT("Hand_R")))},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Listener->Records.Empty();
    Hero->mClawObject = Case.ClawObject;
    UGloamAnimNotify_AkEvent* Notify = MakeAkNotify();
    Notify->BoneName = FName(Case.Bone);
    Notify->Notify(Firing());
    ASSERT_EQ(Listener->Records.Num(), 1);
    EXPECT_TRUE(Listener->Records(0).mLocation.Equals(Case.Expected, 1e-3f));
  }
  Hero->mClawObject = nullptr;

  // A mesh not posed yet is posed before its bone is read, not taken at the world's origin.
  const FVector Posed = Mesh->GetBoneLocation(FName(TEXT("Hand_R")));
  // The expected place was read just above, while the bases were still there. From here on the
  // notify itself has to bring the pose back before it can answer with the same place.
  Mesh->SpaceBases.Empty();
  Listener->Records.Empty();
  UGloamAnimNotify_AkEvent* Notify = MakeAkNotify();
  Notify->BoneName = FName(TEXT("Hand_R"));
  Notify->Notify(Firing());
  ASSERT_EQ(Listener->Records.Num(), 1);
  EXPECT_TRUE(Listener->Records(0).mLocation.Equals(Posed, 1e-3f));
}

// The arrows are compared with their surrounding spaces. Only the red channel tells the directions
// apart in colour, going down from 240 for both to 208 for forward and 160 for backward.
TEST_F(AnimSoundNotifiesTest, TheEditorShowsTheDirection) {
  const struct {
    BYTE Direction;
    const TCHAR* Comment;
    FColor Colour;
  } Cases[] = {{NOTIFYDIR_Both, TEXT(""), FColor(240, 0, 0, 255)},
               {NOTIFYDIR_Forward, TEXT(" >> "), FColor(208, 0, 0, 255)},
               {NOTIFYDIR_Backward, TEXT(" << "), FColor(160, 0, 0, 255)}};
  for (const auto& Case : Cases) {
    UGloamAnimNotify_AkEvent* Notify = MakeAkNotify(Case.Direction);
    EXPECT_STREQ(*Notify->GetEditorComment(), Case.Comment);
    EXPECT_TRUE(Notify->GetEditorColor() == Case.Colour) << (INT)Case.Direction;
  }
}

// Swapping twice gives the first type back. The pairs are 1/2, 5/6, 7/8, 9/10, 11/12, 16/17,
// 18/19, 20/21 and 22/23; the other listed types stay as they are. Pairs start on odd numbers up
// to 12 and on even ones from 16, so flipping the lowest bit would not do. The 200 shows that a
// value outside the table comes back unchanged.
TEST(FootOnFloorMirrorTest, LeftAndRightFormsSwap) {
  const BYTE Mirrored[] = {0, 2, 1, 3, 4, 6, 5, 8, 7, 10, 9, 12, 11, 13, 14, 15, 17, 16, 19, 18, 21, 20, 23, 22, 24, 25, 200};
  const BYTE Types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 200};
  // The count comes from Types alone and Mirrored is read with the same index, so a type added to
  // one array needs its partner at the same position in the other.
  for (INT i = 0; i < (INT)(sizeof(Types) / sizeof(Types[0])); ++i) {
    EXPECT_EQ(UGloamAnimNotify_FootOnFloor::MirrorType(Types[i]), Mirrored[i]) << (INT)Types[i];
  }
}

TEST_F(AnimSoundNotifiesTest, AContactReachesItsPawnMirroredOrSilenced) {
  const struct {
    const char* What;
    BYTE Type;
    UBOOL bMirrored, bActive, bSoundsOff;
    BYTE Expected;  // 99: nothing reached the pawn
  } Cases[] = {
      {"plain", 1, FALSE, TRUE, FALSE, 1},
      {"mirrored left step", 1, TRUE, TRUE, FALSE, 2},
      {"mirrored hand slide", 23, TRUE, TRUE, FALSE, 22},
      {"inactive", 1, TRUE, FALSE, FALSE, 99},
      {"animation sounds off", 2, TRUE, TRUE, TRUE, 99},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Game->AudioManager->mAudioManagerFlags = Case.bSoundsOff ? (DWORD)UGloamAudioManager::AUDIOFLAG_AnimSoundsOff : 0u;
    auto* Notify = ConstructObject<UGloamAnimNotify_FootOnFloor>(Level->GetPackage());
    Notify->mFootstepKind = Case.Type;
    // A new notify is active from the start, which the other rows rely on; only the inactive row
    // takes the bit away.
    if (!Case.bActive) Notify->mNotifyFlags &= ~FOOTONFLOOR_Active;
    // 99 is written before each firing. If it is still there afterwards, no contact was passed on
    // to the pawn.
    Hero->mLastFootstepKind = 99;
    Notify->Notify(Firing(1.f, 0.1f, 0.2f, Case.bMirrored));
    EXPECT_EQ(Hero->mLastFootstepKind, Case.Expected);
    // This holds for the inactive and the silenced rows too, so the notify has to store the side
    // before it checks whether it may act. Moving those checks to the front would leave the flag
    // unset there.
    EXPECT_EQ((Notify->mNotifyFlags & FOOTONFLOOR_LastMirrored) != 0, Case.bMirrored != 0) << "the side is kept";
  }
}

TEST_F(AnimSoundNotifiesTest, LevelScriptingTogglesTheAnimationSounds) {
  auto* Toggle = ConstructObject<UGloamSeqAct_ToggleAnimSounds>(Level->GetPackage());
  ASSERT_EQ(Toggle->InputLinks.Num(), 2);
  // Input 1 switches the animation sounds off and input 0 switches them on again. The fixture
  // starts with them on, so the first activation has something to change.
  Toggle->InputLinks(1).bHasImpulse = TRUE;
  Toggle->Activated();
  EXPECT_TRUE(AreAnimationSoundsOff());
  // The impulse is taken back by hand, as no running sequence does it here. Otherwise both inputs
  // would be set at the second activation and the result would hang on which one is looked at
  // first.
  Toggle->InputLinks(1).bHasImpulse = FALSE;
  Toggle->InputLinks(0).bHasImpulse = TRUE;
  Toggle->Activated();
  EXPECT_FALSE(AreAnimationSoundsOff());
}

TEST_F(AnimSoundNotifiesTest, AttachingOneNameTwiceAtASocketHangsOneComponent) {
  auto* Attach = ConstructObject<UGloamAnimNotify_AttachObject>(Level->GetPackage());
  Attach->mObjectMesh = ConstructObject<UStaticMesh>(Level->GetPackage());
  Attach->mComponentName = TEXT("Bottle");
  Attach->mSocketName = FName(TEXT("Grip"));
  Attach->Notify(Firing());
  // The same name at the same socket is already registered, so the second firing adds nothing.
  // Both lists are checked below: SocketComponents is the register of names, Attachments what
  // really hangs on the mesh.
  Attach->Notify(Firing());
  ASSERT_EQ(Mesh->SocketComponents.Num(), 1);
  ASSERT_EQ(Mesh->Attachments.Num(), 1);
  // The socket is resolved when attaching: the attachment carries the bone Hand_R and not the
  // socket's name Grip.
  EXPECT_EQ(Mesh->Attachments[0].BoneName, FName(TEXT("Hand_R")));
  EXPECT_TRUE(Mesh->Attachments[0].Component->IsA(UStaticMeshComponent::StaticClass()));

  // The class of the mesh decides the component: a static mesh gets a static mesh component, a
  // skeletal mesh a skeletal one. The new name lets it hang beside the bottle at the same socket.
  Attach->mObjectMesh = Asset;
  Attach->mComponentName = TEXT("Puppet");
  Attach->Notify(Firing());
  EXPECT_EQ(Mesh->Attachments.Num(), 2);
  EXPECT_TRUE(Mesh->Attachments[1].Component->IsA(USkeletalMeshComponent::StaticClass()));

  Attach->mObjectMesh = Sound;  // no mesh
  Attach->mComponentName = TEXT("Noise");
  Attach->Notify(Firing());
  EXPECT_EQ(Mesh->Attachments.Num(), 2);
  EXPECT_FALSE(UGloamAnimNotify_AttachObject::IsAttachableMesh(Sound));
}

TEST_F(AnimSoundNotifiesTest, DetachingByNameSocketOrBone) {
  auto* Attach = ConstructObject<UGloamAnimNotify_AttachObject>(Level->GetPackage());
  Attach->mObjectMesh = ConstructObject<UStaticMesh>(Level->GetPackage());
  // One attach notify serves all calls, with name and socket overwritten before each firing. What
  // was hung earlier has to stay registered under the values it was fired with, or the counts
  // below would not come out.
  const auto Hang = [&](const TCHAR* _Name, const TCHAR* _Socket) {
    Attach->mComponentName = _Name;
    Attach->mSocketName = FName(_Socket);
    Attach->Notify(Firing());
  };
  // Each row starts from A at Grip, B at Grip and A at Other. A at Grip takes one and leaves 2; A
  // anywhere takes both As and leaves 1; Grip alone takes A and B and leaves 1; with neither given
  // all three go.
  const struct {
    const char* What;
    const TCHAR* Name;
    const TCHAR* Socket;
    INT Left;
  } Cases[] = {
      {"that name at that socket", TEXT("A"), TEXT("Grip"), 2},
      {"that name anywhere", TEXT("A"), nullptr, 1},
      {"anything at that socket", TEXT(""), TEXT("Grip"), 1},
      {"everything registered", TEXT(""), nullptr, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Takes off what the row before left behind. Without it a leftover would block its own name at
    // the same socket and the row would not start from three.
    Mesh->DetachSocketComponents(FString(), NAME_None);
    Hang(TEXT("A"), TEXT("Grip"));
    Hang(TEXT("B"), TEXT("Grip"));
    Hang(TEXT("A"), TEXT("Other"));  // registered, though the mesh has no such socket
    auto* Detach = ConstructObject<UGloamAnimNotify_DetachObject>(Level->GetPackage());
    // With this flag the notify goes by component name and socket. The detach notify further down
    // keeps the flags it was constructed with and goes by bone.
    Detach->mDetachFlags = DETACHOBJECT_ByName;
    Detach->mComponentName = Case.Name;
    Detach->mSocketName = Case.Socket ? FName(Case.Socket) : FName(NAME_None);
    Detach->Notify(Firing());
    EXPECT_EQ(Mesh->SocketComponents.Num(), Case.Left);
  }

  // By bone: what hangs there goes, whoever hung it, and a name freed that way attaches again.
  Mesh->DetachSocketComponents(FString(), NAME_None);
  Hang(TEXT("A"), TEXT("Grip"));
  UStaticMeshComponent* Other = ConstructObject<UStaticMeshComponent>(Hero);
  // Attached directly and not by a notify, so it appears in Attachments but has no entry in
  // SocketComponents. Detaching by bone must take it off as well.
  ASSERT_TRUE(Mesh->AttachComponent(Other, FName(TEXT("Hand_R"))));
  ASSERT_EQ(Mesh->Attachments.Num(), 2);
  auto* Detach = ConstructObject<UGloamAnimNotify_DetachObject>(Level->GetPackage());
  Detach->mBoneName = FName(TEXT("Hand_R"));
  Detach->Notify(Firing());
  EXPECT_EQ(Mesh->Attachments.Num(), 0);
  // The register has to be cleared along with the attachment. If the entry for A stayed, the name
  // would still count as taken and the last Hang would attach nothing.
  EXPECT_EQ(Mesh->SocketComponents.Num(), 0);
  Hang(TEXT("A"), TEXT("Grip"));
  EXPECT_EQ(Mesh->Attachments.Num(), 1);
}

// -- Foley ----------------------------------------------------------------------------------------

class AnimFoleyNotifyTest : public AnimSoundNotifiesTest {
protected:
  // The type is used directly as an index into the event list. Type 0 finds the generic event and
  // type 2 the heavy cloth; entry 1 is null on purpose for a type without an event, and from 3 on
  // a type lies past the list.
  void SetUp() override {
    AnimSoundNotifiesTest::SetUp();
    Foley = ConstructObject<UGloamFoleyDefinition>(Level->GetPackage());
    Foley->mFoleyEvents.AddItem(MakeEvent(TEXT("Foley_Generic")));
    Foley->mFoleyEvents.AddItem(nullptr);
    Foley->mFoleyEvents.AddItem(MakeEvent(TEXT("Foley_ClothHeavy")));
    Hero->mFoleyDefinition = Foley;
    AK::Headless::ClearCalls();
  }
  UGloamAnimNotify_Foley* MakeFoley(BYTE _Type, FName _EmitterId = NAME_None) {
    auto* Notify = ConstructObject<UGloamAnimNotify_Foley>(Level->GetPackage());
    Notify->FoleyType = _Type;
    Notify->FoleyEmitterId = _EmitterId;
    return Notify;
  }
  // The firing on another mesh than the hero's.
  FAnimNotifyEventRecord FiringOn(UObject* _Mesh) {
    FAnimNotifyEventRecord Record = Firing();
    Record.MeshComponent = _Mesh;
    return Record;
  }
  // Turns an event name into the sound engine's ID the way the engine does, so the tests can
  // compare posts by name. 0 is no valid ID, which lets the table below use it for nothing posted.
  static AkUniqueID Id(const TCHAR* _Name) { return AK::SoundEngine::GetIDFromString(_Name); }

  UGloamFoleyDefinition* Foley = nullptr;
};

TEST_F(AnimFoleyNotifyTest, TheTypePlaysItsEventOnThePawnsEmitter) {
  const struct {
    const char* What;
    BYTE Type;
    UBOOL bSoundsOff;
    AkUniqueID Expected;  // 0: nothing posted
  } Cases[] = {
      {"type 0", 0, FALSE, Id(TEXT("Foley_Generic"))},
      {"type 2", 2, FALSE, Id(TEXT("Foley_ClothHeavy"))},
      {"a type without an event", 1, FALSE, 0},
      {"a type past the list", 7, FALSE, 0},
      {"animation sounds off", 0, TRUE, 0},
  };
  // Looked up once before the loop. Asking again for the same actor and emitter name gives the
  // same emitter, so each post can be compared with this ID.
  const AkGameObjectID DefaultEmitter = Device->FindOrCreateEmitter(Hero, NAME_None)->GetGameObjectID();
  for (const auto& Case : Cases) {
    Game->AudioManager->mAudioManagerFlags = Case.bSoundsOff ? (DWORD)UGloamAudioManager::AUDIOFLAG_AnimSoundsOff : 0u;
    AK::Headless::ClearCalls();
    MakeFoley(Case.Type)->Notify(Firing());
    const auto Posts = CallsOf(ECallKind::PostEvent);
    if (!Case.Expected) {
      EXPECT_TRUE(Posts.empty()) << Case.What;
      continue;
    }
    ASSERT_EQ(Posts.size(), 1u) << Case.What;
    EXPECT_EQ(Posts[0].Id, Case.Expected) << Case.What;
    EXPECT_EQ(Posts[0].GameObject, DefaultEmitter) << Case.What;
  }
}

TEST_F(AnimFoleyNotifyTest, AnEmitterIdPlaysOnItsOwnEmitter) {
  MakeFoley(0, FName(TEXT("Hand_R")))->Notify(Firing());
  const auto Posts = CallsOf(ECallKind::PostEvent);
  ASSERT_EQ(Posts.size(), 1u);
  // The lookup comes after the firing and must find the emitter the notify used. The next check
  // makes sure that it is not simply the hero's default one.
  EXPECT_EQ(Posts[0].GameObject, Device->FindOrCreateEmitter(Hero, FName(TEXT("Hand_R")))->GetGameObjectID());
  EXPECT_NE(Posts[0].GameObject, Device->FindOrCreateEmitter(Hero, NAME_None)->GetGameObjectID());
}

// Hero and NPC differ only in Y, 0 against 600, so they stand exactly 600 apart. Only a larger
// distance than the limit silences: a limit of 600 still plays, 500 does not. Without a reference
// pawn there is nothing to measure, and even a limit of 0 lets the sound through.
TEST_F(AnimFoleyNotifyTest, AnNPCFarFromItsReferencePawnStaysSilent) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0, 600, 100), 30.f, 80.f, NAME_None,
                                                              AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  ASSERT_NE(NPC, nullptr);
  USkeletalMeshComponent* NPCMesh = ConstructObject<USkeletalMeshComponent>(NPC);
  NPCMesh->SetSkeletalMesh(Asset);
  NPC->AttachComponent(NPCMesh);
  NPC->mFoleyDefinition = Foley;
  auto* Definition = ConstructObject<UGloamNPCDefinition>(Level->GetPackage());
  Definition->mDefaultData = ConstructObject<UGloamNPCDataSet>(Level->GetPackage());
  Definition->mDefaultData->mFoleyDistance = 1000.f;
  NPC->mNPCDefinition = Definition;
  const struct {
    const char* What;
    APawn* Reference;
    FLOAT Distance;
    size_t ExpectedPosts;
  } Cases[] = {
      {"no reference pawn", nullptr, 0.f, 1},
      {"the hero 600 away, within 1000", Hero, 1000.f, 1},
      {"at exactly the distance", Hero, 600.f, 1},
      {"the hero 600 away, beyond 500", Hero, 500.f, 0},
  };
  for (const auto& Case : Cases) {
    NPC->mFoleyReferencePawn = Case.Reference;
    // Written into the data set the NPC already refers to, so the limit must be read at each
    // firing and not remembered from an earlier one.
    Definition->mDefaultData->mFoleyDistance = Case.Distance;
    AK::Headless::ClearCalls();
    MakeFoley(0)->Notify(FiringOn(NPCMesh));
    EXPECT_EQ(Posts(), Case.ExpectedPosts) << Case.What;
  }
}

TEST_F(AnimFoleyNotifyTest, AMeshOfNoPawnPlaysItsOwnDefinitionActorLess) {
  ASkeletalMeshActor* Prop = Level->Spawn<ASkeletalMeshActor>(FVector(0, 0, 0));
  ASSERT_NE(Prop, nullptr);
  auto* PropMesh = ConstructObject<UGloamSkeletalMeshComponent>(Prop);
  PropMesh->SetSkeletalMesh(Asset);
  Prop->AttachComponent(PropMesh);

  MakeFoley(0)->Notify(FiringOn(PropMesh));
  EXPECT_EQ(Posts(), 0u) << "no definition on the mesh";
  // The mesh's reference can hold an object of another class, here a sound event. The notify has
  // to check the class before it uses it as a foley definition.
  PropMesh->mFoleyDefinition = Sound;
  MakeFoley(0)->Notify(FiringOn(PropMesh));
  EXPECT_EQ(Posts(), 0u) << "a reference that is no foley definition";
  PropMesh->mFoleyDefinition = Foley;
  MakeFoley(2)->Notify(FiringOn(PropMesh));
  const auto Played = CallsOf(ECallKind::PostEvent);
  ASSERT_EQ(Played.size(), 1u);
  EXPECT_EQ(Played[0].Id, Id(TEXT("Foley_ClothHeavy")));
  // No pawn owns this mesh, so there is no actor to play on and the post goes to the device's
  // global game object.
  EXPECT_EQ(Played[0].GameObject, UAkAudioDevice::GlobalGameObject);

  // The pawn's own definition wins over its mesh's, even when it has none.
  auto* HeroMesh = ConstructObject<UGloamSkeletalMeshComponent>(Hero);
  Hero->AttachComponent(HeroMesh);
  HeroMesh->mFoleyDefinition = Foley;
  Hero->mFoleyDefinition = nullptr;
  // The prop's post is still in the record and would be counted against the hero.
  AK::Headless::ClearCalls();
  MakeFoley(0)->Notify(FiringOn(HeroMesh));
  EXPECT_EQ(Posts(), 0u);
}

// The notify and the definition are both tried, as the definition can be called without a notify.
// The device is put back before the check, so that later code and the teardown find it again.
TEST_F(AnimFoleyNotifyTest, WithoutAnAudioDeviceNothingPlays) {
  Engine->AudioDevice = nullptr;
  MakeFoley(0)->Notify(Firing());
  Foley->PlayFoley(0, nullptr, NAME_None);
  Engine->AudioDevice = Device;
  EXPECT_EQ(Posts(), 0u);
}

TEST(FoleyNotifyEditorTest, TheTypeNameDropsItsPrefix) {
  auto* Notify = ConstructObject<UGloamAnimNotify_Foley>(UObject::GetTransientPackage());
  const struct {
    BYTE Type;
    const TCHAR* Expected;
  } Cases[] = {{FOLT_Generic, TEXT("Generic")}, {FOLT_ClothLight, TEXT("ClothLight")}, {FOLT_BodyFall, TEXT("BodyFall")},
               {200, TEXT("")}};
  for (const auto& Case : Cases) {
    Notify->FoleyType = Case.Type;
    // The old text shows that the name is really rewritten. A type outside the enumeration, 200
    // here, must replace it too and not leave the former name standing.
    Notify->FoleyTypeName = TEXT("stale");
    FPropertyChangedEvent Event;
    // The event names no property, so the name has to be refreshed whichever property was edited.
    Notify->PostEditChangeProperty(Event);
    EXPECT_EQ(Notify->FoleyTypeName, FString(Case.Expected)) << (INT)Case.Type;
  }
}

}  // namespace
