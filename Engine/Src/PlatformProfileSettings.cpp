/*
 * Holds the player's settings and turns them into the bytes of the profile file and back. Saving
 * writes the fields big-endian, adds the engine object's own block, compresses the result and puts
 * a SHA-1 digest in front; loading undoes these steps in reverse and falls back to defaults when
 * the file is missing or damaged. The write and read functions must keep the same field order. The
 * files themselves go through the save object, which is found through the manager.
 */
#include "PlatformProfileSettings.h"

#include "Broadcast/BroadcastPublisher.h"
#include "PlatformManager.h"
#include "PlatformSave.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "UnArchiveFixed.h"
#include "UnArchiveMemory.h"
#include "UnClassBuilder.h"
#include "UnCompression.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnLocalize.h"
#include "UnOutputDevice.h"
#include "UnSHA.h"

#include <cmath>
#include <cstring>
#include <vector>

IMPLEMENT_CLASS(UPlatformProfileSettings) {
  PROPERTY(mFileName, CPF_Config);
  PROPERTY(mSpaceRequirement, CPF_Transient);
  PROPERTY(mPublisher, CPF_Transient);
  PROPERTY(mSave, CPF_Transient);
}

// Broadcast at the end of LoadProfile, whether the settings came from the file or from the
// defaults.
TMulticastHook<void(const FPlatformProfileSettingsData&)> UPlatformProfileSettings::OnAudioSettingsApplied;

namespace {

FString GLanguageOverride;

// The plain profile's big-endian fields, bounded by the buffer.
class FBigEndianWriter {
public:
  // A field that does not fit is left out whole and sets bError, which stays set. A caller can
  // thus write a run of fields and test once at the end.
  FBigEndianWriter(BYTE* _Out, INT _Capacity) : Out(_Out), Capacity(_Capacity) {}
  void Put32(DWORD _Value) {
    if (Pos + 4 > Capacity) {
      bError = TRUE;
      return;
    }
    Out[Pos++] = (BYTE)(_Value >> 24);
    Out[Pos++] = (BYTE)(_Value >> 16);
    Out[Pos++] = (BYTE)(_Value >> 8);
    Out[Pos++] = (BYTE)_Value;
  }
  void Put8(BYTE _Value) {
    if (Pos + 1 > Capacity) {
      bError = TRUE;
      return;
    }
    Out[Pos++] = _Value;
  }
  BYTE* Out;
  INT Capacity;
  INT Pos = 0;
  UBOOL bError = FALSE;
};

class FBigEndianReader {
public:
  FBigEndianReader(const BYTE* _In, INT _Size) : In(_In), Size(_Size) {}
  // A field past the end keeps its value and stops the read.
  template <class T> UBOOL Get32(T& _Value) {
    static_assert(sizeof(T) == 4, "32-bit fields");
    if (Pos + 4 > Size) return FALSE;
    // The first byte is the highest whatever the machine's own order: 00 00 01 02 reads as 258.
    // The memcpy then carries the bits unchanged into an int or a float.
    const DWORD Word = ((DWORD)In[Pos] << 24) | ((DWORD)In[Pos + 1] << 16) | ((DWORD)In[Pos + 2] << 8) | In[Pos + 3];
    Pos += 4;
    std::memcpy(&_Value, &Word, 4);
    return TRUE;
  }
  UBOOL Get8(BYTE& _Value) {
    if (Pos + 1 > Size) return FALSE;
    _Value = In[Pos++];
    return TRUE;
  }
  const BYTE* In;
  INT Size;
  INT Pos = 0;
};

// Copies the bits and does not convert the value: 1.0f becomes 0x3F800000. The type must be four
// bytes wide.
template <class T> DWORD AsWord(T _Value) {
  DWORD Word;
  std::memcpy(&Word, &_Value, 4);
  return Word;
}

DWORD Bit(DWORD _Word, INT _Bit) { return (_Word >> _Bit) & 1u; }

// The file's order of the HUD bits: A.0, A.1, B.1, B.0, B.2-B.8, B.11, B.12, B.9, B.10, B.13.
DWORD PackHudFlags(DWORD _A, DWORD _B) {
  // B.1 and B.0 change places here, and B.9 and B.10 come after B.12. With bit 0 set in both words
  // the result is 1 | 8 = 9. UnpackHudFlags has to mirror each move.
  DWORD Out = Bit(_A, 0) | Bit(_A, 1) << 1 | Bit(_B, 1) << 2 | Bit(_B, 0) << 3;
  for (INT Index = 2; Index <= 8; ++Index) Out |= Bit(_B, Index) << (Index + 2);
  Out |= Bit(_B, 11) << 11 | Bit(_B, 12) << 12 | Bit(_B, 9) << 13 | Bit(_B, 10) << 14 | Bit(_B, 13) << 15;
  return Out;
}

// Packed 9 gives back bit 0 in both words. Bits the file does not hold, above 1 in the first word
// and above 13 in the second, keep their present value.
void UnpackHudFlags(DWORD _Packed, DWORD& _A, DWORD& _B) {
  _A = (_A & ~3u) | Bit(_Packed, 0) | Bit(_Packed, 1) << 1;
  DWORD B = Bit(_Packed, 3) | Bit(_Packed, 2) << 1;
  for (INT Index = 2; Index <= 8; ++Index) B |= Bit(_Packed, Index + 2) << Index;
  B |= Bit(_Packed, 11) << 11 | Bit(_Packed, 12) << 12 | Bit(_Packed, 13) << 9 | Bit(_Packed, 14) << 10 |
       Bit(_Packed, 15) << 13;
  _B = (_B & ~0x3FFFu) | B;
}

UGameEngine* GetGameEngine() { return Cast<UGameEngine>(GEngine); }

UBOOL IsLanguageWithSubtitledAudio() {
  const FString Language = UPlatformProfileSettings::GetGameLanguage();
  return Language == TEXT("POL") || Language == TEXT("CZE");
}

}  // namespace

