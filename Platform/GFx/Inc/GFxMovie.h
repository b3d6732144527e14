// The UI kit's movies, headless: a movie is a tree of display objects (movie clips, text fields,
// plain ActionScript objects and arrays), each with named members, a visibility, a position, a
// text and a timeline. Nothing is drawn; the objects keep what the kit would keep and record what
// they were asked, so the game's UI code can be driven and observed without the kit's player.
//
// What a movie's ActionScript would do is done here natively, as far as the game's code relies
// on it: invoking the display methods ("removeChild", "localToGlobal", "hitTestPoint",
// "gotoAndPlay", ...), event listeners ("addEventListener"), loaders ("flash.display.Loader"
// loading a "flash.net.URLRequest", "unloadAndStop"), class statics
// ("flash.utils.getDefinitionByName"), "_global", and timelines whose frame labels end by calling
// a member of their clip, as a movie's "stop(); onIntroFinished();" does.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FGFxDisplayObject;
class FGFxMovie;
struct FGFxValue;

// A function an object's member holds: a native function the game made, called with the object
// it was invoked on and the arguments.
class IGFxFunction {
public:
  virtual ~IGFxFunction() = default;
  virtual FGFxValue Call(FGFxDisplayObject& This, const std::vector<FGFxValue>& Args) = 0;
};

// A member name, made once for the process: objects keep their members under these, so a frame
// that sets members by names made ahead compares no text. Made from text, a name is looked up
// (one hash); names are never freed.
class FGFxName {
public:
  struct FEntry;
  FGFxName();
  FGFxName(std::wstring_view Text);
  FGFxName(const std::wstring& Text) : FGFxName(std::wstring_view(Text)) {}
  FGFxName(const wchar_t* Text) : FGFxName(std::wstring_view(Text)) {}
  const std::wstring& ToString() const;
  bool operator==(const FGFxName& Other) const { return Entry == Other.Entry; }

private:
  friend class FGFxDisplayObject;
  explicit FGFxName(const FEntry* InEntry) : Entry(InEntry) {}
  const FEntry* Entry;
};

// The kit's value record. Type codes are the kit's own.
enum EGFxValueType : int {
  GFXVALUE_Undefined = 0,
  GFXVALUE_Null = 1,
  GFXVALUE_Number = 2,
  GFXVALUE_Integer = 3,
  GFXVALUE_String = 4,
  GFXVALUE_Boolean = 5,
  GFXVALUE_Object = 6,
  GFXVALUE_Function = 7,
};

struct FGFxValue {
  int Type = GFXVALUE_Undefined;
  bool Boolean = false;
  float Number = 0.f;
  int Integer = 0;
  std::wstring String;
  // An object member refers to a display object of the same movie; null is the kit's null.
  FGFxDisplayObject* Object = nullptr;
  std::shared_ptr<IGFxFunction> Function;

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
  static FGFxValue MakeFunction(std::shared_ptr<IGFxFunction> Value) {
    FGFxValue Out;
    Out.Type = Value ? GFXVALUE_Function : GFXVALUE_Null;
    Out.Function = std::move(Value);
    return Out;
  }
  bool IsNumeric() const { return Type == GFXVALUE_Number || Type == GFXVALUE_Integer; }
  float AsNumber() const { return Type == GFXVALUE_Integer ? (float)Integer : Type == GFXVALUE_Number ? Number : 0.f; }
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

// A frame label of a timeline: where it starts (frames count from 1), how many frames it spans,
// and the member of the clip its last frame calls (none: the clip just stops there).
struct FGFxFrameLabel {
  std::wstring Name;
  int Frame = 1;
  int Length = 1;
  std::wstring EndCall;
};

// A symbol of a movie's library, which AttachMovie places: its child clips (dotted paths below it;
// "name:Symbol" places an instance of another symbol), its timeline and its members (numbers:
// "width", "height", ...; texts).
struct FGFxSymbol {
  std::vector<std::wstring> Clips;
  int TotalFrames = 1;
  std::vector<FGFxFrameLabel> Labels;
  std::map<std::wstring, float> Members;
  // Text members ("particleType").
  std::map<std::wstring, std::wstring> StringMembers;
};

// A display object's colour transform: each channel (red, green, blue, alpha) shows as its colour
// times the multiply term plus the add term (0..255). The identity leaves the object as drawn.
struct FGFxColorTransform {
  float Multiply[4] = {1.f, 1.f, 1.f, 1.f};
  float Add[4] = {0.f, 0.f, 0.f, 0.f};

