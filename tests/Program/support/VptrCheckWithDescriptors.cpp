// Preloaded into a sanitizer build of the program by the test that takes all its file
// descriptors away. UndefinedBehaviorSanitizer's check of a call's dynamic type probes the
// object's type information through a pipe when the type is not in its cache; with no
// descriptor free that pipe fails, the probe counts the memory as unreadable, and the
// runtime reports every such call as one on an object of the wrong type. This stand-in runs
// the check as usual whenever a descriptor pair is free, and lets the call through only at
// the moments when the runtime could not look.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>

namespace {

using Handler = void (*)(void* data, std::uintptr_t pointer, std::uintptr_t hash);

bool descriptorsFree() {
    int probe[2];
    if (::pipe(probe) != 0) {
        return false;
    }
    ::close(probe[0]);
    ::close(probe[1]);
    return true;
}

void check(const char* name, void* data, std::uintptr_t pointer, std::uintptr_t hash) {
    if (!descriptorsFree()) {
        return;
    }
    if (const auto real = reinterpret_cast<Handler>(::dlsym(RTLD_NEXT, name))) {
        real(data, pointer, hash);
    }
}

} // namespace

extern "C" {

// The runtime's entry points for a dynamic type that is not in its cache.
void __ubsan_handle_dynamic_type_cache_miss(void* data, std::uintptr_t pointer,
                                            std::uintptr_t hash);
void __ubsan_handle_dynamic_type_cache_miss_abort(void* data, std::uintptr_t pointer,
                                                  std::uintptr_t hash);

__attribute__((visibility("default"))) void
__ubsan_handle_dynamic_type_cache_miss(void* data, std::uintptr_t pointer, std::uintptr_t hash) {
    check("__ubsan_handle_dynamic_type_cache_miss", data, pointer, hash);
}

__attribute__((visibility("default"))) void
__ubsan_handle_dynamic_type_cache_miss_abort(void* data, std::uintptr_t pointer,
                                             std::uintptr_t hash) {
    check("__ubsan_handle_dynamic_type_cache_miss_abort", data, pointer, hash);
}

} // extern "C"
