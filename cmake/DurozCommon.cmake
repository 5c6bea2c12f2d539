# Build settings every target of the project links: language level, warnings,
# library assertions and Qt's safety macros.
add_library(duroz_common INTERFACE)
target_compile_features(duroz_common INTERFACE cxx_std_20)
target_compile_options(duroz_common INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wno-missing-field-initializers)
if(DUROZ_WERROR)
    target_compile_options(duroz_common INTERFACE -Werror)
endif()
target_compile_definitions(duroz_common INTERFACE
    _GLIBCXX_ASSERTIONS
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_UP_TO=0x060400)
target_include_directories(duroz_common INTERFACE ${PROJECT_SOURCE_DIR}/src)

# duroz_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [DATABASE]
#                [ENVIRONMENT VAR=value ...] [RESOURCE_LOCK lock] [COST n])
# One executable per unit, linking the libraries (never their sources).
# DATABASE marks suites that need the throw-away cluster of scripts/test;
# each of their cases makes its own database from the template.
# Every case of the executable is a CTest entry of its own,
# "name.Suite.Case", with its own time limit: a slow case cannot use up the
# time of the cases beside it, a machine busy with other work slows each
# entry by its own share, and `ctest -j` spreads the cases of one long
# suite over the cores. The build lists the cases (--gtest_list_tests)
# once it has linked the executable. ENVIRONMENT adds to (or overrides) the
# variables every case gets; RESOURCE_LOCK keeps every case of the suite
# from running beside any other entry that names the same lock; COST puts
# its cases early in a run that has no times of an earlier one (CTest
# starts the costliest first, 0 for the others).
#
# A suite named in DUROZ_SUITES_EN_GRUPO (tests/CMakeLists.txt), of many
# short cases, runs its cases DUROZ_CASOS_POR_GRUPO at a time instead, one
# process and one entry ("name.grupoN") for each group: a case of such a
# suite costs far less than the start of a test process, and the machine
# starts processes one after another whatever its cores
# (bench/README.md, "Test time"). Its cases must leave the process as they
# found it.
include(GoogleTest)
function(duroz_add_test)
    cmake_parse_arguments(T "DATABASE" "NAME;RESOURCE_LOCK;COST" "SOURCES;LIBS;ENVIRONMENT;LAUNCHER" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE duroz_common GTest::gtest GTest::gmock ${T_LIBS})
    # LAUNCHER: the command every case (and the listing of the cases) runs
    # under, such as xvfb-run for an X screen of its own.
    if(T_LAUNCHER)
        set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${T_LAUNCHER}")
    endif()
    set(en_grupo FALSE)
    if(T_NAME IN_LIST DUROZ_SUITES_EN_GRUPO)
        if(T_LAUNCHER)
            message(FATAL_ERROR "${T_NAME}: a suite with a LAUNCHER runs case by case")
        endif()
        set(en_grupo TRUE)
    else()
        gtest_discover_tests(${T_NAME} TEST_PREFIX "${T_NAME}." TEST_LIST ${T_NAME}_CASOS
            NO_PRETTY_TYPES NO_PRETTY_VALUES DISCOVERY_TIMEOUT 120)
    endif()
    # The discovered entries get their properties in CTest, where the list of
    # cases exists (gtest_discover_tests passes no list-valued property).
    set(env "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8")
    foreach(variable ${T_ENVIRONMENT})
        string(REGEX REPLACE "=.*" "" name "${variable}")
        list(FILTER env EXCLUDE REGEX "^${name}=")
    endforeach()
    list(APPEND env ${T_ENVIRONMENT})
    set(properties "ENVIRONMENT [==[${env}]==] TIMEOUT 600")
    if(T_DATABASE)
        string(APPEND properties " LABELS database")
    endif()
    if(T_RESOURCE_LOCK)
        string(APPEND properties " RESOURCE_LOCK [==[${T_RESOURCE_LOCK}]==]")
    endif()
    if(T_COST)
        string(APPEND properties " COST ${T_COST}")
    endif()
    if(en_grupo)
        # The build lists the cases once it has linked the executable and
        # writes the groups' entries.
        set(file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_grupos.cmake")
        set(properties_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_propiedades.txt")
        # Written only when it changes, so that a build remakes the groups
        # only for what changed.
        file(CONFIGURE OUTPUT "${properties_file}" CONTENT "${properties}" @ONLY)
        set(script "${PROJECT_SOURCE_DIR}/cmake/DurozTestGroups.cmake")
        add_custom_command(OUTPUT ${file}
            COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${T_NAME}> -D NAME=${T_NAME}
                -D GROUP=${DUROZ_CASOS_POR_GRUPO} -D OUT=${file} -D PROPERTIES_FILE=${properties_file}
                -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -P ${script}
            DEPENDS ${T_NAME} ${script} ${properties_file}
            VERBATIM)
        add_custom_target(${T_NAME}_grupos ALL DEPENDS ${file})
        set(include "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_incluye_grupos.cmake")
        file(WRITE "${include}"
            "if(EXISTS \"${file}\")\n"
            "  include(\"${file}\")\n"
            "else()\n"
            "  add_test(${T_NAME}_NOT_BUILT ${T_NAME}_NOT_BUILT)\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
        return()
    endif()
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_propiedades.cmake")
    file(WRITE "${file}"
        "if(${T_NAME}_CASOS)\n"
        "  set_tests_properties(\${${T_NAME}_CASOS} PROPERTIES ${properties})\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# The linker: LLVM's lld where the machine has it (scripts/deps installs
# it). The build links well over a hundred test executables, each against
# the project's static libraries and their debug information; lld links
# one in about a quarter of the CPU time of the system's default (bfd).
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld DUROZ_HAS_LLD)
if(DUROZ_HAS_LLD)
    add_link_options(-fuse-ld=lld)
endif()
