# The layers as targets, each compiled once:
#   VornEngine    source/dsp, source/plugin and source/state, with the JUCE modules compiled in: what
#                 the benchmarks, the engine's tests, the fuzz targets and the renderer link.
#   VornPainters  the few source/ui files that draw a picture without an editor (the wave and curve
#                 painters, their fonts and numbers), on the engine: what the renderer adds.
#   Vorn          the rest of source/ui, the editor, on the painters: JUCE's shared code for the
#                 plug-in formats (VST3, LV2, Standalone), and what the interface's tests link.

set(VORN_LV2_URI "urn:quorvendelle:vorn")

# JUCE refuses to compile shared code without a format, so the formats are always declared and the
# shared code is the same either way; VORN_BUILD_PLUGINS=OFF leaves them out of the default build.
set(vorn_formats VST3 LV2 Standalone)
if(APPLE)
    list(APPEND vorn_formats AU)
endif()
include("${CMAKE_CURRENT_LIST_DIR}/PatchedJuceWrappers.cmake")

juce_add_plugin(Vorn
    PRODUCT_NAME "Vorn"
    COMPANY_NAME "Quorvendelle"
    BUNDLE_ID "org.quorvendelle.vorn"
    PLUGIN_MANUFACTURER_CODE Qrvd
    PLUGIN_CODE Vorn
    VERSION ${PROJECT_VERSION}
    FORMATS ${vorn_formats}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx Dynamics
    AU_MAIN_TYPE kAudioUnitType_Effect
    LV2URI "${VORN_LV2_URI}"
    COPY_PLUGIN_AFTER_BUILD FALSE)

if(NOT VORN_BUILD_PLUGINS)
    foreach(format IN LISTS vorn_formats)
        set_target_properties(Vorn_${format} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endforeach()
    if(TARGET juce_lv2_helper) # JUCE's tool that writes the LV2 bundle's .ttl files
        set_target_properties(juce_lv2_helper PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
endif()

# Our own sources get our warnings; JUCE's module sources, compiled in the engine, stay quiet.
function(vorn_add_our_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${VORN_WARNING_FLAGS}")
    vorn_sanitize_sources(${ARGN})
endfunction()

file(GLOB vorn_engine_sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/source/dsp/*.cpp" "${PROJECT_SOURCE_DIR}/source/dsp/*.h"
    "${PROJECT_SOURCE_DIR}/source/plugin/*.cpp" "${PROJECT_SOURCE_DIR}/source/plugin/*.h"
    "${PROJECT_SOURCE_DIR}/source/state/*.cpp" "${PROJECT_SOURCE_DIR}/source/state/*.h")
set(vorn_painter_sources
    "${PROJECT_SOURCE_DIR}/source/ui/CurveView.cpp"
    "${PROJECT_SOURCE_DIR}/source/ui/Fonts.cpp"
    "${PROJECT_SOURCE_DIR}/source/ui/NumberFormat.cpp"
    "${PROJECT_SOURCE_DIR}/source/ui/WavePlot.cpp")
file(GLOB vorn_ui_sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/source/ui/*.cpp" "${PROJECT_SOURCE_DIR}/source/ui/*.h")
list(REMOVE_ITEM vorn_ui_sources ${vorn_painter_sources})

# The engine is compiled as the shared code was: with the plug-in's definitions (JUCE's module
# sources read a few of them), taken from the shared-code target as JUCE has set them up.
get_target_property(vorn_shared_code_definitions Vorn COMPILE_DEFINITIONS)
add_library(VornEngine STATIC)
vorn_add_our_sources(VornEngine ${vorn_engine_sources})
target_compile_definitions(VornEngine PRIVATE ${vorn_shared_code_definitions})
# Hidden symbols, as in the plug-in's shared code: position-independent code may otherwise assume
# that any function could be replaced from outside the library, and then neither inlines nor calls
# it directly (the audio code ran a sixth slower without this).
set_target_properties(VornEngine PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN TRUE)
# The audio code may compute both sides of a select: floating-point exceptions are never unmasked
# here, and only then does GCC turn the per-sample curve and detector loops into vector code.
# Results are unchanged; non-finite values are still handled exactly.
file(GLOB vorn_audio_sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/source/dsp/*.cpp"
    "${PROJECT_SOURCE_DIR}/source/plugin/*.cpp")
set_property(SOURCE ${vorn_audio_sources} APPEND PROPERTY COMPILE_OPTIONS -fno-trapping-math)
vorn_precompile_headers(VornEngine <juce_audio_utils/juce_audio_utils.h> <juce_dsp/juce_dsp.h>)
if(VORN_FUZZ)
    set(vorn_instrumented_juce_modules ${VORN_FUZZ_JUCE_MODULES})
else()
    set(vorn_instrumented_juce_modules ${VORN_SANITIZE_JUCE_MODULES})
endif()
foreach(module IN LISTS vorn_instrumented_juce_modules)
    vorn_sanitize_sources("${vorn_juce_modules}/${module}/${module}.cpp")
endforeach()

target_include_directories(VornEngine PUBLIC "${PROJECT_SOURCE_DIR}/source")
target_compile_definitions(VornEngine PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    # Debian's codecs are not bundled; nothing here reads compressed audio.
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    # Debian's JUCE ignores the LV2URI argument and falls back to the product name.
    "JucePlugin_LV2URI=\"${VORN_LV2_URI}\""
    # The LV2 class, written by our patched wrapper; the VST3 category above says the same.
    "VORN_LV2_PLUGIN_CLASS=\"lv2:DynamicsPlugin\"")

# JUCE's modules are compiled into the engine alone (linked privately, their sources stay here);
# whatever links the engine sees their headers and definitions as the engine was compiled with
# them, less the shared code's own switches, as JUCE hands them on to its plug-in wrappers.
target_link_libraries(VornEngine
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags)
# Debian's JUCE links the system's image libraries into its own targets only; JUCE's graphics
# module, compiled here, reads PNG and JPEG through them.
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(VornEngine PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
target_include_directories(VornEngine INTERFACE $<TARGET_PROPERTY:VornEngine,INCLUDE_DIRECTORIES>)
target_compile_definitions(VornEngine INTERFACE
    $<FILTER:$<TARGET_PROPERTY:VornEngine,COMPILE_DEFINITIONS>,EXCLUDE,JucePlugin_Build_|JUCE_SHARED_CODE>)

add_library(VornPainters STATIC)
set_target_properties(VornPainters PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN TRUE)
vorn_add_our_sources(VornPainters ${vorn_painter_sources})
target_link_libraries(VornPainters PUBLIC VornEngine)

vorn_add_our_sources(Vorn ${vorn_ui_sources})
vorn_precompile_headers(Vorn <juce_audio_utils/juce_audio_utils.h> <juce_dsp/juce_dsp.h>)
target_link_libraries(Vorn PUBLIC VornPainters)

# The emblems, as the BinaryData namespace. Public: the tests look the resources up too.
file(GLOB vorn_resources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/*.svg")
if(vorn_resources)
    include(cmake/EmbedResources.cmake)
    vorn_add_binary_data(VornBinaryData SOURCES ${vorn_resources})
    target_link_libraries(Vorn PUBLIC VornBinaryData)
endif()
