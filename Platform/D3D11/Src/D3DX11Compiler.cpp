/*
 * Checks that a shader source names its entry point and answers with a small fixed program for the
 * requested stage, not a translation of the source. D3DX11CompileFromFileW turns the path into
 * UTF-8, loads the file and passes its text to D3DX11CompileFromMemory, which checks the profile,
 * then the entry point, and wraps the container from MinimalProgram in a blob. The profile and the
 * entry name travel in a chunk of that container, from which DescribeD3DXShader reads them back. A
 * bad profile, entry point or file also yields a text message if the caller passed Errors.
 */
#include "D3DX11.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DxbcAssembler.h"
#include "WinError.h"

namespace {

// Compiled code is a DXBC container: a minimal program of the stage, and a private-data chunk
// naming the profile and the entry point: the marker, then each terminated.
constexpr char CodeMarker[] = "GLSHADER";
constexpr char NamingChunk[] = "PRIV";

class FBlob final : public ID3D10Blob {
 public:
  explicit FBlob(std::vector<uint8_t> InBytes) : Bytes(std::move(InBytes)) {}
  const void* GetBufferPointer() override { return Bytes.data(); }
  size_t GetBufferSize() override { return Bytes.size(); }

 private:
  std::vector<uint8_t> Bytes;
};

// With bTerminated the size counts the closing zero, so a caller can read the buffer as a C
// string.
ID3D10Blob* MakeBlob(const std::string& Text, bool bTerminated) {
  std::vector<uint8_t> Bytes(Text.begin(), Text.end());
  if (bTerminated) Bytes.push_back(0);
  return new FBlob(std::move(Bytes));
}

bool IsNameChar(char C) { return std::isalnum((unsigned char)C) || C == '_'; }

// The entry point is a function of the source: its name as a whole word, followed by "(".
bool DefinesFunction(const std::string& Source, const std::string& Entry) {
  // The search resumes one character after a rejected match, so a later whole-word use is still
  // found. For "Main", the text "MainColour(" is passed over because a name character follows,
  // while "Main (" is accepted once the space is skipped.
  for (size_t At = Source.find(Entry); At != std::string::npos; At = Source.find(Entry, At + 1)) {
    if (At > 0 && IsNameChar(Source[At - 1])) continue;
    size_t After = At + Entry.size();
    if (After < Source.size() && IsNameChar(Source[After])) continue;
    while (After < Source.size() && std::isspace((unsigned char)Source[After])) ++After;
    if (After < Source.size() && Source[After] == '(') return true;
  }
  return false;
}

// The exact match also guards MinimalProgram, which indexes into the profile without checking its
// length.
bool IsKnownProfile(const std::string& Profile) {
  for (const char* Known : {"vs_4_0", "ps_4_0", "cs_4_0", "vs_5_0", "ps_5_0", "cs_5_0", "hs_5_0", "ds_5_0"}) {
    if (Profile == Known) return true;
  }
  return false;
}

// The least program of the profile's stage: a vertex shader places its vertex by the vertex id in
// v0, a pixel shader writes colour 0 into target 0, a compute shader runs one 1 x 1 x 1 group.
std::vector<uint8_t> MinimalProgram(const std::string& Profile, const std::string& Entry) {
  // In "vs_4_0" index 3 holds the '4' and index 5 the '0'; this relies on IsKnownProfile having
  // accepted the string.
  const uint32_t Major = (uint32_t)(Profile[3] - '0');
  const uint32_t Minor = (uint32_t)(Profile[5] - '0');
  enum : uint32_t { Pixel = 0, Vertex = 1, Hull = 3, Domain = 4, Compute = 5 };
  enum : uint32_t { Input = 1, Output = 2 };
  std::vector<FDxbcChunk> Chunks;
  std::vector<FDxbcInstruction> Program;
  // Compute is the starting value because the last branch below, reached for "cs" profiles, does
  // not set the type.
  uint32_t Type = Compute;
  if (Profile[0] == 'v') {
    Type = Vertex;
    // The vertex id occupies just x of input register 0, hence the mask 0x1 here, the "x" mask in
    // its declaration and the "xxxx" swizzle where it is read.
    FDxbcSignatureElement VertexId{"SV_VertexID", 0, 6, 1, 0, 0x1, 0x1};
    FDxbcSignatureElement Position{"SV_Position", 0, 1, 3, 0, 0xF, 0x0};
    Chunks.push_back({"ISGN", BuildDxbcSignature({VertexId})});
    Chunks.push_back({"OSGN", BuildDxbcSignature({Position})});
    FDxbcOperand Id = DxbcRegister(Input, {0});
    Program = {MakeDxbcInstruction(96, {Id.Mask("x")}, 0, {6}),
               MakeDxbcInstruction(103, {DxbcRegister(Output, {0})}, 0, {1}),
               MakeDxbcInstruction(86, {DxbcRegister(Output, {0}), DxbcRegister(Input, {0}).Swizzle("xxxx")})};
  } else if (Profile[0] == 'p') {
    Type = Pixel;
    Chunks.push_back({"ISGN", BuildDxbcSignature({})});
    Chunks.push_back({"OSGN", BuildDxbcSignature({{"SV_Target", 0, 0, 3, 0, 0xF, 0x0}})});
    Program = {MakeDxbcInstruction(101, {DxbcRegister(Output, {0})}),
               MakeDxbcInstruction(54, {DxbcRegister(Output, {0}), DxbcImmediate({0, 0, 0, 0})})};
  } else if (Profile[0] == 'h' || Profile[0] == 'd') {
    // The tessellation stages: their signatures are empty, the program only returns.
    Type = Profile[0] == 'h' ? Hull : Domain;
    Chunks.push_back({"ISGN", BuildDxbcSignature({})});
    Chunks.push_back({"OSGN", BuildDxbcSignature({})});
  } else {
    // A compute program gets no signature chunks; the three trailing words are the group's size.
    Program = {MakeDxbcInstruction(155, {}, 0, {1, 1, 1})};
  }
  Program.push_back(MakeDxbcInstruction(62));
  Chunks.push_back({"SHEX", DxbcTokenBytes(AssembleDxbcProgram(Type, Major, Minor, Program))});
  // sizeof counts the marker's terminator, so it takes 9 bytes. With "vs_4_0" and "Main" the chunk
  // is 9 + 7 + 5 = 21 bytes, which the container pads to 24; the reader stops at the terminators
  // and never sees the padding.
  std::vector<uint8_t> Naming(CodeMarker, CodeMarker + sizeof(CodeMarker));
  Naming.insert(Naming.end(), Profile.begin(), Profile.end());
  Naming.push_back(0);
  Naming.insert(Naming.end(), Entry.begin(), Entry.end());
  Naming.push_back(0);
  // Last, so that no name can pass for a program chunk before the real one.
  Chunks.push_back({NamingChunk, Naming});
  return BuildDxbcContainer(Chunks);
}

}  // namespace

