/*
 * Plays WAV clips and a synthesised engine drone through an SDL audio device. Opening loads the
 * clips as mono float samples and then starts the device, whose callback mixes the active voices
 * on SDL's audio thread. Game calls add, remove or adjust voices under one mutex shared with the
 * mixer. Plays and stops are also recorded through the null backend.
 */
#include "engine/audio/sdl/sdl_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"

namespace engine {

namespace {
constexpr int kRate = 44100;

// Standard error sent to /dev/null while it lives.
class QuietStderr {
 public:
  QuietStderr() {
    // Flush before switching the descriptor, so text already buffered still reaches the real
    // standard error; the destructor flushes again so that text written meanwhile goes to
    // /dev/null.
    std::fflush(stderr);
    saved_ = dup(2);
    int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }

 private:
  int saved_ = -1;
};

// One sounding clip. The source pointer serves as an identity to compare, and pos is the next
// sample to read.
struct Voice {
  const std::vector<float>* clip = nullptr;
  const AudioSource* source = nullptr;
  size_t pos = 0;
  float volume = 1;
  bool loop = false;
  bool music = false;  // the music volume applies on top
};
}  // namespace

struct SdlAudioBackend::Impl {
  SDL_AudioDeviceID device = 0;
  std::unordered_map<std::string, std::vector<float>> clips;  // mono, kRate
  std::set<std::string> missing_reported;
  std::mutex lock;  // guards what the mixing thread reads
  std::vector<Voice> voices;
  float master = 1;
  float music = 1;  // the music setting, heard on music voices
  float engine_pitch = 0, engine_volume = 0;
  double engine_phase = 0;
  float engine_level = 0;  // smoothed volume, so the drone never clicks

  static void callback(void* self, Uint8* stream, int len) {
    // SDL gives the length in bytes. A stereo frame is two floats, 8 bytes, so 8192 bytes are 1024
    // frames.
    static_cast<Impl*>(self)->mix(reinterpret_cast<float*>(stream),
                                  len / static_cast<int>(sizeof(float) * 2));
  }

  void mix(float* out, int frames) {
    std::lock_guard<std::mutex> g(lock);
    for (int i = 0; i < frames * 2; ++i) out[i] = 0;
    for (auto it = voices.begin(); it != voices.end();) {
      Voice& v = *it;
      const std::vector<float>& c = *v.clip;
      // An empty clip is done at once; without this a looping one would read past its end after
      // the rewind.
      bool done = c.empty();
      for (int i = 0; i < frames && !done; ++i) {
        if (v.pos >= c.size()) {
          if (!v.loop) {
            done = true;
            break;
          }
          v.pos = 0;
        }
        float s = c[v.pos++] * (v.music ? v.volume * music : v.volume);
        out[2 * i] += s;
        out[2 * i + 1] += s;
      }
      // A one-shot voice leaves when a read is attempted past its end. With 1024-frame buffers, a
      // 1500-sample clip plays 1024 samples, then 476, and is erased in that second call.
      it = done ? voices.erase(it) : it + 1;
    }
    // The engine: a saw and a square an octave down, gently smoothed.
    for (int i = 0; i < frames; ++i) {
      float target = engine_pitch > 0 ? engine_volume : 0;
      // Moves 0.05% of the way to the target per sample, a time constant of about 2000 samples or
      // 45 ms. Setting the pitch to 0 therefore fades the volume.
      engine_level += (target - engine_level) * 0.0005f;
      if (engine_level < 1e-4f) continue;
      engine_phase += engine_pitch / kRate;
      // The phase spans two saw cycles. The saw uses its fractional part, while the square flips
      // once per cycle and so repeats at half the pitch.
      if (engine_phase >= 2.0) engine_phase -= 2.0;
      double p = engine_phase - std::floor(engine_phase);
      float saw = static_cast<float>(2 * p - 1);
      float sq = engine_phase < 1.0 ? 0.5f : -0.5f;
      float s = (0.5f * saw + 0.5f * sq) * 0.25f * engine_level;
      out[2 * i] += s;
      out[2 * i + 1] += s;
    }
    for (int i = 0; i < frames * 2; ++i) {
      // Master applies to the whole sum, drone included, and the result is clamped because
      // overlapping voices can exceed the -1..1 range.
      float s = out[i] * master;
      out[i] = s > 1 ? 1 : (s < -1 ? -1 : s);
    }
  }

