# Refuses an include that runs against the order of the layers: each
# folder of src/ may include only its own headers and those of the layers
# below it (the same order the libraries link in, so a header-only arrow
# the linker cannot see is refused too). Run by the build (the layer_order
# target) as cmake -DSOURCE_DIR=... -DSTAMP=... -P check_layers.cmake.
#
# A layer and what it may include besides itself, bottom to top. The model
# core includes nothing of the program but itself.
cmake_policy(SET CMP0057 NEW)

set(allowed_graphics "")
set(allowed_platform graphics)
set(allowed_model_core "")
set(allowed_model model_core platform graphics)
set(allowed_analysis model model_core)
set(allowed_panels platform graphics)
set(allowed_records model model_core platform graphics)
set(allowed_display analysis records panels model model_core platform graphics)
set(allowed_dialogs display analysis records panels model model_core platform graphics)
set(allowed_flow dialogs display analysis records panels model model_core platform graphics)
set(layers graphics platform model_core model analysis panels records display dialogs flow)

# The layer a path below src/ belongs to ("model/core/x.h" is model_core).
function(layer_of path out)
  if(path MATCHES "^model/core/")
    set(${out} model_core PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" first "${path}")
    set(${out} "${first}" PARENT_SCOPE)
  endif()
endfunction()

set(faults "")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
foreach(source ${sources})
  layer_of("${source}" from)
  if(NOT from IN_LIST layers)
    list(APPEND faults "src/${source}: a folder that is no layer (${from})")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "/")
      continue()  # a generated file beside it (the fonts), not a layer's header
    endif()
    layer_of("${header}" to)
    if(to STREQUAL from OR to IN_LIST allowed_${from})
      continue()
    endif()
    list(APPEND faults "src/${source} includes ${header}: ${from} may not include ${to}")
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the order of the layers:\n  ${text}")
endif()
file(WRITE "${STAMP}" "")
