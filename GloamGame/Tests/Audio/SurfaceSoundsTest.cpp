// Surface types from physical materials, the merged surface rows, and the surface sounds.
#include "GloamAudioManager.h"
#include "GloamFXEvent.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamProjectile.h"
#include "GloamSoundManager.h"
#include "GloamSurfaceTypes.h"
#include "HitsTestSupport.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "UnMaterial.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

// Keeps its records per instance, so the new listener each test makes starts with an empty list.
class USurfaceTestListener : public UObject, public IGloamSoundListener {
  DECLARE_CLASS(USurfaceTestListener, UObject, 0, SurfaceSoundsTest)

public:
  TArray<SoundEventRecord> Records;
  void OnSoundEvent(SoundEventRecord _Record) override { Records.AddItem(_Record); }
};
IMPLEMENT_CLASS(USurfaceTestListener) { IMPLEMENTS(IGloamSoundListener); }

// A property that is not the game's own kind, for materials whose property carries no surface
// type.
class UOtherPhysicalProperty : public UPhysicalMaterialPropertyBase {
  DECLARE_CLASS(UOtherPhysicalProperty, UPhysicalMaterialPropertyBase, 0, SurfaceSoundsTest)
};
IMPLEMENT_CLASS(UOtherPhysicalProperty) {}

namespace {

using AK::Headless::ECallKind;

class SurfaceSoundsTest : public FHitsTest {
protected:
  void SetUp() override {
    // Has to come first, because Level and Game are used right below.
    FHitsTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("SurfaceSoundsTest"), [](FNativePackageContents& P) {
      P.Class<USurfaceTestListener>();
      P.Class<UOtherPhysicalProperty>();
    });
    Listener = ConstructObject<USurfaceTestListener>(Level->GetPackage());
    Game->SoundManager->RegisterSoundListener(Listener);
    Event = ConstructObject<UGloamSurfaceDependentEvent>(Level->GetPackage());
    // Labels each row with its own number: row 7 has the flags 107 and Marker(7) as its template.
    // A test can then tell from a result which row it was read from.
    for (INT Row = 0; Row < SURFACE_NumRows; ++Row) {
      Event->Rows[Row].RowFlags = 100 + Row;
      Event->Rows[Row].ImpactActorTemplate = Marker(Row);
    }
  }
  // A distinct object per index, for telling rows apart.
  UObject* Marker(INT _Index) {
    while (Markers.Num() <= _Index) Markers.AddItem(ConstructObject<UGloamSoundProperties>(Level->GetPackage()));
    // The loop above has filled the list up to this index, so the same index gives the same object
    // for the whole test.
    EXPECT_NE(Markers(_Index), nullptr);
    return Markers(_Index);
  }
  // The value counts only when _bUseValue is set; with 0 it is still stored in the property but
  // not used.
  UPhysicalMaterial* Material(BYTE _SurfaceType, BYTE _bUseValue = 0, FLOAT _Value = 0.f) {
    UPhysicalMaterial* Physical = ConstructObject<UPhysicalMaterial>(Level->GetPackage());
    UGloamPhysicalMaterialProperty* Property = ConstructObject<UGloamPhysicalMaterialProperty>(Physical);
    Property->mSurfaceType = _SurfaceType;
    Property->mSurfaceFlag = _bUseValue;
    Property->mSurfaceValue = _Value;
    Physical->PhysicalMaterialProperty = Property;
    return Physical;
  }

  USurfaceTestListener* Listener = nullptr;
  UGloamSurfaceDependentEvent* Event = nullptr;
  TArray<UObject*> Markers;
};

