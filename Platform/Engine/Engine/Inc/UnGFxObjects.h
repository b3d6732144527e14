// The engine's face of the UI kit's movies (GFxMovie.h): a movie player object runs one movie, and
// each display object of it that script or game code holds is a UGFxObject. The kit object is the
// movie's; a UGFxObject only names it, so it reads as invalid once the object or its movie is gone.
#pragma once

#include "UnArray.h"
#include "UnHook.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

#include <memory>

class FGFxDisplayObject;
class FGFxMovie;
class IGFxFunction;
class UGFxMoviePlayer;
class UGFxObject;

// An ActionScript value as the engine hands it to the kit. Type codes are the kit's
// (EGFxValueType): 0 undefined, 1 null, 2 number, 3 integer, 4 string, 5 boolean, 6 object.
struct FASValue {
  BYTE Type = 0;
  UBOOL b = FALSE;
  FLOAT n = 0.f;
  INT i = 0;
  FString s;
  UGFxObject* o = nullptr;

  static FASValue Number(FLOAT Value) {
    FASValue Out;
    Out.Type = 2;
    Out.n = Value;
    return Out;
  }
  static FASValue Integer(INT Value) {
    FASValue Out;
    Out.Type = 3;
    Out.i = Value;
    return Out;
  }
  static FASValue String(const FString& Value) {
    FASValue Out;
    Out.Type = 4;
    Out.s = Value;
    return Out;
  }
  static FASValue Boolean(UBOOL Value) {
    FASValue Out;
    Out.Type = 5;
    Out.b = Value ? TRUE : FALSE;
    return Out;
  }
  static FASValue Object(UGFxObject* Value) {
    FASValue Out;
    Out.Type = Value ? 6 : 1;
    Out.o = Value;
    return Out;
  }
  UBOOL IsNumeric() const { return Type == 2 || Type == 3; }
};

// What a clip's display information holds: its position, turn (degrees), scales (percent) and,
// for the kit's 3D display, its depth.
struct FGFxDisplayInfo {
  FLOAT X = 0.f;
  FLOAT Y = 0.f;
  FLOAT Z = 0.f;
  FLOAT Rotation = 0.f;
  FLOAT XScale = 100.f;
  FLOAT YScale = 100.f;
};

// What a movie tells the objects that listen to it.
class IGFxMovieEventListener {
public:
  virtual ~IGFxMovieEventListener() = default;
  // The viewport the movie is shown in changed size.
  virtual void OnViewportResized() {}
};

class UGFxObject : public UObject {
  DECLARE_CLASS(UGFxObject, UObject, CLASS_Transient, Engine)

public:
  UGFxMoviePlayer* mMoviePlayer = nullptr;
  NOT_REFLECTED FGFxDisplayObject* mValue = nullptr;

  UBOOL IsValid() const { return mValue != nullptr; }
  FGFxDisplayObject* GetValue() const { return mValue; }

  // Members; each does nothing on an invalid object, and reads 0, false or empty text there.
  void SetFloat(const FString& Member, FLOAT Value);
  void SetInt(const FString& Member, INT Value);
  void SetString(const FString& Member, const FString& Value);
  void SetBool(const FString& Member, UBOOL bValue);
  // A reference to another object of the movie; null sets the kit's null.
  void SetObject(const FString& Member, UGFxObject* Value);
  // Any value.
  void Set(const FString& Member, const FASValue& Value);
  FLOAT GetFloat(const FString& Member) const;
  // The number truncated (0 when the member is missing or not a number).
  INT GetInt(const FString& Member) const;
  FString GetString(const FString& Member) const;
  UBOOL GetBool(const FString& Member) const;
  FASValue Get(const FString& Member) const;
  // A child display object by instance name, else a member holding an object; null when it has
  // neither.
  UGFxObject* GetObject(const FString& Member);
  // The member goes (reads undefined afterwards).
  void DeleteMember(const FString& Member);

