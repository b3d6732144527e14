/*
 * Checks the IL words that instruction and operand builders emit, along with the header, comments
 * and lookup tables used in translation. Most tests build an IlInstruction, change it through
 * setters and compare its complete token vector, so both the bit layout and the order of words are
 * fixed. The sync and custom data checks instead read DXBC through a fixture and translate it by
 * index.
 */
#include <gtest/gtest.h>

#include "IlBuilders.h"
#include "IlTokens.h"
#include "OperandTranslation.h"
#include "ShaderTranslationTestSupport.h"

using namespace ShaderTest;

namespace {

// Emits into a new vector, so a comparison sees the words of this one instruction and nothing from
// an earlier one.
IlTokenVector Tokens(const IlInstruction& _Instruction) {
  IlTokenVector Result;
  return Emit(Result, _Instruction);
}

}  // namespace

TEST(IlTokensTest, OperandsEmitTheirModifiersRelativeOperandsAndImmediatesInOrder) {
  IlDestination Masked(4, 7);
  // The modifier word gives each component two bits, with 1 meaning written. Mask 0b0101 selects x
  // and z, which gives 1 | (1 << 4) = 0x11.
  SetWriteMask(Masked, 0b0101);
  EXPECT_EQ(Tokens(IlOp14(IlOp::Move).Dst(Masked)), (IlTokenVector{71, IlTemp(7) | ModifierBit, 0x11}));

  // The relative operand's immediate moves up to the dimension that uses it.
  IlOperand Index = IlComponent(4, 0, 0);
  // The flag and its value are set on the index operand itself, yet in the result the flag sits on
  // the register that is indexed. The value 2 comes last, after the index register and its
  // component word.
  Index.Token |= ImmediateBit;
  Index.Immediate = 2;
  EXPECT_EQ(Tokens(IlOp14(IlOp::Move).Src(IlOperand::RegisterRelative(30, Index))),
            (IlTokenVector{71, Reg(30, 0) | RelativeBits | ImmediateBit, IlTemp(0) | ModifierBit, 0, 2}));
  // Inputs take a relative second dimension; a copy is deep.
  const IlOperand Vertex = IlOperand::ByRegisterType(33, 3, Index);
  const IlOperand Copy = Vertex;
  // The second dimension gets a register word of its own, and that word, not the first, carries
  // the relative and immediate bits.
  EXPECT_EQ(Tokens(IlOp14(IlOp::Move).Src(Copy)),
            (IlTokenVector{71, Reg(33, 3) | DimensionBit, Reg(33, 0) | RelativeBits | ImmediateBit,
                           IlTemp(0) | ModifierBit, 0, 2}));
  IlOperand Negated(4, 3);
  Negated.SetNegate();
  Negated.SetAbsolute();
  // A sign change forces the modifier word out even though the swizzle is the plain XYZW, which
  // would otherwise be left out.
  EXPECT_EQ(Tokens(IlOp14(IlOp::Move).Src(Negated)),
            (IlTokenVector{71, IlTemp(3) | ModifierBit, XYZW | IlNegateBits | IlAbsoluteBit}));
}

TEST(IlTokensTest, InstructionsCarryTheirPrefixSaturateAndControlFields) {
  IlInstruction Precise = IlOp14(64, 1).Dst(IlDestination(4, 0));
  // The prefix is a separate word ahead of the opcode, with the component mask from bit 16: 0xF
  // gives 0x000F0161.
  SetPrecisePrefix(Precise, 0xF);
  SetSaturate(Precise, 1);
  // Saturating a destination that had no modifier must also spell out its full mask: 0x55 for four
  // written components plus 0x100 gives 0x155.
  EXPECT_EQ(Tokens(Precise), (IlTokenVector{0x000F0161, IlCode(64, 1), IlTemp(0) | ModifierBit, 0x155}));
  // A mask of zero removes the prefix entirely, so the opcode is the first word again.
  SetPrecisePrefix(Precise, 0);
  EXPECT_EQ(Tokens(Precise).front(), IlCode(64, 1));
  IlInstruction Bare = IlOp14(IlOp::Switch);
  // With no destination to hold the clamp, the call leaves the instruction unchanged.
  SetSaturate(Bare, 1);
  EXPECT_EQ(Tokens(Bare), (IlTokenVector{114}));

  // Control values are cut to their field so that they can't spill into neighbouring bits: 0x4001
  // keeps 14 bits and becomes 1, and 0x7FF keeps 10 and becomes 0x3FF.
  EXPECT_EQ(IlOp14(3, 0x4001).OpcodeToken, IlCode(3, 1));
  EXPECT_EQ(IlOp10(224, 0x7FF).OpcodeToken, IlCode(224, 0x3FF));
  EXPECT_EQ(Tokens(IlLiteral(5, 1, 2, 3, 4)), (IlTokenVector{121, IlLiteralReg(5), 1, 2, 3, 4}));
  EXPECT_EQ(Tokens(IlConditionalCall(104, IlOperand(4, 1), 9)), (IlTokenVector{104, IlTemp(1), 9}));
}

