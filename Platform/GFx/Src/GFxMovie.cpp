/*
 * Runs a movie as a tree of display objects driven by script calls and by time. Member names are
 * interned, so an object finds a member by comparing pointers, and a display property set under
 * one ActionScript name is mirrored to its other name. The movie owns the stage tree and a list of
 * objects made by code, and moves objects between the two. Advance finishes queued loads first,
 * then steps timelines and videos while collecting their end calls, and runs those calls last,
 * because a call may change the tree.
 */
#include "GFxMovie.h"

#include "GFxFileOpener.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace {

// Number of live recorders in the whole process. It is a count and not a flag, so recorders may
// overlap and recording ends with the last one.
std::atomic<int> GCallRecorders{0};

const std::wstring LoaderClass = L"flash.display.Loader";
const std::wstring PointClass = L"flash.geom.Point";

// How deep symbols may place instances of symbols (a library that places itself stops here).
constexpr int MaxSymbolNesting = 8;

// A missing argument or one that is not a string reads as the empty string, so the built-in
// methods need no checks of their own.
std::wstring ArgString(const std::vector<FGFxValue>& Args, size_t Index) {
  return Index < Args.size() && Args[Index].Type == GFXVALUE_String ? Args[Index].String : std::wstring();
}

float ArgNumber(const std::vector<FGFxValue>& Args, size_t Index) {
  return Index < Args.size() ? Args[Index].AsNumber() : 0.f;
}

}  // namespace

FGFxCallRecorder::FGFxCallRecorder() { GCallRecorders.fetch_add(1); }
FGFxCallRecorder::~FGFxCallRecorder() { GCallRecorders.fetch_sub(1); }
bool FGFxCallRecorder::IsRecording() { return GCallRecorders.load(std::memory_order_relaxed) > 0; }

// Adds to this object's own call list. Callers that change state through Slot directly leave no
// trace here.
void FGFxDisplayObject::Record(const wchar_t* Operation, const std::wstring& Member, const FGFxValue& Value,
                               const std::vector<FGFxValue>* Args) {
  if (!FGFxCallRecorder::IsRecording()) return;
  Calls.push_back({Operation, Member, Value, Args ? *Args : std::vector<FGFxValue>()});
}

// -- Member names --------------------------------------------------------------------------------

struct FGFxName::FEntry {
  // The name table's key is a view into this string, so it must not change once the entry is in
  // the table.
  std::wstring Text;
  // A display property's name in the other ActionScript version, and how many of that one make
  // one of this (0: the value is the same in both).
  const FEntry* Synonym = nullptr;
  // Multiplies a value of this name into one of the synonym: a scaleX of 0.5 becomes an _xscale of
  // 50 with 100, and the way back uses 0.01.
  float SynonymScale = 0.f;
};

namespace {

struct FDisplaySynonym {
  const wchar_t* AS3;
  const wchar_t* AS2;
  float AS2PerAS3;
};
const FDisplaySynonym DisplaySynonyms[] = {
    {L"x", L"_x", 1.f},           {L"y", L"_y", 1.f},           {L"z", L"_z", 1.f},
    {L"scaleX", L"_xscale", 100.f}, {L"scaleY", L"_yscale", 100.f}, {L"scaleZ", L"_zscale", 100.f},
    {L"rotation", L"_rotation", 1.f}, {L"alpha", L"_alpha", 100.f}, {L"visible", L"_visible", 0.f},
};

// Keeps one entry per distinct text, so two names are equal exactly when their entry pointers are.
// Entries are never removed, which lets names hold plain pointers to them.
class FGFxNameTable {
public:
  // Links both names of a display property to each other before Find can be called, so no lock is
  // taken here. A text may stand in the synonym table only once, since Add does not look for an
  // existing entry.
  FGFxNameTable() {
    for (const FDisplaySynonym& Each : DisplaySynonyms) {
      FGFxName::FEntry* AS3 = Add(Each.AS3);
      FGFxName::FEntry* AS2 = Add(Each.AS2);
      AS3->Synonym = AS2;
      AS3->SynonymScale = Each.AS2PerAS3;
      AS2->Synonym = AS3;
      // A scale of 0 means "copy the value" and must stay 0 in both directions; the test also
      // avoids dividing by it.
      AS2->SynonymScale = Each.AS2PerAS3 != 0.f ? 1.f / Each.AS2PerAS3 : 0.f;
    }
  }
  // Looking up and adding happen under one lock, so two threads asking for the same new text get
  // the same entry.
  const FGFxName::FEntry* Find(std::wstring_view Text) {
    const std::lock_guard<std::mutex> Lock(Mutex);
    const auto It = ByText.find(Text);
    return It != ByText.end() ? It->second : Add(Text);
  }

private:
  // The caller holds the lock or is the constructor, and has made sure the text is new. A second
  // entry for the same text would make equal names compare as different.
  FGFxName::FEntry* Add(std::wstring_view Text) {
    FGFxName::FEntry& Entry = Entries.emplace_back();
    Entry.Text.assign(Text);
    // The deque keeps every entry where it is, so the key may view the entry's own text.
    ByText.emplace(std::wstring_view(Entry.Text), &Entry);
    return &Entry;
  }

  std::mutex Mutex;
  std::deque<FGFxName::FEntry> Entries;
  std::unordered_map<std::wstring_view, FGFxName::FEntry*> ByText;
};

// Built on first use, so a name constructed during static initialization in another source file
// already finds the table ready.
FGFxNameTable& NameTable() {
  static FGFxNameTable Table;
  return Table;
}

bool IsPlainObjectClass(const std::wstring& ClassName) {
  return ClassName == L"Object" || ClassName == L"Array" || ClassName == L"Class" || ClassName == L"flash.geom.Point" ||
         ClassName == L"flash.net.URLRequest" || ClassName == L"flash.display.LoaderInfo";
}

// A number into a member, keeping its storage when it holds a number already.
void AssignNumber(FGFxValue& Slot, float Number) {
  if (Slot.Type == GFXVALUE_Number) {
    Slot.Number = Number;
  } else {
    Slot = FGFxValue::MakeNumber(Number);
  }
}

}  // namespace

// The default name is the entry of the empty text, so a name has an entry to point at even when
// nothing was given.
FGFxName::FGFxName() : FGFxName(std::wstring_view()) {}
FGFxName::FGFxName(std::wstring_view Text) : Entry(NameTable().Find(Text)) {}
const std::wstring& FGFxName::ToString() const { return Entry->Text; }

