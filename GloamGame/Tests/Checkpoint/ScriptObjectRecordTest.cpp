// Script object records: which actors get one, what it holds, and when applying it calls the class's
// apply function.
#include "CheckpointHelpers.h"
#include "FMemStack.h"
#include "GloamPawn.h"
#include "GloamPlayerController.h"
#include "ScriptObjectRecord.h"
#include "TestLevelBuilder.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnObjArchive.h"
#include "UnPrimitiveComponent.h"
#include "UnProp.h"
#include "UnScriptHandlers.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cstring>

// Saves actors into persistent records and applies those records again, with door and lift classes
// declared here whose create functions copy their state into a structure and whose apply functions
// copy it back. The fixture's SetUp registers the structures and classes as a native package,
// which has to happen before a test spawns a door or asks for a structure. A typical test saves an
// actor, changes the actor or the record, applies it and then looks at the actor's fields and at a
// counter of apply calls. Other tests build records and archives by hand, down to single counts,
// or call the CheckpointHelpers functions directly. Tests that make or load records first set a
// mark on the main thread's memory stack, and use the records only while that mark stands.
struct FTestDoorRecord {
  INT Opened = 0;
  FString Label;
  FVector Hinge;
};
DECLARE_STRUCT(FTestDoorRecord)

// A record that only wraps the door's, and one that holds more beside it.
struct FTestDoorWrapper {
  FTestDoorRecord Door;
};
DECLARE_STRUCT(FTestDoorWrapper)
struct FTestDoorPair {
  FTestDoorRecord Door;
  INT Extra = 0;
};
DECLARE_STRUCT(FTestDoorPair)

// A door that keeps a record: its state through its structure, a counter as its extra state.
class ATestRecordedDoor : public AActor {
  DECLARE_CLASS(ATestRecordedDoor, AActor, 0, GloamRecordTest)

public:
  // mOpened and mLabel travel in the structure: CreateDoorRecord copies them out and
  // ApplyDoorRecord copies them back.
  INT mOpened = 0;
  FString mLabel;
  // Not a member of FTestDoorRecord, so it reaches a record only through SaveRecordExtra and
  // LoadRecordExtra. That lets a test tell the extra block from the structure's data.
  NOT_REFLECTED INT mExtra = 0;
  // The answer of MayRecord, which the tests switch to see when an actor is turned down.
  NOT_REFLECTED UBOOL mbMayRecord = TRUE;
  // Raised by all three apply functions below, so a count of 0 shows that none of them ran,
  // whichever name was passed.
  NOT_REFLECTED INT mApplies = 0;

  UBOOL MayRecord() const override { return mbMayRecord; }
  // Saving and loading stream the same single INT, which makes the extra block 4 bytes long. A
  // value added to one of the two has to be added to the other at the same place, or the load
  // reads the wrong bytes.
  void SaveRecordExtra(FArchive& Ar) override { Ar << mExtra; }
  void LoadRecordExtra(FArchive& Ar) override { Ar << mExtra; }

  SCRIPT_NATIVE(void, CreateDoorRecord, (FTestDoorRecord & Record))
  SCRIPT_NATIVE(void, ApplyDoorRecord, (FTestDoorRecord & Record))
  // Takes something else than the structure.
  SCRIPT_NATIVE(void, ApplyOtherRecord, (INT & Value))
  // A text to construct before the structure.
  SCRIPT_NATIVE(void, ApplyLabelledRecord, (const FString& Label, FTestDoorRecord& Record))
  SCRIPT_EVENT(UBOOL, ShouldSaveDoor, ())
  // Not a plain Boolean question: never asked.
  SCRIPT_EVENT(UBOOL, ShouldSaveDoorAt, (INT Where))
};

// A subclass inherits its super's record structure.
class ATestRecordedGate : public ATestRecordedDoor {
  DECLARE_CLASS(ATestRecordedGate, ATestRecordedDoor, 0, GloamRecordTest)
};

// A lift whose record moves it: what rides on it is teleported along.
class ATestRecordedLift : public AInterpActor {
  DECLARE_CLASS(ATestRecordedLift, AInterpActor, 0, GloamRecordTest)

public:
  // The lift has no create function, so the test of its riders writes the lift's record by hand.
  SCRIPT_NATIVE(void, ApplyDoorRecord, (FTestDoorRecord & Record))
};

