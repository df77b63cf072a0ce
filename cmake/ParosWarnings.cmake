# The warnings of every target, C or C++, which developer presets make errors.
function(paros_enable_warnings target)
    set(warnings -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
    target_compile_options(${target} PRIVATE
        $<$<OR:$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>,$<COMPILE_LANG_AND_ID:C,GNU,Clang>>:${warnings}>)
endfunction()
