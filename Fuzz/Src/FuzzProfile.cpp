// The player's profile ("Profile.sav"), loaded by the platform's save service as a start-up
// loads it. What loads is saved and loaded once more, as the settings screens save it: the game
// must read back what it writes.
#include "GloamFuzz.h"

#include "FuzzSupport.h"
#include "GloamPlatformSaveService.h"
#include "GloamSaveSlots.h"
#include "PlatformManagerPC.h"
#include "PlatformProfileSettings.h"
#include "SaveLoadArchive/ArchiveChunk.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "UnCompression.h"
#include "UnArchiveFile.h"
#include "UnFile.h"
#include "UnSHA.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The profile file of an input: odd first byte, the rest is the file as stored; even, the rest is
// the plain profile, which is encoded (its digest, length and compressed bytes) and stored as
// the game stores a profile, so that mutations reach the profile's fields.
std::string ProfileFile(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0 || (Data[0] & 1)) return FuzzSaveFile(Data, Size);
  const INT PlainSize = (INT)std::min<std::size_t>(Size - 1, PROFILE_MaxPlainSize);
  std::vector<BYTE> Encoded(24 + (size_t)appCompressMemoryBound(COMPRESS_LZO, PlainSize), 0);
  for (INT Shift = 0; Shift < 4; ++Shift) Encoded[(size_t)(FSHA1::DigestSize + Shift)] = (BYTE)(PlainSize >> (24 - 8 * Shift));
  INT CompressedSize = (INT)Encoded.size() - 24;
  if (!appCompressMemory(COMPRESS_LZO, Encoded.data() + 24, CompressedSize, Data + 1, PlainSize)) return std::string();
  Encoded.resize((size_t)(24 + CompressedSize));
  FSHA1::HashBuffer(Encoded.data() + FSHA1::DigestSize, Encoded.size() - FSHA1::DigestSize, Encoded.data());
  FChunkedData Chunks;
  ArchiveChunkedWriter Writer(&Chunks);
  Writer.Serialize(Encoded.data(), (SQWORD)Encoded.size());
  Writer.Close();
  std::vector<std::string> Inputs;
  FuzzSaveInputs(Chunks, Inputs);
  return Inputs.size() == 2 ? Inputs[1].substr(1) : std::string();
}

bool Store(const std::string& File) {
  TArray<BYTE> Bytes;
  Bytes.Add((INT)File.size());
  if (!File.empty()) std::memcpy(Bytes.GetData(), File.data(), File.size());
  return appSaveArrayToFile(Bytes, *GetGloamProfileFileName());
}

bool RunProfile(const std::uint8_t* Data, std::size_t Size) {
  if (!Store(ProfileFile(Data, Size))) return false;
  FGloamPlatformSaveService& Service = FuzzSaveService();
  if (!Service.LoadProfile()) return false;
  if (!Service.SaveProfile() || !Service.LoadProfile()) {
    std::fprintf(stderr, "The profile the game saved does not load back\n");
    std::abort();
  }
  return true;
}

void MakeProfileSeeds(std::vector<std::string>& OutSeeds) {
  UPlatformProfileSettingsPC* Profile = ConstructObject<UPlatformProfileSettingsPC>();
  Profile->Init();
  Profile->ResetToDefaults(PROFILERESET_All);
  std::vector<BYTE> Plain(PROFILE_MaxPlainSize, 0);
  INT PlainSize = 0;
  if (Profile->WritePlainProfile(Plain.data(), PROFILE_MaxPlainSize, PlainSize)) {
    OutSeeds.push_back(std::string(1, '\0') + std::string(reinterpret_cast<const char*>(Plain.data()), (size_t)PlainSize));
  }
  FuzzSaveService().ResetProfile(PROFILERESET_All);
  TArray<BYTE> File;
  FChunkedData Chunks;
  if (FuzzSaveService().SaveProfile() && appLoadFileToArray(File, *GetGloamProfileFileName()) &&
      FuzzReadSaveFile(std::string(reinterpret_cast<const char*>(File.GetData()), (size_t)File.Num()), Chunks)) {
    // The stored file only: an even first byte is the plain profile here.
    std::vector<std::string> Inputs;
    FuzzSaveInputs(Chunks, Inputs);
    for (const std::string& Input : Inputs) {
      if (!Input.empty() && (Input[0] & 1)) OutSeeds.push_back(Input);
    }
  }
}

}  // namespace

extern const FFuzzTarget GFuzzProfile = {"profile", RunProfile, MakeProfileSeeds};