// The two functions answer differently for the same material. With a property on both, the type
// asked for alone is the parent's 7, while the resolved entry carries the child's 3 and blends
// rows 3 and 7.
TEST_F(SurfaceSoundsTest, AParentsPropertyGivesTheTypeWhileTheRowMergesTheChildsOverTheParents) {
  // The child's value of 0.25 is in use, while the parent's 0.75 is stored with its flag off.
  UPhysicalMaterial* Child = Material(3, 1, 0.25f);
  Child->Parent = Material(7, 0, 0.75f);
  FSurfaceEffectRow& ChildRow = Event->Rows[3];
  ChildRow.SoundEvent = MakeEvent(TEXT("Step_Child"));
  ChildRow.AudioEventSounds[0] = Marker(40);
  ChildRow.EffectValue = 2.5f;
  FSurfaceEffectRow& ParentRow = Event->Rows[7];
  ParentRow.SoundEvent = MakeEvent(TEXT("Step_Parent"));
  ParentRow.ParticleTemplate = Marker(41);
  ParentRow.DecalParams.Reference = Marker(42);
  ParentRow.DecalParams.Parameters[0] = 9;
  ParentRow.EffectValue = 1.5f;

  EXPECT_EQ(GetPhysicalMaterialSurfaceType(Child), 7);
  FSurfaceEffectRow Out;
  GetSurfaceTypeEntry(Child, Event, Out);
  EXPECT_EQ(Out.ResolvedSurfaceType, 3);
  // The template and the flags come from the parent's row even though the child's row has its own,
  // Marker(3) and 103. They are not part of what the child overrides.
  EXPECT_EQ(Out.ImpactActorTemplate, Marker(7));
  EXPECT_EQ(Out.RowFlags, 107u);
  // Both rows have a sound event here, and the child's wins.
  EXPECT_EQ(Out.SoundEvent, ChildRow.SoundEvent);
  EXPECT_EQ(Out.ParticleTemplate, Marker(41)) << "the child's null keeps the parent's";
  EXPECT_EQ(Out.AudioEventSounds[0], Marker(40));
  EXPECT_EQ(Out.DecalParams.Reference, Marker(42)) << "a child block without a reference keeps the parent's whole";
  EXPECT_EQ(Out.DecalParams.Parameters[0], 9);
  EXPECT_EQ(Out.EffectValue, 2.5f);
  // The flag and the value travel as a pair from the same property, here the child's.
  EXPECT_EQ(Out.ResolvedFlags, 1);
  EXPECT_EQ(Out.ResolvedValue, 0.25f);

  // Without its own sound value the child takes both from the parent.
  Cast<UGloamPhysicalMaterialProperty>(Child->PhysicalMaterialProperty)->mSurfaceFlag = 0;
  // The child's value is still 0.25, only its flag is off. Getting 0.75 therefore shows that the
  // value follows the flag to the parent and is not read from the child.
  Cast<UGloamPhysicalMaterialProperty>(Child->Parent->PhysicalMaterialProperty)->mSurfaceFlag = 1;
  GetSurfaceTypeEntry(Child, Event, Out);
  EXPECT_EQ(Out.ResolvedFlags, 1);
  EXPECT_EQ(Out.ResolvedValue, 0.75f);
}

TEST_F(SurfaceSoundsTest, MissingPiecesGiveTheNeutralRows) {
  UPhysicalMaterial* Foreign = ConstructObject<UPhysicalMaterial>(Level->GetPackage());
  Foreign->PhysicalMaterialProperty = ConstructObject<UOtherPhysicalProperty>(Foreign);
  // Has no property of its own, only a parent with one.
  UPhysicalMaterial* ParentOnly = ConstructObject<UPhysicalMaterial>(Level->GetPackage());
  ParentOnly->Parent = Material(5, 1, 0.5f);
  // A property may hold any byte; a type without a row reads the default row.
  UPhysicalMaterial* OutOfRange = Material(200);

  // The type alone is -1 when the material has no game property of its own, even if its parent has
  // one. The row is more forgiving: it uses the parent's type 5, and without any type it falls
  // back to 26. RowFlags gives the row that was read, so type 200 keeps its number in the entry
  // but shows 126, the label of row 26.
  const struct {
    const char* Name;
    UPhysicalMaterial* Material;
    INT Type;
    BYTE RowSurface;
    DWORD RowFlags;
  } Cases[] = {
      {"no material", nullptr, -1, 26, 126},
      {"foreign property", Foreign, -1, 26, 126},
      {"only the parent's", ParentOnly, -1, 5, 105},
      {"type without a row", OutOfRange, 200, 200, 126},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(GetPhysicalMaterialSurfaceType(Case.Material), Case.Type);
    FSurfaceEffectRow Out;
    GetSurfaceTypeEntry(Case.Material, Event, Out);
    EXPECT_EQ(Out.ResolvedSurfaceType, Case.RowSurface);
    EXPECT_EQ(Out.RowFlags, Case.RowFlags);
  }
  FSurfaceEffectRow Out;
  // Set beforehand to show that the entry is reset: without a table the 5 must not survive, and
  // the material's type 3 is not used either.
  Out.RowFlags = 5;
  GetSurfaceTypeEntry(Material(3), nullptr, Out);
  EXPECT_EQ(Out.ResolvedSurfaceType, 26);
  EXPECT_EQ(Out.RowFlags, 0u);
  EXPECT_EQ(Out.ImpactActorTemplate, nullptr);
}

