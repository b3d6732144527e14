/*
 * Translates a graph of material expressions into HLSL text. Each FExpressionInput asks its
 * expression to compile, and the expression calls back into the compiler, which stores every piece
 * of code as a typed chunk and returns its index. Those indices are the only handles passed
 * around; INDEX_NONE means failure and is handed upwards, while the messages collect in the
 * translator's Errors.
 */
#include "UnMaterialCompiler.h"

#include <cstdarg>

IMPLEMENT_CLASS(UMaterialExpression) {}

IMPLEMENT_STRUCT(FExpressionInput, Engine) {
  PROPERTY(Expression, CPF_Edit);
  PROPERTY(OutputIndex, CPF_Edit);
}

// These names are also pasted into generated code by ForceCast, so the numeric ones must remain
// valid HLSL types.
const TCHAR* DescribeMaterialValueType(EMaterialValueType Type) {
  switch (Type) {
    case MCT_Float1: return TEXT("float");
    case MCT_Float2: return TEXT("float2");
    case MCT_Float3: return TEXT("float3");
    case MCT_Float4: return TEXT("float4");
    case MCT_Float: return TEXT("float");
    case MCT_Texture2D: return TEXT("texture2D");
    case MCT_TextureCube: return TEXT("textureCube");
    default: return TEXT("unknown");
  }
}

// An unlinked input yields INDEX_NONE without recording an error, leaving the caller to decide
// whether that matters.
INT FExpressionInput::Compile(FMaterialCompiler* Compiler) {
  return Expression && Compiler ? Expression->Compile(Compiler) : INDEX_NONE;
}

// Reached by expression classes that do not override Compile; the error names the class.
INT UMaterialExpression::Compile(FMaterialCompiler* Compiler) {
  return Compiler ? Compiler->Errorf(TEXT("%s has no compile step"), *GetClass()->GetName()) : INDEX_NONE;
}

FString UMaterialExpression::GetCaption() const { return GetClass()->GetName(); }

// Returns whatever Error returns, so a failing step can report and return in one statement.
INT FMaterialCompiler::Errorf(const TCHAR* Format, ...) {
  va_list Args;
  va_start(Args, Format);
  const FString Text = FString::PrintfV(Format, Args);
  va_end(Args);
  return Error(*Text);
}

INT FHLSLMaterialTranslator::Error(const TCHAR* Text) {
  Errors.AddItem(FString(Text));
  return INDEX_NONE;
}

EMaterialValueType FHLSLMaterialTranslator::GetType(INT Code) {
  return Code >= 0 && Code < Chunks.Num() ? Chunks(Code).Type : MCT_Unknown;
}

FString FHLSLMaterialTranslator::GetCode(INT Code) const {
  return Code >= 0 && Code < Chunks.Num() ? Chunks(Code).Code : FString();
}

// Chunks are only ever appended here, so an index stays valid as more code is added.
INT FHLSLMaterialTranslator::AddCodeChunk(EMaterialValueType Type, const TCHAR* Format, ...) {
  va_list Args;
  va_start(Args, Format);
  FShaderCodeChunk Chunk;
  Chunk.Code = FString::PrintfV(Format, Args);
  va_end(Args);
  Chunk.Type = Type;
  Chunks.AddItem(Chunk);
  return Chunks.Num() - 1;
}

// OutResult is written only when the result is TRUE, and then holds the value the caller should
// return.
UBOOL FHLSLMaterialTranslator::FailsInVertexShader(INT& OutResult) {
  if (Frequency != SF_Vertex) return FALSE;
  OutResult = Error(TEXT("Invalid node used in vertex shader input!"));
  return TRUE;
}

// Typed as any-float, which ForceCast can spread over a wider type. 0.5 becomes "(0.50000000)".
INT FHLSLMaterialTranslator::Constant(FLOAT X) { return AddCodeChunk(MCT_Float, TEXT("(%0.8f)"), X); }

namespace {

INT ComponentCount(EMaterialValueType Type) {
  switch (Type) {
    case MCT_Float:
    case MCT_Float1: return 1;
    case MCT_Float2: return 2;
    case MCT_Float3: return 3;
    case MCT_Float4: return 4;
    default: return 0;
  }
}

}  // namespace

// A failed input passes through without a second error, and a matching type returns the same
// index. From float4 to float2 appends ".rg", from any-float to float3 writes a "((float3)...)"
// cast, and from float2 to float4 gives "float4(x,0,0)".
INT FHLSLMaterialTranslator::ForceCast(INT Code, EMaterialValueType DestType) {
  if (Code == INDEX_NONE) return INDEX_NONE;
  const EMaterialValueType Source = GetType(Code);
  if (Source == DestType) return Code;
  const INT From = ComponentCount(Source), To = ComponentCount(DestType);
  if (From == 0 || To == 0) {
    return Errorf(TEXT("Cannot force a cast between non-numeric types (%s to %s)."), DescribeMaterialValueType(Source),
                  DescribeMaterialValueType(DestType));
  }
  const FString Text = GetCode(Code);
  // Any-float repeats its one component; a wider value drops the rest.
  if (Source == MCT_Float || From == 1) return AddCodeChunk(DestType, TEXT("((%s)%s)"), DescribeMaterialValueType(DestType), *Text);
  if (From > To) {
    static const TCHAR* const Swizzles[] = {TEXT(""), TEXT(".r"), TEXT(".rg"), TEXT(".rgb")};
    // To is between 1 and 3 here, because it is non-zero and less than From, so the table lookup
    // stays in range.
    return AddCodeChunk(DestType, TEXT("%s%s"), *Text, Swizzles[To]);
  }
  FString Padded = FString::Printf(TEXT("%s(%s"), DescribeMaterialValueType(DestType), *Text);
  for (INT i = From; i < To; ++i) Padded += TEXT(",0");
  Padded += TEXT(")");
  // The finished text goes through "%s" so that it is never read as a format string itself.
  return AddCodeChunk(DestType, TEXT("%s"), *Padded);
}

INT FHLSLMaterialTranslator::AppendVector(INT A, INT B) {
  if (A == INDEX_NONE || B == INDEX_NONE) return INDEX_NONE;
  const INT Count = ComponentCount(GetType(A)) + ComponentCount(GetType(B));
  // Count also indexes Types, so it has to stay within 2 to 4. A float2 and a float1 make
  // "float3(a,b)", while a float3 and a float2 add up to 5 and are refused.
  if (Count < 2 || Count > 4) {
    return Errorf(TEXT("Cannot append %s to %s"), DescribeMaterialValueType(GetType(B)), DescribeMaterialValueType(GetType(A)));
  }
  static const EMaterialValueType Types[] = {MCT_Unknown, MCT_Float1, MCT_Float2, MCT_Float3, MCT_Float4};
  return AddCodeChunk(Types[Count], TEXT("float%d(%s,%s)"), Count, *GetCode(A), *GetCode(B));
}
