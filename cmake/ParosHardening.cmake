# paros_harden(TARGET): the hardening that Debian 12's dpkg-buildflags gives a package with
# hardening=+all, in every build but of Debug the fortified calls, which need optimising: PIE,
# -fstack-protector-strong, -fstack-clash-protection, -fcf-protection where the machine has it,
# -D_FORTIFY_SOURCE=2, -z relro and -z now. A kind that the builder's own flags, or the compiler
# of itself, choose already is left as they chose it. Besides, the unused code is dropped, which
# dpkg-buildflags does not ask. For Windows, what Windows expects of a console program instead,
# and no time stamp, which would make each build differ; the stack protector would make paros.exe
# import ADVAPI32.dll for its random guard, and Windows probes the stack of its own accord.
include(CheckCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
check_compiler_flag(CXX -fcf-protection paros_has_cf_protection)
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
set(paros_builder_flags " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}} ${CMAKE_EXE_LINKER_FLAGS} ")
# Some distributions' compilers define a fortify level of themselves when they optimise.
set(CMAKE_REQUIRED_FLAGS -O2)
check_cxx_source_compiles("#ifdef _FORTIFY_SOURCE\n#error chosen\n#endif\nint main() {}" paros_fortify_unchosen)
unset(CMAKE_REQUIRED_FLAGS)

function(paros_harden target)
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
    target_link_options(${target} PRIVATE -Wl,--gc-sections)
    if(WIN32)
        target_link_options(${target} PRIVATE -Wl,--tsaware -Wl,--no-insert-timestamp)
        return()
    endif()
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set(wanted "compile -f(no-)?stack-protector -fstack-protector-strong"
        "compile -f(no-)?stack-clash-protection -fstack-clash-protection"
        "link -z,?(no)?relro -Wl,-z,relro" "link -z,?(now|lazy) -Wl,-z,now")
    if(paros_has_cf_protection)
        list(APPEND wanted "compile -f(no-)?cf-protection -fcf-protection")
    endif()
    foreach(kind IN LISTS wanted)
        string(REPLACE " " ";" kind "${kind}")
        list(GET kind 1 chosen)
        list(GET kind 2 flag)
        if(NOT paros_builder_flags MATCHES " [^ ]*${chosen}")
            list(GET kind 0 step)
            cmake_language(CALL target_${step}_options ${target} PRIVATE ${flag})
        endif()
    endforeach()
    if(paros_fortify_unchosen AND NOT paros_builder_flags MATCHES " -[DU] ?_FORTIFY_SOURCE")
        target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    endif()
endfunction()