TMulticastHook<void(FLOAT)> GOnDisplayGammaChanged;

FLOAT GetDisplayGamma() {
  UPlatformManager* Manager = UPlatformManager::Get();
  return Manager ? Manager->GetProfileSettingsData().GetGamma() : 0.f;
}

void SetDisplayGamma(FLOAT _Gamma) {
  // NaN is tested first because it fails both comparisons and would slip through the clamp. Other
  // values are held within -1 to 1, so 2.5 becomes 1.
  const FLOAT Gamma = std::isnan(_Gamma) ? 0.f : (_Gamma < -1.f ? -1.f : (_Gamma > 1.f ? 1.f : _Gamma));
  if (UPlatformManager* Manager = UPlatformManager::Get()) Manager->GetProfileSettingsData().SetGamma(Gamma);
  GOnDisplayGammaChanged.Broadcast(Gamma);
}

// An empty override means that none is set, so passing null to SetGameLanguageOverride brings the
// language of appGetLanguageExt back.
FString UPlatformProfileSettings::GetGameLanguage() {
  return GLanguageOverride.IsEmpty() ? FString(appGetLanguageExt()) : GLanguageOverride;
}

void UPlatformProfileSettings::SetGameLanguageOverride(const TCHAR* _Language) {
  GLanguageOverride = _Language ? FString(_Language) : FString();
}

UBOOL UPlatformProfileSettings::Init() {
  if (!mPublisher) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    if (mPublisher) mPublisher->SetChannel(BROADCAST_PlatformProfile);
  }
  mSpaceRequirement = PROFILE_SpaceRequirement;
  return TRUE;
}

void UPlatformProfileSettings::Exit() { mPublisher = nullptr; }

// Tries the pointer set by the manager's Init, then the outer object, then the engine's manager;
// the result can still be null.
UPlatformManager* UPlatformProfileSettings::GetManager() const {
  if (mManager) return mManager;
  if (UPlatformManager* Outer = Cast<UPlatformManager>(GetOuter())) return Outer;
  return GetPlatformManager();
}

// Looked up at each use, since the manager makes its save object after it has initialised these
// settings.
UPlatformSave* UPlatformProfileSettings::GetSave() const {
  if (mSave) return mSave;
  UPlatformManager* Manager = GetManager();
  return Manager ? Manager->GetSave() : nullptr;
}

