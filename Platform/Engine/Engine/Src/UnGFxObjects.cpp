#include "UnGFxObjects.h"

#include "GFxMovie.h"
#include "UnClassBuilder.h"
#include "UnStringConv.h"

#include <cmath>

IMPLEMENT_CLASS(UGFxObject) { PROPERTY(mMoviePlayer); }

void UGFxObject::SetFloat(const FString& Member, FLOAT Value) {
  if (mValue) mValue->SetFloat(appToWide(Member), Value);
}

void UGFxObject::SetString(const FString& Member, const FString& Value) {
  if (mValue) mValue->SetString(appToWide(Member), appToWide(Value));
}

void UGFxObject::SetBool(const FString& Member, UBOOL bValue) {
  if (mValue) mValue->SetBool(appToWide(Member), bValue != FALSE);
}

void UGFxObject::SetObject(const FString& Member, UGFxObject* Value) {
  if (mValue) mValue->Set(appToWide(Member), FGFxValue::MakeObject(Value ? Value->mValue : nullptr));
}

FLOAT UGFxObject::GetFloat(const FString& Member) const { return mValue ? mValue->GetFloat(appToWide(Member)) : 0.f; }

FString UGFxObject::GetString(const FString& Member) const {
  return mValue ? appFromWide(mValue->GetString(appToWide(Member))) : FString();
}

UBOOL UGFxObject::GetBool(const FString& Member) const {
  return mValue && mValue->GetBool(appToWide(Member)) ? TRUE : FALSE;
}

UGFxObject* UGFxObject::GetObject(const FString& Member) {
  if (!mValue || !mMoviePlayer) return nullptr;
  FGFxDisplayObject* Child = mValue->GetChild(appToWide(Member));
  return Child ? mMoviePlayer->Wrap(Child) : nullptr;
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

FString UGFxObject::GetText() const { return mValue ? appFromWide(mValue->GetText()) : FString(); }

void UGFxObject::SetText(const FString& Text) {
  if (mValue) mValue->SetText(appToWide(Text));
}

void UGFxObject::GotoAndPlay(const FString& Label) {
  if (mValue) mValue->GotoAndPlay(appToWide(Label));
}

FString UGFxObject::GetCurrentLabel() const { return mValue ? appFromWide(mValue->GetCurrentLabel()) : FString(); }

UGFxObject* UGFxObject::AttachMovie(const FString& Symbol, const FString& InstanceName) {
  if (!mValue || !mMoviePlayer) return nullptr;
  const std::wstring Name = appToWide(InstanceName);
  FGFxDisplayObject* Child = mValue->GetChild(Name);
  if (!Child) Child = mValue->AddChild(Name, appToWide(Symbol));
  return mMoviePlayer->Wrap(Child);
}

void UGFxObject::RemoveChildren() {
  if (!mValue) return;
  if (mMoviePlayer)
    for (UGFxObject* Object : mMoviePlayer->mObjects)
      if (Object && Object->mValue && mValue->HasDescendant(Object->mValue)) Object->mValue = nullptr;
  mValue->RemoveChildren();
}

UGFxObject* UGFxObject::GetObject(const FString& Member, UClass* ObjectType) {
  if (!mValue || !mMoviePlayer) return nullptr;
  FGFxDisplayObject* Child = mValue->GetChild(appToWide(Member));
  return Child ? mMoviePlayer->Wrap(Child, ObjectType) : nullptr;
}

void UGFxObject::InvalidateBelow(FGFxDisplayObject* Object, UBOOL bSelf) {
  if (!mMoviePlayer || !Object) return;
  for (UGFxObject* Wrapper : mMoviePlayer->mObjects)
    if (Wrapper && Wrapper->mValue && ((bSelf && Wrapper->mValue == Object) || Object->HasDescendant(Wrapper->mValue)))
      Wrapper->mValue = nullptr;
}

UGFxObject* UGFxObject::CreateEmptyMovieClip(const FString& InstanceName, UClass* ObjectType) {
  if (!mValue || !mMoviePlayer) return nullptr;
  const std::wstring Name = appToWide(InstanceName);
  InvalidateBelow(mValue->GetChild(Name), TRUE);
  // A replaced clip goes; the new one is added last, on top.
  mValue->RemoveChild(Name);
  return mMoviePlayer->Wrap(mValue->AddChild(Name), ObjectType);
}

UBOOL UGFxObject::RemoveChild(const FString& InstanceName) {
  if (!mValue) return FALSE;
  const std::wstring Name = appToWide(InstanceName);
  InvalidateBelow(mValue->GetChild(Name), TRUE);
  return mValue->RemoveChild(Name) ? TRUE : FALSE;
}

FGFxDisplayInfo UGFxObject::GetDisplayInfo() const {
  FGFxDisplayInfo Info;
  if (!mValue) return Info;
  Info.X = mValue->GetFloat(L"x");
  Info.Y = mValue->GetFloat(L"y");
  Info.Rotation = mValue->GetFloat(L"rotation");
  Info.XScale = mValue->GetXScale();
  Info.YScale = mValue->GetYScale();
  return Info;
}

void UGFxObject::SetDisplayInfo(const FGFxDisplayInfo& Info) {
  if (!mValue) return;
  mValue->SetFloat(L"x", Info.X);
  mValue->SetFloat(L"y", Info.Y);
  mValue->SetFloat(L"rotation", Info.Rotation);
  mValue->SetFloat(L"_xscale", Info.XScale);
  mValue->SetFloat(L"_yscale", Info.YScale);
}

FLOAT UGFxObject::GetAlpha() const {
  if (!mValue) return 0.f;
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

IMPLEMENT_CLASS(UGFxMovieDefinition) { PROPERTY(Clips); }

UGFxMovieDefinition* UGFxMovieDefinition::FindByAddress(const FString& Address) {
  static const FString Prefix = TEXT("/ package/");
  static const FString Suffix = TEXT(".gfx");
  FString Path = Address;
  if (Path.Len() < Prefix.Len() || Path.Left(Prefix.Len()) != Prefix) return nullptr;
  Path = Path.Mid(Prefix.Len());
  if (Path.Len() >= Suffix.Len() && Path.Right(Suffix.Len()) == Suffix) Path = Path.Left(Path.Len() - Suffix.Len());
  Path = Path.Replace(TEXT("/"), TEXT("."));
  if (Path.IsEmpty()) return nullptr;
  return FindObject<UGFxMovieDefinition>(ANY_PACKAGE, *Path);
}

void UGFxMovieDefinition::Build(UGFxObject* Root) const {
  FGFxDisplayObject* Top = Root ? Root->GetValue() : nullptr;
  if (!Top) return;
  for (const FString& Clip : Clips) {
    FGFxDisplayObject* At = Top;
    const std::wstring Path = appToWide(Clip);
    size_t Start = 0;
    while (At && Start <= Path.size()) {
      const size_t Dot = Path.find(L'.', Start);
      const std::wstring Step = Path.substr(Start, Dot == std::wstring::npos ? std::wstring::npos : Dot - Start);
      if (Step.empty()) break;
      FGFxDisplayObject* Next = At->GetChild(Step);
      At = Next ? Next : At->AddChild(Step);
      if (Dot == std::wstring::npos) break;
      Start = Dot + 1;
    }
  }
}

IMPLEMENT_CLASS(UGFxMoviePlayer) {
  PROPERTY(mMoviePath);
  PROPERTY(mObjects);
}

UGFxMoviePlayer::UGFxMoviePlayer() = default;
// Not Close: the collector frees the player together with its wrappers (each keeps the player
// alive), so they may be gone already.
UGFxMoviePlayer::~UGFxMoviePlayer() = default;

void UGFxMoviePlayer::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FPendingLoad& Load : mPendingLoads) {
    if (Load.Loader) ObjectArray.AddItem(Load.Loader);
    if (Load.Listener) ObjectArray.AddItem(Load.Listener);
  }
}

