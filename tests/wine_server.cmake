# cmake -DACTION=start|stop -P wine_server.cmake, with WINEPREFIX and TMPDIR set.
# start ends any server that an earlier run left on the prefix, makes a fresh prefix and starts
# one wineserver for every test that follows; stop ends that server, and with it every wine
# process, and removes the prefix and wine's temporary folder. The server ends of itself a few
# seconds after the last program that it serves, so that a run that is interrupted before stop
# leaves no wine running: only the prefix, which the next start replaces.
set(prefix "$ENV{WINEPREFIX}")
foreach(tool IN ITEMS wineserver wineboot)
    find_program(${tool}_path ${tool})
    if(NOT ${tool}_path)
        message(FATAL_ERROR "The Windows tests run under wine, and ${tool} is not found; on Debian install the "
            "packages wine and wine32:i386.")
    endif()
endforeach()

# wine_step(SECONDS COMMAND...): runs COMMAND, with what it writes in PREFIX.log beside the
# prefix, and stops, naming it, where it fails or has not ended after SECONDS: no step waits for
# ever.
function(wine_step limit)
    list(JOIN ARGN " " command)
    execute_process(COMMAND ${ARGN} INPUT_FILE /dev/null OUTPUT_FILE "${prefix}.log" ERROR_FILE "${prefix}.log"
        TIMEOUT ${limit} RESULT_VARIABLE failed)
    if(failed MATCHES "timeout")
        message(FATAL_ERROR "${command} did not end within ${limit} s")
    elseif(failed)
        file(READ "${prefix}.log" log)
        message(FATAL_ERROR "${command} failed, for the prefix ${prefix}:\n${log}")
    endif()
endfunction()

# wineserver --kill and --wait leave alone a prefix that no server serves.
macro(stop_server)
    wine_step(60 "${wineserver_path}" --kill)
    wine_step(60 "${wineserver_path}" --wait)
endmacro()

if(ACTION STREQUAL "start")
    if(IS_DIRECTORY "${prefix}")
        stop_server()
    endif()
    file(REMOVE_RECURSE "${prefix}" "$ENV{TMPDIR}")
    file(MAKE_DIRECTORY "${prefix}" "$ENV{TMPDIR}")
    # The server and the processes wineboot leaves behind outlive this script: they must not
    # hold on to the pipes CTest reads, so they write to a file. Five seconds outlast the pause
    # between two tests.
    wine_step(60 "${wineserver_path}" -p5)
    wine_step(120 "${wineboot_path}" --init)
elseif(ACTION STREQUAL "stop")
    stop_server()
    file(REMOVE_RECURSE "${prefix}" "$ENV{TMPDIR}" "${prefix}.log")
else()
    message(FATAL_ERROR "ACTION must be start or stop")
endif()
