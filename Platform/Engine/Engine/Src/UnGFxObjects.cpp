/*
 * Lets engine code read, change and call the display objects of a movie, and opens, advances and
 * closes the movies themselves. A player owns the kit's movie, fills it from a definition and
 * hands out wrapper objects for what is inside. A wrapper holds a bare mValue pointer, which the
 * player clears when the kit reports a removal or the movie closes; from then on its setters do
 * nothing and its getters return zero or empty values. Values cross between the two sides through
 * ToKit and FromKit, which convert strings and unwrap or wrap objects.
 */
#include "UnGFxObjects.h"

#include "GFxMovie.h"
#include "UnClassBuilder.h"
#include "UnCString.h"
#include "UnStringConv.h"

#include <cmath>
#include <cstdlib>
#include <vector>

IMPLEMENT_CLASS(UGFxObject) { PROPERTY(mMoviePlayer); }

namespace {

// A script function of an object, by name, as an ActionScript function: it holds the object
// weakly (by its index and address), so a clip that outlives its listener calls nothing.
class FScriptFunction : public IGFxFunction {
public:
  FScriptFunction(UObject* InTarget, FName InFunction)
      : Target(InTarget), TargetIndex(InTarget ? InTarget->GetIndex() : INDEX_NONE), Function(InFunction) {}

  FGFxValue Call(FGFxDisplayObject& /*This*/, const std::vector<FGFxValue>& /*Args*/) override {
    // Target may point to freed memory, so it is only compared until the object table confirms
    // that its slot still holds this address. The order of the tests matters: IsPendingKill may be
    // called only after that match.
    if (!Target || UObject::GetIndexedObject(TargetIndex) != Target || Target->IsPendingKill()) return FGFxValue();
    // Looked up by name at each call, so the target's class decides which function runs; a name it
    // does not have ends the call quietly.
    UFunction* Found = Target->FindFunction(Function);
    if (!Found) return FGFxValue();
    if (Found->ParmsSize <= 0) {
      Target->ProcessEvent(Found, nullptr);
      return FGFxValue();
    }
    // A function with parameters gets their defaults (the kit's arguments are not passed on).
    std::vector<BYTE> Parms(static_cast<size_t>(Found->ParmsSize));
    // The buffer starts as plain zero bytes. InitializeParms must run before the call and
    // DestroyParms after it, so that whatever the parameters hold is released; anything the
    // function writes there is dropped with the buffer.
    Found->InitializeParms(Parms.data());
    Target->ProcessEvent(Found, Parms.data());
    Found->DestroyParms(Parms.data());
    return FGFxValue();
  }

private:
  UObject* Target;
  INT TargetIndex;
  FName Function;
};

// A null wrapper and an explicit null both become a null object. A type not listed here becomes
// the kit's default value.
FGFxValue ToKit(const FASValue& Value) {
  switch (Value.Type) {
    case GFXVALUE_Number:
      return FGFxValue::MakeNumber(Value.n);
    case GFXVALUE_Integer:
      return FGFxValue::MakeInteger(Value.i);
    case GFXVALUE_String:
      return FGFxValue::MakeString(appToWide(Value.s));
    case GFXVALUE_Boolean:
      return FGFxValue::MakeBoolean(Value.b != FALSE);
    case GFXVALUE_Object:
      return FGFxValue::MakeObject(Value.o ? Value.o->GetValue() : nullptr);
    case GFXVALUE_Null:
      return FGFxValue::MakeObject(nullptr);
    default:
      return FGFxValue();
  }
}

std::vector<FGFxValue> ToKit(const TArray<FASValue>& Values) {
  std::vector<FGFxValue> Out;
  Out.reserve((size_t)Values.Num());
  for (const FASValue& Value : Values) Out.push_back(ToKit(Value));
  return Out;
}

// An object needs the player to find or make its wrapper; without a player it comes out as a null
// object even if the kit value holds one.
FASValue FromKit(const FGFxValue& Value, UGFxMoviePlayer* Player) {
  switch (Value.Type) {
    case GFXVALUE_Number:
      return FASValue::Number(Value.Number);
    case GFXVALUE_Integer:
      return FASValue::Integer(Value.Integer);
    case GFXVALUE_String:
      return FASValue::String(appFromWide(Value.String));
    case GFXVALUE_Boolean:
      return FASValue::Boolean(Value.Boolean ? TRUE : FALSE);
    case GFXVALUE_Object:
      return FASValue::Object(Player ? Player->Wrap(Value.Object) : nullptr);
    case GFXVALUE_Null:
      return FASValue::Object(nullptr);
    default:
      return FASValue();
  }
}

}  // namespace

