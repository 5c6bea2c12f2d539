# Run by the build once a test executable of short cases is linked
# (duroz_add_test's GROUP): asks it for its cases (--gtest_list_tests) and
# writes the CTest entries that run them GROUP at a time, one process for
# each group, into OUT. Each entry is named NAME.grupoN and runs its cases
# with --gtest_filter; its properties are the text of PROPERTIES_FILE. A
# case that skips leaves its entry passed (with one case's skip the
# entry's other cases would not count).
#   cmake -D EXE=... -D NAME=... -D GROUP=n -D OUT=... -D PROPERTIES_FILE=...
#         -D WORKING_DIRECTORY=... -P DurozTestGroups.cmake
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

file(READ "${PROPERTIES_FILE}" properties)
set(text "")
set(number 0)
while(cases)
    math(EXPR number "${number} + 1")
    list(SUBLIST cases 0 ${GROUP} group)
    list(LENGTH group taken)
    list(REMOVE_AT cases 0)
    if(taken GREATER 1)
        math(EXPR last "${taken} - 1")
        foreach(i RANGE 1 ${last})
            list(REMOVE_AT cases 0)
        endforeach()
    endif()
    list(JOIN group ":" filter)
    set(entry "${NAME}.grupo${number}")
    string(APPEND text
        "add_test([==[${entry}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${entry}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] "
        "${properties})\n")
endwhile()
file(WRITE "${OUT}" "${text}")
