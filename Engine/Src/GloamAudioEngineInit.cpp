// The game's start-up of the sound engine, and the device start-up that logs around it.
#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "PdGameWindow.h"
#include "PlatformProfileSettings.h"
#include "PortServices.h"
#include "UnAkComponent.h"
#include "UnClock.h"
#include "UnConfig.h"
#include "UnPackage.h"

namespace {

constexpr const TCHAR* PoolSection = TEXT("WWise.PoolConfiguration");
constexpr INT DefaultLowLevelSize = 1048576;
// Both sizes are in bytes, 1 MiB and 1.5 MiB, while the next default is a number of pools.
constexpr INT DefaultPoolSize = 1572864;
constexpr INT DefaultMaxPool = 256;

constexpr AkUInt32 StreamingIOMemorySize = 4194304;
// The I/O memory divided by this gives 4194304 / 131072 = 32 buffers of 128 KiB for all streams
// together.
constexpr AkUInt32 StreamingGranularity = 131072;
constexpr AkUInt32 StreamingRequestBlockSize = 32;

struct FPluginEntry {
  AkPluginType Type;
  AkUInt32 Id;
};
// The kit's own plug-ins (company 0), in the order they register.
constexpr FPluginEntry Plugins[] = {
    {AkPluginTypeEffect, 108}, {AkPluginTypeEffect, 105}, {AkPluginTypeEffect, 110}, {AkPluginTypeSource, 101},
    {AkPluginTypeEffect, 118}, {AkPluginTypeEffect, 127}, {AkPluginTypeSource, 119}, {AkPluginTypeSource, 120},
    {AkPluginTypeEffect, 116}, {AkPluginTypeEffect, 131}, {AkPluginTypeSource, 102}, {AkPluginTypeEffect, 135},
    {AkPluginTypeEffect, 106}, {AkPluginTypeEffect, 129},
};
constexpr AkUInt32 VorbisCodecId = 4;

struct FFixedObject {
  AkGameObjectID Id;
  const char* Name;
};
// Code that posts to these ids does not register them itself, so an id used that way has to be in
// this table.
constexpr FFixedObject FixedObjects[] = {
    {UAkAudioDevice::GlobalGameObject, "Unreal Global"},
    {UAkAudioDevice::PreviewGameObject, "Unreal Preview"},
    {UGloamAudioDevice::MusicManagerGameObject, "Gloam Music Manager"},
};

// By the game's surface-type number.
constexpr DWORD SurfaceSwitchIds[UGloamAudioDevice::NUM_SURFACE_SWITCHES] = {
    1644171339u, 3143093596u, 2614224037u, 3999994672u, 1276788019u, 2190769008u, 1088536694u,
    4184278410u, 595506129u,  3068737056u, 1252801680u, 442535954u,  2931471505u, 3709823196u,
    701569062u,  243539546u,  746360593u,  2210987069u, 1885553239u, 3548388051u, 1263226545u,
    2077041154u, 376270061u,  3190081091u, 3645049116u, 146626118u,  1498907885u, 2087613138u,
    777498618u,  1838186670u, 1011560955u, 2245815980u, 222885465u,  426510774u,  2759987819u,
};

struct FSpeakerName {
  DWORD Mask;
  const TCHAR* Name;
};
// Adding 8, the mask of "0.1", gives the variant with a bass channel where one is listed: 51 (4.0)
// becomes 59 (4.1), and 1591 (7.0) becomes 1599 (7.1).
constexpr FSpeakerName SpeakerNames[] = {
    {3, TEXT("2.0 Stereo")},     {4, TEXT("1.0 Mono")}, {7, TEXT("3.0 Stereo")}, {8, TEXT("0.1")},
    {11, TEXT("2.1")},           {12, TEXT("1.1")},     {15, TEXT("3.1")},       {51, TEXT("4.0")},
    {55, TEXT("5.0")},           {59, TEXT("4.1")},     {63, TEXT("5.1")},       {259, TEXT("3.0 Surround")},
    {1587, TEXT("6.0")},         {1591, TEXT("7.0")},   {1595, TEXT("6.1")},     {1599, TEXT("7.1")},
};

struct FLanguageName {
  const TCHAR* Code;
  const TCHAR* Name;
};
constexpr FLanguageName AudioLanguages[] = {
    {TEXT("FRA"), TEXT("French(France)")}, {TEXT("ITA"), TEXT("Italian")},        {TEXT("DEU"), TEXT("German")},
    {TEXT("ESM"), TEXT("Spanish(Spain)")}, {TEXT("JPN"), TEXT("Japanese")},       {TEXT("RUS"), TEXT("Russian")},
};

// The default stays when there is no configuration or it lacks the key.
INT ReadPoolValue(const TCHAR* _Key, INT _Default) {
  INT Value = _Default;
  if (GConfig) GConfig->GetInt(PoolSection, _Key, Value, GEngineIni);
  return Value;
}

// The bank "init" first, then every bank asset loaded with the content.
void LoadStartupBanks() {
  // The init bank holds the project's global settings, so the sound engine needs it before any
  // other bank. If the content has no such object, one is made and rooted, as nothing else would
  // keep it from garbage collection.
  UAkBank* Init = FindObject<UAkBank>(ANY_PACKAGE, TEXT("init"));
  if (!Init) {
    Init = Cast<UAkBank>(UObject::StaticConstructObject(UAkBank::StaticClass(), UObject::GetTransientPackage(),
                                                        FName(TEXT("init"))));
    if (Init) Init->AddToRoot();
  }
  if (Init) Init->Load();
  for (TObjectIterator<UAkBank> It; It; ++It) {
    UAkBank* Bank = *It;
    // The name is compared as well as the pointer, because another package may hold its own
    // "init". Templates only carry a class's defaults.
    if (Bank == Init || Bank->IsTemplate() || Bank->GetName().Equals(TEXT("init"))) continue;
    Bank->Load();
  }
}

}  // namespace

