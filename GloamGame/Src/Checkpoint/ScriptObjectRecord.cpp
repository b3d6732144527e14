/*
 * Saves an actor's state as a record that its own script fills, and gives such a record back to
 * the script later. Creating runs the script's create function on a block of the record structure,
 * serialises that block and adds the actor's extra data; applying reverses these steps with the
 * apply function. Texts and blocks of a record live on the main thread's memory stack, so a record
 * is valid just as long as that stack is not released below it. The stream operator carries whole
 * records through an archive and checks sizes before it allocates.
 */
#include "ScriptObjectRecord.h"

#include "CheckpointHelpers.h"
#include "FMemStack.h"
#include "GloamPawn.h"
#include "GloamPlayerController.h"
#include "UnClass.h"
#include "UnMap.h"
#include "UnObjArchive.h"
#include "UnProp.h"
#include "UnStaticMeshComponent.h"
#include "UnStringConv.h"

#include <cstring>

namespace {

// The structure found for each (class, name), also when there is none.
TMap<UClass*, TMap<FName, UScriptStruct*>> GRecordStructCache;

// The height of the saved location in the player controller's record structure.
constexpr INT PlayerRecordHeightOffset = 76;

// The length leaves out the terminator, which is still allocated and written: "abc" gives 3 and
// takes 4 characters.
const TCHAR* CopyText(FMemStack& _Mem, const FString& _Text, INT& _OutLength) {
  _OutLength = _Text.Len();
  TCHAR* Copy = _Mem.New<TCHAR>(_OutLength + 1);
  std::memcpy(Copy, *_Text, (SIZE_T)_OutLength * sizeof(TCHAR));
  Copy[_OutLength] = 0;
  return Copy;
}

// An empty array gives null and size 0, which the applying and archiving code reads as no block.
BYTE* CopyBlock(FMemStack& _Mem, const TArray<BYTE>& _Bytes, INT& _OutSize) {
  _OutSize = _Bytes.Num();
  if (_OutSize == 0) return nullptr;
  BYTE* Copy = _Mem.New<BYTE>(_OutSize);
  std::memcpy(Copy, _Bytes.GetData(), (SIZE_T)_OutSize);
  return Copy;
}

// The function takes one value of the structure as its whole block: anything else would have it
// read or fill another layout than the one serialised.
UBOOL TakesStruct(const UFunction* _Function, const UScriptStruct* _Struct) {
  const INT Alignment = Max(_Struct->GetMinAlignment(), 1);
  // Rounds the size up to the alignment, as the parameter block is laid out: 78 bytes at alignment
  // 4 become 80.
  const INT AlignedSize = (_Struct->GetPropertiesSize() + Alignment - 1) / Alignment * Alignment;
  if (_Function->ParmsSize != AlignedSize) return FALSE;
  const UStructProperty* Parm = nullptr;
  for (TFieldIterator<UProperty> It(_Function); It; ++It) {
    if (!It->HasAnyPropertyFlags(CPF_Parm)) continue;
    // A second parameter, which includes a return value, rules the function out.
    if (Parm) return FALSE;
    Parm = Cast<UStructProperty>(*It);
    if (!Parm || Parm->Offset != 0) return FALSE;
  }
  // Either structure may derive from the other; the size check above has already made sure that
  // the blocks are equally large.
  return Parm && Parm->Struct && (_Struct->IsChildOf(Parm->Struct) || Parm->Struct->IsChildOf(_Struct));
}

// The value the script call's block holds goes through the parameter that took it.
void DestroyCallValue(const UScriptStruct* _Struct, const UFunction* _Function, BYTE* _Block) {
  if (UStructProperty* Parameter = CheckpointHelpers::FindReplayStructParameter(_Struct, _Function)) {
    Parameter->DestroyValue(Parameter->ContainerPtrToValuePtr(_Block));
  } else {
    _Struct->DestroyStruct(_Block);
  }
}

}  // namespace