FGFxDisplayObject::FGFxDisplayObject(std::wstring InName, std::wstring InClassName)
    : Name(std::move(InName)), ClassName(std::move(InClassName)), bMirrorsDisplayNames(!IsPlainObjectClass(ClassName)) {}

// Finds the member's value or adds an undefined one. Names and values are parallel arrays, matched
// by index. Values are allocated one by one, so a returned reference survives later additions and
// ends when that member is deleted. Nothing is recorded or mirrored here; Set does both.
FGFxValue& FGFxDisplayObject::Slot(FGFxName Member) {
  for (size_t Index = 0; Index < MemberNames.size(); ++Index)
    if (MemberNames[Index] == Member.Entry) return *MemberValues[Index];
  MemberNames.push_back(Member.Entry);
  MemberValues.push_back(std::make_unique<FGFxValue>());
  return *MemberValues.back();
}

namespace {

// An array's "length" is its element count: setting it cuts the array or pads it with undefined.
bool SetArrayLength(FGFxDisplayObject& _Array, FGFxName _Member, double _Length, std::vector<FGFxValue>& _Elements) {
  static const FGFxName Length(L"length");
  // False tells the caller to store the value as an ordinary member.
  if (!_Array.IsArray() || !(_Member == Length)) return false;
  // The fraction is dropped, so 2.9 keeps two elements. Zero, negative and NaN lengths all fail
  // the comparison and empty the array.
  _Elements.resize(_Length > 0 ? static_cast<size_t>(_Length) : 0);
  return true;
}

}  // namespace

// Stores the value under its name, then under the synonym if the object mirrors display names. A
// numeric "length" on an array resizes the elements instead and creates no member. The mirrored
// write is not recorded, so one call leaves one record.
void FGFxDisplayObject::Set(FGFxName Member, const FGFxValue& Value) {
  if (Value.IsNumeric() && SetArrayLength(*this, Member, Value.AsNumber(), Elements)) {
    Record(L"Set", Member.ToString(), Value);
    return;
  }
  Slot(Member) = Value;
  Record(L"Set", Member.ToString(), Value);
  const FGFxName::FEntry* Synonym = Member.Entry->Synonym;
  if (!Synonym || !bMirrorsDisplayNames) return;
  FGFxValue& Other = Slot(FGFxName(Synonym));
  // With scaleX set to 0.5, _xscale becomes 0.5 * 100 = 50. Values that are not numbers, and the
  // visible pair with its scale of 0, are copied unchanged.
  if (Member.Entry->SynonymScale != 0.f && Value.IsNumeric()) {
    Other = FGFxValue::MakeNumber(Value.AsNumber() * Member.Entry->SynonymScale);
  } else {
    Other = Value;
  }
}

// Does what Set does for a number, but writes into an existing number in place and builds no
// temporary value. While a recorder exists it goes through Set, so that the call is recorded.
void FGFxDisplayObject::SetFloat(FGFxName Member, float Value) {
  if (FGFxCallRecorder::IsRecording()) {
    Set(Member, FGFxValue::MakeNumber(Value));
    return;
  }
  if (SetArrayLength(*this, Member, Value, Elements)) return;
  AssignNumber(Slot(Member), Value);
  const FGFxName::FEntry* Synonym = Member.Entry->Synonym;
  if (!Synonym || !bMirrorsDisplayNames) return;
  AssignNumber(Slot(FGFxName(Synonym)), Member.Entry->SynonymScale != 0.f ? Value * Member.Entry->SynonymScale : Value);
}

void FGFxDisplayObject::DeleteMember(FGFxName Member) {
  for (size_t Index = 0; Index < MemberNames.size(); ++Index) {
    if (MemberNames[Index] != Member.Entry) continue;
    // Both arrays lose the same index, which keeps names and values paired. The break must follow,
    // because the loop's position is no longer valid for the shortened arrays.
    MemberNames.erase(MemberNames.begin() + static_cast<std::ptrdiff_t>(Index));
    MemberValues.erase(MemberValues.begin() + static_cast<std::ptrdiff_t>(Index));
    break;
  }
  // Recorded even when the object had no such member.
  Record(L"Delete", Member.ToString(), FGFxValue());
}

// Null means the member was never set or was deleted. Computed members such as an array's length
// are not found here; GetFloat answers those.
const FGFxValue* FGFxDisplayObject::Find(FGFxName Member) const {
  for (size_t Index = 0; Index < MemberNames.size(); ++Index)
    if (MemberNames[Index] == Member.Entry) return MemberValues[Index].get();
  return nullptr;
}

// The computed names are tested first, so a stored member called "totalFrames" or "currentFrame"
// is never read through here. An absent member reads as 0.
float FGFxDisplayObject::GetFloat(FGFxName Member) const {
  static const FGFxName Length(L"length"), TotalFramesName(L"totalFrames"), CurrentFrameName(L"currentFrame");
  if (IsArray() && Member == Length) return static_cast<float>(Elements.size());
  if (Member == TotalFramesName) return static_cast<float>(TotalFrames);
  if (Member == CurrentFrameName) return static_cast<float>(CurrentFrame);
  const FGFxValue* Value = Find(Member);
  return Value ? Value->AsNumber() : 0.f;
}

std::wstring FGFxDisplayObject::GetString(FGFxName Member) const {
  static const FGFxName NameName(L"name");
  const FGFxValue* Value = Find(Member);
  // A display object's "name" is its instance name until set.
  if (!Value && Member == NameName) return Name;
  return Value && Value->Type == GFXVALUE_String ? Value->String : std::wstring();
}

// Strict about the type: a number 1 or a string "true" reads as false.
bool FGFxDisplayObject::GetBool(FGFxName Member) const {
  const FGFxValue* Value = Find(Member);
  return Value && Value->Type == GFXVALUE_Boolean && Value->Boolean;
}

bool FGFxDisplayObject::IsVisible() const {
  // Display objects are visible until hidden.
  const FGFxValue* Value = Find(L"_visible");
  // A value of another type counts as visible too; a stored boolean false is what hides the
  // object.
  return !Value || Value->Type != GFXVALUE_Boolean || Value->Boolean;
}

