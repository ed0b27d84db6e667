// The one-shot sounds of the race and the UI, each a short recipe of oscillators, noise and
// envelopes. Every clip ends normalised to a peak of 0.9; MixerGameAudio sets their loudness.

#include <cmath>

#include "engine/audio/Synth.h"
#include "game/audio/SoundBank.h"

namespace game::recipes {

namespace {

using namespace engine::audio::synth;
using Clip = std::shared_ptr<engine::audio::AudioClip>;

Clip Finish(Clip c) {
    FadeEdges(*c, 0.002f);
    Normalize(*c, 0.9f);
    return c;
}

// Two bright square notes, the second a fourth higher: the arcade coin.
Clip Coin(int rate) {
    Oscillator a(Wave::Pulse25), b(Wave::Square);
    OnePole lp;
    return Finish(Render(0.32f, rate, [&](float t, int) {
        const float first = t < 0.07f ? a.Next(NoteHz(83), rate) * AttackDecay(t, 0.002f, 0.05f) : 0.0f;
        const float u = t - 0.07f;
        const float second = u >= 0.0f ? b.Next(NoteHz(88), rate) * AttackDecay(u, 0.002f, 0.09f) : 0.0f;
        return lp.LowPass(0.6f * first + 0.6f * second, 7000.0f, rate);
    }));
}

// A soft body thump (a falling sine), a wet splat (band-passed noise) and a short groan.
Clip ZombieHit(int rate) {
    Noise noise(11);
    Svf splat;
    Oscillator thump(Wave::Sine), groan(Wave::Saw), wobble(Wave::Sine);
    OnePole groanLp;
    return Finish(Render(0.45f, rate, [&](float t, int) {
        const float body =
            thump.Next(95.0f * std::exp(-t * 9.0f) + 40.0f, rate) * AttackDecay(t, 0.002f, 0.07f);
        const float wet = splat.Process(noise.Next(), 900.0f - 500.0f * t, 2.5f, rate).band * Decay(t, 0.06f);
        const float g = groanLp.LowPass(groan.Next(150.0f - 60.0f * t + 6.0f * wobble.Next(9.0f, rate), rate),
                                        700.0f, rate) *
                        AttackRelease(t, 0.04f, 0.2f, 0.42f);
        return 1.1f * body + 1.6f * wet + 0.35f * g;
    }));
}

// A hollow knock (two damped partials of a plastic barrier) with a click on impact.
Clip ObstacleKnock(int rate) {
    Noise noise(23);
    OnePole clickHp;
    Oscillator low(Wave::Sine), high(Wave::Sine), rattle(Wave::Triangle);
    return Finish(Render(0.3f, rate, [&](float t, int) {
        const float click = clickHp.HighPass(noise.Next(), 2500.0f, rate) * Decay(t, 0.006f);
        const float body =
            low.Next(170.0f, rate) * Decay(t, 0.06f) + 0.6f * high.Next(440.0f, rate) * Decay(t, 0.03f);
        const float r = rattle.Next(610.0f, rate) * Decay(t - 0.05f, 0.03f) * (t > 0.05f ? 0.25f : 0.0f);
        return 0.7f * click + body + r;
    }));
}

// Metal on metal: a crunch of noise sweeping down, a low thump and ringing inharmonic partials.
Clip BotCrash(int rate) {
    Noise noise(37);
    Svf crunch;
    Oscillator thump(Wave::Sine), p1(Wave::Sine), p2(Wave::Sine), p3(Wave::Sine);
    return Finish(Render(0.7f, rate, [&](float t, int) {
        const float c =
            crunch.Process(noise.Next(), 3000.0f * std::exp(-t * 5.0f) + 300.0f, 1.2f, rate).band *
            AttackDecay(t, 0.001f, 0.09f);
        const float th = thump.Next(70.0f * std::exp(-t * 6.0f) + 35.0f, rate) * Decay(t, 0.09f);
        const float ring =
            (p1.Next(523.0f, rate) * 0.5f + p2.Next(1307.0f, rate) * 0.35f + p3.Next(2213.0f, rate) * 0.25f) *
            Decay(t, 0.18f);
        return Saturate(1.8f * c + 1.2f * th + 0.45f * ring);
    }));
}

// A spring's boing: a sine that leaps up with a fast vibrato that slows down.
Clip Trampoline(int rate) {
    Oscillator tone(Wave::Sine), over(Wave::Triangle), vib(Wave::Sine);
    return Finish(Render(0.55f, rate, [&](float t, int) {
        const float rise = 180.0f + 420.0f * (1.0f - std::exp(-t * 14.0f));
        const float hz = rise * (1.0f + 0.06f * vib.Next(22.0f - 20.0f * t, rate));
        const float env = AttackDecay(t, 0.004f, 0.16f);
        return (tone.Next(hz, rate) + 0.25f * over.Next(hz * 2.0f, rate)) * env;
    }));
}

// A whoosh that rises and falls, under a quick major arpeggio.
Clip Turn360(int rate) {
    Noise noise(41);
    Svf sweep;
    Oscillator arp(Wave::Triangle);
    const float notes[] = {72, 76, 79, 84};
    return Finish(Render(0.7f, rate, [&](float t, int) {
        const float cutoff = 400.0f + 2600.0f * std::sin(PI * std::min(t / 0.65f, 1.0f));
        const float whoosh =
            sweep.Process(noise.Next(), cutoff, 2.0f, rate).band * AttackRelease(t, 0.15f, 0.3f, 0.65f);
        const int step = std::min(3, int(t / 0.07f));
        const float u = t - 0.07f * float(step);
        const float a = arp.Next(NoteHz(notes[step]), rate) * Decay(u, step == 3 ? 0.15f : 0.05f);
        return 1.3f * whoosh + 0.5f * a;
    }));
}

// A shimmering chord that opens up: detuned saws under a rising filter, with a tremolo.
Clip ShieldPickup(int rate) {
    Oscillator s1(Wave::Saw), s2(Wave::Saw), s3(Wave::Saw), trem(Wave::Sine);
    Svf filter;
    return Finish(Render(0.75f, rate, [&](float t, int) {
        const float x = s1.Next(NoteHz(67), rate) + s2.Next(NoteHz(71) * 1.004f, rate) +
                        s3.Next(NoteHz(74) * 0.996f, rate);
        const float y = filter.Process(x, 500.0f + 5000.0f * std::min(t / 0.3f, 1.0f), 3.0f, rate).low;
        return y * AttackRelease(t, 0.03f, 0.4f, 0.74f) * (0.8f + 0.2f * trem.Next(14.0f, rate));
    }));
}

// An electric pull: a buzzing square, frequency-modulated, sliding up.
Clip MagnetPickup(int rate) {
    Oscillator carrier(Wave::Square), mod(Wave::Sine);
    OnePole lp;
    return Finish(Render(0.55f, rate, [&](float t, int) {
        const float base = 220.0f + 330.0f * t;
        const float hz = base * (1.0f + 0.35f * mod.Next(base * 0.5f, rate));
        return lp.LowPass(carrier.Next(hz, rate), 2500.0f, rate) * AttackRelease(t, 0.01f, 0.25f, 0.54f);
    }));
}

// A burst of air: noise through a band-pass rising fast, over a low rumble.
Clip NitroPickup(int rate) {
    Noise noise(53);
    Svf band, rumbleLp;
    return Finish(Render(0.6f, rate, [&](float t, int) {
        const float n = noise.Next();
        const float air = band.Process(n, 300.0f + 4000.0f * std::min(t / 0.35f, 1.0f), 1.8f, rate).band;
        const float rumble = rumbleLp.Process(n, 120.0f, 1.0f, rate).low;
        return (1.2f * air + 2.0f * rumble) * AttackRelease(t, 0.02f, 0.3f, 0.6f);
    }));
}

// A short brass fanfare: a rising arpeggio and a held major chord.
Clip FinishFanfare(int rate) {
    struct Note {
        float start, length, midi;
    };
    const Note notes[] = {{0.0f, 0.14f, 72},  {0.14f, 0.14f, 76}, {0.28f, 0.14f, 79}, {0.42f, 0.95f, 84},
                          {0.42f, 0.95f, 76}, {0.42f, 0.95f, 79}, {0.42f, 0.95f, 60}};
    Oscillator osc[7] = {Oscillator(Wave::Saw),     Oscillator(Wave::Saw), Oscillator(Wave::Saw),
                         Oscillator(Wave::Saw),     Oscillator(Wave::Saw), Oscillator(Wave::Saw),
                         Oscillator(Wave::Triangle)};
    Svf filter[7];
    Oscillator vib(Wave::Sine);
    return Finish(Render(1.45f, rate, [&](float t, int) {
        const float v =
            1.0f + 0.004f * vib.Next(5.5f, rate) * std::min(1.0f, std::max(0.0f, t - 0.6f) * 3.0f);
        float y = 0.0f;
        for (int k = 0; k < 7; ++k) {
            const float u = t - notes[k].start;
            if (u < 0.0f || u > notes[k].length) continue;
            const float env = AttackRelease(u, 0.015f, 0.12f, notes[k].length);
            // The brass opens on each attack and mellows as the note holds.
            const float cutoff = 900.0f + 3000.0f * Decay(u, 0.12f) + 800.0f * env;
            y +=
                filter[k].Process(osc[k].Next(NoteHz(notes[k].midi) * v, rate), cutoff, 1.2f, rate).low * env;
        }
        return Saturate(0.6f * y);
    }));
}

// A crisp tap: a high sine blip on a click of noise.
Clip UiClick(int rate) {
    Noise noise(61);
    OnePole hp;
    Oscillator tone(Wave::Sine);
    return Finish(Render(0.05f, rate, [&](float t, int) {
        return 0.6f * hp.HighPass(noise.Next(), 3000.0f, rate) * Decay(t, 0.002f) +
               tone.Next(1650.0f, rate) * AttackDecay(t, 0.0005f, 0.008f);
    }));
}

// A tiny bright blip, made to repeat quickly while a reward counts up.
Clip RewardTick(int rate) {
    Oscillator tone(Wave::Triangle), over(Wave::Sine);
    return Finish(Render(0.06f, rate, [&](float t, int) {
        return (tone.Next(NoteHz(91), rate) + 0.4f * over.Next(NoteHz(103), rate)) *
               AttackDecay(t, 0.001f, 0.012f);
    }));
}

}  // namespace

Clip Sound(SoundId id, int rate) {
    switch (id) {
        case SoundId::Coin:
            return Coin(rate);
        case SoundId::ZombieHit:
            return ZombieHit(rate);
        case SoundId::ObstacleKnock:
            return ObstacleKnock(rate);
        case SoundId::BotCrash:
            return BotCrash(rate);
        case SoundId::Trampoline:
            return Trampoline(rate);
        case SoundId::Turn360:
            return Turn360(rate);
        case SoundId::ShieldPickup:
            return ShieldPickup(rate);
        case SoundId::MagnetPickup:
            return MagnetPickup(rate);
        case SoundId::NitroPickup:
            return NitroPickup(rate);
        case SoundId::Finish:
            return FinishFanfare(rate);
        case SoundId::UiClick:
            return UiClick(rate);
        case SoundId::RewardTick:
            return RewardTick(rate);
    }
    return UiClick(rate);
}

}  // namespace game::recipes