  // Display state: the x position, visibility and text of a clip or text field.
  FLOAT GetDisplayX() const;
  void SetDisplayX(FLOAT X);
  FLOAT GetDisplayY() const;
  // Both coordinates, in movie units.
  void SetPosition(FLOAT X, FLOAT Y);
  // The display info's scale, in percent (100 is the clip's own size).
  FLOAT GetXScale() const;
  FLOAT GetYScale() const;
  void SetScale(FLOAT XScale, FLOAT YScale);
  UBOOL GetVisible() const;
  void SetVisible(UBOOL bVisible);
  // The colour transform it is drawn with: multiply and add terms per channel (red, green, blue,
  // alpha); nothing without a value.
  void SetColorTransform(const FLOAT (&_Multiply)[4], const FLOAT (&_Add)[4]);
  FString GetText() const;
  void SetText(const FString& Text);

  // Timeline and children as HUD widgets use them: the clip goes to a frame label and plays (or
  // stops there, or at a frame); a child clip of the library symbol (or of an ActionScript class,
  // "flash.display.Loader") under an instance name at a depth (-1: above the others), wrapped as
  // the class (one already of that name is kept, so wrappers handed out for it stay valid); null
  // on an invalid object.
  // FALSE when the clip has no such label (the playhead stays).
  UBOOL GotoAndPlay(const FString& Label);
  void GotoAndPlayI(INT Frame);
  void GotoAndStop(const FString& Label);
  void GotoAndStopI(INT Frame);
  FString GetCurrentLabel() const;
  UGFxObject* AttachMovie(const FString& Symbol, const FString& InstanceName, INT Depth = -1, UClass* ObjectType = nullptr);
  // The clip's children go; wrappers of them (or of anything below them) read as invalid.
  void RemoveChildren();

  // A child wrapped as an object of the class (a UGFxObject class; the plain one otherwise).
  UGFxObject* GetObject(const FString& Member, UClass* ObjectType);
  // A new empty clip of that instance name on top of the children (replacing one of the name).
  UGFxObject* CreateEmptyMovieClip(const FString& InstanceName, UClass* ObjectType = nullptr);
  // The child of that name goes, its wrappers (and those below it) read as invalid; FALSE when
  // there is none.
  UBOOL RemoveChild(const FString& InstanceName);
  FGFxDisplayInfo GetDisplayInfo() const;
  void SetDisplayInfo(const FGFxDisplayInfo& Info);
  // Opacity, 0 to 1 (1 until set), and depth.
  FLOAT GetAlpha() const;
  void SetAlpha(FLOAT Alpha);
  // Between this clip's space and the stage's (the kit's "localToGlobal" and "globalToLocal").
  void LocalToGlobal(FLOAT& X, FLOAT& Y) const;
  void GlobalToLocal(FLOAT& X, FLOAT& Y) const;
  // The kit's "hitTestPoint" of a stage point.
  UBOOL HitTestPoint(FLOAT X, FLOAT Y) const;

  // A method of the object called as ActionScript calls it (a member function, else the kit's
  // method of the object's class); its result, undefined on an invalid object.
  FASValue Invoke(const FString& Method, const TArray<FASValue>& Args = TArray<FASValue>());
  // The member becomes a function that runs the target's script function of that name (no
  // parameters; nothing once the target is gone).
  void SetFunction(const FString& Member, UObject* Target, FName Function);
  // The member becomes a native function of the game's.
  void SetNativeFunction(const FString& Member, std::shared_ptr<IGFxFunction> Function);
  // The event's listener: a function that runs the target's script function of that name. A
  // listener of the event that is there already stays; removing one deletes it.
  void AddEventListener(const FString& Event, UObject* Target, FName Function);
  void RemoveEventListener(const FString& Event);
  UBOOL HasEventListener(const FString& Event) const;

  // Arrays (made by the movie player's CreateArray).
  void SetElement(INT Index, const FASValue& Value);
  FASValue GetElement(INT Index) const;
  INT GetElementCount() const;
  // The element as an object (null when it is missing or not one).
  UGFxObject* GetElementObject(INT Index) const;
  void SetElementObject(INT Index, UGFxObject* Value);
  void SetElementString(INT Index, const FString& Value);
  // A member of the element object (nothing when the element is not one).
  void SetElementMemberBool(INT Index, const FString& Member, UBOOL bValue);
};