// Reflection knows only the members named here, and SerializeItem goes by them: a member left out
// would not travel with the record.
IMPLEMENT_STRUCT(FTestDoorRecord, GloamRecordTest) {
  PROPERTY(Opened);
  PROPERTY(Label);
  PROPERTY(Hinge);
}

IMPLEMENT_STRUCT(FTestDoorWrapper, GloamRecordTest) { PROPERTY(Door); }
IMPLEMENT_STRUCT(FTestDoorPair, GloamRecordTest) {
  PROPERTY(Door);
  PROPERTY(Extra);
}

IMPLEMENT_CLASS(ATestRecordedDoor) {
  PROPERTY(mOpened);
  PROPERTY(mLabel);
  // Gives the structure the name DoorRecord on this class. The tests pass that name; one that the
  // class does not have, such as NoRecord, yields no record and no apply call.
  INNER_STRUCT(DoorRecord, FTestDoorRecord);
  NATIVE(CreateDoorRecord);
  NATIVE(ApplyDoorRecord);
  NATIVE(ApplyOtherRecord);
  NATIVE(ApplyLabelledRecord);
}

// Declares neither structure nor functions of its own, yet the first test saves and applies a
// gate: the lookup of all three has to go up to the super class.
IMPLEMENT_CLASS(ATestRecordedGate) {}

IMPLEMENT_CLASS(ATestRecordedLift) {
  INNER_STRUCT(DoorRecord, FTestDoorRecord);
  NATIVE(ApplyDoorRecord);
}

// Writes Location directly and raises bJustTeleported on the riders and on what stands on them,
// two levels and no deeper. It does not look at the flag's earlier value, so only the caller can
// tell afterwards which riders had it before.
void ATestRecordedLift::ApplyDoorRecord(FTestDoorRecord& Record) {
  Location = Record.Hinge;
  for (AActor* Rider : Attached) {
    Rider->bJustTeleported = 1;
    for (AActor* Above : Rider->Attached) Above->bJustTeleported = 1;
  }
}

// Hinge is taken from the actor's Location, which gives the tests a vector to compare without
// another field on the door.
void ATestRecordedDoor::CreateDoorRecord(FTestDoorRecord& Record) {
  Record.Opened = mOpened;
  Record.Label = mLabel;
  Record.Hinge = Location;
}

// Hinge is left unused here, so a door that receives another door's record stays where it stands.
// The lift's function is the one that moves by it.
void ATestRecordedDoor::ApplyDoorRecord(FTestDoorRecord& Record) {
  ++mApplies;
  mOpened = Record.Opened;
  mLabel = Record.Label;
}

void ATestRecordedDoor::ApplyOtherRecord(INT& /*Value*/) { ++mApplies; }
void ATestRecordedDoor::ApplyLabelledRecord(const FString& /*Label*/, FTestDoorRecord& /*Record*/) { ++mApplies; }

namespace {

// Names are made once the name table exists.
#define DoorRecord FName(TEXT("DoorRecord"))
// These are macros, so after this point the bare words are replaced wherever they occur as
// identifiers. The event declaration and the INNER_STRUCT lines that use the same words have to
// stay above them.
#define ShouldSaveDoor FName(TEXT("ShouldSaveDoor"))
#define CreateDoor FName(TEXT("CreateDoorRecord"))
#define ApplyDoor FName(TEXT("ApplyDoorRecord"))

class ScriptObjectRecordTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamRecordTest"), [](FNativePackageContents& P) {
      P.Struct<FTestDoorRecord>();
      P.Struct<FTestDoorWrapper>();
      P.Struct<FTestDoorPair>();
      P.Class<ATestRecordedDoor>();
      P.Class<ATestRecordedGate>();
      P.Class<ATestRecordedLift>();
    });
  }
  // The create function's answer, read back the way the record holds it.
  static FTestDoorRecord ReadData(const FPersistentObjectRecord& _Record) {
    // The reader takes a TArray, so the record's raw block is copied into one first. Add makes
    // room for DataSize bytes and memcpy fills them; SerializeItem then reads the members in the
    // form the record stores.
    TArray<BYTE> Bytes;
    Bytes.Add(_Record.DataSize);
    std::memcpy(Bytes.GetData(), _Record.Data, (size_t)_Record.DataSize);
    FObjectReader Reader(Bytes, TRUE);
    FTestDoorRecord Value;
    TStructTraits<FTestDoorRecord>::StaticStruct()->SerializeItem(Reader, &Value);
    return Value;
  }
};