void UGFxObject::SetFloat(const FString& Member, FLOAT Value) {
  if (mValue) mValue->SetFloat(appToWide(Member), Value);
}

void UGFxObject::SetInt(const FString& Member, INT Value) {
  if (mValue) mValue->Set(appToWide(Member), FGFxValue::MakeInteger(Value));
}

void UGFxObject::SetString(const FString& Member, const FString& Value) {
  if (mValue) mValue->SetString(appToWide(Member), appToWide(Value));
}

void UGFxObject::SetBool(const FString& Member, UBOOL bValue) {
  if (mValue) mValue->SetBool(appToWide(Member), bValue != FALSE);
}

void UGFxObject::SetObject(const FString& Member, UGFxObject* Value) {
  // Only the kit object behind the wrapper is stored, so the kit knows nothing of the wrapper; a
  // null Value stores a null object.
  if (mValue) mValue->Set(appToWide(Member), FGFxValue::MakeObject(Value ? Value->mValue : nullptr));
}

void UGFxObject::Set(const FString& Member, const FASValue& Value) {
  if (mValue) mValue->Set(appToWide(Member), ToKit(Value));
}

FLOAT UGFxObject::GetFloat(const FString& Member) const { return mValue ? mValue->GetFloat(appToWide(Member)) : 0.f; }

// Reads through GetFloat and drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. Whole
// numbers are exact up to 16777216, the range in which a float holds every integer.
INT UGFxObject::GetInt(const FString& Member) const { return (INT)GetFloat(Member); }

FString UGFxObject::GetString(const FString& Member) const {
  return mValue ? appFromWide(mValue->GetString(appToWide(Member))) : FString();
}

UBOOL UGFxObject::GetBool(const FString& Member) const {
  return mValue && mValue->GetBool(appToWide(Member)) ? TRUE : FALSE;
}

// Uses Find, not a typed getter, so a missing member comes back as an empty value and a present
// one keeps its own type.
FASValue UGFxObject::Get(const FString& Member) const {
  if (!mValue) return FASValue();
  const FGFxValue* Value = mValue->Find(appToWide(Member));
  return Value ? FromKit(*Value, mMoviePlayer) : FASValue();
}

void UGFxObject::DeleteMember(const FString& Member) {
  if (mValue) mValue->DeleteMember(appToWide(Member));
}

// With no class asked for, Wrap may return an existing wrapper of any class for that object.
UGFxObject* UGFxObject::GetObject(const FString& Member) { return GetObject(Member, nullptr); }

UGFxObject* UGFxObject::GetObject(const FString& Member, UClass* ObjectType) {
  if (!mValue || !mMoviePlayer) return nullptr;
  const std::wstring Name = appToWide(Member);
  // "parent" is the object it is a child of.
  FGFxDisplayObject* Child = Name == L"parent" ? mValue->GetParent() : mValue->GetChild(Name);
  // Display children win over members of the same name: a member is tried only when no child was
  // found, and counts only if it holds an object. The same fallback applies to "parent" on an
  // object that has none.
  if (!Child) {
    const FGFxValue* Value = mValue->Find(Name);
    Child = Value && Value->Type == GFXVALUE_Object ? Value->Object : nullptr;
  }
  return Child ? mMoviePlayer->Wrap(Child, ObjectType) : nullptr;
}

FLOAT UGFxObject::GetDisplayX() const { return mValue ? mValue->GetX() : 0.f; }

void UGFxObject::SetDisplayX(FLOAT X) {
  if (mValue) mValue->SetX(X);
}

FLOAT UGFxObject::GetDisplayY() const { return mValue ? mValue->GetFloat(L"y") : 0.f; }

void UGFxObject::SetPosition(FLOAT X, FLOAT Y) {
  if (!mValue) return;
  mValue->SetFloat(L"x", X);
  mValue->SetFloat(L"y", Y);
}

FLOAT UGFxObject::GetXScale() const { return mValue ? mValue->GetXScale() : 0.f; }
FLOAT UGFxObject::GetYScale() const { return mValue ? mValue->GetYScale() : 0.f; }

void UGFxObject::SetScale(FLOAT XScale, FLOAT YScale) {
  if (!mValue) return;
  mValue->SetFloat(L"_xscale", XScale);
  mValue->SetFloat(L"_yscale", YScale);
}