// A movie file as content: the clips its timeline holds, as dotted instance paths below its root
// ("Map", "Map.West", ...; "Name:Symbol" places an instance of a library symbol), made in list
// order when the movie is loaded, and its library's symbols. A loader asked for
// "/ package/<Package>/<Name>.gfx" (or ".swf") loads the definition <Package>.<Name>.
struct FGFxFrameLabelDefinition {
  FString Name;
  INT Frame = 1;
  INT Length = 1;
  // The member of the clip the label's last frame calls ("onIntroFinished"); empty: none.
  FString EndCall;
};
DECLARE_STRUCT(FGFxFrameLabelDefinition)

struct FGFxSymbolDefinition {
  FString Name;
  TArray<FString> Clips;
  INT TotalFrames = 1;
  TArray<FGFxFrameLabelDefinition> Labels;
  // Members of its instances, "Member=Value" ("width=240"); a value that is not a number is a text.
  TArray<FString> Members;
};
DECLARE_STRUCT(FGFxSymbolDefinition)

class UGFxMovieDefinition : public UObject {
  DECLARE_CLASS(UGFxMovieDefinition, UObject, 0, Engine)

public:
  TArray<FString> Clips;
  TArray<FGFxSymbolDefinition> Symbols;
  // ActionScript 2 or 3.
  INT ActionScriptVersion = 3;
  FLOAT FrameRate = 30.f;
  FLOAT Width = 1280.f;
  FLOAT Height = 720.f;
  // The timeline of the movie's root, which a loader's content plays (a counter's "_Intro").
  INT TotalFrames = 1;
  TArray<FGFxFrameLabelDefinition> Labels;

  // The definition an address names; null when there is none.
  static UGFxMovieDefinition* FindByAddress(const FString& Address);
  // Makes the clips below the object (the symbols first join its movie's library) and gives it the
  // root's timeline.
  void Build(UGFxObject* Root) const;
  // A root of no frames or labels of its own keeps its timeline.
  void ApplyRootTimeline(FGFxDisplayObject& Root) const;
  // Adds the symbols to the movie's library.
  void AddSymbolsTo(FGFxMovie& Movie) const;
  // A whole movie of the definition: its version, frame rate and size, its library, and its clips
  // on the stage.
  void BuildMovie(FGFxMovie& Movie) const;
};

// Where the UI kit draws a movie: the buffer it draws into, the rectangle of it the movie fills
// (pixels), an optional scissor rectangle, the scale and aspect ratio, and the kit's flags.
struct FGFxViewport {
  INT BufferWidth = 0;
  INT BufferHeight = 0;
  INT Left = 0;
  INT Top = 0;
  INT Width = 0;
  INT Height = 0;
  UBOOL bScissor = FALSE;
  FLOAT Scale = 1.f;
  FLOAT AspectRatio = 1.f;
  DWORD Flags = 0;
};

class UGFxMoviePlayer : public UObject {
  DECLARE_CLASS(UGFxMoviePlayer, UObject, CLASS_Transient, Engine)

public:
  FString mMoviePath;
  // The movie the player plays (its definition); set before Start.
  UGFxMovieDefinition* MovieInfo = nullptr;
  // The wrappers handed out, one per kit object, kept from collection with the player.
  TArray<UGFxObject*> mObjects;
  // 0 the game's time (paused with it, dilated with it), 1 real time.
  BYTE TimingMode = 0;
  // Whether the movie takes the player's input.
  BITFIELD bCanReceiveInput : 1 = 0;
  // The movie plays (Advance moves it on) unless paused.
  BITFIELD bMoviePaused : 1 = 0;

  UGFxMoviePlayer();
  ~UGFxMoviePlayer() override;
  void BeginDestroy() override;

