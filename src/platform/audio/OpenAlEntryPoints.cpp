// The OpenAL functions the game calls, each a forwarder that finds the library's own at its
// first call (see LazyLibrary): a headless run, which opens no sound device, never loads it.
// A function the game starts to call is added here; until it is, the link fails naming it.
// The declarations in OpenAL's headers check each signature.
#include <AL/al.h>
#include <AL/alc.h>

#include "platform/system/LazyLibrary.h"

namespace {

platform::LazyLibrary& OpenAl() {
  static platform::LazyLibrary library("libopenal.so.1");
  return library;
}

}  // namespace

// Opening the device starts OpenAL: a library that cannot be opened is a device that cannot
// be (the game then runs silent, as without a sound card).
extern "C" ALCdevice* alcOpenDevice(const ALCchar* devicename) {
  if (!OpenAl().Open()) return nullptr;
  static const auto real = OpenAl().Function<ALCdevice* (*)(const ALCchar*)>("alcOpenDevice");
  return real(devicename);
}

extern "C" ALCcontext* alcGetCurrentContext(void) {
  if (!OpenAl().opened()) return nullptr;
  static const auto real = OpenAl().Function<ALCcontext* (*)(void)>("alcGetCurrentContext");
  return real();
}

// The rest are only reached with a device open.
CRANKED_LAZY_ENTRY(OpenAl(), void, alBufferData,
                   (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),
                   (buffer, format, data, size, freq))
CRANKED_LAZY_ENTRY(OpenAl(), void, alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers))
CRANKED_LAZY_ENTRY(OpenAl(), void, alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources))
CRANKED_LAZY_ENTRY(OpenAl(), void, alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers))
CRANKED_LAZY_ENTRY(OpenAl(), void, alGenSources, (ALsizei n, ALuint* sources), (n, sources))
CRANKED_LAZY_ENTRY(OpenAl(), ALenum, alGetError, (void), ())
CRANKED_LAZY_ENTRY(OpenAl(), ALboolean, alIsExtensionPresent, (const ALchar* extname), (extname))
CRANKED_LAZY_ENTRY(OpenAl(), void, alSource3f,
                   (ALuint source, ALenum param, ALfloat value1, ALfloat value2, ALfloat value3),
                   (source, param, value1, value2, value3))
CRANKED_LAZY_ENTRY(OpenAl(), void, alSourcePause, (ALuint source), (source))
CRANKED_LAZY_ENTRY(OpenAl(), void, alSourcePlay, (ALuint source), (source))
CRANKED_LAZY_ENTRY(OpenAl(), void, alSourceStop, (ALuint source), (source))
CRANKED_LAZY_ENTRY(OpenAl(), void, alSourcef, (ALuint source, ALenum param, ALfloat value),
                   (source, param, value))
CRANKED_LAZY_ENTRY(OpenAl(), void, alSourcei, (ALuint source, ALenum param, ALint value),
                   (source, param, value))
CRANKED_LAZY_ENTRY(OpenAl(), ALCboolean, alcCloseDevice, (ALCdevice * device), (device))
CRANKED_LAZY_ENTRY(OpenAl(), ALCcontext*, alcCreateContext, (ALCdevice * device, const ALCint* attrlist),
                   (device, attrlist))
CRANKED_LAZY_ENTRY(OpenAl(), void, alcDestroyContext, (ALCcontext * context), (context))
CRANKED_LAZY_ENTRY(OpenAl(), const ALCchar*, alcGetString, (ALCdevice * device, ALCenum param),
                   (device, param))
CRANKED_LAZY_ENTRY(OpenAl(), ALCboolean, alcMakeContextCurrent, (ALCcontext * context), (context))