TEST(IlTokensTest, ResourceFormsAndTheirExtraFields) {
  IlInstruction Load = IlResourceOp(134, 5, 0).Dst(IlDestination(4, 0)).Src(IlOperand(4, 1));
  // Each offset is doubled and stored in a byte of its own: -1 becomes 0xFE and 2 becomes 4,
  // giving 0x4FE. Bit 29 then announces the extra word.
  SetTexelOffsets(Load, -1, 2, 0);
  EXPECT_EQ(Load.FieldD, 0x000004FEu);
  EXPECT_EQ(Tokens(Load), (IlTokenVector{134 | (5u << 16) | (1u << 29), 0x4FE, IlTemp(0), IlTemp(1)}));
  IlInstruction Lod = IlResourceOp(201, 1, 2);
  SetTexelOffsets(Lod, 1, 1, 1);
  EXPECT_EQ(Lod.OpcodeToken, 201u | (1u << 16) | (2u << 24)) << "no offsets on this opcode";
  // A, B, C, D by bits 31, 30, 28 and 29.
  IlInstruction All = IlResourceOp(136, 0, 0);
  // All four flags are raised at once to show that the word for bit 28 goes out before the word
  // for bit 29.
  All.OpcodeToken |= 0xF0000000u;
  All.FieldA = 1;
  All.FieldB = 2;
  All.FieldC = 3;
  All.FieldD = 4;
  EXPECT_EQ(Tokens(All), (IlTokenVector{All.OpcodeToken, 1, 2, 3, 4}));

  const struct {
    uint32_t Opcode, Capability;
  } Capabilities[] = {{134, 1}, {351, 1}, {201, 2}, {320, 6}, {321, 6}, {199, 7}, {319, 7}, {136, 3}, {139, 3}};
  for (const auto& Case : Capabilities) EXPECT_EQ(IlResourceCapability(Case.Opcode), Case.Capability) << Case.Opcode;

  IlInstruction Declared = IlDeclareResource(3, 2, 5, 5, 5, 5);
  // The four return types take three bits each from bit 20 up, so four fives make 0xB6D00000.
  EXPECT_EQ(Tokens(Declared), (IlTokenVector{128 | (3u << 16) | (2u << 24), 0xB6D00000u}));
  EXPECT_EQ(Tokens(IlDeclareUavTyped(2, 2, 4, 0)), (IlTokenVector{423 | (2u << 16), 4 | (2u << 4)}));
  EXPECT_EQ(Tokens(IlDeclareUavStructured(1, 16, 0)), (IlTokenVector{424 | (1u << 16), 16, 0}));
}

TEST(IlTokensTest, CommentsPackTheirTextAndItsZeroIntoWords) {
  IlTokenVector Comment;
  // The length counts words including the closing zero: five characters and the zero need two
  // words, while "abc" and its zero fill exactly one. The first character goes in the lowest byte.
  EmitIlComment("// ld", Comment);
  EXPECT_EQ(Comment, (IlTokenVector{15, 2, 0x6C202F2F, 0x00000064}));
  Comment.clear();
  EmitIlComment("abc", Comment);
  EXPECT_EQ(Comment, (IlTokenVector{15, 1, 0x00636261}));
}

