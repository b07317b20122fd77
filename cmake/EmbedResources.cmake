# Embeds files into the program as the BinaryData namespace: one byte array per file (its bytes
# exactly, no terminating zero), named after the file with every character that cannot be part of a
# C++ name replaced by "_", and the name look-ups JUCE projects expect. Written here rather than
# with juce_add_binary_data because juceaide's arrays carry a terminating zero, its original-name
# look-up crashes on a null name, and its output is not regenerated when a resource file changes.

set(vorn_binary_data_generator "${CMAKE_CURRENT_LIST_DIR}/GenerateBinaryData.cmake")

function(vorn_add_binary_data target)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}")
    set(outputs "${folder}/BinaryData.h" "${folder}/BinaryData.cpp")

    add_custom_command(OUTPUT ${outputs}
        COMMAND "${CMAKE_COMMAND}" "-DOUTPUT_FOLDER=${folder}" "-DRESOURCES=${ARG_SOURCES}"
                -P "${vorn_binary_data_generator}"
        DEPENDS ${ARG_SOURCES} "${vorn_binary_data_generator}"
        COMMENT "Embedding resources into ${target}"
        VERBATIM)

    add_library(${target} STATIC ${outputs})
    target_include_directories(${target} INTERFACE "${folder}")
    target_compile_features(${target} PRIVATE cxx_std_17)
endfunction()