// On failure _OutSize stays 0 and the buffer may hold part of a profile, so its content must not
// be used.
UBOOL UPlatformProfileSettings::WritePlainProfile(BYTE* _Out, INT _Capacity, INT& _OutSize) {
  _OutSize = 0;
  FBigEndianWriter Writer(_Out, _Capacity);
  const FPlatformProfileSettingsData& D = mData;
  Writer.Put32(AsWord(D.Version));
  Writer.Put8(D.CurrentSaveSlot);
  Writer.Put32(PackHudFlags(D.HudFlagsA, D.HudFlagsB));
  for (INT Value : D.HudValues) Writer.Put32(AsWord(Value));
  // Nine bits of the first word and three of the second share one field: 0x5 and 0x2 pack to
  // 0x405.
  Writer.Put32((D.GameplayFlagsA & 0x1FFu) | (D.GameplayFlagsB & 7u) << 9);
  for (INT Value : D.GameplayValues) Writer.Put32(AsWord(Value));
  for (FLOAT Volume : D.AudioVolumes) Writer.Put32(AsWord(Volume));
  Writer.Put32(AsWord(D.PanningRule));
  Writer.Put8((BYTE)(D.AudioFlags & 3u));
  Writer.Put8((BYTE)(D.Group4Flags & 1u));
  for (INT Value : D.SystemValues) Writer.Put32(AsWord(Value));
  Writer.Put8((BYTE)(D.SystemFlags & 3u));
  // The size of the engine's block is not known yet, so a zero holds its place until the block has
  // been written.
  const INT LengthSlot = Writer.Pos;
  Writer.Put32(0);
  // Tested before the block starts, so that it begins right after a complete set of fields.
  if (Writer.bError) return FALSE;
  // The engine object's block goes right after its length; a block that does not fit in what is
  // left fails the whole profile (the writer refuses to pass its capacity).
  FFixedSizeMemoryWriter Block(_Out + Writer.Pos, _Capacity - Writer.Pos);
  UGameEngine* Engine = GetGameEngine();
  if (Engine && !Engine->SerializeProfileExtras(Block)) return FALSE;
  if (Block.IsError()) return FALSE;
  const INT BlockSize = (INT)Block.Num();
  FBigEndianWriter Length(_Out + LengthSlot, 4);
  Length.Put32((DWORD)BlockSize);
  _OutSize = Writer.Pos + BlockSize;
  return TRUE;
}

// Fields go straight into mData, so a failure part way leaves a mix of new and old values;
// LoadProfile then resets the settings.
UBOOL UPlatformProfileSettings::ReadPlainProfile(const BYTE* _Bytes, INT _Size) {
  FBigEndianReader Reader(_Bytes, _Size);
  FPlatformProfileSettingsData& D = mData;
  if (!Reader.Get32(D.Version)) return FALSE;
  // A profile older than the oldest readable version is not an error: its fields are skipped, the
  // present settings stand and the load counts as good.
  if (D.Version < PROFILE_OldestReadVersion) {
    D.Version = PROFILE_Version;
    return TRUE;
  }
  if (!Reader.Get8(D.CurrentSaveSlot)) return FALSE;
  DWORD Hud = 0;
  if (!Reader.Get32(Hud)) return FALSE;
  UnpackHudFlags(Hud, D.HudFlagsA, D.HudFlagsB);
  for (INT& Value : D.HudValues) {
    if (!Reader.Get32(Value)) return FALSE;
  }
  DWORD Gameplay = 0;
  if (!Reader.Get32(Gameplay)) return FALSE;
  D.GameplayFlagsA = (D.GameplayFlagsA & ~0x1FFu) | (Gameplay & 0x1FFu);
  D.GameplayFlagsB = (D.GameplayFlagsB & ~7u) | ((Gameplay >> 9) & 7u);
  for (INT& Value : D.GameplayValues) {
    if (!Reader.Get32(Value)) return FALSE;
  }
  for (FLOAT& Volume : D.AudioVolumes) {
    if (!Reader.Get32(Volume)) return FALSE;
  }
  if (!Reader.Get32(D.PanningRule)) return FALSE;
  BYTE Byte = 0;
  if (!Reader.Get8(Byte)) return FALSE;
  D.AudioFlags = (D.AudioFlags & ~3u) | (Byte & 3u);
  if (!Reader.Get8(Byte)) return FALSE;
  D.Group4Flags = (D.Group4Flags & ~1u) | (Byte & 1u);
  for (INT& Value : D.SystemValues) {
    if (!Reader.Get32(Value)) return FALSE;
  }
  if (!Reader.Get8(Byte)) return FALSE;
  D.SystemFlags = (D.SystemFlags & ~3u) | (Byte & 3u);
  INT BlockSize = 0;
  if (!Reader.Get32(BlockSize)) return FALSE;
  // Comparing with the bytes left, instead of adding to the position, cannot overflow on a huge
  // size from the file.
  if (BlockSize < 0 || BlockSize > _Size - Reader.Pos) return FALSE;
  D.Version = PROFILE_Version;
  // Without an engine object the block is passed over and the load still succeeds.
  if (UGameEngine* Engine = GetGameEngine()) {
    TArray<BYTE> Block;
    Block.Add(BlockSize);
    if (BlockSize > 0) std::memcpy(Block.GetData(), _Bytes + Reader.Pos, (size_t)BlockSize);
    FMemoryReader BlockReader(Block);
    // A damaged engine block costs the engine object its own part only: the settings stand.
    if (!Engine->SerializeProfileExtras(BlockReader) || BlockReader.IsError()) {
      warnf(TEXT("The profile's game progress is damaged; it starts afresh"));
      Engine->ResetProfileExtras();
    }
  }
  return TRUE;
}

