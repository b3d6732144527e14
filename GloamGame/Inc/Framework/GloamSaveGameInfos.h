// The files a console save game shows beside its data (two icons, a picture, a sound), read into
// the asset when a name is edited and stored in its package, so the game hands them to the
// platform's save system without touching the disk. The PS3 variant keeps each file's checksum.
#pragma once

#include "UnBulkData.h"
#include "UnObject.h"

inline constexpr INT SAVEGAMEINFO_NumSlots = 4;

class UGloamSaveGameInfos : public UObject {
  DECLARE_CLASS(UGloamSaveGameInfos, UObject, CLASS_Config, GloamGame)

public:
  FString Icon0Filename;
  FString Icon1Filename;
  FString Pict1Filename;
  FString SoundFilename;
  // The name each slot's file was last read from.
  FString mLastRead[SAVEGAMEINFO_NumSlots];
  NOT_REFLECTED FByteBulkData mContents[SAVEGAMEINFO_NumSlots];

  // The slot's file name (Icon0Filename, Icon1Filename, Pict1Filename, SoundFilename).
  FString& GetFileName(INT _Slot);
  // Reads the file into the slot's contents; FALSE (the slot unchanged) when it cannot be opened.
  virtual UBOOL ReadFileIntoSlot(INT _Slot, const FString& _FileName);
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void Serialize(FArchive& Ar) override;
};

class UGloamSaveGameInfosPS3 : public UGloamSaveGameInfos {
  DECLARE_CLASS(UGloamSaveGameInfosPS3, UGloamSaveGameInfos, CLASS_Config, GloamGame)

public:
  DWORD mChecksums[SAVEGAMEINFO_NumSlots] = {};

  // Also the contents' CRC (seed 0); 0 when the file cannot be opened.
  UBOOL ReadFileIntoSlot(INT _Slot, const FString& _FileName) override;
  void Serialize(FArchive& Ar) override;
};
