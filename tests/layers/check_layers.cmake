# Fails when a source file reaches up a layer: nothing outside shell/ includes
# shell/, the window services in ui/ use only the core, the core folders data/
# and platform/ use only each other, the grids' data sit on them, the documents
# in output/ on the grids, the hand changes in edit/ on the generation core, and
# the view windows above all of these.
# Run as: cmake -DROOT=<source dir> -P check_layers.cmake
file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tools/rostela-db/*.h ${ROOT}/tools/rostela-db/*.cpp)
set(allowed_data "data|platform")
set(allowed_platform "data|platform")
set(allowed_grids "data|platform|grids")
set(allowed_output "data|platform|grids|output")
set(allowed_ui "data|platform|ui")
set(allowed_edit "data|platform|grids|generate|edit")
set(allowed_views "data|platform|grids|generate|edit|output|ui|views")
set(faults)
foreach(file ${files})
  if(file MATCHES "^src/shell/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
    if(target MATCHES "^shell/")
      list(APPEND faults "${file}: includes ${target}")
    endif()
    if(file MATCHES "^src/(data|platform|grids|edit|output|ui|views)/")
      set(layer ${CMAKE_MATCH_1})
      if(target MATCHES "^([a-z_]+)/" AND NOT CMAKE_MATCH_1 MATCHES "^(${allowed_${layer}})$")
        list(APPEND faults "${file}: includes ${target} from a layer above ${layer}/")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the layer order:\n${text}")
endif()
message(STATUS "Layer order kept in ${ROOT}")