// The result is 20 bytes of digest, 4 bytes of plain size and then the compressed data from offset
// 24. With 500 compressed bytes the file has 524. On failure _OutEncoded is left empty.
UBOOL UPlatformProfileSettings::EncodeProfile(TArray<BYTE>& _OutEncoded) {
  _OutEncoded.Empty();
  std::vector<BYTE> Plain(PROFILE_ScratchSize, 0);
  INT PlainSize = 0;
  if (!WritePlainProfile(Plain.data(), PROFILE_ScratchSize, PlainSize)) {
    warnf(TEXT("The profile does not fit in %d bytes: it is not saved"), PROFILE_ScratchSize);
    return FALSE;
  }
  std::vector<BYTE> Out(PROFILE_MaxEncodedSize, 0);
  FBigEndianWriter Length(Out.data() + FSHA1::DigestSize, 4);
  Length.Put32((DWORD)PlainSize);
  // Goes in as the room left after the header and comes back as the size actually used.
  INT CompressedSize = PROFILE_MaxEncodedSize - 24;
  if (!appCompressMemory(COMPRESS_LZO, Out.data() + 24, CompressedSize, Plain.data(), PlainSize)) {
    warnf(TEXT("The profile could not be compressed: it is not saved"));
    return FALSE;
  }
  const INT EncodedSize = 24 + CompressedSize;
  // Done last, since the digest covers the size field and the compressed data but not itself.
  FSHA1::HashBuffer(Out.data() + FSHA1::DigestSize, (SIZE_T)(EncodedSize - FSHA1::DigestSize), Out.data());
  _OutEncoded.Add(EncodedSize);
  std::memcpy(_OutEncoded.GetData(), Out.data(), (size_t)EncodedSize);
  return TRUE;
}

UBOOL UPlatformProfileSettings::DecodeProfile(const BYTE* _Bytes, INT _Size) {
  // Shorter than its digest and length: nothing to check.
  if (!_Bytes || _Size < 24) return FALSE;
  BYTE Digest[FSHA1::DigestSize];
  FSHA1::HashBuffer(_Bytes + FSHA1::DigestSize, (SIZE_T)(_Size - FSHA1::DigestSize), Digest);
  // The digest is compared before the size is read or anything is unpacked, so a damaged file
  // stops here.
  if (std::memcmp(Digest, _Bytes, FSHA1::DigestSize) != 0) return FALSE;
  FBigEndianReader Length(_Bytes + FSHA1::DigestSize, 4);
  INT PlainSize = 0;
  Length.Get32(PlainSize);
  // The size decides how much is unpacked into a buffer of PROFILE_MaxPlainSize, so a larger one
  // must be refused.
  if (PlainSize < 0 || PlainSize > PROFILE_MaxPlainSize) return FALSE;
  std::vector<BYTE> Plain((size_t)PROFILE_MaxPlainSize, 0);
  if (!appUncompressMemory(COMPRESS_LZO, Plain.data(), PlainSize, _Bytes + 24, _Size - 24)) return FALSE;
  return ReadPlainProfile(Plain.data(), PlainSize);
}

