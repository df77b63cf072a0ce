# The warnings every target of the project is built with. Developer presets make them errors
# through CMAKE_COMPILE_WARNING_AS_ERROR.
function(paros_enable_warnings target)
    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow>)
endfunction()
