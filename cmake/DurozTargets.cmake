# Precompiled headers (DUROZ_PCH, off by default: measured in bench/README.md,
# "Build time", under load and at rest, they cost this build more than they
# save: each header is some 200 MB that every compile maps): the Qt, standard
# library and test framework headers
# most sources include are parsed once per build instead of once per source.
# Three headers, each compiled once by a target of its own and reused
# (REUSE_FROM) by every target of its kind:
#   duroz_pch_core     Qt Core and the standard library, for the targets
#                      that stay below the widgets (duroz_platform ...);
#   duroz_pch_widgets  the above and the Qt Widgets most windows use;
#   duroz_pch_tests    the above and GoogleTest/GoogleMock, for the targets
#                      that link the test framework.
# GCC takes a precompiled header only where the macros it was made with are
# defined alike, so each header's own target has the settings every target
# of its kind shares (duroz_common, Qt Core's) and no more; a mismatch is
# -Winvalid-pch, an error under DUROZ_WERROR, never a silent slow build.
if(DUROZ_PCH)
    set(duroz_pch_core_headers
        <algorithm> <functional> <memory> <optional> <stdexcept> <string> <utility> <vector>
        <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
        <QList> <QObject> <QPointer> <QRegularExpression> <QString> <QStringList> <QTimer>
        <QVariant>)
    set(duroz_pch_widgets_headers
        <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QFormLayout> <QGridLayout>
        <QGroupBox> <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget>
        <QPushButton> <QVBoxLayout> <QWidget>)
    set(duroz_pch_tests_headers <gtest/gtest.h> <gmock/gmock.h> <QTemporaryDir>)

    set(duroz_pch_source "${CMAKE_BINARY_DIR}/duroz_pch.cpp")
    file(WRITE "${duroz_pch_source}" "// The precompiled headers' own targets compile only their header.\n")
    foreach(kind core widgets tests)
        add_library(duroz_pch_${kind} STATIC "${duroz_pch_source}")
        set_target_properties(duroz_pch_${kind} PROPERTIES AUTOMOC OFF)
        target_link_libraries(duroz_pch_${kind} PRIVATE duroz_common Qt6::Core)
    endforeach()
    foreach(kind widgets tests)
        # The widgets' headers without Qt Gui's and Widgets' own macros, which
        # the targets that link those libraries add without harm.
        target_include_directories(duroz_pch_${kind} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
            $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_link_libraries(duroz_pch_tests PRIVATE GTest::gtest GTest::gmock)
    # Compiled as the test code is (tests/CMakeLists.txt).
    target_compile_options(duroz_pch_tests PRIVATE -O0 -g1)
    target_precompile_headers(duroz_pch_core PRIVATE ${duroz_pch_core_headers})
    target_precompile_headers(duroz_pch_widgets PRIVATE ${duroz_pch_core_headers} ${duroz_pch_widgets_headers})
    target_precompile_headers(duroz_pch_tests PRIVATE
        ${duroz_pch_core_headers} ${duroz_pch_widgets_headers} ${duroz_pch_tests_headers})
endif()

# The libraries a target links, directly or through the libraries it links.
function(duroz_pch_closure target out)
    set(seen ${${out}})
    get_target_property(type ${target} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(direct)
            list(APPEND links ${direct})
        endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
        list(APPEND links ${interface})
    endif()
    foreach(lib ${links})
        if(TARGET ${lib} AND NOT lib IN_LIST seen)
            list(APPEND seen ${lib})
            duroz_pch_closure(${lib} seen)
        endif()
    endforeach()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Whether a target has something for moc: a source, or the header of the
# same name beside it, that declares a Q_OBJECT, Q_GADGET or Q_NAMESPACE or
# includes moc's output itself.
function(duroz_needs_moc target out)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(found FALSE)
    foreach(source ${sources})
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
        string(REGEX REPLACE "\\.[^./]*$" "" stem "${path}")
        foreach(file "${path}" "${stem}.h" "${stem}_p.h" "${stem}.hpp")
            if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
                file(STRINGS "${file}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include +[\"<](moc_[^\">]*|[^\">]*\\.moc)[\">]")
                if(hits)
                    set(found TRUE)
                endif()
            endif()
        endforeach()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Turns moc off for every C++ target under `dir` that has nothing for it (most test
# executables): AUTOMOC's step for a target waits for every library the
# target links, so the target's own sources would wait for them too, and
# costs a process per target and a source that compiles to nothing. With
# DUROZ_PCH, gives each target the precompiled header of its kind.
function(duroz_tune_targets dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target MATCHES "^duroz_pch_")
            continue()
        endif()
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            duroz_needs_moc(${target} moc)
            if(NOT moc)
                set_target_properties(${target} PROPERTIES AUTOMOC OFF)
            endif()
        endif()
        if(NOT DUROZ_PCH)
            continue()
        endif()
        set(closure "")
        duroz_pch_closure(${target} closure)
        if(NOT "Qt6::Core" IN_LIST closure OR NOT "duroz_common" IN_LIST closure)
            continue()
        elseif("GTest::gtest" IN_LIST closure)
            target_precompile_headers(${target} REUSE_FROM duroz_pch_tests)
        elseif("Qt6::Widgets" IN_LIST closure)
            target_precompile_headers(${target} REUSE_FROM duroz_pch_widgets)
        else()
            target_precompile_headers(${target} REUSE_FROM duroz_pch_core)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        duroz_tune_targets("${subdir}")
    endforeach()
endfunction()
