#pragma once
#include <atomic>
#include <mutex>
#include <string>

namespace platform {

// A shared library opened at its first use instead of when the program starts. The window's
// and the sound device's libraries bring about fifty more with them (display servers, sound
// servers, codecs); a headless run, which opens neither, does not load them at all.
//
// The program links no library of this kind: a file of entry points defines each function
// the game calls as a forwarder that finds the real one here on its first call.
class LazyLibrary {
 public:
  explicit LazyLibrary(std::string soname) : soname_(std::move(soname)) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // Opens the library the first time; later calls give the first answer. False when it
  // cannot be opened, and why in error().
  bool Open();
  // Whether it is open already (never tries to open it).
  bool opened() const { return opened_.load(std::memory_order_acquire); }
  // Why the library could not be opened ("" before a failed Open).
  const std::string& error() const { return error_; }
  const std::string& soname() const { return soname_; }

  // The address of `symbol`, opening the library first. For the entry points reached only
  // after an Open that succeeded: when the library or the symbol is missing there the
  // program stops with one message naming both.
  void* Require(const char* symbol);
  // Require's address as a function of type F.
  template <class F>
  F Function(const char* symbol) {
    return reinterpret_cast<F>(Require(symbol));
  }

 private:
  std::string soname_;
  std::once_flag once_;
  std::atomic<bool> opened_{false};
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform

// An entry point that forwards to the function of the same name in `library` (an expression
// giving a LazyLibrary), found at its first call: CRANKED_LAZY_ENTRY(Sdl(), int, SDL_Foo,
// (int a, char* b), (a, b)). The library's own header declares it, which checks the
// signature.
#define CRANKED_LAZY_ENTRY(library, ret, name, params, args)           \
  extern "C" ret name params {                                         \
    static const auto real = (library).Function<ret(*) params>(#name); \
    return real args;                                                  \
  }