// Scales are percentages, and an unset one means full size. GetFloat alone would give 0 for it and
// collapse the object in the coordinate conversions.
float FGFxDisplayObject::GetXScale() const { return Find(L"_xscale") ? GetFloat(L"_xscale") : 100.f; }
float FGFxDisplayObject::GetYScale() const { return Find(L"_yscale") ? GetFloat(L"_yscale") : 100.f; }

void FGFxDisplayObject::SetText(const std::wstring& Text) {
  Slot(L"text") = FGFxValue::MakeString(Text);
  Record(L"SetText", L"text", FGFxValue::MakeString(Text));
}

bool FGFxColorTransform::operator==(const FGFxColorTransform& Other) const {
  for (int Channel = 0; Channel < 4; ++Channel)
    if (Multiply[Channel] != Other.Multiply[Channel] || Add[Channel] != Other.Add[Channel]) return false;
  return true;
}

void FGFxDisplayObject::SetColorTransform(const FGFxColorTransform& Transform) {
  ColorTransform = Transform;
  Record(L"SetColorTransform", L"colorTransform", FGFxValue());
}

void FGFxDisplayObject::SetElement(int Index, const FGFxValue& Value) {
  if (Index < 0) return;
  // Growing fills the gap with undefined: setting index 5 of a two-element array gives six
  // elements, with 2 to 4 undefined.
  if (static_cast<size_t>(Index) >= Elements.size()) Elements.resize(static_cast<size_t>(Index) + 1);
  Elements[static_cast<size_t>(Index)] = Value;
  Record(L"SetElement", std::to_wstring(Index), Value);
}

// An index outside the elements, negative ones included, gives an undefined value and does not
// grow the array.
FGFxValue FGFxDisplayObject::GetElement(int Index) const {
  return Index >= 0 && static_cast<size_t>(Index) < Elements.size() ? Elements[static_cast<size_t>(Index)] : FGFxValue();
}

// -- Timeline ------------------------------------------------------------------------------------

void FGFxDisplayObject::SetTimeline(int InTotalFrames, std::vector<FGFxFrameLabel> InLabels) {
  // At least one frame must remain, because the goto methods clamp to the range from 1 to
  // TotalFrames, and that range may not be empty.
  TotalFrames = std::max(InTotalFrames, 1);
  Labels = std::move(InLabels);
  CurrentFrame = 1;
  bPlaying = false;
  // This is an index into the labels just replaced, so an old one could point at the wrong label
  // or past the end.
  PlayingLabel = -1;
  FrameFraction = 0.f;
}

const FGFxFrameLabel* FGFxDisplayObject::FindLabel(const std::wstring& Label) const {
  for (const FGFxFrameLabel& Each : Labels)
    if (Each.Name == Label) return &Each;
  return nullptr;
}

// Plays from a label's first frame up to its end, where AdvanceTimelines stops the clip. An
// unknown label is still recorded and becomes CurrentLabel, but the frame and the playing state
// stay as they were and the result is false.
bool FGFxDisplayObject::GotoAndPlay(const std::wstring& Label) {
  CurrentLabel = Label;
  Record(L"GotoAndPlay", L"", FGFxValue::MakeString(Label));
  for (size_t Index = 0; Index < Labels.size(); ++Index) {
    if (Labels[Index].Name != Label) continue;
    CurrentFrame = std::clamp(Labels[Index].Frame, 1, TotalFrames);
    bPlaying = true;
    // AdvanceTimelines reads the last frame and the end call from this label. The first label of
    // that name wins.
    PlayingLabel = static_cast<int>(Index);
    FrameFraction = 0.f;
    return true;
  }
  return false;
}

void FGFxDisplayObject::GotoAndPlayFrame(int Frame) {
  Record(L"GotoAndPlayI", L"", FGFxValue::MakeInteger(Frame));
  CurrentFrame = std::clamp(Frame, 1, TotalFrames);
  bPlaying = true;
  PlayingLabel = -1;
  FrameFraction = 0.f;
  for (size_t Index = 0; Index < Labels.size(); ++Index) {
    // Compared with the clamped frame and not with the argument: in a clip of 10 frames, frame 50
    // looks for a label that starts on frame 10.
    if (Labels[Index].Frame != CurrentFrame) continue;
    CurrentLabel = Labels[Index].Name;
    PlayingLabel = static_cast<int>(Index);
    return;
  }
}

void FGFxDisplayObject::GotoAndStop(const std::wstring& Label) {
  CurrentLabel = Label;
  Record(L"GotoAndStop", L"", FGFxValue::MakeString(Label));
  // With an unknown label the clip keeps its frame and goes on playing if it was, although
  // CurrentLabel has changed.
  if (const FGFxFrameLabel* Found = FindLabel(Label)) {
    CurrentFrame = std::clamp(Found->Frame, 1, TotalFrames);
    bPlaying = false;
    PlayingLabel = -1;
  }
}

void FGFxDisplayObject::GotoAndStopFrame(int Frame) {
  Record(L"GotoAndStopI", L"", FGFxValue::MakeInteger(Frame));
  CurrentFrame = std::clamp(Frame, 1, TotalFrames);
  bPlaying = false;
  PlayingLabel = -1;
  CurrentLabel.clear();
  // The last match wins, which gives the label the frame lies in as long as labels are listed in
  // frame order. With "in" at 1 and "idle" at 10, frame 12 gives "idle", and a frame before the
  // first label leaves the name empty.
  for (const FGFxFrameLabel& Each : Labels)
    if (Each.Frame <= CurrentFrame) CurrentLabel = Each.Name;
}

// -- Children ------------------------------------------------------------------------------------

FGFxDisplayObject* FGFxDisplayObject::GetChild(const std::wstring& ChildName) const {
  for (const auto& Child : Children)
    if (Child->GetName() == ChildName) return Child.get();
  return nullptr;
}

// Takes ownership of the child and puts it into the depth order. A negative depth means on top:
// over depths 0 and 3 the child gets 4, and in an empty parent 0.
FGFxDisplayObject* FGFxDisplayObject::AdoptChild(std::unique_ptr<FGFxDisplayObject> Child, int InDepth) {
  Child->Parent = this;
  Child->Movie = Movie;
  int Top = -1;
  for (const auto& Existing : Children) Top = std::max(Top, Existing->Depth);
  Child->Depth = InDepth < 0 ? Top + 1 : InDepth;
  // Taken before the pointer is moved into the list; both the search below and the result need it.
  FGFxDisplayObject* Out = Child.get();
  // Children stay in depth order, the newest of a depth on top.
  auto Where = std::find_if(Children.begin(), Children.end(),
                            [&](const std::unique_ptr<FGFxDisplayObject>& Each) { return Each->Depth > Out->Depth; });
  Children.insert(Where, std::move(Child));
  return Out;
}

