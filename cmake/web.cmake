# The browser build (scripts/web runs it with emscripten): the game as headcount.js with its
# .wasm and .data (the content folder and the fonts, preloaded), linked against SDL2, Bullet and
# Recast/Detour built from Debian's sources into HEADCOUNT_WEB_PREFIX. The header-only libraries
# (glm, nlohmann-json, CLI11, stb) are the machine's own, seen through a folder of links so the
# host's C library headers stay out of the way.
set(HEADCOUNT_WEB_PREFIX "" CACHE PATH "Where scripts/web installed the libraries built for the browser")
if(NOT HEADCOUNT_WEB_PREFIX)
  message(FATAL_ERROR "The web build needs -DHEADCOUNT_WEB_PREFIX (scripts/web sets it)")
endif()

set(HEADCOUNT_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${HEADCOUNT_HOST_HEADERS})
foreach(dir glm nlohmann CLI stb)
  if(NOT EXISTS ${HEADCOUNT_HOST_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${HEADCOUNT_HOST_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

# Exceptions are caught (the readers and the command line throw and catch); routines hand over to
# one another by tail call (symmetric transfer), which needs the tail-call proposal.
set(HEADCOUNT_WEB_FLAGS -fexceptions -mtail-call)
add_compile_options(${HEADCOUNT_WEB_FLAGS})

file(GLOB_RECURSE HEADCOUNT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
add_library(headcount_lib STATIC ${HEADCOUNT_SOURCES} ${CMAKE_SOURCE_DIR}/src/platform/web/stb_implementations.c)
target_include_directories(headcount_lib SYSTEM BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/src/platform/web/include)
target_include_directories(headcount_lib PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(headcount_lib SYSTEM PUBLIC ${HEADCOUNT_HOST_HEADERS} ${HEADCOUNT_HOST_HEADERS}/stb
  ${HEADCOUNT_WEB_PREFIX}/include ${HEADCOUNT_WEB_PREFIX}/include/SDL2 ${HEADCOUNT_WEB_PREFIX}/include/bullet
  ${HEADCOUNT_WEB_PREFIX}/include/recastnavigation)
target_compile_definitions(headcount_lib PUBLIC GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
target_link_directories(headcount_lib PUBLIC ${HEADCOUNT_WEB_PREFIX}/lib)
target_link_libraries(headcount_lib PUBLIC SDL2 BulletSoftBody BulletDynamics BulletCollision LinearMath
  DetourCrowd Detour Recast)

# The content and the fonts, as the native build lays them beside the program.
find_file(HEADCOUNT_FONT Comfortaa-Bold.ttf PATHS /usr/share/fonts/truetype/comfortaa NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_file(HEADCOUNT_FALLBACK_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT HEADCOUNT_FONT)
  set(HEADCOUNT_FONT ${HEADCOUNT_FALLBACK_FONT})
endif()
set(HEADCOUNT_WEB_ROOT ${CMAKE_BINARY_DIR}/root)
file(MAKE_DIRECTORY ${HEADCOUNT_WEB_ROOT}/assets)
configure_file(${HEADCOUNT_FONT} ${HEADCOUNT_WEB_ROOT}/assets/font.ttf COPYONLY)
configure_file(${HEADCOUNT_FALLBACK_FONT} ${HEADCOUNT_WEB_ROOT}/assets/font-fallback.ttf COPYONLY)
add_custom_target(headcount_web_content
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${HEADCOUNT_WEB_ROOT}/content
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/content ${HEADCOUNT_WEB_ROOT}/content)

# SDL's audio and timers call these helpers of emscripten's library, which a link without the
# SDL port leaves out; the names start with a dollar sign, so they go through a file rather than
# the shell.
set(HEADCOUNT_WEB_LIBRARY_FUNCS ${CMAKE_BINARY_DIR}/library_funcs.json)
file(WRITE ${HEADCOUNT_WEB_LIBRARY_FUNCS} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
add_executable(headcount app/headcount_web.cpp app/headcount_start.cpp)
set_target_properties(headcount PROPERTIES SUFFIX .js)
add_dependencies(headcount headcount_web_content)
target_compile_definitions(headcount PRIVATE HEADCOUNT_VERSION="${PROJECT_VERSION}")
target_link_libraries(headcount PRIVATE headcount_lib idbfs.js)
target_link_options(headcount PRIVATE ${HEADCOUNT_WEB_FLAGS}
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sDISABLE_EXCEPTION_CATCHING=0 -sEXIT_RUNTIME=0 -sINVOKE_RUN=0 -sMODULARIZE=0
  -sEXPORTED_RUNTIME_METHODS=['callMain','FS','IDBFS']
  -sEXPORTED_FUNCTIONS=['_main','_headcount_set_paused']
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${HEADCOUNT_WEB_LIBRARY_FUNCS}
  --preload-file ${HEADCOUNT_WEB_ROOT}@/)