UBOOL UGFxObject::GetVisible() const { return mValue && mValue->IsVisible() ? TRUE : FALSE; }

void UGFxObject::SetVisible(UBOOL bVisible) {
  if (mValue) mValue->SetVisible(bVisible != FALSE);
}

// The parameters are references to arrays of exactly four, so the compiler rejects any other
// length and the loop stays in range. The transform is handed over whole, replacing multipliers
// and addends together.
void UGFxObject::SetColorTransform(const FLOAT (&_Multiply)[4], const FLOAT (&_Add)[4]) {
  if (!mValue) return;
  FGFxColorTransform Transform;
  for (INT Channel = 0; Channel < 4; ++Channel) {
    Transform.Multiply[Channel] = _Multiply[Channel];
    Transform.Add[Channel] = _Add[Channel];
  }
  mValue->SetColorTransform(Transform);
}

FString UGFxObject::GetText() const { return mValue ? appFromWide(mValue->GetText()) : FString(); }

void UGFxObject::SetText(const FString& Text) {
  if (mValue) mValue->SetText(appToWide(Text));
}

UBOOL UGFxObject::GotoAndPlay(const FString& Label) {
  return mValue && mValue->GotoAndPlay(appToWide(Label));
}

void UGFxObject::GotoAndStop(const FString& Label) {
  if (mValue) mValue->GotoAndStop(appToWide(Label));
}

void UGFxObject::GotoAndPlayI(INT Frame) {
  if (mValue) mValue->GotoAndPlayFrame(Frame);
}

void UGFxObject::GotoAndStopI(INT Frame) {
  if (mValue) mValue->GotoAndStopFrame(Frame);
}

FString UGFxObject::GetCurrentLabel() const { return mValue ? appFromWide(mValue->GetCurrentLabel()) : FString(); }

UGFxObject* UGFxObject::AttachMovie(const FString& Symbol, const FString& InstanceName, INT Depth, UClass* ObjectType) {
  if (!mValue || !mMoviePlayer) return nullptr;
  // Wrap returns null for a null object, so a failed attach needs no check of its own here.
  return mMoviePlayer->Wrap(mValue->AttachMovie(appToWide(Symbol), appToWide(InstanceName), Depth), ObjectType);
}

void UGFxObject::RemoveChildren() {
  if (mValue) mValue->RemoveChildren();
}

UGFxObject* UGFxObject::CreateEmptyMovieClip(const FString& InstanceName, UClass* ObjectType) {
  if (!mValue || !mMoviePlayer) return nullptr;
  // A replaced clip goes; the new one is added last, on top.
  return mMoviePlayer->Wrap(mValue->AddChild(appToWide(InstanceName)), ObjectType);
}

UBOOL UGFxObject::RemoveChild(const FString& InstanceName) {
  return mValue && mValue->RemoveChild(appToWide(InstanceName)) ? TRUE : FALSE;
}

// Without a kit object the result is a default FGFxDisplayInfo, which cannot be told from a real
// one by the return value alone.
FGFxDisplayInfo UGFxObject::GetDisplayInfo() const {
  FGFxDisplayInfo Info;
  if (!mValue) return Info;
  Info.X = mValue->GetFloat(L"x");
  Info.Y = mValue->GetFloat(L"y");
  Info.Z = mValue->GetFloat(L"z");
  Info.Rotation = mValue->GetFloat(L"rotation");
  Info.XScale = mValue->GetXScale();
  Info.YScale = mValue->GetYScale();
  return Info;
}

void UGFxObject::SetDisplayInfo(const FGFxDisplayInfo& Info) {
  if (!mValue) return;
  mValue->SetFloat(L"x", Info.X);
  mValue->SetFloat(L"y", Info.Y);
  mValue->SetFloat(L"z", Info.Z);
  mValue->SetFloat(L"rotation", Info.Rotation);
  mValue->SetFloat(L"_xscale", Info.XScale);
  mValue->SetFloat(L"_yscale", Info.YScale);
}

FLOAT UGFxObject::GetAlpha() const {
  if (!mValue) return 0.f;
  // Find separates an alpha that was never set, which counts as opaque (1), from one set to 0. A
  // wrapper without a kit object reports 0 instead.
  return mValue->Find(L"alpha") ? mValue->GetFloat(L"alpha") : 1.f;
}

void UGFxObject::SetAlpha(FLOAT Alpha) {
  if (mValue) mValue->SetFloat(L"alpha", Alpha);
}

void UGFxObject::LocalToGlobal(FLOAT& X, FLOAT& Y) const {
  if (mValue) mValue->LocalToGlobal(X, Y);
}