TEST_F(SurfaceSoundsTest, MeshSurfaceTypeIsTheFirstMaterialWithTheGamesProperty) {
  UStaticMeshComponent* Mesh = ConstructObject<UStaticMeshComponent>(Level->GetPackage());
  // A mesh without materials gives the default type 26, and no physical material at all.
  EXPECT_EQ(GetMeshSurfaceType(Mesh), 26);
  EXPECT_EQ(GetLastMaterialPhysicalMaterial(Mesh), nullptr);
  auto Drawn = [&](UPhysicalMaterial* _Physical) {
    UMaterial* Drawing = ConstructObject<UMaterial>(Level->GetPackage());
    Drawing->PhysMaterial = _Physical;
    return Drawing;
  };
  UPhysicalMaterial* Plain = ConstructObject<UPhysicalMaterial>(Level->GetPackage());
  UPhysicalMaterial* Stone = Material(4);
  // The parent's type wins here as well, so Stone counts as 9 and not as 4.
  Stone->Parent = Material(9);
  UPhysicalMaterial* Wood = Material(2);
  // An empty slot must be stepped over, not end the search.
  Mesh->Materials.AddItem(nullptr);
  Mesh->Materials.AddItem(Drawn(Plain));
  EXPECT_EQ(GetMeshSurfaceType(Mesh), 26) << "no material has the game's property";
  Mesh->Materials.AddItem(Drawn(Stone));
  Mesh->Materials.AddItem(Drawn(Wood));
  Mesh->Materials.AddItem(Drawn(nullptr));
  // The search runs from the front and passes the empty slot and Plain, which lacks the game's
  // property. It ends at Stone, so Wood's 2 is not reached.
  EXPECT_EQ(GetMeshSurfaceType(Mesh), 9);
  // This one looks from the other end: the last material has no physical material, so the answer
  // is Wood in the slot before it.
  EXPECT_EQ(GetLastMaterialPhysicalMaterial(Mesh), Wood);
}

