#include "engine/audio/AudioEngine.h"

#include <SDL.h>         // audio subsystem, driver hint
#include <SDL_mixer.h>   // channels, chunks, music

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/AlsaMessages.h"
#include "engine/audio/LoopStream.h"
#include "engine/base/CloseOnExec.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace zv {

namespace {

/// Mixer output: sample rate in Hz, channels, and buffer length in sample
/// frames (1024 at 44.1 kHz is about 23 ms of latency).
constexpr int kOutputFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kOutputChunkFrames = 1024;
/// Effect channels opened at start; doubled whenever all are busy, up to the maximum.
constexpr int kInitialEffectChannels = 32;
constexpr int kMaxEffectChannels = 256;

int mixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }
float clampVolume(float volume) {
    if (!(volume >= 0.0f)) return 0.0f;  // NaN included
    return std::min(volume, 1.0f);
}

// A streamed loop plays on a channel that loops silence forever; the
// channel's effect writes the stream's samples over it before the volume and
// the mix, so pausing, stopping and volumes work as for any effect.
Uint8 silentSamples[4096];

void fillFromStream(int, void* samples, int bytes, void* stream) {
    static_cast<LoopStream*>(stream)->fill(static_cast<uint8_t*>(samples), static_cast<size_t>(bytes));
}

// The mixer calls this when the channel stops for good (halted, or replaced).
void closeStream(int, void* stream) { delete static_cast<LoopStream*>(stream); }

}  // namespace

struct AudioEngine::State {
    bool opened = false;
    /// Neither a device nor the dummy driver could be opened: calls succeed silently.
    bool unavailable = false;
    std::string driver;
    Mix_Chunk* silence = nullptr;
    /// The mixer's output a streamed loop is decoded for; 0 channels: none can be.
    int streamRate = 0;
    int streamChannels = 0;
    /// Decoded effects by full path; null marks a file that failed to decode.
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    /// The effect id each mixer channel was last given (0: none).
    std::vector<unsigned> channelIds;
    std::unordered_map<unsigned, int> idChannels;
    unsigned lastId = 0;
    Mix_Music* music = nullptr;
    std::string musicPath;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;