// A full round trip: 3, "North gate" and 77 go from one gate into a record, from there into bytes,
// into a second record and at last into another gate.
TEST_F(ScriptObjectRecordTest, ARecordHoldsThePathsTheStructureAndTheExtraState) {
  FTestLevelBuilder Level(TEXT("RecordMap"));
  ATestRecordedGate* Gate = Level.Spawn<ATestRecordedGate>(FVector(1, 2, 3));
  ATestRecordedDoor* Owner = Level.Spawn<ATestRecordedDoor>(FVector());
  Gate->SetOwner(Owner);
  Gate->mOpened = 3;
  Gate->mLabel = TEXT("North gate");
  Gate->mExtra = 77;

  // Gives back at the end of the test whatever was taken from this stack after it, so it stands
  // ahead of the first record and outlives the last look at one.
  FMemMark Mark(GMainThreadMemStack);
  TArray<FPersistentObjectRecord*> Written;
  FPersistentObjectRecord* Record = nullptr;
  // NAME_None as the test event means that no question is asked before the create function is
  // called.
  ASSERT_TRUE(CreateScriptObjectRecord(Gate, Record, Written, DoorRecord, NAME_None, CreateDoor));
  EXPECT_STREQ(Record->ObjectPath, *Gate->GetPathName());
  // Lengths leave out the terminator, as Len() does.
  EXPECT_EQ(Record->ObjectPathLength, Gate->GetPathName().Len());
  EXPECT_STREQ(Record->ClassPath, *ATestRecordedGate::StaticClass()->GetPathName());
  EXPECT_STREQ(Record->OwnerPath, *Owner->GetPathName());
  EXPECT_STREQ(Record->ArchetypePath, *GetPathNameSafe(Gate->GetArchetype()));
  const FTestDoorRecord Data = ReadData(*Record);
  EXPECT_EQ(Data.Opened, 3);
  EXPECT_STREQ(*Data.Label, "North gate");
  EXPECT_EQ(Data.Hinge, FVector(1, 2, 3));
  // Exactly the one INT that SaveRecordExtra writes, with no size or tag beside it.
  ASSERT_EQ(Record->ExtraDataSize, 4);

  // Applied to another gate, through an archive and back.
  TArray<BYTE> Stored;
  {
    FMemoryWriter Writer(Stored);
    Writer << *Record;
    ASSERT_FALSE(Writer.IsError());
  }
  // Zeroed first, so whatever it holds after the read came from the archive.
  FPersistentObjectRecord Loaded = {};
  FMemoryReader Reader(Stored);
  Reader << Loaded;
  ASSERT_FALSE(Reader.IsError());
  // Spawned after the save with its fields at their defaults, so the values checked below can only
  // come from the record. Its path differs from Gate's, which shows that a record is applied to
  // the actor handed in and not to the one named by ObjectPath.
  ATestRecordedGate* Other = Level.Spawn<ATestRecordedGate>(FVector());
  EXPECT_TRUE(ApplyScriptObjectRecord(Other, Loaded, DoorRecord, ApplyDoor));
  EXPECT_EQ(Other->mOpened, 3);
  EXPECT_STREQ(*Other->mLabel, "North gate");
  EXPECT_EQ(Other->mExtra, 77);

  // An owner-less actor records an empty owner path.
  FPersistentObjectRecord* OwnerRecord = nullptr;
  ASSERT_TRUE(CreateScriptObjectRecord(Owner, OwnerRecord, Written, DoorRecord, NAME_None, CreateDoor));
  EXPECT_STREQ(OwnerRecord->OwnerPath, "");
  EXPECT_EQ(OwnerRecord->OwnerPathLength, 0);
}