UBOOL UAkAudioDevice::InitDevice() {
  PortDebugLogf(TEXT("WWise"), TEXT("Initializing audio device"));
  // The engine runs without sound when its start-up fails, and is told so.
  const UBOOL bStarted = InitEngine();
  if (bStarted) {
    PortDebugLogf(TEXT("WWise"), TEXT("Audio device initialized"));
  } else {
    PortDebugLogf(TEXT("WWise"), TEXT("Audio device failed to initialize"));
  }
  return bStarted;
}

// May run again after a Teardown or while the sound engine is already up, so each step tests
// whether it is still needed.
UBOOL UGloamAudioDevice::InitEngine() {
  mDeviceScale = 1.f;
  if (!IsSoundEngineInitialized() && !InitSoundEngine()) return FALSE;
  bStarted = TRUE;
  // The handler captures this device, so it is added only once, and Teardown has to remove it
  // before the device goes.
  if (!mProfileLoadedHook.IsActive()) {
    mProfileLoadedHook = UPlatformProfileSettings::OnAudioSettingsApplied.Add(
        [this](const FPlatformProfileSettingsData&) { ApplyProfileAudioSettings(); });
  }
  return TRUE;
}

void UGloamAudioDevice::Teardown() {
  // Removed first, so that applied settings cannot reach a device that is being taken down.
  mProfileLoadedHook.Reset();
  // Read before the base class runs, as its teardown may change the flag.
  const UBOOL bWasStarted = bStarted;
  Super::Teardown();
  if (!bWasStarted) return;
  // The stopped sound engine holds no bank: a later start loads them afresh.
  for (TObjectIterator<UAkBank> It; It; ++It) It->OnSoundEngineStopped();
}

