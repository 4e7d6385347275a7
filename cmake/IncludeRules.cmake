# The include rule beside the link rule: the plug-in's folders depend one way. Each folder of the
# plug-in has a rank (the folder order, lowest first); a source may include its own folder and the
# folders below it, never one above, and every folder must have a rank. The configure step applies
# the rule to fendrel/ (cmake/LayerRules.cmake); a test applies it again after every build.
#
# FENDREL_FOLDER_ORDER holds the plug-in's order; a new folder of fendrel/ gets its place there.
#
# As a script: cmake -DROOT=<folder holding the plug-in's folders> "-DORDER=low;...;high"
#              -P cmake/IncludeRules.cmake
set(FENDREL_FOLDER_ORDER core catalogue components command shell)

function(fendrel_check_includes root)
  set(order ${ARGN})
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  list(SORT entries)
  set(faults "")
  foreach(folder IN LISTS entries)
    if(NOT IS_DIRECTORY ${root}/${folder})
      continue()
    endif()
    list(FIND order ${folder} rank)
    if(rank EQUAL -1)
      string(APPEND faults "\n  ${folder}/ has no place in the folder order")
      continue()
    endif()
    file(GLOB_RECURSE sources ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
    list(SORT sources)
    foreach(source IN LISTS sources)
      file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"fendrel/[^/\"]+/")
      foreach(line IN LISTS lines)
        string(REGEX MATCH "fendrel/([^/\"]+)/[^\"]*" included "${line}")
        list(FIND order ${CMAKE_MATCH_1} included_rank)
        if(included_rank GREATER rank OR included_rank EQUAL -1)
          file(RELATIVE_PATH where ${root} ${source})
          string(APPEND faults "\n  ${where} includes ${included}, above ${folder}/")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "layering: includes that go upward (folder order, lowest first: ${order}):"
                        "${faults}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  fendrel_check_includes(${ROOT} ${ORDER})
endif()
