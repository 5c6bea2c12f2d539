# Run by the build once a test executable of a suite named in
# DUROZ_SUITES_EN_GRUPO is linked (duroz_add_test): asks it for its cases
# (--gtest_list_tests) and writes the CTest entries that run them GROUP at
# a time, one process for each group, into OUT. Each entry is named
# NAME.grupoN and runs its cases with --gtest_filter; its properties are
# the text of PROPERTIES_FILE. A case that skips fails its entry
# (tests/support/testmain.cpp): one case's skip must not pass the others'
# entry unseen.
#   cmake -D EXE=... -D NAME=... -D GROUP=n -D OUT=... -D PROPERTIES_FILE=...
#         -D WORKING_DIRECTORY=... -P DurozTestGroups.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable EXE NAME GROUP OUT PROPERTIES_FILE WORKING_DIRECTORY)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "DurozTestGroups.cmake needs -D ${variable}=...")
    endif()
endforeach()

execute_process(COMMAND "${EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${status}): ${errors}")
endif()

# "Suite." on a line of its own, then "  Case" for each of its cases; a
# parameterised one carries "  # GetParam() = ..." after its name.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(cases "")
set(suite "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*" "" line "${line}")
    if(line MATCHES "^  +([^ ]+)$")
        list(APPEND cases "${suite}${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([^ ]+\\.)$")
        set(suite "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(LENGTH cases count)
if(count EQUAL 0)
    message(FATAL_ERROR "${EXE} lists no case")
endif()
# Every case line read as a case: a line of another form would leave its
# case out of every group, unseen.
set(listed 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^  ")
        math(EXPR listed "${listed} + 1")
    endif()
endforeach()
if(NOT listed EQUAL count)
    message(FATAL_ERROR "${EXE} lists ${listed} cases, of which ${count} were read")
endif()

file(READ "${PROPERTIES_FILE}" properties)
set(text "")
set(number 0)
set(start 0)
while(start LESS count)
    math(EXPR number "${number} + 1")
    list(SUBLIST cases ${start} ${GROUP} group)
    list(LENGTH group taken)
    math(EXPR start "${start} + ${taken}")
    list(JOIN group ":" filter)
    set(entry "${NAME}.grupo${number}")
    # The program fails unless the filter selects every case of the group
    # (tests/support/testmain.cpp): a filter that selects fewer, or none,
    # would pass unseen.
    string(APPEND text
        "add_test([==[${entry}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==] --casos-esperados=${taken})\n"
        "set_tests_properties([==[${entry}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] "
        "${properties})\n")
endwhile()
file(WRITE "${OUT}" "${text}")