void UGFxObject::GlobalToLocal(FLOAT& X, FLOAT& Y) const {
  if (mValue) mValue->GlobalToLocal(X, Y);
}

UBOOL UGFxObject::HitTestPoint(FLOAT X, FLOAT Y) const { return mValue && mValue->HitTestPoint(X, Y) ? TRUE : FALSE; }

FASValue UGFxObject::Invoke(const FString& Method, const TArray<FASValue>& Args) {
  if (!mValue) return FASValue();
  // The call may free this object's kit object (a "removeChild" of itself): the player stays.
  UGFxMoviePlayer* Player = mMoviePlayer;
  const FGFxValue Result = mValue->Invoke(appToWide(Method), ToKit(Args));
  return FromKit(Result, Player);
}

// The kit shares ownership of the function object, but that object does not keep Target alive:
// once Target is gone, calling the member does nothing.
void UGFxObject::SetFunction(const FString& Member, UObject* Target, FName Function) {
  if (mValue) mValue->Set(appToWide(Member), FGFxValue::MakeFunction(std::make_shared<FScriptFunction>(Target, Function)));
}

void UGFxObject::SetNativeFunction(const FString& Member, std::shared_ptr<IGFxFunction> Function) {
  if (mValue) mValue->Set(appToWide(Member), FGFxValue::MakeFunction(std::move(Function)));
}

void UGFxObject::AddEventListener(const FString& Event, UObject* Target, FName Function) {
  if (!mValue) return;
  const std::wstring Name = appToWide(Event);
  // One listener per event: a second call for the same event is ignored and the first target
  // stays. To change the target, call RemoveEventListener first.
  if (mValue->HasEventListener(Name)) return;
  mValue->Invoke(L"addEventListener",
                 {FGFxValue::MakeString(Name), FGFxValue::MakeFunction(std::make_shared<FScriptFunction>(Target, Function))});
}

// The event name is enough to identify the listener, because AddEventListener adds no second one
// for it.
void UGFxObject::RemoveEventListener(const FString& Event) {
  if (mValue) mValue->Invoke(L"removeEventListener", {FGFxValue::MakeString(appToWide(Event))});
}

UBOOL UGFxObject::HasEventListener(const FString& Event) const {
  return mValue && mValue->HasEventListener(appToWide(Event)) ? TRUE : FALSE;
}

void UGFxObject::SetElement(INT Index, const FASValue& Value) {
  if (mValue) mValue->SetElement(Index, ToKit(Value));
}

FASValue UGFxObject::GetElement(INT Index) const {
  return mValue ? FromKit(mValue->GetElement(Index), mMoviePlayer) : FASValue();
}

INT UGFxObject::GetElementCount() const { return mValue ? mValue->NumElements() : 0; }

UGFxObject* UGFxObject::GetElementObject(INT Index) const {
  // The count is 0 without a kit object, so the range test also covers that case and GetElement is
  // asked only for an existing index.
  return Index >= 0 && Index < GetElementCount() ? GetElement(Index).o : nullptr;
}

void UGFxObject::SetElementObject(INT Index, UGFxObject* Value) { SetElement(Index, FASValue::Object(Value)); }

void UGFxObject::SetElementString(INT Index, const FString& Value) { SetElement(Index, FASValue::String(Value)); }

// Works through the element's wrapper; if there is no object at Index, nothing is set.
void UGFxObject::SetElementMemberBool(INT Index, const FString& Member, UBOOL bValue) {
  if (UGFxObject* Element = GetElementObject(Index)) Element->SetBool(Member, bValue);
}

// -- Movie definitions ---------------------------------------------------------------------------

IMPLEMENT_STRUCT(FGFxFrameLabelDefinition, Engine) {
  PROPERTY(Name);
  PROPERTY(Frame);
  PROPERTY(Length);
  PROPERTY(EndCall);
}

IMPLEMENT_STRUCT(FGFxSymbolDefinition, Engine) {
  PROPERTY(Name);
  PROPERTY(Clips);
  PROPERTY(TotalFrames);
  PROPERTY(Labels);
  // Text entries of the form "Name=Value", which AddSymbolsTo splits and sorts into numbers and
  // strings.
  PROPERTY(Members);
}

IMPLEMENT_CLASS(UGFxMovieDefinition) {
  PROPERTY(Clips);
  PROPERTY(Symbols);
  PROPERTY(ActionScriptVersion);
  PROPERTY(FrameRate);
  PROPERTY(Width);
  PROPERTY(Height);
  PROPERTY(TotalFrames);
  PROPERTY(Labels);
}