// The movie hears of the removal while the child and its subtree still exist, since it searches
// that subtree for loaders. Afterwards the child is destroyed with all it holds.
void FGFxDisplayObject::DestroyChildAt(size_t Index) {
  FGFxDisplayObject* Child = Children[Index].get();
  if (Movie) Movie->NotifyRemoving(*Child);
  Children.erase(Children.begin() + static_cast<std::ptrdiff_t>(Index));
}

void FGFxDisplayObject::RemoveChildren() {
  while (!Children.empty()) DestroyChildAt(Children.size() - 1);
  Record(L"Invoke", L"removeChildren", FGFxValue());
}

// Compares addresses and never dereferences the argument, so it can be asked about an object that
// may already be destroyed. The movie depends on this for pending loads and end calls. An object
// is not its own descendant.
bool FGFxDisplayObject::HasDescendant(const FGFxDisplayObject* Object) const {
  for (const auto& Child : Children)
    if (Child.get() == Object || Child->HasDescendant(Object)) return true;
  return false;
}

FGFxDisplayObject* FGFxDisplayObject::AddChild(const std::wstring& ChildName, const std::wstring& ChildClass) {
  for (size_t Index = 0; Index < Children.size(); ++Index)
    if (Children[Index]->GetName() == ChildName) {
      // Replaces a child of the same name instead of keeping two. The loop has to end here,
      // because the erase shifts the later children.
      DestroyChildAt(Index);
      break;
    }
  return AdoptChild(std::make_unique<FGFxDisplayObject>(ChildName, ChildClass), -1);
}

// Places an instance of a library symbol. If a child of that name exists it is returned untouched,
// and the symbol and depth asked for are ignored. A symbol the library lacks still gives an empty
// child with that class name.
FGFxDisplayObject* FGFxDisplayObject::AttachMovie(const std::wstring& Symbol, const std::wstring& ChildName, int InDepth) {
  // An unnamed instance is always a new one.
  if (FGFxDisplayObject* Existing = ChildName.empty() ? nullptr : GetChild(ChildName)) return Existing;
  FGFxDisplayObject* Child = AdoptChild(std::make_unique<FGFxDisplayObject>(ChildName, Symbol), InDepth);
  Record(L"AttachMovie", ChildName, FGFxValue::MakeString(Symbol));
  if (Movie) {
    if (Symbol == LoaderClass) {
      // A script adds its "complete" listener to this object before it starts a load, so it must
      // exist from the beginning.
      Child->Slot(L"contentLoaderInfo") = FGFxValue::MakeObject(Movie->CreateObject(L"flash.display.LoaderInfo"));
    } else {
      Movie->BuildSymbol(Symbol, *Child);
    }
  }
  return Child;
}

// Destroys the child outright. The script's own removeChild, in InvokeBuiltIn, keeps children that
// were made by code.
bool FGFxDisplayObject::RemoveChild(const std::wstring& ChildName) {
  for (size_t Index = 0; Index < Children.size(); ++Index)
    if (Children[Index]->GetName() == ChildName) {
      DestroyChildAt(Index);
      Record(L"Invoke", L"removeChild", FGFxValue::MakeString(ChildName));
      return true;
    }
  return false;
}

namespace {

// One object's own transform: scale, then turn, then move.
void ToParent(const FGFxDisplayObject& Object, float& X, float& Y) {
  const float SX = Object.GetXScale() / 100.f, SY = Object.GetYScale() / 100.f;
  // The factor is pi / 180, degrees to radians.
  const float Radians = Object.GetFloat(L"rotation") * 0.017453292f;
  const float C = std::cos(Radians), S = std::sin(Radians);
  const float LX = X * SX, LY = Y * SY;
  // With _xscale 200, rotation 90 and x 5, the point (10, 0) is scaled to (20, 0), turned to (0,
  // 20) and moved to (5, 20).
  X = C * LX - S * LY + Object.GetFloat(L"x");
  Y = S * LX + C * LY + Object.GetFloat(L"y");
}

// Undoes ToParent in the opposite order: move back, turn back, then divide by the scale. The point
// (5, 20) of that example becomes (0, 20), then (20, 0), then (10, 0).
void FromParent(const FGFxDisplayObject& Object, float& X, float& Y) {
  const float SX = Object.GetXScale() / 100.f, SY = Object.GetYScale() / 100.f;
  const float Radians = Object.GetFloat(L"rotation") * 0.017453292f;
  const float C = std::cos(Radians), S = std::sin(Radians);
  const float DX = X - Object.GetFloat(L"x"), DY = Y - Object.GetFloat(L"y");
  const float LX = C * DX + S * DY, LY = -S * DX + C * DY;
  // A scale of 0 has no inverse, so that axis gives 0 instead of a division by zero.
  X = SX != 0.f ? LX / SX : 0.f;
  Y = SY != 0.f ? LY / SY : 0.f;
}

}  // namespace

void FGFxDisplayObject::LocalToGlobal(float& X, float& Y) const {
  // Stops before the topmost object, whose own transform is not applied. Global coordinates are
  // therefore those inside the stage, or inside the top of a tree that is not on it.
  for (const FGFxDisplayObject* At = this; At && At->Parent; At = At->Parent) ToParent(*At, X, Y);
}

void FGFxDisplayObject::GlobalToLocal(float& X, float& Y) const {
  // The inverse has to run from the outermost parent inwards, while the parent links lead
  // outwards, so the chain is collected first and walked backwards.
  std::vector<const FGFxDisplayObject*> Chain;
  for (const FGFxDisplayObject* At = this; At && At->Parent; At = At->Parent) Chain.push_back(At);
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) FromParent(**It, X, Y);
}

bool FGFxDisplayObject::HitTestPoint(float X, float Y) const {
  // An object without a known size counts as hit at any point.
  if (!Find(L"width") || !Find(L"height")) return true;
  GlobalToLocal(X, Y);
  // The size is compared in the object's own coordinates, before its scale, and the edges count as
  // inside.
  return X >= 0.f && Y >= 0.f && X <= GetFloat(L"width") && Y <= GetFloat(L"height");
}

