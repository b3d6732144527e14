/*
 * Keeps the contents of up to four files inside an object, one slot per file name property.
 * Editing a name reads that file into its slot, and serialisation then carries the bytes of the
 * slots that have a name. The PS3 class adds a checksum per slot, refreshed with each read. Names,
 * contents, last-read names and checksums share the same slot index.
 */
#include "GloamSaveGameInfos.h"

#include "UnArchive.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnCrc.h"
#include "UnFile.h"

IMPLEMENT_CLASS(UGloamSaveGameInfos) {
  PROPERTY(Icon0Filename, CPF_Edit);
  PROPERTY(Icon1Filename, CPF_Edit);
  PROPERTY(Pict1Filename, CPF_Edit);
  PROPERTY(SoundFilename, CPF_Edit);
  PROPERTY(mLastRead);
}

IMPLEMENT_CLASS(UGloamSaveGameInfosPS3) { PROPERTY_INT(mChecksums); }

namespace {
// The order must match the cases of GetFileName, because a position found here is used there and
// in mContents.
const TCHAR* const SlotPropertyNames[SAVEGAMEINFO_NumSlots] = {TEXT("Icon0Filename"), TEXT("Icon1Filename"),
                                                               TEXT("Pict1Filename"), TEXT("SoundFilename")};
// Set by the PS3 serialisation on the first slot's data after it is written.
constexpr DWORD BulkDataFlag_FirstSlot = 8;
}  // namespace

// Returns the member itself, not a copy. Index 3 and any index outside the range both give
// SoundFilename.
FString& UGloamSaveGameInfos::GetFileName(INT _Slot) {
  switch (_Slot) {
    case 0: return Icon0Filename;
    case 1: return Icon1Filename;
    case 2: return Pict1Filename;
    default: return SoundFilename;
  }
}

// An empty name or a file that cannot be opened returns before the slot is touched, so its earlier
// contents stay.
UBOOL UGloamSaveGameInfos::ReadFileIntoSlot(INT _Slot, const FString& _FileName) {
  FArchive* Reader = _FileName.IsEmpty() ? nullptr : GFileManager->CreateFileReader(*_FileName);
  if (!Reader) return FALSE;
  const INT Size = (INT)Reader->TotalSize();
  FByteBulkData& Contents = mContents[_Slot];
  Contents.Lock(LOCK_READ_WRITE);
  void* Bytes = Contents.Realloc(Size);
  if (Size > 0) Reader->Serialize(Bytes, Size);
  Contents.Unlock();
  // The error state has to be taken before the reader is deleted.
  const UBOOL bRead = !Reader->IsError();
  delete Reader;
  return bRead;
}

void UGloamSaveGameInfos::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  if (!PropertyChangedEvent.Property) return;
  const FName Changed = PropertyChangedEvent.Property->GetFName();
  for (INT Slot = 0; Slot < SAVEGAMEINFO_NumSlots; ++Slot) {
    if (Changed != FName(SlotPropertyNames[Slot])) continue;
    const FString& Name = GetFileName(Slot);
    // The same file under another letter case is the same file.
    if (Name.Equals(mLastRead[Slot], FALSE)) return;
    // The name is remembered only after a good read, so entering it again after a failure tries
    // the file once more.
    if (ReadFileIntoSlot(Slot, Name)) mLastRead[Slot] = Name;
    return;
  }
}

void UGloamSaveGameInfos::Serialize(FArchive& Ar) {
  // The names must go through first: on loading they decide which slots have data in the stream.
  Super::Serialize(Ar);
  for (INT Slot = 0; Slot < SAVEGAMEINFO_NumSlots; ++Slot) {
    if (!GetFileName(Slot).IsEmpty()) mContents[Slot].Serialize(Ar, this, Slot);
  }
}

UBOOL UGloamSaveGameInfosPS3::ReadFileIntoSlot(INT _Slot, const FString& _FileName) {
  if (!Super::ReadFileIntoSlot(_Slot, _FileName)) {
    // A slot whose read failed must not keep the checksum of an earlier file.
    mChecksums[_Slot] = 0;
    return FALSE;
  }
  FByteBulkData& Contents = mContents[_Slot];
  const void* Bytes = Contents.Lock(LOCK_READ_ONLY);
  mChecksums[_Slot] = appMemCrc(Bytes, Contents.GetBulkDataSize(), 0);
  Contents.Unlock();
  return TRUE;
}

void UGloamSaveGameInfosPS3::Serialize(FArchive& Ar) {
  // Skips the parent's Serialize, which would write the slots once before the loop below does so
  // again.
  UObject::Serialize(Ar);
  for (INT Slot = 0; Slot < SAVEGAMEINFO_NumSlots; ++Slot) {
    if (GetFileName(Slot).IsEmpty()) continue;
    mContents[Slot].Serialize(Ar, this, Slot);
    if (Slot == 0) mContents[Slot].ClearBulkDataFlags(BulkDataFlag_FirstSlot);
  }
}