// Turns a movie's address into an object path and looks it up in any package: the prefix and the
// file extension come off, and both kinds of slash become dots. After the prefix, "Menus/Main.swf"
// becomes "Menus.Main", and "Lib/Group\Name" becomes "Lib.Group.Name". An address without the
// prefix gives null.
UGFxMovieDefinition* UGFxMovieDefinition::FindByAddress(const FString& Address) {
  static const FString Prefix = TEXT("/ package/");
  // Menus' screens load ".swf" files, the HUD's sub-movies ".gfx" ones.
  static const FString Suffixes[] = {TEXT(".gfx"), TEXT(".swf")};
  FString Path = Address;
  if (Path.Len() < Prefix.Len() || Path.Left(Prefix.Len()) != Prefix) return nullptr;
  Path = Path.Mid(Prefix.Len());
  for (const FString& Suffix : Suffixes)
    if (Path.Len() >= Suffix.Len() && Path.Right(Suffix.Len()) == Suffix) Path = Path.Left(Path.Len() - Suffix.Len());
  // The shared library's address ends in "Group\\Name".
  Path = Path.Replace(TEXT("\\"), TEXT("/")).Replace(TEXT("/"), TEXT("."));
  // Nothing is left when the address was the prefix alone, or the prefix and an extension.
  if (Path.IsEmpty()) return nullptr;
  return FindObject<UGFxMovieDefinition>(ANY_PACKAGE, *Path);
}

namespace {

std::vector<std::wstring> ToWide(const TArray<FString>& Strings) {
  std::vector<std::wstring> Out;
  Out.reserve((size_t)Strings.Num());
  for (const FString& Each : Strings) Out.push_back(appToWide(Each));
  return Out;
}

}  // namespace

// Copies the definition's symbols into the movie's own form, leaving the definition untouched, so
// one definition can serve several movies.
void UGFxMovieDefinition::AddSymbolsTo(FGFxMovie& Movie) const {
  for (const FGFxSymbolDefinition& Definition : Symbols) {
    FGFxSymbol Symbol;
    Symbol.Clips = ToWide(Definition.Clips);
    Symbol.TotalFrames = Definition.TotalFrames;
    for (const FGFxFrameLabelDefinition& Label : Definition.Labels)
      Symbol.Labels.push_back({appToWide(Label.Name), Label.Frame, Label.Length, appToWide(Label.EndCall)});
    for (const FString& Member : Definition.Members) {
      FString Name, Value;
      // An entry without "=" has no value to store and is skipped.
      if (!Member.Split(TEXT("="), &Name, &Value)) continue;
      const std::wstring Key = appToWide(Name.Trim().TrimTrailing());
      const std::string Text = Value.Trim().TrimTrailing().GetStdString();
      char* End = nullptr;
      // End shows where reading stopped, and the value is a number only if that is the end of the
      // text. "0.5" becomes the number 0.5; "12px" stops at "p" and stays text, and so does an
      // empty value. Words that strtod itself accepts, such as "inf" and "nan", count as numbers.
      const double Number = std::strtod(Text.c_str(), &End);
      // What does not read whole as a number is a text member.
      if (!Text.empty() && End && *End == 0) Symbol.Members[Key] = (float)Number;
      else Symbol.StringMembers[Key] = appToWide(Value.Trim().TrimTrailing());
    }
    Movie.AddSymbol(appToWide(Definition.Name), Symbol);
  }
}

// Builds the definition's clips under an object of a movie that is already open. Symbols go in
// before clips, the order kept wherever a definition fills a movie. A Root that is null, or whose
// kit object is gone or has no movie, leaves everything as it was.
void UGFxMovieDefinition::Build(UGFxObject* Root) const {
  FGFxDisplayObject* Top = Root ? Root->GetValue() : nullptr;
  FGFxMovie* Movie = Top ? Top->GetMovie() : nullptr;
  if (!Top || !Movie) return;
  AddSymbolsTo(*Movie);
  Movie->BuildClips(ToWide(Clips), *Top);
  ApplyRootTimeline(*Top);
}

void UGFxMovieDefinition::ApplyRootTimeline(FGFxDisplayObject& Root) const {
  // A single frame without labels needs no timeline, so Root keeps what it has; one label is
  // enough to set one, even with a single frame.
  if (TotalFrames <= 1 && Labels.Num() == 0) return;
  std::vector<FGFxFrameLabel> Timeline;
  for (const FGFxFrameLabelDefinition& Label : Labels)
    Timeline.push_back({appToWide(Label.Name), Label.Frame, Label.Length, appToWide(Label.EndCall)});
  Root.SetTimeline(TotalFrames, std::move(Timeline));
}

