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
    # The headers are listed too, so that moc sees a new Q_OBJECT header
    # without a clean build.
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
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
  endif()
endfunction()