TEST_F(SurfaceSoundsTest, AnEntrySoundIsAnnouncedAndPlaysWithItsSurfaceValue) {
  AActor* Emitter = Level->Spawn<AGloamProjectile>(FVector(10, 0, 0));
  UGloamSoundProperties* Properties = ConstructObject<UGloamSoundProperties>(Level->GetPackage());
  Properties->mFlags = 3;
  Properties->mRadius = 400.f;
  Properties->mExtraValue = 6;
  FSurfaceEffectRow Entry;
  Entry.SoundEvent = MakeEvent(TEXT("Step_Wood"));
  Entry.SoundProperties = Properties;
  Entry.ResolvedFlags = 1;
  Entry.ResolvedValue = 0.4f;

  // Without an actor the sound event is still announced to the listeners, at the location passed
  // in; only the audible sound needs an emitter.
  PlaySurfaceEntrySound(nullptr, NAME_None, FVector(1, 2, 3), FVector(0, 0, 1), Entry, Properties);
  ASSERT_EQ(Listener->Records.Num(), 1);
  const SoundEventRecord& Got = Listener->Records(0);
  EXPECT_EQ(Got.mFlags, 3u);
  EXPECT_EQ(Got.mRadius, 400.f);
  EXPECT_EQ(Got.mExtraValue, 6);
  EXPECT_EQ(Got.mLocation, FVector(1, 2, 3));
  EXPECT_EQ(Got.mNormal, FVector(0, 0, 1));
  EXPECT_EQ(Got.mInstigator, nullptr);
  EXPECT_EQ(Got.mObject, Properties);
  EXPECT_TRUE(CallsOf(ECallKind::PostEvent).empty()) << "no actor, no sound";

  PlaySurfaceEntrySound(Emitter, FName(TEXT("Foot_L")), FVector(), FVector(), Entry);
  const auto Rtpcs = CallsOf(ECallKind::SetRTPCValue);
  const auto Posts = CallsOf(ECallKind::PostEvent);
  ASSERT_EQ(Rtpcs.size(), 1u);
  ASSERT_EQ(Posts.size(), 1u);
  EXPECT_EQ(Rtpcs[0].Id, 2727292829u);
  EXPECT_EQ(Rtpcs[0].Value, 0.4f);
  EXPECT_EQ(Rtpcs[0].TransitionMs, 250);
  EXPECT_EQ(Rtpcs[0].Curve, AkCurveInterpolation_Linear);
  EXPECT_EQ(Posts[0].Id, AK::SoundEngine::GetIDFromString("Step_Wood"));
  // CallsOf returns one kind of call at a time, so this checks that the parameter and the event
  // reach the same game object, not which of them came first.
  EXPECT_EQ(Posts[0].GameObject, Rtpcs[0].GameObject);
  EXPECT_NE(Posts[0].PlayingId, AK_INVALID_PLAYING_ID);

  // Without its sound value the parameter goes to 0; another attach name is another emitter.
  Entry.ResolvedFlags = 0;
  // ResolvedValue is still 0.4, so the 0 sent now comes from the flag being off. The parameter is
  // sent all the same, which keeps the 0.4 of an earlier sound from lingering on an emitter.
  PlaySurfaceEntrySound(Emitter, NAME_None, FVector(), FVector(), Entry);
  const auto Again = CallsOf(ECallKind::SetRTPCValue);
  // The calls were not cleared in between: the first entry is from the sound before and the second
  // is the new one.
  ASSERT_EQ(Again.size(), 2u);
  EXPECT_EQ(Again[1].Value, 0.f);
  EXPECT_NE(Again[1].GameObject, Again[0].GameObject);
}

TEST_F(SurfaceSoundsTest, ASwitchSoundSetsBothSwitchesOnTheEmitter) {
  AActor* Emitter = Level->Spawn<AGloamProjectile>(FVector(10, 0, 0));
  // The device maps a surface type to a switch state; only type 4 is filled in here.
  Device->mSurfaceSwitches[4] = 777u;
  UAkEvent* Sound = MakeEvent(TEXT("Impact"));
  // Type 4 takes its state from the device's table, and 34 has a state although the test sets
  // none. Types 35 and 255 have none and give 0, but their switch is still set and the sound still
  // plays.
  const struct {
    BYTE SurfaceType;
    DWORD Switch;
  } Cases[] = {{4, 777u}, {34, 2759987819u}, {35, 0u}, {255, 0u}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.SurfaceType);
    // The recorded calls pile up over the loop, so they are cleared for the counts below to cover
    // this case alone.
    AK::Headless::ClearCalls();
    PlaySurfaceSwitchSound(Emitter, NAME_None, FVector(), FVector(), Sound, TEXT("Metal"), Case.SurfaceType, nullptr,
                           FSurfaceSoundValues{1, 50.f, 2}, 1, 0.9f);
    const auto Switches = CallsOf(ECallKind::SetSwitch);
    ASSERT_EQ(Switches.size(), 2u);
    EXPECT_EQ(Switches[0].Id, 659770511u);
    // The first switch takes its state from the name passed in, the second from the surface type.
    EXPECT_EQ(Switches[0].State, AK::SoundEngine::GetIDFromString("Metal"));
    EXPECT_EQ(Switches[1].Id, 1369159547u);
    EXPECT_EQ(Switches[1].State, Case.Switch);
    ASSERT_EQ(CallsOf(ECallKind::PostEvent).size(), 1u);
  }
  // The radius announced is the 50 from the FSurfaceSoundValues passed above.
  EXPECT_EQ(Listener->Records.Last().mRadius, 50.f);
}