// Fills a movie that has no player. Version and frame rate are taken as they stand, whereas
// StartMovie replaces unusable ones with defaults.
void UGFxMovieDefinition::BuildMovie(FGFxMovie& Movie) const {
  Movie.ActionScriptVersion = ActionScriptVersion;
  Movie.FrameRate = FrameRate;
  Movie.Width = Width;
  Movie.Height = Height;
  // The rectangle is ordered left, top, right, bottom, so only the far edges are set here and the
  // near ones keep their starting values.
  Movie.VisibleFrameRect[2] = Width;
  Movie.VisibleFrameRect[3] = Height;
  AddSymbolsTo(Movie);
  Movie.BuildClips(ToWide(Clips), Movie.GetStage());
}

// -- Movie players -------------------------------------------------------------------------------

class UGFxMoviePlayer::FKitHooks : public IGFxMovieObserver, public IGFxMovieSource {
public:
  explicit FKitHooks(UGFxMoviePlayer& InPlayer) : Player(InPlayer) {}
  // Clears the wrappers of the object and of everything below it, so none is left pointing at a
  // removed kit object.
  void OnRemoving(const FGFxDisplayObject& Object) override { Player.ForgetObjectsBelow(Object); }
  bool LoadMovieFile(const std::wstring& Address, FGFxMovie& Movie, FGFxDisplayObject& Loader) override {
    const UGFxMovieDefinition* Definition = UGFxMovieDefinition::FindByAddress(appFromWide(Address));
    // Returns before anything is added, so a failed load leaves the loader without a "content"
    // child.
    if (!Definition) return false;
    FGFxDisplayObject* Content = Loader.AddChild(L"content");
    // The loaded symbols go into the same movie that holds the loader, while the loaded clips and
    // timeline belong to the "content" child alone.
    Definition->AddSymbolsTo(Movie);
    Movie.BuildClips(ToWide(Definition->Clips), *Content);
    Definition->ApplyRootTimeline(*Content);
    return true;
  }

private:
  // The player owns its hooks through mHooks, so this reference stays valid as long as they exist.
  UGFxMoviePlayer& Player;
};

IMPLEMENT_CLASS(UGFxMoviePlayer) {
  PROPERTY(mMoviePath);
  PROPERTY(MovieInfo);
  PROPERTY(mObjects);
  PROPERTY(TimingMode);
  PROPERTY_BOOL(bCanReceiveInput);
  PROPERTY_BOOL(bMoviePaused);
}

// The hooks are made once and serve each movie this player opens in turn.
UGFxMoviePlayer::UGFxMoviePlayer() : mHooks(std::make_unique<FKitHooks>(*this)) {}
// Not Close: the collector frees the player together with its wrappers (each keeps the player
// alive), so they may be gone already.
UGFxMoviePlayer::~UGFxMoviePlayer() = default;

void UGFxMoviePlayer::BeginDestroy() {
  // The wrappers are still there (the collector frees none before every doomed object has begun).
  CloseMovie();
  Super::BeginDestroy();
}

// constinit guarantees that the hook is set up before any dynamic initialisation, so static
// objects elsewhere can subscribe to it in their constructors.
constinit TMulticastHook<void(UGFxMoviePlayer*)> UGFxMoviePlayer::OnMovieOpened;

TArray<UGFxMoviePlayer*>& UGFxMoviePlayer::OpenMovieList() {
  // Never destroyed: players close their movies as the collector frees them, late at exit too.
  static TArray<UGFxMoviePlayer*>* const List = new TArray<UGFxMoviePlayer*>();
  return *List;
}

const TArray<UGFxMoviePlayer*>& UGFxMoviePlayer::GetOpenMovies() { return OpenMovieList(); }

