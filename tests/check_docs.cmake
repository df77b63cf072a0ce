# cmake -DDRIVER=<paros_e2e> -DSOURCE=<the sources> [-DGIT=<git>] [-DTEXTS=<a table>] -P check_docs.cmake
# The files of the sources quote the program's texts as the test driver's table has them (or
# TEXTS, a file of the same form, in which check_docs_faults.cmake changes a text), and
# HACKING.md lists the workflows that CMakePresets.json defines, the suites of the driver and
# every file at the top of the sources.
#
# A quote is found by the first two words of one of the table's texts, in any case: wherever those
# words stand as words, on a line or across its end, the quote must be one of the texts, to the
# letter and the case. Between backticks, double quotes or troff's quotes, or as the words of a
# troff font macro, the quote is all that they hold: a message, all of it and no more, and a
# prompt or the heading at its start, with what the program writes after them, as a terminal
# shows it, may follow. In a block of code it starts the line or follows what the program wrote
# before it, and no word. Elsewhere what follows the two words, on the same line and the next,
# must be one of the texts and end the quote where it ends, but for prose after it; one that ends
# in a blank must end the quote there. That finds a text changed in the table and the program
# alone wherever the old one is still quoted, as long as its first two words stay. A change of
# those words would pass it by, so each
# file that quotes a text stands in the list below with the texts it quotes, and must quote each
# of them as the table has it now; a file that quotes a text that the list does not give it
# fails too, so that the list stays whole. CHANGELOG.md is left alone: it quotes each release as
# it was. So are the table itself, and check_docs_faults.cmake, which quotes the texts amiss on
# purpose.
cmake_policy(VERSION 3.25)

# CMake's lists take ";" as a separator and "[" and "]" as grouping: the lines hold these instead.
string(ASCII 1 semicolon)
string(ASCII 2 opening)
string(ASCII 3 closing)
# troff's opening and closing quotes, and the bounds of a font macro's words, as the lines hold them.
string(ASCII 5 open_quote)
string(ASCII 6 close_quote)

