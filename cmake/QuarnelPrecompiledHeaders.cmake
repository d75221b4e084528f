# Qt's headers make up most of the compile time of every file. They are
# compiled once per kind of target and reused:
#   logic  every library under src/ outside forms/, and the bus simulator:
#          Qt Core, Sql and Serial Port (never Qt Gui or Widgets, so that
#          logic code cannot use a widget without including it);
#   forms  the forms libraries and the program: the same plus Gui and Widgets;
#   tests  every target under tests/ but the simulator: all of the above plus
#          Network and Qt Test.
# A precompiled header is only valid where the macros it saw are defined
# alike, so every target of a kind links the same Qt libraries (each Qt
# library defines a macro); test targets also get the same test build folder
# and no per-folder test source folder (tests find their data through
# TestEnvironment::testDataFolder(), not QFINDTESTDATA).
# Only clang's precompiled headers pay: it reads what a file uses from them,
# while GCC loads the whole image into every compile, which costs more than
# it saves once several compiles run side by side. The fuzz build (per-target
# sanitizer options) compiles without, and so does a build configured with
# QUARNEL_PRECOMPILED_HEADERS off (the sanitizer build of scripts/test.sh),
# which shows a file that builds only because the precompiled header brings
# in a header it does not include.

set(QUARNEL_PCH_LOGIC_HEADERS <QtCore> <QtSql> <QtSerialPort>)
set(QUARNEL_PCH_FORMS_HEADERS ${QUARNEL_PCH_LOGIC_HEADERS} <QtGui> <QtWidgets>)
set(QUARNEL_PCH_TESTS_HEADERS ${QUARNEL_PCH_FORMS_HEADERS} <QtNetwork> <QtTest>)
set(QUARNEL_PCH_LOGIC_QT Qt6::Core Qt6::Sql Qt6::SerialPort)
set(QUARNEL_PCH_FORMS_QT ${QUARNEL_PCH_LOGIC_QT} Qt6::Gui Qt6::Widgets)
set(QUARNEL_PCH_TESTS_QT ${QUARNEL_PCH_FORMS_QT} Qt6::Network Qt6::Test)

function(quarnel_reuse_pch target kind)
    string(TOUPPER ${kind} upper)
    target_link_libraries(${target} PRIVATE ${QUARNEL_PCH_${upper}_QT})
    if(kind STREQUAL "tests")
        set_target_properties(${target} PROPERTIES QT_TESTCASE_BUILDDIR ${CMAKE_BINARY_DIR}/tests)
        target_compile_options(${target} PRIVATE -UQT_TESTCASE_SOURCEDIR)
    endif()
    if(target STREQUAL "quarnel_pch_${kind}")
        target_precompile_headers(${target} PRIVATE ${QUARNEL_PCH_${upper}_HEADERS})
    else()
        target_precompile_headers(${target} REUSE_FROM quarnel_pch_${kind})
    endif()
endfunction()

function(quarnel_use_precompiled_headers)
    if(NOT QUARNEL_PRECOMPILED_HEADERS OR QUARNEL_FUZZ OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        return()
    endif()
    foreach(kind logic forms tests)
        add_library(quarnel_pch_${kind} STATIC ${PROJECT_SOURCE_DIR}/cmake/precompiled/anchor.cpp)
        set_target_properties(quarnel_pch_${kind} PROPERTIES AUTOMOC OFF)
        quarnel_reuse_pch(quarnel_pch_${kind} ${kind})
    endforeach()

    quarnel_collect_targets(${PROJECT_SOURCE_DIR}/src src_targets)
    foreach(target IN LISTS src_targets)
        get_target_property(dir ${target} SOURCE_DIR)
        if(dir MATCHES "/forms$" OR target STREQUAL "quarnel")
            quarnel_reuse_pch(${target} forms)
        else()
            quarnel_reuse_pch(${target} logic)
        endif()
    endforeach()

    if(TARGET quarnel_simulator)
        quarnel_reuse_pch(quarnel_simulator logic)
        quarnel_reuse_pch(quarnel_bussim logic)
    endif()
    if(NOT QUARNEL_BUILD_TESTS)
        return()
    endif()
    quarnel_collect_targets(${PROJECT_SOURCE_DIR}/tests test_targets)
    foreach(target IN LISTS test_targets)
        get_target_property(type ${target} TYPE)
        if(target MATCHES "^(quarnel_simulator|quarnel_bussim|bare_widgets_program|fuzz_.*)$"
           OR NOT type MATCHES "EXECUTABLE|STATIC_LIBRARY")
            continue()
        endif()
        quarnel_reuse_pch(${target} tests)
    endforeach()
endfunction()
