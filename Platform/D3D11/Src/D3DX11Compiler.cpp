#include "D3DX11.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "WinError.h"

namespace {

// Compiled code: the marker, then the profile and the entry point, each terminated.
constexpr char CodeMarker[] = "GLSHADER";

class FBlob final : public ID3D10Blob {
 public:
  explicit FBlob(std::vector<uint8_t> InBytes) : Bytes(std::move(InBytes)) {}
  const void* GetBufferPointer() override { return Bytes.data(); }
  size_t GetBufferSize() override { return Bytes.size(); }

 private:
  std::vector<uint8_t> Bytes;
};

ID3D10Blob* MakeBlob(const std::string& Text, bool bTerminated) {
  std::vector<uint8_t> Bytes(Text.begin(), Text.end());
  if (bTerminated) Bytes.push_back(0);
  return new FBlob(std::move(Bytes));
}

bool IsNameChar(char C) { return std::isalnum((unsigned char)C) || C == '_'; }

// The entry point is a function of the source: its name as a whole word, followed by "(".
bool DefinesFunction(const std::string& Source, const std::string& Entry) {
  for (size_t At = Source.find(Entry); At != std::string::npos; At = Source.find(Entry, At + 1)) {
    if (At > 0 && IsNameChar(Source[At - 1])) continue;
    size_t After = At + Entry.size();
    if (After < Source.size() && IsNameChar(Source[After])) continue;
    while (After < Source.size() && std::isspace((unsigned char)Source[After])) ++After;
    if (After < Source.size() && Source[After] == '(') return true;
  }
  return false;
}

bool IsKnownProfile(const std::string& Profile) {
  return Profile == "vs_4_0" || Profile == "ps_4_0" || Profile == "vs_5_0" || Profile == "ps_5_0";
}

}  // namespace

HRESULT D3DX11CompileFromMemory(const char* Source, size_t SourceLength, const char* SourceName,
                                const void* /*Defines*/, void* /*Include*/, const char* Entry, const char* Profile,
                                uint32_t /*Flags1*/, uint32_t /*Flags2*/, void* /*Pump*/, ID3D10Blob** Shader,
                                ID3D10Blob** Errors, HRESULT* Result) {
  HRESULT Outcome = S_OK;
  if (Shader) *Shader = nullptr;
  if (Errors) *Errors = nullptr;
  if (!Source || !Entry || !Profile || !Shader) {
    Outcome = E_INVALIDARG;
  } else {
    const std::string Text(Source, SourceLength);
    const std::string Name = SourceName ? SourceName : "memory";
    std::string Message;
    if (!IsKnownProfile(Profile)) {
      Message = Name + ": error X3501: unknown profile '" + Profile + "'";
    } else if (!DefinesFunction(Text, Entry)) {
      Message = Name + ": error X3501: '" + Entry + "': entrypoint not found";
    }
    if (!Message.empty()) {
      if (Errors) *Errors = MakeBlob(Message, true);
      Outcome = E_FAIL;
    } else {
      std::string Code(CodeMarker, sizeof(CodeMarker));
      Code += Profile;
      Code.push_back(0);
      Code += Entry;
      *Shader = MakeBlob(Code, true);
    }
  }
  if (Result) *Result = Outcome;
  return Outcome;
}

bool DescribeD3DXShader(const void* Bytecode, size_t Length, FD3DXShaderInfo* Info) {
  if (!Bytecode || Length < sizeof(CodeMarker) || memcmp(Bytecode, CodeMarker, sizeof(CodeMarker)) != 0) return false;
  const char* Text = (const char*)Bytecode + sizeof(CodeMarker);
  const char* End = (const char*)Bytecode + Length;
  const char* ProfileEnd = (const char*)memchr(Text, 0, (size_t)(End - Text));
  if (!ProfileEnd) return false;
  const char* EntryEnd = (const char*)memchr(ProfileEnd + 1, 0, (size_t)(End - ProfileEnd - 1));
  if (!EntryEnd) return false;
  if (Info) {
    Info->Profile.assign(Text, ProfileEnd);
    Info->Entry.assign(ProfileEnd + 1, EntryEnd);
  }
  return true;
}
