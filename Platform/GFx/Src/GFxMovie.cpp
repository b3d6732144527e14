#include "GFxMovie.h"

#include <atomic>
#include <cmath>

namespace {
std::atomic<int> GCallRecorders{0};
}  // namespace

FGFxCallRecorder::FGFxCallRecorder() { GCallRecorders.fetch_add(1); }
FGFxCallRecorder::~FGFxCallRecorder() { GCallRecorders.fetch_sub(1); }
bool FGFxCallRecorder::IsRecording() { return GCallRecorders.load(std::memory_order_relaxed) > 0; }

void FGFxDisplayObject::Set(const std::wstring& Member, const FGFxValue& Value) {
  Members[Member] = Value;
  if (FGFxCallRecorder::IsRecording()) Calls.push_back({L"Set", Member, Value});
}

const FGFxValue* FGFxDisplayObject::Find(const std::wstring& Member) const {
  const auto It = Members.find(Member);
  return It == Members.end() ? nullptr : &It->second;
}

float FGFxDisplayObject::GetFloat(const std::wstring& Member) const {
  const FGFxValue* Value = Find(Member);
  if (!Value) return 0.f;
  if (Value->Type == GFXVALUE_Integer) return static_cast<float>(Value->Integer);
  return Value->Type == GFXVALUE_Number ? Value->Number : 0.f;
}

std::wstring FGFxDisplayObject::GetString(const std::wstring& Member) const {
  const FGFxValue* Value = Find(Member);
  return Value && Value->Type == GFXVALUE_String ? Value->String : std::wstring();
}

bool FGFxDisplayObject::GetBool(const std::wstring& Member) const {
  const FGFxValue* Value = Find(Member);
  return Value && Value->Type == GFXVALUE_Boolean && Value->Boolean;
}

bool FGFxDisplayObject::IsVisible() const {
  // Display objects are visible until hidden.
  const FGFxValue* Value = Find(L"_visible");
  return !Value || Value->Type != GFXVALUE_Boolean || Value->Boolean;
}

float FGFxDisplayObject::GetXScale() const { return Find(L"_xscale") ? GetFloat(L"_xscale") : 100.f; }
float FGFxDisplayObject::GetYScale() const { return Find(L"_yscale") ? GetFloat(L"_yscale") : 100.f; }

void FGFxDisplayObject::SetText(const std::wstring& Text) {
  Members[L"text"] = FGFxValue::MakeString(Text);
  if (FGFxCallRecorder::IsRecording()) Calls.push_back({L"SetText", L"text", FGFxValue::MakeString(Text)});
}

void FGFxDisplayObject::GotoAndPlay(const std::wstring& Label) {
  CurrentLabel = Label;
  if (FGFxCallRecorder::IsRecording()) Calls.push_back({L"GotoAndPlay", L"", FGFxValue::MakeString(Label)});
}

FGFxDisplayObject* FGFxDisplayObject::GetChild(const std::wstring& ChildName) const {
  for (const auto& Child : Children)
    if (Child->GetName() == ChildName) return Child.get();
  return nullptr;
}

void FGFxDisplayObject::RemoveChildren() {
  Children.clear();
  if (FGFxCallRecorder::IsRecording()) Calls.push_back({L"Invoke", L"removeChildren", FGFxValue()});
}

bool FGFxDisplayObject::HasDescendant(const FGFxDisplayObject* Object) const {
  for (const auto& Child : Children)
    if (Child.get() == Object || Child->HasDescendant(Object)) return true;
  return false;
}

FGFxDisplayObject* FGFxDisplayObject::AddChild(const std::wstring& ChildName, const std::wstring& ChildClass) {
  auto Child = std::make_unique<FGFxDisplayObject>(ChildName, ChildClass);
  Child->Parent = this;
  FGFxDisplayObject* Out = Child.get();
  for (auto& Existing : Children)
    if (Existing->GetName() == ChildName) {
      Existing = std::move(Child);
      return Out;
    }
  Children.push_back(std::move(Child));
  return Out;
}

