# Shared build settings of the Lexoran targets.

function(lexoran_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(LEXORAN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One static library per subsystem folder, made of every .cpp file in it.
# A folder without sources yet becomes an interface library so that the
# layering can be declared before the code exists.
function(lexoran_subsystem name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp)
  set(target lexoran_${name})
  if(sources)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.h)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    lexoran_warnings(${target})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    set(scope INTERFACE)
  endif()
  foreach(dep IN LISTS ARGN)
    target_link_libraries(${target} ${scope} lexoran_${dep})
  endforeach()
  if(name STREQUAL "foundation")
    find_package(Threads REQUIRED)
    target_link_libraries(${target} ${scope} Threads::Threads)
  endif()
  if(name STREQUAL "platform" OR name STREQUAL "ui")
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    target_link_libraries(${target} ${scope} Qt6::Widgets)
    if(sources)
      # The headers are inputs of the moc step too: a header that is new to
      # the build is then moc'ed without a clean build.
      set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOGEN_TARGET_DEPENDS "${headers}")
    endif()
  endif()
endfunction()
