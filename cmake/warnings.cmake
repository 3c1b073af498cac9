# Warnings are shown in every build; only the developers' presets and CI make
# them errors, so a packager's build with another compiler still completes.
option(TEMPERIX_WERROR "Treat compiler warnings as errors" OFF)

add_library(temperix_options INTERFACE)
target_compile_options(temperix_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wnull-dereference -Wimplicit-fallthrough)
if(TEMPERIX_WERROR)
  target_compile_options(temperix_options INTERFACE -Werror)
endif()
if(TEMPERIX_SANITIZE)
  target_compile_options(temperix_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(temperix_options INTERFACE -fsanitize=address,undefined)
endif()