  bool operator==(const FGFxColorTransform& Other) const;
  bool IsIdentity() const { return *this == FGFxColorTransform(); }
};

class FGFxDisplayObject {
public:
  // One call the object was asked while recorded, in order: the operation ("Set", "SetText",
  // "Invoke", "GotoAndPlay", ...), the member or method it named, the value it was given (an
  // invoke's first argument) and, for an invoke, all its arguments.
  struct FCall {
    std::wstring Operation;
    std::wstring Member;
    FGFxValue Value;
    std::vector<FGFxValue> Args;
  };

  explicit FGFxDisplayObject(std::wstring InName, std::wstring InClassName = L"MovieClip");
  FGFxDisplayObject(const FGFxDisplayObject&) = delete;
  FGFxDisplayObject& operator=(const FGFxDisplayObject&) = delete;

  const std::wstring& GetName() const { return Name; }
  const std::wstring& GetClassName() const { return ClassName; }
  // The movie it belongs to; null for an object made on its own (a test's).
  FGFxMovie* GetMovie() const { return Movie; }

  // Members. "x", "y", "width", "height", "_xscale", "_yscale" (percent), "_visible" and "text"
  // are the display properties: setting them moves, scales, shows or writes the object as the kit
  // does.
  void Set(FGFxName Member, const FGFxValue& Value);
  void SetFloat(FGFxName Member, float Value);
  void SetString(FGFxName Member, const std::wstring& Value) { Set(Member, FGFxValue::MakeString(Value)); }
  void SetBool(FGFxName Member, bool Value) { Set(Member, FGFxValue::MakeBoolean(Value)); }
  // An unset member reads undefined (0, false, empty). An array's "length" is its element count,
  // a clip's "totalFrames" and "currentFrame" its timeline's.
  const FGFxValue* Find(FGFxName Member) const;
  float GetFloat(FGFxName Member) const;
  std::wstring GetString(FGFxName Member) const;
  bool GetBool(FGFxName Member) const;
  int NumMembers() const { return static_cast<int>(MemberNames.size()); }
  // The member deleted (an unset member afterwards).
  void DeleteMember(FGFxName Member);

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
  // The colour transform the object is drawn with (recorded as "SetColorTransform").
  const FGFxColorTransform& GetColorTransform() const { return ColorTransform; }
  void SetColorTransform(const FGFxColorTransform& Transform);

  // Arrays ("Array" objects, and the lists' "scaleform.clik.data.DataProvider", whose
  // "invalidate" is recorded): elements by index; setting one past the end grows the array with
  // undefined elements.
  bool IsArray() const { return ClassName == L"Array" || ClassName == L"scaleform.clik.data.DataProvider"; }
  // Made by the movie's code (CreateObject): it lives on, out of the display tree, when
  // "removeChild" takes it out, and "addChild" can put it (back) in.
  bool IsMadeByCode() const { return bMadeByCode; }
  void SetElement(int Index, const FGFxValue& Value);
  FGFxValue GetElement(int Index) const;
  int NumElements() const { return static_cast<int>(Elements.size()); }

