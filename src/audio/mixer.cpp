/*
 * Owns one OpenAL device and context per Mixer, with every voice's source and buffers in
 * Impl::voices under one mutex. play() uploads a whole Pcm into a single buffer. stream() gives a
 * SchlDecoder four buffers, which pumpLocked unqueues, refills and requeues as the source consumes
 * them; the same pass removes voices whose sources have stopped. Public calls that touch sources
 * hold the mutex and bind the mixer's context to their thread through ThreadContext, so two mixers
 * can coexist. A device mixer pumps on a jthread every 10 ms; a loopback mixer pumps only inside
 * render().
 */
#include "audio/mixer.hpp"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "core/format.hpp"
#include "core/log.hpp"

namespace vd26::audio {

namespace {

// Frames per stream buffer: a stereo buffer holds 16384 samples, or 32768 bytes.
constexpr size_t kStreamFrames = 8192;
// Buffers cycled by each stream voice; four of 8192 frames queue about 0.74 s at 44100 Hz.
constexpr int kStreamBuffers = 4;
// Most frames per alcRenderSamplesSOFT call; render() pumps between chunks, so streams get
// refilled at least every 1024 frames.
constexpr size_t kRenderChunk = 1024;

// Only 16-bit mono and stereo are mapped; any other channel count throws, which stream() uses to
// reject a stream before creating OpenAL objects.
ALenum alFormat(unsigned channels)
{
    if (channels == 1)
        return AL_FORMAT_MONO16;
    if (channels == 2)
        return AL_FORMAT_STEREO16;
    throw std::runtime_error(format("{} channels unsupported", channels));
}

// alGetError also clears the stored error, so an error left by an earlier call throws here under
// this name.
void check(const char* what)
{
    const ALenum e = alGetError();
    if (e != AL_NO_ERROR)
        throw std::runtime_error(format("OpenAL {} failed (0x{:x})", what, static_cast<unsigned>(e)));
}

// OpenAL rejects these with AL_INVALID_VALUE, which the next play() would
// report as its own failure.
float safeGain(float gain) { return std::isfinite(gain) && gain > 0.0f ? gain : 0.0f; }

// Makes this mixer's context the calling thread's for one scope: two mixers
// may live at once (the shell's and a match's), and a process-wide current
// context would send one mixer's calls to the other's objects.
class ThreadContext {
public:
    // Saves the thread's current binding, which may be null, so the destructor can put it back for
    // nested scopes or another mixer's.
    explicit ThreadContext(ALCcontext* context) : previous_(alcGetThreadContext())
    {
        if (previous_ != context)
            alcSetThreadContext(context);
    }
    ~ThreadContext()
    {
        if (alcGetThreadContext() != previous_)
            alcSetThreadContext(previous_);
    }
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;

private:
    ALCcontext* previous_;
};

// When a signal interrupts, sleeping resumes with the time left, so an interrupted pump pause
// still lasts 10 ms.
void sleep10ms()
{
    timespec want{0, 10'000'000}, rest{};
    while (nanosleep(&want, &rest) != 0 && errno == EINTR)
        want = rest;
}

} // namespace

struct Mixer::Impl {
    struct Voice {
        unsigned id = 0;
        ALuint source = 0;
        std::vector<ALuint> buffers;
        // Keeps the encoded file alive for as long as the decoder reads from a span over it.
        std::shared_ptr<const std::vector<uint8_t>> bytes;
        std::unique_ptr<formats::SchlDecoder> decoder;
        // Decoded interleaved samples not yet queued; anything decoded past one buffer's worth
        // waits here for the next refill.
        std::vector<int16_t> pending;
        unsigned rate = 0, channels = 0;
        bool loop = false, ended = false;
        bool samplesSinceRewind = false;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // A loopback mixer has no pump thread, counts as always connected, and is the only kind
    // render() accepts.
    bool loopback = false;
    mutable std::mutex mutex;
    std::vector<std::unique_ptr<Voice>> voices;
    unsigned nextId = 1;
    MixerStats stats;
    bool lossReported = false;
    std::jthread pump;

