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

# wineserver --kill and --wait leave alone a prefix that no server serves.
macro(stop_server)
    execute_process(COMMAND "${wineserver_path}" --kill OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND "${wineserver_path}" --wait OUTPUT_QUIET ERROR_QUIET)
endmacro()

if(ACTION STREQUAL "start")
    if(IS_DIRECTORY "${prefix}")
        stop_server()
    endif()
    file(REMOVE_RECURSE "${prefix}" "$ENV{TMPDIR}")
    file(MAKE_DIRECTORY "${prefix}" "$ENV{TMPDIR}")
    # The server and the processes wineboot leaves behind outlive this script: they must not
    # hold on to the pipes CTest reads. Five seconds outlast the pause between two tests.
    execute_process(COMMAND "${wineserver_path}" -p5
        INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND "${wineboot_path}" --init
        INPUT_FILE /dev/null OUTPUT_FILE "${prefix}/wineboot.log" ERROR_FILE "${prefix}/wineboot.log"
        RESULT_VARIABLE failed)
    if(failed)
        file(READ "${prefix}/wineboot.log" log)
        message(FATAL_ERROR "wineboot could not make the prefix ${prefix}:\n${log}")
    endif()
elseif(ACTION STREQUAL "stop")
    stop_server()
    file(REMOVE_RECURSE "${prefix}" "$ENV{TMPDIR}")
else()
    message(FATAL_ERROR "ACTION must be start or stop")
endif()
