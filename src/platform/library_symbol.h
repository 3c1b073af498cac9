#pragma once
#include <dlfcn.h>

namespace temperix {

// One function of a library loaded with dlopen, found by name into a
// pointer of the type its header declares.
template <typename Function>
bool find_symbol(void* library, const char* name, Function& function) {
  void* const found = ::dlsym(library, name);
  function = reinterpret_cast<Function>(found);
  return found != nullptr;
}

}  // namespace temperix
