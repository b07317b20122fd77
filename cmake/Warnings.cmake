# Our own sources compile with JUCE's recommended warnings (plus -Wextra, which JUCE's list only
# has for GCC), and with VORN_WARNINGS_AS_ERRORS any warning fails the build. JUCE's own module
# sources are compiled with warnings off (QuietJuce.cmake) and its headers are system headers, so
# only warnings in our code can stop a build.

option(VORN_WARNINGS_AS_ERRORS "Fail the build on any warning in our own sources" ON)

get_target_property(VORN_WARNING_FLAGS juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
list(APPEND VORN_WARNING_FLAGS -Wextra)
if(VORN_WARNINGS_AS_ERRORS)
    list(APPEND VORN_WARNING_FLAGS -Werror)
endif()

# For a target whose sources are ours (JUCE module sources compiled into it stay quiet).
function(vorn_use_warnings target)
    target_compile_options(${target} PRIVATE ${VORN_WARNING_FLAGS})
endfunction()