// Searches the class first and then its parents, so the most derived structure of that name wins.
// A failed search is cached as null, and the cache lookup tells that apart from a name not yet
// asked for.
UScriptStruct* FindRecordStruct(UClass* _Class, FName _StructName) {
  if (!_Class) return nullptr;
  TMap<FName, UScriptStruct*>* ByName = GRecordStructCache.Find(_Class);
  if (!ByName) ByName = &GRecordStructCache.Set(_Class, TMap<FName, UScriptStruct*>());
  if (UScriptStruct** Cached = ByName->Find(_StructName)) return *Cached;
  UScriptStruct* Found = nullptr;
  for (UStruct* Struct = _Class; Struct && !Found; Struct = Struct->GetSuperStruct()) {
    for (UField* Field : Struct->GetChildren()) {
      if (Field->GetFName() == _StructName && Field->IsA(UScriptStruct::StaticClass())) {
        Found = static_cast<UScriptStruct*>(Field);
        break;
      }
    }
  }
  ByName->Set(_StructName, Found);
  return Found;
}

// On TRUE, _OutRecord is either a new record or the one already in _Written for the same path;
// nothing is added to _Written here. On FALSE, _OutRecord is left untouched.
UBOOL CreateScriptObjectRecord(AActor* _Actor, FPersistentObjectRecord*& _OutRecord,
                               const TArray<FPersistentObjectRecord*>& _Written, FName _StructName, FName _TestEventName,
                               FName _CreateFunctionName) {
  if (!_Actor) return FALSE;
  UScriptStruct* Struct = FindRecordStruct(_Actor->GetClass(), _StructName);
  if (!Struct) return FALSE;

  // The test event counts only when it is a plain Boolean question.
  if (UFunction* Test = _Actor->FindFunction(_TestEventName); Test && Test->ParmsSize == (INT)sizeof(UBOOL)) {
    UBOOL Answer = FALSE;
    _Actor->ProcessEvent(Test, &Answer);
    if (!Answer) return FALSE;
  }

  UFunction* Create = _Actor->FindFunction(_CreateFunctionName);
  if (!Create || !TakesStruct(Create, Struct)) return FALSE;

  const FString ObjectPath = _Actor->GetPathName();
  // An always-recorded actor skips both the search for an earlier record and the MayRecord
  // question. For others an earlier record is reused even if MayRecord would refuse now.
  if (!_Actor->bAlwaysRecord) {
    for (FPersistentObjectRecord* Record : _Written) {
      if (Record && ObjectPath == Record->ObjectPath) {
        _OutRecord = Record;
        return TRUE;
      }
    }
    if (!_Actor->MayRecord()) return FALSE;
  }

  // No memory mark is set here, because the record and its copies must outlive this call.
  FMemStack& Mem = GMainThreadMemStack;
  FPersistentObjectRecord* Record = Mem.New<FPersistentObjectRecord>(1, MEM_Zeroed);
  Record->ObjectPath = CopyText(Mem, ObjectPath, Record->ObjectPathLength);
  Record->ClassPath = CopyText(Mem, _Actor->GetClass()->GetPathName(), Record->ClassPathLength);
  Record->OwnerPath = CopyText(Mem, _Actor->Owner ? _Actor->Owner->GetPathName() : FString(), Record->OwnerPathLength);
  Record->ArchetypePath = CopyText(Mem, GetPathNameSafe(_Actor->GetArchetype()), Record->ArchetypePathLength);

  // The script fills the structure through its parameter block.
  BYTE* Block = Mem.New<BYTE>(Create->ParmsSize, MEM_Zeroed);
  Struct->InitializeStruct(Block);
  _Actor->ProcessEvent(Create, Block);

  // The record always holds a standing height.
  if (AGloamPlayerController* Player = Cast<AGloamPlayerController>(_Actor);
      Player && Struct->GetPropertiesSize() >= PlayerRecordHeightOffset + (INT)sizeof(FLOAT)) {
    const AGloamPawn* Pawn = Cast<AGloamPawn>(Player->Pawn);
    if (Pawn && Pawn->PassesRecordCheck() && Pawn->bIsCrouched) {
      FLOAT Height;
      std::memcpy(&Height, Block + PlayerRecordHeightOffset, sizeof(Height));
      // Swaps the crouched extent for the standing one: a height of 100 with extents of 30 and 50
      // becomes 120.
      Height = Height - Pawn->GetCrouchedCollisionExtent().Z + Pawn->GetStandingCollisionExtent().Z;
      std::memcpy(Block + PlayerRecordHeightOffset, &Height, sizeof(Height));
    }
  }

  TArray<BYTE> Data;
  {
    FObjectWriter Writer(Data, TRUE);
    Struct->SerializeItem(Writer, Block);
  }
  // The value can go now, since Data holds its serialised form; members that own memory would leak
  // without this.
  DestroyCallValue(Struct, Create, Block);
  Record->Data = CopyBlock(Mem, Data, Record->DataSize);

  TArray<BYTE> Extra;
  {
    FObjectWriter Writer(Extra, TRUE);
    _Actor->SaveRecordExtra(Writer);
  }
  Record->ExtraData = CopyBlock(Mem, Extra, Record->ExtraDataSize);

  _OutRecord = Record;
  return TRUE;
}

