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
# costs a process per target and a source that compiles to nothing.
# (Precompiled headers were measured as a loss for this build: bench/README.md,
# "Build time".)
function(duroz_tune_targets dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            duroz_needs_moc(${target} moc)
            if(NOT moc)
                set_target_properties(${target} PROPERTIES AUTOMOC OFF)
            endif()
        endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        duroz_tune_targets("${subdir}")
    endforeach()
endfunction()
