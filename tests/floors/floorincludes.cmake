# cmake -DCOMPILE_COMMANDS=<build>/compile_commands.json -DSOURCE_DIR=<source> -DWORK_DIR=<dir>
#       [-DHEADERS_OF=<floor>] -P floorincludes.cmake
#
# Compiles one-line probes with the very command the build uses for a file of a floor: an include of a
# higher or a side floor must fail because the header is not found, and an include of the floor itself
# or of one below must compile, so that a broken command cannot pass for a refused include.
#
# With HEADERS_OF, every header of that floor is compiled alone in its floor's setting instead: a
# header that no file of its own floor includes is otherwise only ever compiled from above, where an
# include running up would go unnoticed.

# floor | what the probe includes | expected
set(probes
  "shell|shell/failure.h|ok"
  "shell|score/pitch.h|refused"
  "score|score/pitch.h|ok"
  "score|shell/failure.h|ok"
  "score|sound/playermodel.h|refused"
  "score|picture/pagepicture.h|refused"
  "score|<QWidget>|refused"
  "picture|score/staffgeometry.h|ok"
  "picture|compiler/decoder.h|refused"
  "compiler|picture/pagepicture.h|ok"
  "compiler|interchange/midifile.h|refused"
  "link|compiler/compiledriver.h|ok"
  "link|sound/playermodel.h|refused"
  "sound|compiler/decoder.h|ok"
  "sound|link/upload.h|refused"
  "interchange|sound/playermodel.h|ok"
  "interchange|link/upload.h|ok"
  "interchange|windows/drawscreen.h|refused"
  "interchange|<QWidget>|refused"
  "windows|interchange/midifile.h|ok"
  "windows|<QWidget>|ok"
  "windows|app/clioptions.h|refused"
)

file(READ "${COMPILE_COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  # A file directly in src/<floor>/ belongs to that floor's library (src/sound/audiomodule/ does not).
  if(file MATCHES "^${SOURCE_DIR}/src/([a-z]+)/[^/]+\\.cpp$" AND NOT DEFINED command_${CMAKE_MATCH_1})
    set(floor ${CMAKE_MATCH_1})
    string(JSON command_${floor} GET "${commands}" ${i} command)
    string(JSON directory_${floor} GET "${commands}" ${i} directory)
    set(source_${floor} "${file}")
  endif()
endforeach()

set(failures "")
if(HEADERS_OF)
  set(probes "")
  file(GLOB headers RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/${HEADERS_OF}/*.h")
  foreach(header IN LISTS headers)
    list(APPEND probes "${HEADERS_OF}|${header}|ok")
  endforeach()
  if(NOT probes)
    message(FATAL_ERROR "no headers in src/${HEADERS_OF}/")
  endif()
endif()
set(n 0)
foreach(probe IN LISTS probes)
  string(REPLACE "|" ";" fields "${probe}")
  list(GET fields 0 floor)
  list(GET fields 1 header)
  list(GET fields 2 expected)
  if(NOT DEFINED command_${floor})
    message(FATAL_ERROR "no compile command for a file of src/${floor}/ in ${COMPILE_COMMANDS}")
  endif()
  math(EXPR n "${n} + 1")
  set(probe_file "${WORK_DIR}/${floor}/probe${n}.cpp")
  if(header MATCHES "^<")
    file(WRITE "${probe_file}" "#include ${header}\n")
    string(REGEX REPLACE "^<(.*)>$" "\\1" header_name "${header}")
  else()
    file(WRITE "${probe_file}" "#include \"${header}\"\n")
    set(header_name "${header}")
  endif()

  separate_arguments(args UNIX_COMMAND "${command_${floor}}")
  list(FIND args "-o" o)
  list(REMOVE_AT args ${o})
  list(REMOVE_AT args ${o})
  list(FIND args "${source_${floor}}" s)
  list(REMOVE_AT args ${s})
  list(REMOVE_ITEM args "-c")
  execute_process(COMMAND ${args} -fsyntax-only "${probe_file}"
                  WORKING_DIRECTORY "${directory_${floor}}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)

  string(REGEX MATCH "${header_name}[^\n]*(No such file|not found)" not_found "${out}")
  if(expected STREQUAL "ok" AND NOT rc EQUAL 0)
    string(APPEND failures "${floor}/ including ${header} should compile, and does not:\n${out}\n")
  elseif(expected STREQUAL "refused" AND rc EQUAL 0)
    string(APPEND failures "${floor}/ including ${header} compiles: the floors are not enforced\n")
  elseif(expected STREQUAL "refused" AND NOT not_found)
    string(APPEND failures "${floor}/ including ${header} fails, but not because the header is hidden:\n${out}\n")
  else()
    message(STATUS "${floor}/ #include ${header}: ${expected}")
  endif()
endforeach()

# A path that climbs out of the include root would get round the floors.
if(NOT HEADERS_OF)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\./")
    if(climbing)
      string(APPEND failures "${source}: ${climbing}\n")
    endif()
  endforeach()
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