HRESULT D3DX11CompileFromMemory(const char* Source, size_t SourceLength, const char* SourceName,
                                const void* /*Defines*/, void* /*Include*/, const char* Entry, const char* Profile,
                                uint32_t /*Flags1*/, uint32_t /*Flags2*/, void* /*Pump*/, ID3D10Blob** Shader,
                                ID3D10Blob** Errors, HRESULT* Result) {
  HRESULT Outcome = S_OK;
  // Both outputs are cleared before the arguments are judged, so they hold null after a failure
  // unless a message is stored in Errors.
  if (Shader) *Shader = nullptr;
  if (Errors) *Errors = nullptr;
  if (!Source || !Entry || !Profile || !Shader) {
    Outcome = E_INVALIDARG;
  } else {
    // Built from pointer and length, so the source needs no terminator.
    const std::string Text(Source, SourceLength);
    const std::string Name = SourceName ? SourceName : "memory";
    std::string Message;
    // The profile is judged first; with both profile and entry point wrong, only the profile is
    // reported.
    if (!IsKnownProfile(Profile)) {
      Message = Name + ": error X3501: unknown profile '" + Profile + "'";
    } else if (!DefinesFunction(Text, Entry)) {
      Message = Name + ": error X3501: '" + Entry + "': entrypoint not found";
    }
    if (!Message.empty()) {
      if (Errors) *Errors = MakeBlob(Message, true);
      Outcome = E_FAIL;
    } else {
      *Shader = new FBlob(MinimalProgram(Profile, Entry));
    }
  }
  if (Result) *Result = Outcome;
  return Outcome;
}

