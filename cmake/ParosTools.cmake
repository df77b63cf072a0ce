# paros_require_program(VARIABLE NAME FOR WHAT PACKAGES PACKAGE...): finds the program NAME into
# VARIABLE, or fails the configure, saying that WHAT needs it and naming the Debian PACKAGEs that
# give it. The configure goes on, so that it names every tool that is missing at once.
function(paros_require_program variable name)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "FOR" "PACKAGES")
    find_program(${variable} ${name})
    if(NOT ${variable})
        list(LENGTH arg_PACKAGES count)
        if(count EQUAL 1)
            set(packages "the package ${arg_PACKAGES}")
        else()
            list(JOIN arg_PACKAGES " and " packages)
            set(packages "the packages ${packages}")
        endif()
        message(SEND_ERROR "${arg_FOR} needs ${name}, which is not found; on Debian install ${packages}.")
    endif()
endfunction()
