// The player's profile: the options of the settings screens (HUD, gameplay, audio, controls, a few
// system flags), the last-used save slot and the engine object's own block (its statistics, high
// scores and progress list), stored as the profile file "Profile.sav" through the platform's save
// object with the context slot -1.
//
// The file's one chunk holds the encoded profile: a SHA-1 digest of everything after it, the
// length of the plain profile (big-endian) and the plain profile compressed with LZO. The plain
// profile is big-endian throughout.
#pragma once

#include "SaveLoadArchive/ArchiveChunk.h"
#include "UnHook.h"
#include "UnObject.h"
#include "UnString.h"

#include <bit>
#include <cstddef>

class UBroadcastPublisher;
class UPlatformManager;
class UPlatformSave;

// The profile's channels: the group, a save started (Boolean), a profile loaded (Booleans:
// ISERROR, ISDEFAULT).
inline constexpr INT BROADCAST_PlatformProfile = 0x03030000;
inline constexpr INT BROADCAST_ProfileSaved = 0x03030001;
inline constexpr INT BROADCAST_ProfileLoaded = 0x03030002;

// What the profile's version reads after every load or reset; older files hold only their version.
inline constexpr INT PROFILE_Version = 33;
inline constexpr INT PROFILE_OldestReadVersion = 32;
// The room the profile asks of the storage, the plain profile's largest size, and the largest
// encoded profile (one chunk of 65,536 bytes less its header).
inline constexpr INT PROFILE_SpaceRequirement = 131072;
inline constexpr INT PROFILE_MaxPlainSize = 131072;
inline constexpr INT PROFILE_ScratchSize = 131008;
inline constexpr INT PROFILE_MaxEncodedSize = 65504;

// Bits of the profile's invert flags (gameplay flags B, bits 0 and 1, which the mouse-and-keyboard
// screen resets): the mouse's horizontal (yaw) and vertical (pitch) input.
enum EPlatformProfileInvertFlags : BYTE {
  PROFILE_InvertYaw = 0x01,
  PROFILE_InvertPitch = 0x02,
};

// Bits of the profile's gameplay flags A: the focus ability is on; the game pad's vertical look
// is inverted.
inline constexpr DWORD PROFILE_FocusOption = 0x1;
inline constexpr DWORD PROFILE_PadInvertY = 0x2;
// The bow's aim assist is on; the pad vibrates.
inline constexpr DWORD PROFILE_AimAssist = 0x8;
inline constexpr DWORD PROFILE_Vibration = 0x10;
// Bit of the input flags (gameplay flags B, beside the mouse's EPlatformProfileInvertFlags): the
// game pad's horizontal look is inverted.
inline constexpr DWORD PROFILE_PadInvertX = 0x4;

// Bits of HUD flags A: the contextual-action prompts of the navigation and the interaction group.
inline constexpr DWORD PROFILE_ContextualNavigation = 0x1;
inline constexpr DWORD PROFILE_ContextualInteraction = 0x2;

// Bits of the HUD flags (HUD flags B, bits 0-13, all stored in the file): the objective markers,
// the minimap and its rotation, the NPCs' awareness indicators and health bars, the crosshair's
// hit feedback, the notifiers, the light gem, the lock-picking and frame-search widgets, the
// glows and the place names.
inline constexpr DWORD PROFILE_MinimapEnabled = 0x2;
inline constexpr DWORD PROFILE_MinimapRotation = 0x4;
inline constexpr DWORD PROFILE_NpcIndicators = 0x8;
inline constexpr DWORD PROFILE_NpcHealthBars = 0x10;
inline constexpr DWORD PROFILE_CrosshairFeedback = 0x20;
inline constexpr DWORD PROFILE_Gem = 0x100;
inline constexpr DWORD PROFILE_Picklock = 0x200;
inline constexpr DWORD PROFILE_SearchFrame = 0x400;