    // The buffer binding is cleared before the buffers are deleted, since OpenAL will not delete a
    // buffer still attached to a source.
    static void release(Voice& v)
    {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        alDeleteBuffers(static_cast<ALsizei>(v.buffers.size()), v.buffers.data());
    }

    // Fills one stream buffer from the decoder and queues it; a buffer that
    // gets no samples stays unqueued. Decoder errors pass to the caller.
    void refill(Voice& v, ALuint buffer)
    {
        // Samples wanted per buffer, interleaved: 2 * 8192 = 16384 for stereo.
        const size_t want = v.channels * kStreamFrames;
        // Decodes block by block until a full buffer is pending or the stream has ended; next()
        // returning false is taken as the end of the data.
        while (v.pending.size() < want && !v.ended) {
            const size_t before = v.pending.size();
            if (v.decoder->next(v.pending)) {
                v.samplesSinceRewind |= v.pending.size() != before;
                continue;
            }
            // A looping stream that gave nothing since its last rewind would
            // rewind for ever: it ends instead.
            if (v.loop && v.samplesSinceRewind) {
                v.decoder->rewind();
                v.samplesSinceRewind = false;
            } else {
                v.ended = true;
            }
        }
        // The last buffer may be short: 5000 samples left in a stereo stream make a 2500-frame
        // buffer.
        const size_t n = std::min(v.pending.size(), want);
        if (n == 0)
            return;
        alBufferData(buffer, alFormat(v.channels), v.pending.data(), static_cast<ALsizei>(n * 2),
                     static_cast<ALsizei>(v.rate));
        alSourceQueueBuffers(v.source, 1, &buffer);
        // Removes only the samples just queued, keeping any surplus for the next buffer.
        v.pending.erase(v.pending.begin(), v.pending.begin() + static_cast<ptrdiff_t>(n));
    }

    bool deviceConnected()
    {
        // Starts at 1, so when the device leaves the value unwritten it counts as connected.
        ALCint connected = 1;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        return connected != 0;
    }

