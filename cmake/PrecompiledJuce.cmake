# JUCE's module headers are most of what compiling one of our files costs (about 9 of 11 seconds
# for a typical test file): the targets with ten files or more parse them once into a precompiled
# header instead (compiling one costs about as much as three files).

option(VORN_PRECOMPILE_JUCE "Parse JUCE's headers once per target instead of once per file" ON)

# Precompiles the given headers for target, whose own sources must all be compiled alike. Call it
# in the directory of the target. GCC refuses a precompiled header built with other options than a
# file that uses it where they change a predefined macro (-Wpedantic and the sanitizers do), so
# the header is compiled with our warnings and, in a sanitized build, instrumented as our sources.
function(vorn_precompile_headers target)
    if(NOT VORN_PRECOMPILE_JUCE)
        return()
    endif()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set(header_source "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/cmake_pch.hxx.cxx")
    set_property(SOURCE "${header_source}" APPEND PROPERTY COMPILE_OPTIONS ${VORN_WARNING_FLAGS})
    vorn_sanitize_sources("${header_source}")
endfunction()

# JUCE's module sources set options of their own before they include the module headers, so they
# must not start from a header precompiled without them. Call it at the end of the top-level
# CMakeLists, once every target exists.
function(vorn_skip_precompiled_headers_for_juce)
    file(GLOB juce_sources
        "${JUCE_MODULES_DIR}/*/*.cpp"
        "${JUCE_MODULES_DIR}/*/*.c"
        "${JUCE_MODULES_DIR}/juce_audio_plugin_client/*/*.cpp")
    vorn_directories_below("${PROJECT_SOURCE_DIR}" directories)
    set_property(SOURCE ${juce_sources} DIRECTORY ${directories} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
endfunction()
