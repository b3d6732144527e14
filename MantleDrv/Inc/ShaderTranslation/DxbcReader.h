// Reads a compiled Direct3D shader (a DXBC container) into a program model: finds the program
// chunk, reads the version and length, decodes every instruction into the record of its kind and
// runs the declaration pre-pass. Every token position is checked against the program's tokens, the
// chunk and the blob.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DxbcProgram.h"
#include "ShaderTranslation.h"

// The tokens being decoded. A read at or past the limit (the program's end, then the current
// instruction's) gives 0 and records the program as malformed.
struct DxbcTokens {
  const uint32_t* Tokens = nullptr;
  size_t Limit = 0;
  uint32_t Error = 0;
  uint32_t At(size_t _Position) {
    if (_Position >= Limit) {
      Fail(DxbcResultMalformed);
      return 0;
    }
    return Tokens[_Position];
  }
  void Fail(uint32_t _Result) {
    if (!Error) Error = _Result;
  }
};

// The new program with result 0, or null with the reason: 1 no program chunk, 3 malformed, 4 an
// opcode, operand or register the translation has no rule for. The caller owns the program.
DxbcProgram* ReadDxbcProgram(const CodeBlob& _Blob, const TranslateOptions* _Options,
                             const InputLayoutTable* _InputLayout, ShaderBindingTable* _Bindings, uint32_t* _Result);
// Decodes one operand at the position; returns the position after it.
size_t DecodeDxbcOperand(DxbcTokens& _Tokens, size_t _Position, DxbcOperand& _Operand);