// Follows a dotted path such as "hud.title" one name at a time, trying a child first and then a
// member that holds an object. The result is null when a step is missing or empty, so "", "a..b"
// and "a." find nothing.
FGFxDisplayObject* FGFxDisplayObject::FindPath(const std::wstring& Path) const {
  const FGFxDisplayObject* At = this;
  size_t Start = 0;
  while (At && Start <= Path.size()) {
    const size_t Dot = Path.find(L'.', Start);
    const std::wstring Step = Path.substr(Start, Dot == std::wstring::npos ? std::wstring::npos : Dot - Start);
    if (Step.empty()) return nullptr;
    const FGFxDisplayObject* Next = At->GetChild(Step);
    if (!Next) {
      // A member holding an object is a step too.
      const FGFxValue* Member = At->Find(Step);
      Next = Member && Member->Type == GFXVALUE_Object ? Member->Object : nullptr;
    }
    At = Next;
    if (Dot == std::wstring::npos) break;
    Start = Dot + 1;
  }
  return const_cast<FGFxDisplayObject*>(At);
}

// -- Methods and events --------------------------------------------------------------------------

FGFxValue FGFxDisplayObject::Invoke(const std::wstring& Method, const std::vector<FGFxValue>& Args) {
  Record(L"Invoke", Method, Args.empty() ? FGFxValue() : Args.front(), &Args);
  const FGFxValue* Member = Find(Method);
  if (Member && Member->Type == GFXVALUE_Function && Member->Function) {
    // The member may be replaced while it runs.
    const std::shared_ptr<IGFxFunction> Function = Member->Function;
    return Function->Call(*this, Args);
  }
  FGFxValue Out;
  InvokeBuiltIn(Method, Args, Out);
  return Out;
}

namespace {
std::map<std::wstring, float>& VideoLengths() {
  static std::map<std::wstring, float> Lengths;
  return Lengths;
}
}  // namespace

void GFxSetVideoLength(const std::wstring& Path, float Seconds) { VideoLengths()[Path] = Seconds; }

// A length of 0 means unknown; AdvanceTimelines then waits for a skip to end the video.
float GFxGetVideoLength(const std::wstring& Path) {
  const auto Found = VideoLengths().find(Path);
  return Found == VideoLengths().end() ? 0.f : Found->second;
}

// Returns true when the method name is handled, even if its arguments were unusable. Out is
// written by the methods that answer something and otherwise stays as the caller passed it.
bool FGFxDisplayObject::InvokeBuiltIn(const std::wstring& Method, const std::vector<FGFxValue>& Args, FGFxValue& Out) {
  if (Method == L"PlayVideo") {
    VideoPath = ArgString(Args, 0);
    VideoElapsed = 0.f;
    bVideoPlaying = true;
    bVideoPaused = bVideoSkipped = false;
    return true;
  }
  if (Method == L"PauseVideo" || Method == L"ResumeVideo") {
    bVideoPaused = Method == L"PauseVideo";
    return true;
  }
  if (Method == L"SkipVideo") {
    // Just marks the video; its completion call follows from the next Advance. Without a playing
    // video the mark stays false, so a skip cannot carry over to a later one.
    bVideoSkipped = bVideoPlaying;
    return true;
  }
  if (Method == L"removeChild") {
    const FGFxDisplayObject* Child = !Args.empty() && Args[0].Type == GFXVALUE_Object ? Args[0].Object : nullptr;
    const std::wstring ChildName = Child ? Child->GetName() : ArgString(Args, 0);
    for (size_t Index = 0; Index < Children.size(); ++Index)
      if (Children[Index].get() == Child || (!Child && Children[Index]->GetName() == ChildName)) {
        if (Children[Index]->bMadeByCode && Movie) {
          // A script may still hold an object it made and add it again later, so the object
          // returns to the movie's list instead of being destroyed.
          Movie->Detach(*this, Index);
        } else {
          DestroyChildAt(Index);
        }
        break;
      }
    return true;
  }
  if (Method == L"addChild") {
    FGFxDisplayObject* Child = !Args.empty() && Args[0].Type == GFXVALUE_Object ? Args[0].Object : nullptr;
    FGFxDisplayObject* Added = Child && Movie ? Movie->Reparent(*Child, *this) : nullptr;
    // The result is undefined when the move was refused, for example into the object's own
    // subtree.
    Out = Added ? FGFxValue::MakeObject(Added) : FGFxValue();
    return true;
  }
  if (Method == L"removeChildren") {
    while (!Children.empty()) DestroyChildAt(Children.size() - 1);
    return true;
  }
  if (Method == L"localToGlobal" || Method == L"globalToLocal") {
    const FGFxDisplayObject* Point = !Args.empty() && Args[0].Type == GFXVALUE_Object ? Args[0].Object : nullptr;
    if (!Point || !Movie) return true;
    float X = Point->GetFloat(L"x"), Y = Point->GetFloat(L"y");
    if (Method == L"localToGlobal") {
      LocalToGlobal(X, Y);
    } else {
      GlobalToLocal(X, Y);
    }
    // The answer is a new point; the one passed in keeps its values.
    Out = FGFxValue::MakeObject(Movie->CreateObject(PointClass, {FGFxValue::MakeNumber(X), FGFxValue::MakeNumber(Y)}));
    return true;
  }
  if (Method == L"hitTestPoint") {
    Out = FGFxValue::MakeBoolean(HitTestPoint(ArgNumber(Args, 0), ArgNumber(Args, 1)));
    return true;
  }
  if (Method == L"gotoAndPlay" || Method == L"gotoAndStop") {
    const bool bPlay = Method == L"gotoAndPlay";
    if (!Args.empty() && Args[0].IsNumeric()) {
      GotoAndStopFrame(static_cast<int>(Args[0].AsNumber()));
      bPlaying = bPlay;
    } else if (bPlay) {
      GotoAndPlay(ArgString(Args, 0));
    } else {
      GotoAndStop(ArgString(Args, 0));
    }
    return true;
  }
  if (Method == L"addEventListener") {
    if (Args.size() >= 2) AddEventListener(ArgString(Args, 0), Args[1]);
    return true;
  }
  if (Method == L"removeEventListener") {
    RemoveEventListener(ArgString(Args, 0));
    return true;
  }
  if (Method == L"dispatchEvent") {
    DispatchEvent(ArgString(Args, 0));
    return true;
  }
  if (Method == L"push" && IsArray()) {
    for (const FGFxValue& Each : Args) Elements.push_back(Each);
    // Returns the new element count, as ActionScript's push does.
    Out = FGFxValue::MakeInteger(static_cast<int>(Elements.size()));
    return true;
  }
  if (ClassName == LoaderClass && Movie) {
    if (Method == L"load") {
      const FGFxDisplayObject* Request = !Args.empty() && Args[0].Type == GFXVALUE_Object ? Args[0].Object : nullptr;
      // Merely queues the file. Its content and the "complete" event arrive with a later
      // CompleteLoads, which leaves time to add a listener after calling load.
      if (Request) Movie->StartLoad(*this, Request->GetString(L"url"));
      return true;
    }
    if (Method == L"unloadAndStop" || Method == L"unload") {
      Movie->DropLoads(*this);
      // Remembered before the content is destroyed, because the "unload" event is sent just for a
      // loader that had some.
      const bool bHadContent = GetChild(L"content") != nullptr;
      for (size_t Index = 0; Index < Children.size(); ++Index)
        if (Children[Index]->GetName() == L"content") {
          DestroyChildAt(Index);
          break;
        }
      const FGFxValue* Info = Find(L"contentLoaderInfo");
      if (bHadContent && Info && Info->Type == GFXVALUE_Object && Info->Object) Info->Object->DispatchEvent(L"unload");
      return true;
    }
  }
  return false;
}