// Asks about the class alone, so it can be called before there is an actor.
// ApplyScriptObjectRecord repeats the question itself.
UBOOL CanApplyScriptObjectRecord(const UClass* _Class, FName _StructName, FName _ApplyFunctionName) {
  if (!_Class) return FALSE;
  const UFunction* Apply = _Class->FindFunctionByName(_ApplyFunctionName);
  const UScriptStruct* Struct = Cast<UScriptStruct>(_Class->FindField(_StructName));
  return Apply && Struct && TakesStruct(Apply, Struct);
}

// TRUE means that the class can take such records; an empty record also gives TRUE without calling
// the script.
UBOOL ApplyScriptObjectRecord(AActor* _Actor, const FPersistentObjectRecord& _Record, FName _StructName,
                              FName _ApplyFunctionName) {
  if (!_Actor || !CanApplyScriptObjectRecord(_Actor->GetClass(), _StructName, _ApplyFunctionName)) return FALSE;
  UFunction* Apply = _Actor->FindFunction(_ApplyFunctionName);
  UScriptStruct* Struct = Cast<UScriptStruct>(_Actor->GetClass()->FindField(_StructName));

  TArray<AActor*> Riders;
  // Applying a mover's record moves what rides on it, which must not count as a teleport.
  if (_Actor->IsA(AInterpActor::StaticClass())) CheckpointHelpers::CollectAttachedActors(_Actor, Riders);

  if (_Record.Data && _Record.DataSize > 0) {
    // Gives the parameter block back to the stack at the end of this scope; the value in it must
    // be destroyed before that.
    FMemMark Mark(GMainThreadMemStack);
    BYTE* Block = GMainThreadMemStack.New<BYTE>(Apply->ParmsSize, MEM_Zeroed);
    // Serialising needs properly built members to read into, which zeroed memory alone does not
    // promise.
    Struct->InitializeStruct(Block);
    TArray<BYTE> Data;
    Data.Add(_Record.DataSize);
    std::memcpy(Data.GetData(), _Record.Data, (SIZE_T)_Record.DataSize);
    FObjectReader Reader(Data, TRUE);
    Struct->SerializeItem(Reader, Block);
    // A block that does not read back whole is not applied half-read.
    if (!Reader.IsError()) _Actor->ProcessEvent(Apply, Block);
    DestroyCallValue(Struct, Apply, Block);
  }

  // Extra data is loaded after the script has applied the structure, so LoadRecordExtra sees the
  // actor in its restored state.
  if (_Record.ExtraData && _Record.ExtraDataSize > 0) {
    TArray<BYTE> Extra;
    Extra.Add(_Record.ExtraDataSize);
    std::memcpy(Extra.GetData(), _Record.ExtraData, (SIZE_T)_Record.ExtraDataSize);
    FObjectReader Reader(Extra, TRUE);
    _Actor->LoadRecordExtra(Reader);
  }

  // Cleared last, after both steps that may have moved the mover.
  for (AActor* Rider : Riders) Rider->bJustTeleported = 0;
  return TRUE;
}

namespace {

// The six buffers in their archive order: four texts, then two blocks.
struct FRecordBuffers {
  const TCHAR** Texts[4];
  INT* TextLengths[4];
  BYTE** Blocks[2];
  INT* BlockSizes[2];
};

FRecordBuffers BuffersOf(FPersistentObjectRecord& _Record) {
  return FRecordBuffers{{&_Record.ObjectPath, &_Record.ClassPath, &_Record.ArchetypePath, &_Record.OwnerPath},
                        {&_Record.ObjectPathLength, &_Record.ClassPathLength, &_Record.ArchetypePathLength, &_Record.OwnerPathLength},
                        {&_Record.Data, &_Record.ExtraData},
                        {&_Record.DataSize, &_Record.ExtraDataSize}};
}

// A record's bytes left unread in the archive; unbounded for an archive that cannot tell.
SQWORD BytesLeft(FArchive& _Ar) {
  const SQWORD Total = _Ar.TotalSize();
  return Total >= 0 ? Total - _Ar.Tell() : (SQWORD)1 << 62;
}

}  // namespace

