#pragma once
// IGameAudio: the one door through which the game makes sound. Game code calls GameAudio() and
// never touches the mixer. The windowed game installs MixerGameAudio (the sounds made in code,
// played through the engine's mixer under the global volume); headless runs and tests install
// RecordingGameAudio, which keeps what was asked for in order. With nothing installed the calls do
// nothing.
//
// Where each sound is triggered, in the game's terms (call from the component that already reacts
// to the event; every call is cheap and safe at any time, also with no device):
//
//   race controller (GameController)
//     - state change to GameState::Racing (the first touch):      PlayMusic(MusicId::Race)
//     - state change to GameState::RaceFinished:                  StopEngineTone()
//       (the Finish sound comes from the player car's finish trigger, below)
//   player car
//     - every frame while it drives (Prestart excluded):          SetEngineTone({speed, top speed,
//       nitro running, drifting})  with the speed in km/h as the car shows it
//     - finish trigger entered:                                   PlaySound(SoundId::Finish)
//     - coin trigger (also coins drawn in by the magnet):         PlaySound(SoundId::Coin)
//     - zombie hit:                                               PlaySound(SoundId::ZombieHit)
//     - obstacle hit / knocked away:                              PlaySound(SoundId::ObstacleKnock)
//     - collision with a bot car:                                 PlaySound(SoundId::BotCrash)
//     - trampoline trigger:                                       PlaySound(SoundId::Trampoline)
//     - 360-degree turn ramp (when its turn starts):              PlaySound(SoundId::Turn360)
//     - shield, magnet, nitro pickups:                            PlaySound(SoundId::ShieldPickup),
//                                                                 MagnetPickup, NitroPickup
//   results screen
//     - while it is shown:                                        SetDucked(true), false on close
//     - each step of the coin and gem counters:                   PlaySound(SoundId::RewardTick)
//   house-ad overlay
//     - while the ad plays:                                       SetMuted(true), false after
//
// Already wired here: every Button click plays UiClick; loading "Main" or "CarShop" plays the
// garage music (and ends ducking and the engine tone: the race is gone); the settings' sound
// volume is the engine's global volume. Pausing the race (time scale 0) pauses every race sound
// where it is while UI sounds and the music go on.

#include <memory>

#include "game/audio/SoundId.h"

namespace engine {
class Engine;
}

namespace game {

// What the engine tone follows, set every frame while the car drives.
struct EngineTone {
    float speed = 0.0f;       // km/h, >= 0
    float topSpeed = 100.0f;  // km/h, the car's top speed with its upgrades (> 0)
    bool nitro = false;       // nitro is burning: higher, louder, with a roar
    bool drifting = false;    // the tyres slide sideways: tyre hiss
};

class IGameAudio {
public:
    virtual ~IGameAudio() = default;
    // Plays a one-shot sound: a UI sound on the UI bus, any other on the race bus.
    virtual void PlaySound(SoundId id) = 0;
    // Starts the engine tone (with tyre hiss and nitro roar) or updates it.
    virtual void SetEngineTone(const EngineTone& tone) = 0;
    // Fades the engine tone out; the next SetEngineTone starts it again.
    virtual void StopEngineTone() = 0;
    // Cross-fades to a track (None: fades the music out). The same track again keeps playing.
    virtual void PlayMusic(MusicId id) = 0;
    virtual MusicId music() const = 0;
    // Silences everything while set (the house-ad overlay plays).
    virtual void SetMuted(bool muted) = 0;
    // Lowers the music while set (the results screen).
    virtual void SetDucked(bool ducked) = 0;
};

// The current engine's game audio, or a silent one when none is installed.
IGameAudio& GameAudio();

// Puts `audio` into the engine's services (replacing an earlier one) and wires the hooks that
// need no race: button clicks and the music of each scene.
IGameAudio& InstallGameAudio(engine::Engine& engine, std::unique_ptr<IGameAudio> audio);

// The audio the game runs with: MixerGameAudio over the engine's mixer when its IAudio service has
// one, else a RecordingGameAudio.
std::unique_ptr<IGameAudio> MakeGameAudio(engine::Engine& engine);

}  // namespace game
