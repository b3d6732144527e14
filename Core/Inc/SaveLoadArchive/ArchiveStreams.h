// Byte streams over a chunk list: the writer appends a chain of growing chunks to the list, the
// reader follows the chain from chunk 0. Positions count each chunk's 32 header bytes, so the first
// data byte is at 32.
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"

class ArchiveChunk;
class ArchiveChunkedData;

// The state both streams share. The chunk list stays with its owner; a stream must be closed
// before it is destroyed.
class ArchiveChunkedStream : public FArchive {
public:
  explicit ArchiveChunkedStream(ArchiveChunkedData* _ChunkedData);
  ~ArchiveChunkedStream() override;

  // Lets go of the chunk list. False when the stream is in error.
  UBOOL Close() override;

  // 32 before the first byte. Positions count along the stream's own chain.
  SQWORD Tell() override;
  // Moves to a position between 32 and TotalSize(); Tell() then answers it. Anything else is a
  // fatal check ("Invalid offset: %u") in the game's own data; in chunks read from a save file it
  // puts the stream in error and leaves the position where it was.
  void Seek(SQWORD _Offset) override;
  // The stream's chain was read from a save file.
  UBOOL IsFromFile() const;

  FArchive& operator<<(UObject*& _Object) override;
  using FArchive::operator<<;

  ArchiveChunkedData* GetChunkedData() const { return mpChunkedData; }
  INT GetCurrentChunkIndex() const { return CurrentChunkIndex; }
  // The first chunk of the stream's chain; INDEX_NONE while the writer has written nothing.
  INT GetFirstChunkIndex() const { return FirstChunkIndex; }

protected:
  // Where a position inside Chunk may reach: its buffer's end for the writer, usedSize for the reader.
  virtual BYTE* GetEndPtr(const ArchiveChunk* _Chunk) const = 0;
  // The last chunk of the chain also takes positions up to this (the writer's room to grow into).
  virtual UINT GetSeekLimit(const ArchiveChunk* _Chunk) const = 0;
  void SetCurrentChunk(INT _ChunkIndex, BYTE* _Pos);
  // TRUE when _bValid; otherwise refuses the seek to _Offset as Seek says.
  UBOOL CheckSeek(UBOOL _bValid, SQWORD _Offset);

  ArchiveChunkedData* mpChunkedData;
  INT FirstChunkIndex = INDEX_NONE;
  ArchiveChunk* CurrentChunk = nullptr;
  INT CurrentChunkIndex = INDEX_NONE;
  BYTE* CurrentPosPtr = nullptr;
  BYTE* EndPtr = nullptr;
};

// Writes a new chain at the end of a chunk list (on an empty list, the chain from chunk 0): chunks
// start at 2 KiB, the last one doubles in place up to 64 KiB, then the next is chained on. The
// chunks already in the list are left as they are.
class ArchiveChunkedWriter : public ArchiveChunkedStream {
public:
  explicit ArchiveChunkedWriter(ArchiveChunkedData* _ChunkedData);

  void Serialize(void* _Data, SQWORD _Length) override;
  // The buffer sizes of the chunks of its chain.
  SQWORD TotalSize() override;

protected:
  BYTE* GetEndPtr(const ArchiveChunk* _Chunk) const override;
  UINT GetSeekLimit(const ArchiveChunk* _Chunk) const override;

private:
  // Makes room at the current position for (part of) _Remaining more bytes.
  void NextWritableChunk(SQWORD _Remaining);
};

// Reads a chunk list's stream, chunk 0 first.
class ArchiveChunkedReader : public ArchiveChunkedStream {
public:
  explicit ArchiveChunkedReader(ArchiveChunkedData* _ChunkedData);

  // Reading past the stream's end is a fatal check ("Read too much data!") for data the game
  // wrote; in chunks read from a save file it is a damaged save: the stream is then in error (see
  // IsError and Close) and the bytes it could not give read as zero.
  void Serialize(void* _Data, SQWORD _Length) override;
  // The used bytes of the chain: the position at the end of the stream.
  SQWORD TotalSize() override;

protected:
  BYTE* GetEndPtr(const ArchiveChunk* _Chunk) const override;
  UINT GetSeekLimit(const ArchiveChunk* _Chunk) const override;
};

// Chunk references: another chunk list's chunks joined to a stream's own list without copying
// (each gets one more reference), written in the stream as their count and the index of the first.
// Saving the stream's list then stores them with it.
void WriteChunkReferences(ArchiveChunkedStream& _Ar, const ArchiveChunkedData& _Chunks);
// Reads a count and first index and takes those chunks of the stream's list into the empty
// _OutChunks. FALSE, taking nothing and putting the stream in error, when the range does not lie
// inside the stream's list.
UBOOL ReadChunkReferences(ArchiveChunkedStream& _Ar, ArchiveChunkedData& _OutChunks);