  // Loads the movie of MovieInfo (its clips and library), paused when asked; FALSE without one.
  virtual UBOOL Start(UBOOL bStartPaused = FALSE);
  // Loads the movie of the path: the definition it names, else a fresh, empty stage the movie's
  // content then fills; FALSE for an empty path.
  UBOOL Start(const FString& MoviePath);
  // Drops the movie; every UGFxObject of it becomes invalid.
  virtual void Close();
  FGFxMovie* GetMovie() const { return mMovie.get(); }
  // 2 or 3 (3 without a movie).
  INT GetAVMVersion() const;
  void SetTimingMode(BYTE Mode) { TimingMode = Mode; }
  // The movie's time moves on: its loads complete, its clips play (not while paused).
  virtual void Advance(FLOAT DeltaSeconds);
  void SetPause(UBOOL bPause) { bMoviePaused = bPause ? 1 : 0; }
  void SetViewport(const FGFxViewport& InViewport) { Viewport = InViewport; }
  const FGFxViewport& GetViewport() const { return Viewport; }
  // The region of the movie's frame shown, in movie units: left, top, right, bottom.
  void GetVisibleFrameRect(FLOAT& Left, FLOAT& Top, FLOAT& Right, FLOAT& Bottom) const;
  // On a change of the value, OnCanReceiveInputChanged hears of it.
  void SetMovieCanReceiveInput(UBOOL bCanReceive);
  virtual void OnCanReceiveInputChanged(UBOOL /*bCanReceive*/) {}

  // A variable of the movie by dotted path ("infocast_mc.messageTxt_mc", "_global"); null when
  // there is none.
  UGFxObject* GetVariableObject(const FString& Path);
  // A new ActionScript object of the class, made with the arguments; null without a movie.
  UGFxObject* CreateObject(const FString& ASClass, UClass* ObjectType = nullptr, const TArray<FASValue>* Args = nullptr);
  UGFxObject* CreateArray();
  // The class object of an ActionScript 3 class, which holds its statics (what
  // "flash.utils.getDefinitionByName" gives); null without a movie.
  UGFxObject* GetDefinitionByName(const FString& ASClass);
  // The one wrapper of a kit object of this movie.
  UGFxObject* Wrap(FGFxDisplayObject* Value, UClass* ObjectType = nullptr);
  // The wrappers of the kit object and everything below it read as invalid.
  void ForgetObjectsBelow(const FGFxDisplayObject& Object);

  // The movie players' HUD-rectangle switch (the port's HUD on a display of its own).
  static void SetHUDRectangleMode(INT Mode) { HUDRectangleMode = Mode; }
  static INT GetHUDRectangleMode() { return HUDRectangleMode; }

  // A movie was opened (its clips are built): the integration fits its viewport.
  static TMulticastHook<void(UGFxMoviePlayer*)> OnMovieOpened;
  // The players whose movie is open, in the order they opened (what the UI renderer draws).
  static const TArray<UGFxMoviePlayer*>& GetOpenMovies();

  // The objects that hear of the movie's events (each once).
  void AddMovieEventListener(IGFxMovieEventListener* Listener);
  void RemoveMovieEventListener(IGFxMovieEventListener* Listener);
  void NotifyViewportResized();

  // The loads of the movie's loaders complete now (as at the next Advance).
  void AdvanceLoads();
  INT NumPendingLoads() const;

private:
  static inline INT HUDRectangleMode = 0;
  static TArray<UGFxMoviePlayer*>& OpenMovieList();
  NOT_REFLECTED FGFxViewport Viewport;
  NOT_REFLECTED TArray<IGFxMovieEventListener*> mEventListeners;
  NOT_REFLECTED std::unique_ptr<FGFxMovie> mMovie;
  // Tells the player when the kit frees objects, and finds movie files for its loaders.
  class FKitHooks;
  NOT_REFLECTED std::unique_ptr<FKitHooks> mHooks;
  void StartMovie(UGFxMovieDefinition* Definition, const FString& Path);
  void CloseMovie();
};