TEST_F(SurfaceSoundsTest, TheHeroOnNoKnownSurfaceAddsTheAudioManagersSound) {
  AGloamPawn_Hero* Hero = Level->Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
  AActor* Other = Level->Spawn<AGloamProjectile>(FVector(10, 0, 0));
  ASSERT_NE(Hero, nullptr);
  // The game may come without an audio manager, and the test needs one to hold the extra event.
  if (!Game->AudioManager) Game->AudioManager = ConstructObject<UGloamAudioManager>(Level->GetPackage());
  Game->AudioManager->mNoSurfaceSoundEvent = MakeEvent(TEXT("Step_Nothing"));
  const AkUniqueID Nothing = AK::SoundEngine::GetIDFromString("Step_Nothing");
  FSurfaceEffectRow Entry;
  Entry.SoundEvent = MakeEvent(TEXT("Step"));
  // The extra sound needs the hero, surface type 26 and the flag together. The first row has all
  // three, and each of the others lacks exactly one.
  const struct {
    const char* Name;
    AActor* Actor;
    BYTE SurfaceType;
    DWORD Flags;
    bool bNothingPlays;
  } Cases[] = {
      {"hero, no surface, flag", Hero, 26, UGloamAudioManager::AUDIOFLAG_NoSurfaceSound, true},
      {"hero, no surface, no flag", Hero, 26, 0, false},
      {"hero, a surface", Hero, 3, UGloamAudioManager::AUDIOFLAG_NoSurfaceSound, false},
      {"another actor", Other, 26, UGloamAudioManager::AUDIOFLAG_NoSurfaceSound, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    AK::Headless::ClearCalls();
    Game->AudioManager->mAudioManagerFlags = Case.Flags;
    Entry.ResolvedSurfaceType = Case.SurfaceType;
    PlaySurfaceEntrySound(Case.Actor, NAME_None, FVector(), FVector(), Entry);
    const auto Posts = CallsOf(ECallKind::PostEvent);
    // The extra sound is added to the entry's own and does not replace it, hence two posts instead
    // of one.
    ASSERT_EQ(Posts.size(), Case.bNothingPlays ? 2u : 1u);
    if (Case.bNothingPlays) {
      EXPECT_EQ(Posts[1].Id, Nothing);
      // The extra sound is posted to the global game object, not to the hero's emitter.
      EXPECT_EQ(Posts[1].GameObject, UAkAudioDevice::GlobalGameObject);
    }
  }
}

}  // namespace

// -- The surface-dependent effect -----------------------------------------------------------------

