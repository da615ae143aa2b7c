# The layout rules of the tree, checked before each build (cmake -P): a breach stops the build
# naming its file.
#  - A contract header (include/host/, include/hostenv/) declares between
#    "#pragma GCC visibility push(default)" and a closing "#pragma GCC visibility pop": the
#    host library is built with hidden symbols and exports exactly what these declare.
#  - A header of include/hostenv/ (the console's and the tests' view of the host) includes
#    hostenv/console_only.h, which refuses to compile in the module (LX_MODULE_SOURCE).
#  - No file of src/ includes a path that leaves src/ and include/ ("../", "/...").
cmake_minimum_required(VERSION 3.25)
set(failures "")
file(GLOB_RECURSE contract ${SOURCE_DIR}/include/host/*.h ${SOURCE_DIR}/include/hostenv/*.h)
list(FILTER contract EXCLUDE REGEX "/include/hostenv/console_only.h$")
foreach(header ${contract})
  file(STRINGS ${header} lines)
  list(FIND lines "#pragma GCC visibility push(default)" push)
  list(GET lines -1 last)
  if(push EQUAL -1 OR NOT last STREQUAL "#pragma GCC visibility pop")
    string(APPEND failures "${header}: a contract header declares between '#pragma GCC visibility push(default)' and a last line '#pragma GCC visibility pop'\n")
  endif()
  if(header MATCHES "/include/hostenv/")
    list(FIND lines "#include \"hostenv/console_only.h\"" guard)
    if(guard EQUAL -1)
      string(APPEND failures "${header}: a header of include/hostenv/ includes hostenv/console_only.h, which refuses the module\n")
    endif()
  endif()
endforeach()
file(GLOB_RECURSE module ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
foreach(source ${module})
  file(STRINGS ${source} escapes REGEX "^#include \"(\\.\\./|/)")
  if(escapes)
    string(APPEND failures "${source}: includes a path outside src/ and include/: ${escapes}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "layout rules broken:\n${failures}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
