/*
 * Turns a DXBC program into IL tokens and returns them in memory taken from the caller's
 * allocator. The entry checks its arguments, has the input read into a DxbcProgram, then gathers
 * the header, the blocks in their order and a closing End in one token vector. The steps share the
 * program's state: its options, its Failure code and an optional vertex input record, which puts
 * fetch code at the head of the declarations and main blocks. The first block that fails stops the
 * emission, and the output blob is then left as it was.
 */
#include "ShaderTranslation.h"

#include <cstring>
#include <new>

#include "DxbcProgram.h"
#include "DxbcReader.h"
#include "DxbcText.h"
#include "IlBuilders.h"
#include "VertexFetch.h"

void CloseBlock(const DxbcBlock& _Block, IlTokenVector& _Tokens) {
  switch (_Block.Kind) {
    case DxbcBlockControlPointPhase:
    case DxbcBlockForkPhase:
    case DxbcBlockJoinPhase:
      Emit(_Tokens, IlInstruction(IlOp::PhaseEnd));
      break;
    case DxbcBlockMain:
      Emit(_Tokens, IlInstruction(IlOp::EndMain));
      break;
    default:
      break;
  }
}

uint32_t EmitBlock(DxbcBlock& _Block, IlTokenVector& _Tokens) {
  DxbcProgram& Program = *_Block.Program;
  if (Program.VertexInput) {
    uint32_t Result = DxbcResultOk;
    if (_Block.Kind == DxbcBlockDeclarations) Result = DeclareVertexFetch(*Program.VertexInput, _Tokens);
    if (_Block.Kind == DxbcBlockMain) Result = EmitVertexFetch(*Program.VertexInput, _Tokens);
    // A failed fetch step returns before any instruction of the block is translated.
    if (Result != DxbcResultOk) return Result;
  }
  for (const auto& Instruction : _Block.Instructions) {
    if (Program.Options() & TranslateWithComments) EmitIlComment("// " + DxbcInstructionText(*Instruction), _Tokens);
    Instruction->Translate(_Tokens);
    // An instruction the translation cannot express stops the program rather than losing an operand.
    if (Program.Failure != DxbcResultOk) return Program.Failure;
  }
  // Reached only when every instruction translated, so a failed block has no closing token.
  CloseBlock(_Block, _Tokens);
  return DxbcResultOk;
}

uint32_t EmitIlProgram(DxbcProgram& _Program, IlTokenVector& _Tokens) {
  EmitIlHeader(_Program, _Tokens);
  uint32_t Result = DxbcResultOk;
  for (const auto& Block : _Program.Blocks) {
    Result = EmitBlock(*Block, _Tokens);
    if (Result != DxbcResultOk) break;
  }
  // End is appended after a failure too; the caller drops the tokens whenever the result is not
  // DxbcResultOk.
  Emit(_Tokens, IlInstruction(IlOp::End));
  return Result;
}

uint32_t TranslateDxbcShader(const CodeBlob* _Input, const TranslateOptions* _Options,
                             const InputLayoutTable* _InputLayout, ShaderBindingTable* _Bindings, CodeBlob* _Output,
                             void* /*_Ignored*/, CodeAllocator _Allocator) {
  // A null entry array is accepted as long as the layout's count is 0.
  if (!_Input || !_Input->Code || !_Options || !_InputLayout || (_InputLayout->Count && !_InputLayout->Entries) ||
      !_Bindings || !_Output || !_Allocator) {
    return DxbcResultMissingArgument;
  }
  // Nothing may leave a C entry; running out of memory midway is the allocator's result too.
  try {
    uint32_t Result = DxbcResultOk;
    std::unique_ptr<DxbcProgram> Program(ReadDxbcProgram(*_Input, _Options, _InputLayout, _Bindings, &Result));
    if (!Program) return Result;
    IlTokenVector Tokens;
    Result = EmitIlProgram(*Program, Tokens);
    // The tokens no longer need the program, so it is freed before the output is allocated.
    Program.reset();
    if (Result != DxbcResultOk) return Result;
    // The size is in bytes: 10 tokens need 40.
    const uint64_t Size = (uint64_t)Tokens.size() * sizeof(uint32_t);
    void* Code = _Allocator(Size, 0);
    if (!Code) return DxbcResultNoMemory;
    memcpy(Code, Tokens.data(), (size_t)Size);
    _Output->Size = Size;
    _Output->Code = Code;
    return DxbcResultOk;
  } catch (const std::bad_alloc&) {
    return DxbcResultNoMemory;
  }
}