  // Children by instance name; AddChild replaces one of the same name and returns the new child,
  // which goes on top of the others.
  FGFxDisplayObject* GetChild(const std::wstring& ChildName) const;
  FGFxDisplayObject* AddChild(const std::wstring& ChildName, const std::wstring& ChildClass = L"MovieClip");
  // A child of the library symbol (or of the class "flash.display.Loader", which loads movies)
  // under the instance name, at the depth (-1: above every child). A child of that name already
  // there is kept and returned. The symbol's clips, members and timeline come from the movie's
  // library; a symbol it does not have gives a plain clip of that class.
  FGFxDisplayObject* AttachMovie(const std::wstring& Symbol, const std::wstring& ChildName, int Depth = -1);
  int GetDepth() const { return Depth; }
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
  FGFxDisplayObject* GetChildAt(int Index) const { return Children[Index].get(); }
  // Whether the object lies anywhere below this one.
  bool HasDescendant(const FGFxDisplayObject* Object) const;

  // A method of the object, called as ActionScript calls it: a member holding a function runs it;
  // otherwise the kit's own methods of its class answer ("removeChild", "removeChildren",
  // "localToGlobal", "globalToLocal", "hitTestPoint", "gotoAndPlay", "gotoAndStop", "addChild",
  // "addEventListener", "removeEventListener", "dispatchEvent", "push"; a loader's "load" and
  // "unloadAndStop"). Anything else is recorded and answers undefined.
  FGFxValue Invoke(const std::wstring& Method, const std::vector<FGFxValue>& Args = {});

  // Event listeners: one function per event ("complete", "unload", ...); adding one for an event
  // that has one already does nothing. Dispatching calls it (nothing without one).
  void AddEventListener(const std::wstring& Event, const FGFxValue& Function);
  void RemoveEventListener(const std::wstring& Event);
  bool HasEventListener(const std::wstring& Event) const { return Listeners.count(Event) != 0; }
  void DispatchEvent(const std::wstring& Event);

  const std::vector<FCall>& GetCalls() const { return Calls; }
  void ClearCalls() { Calls.clear(); }

  // The timeline: the clip goes to a frame label and plays on from there ("GotoAndPlay", the
  // label as its value); the label stays the clip's current one. A label it does not have leaves
  // the playhead where it is (false). The movie's Advance moves playing clips on; at the last frame
  // of the label played the clip stops and calls the label's member. Playing from a frame plays the
  // label that starts there, when one does.
  bool GotoAndPlay(const std::wstring& Label);
  void GotoAndPlayFrame(int Frame);
  void GotoAndStop(const std::wstring& Label);
  void GotoAndStopFrame(int Frame);
  const std::wstring& GetCurrentLabel() const { return CurrentLabel; }
  int GetCurrentFrame() const { return CurrentFrame; }
  int GetTotalFrames() const { return TotalFrames; }
  bool IsPlaying() const { return bPlaying; }
  void SetTimeline(int InTotalFrames, std::vector<FGFxFrameLabel> InLabels);
  const FGFxFrameLabel* FindLabel(const std::wstring& Label) const;

private:
  friend class FGFxMovie;

  void Record(const wchar_t* Operation, const std::wstring& Member, const FGFxValue& Value,
              const std::vector<FGFxValue>* Args = nullptr);
  // Takes the child out of the tree and frees it, after the movie heard of it.
  void DestroyChildAt(size_t Index);
  FGFxDisplayObject* AdoptChild(std::unique_ptr<FGFxDisplayObject> Child, int InDepth);
  // The member's value, made undefined when it is new.
  FGFxValue& Slot(FGFxName Member);
  // The kit's own methods; false when the class has no such method.
  bool InvokeBuiltIn(const std::wstring& Method, const std::vector<FGFxValue>& Args, FGFxValue& Out);