UBOOL UPlatformProfileSettings::ProfileExists() {
  UPlatformSave* Save = GetSave();
  return Save && Save->FileExists(mFileName);
}

// Works on chunks the caller has already loaded if both arguments are given, else loads the file
// itself. Returns 0 when the stored settings are in use and 1 when the defaults are.
INT UPlatformProfileSettings::LoadProfile(FChunkedData* _Chunks, const INT* _LoadCode) {
  FChunkedData Loaded;
  FChunkedData* Chunks = _Chunks;
  INT Code;
  UBOOL bMissing = FALSE;
  if (_Chunks && _LoadCode) {
    Code = *_LoadCode;
    bMissing = Code == PLATFORMLOAD_NotFound;
  } else if (!ProfileExists()) {
    Code = PLATFORMLOAD_NotFound;
    bMissing = TRUE;
  } else {
    Chunks = &Loaded;
    UPlatformSave* Save = GetSave();
    Code = Save ? Save->Load(mFileName, Loaded) : PLATFORMLOAD_NotLoaded;
  }
  INT Result = 1;
  UBOOL bCorrupt = FALSE;
  if (!bMissing) {
    // If the file is not missing, any code but Ok, an absent first chunk or a failed decode counts
    // as damage. A missing file is the ordinary first run: defaults without a warning.
    const FChunk* Chunk = Code == PLATFORMLOAD_Ok && Chunks ? Chunks->GetChunk(0) : nullptr;
    if (Chunk && DecodeProfile(Chunk->Data, (INT)Chunk->GetDataSize())) {
      Result = 0;
    } else {
      bCorrupt = TRUE;
    }
  }
  UPlatformManager* Manager = GetManager();
  if (bCorrupt) {
    warnf(TEXT("The profile %s is damaged (load code %d): its defaults replace it"), *mFileName, Code);
    // What could not be read is kept, not overwritten by the defaults.
    UPlatformSave* Save = GetSave();
    // Moved aside before anything else happens, so a later save under the same name cannot destroy
    // it.
    if (Save && Save->SetAside(mFileName)) {
      warnf(TEXT("The damaged profile is kept as %s"), *UPlatformSave::GetAsideName(mFileName));
    } else {
      warnf(TEXT("The damaged profile %s could not be kept aside"), *mFileName);
    }
    if (Manager) Manager->OnLoadingCorruptedProfile();
  }
  // Comes before the reports below, so listeners find usable settings and not a half-read profile.
  if (Result == 1) ResetToDefaults(PROFILERESET_All);
  // ISERROR tells the listeners that what was stored could not be used.
  if (Manager) Manager->OnProfileLoadedResult(Result == 1, bCorrupt);
  OnAudioSettingsApplied.Broadcast(mData);
  // Chunks passed in by the caller are left for the caller to release.
  if (Chunks == &Loaded) Loaded.ReleaseChunks();
  return Result;
}

// Starts a save and returns before its result is known; TRUE means that it was started. In the
// editor nothing is written.
UBOOL UPlatformProfileSettings::SaveProfile() {
  UBOOL bStarted = FALSE;
  TArray<BYTE> Encoded;
  if (!GIsEditor && EncodeProfile(Encoded)) {
    FChunkedData* Chunks = new FChunkedData;
    {
      ArchiveChunkedWriter Writer(Chunks);
      Writer.Serialize(Encoded.GetData(), Encoded.Num());
      Writer.Close();
    }
    FPlatformSaveRequest Request;
    Request.ContextName = mFileName;
    // ProcessStorageCompletions looks for slot -1 to tell the state machine that the profile's
    // save is over.
    Request.ContextSlot = -1;
    UPlatformSave* Save = GetSave();
    bStarted = Save && Save->Save(Request, Chunks);
    // Once the save has started the chunks belong to the save object; if it did not start, they
    // are still ours to free.
    if (!bStarted) {
      Chunks->ReleaseChunks();
      delete Chunks;
    }
  }
  // Sent on failure too, with FALSE; TRUE tells listeners that the save has begun, not that it has
  // succeeded.
  if (mPublisher && mPublisher->IsSubscribed()) mPublisher->PublishBoolean(BROADCAST_ProfileSaved, bStarted);
  return bStarted;
}

