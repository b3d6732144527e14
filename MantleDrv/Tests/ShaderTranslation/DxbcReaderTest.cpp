/*
 * Checks how a DXBC container is read into blocks of instruction records with their operands, and
 * how damaged input is refused. Well-formed programs are assembled from instruction descriptions,
 * read through a fixture and inspected field by field. Broken ones are made by patching single
 * tokens, cutting the blob or flipping bits. A refused read gives no program and leaves its reason
 * in the fixture, while the whole translation reports the reason as its result and may leave no
 * allocation behind.
 */
#include <gtest/gtest.h>

#include "ShaderTranslationTestSupport.h"

using namespace ShaderTest;

namespace {

// Reduces a program to its block kinds in order. The tests below show the numbers: 0 for
// declarations, 1 to 3 for the control point, fork and join phases of a hull shader, 4 for the
// main code and 5 for subroutines.
std::vector<uint32_t> BlockKinds(const DxbcProgram& _Program) {
  std::vector<uint32_t> Kinds;
  for (const auto& Block : _Program.Blocks) Kinds.push_back(Block->Kind);
  return Kinds;
}

// A container whose one chunk holds the tokens as they are.
std::vector<uint8_t> ChunkOf(const std::vector<uint32_t>& _Tokens, const char* _Tag = "SHEX") {
  return BuildDxbcContainer({{_Tag, DxbcTokenBytes(_Tokens)}});
}

}  // namespace