  FGFxMovie* Movie = nullptr;
  FGFxDisplayObject* Parent = nullptr;
  int Depth = 0;
  std::wstring CurrentLabel;
  std::wstring Name;
  std::wstring ClassName;
  // Display objects mirror each display property under its other version's name; plain objects
  // keep what is set.
  bool bMirrorsDisplayNames = true;
  bool bMadeByCode = false;
  FGFxColorTransform ColorTransform;
  // The members' names in the order they were first set (few per object, so a walk beats a
  // tree), and their values, each on its own so that a value found stays where it is while other
  // members come and go.
  std::vector<const FGFxName::FEntry*> MemberNames;
  std::vector<std::unique_ptr<FGFxValue>> MemberValues;
  std::vector<FGFxValue> Elements;
  std::map<std::wstring, FGFxValue> Listeners;
  std::vector<std::unique_ptr<FGFxDisplayObject>> Children;
  std::vector<FCall> Calls;
  // The timeline: frames count from 1; the label being played (its index), and the fraction of a
  // frame played since the last whole one.
  int TotalFrames = 1;
  int CurrentFrame = 1;
  bool bPlaying = false;
  int PlayingLabel = -1;
  float FrameFraction = 0.f;
  std::vector<FGFxFrameLabel> Labels;
  // A video player clip's movie ("PlayVideo" with its path): seconds played, paused by
  // "PauseVideo" until "ResumeVideo"; "SkipVideo" ends it at the next advance.
  std::wstring VideoPath;
  float VideoElapsed = 0.f;
  bool bVideoPlaying = false;
  bool bVideoPaused = false;
  bool bVideoSkipped = false;
};

// The length of a video file (seconds) as its content gives it; 0: unknown, played until skipped.
// A video clip calls its "onVideoCompleteCPP" when its movie's length has played.
void GFxSetVideoLength(const std::wstring& Path, float Seconds);
float GFxGetVideoLength(const std::wstring& Path);

// Who hears that objects of a movie are about to go (the engine forgets its handles of them).
class IGFxMovieObserver {
public:
  virtual ~IGFxMovieObserver() = default;
  // The object and everything below it are about to be freed.
  virtual void OnRemoving(const FGFxDisplayObject& Object) = 0;
};

// Where a movie's loaders find the movie files they load: the file at the address built into the
// clip (its clips, and its symbols added to the movie's library); false when there is none, and
// the load never completes.
class IGFxMovieSource {
public:
  virtual ~IGFxMovieSource() = default;
  virtual bool LoadMovieFile(const std::wstring& Address, FGFxMovie& Movie, FGFxDisplayObject& Into) = 0;
};

// The handler of a movie's "ExternalInterface.call(name, args...)": it answers, when it answers at
// all, through the movie's SetExternalInterfaceRetVal. The name is the call's, as the movie wrote
// it; text arguments arrive as strings.
class IGFxExternalInterface {
public:
  virtual ~IGFxExternalInterface() = default;
  virtual void Callback(FGFxMovie& Movie, const char* MethodName, const FGFxValue* Args, unsigned NumArgs) = 0;
};

// A label's end call of this form calls the movie's external interface with the name after the
// colon (the "ExternalInterface.call(name)" a last frame's script makes).
inline constexpr wchar_t GFxExternalInterfaceEndCallPrefix[] = L"ExternalInterface.call:";

// A loaded movie: its stage (the root of the display tree), the plain objects its code made, its
// "_global" object, the statics of its ActionScript classes and its library of symbols.
class FGFxMovie {
public:
  explicit FGFxMovie(std::wstring InPath = L"");
  ~FGFxMovie();
  FGFxMovie(const FGFxMovie&) = delete;
  FGFxMovie& operator=(const FGFxMovie&) = delete;

  const std::wstring& GetPath() const { return Path; }
  FGFxDisplayObject& GetStage() { return Stage; }
  // A variable of the movie by its dotted path from the stage ("_root." may lead it, "_global."
  // reads the global object's members); null when none.
  FGFxDisplayObject* GetVariable(const std::wstring& VariablePath);
  // A new ActionScript object of the class, kept by the movie. "Array" makes an array,
  // "flash.geom.Point" a point at its arguments (0, 0 without), "flash.net.URLRequest" a request
  // for the url of its first argument.
  FGFxDisplayObject* CreateObject(const std::wstring& ClassName, const std::vector<FGFxValue>& Args = {});
  int NumCreatedObjects() const { return static_cast<int>(Created.size()); }
  FGFxDisplayObject& GetGlobal() { return Global; }
  // The class object of a class name, which holds its statics ("flash.utils.getDefinitionByName").
  FGFxDisplayObject* GetDefinitionByName(const std::wstring& ClassName);