// Uses SaveNow with chunks that stay owned by this function, and publishes nothing.
UBOOL UPlatformProfileSettings::SaveProfileNow() {
  TArray<BYTE> Encoded;
  UPlatformSave* Save = GetSave();
  if (GIsEditor || !Save || !EncodeProfile(Encoded)) return FALSE;
  FChunkedData Chunks;
  {
    ArchiveChunkedWriter Writer(&Chunks);
    Writer.Serialize(Encoded.GetData(), Encoded.Num());
    Writer.Close();
  }
  FPlatformSaveRequest Request;
  Request.ContextName = mFileName;
  Request.ContextSlot = -1;
  return Save->SaveNow(Request, Chunks);
}

void UPlatformProfileSettings::ResetToDefaults(INT _Group) {
  const FPlatformProfileSettingsData& Def = GetDefaults();
  FPlatformProfileSettingsData& D = mData;
  // The current slot is not a setting: it is put back below, so a reset does not move the player
  // to another slot.
  const BYTE Slot = D.CurrentSaveSlot;
  auto CopyHud = [&] {
    D.HudFlagsA = Def.HudFlagsA;
    // Replaces the 14 bits that the profile file stores and leaves the higher ones as they are.
    D.HudFlagsB = (D.HudFlagsB & ~0x3FFFu) | (Def.HudFlagsB & 0x3FFFu);
    std::memcpy(D.HudValues, Def.HudValues, sizeof(D.HudValues));
  };
  auto CopyAudio = [&] {
    std::memcpy(D.AudioVolumes, Def.AudioVolumes, sizeof(D.AudioVolumes));
    D.PanningRule = Def.PanningRule;
    D.AudioFlags = Def.AudioFlags;
  };
  auto CopyGameplay = [&] {
    D.GameplayFlagsA = Def.GameplayFlagsA;
    std::memcpy(D.GameplayValues, Def.GameplayValues, sizeof(D.GameplayValues));
    D.GameplayFlagsB = Def.GameplayFlagsB;
  };
  auto CopySystem = [&] {
    std::memcpy(D.SystemValues, Def.SystemValues, sizeof(D.SystemValues));
    D.SystemFlags = Def.SystemFlags;
  };
  switch (_Group) {
    case PROFILERESET_System: CopySystem(); break;
    case PROFILERESET_Audio: CopyAudio(); break;
    case PROFILERESET_Gameplay: CopyGameplay(); break;
    case PROFILERESET_Hud: CopyHud(); break;
    case PROFILERESET_Group4: D.Group4Flags = Def.Group4Flags; break;
    case PROFILERESET_All:
      CopyHud();
      CopyGameplay();
      CopyAudio();
      D.Group4Flags = Def.Group4Flags;
      CopySystem();
      if (UGameEngine* Engine = GetGameEngine()) Engine->ResetProfileExtras();
      break;
    default: break;
  }
  D.Version = PROFILE_Version;
  D.CurrentSaveSlot = Slot;
  // Has to follow the copy, which overwrites AudioFlags. For the languages POL and CZE bit 0 is
  // switched on whatever the defaults say.
  if ((_Group == PROFILERESET_Audio || _Group == PROFILERESET_All) && IsLanguageWithSubtitledAudio()) {
    D.AudioFlags |= 1u;
  }
  // The other groups change the data alone, so a caller that resets one of them has to apply it
  // separately.
  if (_Group == PROFILERESET_Gameplay || _Group == PROFILERESET_All) ApplySettings();
}