// Each refused case breaks one condition and keeps the others, so a failure points at the
// condition by its name.
TEST_F(ScriptObjectRecordTest, OnlyActorsThatTakePartAndWantToBeSavedAreRecorded) {
  FTestLevelBuilder Level(TEXT("RecordMap"));
  ATestRecordedDoor* Door = Level.Spawn<ATestRecordedDoor>(FVector());
  APawn* Pawn = Level.SpawnPawn(FVector(100, 0, 50), 20.f, 40.f);
  FMemMark Mark(GMainThreadMemStack);
  // Stays empty throughout, as creating a record does not list it. Were the record of the first
  // case listed here, the case with bMayRecord false would find it by the door's path and be
  // recorded after all.
  TArray<FPersistentObjectRecord*> Written;
  FPersistentObjectRecord* Record = nullptr;

  struct FCase {
    const char* Name;
    AActor* Actor;
    const TCHAR* Struct;
    const TCHAR* Test;
    const TCHAR* Create;
    // bAnswer counts only where Test names ShouldSaveDoor, the one event the handler answers. The
    // cases with NoSuchEvent or ShouldSaveDoorAt that put false there and still expect a record
    // show that the answer was not used.
    bool bAnswer, bMayRecord, bRecorded;
  } const Cases[] = {
      {"the test event answers true", Door, TEXT("DoorRecord"), TEXT("ShouldSaveDoor"), TEXT("CreateDoorRecord"), true, true, true},
      {"the test event answers false", Door, TEXT("DoorRecord"), TEXT("ShouldSaveDoor"), TEXT("CreateDoorRecord"), false, true, false},
      {"a test event that is no plain question is not asked", Door, TEXT("DoorRecord"), TEXT("ShouldSaveDoorAt"),
       TEXT("CreateDoorRecord"), false, true, true},
      {"no test event", Door, TEXT("DoorRecord"), TEXT("NoSuchEvent"), TEXT("CreateDoorRecord"), false, true, true},
      {"the actor may not be recorded", Door, TEXT("DoorRecord"), TEXT("NoSuchEvent"), TEXT("CreateDoorRecord"), false, false, false},
      {"no such structure", Door, TEXT("NoRecord"), TEXT("NoSuchEvent"), TEXT("CreateDoorRecord"), true, true, false},
      {"no create function", Door, TEXT("DoorRecord"), TEXT("NoSuchEvent"), TEXT("NoSuchFunction"), true, true, false},
      {"a create function of another structure", Door, TEXT("DoorRecord"), TEXT("NoSuchEvent"), TEXT("ApplyOtherRecord"), true, true, false},
      {"a class that declares none", Pawn, TEXT("DoorRecord"), TEXT("NoSuchEvent"), TEXT("CreateDoorRecord"), true, true, false},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const bool bAnswer = Case.bAnswer;
    // Lives for one turn of the loop, so the answer of one case does not carry over into the next.
    FScopedScriptHandler Handler(ATestRecordedDoor::StaticClass(), ShouldSaveDoor,
                                 [bAnswer](FScriptCallContext& Call) { Call.ReturnValue<UBOOL>() = bAnswer; });
    Door->mbMayRecord = Case.bMayRecord;
    // Cleared for each case, or a record left from the one before would pass for a new one.
    Record = nullptr;
    EXPECT_EQ((bool)CreateScriptObjectRecord(Case.Actor, Record, Written, FName(Case.Struct), FName(Case.Test),
                                             FName(Case.Create)),
              Case.bRecorded);
    EXPECT_EQ(Record != nullptr, Case.bRecorded);
  }
}

// Three calls for the same door: the first makes a record, the second finds one already listed,
// the third makes its own in spite of the list.
TEST_F(ScriptObjectRecordTest, ActorsOfTheSamePathShareARecordUnlessAlwaysRecorded) {
  FTestLevelBuilder Level(TEXT("RecordMap"));
  ATestRecordedDoor* Door = Level.Spawn<ATestRecordedDoor>(FVector());
  FMemMark Mark(GMainThreadMemStack);
  TArray<FPersistentObjectRecord*> Written;
  FPersistentObjectRecord* First = nullptr;
  ASSERT_TRUE(CreateScriptObjectRecord(Door, First, Written, DoorRecord, NAME_None, CreateDoor));
  // The same path in other letters, as a record written before.
  FString Shouted = Door->GetPathName().ToUpper();
  INT Length = 0;
  // Copies everything but the path, which now borrows the characters of Shouted. Shouted must
  // therefore stay alive and unchanged as long as Written lists &Earlier. Only the letters' case
  // differs, so a match means that the paths are compared without regard to it.
  FPersistentObjectRecord Earlier = *First;
  Earlier.ObjectPath = *Shouted;
  Earlier.ObjectPathLength = Length = Shouted.Len();
  Written.AddItem(&Earlier);

  // With this off no new record would be made, as the table of cases above shows. The TRUE below
  // can therefore come only from the record already listed, which counts even for an actor that
  // may not be recorded.
  Door->mbMayRecord = FALSE;
  FPersistentObjectRecord* Second = nullptr;
  ASSERT_TRUE(CreateScriptObjectRecord(Door, Second, Written, DoorRecord, NAME_None, CreateDoor));
  EXPECT_EQ(Second, &Earlier) << "the record written is reused";

  // mbMayRecord is still FALSE here, so bAlwaysRecord overrides both the reuse of a listed record
  // and the actor's own refusal.
  Door->bAlwaysRecord = 1;
  FPersistentObjectRecord* Third = nullptr;
  ASSERT_TRUE(CreateScriptObjectRecord(Door, Third, Written, DoorRecord, NAME_None, CreateDoor));
  EXPECT_NE(Third, &Earlier) << "always recorded: a record of its own";
  EXPECT_EQ(Length, Third->ObjectPathLength);
}