    // One pass over all voices, with the mutex held and the context bound by the caller: feeds
    // streams, restarts those that ran dry, and removes finished voices.
    void pumpLocked()
    {
        ++stats.passes;
        const bool connected = loopback || deviceConnected();
        if (!connected && !lossReported) {
            // The device stopped every source; refilling and restarting them
            // would decode the streams as fast as the CPU allows, for nothing.
            lossReported = true;
            stats.deviceLost = true;
            log::warn("audio: output device lost; voices end as they stop");
        }
        // Indexed so that erasing a voice leaves i on the one that moved into its place.
        for (size_t i = 0; i < voices.size();) {
            Voice& v = *voices[i];
            ALint queued = 0;
            // Streams are fed only while the device is connected; after a loss only their queue
            // count is read, below.
            if (v.decoder && connected) {
                ALint processed = 0;
                alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
                try {
                    // Each processed buffer is unqueued and refilled; a refill with no samples
                    // leaves it unqueued, so the queue shrinks as a stream ends.
                    for (ALint p = 0; p < processed; ++p) {
                        ALuint buffer = 0;
                        alSourceUnqueueBuffers(v.source, 1, &buffer);
                        refill(v, buffer);
                        ++stats.refills;
                    }
                } catch (const std::exception& e) {
                    // A damaged block ends this voice only: what is queued
                    // plays out, nothing more is decoded.
                    log::warn("audio: stream voice {} ended: {}", v.id, e.what());
                    v.ended = true;
                    v.pending.clear();
                    ++stats.endedByError;
                }
                alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
                ALint state = 0;
                alGetSourcei(v.source, AL_SOURCE_STATE, &state);
                // A source that played out its queue before this pass is stopped; buffers queued
                // again now mean it must be restarted.
                if (state != AL_PLAYING && state != AL_PAUSED && queued > 0) {
                    alSourcePlay(v.source);
                    ++stats.dryRestarts;
                }
            } else if (v.decoder) {
                alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
            }
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // play() voices keep queued at 0, so they go as soon as their source stops; a stream
            // goes once stopped with nothing queued, and any stopped voice goes after a device
            // loss.
            if (state == AL_STOPPED && (queued == 0 || !connected)) {
                release(v);
                voices.erase(voices.begin() + static_cast<ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
        // The pump's own errors are its own: left in the context they would
        // surface as the next play() failing.
        const ALenum e = alGetError();
        if (e != AL_NO_ERROR)
            log::warn("audio: OpenAL error 0x{:x} in the pump", static_cast<unsigned>(e));
    }

    void pumpPass()
    {
        std::lock_guard lock(mutex);
        ThreadContext own(context);
        try {
            pumpLocked();
        } catch (const std::exception& e) {
            log::warn("audio: pump pass failed: {}", e.what());
        }
    }

    // out is interleaved stereo, so frames are half its length; an odd last sample stays
    // unwritten.
    void renderLocked(std::span<int16_t> out)
    {
        size_t frames = out.size() / 2;
        int16_t* at = out.data();
        while (frames > 0) {
            const size_t n = std::min(frames, kRenderChunk);
            alcRenderSamplesSOFT(device, at, static_cast<ALCsizei>(n));
            at += 2 * n;
            frames -= n;
        }
    }

    // Opens an output device (null: the default one) and begins; throws.
    void openOutput(const char* name);
    // With the device open and the context made: makes it current and, on
    // an output device, starts the pump. Throws, leaving nothing open.
    void begin();

    Voice* find(unsigned id)
    {
        for (auto& v : voices)
            if (v->id == id)
                return v.get();
        return nullptr;
    }

    // Registers a voice whose source is started, or deletes its OpenAL
    // objects and throws: a failed start leaves nothing behind but its id.
    unsigned start(std::unique_ptr<Voice> v, const char* what)
    {
        // alGetError after release clears what the failed start left, so the next call does not
        // fail on it.
        try {
            alSourcePlay(v->source);
            check(what);
        } catch (...) {
            release(*v);
            alGetError();
            throw;
        }
        voices.push_back(std::move(v));
        return voices.back()->id;
    }
};

// The loopback attribute list fixes stereo 16-bit output at the given rate; a null context is left
// for begin(), which closes the device.
Mixer::Mixer(std::optional<unsigned> loopbackRate) : impl_(std::make_unique<Impl>())
{
    Impl& m = *impl_;
    m.loopback = loopbackRate.has_value();
    if (m.loopback) {
        m.device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (!m.device)
            throw std::runtime_error("OpenAL loopback device unavailable");
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                ALC_FREQUENCY, static_cast<ALCint>(*loopbackRate), 0};
        m.context = alcCreateContext(m.device, attrs);
        m.begin();
    } else {
        m.openOutput(nullptr);
    }
}

Mixer::Mixer(const std::string& device) : impl_(std::make_unique<Impl>())
{
    // An empty name passes null, which OpenAL takes as its default device.
    impl_->openOutput(device.empty() ? nullptr : device.c_str());
}

void Mixer::Impl::openOutput(const char* name)
{
    device = alcOpenDevice(name);
    if (!device)
        throw std::runtime_error(name ? format("no OpenAL output device named {}", name) : "no OpenAL output device");
    context = alcCreateContext(device, nullptr);
    begin();
}

void Mixer::Impl::begin()
{
    Impl& m = *this;
    // A throwing constructor never reaches ~Mixer, so the context and device are closed here
    // before the throw.
    if (!m.context || !alcMakeContextCurrent(m.context)) {
        if (m.context)
            alcDestroyContext(m.context);
        alcCloseDevice(m.device);
        throw std::runtime_error("OpenAL context creation failed");
    }
    // Last, so the thread never sees a half-built mixer.
    if (!m.loopback) {
        // The thread holds a reference to Impl, whose address stays fixed behind impl_; ~Mixer
        // joins it before anything it uses is freed.
        m.pump = std::jthread([&m](std::stop_token stop) {
            while (!stop.stop_requested()) {
                m.pumpPass();
                sleep10ms();
            }
            alcSetThreadContext(nullptr);
        });
    }
}

Mixer::~Mixer()
{
    Impl& m = *impl_;
    // The pump is stopped and joined first, so no pass runs while voices are released or the
    // device closes.
    if (m.pump.joinable()) {
        m.pump.request_stop();
        m.pump.join();
    }
    {
        ThreadContext own(m.context);
        for (auto& v : m.voices)
            Impl::release(*v);
        alGetError();
    }
    // Only this mixer's context is unset: another live mixer keeps its own.
    if (alcGetCurrentContext() == m.context)
        alcMakeContextCurrent(nullptr);
    if (alcGetThreadContext() == m.context)
        alcSetThreadContext(nullptr);
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
}

// The whole Pcm goes into one buffer of samples * 2 bytes; the id is taken before alFormat, so an
// unsupported channel count throws with that id already used.
unsigned Mixer::play(const formats::Pcm& pcm, float gain, bool loop)
{
    Impl& m = *impl_;
    std::lock_guard lock(m.mutex);
    ThreadContext own(m.context);
    auto v = std::make_unique<Impl::Voice>();
    v->id = m.nextId++;
    const ALenum fmt = alFormat(pcm.channels);
    v->buffers.resize(1);
    alGenBuffers(1, v->buffers.data());
    alBufferData(v->buffers[0], fmt, pcm.samples.data(), static_cast<ALsizei>(pcm.samples.size() * 2),
                 static_cast<ALsizei>(pcm.sampleRate));
    alGenSources(1, &v->source);
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(v->buffers[0]));
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(v->source, AL_GAIN, safeGain(gain));
    return m.start(std::move(v), "play");
}

unsigned Mixer::stream(std::shared_ptr<const std::vector<uint8_t>> bytes, const formats::SchlStream& stream, float gain,
                       bool loop)
{
    Impl& m = *impl_;
    std::lock_guard lock(m.mutex);
    ThreadContext own(m.context);
    auto v = std::make_unique<Impl::Voice>();
    v->id = m.nextId++;
    // The span is taken before bytes moves into the voice; moving the shared_ptr leaves the vector
    // where it is.
    v->decoder = std::make_unique<formats::SchlDecoder>(std::span<const uint8_t>(*bytes), stream);
    v->bytes = std::move(bytes);
    v->loop = loop;
    v->rate = stream.header.sampleRate;
    v->channels = stream.header.channels;
    (void)alFormat(v->channels);
    v->buffers.resize(kStreamBuffers);
    alGenBuffers(kStreamBuffers, v->buffers.data());
    alGenSources(1, &v->source);
    alSourcef(v->source, AL_GAIN, safeGain(gain));
    try {
        // All four buffers are primed before playing; a shorter stream queues fewer, and a decoder
        // error deletes the voice's objects and rethrows.
        for (ALuint b : v->buffers)
            m.refill(*v, b);
    } catch (...) {
        Impl::release(*v);
        alGetError();
        throw;
    }
    return m.start(std::move(v), "stream");
}

// A voice counts until a pump pass removes it, so a sound that has just ended reads true until the
// next pass.
bool Mixer::playing(unsigned id) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->find(id) != nullptr;
}

void Mixer::stop(unsigned id)
{
    Impl& m = *impl_;
    std::lock_guard lock(m.mutex);
    ThreadContext own(m.context);
    for (auto it = m.voices.begin(); it != m.voices.end(); ++it) {
        if ((*it)->id == id) {
            Impl::release(**it);
            m.voices.erase(it);
            return;
        }
    }
}

void Mixer::setGain(unsigned id, float gain)
{
    Impl& m = *impl_;
    std::lock_guard lock(m.mutex);
    ThreadContext own(m.context);
    for (auto& v : m.voices)
        if (v->id == id)
            alSourcef(v->source, AL_GAIN, safeGain(gain));
}

void Mixer::setMasterGain(float gain)
{
    Impl& m = *impl_;
    std::lock_guard lock(m.mutex);
    ThreadContext own(m.context);
    alListenerf(AL_GAIN, safeGain(gain));
}

// A pass before each chunk queues stream data for the frames about to be rendered; the pass after
// removes voices that ended in the last chunk.
void Mixer::render(std::span<int16_t> out)
{
    Impl& m = *impl_;
    if (!m.loopback)
        throw std::runtime_error("render() needs a loopback mixer");
    std::lock_guard lock(m.mutex);
    ThreadContext own(m.context);
    size_t frames = out.size() / 2;
    int16_t* at = out.data();
    while (frames > 0) {
        m.pumpLocked();
        const size_t n = std::min(frames, kRenderChunk);
        m.renderLocked(std::span<int16_t>(at, 2 * n));
        at += 2 * n;
        frames -= n;
    }
    m.pumpLocked();
}

MixerStats Mixer::stats() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->stats;
}

// Prefers the full name from the enumeration extension, falls back to the basic specifier, and
// returns empty when OpenAL gives neither.
std::string Mixer::deviceName() const
{
    std::lock_guard lock(impl_->mutex);
    const ALCchar* name = nullptr;
    if (alcIsExtensionPresent(impl_->device, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE)
        name = alcGetString(impl_->device, ALC_ALL_DEVICES_SPECIFIER);
    if (!name)
        name = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

void MixerTestAccess::pumpStep(Mixer& mixer)
{
    Mixer::Impl& m = *mixer.impl_;
    std::lock_guard lock(m.mutex);
    ThreadContext own(m.context);
    m.pumpLocked();
}

void MixerTestAccess::renderWithoutPump(Mixer& mixer, std::span<int16_t> out)
{
    Mixer::Impl& m = *mixer.impl_;
    if (!m.loopback)
        throw std::runtime_error("render() needs a loopback mixer");
    std::lock_guard lock(m.mutex);
    ThreadContext own(m.context);
    m.renderLocked(out);
}

std::optional<float> MixerTestAccess::gain(Mixer& mixer, unsigned id)
{
    Mixer::Impl& m = *mixer.impl_;
    std::lock_guard lock(m.mutex);
    ThreadContext own(m.context);
    const Mixer::Impl::Voice* v = m.find(id);
    if (!v)
        return std::nullopt;
    ALfloat gain = -1.0f;
    alGetSourcef(v->source, AL_GAIN, &gain);
    return gain;
}

float MixerTestAccess::masterGain(Mixer& mixer)
{
    Mixer::Impl& m = *mixer.impl_;
    std::lock_guard lock(m.mutex);
    ThreadContext own(m.context);
    ALfloat gain = -1.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

// Pause and resume share one signature, so either is called through the pause function type once
// looked up by name.
void MixerTestAccess::holdDevice(Mixer& mixer, bool held)
{
    Mixer::Impl& m = *mixer.impl_;
    std::lock_guard lock(m.mutex);
    const char* name = held ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
    auto* call = alcIsExtensionPresent(m.device, "ALC_SOFT_pause_device") == ALC_TRUE
                     ? reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(m.device, name))
                     : nullptr;
    if (!call)
        throw std::runtime_error("the output device cannot pause");
    call(m.device);
}

std::vector<unsigned> MixerTestAccess::voices(Mixer& mixer)
{
    Mixer::Impl& m = *mixer.impl_;
    std::lock_guard lock(m.mutex);
    std::vector<unsigned> ids;
    for (const auto& v : m.voices)
        ids.push_back(v->id);
    return ids;
}

} // namespace vd26::audio
