# JUCE 7.0.5's LV2 wrapper locks and reallocates on the audio thread, overrides the bypass parameter
# on every run and writes wrong scale points (cmake/patches/juce_LV2_Client.patch says how). The LV2
# format compiles a patched copy of that one file instead of JUCE's.

get_target_property(vorn_juce_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(vorn_lv2_wrapper_original "${vorn_juce_modules}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp")
set(vorn_lv2_wrapper_patch "${PROJECT_SOURCE_DIR}/cmake/patches/juce_LV2_Client.patch")
set(vorn_lv2_wrapper_patched "${PROJECT_BINARY_DIR}/patched-juce/juce_LV2_Client.cpp")

find_program(VORN_PATCH_PROGRAM patch REQUIRED)
add_custom_command(
    OUTPUT "${vorn_lv2_wrapper_patched}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/patched-juce"
    COMMAND "${VORN_PATCH_PROGRAM}" --quiet --fuzz=0 --force
            "--output=${vorn_lv2_wrapper_patched}" "${vorn_lv2_wrapper_original}" "${vorn_lv2_wrapper_patch}"
    DEPENDS "${vorn_lv2_wrapper_original}" "${vorn_lv2_wrapper_patch}"
    COMMENT "Patching JUCE's LV2 wrapper"
    VERBATIM)

get_target_property(vorn_lv2_wrapper_sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
list(FILTER vorn_lv2_wrapper_sources EXCLUDE REGEX "/juce_audio_plugin_client_LV2\\.(cpp|mm)$")
list(APPEND vorn_lv2_wrapper_sources "${vorn_lv2_wrapper_patched}")
set_target_properties(juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${vorn_lv2_wrapper_sources}")