TEST_F(ScriptObjectRecordTest, ApplyingCallsOnlyAFunctionThatTakesTheStructure) {
  FTestLevelBuilder Level(TEXT("RecordMap"));
  ATestRecordedDoor* Door = Level.Spawn<ATestRecordedDoor>(FVector());
  Door->mOpened = 2;
  FMemMark Mark(GMainThreadMemStack);
  TArray<FPersistentObjectRecord*> Written;
  FPersistentObjectRecord* Record = nullptr;
  ASSERT_TRUE(CreateScriptObjectRecord(Door, Record, Written, DoorRecord, NAME_None, CreateDoor));
  // Cleared after the save, so that the 2 found at the end must have come out of the record.
  Door->mOpened = 0;
  // Three refusals in a row: a function with an INT parameter, a structure name the class lacks,
  // and a function that does not exist. Each returns FALSE, and mApplies stays 0, which would also
  // show a wrong call of ApplyOtherRecord.
  EXPECT_FALSE(ApplyScriptObjectRecord(Door, *Record, DoorRecord, FName(TEXT("ApplyOtherRecord"))));
  EXPECT_FALSE(ApplyScriptObjectRecord(Door, *Record, FName(TEXT("NoRecord")), ApplyDoor));
  EXPECT_FALSE(ApplyScriptObjectRecord(Door, *Record, DoorRecord, FName(TEXT("NoSuchFunction"))));
  EXPECT_EQ(Door->mApplies, 0);

  // A record whose data does not read back whole is not applied; the rest of it still is.
  FPersistentObjectRecord Damaged = *Record;
  // Three bytes cannot hold even the 4 of Opened, so the read runs out before the structure is
  // complete.
  Damaged.DataSize = 3;
  Door->mExtra = 0;
  // TRUE says that structure and function matched, not that the function was called: the counter
  // stays at 0 for the cut data and goes to 1 only with the whole record.
  EXPECT_TRUE(ApplyScriptObjectRecord(Door, Damaged, DoorRecord, ApplyDoor));
  EXPECT_EQ(Door->mApplies, 0);
  EXPECT_TRUE(ApplyScriptObjectRecord(Door, *Record, DoorRecord, ApplyDoor));
  EXPECT_EQ(Door->mApplies, 1);
  EXPECT_EQ(Door->mOpened, 2);
}

TEST_F(ScriptObjectRecordTest, ApplyingAMoversRecordLeavesItsRidersNotTeleported) {
  FTestLevelBuilder Level(TEXT("RecordMap"));
  ATestRecordedLift* Lift = Level.Spawn<ATestRecordedLift>(FVector());
  ATestRecordedDoor* Rider = Level.Spawn<ATestRecordedDoor>(FVector(0, 0, 10));
  ATestRecordedDoor* OnTheRider = Level.Spawn<ATestRecordedDoor>(FVector(0, 0, 20));
  ATestRecordedDoor* Teleported = Level.Spawn<ATestRecordedDoor>(FVector(0, 0, 30));
  ASSERT_TRUE(Lift && Rider && OnTheRider && Teleported);
  // The lift carries Rider and Teleported, and Rider carries OnTheRider. That gives one actor on
  // each of the two levels the lift's apply function touches, and one that was flagged beforehand.
  Lift->Attached.AddItem(Rider);
  Lift->Attached.AddItem(Teleported);
  Rider->Attached.AddItem(OnTheRider);
  // Set before the record is applied. The lift's function raises the flag on all three, so
  // afterwards it has to be taken off Rider and OnTheRider yet left on this one.
  Teleported->bJustTeleported = 1;

  FMemMark Mark(GMainThreadMemStack);
  FTestDoorRecord Value;
  Value.Hinge = FVector(0, 0, 500);
  TArray<BYTE> Data;
  {
    // Written with the archive kind and second argument that match the reader in ReadData, since
    // the block has to be in the form that records store.
    FObjectWriter Writer(Data, TRUE);
    TStructTraits<FTestDoorRecord>::StaticStruct()->SerializeItem(Writer, &Value);
  }
  FPersistentObjectRecord Record = {};
  // Borrows the array's bytes, so Data must not grow or go away before the record is applied.
  // Paths and extra data stay empty: the structure's block alone is enough here.
  Record.Data = Data.GetData();
  Record.DataSize = Data.Num();
  EXPECT_TRUE(ApplyScriptObjectRecord(Lift, Record, DoorRecord, ApplyDoor));
  EXPECT_EQ(Lift->Location, FVector(0, 0, 500));
  EXPECT_FALSE(Rider->bJustTeleported);
  EXPECT_FALSE(OnTheRider->bJustTeleported) << "the riders' riders too";
  EXPECT_TRUE(Teleported->bJustTeleported) << "teleported before: kept";
}