class SurfaceEffectTest : public SurfaceSoundsTest {
protected:
  void SetUp() override {
    SurfaceSoundsTest::SetUp();
    // Wipes the labels the base class gave the rows. Its templates and flags would otherwise count
    // in these tests, which fill in only the rows they need. The base SetUp has to run first,
    // since it makes Event.
    for (FSurfaceEffectRow& Row : Event->Rows) Row = FSurfaceEffectRow();
    Event->FXEventArchetype = GetDefault<AGloamFXEvent>();
    Instigator = Level->Spawn<AGloamProjectile>(FVector(10, 0, 0));
  }
  // Actors waiting to be destroyed are left out, so that an effect a test has just destroyed is
  // not counted again.
  TArray<AGloamFXEvent*> Spawned() const {
    TArray<AGloamFXEvent*> Out;
    for (FActorIterator It(GWorld); It; ++It) {
      if (AGloamFXEvent* Effect = Cast<AGloamFXEvent>(*It); Effect && !Effect->IsPendingKill()) Out.AddItem(Effect);
    }
    return Out;
  }
  // Resolves the row from the table anew at each call and hands it over with the arguments.
  // Changes to Event's rows therefore have to be made before Play.
  void Play(UPhysicalMaterial* _Surface, UBOOL _bExtras) {
    FSurfaceEffectRow Row;
    GetSurfaceTypeEntry(_Surface, Event, Row);
    FSurfaceDependentEffectArgs Args;
    Args.Table = Event;
    Args.Location = FVector(0, 0, 100);
    Args.Normal = FVector(0, 0, 1);
    Args.Direction = FVector(1, 0, 0);
    // Not 0, so that a decal intensity of 0 cannot have come from here.
    Args.Intensity = 9;
    Args.Instigator = Instigator;
    Args.Surface = _Surface;
    Args.Name = FName(TEXT("Foot_R"));
    Args.FlagsC = 1;
    // Decides whether the row's particles and direct sound are played besides the impact actor.
    Args.bSpawnExtras = _bExtras;
    PlaySurfaceDependentEvent(Args, Row);
  }
  AActor* Instigator = nullptr;
};

// Child and parent use rows 30 and 8. The merged row has the particles from 30 and the sound and
// effect value from 8, so one effect shows both halves of the merge.
TEST_F(SurfaceEffectTest, AParentsSoundAndTheMaterialsOwnParticlesPlayTogether) {
  UPhysicalMaterial* Child = Material(30);
  Child->Parent = Material(8);
  UParticleSystem* Dust = ConstructObject<UParticleSystem>(Level->GetPackage());
  Event->Rows[30].ParticleTemplate = Dust;
  Event->Rows[8].DirectSound = MakeEvent(TEXT("Impact_Stone"));
  Event->Rows[8].EffectValue = 3.f;
  Play(Child, TRUE);

  const TArray<AGloamFXEvent*> Effects = Spawned();
  ASSERT_EQ(Effects.Num(), 1) << "no impact template: only the extra effect actor";
  AGloamFXEvent* Extra = Effects(0);
  EXPECT_TRUE(Extra->mbStarted);
  EXPECT_EQ(Extra->GetParticles()->mChosenTemplate, Dust);
  // The particles follow the surface normal passed by Play, not its Direction of (1, 0, 0).
  EXPECT_EQ(Extra->GetParticles()->mDirection, FVector(0, 0, 1));
  // The effect remembers the class of the instigator, which is a projectile here.
  EXPECT_EQ(Extra->mSourceClass, AGloamProjectile::StaticClass());
  EXPECT_EQ(Extra->mFXComponents.Num(), 3) << "its decal, sound and particles";
  EXPECT_EQ(Extra->GetDecal()->mIntensity, 0.f) << "the event plays with intensity 0";
  EXPECT_TRUE(Extra->GetDecal()->mDecalFlags & 1u);
  // The 3 stands in the parent's row only and comes through the merge to the effect's sound part.
  EXPECT_EQ(Extra->GetAudio()->mValue, 3.f);
  const auto Posts = CallsOf(ECallKind::PostEvent);
  ASSERT_EQ(Posts.size(), 1u);
  EXPECT_EQ(Posts[0].Id, AK::SoundEngine::GetIDFromString("Impact_Stone"));
}

