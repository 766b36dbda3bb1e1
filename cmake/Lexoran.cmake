# Shared build settings of the Lexoran targets.

function(lexoran_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(LEXORAN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Unity builds. Most of a file's compile time went into the same headers
# (Qt's and GoogleTest's above all) and the same inline code compiled again
# for every file; with LEXORAN_UNITY the files of a library, a test program
# or the benchmarks are compiled together in a few batches, so a batch reads
# the headers once. The files of a batch share one translation unit: a name
# local to one file (anonymous namespace, static) must not be defined again
# by another file of its target ("redefinition" or "ambiguous" says when it
# is). Give such a name a name of its own, move a shared copy into a header,
# or compile the file alone (lexoran_compile_alone). -DLEXORAN_UNITY=OFF
# compiles file by file: a one-file change then recompiles only that file,
# and a missing #include that a batch hides shows. Precompiled headers were
# measured on top of the batches and made both the Release and the
# sanitizer builds slower (the header images take longer to write than the
# few batches of a target take to read the headers), so there are none.
function(lexoran_unity target)
  if(LEXORAN_UNITY)
    # Batches of at most LEXORAN_UNITY_BATCH files, as even as they come.
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    math(EXPR batches "(${count} + ${LEXORAN_UNITY_BATCH} - 1) / ${LEXORAN_UNITY_BATCH}")
    if(batches GREATER 0)
      math(EXPR batch "(${count} + ${batches} - 1) / ${batches}")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    endif()
  endif()
endfunction()

# Compiles the moc output of a target in its last unity batch instead of on
# its own, where it read Qt's headers once more.
function(lexoran_mocs_in_unity target)
  if(LEXORAN_UNITY)
    get_target_property(dir ${target} BINARY_DIR)
    set(mocs ${dir}/${target}_autogen/mocs_compilation.cpp)
    set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON)
    file(CONFIGURE OUTPUT ${dir}/${target}_mocs.cpp CONTENT "#include \"${mocs}\"\n")
    target_sources(${target} PRIVATE ${dir}/${target}_mocs.cpp)
  endif()
endfunction()

# Leaves files (paths from the project's root) out of the unity batches of
# the targets made in the calling folder; each names the file whose local
# names it repeats.
function(lexoran_compile_alone)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  set_source_files_properties(${files} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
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
  # The layering, checked where it is declared: a file includes headers of
  # its own folder and of the subsystems it is built on, none from above.
  # Read at every configure; a file's include lines are few.
  if(sources)
    foreach(file IN LISTS sources headers)
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/.*" "\\1" folder "${line}")
        if(NOT folder STREQUAL name AND NOT folder IN_LIST ARGN)
          message(FATAL_ERROR "${file} includes a header of ${folder}/, which ${name}/ is not built on")
        endif()
      endforeach()
    endforeach()
  endif()
  if(name STREQUAL "foundation")
    find_package(Threads REQUIRED)
    target_link_libraries(${target} ${scope} Threads::Threads)
  endif()
  if(name STREQUAL "platform" OR name STREQUAL "ui")
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    target_link_libraries(${target} ${scope} Qt6::Widgets)
    # Qt's keyword macros (signals, slots, emit) are off: in a batch, Qt's
    # headers come before our own, which use "slots" as a name.
    target_compile_definitions(${target} ${scope} QT_NO_KEYWORDS)
    # Window code gains nothing from -O3 but compiles a good deal longer.
    if(sources)
      target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O2>)
    endif()
    if(sources)
      # The headers are inputs of the moc step too: a header that is new to
      # the build is then moc'ed without a clean build. The step needs no
      # other target built first, so the window files compile while the
      # libraries below them still do.
      set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOGEN_TARGET_DEPENDS "${headers}"
                                                 AUTOGEN_ORIGIN_DEPENDS OFF)
      lexoran_mocs_in_unity(${target})
    endif()
  endif()
  # Last, so that the batches count the moc output too.
  if(sources)
    lexoran_unity(${target})
  endif()
endfunction()