TEST_F(ScriptObjectRecordTest, TheAttachedActorsComeDepthFirstWithoutTheJustTeleportedOnes) {
  FTestLevelBuilder Level(TEXT("RecordMap"));
  AActor* Actors[5] = {};
  for (AActor*& Actor : Actors) Actor = Level.Spawn<ATestRecordedDoor>(FVector());
  // 0 carries 1 and 2; 1 carries 3; 2, just teleported, carries 4; 4 carries 0 again.
  Actors[0]->Attached = {Actors[1], nullptr, Actors[2]};
  Actors[1]->Attached.AddItem(Actors[3]);
  Actors[2]->Attached.AddItem(Actors[4]);
  Actors[2]->bJustTeleported = 1;
  Actors[4]->Attached.AddItem(Actors[0]);
  TArray<AActor*> Out;
  // From 0 the walk takes 1, goes down to 3, passes over the null entry, leaves out 2 because of
  // its flag but still goes down from it, and takes 4. The rider of 4 is 0 itself, where it stops:
  // 1, 3, 4.
  CheckpointHelpers::CollectAttachedActors(Actors[0], Out);
  EXPECT_EQ(Out, (TArray<AActor*>{Actors[1], Actors[3], Actors[4]})) << "the loop back to the first ends there";
  // The lists form the loop 0, 2, 4, 0; they are emptied so that it does not outlast the test.
  for (AActor* Actor : Actors) Actor->Attached.Empty();
}

TEST_F(ScriptObjectRecordTest, TheReplaysStructParameterIsTheFirstToDestroyWhenTheRecordFillsIt) {
  UClass* Class = ATestRecordedDoor::StaticClass();
  UScriptStruct* Door = TStructTraits<FTestDoorRecord>::StaticStruct();
  UScriptStruct* Wrapper = TStructTraits<FTestDoorWrapper>::StaticStruct();
  UScriptStruct* Pair = TStructTraits<FTestDoorPair>::StaticStruct();
  const UFunction* Apply = Class->FindFunctionByName(ApplyDoor);
  ASSERT_TRUE(Apply);
  UStructProperty* Parameter = Cast<UStructProperty>(Apply->FindParm(FName(TEXT("Record"))));
  ASSERT_TRUE(Parameter);
  // Expected is compared by pointer, so it must be the very parameter property of ApplyDoorRecord.
  // The wrapper qualifies because Door is all it holds, while the pair has Extra beside it. Null
  // also comes out for an INT parameter and for a function whose text parameter is to be destroyed
  // before the structure.
  struct FCase {
    const UScriptStruct* Recorded;
    const TCHAR* Function;
    UStructProperty* Expected;
  } const Cases[] = {
      {Door, TEXT("ApplyDoorRecord"), Parameter},
      {Wrapper, TEXT("ApplyDoorRecord"), Parameter},
      {Pair, TEXT("ApplyDoorRecord"), nullptr},
      {Door, TEXT("ApplyOtherRecord"), nullptr},
      {Door, TEXT("ApplyLabelledRecord"), nullptr},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(CheckpointHelpers::FindReplayStructParameter(Case.Recorded, Class->FindFunctionByName(FName(Case.Function))), Case.Expected)
        << *Case.Recorded->GetName() << " " << Case.Function;
  }
}

