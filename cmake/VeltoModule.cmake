# Sources are globbed, and with Ninja the autogen step (moc) only re-runs when one of the files it already
# knows changes, so a new header would never be moc'd. Record the globbed list in a generated file that the
# directory includes: CMake lists included files among autogen's dependencies, and the file only changes
# when the list does.
function(velto_autogen_follows_sources target)
    get_target_property(srcs ${target} SOURCES)
    set(record ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.cmake)
    file(CONFIGURE OUTPUT ${record} CONTENT "# ${srcs}\n")
    include(${record})
endfunction()

function(velto_module target uri)
    cmake_parse_arguments(M "" "" "LIBS;QML_DEPENDS" ${ARGN})
    file(GLOB_RECURSE srcs RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS *.cpp *.h)
    file(GLOB_RECURSE qmls RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS *.qml *.js)
    file(GLOB_RECURSE assets RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
        *.png *.jpg *.svg *.ttf *.otf *.json)
    # Every Velto module this one links to is also a QML dependency, so the tools resolve its types.
    # QML_DEPENDS names modules the QML uses without linking them: those loaded only when first imported.
    set(deps QtQuick ${M_QML_DEPENDS})
    foreach(lib ${M_LIBS})
        get_property(dep_uri GLOBAL PROPERTY VELTO_URI_${lib})
        if(dep_uri)
            list(APPEND deps ${dep_uri})
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY VELTO_URI_${target} ${uri})
    qt_add_library(${target} STATIC)
    qt_add_qml_module(${target}
        URI ${uri}
        VERSION 1.0
        # Our types derive from Qt Quick's and use its value types (color, font), and from the modules below:
        # the tools that read the module's type information (qmllint, the QML compiler) need all of them.
        DEPENDENCIES ${deps}
        SOURCES ${srcs}
        QML_FILES ${qmls}
        RESOURCES ${assets}
    )
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${M_LIBS})
    # The QML compiler's C++ for each QML file compiles eight files at a time as one source: each of them
    # spent several seconds on the same Qt QML headers and little on its own code, and there are some two
    # hundred. Every file's code stands in a namespace of its own. Our own sources compile one by one.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    set_source_files_properties(${srcs} ${CMAKE_CURRENT_BINARY_DIR}/${target}_qmltyperegistrations.cpp
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    velto_autogen_follows_sources(${target})
    # The modules over Qt Quick share the shell's precompiled headers: each of them links the shell, so it
    # compiles with the shell's options and more.
    if(target STREQUAL "velto_shell")
        velto_precompile(${target} QUICK)
    elseif("velto_shell" IN_LIST M_LIBS)
        velto_precompile_like(${target} velto_shell)
    else()
        velto_precompile(${target} QML)
    endif()
    string(REPLACE "." "_" plugin_class "${uri}")
    set_property(GLOBAL APPEND PROPERTY VELTO_QML_PLUGINS ${target}plugin)
    set_property(GLOBAL APPEND PROPERTY VELTO_QML_PLUGIN_CLASSES ${plugin_class}Plugin)
endfunction()
