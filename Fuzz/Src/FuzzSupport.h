// What the fuzz targets share: texts from bytes, save files made from inputs, the engine object
// with the platform's save service, and a small world in play.
#pragma once

#include "CoreTypes.h"
#include "SaveLoadArchive/ArchiveChunk.h"
#include "TestLevelBuilder.h"
#include "UnString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class AGloamGameInfo;
class AGloamPlayerController;
class APawn;

class FGloamPlatformSaveService;
class UGloamEngine;
class USequence;

// The input as a text file's bytes, decoded as the game decodes its text files.
FString FuzzText(const std::uint8_t* Data, std::size_t Size);
std::string FuzzBytes(const FString& Text);

// The files the game ships in a folder of the source tree ("GloamGame/Content"), with the
// extension given (any when empty), each one a seed; sub-folders too.
void FuzzAddShippedFiles(const char* Folder, const char* Extension, std::vector<std::string>& OutSeeds);

// The game's engine object (GEngine), with its persistency, and the save service it saves
// through (user 0 signed in), made once at start-up.
void FuzzStartEngine();
UGloamEngine* FuzzEngine();
FGloamPlatformSaveService& FuzzSaveService();

// A save file from an input. The first byte says how the rest is written: odd, it is the file as
// stored; even, it is the file's chunks (each its 32-byte header, then its data as the header's
// used size says), which the game's writer stores as a file, so that the reader gets past the
// records' CRCs and compression to what they hold. Inputs made by FuzzSaveInput.
std::string FuzzSaveFile(const std::uint8_t* Data, std::size_t Size);
// Both inputs for a chunk list the game wrote: its chunks, and its file.
void FuzzSaveInputs(const FChunkedData& Chunks, std::vector<std::string>& OutInputs);
// The chunks of a file the game stored; empty when it does not read back.
UBOOL FuzzReadSaveFile(const std::string& File, FChunkedData& OutChunks);

// Object names count from the start again, as in a fresh process: each input's world names its
// actors as the world its seeds were saved in did, and a kept input reproduces alone.
void FuzzRestartObjectNames();

// A small world in play as a map is: floor and walls, the game's game info, the hero under the
// game's player controller, a guard, and a level script with a few objects. Destroyed, it takes
// the world out of play and collects garbage.
class FFuzzWorld {
public:
  explicit FFuzzWorld(const TCHAR* MapName = TEXT("FuzzWorld"));
  ~FFuzzWorld();
  FFuzzWorld(const FFuzzWorld&) = delete;
  FFuzzWorld& operator=(const FFuzzWorld&) = delete;

  // Frames of play.
  void Tick(INT Frames);

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  AGloamPlayerController* Player = nullptr;
  APawn* Hero = nullptr;
  APawn* Guard = nullptr;
  USequence* Script = nullptr;

private:
  AGloamGameInfo* SavedGame;
};
