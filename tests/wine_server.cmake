# cmake -DACTION=start|stop -P wine_server.cmake, with WINEPREFIX set.
# start makes a fresh prefix and leaves one wineserver running for every test that follows;
# stop ends that server, and with it every wine process, and removes the prefix.
set(prefix "$ENV{WINEPREFIX}")
if(ACTION STREQUAL "start")
    file(REMOVE_RECURSE "${prefix}")
    file(MAKE_DIRECTORY "${prefix}")
    # The server and the processes wineboot leaves behind outlive this script: they must not
    # hold on to the pipes CTest reads.
    execute_process(COMMAND wineserver --persistent
        INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND wineboot --init
        INPUT_FILE /dev/null OUTPUT_FILE "${prefix}/wineboot.log" ERROR_FILE "${prefix}/wineboot.log"
        RESULT_VARIABLE failed)
    if(failed)
        file(READ "${prefix}/wineboot.log" log)
        message(FATAL_ERROR "wineboot could not make the prefix ${prefix}:\n${log}")
    endif()
elseif(ACTION STREQUAL "stop")
    execute_process(COMMAND wineserver --kill)
    execute_process(COMMAND wineserver --wait)
    file(REMOVE_RECURSE "${prefix}")
else()
    message(FATAL_ERROR "ACTION must be start or stop")
endif()