// Starts the parts in the order they depend on each other: memory, streaming, the I/O device, the
// sound engine, the music engine, then plug-ins, game objects and banks. A required part that
// fails ends the start with FALSE before the initialized flag is set, so the methods that test the
// flag stay silent.
UBOOL UGloamAudioDevice::InitSoundEngine() {
  if (IsSoundEngineInitialized()) return TRUE;
  const INT LowLevelSize = ReadPoolValue(TEXT("LowLevelSize"), DefaultLowLevelSize);
  const INT PoolSize = ReadPoolValue(TEXT("DefaultPoolSize"), DefaultPoolSize);
  const INT MaxPool = ReadPoolValue(TEXT("MaxPool"), DefaultMaxPool);

  AkMemSettings MemSettings;
  MemSettings.uMaxNumPools = (AkUInt32)MaxPool;
  if (AK::MemoryMgr::Init(&MemSettings) != AK_Success) return FALSE;

  AkStreamMgrSettings StreamSettings;
  AK::StreamMgr::GetDefaultSettings(StreamSettings);
  AK::IAkStreamMgr* StreamMgr = AK::StreamMgr::Create(StreamSettings);
  if (!StreamMgr) return FALSE;
  // May be null. It is used only for the device log at the end, where null counts as no devices.
  AK::IAkStreamMgrProfile* StreamProfile = StreamMgr->GetStreamMgrProfile();

  FAkLowLevelIO& LowLevelIO = GetLowLevelIO();
  AkDeviceSettings DeviceSettings;
  AK::StreamMgr::GetDefaultDeviceSettings(DeviceSettings);
  DeviceSettings.uIOMemorySize = StreamingIOMemorySize;
  DeviceSettings.uGranularity = StreamingGranularity;
  DeviceSettings.uSchedulerTypeFlags = LowLevelIO.SchedulerTypeFlags;
  // The scheduler type decides which kind of I/O hook CreateDevice expects, so a hook of another
  // kind must not be passed on.
  if (DeviceSettings.uSchedulerTypeFlags != AK_SCHEDULER_DEFERRED_LINED_UP) return FALSE;

  LowLevelIO.bActive = TRUE;
  // A resolver that is already set is kept.
  if (!AK::StreamMgr::GetFileLocationResolver()) AK::StreamMgr::SetFileLocationResolver(&LowLevelIO);
  const AkDeviceID DeviceID = AK::StreamMgr::CreateDevice(DeviceSettings, &LowLevelIO);
  if (DeviceID == AK_INVALID_DEVICE_ID) return FALSE;
  LowLevelIO.DeviceID = DeviceID;

  // One fixed block for each transfer that can run at once: with 8 concurrent transfers the pool
  // is 32 * 8 = 256 bytes.
  if (AK::MemoryMgr::CreatePool(nullptr, StreamingRequestBlockSize * DeviceSettings.uMaxConcurrentIO,
                                StreamingRequestBlockSize, AkMalloc | AkFixedSizeBlocksMode) == AK_INVALID_POOL_ID) {
    return FALSE;
  }

  AkInitSettings InitSettings;
  AkPlatformInitSettings PlatformSettings;
  AK::SoundEngine::GetDefaultInitSettings(InitSettings);
  AK::SoundEngine::GetDefaultPlatformInitSettings(PlatformSettings);
  // Two separate pools: this one serves the sound engine, the next the lower engine that mixes the
  // voices.
  InitSettings.uDefaultPoolSize = (AkUInt32)PoolSize;
  PlatformSettings.uLEngineDefaultPoolSize = (AkUInt32)LowLevelSize;
  // Without a window the platform defaults stay, including the one for focus.
  if (HWND Window = GetGameWindowHandle()) {
    // Silent while another window has the focus.
    PlatformSettings.hWnd = reinterpret_cast<void*>(Window);
    PlatformSettings.bGlobalFocus = false;
  }
  if (AK::SoundEngine::Init(&InitSettings, &PlatformSettings) != AK_Success) return FALSE;
  AkMusicSettings MusicSettings;
  AK::MusicEngine::GetDefaultInitSettings(MusicSettings);
  if (AK::MusicEngine::Init(&MusicSettings) != AK_Success) return FALSE;

  // Plug-ins and the codec must be known before banks load, as the content in them refers to both
  // by id.
  for (const FPluginEntry& Plugin : Plugins) AK::SoundEngine::RegisterPlugin(Plugin.Type, 0, Plugin.Id);
  AK::SoundEngine::RegisterCodec(0, VorbisCodecId);
  // The class's set-up chose the option before the plug-in existed.
  if (TrueAudioDetected) {
    AK::SoundEngine::SetTrueAudioReverbHardware(ResolveConvolutionReverbOption(GetConvolutionReverbSetting()) ==
                                                GLOAMREVERB_TrueAudio);
  }

  // The bank paths follow BankFolder and GetAudioLanguage as they are asked.
  mListenerLocation = FVector();
  mListenerOrientation = FVector();
  mListenerCount = 3;
  // The last argument is a listener mask: 1 is bit 0, so these objects are heard by the first
  // listener only.
  for (const FFixedObject& Object : FixedObjects) AK::SoundEngine::RegisterGameObj(Object.Id, Object.Name, 1);
  bStarted = TRUE;
  // From here on SetListener, Update and the event posts stop returning early, so the flag follows
  // the engines, plug-ins and fixed objects they rely on.
  SetSoundEngineInitialized(TRUE);

  // Mounted before the banks load, for banks whose files lie in a package.
  MountFilePackages();
  LoadStartupBanks();
  for (INT Index = 0; Index < NUM_SURFACE_SWITCHES; ++Index) mSurfaceSwitches[Index] = SurfaceSwitchIds[Index];

  const AkUInt32 DeviceCount = StreamProfile ? StreamProfile->GetNumDevices() : 0;
  PortDebugLogf(TEXT("WWise"), TEXT("Number of devices: %i"), (INT)DeviceCount);
  for (AkUInt32 Index = 0; Index < DeviceCount; ++Index) {
    AK::IAkDeviceProfile* Device = StreamProfile->GetDeviceProfile(Index);
    if (!Device) {
      PortDebugLogf(TEXT("WWise"), TEXT("Device %i is NULL"), (INT)Index);
      continue;
    }
    AK::AkDeviceDesc Desc;
    Device->GetDesc(Desc);
    PortDebugLogf(TEXT("WWise"), TEXT("\"%s\" - ID: %i Mode: %s%s"), Desc.szDeviceName.c_str(), (INT)Desc.deviceID,
                  Desc.bCanRead ? TEXT("r") : TEXT("-"), Desc.bCanWrite ? TEXT("w") : TEXT("-"));
  }
  PortDebugLogf(TEXT("WWise"), TEXT("Speaker configuration: %s"),
                GetSpeakerConfigName(AK::SoundEngine::GetSpeakerConfiguration(0)));
  return TRUE;
}