// Replaces whatever movie is open. A null Definition is allowed and opens an empty movie under the
// given path.
void UGFxMoviePlayer::StartMovie(UGFxMovieDefinition* Definition, const FString& Path) {
  CloseMovie();
  mMoviePath = Path;
  mMovie = std::make_unique<FGFxMovie>(appToWide(Path));
  // Both hooks are set before any clip is built, so a load or removal during the build already
  // reaches the player.
  mMovie->SetObserver(mHooks.get());
  mMovie->SetSource(mHooks.get());
  // CloseMovie above has taken out an earlier entry, so a player is in the list at most once.
  OpenMovieList().AddItem(this);
  if (!Definition) {
    OnMovieOpened.Broadcast(this);
    return;
  }
  // Any version other than 2 is taken as 3, and a frame rate of zero or less as 30.
  mMovie->ActionScriptVersion = Definition->ActionScriptVersion == 2 ? 2 : 3;
  mMovie->FrameRate = Definition->FrameRate > 0.f ? Definition->FrameRate : 30.f;
  mMovie->Width = Definition->Width;
  mMovie->Height = Definition->Height;
  mMovie->VisibleFrameRect[2] = Definition->Width;
  mMovie->VisibleFrameRect[3] = Definition->Height;
  Definition->AddSymbolsTo(*mMovie);
  mMovie->BuildClips(ToWide(Definition->Clips), mMovie->GetStage());
  // Comes last, so that listeners find the symbols and clips in place.
  OnMovieOpened.Broadcast(this);
}

UBOOL UGFxMoviePlayer::Start(UBOOL bStartPaused) {
  // Without a MovieInfo the call fails before StartMovie, and a movie that is already open stays
  // open.
  if (!MovieInfo) return FALSE;
  StartMovie(MovieInfo, MovieInfo->GetPathName());
  // Set after OnMovieOpened has gone out, so this value replaces any pause state a listener chose
  // there.
  bMoviePaused = bStartPaused ? 1 : 0;
  return TRUE;
}

// Only an empty path is refused. A path that matches no definition still opens an empty movie and
// returns TRUE.
UBOOL UGFxMoviePlayer::Start(const FString& MoviePath) {
  if (MoviePath.IsEmpty()) return FALSE;
  StartMovie(FindObject<UGFxMovieDefinition>(ANY_PACKAGE, *MoviePath), MoviePath);
  bMoviePaused = 0;
  return TRUE;
}

// Can be called at any time, also with no movie open. The wrappers lose their pointers before the
// movie is freed, so one that is still held elsewhere answers with defaults and does not touch
// freed memory.
void UGFxMoviePlayer::CloseMovie() {
  for (UGFxObject* Object : mObjects)
    if (Object) Object->mValue = nullptr;
  mObjects.Empty();
  // Tested so that the removal pairs with the entry StartMovie made; it has to come before the
  // reset, which clears mMovie.
  if (mMovie) OpenMovieList().RemoveItem(this);
  mMovie.reset();
}

void UGFxMoviePlayer::Close() { CloseMovie(); }

INT UGFxMoviePlayer::GetAVMVersion() const { return mMovie ? mMovie->ActionScriptVersion : 3; }

void UGFxMoviePlayer::Advance(FLOAT DeltaSeconds) {
  if (!mMovie) return;
  if (bMoviePaused) {
    // A paused movie still finishes its loads.
    mMovie->CompleteLoads();
    return;
  }
  mMovie->Advance(DeltaSeconds);
}

void UGFxMoviePlayer::GetVisibleFrameRect(FLOAT& Left, FLOAT& Top, FLOAT& Right, FLOAT& Bottom) const {
  if (!mMovie) {
    Left = Top = Right = Bottom = 0.f;
    return;
  }
  Left = mMovie->VisibleFrameRect[0];
  Top = mMovie->VisibleFrameRect[1];
  Right = mMovie->VisibleFrameRect[2];
  Bottom = mMovie->VisibleFrameRect[3];
}

void UGFxMoviePlayer::SetMovieCanReceiveInput(UBOOL bCanReceive) {
  const UBOOL bNew = bCanReceive ? TRUE : FALSE;
  // Both sides are reduced to TRUE or FALSE first, so an argument of 4 equals a flag of 1. The
  // callback therefore runs only on a real change, and after the flag is stored.
  if (bNew == (bCanReceiveInput ? TRUE : FALSE)) return;
  bCanReceiveInput = bNew ? 1 : 0;
  OnCanReceiveInputChanged(bNew);
}

// A listener added twice is still called once. The player keeps a bare pointer, so a listener must
// be removed before it is destroyed.
void UGFxMoviePlayer::AddMovieEventListener(IGFxMovieEventListener* Listener) {
  if (Listener) mEventListeners.AddUniqueItem(Listener);
}

void UGFxMoviePlayer::RemoveMovieEventListener(IGFxMovieEventListener* Listener) { mEventListeners.RemoveItem(Listener); }

