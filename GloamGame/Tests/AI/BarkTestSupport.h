// Bark lines a voice can say in a test: a running audio device, a database with the lines'
// records, their sound events (with their lengths) and the localised names of those events, all
// gone with the fixture.
#pragma once

#include "GloamBarkManager.h"
#include "SoundTestSupport.h"
#include "UnLocalize.h"
#include "UnMap.h"

class FTestBarkLines : public FLocalizedTextSource {
public:
  static constexpr const TCHAR* Package = TEXT("TestBarkLines");

  // The database and the event names; Start adds the audio device the lines play on.
  FTestBarkLines();
  ~FTestBarkLines() override;
  FTestBarkLines(const FTestBarkLines&) = delete;
  FTestBarkLines& operator=(const FTestBarkLines&) = delete;
  // False when the audio device does not start.
  bool Start() { return Audio.Start(); }

  // A record under the key (group "Test", the line number, the level and weight) whose event lasts
  // _Seconds (0: until stopped). The line as the voice would choose it.
  FGloamBarkLine AddLine(INT _Key, INT _LineNumber, FLOAT _Seconds, INT _Level = 1, INT _Weight = 1);
  // The voice says its lines from the fixture's database.
  void GiveTo(UGloamBarkVoice* _Voice) const;
  // One frame of audio: durations are told, ended lines end.
  static void Render(FLOAT _Seconds);

  UGloamBarkAssetDB* Database = nullptr;
  FTestAudioDevice Audio;

  UBOOL FindLocalizedText(const TCHAR* _Package, const TCHAR* _Section, const TCHAR* _Key,
                          FString& _OutText) const override;

private:
  TMap<FString, FString> EventNames;
};