// Type and major version choose the language together: a pixel program gives 6 under version 4 and
// 9 under version 5. Combinations without an entry, such as a hull program under 4, type 9 or
// version 3, fall back to 15 and 0x60200.
TEST(IlTokensTest, TheHeaderFollowsTheProgramsTypeAndVersion) {
  const struct {
    uint32_t Type, Major;
    uint32_t Language, Version;
  } Cases[] = {
      {DxbcPixel, 4, 6, 0x10200},    {DxbcVertex, 4, 7, 0x00200},   {DxbcGeometry, 4, 8, 0x20200},
      {DxbcHull, 4, 15, 0x60200},    {DxbcCompute, 4, 12, 0x30200}, {DxbcPixel, 5, 9, 0x10200},
      {DxbcVertex, 5, 10, 0x00200},  {DxbcHull, 5, 13, 0x40200},    {DxbcDomain, 5, 14, 0x50200},
      {DxbcCompute, 5, 12, 0x30200}, {9, 5, 15, 0x60200},           {DxbcPixel, 3, 15, 0x60200},
  };
  for (const auto& Case : Cases) {
    DxbcProgram Program;
    Program.ProgramType = Case.Type;
    Program.MajorVersion = Case.Major;
    IlTokenVector Header;
    EmitIlHeader(Program, Header);
    EXPECT_EQ(Header, (IlTokenVector{Case.Language, Case.Version})) << Case.Type << " " << Case.Major;
  }
}

TEST(IlTokensTest, SyncCustomDataAndTheLookups) {
  FProgramFixture Fixture;
  ASSERT_TRUE(Fixture.Read(DxbcCompute, {Op(DxbcOp::Sync, {}, 0x800 | 0x1000), Op(DxbcOp::Sync, {}, 0x4000),
                                         MakeDxbcCustomData(3, {7, 8}), MakeDxbcCustomData(1, {7, 8})}));
  EXPECT_EQ(Fixture.Translate(0), (IlTokenVector{IlCode(218, 3)}));
  EXPECT_EQ(Fixture.Translate(1), (IlTokenVector{IlCode(218, 4)}));
  // The second word is the number of data words that follow. Custom data of class 1, checked next,
  // emits nothing.
  EXPECT_EQ(Fixture.Translate(2), (IlTokenVector{118u | (1u << 31), 2, 7, 8}));
  EXPECT_TRUE(Fixture.Translate(3).empty());

  EXPECT_EQ(SharedAtomicOpcode(DxbcOp::ImmAtomicUmin), 282u);
  EXPECT_EQ(UavAtomicOpcode(DxbcOp::ImmAtomicUmin), 249u);
  EXPECT_EQ(UavAtomicOpcode(DxbcOp::AtomicIadd), 233u);
  EXPECT_EQ(SharedAtomicOpcode(DxbcOp::AtomicXor), 275u);
  // Zero means that the lookup has no opcode. Compare-and-store and compare-exchange are among
  // these even though they are atomics, so a caller must handle them before relying on the lookup.
  for (uint32_t Opcode : {DxbcOp::AtomicCmpStore, DxbcOp::ImmAtomicCmpExch, DxbcOp::ImmAtomicAlloc, DxbcOp::Add}) {
    EXPECT_EQ(UavAtomicOpcode(Opcode), 0u) << Opcode;
    EXPECT_EQ(SharedAtomicOpcode(Opcode), 0u) << Opcode;
  }

  const struct {
    // The mask has one bit per component from bit 4 up, so 0x70 means three components. Format 44
    // has no entry and gives zero in all three lookups.
    uint32_t Format, Number, Fetch, Mask;
  } Formats[] = {{0, 7, 14, 0xF0},  {3, 7, 13, 0x70},  {11, 7, 11, 0x30}, {15, 5, 8, 0xF0},  {16, 7, 7, 0x70},
                 {17, 1, 10, 0xF0}, {19, 2, 10, 0xF0}, {25, 6, 5, 0x30},  {26, 7, 4, 0x10},  {30, 5, 3, 0x30},
                 {36, 2, 2, 0x10},  {41, 6, 1, 0x10},  {42, 1, 10, 0xF0}, {43, 1, 10, 0x70}, {44, 0, 0, 0}};
  for (const auto& Case : Formats) {
    EXPECT_EQ(FormatNumberKind(Case.Format), Case.Number) << Case.Format;
    EXPECT_EQ(FormatFetchKind(Case.Format), Case.Fetch) << Case.Format;
    EXPECT_EQ(FormatComponentMask(Case.Format), Case.Mask) << Case.Format;
  }
}
