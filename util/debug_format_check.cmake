# zorv_check_debug_format(<flag>): compiles a small source with the project's
# flags and <flag>, and fails the configuration unless every unit and line
# program of the object is DWARF version 2 to 4, the versions the backtrace
# reader understands.
function(zorv_check_debug_format flag)
  if(DEFINED CACHE{ZORV_DEBUG_FORMAT_OK} AND ZORV_DEBUG_FORMAT_OK STREQUAL "${CMAKE_CXX_COMPILER};${CMAKE_CXX_FLAGS};${flag}")
    return()
  endif()
  # GNU readelf: the LLVM one that CMake picks under clang has no --debug-dump.
  find_program(ZORV_GNU_READELF NAMES readelf PATHS /usr/bin NO_DEFAULT_PATH)
  if(NOT ZORV_GNU_READELF)
    find_program(ZORV_GNU_READELF NAMES readelf)
  endif()
  if(NOT ZORV_GNU_READELF)
    message(FATAL_ERROR "readelf not found: install the Debian package 'binutils' (it checks the debug information format)")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/debug-format-check)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/probe.cpp "inline int twice(int x) { return 2 * x; }\nint probe(int x) { return twice(x) + 1; }\n")
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} ${flags} -g ${flag} -c probe.cpp -o probe.o
    WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot compile the debug format probe with ${flag}: ${err}")
  endif()
  execute_process(COMMAND ${ZORV_GNU_READELF} --debug-dump=info,rawline ${dir}/probe.o
    OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  string(REGEX MATCHALL "(Version|DWARF Version): +[0-9]+" versions "${dump}")
  if(NOT rc EQUAL 0 OR NOT versions)
    message(FATAL_ERROR "the debug format probe has no debug information")
  endif()
  foreach(v IN LISTS versions)
    string(REGEX REPLACE ".*: +" "" n "${v}")
    if(n LESS 2 OR n GREATER 4)
      message(FATAL_ERROR "the compiler writes DWARF version ${n} with ${flag}; the backtrace reader reads versions 2 to 4")
    endif()
  endforeach()
  message(STATUS "Debug information format: DWARF 4 (${flag})")
  set(ZORV_DEBUG_FORMAT_OK "${CMAKE_CXX_COMPILER};${CMAKE_CXX_FLAGS};${flag}" CACHE INTERNAL "")
endfunction()
