// The translation of Direct3D shader bytecode (a DXBC container) into AMD IL tokens, the code
// Mantle's grCreateShader takes. One C-callable entry reads the container, builds the program
// model, gives its declarations descriptor slots, emits the IL program block by block and hands
// the tokens to the caller in memory from the caller's own allocator.
//
// Pure code over bytes: no Direct3D or Mantle call, nothing kept between calls, so equal inputs
// give equal outputs. The input is untrusted: a malformed container or token stream is refused
// with a result code and never read out of bounds.
#pragma once

#include <cstdint>
#include <vector>

#include "DxbcSlots.h"

class DxbcProgram;
class DxbcBlock;
typedef std::vector<uint32_t> IlTokenVector;

extern "C" {

// Code in or out: the size in bytes, then the bytes. The output's bytes belong to the caller.
struct CodeBlob {
  uint64_t Size;
  const void* Code;
};

// The caller's allocation function: called once per successful translation with the byte size
// and 0.
typedef void* (*CodeAllocator)(uint64_t _Size, uint64_t _Reserved);

// The caller's option word.
typedef uint32_t TranslateOptions;
enum : uint32_t {
  // The alternative integer multiply opcodes.
  TranslateAlternativeMultiply = 1,
  // Each DXBC instruction's text line goes before its IL as a comment.
  TranslateWithComments = 2,
  // Constant buffers and vertex inputs keep their Direct3D form: constant-buffer slots equal the
  // cb registers, and vertex shaders read their inputs without a vertex fetch.
  TranslateFixedBindings = 4,
};

// One vertex element of the vertex fetch: the shader input register it feeds, the vertex stream
// whose buffer holds it, its offset in one vertex, its format code (0-43), and for instance data
// the per-instance flag and the step rate.
struct InputLayoutEntry {
  uint32_t RegisterIndex;
  uint32_t Stream;
  uint32_t ByteOffset;
  uint32_t FormatCode;
  uint32_t PerInstance;
  uint32_t StepRate;
};
struct InputLayoutTable {
  uint32_t Count;
  const InputLayoutEntry* Entries;
};

// 0 with the output filled; 1 without a "SHDR" or "SHEX" chunk; 2 for a missing argument (input
// blob or its bytes, option word, input-layout table, binding table, output blob, allocator);
// 3 for a malformed program; 4 for one the translation cannot express; 5 for a vertex input the
// layout table lacks; 6 when the allocator gives no memory. On any result but 0 the output blob is
// untouched and the allocator not called. The sixth argument is not read.
uint32_t TranslateDxbcShader(const CodeBlob* _Input, const TranslateOptions* _Options,
                             const InputLayoutTable* _InputLayout, ShaderBindingTable* _Bindings, CodeBlob* _Output,
                             void* _Ignored, CodeAllocator _Allocator);
}

// The whole IL program of a read program: header, every block, the end token; the first failing
// block's result (its tokens are then to be discarded).
uint32_t EmitIlProgram(DxbcProgram& _Program, IlTokenVector& _Tokens);
// One block: the vertex fetch where it belongs, each instruction (behind its comment on request),
// the block's closing token.
uint32_t EmitBlock(DxbcBlock& _Block, IlTokenVector& _Tokens);
void CloseBlock(const DxbcBlock& _Block, IlTokenVector& _Tokens);
