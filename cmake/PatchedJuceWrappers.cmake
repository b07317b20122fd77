# JUCE 7.0.5's plug-in wrappers lock and allocate on the audio thread and mishandle a few things
# that hosts do (each patch in cmake/patches says what it changes). The plug-in formats compile
# patched copies of those files instead of JUCE's.

get_target_property(vorn_juce_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
find_program(VORN_PATCH_PROGRAM patch REQUIRED)
set(vorn_patched_juce "${PROJECT_BINARY_DIR}/patched-juce")

# Writes a patched copy of the JUCE module file <module_file> into ${vorn_patched_juce}, using
# cmake/patches/<file name without extension>.patch, and returns the copy's path in <out_var>.
function(vorn_patch_juce_file module_file out_var)
    get_filename_component(name "${module_file}" NAME)
    get_filename_component(stem "${module_file}" NAME_WE)
    set(original "${vorn_juce_modules}/${module_file}")
    set(patch_file "${PROJECT_SOURCE_DIR}/cmake/patches/${stem}.patch")
    set(patched "${vorn_patched_juce}/${name}")

    add_custom_command(
        OUTPUT "${patched}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${vorn_patched_juce}"
        COMMAND "${VORN_PATCH_PROGRAM}" --quiet --fuzz=0 --force "--output=${patched}" "${original}" "${patch_file}"
        DEPENDS "${original}" "${patch_file}"
        COMMENT "Patching JUCE's ${name}"
        VERBATIM)
    set(${out_var} "${patched}" PARENT_SCOPE)
endfunction()

# Replaces the format's wrapper source (juce_audio_plugin_client_<format>.cpp, which only includes
# the wrapper file) by the patched wrapper and the patched files it includes.
function(vorn_use_patched_wrapper format patched_wrapper)
    get_target_property(sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    list(FILTER sources EXCLUDE REGEX "/juce_audio_plugin_client_${format}\\.(cpp|mm)$")
    list(APPEND sources "${patched_wrapper}" ${ARGN})
    set_target_properties(juce_audio_plugin_client_${format} PROPERTIES INTERFACE_SOURCES "${sources}")
    vorn_sanitize_sources("${patched_wrapper}") # the wrappers are ours now
endfunction()

vorn_patch_juce_file(juce_audio_plugin_client/LV2/juce_LV2_Client.cpp vorn_lv2_wrapper)
vorn_use_patched_wrapper(LV2 "${vorn_lv2_wrapper}")

# The patched VST3 wrapper includes the patched juce_VST3Common.h that sits beside it.
vorn_patch_juce_file(juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp vorn_vst3_wrapper)
vorn_patch_juce_file(juce_audio_processors/format_types/juce_VST3Common.h vorn_vst3_common)
vorn_use_patched_wrapper(VST3 "${vorn_vst3_wrapper}" "${vorn_vst3_common}")