# paros_as_read(OUT TEXT): TEXT as the check reads it: each number that a text names, j(1) or
# j(%d) or j(K), as j(K); a C string's "\n" dropped, for a text holds no line break; and the
# characters that CMake's lists would read, replaced.
function(paros_as_read out text)
    string(REGEX REPLACE "([jJ])\\(([0-9]+|%d|K)\\)" "\\1(K)" text "${text}")
    string(REPLACE "\\n" "" text "${text}")
    string(REPLACE ";" "${semicolon}" text "${text}")
    string(REPLACE "[" "${opening}" text "${text}")
    string(REPLACE "]" "${closing}" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# paros_as_troff_reads(OUT LINES): the lines of a manual page as they read: each font macro's
# words joined as troff joins them (the alternating ones without a space) and held as one quote
# where troff's own quotes do not mark one among them, troff's quotes kept apart from the plain
# ones of prose, and its escapes for fonts, the minus sign and blanks dropped or made plain.
function(paros_as_troff_reads out lines)
    set(read "")
    foreach(line IN LISTS lines)
        set(macro OFF)
        if(line MATCHES "^\\.(B|I|BI|IB|BR|RB|IR|RI) (.*)$")
            set(macro ON)
            set(joiner "")
            if(CMAKE_MATCH_1 STREQUAL "B" OR CMAKE_MATCH_1 STREQUAL "I")
                set(joiner " ")
            endif()
            string(REGEX MATCHALL "\"[^\"]*\"|[^ \"]+" words "${CMAKE_MATCH_2}")
            list(TRANSFORM words REPLACE "^\"(.*)\"$" "\\1")
            list(JOIN words "${joiner}" line)
        endif()
        string(REGEX REPLACE "\\\\\\((oq|lq)" "${open_quote}" line "${line}")
        string(REGEX REPLACE "\\\\\\((cq|rq)" "${close_quote}" line "${line}")
        if(macro AND NOT line MATCHES "${open_quote}")
            set(line "${open_quote}${line}${close_quote}")
        endif()
        # Every font escape: \fB, \f(CW and \f[CW] alike.
        string(REGEX REPLACE "\\\\f(\\(..|${opening}[^${closing}]*${closing}|.)" "" line "${line}")
        string(REGEX REPLACE "\\\\[&%]" "" line "${line}")
        string(REGEX REPLACE "\\\\[~ ]" " " line "${line}")
        string(REPLACE "\\(aq" "'" line "${line}")
        string(REPLACE "\\-" "-" line "${line}")
        list(APPEND read "${line}")
    endforeach()
    set(${out} "${read}" PARENT_SCOPE)
endfunction()

# paros_find_from(OUT TEXT WHAT FROM): where WHAT next stands in TEXT, at FROM or after; -1 where
# it does not.
function(paros_find_from out text what from)
    string(SUBSTRING "${text}" ${from} -1 rest)
    string(FIND "${rest}" "${what}" at)
    if(NOT at EQUAL -1)
        math(EXPR at "${from} + ${at}")
    endif()
    set(${out} ${at} PARENT_SCOPE)
endfunction()

# paros_quote_around(OUT_BEGIN OUT_END TEXT AT): where the quote that holds AT in TEXT begins and
# ends: after the backtick, double quote or troff quote that opens it, and at the one that closes
# it; -1 for both where AT stands in no quote that closes on TEXT.
function(paros_quote_around out_begin out_end text at)
    set(open "")
    set(begin -1)
    if(at GREATER 0)
        math(EXPR last "${at} - 1")
        foreach(index RANGE ${last})
            string(SUBSTRING "${text}" ${index} 1 character)
            if(open STREQUAL "")
                if(character MATCHES "^[`\"${open_quote}]$")
                    set(open "${character}")
                    math(EXPR begin "${index} + 1")
                endif()
            elseif("${character}" STREQUAL "${open}" OR
                    ("${open}" STREQUAL "${open_quote}" AND "${character}" STREQUAL "${close_quote}"))
                set(open "")
            endif()
        endforeach()
    endif()
    set(end -1)
    if(NOT open STREQUAL "")
        if("${open}" STREQUAL "${open_quote}")
            set(open "${close_quote}")
        endif()
        paros_find_from(end "${text}" "${open}" ${at})
        if(end EQUAL -1)
            set(begin -1)
        endif()
    else()
        set(begin -1)
    endif()
    set(${out_begin} ${begin} PARENT_SCOPE)
    set(${out_end} ${end} PARENT_SCOPE)
endfunction()

# paros_bounded(OUT TEXT AT LENGTH): whether TEXT holds a word or words at AT, of LENGTH: a letter
# or digit on neither side of them continues a word they start or end with.
function(paros_bounded out text at length)
    set(bounded ON)
    string(SUBSTRING "${text}" ${at} ${length} words)
    if(at GREATER 0 AND words MATCHES "^[A-Za-z0-9]")
        math(EXPR before "${at} - 1")
        string(SUBSTRING "${text}" ${before} 1 character)
        if(character MATCHES "[A-Za-z0-9]")
            set(bounded OFF)
        endif()
    endif()
    math(EXPR after "${at} + ${length}")
    string(LENGTH "${text}" size)
    if(after LESS size AND words MATCHES "[A-Za-z0-9]$")
        string(SUBSTRING "${text}" ${after} 1 character)
        if(character MATCHES "[A-Za-z0-9:]")
            set(bounded OFF)
        endif()
    endif()
    set(${out} ${bounded} PARENT_SCOPE)
endfunction()

# Each file that quotes the program's texts, with the names of the texts it quotes, as
# paros_e2e --print-texts names them; * for all of them.
set(quoting
    "README.md=*"
    "doc/paros.1=*"
    "src/main.cpp=heading,input_ended,invalid,unreadable,no_memory,unwritable"
    "packaging/debian/control=prompt,heading"
    "bench/scanf.c=prompt,heading"
    "HACKING.md=prompt")

if(DEFINED TEXTS)
    file(READ "${TEXTS}" table)
else()
    execute_process(COMMAND "${DRIVER}" --print-texts OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
endif()
string(REGEX REPLACE "\n$" "" table "${table}")
paros_as_read(table "${table}")
string(REPLACE "\n" ";" table "${table}")
set(names "")
set(texts "")
foreach(entry IN LISTS table)
    string(REGEX MATCH "^([^\t]+)\t(.+)$" entry "${entry}")
    list(APPEND names "${CMAKE_MATCH_1}")
    list(APPEND texts "${CMAKE_MATCH_2}")
endforeach()
# The first two words of each text, or all of a shorter one.
set(finders "")
foreach(text IN LISTS texts)
    string(REGEX MATCH "^[^ ]+( [^ ]+)?" finder "${text}")
    list(APPEND finders "${finder}")
endforeach()
list(REMOVE_DUPLICATES finders)

# paros_shown(OUT TEXT): TEXT as the file has it, for a message.
function(paros_shown out text)
    string(REPLACE "${open_quote}" "\\(oq" text "${text}")
    string(REPLACE "${close_quote}" "\\(cq" text "${text}")
    string(REPLACE "${semicolon}" ";" text "${text}")
    string(REPLACE "${opening}" "[" text "${text}")
    string(REPLACE "${closing}" "]" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/source_files.cmake")
paros_source_files(files "${SOURCE}" "${GIT}")
list(REMOVE_ITEM files CHANGELOG.md tests/driver/transcript.hpp tests/check_docs_faults.cmake)
set(listed "")
foreach(entry IN LISTS quoting)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 name)
    list(APPEND listed "${name}")
    if(NOT name IN_LIST files)
        message(SEND_ERROR "tests/check_docs.cmake: it lists ${name} as quoting texts, and there is no such file")
    endif()
endforeach()

foreach(name IN LISTS files)
    file(READ "${SOURCE}/${name}" content)
    paros_as_read(content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    if(name MATCHES "\\.[1-9]$")
        paros_as_troff_reads(lines "${lines}")
    endif()
    set(quoted "")
    set(in_code OFF)
    list(LENGTH lines count)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        # A block of code: Markdown's fenced one, or troff's between .EX and .EE or .nf and .fi.
        if(NOT in_code AND line MATCHES "^(```|\\.(EX|nf)( |$))")
            set(in_code ON)
            continue()
        elseif(in_code AND line MATCHES "^(```|\\.(EE|fi)( |$))")
            set(in_code OFF)
            continue()
        endif()
        # A quote may start at the end of the line and go on to the next.
        set(next "")
        if(number LESS count)
            list(GET lines ${number} next)
            string(STRIP "${next}" next)
        endif()
        string(LENGTH "${line}" line_length)
        set(joined "${line} ${next}")
        # Found whatever their case, so that a text quoted in another case does not pass as prose.
        string(TOLOWER "${joined}" lowered)
        foreach(finder IN LISTS finders)
            string(TOLOWER "${finder}" finder)
            string(LENGTH "${finder}" finder_length)
            string(FIND "${lowered}" "${finder}" start)
            while(NOT start EQUAL -1 AND start LESS line_length)
                paros_bounded(bounded "${joined}" ${start} ${finder_length})
                if(bounded)
                    paros_quote_around(begin end "${joined}" ${start})
                    string(SUBSTRING "${joined}" 0 ${start} before)
                    string(SUBSTRING "${joined}" ${start} -1 window)
                    math(EXPR on_the_line "${line_length} - ${start}")
                    string(LENGTH "${window}" window_length)
                    set(matched "")
                    foreach(text_name text IN ZIP_LISTS names texts)
                        string(LENGTH "${text}" text_length)
                        string(SUBSTRING "${window}" 0 ${text_length} head)
                        set(after "")
                        if(text_length LESS window_length)
                            string(SUBSTRING "${window}" ${text_length} -1 after)
                        endif()
                        if(begin GREATER -1)
                            # In a quote, the text is all of it, but for what a terminal shows
                            # after a prompt or the heading: numbers, or the shell's own words.
                            math(EXPR quote_length "${end} - ${start}")
                            string(SUBSTRING "${window}" 0 ${quote_length} quote)
                            set(shown_after "")
                            if(text_length LESS quote_length)
                                string(SUBSTRING "${quote}" ${text_length} -1 shown_after)
                            endif()
                            set(whole OFF)
                            if(start EQUAL begin AND (quote STREQUAL text OR (text MATCHES "[=:]$"
                                    AND head STREQUAL text AND NOT shown_after MATCHES "^ *$")))
                                set(whole ON)
                            endif()
                        else()
                            paros_bounded(whole "${window}" 0 ${text_length})
                            # A text that ends in a blank ends its quote: prose after it would pass
                            # for a quote of the text without the blank. Nor does a quote go on
                            # after a text with blanks alone: it quotes another text.
                            if(text MATCHES " $" AND text_length LESS on_the_line
                                    AND NOT after MATCHES "^[`\"'${close_quote}]")
                                set(whole OFF)
                            elseif(after MATCHES "^ +[`\"'${close_quote}]")
                                set(whole OFF)
                            endif()
                            # In a block of code a text starts the line or follows what paros
                            # wrote before it: a word before it would be part of the quote.
                            if(in_code AND before MATCHES "[A-Za-z] +$")
                                set(whole OFF)
                            endif()
                        endif()
                        if(head STREQUAL text AND whole)
                            set(matched "${text_name}")
                        endif()
                    endforeach()
                    if(matched STREQUAL "")
                        string(SUBSTRING "${window}" 0 60 shown)
                        string(STRIP "${shown}" shown)
                        paros_shown(shown "${shown}")
                        message(SEND_ERROR "${name}:${number}: \"${shown}\" quotes none of the program's texts, "
                            "which paros_e2e --print-texts lists")
                    elseif(NOT matched IN_LIST quoted)
                        list(APPEND quoted "${matched}")
                        set(line_of_${matched} ${number})
                    endif()
                endif()
                math(EXPR offset "${start} + ${finder_length}")
                paros_find_from(start "${lowered}" "${finder}" ${offset})
            endwhile()
        endforeach()
    endforeach()
    # What the list says that the file quotes, against what it quotes.
    set(expected "")
    foreach(entry IN LISTS quoting)
        if(entry MATCHES "^([^=]+)=(.*)$" AND CMAKE_MATCH_1 STREQUAL name)
            string(REPLACE "," ";" expected "${CMAKE_MATCH_2}")
            if(expected STREQUAL "*")
                set(expected ${names})
            endif()
        endif()
    endforeach()
    foreach(text_name text IN ZIP_LISTS names texts)
        paros_shown(shown "${text}")
        if(text_name IN_LIST expected AND NOT text_name IN_LIST quoted)
            message(SEND_ERROR "${name}: does not quote the program's text ${text_name}, \"${shown}\", as "
                "tests/check_docs.cmake says it does")
        elseif(text_name IN_LIST quoted AND NOT text_name IN_LIST expected)
            message(SEND_ERROR "${name}:${line_of_${text_name}}: quotes the program's text ${text_name}, \"${shown}\": "
                "name it for ${name} in the list of tests/check_docs.cmake")
        endif()
        unset(line_of_${text_name})
    endforeach()
endforeach()

# HACKING.md's tables of the workflows, of the suites and of where things are: the names in
# backticks that start each row of the table under the heading "| workflow |", "| suite |" or
# "| path |", against the workflows that CMakePresets.json defines, the suites that the driver
# holds, and each file and folder at the top of the sources.
file(READ "${SOURCE}/HACKING.md" hacking)
paros_as_read(hacking "${hacking}")
string(REPLACE "\n" ";" hacking "${hacking}")

# paros_table(OUT HEADING): the names that start the rows of the table under "| HEADING |".
function(paros_table out heading)
    set(names "")
    set(within OFF)
    foreach(line IN LISTS hacking)
        if(line MATCHES "^\\| ${heading} \\|")
            set(within ON)
        elseif(within AND line MATCHES "^\\| `")
            string(REGEX MATCH "^\\| [^|]*" first "${line}")
            string(REGEX MATCHALL "`[^`]+`" first "${first}")
            list(TRANSFORM first REPLACE "`" "")
            list(APPEND names ${first})
        elseif(within AND NOT line MATCHES "^\\|")
            break()
        endif()
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

# paros_listed(WHAT TABLE ACTUAL...): HACKING.md's table of WHAT names each of ACTUAL once, and
# nothing else.
function(paros_listed what table)
    foreach(name IN LISTS ARGN)
        if(NOT name IN_LIST table)
            message(SEND_ERROR "HACKING.md: its table of ${what}s has no row for the ${what} \"${name}\"")
        endif()
    endforeach()
    foreach(name IN LISTS table)
        if(NOT name IN_LIST ARGN)
            message(SEND_ERROR "HACKING.md: its table of ${what}s names \"${name}\", which is no ${what} of paros")
        endif()
    endforeach()
endfunction()

file(READ "${SOURCE}/CMakePresets.json" presets)
string(JSON count LENGTH "${presets}" workflowPresets)
math(EXPR last "${count} - 1")
set(workflows "")
foreach(index RANGE ${last})
    string(JSON workflow GET "${presets}" workflowPresets ${index} name)
    list(APPEND workflows "${workflow}")
endforeach()
paros_table(table workflow)
paros_listed(workflow "${table}" ${workflows})

include("${CMAKE_CURRENT_LIST_DIR}/suites_of.cmake")
paros_suites_of(suites "${DRIVER}")
if(NOT suites)
    message(FATAL_ERROR "${DRIVER} lists no suites")
endif()
paros_table(table suite)
paros_listed(suite "${table}" ${suites})

# Every file at the top of the sources, and every folder, whose row may be a path within it.
paros_source_files(all "${SOURCE}" "${GIT}")
paros_table(map path)
set(tops "")
foreach(file IN LISTS all)
    string(REGEX REPLACE "/.*" "/" top "${file}")
    list(APPEND tops "${top}")
endforeach()
list(REMOVE_DUPLICATES tops)
foreach(top IN LISTS tops)
    set(found OFF)
    foreach(path IN LISTS map)
        string(FIND "${path}" "${top}" at)
        if(at EQUAL 0 AND (path STREQUAL top OR top MATCHES "/$"))
            set(found ON)
        endif()
    endforeach()
    if(NOT found)
        message(SEND_ERROR "HACKING.md: its table of where things are has no row for \"${top}\"")
    endif()
endforeach()
# And no row names what is gone: each path, or pattern, matches a file or folder of the sources.
foreach(path IN LISTS map)
    string(REGEX REPLACE "/$" "" path "${path}")
    file(GLOB matches "${SOURCE}/${path}")
    if(NOT matches)
        message(SEND_ERROR "HACKING.md: its table of where things are names \"${path}\", which the sources do not hold")
    endif()
endforeach()
