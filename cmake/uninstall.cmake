# cmake -P uninstall.cmake, in the build folder, as the target uninstall runs it: removes what the
# installs of this build put in place, the files that install_manifest.txt lists and then each
# folder that install_folders.txt lists as made by one, once nothing is left in it.
file(STRINGS install_manifest.txt files)
file(REMOVE ${files})
if(EXISTS install_folders.txt)
    file(STRINGS install_folders.txt folders)
    # A folder comes after those within it.
    list(SORT folders ORDER DESCENDING)
    foreach(folder IN LISTS folders)
        file(GLOB left "${folder}/*")
        if(IS_DIRECTORY "${folder}" AND NOT left)
            file(REMOVE_RECURSE "${folder}")
        endif()
    endforeach()
    file(REMOVE install_folders.txt)
endif()