TEST_F(ScriptObjectRecordTest, APlayersRecordAlwaysHoldsAStandingHeight) {
  FTestLevelBuilder Level(TEXT("RecordMap"));
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f).Build();
  APawn* Pawn = Level.SpawnPawn(FVector(0, 0, 60), 30.f, 60.f, NAME_None, AGloamPawn::StaticClass(),
                                AGloamPlayerController::StaticClass());
  AGloamPawn* Hero = Cast<AGloamPawn>(Pawn);
  ASSERT_TRUE(Hero);
  AGloamPlayerController* Player = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_TRUE(Player);
  Hero->CrouchHeight = 35.f;
  Hero->SetPhysics(PHYS_Walking);
  // Taken before the crouch, as the height that the record has to give back.
  const FLOAT StandingZ = Hero->Location.Z;
  ASSERT_TRUE(Hero->Crouch());
  // The crouch must really lower the centre, or a record that simply copied the location would
  // pass as well.
  ASSERT_LT(Hero->Location.Z, StandingZ);
  // Goes from the centre down to the feet by the crouched extent and up again by the standing one.
  // With extents of 35 and 60 and a centre at 35 that is 35 - 35 + 60 = 60.
  const FLOAT Expected =
      Hero->Location.Z - Hero->GetCrouchedCollisionExtent().Z + Hero->GetStandingCollisionExtent().Z;

  FMemMark Mark(GMainThreadMemStack);
  TArray<FPersistentObjectRecord*> Written;
  FPersistentObjectRecord* Record = nullptr;
  ASSERT_TRUE(CreateScriptObjectRecord(Player, Record, Written, FName(TEXT("CheckpointRecord")), NAME_None,
                                       FName(TEXT("CreateCheckpointRecord"))));
  TArray<BYTE> Bytes;
  Bytes.Add(Record->DataSize);
  std::memcpy(Bytes.GetData(), Record->Data, (size_t)Record->DataSize);
  FObjectReader Reader(Bytes, TRUE);
  FGloamPlayerCheckpointRecord Saved;
  TStructTraits<FGloamPlayerCheckpointRecord>::StaticStruct()->SerializeItem(Reader, &Saved);
  EXPECT_FLOAT_EQ(Saved.Location.Z, Expected);
  EXPECT_FLOAT_EQ(Saved.Location.Z, StandingZ) << "the crouch kept the feet where they were";
  EXPECT_TRUE(Saved.bCrouched);

  // Standing, the height is taken as it is.
  ASSERT_TRUE(Hero->UnCrouch());
  FPersistentObjectRecord* Standing = nullptr;
  // Asks for a new record whatever Written lists, so that the standing height is read from a fresh
  // one.
  Player->bAlwaysRecord = 1;
  ASSERT_TRUE(CreateScriptObjectRecord(Player, Standing, Written, FName(TEXT("CheckpointRecord")), NAME_None,
                                       FName(TEXT("CreateCheckpointRecord"))));
  Bytes.Empty();
  Bytes.Add(Standing->DataSize);
  std::memcpy(Bytes.GetData(), Standing->Data, (size_t)Standing->DataSize);
  // A second reader, since the first has already moved past the start of its bytes.
  FObjectReader Again(Bytes, TRUE);
  TStructTraits<FGloamPlayerCheckpointRecord>::StaticStruct()->SerializeItem(Again, &Saved);
  EXPECT_FLOAT_EQ(Saved.Location.Z, StandingZ);
}