// Bits of the audio flags: subtitles show; the hero speaks his optional lines (barks, narrative
// lines flagged as optional: the audio hints).
inline constexpr DWORD PROFILE_Subtitles = 0x1;
inline constexpr DWORD PROFILE_HeroVoice = 0x2;
// The HUD's notifications: menu notifications (collection items, documents, map data, jobs) and
// pick-up notifications (which also let focus-point gains show).
inline constexpr DWORD PROFILE_MenuNotifications = 0x40;
inline constexpr DWORD PROFILE_PickUpNotifications = 0x80;
// Interactive objects in reach are highlighted.
inline constexpr DWORD PROFILE_HighlightInteractive = 0x800;
// Pick-ups glint at the hero.
inline constexpr DWORD PROFILE_PickUpGlint = 0x1000;
// The HUD shows the tracked objective's indicators, and the names of the places entered.
inline constexpr DWORD PROFILE_ObjectiveIndicators = 0x1;
inline constexpr DWORD PROFILE_LocationNames = 0x2000;

// Bits of the system flags: the install message was acknowledged; the display gamma was
// calibrated at first start.
inline constexpr DWORD PROFILE_HDDInstallAcknowledged = 0x1;
inline constexpr DWORD PROFILE_GammaCalibrated = 0x2;
// Bit of the group-4 flags: the member-account prompt was answered (cancelled, or an address
// validated): it is not offered at start-up again.
inline constexpr DWORD PROFILE_AccountPromptDone = 0x1;

// The HUD display modes (HUD values 0-3: health bar, focus bar, inventory selection, weapon bar).
enum EPlatformProfileHudMode : INT {
  PROFILEHUD_AlwaysOn = 0,
  PROFILEHUD_Fade = 1,
  PROFILEHUD_Off = 2,
};

// The groups ResetToDefaults knows: 0-4 and 8 here, 5-7 the PC's settings screens.
enum EProfileResetGroup : INT {
  PROFILERESET_System = 0,
  PROFILERESET_Audio = 1,
  PROFILERESET_Gameplay = 2,
  PROFILERESET_Hud = 3,
  PROFILERESET_Group4 = 4,
  PROFILERESET_GameplayHud = 5,
  PROFILERESET_PCController = 6,
  PROFILERESET_PCMouseKeyboard = 7,
  PROFILERESET_All = 8,
};

// The value block: twenty-two 32-bit values (value 0 is the version) and the current save slot.
struct FPlatformProfileSettingsData {
  INT Version = PROFILE_Version;
  // Bits 0 and 1: the contextual-action prompts of the navigation and the interaction group show.
  DWORD HudFlagsA = 0x3;
  // A new profile shows the HUD's notifications, objective indicators and place names, the
  // minimap (turning with the hero), the NPCs' awareness indicators, the light gem and the
  // lock-picking and frame-search widgets.
  DWORD HudFlagsB = PROFILE_MenuNotifications | PROFILE_PickUpNotifications | PROFILE_ObjectiveIndicators |
                    PROFILE_LocationNames | PROFILE_MinimapEnabled | PROFILE_MinimapRotation | PROFILE_NpcIndicators |
                    PROFILE_Gem | PROFILE_Picklock | PROFILE_SearchFrame;
  INT HudValues[4] = {};
  DWORD GameplayFlagsA = PROFILE_FocusOption;
  // Value 8 is the pad's stick sensitivity, a float (0 to 1) stored by its bits.
  INT GameplayValues[3] = {std::bit_cast<INT>(0.5f), 0, 0};
  DWORD GameplayFlagsB = 0;
  FLOAT AudioVolumes[4] = {100.f, 100.f, 100.f, 100.f};
  INT PanningRule = 0;
  DWORD AudioFlags = 0;
  DWORD Group4Flags = 0;
  INT SystemValues[2] = {};
  DWORD SystemFlags = 0;
  BYTE CurrentSaveSlot = 0;