bool FGFxDisplayObject::RemoveChild(const std::wstring& ChildName) {
  for (auto It = Children.begin(); It != Children.end(); ++It)
    if ((*It)->GetName() == ChildName) {
      Children.erase(It);
      if (FGFxCallRecorder::IsRecording()) Calls.push_back({L"Invoke", L"removeChild", FGFxValue::MakeString(ChildName)});
      return true;
    }
  return false;
}

namespace {

// One object's own transform: scale, then turn, then move.
void ToParent(const FGFxDisplayObject& Object, float& X, float& Y) {
  const float SX = Object.GetXScale() / 100.f, SY = Object.GetYScale() / 100.f;
  const float Radians = Object.GetFloat(L"rotation") * 0.017453292f;
  const float C = std::cos(Radians), S = std::sin(Radians);
  const float LX = X * SX, LY = Y * SY;
  X = C * LX - S * LY + Object.GetFloat(L"x");
  Y = S * LX + C * LY + Object.GetFloat(L"y");
}

void FromParent(const FGFxDisplayObject& Object, float& X, float& Y) {
  const float SX = Object.GetXScale() / 100.f, SY = Object.GetYScale() / 100.f;
  const float Radians = Object.GetFloat(L"rotation") * 0.017453292f;
  const float C = std::cos(Radians), S = std::sin(Radians);
  const float DX = X - Object.GetFloat(L"x"), DY = Y - Object.GetFloat(L"y");
  const float LX = C * DX + S * DY, LY = -S * DX + C * DY;
  X = SX != 0.f ? LX / SX : 0.f;
  Y = SY != 0.f ? LY / SY : 0.f;
}

}  // namespace

void FGFxDisplayObject::LocalToGlobal(float& X, float& Y) const {
  for (const FGFxDisplayObject* At = this; At && At->Parent; At = At->Parent) ToParent(*At, X, Y);
}

void FGFxDisplayObject::GlobalToLocal(float& X, float& Y) const {
  std::vector<const FGFxDisplayObject*> Chain;
  for (const FGFxDisplayObject* At = this; At && At->Parent; At = At->Parent) Chain.push_back(At);
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) FromParent(**It, X, Y);
}

bool FGFxDisplayObject::HitTestPoint(float X, float Y) const {
  if (!Find(L"width") || !Find(L"height")) return true;
  GlobalToLocal(X, Y);
  return X >= 0.f && Y >= 0.f && X <= GetFloat(L"width") && Y <= GetFloat(L"height");
}

FGFxDisplayObject* FGFxDisplayObject::FindPath(const std::wstring& Path) const {
  const FGFxDisplayObject* At = this;
  size_t Start = 0;
  while (At && Start <= Path.size()) {
    const size_t Dot = Path.find(L'.', Start);
    const std::wstring Step = Path.substr(Start, Dot == std::wstring::npos ? std::wstring::npos : Dot - Start);
    if (Step.empty()) return nullptr;
    At = At->GetChild(Step);
    if (Dot == std::wstring::npos) break;
    Start = Dot + 1;
  }
  return const_cast<FGFxDisplayObject*>(At);
}

FGFxDisplayObject* FGFxMovie::GetVariable(const std::wstring& VariablePath) {
  static const std::wstring RootPrefix = L"_root.";
  if (VariablePath == L"_root") return &Stage;
  if (VariablePath.rfind(RootPrefix, 0) == 0) return Stage.FindPath(VariablePath.substr(RootPrefix.size()));
  return Stage.FindPath(VariablePath);
}

FGFxDisplayObject* FGFxMovie::CreateObject(const std::wstring& ClassName) {
  Created.push_back(std::make_unique<FGFxDisplayObject>(L"", ClassName));
  return Created.back().get();
}
