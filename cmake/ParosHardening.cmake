# The hardening that Debian gives every program it builds, and the dropping of unused code,
# each where the toolchain has it.
include(CheckCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

# Appends to `out` those of the flags after it that the C++ compiler, or its linker with
# LINKER, accepts.
function(paros_supported_flags out kind)
    set(supported)
    foreach(flag IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER "paros_has${flag}" result)
        if(kind STREQUAL "LINKER")
            check_linker_flag(CXX "${flag}" ${result})
        else()
            check_compiler_flag(CXX "${flag}" ${result})
        endif()
        if(${result})
            list(APPEND supported "${flag}")
        endif()
    endforeach()
    set(${out} ${supported} PARENT_SCOPE)
endfunction()

paros_supported_flags(paros_size_compile_flags COMPILER -ffunction-sections -fdata-sections)
paros_supported_flags(paros_size_link_flags LINKER -Wl,--gc-sections)
if(WIN32)
    # The stack protector would make paros.exe import ADVAPI32.dll for its random guard, and
    # Windows probes the stack of its own accord. The time stamp would make every build differ.
    paros_supported_flags(paros_hardening_link_flags LINKER -Wl,--tsaware -Wl,--no-insert-timestamp)
else()
    paros_supported_flags(paros_hardening_compile_flags COMPILER
        -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    paros_supported_flags(paros_hardening_link_flags LINKER -Wl,-z,relro)
endif()

# Hardens `target` and drops the code and data it does not use. Fortified C library calls need
# optimisation, so debug builds go without them.
function(paros_harden target)
    target_compile_options(${target} PRIVATE ${paros_size_compile_flags} ${paros_hardening_compile_flags})
    target_link_options(${target} PRIVATE ${paros_size_link_flags} ${paros_hardening_link_flags})
    if(NOT WIN32)
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
    endif()
endfunction()