  // The mouse's invert flags (EPlatformProfileInvertFlags).
  BYTE GetInvertFlags() const { return (BYTE)(GameplayFlagsB & (PROFILE_InvertYaw | PROFILE_InvertPitch)); }
  void SetInvertFlags(BYTE _Flags) {
    GameplayFlagsB = (GameplayFlagsB & ~(DWORD)(PROFILE_InvertYaw | PROFILE_InvertPitch)) |
                     (_Flags & (PROFILE_InvertYaw | PROFILE_InvertPitch));
  }
  // Value 4: how the focus gauge shows (0 always, 1 fading out when idle, 2 hidden).
  INT GetFocusDisplay() const { return HudValues[1]; }
  void SetFocusDisplay(INT _Mode) { HudValues[1] = _Mode; }
  // Value 19: the control scheme the player chose (its index in the scheme list).
  INT GetActionMapSchemeIndex() const { return SystemValues[0]; }
  void SetActionMapSchemeIndex(INT _Index) { SystemValues[0] = _Index; }
  FLOAT GetStickSensitivity() const { return std::bit_cast<FLOAT>(GameplayValues[0]); }
  void SetStickSensitivity(FLOAT _Value) { GameplayValues[0] = std::bit_cast<INT>(_Value); }
  // Value 20: the display gamma (-1 to 1), a float stored by its bits.
  FLOAT GetGamma() const { return std::bit_cast<FLOAT>(SystemValues[1]); }
  void SetGamma(FLOAT _Value) { SystemValues[1] = std::bit_cast<INT>(_Value); }
};
static_assert(offsetof(FPlatformProfileSettingsData, CurrentSaveSlot) == 22 * 4, "the block's places are fixed");

// The display gamma of the player's profile (0 without a platform manager); the setter clamps to -1
// to 1 (a value that is no number becomes 0) and tells the listeners, which apply it.
FLOAT GetDisplayGamma();
void SetDisplayGamma(FLOAT _Gamma);
extern TMulticastHook<void(FLOAT)> GOnDisplayGammaChanged;

class UPlatformProfileSettings : public UObject {
  DECLARE_CLASS(UPlatformProfileSettings, UObject, 0, Engine)

public:
  FString mFileName = TEXT("Profile.sav");
  INT mSpaceRequirement = 0;
  NOT_REFLECTED FPlatformProfileSettingsData mData;
  UBroadcastPublisher* mPublisher = nullptr;
  // The manager whose save object stores the profile (the outer when it is one), or a save
  // object of its own (a profile used without a platform manager).
  NOT_REFLECTED UPlatformManager* mManager = nullptr;
  UPlatformSave* mSave = nullptr;
  // What the defaults copy from: the class's defaults unless a test or the configuration gives a
  // block of its own.
  NOT_REFLECTED FPlatformProfileSettingsData mDefaults;

  // The profile's audio values changed (a load): the audio device applies them again.
  static TMulticastHook<void(const FPlatformProfileSettingsData&)> OnAudioSettingsApplied;
  // The port's language code ("INT", "POL", ...); the language of the run unless a test sets it.
  static FString GetGameLanguage();
  static void SetGameLanguageOverride(const TCHAR* _Language);

  // -- Virtual operations -----------------------------------------------------------------------
  virtual UBOOL Init();
  virtual void Exit();
  virtual void ResetToDefaults(INT _Group);
  virtual void ApplySettings() {}

  // -- Operations -------------------------------------------------------------------------------
  FPlatformProfileSettingsData* GetProfileSettingsData() { return &mData; }
  const FPlatformProfileSettingsData& GetDefaults() const { return mDefaults; }
  UBOOL ProfileExists();
  // With a list and its load code (the start-up's load), or neither (this call loads the file).
  // 0: loaded; 1: the defaults were applied.
  INT LoadProfile(FChunkedData* _Chunks = nullptr, const INT* _LoadCode = nullptr);
  // Encodes the profile and starts its save; TRUE when the save was started.
  UBOOL SaveProfile();
  // Encodes and stores it on this thread; TRUE when it was stored.
  UBOOL SaveProfileNow();
  // FALSE when the engine block does not fit, or the compression fails.
  UBOOL EncodeProfile(TArray<BYTE>& _OutEncoded);
  UBOOL DecodeProfile(const BYTE* _Bytes, INT _Size);

  // The plain profile (exposed for tests of its layout): the block and the engine block.
  UBOOL WritePlainProfile(BYTE* _Out, INT _Capacity, INT& _OutSize);
  // Reads what fits; FALSE when a field would pass the end.
  UBOOL ReadPlainProfile(const BYTE* _Bytes, INT _Size);

protected:
  UPlatformManager* GetManager() const;
  UPlatformSave* GetSave() const;
};