TEST_F(ScriptObjectRecordTest, ARecordFromADamagedArchiveIsRefused) {
  FMemMark Mark(GMainThreadMemStack);
  // The six counts come first: four texts (UTF-16 units), two blocks (bytes).
  struct FCase {
    const char* Name;
    // Ten words are 40 bytes: 24 for the counts, 8 for the terminators of four empty texts, 8 left
    // over, far short of a block of 1000. A text of 0x7FFFFFF0 units needs twice as many bytes,
    // which no longer fits 32 bits and would wrap to -32, so a check made in INT would let it
    // through. The last case ends after two of the six counts.
    std::vector<INT> Words;
  } const Cases[] = {
      {"a block longer than the data", {0, 0, 0, 0, 1000, 0, 0, 0, 0, 0}},
      {"a negative block size", {0, 0, 0, 0, -5, 0, 0, 0, 0, 0}},
      {"a negative text count", {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a text longer than the data", {0x7FFFFFF0, 0, 0, 0, 0, 0, 0, 0}},
      {"cut short", {1, 0}},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TArray<BYTE> Bytes;
    Bytes.Add((INT)(Case.Words.size() * sizeof(INT)));
    std::memcpy(Bytes.GetData(), Case.Words.data(), (size_t)Bytes.Num());
    FMemoryReader Reader(Bytes);
    FPersistentObjectRecord Record = {};
    Reader << Record;
    EXPECT_TRUE(Reader.IsError());
    // A refused record comes out empty and not half filled. In the last case the count 1 was read
    // from the data and must still not remain in ObjectPathLength.
    EXPECT_EQ(Record.Data, nullptr);
    EXPECT_EQ(Record.ObjectPathLength, 0);
  }
}

TEST_F(ScriptObjectRecordTest, AnEmptyTextIsStoredWithItsTerminator) {
  FMemMark Mark(GMainThreadMemStack);
  BYTE Block[3] = {7, 8, 9};
  // Leaves the owner and archetype paths null. They are stored just like the empty ClassPath, with
  // a count of 0 and a terminator, which makes the three empty texts.
  FPersistentObjectRecord Record = {};
  Record.ObjectPath = "Map.Gate";
  Record.ObjectPathLength = 8;
  Record.ClassPath = "";
  Record.Data = Block;
  Record.DataSize = 3;
  TArray<BYTE> Stored;
  {
    FMemoryWriter Writer(Stored);
    Writer << Record;
  }
  // Six counts, "Map.Gate" and three empty texts in UTF-16 with terminators, then the block.
  ASSERT_EQ(Stored.Num(), 6 * 4 + 9 * 2 + 3 * 2 + 3);
  // The total is 24 + 18 + 6 + 3 = 51 bytes. The text counts come at 0 to 3 and leave out the
  // terminators; the size of Data follows at 4.
  INT Counts[6];
  std::memcpy(Counts, Stored.GetData(), sizeof(Counts));
  EXPECT_EQ(Counts[0], 8);
  EXPECT_EQ(Counts[1], 0);
  EXPECT_EQ(Counts[4], 3);
  // Offset 42 is just behind the terminator of "Map.Gate", so these two bytes are the whole of the
  // first empty text.
  EXPECT_EQ(Stored(6 * 4 + 9 * 2), 0);
  EXPECT_EQ(Stored(6 * 4 + 9 * 2 + 1), 0);

  FMemoryReader Reader(Stored);
  FPersistentObjectRecord Loaded = {};
  Reader << Loaded;
  ASSERT_FALSE(Reader.IsError());
  EXPECT_STREQ(Loaded.ObjectPath, "Map.Gate");
  EXPECT_STREQ(Loaded.ClassPath, "");
  ASSERT_EQ(Loaded.DataSize, 3);
  EXPECT_EQ(Loaded.Data[2], 9);
  // A block of size 0 loads as a null pointer.
  EXPECT_EQ(Loaded.ExtraData, nullptr);
}

}  // namespace

// The engine's own kinds record through the same path: the world information's checkpoint record
// gives the world its saved time back.
TEST(EngineScriptRecordTest, TheWorldInformationsCheckpointRecordBringsBackItsTime) {
  FTestLevelBuilder Level(TEXT("WorldRecordMap"));
  AWorldInfo* Info = Level.GetWorldInfo();
  const FName Struct(TEXT("CheckpointRecord"));
  // 12.5 has an exact binary form, so the time can be compared with plain equality at the end.
  Info->TimeSeconds = 12.5f;
  FMemMark Mark(GMainThreadMemStack);
  TArray<FPersistentObjectRecord*> Written;
  FPersistentObjectRecord* Record = nullptr;
  ASSERT_TRUE(CreateScriptObjectRecord(Info, Record, Written, Struct, FName(TEXT("ShouldSaveForCheckpoint")),
                                       FName(TEXT("CreateCheckpointRecord"))));
  // Moves the clock on after the save, so that 12.5 can come back only through the apply function.
  Info->TimeSeconds = 20.f;
  ASSERT_TRUE(ApplyScriptObjectRecord(Info, *Record, Struct, FName(TEXT("ApplyCheckpointRecord"))));
  EXPECT_EQ(Info->TimeSeconds, 12.5f);
}