  // 2 or 3; a movie's version decides the names of its display properties.
  int ActionScriptVersion = 3;
  float FrameRate = 30.f;
  // The movie's frame: its authored size, and the region of it shown (left, top, right, bottom).
  float Width = 1280.f;
  float Height = 720.f;
  float VisibleFrameRect[4] = {0.f, 0.f, 1280.f, 720.f};

  void AddSymbol(const std::wstring& SymbolName, const FGFxSymbol& Symbol) { Library[SymbolName] = Symbol; }
  const FGFxSymbol* FindSymbol(const std::wstring& SymbolName) const;
  // Builds the symbol's clips, members and timeline into the object; false when the library has
  // no such symbol.
  bool BuildSymbol(const std::wstring& SymbolName, FGFxDisplayObject& Into);
  // Makes the dotted clip paths (with their "name:Symbol" instances) below the object.
  void BuildClips(const std::vector<std::wstring>& Clips, FGFxDisplayObject& Into);

  // ExternalInterface: the handler (not owned; null: calls answer undefined), and a call as the
  // movie's ActionScript makes it: the value the handler returned, undefined when it set none.
  void SetExternalInterface(IGFxExternalInterface* Handler) { ExternalInterface = Handler; }
  IGFxExternalInterface* GetExternalInterface() const { return ExternalInterface; }
  FGFxValue CallExternalInterface(const std::string& Method, const std::vector<FGFxValue>& Args = {});
  void SetExternalInterfaceRetVal(const FGFxValue& Value);

  void SetObserver(IGFxMovieObserver* InObserver) { Observer = InObserver; }
  void SetSource(IGFxMovieSource* InSource) { Source = InSource; }

  // The loaders' loads waiting for the next Advance; a new load of a loader replaces its pending
  // one, its unload drops it.
  int NumPendingLoads() const { return static_cast<int>(PendingLoads.size()); }
  void CompleteLoads();
  // The movie's time moves on: the loads waiting complete (each loader gets its "content" and its
  // "contentLoaderInfo" dispatches "complete"), then every playing clip of the stage moves on by
  // the frames of the time, and the clips that reached the end of their label call its member.
  void Advance(float DeltaSeconds);

private:
  friend class FGFxDisplayObject;

  void NotifyRemoving(const FGFxDisplayObject& Object);
  void StartLoad(FGFxDisplayObject& Loader, const std::wstring& Address);
  // An object made by code (or a child of another parent) becomes the parent's top child; null
  // when it is neither, or would become its own ancestor.
  FGFxDisplayObject* Reparent(FGFxDisplayObject& Object, FGFxDisplayObject& NewParent);
  // A child made by code leaves the tree and goes back to the movie's own objects.
  void Detach(FGFxDisplayObject& Parent, size_t Index);
  void DropLoads(const FGFxDisplayObject& Loader);
  void AdvanceTimelines(FGFxDisplayObject& Object, float DeltaSeconds,
                        std::vector<std::pair<FGFxDisplayObject*, std::wstring>>& OutEndCalls);

  struct FPendingLoad {
    FGFxDisplayObject* Loader = nullptr;
    std::wstring Address;
  };
  std::wstring Path;
  FGFxDisplayObject Stage;
  FGFxDisplayObject Global;
  std::vector<std::unique_ptr<FGFxDisplayObject>> Created;
  std::map<std::wstring, std::unique_ptr<FGFxDisplayObject>> Classes;
  std::map<std::wstring, FGFxSymbol> Library;
  std::vector<FPendingLoad> PendingLoads;
  IGFxMovieObserver* Observer = nullptr;
  IGFxMovieSource* Source = nullptr;
  IGFxExternalInterface* ExternalInterface = nullptr;
  // The answer of the call under way (undefined until the handler sets one).
  FGFxValue ExternalInterfaceRetVal;
  bool bExternalInterfaceAnswered = false;
};
