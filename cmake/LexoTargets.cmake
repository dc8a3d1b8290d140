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
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(LEXO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# lexo_add_library(<name> [QML_URI <uri>] DEPS <targets...>)
# Compiles every .cpp below the current folder (new files are picked up at the next build) and, with
# QML_URI, every .qml below it as one QML module.
function(lexo_add_library name)
  cmake_parse_arguments(ARG "" "QML_URI" "DEPS;PCH" ${ARGN})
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
  if(NOT sources)
    return()  # a folder gets its target with its first file
  endif()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources AND NOT ARG_QML_URI)
    # Headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/..")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/..")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  lexo_apply_flags(${name})
  # Library code names its encodings: u"" literals and QStringLiteral, never an implicit char * cast.
  target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
  target_precompile_headers(${name} PRIVATE ${LEXO_PCH_CORE} ${ARG_PCH})
  if(ARG_QML_URI)
    file(GLOB_RECURSE qml_files CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
      "${CMAKE_CURRENT_SOURCE_DIR}/*.qml")
    string(REPLACE "." "/" uri_path "${ARG_QML_URI}")
    qt_add_qml_module(${name}
      URI ${ARG_QML_URI}
      VERSION 1.0
      RESOURCE_PREFIX /
      QML_FILES ${qml_files}
      NO_PLUGIN_OPTIONAL)
  endif()
endfunction()

# lexo_add_test(<name> DEPS <targets...>)
# One GoogleTest executable from every .cpp in the current folder, run on the offscreen platform.
function(lexo_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT sources)
    return()  # a test folder joins with its first test
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE LexoTestSupport LexoTestMain ${ARG_DEPS})
  lexo_apply_flags(${name})
  target_precompile_headers(${name} PRIVATE ${LEXO_PCH_CORE} <gtest/gtest.h>)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")  # one variable only: the list separator splits properties
endfunction()
