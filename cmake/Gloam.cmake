# One static library per module. A module is one or more folders, each with Inc/ (public headers),
# Src/ (sources, subfolders included) and Tests/ (GoogleTest sources, subfolders included, built
# into <Name>Tests; every folder of Tests/ that holds a header is on that program's include path).
# Sources are globbed so that adding a file needs no edit here.

include(${CMAKE_CURRENT_LIST_DIR}/GloamTestShards.cmake)

function(_gloam_collect out_sources out_includes out_tests out_test_includes)
  set(sources)
  set(includes)
  set(tests)
  set(test_includes)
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
    file(GLOB_RECURSE dir_test_headers CONFIGURE_DEPENDS ${abs}/Tests/*.h)
    foreach(header IN LISTS dir_test_headers)
      get_filename_component(folder ${header} DIRECTORY)
      list(APPEND test_includes ${folder})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES test_includes)
  set(${out_sources} ${sources} PARENT_SCOPE)
  set(${out_includes} ${includes} PARENT_SCOPE)
  set(${out_tests} ${tests} PARENT_SCOPE)
  set(${out_test_includes} ${test_includes} PARENT_SCOPE)
endfunction()

# Precompiled headers. Each library and test program compiles with one, shared by all targets of
# its level (REUSE_FROM), so each is built once: "Std" below Core (the standard headers most
# sources include), "Core" for Core and the engine's own areas (adds Core's base), "Engine" for
# what sits above the engine (adds the world's headers). A test program's adds GoogleTest. A
# precompiled header never holds a header of a level above its user, so includes against the
# arrows still fail; public headers stay honest without them: the target GloamHeaders compiles
# each public header alone.
option(GLOAM_PCH "Precompiled headers for each library and test program" ON)
if(GLOAM_PCH)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
endif()
# The one-source-at-a-time build of scripts/test needs the game optimised, as a user plays it, but
# of the tests only that they compile, and the scenario suites (GLOAM_TEST_OWN_PROCESS_SUITES, one
# file each, named after its suite), which it runs: the other test sources compile at -O0 there,
# which costs a fraction of -O2.
option(GLOAM_TESTS_UNOPTIMISED "Compile the test sources at -O0, but for the scenario suites" OFF)
set(GLOAM_PCH_HEADERS_Std <algorithm> <atomic> <cstring> <functional> <memory> <mutex> <string>
  <type_traits> <unordered_map> <utility> <vector>)
set(GLOAM_PCH_HEADERS_Core CoreTypes.h UnString.h UnArray.h UnName.h UnMap.h UnMath.h UnOutputDevice.h
  UnErrors.h UnObject.h UnClass.h UnScript.h UnClassBuilder.h)
list(TRANSFORM GLOAM_PCH_HEADERS_Core PREPEND ${CMAKE_SOURCE_DIR}/Platform/Core/Inc/)
set(GLOAM_PCH_HEADERS_Engine ${CMAKE_SOURCE_DIR}/Platform/Engine/World/Inc/UnActor.h
  ${CMAKE_SOURCE_DIR}/Platform/Engine/World/Inc/UnWorld.h)
set(GLOAM_PCH_HEADERS_Tests <gtest/gtest.h> <gmock/gmock.h>)
# The libraries whose include paths and definitions each level's header is compiled with.
set(GLOAM_PCH_LIBS_Std)
set(GLOAM_PCH_LIBS_Core PlatformWindows Core)
set(GLOAM_PCH_LIBS_Engine PlatformWindows Core Engine)

# The target holding the precompiled header of <level> (Std, Core, Engine), of tests with TESTS.
function(_gloam_pch_holder out level tests)
  set(holder GloamPch${level}${tests})
  if(NOT TARGET ${holder})
    add_library(${holder} OBJECT ${CMAKE_SOURCE_DIR}/cmake/Empty.cpp)
    set(headers ${GLOAM_PCH_HEADERS_Std})
    if(level STREQUAL "Core" OR level STREQUAL "Engine")
      list(APPEND headers ${GLOAM_PCH_HEADERS_Core})
    endif()
    if(level STREQUAL "Engine")
      list(APPEND headers ${GLOAM_PCH_HEADERS_Engine})
    endif()
    if(tests)
      list(APPEND headers ${GLOAM_PCH_HEADERS_Tests})
      target_link_libraries(${holder} PRIVATE GTest::gtest GTest::gmock)
      # A precompiled header serves only compiles at its own optimisation.
      if(GLOAM_TESTS_UNOPTIMISED)
        target_compile_options(${holder} PRIVATE -O0)
      endif()
    endif()
    # The users' paths and definitions, without depending on (and so waiting for) their builds.
    foreach(lib IN LISTS GLOAM_PCH_LIBS_${level})
      target_include_directories(${holder} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_definitions(${holder} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_COMPILE_DEFINITIONS>)
    endforeach()
    target_precompile_headers(${holder} PRIVATE ${headers})
  endif()
  set(${out} ${holder} PARENT_SCOPE)
endfunction()

# gloam_pch(<target> <level> [TESTS]): the target compiles with its level's precompiled header.
function(gloam_pch target level)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  if(NOT GLOAM_PCH)
    return()
  endif()
  set(tests)
  if(ARG_TESTS)
    set(tests Tests)
  endif()
  _gloam_pch_holder(holder ${level} "${tests}")
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# Unity builds (GLOAM_UNITY): a target compiles its sources in batches of up to 8 of one folder, in
# name order, so that a file added to a folder moves the batches of that folder alone. Sources in
# one batch share a translation unit: names in their anonymous namespaces must differ.
# gloam_unity(<target>)
function(gloam_unity target)
  if(NOT GLOAM_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|c)$" OR source MATCHES "^\\$<")
      continue()
    endif()
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    get_filename_component(folder ${source} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED _count_${key})
      set(_count_${key} 0)
    endif()
    math(EXPR batch "${_count_${key}} / 8")
    math(EXPR _count_${key} "${_count_${key}} + 1")
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${folder})
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP "${relative}/${batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A batch includes its sources as headers: g++ then warns that a test's class derives from its
  # file's anonymous fixture, which is sound within one translation unit.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# The level of a library's precompiled header: the highest that its dependencies offer. Core
# offers Core; the Engine library compiles at Core (its areas must not see each other through
# the header) and offers Engine to what depends on it.
set(_GLOAM_LEVEL_RANK_Std 0)
set(_GLOAM_LEVEL_RANK_Core 1)
set(_GLOAM_LEVEL_RANK_Engine 2)
function(_gloam_pch_level out_own name)
  set(level Std)
  foreach(dep IN LISTS ARGN)
    get_property(offered GLOBAL PROPERTY GLOAM_PCH_OFFERS_${dep})
    if(offered AND _GLOAM_LEVEL_RANK_${offered} GREATER _GLOAM_LEVEL_RANK_${level})
      set(level ${offered})
    endif()
  endforeach()
  set(offers ${level})
  if(name STREQUAL "Core")
    set(level Core)
    set(offers Core)
  elseif(name STREQUAL "Engine")
    set(level Core)
    set(offers Engine)
  endif()
  set_property(GLOBAL PROPERTY GLOAM_PCH_OFFERS_${name} ${offers})
  set(${out_own} ${level} PARENT_SCOPE)
endfunction()

# The target GloamHeaders compiles each public header (Inc/, inc/; the program's headers beside
# its sources) of every library alone, twice (so that a missing include guard shows), with its
# library's include paths and without any precompiled header: a header that does not include what
# it uses fails there, whatever the precompiled headers hold. CI builds it.
# gloam_header_check(<target> <folders...>): the folders' public headers, with the target's paths.
add_custom_target(GloamHeaders)
function(gloam_header_check name)
  set(sources)
  foreach(dir IN LISTS ARGN)
    set(abs ${CMAKE_SOURCE_DIR}/${dir})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${abs}/Inc/*.h ${abs}/inc/*.h)
    if(EXISTS ${abs}/PlatformPC)
      file(GLOB program_headers CONFIGURE_DEPENDS ${abs}/PlatformPC/*.h ${abs}/Src/*.h)
      list(APPEND headers ${program_headers})
    endif()
    foreach(header IN LISTS headers)
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${header})
      set(source ${CMAKE_BINARY_DIR}/HeaderCheck/${relative}.cpp)
      file(GENERATE OUTPUT ${source} CONTENT "#include \"${header}\"\n#include \"${header}\"\n")
      list(APPEND sources ${source})
    endforeach()
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name}Headers OBJECT EXCLUDE_FROM_ALL ${sources})
  target_link_libraries(${name}Headers PRIVATE ${name})
  # Only the compile matters: no debug information, no instrumentation. Each header alone, never
  # in a batch with others.
  target_compile_options(${name}Headers PRIVATE -g0 -fno-sanitize=all)
  set_target_properties(${name}Headers PROPERTIES UNITY_BUILD OFF)
  add_dependencies(GloamHeaders ${name}Headers)
endfunction()

# _gloam_tests(<Name> <tests> <test includes> <libs> <startup>): the test program <Name>Tests.
# <startup> is the process start-up its tests need (Platform/Testing/Main/TestStartup.cpp):
# "Names" for the name table alone, or a module whose natives the object system registers
# (Register<Module>Natives). The tests compile into the object library <Name>TestObjects, which
# the program links whole; the target GloamTestSources compiles every program's tests without
# linking them (the one-source-at-a-time build checks them so). CTest runs its tests in shards
# (GloamTestShards.cmake).
add_custom_target(GloamTestSources)
include(CheckLinkerFlag)
check_linker_flag(CXX -no-pie GLOAM_HAVE_NO_PIE)
function(_gloam_tests name tests test_includes libs startup)
  if(NOT GLOAM_TESTS OR NOT tests)
    return()
  endif()
  set(startup_source ${CMAKE_SOURCE_DIR}/cmake/Empty.cpp)
  if(startup STREQUAL "Names")
    set(startup_source ${CMAKE_SOURCE_DIR}/Platform/Testing/Main/TestStartup.cpp)
  elseif(startup)
    # The start-up of this program, naming the registration it calls.
    set(startup_source ${CMAKE_BINARY_DIR}/TestStartup/${name}TestStartup.cpp)
    file(GENERATE OUTPUT ${startup_source} CONTENT "#define GLOAM_TEST_NATIVES Register${startup}Natives
#include \"${CMAKE_SOURCE_DIR}/Platform/Testing/Main/TestStartup.cpp\"
")
  endif()
  add_library(${name}TestObjects OBJECT ${tests})
  target_link_libraries(${name}TestObjects PUBLIC ${libs} GloamTestMain GTest::gtest GTest::gmock)
  if(GLOAM_TESTS_UNOPTIMISED)
    target_compile_options(${name}TestObjects PRIVATE -O0)
    # The scenario suites run in this build: optimised as the game (source options come after the
    # target's), without the -O0 precompiled header.
    foreach(test IN LISTS tests)
      get_filename_component(suite ${test} NAME_WE)
      if(suite IN_LIST GLOAM_TEST_OWN_PROCESS_SUITES)
        set_source_files_properties(${test} PROPERTIES COMPILE_OPTIONS -O2 SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endif()
  # Header-only test helpers serve every test program, also those below the test library.
  target_include_directories(${name}TestObjects PUBLIC ${CMAKE_SOURCE_DIR}/Platform/Testing/Inc ${test_includes})
  _gloam_pch_level(level ${name}Tests ${libs})
  gloam_pch(${name}TestObjects ${level} TESTS)
  gloam_unity(${name}TestObjects)
  add_dependencies(GloamTestSources ${name}TestObjects)
  # The start-up is the program's own source: its definition is not for the tests.
  add_executable(${name}Tests ${startup_source})
  target_link_libraries(${name}Tests PRIVATE ${name}TestObjects)
  # A test program starts once per shard: linked at a fixed address it has next to no relocations
  # to apply (the sanitizers' records make hundreds of megabytes of them in a position-independent
  # one), and each start takes a fraction of the time.
  if(GLOAM_HAVE_NO_PIE)
    target_link_options(${name}Tests PRIVATE -no-pie)
  endif()
  set_target_properties(${name}Tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gloam_test_shards(${name}Tests ENVIRONMENT "GLOAM_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# gloam_library(<Name> DIRS <folders...> [DEPS <libs...>] [INCLUDES <dirs...>] [TEST_DEPS <libs...>]
#               [TEST_STARTUP Names|<Module>])
# TEST_DEPS: further libraries of the module's test program (builders for tests).
# TEST_STARTUP: the process start-up of the test program (see _gloam_tests).
# Libraries link as plain static libraries: every native class is named by its library's
# registration function (UnObjBase.h), which the program's start-up calls.
function(gloam_library name)
  cmake_parse_arguments(ARG "" "TEST_STARTUP" "DIRS;DEPS;INCLUDES;TEST_DEPS" ${ARGN})
  _gloam_collect(sources includes tests test_includes ${ARG_DIRS})
  _gloam_pch_level(level ${name} ${ARG_DEPS})
  if(sources)
    add_library(${name} STATIC ${sources})
    gloam_pch(${name} ${level})
    gloam_unity(${name})
  else()
    # A module with headers only so far still gets a library target for its dependants.
    add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/Empty.cpp)
  endif()
  target_include_directories(${name} PUBLIC ${includes} ${ARG_INCLUDES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  gloam_header_check(${name} ${ARG_DIRS})
  _gloam_tests(${name} "${tests}" "${test_includes}" "${ARG_TEST_DEPS};${name}" "${ARG_TEST_STARTUP}")
endfunction()

# gloam_executable(<Name> DIRS <folders...> [DEPS <libs...>] [TEST_STARTUP ...]): the folders'
# sources form a library <Name>Lib (so that tests link them), and the file Src/Main.cpp of the
# first folder is the entry point.
function(gloam_executable name)
  cmake_parse_arguments(ARG "" "TEST_STARTUP" "DIRS;DEPS;INCLUDES" ${ARGN})
  _gloam_collect(sources includes tests test_includes ${ARG_DIRS})
  list(GET ARG_DIRS 0 first)
  set(main ${CMAKE_SOURCE_DIR}/${first}/Src/Main.cpp)
  list(REMOVE_ITEM sources ${main})
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/Empty.cpp)
  endif()
  _gloam_pch_level(level ${name}Lib ${ARG_DEPS})
  add_library(${name}Lib STATIC ${sources})
  gloam_pch(${name}Lib ${level})
  gloam_unity(${name}Lib)
  target_include_directories(${name}Lib PUBLIC ${includes} ${ARG_INCLUDES})
  target_link_libraries(${name}Lib PUBLIC ${ARG_DEPS})
  gloam_header_check(${name}Lib ${ARG_DIRS})
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE ${name}Lib)
  _gloam_tests(${name} "${tests}" "${test_includes}" ${name}Lib "${ARG_TEST_STARTUP}")
endfunction()