TEST(DxbcReaderTest, BlocksFollowDeclarationsPhasesMainCodeAndSubroutines) {
  FProgramFixture Declared;
  ASSERT_TRUE(
      Declared.Read(DxbcPixel, {Op(DxbcOp::DclTemps, {}, 0, {2}), Op(DxbcOp::DclOutput, {Out(0)}), Op(DxbcOp::Ret)}));
  // The first instruction that is no declaration, here the ret, opens the main block.
  EXPECT_EQ(BlockKinds(*Declared.Program), (std::vector<uint32_t>{0, 4}));
  EXPECT_EQ(Declared.Program->Blocks[0]->Instructions.size(), 2u);

  FProgramFixture Hull;
  ASSERT_TRUE(Hull.Read(DxbcHull, {Op(DxbcOp::HsDecls), Op(DxbcOp::DclInputControlPointCount, {}, 3 << 11),
                                   Op(DxbcOp::HsControlPointPhase), Op(DxbcOp::Ret), Op(DxbcOp::HsForkPhase),
                                   Op(DxbcOp::DclHsForkPhaseInstanceCount, {}, 0, {4}), Op(DxbcOp::Ret),
                                   Op(DxbcOp::HsJoinPhase), Op(DxbcOp::Ret)}));
  // Each phase opcode opens a block of its own, and a hull shader has no block of kind 4.
  EXPECT_EQ(BlockKinds(*Hull.Program), (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(Hull.Program->Blocks[2]->InstanceCount, 4u);
  // The three are the phase opcode itself, the instance count and the ret. The count is a
  // declaration, yet it must not open a new declaration block.
  EXPECT_EQ(Hull.Program->Blocks[2]->Instructions.size(), 3u) << "the instance count joins its phase";

  FProgramFixture Subroutines;
  ASSERT_TRUE(Subroutines.Read(DxbcPixel, {Op(DxbcOp::Call, {Label(0)}), Op(DxbcOp::Ret), Op(DxbcOp::Label, {Label(0)}),
                                           Op(DxbcOp::Ret), Op(DxbcOp::Label, {Label(1)}), Op(DxbcOp::Ret)}));
  // Without declarations there is no block of kind 0, so the main code comes first. Its ret does
  // not end it, the first label does.
  EXPECT_EQ(BlockKinds(*Subroutines.Program), (std::vector<uint32_t>{4, 5}));
  EXPECT_EQ(Subroutines.Program->Blocks[1]->Instructions.size(), 4u) << "a later label stays in the same block";
}

TEST(DxbcReaderTest, ResourceInstructionsReadTheirExtendedTokensBeforeTheOperands) {
  FProgramFixture Fixture;
  FDxbcInstruction Sample = Op(DxbcOp::SampleL, {Temp(0), Temp(1), Tex(2), Samp(3), Temp(4).Select1('x')});
  // The three extended tokens form a chain between the opcode and the operands. If one were left
  // unread, the operands would start at the wrong token.
  Sample.Extended = {DxbcTexelOffsetToken(1, -2, 0), DxbcResourceDimensionToken(12, 20),
                     DxbcReturnTypeToken(5, 5, 4, 3)};
  ASSERT_TRUE(Fixture.Read(DxbcPixel, {Sample}));
  // The cast is unchecked and relies on the reader creating a resource record for this opcode.
  auto& Read = static_cast<DxbcResourceOp&>(Fixture.Instruction(0));
  EXPECT_EQ(Read.HasOffsets, 1u);
  EXPECT_EQ(Read.OffsetU, 1);
  // Offsets are stored as 4-bit two's complement, so -2 is the bit pattern 14 and has to be
  // sign-extended.
  EXPECT_EQ(Read.OffsetV, -2);
  EXPECT_EQ(Read.OffsetW, 0);
  EXPECT_EQ(Read.Dimension, 12u);
  EXPECT_EQ(Read.Stride, 20u);
  EXPECT_EQ(std::vector<uint32_t>(Read.ReturnTypes, Read.ReturnTypes + 4), (std::vector<uint32_t>{5, 5, 4, 3}));
  // Extended tokens do not count as operands. The check stops the test here because the indexing
  // below needs all five.
  ASSERT_EQ(Read.Operands.size(), 5u);
  EXPECT_EQ(Read.Operand(2).Type, DxbcOperandType::Resource);
  EXPECT_EQ(Read.Operand(2).ImmediateIndex(0), 2u);
  // Mode 2 is the selection of a single component.
  EXPECT_EQ(Read.Operand(4).SelectionMode, 2u);
}

TEST(DxbcReaderTest, OperandsKeepTheirIndicesSelectionsAndModifiers) {
  FProgramFixture Fixture;
  ASSERT_TRUE(Fixture.Read(
      DxbcPixel,
      {Op(DxbcOp::DclConstantBuffer, {Cb(0, 4).Swizzle("xyzw")}), Op(DxbcOp::Mov, {Temp(0), Cb(0, 1).Swizzle("xyzw")}),
       Op(DxbcOp::Add, {Temp(0).Mask("xz"), Cb(0, 0).Relative(1, Temp(1).Select1('x'), 4).Swizzle("yzxw"),
                        Temp(3).Swizzle("wzyx").Negate().Absolute()})}));
  const DxbcOperand& Declared = Fixture.Instruction(0).Operand(0);
  // A declaration names the buffer and its size, so its operand has two indices just like an
  // access to one element.
  EXPECT_EQ(Declared.IndexDimension, 2u);
  EXPECT_EQ(Declared.PrintSelection, 0u) << "a whole buffer's selection is not printed";
  EXPECT_EQ(Fixture.Instruction(1).Operand(0).PrintSelection, 1u);
  EXPECT_EQ(Fixture.Instruction(1).Operand(1).PrintSelection, 1u);

  const DxbcInstruction& Add = Fixture.Instruction(2);
  // Mask bits stay at bits 4 to 7 as in the operand token: x is 0x10 and z is 0x40.
  EXPECT_EQ(Add.Operand(0).Selection, 0x50u) << "mask x and z in place";
  const DxbcOperand& Element = Add.Operand(1);
  // Representation 3 is an immediate value plus a register, here 4 + r1.x.
  EXPECT_EQ(Element.Indices[1].Representation, 3u);
  EXPECT_EQ(Element.Indices[1].Value, 4u);
  // The lines below dereference the nested operand, so the test must not go on without it.
  ASSERT_TRUE(Element.Indices[1].Relative);
  EXPECT_EQ(Element.Indices[1].Relative->Type, DxbcOperandType::Temp);
  EXPECT_EQ(Element.Indices[1].Relative->ImmediateIndex(0), 1u);
  EXPECT_EQ(Element.Indices[1].Relative->SelectionMode, 2u);
  EXPECT_EQ(Element.Indices[1].Relative->Selection, 0u) << "x";
  // One byte for each component with the first one lowest: 1, 2, 0, 3 reads as 0x03000201.
  EXPECT_EQ(Element.Selection, 0x03000201u) << "y, z, x, w";
  // The same swizzle as packed in the token, two bits for each component from bit 4 up: 1 + (2 <<
  // 2) + (0 << 4) + (3 << 6) = 0xC9, shifted by 4.
  EXPECT_EQ(Element.RawSwizzle, 0xC90u);
  // The immediate part is returned even though a register is added to it at run time.
  EXPECT_EQ(Element.ImmediateIndex(1), 4u);
  const DxbcOperand& Negated = Add.Operand(2);
  EXPECT_TRUE(Negated.bNegate);
  EXPECT_TRUE(Negated.bAbsolute);
  EXPECT_EQ(Negated.ValueKind, DxbcValueFloat);
  // Out of the dimension, and relative alone, give no immediate index.
  EXPECT_EQ(Negated.ImmediateIndex(1), 0u);
  // A plain temporary changed to the indexable type. Its index becomes r1.y, and the last argument
  // leaves out the immediate part.
  FDxbcOperand RelativeOnly = Temp(0);
  RelativeOnly.Type = DxbcOperandType::IndexableTemp;
  FProgramFixture Relative;
  ASSERT_TRUE(
      Relative.Read(DxbcPixel, {Op(DxbcOp::Mov, {Temp(0), RelativeOnly.Relative(0, Temp(1).Select1('y'), 0, false)})}));
  // The result 0 also stands for "no immediate index", so this call alone cannot tell it from a
  // real index of 0.
  EXPECT_EQ(Relative.Instruction(0).Operand(1).ImmediateIndex(0), 0u);
}

TEST(DxbcReaderTest, CustomDataKeepsTheImmediateConstantBufferAndIsSkippedWhole) {
  FProgramFixture Fixture;
  ASSERT_TRUE(Fixture.Read(
      DxbcPixel, {MakeDxbcCustomData(3, {1, 2, 3, 4, 5, 6, 7, 8}), MakeDxbcCustomData(0, {9, 9}), Op(DxbcOp::Ret)}));
  auto& Buffer = static_cast<DxbcCustomData&>(Fixture.Instruction(0));
  EXPECT_EQ(Buffer.DataClass, 3u);
  EXPECT_EQ(Buffer.ValueCount, 8u);
  EXPECT_EQ(Buffer.Values, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Data of another class is skipped without keeping its values, so the count is 0 although two
  // were present.
  EXPECT_EQ(static_cast<DxbcCustomData&>(Fixture.Instruction(1)).ValueCount, 0u);
  EXPECT_EQ(Fixture.Instruction(2).Opcode, DxbcOp::Ret) << "the next instruction starts after the block's length";
}

TEST(DxbcReaderTest, TheFirstWordThatIsAProgramTagWins) {
  // Another chunk's data holds a tag followed by a pixel program; the real chunk a vertex program.
  const std::vector<uint32_t> Hidden = {0x58454853, 12, DxbcPixel << 16 | 0x50, 3, 62u | (1u << 24)};
  const std::vector<uint32_t> Real = AssembleDxbcProgram(DxbcVertex, 5, 0, {Op(DxbcOp::Ret)});
  FProgramFixture Fixture;
  Fixture.Blob = BuildDxbcContainer({{"RDEF", DxbcTokenBytes(Hidden)}, {"SHEX", DxbcTokenBytes(Real)}});
  ASSERT_TRUE(Fixture.ReadBlob());
  // Both programs have version 5.0, so only the type shows which one was read. The tag is searched
  // for word by word, and the chunk table does not decide.
  EXPECT_EQ(Fixture.Program->ProgramType, DxbcPixel);
  EXPECT_EQ(Fixture.Program->MajorVersion, 5u);
}

TEST(DxbcReaderTest, MalformedAndUnsupportedProgramsAreRefusedWithTheirReason) {
  // The starting point for the patches: a version word, a length word, a mov and a ret. Each row
  // changes one token of it, so the refusal has one cause.
  const std::vector<uint32_t> Good =
      AssembleDxbcProgram(DxbcPixel, 5, 0, {Op(DxbcOp::Mov, {Temp(0), Cb(0, 1).Swizzle("xyzw")}), Op(DxbcOp::Ret)});
  const uint32_t Mov = 2;  // position of the mov's opcode token
  auto Patched = [&](size_t _At, uint32_t _Value) {
    std::vector<uint32_t> Tokens = Good;
    // The vector is a copy, so patches never add up.
    Tokens[_At] = _Value;
    return Tokens;
  };
  auto WithLength = [&](uint32_t _Length) { return Patched(1, _Length); };
  std::vector<uint32_t> Chained = AssembleDxbcProgram(DxbcPixel, 5, 0, {Op(DxbcOp::Sample)});
  // Bit 31 announces an extended token, but this opcode is the last token of the program.
  Chained[2] |= 1u << 31;  // an extended token that is not there
  // Custom data: opcode token, length token (4), two values, then "ret".
  const std::vector<uint32_t> Data =
      AssembleDxbcProgram(DxbcPixel, 5, 0, {MakeDxbcCustomData(3, {1, 2}), Op(DxbcOp::Ret)});
  auto DataLength = [&](uint32_t _Length) {
    std::vector<uint32_t> Tokens = Data;
    // Token 3 is the length of the custom data, which starts at token 2 and counts its own two
    // header tokens. The program has 7 tokens: a length of 6 would end at token 8, and a length of
    // 1 would not even cover the header.
    Tokens[3] = _Length;
    return Tokens;
  };
  // Malformed stands for lengths and encodings that do not add up, unsupported for a well-formed
  // token whose opcode or operand type the reader does not handle. The mask 0x80FFFFFF clears the
  // length in bits 24 to 30 and keeps the extended bit. With length 4 the mov still contains the
  // constant buffer's operand token but no longer its indices.
  const struct {
    const char* Name;
    std::vector<uint8_t> Blob;
    uint32_t Result;
  } Cases[] = {
      {"no program chunk", BuildDxbcContainer({{"ISGN", BuildDxbcSignature({})}}), DxbcResultNoShaderChunk},
      {"no room for version and length", {'S', 'H', 'E', 'X', 8, 0, 0, 0, 0x50, 0, 0, 0}, DxbcResultMalformed},
      {"a length below the two header tokens", ChunkOf(WithLength(1)), DxbcResultMalformed},
      {"a length beyond the chunk", ChunkOf(WithLength((uint32_t)Good.size() + 1)), DxbcResultMalformed},
      {"an instruction of length 0", ChunkOf(Patched(Mov, Good[Mov] & 0x80FFFFFF)), DxbcResultMalformed},
      {"an instruction past the program", ChunkOf(Patched(Mov, (Good[Mov] & 0x80FFFFFF) | (40u << 24))),
       DxbcResultMalformed},
      {"an operand past its instruction", ChunkOf(Patched(Mov, (Good[Mov] & 0x80FFFFFF) | (4u << 24))),
       DxbcResultMalformed},
      {"an extended opcode token past the end", ChunkOf(Chained), DxbcResultMalformed},
      {"custom data shorter than its header", ChunkOf(DataLength(1)), DxbcResultMalformed},
      {"custom data past the program", ChunkOf(DataLength(6)), DxbcResultMalformed},
      {"an index representation above 4", ChunkOf(Patched(Mov + 1, Good[Mov + 1] | (7u << 22))), DxbcResultMalformed},
      {"an opcode without record", ChunkOf(Patched(Mov, (Good[Mov] & ~0x7FFu) | 107)), DxbcResultUnsupported},
      {"an opcode above the table", ChunkOf(Patched(Mov, (Good[Mov] & ~0x7FFu) | 300)), DxbcResultUnsupported},
      {"an operand type above 40", ChunkOf(Patched(Mov + 1, (Good[Mov + 1] & ~0xFF000u) | (41u << 12))),
       DxbcResultUnsupported},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FProgramFixture Fixture;
    Fixture.Blob = Case.Blob;
    EXPECT_EQ(Fixture.ReadBlob(), nullptr);
    // A null program alone would also fit the wrong refusal, so the reason is compared as well.
    EXPECT_EQ(Fixture.ReadResult, Case.Result);
  }
}

// Feeds every shorter prefix of a program and then 2000 randomly damaged copies through the whole
// translation.
TEST(DxbcReaderTest, NoTruncationOrCorruptionOfAProgramIsReadOutOfBounds) {
  FDxbcInstruction Sample = Op(DxbcOp::Sample, {Temp(0), Temp(1).Swizzle("xyxx"), Tex(0), Samp(0)});
  Sample.Extended = {DxbcTexelOffsetToken(1, 1, 0), DxbcResourceDimensionToken(3)};
  // The program mixes extended tokens, custom data, a relative index and an immediate operand, so
  // that cuts and flips hit many paths of the reader.
  const std::vector<uint8_t> Blob = AssembleDxbc(
      DxbcPixel, 5, 0,
      {Op(DxbcOp::DclConstantBuffer, {Cb(0, 4).Swizzle("xyzw")}), Op(DxbcOp::DclResource, {Tex(0)}, 3 << 11, {0x5555}),
       Op(DxbcOp::DclSampler, {Samp(0)}), MakeDxbcCustomData(3, {1, 2, 3, 4}),
       Op(DxbcOp::Add, {Temp(0), Cb(0, 0).Relative(1, Temp(1).Select1('x'), 4).Swizzle("yzxw"), DxbcImmediate({1})}),
       Sample, Op(DxbcOp::Ret)},
      {{"TEXCOORD", 0, 0, 3, 1, 0x3, 0x3}});
  // Every cut: either no tag is left, or what remains is refused as malformed.
  for (size_t Length = 1; Length < Blob.size(); ++Length) {
    std::vector<uint8_t> Cut(Blob.begin(), Blob.begin() + Length);
    FTranslation Translation = TranslateBlob(Cut);
    // A cut that loses the tag finds no program. Once the tag is inside, the lengths that follow
    // it promise more than the blob holds.
    EXPECT_TRUE(Translation.Result == DxbcResultNoShaderChunk || Translation.Result == DxbcResultMalformed)
        << Length << ": " << Translation.Result;
    EXPECT_EQ(Translation.Allocations, 0);
  }
  // The uncut blob translates, so the refusals above come from the cuts and not from the program.
  ASSERT_EQ(TranslateBlob(Blob).Result, DxbcResultOk);
  // Flipped bytes of the program: whatever the result, the reader stays inside the blob (the
  // sanitizers watch) and a refusal allocates nothing.
  size_t Program = 0;
  while (memcmp(&Blob[Program], "SHEX", 4) != 0) Program += 4;
  // The fixed seed gives the same damage in each run, so a failure can be repeated.
  uint32_t Seed = 12345;
  for (int Round = 0; Round < 2000; ++Round) {
    std::vector<uint8_t> Corrupt = Blob;
    for (int Flip = 0; Flip < 3; ++Flip) {
      // A linear congruential step whose unsigned overflow wraps as intended. Its lowest bits
      // repeat quickly, so the position comes from bit 8 upwards and the bit number from bits 4 to
      // 6.
      Seed = Seed * 1103515245 + 12345;
      // Starts behind the four bytes of the tag, so the program is still found, and can reach the
      // last byte of the blob.
      const size_t At = Program + 4 + (Seed >> 8) % (Corrupt.size() - Program - 4);
      Corrupt[At] ^= (uint8_t)(1u << ((Seed >> 4) & 7));
    }
    const FTranslation Translation = TranslateBlob(Corrupt);
    // A flip may also leave a valid program, so both outcomes are accepted. Only the number of
    // allocations has to match the result.
    EXPECT_EQ(Translation.Allocations, Translation.Result == DxbcResultOk ? 1 : 0);
  }
}
