#pragma once

#include <memory>
#include <string>

namespace zv {

/// Sound effects and background music on SDL2_mixer.
///
/// The device opens lazily, on the first call that needs it. When no real
/// audio device can be opened (headless runs, CI) the engine falls back to
/// SDL's "dummy" driver: sounds are mixed and timed as usual, just not heard,
/// so the state queries below behave the same everywhere.
///
/// Effects are decoded once per file (WAV, MP3, OGG) and kept until `end`,
/// except a looping MP3 at the mixer's rate: that one is decoded as it
/// plays, so a long loop starts without a pause.
/// Each `playEffect` gets a new id; ids are never reused within a process, so
/// a stale id (finished, stopped, or from before `end`) is harmless. Music is
/// streamed from its file.
///
/// Files are asset names resolved by `FileUtils::fullPath`. A missing or
/// undecodable file plays nothing and is warned about once, naming the file.
///
/// Every call emits one trace event of type "sound" with these fields:
///   op "playEffect": file, id (0 when nothing plays), loop, volume (effects)
///   op "stopEffect": id
///   op "stopAllEffects", "pauseAllEffects", "resumeAllEffects": no fields
///   op "playMusic": file, loop, volume (music)
///   op "stopMusic", "pauseMusic", "resumeMusic": no fields
///   op "musicVolume", "effectsVolume": volume (after clamping to 0..1)
///   op "end": no fields
/// Only the render thread calls this class.
class AudioEngine {
public:
    /// The process-wide engine.
    static AudioEngine& shared();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// Starts an effect, once or looping until stopped; returns its id, or 0
    /// when the file is missing or cannot be decoded.
    unsigned playEffect(const std::string& file, bool loop = false);
    /// Stops the effect `id` if it still plays (or is paused); any other id does nothing.
    void stopEffect(unsigned id);
    /// Stops every effect, paused ones included.
    void stopAllEffects();
    /// Pauses every effect that plays now; effects started later play normally.
    void pauseAllEffects();
    /// Resumes every paused effect.
    void resumeAllEffects();

    /// Replaces the background music with `file`, looping by default.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    /// Stops the music; `resumeBackgroundMusic` does not restart it.
    void stopBackgroundMusic();
    /// Pauses the music where it is.
    void pauseBackgroundMusic();
    /// Continues paused music from where it paused; nothing if it was stopped.
    void resumeBackgroundMusic();
    /// True while music is audible: started, not finished, not stopped, not paused.
    bool isBackgroundMusicPlaying() const;
    /// True while music is paused.
    bool isBackgroundMusicPaused() const;

    /// Music volume, 0 (silent) .. 1 (full); values outside are clamped.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;
    /// Volume of every effect, 0 .. 1; values outside are clamped.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;

    /// True while the effect `id` is audible: started, not finished, not stopped, not paused.
    bool isEffectPlaying(unsigned id) const;
    /// True while the effect `id` is paused.
    bool isEffectPaused(unsigned id) const;
    /// Number of effects audible or paused now.
    int activeEffectCount() const;
    /// Name of the SDL audio driver in use ("dummy" when no device worked), or "" before the device opened.
    std::string driverName() const;

    /// Stops everything, frees the decoded sounds and closes the device. The
    /// next call opens it again; volumes and the id counter are kept.
    void end();

private:
    AudioEngine();
    ~AudioEngine();

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zv