// Codes without an entry get English: "DEU" gives German, while "INT" gives English(US).
FString UGloamAudioDevice::GetAudioLanguageName(const FString& _LanguageCode) {
  for (const FLanguageName& Entry : AudioLanguages) {
    if (_LanguageCode.Equals(Entry.Code)) return Entry.Name;
  }
  return TEXT("English(US)");
}

FString UGloamAudioDevice::GetAudioLanguage() {
  return GetAudioLanguageName(UPlatformProfileSettings::GetGameLanguage());
}

// Only an exact mask matches: 63 gives 5.1, but 64 gives the invalid text. The strings are
// literals, so the caller must not free them.
const TCHAR* UGloamAudioDevice::GetSpeakerConfigName(DWORD _ChannelMask) {
  for (const FSpeakerName& Entry : SpeakerNames) {
    if (Entry.Mask == _ChannelMask) return Entry.Name;
  }
  return TEXT("<Invalid>");
}

// Puts the music events on one object whoever posts them, so that they act on the same music;
// other events keep the object they came with.
AkGameObjectID UGloamAudioDevice::RouteEvent(AkUniqueID _EventId, AkGameObjectID _GameObject) const {
  for (DWORD MusicEvent : MusicEventIds) {
    if (_EventId == MusicEvent) return MusicManagerGameObject;
  }
  return _GameObject;
}

// Plays the configured closing sound, and must run while the sound engine is still up. Without a
// configured event it returns at once and exit is not delayed.
void UGloamAudioDevice::RunExitStep() {
  if (mClosingSoundEvent.IsEmpty()) return;
  if (AK::SoundEngine::IsInitialized()) {
    // The id is needed only for routing; the post itself goes by name.
    const AkUniqueID Id = AK::SoundEngine::GetIDFromString(*mClosingSoundEvent);
    AK::SoundEngine::PostEvent(*mClosingSoundEvent, RouteEvent(Id, GlobalGameObject));
  }
  // Four rounds of 50 ms hold the calling thread for about 0.2 seconds, which gives the posted
  // event time to start and be heard before shutdown goes on.
  for (INT Frame = 0; Frame < 4; ++Frame) {
    AK::SoundEngine::RenderAudio();
    appSleep(0.05f);
  }
}
