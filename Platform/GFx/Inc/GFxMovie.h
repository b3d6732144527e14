// The UI kit's movies, headless: a movie is a tree of display objects (movie clips, text fields,
// plain ActionScript objects), each with named members, a visibility, a position and a text. Nothing
// is drawn; the objects keep what the kit would keep and record what they were asked, so the game's
// UI code can be driven and observed without the kit's player.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class FGFxDisplayObject;

// The kit's value record. Type codes are the kit's own.
enum EGFxValueType : int {
  GFXVALUE_Undefined = 0,
  GFXVALUE_Null = 1,
  GFXVALUE_Number = 2,
  GFXVALUE_Integer = 3,
  GFXVALUE_String = 4,
  GFXVALUE_Boolean = 5,
  GFXVALUE_Object = 6,
};

struct FGFxValue {
  int Type = GFXVALUE_Undefined;
  bool Boolean = false;
  float Number = 0.f;
  int Integer = 0;
  std::wstring String;
  // An object member refers to a display object of the same movie; null is the kit's null.
  FGFxDisplayObject* Object = nullptr;

  static FGFxValue MakeNumber(float Value) {
    FGFxValue Out;
    Out.Type = GFXVALUE_Number;
    Out.Number = Value;
    return Out;
  }
  static FGFxValue MakeInteger(int Value) {
    FGFxValue Out;
    Out.Type = GFXVALUE_Integer;
    Out.Integer = Value;
    return Out;
  }
  static FGFxValue MakeString(std::wstring Value) {
    FGFxValue Out;
    Out.Type = GFXVALUE_String;
    Out.String = std::move(Value);
    return Out;
  }
  static FGFxValue MakeObject(FGFxDisplayObject* Value) {
    FGFxValue Out;
    Out.Type = Value ? GFXVALUE_Object : GFXVALUE_Null;
    Out.Object = Value;
    return Out;
  }
  static FGFxValue MakeBoolean(bool Value) {
    FGFxValue Out;
    Out.Type = GFXVALUE_Boolean;
    Out.Boolean = Value;
    return Out;
  }
};

// Display objects record the calls they are asked only while a recorder lives (a test makes one
// before the calls it reads); without one they keep none, however often a HUD sets them.
class FGFxCallRecorder {
public:
  FGFxCallRecorder();
  ~FGFxCallRecorder();
  FGFxCallRecorder(const FGFxCallRecorder&) = delete;
  FGFxCallRecorder& operator=(const FGFxCallRecorder&) = delete;
  static bool IsRecording();
};

class FGFxDisplayObject {
public:
  // One call the object was asked while recorded, in order: the operation ("SetFloat", "SetText",
  // ...), the member it named and the value it was given.
  struct FCall {
    std::wstring Operation;
    std::wstring Member;
    FGFxValue Value;
  };

  explicit FGFxDisplayObject(std::wstring InName, std::wstring InClassName = L"MovieClip")
      : Name(std::move(InName)), ClassName(std::move(InClassName)) {}
  FGFxDisplayObject(const FGFxDisplayObject&) = delete;
  FGFxDisplayObject& operator=(const FGFxDisplayObject&) = delete;

  const std::wstring& GetName() const { return Name; }
  const std::wstring& GetClassName() const { return ClassName; }

  // Members. "x", "y", "width", "height", "_xscale", "_yscale" (percent), "_visible" and "text"
  // are the display properties: setting them moves, scales, shows or writes the object as the kit
  // does.
  void Set(const std::wstring& Member, const FGFxValue& Value);
  void SetFloat(const std::wstring& Member, float Value) { Set(Member, FGFxValue::MakeNumber(Value)); }
  void SetString(const std::wstring& Member, const std::wstring& Value) { Set(Member, FGFxValue::MakeString(Value)); }
  void SetBool(const std::wstring& Member, bool Value) { Set(Member, FGFxValue::MakeBoolean(Value)); }
  // An unset member reads undefined (0, false, empty).
  const FGFxValue* Find(const std::wstring& Member) const;
  float GetFloat(const std::wstring& Member) const;
  std::wstring GetString(const std::wstring& Member) const;
  bool GetBool(const std::wstring& Member) const;
  const std::map<std::wstring, FGFxValue>& GetMembers() const { return Members; }

