# The layout rules of the tree, checked before each build (cmake -P): a breach stops the build
# naming its file.
#  - A contract header (include/host/, include/hostenv/) declares between
#    "#pragma GCC visibility push(default)" and a closing "#pragma GCC visibility pop": the
#    host library is built with hidden symbols and exports exactly what these declare.
#  - A header of include/hostenv/ (the console's and the tests' view of the host) includes
#    hostenv/console_only.h, which refuses to compile in the module (LX_MODULE_SOURCE).
#  - No file of src/ includes a path that leaves src/ and include/ ("../", "/...").
#  - Every file of src/ lies in one of the module's rooms, and a room includes only its own
#    files and those of the rooms before it in LX_ROOMS (the shell, last, may include them all;
#    the crypto toolkit, which is also a library of its own, includes no other room). Includes
#    of include/ (host/, hostenv/, lxonline/) and of the standard library are no room's.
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
set(LX_ROOMS
    base
    crypto/toolkit
    crypto/content
    crypto/product
    update
    accounts
    payments
    matching
    directory
    connect
    payroll
    setup/interview
    setup/engine
    setup/wizard
    bankfeeds/model
    bankfeeds/service
    bankfeeds/provider
    bankfeeds/workflow
    centre/model
    centre/data
    centre
    frontend
    shell)
set(LX_SELF_CONTAINED_ROOMS crypto/toolkit)

# The room of a path below src/ (its folder), or -1 when the folder is no room.
function(lx_room_of path out)
  get_filename_component(folder ${path} DIRECTORY)
  list(FIND LX_ROOMS "${folder}" index)
  set(${out} ${index} PARENT_SCOPE)
endfunction()

foreach(source ${module})
  file(RELATIVE_PATH relative ${SOURCE_DIR}/src ${source})
  lx_room_of(${relative} room)
  if(room EQUAL -1)
    string(APPEND failures "${source}: lies in no room of src/ (cmake/layout_rules.cmake lists them)\n")
    continue()
  endif()
  list(GET LX_ROOMS ${room} room_name)
  list(FIND LX_SELF_CONTAINED_ROOMS ${room_name} self_contained)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" target "${line}")
    if(NOT EXISTS ${SOURCE_DIR}/src/${target})
      continue()
    endif()
    lx_room_of(${target} target_room)
    if(target_room EQUAL room)
      continue()
    endif()
    if(NOT self_contained EQUAL -1)
      string(APPEND failures "${source}: includes \"${target}\", but ${room_name} includes no other room\n")
    elseif(target_room GREATER room)
      list(GET LX_ROOMS ${target_room} target_name)
      string(APPEND failures "${source}: includes \"${target}\" of ${target_name}, a room after ${room_name}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "layout rules broken:\n${failures}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