    bool tryOpenDevice() {
        routeAlsaMessagesToLog();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(kOutputFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kOutputChunkFrames) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    bool ensureOpen() {
        if (opened) return true;
        if (unavailable) return false;
        if (!tryOpenDevice()) {
            std::string error = SDL_GetError();
            Log::warnOnce("audio-dummy:" + error,
                          "no audio device (" + error + "); using SDL's dummy audio driver, sounds will not be heard");
            // The override beats an SDL_AUDIODRIVER variable that names a driver that
            // failed; it is dropped again so that the next open tries the device first.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            bool dummyOpened = tryOpenDevice();
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            if (!dummyOpened) {
                Log::warning(std::string("even the dummy audio driver failed (") + SDL_GetError() +
                             "); sound is off");
                unavailable = true;
                return false;
            }
        }
        opened = true;
        const char* name = SDL_GetCurrentAudioDriver();
        driver = name ? name : "";
        const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
        if ((Mix_Init(wanted) & wanted) != wanted)
            Log::warnOnce("audio-codecs", std::string("SDL_mixer lacks an MP3 or OGG decoder: ") + Mix_GetError());
        Mix_AllocateChannels(kInitialEffectChannels);
        channelIds.assign(kInitialEffectChannels, 0);
        Uint16 format = 0;
        if (Mix_QuerySpec(&streamRate, &format, &streamChannels) == 0 || format != AUDIO_S16SYS) streamChannels = 0;
        silence = Mix_QuickLoad_RAW(silentSamples, sizeof silentSamples);
        Mix_Volume(-1, mixerVolume(effectsVolume));
        Mix_VolumeMusic(mixerVolume(musicVolume));
        return true;
    }

    /// The decoded effect for `path`, loaded on first use; null when it cannot be decoded.
    Mix_Chunk* chunkFor(const std::string& path, const std::string& file) {
        auto found = chunks.find(path);
        if (found != chunks.end()) return found->second;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), kReadFileMode), 1);
        if (!chunk)
            Log::warnOnce("sound-decode:" + path,
                          "cannot decode sound \"" + file + "\" (" + path + "): " + Mix_GetError());
        chunks.emplace(path, chunk);
        return chunk;
    }

    /// Doubles the effect channels, up to the maximum; false when there are that many.
    bool addChannels() {
        if (static_cast<int>(channelIds.size()) >= kMaxEffectChannels) return false;
        int count = std::min(static_cast<int>(channelIds.size()) * 2, kMaxEffectChannels);
        Mix_AllocateChannels(count);
        channelIds.resize(count, 0);
        // New channels start at full volume.
        Mix_Volume(-1, mixerVolume(effectsVolume));
        return true;
    }

    /// Starts `chunk` on a free channel, adding channels when all are busy; -1 when none is left.
    int startOnFreeChannel(Mix_Chunk* chunk, int loops) {
        int channel = Mix_PlayChannel(-1, chunk, loops);
        if (channel < 0 && addChannels()) channel = Mix_PlayChannel(-1, chunk, loops);
        return channel;
    }

    int freeChannel() {
        for (int tries = 0; tries < 2; ++tries) {
            for (int channel = 0; channel < static_cast<int>(channelIds.size()); ++channel)
                if (!Mix_Playing(channel)) return channel;
            if (!addChannels()) break;
        }
        return -1;
    }

    /// Starts a looping MP3 streamed from `path` as it plays; -1 when it
    /// cannot be (not an MP3 of the mixer's rate, or no channel left).
    int startStreamedLoop(const std::string& path) {
        if (streamChannels == 0 || !silence) return -1;
        std::unique_ptr<LoopStream> stream = LoopStream::open(path, streamRate, streamChannels);
        if (!stream) return -1;
        int channel = freeChannel();
        // Registered before the channel starts, so the mixer never plays its silence alone.
        if (channel < 0 || !Mix_RegisterEffect(channel, &fillFromStream, &closeStream, stream.get())) return -1;
        stream.release();  // the channel's effect owns it now
        if (Mix_PlayChannel(channel, silence, -1) < 0) {
            Mix_UnregisterEffect(channel, &fillFromStream);
            return -1;
        }
        return channel;
    }

    void bind(int channel, unsigned id) {
        if (channel >= static_cast<int>(channelIds.size())) channelIds.resize(channel + 1, 0);
        if (unsigned previous = channelIds[channel]) idChannels.erase(previous);
        channelIds[channel] = id;
        idChannels[id] = channel;
    }

    /// The channel still given to `id`, or -1 (unknown id, or the channel was reused).
    int channelOf(unsigned id) const {
        if (!opened) return -1;
        auto found = idChannels.find(id);
        if (found == idChannels.end()) return -1;
        return channelIds[found->second] == id ? found->second : -1;
    }

    unsigned newId() {
        // 0 means "nothing played" and all bits set is the game's "no effect yet".
        do ++lastId; while (lastId == 0 || lastId == ~0u);
        return lastId;
    }

    void freeMusic() {
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
        }
        music = nullptr;
        musicPath.clear();
    }
};

AudioEngine& AudioEngine::shared() {
    // Never destroyed: the mixer must not be torn down from a static destructor
    // after the host has shut SDL down. `end` closes the device.
    static AudioEngine* instance = new AudioEngine();
    return *instance;
}

AudioEngine::AudioEngine() : state_(std::make_unique<State>()) {}
AudioEngine::~AudioEngine() { end(); }

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    State& s = *state_;
    unsigned id = 0;
    std::string path = FileUtils::shared().fullPath(file);
    if (path.empty()) {
        Log::warnOnce("sound-missing:" + file, "sound file not found: \"" + file + "\"");
    } else if (!s.ensureOpen()) {
        id = s.newId();  // no device at all: the game goes on as if the sound played
    } else if (int streamed = loop ? s.startStreamedLoop(path) : -1; streamed >= 0) {
        id = s.newId();
        s.bind(streamed, id);
    } else if (Mix_Chunk* chunk = s.chunkFor(path, file)) {
        int channel = s.startOnFreeChannel(chunk, loop ? -1 : 0);
        if (channel >= 0) {
            id = s.newId();
            s.bind(channel, id);
        } else {
            Log::warnOnce("sound-channels", "all " + std::to_string(s.channelIds.size()) +
                                                " effect channels are busy; \"" + file + "\" not played");
        }
    }
    trace::emit("sound", {{"op", "playEffect"}, {"file", file}, {"id", id}, {"loop", loop},
                          {"volume", s.effectsVolume}});
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    State& s = *state_;
    int channel = s.channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        s.idChannels.erase(id);
        s.channelIds[channel] = 0;
    }
    trace::emit("sound", {{"op", "stopEffect"}, {"id", id}});
}

