# The warnings every target of the project is built with, C or C++. Developer presets make them
# errors through CMAKE_COMPILE_WARNING_AS_ERROR.
function(paros_enable_warnings target)
    set(warnings -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
    target_compile_options(${target} PRIVATE
        $<$<OR:$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>,$<COMPILE_LANG_AND_ID:C,GNU,Clang>>:${warnings}>)
endfunction()
