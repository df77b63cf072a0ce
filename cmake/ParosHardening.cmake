# Hardening, where the toolchain has it: what Debian 12's dpkg-buildflags gives a package with
# hardening=+all (PIE, -fstack-protector-strong, -D_FORTIFY_SOURCE=2, -fstack-clash-protection,
# -fcf-protection, -z relro, -z now); and the dropping of unused code. Hardening of a kind that
# the builder's own flags already choose, at whatever level, is left as they chose it.
# Stack-clash and CET protection leave no mark to check: no function of paros has a frame large
# enough to need a probe, and the linker keeps the CET marks only when every object has them,
# which the C library's start files of Debian 12 do not.
include(CheckCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

# Sets `out` to those of the flags after it that the C++ compiler, or its linker with LINKER,
# accepts.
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

# paros_unchosen(OUT BUILDER_FLAGS KINDS REGEX... FLAGS FLAG...): those of the FLAGs whose kind,
# the REGEX at the same place, none of the BUILDER_FLAGS chooses already.
function(paros_unchosen out builder_flags)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "KINDS;FLAGS")
    set(unchosen)
    foreach(kind flag IN ZIP_LISTS arg_KINDS arg_FLAGS)
        if(NOT builder_flags MATCHES "${kind}")
            list(APPEND unchosen ${flag})
        endif()
    endforeach()
    set(${out} ${unchosen} PARENT_SCOPE)
endfunction()

string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
set(builder_compile_flags " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}} ")
set(builder_link_flags " ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${build_type}} ")

paros_supported_flags(paros_size_compile_flags COMPILER -ffunction-sections -fdata-sections)
paros_supported_flags(paros_size_link_flags LINKER -Wl,--gc-sections)
if(WIN32)
    # The stack protector would make paros.exe import ADVAPI32.dll for its random guard, and
    # Windows probes the stack of its own accord. The time stamp would make every build differ.
    paros_supported_flags(paros_hardening_link_flags LINKER -Wl,--tsaware -Wl,--no-insert-timestamp)
else()
    paros_unchosen(wanted "${builder_compile_flags}"
        KINDS " -f(no-)?stack-protector" " -f(no-)?stack-clash-protection" " -f(no-)?cf-protection"
        FLAGS -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    paros_supported_flags(paros_hardening_compile_flags COMPILER ${wanted})
    # Every relocation made at start-up, and then made read-only.
    paros_unchosen(wanted "${builder_link_flags}" KINDS "-z,?(no)?relro" "-z,?(now|lazy)" FLAGS -Wl,-z,relro -Wl,-z,now)
    paros_supported_flags(paros_hardening_link_flags LINKER ${wanted})

    # Whether neither the builder's flags nor the compiler itself, as some distributions' do when
    # optimising, choose a fortify level. The check compiles without the flags of the build type,
    # so those are looked at here.
    if(builder_compile_flags MATCHES "-[DU] ?_FORTIFY_SOURCE")
        set(paros_fortify_unchosen OFF)
    else()
        set(CMAKE_REQUIRED_FLAGS -O2)
        check_cxx_source_compiles([[
#ifdef _FORTIFY_SOURCE
#error a fortify level is chosen already
#endif
int main() { return 0; }]] paros_fortify_unchosen)
        unset(CMAKE_REQUIRED_FLAGS)
    endif()
endif()

# Hardens `target` and drops the code and data it does not use. Fortified C library calls need
# optimisation, so debug builds go without them.
function(paros_harden target)
    target_compile_options(${target} PRIVATE ${paros_size_compile_flags} ${paros_hardening_compile_flags})
    target_link_options(${target} PRIVATE ${paros_size_link_flags} ${paros_hardening_link_flags})
    if(NOT WIN32)
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    if(paros_fortify_unchosen)
        target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    endif()
endfunction()