void AudioEngine::stopAllEffects() {
    if (state_->opened) Mix_HaltChannel(-1);
    trace::emit("sound", {{"op", "stopAllEffects"}});
}

void AudioEngine::pauseAllEffects() {
    if (state_->opened) Mix_Pause(-1);
    trace::emit("sound", {{"op", "pauseAllEffects"}});
}

void AudioEngine::resumeAllEffects() {
    if (state_->opened) Mix_Resume(-1);
    trace::emit("sound", {{"op", "resumeAllEffects"}});
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    State& s = *state_;
    std::string path = FileUtils::shared().fullPath(file);
    if (path.empty()) {
        // The caller asked for this track instead of the old one: silence, not the old track.
        if (s.opened) Mix_HaltMusic();
        Log::warnOnce("music-missing:" + file, "music file not found: \"" + file + "\"");
    } else if (s.ensureOpen()) {
        if (path != s.musicPath || !s.music) {
            s.freeMusic();
            s.music = Mix_LoadMUS_RW(SDL_RWFromFile(path.c_str(), kReadFileMode), 1);
            if (s.music)
                s.musicPath = path;
            else
                Log::warnOnce("music-decode:" + path,
                              "cannot decode music \"" + file + "\" (" + path + "): " + Mix_GetError());
        }
        if (s.music) {
            Mix_PlayMusic(s.music, loop ? -1 : 0);
            Mix_ResumeMusic();  // a new track starts audible even if the old one was paused
            Mix_VolumeMusic(mixerVolume(s.musicVolume));
        }
    }
    trace::emit("sound", {{"op", "playMusic"}, {"file", file}, {"loop", loop}, {"volume", s.musicVolume}});
}

void AudioEngine::stopBackgroundMusic() {
    if (state_->opened) Mix_HaltMusic();
    trace::emit("sound", {{"op", "stopMusic"}});
}

void AudioEngine::pauseBackgroundMusic() {
    if (state_->opened && Mix_PlayingMusic()) Mix_PauseMusic();
    trace::emit("sound", {{"op", "pauseMusic"}});
}

void AudioEngine::resumeBackgroundMusic() {
    if (state_->opened) Mix_ResumeMusic();
    trace::emit("sound", {{"op", "resumeMusic"}});
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return state_->opened && Mix_PlayingMusic() && !Mix_PausedMusic();
}

bool AudioEngine::isBackgroundMusicPaused() const {
    return state_->opened && Mix_PlayingMusic() && Mix_PausedMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    State& s = *state_;
    s.musicVolume = clampVolume(volume);
    if (s.opened) Mix_VolumeMusic(mixerVolume(s.musicVolume));
    trace::emit("sound", {{"op", "musicVolume"}, {"volume", s.musicVolume}});
}

float AudioEngine::getBackgroundMusicVolume() const { return state_->musicVolume; }

void AudioEngine::setEffectsVolume(float volume) {
    State& s = *state_;
    s.effectsVolume = clampVolume(volume);
    if (s.opened) Mix_Volume(-1, mixerVolume(s.effectsVolume));
    trace::emit("sound", {{"op", "effectsVolume"}, {"volume", s.effectsVolume}});
}

float AudioEngine::getEffectsVolume() const { return state_->effectsVolume; }

bool AudioEngine::isEffectPlaying(unsigned id) const {
    int channel = state_->channelOf(id);
    return channel >= 0 && Mix_Playing(channel) && !Mix_Paused(channel);
}

bool AudioEngine::isEffectPaused(unsigned id) const {
    int channel = state_->channelOf(id);
    return channel >= 0 && Mix_Playing(channel) && Mix_Paused(channel);
}

int AudioEngine::activeEffectCount() const { return state_->opened ? Mix_Playing(-1) : 0; }

std::string AudioEngine::driverName() const { return state_->opened ? state_->driver : std::string(); }

void AudioEngine::end() {
    State& s = *state_;
    if (s.opened) {
        Mix_HaltChannel(-1);
        s.freeMusic();
        for (auto& entry : s.chunks)
            if (entry.second) Mix_FreeChunk(entry.second);
        if (s.silence) Mix_FreeChunk(s.silence);  // its samples are static
        s.silence = nullptr;
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.chunks.clear();
    s.channelIds.clear();
    s.idChannels.clear();
    s.opened = false;
    s.unavailable = false;
    s.driver.clear();
    trace::emit("sound", {{"op", "end"}});
}

}  // namespace zv
