# The plug-in: one shared-code target (all of source/) that the plug-in formats,
# the tests, the benchmarks and the tools link, so nothing is compiled twice.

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

file(GLOB_RECURSE vorn_sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/source/*.cpp"
    "${PROJECT_SOURCE_DIR}/source/*.h")
target_sources(Vorn PRIVATE ${vorn_sources})

# Our own sources get our warnings; JUCE's module sources, compiled in the same target, stay quiet.
set_source_files_properties(${vorn_sources} PROPERTIES COMPILE_OPTIONS "${VORN_WARNING_FLAGS}")
# The audio code may compute both sides of a select: floating-point exceptions are never unmasked
# here, and only then does GCC turn the per-sample curve and detector loops into vector code.
# Results are unchanged; non-finite values are still handled exactly.
file(GLOB vorn_audio_sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/source/dsp/*.cpp"
    "${PROJECT_SOURCE_DIR}/source/plugin/*.cpp")
set_property(SOURCE ${vorn_audio_sources} APPEND PROPERTY COMPILE_OPTIONS -fno-trapping-math)
vorn_sanitize_sources(${vorn_sources})
vorn_precompile_headers(Vorn <juce_audio_utils/juce_audio_utils.h> <juce_dsp/juce_dsp.h>)
if(VORN_FUZZ)
    set(vorn_instrumented_juce_modules ${VORN_FUZZ_JUCE_MODULES})
else()
    set(vorn_instrumented_juce_modules ${VORN_SANITIZE_JUCE_MODULES})
endif()
foreach(module IN LISTS vorn_instrumented_juce_modules)
    vorn_sanitize_sources("${vorn_juce_modules}/${module}/${module}.cpp")
endforeach()

target_include_directories(Vorn PUBLIC "${PROJECT_SOURCE_DIR}/source")

target_compile_definitions(Vorn PUBLIC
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

# The emblems, as the BinaryData namespace. Public: the tests look the resources up too.
file(GLOB vorn_resources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/*.svg")
if(vorn_resources)
    include(cmake/EmbedResources.cmake)
    vorn_add_binary_data(VornBinaryData SOURCES ${vorn_resources})
    target_link_libraries(Vorn PUBLIC VornBinaryData)
endif()

target_link_libraries(Vorn
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_recommended_config_flags)
