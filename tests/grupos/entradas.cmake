# Runs a small suite as a grouped entry runs it: the build's own script
# (cmake/DurozTestGroups.cmake) writes the entries of EXE, and each entry's
# command runs here as CTest would run it. Every entry must fail, saying
# FAILS_WITH on its standard error: a case that skips or one that is
# disabled must never let its entry pass.
#   cmake -D EXE=... -D FAILS_WITH=... -D GROUPS_SCRIPT=... -D WORK=... -P entradas.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable EXE FAILS_WITH GROUPS_SCRIPT WORK)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "entradas.cmake needs -D ${variable}=...")
    endif()
endforeach()
set(ENV{QT_QPA_PLATFORM} offscreen)
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/propiedades.txt" "TIMEOUT 60")
execute_process(COMMAND "${CMAKE_COMMAND}" -D "EXE=${EXE}" -D NAME=entrada -D GROUP=8
        -D "OUT=${WORK}/entradas.cmake" -D "PROPERTIES_FILE=${WORK}/propiedades.txt"
        -D "WORKING_DIRECTORY=${WORK}" -P "${GROUPS_SCRIPT}"
    RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the entries were not written: ${errors}")
endif()

# The entries' file, read with the two commands it calls standing for
# CTest's: each entry runs at once.
set(entries 0)
function(add_test name)
    math(EXPR count "${entries} + 1")
    set(entries ${count} PARENT_SCOPE)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err
        WORKING_DIRECTORY "${WORK}")
    if(result EQUAL 0)
        message(FATAL_ERROR "${name} passed:\n${out}${err}")
    endif()
    string(FIND "${err}" "${FAILS_WITH}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${name} failed (${result}) without saying \"${FAILS_WITH}\":\n${out}${err}")
    endif()
endfunction()
function(set_tests_properties)
endfunction()
include("${WORK}/entradas.cmake")
if(NOT entries EQUAL 1)
    message(FATAL_ERROR "${entries} entries where the suite's cases make one")
endif()
