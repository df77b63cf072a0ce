# paros_harden(TARGET): what dpkg-buildflags gives with hardening=+all, in every build but where the
# builder's own flags choose otherwise: PIE, -fstack-protector-strong, -fstack-clash-protection,
# -fcf-protection where the machine has it, -z relro, -z now, and -D_FORTIFY_SOURCE=2 but where a
# Debug build does not optimise; and unused code dropped. For Windows, what Windows expects, and no
# time stamp: the stack protector would import ADVAPI32.dll, and Windows probes the stack itself.
include(CheckCompilerFlag)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
check_compiler_flag(CXX -fcf-protection paros_has_cf_protection)
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
set(paros_builder_flags " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}} ${CMAKE_EXE_LINKER_FLAGS} ")

function(paros_harden target)
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
    target_link_options(${target} PRIVATE -Wl,--gc-sections)
    if(WIN32)
        target_link_options(${target} PRIVATE -Wl,--tsaware -Wl,--no-insert-timestamp)
        return()
    endif()
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # How each is applied, the flags that choose its kind, and the flag.
    set(kinds "compile -f(no-)?stack-protector -fstack-protector-strong"
        "compile -f(no-)?stack-clash-protection -fstack-clash-protection"
        "compile -f(no-)?cf-protection $<$<BOOL:${paros_has_cf_protection}>:-fcf-protection>"
        "compile -[DU]_FORTIFY_SOURCE $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>"
        "link -z,?(no)?relro -Wl,-z,relro" "link -z,?(now|lazy) -Wl,-z,now")
    foreach(kind IN LISTS kinds)
        string(REPLACE " " ";" kind "${kind}")
        list(POP_FRONT kind how chosen flag)
        if(NOT paros_builder_flags MATCHES " [^ ]*${chosen}")
            cmake_language(CALL target_${how}_options ${target} PRIVATE ${flag})
        endif()
    endforeach()
endfunction()
