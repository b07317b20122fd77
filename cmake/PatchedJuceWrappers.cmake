# JUCE 7.0.5's plug-in wrappers lock and reallocate on the audio thread and mishandle a few things
# that hosts do (each patch in cmake/patches says what it changes). The plug-in formats compile a
# patched copy of each wrapper file instead of JUCE's.

get_target_property(vorn_juce_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
find_program(VORN_PATCH_PROGRAM patch REQUIRED)

# Replaces the format's wrapper source (juce_audio_plugin_client_<format>.cpp, which only includes
# <wrapper_file>) by a patched copy of <wrapper_file>.
function(vorn_patch_juce_wrapper format wrapper_file)
    get_filename_component(wrapper_name "${wrapper_file}" NAME)
    get_filename_component(wrapper_stem "${wrapper_file}" NAME_WE)
    set(original "${vorn_juce_modules}/juce_audio_plugin_client/${wrapper_file}")
    set(patch_file "${PROJECT_SOURCE_DIR}/cmake/patches/${wrapper_stem}.patch")
    set(patched "${PROJECT_BINARY_DIR}/patched-juce/${wrapper_name}")

    add_custom_command(
        OUTPUT "${patched}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/patched-juce"
        COMMAND "${VORN_PATCH_PROGRAM}" --quiet --fuzz=0 --force "--output=${patched}" "${original}" "${patch_file}"
        DEPENDS "${original}" "${patch_file}"
        COMMENT "Patching JUCE's ${format} wrapper"
        VERBATIM)

    get_target_property(sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    list(FILTER sources EXCLUDE REGEX "/juce_audio_plugin_client_${format}\\.(cpp|mm)$")
    list(APPEND sources "${patched}")
    set_target_properties(juce_audio_plugin_client_${format} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

vorn_patch_juce_wrapper(LV2 LV2/juce_LV2_Client.cpp)
vorn_patch_juce_wrapper(VST3 VST3/juce_VST3_Wrapper.cpp)
