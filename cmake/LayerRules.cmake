# The layering of docs/architecture.md as a build rule: the plug-in and Parvane link only the host object
# model and the toolkit-free halves of the platform. Naming OCCT, Qt, SQLite or mdbtools in their
# targets fails the configure step.
function(fendrel_check_links target)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(libs ${target} LINK_LIBRARIES)
  if(NOT libs)
    return()
  endif()
  foreach(lib IN LISTS libs)
    if(NOT lib IN_LIST ARGN)
      message(FATAL_ERROR "layering: ${target} may not link ${lib} (allowed: ${ARGN})")
    endif()
  endforeach()
endfunction()

fendrel_check_links(fendrel cad kxcom kxforms dao)
fendrel_check_links(parvane cad kxcom kxforms kxforms_qt)

include(${CMAKE_CURRENT_LIST_DIR}/IncludeRules.cmake)
if(FENDREL_FOLDER_ORDER)
  fendrel_check_includes(${PROJECT_SOURCE_DIR}/fendrel ${FENDREL_FOLDER_ORDER})
endif()