void UGFxMoviePlayer::NotifyViewportResized() {
  // A listener may leave while it hears of it.
  const TArray<IGFxMovieEventListener*> Listeners = mEventListeners;
  // The copy keeps the loop steady while the real list changes. The membership test then skips a
  // listener that an earlier one removed, and one added meanwhile waits for the next resize.
  for (IGFxMovieEventListener* Listener : Listeners)
    if (mEventListeners.ContainsItem(Listener)) Listener->OnViewportResized();
}

void UGFxMoviePlayer::AdvanceLoads() {
  if (mMovie) mMovie->CompleteLoads();
}

INT UGFxMoviePlayer::NumPendingLoads() const { return mMovie ? mMovie->NumPendingLoads() : 0; }

UGFxObject* UGFxMoviePlayer::GetVariableObject(const FString& Path) {
  if (!mMovie) return nullptr;
  FGFxDisplayObject* Value = mMovie->GetVariable(appToWide(Path));
  return Value ? Wrap(Value) : nullptr;
}

UGFxObject* UGFxMoviePlayer::CreateObject(const FString& ASClass, UClass* ObjectType, const TArray<FASValue>* Args) {
  if (!mMovie) return nullptr;
  return Wrap(mMovie->CreateObject(appToWide(ASClass), Args ? ToKit(*Args) : std::vector<FGFxValue>()), ObjectType);
}

UGFxObject* UGFxMoviePlayer::CreateArray() { return CreateObject(TEXT("Array")); }

UGFxObject* UGFxMoviePlayer::GetDefinitionByName(const FString& ASClass) {
  if (!mMovie) return nullptr;
  FGFxDisplayObject* Class = mMovie->GetDefinitionByName(appToWide(ASClass));
  // The class is already found at this point. While calls are being recorded, the lookup is
  // repeated as an invoke on the global object to give the recorder a call to note, and its result
  // is dropped.
  if (Class && FGFxCallRecorder::IsRecording())
    mMovie->GetGlobal().Invoke(L"flash.utils.getDefinitionByName", {FGFxValue::MakeString(appToWide(ASClass))});
  return Class ? Wrap(Class) : nullptr;
}

// Finds or makes the wrapper for a kit object. A class that is null or not derived from UGFxObject
// falls back to UGFxObject. A request for a class needs an exact match, while one without a class
// takes the first wrapper found: if only a widget wrapper exists, an untyped request returns that
// one. Several wrappers of one kit object share its state, since they reach it through the same
// mValue.
UGFxObject* UGFxMoviePlayer::Wrap(FGFxDisplayObject* Value, UClass* ObjectType) {
  if (!Value) return nullptr;
  UClass* Class = ObjectType && ObjectType->IsChildOf(UGFxObject::StaticClass()) ? ObjectType : UGFxObject::StaticClass();
  // One wrapper per kit object and class: a clip asked for as a widget class gets one of its own.
  for (UGFxObject* Object : mObjects)
    if (Object && Object->mValue == Value && (Object->GetClass() == Class || (!ObjectType && Object->IsA(Class))))
      return Object;
  // A player the collector is freeing makes no new wrapper (an object being destroyed with it may
  // still ask): the wrapper would outlive the player it stands in.
  if (HasAnyFlags(RF_Unreachable | RF_BeginDestroyed)) return nullptr;
  UGFxObject* Object = ConstructObject<UGFxObject>(Class, this);
  Object->mMoviePlayer = this;
  Object->mValue = Value;
  // Being in this list is what lets CloseMovie and ForgetObjectsBelow clear mValue; a wrapper left
  // out would keep pointing at a freed kit object.
  mObjects.AddItem(Object);
  return Object;
}

// Must run while the removed object still has its children, because HasDescendant is what finds
// the wrappers below it.
void UGFxMoviePlayer::ForgetObjectsBelow(const FGFxDisplayObject& Object) {
  // Runs from the end because Remove moves later entries down: going forward, removing entry 2
  // would put entry 3 in its place and the loop would step over it.
  for (INT Index = mObjects.Num() - 1; Index >= 0; --Index) {
    UGFxObject* Wrapper = mObjects(Index);
    if (!Wrapper || !Wrapper->mValue) continue;
    if (Wrapper->mValue != &Object && !Object.HasDescendant(Wrapper->mValue)) continue;
    // Cleared before the entry is dropped, since script or engine code may still hold the wrapper
    // and use it later.
    Wrapper->mValue = nullptr;
    // Nothing refers to a wrapper through the player once it is invalid.
    mObjects.Remove(Index);
  }
}
