# paros_copyright(LICENSE): sets paros_copyright to the copyright line of the file LICENSE, and
# paros_vendor to the holders it names. The version resource of paros.exe, the packages and the
# check of paros.exe take them from here.
function(paros_copyright license)
    file(STRINGS "${license}" line REGEX "^Copyright \\(c\\) [0-9, -]+ .")
    if(NOT line)
        message(FATAL_ERROR "${license} has no line \"Copyright (c) YEARS HOLDERS\"")
    endif()
    string(REGEX REPLACE "^Copyright \\(c\\) [0-9, -]+ " "" vendor "${line}")
    set(paros_copyright "${line}" PARENT_SCOPE)
    set(paros_vendor "${vendor}" PARENT_SCOPE)
endfunction()
