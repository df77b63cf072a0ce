# cmake -P uninstall.cmake in the build folder, as the target uninstall runs it: removes the files of
# install_manifest.txt, then each folder of install_folders.txt that an install made, once empty.
file(STRINGS install_manifest.txt files)
file(REMOVE ${files})
if(EXISTS install_folders.txt)
    file(STRINGS install_folders.txt folders)
    list(SORT folders ORDER DESCENDING) # a folder after those within it
    foreach(folder IN LISTS folders)
        file(GLOB left "${folder}/*")
        if(IS_DIRECTORY "${folder}" AND NOT left)
            file(REMOVE_RECURSE "${folder}")
        endif()
    endforeach()
    file(REMOVE install_folders.txt)
endif()
