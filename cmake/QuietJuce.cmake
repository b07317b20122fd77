# JUCE is compiled from source inside our own targets, so without this its warnings would read as
# ours (about seventy in a clean build, from JUCE's module sources and the LV2 and VST3 SDKs in
# them). It is treated as a system library instead: its module sources compile with warnings off,
# and its headers are system headers, so our own sources keep their warnings (cmake/Warnings.cmake)
# and every warning printed is one of ours.

# Every directory of the project that has targets: source file properties are per directory.
function(vorn_directories_below directory out_var)
    set(found "${directory}")
    get_property(children DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        vorn_directories_below("${child}" below)
        list(APPEND found ${below})
    endforeach()
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# Call at the end of the top-level CMakeLists, once every target exists.
function(vorn_quiet_juce_sources)
    file(GLOB juce_sources
        "${JUCE_MODULES_DIR}/*/*.cpp"
        "${JUCE_MODULES_DIR}/*/*.c"
        "${JUCE_MODULES_DIR}/juce_audio_plugin_client/*/*.cpp")
    vorn_directories_below("${PROJECT_SOURCE_DIR}" directories)
    set_property(SOURCE ${juce_sources} DIRECTORY ${directories} APPEND PROPERTY COMPILE_OPTIONS -w)
endfunction()

# A directory given both as -I and -isystem is searched as a system directory, so JUCE's headers
# are system headers wherever our code includes them.
include_directories(SYSTEM "${JUCE_MODULES_DIR}")