// The layout is six counts, four texts, then the blocks that are not empty. Loading replaces the
// record's pointers without freeing the old buffers, which belong to the memory stack.
FArchive& operator<<(FArchive& _Ar, FPersistentObjectRecord& _Record) {
  const FRecordBuffers Buffers = BuffersOf(_Record);
  // Texts travel as UTF-16, terminator included; their counts leave it out.
  std::u16string Units[4];
  INT Counts[6];
  for (INT Index = 0; Index < 4; ++Index) {
    if (!_Ar.IsLoading()) {
      const TCHAR* Text = *Buffers.Texts[Index];
      Units[Index] = appUtf8ToUtf16(Text ? Text : TEXT(""));
    }
    Counts[Index] = (INT)Units[Index].size();
  }
  // A null block counts as 0 whatever its size field says, so no bytes are promised that cannot be
  // written.
  for (INT Index = 0; Index < 2; ++Index) Counts[4 + Index] = *Buffers.Blocks[Index] ? *Buffers.BlockSizes[Index] : 0;
  for (INT& Count : Counts) _Ar << Count;

  if (!_Ar.IsLoading()) {
    // The extra unit is the string's own terminator: "abc" has count 3 and takes 8 bytes.
    for (std::u16string& Text : Units) _Ar.Serialize(Text.data(), (INT)((Text.size() + 1) * sizeof(char16_t)));
    for (INT Index = 0; Index < 2; ++Index) {
      if (Counts[4 + Index] > 0) _Ar.Serialize(*Buffers.Blocks[Index], Counts[4 + Index]);
    }
    return _Ar;
  }

  // A stored count is only believed as far as the archive holds its payload.
  SQWORD Needed = 0;
  for (INT Index = 0; Index < 6; ++Index) {
    if (Counts[Index] < 0) _Ar.SetError();
    // The sum is 64-bit so that large counts cannot wrap. Texts of 3, 3, 4 and 0 units with blocks
    // of 10 and 0 bytes need 28 + 10 = 38 bytes.
    Needed += Index < 4 ? ((SQWORD)Counts[Index] + 1) * 2 : (SQWORD)Counts[Index];
  }
  if (!_Ar.IsError() && Needed > BytesLeft(_Ar)) _Ar.SetError();
  // Cleared before the error check, so a refused record has empty texts and no blocks instead of
  // old pointers.
  for (INT Index = 0; Index < 4; ++Index) {
    *Buffers.Texts[Index] = TEXT("");
    *Buffers.TextLengths[Index] = 0;
  }
  for (INT Index = 0; Index < 2; ++Index) {
    *Buffers.Blocks[Index] = nullptr;
    *Buffers.BlockSizes[Index] = 0;
  }
  if (_Ar.IsError()) return _Ar;

  FMemStack& Mem = GMainThreadMemStack;
  for (INT Index = 0; Index < 4; ++Index) {
    std::u16string Text((SIZE_T)Counts[Index] + 1, u'\0');
    _Ar.Serialize(Text.data(), (INT)(Text.size() * sizeof(char16_t)));
    if (_Ar.IsError()) return _Ar;
    // A text whose last unit is not the terminator means the counts and the payload disagree, so
    // reading stops. Texts already read stay in the record, so the caller must check the archive's
    // error.
    if (Text.back() != u'\0') {
      _Ar.SetError();
      return _Ar;
    }
    // The stored length is that of the converted text and may differ from the count: "é" is one
    // UTF-16 unit but two UTF-8 bytes.
    const FString Read = appUtf16ToUtf8(Text.data(), Counts[Index]);
    *Buffers.Texts[Index] = CopyText(Mem, Read, *Buffers.TextLengths[Index]);
  }
  for (INT Index = 0; Index < 2; ++Index) {
    const INT Size = Counts[4 + Index];
    if (Size == 0) continue;
    BYTE* Data = Mem.New<BYTE>(Size, MEM_Zeroed);
    _Ar.Serialize(Data, Size);
    *Buffers.Blocks[Index] = Data;
    *Buffers.BlockSizes[Index] = Size;
  }
  return _Ar;
}
