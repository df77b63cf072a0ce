# cmake -DACTION=start|stop -P wine_server.cmake, with WINEPREFIX and TMPDIR set.
# start ends any server that an earlier run left on the prefix, with every wine process of it,
# makes a fresh prefix and starts one wineserver for every test that follows; stop ends that
# server and every wine process of it, and removes the prefix and wine's temporary folder. A
# stop with no server or no prefix has nothing to end, as when CTest repeats it after the first.
# The services that wineboot starts keep the server running: a run interrupted before stop
# leaves them, until the next start ends them.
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

# stop_server(): ends the server of the prefix, where one runs, and every wine process of it.
# wineserver --kill fails where no server runs, which is no failure here. A service that was
# starting as the server ended starts a server of its own, which the second round ends.
macro(stop_server)
    foreach(round IN ITEMS 1 2)
        execute_process(COMMAND "${wineserver_path}" --kill INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
        wine_step(60 "${wineserver_path}" --wait)
    endforeach()
endmacro()

if(ACTION STREQUAL "start")
    stop_server()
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