void FGFxDisplayObject::AddEventListener(const std::wstring& Event, const FGFxValue& Function) {
  // An event has one listener, and the first one stays until it is removed; adding another before
  // that has no effect.
  if (Event.empty() || Listeners.count(Event)) return;
  Listeners[Event] = Function;
}

void FGFxDisplayObject::RemoveEventListener(const std::wstring& Event) { Listeners.erase(Event); }

void FGFxDisplayObject::DispatchEvent(const std::wstring& Event) {
  const auto It = Listeners.find(Event);
  if (It == Listeners.end() || It->second.Type != GFXVALUE_Function || !It->second.Function) return;
  // The listener may remove itself while it runs.
  const std::shared_ptr<IGFxFunction> Function = It->second.Function;
  // The listener receives the event's name as its single argument.
  Function->Call(*this, {FGFxValue::MakeString(Event)});
}

// -- The movie -----------------------------------------------------------------------------------

FGFxMovie::FGFxMovie(std::wstring InPath) : Path(std::move(InPath)), Stage(L"_root"), Global(L"_global", L"Object") {
  // The stage and the global object are members of the movie and are never adopted by a parent, so
  // their link to the movie is set here. Adopted children copy it from their parent.
  Stage.Movie = this;
  Global.Movie = this;
}

FGFxMovie::~FGFxMovie() {
  // Nobody is told of a closing movie's objects: whoever closes it forgets them first.
  Observer = nullptr;
}

FGFxDisplayObject* FGFxMovie::GetVariable(const std::wstring& VariablePath) {
  static const std::wstring RootPrefix = L"_root.";
  static const std::wstring GlobalPrefix = L"_global.";
  // "_level0" is the same stage under the older name.
  if (VariablePath == L"_root" || VariablePath == L"_level0") return &Stage;
  if (VariablePath == L"_global") return &Global;
  if (VariablePath.rfind(RootPrefix, 0) == 0) return Stage.FindPath(VariablePath.substr(RootPrefix.size()));
  if (VariablePath.rfind(GlobalPrefix, 0) == 0) return Global.FindPath(VariablePath.substr(GlobalPrefix.size()));
  // A path without a known prefix starts at the stage, so "hud.title" and "_root.hud.title" name
  // the same object.
  return Stage.FindPath(VariablePath);
}

// The movie owns the object through Created until the object is added to a parent, and callers get
// a plain pointer. The pointer stays valid when the list grows or the object moves, since just the
// owning pointer changes place.
FGFxDisplayObject* FGFxMovie::CreateObject(const std::wstring& ClassName, const std::vector<FGFxValue>& Args) {
  Created.push_back(std::make_unique<FGFxDisplayObject>(L"", ClassName));
  FGFxDisplayObject* Object = Created.back().get();
  Object->Movie = this;
  Object->bMadeByCode = true;
  if (Object->IsArray()) {
    Object->Elements = Args;
  } else if (ClassName == LoaderClass) {
    Object->Slot(L"contentLoaderInfo") = FGFxValue::MakeObject(CreateObject(L"flash.display.LoaderInfo"));
  } else if (ClassName == PointClass) {
    Object->Slot(L"x") = FGFxValue::MakeNumber(ArgNumber(Args, 0));
    Object->Slot(L"y") = FGFxValue::MakeNumber(ArgNumber(Args, 1));
  } else if (ClassName == L"flash.net.URLRequest") {
    Object->Slot(L"url") = FGFxValue::MakeString(ArgString(Args, 0));
  } else {
    // An object of a class the library defines is an instance of that symbol, timeline included.
    BuildSymbol(ClassName, *Object);
  }
  return Object;
}

// Gives one class object per name, made when first asked for and the same one afterwards, so
// members set on it persist. The name need not exist in the library.
FGFxDisplayObject* FGFxMovie::GetDefinitionByName(const std::wstring& ClassName) {
  if (ClassName.empty()) return nullptr;
  std::unique_ptr<FGFxDisplayObject>& Class = Classes[ClassName];
  if (!Class) {
    Class = std::make_unique<FGFxDisplayObject>(ClassName, L"Class");
    Class->Movie = this;
  }
  return Class.get();
}

const FGFxSymbol* FGFxMovie::FindSymbol(const std::wstring& SymbolName) const {
  const auto It = Library.find(SymbolName);
  return It == Library.end() ? nullptr : &It->second;
}

namespace {
// How many BuildSymbol calls are active on this thread; BuildSymbol and BuildClips call each other
// for nested symbols.
thread_local int GSymbolNesting = 0;
}  // namespace

bool FGFxMovie::BuildSymbol(const std::wstring& SymbolName, FGFxDisplayObject& Into) {
  const FGFxSymbol* Found = FindSymbol(SymbolName);
  // Levels 0 to 7 are built, so a symbol that places itself yields eight nested builds; the ninth
  // is refused and its clip stays empty.
  if (!Found || GSymbolNesting >= MaxSymbolNesting) return false;
  // Copied: building may add symbols to the library.
  const FGFxSymbol Symbol = *Found;
  ++GSymbolNesting;
  for (const auto& [Member, Value] : Symbol.Members) Into.Slot(Member) = FGFxValue::MakeNumber(Value);
  for (const auto& [Member, Value] : Symbol.StringMembers) Into.Slot(Member) = FGFxValue::MakeString(Value);
  Into.SetTimeline(Symbol.TotalFrames, Symbol.Labels);
  BuildClips(Symbol.Clips, Into);
  // Has to balance the increment above, so an early return between the two would use up nesting
  // depth for good.
  --GSymbolNesting;
  return true;
}

