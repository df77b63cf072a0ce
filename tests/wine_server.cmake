# cmake -DACTION=start|stop -P wine_server.cmake, with WINEPREFIX set.
# start makes a fresh prefix and leaves one wineserver running for every test that follows;
# stop ends that server and removes the prefix.
if(ACTION STREQUAL "start")
    file(REMOVE_RECURSE "$ENV{WINEPREFIX}")
    execute_process(COMMAND wineboot --init COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND wineserver --persistent COMMAND_ERROR_IS_FATAL ANY)
elseif(ACTION STREQUAL "stop")
    execute_process(COMMAND wineserver --kill)
    execute_process(COMMAND wineserver --wait)
    file(REMOVE_RECURSE "$ENV{WINEPREFIX}")
else()
    message(FATAL_ERROR "ACTION must be start or stop")
endif()
