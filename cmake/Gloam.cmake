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

# Our own libraries are linked whole: native classes register themselves from static nodes in
# their sources, and a plain static link would drop every source that nothing else references.
set_property(GLOBAL PROPERTY GLOAM_OWN_LIBRARIES "")

function(gloam_link_deps out)
  get_property(own GLOBAL PROPERTY GLOAM_OWN_LIBRARIES)
  set(result)
  foreach(dep IN LISTS ARGN)
    if(dep IN_LIST own)
      list(APPEND result "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      list(APPEND result ${dep})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_gloam_own name)
  set_property(GLOBAL APPEND PROPERTY GLOAM_OWN_LIBRARIES ${name})
endfunction()

function(_gloam_tests name tests libs)
  if(NOT GLOAM_TESTS OR NOT tests)
    return()
  endif()
  add_executable(${name}Tests ${tests})
  gloam_link_deps(linked ${libs})
  target_link_libraries(${name}Tests PRIVATE ${linked} GloamTestMain GTest::gtest GTest::gmock)
  # Header-only test helpers serve every test program, also those below the test library.
  target_include_directories(${name}Tests PRIVATE ${CMAKE_SOURCE_DIR}/Platform/Testing/Inc)
  set_target_properties(${name}Tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}Tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "GLOAM_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# gloam_library(<Name> DIRS <folders...> [DEPS <libs...>] [INCLUDES <dirs...>] [TEST_DEPS <libs...>])
# TEST_DEPS: further libraries of the module's test program (builders for tests), linked before the
# module so that the module's one whole copy serves them too.
function(gloam_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;INCLUDES;TEST_DEPS" ${ARGN})
  _gloam_collect(sources includes tests ${ARG_DIRS})
  if(NOT sources)
    # A module with headers only so far still gets a library target for its dependants.
    set(sources ${CMAKE_SOURCE_DIR}/cmake/Empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  _gloam_own(${name})
  target_include_directories(${name} PUBLIC ${includes} ${ARG_INCLUDES})
  gloam_link_deps(linked ${ARG_DEPS})
  target_link_libraries(${name} PUBLIC ${linked})
  set(test_libs ${ARG_TEST_DEPS} ${name})
  _gloam_tests(${name} "${tests}" "${test_libs}")
endfunction()

# gloam_executable(<Name> DIRS <folders...> [DEPS <libs...>]): the folders' sources form a library
# <Name>Lib (so that tests link them), and the file Src/Main.cpp of the first folder is the entry point.
function(gloam_executable name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;INCLUDES" ${ARGN})
  _gloam_collect(sources includes tests ${ARG_DIRS})
  list(GET ARG_DIRS 0 first)
  set(main ${CMAKE_SOURCE_DIR}/${first}/Src/Main.cpp)
  list(REMOVE_ITEM sources ${main})
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/Empty.cpp)
  endif()
  add_library(${name}Lib STATIC ${sources})
  _gloam_own(${name}Lib)
  target_include_directories(${name}Lib PUBLIC ${includes} ${ARG_INCLUDES})
  gloam_link_deps(linked ${ARG_DEPS})
  target_link_libraries(${name}Lib PUBLIC ${linked})
  add_executable(${name} ${main})
  gloam_link_deps(linked ${name}Lib)
  target_link_libraries(${name} PRIVATE ${linked})
  _gloam_tests(${name} "${tests}" ${name}Lib)
endfunction()
