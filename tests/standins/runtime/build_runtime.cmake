# Builds the stand-in runtime: copies the sources into adainclude (keeping
# their time stamps), compiles every unit with the stand-in compiler into
# adalib, archives the objects with the C part into libzorv.a, removes the
# objects and makes the library information files read-only.
foreach(var RUZ CC AR SOURCE_DIR RUNTIME SOURCES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_runtime.cmake: ${var} is not set")
  endif()
endforeach()

set(include ${RUNTIME}/adainclude)
set(lib ${RUNTIME}/adalib)
file(REMOVE_RECURSE ${include} ${lib} ${WORK})
file(MAKE_DIRECTORY ${include} ${lib} ${WORK})
foreach(f IN LISTS SOURCES)
  file(COPY ${SOURCE_DIR}/${f} DESTINATION ${include})
endforeach()

# The compilation units: a body where there is one, else the spec.
set(objects)
foreach(f IN LISTS SOURCES)
  string(REGEX REPLACE "\\.ad[sb]$" "" base ${f})
  if(f MATCHES "\\.ads$" AND EXISTS ${SOURCE_DIR}/${base}.adb)
    continue()
  endif()
  execute_process(
    COMMAND ${RUZ} -zorvea -zorvpg -c -nostdinc -I${include} ${include}/${f} -zorvez
    WORKING_DIRECTORY ${lib}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "compiling the runtime unit ${f} failed")
  endif()
  list(APPEND objects ${lib}/${base}.o)
endforeach()

execute_process(
  COMMAND ${CC} -c -O2 -o ${WORK}/libzorv.o ${SOURCE_DIR}/libzorv.c
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "compiling libzorv.c failed")
endif()
execute_process(
  COMMAND ${AR} rcs ${lib}/libzorv.a ${WORK}/libzorv.o ${objects}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "archiving libzorv.a failed")
endif()
file(REMOVE ${objects})
file(GLOB alis ${lib}/*.ali)
foreach(a IN LISTS alis)
  file(CHMOD ${a} PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
endforeach()