void UGFxMoviePlayer::LoadMovieInto(UGFxObject* Loader, const FString& Address, UObject* Listener, FName Function) {
  if (!Loader || !Loader->IsValid()) return;
  UnloadMovieFrom(Loader);
  FPendingLoad Load;
  Load.Loader = Loader;
  Load.Address = Address;
  Load.Listener = Listener;
  Load.Function = Function;
  mPendingLoads.AddItem(Load);
}

void UGFxMoviePlayer::UnloadMovieFrom(UGFxObject* Loader) {
  for (INT Index = mPendingLoads.Num() - 1; Index >= 0; --Index)
    if (mPendingLoads(Index).Loader == Loader) mPendingLoads.Remove(Index);
  if (Loader) Loader->RemoveChild(TEXT("content"));
}

void UGFxMoviePlayer::AdvanceLoads() {
  // A listener may ask for another load while it hears of this one.
  const TArray<FPendingLoad> Loads = mPendingLoads;
  mPendingLoads.Empty();
  for (const FPendingLoad& Load : Loads) {
    const UGFxMovieDefinition* Definition = UGFxMovieDefinition::FindByAddress(Load.Address);
    if (!Definition) continue;
    if (!Load.Loader || !Load.Loader->IsValid()) continue;
    UGFxObject* Content = Load.Loader->CreateEmptyMovieClip(TEXT("content"));
    Definition->Build(Content);
    Load.Loader->SetString(TEXT("url"), Load.Address);
    UFunction* Function = Load.Listener && !Load.Function.IsNone() ? Load.Listener->FindFunction(Load.Function) : nullptr;
    if (Function) Load.Listener->ProcessEvent(Function, nullptr);
  }
}

UBOOL UGFxMoviePlayer::Start(const FString& MoviePath) {
  if (MoviePath.IsEmpty()) return FALSE;
  Close();
  mMoviePath = MoviePath;
  mMovie = std::make_unique<FGFxMovie>(appToWide(MoviePath));
  return TRUE;
}

void UGFxMoviePlayer::Close() {
  for (UGFxObject* Object : mObjects)
    if (Object) Object->mValue = nullptr;
  mObjects.Empty();
  mMovie.reset();
}

UGFxObject* UGFxMoviePlayer::GetVariableObject(const FString& Path) {
  if (!mMovie) return nullptr;
  FGFxDisplayObject* Value = mMovie->GetVariable(appToWide(Path));
  return Value ? Wrap(Value) : nullptr;
}

UGFxObject* UGFxMoviePlayer::CreateObject(const FString& ASClass, UClass* ObjectType, const TArray<FString>* /*Args*/) {
  if (!mMovie) return nullptr;
  return Wrap(mMovie->CreateObject(appToWide(ASClass)), ObjectType);
}

UGFxObject* UGFxMoviePlayer::Wrap(FGFxDisplayObject* Value, UClass* ObjectType) {
  if (!Value) return nullptr;
  for (UGFxObject* Object : mObjects)
    if (Object && Object->mValue == Value) return Object;
  UClass* Class = ObjectType && ObjectType->IsChildOf(UGFxObject::StaticClass()) ? ObjectType : UGFxObject::StaticClass();
  UGFxObject* Object = ConstructObject<UGFxObject>(Class, this);
  Object->mMoviePlayer = this;
  Object->mValue = Value;
  mObjects.AddItem(Object);
  return Object;
}