  // Display state.
  float GetX() const { return GetFloat(L"x"); }
  void SetX(float X) { SetFloat(L"x", X); }
  bool IsVisible() const;
  // A clip is at its own size (100 percent) until scaled.
  float GetXScale() const;
  float GetYScale() const;
  void SetVisible(bool bVisible) { SetBool(L"_visible", bVisible); }
  std::wstring GetText() const { return GetString(L"text"); }
  void SetText(const std::wstring& Text);

  // Children by instance name; AddChild replaces one of the same name and returns the new child,
  // which goes on top of the others.
  FGFxDisplayObject* GetChild(const std::wstring& ChildName) const;
  FGFxDisplayObject* AddChild(const std::wstring& ChildName, const std::wstring& ChildClass = L"MovieClip");
  // The child of that name goes ("removeChild", recorded as an "Invoke" with the name); false when
  // there is none.
  bool RemoveChild(const std::wstring& ChildName);
  // The object it is a child of; null for a stage or an object made by a movie's code.
  FGFxDisplayObject* GetParent() const { return Parent; }
  // Points between this object's space and the stage's, through the "x", "y", "rotation" (degrees)
  // and scales of this object and its parents, as "localToGlobal" and "globalToLocal" turn them.
  void LocalToGlobal(float& X, float& Y) const;
  void GlobalToLocal(float& X, float& Y) const;
  // Whether the stage point lies on the object: within its "width" and "height" from its origin
  // in its own space. An object of no set size covers the whole stage (a plain mask).
  bool HitTestPoint(float X, float Y) const;
  // A dotted path below this object ("a.b.c"); null when a step is missing.
  FGFxDisplayObject* FindPath(const std::wstring& Path) const;
  // Every child goes ("removeChildren", recorded as an "Invoke" of that name).
  void RemoveChildren();
  int NumChildren() const { return static_cast<int>(Children.size()); }
  // Whether the object lies anywhere below this one.
  bool HasDescendant(const FGFxDisplayObject* Object) const;

  const std::vector<FCall>& GetCalls() const { return Calls; }
  void ClearCalls() { Calls.clear(); }

  // The timeline: sends the clip to a frame label and plays on from there ("GotoAndPlay", the label
  // as its value); the label stays the clip's current one.
  void GotoAndPlay(const std::wstring& Label);
  const std::wstring& GetCurrentLabel() const { return CurrentLabel; }

private:
  FGFxDisplayObject* Parent = nullptr;
  std::wstring CurrentLabel;
  std::wstring Name;
  std::wstring ClassName;
  std::map<std::wstring, FGFxValue> Members;
  std::vector<std::unique_ptr<FGFxDisplayObject>> Children;
  std::vector<FCall> Calls;
};

// A loaded movie: its stage (the root of the display tree) and the plain objects its code made.
class FGFxMovie {
public:
  explicit FGFxMovie(std::wstring InPath = L"") : Path(std::move(InPath)), Stage(L"_root") {}
  FGFxMovie(const FGFxMovie&) = delete;
  FGFxMovie& operator=(const FGFxMovie&) = delete;

  const std::wstring& GetPath() const { return Path; }
  FGFxDisplayObject& GetStage() { return Stage; }
  // A variable of the movie by its dotted path from the stage ("_root." may lead it); null when none.
  FGFxDisplayObject* GetVariable(const std::wstring& VariablePath);
  // A new ActionScript object of the class, kept by the movie.
  FGFxDisplayObject* CreateObject(const std::wstring& ClassName);
  int NumCreatedObjects() const { return static_cast<int>(Created.size()); }

private:
  std::wstring Path;
  FGFxDisplayObject Stage;
  std::vector<std::unique_ptr<FGFxDisplayObject>> Created;
};