TEST_F(SurfaceEffectTest, WithoutExtrasOnlyTheImpactActorComesAndItsFlagDropsTheDirection) {
  UPhysicalMaterial* Stone = Material(34);
  FSurfaceEffectRow& Row = Event->Rows[34];
  Row.ImpactActorTemplate = Marker(60);
  Row.ParticleTemplate = Marker(61);
  Row.DirectSound = MakeEvent(TEXT("Impact_Stone"));
  // Two rounds with the lowest bit of RowFlags off and on; nothing else in the row changes between
  // them.
  for (const DWORD Flags : {0u, 1u}) {
    SCOPED_TRACE(Flags);
    Row.RowFlags = Flags;
    // Spawned returns an array of its own, so destroying actors does not disturb the loop. Without
    // this the second round would find two effects.
    for (AGloamFXEvent* Old : Spawned()) GWorld->DestroyActor(Old);
    AK::Headless::ClearCalls();
    Play(Stone, FALSE);
    const TArray<AGloamFXEvent*> Effects = Spawned();
    ASSERT_EQ(Effects.Num(), 1);
    EXPECT_EQ(Effects(0)->mTemplate, Marker(60));
    // The actor is placed 0.1 off the surface along the normal: Z is 100 plus 0.1.
    EXPECT_EQ(Effects(0)->Location, FVector(0.f, 0.f, 100.1f));
    // With the bit off the particles get a direction, and with it on the direction stays zero.
    EXPECT_EQ(!Effects(0)->GetParticles()->mDirection.IsZero(), Flags == 0u);
    // The key handed to the particles is the surface type.
    EXPECT_EQ(Effects(0)->GetParticles()->mKey, 34);
    // The row does have a direct sound, but it belongs to the extras and stays silent without
    // them.
    EXPECT_TRUE(CallsOf(ECallKind::PostEvent).empty());
  }
}

TEST_F(SurfaceEffectTest, ARowWithoutContentPlaysNothingAndAStrayTypeByteReadsTheDefaultRow) {
  Play(Material(12), TRUE);
  EXPECT_EQ(Spawned().Num(), 0);
  EXPECT_TRUE(CallsOf(ECallKind::PostEvent).empty());
  // An empty row is not announced to the listeners either, so nothing at all leaves the call.
  EXPECT_EQ(Listener->Records.Num(), 0);

  // Bytes past the last row are content errors: the default row answers for them.
  Event->Rows[SURFACE_Default].ImpactActorTemplate = Marker(70);
  Play(Material(SURFACE_Default), TRUE);
  EXPECT_EQ(Spawned().Num(), 0) << "an impact template alone is no content";
  // With particles the row now counts as content, and that lets its impact template spawn too. The
  // particles themselves are extras and are not asked for below.
  Event->Rows[SURFACE_Default].ParticleTemplate = Marker(71);
  // The first type past the table and the largest value a byte can hold.
  for (const BYTE Type : {BYTE(SURFACE_NumRows), BYTE(255)}) {
    SCOPED_TRACE(Type);
    for (AGloamFXEvent* Old : Spawned()) GWorld->DestroyActor(Old);
    Play(Material(Type), FALSE);
    const TArray<AGloamFXEvent*> Effects = Spawned();
    ASSERT_EQ(Effects.Num(), 1);
    // Marker(70) stands only in the default row, so seeing it here proves which row was read.
    EXPECT_EQ(Effects(0)->mTemplate, Marker(70));
  }
}

TEST_F(SurfaceEffectTest, TheSharedSoundTakesTheTablesSwitchesAndTheSurfaceSwitch) {
  Device->mSurfaceSwitches[5] = 4242u;
  // The shared sound belongs to the table and not to a row. Row 5 is empty here, and the sound
  // alone is enough for something to play.
  Event->DefaultSound = MakeEvent(TEXT("Step_Shared"));
  Event->SoundSwitches = {TEXT("Boots"), TEXT("Run")};
  Play(Material(5), TRUE);
  const auto Switches = CallsOf(ECallKind::SetSwitch);
  // The table's own switches come first, in their order, and the one for the surface type follows
  // with the state the device holds for type 5.
  ASSERT_EQ(Switches.size(), 3u);
  EXPECT_EQ(Switches[0].State, AK::SoundEngine::GetIDFromString("Boots"));
  EXPECT_EQ(Switches[1].State, AK::SoundEngine::GetIDFromString("Run"));
  EXPECT_EQ(Switches[2].Id, 1369159547u);
  EXPECT_EQ(Switches[2].State, 4242u);
  const auto Posts = CallsOf(ECallKind::PostEvent);
  ASSERT_EQ(Posts.size(), 1u);
  EXPECT_EQ(Posts[0].Id, AK::SoundEngine::GetIDFromString("Step_Shared"));
  EXPECT_EQ(Listener->Records.Num(), 1);
}