HRESULT D3DX11CompileFromFileW(const wchar_t* SourceFile, const void* Defines, void* Include, const char* Entry,
                               const char* Profile, uint32_t Flags1, uint32_t Flags2, void* Pump, ID3D10Blob** Shader,
                               ID3D10Blob** Errors, HRESULT* Result) {
  // Cleared here as well, because the early returns below never reach D3DX11CompileFromMemory.
  if (Shader) *Shader = nullptr;
  if (Errors) *Errors = nullptr;
  if (!SourceFile) {
    if (Result) *Result = E_INVALIDARG;
    return E_INVALIDARG;
  }
  // The path as UTF-8, with this system's separators.
  std::string Path;
  for (const wchar_t* At = SourceFile; *At; ++At) {
    // Each wide character is encoded by its size into one to four bytes: 0xE9 becomes C3 A9, and
    // 0x20AC becomes E2 82 AC.
    const uint32_t Code = (uint32_t)*At;
    if (Code == '\\') {
      Path += '/';
    } else if (Code < 0x80) {
      Path += (char)Code;
    } else if (Code < 0x800) {
      Path += (char)(0xC0 | (Code >> 6));
      Path += (char)(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      Path += (char)(0xE0 | (Code >> 12));
      Path += (char)(0x80 | ((Code >> 6) & 0x3F));
      Path += (char)(0x80 | (Code & 0x3F));
    } else {
      Path += (char)(0xF0 | (Code >> 18));
      Path += (char)(0x80 | ((Code >> 12) & 0x3F));
      Path += (char)(0x80 | ((Code >> 6) & 0x3F));
      Path += (char)(0x80 | (Code & 0x3F));
    }
  }
  std::ifstream File(Path, std::ios::binary);
  if (!File) {
    if (Errors) *Errors = MakeBlob(Path + ": error X3501: cannot open the source file", true);
    if (Result) *Result = E_FAIL;
    return E_FAIL;
  }
  // The extra parentheses around the first iterator keep this line from being parsed as a function
  // declaration.
  const std::string Source((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
  // The converted path serves as the source name, so messages start with the file they concern.
  return D3DX11CompileFromMemory(Source.data(), Source.size(), Path.c_str(), Defines, Include, Entry, Profile, Flags1,
                                 Flags2, Pump, Shader, Errors, Result);
}

// Returns false for a container without the naming chunk or with another marker. Info may be null
// when only the yes or no matters, and it is written after both names were found, so a failed call
// leaves it untouched.
bool DescribeD3DXShader(const void* Bytecode, size_t Length, FD3DXShaderInfo* Info) {
  std::vector<FDxbcChunk> Chunks;
  if (!ReadDxbcContainer(Bytecode, Length, Chunks)) return false;
  const FDxbcChunk* Naming = FindDxbcChunk(Chunks, NamingChunk);
  if (!Naming || Naming->Data.size() < sizeof(CodeMarker) ||
      memcmp(Naming->Data.data(), CodeMarker, sizeof(CodeMarker)) != 0) {
    return false;
  }
  const char* Text = (const char*)Naming->Data.data() + sizeof(CodeMarker);
  const char* End = (const char*)Naming->Data.data() + Naming->Data.size();
  const char* ProfileEnd = (const char*)memchr(Text, 0, (size_t)(End - Text));
  if (!ProfileEnd) return false;
  // If the profile's terminator is the last byte, the length searched is 0 and the call fails.
  const char* EntryEnd = (const char*)memchr(ProfileEnd + 1, 0, (size_t)(End - ProfileEnd - 1));
  if (!EntryEnd) return false;
  if (Info) {
    Info->Profile.assign(Text, ProfileEnd);
    Info->Entry.assign(ProfileEnd + 1, EntryEnd);
  }
  return true;
}