// Creates the clips a symbol lists, written as a dotted path with an optional ":Symbol".
// "panel.title:Caption" makes panel as a plain MovieClip if it is missing, then title with class
// Caption, and builds that symbol into it.
void FGFxMovie::BuildClips(const std::vector<std::wstring>& Clips, FGFxDisplayObject& Into) {
  for (const std::wstring& Entry : Clips) {
    const size_t Colon = Entry.find(L':');
    const std::wstring ClipPath = Entry.substr(0, Colon);
    const std::wstring Symbol = Colon == std::wstring::npos ? std::wstring() : Entry.substr(Colon + 1);
    FGFxDisplayObject* At = &Into;
    size_t Start = 0;
    while (At && Start <= ClipPath.size()) {
      const size_t Dot = ClipPath.find(L'.', Start);
      const std::wstring Step = ClipPath.substr(Start, Dot == std::wstring::npos ? std::wstring::npos : Dot - Start);
      // An empty step ends this entry, while clips made for its earlier steps remain.
      if (Step.empty()) {
        At = nullptr;
        break;
      }
      FGFxDisplayObject* Next = At->GetChild(Step);
      const bool bLast = Dot == std::wstring::npos;
      // Just the last step takes the symbol as its class; missing steps on the way there become
      // plain clips.
      if (!Next) Next = At->AdoptChild(std::make_unique<FGFxDisplayObject>(Step, bLast && !Symbol.empty() ? Symbol : L"MovieClip"), -1);
      At = Next;
      if (bLast) break;
      Start = Dot + 1;
    }
    if (At && !Symbol.empty()) BuildSymbol(Symbol, *At);
  }
}

// Moves an object under a new parent, from its old parent or from the list of objects made by
// code. The object keeps its address, so references to it stay good, and it ends up on top of the
// new parent's children.
FGFxDisplayObject* FGFxMovie::Reparent(FGFxDisplayObject& Object, FGFxDisplayObject& NewParent) {
  // An object placed under itself or its own descendant would form a cycle that no longer hangs
  // from any owner.
  if (&Object == &NewParent || Object.HasDescendant(&NewParent)) return nullptr;
  std::unique_ptr<FGFxDisplayObject> Owned;
  if (FGFxDisplayObject* OldParent = Object.Parent) {
    for (auto It = OldParent->Children.begin(); It != OldParent->Children.end(); ++It)
      if (It->get() == &Object) {
        Owned = std::move(*It);
        OldParent->Children.erase(It);
        break;
      }
  } else {
    for (auto It = Created.begin(); It != Created.end(); ++It)
      if (It->get() == &Object) {
        Owned = std::move(*It);
        Created.erase(It);
        break;
      }
  }
  // The stage and the global object are in neither list, so they cannot be moved.
  if (!Owned) return nullptr;
  FGFxDisplayObject* Out = NewParent.AdoptChild(std::move(Owned), -1);
  return Out;
}

// Takes a child off the tree without destroying it. In Created it stays owned and its timeline
// goes on playing. The observer is not told, since the object lives on.
void FGFxMovie::Detach(FGFxDisplayObject& Parent, size_t Index) {
  std::unique_ptr<FGFxDisplayObject> Child = std::move(Parent.Children[Index]);
  Parent.Children.erase(Parent.Children.begin() + static_cast<std::ptrdiff_t>(Index));
  Child->Parent = nullptr;
  Created.push_back(std::move(Child));
}

// Has to be called while the object and its children are intact: the observer receives the object
// itself, and the search for loaders walks its subtree.
void FGFxMovie::NotifyRemoving(const FGFxDisplayObject& Object) {
  if (Observer) Observer->OnRemoving(Object);
  // Runs backwards so that an erase does not shift entries still to be checked.
  for (size_t Index = PendingLoads.size(); Index-- > 0;) {
    const FGFxDisplayObject* Loader = PendingLoads[Index].Loader;
    if (Loader == &Object || Object.HasDescendant(Loader)) PendingLoads.erase(PendingLoads.begin() + static_cast<std::ptrdiff_t>(Index));
  }
}

void FGFxMovie::StartLoad(FGFxDisplayObject& Loader, const std::wstring& Address) {
  // A loader has at most one pending load, so a newer request replaces the one before it.
  DropLoads(Loader);
  // Every file a movie opens goes through the integration's URL rule.
  PendingLoads.push_back({&Loader, FGFxFileOpener::Get().BuildMovieURL({Address, Path})});
}

void FGFxMovie::DropLoads(const FGFxDisplayObject& Loader) {
  PendingLoads.erase(std::remove_if(PendingLoads.begin(), PendingLoads.end(),
                                    [&](const FPendingLoad& Load) { return Load.Loader == &Loader; }),
                     PendingLoads.end());
}

void FGFxMovie::CompleteLoads() {
  // A listener may start another load while it hears of this one: that one waits for the next.
  const std::vector<FPendingLoad> Loads = std::move(PendingLoads);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before listeners
  // can add to it.
  PendingLoads.clear();
  for (const FPendingLoad& Load : Loads) {
    FGFxDisplayObject* Loader = Load.Loader;
    // A loader removed by an earlier listener of this pass is gone; one made by code loads
    // outside the display tree as well.
    const bool bAlive = Loader && (Stage.HasDescendant(Loader) ||
                                   std::any_of(Created.begin(), Created.end(), [&](const std::unique_ptr<FGFxDisplayObject>& Each) {
                                     return Each.get() == Loader || Each->HasDescendant(Loader);
                                   }));
    // The loader's address was just compared and not followed, so this test is valid even if the
    // loader is already destroyed.
    if (!bAlive) continue;
    // Without a file source, or when the file fails to load, no address is set and no "complete"
    // event is sent.
    if (!Source || !Source->LoadMovieFile(Load.Address, *this, *Loader)) continue;
    Loader->Slot(L"url") = FGFxValue::MakeString(Load.Address);
    const FGFxValue* Info = Loader->Find(L"contentLoaderInfo");
    if (Info && Info->Type == GFXVALUE_Object && Info->Object) {
      // Set before the event, so the listener can already read which file arrived.
      Info->Object->Slot(L"url") = FGFxValue::MakeString(Load.Address);
      Info->Object->DispatchEvent(L"complete");
    }
  }
}

