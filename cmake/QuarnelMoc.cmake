# Every target's moc runs through a wrapper that leaves out the include
# folders from outside the project (see moc-project-headers-only.sh.in).
foreach(property IMPORTED_LOCATION IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_NONE)
    get_target_property(QUARNEL_QT_MOC Qt6::moc ${property})
    if(QUARNEL_QT_MOC)
        break()
    endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-project-headers-only.sh.in
    ${CMAKE_BINARY_DIR}/moc-project-headers-only.sh
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
    @ONLY)

function(quarnel_use_project_moc)
    foreach(dir src tests tools)
        quarnel_collect_targets(${PROJECT_SOURCE_DIR}/${dir} targets)
        foreach(target IN LISTS targets)
            get_target_property(automoc ${target} AUTOMOC)
            if(automoc)
                set_target_properties(${target} PROPERTIES
                    AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-project-headers-only.sh)
            endif()
        endforeach()
    endforeach()
endfunction()
