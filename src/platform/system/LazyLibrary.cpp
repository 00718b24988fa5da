#include "platform/system/LazyLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

bool LazyLibrary::Open() {
  std::call_once(once_, [this] {
    handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* why = dlerror();
      error_ = why ? why : soname_ + ": cannot be opened";
      return;
    }
    opened_.store(true, std::memory_order_release);
  });
  return opened();
}

void* LazyLibrary::Require(const char* symbol) {
  void* address = Open() ? dlsym(handle_, symbol) : nullptr;
  if (!address) {
    // Only reachable when the library went missing or lost a function between the calls
    // that opened it and this one: nothing sensible is left to call.
    std::fprintf(stderr, "cranked: %s from %s is needed and could not be loaded: %s\n", symbol,
                 soname_.c_str(), opened() ? "the library has no such function" : error_.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  return address;
}

}  // namespace platform
