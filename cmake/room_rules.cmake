# The rooms of src/ and what each may include. A room is a folder of src/
# (src/programs/<name> for a program). Checked when the build is
# configured, so that a shared room that reaches into a program, or a room
# that reaches up past its place, fails the build at once:
#   - no room outside src/programs/ includes a program's headers, and no
#     program includes another program's;
#   - report/ holds heatcap's record groups and is heatcap's alone;
#   - the rooms listed below include only the rooms listed with them.

set(heatcap_room_base "")
set(heatcap_room_files base)
set(heatcap_room_text base files)
set(heatcap_room_thermal base)
set(heatcap_room_dynamic base)
set(heatcap_room_formats base files text thermal dynamic)
set(heatcap_room_report base text thermal)

# The room of a path below src/: "text", or "programs/heatcap".
function(heatcap_room_of path out)
  if(path MATCHES "^programs/([^/]+)/")
    set(${out} "programs/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(heatcap_check_rooms source_dir)
  file(GLOB_RECURSE sources RELATIVE ${source_dir} CONFIGURE_DEPENDS ${source_dir}/*.h ${source_dir}/*.cpp)
  set(faults "")
  foreach(source IN LISTS sources)
    heatcap_room_of(${source} room)
    if(room STREQUAL "")
      continue()
    endif()
    file(STRINGS ${source_dir}/${source} includes REGEX "^#include \"[a-z_0-9/]+\\.h\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      heatcap_room_of(${header} used)
      if(used STREQUAL "" OR used STREQUAL room)
        continue()
      endif()
      set(fault "")
      if(used MATCHES "^programs/")
        set(fault "a program's header")
      elseif(used STREQUAL "report" AND NOT room STREQUAL "programs/heatcap")
        set(fault "heatcap's record groups")
      elseif(DEFINED heatcap_room_${room})
        list(FIND heatcap_room_${room} ${used} position)
        if(position EQUAL -1)
          set(fault "a room above ${room}/ (it may include: ${heatcap_room_${room}})")
        endif()
      endif()
      if(NOT fault STREQUAL "")
        list(APPEND faults "src/${source} includes ${header}: ${fault}")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes across the rooms of src/ that the layout forbids:\n  ${text}")
  endif()
endfunction()
