# Shared target helpers. Every library and test executable of the project goes through these, so
# flags, precompiled headers and warnings are decided in one place.

set(LEXO_COMPILE_DEFINITIONS
  QT_NO_KEYWORDS QT_NO_FOREACH QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_USE_QSTRINGBUILDER)

set(LEXO_PCH_CORE
  <QtCore/QByteArray> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash>
  <QtCore/QMap> <QtCore/QObject> <QtCore/QDateTime> <QtCore/QJsonObject> <QtCore/QJsonArray>
  <QtCore/QJsonDocument> <QtCore/QJsonValue> <QtCore/QUrl> <QtCore/QVariant> <QtCore/QPointer>
  <QtCore/QTimer> <QtCore/QUuid> <QtCore/QLoggingCategory>
  <optional> <vector> <memory> <functional> <string> <variant> <coroutine>)

function(lexo_apply_flags target)
  target_compile_definitions(${target} PRIVATE ${LEXO_COMPILE_DEFINITIONS})
  if(LEXO_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LEXO_UNITY_BATCH})
    # A batch includes its .cpp files, so GCC takes file-local types in coroutine frames for ones from
    # a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(LEXO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# lexo_add_library(<name> DEPS <targets...> [SKIP_DIRS <subfolders...>])
# Compiles every .cpp below the current folder (new files are picked up at the next build), except in
# the SKIP_DIRS named (subfolders that build targets of their own). Folders with QML use
# lexo_add_qml_module instead.
function(lexo_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PCH;SKIP_DIRS" ${ARGN})
  # A project layer that has no sources yet has no target: leave it out until it gets one.
  set(deps)
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^Lexo[A-Za-z]*$" AND NOT TARGET ${dep})
      continue()
    endif()
    list(APPEND deps ${dep})
  endforeach()
  set(ARG_DEPS ${deps})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(dir IN LISTS ARG_SKIP_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  if(NOT sources)
    return()  # a folder gets its target with its first file
  endif()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    # Headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/..")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(dir IN LISTS ARG_SKIP_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/..")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  lexo_apply_flags(${name})
  # Library code names its encodings: u"" literals and QStringLiteral, never an implicit char * cast.
  target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
  target_precompile_headers(${name} PRIVATE ${LEXO_PCH_CORE} ${ARG_PCH})
endfunction()

# lexo_add_qml_module(<Target> URI <uri> [SUBDIRS <folders...>] [DEPS <targets...>] [PCH <headers...>])
# One static QML module from the .cpp, .h and .qml files directly in the current folder and in the
# SUBDIRS named (other subfolders are not read: a folder with its own CMakeLists is its own module).
# Files land in the resources at qrc:/<uri as path>/[<subfolder>/] and the module is found through the
# one import path "qrc:/"; a QML file in a subfolder sees the module's other types by importing the
# module. C++ types join with QML_ELEMENT/QML_SINGLETON. An executable that uses the module imports its
# plugin with lexo_import_qml_modules(). A feature module (LexoFeatures…) joins the global property
# LEXO_FEATURE_MODULES.
function(lexo_add_qml_module name)
  cmake_parse_arguments(ARG "" "URI" "SUBDIRS;DEPS;PCH" ${ARGN})
  set(sources)
  set(qml_files)
  set(dirs "${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(dir IN LISTS ARG_SUBDIRS)
    list(APPEND dirs "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  endforeach()
  foreach(dir IN LISTS dirs)
    file(GLOB dir_sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    file(GLOB dir_qml_files CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${dir}/*.qml")
    list(APPEND sources ${dir_sources})
    list(APPEND qml_files ${dir_qml_files})
  endforeach()
  if(NOT sources AND NOT qml_files)
    return()  # a folder gets its module with its first file
  endif()
  set(deps)
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^Lexo[A-Za-z]*$" AND NOT TARGET ${dep})
      continue()
    endif()
    list(APPEND deps ${dep})
  endforeach()
  qt_add_library(${name} STATIC ${sources})
  # Every feature module in the order of definition (each after those it depends on), for the root
  # and the test executables that take them all.
  if(name MATCHES "^LexoFeatures")
    set_property(GLOBAL APPEND PROPERTY LEXO_FEATURE_MODULES ${name})
  endif()
  # Includes name the file from the repository's root: "LexoDesignSystem/tokens/LexoColor.h".
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  # The generated type registration includes each QML_ELEMENT header by its bare name.
  foreach(dir IN LISTS ARG_SUBDIRS)
    target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  endforeach()
  target_link_libraries(${name} PUBLIC ${deps} Qt6::Qml Qt6::Quick)
  lexo_apply_flags(${name})
  target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
  if(sources MATCHES "\\.cpp")
    target_precompile_headers(${name} PRIVATE ${LEXO_PCH_CORE} ${ARG_PCH})
  endif()
  # Modules this one imports in QML, so that qmllint and the type compiler see their types. QtQuick
  # always: C++ types of a module use its value types (color, font, rect).
  set(qml_deps QtQuick)
  foreach(dep IN LISTS deps)
    if(TARGET ${dep})
      get_target_property(dep_uri ${dep} QT_QML_MODULE_URI)
      if(dep_uri)
        list(APPEND qml_deps ${dep_uri})
      endif()
    endif()
  endforeach()
  qt_add_qml_module(${name}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /
    CLASS_NAME ${name}Plugin
    PLUGIN_TARGET ${name}Plugin
    QML_FILES ${qml_files}
    DEPENDENCIES ${qml_deps})
  lexo_apply_flags(${name}Plugin)
endfunction()

# lexo_add_texts(<target> <family> [<folder>])
# Compiles one table of texts by key into a module: the "<family>." keys from
# <folder>/zh-Hans.lproj/Localizable.json (folder "l10n" unless given) at
# :/lexo/features/<family>/l10n, where LexoTexts looks them up.
function(lexo_add_texts target family)
  set(folder l10n)
  if(ARGC GREATER 2)
    set(folder ${ARGV2})
  endif()
  qt_add_resources(${target} lexo_texts_${family}
    PREFIX /lexo/features/${family}/l10n
    BASE ${folder}
    FILES ${folder}/zh-Hans.lproj/Localizable.json)
endfunction()

# lexo_add_device_library(<name> SOURCES <files...> DEPS <targets...>)
# Devices over system libraries that starting the application does not need (Qt Multimedia, Qt
# TextToSpeech, QtKeychain): the sources are compiled once as position-independent objects,
# <name>Objects, which tests link like any library, and linked into a library of their own, <name>,
# in lib/lexo beside the bin folder, that the application loads the first time it needs one of its
# devices (DeviceLibrary). That library links only the system libraries in DEPS: the project's own
# code it uses comes from the executable that loads it (lexo_host_device_libraries).
function(lexo_add_device_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name}Objects OBJECT ${ARG_SOURCES})
  set_target_properties(${name}Objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${name}Objects PUBLIC LexoPlatform ${ARG_DEPS})
  lexo_apply_flags(${name}Objects)
  target_compile_definitions(${name}Objects PRIVATE QT_NO_CAST_FROM_ASCII)
  add_library(${name} MODULE $<TARGET_OBJECTS:${name}Objects>)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX
    LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib/lexo")
  install(TARGETS ${name} LIBRARY DESTINATION lib/lexo)
endfunction()

# lexo_host_device_libraries(<executable>)
# An executable that loads the device libraries: it exports the project's own symbols (namespace
# lexo, cmake/LexoHostSymbols.list) so that a library resolves them to the executable's one copy,
# and builds after the libraries, so that they are in place when it runs.
function(lexo_host_device_libraries target)
  set(list "${PROJECT_SOURCE_DIR}/cmake/LexoHostSymbols.list")
  target_link_options(${target} PRIVATE "LINKER:--dynamic-list=${list}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${list}")
  add_dependencies(${target} LexoSound LexoKeychain)
endfunction()

# lexo_import_qml_modules(<executable> <module targets...>)
# Links the modules' static plugins into an executable and imports them, so that the engine finds
# them at qrc:/ without a plugin on disk.
function(lexo_import_qml_modules target)
  set(imports "#include <QtQml/qqmlextensionplugin.h>\n")
  set(linked)
  foreach(module IN LISTS ARGN)
    if(TARGET ${module})
      string(APPEND imports "Q_IMPORT_QML_PLUGIN(${module}Plugin)\n")
      list(APPEND linked ${module}Plugin)
    endif()
  endforeach()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_qml_imports.cpp")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${imports}")
  target_sources(${target} PRIVATE "${file}")
  target_link_libraries(${target} PRIVATE ${linked})
endfunction()

# lexo_add_test(<name> DEPS <targets...> [QML_MODULES <module targets...>])
# One GoogleTest executable from every .cpp in the current folder, run on the offscreen platform.
function(lexo_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS;QML_MODULES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT sources)
    return()  # a test folder joins with its first test
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE LexoTestSupport LexoTestMain ${ARG_DEPS})
  lexo_apply_flags(${name})
  target_precompile_headers(${name} PRIVATE ${LEXO_PCH_CORE} <gtest/gtest.h>)
  if(ARG_QML_MODULES)
    target_link_libraries(${name} PRIVATE LexoQmlTestSupport)
    lexo_import_qml_modules(${name} ${ARG_QML_MODULES})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")  # one variable only: the list separator splits properties
endfunction()

# Tests that need a display run again on a display of their own (scripts/xvfb-test.sh: Xvfb, a window
# manager, xcb on Mesa llvmpipe), chosen by name alone, the same way in every test executable: a
# test whose name ends in "Xcb", and every test of a suite whose name holds "X11". One entry per
# executable, labelled "xvfb"; a skip there fails it. Each entry leaves its results in
# xvfb-results/, where scripts/check-xvfb-runs.sh finds every test that skipped offscreen. Tests
# whose name ends in "Openbox" need a window manager that moves windows for their clients: they run
# only in the "openbox" entry (lexo_add_openbox_test).
set(LEXO_XVFB_TEST_FILTER "*X11*.*:*Xcb-*Openbox")
function(lexo_add_xvfb_test target)
  add_test(NAME ${target}_xvfb
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/xvfb-test.sh $<TARGET_FILE:${target}>
      --gtest_filter=${LEXO_XVFB_TEST_FILTER} --gtest_output=xml:${PROJECT_BINARY_DIR}/xvfb-results/${target}.xml)
  set_tests_properties(${target}_xvfb PROPERTIES
    LABELS xvfb TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=xcb" FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# Tests that need a window manager that moves and resizes windows as a client asks (tests named
# "…Openbox"): run under Xvfb with openbox (LEXO_TEST_WM=openbox scripts/xvfb-test.sh). One entry per
# executable, labelled "xvfb"; a skip there fails it.
function(lexo_add_openbox_test target)
  add_test(NAME ${target}_openbox
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/xvfb-test.sh $<TARGET_FILE:${target}>
      --gtest_filter=*Openbox --gtest_output=xml:${PROJECT_BINARY_DIR}/xvfb-results/${target}_openbox.xml)
  set_tests_properties(${target}_openbox PROPERTIES
    LABELS xvfb TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=xcb;LEXO_TEST_WM=openbox"
    FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# Tests that need a Wayland compositor (a window brought forward, restored, covered) run again as
# clients of one of their own (scripts/wayland-test.sh: weston on a private Xvfb), chosen by name: a
# test whose name ends in "Wayland". One entry per executable, labelled "wayland"; a skip there fails
# it. Its results join the xvfb entries' in xvfb-results/, for scripts/check-xvfb-runs.sh.
set(LEXO_WAYLAND_TEST_FILTER "*Wayland")
function(lexo_add_wayland_test target)
  add_test(NAME ${target}_wayland
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/wayland-test.sh $<TARGET_FILE:${target}>
      --gtest_filter=${LEXO_WAYLAND_TEST_FILTER}
      --gtest_output=xml:${PROJECT_BINARY_DIR}/xvfb-results/${target}_wayland.xml)
  set_tests_properties(${target}_wayland PROPERTIES
    LABELS wayland TIMEOUT 300 FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  # The same tests again as clients of mutter, whose policies differ: it stops a covered or
  # minimised window's frames, and takes the focus while it moves a window. The panel's drags do not
  # run there: nested on Xvfb, mutter starts no move for the presses the tests make (XTest).
  add_test(NAME ${target}_mutter
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/wayland-test.sh $<TARGET_FILE:${target}>
      --gtest_filter=${LEXO_WAYLAND_TEST_FILTER}-DesktopSummonsPointerTest.EveryDragOfThePanel*
      --gtest_output=xml:${PROJECT_BINARY_DIR}/xvfb-results/${target}_mutter.xml)
  set_tests_properties(${target}_mutter PROPERTIES
    LABELS wayland TIMEOUT 300 ENVIRONMENT "LEXO_TEST_COMPOSITOR=mutter"
    FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