// Steps one object and then its children. End calls are collected and not run here, because they
// may add or remove children while this recursion walks the lists.
void FGFxMovie::AdvanceTimelines(FGFxDisplayObject& Object, float DeltaSeconds,
                                 std::vector<std::pair<FGFxDisplayObject*, std::wstring>>& OutEndCalls) {
  if (Object.bPlaying && Object.PlayingLabel >= 0 && static_cast<size_t>(Object.PlayingLabel) < Object.Labels.size()) {
    const FGFxFrameLabel& Label = Object.Labels[static_cast<size_t>(Object.PlayingLabel)];
    // The last frame is inclusive: a label at frame 10 with length 5 ends on 14. A length below 1
    // counts as 1, and the end never passes the clip's last frame.
    const int End = std::clamp(Label.Frame + std::max(Label.Length, 1) - 1, 1, Object.TotalFrames);
    Object.FrameFraction += std::max(DeltaSeconds, 0.f) * FrameRate;
    const int Steps = static_cast<int>(std::floor(Object.FrameFraction));
    // The rest of a frame carries over to the next update. At 30 frames per second, 0.05 seconds
    // is 1.5 frames: one step now and 0.5 kept, so slow and fast updates play at the same speed.
    Object.FrameFraction -= static_cast<float>(Steps);
    Object.CurrentFrame = std::min(Object.CurrentFrame + Steps, End);
    // The clip stops on the label's last frame. Playing is switched off before the end call runs,
    // so that call may start another label without it being undone.
    if (Object.CurrentFrame >= End) {
      Object.bPlaying = false;
      Object.PlayingLabel = -1;
      Object.FrameFraction = 0.f;
      if (!Label.EndCall.empty()) OutEndCalls.emplace_back(&Object, Label.EndCall);
    }
  }
  if (Object.bVideoPlaying) {
    if (!Object.bVideoPaused) Object.VideoElapsed += std::max(DeltaSeconds, 0.f);
    const float Length = GFxGetVideoLength(Object.VideoPath);
    // A skip ends the video even while it is paused or its length is unknown. Both endings send
    // the same completion call.
    if (Object.bVideoSkipped || (Length > 0.f && Object.VideoElapsed >= Length)) {
      Object.bVideoPlaying = Object.bVideoSkipped = false;
      OutEndCalls.emplace_back(&Object, L"onVideoCompleteCPP");
    }
  }
  for (const auto& Child : Object.Children) AdvanceTimelines(*Child, DeltaSeconds, OutEndCalls);
}

void FGFxMovie::Advance(float DeltaSeconds) {
  // Done before the timelines, so clips that arrive now already play in this update.
  CompleteLoads();
  std::vector<std::pair<FGFxDisplayObject*, std::wstring>> EndCalls;
  // The end calls of the stage tree come first in the list; StageCalls marks where those of the
  // objects made by code begin.
  AdvanceTimelines(Stage, DeltaSeconds, EndCalls);
  // Objects the movie's code made play their timelines too (a pop-up shown by a factory).
  const size_t StageCalls = EndCalls.size();
  for (const auto& Made : Created) AdvanceTimelines(*Made, DeltaSeconds, EndCalls);
  // A call may remove clips whose calls come later: those are skipped.
  for (size_t Index = 0; Index < EndCalls.size(); ++Index) {
    FGFxDisplayObject* Clip = EndCalls[Index].first;
    // An earlier end call may have destroyed this clip, so its address is searched for in the tree
    // it came from and not followed until found.
    bool bAlive = Index < StageCalls ? Stage.HasDescendant(Clip) : false;
    for (size_t Made = 0; !bAlive && Index >= StageCalls && Made < Created.size(); ++Made)
      bAlive = Created[Made].get() == Clip || Created[Made]->HasDescendant(Clip);
    if (!bAlive) continue;
    const std::wstring& Call = EndCalls[Index].second;
    const std::wstring_view Prefix(GFxExternalInterfaceEndCallPrefix);
    // An end call with this prefix goes to the external interface, with the rest of the text as
    // its method name. Other calls are invoked on the clip itself, without arguments.
    if (Call.compare(0, Prefix.size(), Prefix) == 0) {
      std::string Method;
      // Narrowed one character at a time, which preserves ASCII method names.
      for (size_t At = Prefix.size(); At < Call.size(); ++At) Method += static_cast<char>(Call[At]);
      CallExternalInterface(Method);
      continue;
    }
    Clip->Invoke(Call);
  }
}

// Calls the host's handler and returns the answer it gave through SetExternalInterfaceRetVal. The
// result is undefined without a handler or when the handler sets no answer.
FGFxValue FGFxMovie::CallExternalInterface(const std::string& Method, const std::vector<FGFxValue>& Args) {
  if (!ExternalInterface) return FGFxValue();
  // A handler may call back into the movie (and so into another call): each call keeps its own answer.
  const FGFxValue OuterRetVal = std::move(ExternalInterfaceRetVal);
  const bool bOuterAnswered = bExternalInterfaceAnswered;
  ExternalInterfaceRetVal = FGFxValue();
  // Cleared so that an answer to an outer call cannot be taken for this one's. If A's handler
  // answers 1 and then triggers B, which answers nothing, B returns undefined and A still returns
  // 1.
  bExternalInterfaceAnswered = false;
  ExternalInterface->Callback(*this, Method.c_str(), Args.empty() ? nullptr : Args.data(), static_cast<unsigned>(Args.size()));
  FGFxValue Out = bExternalInterfaceAnswered ? std::move(ExternalInterfaceRetVal) : FGFxValue();
  // Restored after this call's answer has been taken out, so the outer call finds its own state
  // again.
  ExternalInterfaceRetVal = OuterRetVal;
  bExternalInterfaceAnswered = bOuterAnswered;
  return Out;
}

// Meant to be called from inside a handler, where it answers the innermost running call. Setting
// it again replaces the earlier answer.
void FGFxMovie::SetExternalInterfaceRetVal(const FGFxValue& Value) {
  ExternalInterfaceRetVal = Value;
  bExternalInterfaceAnswered = true;
}
