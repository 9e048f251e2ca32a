# find_package(faktorialis [COMPONENTS parallel]): the header-only framework
# as faktorialis::framework; with the component parallel also
# faktorialis::parallel, the framework and oneTBB for parallel.hpp, where
# the install has it and find_package(TBB) finds TBB.
include("${CMAKE_CURRENT_LIST_DIR}/faktorialisTargets.cmake")
foreach(faktorialis_component IN LISTS faktorialis_FIND_COMPONENTS)
  set(faktorialis_${faktorialis_component}_FOUND FALSE)
  if(faktorialis_component STREQUAL "parallel"
     AND EXISTS "${CMAKE_CURRENT_LIST_DIR}/faktorialisParallelTargets.cmake")
    if(NOT TARGET TBB::tbb)
      find_package(TBB CONFIG QUIET)
    endif()
    if(TARGET TBB::tbb)
      if(NOT TARGET faktorialis::parallel)
        include("${CMAKE_CURRENT_LIST_DIR}/faktorialisParallelTargets.cmake")
      endif()
      set(faktorialis_parallel_FOUND TRUE)
    endif()
  endif()
  if(NOT faktorialis_${faktorialis_component}_FOUND
     AND faktorialis_FIND_REQUIRED_${faktorialis_component})
    set(faktorialis_FOUND FALSE)
    set(faktorialis_NOT_FOUND_MESSAGE
        "component ${faktorialis_component}: not installed, or (parallel) TBB not found")
  endif()
endforeach()
unset(faktorialis_component)