  bool load(const std::filesystem::path& file) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &buf, &len)) return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, kRate) <
        0) {
      SDL_FreeWAV(buf);
      return false;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size, len times
    // len_mult, not just the input.
    std::vector<Uint8> work(static_cast<size_t>(len) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::copy(buf, buf + len, work.begin());
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return false;
    // After a conversion the valid byte count is len_cvt; when none was needed the input is
    // already mono float at kRate.
    size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
    std::vector<float> samples(bytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    // Clips are keyed by file name without extension: coin.wav is played as "coin".
    clips[file.stem().string()] = std::move(samples);
    return true;
  }
};

SdlAudioBackend::SdlAudioBackend() : impl_(std::make_unique<Impl>()) {}

SdlAudioBackend::~SdlAudioBackend() {
  // Closing the device ends the callbacks before impl_, which they use through a raw pointer, is
  // destroyed.
  if (impl_->device) SDL_CloseAudioDevice(impl_->device);
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(const std::string& clip_dir,
                                                       std::string& error) {
  int init = 0;
  {
    QuietStderr quiet;
    init = SDL_WasInit(SDL_INIT_AUDIO) ? 0 : SDL_InitSubSystem(SDL_INIT_AUDIO);
  }
  if (init != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
  Impl& m = *b->impl_;
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Impl::callback;
  want.userdata = &m;
  {
    // The sound libraries under SDL print their own lines when there is no card; the one line
    // that says so is ours.
    QuietStderr quiet;
    // The final 0 allows no format changes, so SDL converts if the hardware differs and the mixer
    // can rely on stereo floats at kRate.
    m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (!m.device) {
    error = std::string("no audio device: ") + SDL_GetError();
    return nullptr;
  }
  std::error_code ec;
  int bad = 0;
  if (std::filesystem::is_directory(clip_dir, ec)) {
    for (const auto& e : std::filesystem::directory_iterator(clip_dir, ec))
      if (e.path().extension() == ".wav" && !m.load(e.path())) {
        std::cerr << "stuntdrive: the sound clip '" << e.path().string()
                  << "' cannot be read: " << SDL_GetError() << "\n";
        ++bad;
      }
  } else {
    std::cerr << "stuntdrive: no sound clips at '" << clip_dir << "'; sounds play as silence\n";
  }
  (void)bad;
  // The device opens paused. Starting it after loading means the clip map no longer changes once
  // the mixer holds pointers into it.
  SDL_PauseAudioDevice(m.device, 0);
  return b;
}

void SdlAudioBackend::play(const AudioSource& source, const PlayRecord& what) {
  NullAudioBackend::play(source, what);
  Impl& m = *impl_;
  auto it = m.clips.find(what.clip);
  std::lock_guard<std::mutex> g(m.lock);
  // A source has at most one voice, so its old one goes first, even when the new clip turns out to
  // be missing.
  for (auto v = m.voices.begin(); v != m.voices.end();)
    v = v->source == &source ? m.voices.erase(v) : v + 1;
  if (it == m.clips.end()) {
    // The insert succeeds the first time a name is seen, which limits the message to once per
    // clip.
    if (m.missing_reported.insert(what.clip).second)
      std::cerr << "stuntdrive: no sound clip '" << what.clip << "'; it plays as silence\n";
    return;
  }
  // Passes the source's own volume rather than what.heard, since the mixer applies music and
  // master itself; later changes to either thus reach voices already playing.
  m.voices.push_back({&it->second, &source, 0, what.volume, what.loop, what.music});
}

void SdlAudioBackend::stop(const AudioSource& source) {
  NullAudioBackend::stop(source);
  Impl& m = *impl_;
  std::lock_guard<std::mutex> g(m.lock);
  for (auto v = m.voices.begin(); v != m.voices.end();)
    v = v->source == &source ? m.voices.erase(v) : v + 1;
}

void SdlAudioBackend::set_master_volume(float v) {
  std::lock_guard<std::mutex> g(impl_->lock);
  impl_->master = std::isnan(v) ? impl_->master : clamp01(v);
}

void SdlAudioBackend::set_music_volume(float v) {
  std::lock_guard<std::mutex> g(impl_->lock);
  impl_->music = std::isnan(v) ? impl_->music : clamp01(v);
}

void SdlAudioBackend::set_engine(float pitch_hz, float volume) {
  std::lock_guard<std::mutex> g(impl_->lock);
  // The cap keeps the phase step far below 2, so the mixer's single subtraction is enough to wrap
  // it.
  impl_->engine_pitch = std::isfinite(pitch_hz) && pitch_hz > 0 ? std::min(pitch_hz, 2000.0f) : 0;
  impl_->engine_volume = std::isfinite(volume) ? clamp01(volume) : 0;
}

// The predicate runs with the mutex held, so it must not call back into this backend: the mutex is
// not recursive. It also delays the mixer while it runs.
void SdlAudioBackend::prune(const std::function<bool(const AudioSource*)>& playing) {
  std::lock_guard<std::mutex> g(impl_->lock);
  auto& v = impl_->voices;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Voice& x) { return !playing(x.source); }),
          v.end());
}

int SdlAudioBackend::voices() const {
  std::lock_guard<std::mutex> g(impl_->lock);
  return static_cast<int>(impl_->voices.size());
}

int SdlAudioBackend::clips_loaded() const { return static_cast<int>(impl_->clips.size()); }

}  // namespace engine
