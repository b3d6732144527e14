# One static library per module. A module is one or more folders, each with Inc/ (public headers),
# Src/ (sources, subfolders included) and Tests/ (GoogleTest sources, built into <Name>Tests).
# Sources are globbed so that adding a file needs no edit here.

function(_gloam_collect out_sources out_includes out_tests)
  set(sources)
  set(includes)
  set(tests)
  foreach(dir IN LISTS ARGN)
    set(abs ${CMAKE_SOURCE_DIR}/${dir})
    # The online library keeps its sources in src/, lower case, as it keeps its headers in inc/.
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${abs}/Src/*.cpp ${abs}/Src/*.c ${abs}/src/*.cpp ${abs}/src/*.c
      ${abs}/PlatformPC/*.cpp)
    list(APPEND sources ${dir_sources})
    if(EXISTS ${abs}/Inc)
      list(APPEND includes ${abs}/Inc)
      # The game module keeps its headers in one folder per family (Inc mirrors Src).
      if(EXISTS ${abs}/Inc/.families)
        file(GLOB families LIST_DIRECTORIES true CONFIGURE_DEPENDS ${abs}/Inc/*)
        foreach(family IN LISTS families)
          if(IS_DIRECTORY ${family})
            list(APPEND includes ${family})
          endif()
        endforeach()
      endif()
    endif()
    if(EXISTS ${abs}/inc)
      list(APPEND includes ${abs}/inc)
    endif()
    # The program's folders keep their headers beside their sources.
    if(EXISTS ${abs}/PlatformPC)
      list(APPEND includes ${abs}/PlatformPC ${abs}/Src)
    endif()
    file(GLOB_RECURSE dir_tests CONFIGURE_DEPENDS ${abs}/Tests/*.cpp)
    list(APPEND tests ${dir_tests})
  endforeach()
  set(${out_sources} ${sources} PARENT_SCOPE)
  set(${out_includes} ${includes} PARENT_SCOPE)
  set(${out_tests} ${tests} PARENT_SCOPE)
endfunction()

# Precompiled headers: one per library and per test program (gloam_pch). A library's holds the
# standard headers most sources include and, above the platform libraries, Core's base headers;
# a test program's adds GoogleTest. Public headers stay honest without them: the target
# GloamHeaders compiles each public header alone.
option(GLOAM_PCH "Precompiled headers for each library and test program" ON)
set(GLOAM_PCH_STD <algorithm> <atomic> <cstring> <functional> <memory> <mutex> <string> <type_traits>
  <unordered_map> <utility> <vector>)
set(GLOAM_PCH_CORE CoreTypes.h UnString.h UnArray.h UnName.h UnMap.h UnMath.h UnOutputDevice.h UnErrors.h
  UnObject.h)
list(TRANSFORM GLOAM_PCH_CORE PREPEND ${CMAKE_SOURCE_DIR}/Platform/Core/Inc/)
set(GLOAM_PCH_TESTS <gtest/gtest.h> <gmock/gmock.h>)

# gloam_pch(<target> [STD_ONLY] [TESTS]): STD_ONLY for what sits below Core.
function(gloam_pch target)
  cmake_parse_arguments(ARG "STD_ONLY;TESTS" "" "" ${ARGN})
  if(NOT GLOAM_PCH)
    return()
  endif()
  set(headers ${GLOAM_PCH_STD})
  if(NOT ARG_STD_ONLY)
    list(APPEND headers ${GLOAM_PCH_CORE})
  endif()
  if(ARG_TESTS)
    list(APPEND headers ${GLOAM_PCH_TESTS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# _gloam_tests(<Name> <tests> <libs> [<startup>]): the test program <Name>Tests. <startup> is the
# process start-up its tests need (Platform/Testing/Main/TestStartup.cpp): "Names" for the name
# table alone, or a module whose natives the object system registers (Register<Module>Natives).
function(_gloam_tests name tests libs)
  if(NOT GLOAM_TESTS OR NOT tests)
    return()
  endif()
  set(startup "${ARGV3}")
  set(pch_base "${ARGV4}")
  if(startup)
    list(APPEND tests ${CMAKE_SOURCE_DIR}/Platform/Testing/Main/TestStartup.cpp)
  endif()
  add_executable(${name}Tests ${tests})
  if(startup AND NOT startup STREQUAL "Names")
    target_compile_definitions(${name}Tests PRIVATE GLOAM_TEST_NATIVES=Register${startup}Natives)
  endif()
  target_link_libraries(${name}Tests PRIVATE ${libs} GloamTestMain GTest::gtest GTest::gmock)
  # Header-only test helpers serve every test program, also those below the test library.
  target_include_directories(${name}Tests PRIVATE ${CMAKE_SOURCE_DIR}/Platform/Testing/Inc)
  gloam_pch(${name}Tests TESTS ${pch_base})
  set_target_properties(${name}Tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}Tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "GLOAM_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# gloam_library(<Name> DIRS <folders...> [DEPS <libs...>] [INCLUDES <dirs...>] [TEST_DEPS <libs...>]
#               [TEST_STARTUP Names|<Module>] [PCH_STD_ONLY])
# TEST_DEPS: further libraries of the module's test program (builders for tests).
# TEST_STARTUP: the process start-up of the test program (see _gloam_tests).
# PCH_STD_ONLY: a library below Core, whose precompiled header holds standard headers only.
# Libraries link as plain static libraries: every native class is named by its library's
# registration function (UnObjBase.h), which the program's start-up calls.
function(gloam_library name)
  cmake_parse_arguments(ARG "PCH_STD_ONLY" "TEST_STARTUP" "DIRS;DEPS;INCLUDES;TEST_DEPS" ${ARGN})
  _gloam_collect(sources includes tests ${ARG_DIRS})
  set(pch_base)
  if(ARG_PCH_STD_ONLY)
    set(pch_base STD_ONLY)
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    gloam_pch(${name} ${pch_base})
  else()
    # A module with headers only so far still gets a library target for its dependants.
    add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/Empty.cpp)
  endif()
  target_include_directories(${name} PUBLIC ${includes} ${ARG_INCLUDES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set(test_libs ${ARG_TEST_DEPS} ${name})
  _gloam_tests(${name} "${tests}" "${test_libs}" "${ARG_TEST_STARTUP}" "${pch_base}")
endfunction()

# gloam_executable(<Name> DIRS <folders...> [DEPS <libs...>] [TEST_STARTUP ...]): the folders'
# sources form a library <Name>Lib (so that tests link them), and the file Src/Main.cpp of the
# first folder is the entry point.
function(gloam_executable name)
  cmake_parse_arguments(ARG "" "TEST_STARTUP" "DIRS;DEPS;INCLUDES" ${ARGN})
  _gloam_collect(sources includes tests ${ARG_DIRS})
  list(GET ARG_DIRS 0 first)
  set(main ${CMAKE_SOURCE_DIR}/${first}/Src/Main.cpp)
  list(REMOVE_ITEM sources ${main})
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/Empty.cpp)
  endif()
  add_library(${name}Lib STATIC ${sources})
  gloam_pch(${name}Lib)
  target_include_directories(${name}Lib PUBLIC ${includes} ${ARG_INCLUDES})
  target_link_libraries(${name}Lib PUBLIC ${ARG_DEPS})
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE ${name}Lib)
  _gloam_tests(${name} "${tests}" ${name}Lib "${ARG_TEST_STARTUP}")
endfunction()
